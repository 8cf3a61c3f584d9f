#include "shapebuild/RectangleOpenAngle_Cad.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>
#include <string_view>
#include <vector>

#include "platform/Limits.h"
#include "shapebuild/OffsetOutline.h"

namespace vetrix {

TRectangleOpenAngle_Cad::TRectangleOpenAngle_Cad(TShapeForm& form, TBuilderEnv& env)
    : TRectangleCorners_Cad("TRectangleOpenAngle_Cad", kCornerDialogFields, kCornerSideMessage,
                            form, env) {}

namespace {
// Notches that overlap on opposite corners (or pass each other within the
// narrowest cut) leave glass in several pieces, or pieces touching at a point.
constexpr std::string_view kMsgNotchesPartGlass = "开角把玻璃分成了几块，请重新输入！";

// A notch as the box it cuts out of the rectangle.
struct TCut {
  double X0, Y0, X1, Y1;
};

// True when two cuts overlap or come within the narrowest cut of each other
// in both directions: together they cut out more than two corners, and the
// glass between them may be a strip no table cuts.
bool CutsMeet(const TCut& a, const TCut& b) {
  auto near = [](double gap) { return gap < 0 || WithinNarrowestCut(gap); };
  return near(a.X0 - b.X1) && near(b.X0 - a.X1) && near(a.Y0 - b.Y1) && near(b.Y0 - a.Y1);
}

// The lines of a grid along one axis: 0, `side` and the cuts' ends, those
// within the narrowest cut of each other taken as one line (the side
// itself where it is among them, else their middle), so that no strip of glass
// or gap between cuts within that width is left. `at` maps each end to its line.
std::vector<double> GridLines(std::vector<double> ends, double side,
                              std::vector<std::pair<double, double>>& at) {
  ends.push_back(0);
  ends.push_back(side);
  std::sort(ends.begin(), ends.end());
  std::vector<double> lines;
  for (size_t i = 0; i < ends.size();) {
    size_t j = i + 1;
    while (j < ends.size() && WithinNarrowestCut(ends[j] - ends[j - 1])) ++j;
    double line = (ends[i] + ends[j - 1]) / 2;
    if (ends[i] <= 0) line = 0;
    if (ends[j - 1] >= side) line = side;
    for (size_t k = i; k < j; ++k) at.push_back({ends[k], line});
    if (lines.empty() || line > lines.back()) lines.push_back(line);
    i = j;
  }
  return lines;
}

double LineOf(const std::vector<std::pair<double, double>>& at, double v) {
  for (const auto& [end, line] : at)
    if (end == v) return line;
  return v;
}

// The corners of the glass the cuts leave of the L x W rectangle, counter-
// clockwise from the lowest corner on the left, with no corner where the way
// runs straight on. Empty with `pieces` false when no glass is left; empty
// with `pieces` true when the glass falls apart or its pieces touch at a point.
std::vector<TXY> GlassLeft(double L, double W, const std::vector<TCut>& cuts, bool& pieces) {
  pieces = false;
  std::vector<double> xe, ye;
  for (const TCut& c : cuts) {
    xe.insert(xe.end(), {c.X0, c.X1});
    ye.insert(ye.end(), {c.Y0, c.Y1});
  }
  std::vector<std::pair<double, double>> xat, yat;
  const std::vector<double> xs = GridLines(xe, L, xat), ys = GridLines(ye, W, yat);
  const size_t nx = xs.size() - 1, ny = ys.size() - 1;
  std::vector<TCut> moved;
  for (const TCut& c : cuts)
    moved.push_back({LineOf(xat, c.X0), LineOf(yat, c.Y0), LineOf(xat, c.X1), LineOf(yat, c.Y1)});
  // Which cells of the grid are glass.
  auto glass = [&](size_t i, size_t j) {
    const double x = (xs[i] + xs[i + 1]) / 2, y = (ys[j] + ys[j + 1]) / 2;
    for (const TCut& c : moved)
      if (x > c.X0 && x < c.X1 && y > c.Y0 && y < c.Y1) return false;
    return true;
  };
  // The cells' edges that have glass on their left only, as steps between
  // grid points (i, j).
  struct TStep {
    size_t fi, fj, ti, tj;
  };
  std::vector<TStep> steps;
  for (size_t i = 0; i < nx; ++i)
    for (size_t j = 0; j < ny; ++j) {
      if (!glass(i, j)) continue;
      if (j == 0 || !glass(i, j - 1)) steps.push_back({i, j, i + 1, j});
      if (i + 1 == nx || !glass(i + 1, j)) steps.push_back({i + 1, j, i + 1, j + 1});
      if (j + 1 == ny || !glass(i, j + 1)) steps.push_back({i + 1, j + 1, i, j + 1});
      if (i == 0 || !glass(i - 1, j)) steps.push_back({i, j + 1, i, j});
    }
  if (steps.empty()) return {};
  pieces = true;
  // One ring through every step, each point left by one step only.
  std::vector<int> from((nx + 1) * (ny + 1), -1);
  for (size_t k = 0; k < steps.size(); ++k) {
    int& f = from[steps[k].fi * (ny + 1) + steps[k].fj];
    if (f >= 0) return {};
    f = static_cast<int>(k);
  }
  std::vector<TXY> p;
  size_t k = 0, walked = 0;
  do {
    const TStep& s = steps[k];
    p.push_back({xs[s.fi], ys[s.fj]});
    const int next = from[s.ti * (ny + 1) + s.tj];
    if (next < 0) return {};
    k = static_cast<size_t>(next);
    ++walked;
  } while (k != 0 && walked <= steps.size());
  if (walked != steps.size()) return {};
  pieces = false;
  // Corners only where the way turns.
  std::vector<TXY> q;
  for (size_t i = 0; i < p.size(); ++i) {
    const TXY a = p[(i + p.size() - 1) % p.size()], b = p[i], c = p[(i + 1) % p.size()];
    const bool straight = (a.X == b.X && b.X == c.X) || (a.Y == b.Y && b.Y == c.Y);
    if (!straight) q.push_back(b);
  }
  const auto lowest = std::min_element(q.begin(), q.end(), [](TXY a, TXY b) {
    return a.Y < b.Y || (a.Y == b.Y && a.X < b.X);
  });
  std::rotate(q.begin(), lowest, q.end());
  return q;
}
// True when a moved loop runs back along one of its edges: a negative
// allowance took in an edge shorter than the inset of its two corners.
bool RunsBack(std::span<const TXY> net, std::span<const TXY> moved) {
  const size_t n = net.size();
  for (size_t i = 0; i < n; ++i) {
    const TXY a = net[i], b = net[(i + 1) % n];
    const TXY p = moved[i], q = moved[(i + 1) % n];
    if ((q.X - p.X) * (b.X - a.X) + (q.Y - p.Y) * (b.Y - a.Y) < -1e-9) return true;
  }
  return false;
}

// The glass the notches leave of the L x W rectangle taken in by d on every
// edge: the rectangle taken in by d with each notch grown by d, as every edge
// of the glass is a side's or a notch's. A strip narrower than 2 d between
// notches is gone from it. Empty as GlassLeft says.
std::vector<TXY> TakenIn(double L, double W, double d, const std::vector<TCut>& cuts,
                         bool& pieces) {
  pieces = false;
  if (!(L - 2 * d > 0 && W - 2 * d > 0)) return {};
  std::vector<TCut> grown;
  for (const TCut& c : cuts)
    grown.push_back({std::max(0.0, c.X0 - 2 * d), std::max(0.0, c.Y0 - 2 * d),
                     std::min(L - 2 * d, c.X1), std::min(W - 2 * d, c.Y1)});
  std::vector<TXY> P = GlassLeft(L - 2 * d, W - 2 * d, grown, pieces);
  for (TXY& p : P) p = {p.X + d, p.Y + d};
  return P;
}
}  // namespace

void TRectangleOpenAngle_Cad::BuildContour(TBrimlight_Shape& outline, int& counter) {
  if (!ReadContour()) return;
  const double L = L_, W = W_;
  const TXY N[12] = {{BL_.W, 0},          {L - BR_.W, 0},        {L - BR_.W, BR_.H},
                     {L, BR_.H},          {L, W - TR_.H},        {L - TR_.W, W - TR_.H},
                     {L - TR_.W, W},      {TL_.W, W},            {TL_.W, W - TL_.H},
                     {0, W - TL_.H},      {0, BL_.H},            {BL_.W, BL_.H}};
  // Notches whose sizes add up to a side use that side up, and notches that
  // overlap or come within the narrowest cut of each other cut out more than
  // their corners: the outline is that of the glass left, each of its edges
  // moved out by the allowance, the glass on the left of the way.
  const bool sideUsedUp = Offset_SamePoint(N[0], N[1]) || Offset_SamePoint(N[3], N[4]) ||
                          Offset_SamePoint(N[6], N[7]) || Offset_SamePoint(N[9], N[10]);
  std::vector<TCut> cuts;
  auto cut = [&cuts](double x0, double y0, double x1, double y1) {
    if (x1 > x0 && y1 > y0) cuts.push_back({x0, y0, x1, y1});
  };
  cut(0, 0, BL_.W, BL_.H);
  cut(L - BR_.W, 0, L, BR_.H);
  cut(L - TR_.W, W - TR_.H, L, W);
  cut(0, W - TL_.H, TL_.W, W);
  // A negative allowance that takes in an edge shorter than the inset of its
  // two corners makes the moved loop run back: the glass is then the one
  // taken in whole, narrow strips between notches gone, as the edger takes them.
  auto takeIn = [&] {
    bool pieces = false;
    const std::vector<TXY> P = TakenIn(L, W, -G_, cuts, pieces);
    if (P.empty())
      Message(kTitleShapeCheck, pieces ? kMsgNotchesPartGlass : kMsgZeroSize);
    else
      Offset_AddLoop(outline, P, counter);
  };
  bool meet = false;
  for (size_t i = 0; i < cuts.size(); ++i)
    for (size_t j = i + 1; j < cuts.size(); ++j) meet = meet || CutsMeet(cuts[i], cuts[j]);
  if (sideUsedUp || meet) {
    bool pieces = false;
    const std::vector<TXY> P = GlassLeft(L, W, cuts, pieces);
    // Notches that use the whole rectangle up leave no glass to cut or order;
    // notches that part it leave no one piece.
    if (P.empty()) {
      Message(kTitleShapeCheck, pieces ? kMsgNotchesPartGlass : kMsgZeroSize);
      return;
    }
    const size_t k = P.size();
    std::vector<TLineEq> m(k);
    for (size_t i = 0; i < k; ++i) {
      const TXY a = P[i], b = P[(i + 1) % k];
      const bool across = std::fabs(b.Y - a.Y) <= 1e-4;
      const TEdgeMove move = across ? (b.X > a.X ? TEdgeMove::Down : TEdgeMove::Up)
                                    : (b.Y > a.Y ? TEdgeMove::Right : TEdgeMove::Left);
      m[i] = Offset_MoveEdge({a, b, move, across ? TEdgeAxis::Horizontal : TEdgeAxis::Vertical},
                             G_);
    }
    std::vector<TXY> Q(k);
    for (size_t i = 0; i < k; ++i) Q[i] = Offset_Meet(m[(i + k - 1) % k], m[i], P[i]);
    if (G_ < 0 && RunsBack(P, Q)) return takeIn();
    Offset_AddLoop(outline, Q, counter);
    return;
  }
  using M = TEdgeMove;
  using X = TEdgeAxis;
  const TOffsetEdge edges[12] = {
      {N[0], N[1], M::Down, X::Horizontal},     // bottom
      {N[1], N[2], M::Right, X::Vertical},      // bottom-right wall
      {N[2], N[3], M::Down, X::Horizontal},     // bottom-right floor
      {N[3], N[4], M::Right, X::Vertical},      // right
      {N[4], N[5], M::Up, X::Horizontal},       // top-right floor
      {N[5], N[6], M::Right, X::Vertical},      // top-right wall
      {N[6], N[7], M::Up, X::Horizontal},       // top
      {N[7], N[8], M::Left, X::Vertical},       // top-left wall
      {N[8], N[9], M::Up, X::Horizontal},       // top-left floor
      {N[9], N[10], M::Left, X::Vertical},      // left
      {N[10], N[11], M::Down, X::Horizontal},   // bottom-left floor
      {N[11], N[0], M::Left, X::Vertical},      // bottom-left wall
  };
  TLineEq m[12];
  for (int i = 0; i < 12; ++i) m[i] = Offset_MoveEdge(edges[i], G_);
  TXY Q[12];
  for (int i = 0; i < 12; ++i) Q[i] = N[i];
  // One notch: main edges a (before) and b (after), its wall and floor lines in
  // the order of the loop (e1, e2), its points i, j, k.
  auto notch = [&](int a, int e1, int e2, int b, int i, int j, int k) {
    const bool absent = Offset_SamePoint(N[i], N[j]) || Offset_SamePoint(N[j], N[k]) ||
                        Offset_SamePoint(N[i], N[k]);
    if (absent) {
      Q[i] = Q[j] = Q[k] = Offset_Meet(m[a], m[b], N[i]);
    } else {
      Q[i] = Offset_Meet(m[a], m[e1], N[i]);
      Q[j] = Offset_Meet(m[e1], m[e2], N[j]);
      Q[k] = Offset_Meet(m[e2], m[b], N[k]);
    }
  };
  notch(0, 1, 2, 3, 1, 2, 3);    // bottom-right
  notch(3, 4, 5, 6, 4, 5, 6);    // top-right
  notch(6, 7, 8, 9, 7, 8, 9);    // top-left
  notch(9, 10, 11, 0, 10, 11, 0);  // bottom-left
  if (G_ < 0 && RunsBack(N, Q)) return takeIn();
  Offset_AddLoop(outline, Q, counter);
}

}  // namespace vetrix
