#include "shapes/SegmentMerge.h"

#include <cmath>
#include <utility>

#include "shapes/Geometry.h"

namespace vetrix {

namespace {
void Normal(TSegmentNode& n) {
  bool swap = n.X1 == n.X2 ? n.Y1 > n.Y2 : n.X1 > n.X2;
  if (swap) {
    std::swap(n.X1, n.X2);
    std::swap(n.Y1, n.Y2);
  }
}

void Coefficients(const TSegmentNode& n, double& a, double& b, double& c) {
  Geo_LineCoefficients(a, b, c, n.X1, n.Y1, n.X2, n.Y2);
}

bool SameLine(const TSegmentNode& n, const TSegmentNode& m) {
  double a1, b1, c1, a2, b2, c2;
  Coefficients(n, a1, b1, c1);
  Coefficients(m, a2, b2, c2);
  return std::fabs(a1 - a2) < 1e-4 && std::fabs(b1 - b2) < 1e-4 && std::fabs(c1 - c2) < 1e-4;
}

bool Horizontal(const TSegmentNode& n) { return n.Y1 == n.Y2; }
bool Vertical(const TSegmentNode& n) { return n.X1 == n.X2; }

// Overlap rules on one coordinate: n grows by m when m overlaps its far or its
// near end; `takeEnd` / `takeStart` carry the other coordinate along.
template <class Lo, class Hi>
bool JoinOverlap(TSegmentNode& n, const TSegmentNode& m, Lo lo, Hi hi, bool carry) {
  if (lo(n) < lo(m) && lo(m) < hi(n) && hi(m) >= hi(n)) {
    if (carry) {
      n.X2 = m.X2;
      n.Y2 = m.Y2;
    } else {
      hi(n) = hi(m);
    }
    return true;
  }
  if (lo(n) < hi(m) && hi(m) < hi(n) && lo(m) <= lo(n)) {
    if (carry) {
      n.X1 = m.X1;
      n.Y1 = m.Y1;
    } else {
      lo(n) = lo(m);
    }
    return true;
  }
  return false;
}

template <class Lo, class Hi>
bool JoinTouching(TSegmentNode& n, const TSegmentNode& m, Lo lo, Hi hi, bool carry) {
  if (hi(n) == lo(m)) {
    if (carry) {
      n.X2 = m.X2;
      n.Y2 = m.Y2;
    } else {
      hi(n) = hi(m);
    }
    return true;
  }
  if (lo(n) == hi(m)) {
    if (carry) {
      n.X1 = m.X1;
      n.Y1 = m.Y1;
    } else {
      lo(n) = lo(m);
    }
    return true;
  }
  return false;
}

auto X1 = [](auto& n) -> auto& { return n.X1; };
auto X2 = [](auto& n) -> auto& { return n.X2; };
auto Y1 = [](auto& n) -> auto& { return n.Y1; };
auto Y2 = [](auto& n) -> auto& { return n.Y2; };

// The double scan of the join and finish passes: every later node is offered to
// each node in turn and removed once it has been taken in.
template <class Rule>
void DoubleScan(TSegmentList& list, Rule rule) {
  NormalizeSegments(list);
  for (size_t i = 0; i < list.size(); ++i) {
    size_t j = i + 1;
    while (j < list.size()) {
      TSegmentNode& n = list[i];
      const TSegmentNode m = list[j];
      bool taken = false;
      if (Horizontal(n) && Horizontal(m) && n.Y1 == m.Y1)
        taken = rule(n, m, X1, X2, false);
      else if (Vertical(n) && Vertical(m) && n.X1 == m.X1)
        taken = rule(n, m, Y1, Y2, false);
      else if (SameLine(n, m))
        taken = rule(n, m, X1, X2, true);
      if (taken)
        list.erase(list.begin() + static_cast<long>(j));
      else
        ++j;
    }
  }
}
}  // namespace

void NormalizeSegments(TSegmentList& list) {
  for (auto& n : list) Normal(n);
}

bool SegmentLiesOn(TSegmentNode b, TSegmentNode a) {
  if (std::fabs(b.X1 - b.X2) <= 0.05) {
    if (b.Y1 > b.Y2) std::swap(b.Y1, b.Y2);
    return a.X1 == a.X2 && a.X1 == b.X1 && a.Y1 >= b.Y1 && a.Y1 <= b.Y2 && a.Y2 >= b.Y1 &&
           a.Y2 <= b.Y2;
  }
  if (std::fabs(b.Y1 - b.Y2) <= 0.05) {
    if (b.X1 > b.X2) std::swap(b.X1, b.X2);
    return a.Y1 == a.Y2 && a.Y1 == b.Y1 && a.X1 >= b.X1 && a.X1 <= b.X2 && a.X2 >= b.X1 &&
           a.X2 <= b.X2;
  }
  if (b.X1 > b.X2) {
    std::swap(b.X1, b.X2);
    std::swap(b.Y1, b.Y2);
  }
  if (a.X1 > a.X2) {
    std::swap(a.X1, a.X2);
    std::swap(a.Y1, a.Y2);
  }
  return SameLine(b, a) && a.X1 >= b.X1 && a.X1 <= b.X2 && a.X2 >= b.X1 && a.X2 <= b.X2;
}

bool SegmentListCovers(const TSegmentList& list, const TSegmentNode& a) {
  for (const auto& n : list)
    if (SegmentLiesOn(n, a)) return true;
  return false;
}

TSegmentList LineNodes_MergePass(const TSegmentList& list) {
  TSegmentList result;
  for (const TSegmentNode& n : list) {
    if (SegmentListCovers(result, n)) continue;
    bool replaced = false;
    for (auto& r : result)
      if (SegmentLiesOn(n, r)) {
        r = n;
        replaced = true;
        break;
      }
    if (!replaced) result.insert(result.begin(), n);
  }
  return result;
}

void LineNodes_JoinPass(TSegmentList& list) {
  DoubleScan(list, [](TSegmentNode& n, const TSegmentNode& m, auto lo, auto hi, bool carry) {
    return JoinOverlap(n, m, lo, hi, carry);
  });
}

void LineNodes_FinishPass(TSegmentList& list) {
  DoubleScan(list, [](TSegmentNode& n, const TSegmentNode& m, auto lo, auto hi, bool carry) {
    return JoinTouching(n, m, lo, hi, carry);
  });
}

void LineNodes_SetAngles(TSegmentList& list) {
  for (auto& n : list) n.SegmentAngle = LineAngleDeg(n.X1, n.Y1, n.X2, n.Y2);
}

void LineNodes_MarkBreaks(TSegmentList& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (i + 1 == list.size()) {
      list[i].SegmentFlag = true;
      break;
    }
    const TSegmentNode& n = list[i];
    const TSegmentNode& m = list[i + 1];
    list[i].SegmentFlag = !(std::fabs(n.X2 - m.X1) < 1e-4 &&
                            std::fabs(n.SegmentAngle - m.SegmentAngle) < 1e-4 &&
                            std::fabs(n.Y2 - m.Y1) < 1e-4);
  }
}

TSegmentList BrimlightShape_LinesToNodes(const TBrimlight_Shape& s) {
  TSegmentList list;
  list.reserve(s.Lines.size());
  for (auto it = s.Lines.rbegin(); it != s.Lines.rend(); ++it) {
    TSegmentNode n;
    n.X1 = it->StartPoint.X;
    n.Y1 = it->StartPoint.Y;
    n.X2 = it->EndPoint.X;
    n.Y2 = it->EndPoint.Y;
    list.push_back(n);
  }
  return list;
}

void BrimlightShape_NodesToLines(TBrimlight_Shape& s, const TSegmentList& list) {
  s.Lines.clear();
  for (const TSegmentNode& n : list) {
    TLine_Record l;
    l.StartPoint.X = n.X1;
    l.StartPoint.Y = n.Y1;
    l.EndPoint.X = n.X2;
    l.EndPoint.Y = n.Y2;
    BrimlightShape_AddLine(s, l);
  }
}

void BrimlightShape_MergeLines(TBrimlight_Shape& s) {
  if (s.Lines.empty()) return;
  TSegmentList list = BrimlightShape_LinesToNodes(s);
  NormalizeSegments(list);
  size_t n = list.size();
  for (;;) {
    for (int k = 0; k < 10; ++k) list = LineNodes_MergePass(list);
    size_t m = list.size();
    if (m == n) break;
    n = m;
  }
  LineNodes_JoinPass(list);
  LineNodes_FinishPass(list);
  // Nothing merged: the lines stay as they are. Rewriting them would reverse
  // their order on every call, so an outline prepared again (each page build,
  // each export) would come out different and a reopened result file would
  // no longer be written back byte for byte.
  if (list.size() == s.Lines.size()) return;
  BrimlightShape_NodesToLines(s, list);
}

}  // namespace vetrix
