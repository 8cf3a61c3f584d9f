/*
 * Compares a written special shape with the one read back. Each element is turned into sample
 * points, and the single largest distance between paired points is kept. TDrift records the
 * results: the first count mismatch outranks any distance, and otherwise only the farthest point
 * is reported, and only if it exceeds the tolerance. ShapeDrift checks the counts of each kind,
 * then pairs elements by index within their kind, then compares the glass length and width.
 * ShapesDrift runs this over two lists and returns the first drift it finds.
 */
#include "common/ShapeDrift.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace vetrix::test {

namespace {

constexpr double kRadPerDeg = std::numbers::pi / 180;

struct Pt {
  double x, y;
};

// Points along an arc of a circle from `from` to `to` radians: the ends and
// steps between, so that a moved centre or radius shows as well as moved ends.
std::vector<Pt> CirclePoints(double cx, double cy, double r, double from, double to) {
  std::vector<Pt> p;
  constexpr int kSteps = 8;
  for (int i = 0; i <= kSteps; ++i) {
    const double t = from + (to - from) * i / kSteps;
    p.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
  }
  return p;
}

// Points of an elliptic arc, parameter angles `from` to `to`, rotated by `rot` radians.
std::vector<Pt> EllipsePoints(const TEllipse_Record& e, double rot, double from, double to) {
  std::vector<Pt> p;
  constexpr int kSteps = 8;
  const double a = e.MajorAxis / 2, b = e.MinorAxis / 2;
  const double c = std::cos(rot), s = std::sin(rot);
  for (int i = 0; i <= kSteps; ++i) {
    const double t = from + (to - from) * i / kSteps;
    const double u = a * std::cos(t), v = b * std::sin(t);
    p.push_back({e.Centre.X + u * c - v * s, e.Centre.Y + u * s + v * c});
  }
  return p;
}

class TDrift {
 public:
  TDrift(std::string shape, double tolerance) : shape_(std::move(shape)), tolerance_(tolerance) {}

  // Only the first mismatch is kept, so the message names the earliest kind whose count differs.
  void Count(const char* kind, size_t a, size_t b) {
    if (a != b && fault_.empty())
      fault_ = shape_ + ": " + std::to_string(a) + " " + kind + " written, " + std::to_string(b) +
               " read back";
  }
  // Points pair by index up to the shorter list; a difference in length shows only through Count.
  void Points(const std::string& element, const std::vector<Pt>& a, const std::vector<Pt>& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
      Distance(element + " point " + std::to_string(i), std::hypot(a[i].x - b[i].x, a[i].y - b[i].y),
               a[i], b[i]);
  }
  void Value(const std::string& what, double a, double b) {
    // A plain number is treated as a point on the x axis, so it shares the same worst-distance
    // record as the points.
    Distance(what, std::fabs(a - b), {a, 0}, {b, 0});
  }
  // A count fault outranks any distance. !(worst_ > tolerance_) lets a distance equal to the
  // tolerance pass: with tolerance 0.001, a worst of 0.0005 or 0.001 gives "".
  std::string Result() const {
    if (!fault_.empty()) return fault_;
    if (!(worst_ > tolerance_)) return "";
    // snprintf cuts a longer message to fit the 320 bytes.
    char text[320];
    std::snprintf(text, sizeof text, "%s: %s moved by %.6g mm ((%.10g, %.10g) -> (%.10g, %.10g))",
                  shape_.c_str(), worstWhat_.c_str(), worst_, worstA_.x, worstA_.y, worstB_.x,
                  worstB_.y);
    return text;
  }

 private:
  void Distance(const std::string& what, double d, Pt a, Pt b) {
    // A distance that is no number (a point gone to infinity) is the worst of all.
    if (std::isnan(d)) d = HUGE_VAL;
    // Strict >, so among equal distances the first one met is the one reported.
    if (d > worst_) {
      worst_ = d;
      worstWhat_ = what;
      worstA_ = a;
      worstB_ = b;
    }
  }

  std::string shape_;
  double tolerance_;
  std::string fault_;
  double worst_ = 0;
  std::string worstWhat_;
  Pt worstA_{}, worstB_{};
};

}  // namespace

std::string ShapeDrift(const TBrimlight_Shape& a, const TBrimlight_Shape& b, double tolerance) {
  // The label reads like: shape 7 "name", using the design's Id and KindName.
  TDrift d("shape " + std::to_string(a.Id) + " \"" + a.KindName + "\"", tolerance);
  d.Count("lines", a.Lines.size(), b.Lines.size());
  d.Count("circles", a.Circles.size(), b.Circles.size());
  d.Count("arcs", a.Arcs.size(), b.Arcs.size());
  d.Count("ellipses", a.Ellipses.size(), b.Ellipses.size());
  d.Count("curves", a.Splines.size(), b.Splines.size());
  // Elements are paired only up to the shorter count; extra ones on either side are left to the
  // Count messages above.
  auto each = [](size_t n, size_t m, const std::function<void(size_t)>& f) {
    for (size_t i = 0; i < n && i < m; ++i) f(i);
  };
  each(a.Lines.size(), b.Lines.size(), [&](size_t i) {
    const TLine_Record &p = a.Lines[i], &q = b.Lines[i];
    d.Points("line " + std::to_string(i + 1),
             {{p.StartPoint.X, p.StartPoint.Y}, {p.EndPoint.X, p.EndPoint.Y}},
             {{q.StartPoint.X, q.StartPoint.Y}, {q.EndPoint.X, q.EndPoint.Y}});
  });
  each(a.Circles.size(), b.Circles.size(), [&](size_t i) {
    const TCircle_Record &p = a.Circles[i], &q = b.Circles[i];
    // Points around the whole circle compare centre and radius together, not just a single point.
    d.Points("circle " + std::to_string(i + 1),
             CirclePoints(p.Centre.X, p.Centre.Y, p.Radius, 0, 2 * std::numbers::pi),
             CirclePoints(q.Centre.X, q.Centre.Y, q.Radius, 0, 2 * std::numbers::pi));
  });
  // An arc is cut from its centre, radius and angles in degrees (the radians
  // are worked out from them when a shape is read).
  each(a.Arcs.size(), b.Arcs.size(), [&](size_t i) {
    const TCircle_Arc_Record &p = a.Arcs[i], &q = b.Arcs[i];
    d.Points("arc " + std::to_string(i + 1),
             CirclePoints(p.Centre.X, p.Centre.Y, p.Radius, p.StartDeg * kRadPerDeg,
                          p.EndDeg * kRadPerDeg),
             CirclePoints(q.Centre.X, q.Centre.Y, q.Radius, q.StartDeg * kRadPerDeg,
                          q.EndDeg * kRadPerDeg));
  });
  // The rotation is kept in radians and in degrees, and both are used.
  each(a.Ellipses.size(), b.Ellipses.size(), [&](size_t i) {
    const TEllipse_Record &p = a.Ellipses[i], &q = b.Ellipses[i];
    const std::string name = "elliptic arc " + std::to_string(i + 1);
    d.Points(name, EllipsePoints(p, p.RotationRad, p.StartRad, p.EndRad),
             EllipsePoints(q, q.RotationRad, q.StartRad, q.EndRad));
    // Each side is sampled a second time with RotationDeg, so a shape whose two rotation fields
    // disagree moves points in this second pass.
    d.Points(name + " (rotation in degrees)",
             EllipsePoints(p, p.RotationDeg * kRadPerDeg, p.StartRad, p.EndRad),
             EllipsePoints(q, q.RotationDeg * kRadPerDeg, q.StartRad, q.EndRad));
    // The stored major-axis end is compared directly, as a single point.
    d.Points(name + " major axis end", {{p.MajorEnd.X, p.MajorEnd.Y}},
             {{q.MajorEnd.X, q.MajorEnd.Y}});
  });
  each(a.Splines.size(), b.Splines.size(), [&](size_t i) {
    const auto &p = a.Splines[i].FitPoints.Points, &q = b.Splines[i].FitPoints.Points;
    // A fit-point count mismatch is recorded only if no earlier count fault was found.
    d.Count("fit points", p.size(), q.size());
    std::vector<Pt> pp, qq;
    for (const auto& v : p) pp.push_back({v.X, v.Y});
    for (const auto& v : q) qq.push_back({v.X, v.Y});
    d.Points("curve " + std::to_string(i + 1), pp, qq);
  });
  d.Value("glass length", a.MaterialLength, b.MaterialLength);
  d.Value("glass width", a.MaterialWidth, b.MaterialWidth);
  return d.Result();
}

std::string ShapesDrift(const TSpecialShapes& a, const TSpecialShapes& b, double tolerance) {
  // A different number of shapes is reported before any shape is compared.
  if (a.size() != b.size())
    return std::to_string(a.size()) + " shapes written, " + std::to_string(b.size()) +
           " read back";
  for (size_t i = 0; i < a.size(); ++i) {
    // A null entry on both sides is skipped; a null on one side only is a drift.
    if (!a[i] || !b[i]) {
      if (!a[i] != !b[i]) return "shape " + std::to_string(i + 1) + " missing on one side";
      continue;
    }
    // The first drifting shape is returned, and the shapes after it are not checked.
    std::string drift = ShapeDrift(*a[i], *b[i], tolerance);
    if (!drift.empty()) return drift;
  }
  return "";
}

}  // namespace vetrix::test
