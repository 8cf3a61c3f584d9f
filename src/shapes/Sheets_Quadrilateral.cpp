// Description sheets of the four-cornered kinds: trapezoid, general
// quadrangle, parallelogram and rectangle with plain, round or elliptic corners.
#include "shapes/PolygonShapes.h"
#include "shapes/SheetWriter.h"

namespace vetrix {

namespace {

// Writes the four corner angles on a new row of their own. The trapezoid, the quadrangle and the
// parallelogram sheets all call it. SheetAngle takes the values in radians and shows them in
// degrees.
void Angles(TSheetWriter& w, const TQuadrangle& m) {
  w.Row();
  w.Pair(0, "左 底 角:", 70, SheetAngle(m.BottomLeftAngle));
  w.Pair(150, "右 底 角:", 220, SheetAngle(m.BottomRightAngle));
  w.Pair(295, "左 顶 角:", 365, SheetAngle(m.TopLeftAngle));
  w.Pair(425, "右 顶 角:", 495, SheetAngle(m.TopRightAngle));
}

// The corners as the shape holds them now; the right-top column is where the
// kind puts it.
void Corners(TSheetWriter& w, const TQuadrangle& m, double rightTopOffset) {
  // Corners begins its own row, so a call puts all four corners on one row, unless
  // TSheetWriter::Text runs out of room and moves the rest to a new row. The first three columns
  // are fixed: 10, 160 and 350.
  w.Row();
  w.Text(10, SheetPoint("左下角(", m.LeftBottomX, m.LeftBottomY));
  w.Text(160, SheetPoint("右下角(", m.RightBottomX, m.RightBottomY));
  w.Text(350, SheetPoint("左上角(", m.LeftTopX, m.LeftTopY));
  w.Text(rightTopOffset, SheetPoint("右上角(", m.RightTopX, m.RightTopY));
}

// Title and corners of every joined copy, each placed just before it is written.
template <class Place>
void JoinedCopies(TSheetWriter& w, TEchelon& m, Place place) {
  // Copies are counted from 1 to JoinCount inclusive, so a count of zero or less writes no copy
  // block at all.
  for (int i = 1; i <= m.JoinCount; ++i) {
    // The copy has to be placed before Corners reads the corner fields of m, because placing
    // overwrites them. After the loop, m holds the corners of the last copy.
    place(i);
    w.Row();
    w.Text(0, "梯形四个顶点的开介坐标—" + SheetWhole(i));
    Corners(w, m, 530);
  }
}

}  // namespace

void Echelon_WriteSheet(TEchelon& m, double& y, TPage_Graph& page, const TDesignPageContext& ctx) {
  // The trapezoid keeps the 12-point body font even on the larger screen class. The other sheets
  // in this file let it grow.
  TSheetWriter w(y, page, ctx, /*enlarge=*/false);
  w.Start(m, 30);
  // The trapezoid's area goes through SheetTwo in the join row. The parallelogram passes the same
  // row its area in square metres through SheetAreaMm2.
  w.JoinRow(SheetTwo(m.Area), m.Grinding, m.JoinSpacing, m.JoinCount);
  w.Row();
  w.Pair(0, "上 底 长:", 70, SheetTwo(m.UpperBase));
  w.Pair(150, "下 底 长:", 220, SheetTwo(m.LowerBase));
  w.Pair(295, "梯 形 高:", 365, SheetTwo(m.Height));
  w.Pair(425, "左 边 长:", 495, SheetTwo(m.SlantLeft));
  w.Pair(545, "右 边 长:", 615, SheetTwo(m.SlantRight));
  w.Row();
  w.Pair(0, "左 垂 点:", 70, SheetTwo(m.LeftFoot));
  // The right foot is shown as the sum of the lower base and RightFoot. For example, 1000 and -50
  // print as 950.00.
  w.Pair(150, "右 垂 点:", 220, SheetTwo(m.LowerBase + m.RightFoot));
  w.Pair(295, "左对角线:", 365, SheetTwo(m.LeftDiagonal));
  w.Pair(425, "右对角线:", 495, SheetTwo(m.RightDiagonal));
  // Total rows are written only when SheetHasTotals holds for the shape. Without them, the angles
  // follow the diagonals directly.
  if (SheetHasTotals(m)) {
    w.Row();
    w.Pair(0, "总上底长:", 70, SheetTwo(m.TotalUpperBase));
    w.Pair(150, "总下底长:", 220, SheetTwo(m.TotalLowerBase));
    w.Pair(295, "总梯形高:", 365, SheetTwo(m.TotalHeight));
    w.Pair(425, "总左边长:", 495, SheetTwo(m.TotalSlantLeft));
    w.Pair(545, "总右边长:", 615, SheetTwo(m.TotalSlantRight));
    w.Row();
    w.Pair(0, "总左垂点:", 70, SheetTwo(m.TotalLeftFoot));
    w.Pair(150, "总右垂点:", 220, SheetTwo(m.TotalLowerBase + m.TotalRightFoot));
    // The five-character labels need value offsets 20 units further right. The second pair
    // therefore starts at 470 instead of 425.
    w.Pair(295, "总左对角线:", 385, SheetTwo(m.TotalLeftDiagonal));
    w.Pair(470, "总右对角线:", 560, SheetTwo(m.TotalRightDiagonal));
  }
  Angles(w, m);
  // Each joined copy is placed by Echelon_PlaceJoinedCopy just before its corners are written.
  JoinedCopies(w, m, [&m](int i) { Echelon_PlaceJoinedCopy(m, i); });
  w.Close();
}

void Quadrangle_WriteSheet(TEchelon& m, double& y, TPage_Graph& page, const TDesignPageContext& ctx) {
  TSheetWriter w(y, page, ctx);
  // The quadrangle has no join row; its first row pairs the area and grinding with the two
  // diagonals.
  w.Start(m, 50);
  w.Row();
  w.Pair(0, "材料面积:", 70, SheetTwo(m.Area));
  w.Pair(150, "异形磨边:", 220, SheetPlain(m.Grinding));
  w.Pair(295, "左对角线:", 365, SheetTwo(m.LeftDiagonal));
  w.Pair(425, "右对角线:", 495, SheetTwo(m.RightDiagonal));
  w.Row();
  w.Pair(0, "底 边 长:", 70, SheetTwo(m.BottomSide));
  w.Pair(150, "左 边 长:", 220, SheetTwo(m.LeftSide));
  w.Pair(295, "右 边 长:", 365, SheetTwo(m.RightSide));
  w.Pair(425, "顶 边 长:", 495, SheetTwo(m.TopSide));
  w.Row();
  w.Pair(0, "左 垂 点:", 70, SheetTwo(m.LeftFoot));
  w.Pair(150, "左 顶 高:", 220, SheetTwo(m.LeftHeight));
  // Like the trapezoid, the right foot is printed as BottomSide plus RightFoot.
  w.Pair(295, "右 垂 点:", 365, SheetTwo(m.BottomSide + m.RightFoot));
  w.Pair(425, "右 顶 高:", 495, SheetTwo(m.RightHeight));
  if (SheetHasTotals(m)) {
    w.Row();
    w.Pair(0, "总底边长:", 70, SheetTwo(m.TotalBottomSide));
    w.Pair(150, "总左边长:", 220, SheetTwo(m.TotalLeftSide));
    w.Pair(295, "总右边长:", 365, SheetTwo(m.TotalRightSide));
    w.Pair(425, "总顶边长:", 495, SheetTwo(m.TotalTopSide));
    w.Row();
    w.Pair(0, "总左垂点:", 70, SheetTwo(m.TotalLeftFoot));
    w.Pair(150, "总左顶高:", 220, SheetTwo(m.TotalLeftHeight));
    w.Pair(295, "总右垂点:", 365, SheetTwo(m.TotalBottomSide + m.TotalRightFoot));
    w.Pair(425, "总右顶高:", 495, SheetTwo(m.TotalRightHeight));
    w.Row();
    // The diagonal totals get a third row, with values at 100 and 300 to clear their longer
    // labels.
    w.Pair(0, "总左对角线:", 100, SheetTwo(m.TotalLeftDiagonal));
    w.Pair(200, "总右对角线:", 300, SheetTwo(m.TotalRightDiagonal));
  }
  Angles(w, m);
  w.Row();
  w.Text(0, "四边形四个顶点的开介坐标");
  // A quadrangle has no joined copies: its corners as the solver left them.
  Corners(w, m, 520);
  w.Close();
}

void Parallelogram_WriteSheet(TParallelogram& m, double& y, TPage_Graph& page,
                              const TDesignPageContext& ctx) {
  TSheetWriter w(y, page, ctx);
  w.Start(m, 30);
  // The parallelogram shows its area in square metres.
  w.JoinRow(SheetAreaMm2(m.Area), m.Grinding, m.JoinSpacing, m.JoinCount);
  w.Row();
  w.Pair(0, "底 边 长:", 70, SheetTwo(m.Base));
  w.Pair(150, "底 边 高:", 220, SheetTwo(m.BaseHeight));
  w.Pair(295, "斜 边 长:", 365, SheetTwo(m.Side));
  w.Pair(425, "垂 点 长:", 495, SheetTwo(m.Offset));
  w.Row();
  w.Pair(0, "左对角线:", 70, SheetTwo(m.LeftDiagonal));
  w.Pair(150, "右对角线:", 220, SheetTwo(m.RightDiagonal));
  if (SheetHasTotals(m)) {
    w.Row();
    w.Pair(0, "总底边长:", 70, SheetTwo(m.TotalBase));
    w.Pair(150, "总底边高:", 220, SheetTwo(m.TotalBaseHeight));
    w.Pair(295, "总斜边长:", 365, SheetTwo(m.TotalSide));
    w.Pair(425, "总垂点长:", 495, SheetTwo(m.TotalOffset));
    w.Row();
    w.Pair(0, "总左对角线:", 90, SheetTwo(m.TotalLeftDiagonal));
    w.Pair(150, "总右对角线:", 240, SheetTwo(m.TotalRightDiagonal));
  }
  Angles(w, m);
  // A parallelogram is passed where a TEchelon reference is expected. Each copy is placed by
  // Parallelogram_PlaceJoinedCopy.
  JoinedCopies(w, m, [&m](int i) { Parallelogram_PlaceJoinedCopy(m, i); });
  w.Close();
}

void RoundRectangle_WriteSheet(TRound_Rectangle& m, double& y, TPage_Graph& page,
                               const TDesignPageContext& ctx) {
  TSheetWriter w(y, page, ctx);
  w.Start(m, 30);
  w.Row();
  w.Pair(0, "材料面积:", 70, SheetAreaMm2(m.Area));
  w.Pair(150, "异形磨边:", 220, SheetPlain(m.Grinding));
  w.Row();
  w.Pair(0, "矩 形 长:", 70, SheetTwo(m.RectLength));
  w.Pair(150, "矩 形 宽:", 220, SheetTwo(m.RectWidth));
  // Kind 2 describes each corner by a length and a width. Every other kind gives a single corner
  // radius.
  if (m.Kind == 2) {
    w.Pair(295, "圆 角 长:", 365, SheetTwo(m.CornerLength));
    w.Pair(425, "圆 角 宽:", 495, SheetTwo(m.CornerWidth));
  } else {
    w.Pair(295, "圆角半径:", 365, SheetTwo(m.CornerRadius));
  }
  if (SheetHasTotals(m)) {
    w.Row();
    w.Pair(0, "总矩形长:", 70, SheetTwo(m.TotalRectLength));
    w.Pair(150, "总矩形宽:", 220, SheetTwo(m.TotalRectWidth));
    if (m.Kind == 2) {
      w.Pair(295, "总圆角长:", 365, SheetTwo(m.TotalCornerLength));
      w.Pair(425, "总圆角宽:", 495, SheetTwo(m.TotalCornerWidth));
    } else {
      w.Pair(295, "总圆角半径:", 380, SheetTwo(m.TotalCornerRadius));
    }
  }
  // Joint coordinates are written only for kinds above 0. Kind 0 ends the sheet after the
  // dimensions.
  if (m.Kind > 0) {
    w.Row();
    w.Text(0, "圆角矩形8个直线与圆弧相连点的开介坐标:(按逆时针)");
    static constexpr double kColumns[] = {10, 160, 350, 530};
    // The eight joint points are written four to a row, with new rows started before points 1 and
    // 5. Point k goes in column kColumns[(k - 1) % 4]; for example, point 6 lands at 160.
    // RoundRectangle_JointPoint fills JointX and JointY for point k just before they are read.
    for (int k = 1; k <= 8; ++k) {
      if (k == 1 || k == 5) w.Row();
      RoundRectangle_JointPoint(m, k);
      w.Text(kColumns[(k - 1) % 4], SheetPoint("相连" + SheetWhole(k) + "(", m.JointX, m.JointY));
    }
  }
  w.Close();
}

}  // namespace vetrix
