#include "shapes/ShapeBounds.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "platform/Limits.h"

namespace vetrix {

namespace {

// Angles are kept within a few turns; anything larger is damage, and would make
// the extent walk of an arc endless.
constexpr double kMaxAngleDeg = 7200;
constexpr double kMaxAngleRad = kMaxAngleDeg * 3.14159265358979323846 / 180;
// An arc's radius may be far beyond the glass (a nearly straight edge); beyond
// this its points lose the precision a cut needs.
constexpr double kMaxArcRadiusMm = 1e9;

class TBounds {
 public:
  void Point(double x, double y) {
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
    if (!(r >= 0 && r <= kMaxShapeSizeMm)) ok_ = false;
    if (!ok_) return;
    Point(x - r, y - r);
    Point(x + r, y + r);
  }
  // An arc by what it draws: its ends and the points where it crosses the axes'
  // directions, not its whole circle (a slightly bowed edge has a radius of many
  // metres). Angles in degrees, counter-clockwise from start to end.
  void Arc(double x, double y, double r, double startDeg, double endDeg) {
    if (!(r >= 0 && r <= kMaxArcRadiusMm) || !std::isfinite(startDeg) || !std::isfinite(endDeg))
      ok_ = false;
    if (!ok_) return;
    if (endDeg - startDeg >= 360) {
      Point(x - r, y - r);
      Point(x + r, y + r);
      return;
    }
    auto at = [&](double deg) {
      const double t = deg * 3.14159265358979323846 / 180;
      Point(x + r * std::cos(t), y + r * std::sin(t));
    };
    at(startDeg);
    at(endDeg);
    for (double q = std::ceil(startDeg / 90) * 90; q < endDeg; q += 90) at(q);
  }
  void Angles(std::initializer_list<double> v, double limit) {
    for (double a : v)
      if (!(std::fabs(a) <= limit)) ok_ = false;
  }
  bool Ok() const {
    if (!ok_) return false;
    if (minX_ > maxX_) return true;  // no points at all
    return maxX_ - minX_ <= kMaxShapeSizeMm && maxY_ - minY_ <= kMaxShapeSizeMm;
  }

 private:
  bool ok_ = true;
  double minX_ = std::numeric_limits<double>::infinity(), maxX_ = -minX_;
  double minY_ = minX_, maxY_ = -minX_;
};

std::string NameOf(const TBrimlight_Shape& s) {
  if (!s.KindName.empty()) return s.KindName;
  if (!s.SourceFile.empty()) return s.SourceFile;
  return std::to_string(s.Id);
}

}  // namespace

std::string BrimlightShape_CheckBounds(const TBrimlight_Shape& s) {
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
    b.Angles({a.StartDeg, a.EndDeg}, kMaxAngleDeg);
    b.Angles({a.StartRad, a.EndRad}, kMaxAngleRad);
    b.Arc(a.Centre.X, a.Centre.Y, a.Radius, a.StartDeg, a.EndDeg);
  }
  for (const auto& p : s.Polylines)
    for (const auto& v : p.Vertices) b.Point(v.X, v.Y);
  for (const auto& sp : s.Splines)
    for (const auto& v : sp.FitPoints.Points) b.Point(v.X, v.Y);
  for (const auto& e : s.Ellipses) {
    const double reach = std::max({std::hypot(e.MajorEnd.X, e.MajorEnd.Y), e.MajorAxis / 2,
                                   e.MinorAxis / 2});
    b.Round(e.Centre.X, e.Centre.Y, reach);
    b.Angles({e.StartDeg, e.EndDeg, e.RotationDeg}, kMaxAngleDeg);
    b.Angles({e.StartRad, e.EndRad, e.RotationRad}, kMaxAngleRad);
    if (!(e.AxisRatio >= 0 && e.AxisRatio <= 1e6)) b.Angles({HUGE_VAL}, 0);
  }
  const bool edgesOk = SizeInBounds(s.Grinding) && SizeInBounds(s.BreakLeft) &&
                       SizeInBounds(s.BreakRight) && SizeInBounds(s.BreakBottom) &&
                       SizeInBounds(s.BreakTop);
  if (!b.Ok() || !edgesOk)
    return "异形图形超出允许的尺寸（最大 " + std::to_string(static_cast<int>(kMaxShapeSizeMm)) +
           " mm）或含有无效的数值：" + NameOf(s);
  return "";
}

}  // namespace vetrix
