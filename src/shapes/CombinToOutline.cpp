#include "shapes/CombinToOutline.h"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "shapes/EllipseGeometry.h"
#include "shapes/Geometry.h"
#include "shapes/PolygonShapes.h"
#include "shapes/RoundShapes.h"

namespace vetrix {

namespace {
constexpr double kPi = std::numbers::pi;

// One straight segment, in the order made.
struct TSegment {
  double X1, Y1, X2, Y2;
};

// Entities of one member, added lines first, then arcs, ellipses and circles.
struct TMemberEntities {
  std::vector<TSegment> Lines;
  std::vector<TCircle_Arc_Record> Arcs;
  std::vector<TEllipse_Record> Ellipses;
  std::vector<TCircle_Record> Circles;

  void Line(double x1, double y1, double x2, double y2) { Lines.push_back({x1, y1, x2, y2}); }
  void Arc(double cx, double cy, double r, double startRad, double endRad) {
    TCircle_Arc_Record a;
    a.Centre.X = cx;
    a.Centre.Y = cy;
    a.Radius = r;
    a.Diameter = 2 * r;
    a.StartRad = startRad;
    a.EndRad = endRad;
    a.StartDeg = RadToDeg(startRad);
    a.EndDeg = RadToDeg(endRad);
    a.SweepRad = endRad - startRad;
    a.SweepDeg = a.EndDeg - a.StartDeg;
    a.AbsSweepRad = std::fabs(a.SweepRad);
    a.AbsSweepDeg = std::fabs(a.SweepDeg);
    Arcs.push_back(a);
  }
  void Circle(double cx, double cy, double r) {
    TCircle_Record c;
    c.Centre.X = cx;
    c.Centre.Y = cy;
    c.Radius = r;
    c.Diameter = 2 * r;
    Circles.push_back(c);
  }
  // Turns the lines, arcs and circles made so far over onto the diagonal through
  // (x0, y0): a member laid across is its upright outline with x and y exchanged.
  void MirrorOnDiagonal(double x0, double y0) {
    auto flip = [x0, y0](double& x, double& y) {
      const double dx = x - x0, dy = y - y0;
      x = x0 + dy;
      y = y0 + dx;
    };
    for (TSegment& g : Lines) {
      flip(g.X1, g.Y1);
      flip(g.X2, g.Y2);
    }
    for (TCircle_Arc_Record& a : Arcs) {
      double cx = a.Centre.X, cy = a.Centre.Y;
      flip(cx, cy);
      const double start = a.StartRad, end = a.EndRad, r = a.Radius;
      a = {};
      TMemberEntities one;
      one.Arc(cx, cy, r, kPi / 2 - end, kPi / 2 - start);
      a = one.Arcs.back();
    }
    for (TCircle_Record& c : Circles) flip(c.Centre.X, c.Centre.Y);
  }
  void AddTo(TBrimlight_Shape& s) const {
    for (const TSegment& g : Lines) {
      TLine_Record l;
      int id = s.NextEntityId + 1;  // the line's own number names its end points
      l.StartPoint = {id, g.X1, g.Y1, 0};
      l.EndPoint = {id, g.X2, g.Y2, 0};
      BrimlightShape_AddLine(s, l);
    }
    for (const auto& a : Arcs) BrimlightShape_AddArc(s, a);
    for (const auto& e : Ellipses) BrimlightShape_AddEllipse(s, e);
    for (const auto& c : Circles) BrimlightShape_AddCircle(s, c);
  }
  // The same elements with their line ends as made, not rounded: what the
  // exact extent of the member is taken from.
  void AddExactTo(TBrimlight_Shape& s) const {
    for (const TSegment& g : Lines) {
      TLine_Record l;
      l.StartPoint = {0, g.X1, g.Y1, 0};
      l.EndPoint = {0, g.X2, g.Y2, 0};
      s.Lines.push_back(l);
    }
    for (const auto& a : Arcs) BrimlightShape_AddArc(s, a);
    for (const auto& e : Ellipses) BrimlightShape_AddEllipse(s, e);
    for (const auto& c : Circles) BrimlightShape_AddCircle(s, c);
  }
};

void Quad(TMemberEntities& m, const TQuadrangle& q) {
  m.Line(q.LeftBottomX, q.LeftBottomY, q.RightBottomX, q.RightBottomY);
  m.Line(q.RightBottomX, q.RightBottomY, q.RightTopX, q.RightTopY);
  m.Line(q.RightTopX, q.RightTopY, q.LeftTopX, q.LeftTopY);
  m.Line(q.LeftTopX, q.LeftTopY, q.LeftBottomX, q.LeftBottomY);
}

void ConvertCircle(TMemberEntities& m, TCircle& c) {
  m.Circle(c.TotalRadius, c.TotalRadius, c.TotalRadius);
  m.Circles.back().Diameter = c.TotalDiameter;
}

// How far the straight pieces of a ground ellipse may lie inside the curve
// they follow.
constexpr double kGroundEllipseSag = 0.005;

void ConvertEllipse(TMemberEntities& m, TEllipse& e) {
  if (e.Grinding != 0) {
    // Ground, it is cut along its offset curve, a ring of short lines round
    // the middle of its extent.
    const double cx = e.Length / 2, cy = e.Width / 2;
    if (e.XAxis == e.YAxis) {  // a circle stays one
      if (e.XAxis / 2 + e.Grinding > 0) m.Circle(cx, cy, e.XAxis / 2 + e.Grinding);
      return;
    }
    const double turn = e.Rotation + (e.Vertical ? 90 : 0);
    const std::vector<TXY> ring =
        Ellipse_OffsetRing(e.XAxis, e.YAxis, turn, e.Grinding, kGroundEllipseSag);
    for (size_t i = 0; i < ring.size(); ++i) {
      const TXY a = ring[i], b = ring[(i + 1) % ring.size()];
      m.Line(cx + a.X, cy + a.Y, cx + b.X, cy + b.Y);
    }
    return;
  }
  TEllipse_Record r;
  r.Centre = {0, e.TotalCentreX, e.TotalCentreY, 0};
  r.MajorEnd = {0, e.MajorEndX, e.MajorEndY, 0};
  r.MajorAxis = e.TotalXAxis;
  r.MinorAxis = e.TotalYAxis;
  r.AxisRatio = e.AxisRatio;
  r.StartRad = e.StartAngle;
  r.EndRad = e.EndAngle;
  r.RotationRad = e.RotationRad;
  r.StartDeg = e.StartAngleDeg;
  r.EndDeg = e.EndAngleDeg;
  r.RotationDeg = e.Rotation;
  r.FullTurn = e.FullTurn;
  if (e.Vertical) {
    // A turned ellipse keeps its turn in the outline: its X axis stands along Y,
    // so the order gets the glass length and width the ellipse was sized with.
    r.RotationDeg += 90;
    r.RotationRad = DegToRad(r.RotationDeg);
    r.MajorEnd = {0, -r.MajorEnd.Y, r.MajorEnd.X, 0};
  }
  // Upright only without a turn, as the outline's own recomputation says: what
  // reads the record before that must not lay a turned ellipse along x.
  r.AxisAligned = std::fabs(r.RotationDeg) < 0.0001;
  m.Ellipses.push_back(r);
}

void ConvertTrapezoid(TMemberEntities& m, TEchelon& e) {
  for (int i = 1; i <= e.JoinCount; ++i) {
    Echelon_PlaceJoinedCopy(e, i);
    Quad(m, e);
  }
}

void ConvertParallelogram(TMemberEntities& m, TParallelogram& p) {
  for (int i = 1; i <= p.JoinCount; ++i) {
    Parallelogram_PlaceJoinedCopy(p, i);
    Quad(m, p);
  }
}

void ConvertRoundRectangle(TMemberEntities& m, TRound_Rectangle& shape) {
  // Laid across, the outline is the rectangle of the exchanged sizes, its
  // corners exchanged with them.
  TRound_Rectangle r = shape;
  if (r.Vertical) {
    std::swap(r.RectLength, r.RectWidth);
    std::swap(r.TotalRectLength, r.TotalRectWidth);
    std::swap(r.CornerLength, r.CornerWidth);
    std::swap(r.TotalCornerLength, r.TotalCornerWidth);
  }
  if (r.Kind != 1 && r.Kind != 2) {
    double L = r.TotalRectLength, W = r.TotalRectWidth;
    m.Line(0, 0, L, 0);
    m.Line(L, 0, L, W);
    m.Line(L, W, 0, W);
    m.Line(0, W, 0, 0);
    return;
  }
  TXY j[9];
  for (int k = 1; k <= 8; ++k) {
    RoundRectangle_JointPoint(r, k);
    j[k] = {r.JointX, r.JointY};
  }
  // A radius of half the short side leaves those sides without length: they
  // are no elements to cut.
  for (int k = 1; k <= 7; k += 2)
    if (std::hypot(j[k + 1].X - j[k].X, j[k + 1].Y - j[k].Y) > kGeoTolerance)
      m.Line(j[k].X, j[k].Y, j[k + 1].X, j[k + 1].Y);
  const TXY centres[4] = {{j[2].X, j[3].Y}, {j[5].X, j[4].Y}, {j[6].X, j[7].Y}, {j[1].X, j[8].Y}};
  const double ranges[4][2] = {{-90, 0}, {0, 90}, {90, 180}, {180, 270}};
  for (int k = 0; k < 4; ++k) {
    double s = DegToRad(ranges[k][0]), e = DegToRad(ranges[k][1]);
    if (r.Kind == 1) {
      m.Arc(centres[k].X, centres[k].Y, r.TotalCornerRadius, s, e);
      continue;
    }
    TEllipse_Record q;
    q.Centre = {0, centres[k].X, centres[k].Y, 0};
    q.MajorAxis = 2 * r.TotalCornerLength;
    q.MinorAxis = 2 * r.TotalCornerWidth;
    q.AxisRatio = r.TotalCornerWidth / r.TotalCornerLength;
    q.MajorEnd = {0, -2 * r.TotalCornerLength, 0, 0};
    q.StartDeg = ranges[k][0];
    q.EndDeg = ranges[k][1];
    q.StartRad = s;
    q.EndRad = e;
    q.SweepDeg = q.EndDeg - q.StartDeg;
    q.SweepRad = e - s;
    q.RotationDeg = q.RotationRad = 0;
    q.FullTurn = false;
    q.AxisAligned = true;
    m.Ellipses.push_back(q);
  }
}

void ConvertTriangle(TMemberEntities& m, Ttriangle& t) {
  for (int i = 1; i <= t.JoinCount; ++i) {
    Triangle_PlaceVertices(t, i);
    m.Line(t.BaseStartX, t.BaseStartY, t.ApexX, t.ApexY);
    m.Line(t.ApexX, t.ApexY, t.BaseEndX, t.BaseEndY);
    m.Line(t.BaseEndX, t.BaseEndY, t.BaseStartX, t.BaseStartY);
  }
}

void ConvertChord(TMemberEntities& m, TCircle_Chord& c) {
  CircleChord_Points(c);
  m.Line(c.Corner1X, c.Corner1Y, c.Corner3X, c.Corner3Y);
  double start = c.ChordRotation, end = c.ChordRotation + c.TotalChordAngle;
  if (!c.Vertical) {
    m.Arc(c.TotalCentreX + c.TrimLeft, c.TotalCentreY + c.TrimBottom, c.TotalRadius, start, end);
    return;
  }
  // A segment laid across has its chord points mirrored on the diagonal; the arc
  // is mirrored with them (centre x and y exchanged, the angle t becoming
  // pi/2 - t), or it would no longer meet its chord.
  m.Arc(c.TotalCentreY + c.TrimLeft, c.TotalCentreX + c.TrimBottom, c.TotalRadius,
        std::numbers::pi / 2 - end, std::numbers::pi / 2 - start);
}

void ConvertPolygon(TMemberEntities& m, TSame_Side& p) {
  int n = p.SideCount;
  std::vector<TXY> v(n > 0 ? n : 0);
  for (int k = 0; k < n; ++k) SameSide_Vertices(p, k, v[k].X, v[k].Y);
  for (int k = n - 1; k >= 1; --k) m.Line(v[k].X, v[k].Y, v[k - 1].X, v[k - 1].Y);
  if (n > 0) m.Line(v[0].X, v[0].Y, v[n - 1].X, v[n - 1].Y);
}

void ConvertPie(TMemberEntities& m, TCircle_Pie& p) {
  for (int i = 1; i <= p.JoinCount; ++i) {
    double cx = 0, cy = 0, s = 0;
    Pie_Points(p, i, cx, cy, s);
    m.Line(cx, cy, p.ArcStartX, p.ArcStartY);
    m.Line(cx, cy, p.ArcEndX, p.ArcEndY);
    m.Arc(cx, cy, p.TotalRadius, s, s + p.PieAngle);
  }
}

void ConvertLoop(TMemberEntities& m, TCircle_Loop& l) {
  CircleLoop_UpdateParts(l);
  double mx = l.TotalCentreX + l.TrimLeft, my = l.TotalCentreY + l.TrimBottom;
  if (std::fabs(l.LoopAngle - 2 * kPi) <= 0.0001) {
    m.Circle(mx, my, l.TotalRadius);
    m.Circle(mx, my, l.TotalInnerRadius);
    if (l.Vertical) m.MirrorOnDiagonal(l.TrimLeft, l.TrimBottom);
    return;
  }
  m.Line(l.OuterArc.ArcEndX, l.OuterArc.ArcEndY, l.InnerArc.ArcEndX, l.InnerArc.ArcEndY);
  m.Line(l.InnerArc.ArcStartX, l.InnerArc.ArcStartY, l.OuterArc.ArcStartX, l.OuterArc.ArcStartY);
  m.Arc(mx, my, l.TotalRadius, l.LoopRotation, l.LoopRotation + l.LoopAngle);
  m.Arc(mx, my, l.TotalInnerRadius, l.LoopRotation, l.LoopRotation + l.LoopAngle);
  if (l.Vertical) m.MirrorOnDiagonal(l.TrimLeft, l.TrimBottom);
}

void CopyBaseFields(TBasicShape& to, const TBasicShape& from) {
  to.TypeName = from.TypeName;
  to.Customer = from.Customer;
  to.Count = from.Count;
  to.Horizontal = from.Horizontal;
  to.Grinding = from.Grinding;
  to.OriginX = from.OriginX;
  to.PosAux1 = from.PosAux1;
  to.PosAux2 = from.PosAux2;
  to.OriginY = from.OriginY;
  to.TrimLeft = from.TrimLeft;
  to.TrimBottom = from.TrimBottom;
  to.TrimRight = from.TrimRight;
  to.TrimTop = from.TrimTop;
  to.Scale = from.Scale;
  to.MaterialLength = from.MaterialLength;
  to.MaterialWidth = from.MaterialWidth;
  to.Length = from.Length;
  to.Width = from.Width;
}

// Converts the first member with the id, looked up kind by kind; false when none.
bool ConvertMember(TCombin_Shape& c, int id, TBrimlight_Shape& s, TBrimlight_Shape& exact) {
  TMemberEntities m;
  TBasicShape* member = nullptr;
  if (auto* x = Combin_FindCircle(c, id)) {
    ConvertCircle(m, *x);
    member = x;
  } else if (auto* x = Combin_FindEllipse(c, id)) {
    ConvertEllipse(m, *x);
    member = x;
  } else if (auto* x = Combin_FindTrapezoid(c, id)) {
    ConvertTrapezoid(m, *x);
    member = x;
  } else if (auto* x = Combin_FindQuadrangle(c, id)) {
    Quad(m, *x);
    member = x;
  } else if (auto* x = Combin_FindParallelogram(c, id)) {
    ConvertParallelogram(m, *x);
    member = x;
  } else if (auto* x = Combin_FindRoundRectangle(c, id)) {
    ConvertRoundRectangle(m, *x);
    member = x;
  } else if (auto* x = Combin_FindTriangle(c, id)) {
    ConvertTriangle(m, *x);
    member = x;
  } else if (auto* x = Combin_FindChord(c, id)) {
    ConvertChord(m, *x);
    member = x;
  } else if (auto* x = Combin_FindPolygon(c, id)) {
    ConvertPolygon(m, *x);
    member = x;
  } else if (auto* x = Combin_FindPie(c, id)) {
    ConvertPie(m, *x);
    member = x;
  } else if (auto* x = Combin_FindLoop(c, id)) {
    ConvertLoop(m, *x);
    member = x;
  }
  if (!member) return false;
  m.AddTo(s);
  m.AddExactTo(exact);
  CopyBaseFields(c, *member);
  return true;
}
}  // namespace

std::unique_ptr<TBrimlight_Shape> Combin_ToBrimlightShape(TCombin_Shape& c) {
  int n = Combin_MaxMemberId(c);
  if (n <= 0) return nullptr;
  auto s = std::make_unique<TBrimlight_Shape>();
  TBrimlight_Shape exact;
  for (int id = 1; id <= n; ++id) ConvertMember(c, id, *s, exact);
  s->Id = 0;
  s->SourceFile.clear();
  s->ExtraText.clear();
  s->KindName = c.TypeName;
  s->CustomerName = c.Customer;
  s->Quantity = c.Count;
  s->Turned = c.Horizontal;
  s->Grinding = c.Grinding;
  s->BreakLeft = c.TrimLeft;
  s->BreakBottom = c.TrimBottom;
  s->BreakRight = c.TrimRight;
  s->BreakTop = c.TrimTop;
  s->PosX = c.OriginX;
  s->PosAux1 = c.PosAux1;
  s->PosAux2 = c.PosAux2;
  s->PosY = c.OriginY;
  s->Reserved = {};
  s->Scale = c.Scale;
  s->ShiftX = s->ShiftY = 0;
  s->MaterialLength = c.MaterialLength;
  s->MaterialWidth = c.MaterialWidth;
  s->MaterialArea = c.MaterialLength * c.MaterialWidth;
  // The outline's size is the exact extent of what the members made, rounded
  // once where the order row takes it; the outline's line ends are rounded to
  // 0.001, and a size from them rounded again to 0.01 may end a hundredth off
  // (a sector of radius 1000 and chord 1000: 906.0254 would be 906.02).
  const TBrimlightExtent x = BrimlightShape_ExactExtent(exact, TMachineSettings{});
  const bool measured = std::isfinite(x.MinX) && std::isfinite(x.MaxX) &&
                        std::isfinite(x.MinY) && std::isfinite(x.MaxY);
  s->OutlineLength = measured ? x.MaxX - x.MinX : c.Length;
  s->OutlineWidth = measured ? x.MaxY - x.MinY : c.Width;
  s->OutlineArea = s->OutlineLength * s->OutlineWidth;
  s->MinX = c.OriginX;
  s->MaxX = c.PosAux1;
  s->MaxY = c.PosAux2;
  s->MinY = c.OriginY;
  s->Canvas = nullptr;
  return s;
}

}  // namespace vetrix
