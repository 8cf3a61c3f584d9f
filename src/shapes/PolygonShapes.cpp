#include "shapes/PolygonShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/Convert.h"
#include "shapes/Geometry.h"

namespace vetrix {

namespace {
constexpr double kPi = std::numbers::pi;
// Whole part towards zero of a count expression.
int Int(double v) { return static_cast<int>(std::trunc(v)); }
double Cot(double a) { return std::cos(a) / std::sin(a); }
double ZeroSmall(double v) { return std::fabs(v) <= 0.0001 ? 0 : v; }
// Angle of a side against the base from its rise and foot, in (0, pi).
double SideAngle(double height, double foot) {
  double a = std::atan(height / foot);
  return a < 0 ? a + kPi : a;
}
void SquareVertex(TQuadrangle& q, double dx, double dy) {
  q.LeftTopX += dx;
  q.LeftBottomX += dx;
  q.RightTopX += dx;
  q.RightBottomX += dx;
  q.LeftTopY += dy;
  q.LeftBottomY += dy;
  q.RightTopY += dy;
  q.RightBottomY += dy;
}
// Exchanges x and y of every corner, then the left-top and right-bottom corners,
// so that every name again matches its corner.
void TurnCorners(TQuadrangle& q) {
  std::swap(q.LeftTopX, q.LeftTopY);
  std::swap(q.LeftBottomX, q.LeftBottomY);
  std::swap(q.RightTopX, q.RightTopY);
  std::swap(q.RightBottomX, q.RightBottomY);
  std::swap(q.LeftTopX, q.RightBottomX);
  std::swap(q.LeftTopY, q.RightBottomY);
}
void ZeroSmallCorners(TQuadrangle& q) {
  for (double* v : {&q.LeftTopX, &q.LeftTopY, &q.LeftBottomX, &q.LeftBottomY, &q.RightTopX,
                    &q.RightTopY, &q.RightBottomX, &q.RightBottomY})
    *v = ZeroSmall(*v);
}
}  // namespace

// ---------------------------------------------------------------- triangle

namespace {
void TriangleAngles(Ttriangle& t) {
  t.AngleA = AngleFromSides(t.SideC, t.SideB, t.SideA);
  t.AngleB = AngleFromSides(t.SideB, t.SideC, t.SideA);
  t.AngleC = AngleFromSides(t.SideA, t.SideB, t.SideC);
}
}  // namespace

void Triangle_Solve(Ttriangle& t) {
  switch (t.Kind) {
    case 1:
      t.SideB = t.SideC = t.SideA;
      break;
    case 2:
      t.ApexOffset = t.SideA / 2;
      t.SideB = std::sqrt(t.ApexOffset * t.ApexOffset + t.Height * t.Height);
      t.SideC = std::sqrt((t.SideA - t.ApexOffset) * (t.SideA - t.ApexOffset) + t.Height * t.Height);
      break;
    case 3:
      t.ApexOffset = 0;
      t.SideB = t.Height;
      t.SideC = std::sqrt(t.SideA * t.SideA + t.Height * t.Height);
      break;
    case 5:
      if (t.ApexOffset >= t.SideA) t.ApexOffset = t.SideA - t.ApexOffset;
      t.SideB = std::sqrt(t.ApexOffset * t.ApexOffset + t.Height * t.Height);
      t.SideC = std::sqrt((t.SideA - t.ApexOffset) * (t.SideA - t.ApexOffset) + t.Height * t.Height);
      break;
    default:
      break;
  }
  TriangleAngles(t);
  // A right angle goes to the left end of the base: the triangle stands on one
  // leg with the other upright, as the operator sees it; two such copies, the
  // second turned, close to a rectangle, so a row of them holds two at most.
  if (std::fabs(t.AngleC - kPi / 2) < 1e-4) {
    std::swap(t.SideA, t.SideC);  // at the apex: the legs become base and left side
    TriangleAngles(t);
  } else if (std::fabs(t.AngleB - kPi / 2) < 1e-4) {
    std::swap(t.SideB, t.SideC);  // at the right end: the sides change ends
    TriangleAngles(t);
  }
  if (std::fabs(t.AngleA - kPi / 2) < 1e-4 && t.JoinCount > 2) t.JoinCount = 2;
  double sA = std::sin(t.AngleA), cA = std::cos(t.AngleA);
  double sB = std::sin(t.AngleB), cB = std::cos(t.AngleB);
  t.Height = sA * t.SideB;
  t.ApexOffset = cA * t.SideB;
  t.HeightOnB = sA * t.SideA;
  t.FootOnB = cA * t.SideA;
  t.HeightOnC = sB * t.SideA;
  t.FootOnC = cB * t.SideA;
  t.JoinStepA = std::fabs(t.JoinSpacing / sA);
  t.JoinStepB = std::fabs(t.JoinSpacing / sB);
  t.Grinding = t.Inner ? -std::fabs(t.Grinding) : std::fabs(t.Grinding);
  double g = t.Grinding;
  t.GrindA = g / sA;
  t.GrindB = g / sB;
  t.GrindBase = g;
  t.TotalSideA = t.SideA + t.GrindA + t.GrindB + g * Cot(t.AngleA) + g * Cot(t.AngleB);
  t.TotalHeight = t.TotalSideA * t.Height / t.SideA;
  t.TotalApexOffset = t.TotalHeight * t.ApexOffset / t.Height;
  t.TotalSideB = std::sqrt(t.TotalApexOffset * t.TotalApexOffset + t.TotalHeight * t.TotalHeight);
  t.TotalSideC = std::sqrt((t.TotalSideA - t.TotalApexOffset) * (t.TotalSideA - t.TotalApexOffset) +
                           t.TotalHeight * t.TotalHeight);
  t.TotalHeightOnB = sA * t.TotalSideA;
  t.TotalFootOnB = cA * t.TotalSideA;
  t.TotalHeightOnC = sB * t.TotalSideA;
  t.TotalFootOnC = cB * t.TotalSideA;
  // The apex beyond the ends of the base, of the ground triangle that is cut:
  // the grinding enlarges the overhang with the rest of the triangle.
  if (t.TotalApexOffset > t.TotalSideA)
    t.Overhang = t.TotalApexOffset - t.TotalSideA;
  else if (t.TotalApexOffset >= 0)
    t.Overhang = 0;
  else
    t.Overhang = t.TotalApexOffset;
  int n = t.JoinCount;
  t.Length = Int((n + 1) / 2.0) * t.TotalSideA;
  if (n % 2 != 0)
    t.Length += Int((n - 1) / 2.0) * (t.JoinStepA + t.JoinStepB) + std::fabs(t.Overhang);
  else
    t.Length += Int((n - 1) / 2.0) * t.JoinStepA + Int(n / 2.0) * t.JoinStepB +
                std::fabs(t.TotalApexOffset);
  t.Width = t.TotalHeight;
  BasicShape_MaterialSize(t, t.Vertical);
}

void Triangle_PlaceVertices(Ttriangle& t, int i) {
  double shift = t.Overhang < 0 ? std::fabs(t.Overhang) : 0;
  if (i % 2 != 0) {
    double X = Int((i - 1) / 2.0) * (t.JoinStepA + t.JoinStepB) + Int(i / 2.0) * t.TotalSideA + shift;
    t.BaseStartX = X;
    t.BaseStartY = 0;
    t.BaseEndX = X + t.TotalSideA;
    t.BaseEndY = 0;
    t.ApexX = X + t.TotalApexOffset;
    t.ApexY = t.TotalHeight;
  } else {
    double X = Int((i - 1) / 2.0) * t.JoinStepA + Int((i - 1) / 2.0) * t.TotalSideA +
               t.TotalApexOffset + Int(i / 2.0) * t.JoinStepB + shift;
    t.BaseStartX = X;
    t.BaseStartY = t.TotalHeight;
    t.BaseEndX = X + t.TotalSideA;
    t.BaseEndY = t.TotalHeight;
    t.ApexX = X + t.TotalSideA - t.TotalApexOffset;
    t.ApexY = 0;
  }
  if (t.Vertical) {
    std::swap(t.BaseStartX, t.BaseStartY);
    std::swap(t.BaseEndX, t.BaseEndY);
    std::swap(t.ApexX, t.ApexY);
  }
  t.BaseStartX += t.TrimLeft;
  t.BaseEndX += t.TrimLeft;
  t.ApexX += t.TrimLeft;
  t.BaseStartY += t.TrimBottom;
  t.BaseEndY += t.TrimBottom;
  t.ApexY += t.TrimBottom;
}

// ---------------------------------------------------------------- quadrangle

void Quadrangle_Solve(TEchelon& q) {
  double B = q.BottomSide, L = q.LeftSide, R = q.RightSide;
  switch (q.Kind) {
    case 1: {
      double T = q.TopSide, LD = q.LeftDiagonal;
      q.BottomRightAngle = AngleFromSides(LD, R, B);
      q.TopLeftAngle = AngleFromSides(LD, T, L);
      q.BottomLeftAngle = AngleFromSides(R, LD, B) + AngleFromSides(T, LD, L);
      q.TopRightAngle = AngleFromSides(B, LD, R) + AngleFromSides(L, LD, T);
      q.RightDiagonal = SideFromAngle(q.BottomLeftAngle, L, B);
      break;
    }
    case 2: {
      double T = q.TopSide, RD = q.RightDiagonal;
      q.BottomLeftAngle = AngleFromSides(RD, L, B);
      q.TopRightAngle = AngleFromSides(RD, T, R);
      q.BottomRightAngle = AngleFromSides(L, RD, B) + AngleFromSides(T, RD, R);
      q.TopLeftAngle = AngleFromSides(B, RD, L) + AngleFromSides(R, RD, T);
      q.LeftDiagonal = SideFromAngle(q.BottomRightAngle, R, B);
      break;
    }
    case 3: {
      double LD = q.LeftDiagonal, RD = q.RightDiagonal;
      q.BottomLeftAngle = AngleFromSides(RD, L, B);
      q.BottomRightAngle = AngleFromSides(LD, R, B);
      double a = AngleFromSides(L, RD, B);
      q.TopSide = SideFromAngle(q.BottomRightAngle - a, R, RD);
      q.TopLeftAngle = AngleFromSides(LD, L, q.TopSide);
      q.TopRightAngle = AngleFromSides(RD, q.TopSide, R);
      break;
    }
    default:
      return;  // not a known variant: left unsolved
  }
  q.LeftFoot = std::cos(q.BottomLeftAngle) * L;
  q.RightFoot = std::cos(kPi - q.BottomRightAngle) * R;
  q.LeftHeight = std::sin(q.BottomLeftAngle) * L;
  q.RightHeight = std::sin(q.BottomRightAngle) * R;
  // The cut quadrangle has every side moved out by g square to itself (in for
  // a negative g): its corners are where the moved sides meet. Scaling the
  // quadrangle keeps g only on the sides of one that has an inscribed circle.
  const double g = q.Grinding;
  struct TPt {
    double X, Y;
  };
  const TPt net[4] = {{0, 0}, {B, 0}, {B + q.RightFoot, q.RightHeight}, {q.LeftFoot, q.LeftHeight}};
  TPt cut[4];
  for (int i = 0; i < 4; ++i) {
    // Side k runs from net[k] to net[k + 1]; the glass lies on its left.
    auto moved = [&](int k, double& nx, double& ny, double& c) {
      const TPt a = net[k], b = net[(k + 1) % 4];
      const double len = std::hypot(b.X - a.X, b.Y - a.Y);
      nx = (b.Y - a.Y) / len;
      ny = -(b.X - a.X) / len;
      c = nx * a.X + ny * a.Y + g;
    };
    double n1x, n1y, c1, n2x, n2y, c2;
    moved((i + 3) % 4, n1x, n1y, c1);
    moved(i, n2x, n2y, c2);
    const double det = n1x * n2y - n1y * n2x;
    cut[i] = std::fabs(det) < 1e-12 ? TPt{net[i].X + g * n2x, net[i].Y + g * n2y}
                                     : TPt{(c1 * n2y - c2 * n1y) / det, (n1x * c2 - n2x * c1) / det};
  }
  auto dist = [](TPt a, TPt b) { return std::hypot(b.X - a.X, b.Y - a.Y); };
  q.TotalBottomSide = dist(cut[0], cut[1]);
  q.TotalRightSide = dist(cut[1], cut[2]);
  q.TotalTopSide = dist(cut[2], cut[3]);
  q.TotalLeftSide = dist(cut[3], cut[0]);
  q.TotalLeftDiagonal = dist(cut[0], cut[2]);
  q.TotalRightDiagonal = dist(cut[1], cut[3]);
  q.TotalLeftFoot = cut[3].X - cut[0].X;
  q.TotalRightFoot = cut[2].X - cut[1].X;
  q.TotalLeftHeight = cut[3].Y - cut[0].Y;
  q.TotalRightHeight = cut[2].Y - cut[1].Y;
  q.LeftBottomX = 0;
  q.LeftBottomY = 0;
  q.RightBottomX = q.TotalBottomSide;
  q.RightBottomY = 0;
  q.RightTopX = q.TotalBottomSide + q.TotalRightFoot;
  q.RightTopY = q.TotalRightHeight;
  q.LeftTopX = q.TotalLeftFoot;
  q.LeftTopY = q.TotalLeftHeight;
  auto minMax = [&q](double& minX, double& maxX, double& minY, double& maxY) {
    minX = std::min({q.LeftBottomX, q.RightBottomX, q.RightTopX, q.LeftTopX});
    maxX = std::max({q.LeftBottomX, q.RightBottomX, q.RightTopX, q.LeftTopX});
    minY = std::min({q.LeftBottomY, q.RightBottomY, q.RightTopY, q.LeftTopY});
    maxY = std::max({q.LeftBottomY, q.RightBottomY, q.RightTopY, q.LeftTopY});
  };
  double minX, maxX, minY, maxY;
  minMax(minX, maxX, minY, maxY);
  q.Length = maxX - minX;
  q.Width = maxY - minY;
  if (q.Vertical) {
    std::swap(q.Length, q.Width);
    TurnCorners(q);
  }
  minMax(minX, maxX, minY, maxY);
  SquareVertex(q, std::max(0.0, -minX) + q.TrimLeft, std::max(0.0, -minY) + q.TrimBottom);
  BasicShape_MaterialSize(q, false);
  q.Area = q.MaterialLength * q.MaterialWidth / 1000000;
}

// ---------------------------------------------------------------- trapezoid

namespace {
// The extent along the row of every placed copy (no trims, laid along).
double RowLength(TEchelon& e) {
  const bool vertical = e.Vertical;
  const double left = e.TrimLeft, bottom = e.TrimBottom;
  e.Vertical = false;
  e.TrimLeft = e.TrimBottom = 0;
  bool first = true;
  double minX = 0, maxX = 0;
  for (int i = 1; i <= e.JoinCount; ++i) {
    Echelon_PlaceJoinedCopy(e, i);
    for (double x : {e.LeftBottomX, e.RightBottomX, e.RightTopX, e.LeftTopX}) {
      if (first) minX = maxX = x;
      first = false;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
    }
  }
  e.Vertical = vertical;
  e.TrimLeft = left;
  e.TrimBottom = bottom;
  return maxX - minX;
}

void RightTrapezoidLimits(TEchelon& e) {
  if (e.JoinCount > 2) e.JoinCount = 2;
  if (e.UpperBase == e.LowerBase) e.JoinCount = 1;
  e.TypeName = "直角梯形";
}
}  // namespace

void Echelon_Solve(TEchelon& e) {
  if (e.Kind == 1) e.LeftFoot = 0;
  if (e.UpperBase > e.LowerBase) {
    std::swap(e.UpperBase, e.LowerBase);
    e.BasesSwapped = true;
  }
  if (std::fabs(e.LeftFoot) <= 1e-4) {
    e.BottomLeftAngle = kPi / 2;
    RightTrapezoidLimits(e);
  } else {
    e.BottomLeftAngle = SideAngle(e.Height, e.LeftFoot);
  }
  if (e.JoinCount < 1) e.JoinCount = 1;
  e.RightFoot = e.UpperBase + e.LeftFoot - e.LowerBase;
  if (std::fabs(e.RightFoot) <= 1e-4) {
    e.Kind = 1;
    e.BottomRightAngle = kPi / 2;
    RightTrapezoidLimits(e);
  } else {
    e.BottomRightAngle = SideAngle(e.Height, e.RightFoot);
  }
  // A vertical right side is mirrored to the left, as a right trapezoid entered so.
  if (std::fabs(e.BottomRightAngle - kPi / 2) <= 1e-4 &&
      std::fabs(e.BottomLeftAngle - kPi / 2) > 1e-4) {
    e.Kind = 1;
    e.LeftFoot = 0;
    e.RightFoot = e.UpperBase - e.LowerBase;
    e.BottomLeftAngle = kPi / 2;
    e.BottomRightAngle = SideAngle(e.Height, e.RightFoot);
    RightTrapezoidLimits(e);
  }
  e.TopLeftAngle = kPi - e.BottomLeftAngle;
  e.TopRightAngle = kPi - e.BottomRightAngle;
  e.SlantLeft = std::sqrt(e.Height * e.Height + e.LeftFoot * e.LeftFoot);
  e.SlantRight = std::sqrt(e.Height * e.Height + e.RightFoot * e.RightFoot);
  e.LeftDiagonal = SideFromAngle(e.TopRightAngle, e.SlantRight, e.LowerBase);
  e.RightDiagonal = SideFromAngle(e.BottomLeftAngle, e.SlantLeft, e.LowerBase);
  BasicShape_SignGrinding(e);
  double g = e.Grinding;
  double sL = std::sin(e.BottomLeftAngle), sR = std::sin(e.BottomRightAngle);
  e.JoinStepLeft = std::fabs(e.JoinSpacing / sL);
  e.JoinStepRight = std::fabs(e.JoinSpacing / sR);
  // Every edge of the cut outline lies g outside the finished edge: the base
  // grows at each end by g cot(half the inner angle there). The right side's
  // angle is taken against the base's direction, so its inner angle is pi minus it.
  e.GrindLeft = g / std::tan(e.BottomLeftAngle / 2);
  e.GrindRight = g * std::tan(e.BottomRightAngle / 2);
  e.GrindBottom = e.GrindTop = g;
  e.GrindAcross = e.GrindLeft + e.GrindRight;
  e.GrindTwice = 2 * g;
  e.TotalHeight = e.Height + 2 * g;
  e.TotalLowerBase = e.LowerBase + e.GrindAcross;
  e.TotalLeftFoot = e.TotalHeight * e.LeftFoot / e.Height;
  e.TotalRightFoot = e.TotalHeight * e.RightFoot / e.Height;
  e.TotalSlantLeft = std::sqrt(e.TotalHeight * e.TotalHeight + e.TotalLeftFoot * e.TotalLeftFoot);
  e.TotalSlantRight =
      std::sqrt(e.TotalHeight * e.TotalHeight + e.TotalRightFoot * e.TotalRightFoot);
  e.TotalUpperBase = e.TotalLowerBase - e.TotalLeftFoot + e.TotalRightFoot;
  e.TotalLeftDiagonal = SideFromAngle(e.TopRightAngle, e.TotalSlantRight, e.TotalLowerBase);
  e.TotalRightDiagonal = SideFromAngle(e.BottomLeftAngle, e.TotalSlantLeft, e.TotalLowerBase);
  // The row is as long as its copies reach, a top that overhangs the bottom's
  // right end included, so that the glass holds the outline that is cut.
  e.Length = RowLength(e);
  e.Width = e.TotalHeight;
  BasicShape_MaterialSize(e, e.Vertical);
  e.Area = e.MaterialLength * e.MaterialWidth / 1000000;
}

void Echelon_PlaceJoinedCopy(TEchelon& e, int i) {
  double T = e.TotalUpperBase, B = e.TotalLowerBase, H = e.TotalHeight;
  double v = e.TotalLeftFoot, u = e.TotalRightFoot;
  double sL = e.JoinStepLeft, sR = e.JoinStepRight;
  if (i % 2 != 0) {
    double D = Int((i - 1) / 2.0) * T + Int((i - 1) / 2.0) * B + Int(i / 2.0) * sR + Int(i / 2.0) * sL;
    if (v < 0) D += std::fabs(v);
    e.LeftBottomX = D;
    e.LeftBottomY = 0;
    e.RightBottomX = D + B;
    e.RightBottomY = 0;
    e.RightTopX = D + T + v;
    e.RightTopY = H;
    e.LeftTopX = D + v;
    e.LeftTopY = H;
  } else {
    double D = Int(i / 2.0) * T + Int((i - 1) / 2.0) * B + Int(i / 2.0) * sR + Int((i - 1) / 2.0) * sL;
    if (v > 0) D += v;
    e.LeftTopX = D;
    e.LeftTopY = H;
    e.RightTopX = D + B;
    e.RightTopY = H;
    e.RightBottomX = D + T - u;
    e.RightBottomY = 0;
    e.LeftBottomX = D - u;
    e.LeftBottomY = 0;
  }
  if (e.Vertical) TurnCorners(e);
  if (e.BasesSwapped) {
    for (double* y : {&e.LeftTopY, &e.LeftBottomY, &e.RightTopY, &e.RightBottomY}) *y = e.Width - *y;
  }
  SquareVertex(e, e.TrimLeft, e.TrimBottom);
  ZeroSmallCorners(e);
}

// ---------------------------------------------------------------- parallelogram

void Parallelogram_Solve(TParallelogram& p) {
  if (p.Kind == 2) {
    p.Offset = std::sqrt(p.Side * p.Side - p.BaseHeight * p.BaseHeight);
    if (p.LeanLeft) p.Offset = -p.Offset;
  }
  if (std::fabs(p.Offset) <= 1e-4) {
    p.BottomLeftAngle = kPi / 2;
    p.JoinCount = 1;
  } else {
    p.BottomLeftAngle = SideAngle(p.BaseHeight, p.Offset);
  }
  p.TopLeftAngle = kPi - p.BottomLeftAngle;
  p.TopRightAngle = p.BottomLeftAngle;
  p.BottomRightAngle = kPi - p.BottomLeftAngle;
  p.Side = std::sqrt(p.BaseHeight * p.BaseHeight + p.Offset * p.Offset);
  p.LeftDiagonal = SideFromAngle(kPi - p.BottomLeftAngle, p.Side, p.Base);
  p.RightDiagonal = SideFromAngle(p.BottomLeftAngle, p.Side, p.Base);
  BasicShape_SignGrinding(p);
  double g = p.Grinding;
  double s = std::sin(p.BottomLeftAngle);
  p.JoinStepLeft = p.JoinStepRight = std::fabs(p.JoinSpacing / s);
  p.GrindLeft = p.GrindRight = g / s;
  p.GrindBottom = p.GrindTop = g;
  p.GrindAcross = 2 * p.GrindLeft;
  p.GrindTwice = 2 * g;
  p.TotalBaseHeight = p.BaseHeight + 2 * g;
  p.TotalBase = p.Base + p.GrindAcross;
  p.TotalOffset = p.TotalBaseHeight * p.Offset / p.BaseHeight;
  p.TotalSide = std::sqrt(p.TotalBaseHeight * p.TotalBaseHeight + p.TotalOffset * p.TotalOffset);
  int n = p.JoinCount;
  p.Length = std::fabs(p.TotalOffset) + n * p.TotalBase + (n - 1) * p.JoinStepLeft;
  p.Width = p.TotalBaseHeight;
  BasicShape_MaterialSize(p, p.Vertical);
}

void Parallelogram_PlaceJoinedCopy(TParallelogram& p, int i) {
  // The corners are those of the ground parallelogram: its top edge is shifted by
  // the ground offset, so that its sides stay parallel to the net ones and the
  // copy fills the row length the solver computed.
  double e = (i - 1) * p.JoinStepRight + (i - 1) * p.TotalBase;
  if (p.TotalOffset < 0) e += std::fabs(p.TotalOffset);
  p.LeftBottomX = e;
  p.LeftBottomY = 0;
  p.RightBottomX = e + p.TotalBase;
  p.RightBottomY = 0;
  p.RightTopX = e + p.TotalBase + p.TotalOffset;
  p.RightTopY = p.TotalBaseHeight;
  p.LeftTopX = e + p.TotalOffset;
  p.LeftTopY = p.TotalBaseHeight;
  if (p.Vertical) {
    std::swap(p.LeftTopX, p.LeftTopY);
    std::swap(p.LeftBottomX, p.LeftBottomY);
    std::swap(p.RightTopX, p.RightTopY);
    std::swap(p.RightBottomX, p.RightBottomY);
  }
  SquareVertex(p, p.TrimLeft, p.TrimBottom);
  ZeroSmallCorners(p);
}

// ---------------------------------------------------------------- rounded rectangle

void RoundRectangle_Update(TRound_Rectangle& r) {
  if (r.JoinCount > 0) r.JoinCount = 0;
  switch (r.Kind) {
    case 0:
      r.TypeName = "无圆角矩形";
      break;
    case 1:
      r.TypeName = "正圆角矩形";
      // A round corner fits both sides: the radius is clamped here, once, and
      // the arcs, the joints and the preview all take this one value.
      r.CornerRadius = std::min({r.CornerRadius, r.RectLength / 2, r.RectWidth / 2});
      r.CornerLength = r.CornerWidth = r.CornerRadius;
      break;
    case 2:
      r.TypeName = "椭圆角矩形";
      break;
    default:
      break;
  }
  r.CornerLength = std::min(r.CornerLength, r.RectLength / 2);
  r.CornerWidth = std::min(r.CornerWidth, r.RectWidth / 2);
  BasicShape_SignGrinding(r);
  double g = r.Grinding;
  r.GrindLeft = r.GrindRight = r.GrindBottom = r.GrindTop = g;
  r.TotalRectLength = r.RectLength + 2 * g;
  r.TotalRectWidth = r.RectWidth + 2 * g;
  r.TotalCornerLength = r.CornerLength + g;
  r.TotalCornerWidth = r.CornerWidth + g;
  r.TotalCornerRadius = r.CornerRadius + g;
  if (r.Kind < 1) {
    r.CornerRadius = 0;
    r.TotalCornerRadius = 0;
  }
  r.Length = r.TotalRectLength;
  r.Width = r.TotalRectWidth;
  BasicShape_MaterialSize(r, r.Vertical);
  r.Area = r.MaterialLength * r.MaterialWidth;
}

void RoundRectangle_JointPoint(TRound_Rectangle& r, int i) {
  // The joints of the ground outline: its sides are the ground length and width,
  // like those of the square-cornered kind, so that the grinding allowance is
  // not lost from the outline that is cut (the corners are already ground).
  double L = r.TotalRectLength, W = r.TotalRectWidth;
  double cl = r.TotalCornerLength, cw = r.TotalCornerWidth;
  double x0 = r.TrimLeft, y0 = r.TrimBottom;
  switch (i) {
    case 1: r.JointX = x0 + cl; r.JointY = y0; break;
    case 2: r.JointX = x0 + L - cl; r.JointY = y0; break;
    case 3: r.JointX = x0 + L; r.JointY = y0 + cw; break;
    case 4: r.JointX = x0 + L; r.JointY = y0 + W - cw; break;
    case 5: r.JointX = x0 + L - cl; r.JointY = y0 + W; break;
    case 6: r.JointX = x0 + cl; r.JointY = y0 + W; break;
    case 7: r.JointX = x0; r.JointY = y0 + W - cw; break;
    case 8: r.JointX = x0; r.JointY = y0 + cw; break;
    default: r.JointX = 0; r.JointY = 0; break;
  }
}

// ---------------------------------------------------------------- regular polygon

void SameSide_Solve(TSame_Side& p) {
  int n = p.SideCount;
  if (p.Kind == 2) p.CircumRadius = p.InRadius / std::cos(kPi / n);
  p.TypeName = ChineseNumeral(n) + "边形";
  p.CentralAngle = 2 * kPi / n;
  if (p.AlignBase)
    p.StartAngle = -(kPi - p.CentralAngle) / 2;
  else
    p.StartAngle = DegToRad(p.StartAngle);
  double half = p.CentralAngle / 2;
  p.InRadius = std::cos(half) * p.CircumRadius;
  p.SideLength = 2 * std::sin(half) * p.CircumRadius;
  p.SignedGrinding = p.Inner ? -p.Grinding : p.Grinding;
  p.TotalInRadius = p.InRadius + p.SignedGrinding;
  p.TotalCircumRadius = p.TotalInRadius / std::cos(half);
  p.TotalSideLength = 2 * std::sin(half) * p.TotalCircumRadius;
  double R = p.TotalCircumRadius;
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (int k = 0; k < n; ++k) {
    double a = p.StartAngle + k * p.CentralAngle;
    double x = R + R * std::cos(a), y = R + R * std::sin(a);
    if (k == 0 || x < minX) minX = x;
    if (k == 0 || x > maxX) maxX = x;
    if (k == 0 || y < minY) minY = y;
    if (k == 0 || y > maxY) maxY = y;
  }
  p.Length = maxX - minX;
  p.Width = maxY - minY;
  p.CentreX = R - minX;
  p.CentreY = R - minY;
  BasicShape_MaterialSize(p, false);
}

void SameSide_Vertices(const TSame_Side& p, int i, double& x, double& y) {
  if (p.SideCount < 3) {
    x = y = 0;
    return;
  }
  double a = i * p.CentralAngle + p.StartAngle;
  x = std::cos(a) * p.TotalCircumRadius + p.TrimLeft + p.CentreX;
  y = std::sin(a) * p.TotalCircumRadius + p.TrimBottom + p.CentreY;
}

}  // namespace vetrix
