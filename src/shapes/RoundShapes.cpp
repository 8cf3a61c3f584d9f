/*
 * Solves the round parametric shapes: circle, ellipse, circle segment, sector, partial ring and
 * arc. Each solver grows the net sizes by the grinding into Total fields, sets the extent in
 * Length and Width, then calls BasicShape_MaterialSize. The point routines only read what a solver
 * stored, so CircleChord_Points, Pie_Points and Arc_UpdatePoints must follow their solver.
 * CircleLoop_UpdateParts fills the loop's two arcs and two sides from CircleLoop_Solve's results.
 */
#include "shapes/RoundShapes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "shapes/EllipseGeometry.h"
#include "shapes/Geometry.h"

namespace vetrix {

namespace {
// Seeds the bounds passed to Geo_ArcExtent, so that the arc's own bounds replace them.
constexpr double kInf = std::numeric_limits<double>::infinity();
}  // namespace

namespace {
constexpr double kPi = std::numbers::pi;
}

void Circle_Update(TCircle& c) {
  c.TypeName = "圆";
  BasicShape_SignGrinding(c);
  double g = c.Grinding;
  c.Diameter = 2 * c.Radius;
  c.TotalRadius = c.Radius + g;
  c.TotalDiameter = 2 * c.Radius + 2 * g;
  c.CentreX = c.Radius + c.TrimLeft;
  c.CentreY = c.Radius + c.TrimBottom;
  // The ground centre lies g further in than the net one. With radius 100, grinding 2 and no
  // trims, TotalCentreX is 102 and the diameter is 204.
  c.TotalCentreX = c.TrimLeft + c.Radius + g;
  c.TotalCentreY = c.TrimBottom + c.Radius + g;
  c.Length = c.Width = c.TotalDiameter;
  BasicShape_MaterialSize(c, c.Vertical);
  c.Area = c.MaterialLength * c.MaterialWidth / 1000000;
}

void Ellipse_Update(TEllipse& e) {
  // An exact double comparison: the name is a circle only for identical axes.
  e.TypeName = e.XAxis == e.YAxis ? "圆" : "椭圆";
  BasicShape_SignGrinding(e);
  double g = e.Grinding;
  e.TotalXAxis = e.XAxis + 2 * g;
  e.TotalYAxis = e.YAxis + 2 * g;
  // Horizontal only decides which axis the centres take along x; the extent below does not use it.
  if (e.Horizontal) {
    e.CentreX = e.XAxis / 2;
    e.CentreY = e.YAxis / 2;
    e.TotalCentreX = e.TotalXAxis / 2;
    e.TotalCentreY = e.TotalYAxis / 2;
  } else {
    e.CentreX = e.YAxis / 2;
    e.CentreY = e.XAxis / 2;
    e.TotalCentreX = e.TotalYAxis / 2;
    e.TotalCentreY = e.TotalXAxis / 2;
  }
  // The ground ellipse is the ellipse with every point moved g square to it,
  // which is no ellipse: growing the axes by 2 g keeps less than g on its
  // flanks. Its extent is the ellipse's grown by g on each side.
  Ellipse_RotatedExtent(e.Length, e.Width, e.XAxis, e.YAxis, e.Rotation);
  e.Length += 2 * g;
  e.Width += 2 * g;
  // The swap is done here, so BasicShape_MaterialSize is called with false.
  if (e.Vertical) std::swap(e.Length, e.Width);
  e.MajorEndX = -e.TotalXAxis / 2;
  e.MajorEndY = e.MajorEndZ = 0;
  // For axes of 200 and 100 and no grinding, the ratio is 0.5. The full turn runs from angle 0 to
  // 2 pi.
  e.AxisRatio = e.TotalYAxis / e.TotalXAxis;
  e.StartAngleDeg = 0;
  e.EndAngleDeg = 360;
  e.StartAngle = 0;
  e.EndAngle = 2 * kPi;
  e.RotationRad = DegToRad(e.Rotation);
  e.FullTurn = true;
  e.AxisAligned = true;
  BasicShape_MaterialSize(e, false);
  e.Area = e.MaterialLength * e.MaterialWidth / 1000000;
}

void CircleChord_Solve(TCircle_Chord& c) {
  double ch = c.ChordLength, h = c.ArchHeight, r = c.Radius;
  // Kind 2 derives the arch height from chord and radius, and Kind 3 derives the chord from radius
  // and height. The radius is then always recomputed from chord and height.
  if (c.Kind == 2) h = r - std::sqrt(r * r - ch * ch / 4);
  if (c.Kind == 3) ch = 2 * std::sqrt(r * r - (r - h) * (r - h));
  c.ChordLength = ch;
  c.ArchHeight = h;
  // Radius from the chord c and height h is (c²/4 + h²) / 2h. A chord of 200 with height 50 gives
  // (10000 + 2500) / 100 = 125.
  r = (ch * ch / 4 + h * h) / h / 2;
  c.Radius = r;
  c.Diameter = 2 * r;
  // Clamping keeps the acos argument in [-1, 1] against rounding.
  c.ChordAngle = 2 * std::acos(std::clamp((r - h) / r, -1.0, 1.0));
  c.SignedGrinding = c.Inner ? -std::fabs(c.Grinding) : std::fabs(c.Grinding);
  double s = c.SignedGrinding;
  double R = c.TotalRadius = r + s;
  c.TotalDiameter = 2 * R;
  // The grinding s sits once beyond the arc and once beyond the chord, so the height grows by 2 s.
  c.TotalArchHeight = h + 2 * s;
  // d is the distance from the ground centre to the ground chord. For r 125, h 50 and s 0, d is 75
  // and the chord angle is 2 acos(0.6), about 106 degrees.
  double d = R - c.TotalArchHeight;
  c.TotalChordLength = 2 * std::sqrt(std::max(0.0, R * R - d * d));
  c.TotalChordAngle = 2 * std::acos(std::clamp(d / R, -1.0, 1.0));
  // At half a turn or more, the arc passes its widest point, so the extent is the diameter. Below
  // that, the chord is the widest part.
  bool large = c.TotalChordAngle - kPi >= 0 || std::fabs(c.TotalChordAngle - kPi) < 1e-4;
  if (large) {
    c.Length = 2 * R;
    c.CentreX = r;
  } else {
    c.Length = c.TotalChordLength;
    c.CentreX = c.ChordLength / 2;
  }
  // This is negative when the centre lies below the chord line, that is, when h < r.
  c.CentreY = h - r;
  c.TotalCentreY = c.TotalArchHeight - R;
  c.Width = c.TotalArchHeight;
  c.TotalCentreX = c.Length / 2;
  if (!c.Horizontal) std::swap(c.Length, c.Width);
  c.ChordRotation = std::fabs((kPi - c.TotalChordAngle) / 2);
  // The turn is half the angle's shortfall from pi, with the sign flipped for a large segment.
  if (large) c.ChordRotation = -c.ChordRotation;
  c.Rotation = RadToDeg(c.ChordRotation);
  BasicShape_MaterialSize(c, false);
}

void CircleChord_Points(TCircle_Chord& c) {
  double Cx = c.TotalCentreX, Cy = c.TotalCentreY, R = c.TotalRadius;
  double H = c.TotalArchHeight, C = c.TotalChordLength;
  // The points are, in order: the chord's left end, the arc's top, the chord's right end and the
  // chord's middle.
  double pts[4][2] = {{Cx - C / 2, Cy + R - H}, {Cx, Cy + R}, {Cx + C / 2, Cy + R - H},
                      {Cx, Cy + R - H}};
  for (auto& p : pts) {
    if (c.Vertical) std::swap(p[0], p[1]);
    p[0] += c.TrimLeft;
    p[1] += c.TrimBottom;
  }
  c.Corner1X = pts[0][0];
  c.Corner1Y = pts[0][1];
  c.Corner2X = pts[1][0];
  c.Corner2Y = pts[1][1];
  c.Corner3X = pts[2][0];
  c.Corner3Y = pts[2][1];
  c.Corner4X = pts[3][0];
  c.Corner4Y = pts[3][1];
}

namespace {
void PieRowLayout(TCircle_Pie& p) {
  double r = p.Radius;
  double th = p.PieAngle = DegToRad(p.PieAngleDeg);
  if (p.JoinCount <= 1) p.PieStart = (p.Rotated || p.Horizontal) ? 0 : kPi / 2 - th;
  // The apex moves out so that both straight sides keep g. At 90 degrees with g 2 this gives 2 + 2
  // / sin 45°, about 4.83.
  p.GrindExtra = p.Grinding + std::fabs(p.Grinding / std::sin(th / 2));
  if (p.Inner) p.GrindExtra = -p.GrindExtra;
  double R = p.TotalRadius = r + p.GrindExtra;
  p.ChordWidth = 2 * r * std::sin(th / 2);
  p.TotalChordWidth = 2 * R * std::sin(th / 2);
  double t;
  bool large = true;
  // t is the angle that sets the extent: the missing part for a sector past half a turn, so 270
  // degrees gives t = 90 degrees.
  if (th - kPi >= 0)
    t = 2 * kPi - th;
  else if (std::fabs(th - kPi) <= 1e-4)
    t = kPi;
  else {
    t = th;
    large = false;
  }
  double v = t / 2;
  if (large) {
    p.PieOffsetLeft = p.PieOffsetRight = 0;
    p.TotalChord = 2 * R;
    p.PieHeight = R + R * std::cos(v);
    p.TotalCentreX = p.TotalChord / 2;
    p.TotalCentreY = R * std::cos(v);
    // A sector of half a turn or more is never joined: it starts as a single one.
    p.JoinCount = 1;
    p.PieStart = (p.Rotated || p.Horizontal) ? 0 : kPi / 2 - th;
  } else {
    // The spacing measured square to a side becomes JoinSpacing / cos(v) along the row.
    p.PieOffsetLeft = p.PieOffsetRight = std::fabs(p.JoinSpacing / std::cos(v));
    p.TotalChord = 2 * R * std::sin(v);
    p.PieHeight = R;
    p.TotalCentreX = p.TotalChord / 2;
    if (p.JoinCount <= 1 && th <= kPi) {
      // A single sector's centre and sizes as it lies along; laid across, its
      // outline is their mirror on the diagonal (see Pie_Points).
      if (!p.Rotated && !p.Horizontal) p.PieStart = kPi / 2 - th;
      // A sector up to a quarter turn has its apex at the left; a wider one moves the centre in by
      // R cos(pi - t).
      p.TotalCentreX = th <= kPi / 2 ? 0 : std::cos(kPi - t) * R;
    }
    p.TotalCentreY = 0;
  }
  // Neighbours turned half a turn against each other have their facing sides
  // parallel at the spacing; past 120 degrees that puts them further apart
  // than copies laid side by side, each in its own chord's width.
  p.JoinStep = std::min(std::tan(v) * R + p.JoinSpacing / std::cos(v), p.TotalChord + p.JoinSpacing);
  p.Length = large ? p.TotalChord : (p.JoinCount - 1) * p.JoinStep + p.TotalChord;
  p.Width = p.PieHeight;
  if (p.JoinCount <= 1 && th <= kPi) {
    // A single sector lies on one straight side. Up to 90 degrees, its extent is R by R sin t.
    if (t <= kPi / 2) {
      p.Length = R;
      p.Width = std::sin(t) * R;
    } else {
      p.Length = (std::cos(kPi - t) + 1) * R;
      p.Width = R;
    }
  }
}
}  // namespace

void Pie_Solve(TCircle_Pie& p) {
  // A sector is an outer shape: its grinding grows it whatever the sign typed.
  BasicShape_SignGrinding(p);
  // A ring needs at least two copies; a single one is laid horizontally.
  if (p.Rotated && p.JoinCount <= 1) {
    p.Rotated = false;
    p.Horizontal = true;
  }
  // Kind 2 derives the angle from the chord. A chord of 100 on radius 100 gives 2 asin(0.5) = 60
  // degrees.
  if (p.Kind == 2) p.PieAngleDeg = RadToDeg(2 * std::asin(p.ChordWidth / 2 / p.Radius));
  PieRowLayout(p);
  if (!p.Rotated) {
    if (p.Vertical) std::swap(p.Length, p.Width);
    p.PieStartDeg = RadToDeg(p.PieStart);
    BasicShape_MaterialSize(p, false);
    return;
  }
  // Ring layout: the copies stand round a common centre, apex outwards.
  double th = p.PieAngle, R = p.TotalRadius;
  // Each apex lies this far from the ring centre, so neighbouring sides are JoinSpacing apart.
  // With no spacing, every apex is at the centre.
  p.RingRadius = p.JoinSpacing / std::sin(th / 2) / 2;
  // Caps the count at the copies that fit in a turn: 100 degrees gives trunc(3.6) = 3.
  int most = static_cast<int>(std::trunc(2 * kPi / th));
  if (p.JoinCount > most) p.JoinCount = most;
  double minX = 0, maxX = 0, minY = 0, maxY = 0, minApexX = 0;
  bool first = true, firstApex = true;
  for (int k = 0; k < p.JoinCount; ++k) {
    double m = k * th + th / 2;
    double ax = std::cos(m) * p.RingRadius, ay = std::sin(m) * p.RingRadius;
    if (firstApex || ax < minApexX) minApexX = ax;
    firstApex = false;
    // The copy's arc, exactly (its ends and the axis points it passes).
    const double a0 = k * th + p.PieStart;
    double x0 = kInf, x1 = -kInf, y0 = kInf, y1 = -kInf;
    Geo_ArcExtent(ax, ay, R, RadToDeg(a0), RadToDeg(a0 + th), x0, x1, y0, y1);
    if (first || x0 < minX) minX = x0;
    if (first || x1 > maxX) maxX = x1;
    if (first || y0 < minY) minY = y0;
    if (first || y1 > maxY) maxY = y1;
    first = false;
  }
  p.Length = maxX - minX;
  p.Width = maxY - minY;
  // The bounds cover only arcs. When no arc reaches left of the ring centre, the leftmost apex
  // sets the left edge instead.
  if (minX >= 0) {
    p.TotalCentreX = -minApexX;
    p.Length = maxX - minApexX;
  } else {
    p.TotalCentreX = std::fabs(minX);
  }
  // When no arc dips below the centre, the offset is taken from the first copy's bisector at
  // sin(th/2) times the ring radius.
  if (minY >= 0)
    p.TotalCentreY = -std::sin(th / 2) * p.RingRadius;
  else
    p.TotalCentreY = std::fabs(minY);
  p.PieStartDeg = RadToDeg(p.PieStart);
  BasicShape_MaterialSize(p, false);
}

// Copy i counts from 1. Ring copies step by th round the centre. Row copies alternate, each even
// one turned half a turn and raised by TotalRadius. Across the row, x and y are exchanged.
void Pie_Points(TCircle_Pie& p, int i, double& centreX, double& centreY, double& startAngle) {
  int k = i - 1;
  double th = p.PieAngle;
  if (p.Rotated) {
    startAngle = th * k + p.PieStart;
    centreX = std::cos(th / 2 + startAngle) * p.RingRadius + p.TotalCentreX;
    centreY = std::sin(th / 2 + startAngle) * p.RingRadius + p.TotalCentreY;
  } else if (p.Horizontal) {
    // For 60 degrees, odd copies span 60 to 120 degrees and even ones 240 to 300.
    startAngle = (kPi - th) / 2 + (i % 2 == 0 ? kPi : 0);
    centreX = k * p.JoinStep + p.TotalCentreX;
    centreY = p.TotalCentreY + (i % 2 == 0 ? p.TotalRadius : 0);
  } else {
    startAngle = i % 2 == 0 ? kPi - th / 2 : -th / 2;
    centreX = p.TotalCentreY + (i % 2 == 0 ? p.TotalRadius : 0);
    centreY = k * p.JoinStep + p.TotalCentreX;
  }
  if (p.JoinCount <= 1 && th <= kPi) {
    startAngle = p.PieStart;
    centreX = p.Horizontal ? p.TotalCentreX : p.TotalCentreY;
    centreY = p.Horizontal ? p.TotalCentreY : p.TotalCentreX;
  }
  centreX += p.TrimLeft;
  centreY += p.TrimBottom;
  p.ArcStartX = std::cos(startAngle) * p.TotalRadius + centreX;
  p.ArcStartY = std::sin(startAngle) * p.TotalRadius + centreY;
  p.ArcEndX = std::cos(startAngle + th) * p.TotalRadius + centreX;
  p.ArcEndY = std::sin(startAngle + th) * p.TotalRadius + centreY;
}

void CircleLoop_Solve(TCircle_Loop& l) {
  l.TypeName = "部分环";
  // LoopAngle is read in degrees and stored back in radians, capped at a full turn.
  l.LoopAngle = std::fabs(DegToRad(l.LoopAngle));
  if (l.LoopAngle >= 2 * kPi) l.LoopAngle = 2 * kPi;
  double th = l.LoopAngle, r = l.Radius, ri = l.InnerRadius;
  // The rotation centres the ring on the +y axis: 90 degrees spans 45 to 135.
  l.LoopRotation = (kPi - th) / 2;
  bool large = false;
  if (std::fabs(th - 2 * kPi) <= 1e-4) {
    th = l.LoopAngle = 2 * kPi;
    large = true;
  } else if (th - kPi >= 0) {
    large = true;
  } else if (std::fabs(th - kPi) <= 1e-4) {
    th = l.LoopAngle = kPi;
    large = true;
  }
  double s = l.Inner ? -std::fabs(l.Grinding) : std::fabs(l.Grinding);
  double sh = std::sin(th / 2), ch = std::cos(th / 2);
  l.OuterChord = 2 * r * sh;
  l.InnerChord = 2 * ri * sh;
  // e is the distance beyond the centre where the ground sides meet. At 90 degrees with grinding
  // 2, e is about 2.83; a full ring has no sides, so e is 0.
  double e = std::fabs(th - 2 * kPi) <= 1e-4 ? 0 : std::fabs(l.Grinding / sh);
  l.TotalRadius = r + s + e;
  l.TotalInnerRadius = ri - s + e;
  // The ground sides meet e beyond the centre, where the cut arcs are centred.
  // Seen from there the inner arc comes nearest at its ends, so the cut inner
  // arc keeps the grinding inside it there (and more towards its middle).
  if (e > 0 && s > 0)
    l.TotalInnerRadius = std::sqrt(ri * ri + e * e + 2 * ri * e * std::cos(th / 2)) - s;
  l.Diameter = 2 * r;
  l.TotalDiameter = 2 * l.TotalRadius;
  l.TotalOuterChord = 2 * l.TotalRadius * sh;
  l.TotalInnerChord = 2 * l.TotalInnerRadius * sh;
  if (large) {
    l.NetBoxLength = 2 * r;
    l.NetBoxHeight = r + r * std::fabs(ch);
    l.TotalBoxLength = 2 * l.TotalRadius;
    l.TotalBoxHeight = l.TotalRadius + l.TotalRadius * std::fabs(ch);
    l.CentreY = std::fabs(ch) * r;
    l.TotalCentreY = std::fabs(ch) * l.TotalRadius;
  } else {
    // Below half a turn, the box runs from the outer arc's top down to the inner arc's ends, which
    // lie ri cos(th/2) above the centre.
    l.NetBoxLength = 2 * r * sh;
    l.NetBoxHeight = r - ch * ri;
    l.TotalBoxLength = 2 * l.TotalRadius * sh;
    l.TotalBoxHeight = l.TotalRadius - ch * l.TotalInnerRadius;
    l.CentreY = -ch * ri;
    l.TotalCentreY = -ch * l.TotalInnerRadius;
  }
  l.CentreX = l.NetBoxLength / 2;
  l.TotalCentreX = l.TotalBoxLength / 2;
  l.MatCentreX = l.TotalCentreX + l.TrimLeft;
  l.MatCentreY = l.TotalCentreY + l.TrimBottom;
  l.Length = l.TotalBoxLength;
  l.Width = l.TotalBoxHeight;
  BasicShape_MaterialSize(l, l.Vertical);
}

void CircleLoop_UpdateParts(TCircle_Loop& l) {
  auto fill = [&l](TCircle_Arc& a, double radius, bool inner) {
    a.TrimLeft = l.TrimLeft;
    a.TrimBottom = l.TrimBottom;
    a.TrimRight = l.TrimRight;
    a.TrimTop = l.TrimTop;
    a.OriginX = l.OriginX;
    a.OriginY = l.OriginY;
    a.Scale = l.Scale;
    a.Grinding = l.Grinding;
    a.TotalCentreX = l.TotalCentreX;
    a.TotalCentreY = l.TotalCentreY;
    a.CentreX = l.CentreX + l.TrimLeft;
    a.CentreY = l.CentreY + l.TrimBottom;
    a.ArcAngle = l.LoopAngle;
    a.Rotation = l.LoopRotation;
    a.Radius = radius;
    a.Inner = inner;
    a.Outer = !inner;
    // Arc_Solve supplies chord and height; its radius rule differs from the loop's, so the next
    // line overrides it.
    Arc_Solve(a);
    a.TotalRadius = inner ? l.TotalInnerRadius : l.TotalRadius;  // the loop's own, one rule
    Arc_UpdatePoints(a);
  };
  fill(l.InnerArc, l.InnerRadius, true);
  fill(l.OuterArc, l.Radius, false);
  // Each array stores the arc's end point first, then its start point.
  l.OuterArcEnds[0] = l.OuterArc.ArcEndX;
  l.OuterArcEnds[1] = l.OuterArc.ArcEndY;
  l.OuterArcEnds[2] = l.OuterArc.ArcStartX;
  l.OuterArcEnds[3] = l.OuterArc.ArcStartY;
  l.InnerArcEnds[0] = l.InnerArc.ArcEndX;
  l.InnerArcEnds[1] = l.InnerArc.ArcEndY;
  l.InnerArcEnds[2] = l.InnerArc.ArcStartX;
  l.InnerArcEnds[3] = l.InnerArc.ArcStartY;
  auto side = [&l](TLine& s, double x1, double y1, double x2, double y2) {
    s.TrimLeft = l.TrimLeft;
    s.TrimBottom = l.TrimBottom;
    s.TrimRight = l.TrimRight;
    s.TrimTop = l.TrimTop;
    s.Grinding = l.Grinding;
    s.OriginX = l.OriginX;
    s.OriginY = l.OriginY;
    s.Scale = l.Scale;
    s.StartX = x1;
    s.StartY = y1;
    s.EndX = x2;
    s.EndY = y2;
    Line_Update(s);
  };
  // The outline closes as follows: outer arc from start to end, side A to the inner end, inner arc
  // back to its start, then side B to the outer start.
  side(l.SideB, l.InnerArc.ArcStartX, l.InnerArc.ArcStartY, l.OuterArc.ArcStartX,
       l.OuterArc.ArcStartY);
  side(l.SideA, l.OuterArc.ArcEndX, l.OuterArc.ArcEndY, l.InnerArc.ArcEndX, l.InnerArc.ArcEndY);
}

void Arc_Solve(TCircle_Arc& a) {
  double th = a.ArcAngle, r = a.Radius;
  // The arc is symmetric about +y, the same rotation a loop uses.
  a.Rotation = (kPi - th) / 2;
  a.ArcChord = 2 * r * std::sin(th / 2);
  a.ArcHeight = r - r * std::cos(th / 2);
  double g = a.Inner ? -std::fabs(a.Grinding) : std::fabs(a.Grinding);
  a.TotalRadius = r + g;
  a.TotalArcChord = 2 * a.TotalRadius * std::sin(th / 2);
  a.TotalArcHeight = a.TotalRadius - a.TotalRadius * std::cos(th / 2);
  // The apex shift is added after the chord and height, so those use r ± g only. At 90 degrees
  // with r 100 and g 2, the chord uses 102 and the radius becomes about 104.83.
  if (std::fabs(th - 2 * kPi) > 1e-4) a.TotalRadius += std::fabs(a.Grinding / std::sin(th / 2));
}

void Arc_UpdatePoints(TCircle_Arc& a) {
  a.MatCentreX = a.TotalCentreX + a.TrimLeft;
  a.MatCentreY = a.TotalCentreY + a.TrimBottom;
  // The ends are taken on the ground radius around the centre in material coordinates.
  a.ArcStartX = std::cos(a.Rotation) * a.TotalRadius + a.MatCentreX;
  a.ArcStartY = std::sin(a.Rotation) * a.TotalRadius + a.MatCentreY;
  a.ArcEndX = std::cos(a.Rotation + a.ArcAngle) * a.TotalRadius + a.MatCentreX;
  a.ArcEndY = std::sin(a.Rotation + a.ArcAngle) * a.TotalRadius + a.MatCentreY;
}

void Line_Update(TLine& l) { l.LineLength = PointDistance(l.StartX, l.StartY, l.EndX, l.EndY); }

}  // namespace vetrix
