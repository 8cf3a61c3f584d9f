/*
 * Answers questions about a prepared outline by cut order and by id, in the orientation
 * Orientation() returns, and derives each arc's sweep, radians and turning sense from its degrees.
 * The three templates serve every kind whose CutOrder is indexed by orientation; polylines hold
 * one plain cut order and are checked on their own. Where several kinds could hold the same cut
 * order, the fixed order of kinds in each function decides which one answers.
 */
#include "shapes/OutlineLookups.h"

#include <cmath>

#include "shapes/Geometry.h"

namespace vetrix {

namespace {
// Linear scan: when several elements share cut order k, the first index wins.
template <class V>
int ByCutOrder(const V& v, int o, int k) {
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].CutOrder[o] == k) return static_cast<int>(i);
  return -1;
}
// Only raises m, so the caller's starting value (0) is what comes back when no element has a
// higher order.
template <class V>
void MaxOver(const V& v, int o, int& m) {
  for (const auto& e : v)
    if (e.CutOrder[o] > m) m = e.CutOrder[o];
}
template <class V>
bool AllAtLeastOne(const V& v, int o) {
  for (const auto& e : v)
    if (e.CutOrder[o] < 1) return false;
  return true;
}
}  // namespace

bool BrimlightShape_AllNumbered(const TBrimlight_Shape& s) {
  int o = s.Orientation();
  if (!AllAtLeastOne(s.Circles, o) || !AllAtLeastOne(s.Ellipses, o) ||
      !AllAtLeastOne(s.Lines, o) || !AllAtLeastOne(s.Arcs, o))
    return false;
  for (const auto& p : s.Polylines)
    if (p.CutOrder < 1) return false;
  return AllAtLeastOne(s.Splines, o);
}

int BrimlightShape_MaxCutOrder(const TBrimlight_Shape& s) {
  int o = s.Orientation(), m = 0;
  MaxOver(s.Circles, o, m);
  MaxOver(s.Ellipses, o, m);
  MaxOver(s.Lines, o, m);
  MaxOver(s.Arcs, o, m);
  MaxOver(s.Splines, o, m);
  return m;
}

int BrimlightShape_CircleByCutOrder(const TBrimlight_Shape& s, int k) {
  return ByCutOrder(s.Circles, s.Orientation(), k);
}
int BrimlightShape_ArcByCutOrder(const TBrimlight_Shape& s, int k) {
  return ByCutOrder(s.Arcs, s.Orientation(), k);
}
int BrimlightShape_EllipseByCutOrder(const TBrimlight_Shape& s, int k) {
  return ByCutOrder(s.Ellipses, s.Orientation(), k);
}
int BrimlightShape_LineByCutOrder(const TBrimlight_Shape& s, int k) {
  return ByCutOrder(s.Lines, s.Orientation(), k);
}
int BrimlightShape_SplineByCutOrder(const TBrimlight_Shape& s, int k) {
  return ByCutOrder(s.Splines, s.Orientation(), k);
}

// Kinds are tried circle, line, arc, free curve, ellipse: if a line and an arc both hold k, the
// line's Skip flag alone answers.
bool BrimlightShape_CutsAt(const TBrimlight_Shape& s, int k) {
  if (int i = BrimlightShape_CircleByCutOrder(s, k); i >= 0) return !s.Circles[i].Skip;
  if (int i = BrimlightShape_LineByCutOrder(s, k); i >= 0) return !s.Lines[i].Skip;
  if (int i = BrimlightShape_ArcByCutOrder(s, k); i >= 0) return !s.Arcs[i].Skip;
  if (int i = BrimlightShape_SplineByCutOrder(s, k); i >= 0) return !s.Splines[i].Skip;
  if (int i = BrimlightShape_EllipseByCutOrder(s, k); i >= 0) return !s.Ellipses[i].Skip;
  return false;
}

// An unknown id and a known element not yet chained both give 0.
int BrimlightShape_CutOrderById(const TBrimlight_Shape& s, int id) {
  int o = s.Orientation();
  for (const auto& e : s.Circles)
    if (e.Id == id) return e.CutOrder[o];
  for (const auto& e : s.Ellipses)
    if (e.Id == id) return e.CutOrder[o];
  for (const auto& e : s.Lines)
    if (e.Id == id) return e.CutOrder[o];
  for (const auto& e : s.Arcs)
    if (e.Id == id) return e.CutOrder[o];
  for (const auto& e : s.Splines)
    if (e.Id == id) return e.CutOrder[o];
  return 0;
}

void BrimlightShape_ArcAngles(TBrimlight_Shape& s) {
  for (auto& a : s.Arcs) {
    a.SweepDeg = a.EndDeg - a.StartDeg;
    a.AbsSweepDeg = std::fabs(a.SweepDeg);
    a.StartRad = DegToRad(a.StartDeg);
    a.EndRad = DegToRad(a.EndDeg);
    a.SweepRad = DegToRad(a.SweepDeg);
    a.AbsSweepRad = DegToRad(a.AbsSweepDeg);
    // Start 90 and End 0 give a sweep of -90 and Clockwise true; equal angles also count as
    // clockwise.
    a.Clockwise = !(a.EndDeg > a.StartDeg);
  }
}

}  // namespace vetrix
