// Description sheets of triangles, regular polygons and the round kinds:
// ellipse, circle, circle segment, sector and annular sector.
#include <cmath>
#include <numbers>

#include "platform/NumberText.h"
#include "shapes/PolygonShapes.h"
#include "shapes/RoundShapes.h"
#include "shapes/SheetWriter.h"

namespace vetrix {

void Triangle_WriteSheet(Ttriangle& m, double& y, TPage_Graph& page, const TDesignPageContext& ctx) {
  TSheetWriter w(y, page, ctx);
  // The triangle uses a start gap of 10. The sheets in this file that have no join row use 50.
  w.Start(m, 10);
  w.JoinRow(SheetAreaMm2(m.Area), m.Grinding, m.JoinSpacing, m.JoinCount);
  w.Row();
  w.Pair(0, "底 边 长:", 70, SheetTwo(m.SideA));
  w.Pair(150, "左 边 长:", 220, SheetTwo(m.SideB));
  w.Pair(295, "右 边 长:", 365, SheetTwo(m.SideC));
  w.Pair(425, "底 边 高:", 495, SheetTwo(m.Height));
  w.Pair(545, "底 垂 点:", 615, SheetTwo(m.ApexOffset));
  w.Row();
  w.Pair(0, "左 边 高:", 70, SheetTwo(m.HeightOnB));
  w.Pair(150, "左 垂 点:", 220, SheetTwo(m.FootOnB));
  w.Pair(295, "右 边 高:", 365, SheetTwo(m.HeightOnC));
  w.Pair(425, "右 垂 点:", 495, SheetTwo(m.FootOnC));
  if (SheetHasTotals(m)) {
    w.Row();
    w.Pair(0, "总底边长:", 70, SheetTwo(m.TotalSideA));
    w.Pair(150, "总左边长:", 220, SheetTwo(m.TotalSideB));
    w.Pair(295, "总右边长:", 365, SheetTwo(m.TotalSideC));
    w.Pair(425, "总底边高:", 495, SheetTwo(m.TotalHeight));
    w.Pair(545, "总底垂点:", 615, SheetTwo(m.TotalApexOffset));
    w.Row();
    w.Pair(0, "总左边高:", 70, SheetTwo(m.TotalHeightOnB));
    w.Pair(150, "总左垂点:", 220, SheetTwo(m.TotalFootOnB));
    w.Pair(295, "总右边高:", 365, SheetTwo(m.TotalHeightOnC));
    w.Pair(425, "总右垂点:", 495, SheetTwo(m.TotalFootOnC));
  }
  w.Row();
  w.Pair(0, "左 底 角:", 70, SheetAngle(m.AngleA));
  w.Pair(150, "右 底 角:", 220, SheetAngle(m.AngleB));
  w.Pair(295, "上 顶 角:", 365, SheetAngle(m.AngleC));
  // For each joined copy, from 1 to JoinCount, Triangle_PlaceVertices overwrites the base and apex
  // fields of m before they are printed. A count of zero writes no vertex block.
  for (int i = 1; i <= m.JoinCount; ++i) {
    Triangle_PlaceVertices(m, i);
    w.Row();
    w.Text(0, "三角形三个顶点的开介坐标—" + SheetWhole(i));
    w.Row();
    w.Text(10, SheetPoint("左下角(", m.BaseStartX, m.BaseStartY));
    w.Text(220, SheetPoint("右下角(", m.BaseEndX, m.BaseEndY));
    w.Text(440, SheetPoint("顶上角(", m.ApexX, m.ApexY));
  }
  w.Close();
}

void Ellipse_WriteSheet(TEllipse& m, double& y, TPage_Graph& page, const TDesignPageContext& ctx) {
  TSheetWriter w(y, page, ctx);
  w.Start(m, 50);
  // Across and upright swap the two axes when the ellipse is not horizontal. This way the sheet
  // always shows the horizontal extent first.
  double across = m.Horizontal ? m.XAxis : m.YAxis;
  double upright = m.Horizontal ? m.YAxis : m.XAxis;
  w.Row();
  w.Pair(0, "材料面积:", 70, SheetTwo(m.Area));
  w.Pair(150, "异形磨边:", 220, SheetPlain(m.Grinding));
  w.Row();
  // The centre is shown shifted by TrimLeft and TrimBottom. The total centre and the vertices
  // below are shifted the same way.
  w.Pair(0, "中 心 X:", 70, SheetTwo(m.CentreX + m.TrimLeft));
  w.Pair(150, "中 心 Y:", 220, SheetTwo(m.CentreY + m.TrimBottom));
  w.Pair(295, "横 径 长:", 365, SheetTwo(across));
  w.Pair(450, "竖 径 长:", 520, SheetTwo(upright));
  if (SheetHasTotals(m)) {
    // When totals exist, across and upright are replaced by the total axes, and the vertex block
    // below then uses those. Without totals, the vertices use the plain axes around the total
    // centre.
    across = m.Horizontal ? m.TotalXAxis : m.TotalYAxis;
    upright = m.Horizontal ? m.TotalYAxis : m.TotalXAxis;
    w.Row();
    w.Pair(0, "总中心X:", 70, SheetTwo(m.TotalCentreX + m.TrimLeft));
    w.Pair(150, "总中心Y:", 220, SheetTwo(m.TotalCentreY + m.TrimBottom));
    w.Pair(295, "总横径长:", 365, SheetTwo(across));
    w.Pair(450, "总竖径长:", 520, SheetTwo(upright));
  }
  w.Row();
  w.Text(0, "椭圆四个顶点的开介坐标");
  // The vertices are always measured from the total centre. For example, a centre of (500, 300)
  // with an across of 400 gives a left vertex at (300, 300).
  const double cx = m.TotalCentreX + m.TrimLeft, cy = m.TotalCentreY + m.TrimBottom;
  w.Row();
  w.Text(10, SheetPoint("左顶点(", cx - across / 2, cy));
  w.Text(160, SheetPoint("右顶点(", cx + across / 2, cy));
  w.Text(350, SheetPoint("顶上点(", cx, cy + upright / 2));
  w.Text(520, SheetPoint("底下点(", cx, cy - upright / 2));
  w.Close();
}

void Circle_WriteSheet(TCircle& m, double& y, TPage_Graph& page, const TDesignPageContext& ctx) {
  // The circle's two rows follow the header in millimetres, in the header's font.
  y -= SheetMmToPixels(5);
  Shape_WriteSheetHeader(m, y, page, ctx);
  TSheetMmRows rows(y, page, ctx);
  rows.Row();
  rows.Pair(10, "材料面积:", 34, SheetTwo(m.Area));
  rows.Pair(55, "异形磨边:", 78, SheetPlain(m.Grinding));
  rows.Row();
  rows.Pair(10, "圆 心 X:", 34, SheetTwo(m.CentreX));
  rows.Pair(55, "圆 心 Y:", 78, SheetTwo(m.CentreY));
  rows.Pair(100, "半 径 长:", 123, SheetTwo(m.Radius));
  rows.Pair(145, "直 径 长:", 165, SheetTwo(m.Diameter));
  // The frame drawn here closes the circle's sheet, taking the place of TSheetWriter::Close.
  Sheet_DrawFrame(y, page, ctx);
}

void CircleChord_WriteSheet(TCircle_Chord& m, double& y, TPage_Graph& page,
                            const TDesignPageContext& ctx) {
  TSheetWriter w(y, page, ctx);
  w.Start(m, 50);
  w.Row();
  w.Pair(0, "材料面积:", 70, SheetAreaMm2(m.Area));
  w.Pair(150, "异形磨边:", 220, SheetPlain(m.Grinding));
  w.Row();
  w.Pair(0, "弦   长:", 70, SheetTwo(m.ChordLength));
  w.Pair(150, "拱   高:", 220, SheetTwo(m.ArchHeight));
  w.Pair(295, "半   径:", 365, SheetTwo(m.Radius));
  w.Pair(450, "圆 心 角:", 520, SheetAngle(m.ChordAngle));
  // A vertical segment shows CentreY as X and CentreX as Y. A segment that is neither horizontal
  // nor vertical shows both as 0.
  const double centreX = m.Horizontal ? m.CentreX : m.Vertical ? m.CentreY : 0;
  const double centreY = m.Horizontal ? m.CentreY : m.Vertical ? m.CentreX : 0;
  w.Row();
  w.Pair(0, "圆 心 X:", 70, SheetTwo(centreX));
  w.Pair(150, "圆 心 Y:", 220, SheetTwo(centreY));
  if (SheetHasTotals(m)) {
    w.Row();
    w.Pair(0, "总 弦 长:", 70, SheetTwo(m.TotalChordLength));
    w.Pair(150, "总 拱 高:", 220, SheetTwo(m.TotalArchHeight));
    w.Pair(295, "总 半 径:", 365, SheetTwo(m.TotalRadius));
    w.Pair(450, "总圆心角:", 520, SheetAngle(m.TotalChordAngle));
    w.Row();
    w.Pair(0, "总圆心X:", 70, SheetTwo(m.TotalCentreX));
    w.Pair(150, "总圆心Y:", 220, SheetTwo(m.TotalCentreY));
  }
  w.Row();
  w.Text(0, "圆弦三个顶点的开介坐标");
  w.Row();
  // CircleChord_Points fills the corner fields before they are read. A horizontal segment names
  // corners 1, 3 and 2, and a vertical one names corners 2, 4 and 3. If neither flag is set, only
  // the title and an empty row are written.
  CircleChord_Points(m);
  if (m.Horizontal) {
    w.Text(10, SheetPoint("左顶点(", m.Corner1X, m.Corner1Y));
    w.Text(190, SheetPoint("右顶点(", m.Corner3X, m.Corner3Y));
    w.Text(380, SheetPoint("顶上点(", m.Corner2X, m.Corner2Y));
  } else if (m.Vertical) {
    w.Text(10, SheetPoint("上顶点(", m.Corner2X, m.Corner2Y));
    w.Text(190, SheetPoint("下顶点(", m.Corner4X, m.Corner4Y));
    w.Text(380, SheetPoint("右顶点(", m.Corner3X, m.Corner3Y));
  }
  w.Close();
}

void SameSide_WriteSheet(TSame_Side& m, double& y, TPage_Graph& page, const TDesignPageContext& ctx) {
  TSheetWriter w(y, page, ctx);
  w.Start(m, 50);
  w.Row();
  w.Pair(0, "材料面积:", 70, SheetAreaMm2(m.Area));
  w.Pair(150, "异形磨边:", 220, SheetPlain(m.Grinding));
  w.Pair(295, "旋转角度:", 365, SheetAngle(m.StartAngle));
  w.Row();
  w.Pair(0, "边    长:", 70, SheetTwo(m.SideLength));
  w.Pair(150, "外 接 径:", 220, SheetTwo(m.CircumRadius));
  w.Pair(295, "内 切 径:", 365, SheetTwo(m.InRadius));
  w.Pair(475, "圆 心 角:", 550, SheetAngle(m.CentralAngle));
  if (SheetHasTotals(m)) {
    w.Row();
    w.Pair(0, "总 边 长:", 70, SheetTwo(m.TotalSideLength));
    w.Pair(150, "总外接径:", 220, SheetTwo(m.TotalCircumRadius));
    w.Pair(295, "总内切径:", 365, SheetTwo(m.TotalInRadius));
  }
  w.Row();
  w.Text(0, "正多边形顶点的开介坐标");
  w.Row();
  // There is one vertex per side, four to a row at 10 + 165 × (i % 4). A new row begins before
  // vertices 4, 8, and so on; for example, i = 5 goes in column 175 of the second row.
  // SameSide_Vertices returns each point through x and v.
  for (int i = 0; i < m.SideCount; ++i) {
    double x = 0, v = 0;
    SameSide_Vertices(m, i, x, v);
    if (i >= 4 && i % 4 == 0) w.Row();
    w.Text(10 + 165 * (i % 4), SheetPoint("顶点-" + SheetWhole(i + 1) + "(", x, v));
  }
  w.Close();
}

void Pie_WriteSheet(TCircle_Pie& m, double& y, TPage_Graph& page, const TDesignPageContext& ctx) {
  TSheetWriter w(y, page, ctx);
  w.Start(m, 10);
  w.JoinRow(SheetAreaMm2(m.Area), m.Grinding, m.JoinSpacing, m.JoinCount);
  w.Row();
  // Each label and its value are joined into one text passed to Text, not written as a Pair.
  // PieAngleDeg goes through SheetTwo rather than SheetAngle, and the start angle is written in
  // general form.
  w.Text(0, "半 径 长:" + SheetTwo(m.Radius));
  w.Text(150, "弦    宽:" + SheetTwo(m.ChordWidth));
  w.Text(295, "圆 心 角:" + SheetTwo(m.PieAngleDeg));
  w.Text(425, "旋转角度:" + SheetPlain(m.PieStartDeg));
  if (SheetHasTotals(m)) {
    w.Row();
    w.Text(0, "总半径长:" + SheetTwo(m.TotalRadius));
    w.Text(150, "总 弦 宽:" + SheetTwo(m.TotalChordWidth));
  }
  for (int i = 1; i <= m.JoinCount; ++i) {
    double cx = 0, cy = 0, start = 0;
    // Pie_Points(m, i) is called for each copy from 1 to JoinCount. It gives the centre and the
    // start angle, which is shown through SheetAngle. The arc ends are read from m right after
    // that call.
    Pie_Points(m, i, cx, cy, start);
    w.Row();
    w.Text(0, "扇形圆心和起始点的开介坐标—" + SheetWhole(i));
    w.Row();
    w.Text(10, SheetPoint("圆心(", cx, cy));
    w.Text(160, SheetPoint("弧起点(", m.ArcStartX, m.ArcStartY));
    w.Text(350, SheetPoint("弧束点(", m.ArcEndX, m.ArcEndY));
    w.Text(540, "起始角:" + SheetAngle(start));
  }
  w.Close();
}

void CircleLoop_WriteSheet(TCircle_Loop& m, double& y, TPage_Graph& page,
                           const TDesignPageContext& ctx) {
  TSheetWriter w(y, page, ctx);
  w.Start(m, 10);
  w.Row();
  w.Pair(0, "材料面积:", 70, SheetAreaMm2(m.Area));
  w.Pair(150, "异形磨边:", 220, SheetPlain(m.Grinding));
  w.Row();
  w.Text(0, "外 径 长:" + SheetTwo(m.Radius));
  w.Text(150, "内 径 长:" + SheetTwo(m.InnerRadius));
  w.Text(295, "外弦宽:" + SheetTwo(m.OuterChord));
  w.Text(430, "内弦宽:" + SheetTwo(m.InnerChord));
  w.Text(570, "圆心角:" + SheetAngle(m.LoopAngle));
  w.Row();
  // Both side lengths are the difference of the two radii. For example, 500 and 300 give 200.00
  // for each side.
  w.Text(0, "左 边 长:" + SheetTwo(m.Radius - m.InnerRadius));
  w.Text(150, "右 边 长:" + SheetTwo(m.Radius - m.InnerRadius));
  if (SheetHasTotals(m)) {
    w.Row();
    w.Text(0, "总外径长:" + SheetTwo(m.TotalRadius));
    w.Text(150, "总内径长:" + SheetTwo(m.TotalInnerRadius));
    w.Text(295, "总外弦宽:" + SheetTwo(m.TotalOuterChord));
    w.Text(430, "总内弦宽:" + SheetTwo(m.TotalInnerChord));
    // Both sides of an annular sector have the same length.
    w.Row();
    w.Text(0, "总左边长:" + SheetTwo(m.SideA.LineLength));
    w.Text(150, "总右边长:" + SheetTwo(m.SideA.LineLength));
  }
  // CircleLoop_UpdateParts is called before MatCentreX, MatCentreY and the arc ends are read
  // below.
  CircleLoop_UpdateParts(m);
  w.Row();
  w.Text(0, "环形圆心和起始点的开介坐标");
  w.Row();
  w.Text(10, SheetPoint("圆心(", m.MatCentreX, m.MatCentreY));
  // A full ring, whose angle is within 0.0001 of 2π, shows only its centre. Rotations and corner
  // points are written only for a partial ring.
  if (std::fabs(m.LoopAngle - 2 * std::numbers::pi) > 0.0001) {
    w.Text(180, "右旋角:" + SheetAngle(m.LoopRotation));
    // The left rotation is π minus the right one. For example, a LoopRotation of π/6 shows as
    // 30.00 on the right and 150.00 on the left.
    w.Text(350, "左旋角:" + SheetAngle(std::numbers::pi - m.LoopRotation));
    w.Row();
    // Arc ends are held as end x, end y, start x, start y.
    const double* inner = m.InnerArcEnds;
    const double* outer = m.OuterArcEnds;
    // If the angle is wider than π, the bottom points come from the outer arc and the top points
    // from the inner arc; otherwise the roles swap. In both cases, the end point is labelled left
    // and the start point right.
    const bool wide = m.LoopAngle > std::numbers::pi;
    const double* first = wide ? outer : inner;
    const double* second = wide ? inner : outer;
    w.Text(10, SheetPoint("左底点(", first[0], first[1]));
    w.Text(180, SheetPoint("右底点(", first[2], first[3]));
    w.Text(350, SheetPoint("左顶点(", second[0], second[1]));
    w.Text(520, SheetPoint("右顶点(", second[2], second[3]));
  }
  w.Close();
}

}  // namespace vetrix
