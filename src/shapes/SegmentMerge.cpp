#include "shapes/SegmentMerge.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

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

namespace {
// The passes as plain double loops over the whole list. The indexed passes below
// give the same lists in the same order; this road stays for lists they cannot
// index (see Indexable).
TSegmentList MergePassPlain(const TSegmentList& list) {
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

// One step of the join and finish passes: m offered to n.
template <class Rule>
bool OfferPair(TSegmentNode& n, const TSegmentNode& m, Rule rule) {
  if (Horizontal(n) && Horizontal(m) && n.Y1 == m.Y1) return rule(n, m, X1, X2, false);
  if (Vertical(n) && Vertical(m) && n.X1 == m.X1) return rule(n, m, Y1, Y2, false);
  if (SameLine(n, m)) return rule(n, m, X1, X2, true);
  return false;
}

// ------------------------------------------------------------------ indexing
//
// Two segments can be related by the passes only when they lie on one line in
// one of these senses, each of which the index finds without looking at others:
//  - their coefficients (slope and intercept, or the x of a vertical line) lie
//    within the tolerance of SameLine: cells of twice the tolerance, the
//    neighbouring cells looked at too;
//  - one is exactly vertical (or a point) at the x where the other, nearly
//    vertical, starts; or exactly horizontal at the y where the other, nearly
//    horizontal, starts (the first two cases of SegmentLiesOn).
// Within a cell the members are kept by where their range along the line starts,
// so that only those whose ranges touch the asked range are looked at.

constexpr double kCell = 2e-4;  // twice SameLine's tolerance
constexpr double kNear = 0.05;  // SegmentLiesOn's nearly vertical / horizontal

double Lo(double a, double b) { return a < b ? a : b; }
double Hi(double a, double b) { return a < b ? b : a; }

struct TKey {
  long long A = 0, C = 0;
  int B = 0;
  bool operator==(const TKey&) const = default;
};
struct TKeyHash {
  size_t operator()(const TKey& k) const {
    unsigned long long h = static_cast<unsigned long long>(k.A) * 0x9E3779B97F4A7C15ULL;
    h ^= static_cast<unsigned long long>(k.C) + 0x7F4A7C159E3779B9ULL + (h << 6) + (h >> 2);
    return static_cast<size_t>(h * 2 + static_cast<unsigned long long>(k.B));
  }
};

bool KeyOf(const TSegmentNode& n, TKey& k) {
  double a, b, c;
  Coefficients(n, a, b, c);
  const double ca = a / kCell, cc = c / kCell;
  if (!(std::fabs(ca) < 1e15 && std::fabs(cc) < 1e15)) return false;
  k.A = static_cast<long long>(std::floor(ca));
  k.C = static_cast<long long>(std::floor(cc));
  k.B = b == 0 ? 1 : 0;
  return true;
}

// An exact coordinate as a map key: -0 and 0 are one key, as == has them.
double KeyValue(double v) { return v + 0.0; }

// The members of one cell, by the start of their ranges.
class TRangeBucket {
 public:
  using TIter = std::multimap<double, int>::iterator;
  TIter Add(double lo, double hi, int member) {
    longest_ = std::max(longest_, hi - lo);
    return byLo_.emplace(lo, member);
  }
  void Remove(TIter it) { byLo_.erase(it); }
  // Calls f(member) for every member whose range may touch [lo, hi] (a few more
  // may come; the caller tests each).
  template <class F>
  void Touching(double lo, double hi, F f) const {
    const double from = lo - longest_ - (std::fabs(lo) + longest_) * 1e-12 - 1e-9;
    const double to = hi + (std::fabs(hi) * 1e-12 + 1e-9);
    for (auto it = byLo_.lower_bound(from); it != byLo_.end() && it->first <= to; ++it)
      f(it->second);
  }

 private:
  std::multimap<double, int> byLo_;
  double longest_ = 0;
};

// A list can be indexed when every number is finite, the coefficient cells fit
// their integers, and every segment that SameLine takes as vertical is also
// nearly vertical in SegmentLiesOn's sense (no segment is so long that it turns
// less than the angle tolerance over more than 0.05 across).
bool Indexable(const TSegmentList& list) {
  for (const TSegmentNode& n : list) {
    if (!std::isfinite(n.X1) || !std::isfinite(n.Y1) || !std::isfinite(n.X2) ||
        !std::isfinite(n.Y2))
      return false;
    TKey k;
    if (!KeyOf(n, k)) return false;
    if (k.B == 1 && !(std::fabs(n.X1 - n.X2) <= kNear)) return false;
  }
  return true;
}

// Cells by key and by exact coordinate, with the entries a member holds.
class TSegmentIndex {
 public:
  struct TEntry {
    TRangeBucket* Bucket;
    TRangeBucket::TIter It;
  };
  TRangeBucket& Line(const TKey& k) { return lines_[k]; }
  const TRangeBucket* FindLine(const TKey& k) const {
    auto it = lines_.find(k);
    return it == lines_.end() ? nullptr : &it->second;
  }
  TRangeBucket& At(std::unordered_map<double, TRangeBucket>& m, double v) {
    return m[KeyValue(v)];
  }
  static const TRangeBucket* Find(const std::unordered_map<double, TRangeBucket>& m, double v) {
    auto it = m.find(KeyValue(v));
    return it == m.end() ? nullptr : &it->second;
  }
  // Neighbouring cells of a key (its own included).
  template <class F>
  void Around(const TKey& k, F f) const {
    for (long long da = -1; da <= 1; ++da)
      for (long long dc = -1; dc <= 1; ++dc)
        if (const TRangeBucket* b = FindLine({k.A + da, k.C + dc, k.B})) f(*b);
  }

  std::unordered_map<double, TRangeBucket> ExactVertical, NearVertical, ExactHorizontal,
      NearHorizontal;

 private:
  std::unordered_map<TKey, TRangeBucket, TKeyHash> lines_;
};

// The containment pass with an index of the kept nodes. Kept nodes carry the
// place they would have in the plain pass's result (a new one goes in front,
// one that replaces another takes its place); the result lists them by place.
TSegmentList MergePassIndexed(const TSegmentList& list, bool& changed) {
  changed = false;
  struct TKept {
    int Node;        // index into list
    long long Place; // smaller: nearer the front
    std::vector<TSegmentIndex::TEntry> Entries;
  };
  std::vector<TKept> kept;
  std::vector<char> alive;
  TSegmentIndex index;
  long long front = 0;
  kept.reserve(list.size());

  auto add = [&](int node, long long place) {
    const TSegmentNode& n = list[node];
    const int id = static_cast<int>(kept.size());
    kept.push_back({node, place, {}});
    alive.push_back(1);
    auto& entries = kept.back().Entries;
    TKey k;
    KeyOf(n, k);
    const double xlo = Lo(n.X1, n.X2), xhi = Hi(n.X1, n.X2);
    const double ylo = Lo(n.Y1, n.Y2), yhi = Hi(n.Y1, n.Y2);
    {
      TRangeBucket& b = index.Line(k);
      entries.push_back({&b, b.Add(xlo, xhi, id)});
    }
    if (n.X1 == n.X2) {
      TRangeBucket& b = index.At(index.ExactVertical, n.X1);
      entries.push_back({&b, b.Add(ylo, yhi, id)});
    }
    const bool nearV = std::fabs(n.X1 - n.X2) <= kNear;
    if (nearV) {
      TRangeBucket& b = index.At(index.NearVertical, n.X1);
      entries.push_back({&b, b.Add(ylo, yhi, id)});
    }
    if (n.Y1 == n.Y2) {
      TRangeBucket& b = index.At(index.ExactHorizontal, n.Y1);
      entries.push_back({&b, b.Add(xlo, xhi, id)});
    }
    if (!nearV && std::fabs(n.Y1 - n.Y2) <= kNear) {
      TRangeBucket& b = index.At(index.NearHorizontal, n.Y1);
      entries.push_back({&b, b.Add(xlo, xhi, id)});
    }
  };
  auto remove = [&](int id) {
    for (auto& e : kept[id].Entries) e.Bucket->Remove(e.It);
    kept[id].Entries.clear();
    alive[id] = 0;
  };

  for (int node = 0; node < static_cast<int>(list.size()); ++node) {
    const TSegmentNode& n = list[node];
    TKey k;
    KeyOf(n, k);
    const double xlo = Lo(n.X1, n.X2), xhi = Hi(n.X1, n.X2);
    const double ylo = Lo(n.Y1, n.Y2), yhi = Hi(n.Y1, n.Y2);
    // Does a kept node cover n?
    bool covered = false;
    auto coversN = [&](int id) {
      if (!covered && alive[id] && SegmentLiesOn(list[kept[id].Node], n)) covered = true;
    };
    if (n.X1 == n.X2)
      if (const TRangeBucket* b = TSegmentIndex::Find(index.NearVertical, n.X1))
        b->Touching(ylo, yhi, coversN);
    if (!covered && n.Y1 == n.Y2)
      if (const TRangeBucket* b = TSegmentIndex::Find(index.NearHorizontal, n.Y1))
        b->Touching(xlo, xhi, coversN);
    if (!covered)
      index.Around(k, [&](const TRangeBucket& b) { b.Touching(xlo, xhi, coversN); });
    if (covered) {
      changed = true;
      continue;
    }
    // The kept node nearest the front that n covers is replaced by n.
    int first = -1;
    auto coveredByN = [&](int id) {
      if (!alive[id] || !SegmentLiesOn(n, list[kept[id].Node])) return;
      if (first < 0 || kept[id].Place < kept[first].Place) first = id;
    };
    if (std::fabs(n.X1 - n.X2) <= kNear) {
      if (const TRangeBucket* b = TSegmentIndex::Find(index.ExactVertical, n.X1))
        b->Touching(ylo, yhi, coveredByN);
    } else if (std::fabs(n.Y1 - n.Y2) <= kNear) {
      if (const TRangeBucket* b = TSegmentIndex::Find(index.ExactHorizontal, n.Y1))
        b->Touching(xlo, xhi, coveredByN);
    } else {
      index.Around(k, [&](const TRangeBucket& b) { b.Touching(xlo, xhi, coveredByN); });
    }
    if (first >= 0) {
      changed = true;
      const long long place = kept[first].Place;
      remove(first);
      add(node, place);
    } else {
      add(node, --front);
    }
  }
  std::vector<std::pair<long long, int>> order;
  for (int id = 0; id < static_cast<int>(kept.size()); ++id)
    if (alive[id]) order.push_back({kept[id].Place, kept[id].Node});
  std::sort(order.begin(), order.end());
  TSegmentList result;
  result.reserve(order.size());
  for (const auto& [place, node] : order) result.push_back(list[node]);
  return result;
}

// The double scan with an index of the later nodes: node i is offered, in list
// order, only the later nodes that can join it (same line, touching range); after
// it has taken one in, it may lie on a slightly other line, and the later nodes
// from there on are looked up again.
template <class Rule>
void DoubleScanIndexed(TSegmentList& list, Rule rule) {
  NormalizeSegments(list);
  const int count = static_cast<int>(list.size());
  std::vector<char> alive(count, 1);
  std::vector<std::vector<TSegmentIndex::TEntry>> entries(count);
  TSegmentIndex index;
  for (int j = 0; j < count; ++j) {
    const TSegmentNode& m = list[j];
    TKey k;
    KeyOf(m, k);
    TRangeBucket& b = index.Line(k);
    entries[j].push_back({&b, b.Add(Lo(m.X1, m.X2), Hi(m.X1, m.X2), j)});
    if (m.X1 == m.X2) {
      TRangeBucket& v = index.At(index.ExactVertical, m.X1);
      entries[j].push_back({&v, v.Add(Lo(m.Y1, m.Y2), Hi(m.Y1, m.Y2), j)});
    }
  }
  auto drop = [&](int j) {
    for (auto& e : entries[j]) e.Bucket->Remove(e.It);
    entries[j].clear();
  };
  std::vector<int> later;
  for (int i = 0; i < count; ++i) {
    if (!alive[i]) continue;
    drop(i);  // never offered again: only later nodes are
    TSegmentNode& n = list[i];
    int after = i;
    for (;;) {
      // The later nodes, from `after` on, that may join n as it is now.
      later.clear();
      auto take = [&](int j) {
        if (j > after && alive[j]) later.push_back(j);
      };
      TKey k;
      if (!KeyOf(n, k)) break;
      index.Around(k, [&](const TRangeBucket& b) {
        b.Touching(Lo(n.X1, n.X2), Hi(n.X1, n.X2), take);
      });
      if (n.X1 == n.X2)
        if (const TRangeBucket* b = TSegmentIndex::Find(index.ExactVertical, n.X1))
          b->Touching(Lo(n.Y1, n.Y2), Hi(n.Y1, n.Y2), take);
      std::sort(later.begin(), later.end());
      later.erase(std::unique(later.begin(), later.end()), later.end());
      bool changed = false;
      for (int j : later) {
        after = j;
        if (OfferPair(n, list[j], rule)) {
          alive[j] = 0;
          drop(j);
          changed = true;
          break;
        }
      }
      if (!changed) break;
    }
  }
  TSegmentList kept;
  kept.reserve(count);
  for (int j = 0; j < count; ++j)
    if (alive[j]) kept.push_back(list[j]);
  list = std::move(kept);
}

auto OverlapRule = [](TSegmentNode& n, const TSegmentNode& m, auto lo, auto hi, bool carry) {
  return JoinOverlap(n, m, lo, hi, carry);
};
auto TouchRule = [](TSegmentNode& n, const TSegmentNode& m, auto lo, auto hi, bool carry) {
  return JoinTouching(n, m, lo, hi, carry);
};
}  // namespace

TSegmentList LineNodes_MergePass(const TSegmentList& list) {
  bool changed = false;
  return Indexable(list) ? MergePassIndexed(list, changed) : MergePassPlain(list);
}

void LineNodes_JoinPass(TSegmentList& list) {
  if (Indexable(list))
    DoubleScanIndexed(list, OverlapRule);
  else
    DoubleScan(list, OverlapRule);
}

void LineNodes_FinishPass(TSegmentList& list) {
  if (Indexable(list))
    DoubleScanIndexed(list, TouchRule);
  else
    DoubleScan(list, TouchRule);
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
  s.Lines.reserve(list.size());
  for (const TSegmentNode& n : list) {
    TLine_Record l;
    l.StartPoint.X = n.X1;
    l.StartPoint.Y = n.Y1;
    l.EndPoint.X = n.X2;
    l.EndPoint.Y = n.Y2;
    BrimlightShape_AddLine(s, l);
  }
}

void BrimlightShape_MergeLines(TBrimlight_Shape& s, bool endToStart) {
  if (s.Lines.empty()) return;
  TSegmentList list = BrimlightShape_LinesToNodes(s);
  NormalizeSegments(list);
  size_t n = list.size();
  const bool indexed = Indexable(list);
  for (;;) {
    for (int k = 0; k < 10; ++k) {
      if (!indexed) {
        list = MergePassPlain(list);
        continue;
      }
      bool changed = false;
      list = MergePassIndexed(list, changed);
      if (changed) continue;
      // A pass that kept every node and replaced none found no node on
      // another: each further pass only turns the list round.
      if ((10 - 1 - k) % 2 == 1) std::reverse(list.begin(), list.end());
      break;
    }
    size_t m = list.size();
    if (m == n) break;
    n = m;
  }
  LineNodes_JoinPass(list);
  if (endToStart) LineNodes_FinishPass(list);
  // Nothing merged: the lines stay as they are. Rewriting them would reverse
  // their order on every call, so an outline prepared again (each page build,
  // each export) would come out different and a reopened result file would
  // no longer be written back byte for byte.
  if (list.size() == s.Lines.size()) return;
  BrimlightShape_NodesToLines(s, list);
}

namespace {
// Two sides are one side where one runs along the other nearer than the join
// distance: a drawing is read so (panes whose common side each draws that far
// from the other's are panes sharing it, a strip narrower than the narrowest
// cut being no glass), and the knife scores it once, whether the copies lie a
// thousandth apart (a turned drawing's corners, kept to 0.001) or a few
// hundredths (one pane drawn to a grid, the other not).
constexpr double kOneSideWithin = kJoinGap;
bool OneSide(double offStart, double offEnd) { return offStart < kOneSideWithin && offEnd < kOneSideWithin; }
// Two arcs lie no farther apart anywhere than their radii and centres differ.
bool OneCurvedSide(const TCircle_Arc_Record& a, const TCircle_Arc_Record& b) {
  return std::fabs(a.Radius - b.Radius) + std::hypot(a.Centre.X - b.Centre.X, a.Centre.Y - b.Centre.Y) <
         kOneSideWithin;
}
}  // namespace

void BrimlightShape_MergeArcs(TBrimlight_Shape& s) {
  std::vector<TCircle_Arc_Record>& arcs = s.Arcs;
  if (arcs.size() < 2) return;
  std::vector<char> gone(arcs.size(), 0);
  bool any = false;
  for (size_t i = 0; i < arcs.size(); ++i) {
    // Arcs kept as a builder wrote them, clockwise, are left to it.
    if (gone[i] || arcs[i].EndDeg < arcs[i].StartDeg) continue;
    TCircle_Arc_Record& a = arcs[i];
    for (bool grew = true; grew;) {
      grew = false;
      for (size_t j = i + 1; j < arcs.size(); ++j) {
        if (gone[j] || arcs[j].EndDeg < arcs[j].StartDeg || !OneCurvedSide(a, arcs[j])) continue;
        // The other arc's angles by whole turns beside this one's.
        const TCircle_Arc_Record& b = arcs[j];
        const double turn = 360 * std::round(((a.StartDeg + a.EndDeg) - (b.StartDeg + b.EndDeg)) / 720);
        const double lo = b.StartDeg + turn, hi = b.EndDeg + turn;
        const double common = std::min(a.EndDeg, hi) - std::max(a.StartDeg, lo);
        if (!(DegToRad(common) * a.Radius > kJoinGap)) continue;
        a.StartDeg = std::min(a.StartDeg, lo);
        a.EndDeg = std::min(std::max(a.EndDeg, hi), a.StartDeg + 360);
        a.StartRad = DegToRad(a.StartDeg);
        a.EndRad = DegToRad(a.EndDeg);
        a.SweepDeg = a.AbsSweepDeg = a.EndDeg - a.StartDeg;
        a.SweepRad = a.AbsSweepRad = a.EndRad - a.StartRad;
        gone[j] = 1;
        grew = any = true;
      }
    }
  }
  if (!any) return;
  std::vector<TCircle_Arc_Record> kept;
  for (size_t i = 0; i < arcs.size(); ++i)
    if (!gone[i]) kept.push_back(std::move(arcs[i]));
  arcs = std::move(kept);
}

void BrimlightShape_DropLinesAlongOthers(TBrimlight_Shape& s) {
  constexpr double kAlong = kOneSideWithin;
  constexpr size_t kMaxLines = 4000;  // pair against pair: larger outlines stay as merged
  std::vector<TLine_Record>& lines = s.Lines;
  if (lines.size() < 2 || lines.size() > kMaxLines) return;
  auto length = [&](size_t i) {
    return std::hypot(lines[i].EndPoint.X - lines[i].StartPoint.X, lines[i].EndPoint.Y - lines[i].StartPoint.Y);
  };
  auto low = [&](size_t i) { return std::min(lines[i].StartPoint.X, lines[i].EndPoint.X); };
  auto high = [&](size_t i) { return std::max(lines[i].StartPoint.X, lines[i].EndPoint.X); };
  std::vector<char> gone(lines.size(), 0);
  bool any = false;
  for (bool changed = true; changed;) {
    changed = false;
    std::vector<size_t> order;
    for (size_t i = 0; i < lines.size(); ++i)
      if (!gone[i]) order.push_back(i);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return low(a) < low(b); });
    for (size_t x = 0; x < order.size(); ++x)
      for (size_t y = x + 1; y < order.size() && low(order[y]) <= high(order[x]) + kAlong; ++y) {
        size_t i = order[x], j = order[y];
        if (gone[i] || gone[j]) continue;
        if (length(i) < length(j)) std::swap(i, j);  // i the longer
        const TLine_Record &a = lines[i];
        TLine_Record& b = lines[j];
        const double len = length(i);
        if (!(len > kJoinGap)) continue;
        const double ux = (a.EndPoint.X - a.StartPoint.X) / len, uy = (a.EndPoint.Y - a.StartPoint.Y) / len;
        auto off = [&](const TPoint_Record& p) {
          return std::fabs((p.X - a.StartPoint.X) * uy - (p.Y - a.StartPoint.Y) * ux);
        };
        auto at = [&](const TPoint_Record& p) { return (p.X - a.StartPoint.X) * ux + (p.Y - a.StartPoint.Y) * uy; };
        if (!OneSide(off(b.StartPoint), off(b.EndPoint))) continue;
        const double t0 = at(b.StartPoint), t1 = at(b.EndPoint);
        const double common = std::min(len, std::max(t0, t1)) - std::max(0.0, std::min(t0, t1));
        if (!(common > kJoinGap)) continue;
        const bool in0 = t0 >= -kAlong && t0 <= len + kAlong, in1 = t1 >= -kAlong && t1 <= len + kAlong;
        if (in0 && in1) {
          gone[j] = 1;
        } else {
          // b runs on past one end of a: it keeps the part beyond, from that end.
          TPoint_Record& inside = in0 ? b.StartPoint : b.EndPoint;
          const double outer = in0 ? t1 : t0;
          const TPoint_Record& end = outer > len ? a.EndPoint : a.StartPoint;
          inside.X = end.X;
          inside.Y = end.Y;
        }
        changed = any = true;
      }
  }
  if (!any) return;
  std::vector<TLine_Record> kept;
  for (size_t i = 0; i < lines.size(); ++i)
    if (!gone[i]) kept.push_back(lines[i]);
  lines = std::move(kept);
}

}  // namespace vetrix
