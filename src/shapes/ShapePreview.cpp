/*
 * Draws live previews of the parametric shapes straight onto a TCanvas. Each kind returns at once
 * without a canvas, maps shape millimetres to logical units through X, Y and P, and strokes the
 * canvas primitive that fits: ellipse box, chord, pie, arc, rectangle, rounded rectangle, polygon
 * or a run of segments. Kinds made of copies (pie, triangle, echelon, parallelogram) call a
 * placing helper for each copy index from 1 to JoinCount; it rewrites the shape's vertex or arc
 * fields, which are read right after, so placing must come before each draw. The ring lends its
 * canvas to its parts, and a self-defined member hands its origin, scale and canvas to the full
 * outline drawer.
 */
#include "shapes/ShapePreview.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/NumberText.h"
#include "shapes/OutlinePreparation.h"
#include "shapes/PolygonShapes.h"
#include "shapes/RoundShapes.h"

namespace vetrix {

namespace {

constexpr double kPi = std::numbers::pi;

// Halves go to even: 2.5 becomes 2, 3.5 becomes 4.
int Round(double v) { return static_cast<int>(RoundHalfEven(v)); }

// A shape coordinate in logical units.
int X(const TBasicShape& s, double v) { return Round(s.Scale * (s.OriginX + v)); }
int Y(const TBasicShape& s, double v) { return Round(s.Scale * (s.OriginY + v)); }
TCanvasPoint P(const TBasicShape& s, double x, double y) { return {X(s, x), Y(s, y)}; }

// A clear brush makes closed figures draw as outlines only.
void ClearBrush(TCanvas& c) { c.SetBrush({kWhite, TBrushStyle::Clear}); }

// The box of a circle of centre (cx, cy) and radius r in shape coordinates.
struct TBox {
  int X1, Y1, X2, Y2;
};
// Separate rx and ry let the same box serve an ellipse; every corner goes through the same
// scale-and-origin mapping.
TBox CircleBox(const TBasicShape& s, double cx, double cy, double rx, double ry) {
  return {X(s, cx - rx), Y(s, cy - ry), X(s, cx + rx), Y(s, cy + ry)};
}

}  // namespace

void SetPreviewMapping(TCanvas& dc, int wx, int wy, int vx, int vy) {
  // The negative viewport y extent flips the axis so shape y grows upwards; isotropic mapping
  // keeps one scale for x and y.
  dc.SetIsotropicMapping({0, 0}, {wx, wy}, {0, 0}, {vx, -vy});
}

void SetPreviewMappingAt(TCanvas& dc, int wx, int wy, int vx, int vy) {
  // Moving the viewport origin down by vy puts y = 0 at the bottom of the box instead of the top.
  dc.SetIsotropicMapping({0, 0}, {wx, wy}, {0, vy}, {vx, -vy});
}

void Shape_ClearCanvas(TBasicShape& s) {
  if (!s.Canvas) return;
  s.Canvas->SetBrush({kWhite, TBrushStyle::Solid});
  // The solid white brush stays selected on the canvas afterwards.
  s.Canvas->FillClipRect(kWhite);
}

void Circle_DrawOnCanvas(TCircle& c) {
  if (!c.Canvas) return;
  ClearBrush(*c.Canvas);
  const TBox b = CircleBox(c, c.TotalCentreX, c.TotalCentreY, c.TotalRadius, c.TotalRadius);
  c.Canvas->Ellipse(b.X1, b.Y1, b.X2, b.Y2);
}

void Ellipse_DrawOnCanvas(TEllipse& e) {
  if (!e.Canvas) return;
  // Horizontal picks which total axis lies along x: TotalXAxis 400, TotalYAxis 200 and not
  // horizontal give hx 100, hy 200.
  const double hx = (e.Horizontal ? e.TotalXAxis : e.TotalYAxis) / 2;
  const double hy = (e.Horizontal ? e.TotalYAxis : e.TotalXAxis) / 2;
  const double cx = e.TrimLeft + e.TotalCentreX, cy = e.TrimBottom + e.TotalCentreY;
  // Below 1e-4 the ellipse counts as unturned and uses the canvas's axis-aligned Ellipse.
  if (std::fabs(e.Rotation) < 1e-4) {
    ClearBrush(*e.Canvas);
    const TBox b = CircleBox(e, cx, cy, hx, hy);
    e.Canvas->Ellipse(b.X1, b.Y1, b.X2, b.Y2);
    return;
  }
  // A turned ellipse as segments every half degree, rounded upwards.
  const double c = std::cos(e.RotationRad), s = std::sin(e.RotationRad);
  // t = step × π / 360, so 720 steps cover exactly 2π and step 720 lands back on step 0's point,
  // closing the curve.
  auto point = [&](int step) {
    const double t = step * kPi / 360;
    const double u = hx * std::cos(t), v = hy * std::sin(t);
    // (u, v) is the point in the ellipse's own frame, turned by the rotation about the centre.
    const double x = cx + u * c - v * s, y = cy + u * s + v * c;
    return TCanvasPoint{static_cast<int>(std::ceil(e.Scale * (e.OriginX + x))),
                        static_cast<int>(std::ceil(e.Scale * (e.OriginY + y)))};
  };
  e.Canvas->MoveTo(point(0));
  for (int step = 1; step <= 720; ++step) e.Canvas->LineTo(point(step));
}

void EllipseChord_DrawOnCanvas(TEllipse_Chord& e) {
  if (!e.Canvas) return;
  ClearBrush(*e.Canvas);
  // ChordTurn counted in half turns: ChordTurn = π gives 1, within 1e-4 of whole, so the chord
  // lies at ChordLevel; any other turn puts it at y = 0.
  const double turns = e.ChordTurn / kPi;
  const int yc = std::fabs(turns - std::round(turns)) <= 1e-4 ? Round(e.ChordLevel) : 0;
  // These use Centre, axes and ChordLevel with no Scale or origin.
  const int x1 = Round(e.CentreX - e.XAxis / 2), y1 = Round(e.CentreY - e.YAxis / 2);
  const int x2 = Round(e.CentreX + e.XAxis / 2), y2 = Round(e.CentreY + e.YAxis / 2);
  // Both radial ends lie on the horizontal line y = yc, at the box's right edge then its left
  // edge.
  e.Canvas->Chord(x1, y1, x2, y2, x2, yc, x1, yc);
}

void CircleChord_DrawOnCanvas(TCircle_Chord& c) {
  if (!c.Canvas) return;
  ClearBrush(*c.Canvas);
  const double R = c.TotalRadius;
  if (c.Vertical) {
    const double cx = c.TrimLeft + c.TotalCentreY, cy = c.TrimBottom + c.TotalCentreX;
    const TBox b = CircleBox(c, cx, cy, R, R);
    // Vertical: the chord is a vertical line at cx + R − arch height, e.g. cx 500, R 300, arch 100
    // give 700 before scaling; it is rounded in place and moved by 2 logical units.
    const int x = Round(c.Scale * (c.OriginX + cx + R - c.TotalArchHeight)) + 2;
    c.Canvas->Chord(b.X1, b.Y1, b.X2, b.Y2, x, Y(c, cy - c.TotalChordLength / 2), x,
                    Y(c, cy + c.TotalChordLength / 2));
  } else if (c.Horizontal) {
    const double cx = c.TrimLeft + c.TotalCentreX, cy = c.TrimBottom + c.TotalCentreY;
    const TBox b = CircleBox(c, cx, cy, R, R);
    // Horizontal: the chord lies arch height below the top of the circle, e.g. cy 0, R 300, arch
    // 100 give 200.
    const int yc = Y(c, cy + R - c.TotalArchHeight);
    c.Canvas->Chord(b.X1, b.Y1, b.X2, b.Y2, X(c, cx + c.TotalChordLength / 2), yc,
                    X(c, cx - c.TotalChordLength / 2), yc);
  } else {
    // Neither orientation: the canvas gets an empty box.
    c.Canvas->Chord(0, 0, 0, 0, 0, 0, 0, 0);
  }
}

void Pie_DrawOnCanvas(TCircle_Pie& p) {
  if (!p.Canvas) return;
  // Pie_Points sets this copy's centre and the ArcStart and ArcEnd fields read below; JoinCount
  // below 1 draws nothing.
  for (int i = 1; i <= p.JoinCount; ++i) {
    double cx = 0, cy = 0, start = 0;
    Pie_Points(p, i, cx, cy, start);
    ClearBrush(*p.Canvas);
    const TBox b = CircleBox(p, cx, cy, p.TotalRadius, p.TotalRadius);
    p.Canvas->Pie(b.X1, b.Y1, b.X2, b.Y2, X(p, p.ArcStartX), Y(p, p.ArcStartY), X(p, p.ArcEndX),
                  Y(p, p.ArcEndY));
  }
}

void Arc_DrawOnCanvas(TCircle_Arc& a) {
  if (!a.Canvas) return;
  // Refreshes MatCentre and the arc end fields before they are read.
  Arc_UpdatePoints(a);
  ClearBrush(*a.Canvas);
  const TBox b = CircleBox(a, a.MatCentreX, a.MatCentreY, a.TotalRadius, a.TotalRadius);
  a.Canvas->Arc(b.X1, b.Y1, b.X2, b.Y2, X(a, a.ArcStartX), Y(a, a.ArcStartY), X(a, a.ArcEndX),
                Y(a, a.ArcEndY));
}

void Line_DrawOnCanvas(TLine& l) {
  if (!l.Canvas) return;
  ClearBrush(*l.Canvas);
  l.Canvas->MoveTo(P(l, l.StartX, l.StartY));
  l.Canvas->LineTo(P(l, l.EndX, l.EndY));
}

void CircleLoop_DrawOnCanvas(TCircle_Loop& l) {
  if (!l.Canvas) return;
  // The parts are refreshed first, then given the ring's canvas, since each part's drawer returns
  // at once without its own.
  CircleLoop_UpdateParts(l);
  for (TBasicShape* part : {static_cast<TBasicShape*>(&l.InnerArc), static_cast<TBasicShape*>(&l.OuterArc),
                            static_cast<TBasicShape*>(&l.SideA), static_cast<TBasicShape*>(&l.SideB)})
    part->Canvas = l.Canvas;
  const bool fullRing = std::fabs(l.LoopAngle - 2 * kPi) <= 1e-4;
  // Outer arc, side B, inner arc, side A trace the ring's outline as one path.
  Arc_DrawOnCanvas(l.OuterArc);
  if (!fullRing) Line_DrawOnCanvas(l.SideB);
  Arc_DrawOnCanvas(l.InnerArc);
  if (!fullRing) Line_DrawOnCanvas(l.SideA);
}

void RoundRectangle_DrawOnCanvas(TRound_Rectangle& r) {
  if (!r.Canvas) return;
  const double x = r.TrimLeft, y = r.TrimBottom;
  switch (r.Kind) {
    case 0: {
      // Kind 0 also resets RectOffsetY on the shape and shifts the rectangle by RectOffsetX.
      r.RectOffsetY = 0;
      ClearBrush(*r.Canvas);
      const double x0 = x + r.RectOffsetX;
      r.Canvas->Rectangle(X(r, x0), Y(r, y), X(r, x0 + r.TotalRectLength), Y(r, y + r.TotalRectWidth));
      break;
    }
    case 1:
    case 2: {
      ClearBrush(*r.Canvas);
      // RoundRect takes the width and height of the corner ellipse, twice the corner size scaled:
      // Scale 0.5 and radius 40 give 40.
      const int w = Round(r.Scale * 2 * (r.Kind == 1 ? r.TotalCornerRadius : r.TotalCornerLength));
      const int h = Round(r.Scale * 2 * (r.Kind == 1 ? r.TotalCornerRadius : r.TotalCornerWidth));
      r.Canvas->RoundRect(X(r, x), Y(r, y), X(r, x + r.TotalRectLength), Y(r, y + r.TotalRectWidth), w, h);
      break;
    }
    default: break;
  }
}

void Triangle_DrawOnCanvas(Ttriangle& t) {
  if (!t.Canvas) return;
  for (int i = 1; i <= t.JoinCount; ++i) {
    Triangle_PlaceVertices(t, i);
    // Polygons keep the canvas's current brush; no clear brush is set.
    t.Canvas->Polygon({P(t, t.BaseStartX, t.BaseStartY), P(t, t.BaseEndX, t.BaseEndY), P(t, t.ApexX, t.ApexY)});
  }
}

void Echelon_DrawPolygon(TQuadrangle& q) {
  if (!q.Canvas) return;
  q.Canvas->Polygon({P(q, q.LeftBottomX, q.LeftBottomY), P(q, q.RightBottomX, q.RightBottomY),
                     P(q, q.RightTopX, q.RightTopY), P(q, q.LeftTopX, q.LeftTopY)});
}

void Echelon_DrawOnCanvas(TEchelon& e) {
  if (!e.Canvas) return;
  for (int i = 1; i <= e.JoinCount; ++i) {
    // Placing copy i rewrites the four vertex fields that Echelon_DrawPolygon reads.
    Echelon_PlaceJoinedCopy(e, i);
    Echelon_DrawPolygon(e);
  }
}

void Parallelogram_DrawOnCanvas(TParallelogram& p) {
  if (!p.Canvas) return;
  for (int i = 1; i <= p.JoinCount; ++i) {
    Parallelogram_PlaceJoinedCopy(p, i);
    // The parallelogram is taken as a TQuadrangle, so its placed vertices go through the same
    // polygon drawer.
    Echelon_DrawPolygon(p);
  }
}

void SameSide_DrawOnCanvas(TSame_Side& p) {
  // Fewer than three sides give no polygon.
  if (!p.Canvas || p.SideCount <= 2) return;
  std::vector<TCanvasPoint> points;
  points.reserve(p.SideCount);
  for (int i = 0; i < p.SideCount; ++i) {
    double x = 0, y = 0;
    SameSide_Vertices(p, i, x, y);
    points.push_back(P(p, x, y));
  }
  p.Canvas->Polygon(points);
}

void SelfDefine_DrawOnCanvas(TSelf_Define& m, const TMachineSettings& machine) {
  if (!m.Shape) return;
  TBrimlight_Shape& s = *m.Shape;
  // The outline drawer reads DrawOffset, Scale and Canvas from the shape, so the member's origin,
  // scale and canvas are written onto the shared shape first and stay there afterwards.
  s.DrawOffsetX = Round(m.OriginX * m.Scale);
  s.DrawOffsetY = Round(m.OriginY * m.Scale);
  s.Scale = m.Scale;
  s.Canvas = m.Canvas;
  if (s.Canvas) BrimlightShape_DrawOnCanvas(s, machine);
}

}  // namespace vetrix
