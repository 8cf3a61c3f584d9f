/*
 * Checks a special shape read from a file before it is flattened or placed: entity count, spline
 * fit-point counts, finite coordinates and angles within set turns, break-off edges, and an
 * overall extent within kMaxShapeSizeMm. Each check returns an empty string when the value passes
 * and a refusal message otherwise; the shape checks name the shape. BrimlightShape_CheckBounds
 * feeds every entity into an anonymous TBounds, which grows one bounding box and latches a failure
 * flag on the first non-finite or out-of-range value; Ok() gives the verdict once everything is
 * fed in. The other three checks apply the same bounds to values typed into dialogs and order
 * rows.
 */
#include "shapes/ShapeBounds.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "platform/Limits.h"
#include "platform/NumberText.h"
#include "platform/ValueRules.h"
#include "shapes/Geometry.h"

namespace vetrix {

namespace {

// Angles are kept within a few turns; anything larger is damage, and would make
// the extent walk of an arc endless.
constexpr double kMaxAngleDeg = 7200;
// The radian limit for the same twenty turns: 7200 × π / 180 ≈ 125.66 rad.
constexpr double kMaxAngleRad = kMaxAngleDeg * 3.14159265358979323846 / 180;
// An arc's radius may be far beyond the glass (a nearly straight edge); beyond
// this its points lose the precision a cut needs.
constexpr double kMaxArcRadiusMm = 1e9;

// ok_ only ever goes from true to false, so one bad value fails the whole shape however many good
// ones follow, and every adder returns early once it is false.
class TBounds {
 public:
  void Point(double x, double y) {
    // A NaN or infinite coordinate cannot give a usable box, so it fails the check instead of
    // being skipped.
    if (!std::isfinite(x) || !std::isfinite(y)) {
      ok_ = false;
      return;
    }
    minX_ = std::min(minX_, x);
    maxX_ = std::max(maxX_, x);
    minY_ = std::min(minY_, y);
    maxY_ = std::max(maxY_, y);
  }
  void Round(double x, double y, double r) {
    // The negated form refuses NaN too, since every comparison with NaN is false; a negative
    // radius is refused as well.
    if (!(r >= 0 && r <= kMaxShapeSizeMm)) ok_ = false;
    if (!ok_) return;
    // The two opposite corners of the square around the circle are enough for a box.
    Point(x - r, y - r);
    Point(x + r, y + r);
  }
  // An arc counts with its own extent, not its circle's: a shallow arc of a
  // long segment has a radius far beyond any glass and still fits on one.
  void Arc(double x, double y, double r, double startDeg, double endDeg) {
    if (!(r >= 0 && r <= kMaxArcRadiusMm) || !std::isfinite(x) || !std::isfinite(y) ||
        !(std::fabs(startDeg) <= kMaxAngleDeg) || !(std::fabs(endDeg) <= kMaxAngleDeg))
      ok_ = false;
    if (!ok_) return;
    // The extent is always taken over the span from the smaller to the larger angle, whichever
    // order the arc stores them in.
    if (startDeg > endDeg) std::swap(startDeg, endDeg);
    const double inf = std::numeric_limits<double>::infinity();
    // If Geo_ArcExtent leaves these as they start, Point sees infinities and fails the check
    // instead of adding nothing.
    double x0 = inf, x1 = -inf, y0 = inf, y1 = -inf;
    Geo_ArcExtent(x, y, r, startDeg, endDeg, x0, x1, y0, y1);
    Point(x0, y0);
    Point(x1, y1);
  }
  void Angles(std::initializer_list<double> v, double limit) {
    for (double a : v)
      if (!(std::fabs(a) <= limit)) ok_ = false;
  }
  bool Ok() const {
    if (!ok_) return false;
    // minX_ > maxX_ holds only while no point was added (infinity against minus infinity), so a
    // shape with no entities passes.
    if (minX_ > maxX_) return true;  // no points at all
    // Only the spans are bounded, not where the shape lies: points at x = -5000 and x = -4000 give
    // a span of 1000.
    return maxX_ - minX_ <= kMaxShapeSizeMm && maxY_ - minY_ <= kMaxShapeSizeMm;
  }

 private:
  bool ok_ = true;
  // maxX_, minY_ and maxY_ read minX_, which is already infinity because members are initialised
  // in declaration order.
  double minX_ = std::numeric_limits<double>::infinity(), maxX_ = -minX_;
  double minY_ = minX_, maxY_ = -minX_;
};

// The name shown in messages: the kind name, else the source file, else the numeric id.
std::string NameOf(const TBrimlight_Shape& s) {
  if (!s.KindName.empty()) return s.KindName;
  if (!s.SourceFile.empty()) return s.SourceFile;
  return std::to_string(s.Id);
}

}  // namespace

// The negated tests also refuse a NaN length or width; glass sizes go through CheckValue of the
// Size kind instead.
std::string ShapeSize_Check(double length, double width, double glassLength, double glassWidth) {
  if (!(length <= kMaxShapeSizeMm) || !(width <= kMaxShapeSizeMm))
    return "异形图形超出允许的尺寸（最大 " + std::to_string(static_cast<int>(kMaxShapeSizeMm)) +
           " mm），请重新输入！";
  if (CheckValue(TValueKind::Size, glassLength) != TValueFault::None ||
      CheckValue(TValueKind::Size, glassWidth) != TValueFault::None)
    return "玻璃尺寸超出允许的范围（最大 " + std::to_string(static_cast<int>(kMaxSizeMm)) +
           " mm），请重新输入！";
  return "";
}

// Both comparisons must hold, so a negative or NaN radius gets the message.
std::string ShapeRadius_Check(double radius, std::string_view name) {
  if (radius >= 0 && radius <= kMaxShapeRadiusMm) return "";
  return "“" + std::string(name) + "”超出允许的范围（0 到 " + FloatToText(kMaxShapeRadiusMm) +
         "），请重新输入！";
}

std::string BrimlightShape_CheckBounds(const TBrimlight_Shape& s) {
  // All six entity kinds count together against one cap, checked before any coordinate is read.
  const size_t entities = s.Circles.size() + s.Lines.size() + s.Arcs.size() + s.Splines.size() +
                          s.Ellipses.size() + s.Polylines.size();
  if (entities > static_cast<size_t>(kMaxShapeEntities))
    return "异形图形的图元太多（最多 " + std::to_string(kMaxShapeEntities) + " 个）：" + NameOf(s);
  for (const auto& sp : s.Splines)
    if (sp.FitPoints.Points.size() > static_cast<size_t>(kMaxSplineFitPoints))
      return "异形曲线的拟合点太多（最多 " + std::to_string(kMaxSplineFitPoints) + " 个）：" +
             NameOf(s);
  TBounds b;
  for (const auto& c : s.Circles) b.Round(c.Centre.X, c.Centre.Y, c.Radius);
  for (const auto& l : s.Lines) {
    b.Point(l.StartPoint.X, l.StartPoint.Y);
    b.Point(l.EndPoint.X, l.EndPoint.Y);
  }
  for (const auto& a : s.Arcs) {
    // Both the degree and radian fields of an arc are bounded, though the extent uses only the
    // degree ones.
    b.Angles({a.StartDeg, a.EndDeg}, kMaxAngleDeg);
    b.Angles({a.StartRad, a.EndRad}, kMaxAngleRad);
    b.Arc(a.Centre.X, a.Centre.Y, a.Radius, a.StartDeg, a.EndDeg);
  }
  for (const auto& p : s.Polylines)
    for (const auto& v : p.Vertices) b.Point(v.X, v.Y);
  for (const auto& sp : s.Splines)
    for (const auto& v : sp.FitPoints.Points) b.Point(v.X, v.Y);
  for (const auto& e : s.Ellipses) {
    // A circle of the largest of these radii encloses the ellipse whatever its rotation, so its
    // square serves as the box.
    const double reach = std::max({std::hypot(e.MajorEnd.X, e.MajorEnd.Y), e.MajorAxis / 2,
                                   e.MinorAxis / 2});
    b.Round(e.Centre.X, e.Centre.Y, reach);
    b.Angles({e.StartDeg, e.EndDeg, e.RotationDeg}, kMaxAngleDeg);
    b.Angles({e.StartRad, e.EndRad, e.RotationRad}, kMaxAngleRad);
    if (!(e.AxisRatio >= 0 && e.AxisRatio <= 1e6)) b.Angles({HUGE_VAL}, 0);
  }
  // Edges below zero are stored as none (the reader takes them as 0); a
  // grinding below zero grinds inwards and is kept, within the same bound.
  auto edgeOk = [](double v) { return v < 0 || SizeInBounds(v); };
  // Grinding is judged by magnitude, so an inward grinding of -5 is checked as 5.
  const bool edgesOk = SizeInBounds(std::fabs(s.Grinding)) && edgeOk(s.BreakLeft) &&
                       edgeOk(s.BreakRight) &&
                       edgeOk(s.BreakBottom) && edgeOk(s.BreakTop);
  if (!b.Ok() || !edgesOk)
    return "异形图形超出允许的尺寸（最大 " + std::to_string(static_cast<int>(kMaxShapeSizeMm)) +
           " mm）或含有无效的数值：" + NameOf(s);
  return "";
}

// Example: a length row with BreakLeft 10 and BreakRight -3 sums edges 10 + 0, so `most` is the
// extent bound plus 10, both sides rounded by HeldSize so the test is at the precision the row
// stores.
std::string ShapeRow_CheckSize(const TBrimlight_Shape& s, TShapeSide side, double value,
                               bool asShape) {
  const bool length = side == TShapeSide::Length;
  const char* name = length ? "长度" : "宽度";
  // Edges below zero are stored as none.
  auto edge = [](double v) { return v > 0 ? v : 0.0; };
  const double edges = length ? edge(s.BreakLeft) + edge(s.BreakRight)
                              : edge(s.BreakBottom) + edge(s.BreakTop);
  const double most = HeldSize(kMaxShapeSizeMm + edges);
  const double held = HeldSize(value);
  // The negated test also refuses a NaN value.
  if (!(held <= most))
    return std::string(name) + " " + FloatToText(held) + " 超出异形图形“" + NameOf(s) +
           "”所允许的尺寸（最大 " + FloatToText(most) + " mm）";
  const double glass = HeldSize(length ? s.MaterialLength : s.MaterialWidth);
  // With asShape any difference at held precision refuses: a glass length held as 320 and a value
  // of 600 give the second message.
  if (asShape && held != glass)
    return "异形图形“" + NameOf(s) + "”的" + name + "由图形决定（" + FloatToText(glass) +
           " mm），不能改为 " + FloatToText(held);
  return "";
}

}  // namespace vetrix
