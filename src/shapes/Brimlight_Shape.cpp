/*
 * Keeps the entity lists of an outline and the operations on them. Adding an entity gives it the
 * next id from NextEntityId and resets its placement and cut state. Normalize refreshes arc and
 * ellipse angles and moves the outline so its lowest x and y lie at the origin. It then takes the
 * outline and material sizes from the exact extent, which uses the turning points of arcs and
 * ellipses and a cached flattened run for splines. The Draw functions recompute an entity's placed
 * coordinates, pick the copy for the shape's orientation and map it to canvas pixels through Scale
 * and the draw offsets. Clone rebuilds a shape by re-adding entities through the Add functions, so
 * the copy's ids come from its own counter.
 */
#include "shapes/Brimlight_Shape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/NumberText.h"
#include "shapes/EllipseGeometry.h"
#include "shapes/Geometry.h"
#include "shapes/OutlineLookups.h"
#include "shapes/OutlinePlacement.h"
#include "shapes/SplineFlatten.h"

namespace vetrix {

namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kInf = std::numeric_limits<double>::infinity();
// Partial ellipses are drawn in a thousand steps per turn.
constexpr double kEllipseDrawStepRad = 0.006283185307179587;

// Exchanges start and end of an arc given backwards, limits it to one turn.
template <class R>
void OrderAndClampAngles(R& r) {
  // Start and end are exchanged in degrees and radians together, so both pairs must describe the
  // same angles on entry. For example, 270 to 90 becomes 90 to 270 with a sweep of 180.
  if (r.StartDeg > r.EndDeg) {
    std::swap(r.StartDeg, r.EndDeg);
    std::swap(r.StartRad, r.EndRad);
  }
  r.SweepDeg = r.EndDeg - r.StartDeg;
  r.SweepRad = r.EndRad - r.StartRad;
  // A sweep over one turn is cut to 360 degrees from the start, so 10 to 400 becomes 10 to 370.
  // The end radians are recomputed from the degrees rather than carried over.
  if (r.EndDeg - r.StartDeg > 360) {
    r.EndDeg = r.StartDeg + 360;
    r.EndRad = DegToRad(r.EndDeg);
    r.SweepDeg = r.EndDeg - r.StartDeg;
    r.SweepRad = r.EndRad - r.StartRad;
  }
}

// Starts empty at plus and minus infinity, so the first Add sets all four sides. With nothing
// added, the sides stay infinite.
struct TExtent {
  double MinX = kInf, MaxX = -kInf, MaxY = -kInf, MinY = kInf;
  void Add(double x, double y) {
    if (x > MaxX) MaxX = x;
    if (x < MinX) MinX = x;
    if (y > MaxY) MaxY = y;
    if (y < MinY) MinY = y;
  }
};

// The point at parameter t is found in the axis frame as (a cos t, b sin t), turned into polar
// form, and rotated by RotationRad about the centre. MajorAxis and MinorAxis hold full lengths and
// are halved here.
void EllipseLocalPoint(const TEllipse_Record& e, double t, double& x, double& y) {
  double a = e.MajorAxis / 2, b = e.MinorAxis / 2;
  double u = a * std::cos(t), v = b * std::sin(t);
  double phi = VectorAngle(u, v), rho = std::sqrt(u * u + v * v);
  x = e.Centre.X + rho * std::cos(phi + e.RotationRad);
  y = e.Centre.Y + rho * std::sin(phi + e.RotationRad);
}

// Rounds half to even after scaling, so 2.5 gives pixel 2 and 3.5 gives pixel 4.
int Pixel(double value, double scale, double offset) {
  return static_cast<int>(RoundHalfEven(value * scale + offset));
}
}  // namespace

// Three decimals is the 0.001 mm grid that line ends are kept on.
double RoundMilli(double v) { return RoundTo(v, 3); }

void BrimlightShape_AddLine(TBrimlight_Shape& s, const TLine_Record& line) {
  TLine_Record l = line;
  // NextEntityId is incremented before use, so it always holds the last id handed out.
  l.Id = ++s.NextEntityId;
  l.StartPoint.X = RoundMilli(l.StartPoint.X);
  l.StartPoint.Y = RoundMilli(l.StartPoint.Y);
  l.EndPoint.X = RoundMilli(l.EndPoint.X);
  l.EndPoint.Y = RoundMilli(l.EndPoint.Y);
  // Both entries of Placed start as the rounded own coordinates of the line.
  TLineCoords c{l.StartPoint.X, l.StartPoint.Y, l.EndPoint.X, l.EndPoint.Y};
  l.Placed = {c, c};
  l.Skip = false;
  l.Break = {true, true};
  l.CutOrder = {0, 0};
  l.Rank = 0;
  l.Direction = {0, 0};
  l.CutPoints = {};
  l.SheetCutPoints = {};
  l.OnMaterialEdge = false;
  s.Lines.push_back(std::move(l));
}

void BrimlightShape_AddCircle(TBrimlight_Shape& s, const TCircle_Record& circle) {
  TCircle_Record c = circle;
  c.Id = ++s.NextEntityId;
  // A circle is a full turn whatever angles its record came with. Rank is 1000 here and for the
  // other kinds added below, but 0 for lines.
  c.Rank = 1000;
  c.CutOrder = {0, 0};
  c.StartRad = 0;
  c.EndRad = 2 * kPi;
  c.StartDeg = 0;
  c.EndDeg = 360;
  c.PlacedCentre = {};
  c.PlacedStart = {};
  c.PlacedEnd = {};
  c.StartTangent = 0;
  c.StartTangentCopy = 0;
  s.Circles.push_back(std::move(c));
}

void BrimlightShape_AddArc(TBrimlight_Shape& s, const TCircle_Arc_Record& arc) {
  TCircle_Arc_Record a = arc;
  a.Id = ++s.NextEntityId;
  // Ordering and clamping happen before storing, so a stored arc runs from the smaller angle to
  // the larger with at most one turn.
  OrderAndClampAngles(a);
  a.Rank = 1000;
  a.Break = {true, true};
  a.CutOrder = {0, 0};
  a.PlacedCentre = {};
  a.PlacedStart = {};
  a.PlacedEnd = {};
  a.StartTangent = {};
  a.EndTangent = {};
  a.PlacedStartRad = a.PlacedEndRad = a.PlacedSweepRad = {};
  a.PlacedStartDeg = a.PlacedEndDeg = a.PlacedSweepDeg = {};
  a.CutCentre = {};
  a.CutStartTangent = a.CutEndTangent = {};
  a.CutStart = a.CutEnd = a.SheetCutStart = a.SheetCutEnd = {};
  a.CutStartRad = a.CutEndRad = a.CutSweepRad = {};
  a.CutStartDeg = a.CutEndDeg = a.CutSweepDeg = {};
  s.Arcs.push_back(std::move(a));
}

void BrimlightShape_AddEllipse(TBrimlight_Shape& s, const TEllipse_Record& ellipse) {
  TEllipse_Record e = ellipse;
  e.Id = ++s.NextEntityId;
  // Ellipse angles get the same ordering and one-turn limit as arcs.
  OrderAndClampAngles(e);
  e.Rank = 1000;
  e.Break = {true, true};
  e.CutOrder = {0, 0};
  e.PlacedCentre = e.PlacedStart = e.PlacedEnd = {};
  e.StartTangent = e.EndTangent = {};
  e.PlacedRotationDeg = e.PlacedStartDeg = e.PlacedEndDeg = e.PlacedSweepDeg = {};
  e.PlacedRotationRad = e.PlacedStartRad = e.PlacedEndRad = e.PlacedSweepRad = {};
  e.CutCentre = e.CutStart = e.CutEnd = {};
  e.CutStartTangent = e.CutEndTangent = {};
  e.CutStartDeg = e.CutEndDeg = e.CutSweepDeg = e.CutRotationDeg = {};
  e.CutStartRad = e.CutEndRad = e.CutSweepRad = e.CutRotationRad = {};
  e.SheetCutCentre = e.SheetCutStart = e.SheetCutEnd = {};
  s.Ellipses.push_back(std::move(e));
}

void BrimlightShape_AddPolyline(TBrimlight_Shape& s, const TLWPOLYLINE_Record& polyline) {
  TLWPOLYLINE_Record p = polyline;
  p.Id = ++s.NextEntityId;
  p.CutOrder = 0;
  p.Rank = 1000;
  s.Polylines.push_back(std::move(p));
}

// The record is taken by value, so its point arrays are moved into the list from the caller's
// copy.
void BrimlightShape_AddSpline(TBrimlight_Shape& s, TSpline_Record spline) {
  spline.Id = ++s.NextEntityId;
  spline.CutOrder = {0, 0};
  spline.Rank = 1000;
  s.Splines.push_back(std::move(spline));
}

// Returns the largest id across the seven entity lists, or 0 when they are empty or no id is above
// 0.
int BrimlightShape_MaxEntityId(const TBrimlight_Shape& s) {
  int m = 0;
  auto over = [&m](const auto& v) {
    for (const auto& e : v)
      if (e.Id > m) m = e.Id;
  };
  over(s.Circles);
  over(s.Ellipses);
  over(s.Lines);
  over(s.Arcs);
  over(s.Polylines);
  over(s.Splines);
  over(s.Points);
  return m;
}

namespace {
// A linear search that returns the position of the first entity with the id, or -1 when none has
// it.
template <class V>
int IndexById(const V& v, int id) {
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].Id == id) return static_cast<int>(i);
  return -1;
}
}  // namespace

int BrimlightShape_CircleIndexById(const TBrimlight_Shape& s, int id) {
  return IndexById(s.Circles, id);
}
int BrimlightShape_LineIndexById(const TBrimlight_Shape& s, int id) {
  return IndexById(s.Lines, id);
}
int BrimlightShape_ArcIndexById(const TBrimlight_Shape& s, int id) {
  return IndexById(s.Arcs, id);
}
int BrimlightShape_SplineIndexById(const TBrimlight_Shape& s, int id) {
  return IndexById(s.Splines, id);
}
int BrimlightShape_EllipseIndexById(const TBrimlight_Shape& s, int id) {
  return IndexById(s.Ellipses, id);
}

// For every ellipse, derives the sweep, the radians, the direction and the two flags from the
// stored degrees, then its machine coordinates. The sweep is held to ±360, so 0 to 450 gives
// SweepDeg 360 while EndDeg stays 450.
void BrimlightShape_EllipseRecompute(TBrimlight_Shape& s, const TMachineSettings& machine) {
  for (size_t i = 0; i < s.Ellipses.size(); ++i) {
    TEllipse_Record& e = s.Ellipses[i];
    e.SweepDeg = e.EndDeg - e.StartDeg;
    if (e.SweepDeg > 360) e.SweepDeg = 360;
    if (e.SweepDeg < -360) e.SweepDeg = -360;
    e.AbsSweepDeg = std::fabs(e.SweepDeg);
    e.StartRad = DegToRad(e.StartDeg);
    e.EndRad = DegToRad(e.EndDeg);
    e.SweepRad = DegToRad(e.SweepDeg);
    e.AbsSweepRad = DegToRad(e.AbsSweepDeg);
    // Equal start and end angles count as clockwise.
    e.Clockwise = !(e.EndDeg > e.StartDeg);
    e.AxisAligned = std::fabs(e.RotationDeg) < 0.0001;
    // Within 0.0001 degree of a full turn in either direction counts as a whole ellipse.
    e.FullTurn = std::fabs(e.AbsSweepDeg - 360) <= 0.0001;
    BrimlightShape_EllipseMachineCoords(s, static_cast<int>(i), machine);
  }
}

namespace {
// The box of the run a free curve is cut along: the glass it is ordered on
// holds all of it, not only the points typed (a run through four points round
// a circle bulges past them).
const TSpline_Record::TRunBox& SplineRunBox(TSpline_Record& sp, const TMachineSettings& machine) {
  // The box lives in the record and is rebuilt only when the machine step or some fit point has
  // changed, compared exactly.
  TSpline_Record::TRunBox& box = sp.RunBox;
  const double step = Spline_MachineStep(machine);
  const auto& fit = sp.FitPoints.Points;
  auto same = [&] {
    if (box.Step != step || box.Fit.size() != fit.size()) return false;
    for (size_t i = 0; i < fit.size(); ++i)
      if (box.Fit[i].X != fit[i].X || box.Fit[i].Y != fit[i].Y) return false;
    return true;
  };
  if (same()) return box;
  box.Fit = fit;
  box.Step = step;
  // The box starts empty so that the first point sets every side.
  box.MinX = box.MinY = HUGE_VAL;
  box.MaxX = box.MaxY = -HUGE_VAL;
  TPointRun run;
  Spline_Flatten(fit, run, step);
  // Both the flattened run and the fit points themselves widen the box.
  for (const std::vector<TPoint_Record>* ps : {static_cast<const TPointRun*>(&run), &fit})
    for (const auto& p : *ps) {
      box.MinX = std::min(box.MinX, p.X);
      box.MaxX = std::max(box.MaxX, p.X);
      box.MinY = std::min(box.MinY, p.Y);
      box.MaxY = std::max(box.MaxY, p.Y);
    }
  return box;
}
}  // namespace

// Returns the raw extent, with infinite sides when the shape holds none of the kinds read here.
// Ellipses are recomputed first, which also refreshes their machine coordinates.
TBrimlightExtent BrimlightShape_ExactExtent(TBrimlight_Shape& s, const TMachineSettings& machine) {
  TExtent x;
  for (const auto& c : s.Circles) {
    // A circle contributes its bounding square.
    x.Add(c.Centre.X + c.Radius, c.Centre.Y + c.Radius);
    x.Add(c.Centre.X - c.Radius, c.Centre.Y - c.Radius);
  }
  for (const auto& l : s.Lines) {
    x.Add(l.StartPoint.X, l.StartPoint.Y);
    x.Add(l.EndPoint.X, l.EndPoint.Y);
  }
  // Arcs and ellipses by their turning points, exactly: a sampled walk misses
  // the top of a shallow arc of large radius by hundredths of a millimetre.
  for (const auto& a : s.Arcs)
    Geo_ArcExtent(a.Centre.X, a.Centre.Y, a.Radius, std::min(a.StartDeg, a.EndDeg),
                  std::max(a.StartDeg, a.EndDeg), x.MinX, x.MaxX, x.MinY, x.MaxY);
  for (const auto& p : s.Polylines)
    for (const auto& v : p.Vertices) x.Add(v.X, v.Y);
  for (auto& sp : s.Splines) {
    if (sp.FitPoints.Points.empty()) continue;
    const TSpline_Record::TRunBox& box = SplineRunBox(sp, machine);
    x.Add(box.MinX, box.MinY);
    x.Add(box.MaxX, box.MaxY);
  }
  // FullTurn and AxisAligned are read below, so they are refreshed from the current angles and
  // rotation first.
  if (!s.Ellipses.empty()) BrimlightShape_EllipseRecompute(s, machine);
  for (const auto& e : s.Ellipses) {
    // A whole unrotated ellipse reaches exactly its four axis ends.
    if (e.FullTurn && e.AxisAligned) {
      x.Add(e.Centre.X + e.MajorAxis / 2, e.Centre.Y);
      x.Add(e.Centre.X - e.MajorAxis / 2, e.Centre.Y);
      x.Add(e.Centre.X, e.Centre.Y + e.MinorAxis / 2);
      x.Add(e.Centre.X, e.Centre.Y - e.MinorAxis / 2);
      continue;
    }
    Geo_EllipseArcExtent(e.Centre.X, e.Centre.Y, e.MajorAxis / 2, e.MinorAxis / 2, e.RotationRad,
                         std::min(e.StartRad, e.EndRad), std::max(e.StartRad, e.EndRad), x.MinX,
                         x.MaxX, x.MinY, x.MaxY);
  }
  // The returned fields are in the order MinX, MaxX, MaxY, MinY.
  return {x.MinX, x.MaxX, x.MaxY, x.MinY};
}

void BrimlightShape_Extents(TBrimlight_Shape& s, const TMachineSettings& machine) {
  const TBrimlightExtent x = BrimlightShape_ExactExtent(s, machine);
  s.MinX = x.MinX;
  s.MaxX = x.MaxX;
  s.MaxY = x.MaxY;
  s.MinY = x.MinY;
  // Rounding is skipped when any side is infinite, as for an empty shape, so the infinities are
  // stored as they are.
  if (std::isfinite(s.MinX) && std::isfinite(s.MaxX) && std::isfinite(s.MaxY) &&
      std::isfinite(s.MinY)) {
    s.MinX = RoundMilli(s.MinX);
    s.MaxX = RoundMilli(s.MaxX);
    s.MaxY = RoundMilli(s.MaxY);
    s.MinY = RoundMilli(s.MinY);
  }
}

// Only positions move. Radii, angles and the placed and cut coordinates are left for their own
// recomputation.
void BrimlightShape_Translate(TBrimlight_Shape& s, double dx, double dy) {
  for (auto& c : s.Circles) {
    c.Centre.X += dx;
    c.Centre.Y += dy;
  }
  for (auto& e : s.Ellipses) {
    e.Centre.X += dx;
    e.Centre.Y += dy;
  }
  for (auto& l : s.Lines) {
    l.StartPoint.X += dx;
    l.StartPoint.Y += dy;
    l.EndPoint.X += dx;
    l.EndPoint.Y += dy;
  }
  for (auto& a : s.Arcs) {
    a.Centre.X += dx;
    a.Centre.Y += dy;
  }
  for (auto& p : s.Polylines)
    for (auto& v : p.Vertices) {
      v.X += dx;
      v.Y += dy;
    }
  for (auto& sp : s.Splines)
    for (auto& v : sp.FitPoints.Points) {
      v.X += dx;
      v.Y += dy;
    }
}

namespace {
// How far a coordinate may lie from the origin and still be at it: half the
// 0.001 mm the line ends are rounded to, and the floating-point noise of the
// move that put it there. A shape placed once is placed: a lowest point on a
// half-thousandth, moved to -0.0005, is not moved again to +0.0005 (nor back
// on the next opening).
constexpr double kAtOrigin = 0.0005 + 1e-6;
// How far a size may differ from the extent of the outline and still be the
// outline's: the rounding of the line ends to 0.001 mm at either side.
constexpr double kSizeAgrees = 0.001 + 1e-6;

// The move that places a lowest coordinate at the origin: none where it lies
// there, else to the nearest thousandth.
double PlacingMove(double lowest) {
  // For example, a lowest x of 12.3456 gives a move of -12.346. A lowest x of 0.0004, or a
  // non-finite one from an empty shape, gives no move.
  if (!std::isfinite(lowest) || std::fabs(lowest) <= kAtOrigin) return 0;
  return -RoundMilli(lowest);
}

// The size the outline holds: the one it came with (a builder's exact size,
// what a file holds) while its extent agrees with it, else the extent.
double HeldOutlineSize(double given, double extent) {
  if (!std::isfinite(extent)) return 0;
  // For example, a given size of 500 with an extent of 500.0008 keeps 500, while an extent of
  // 500.01 replaces it.
  return std::fabs(given - extent) <= kSizeAgrees ? given : extent;
}
}  // namespace

// The order of steps matters. Angles are refreshed before the extent reads them, the shape is
// placed at the origin, and only then are the stored extent and sizes taken from the placed
// geometry.
void BrimlightShape_Normalize(TBrimlight_Shape& s, const TMachineSettings& machine) {
  BrimlightShape_ArcAngles(s);
  BrimlightShape_EllipseRecompute(s, machine);
  TBrimlightExtent x = BrimlightShape_ExactExtent(s, machine);
  const double dx = PlacingMove(x.MinX), dy = PlacingMove(x.MinY);
  if (dx != 0 || dy != 0) {
    BrimlightShape_Translate(s, dx, dy);
    // Line ends are kept to 0.001 mm, as they were added and as reading them
    // back makes them: the move by whole thousandths leaves them there but
    // for the floating-point noise, which a file would keep once and lose
    // on the next opening.
    for (auto& l : s.Lines)
      for (TPoint_Record* p : {&l.StartPoint, &l.EndPoint}) {
        p->X = RoundMilli(p->X);
        p->Y = RoundMilli(p->Y);
      }
    // The extent is taken again after the move, so the sizes below describe the placed outline.
    x = BrimlightShape_ExactExtent(s, machine);
  }
  // Stores the rounded extent on the shape, while x keeps the unrounded one used for the sizes
  // below.
  BrimlightShape_Extents(s, machine);
  // The glass size comes from the exact extent (or the builder's exact size),
  // rounded once where the order row holds it: not from line ends already
  // rounded to 0.001 and then rounded again to 0.01.
  s.OutlineLength = HeldOutlineSize(s.OutlineLength, x.MaxX - x.MinX);
  s.OutlineWidth = HeldOutlineSize(s.OutlineWidth, x.MaxY - x.MinY);
  // The negated test also sends NaN to 0, and sizes under 0.0001 count as none.
  if (!(s.OutlineLength >= 0.0001)) s.OutlineLength = 0;
  if (!(s.OutlineWidth >= 0.0001)) s.OutlineWidth = 0;
  // Lengths in millimetres give the area in square metres, so 1000 by 500 gives 0.5.
  s.OutlineArea = s.OutlineLength * s.OutlineWidth / 1000000;
  s.MaterialLength = s.OutlineLength + s.BreakLeft + s.BreakRight;
  s.MaterialWidth = s.OutlineWidth + s.BreakBottom + s.BreakTop;
  if (s.MaterialLength < 0.0001) s.MaterialLength = 0;
  if (s.MaterialWidth < 0.0001) s.MaterialWidth = 0;
  s.MaterialArea = s.MaterialLength * s.MaterialWidth / 1000000;
}

std::unique_ptr<TBrimlight_Shape> BrimlightShape_Clone(const TBrimlight_Shape* source,
                                                      const TMachineSettings& machine) {
  // A null source gives null. Scalar fields are copied one by one; entities are then re-added
  // through the Add functions, which reset placement and cut state and renumber ids, and the copy
  // is normalised.
  if (!source) return nullptr;
  auto c = std::make_unique<TBrimlight_Shape>();
  const TBrimlight_Shape& s = *source;
  c->Id = s.Id;
  c->SourceFile = s.SourceFile;
  c->KindName = s.KindName;
  c->CustomerName = s.CustomerName;
  c->ExtraText = s.ExtraText;
  c->Quantity = s.Quantity;
  c->Turned = s.Turned;
  c->Grinding = s.Grinding;
  c->BreakLeft = s.BreakLeft;
  c->BreakBottom = s.BreakBottom;
  c->BreakRight = s.BreakRight;
  c->BreakTop = s.BreakTop;
  c->PosX = s.PosX;
  c->PosAux1 = s.PosAux1;
  c->PosAux2 = s.PosAux2;
  c->PosY = s.PosY;
  c->Reserved = s.Reserved;
  c->Scale = s.Scale;
  c->ShiftX = s.ShiftX;
  c->ShiftY = s.ShiftY;
  c->MaterialLength = s.MaterialLength;
  c->MaterialWidth = s.MaterialWidth;
  c->MaterialArea = s.MaterialArea;
  c->OutlineLength = s.OutlineLength;
  c->OutlineWidth = s.OutlineWidth;
  c->OutlineArea = s.OutlineArea;
  c->MinX = s.MinX;
  c->MaxX = s.MaxX;
  c->MaxY = s.MaxY;
  c->MinY = s.MinY;
  c->Canvas = s.Canvas;
  c->SheetLength = s.SheetLength;
  c->SheetWidth = s.SheetWidth;
  c->ReservedInts = s.ReservedInts;
  c->ReservedReals = s.ReservedReals;
  c->DrawOffsetX = s.DrawOffsetX;
  c->DrawOffsetY = s.DrawOffsetY;
  c->DatNo = s.DatNo;
  for (const auto& e : s.Circles) BrimlightShape_AddCircle(*c, e);
  for (const auto& e : s.Lines) BrimlightShape_AddLine(*c, e);
  for (const auto& e : s.Arcs) BrimlightShape_AddArc(*c, e);
  for (const auto& e : s.Ellipses) BrimlightShape_AddEllipse(*c, e);
  for (const auto& e : s.Splines) BrimlightShape_AddSpline(*c, e);  // copies the point arrays
  BrimlightShape_Normalize(*c, machine);
  return c;
}

void BrimlightShape_ClearEntities(TBrimlight_Shape& s) {
  s.Points.clear();
  s.Lines.clear();
  s.Circles.clear();
  s.Arcs.clear();
  s.Ellipses.clear();
  s.Polylines.clear();
  s.Splines.clear();
}

void BrimlightShape_ClearCanvas(TBrimlight_Shape& s) {
  // Without a canvas nothing is cleared.
  if (s.Canvas) s.Canvas->FillClipRect(kWhite);
}

void BrimlightShape_DrawLine(TBrimlight_Shape& s, int i, const TMachineSettings&) {
  // Nothing is drawn without a canvas or with an index out of range. The machine coordinates are
  // recomputed first so that Placed matches the current placement.
  if (!s.Canvas || i < 0 || i >= static_cast<int>(s.Lines.size())) return;
  BrimlightShape_LineMachineCoords(s, i);
  // Orientation picks which of the two placed copies is drawn.
  const TLineCoords& p = s.Lines[i].Placed[s.Orientation()];
  s.Canvas->MoveTo({Pixel(p.X1, s.Scale, s.DrawOffsetX), Pixel(p.Y1, s.Scale, s.DrawOffsetY)});
  s.Canvas->LineTo({Pixel(p.X2, s.Scale, s.DrawOffsetX), Pixel(p.Y2, s.Scale, s.DrawOffsetY)});
}

void BrimlightShape_DrawCircle(TBrimlight_Shape& s, int i, const TMachineSettings& machine) {
  if (!s.Canvas || i < 0 || i >= static_cast<int>(s.Circles.size())) return;
  BrimlightShape_CircleMachineCoords(s, i, machine);
  const TCircle_Record& c = s.Circles[i];
  const TXY& m = c.PlacedCentre[s.Orientation()];
  // A clear brush draws the circle as an outline, without filling over what lies inside it.
  s.Canvas->SetBrush({kWhite, TBrushStyle::Clear});
  s.Canvas->Ellipse(Pixel(m.X - c.Radius, s.Scale, s.DrawOffsetX),
                    Pixel(m.Y - c.Radius, s.Scale, s.DrawOffsetY),
                    Pixel(m.X + c.Radius, s.Scale, s.DrawOffsetX),
                    Pixel(m.Y + c.Radius, s.Scale, s.DrawOffsetY));
}

void BrimlightShape_DrawArc(TBrimlight_Shape& s, int i, const TMachineSettings&) {
  if (!s.Canvas || i < 0 || i >= static_cast<int>(s.Arcs.size())) return;
  BrimlightShape_ArcMachineCoords(s, i);
  const TCircle_Arc_Record& a = s.Arcs[i];
  int o = s.Orientation();
  const TXY& m = a.PlacedCentre[o];
  // The canvas arc takes the bounding square of the circle and the placed start and end points.
  s.Canvas->Arc(Pixel(m.X - a.Radius, s.Scale, s.DrawOffsetX),
                Pixel(m.Y - a.Radius, s.Scale, s.DrawOffsetY),
                Pixel(m.X + a.Radius, s.Scale, s.DrawOffsetX),
                Pixel(m.Y + a.Radius, s.Scale, s.DrawOffsetY),
                Pixel(a.PlacedStart[o].X, s.Scale, s.DrawOffsetX),
                Pixel(a.PlacedStart[o].Y, s.Scale, s.DrawOffsetY),
                Pixel(a.PlacedEnd[o].X, s.Scale, s.DrawOffsetX),
                Pixel(a.PlacedEnd[o].Y, s.Scale, s.DrawOffsetY));
}

void BrimlightShape_DrawEllipseWhole(TBrimlight_Shape& s, int i,
                                     const TMachineSettings& machine) {
  if (!s.Canvas || i < 0 || i >= static_cast<int>(s.Ellipses.size())) return;
  BrimlightShape_EllipseRecompute(s, machine);
  BrimlightShape_EllipseMachineCoords(s, i, machine);
  const TEllipse_Record& e = s.Ellipses[i];
  int o = s.Orientation();
  const TXY& m = e.PlacedCentre[o];
  // When the shape is not upright, the half axes are exchanged so the major axis runs along y.
  double hx = (o == kUpright ? e.MajorAxis : e.MinorAxis) / 2;
  double hy = (o == kUpright ? e.MinorAxis : e.MajorAxis) / 2;
  s.Canvas->SetBrush({kWhite, TBrushStyle::Clear});
  s.Canvas->Ellipse(Pixel(m.X - hx, s.Scale, s.DrawOffsetX), Pixel(m.Y - hy, s.Scale, s.DrawOffsetY),
                    Pixel(m.X + hx, s.Scale, s.DrawOffsetX), Pixel(m.Y + hy, s.Scale, s.DrawOffsetY));
}

void BrimlightShape_DrawEllipse(TBrimlight_Shape& s, int i, const TMachineSettings& machine) {
  if (!s.Canvas || i < 0 || i >= static_cast<int>(s.Ellipses.size())) return;
  BrimlightShape_EllipseRecompute(s, machine);
  const TEllipse_Record& e = s.Ellipses[i];
  // A whole unrotated ellipse is drawn as one canvas ellipse. Any other is drawn as a polyline of
  // points stepped from StartRad and stopping at the last step not beyond EndRad.
  if (e.FullTurn && e.AxisAligned) {
    BrimlightShape_DrawEllipseWhole(s, i, machine);
    return;
  }
  // Partial ellipses round pixels up, unlike the half-even rounding of Pixel.
  auto ceilPixel = [](double v, double scale, double off) {
    return static_cast<int>(std::ceil(v * scale + off));
  };
  bool first = true;
  for (long k = 0;; ++k) {
    double t = e.StartRad + static_cast<double>(k) * kEllipseDrawStepRad;
    // The negated test also stops on NaN, and a reversed range draws nothing.
    if (!(t <= e.EndRad)) break;
    double x = 0, y = 0;
    EllipseLocalPoint(e, t, x, y);
    TXY p = s.Turned ? BrimlightShape_PlaceTurned(s, x, y) : BrimlightShape_PlaceUpright(s, x, y);
    TCanvasPoint cp{ceilPixel(p.X, s.Scale, s.DrawOffsetX), ceilPixel(p.Y, s.Scale, s.DrawOffsetY)};
    if (first)
      s.Canvas->MoveTo(cp);
    else
      s.Canvas->LineTo(cp);
    first = false;
  }
}

void BrimlightShape_DrawPolyline(TBrimlight_Shape& s, int i) {
  if (!s.Canvas || i < 0 || i >= static_cast<int>(s.Polylines.size())) return;
  const TLWPOLYLINE_Record& p = s.Polylines[i];
  if (p.Vertices.empty()) return;
  std::vector<TCanvasPoint> pts;
  for (const auto& v : p.Vertices) {
    // Polylines are placed here directly: shifted by ShiftX and ShiftY and the left and bottom
    // breaks, x and y exchanged when turned, then offset by PosX and PosY without the draw
    // offsets.
    double u = s.ShiftX + s.BreakLeft + v.X, w = s.ShiftY + s.BreakBottom + v.Y;
    if (s.Turned) std::swap(u, w);
    pts.push_back({Pixel(s.PosX + u, s.Scale, 0), Pixel(s.PosY + w, s.Scale, 0)});
  }
  if (p.Closed)
    s.Canvas->Polygon(pts);
  else
    s.Canvas->Polyline(pts);
}

void BrimlightShape_DrawSpline(TBrimlight_Shape& s, int i, const TMachineSettings& machine) {
  if (!s.Canvas || i < 0 || i >= static_cast<int>(s.Splines.size())) return;
  if (s.Splines[i].FitPoints.Points.empty()) return;
  BrimlightShape_PlaceSpline(s, i, machine);
  const auto& run = s.Splines[i].FlatRun[s.Orientation()].Points;
  // Each segment is drawn with its own MoveTo and LineTo, so a run of one point draws nothing.
  for (size_t k = 0; k + 1 < run.size(); ++k) {
    s.Canvas->MoveTo(
        {Pixel(run[k].X, s.Scale, s.DrawOffsetX), Pixel(run[k].Y, s.Scale, s.DrawOffsetY)});
    s.Canvas->LineTo({Pixel(run[k + 1].X, s.Scale, s.DrawOffsetX),
                      Pixel(run[k + 1].Y, s.Scale, s.DrawOffsetY)});
  }
}

// Returns the first match by id and skips null entries. Returns null when nothing matches.
TBrimlight_Shape* FindBrimlightShape(const TSpecialShapes& shapes, int id) {
  for (const auto& p : shapes)
    if (p && p->Id == id) return p.get();
  return nullptr;
}

void BrimlightShapes_FreeAll(TSpecialShapes& shapes) { shapes.clear(); }

}  // namespace vetrix
