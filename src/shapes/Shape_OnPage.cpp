/*
 * Adds shapes to a page graph as CAD items (lines, circles, arcs, ellipses, splines) in screen
 * pixels. There are two families. An imported outline's entities first get machine coordinates for
 * the shape's current orientation from the placement helpers; those are then mapped by ToPage
 * through Scale and DrawOffset without rounding. Parametric members are mapped by MemberPoint as
 * Scale × (origin + value), rounded halves to even. Both then pass through MmToScreenPixels.
 * Per-entity functions ignore an index out of range, and BrimlightShape_DrawOnPage walks every
 * entity of each kind. Members built of copies place each copy before drawing it, as the canvas
 * preview does. Line pens follow the screen style; the other items are red.
 */
#include "shapes/Shape_OnPage.h"

#include <cmath>
#include <numbers>

#include "platform/Convert.h"
#include "platform/NumberText.h"
#include "shapes/Geometry.h"
#include "shapes/OutlinePlacement.h"
#include "shapes/SplineFlatten.h"

namespace vetrix {

namespace {

constexpr TPagePen kRedPen{PageRed, 1, TPagePenStyle::Solid};

// Sheet millimetres of the outline to drawing pixels of the page.
TPoint_Cad ToPage(const TBrimlight_Shape& s, double x, double y) {
  // No rounding here: Scale 2, DrawOffsetX 10 and x 5 give 20 before conversion to screen pixels.
  double px = x * s.Scale + s.DrawOffsetX;
  double py = y * s.Scale + s.DrawOffsetY;
  MmToScreenPixels(px, py);
  return {px, py};
}

double Micro(double v) {
  // RoundMicro rounds in place; Micro returns the rounded copy so it fits inside expressions.
  RoundMicro(v);
  return v;
}

}  // namespace

void BrimlightShape_DrawLineOnPage(TBrimlight_Shape& s, TPage_Graph& page, int i,
                                   TShapeDrawStyle style) {
  // A negative or past-the-end index adds nothing.
  if (i < 0 || i >= static_cast<int>(s.Lines.size())) return;
  // Fills the line's Placed coordinates, which are read next for the current orientation.
  BrimlightShape_LineMachineCoords(s, i);
  const TLineCoords& c = s.Lines[static_cast<size_t>(i)].Placed[s.Orientation()];
  TLine_Cad item;
  item.StartPoint = ToPage(s, c.X1, c.Y1);
  item.EndPoint = ToPage(s, c.X2, c.Y2);
  // On screen lines are red; otherwise they get a default pen.
  item.Pen = style.screen ? kRedPen : TPagePen{};
  page.AddLine(item);
}

void BrimlightShape_DrawCircleOnPage(TBrimlight_Shape& s, TPage_Graph& page, int i,
                                     const TMachineSettings& machine) {
  if (i < 0 || i >= static_cast<int>(s.Circles.size())) return;
  BrimlightShape_CircleMachineCoords(s, i, machine);
  const TCircle_Record& c = s.Circles[static_cast<size_t>(i)];
  const TXY centre = c.PlacedCentre[s.Orientation()];
  TCircleCad item;
  item.Radius = c.Radius;
  item.Centre = ToPage(s, centre.X, centre.Y);
  // The box is taken on the sheet and scaled with the centre, so that the
  // circle keeps its size relative to the layout.
  item.Corner1 = ToPage(s, centre.X - c.Radius, centre.Y - c.Radius);
  item.Corner2 = ToPage(s, centre.X + c.Radius, centre.Y + c.Radius);
  item.Pen = kRedPen;
  item.Brush = TPageBrush{};  // white
  page.AddCircle(item);
}

void BrimlightShape_DrawArcOnPage(TBrimlight_Shape& s, TPage_Graph& page, int i) {
  if (i < 0 || i >= static_cast<int>(s.Arcs.size())) return;
  BrimlightShape_ArcMachineCoords(s, i);
  const TCircle_Arc_Record& a = s.Arcs[static_cast<size_t>(i)];
  const int o = s.Orientation();
  // Every placed value is rounded to micro before use, so the swap test and the item see the same
  // angles.
  const TXY centre{Micro(a.PlacedCentre[o].X), Micro(a.PlacedCentre[o].Y)};
  TXY start{Micro(a.PlacedStart[o].X), Micro(a.PlacedStart[o].Y)};
  TXY end{Micro(a.PlacedEnd[o].X), Micro(a.PlacedEnd[o].Y)};
  const TXY mid{Micro(a.PlacedMiddle[o].X), Micro(a.PlacedMiddle[o].Y)};
  const double startDeg = Micro(a.PlacedStartDeg[o]);
  const double endDeg = Micro(a.PlacedEndDeg[o]);
  TArc_Cad item;
  item.Radius = a.Radius;
  item.StartAngle = startDeg;
  item.EndAngle = endDeg;
  // Only the end points swap; the item keeps the angles as they are, e.g. start 350, end 10 gives
  // swapped points with StartAngle 350.
  if (endDeg < startDeg) std::swap(start, end);
  item.Centre = ToPage(s, centre.X, centre.Y);
  item.StartPoint = ToPage(s, start.X, start.Y);
  item.EndPoint = ToPage(s, end.X, end.Y);
  item.MidPoint = ToPage(s, mid.X, mid.Y);
  item.Pen = kRedPen;
  page.AddArc(item);
}

void BrimlightShape_DrawEllipseOnPage(TBrimlight_Shape& s, TPage_Graph& page, int i,
                                      const TMachineSettings& machine) {
  if (i < 0 || i >= static_cast<int>(s.Ellipses.size())) return;
  // The whole shape's ellipses are recomputed on every call, before this ellipse is placed.
  BrimlightShape_EllipseRecompute(s, machine);
  BrimlightShape_EllipseMachineCoords(s, i, machine);
  const TEllipse_Record& e = s.Ellipses[static_cast<size_t>(i)];
  const TXY centre = e.PlacedCentre[s.Orientation()];
  double hx = e.MajorAxis / 2, hy = e.MinorAxis / 2;
  // A turned shape swaps the half axes for the box only; AxisX and AxisY keep the unswapped axes.
  if (s.Turned) std::swap(hx, hy);
  TEllipseCad item;
  item.Centre = ToPage(s, centre.X, centre.Y);
  item.Corner1 = ToPage(s, centre.X - hx, centre.Y - hy);
  item.Corner2 = ToPage(s, centre.X + hx, centre.Y + hy);
  item.AxisX = e.MajorAxis;
  item.AxisY = e.MinorAxis;
  item.StartAngle = e.StartDeg;
  item.EndAngle = e.EndDeg;
  item.Full = e.FullTurn;
  item.Unrotated = e.AxisAligned;
  item.Pen = kRedPen;
  item.Brush = TPageBrush{};
  // A full axis-aligned ellipse goes by its box alone; any other also gets a run of segments, 1000
  // steps per turn.
  if (!(e.FullTurn && e.AxisAligned)) {
    constexpr double kStep = 2 * std::numbers::pi / 1000;
    // The point at parameter t is turned by RotationRad via its polar angle, shifted by the
    // shape's shift and break-off edges, and, on a turned shape, taken from (x, y) to
    // (MaterialWidth − y, x): width 1000 takes (100, 200) to (800, 100).
    auto pointAt = [&](double t) {
      const double u = std::cos(t) * e.MajorAxis / 2, v = std::sin(t) * e.MinorAxis / 2;
      const double r = std::hypot(u, v);
      const double phi = VectorAngle(u, v);
      double x = e.Centre.X + r * std::cos(phi + e.RotationRad);
      double y = e.Centre.Y + r * std::sin(phi + e.RotationRad);
      x += s.ShiftX + s.BreakLeft;
      y += s.ShiftY + s.BreakBottom;
      if (s.Turned) {
        const double tx = s.MaterialWidth - y;
        y = x;
        x = tx;
      }
      return ToPage(s, x + s.PosX, y + s.PosY);
    };
    TPoint_Cad prev = pointAt(e.StartRad);
    // Counted steps keep the number of samples free of rounding drift.
    const long steps = static_cast<long>(std::floor((e.EndRad - e.StartRad) / kStep + 1e-9));
    for (long k = 0; k <= steps; ++k) {
      const TPoint_Cad p = pointAt(e.StartRad + k * kStep);
      TLine_Data_Cad seg;
      seg.StartPoint = prev;
      seg.EndPoint = p;
      item.Segments.push_back(seg);
      prev = p;
    }
  }
  page.AddEllipse(item);
}

void BrimlightShape_DrawSplineOnPage(TBrimlight_Shape& s, TPage_Graph& page, int i,
                                     const TMachineSettings& machine) {
  if (i < 0 || i >= static_cast<int>(s.Splines.size())) return;
  // A spline with no fit points is skipped before any placing.
  if (s.Splines[static_cast<size_t>(i)].FitPoints.Points.empty()) return;
  BrimlightShape_PlaceSpline(s, i, machine);
  // The flattened run for the current orientation; each pair of neighbours becomes one segment, so
  // a run of one point adds an item with no segments.
  const auto& run = s.Splines[static_cast<size_t>(i)].FlatRun[s.Orientation()].Points;
  TSPline_Cad item;
  item.Pen = kRedPen;
  for (size_t k = 1; k < run.size(); ++k) {
    TLine_Data_Cad seg;
    seg.StartPoint = ToPage(s, run[k - 1].X, run[k - 1].Y);
    seg.EndPoint = ToPage(s, run[k].X, run[k].Y);
    item.Segments.push_back(seg);
  }
  page.AddSpline(item);
}

void BrimlightShape_DrawOnPage(TBrimlight_Shape& s, TPage_Graph& page,
                               const TMachineSettings& machine, TShapeDrawStyle style) {
  // Lines, circles, arcs, ellipses, splines, each kind in index order.
  for (int i = 0; i < static_cast<int>(s.Lines.size()); ++i)
    BrimlightShape_DrawLineOnPage(s, page, i, style);
  for (int i = 0; i < static_cast<int>(s.Circles.size()); ++i)
    BrimlightShape_DrawCircleOnPage(s, page, i, machine);
  for (int i = 0; i < static_cast<int>(s.Arcs.size()); ++i) BrimlightShape_DrawArcOnPage(s, page, i);
  for (int i = 0; i < static_cast<int>(s.Ellipses.size()); ++i)
    BrimlightShape_DrawEllipseOnPage(s, page, i, machine);
  for (int i = 0; i < static_cast<int>(s.Splines.size()); ++i)
    BrimlightShape_DrawSplineOnPage(s, page, i, machine);
}

namespace {

// A member coordinate pair on the page.
TPoint_Cad MemberPoint(const TBasicShape& m, double x, double y) {
  // Unlike ToPage, member points are rounded halves to even before conversion to screen pixels.
  double px = RoundHalfEven(m.Scale * (m.OriginX + x));
  double py = RoundHalfEven(m.Scale * (m.OriginY + y));
  MmToScreenPixels(px, py);
  return {px, py};
}

void MemberLine(const TBasicShape& m, TPage_Graph& page, double x1, double y1, double x2, double y2,
                TShapeDrawStyle style) {
  TLine_Cad l;
  l.StartPoint = MemberPoint(m, x1, y1);
  l.EndPoint = MemberPoint(m, x2, y2);
  l.Pen = style.screen ? kRedPen : TPagePen{};
  page.AddLine(l);
}

// A closed run of lines through the corners.
void MemberPolygon(const TBasicShape& m, TPage_Graph& page, const double* xs, const double* ys, int n,
                   TShapeDrawStyle style) {
  // (k + 1) % n closes the polygon: n = 4 gives sides 0–1, 1–2, 2–3 and 3–0.
  for (int k = 0; k < n; ++k)
    MemberLine(m, page, xs[k], ys[k], xs[(k + 1) % n], ys[(k + 1) % n], style);
}

void QuadrangleLines(const TQuadrangle& m, TPage_Graph& page, TShapeDrawStyle style) {
  const double xs[] = {m.LeftBottomX, m.RightBottomX, m.RightTopX, m.LeftTopX};
  const double ys[] = {m.LeftBottomY, m.RightBottomY, m.RightTopY, m.LeftTopY};
  MemberPolygon(m, page, xs, ys, 4, style);
}

// A circular arc of the member's frame from `start` to `end` radians,
// counter-clockwise; the radius stays unscaled like that of a circle member.
void MemberArc(const TBasicShape& m, TPage_Graph& page, double cx, double cy, double radius,
               double start, double end) {
  // The mean angle is the middle of the counter-clockwise sweep when end exceeds start.
  const double mid = (start + end) / 2;
  TArc_Cad item;
  item.Radius = radius;
  item.StartAngle = start * 180 / std::numbers::pi;
  item.EndAngle = end * 180 / std::numbers::pi;
  item.Centre = MemberPoint(m, cx, cy);
  // The end points and middle go through MemberPoint; the item's Radius stays in millimetres.
  item.StartPoint = MemberPoint(m, cx + radius * std::cos(start), cy + radius * std::sin(start));
  item.MidPoint = MemberPoint(m, cx + radius * std::cos(mid), cy + radius * std::sin(mid));
  item.EndPoint = MemberPoint(m, cx + radius * std::cos(end), cy + radius * std::sin(end));
  item.Pen = kRedPen;
  page.AddArc(item);
}

// A whole circle of the member's frame (a full ring's arcs).
void MemberCircle(const TBasicShape& m, TPage_Graph& page, double cx, double cy, double radius) {
  TCircleCad item;
  item.Radius = radius;
  item.Centre = MemberPoint(m, cx, cy);
  item.Corner1 = MemberPoint(m, cx - radius, cy - radius);
  item.Corner2 = MemberPoint(m, cx + radius, cy + radius);
  item.Pen = kRedPen;
  item.Brush = TPageBrush{};
  page.AddCircle(item);
}

}  // namespace

void Circle_DrawOnPage(const TCircle& m, TPage_Graph& page) {
  // Centre and box corners are scaled without rounding, and no trims are added.
  const double cx = m.OriginX + m.TotalCentreX, cy = m.OriginY + m.TotalCentreY;
  TCircleCad item;
  item.Radius = m.TotalRadius;
  double x = m.Scale * cx, y = m.Scale * cy;
  MmToScreenPixels(x, y);
  item.Centre = {x, y};
  double x1 = m.Scale * (cx - m.TotalRadius), y1 = m.Scale * (cy - m.TotalRadius);
  double x2 = m.Scale * (cx + m.TotalRadius), y2 = m.Scale * (cy + m.TotalRadius);
  MmToScreenPixels(x1, y1);
  MmToScreenPixels(x2, y2);
  item.Corner1 = {x1, y1};
  item.Corner2 = {x2, y2};
  item.Pen = kRedPen;
  item.Brush = TPageBrush{};
  page.AddCircle(item);
}

void Ellipse_DrawOnPage(const TEllipse& m, TPage_Graph& page) {
  // As in the canvas preview, Horizontal picks which axis lies along x; the item is always a full,
  // unrotated ellipse whatever Rotation holds.
  const double ax = m.Horizontal ? m.TotalXAxis : m.TotalYAxis;
  const double ay = m.Horizontal ? m.TotalYAxis : m.TotalXAxis;
  const double cx = m.TotalCentreX, cy = m.TotalCentreY;
  TEllipseCad item;
  item.Centre = MemberPoint(m, cx, cy);
  item.Corner1 = MemberPoint(m, cx - ax / 2 + m.TrimLeft, cy - ay / 2 + m.TrimBottom);
  item.Corner2 = MemberPoint(m, cx + ax / 2 + m.TrimLeft, cy + ay / 2 + m.TrimBottom);
  item.AxisX = ax;
  item.AxisY = ay;
  item.StartAngle = 0;
  item.EndAngle = 360;
  item.Full = true;
  item.Unrotated = true;
  item.Pen = kRedPen;
  page.AddEllipse(item);
}

void Quadrangle_DrawOnPage(const TQuadrangle& m, TPage_Graph& page, TShapeDrawStyle style) {
  QuadrangleLines(m, page, style);
}

void Echelon_DrawOnPage(TEchelon& m, TPage_Graph& page, TShapeDrawStyle style) {
  for (int i = 1; i <= m.JoinCount; ++i) {
    // Placing copy i rewrites the vertex fields QuadrangleLines reads.
    Echelon_PlaceJoinedCopy(m, i);
    QuadrangleLines(m, page, style);
  }
}

void Parallelogram_DrawOnPage(TParallelogram& m, TPage_Graph& page, TShapeDrawStyle style) {
  for (int i = 1; i <= m.JoinCount; ++i) {
    Parallelogram_PlaceJoinedCopy(m, i);
    QuadrangleLines(m, page, style);
  }
}

void Triangle_DrawOnPage(Ttriangle& m, TPage_Graph& page, TShapeDrawStyle style) {
  for (int i = 1; i <= m.JoinCount; ++i) {
    Triangle_PlaceVertices(m, i);
    const double xs[] = {m.BaseStartX, m.BaseEndX, m.ApexX};
    const double ys[] = {m.BaseStartY, m.BaseEndY, m.ApexY};
    MemberPolygon(m, page, xs, ys, 3, style);
  }
}

void RoundRectangle_DrawOnPage(TRound_Rectangle& m, TPage_Graph& page, TShapeDrawStyle style) {
  // Every kind other than 1 and 2 is drawn as a plain rectangle; as on the canvas, RectOffsetY is
  // reset on the shape.
  if (m.Kind != 1 && m.Kind != 2) {
    m.RectOffsetY = 0;
    const double x = m.TrimLeft + m.RectOffsetX, y = m.TrimBottom;
    const double xs[] = {x, x + m.TotalRectLength, x + m.TotalRectLength, x};
    const double ys[] = {y, y, y + m.TotalRectWidth, y + m.TotalRectWidth};
    MemberPolygon(m, page, xs, ys, 4, style);
    return;
  }
  // Index 0 is never set; RoundRectangle_JointPoint leaves joint k in JointX and JointY.
  TXY j[9];
  for (int k = 1; k <= 8; ++k) {
    RoundRectangle_JointPoint(m, k);
    j[k] = {m.JointX, m.JointY};
  }
  // Joints 1–2, 3–4, 5–6 and 7–8 give the four straight sides between the corners.
  for (int k = 1; k <= 7; k += 2) MemberLine(m, page, j[k].X, j[k].Y, j[k + 1].X, j[k + 1].Y, style);
  // Kind 2 gets only the straight sides here; its elliptic corners are not drawn.
  if (m.Kind != 1) return;
  // Corner arcs counter-clockwise from the bottom side: right bottom, right top,
  // left top, left bottom.
  const double q = std::numbers::pi / 2;
  // Each corner centre takes x from one joint and y from the next, e.g. right bottom is (x of
  // joint 2, y of joint 3); arc k runs from (k − 1) × 90° to k × 90°, so the first runs from −90°
  // to 0°.
  const TXY centres[4] = {{j[2].X, j[3].Y}, {j[5].X, j[4].Y}, {j[6].X, j[7].Y}, {j[1].X, j[8].Y}};
  for (int k = 0; k < 4; ++k)
    MemberArc(m, page, centres[k].X, centres[k].Y, m.TotalCornerRadius, (k - 1) * q, k * q);
}

void SameSide_DrawOnPage(const TSame_Side& m, TPage_Graph& page, TShapeDrawStyle style) {
  if (m.SideCount <= 2) return;
  for (int i = 0; i < m.SideCount; ++i) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    SameSide_Vertices(m, i, x1, y1);
    // Each side runs from vertex i to vertex i + 1 as SameSide_Vertices gives them.
    SameSide_Vertices(m, i + 1, x2, y2);
    MemberLine(m, page, x1, y1, x2, y2, style);
  }
}

void CircleChord_DrawOnPage(TCircle_Chord& m, TPage_Graph& page, TShapeDrawStyle style) {
  // Fills Corner1 to Corner3; the chord runs between corners 1 and 3.
  CircleChord_Points(m);
  MemberLine(m, page, m.Corner1X, m.Corner1Y, m.Corner3X, m.Corner3Y, style);
  // The arc bulges from the chord away from the centre; the two ends and the
  // crown (Corner2) fix it, whichever way the segment lies.
  double cx = m.TotalCentreX, cy = m.TotalCentreY;
  // A vertical segment stores its centre with x and y swapped, as in the canvas preview.
  if (m.Vertical) std::swap(cx, cy);
  cx += m.TrimLeft;
  cy += m.TrimBottom;
  const double a1 = std::atan2(m.Corner1Y - cy, m.Corner1X - cx);
  const double a3 = std::atan2(m.Corner3Y - cy, m.Corner3X - cx);
  const double crown = std::atan2(m.Corner2Y - cy, m.Corner2X - cx);
  // Counter-clockwise from `start`, the sweep to the crown must be shorter than to the end.
  auto sweep = [](double from, double to) {
    double d = std::fmod(to - from, 2 * std::numbers::pi);
    return d < 0 ? d + 2 * std::numbers::pi : d;
  };
  double start = a3, end = a1;
  // With a3 = 0, a1 = π and the crown at π/2 the crown comes first, so the arc starts at a3; a
  // crown at −π/2 (3π/2) swaps the ends.
  if (sweep(start, crown) > sweep(start, end)) std::swap(start, end);
  // Passing start plus the sweep keeps end above start, as MemberArc's middle point needs.
  MemberArc(m, page, cx, cy, m.TotalRadius, start, start + sweep(start, end));
}

void Pie_DrawOnPage(TCircle_Pie& m, TPage_Graph& page, TShapeDrawStyle style) {
  for (int i = 1; i <= m.JoinCount; ++i) {
    double cx = 0, cy = 0, start = 0;
    // Pie_Points sets this copy's centre, start angle and the ArcStart and ArcEnd fields read by
    // the two radii.
    Pie_Points(m, i, cx, cy, start);
    MemberLine(m, page, cx, cy, m.ArcStartX, m.ArcStartY, style);
    MemberLine(m, page, cx, cy, m.ArcEndX, m.ArcEndY, style);
    MemberArc(m, page, cx, cy, m.TotalRadius, start, start + m.PieAngle);
  }
}

void CircleLoop_DrawOnPage(TCircle_Loop& m, TPage_Graph& page, TShapeDrawStyle style) {
  // Refreshes both arcs and both sides before their fields are read.
  CircleLoop_UpdateParts(m);
  const TCircle_Arc& outer = m.OuterArc;
  const TCircle_Arc& inner = m.InnerArc;
  // A full ring has no sides, and an arc of a whole turn has no three distinct
  // points to be drawn through: its arcs are circles.
  if (std::fabs(m.LoopAngle - 2 * std::numbers::pi) <= 1e-4) {
    MemberCircle(m, page, outer.MatCentreX, outer.MatCentreY, outer.TotalRadius);
    MemberCircle(m, page, inner.MatCentreX, inner.MatCentreY, inner.TotalRadius);
    return;
  }
  // Each arc runs from its Rotation through its ArcAngle in the member's frame.
  MemberArc(m, page, outer.MatCentreX, outer.MatCentreY, outer.TotalRadius, outer.Rotation,
            outer.Rotation + outer.ArcAngle);
  MemberLine(m, page, m.SideB.StartX, m.SideB.StartY, m.SideB.EndX, m.SideB.EndY, style);
  MemberArc(m, page, inner.MatCentreX, inner.MatCentreY, inner.TotalRadius, inner.Rotation,
            inner.Rotation + inner.ArcAngle);
  MemberLine(m, page, m.SideA.StartX, m.SideA.StartY, m.SideA.EndX, m.SideA.EndY, style);
}

void SelfDefine_DrawOnPage(TSelf_Define& m, TPage_Graph& page, const TMachineSettings& machine,
                           TShapeDrawStyle style) {
  if (!m.Shape) return;
  // ToPage adds DrawOffset after scaling, so the member's origin reaches the outline scaled and
  // rounded halves to even.
  m.Shape->DrawOffsetX = RoundHalfEven(m.OriginX * m.Scale);
  m.Shape->DrawOffsetY = RoundHalfEven(m.OriginY * m.Scale);
  m.Shape->Scale = m.Scale;
  BrimlightShape_DrawOnPage(*m.Shape, page, machine, style);
}

// x is scaled directly; y is scaled as a distance from the page bottom: page height 1000, y 800
// and scaleY 0.5 give 1000 − 100 = 900.
void Sheet_MapPoint(int& x, int& y, double scaleX, double scaleY, double pageHeight) {
  x = static_cast<int>(RoundHalfEven(x * scaleX));
  y = static_cast<int>(RoundHalfEven(pageHeight - (pageHeight - y) * scaleY));
}

}  // namespace vetrix
