#include "shapes/Shape_OnPage.h"

#include <cmath>
#include <numbers>

#include "optimiser/Convert.h"
#include "platform/NumberText.h"
#include "shapes/Geometry.h"
#include "shapes/OutlinePlacement.h"
#include "shapes/SplineFlatten.h"

namespace vetrix {

namespace {

constexpr TPagePen kRedPen{PageRed, 1, TPagePenStyle::Solid};

// Sheet millimetres of the outline to drawing pixels of the page.
TPoint_Cad ToPage(const TBrimlight_Shape& s, double x, double y) {
  double px = x * s.Scale + s.DrawOffsetX;
  double py = y * s.Scale + s.DrawOffsetY;
  MmToScreenPixels(px, py);
  return {px, py};
}

double Micro(double v) {
  RoundMicro(v);
  return v;
}

}  // namespace

void BrimlightShape_DrawLineOnPage(TBrimlight_Shape& s, TPage_Graph& page, int i,
                                   TShapeDrawStyle style) {
  if (i < 0 || i >= static_cast<int>(s.Lines.size())) return;
  BrimlightShape_LineMachineCoords(s, i);
  const TLineCoords& c = s.Lines[static_cast<size_t>(i)].Placed[s.Orientation()];
  TLine_Cad item;
  item.StartPoint = ToPage(s, c.X1, c.Y1);
  item.EndPoint = ToPage(s, c.X2, c.Y2);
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
  BrimlightShape_EllipseRecompute(s, machine);
  BrimlightShape_EllipseMachineCoords(s, i, machine);
  const TEllipse_Record& e = s.Ellipses[static_cast<size_t>(i)];
  const TXY centre = e.PlacedCentre[s.Orientation()];
  double hx = e.MajorAxis / 2, hy = e.MinorAxis / 2;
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
  if (!(e.FullTurn && e.AxisAligned)) {
    constexpr double kStep = 2 * std::numbers::pi / 1000;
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
  if (s.Splines[static_cast<size_t>(i)].FitPoints.Points.empty()) return;
  BrimlightShape_PlaceSpline(s, i, machine);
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
  double px = RoundHalfEven(m.Scale * (m.OriginX + x));
  double py = RoundHalfEven(m.Scale * (m.OriginY + y));
  MmToScreenPixels(px, py);
  return {px, py};
}

}  // namespace

void Circle_DrawOnPage(const TCircle& m, TPage_Graph& page) {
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
  const double xs[] = {m.LeftBottomX, m.RightBottomX, m.RightTopX, m.LeftTopX};
  const double ys[] = {m.LeftBottomY, m.RightBottomY, m.RightTopY, m.LeftTopY};
  for (int k = 0; k < 4; ++k) {
    TLine_Cad l;
    l.StartPoint = MemberPoint(m, xs[k], ys[k]);
    l.EndPoint = MemberPoint(m, xs[(k + 1) % 4], ys[(k + 1) % 4]);
    l.Pen = style.screen ? kRedPen : TPagePen{};
    page.AddLine(l);
  }
}

void SelfDefine_DrawOnPage(TSelf_Define& m, TPage_Graph& page, const TMachineSettings& machine,
                           TShapeDrawStyle style) {
  if (!m.Shape) return;
  m.Shape->DrawOffsetX = RoundHalfEven(m.OriginX * m.Scale);
  m.Shape->DrawOffsetY = RoundHalfEven(m.OriginY * m.Scale);
  m.Shape->Scale = m.Scale;
  BrimlightShape_DrawOnPage(*m.Shape, page, machine, style);
}

void Sheet_MapPoint(int& x, int& y, double scaleX, double scaleY, double pageHeight) {
  x = static_cast<int>(RoundHalfEven(x * scaleX));
  y = static_cast<int>(RoundHalfEven(pageHeight - (pageHeight - y) * scaleY));
}

}  // namespace vetrix
