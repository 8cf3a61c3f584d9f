// The staged sheet fill: strips across the sheet, stacked from the Y trim,
// each led by a block of one piece kind and completed by the strip remainder
// fill. Both searches are depth-first with backtracking over the working
// strips of the sheet; they book and give back quantities in the piece table
// as they go and allocate nothing once the strip arrays have their size.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "optimiser/Big_Peice.h"
#include "optimiser/Solution.h"
#include "optimiser/StripMemo.h"

namespace vetrix {

namespace {

constexpr double kGoodEnough = 0.99;  // a fill this full ends the strip search

TPieceHot& PieceOf(TRunState& R, int run) { return R.PieceHot[static_cast<std::size_t>(run)]; }

// Books q pieces (gives them back for q < 0) in the hot copy of the piece
// table; the piece table itself takes the fill's net booking at its end
// (SyncPieceTable), so the search touches one small array only.
void Book(TRunState& R, int run, int q) {
  if (run < 0 || q == 0) return;
  R.PieceHot[static_cast<std::size_t>(run)].Remaining -= q;
}

void FillStripRemainder(TRunState& R, TBigpeice& S, int i);

// Carries the counts the fill booked in the hot copy over to the piece table.
void SyncPieceTable(TRunState& R) {
  for (std::size_t k = 0; k < R.PieceHot.size() && k < R.PeiceTable.size(); ++k) {
    TPeice& p = R.PeiceTable[k];
    const int q = p.Remaining - R.PieceHot[k].Remaining;
    p.Remaining -= q;
    p.Placed += q;
  }
}

double XSize(TRunState& R, int run, bool mark) {
  const TPieceHot& p = PieceOf(R, run);
  return mark ? p.LayoutWidth : p.LayoutLength;
}
double YSize(TRunState& R, int run, bool mark) {
  const TPieceHot& p = PieceOf(R, run);
  return mark ? p.LayoutLength : p.LayoutWidth;
}

bool MayRotate(TRunState& R, int run) { return run >= 0 && PieceOf(R, run).Rotate; }

// A piece that may not rotate keeps its direction on a sheet tried turned.
bool InitialMark(TRunState& R, const TBigpeice& S, int run) { return S.Turned && !PieceOf(R, run).Rotate; }

void ClearWorkRect(TWorkRect& r) {
  r.Used = false;
  r.OrderPos = 0;
  r.Mark = false;
  r.RunIndex = -1;
}

TWorkLine NewWorkLine() {
  TWorkLine line;
  line.Rects.resize(3);
  for (TWorkRect& r : line.Rects) ClearWorkRect(r);
  return line;
}

TWorkRect& Lead(TBigpeice& S, int i) { return S.Strips[static_cast<std::size_t>(i)].Rects[0]; }

bool StripInUse(const TBigpeice& S, int i) {
  return i < static_cast<int>(S.Strips.size()) && !S.Strips[static_cast<std::size_t>(i)].Rects.empty() &&
         S.Strips[static_cast<std::size_t>(i)].Rects[0].Used;
}

int LastStripInUse(const TBigpeice& S) {
  int i = 0;
  while (StripInUse(S, i)) ++i;
  return i - 1;
}

int Remaining(TRunState& R, const TBigpeice& S, int pos) { return PieceOf(R, Bigpeice_PieceAt(R, S, pos)).Remaining; }

// ---- strip search helpers -------------------------------------------------------

void Bigpeice_StripsDepth(TBigpeice& S) {
  double d = 0;
  for (int i = 0; StripInUse(S, i); ++i) d += Lead(S, i).BlockWidth;
  S.StripsDepth = d;
  S.DepthRatio = S.FrameWidth > 0 ? d / S.FrameWidth : 0.0;
}

int Bigpeice_FitCount(TRunState& R, TBigpeice& S, TWorkRect& rect, int p, bool m, double a, double b) {
  const int run = Bigpeice_PieceAt(R, S, p);
  const double xs = XSize(R, run, m);
  const double ys = YSize(R, run, m);
  const int rem = PieceOf(R, run).Remaining;
  int across = static_cast<int>(std::trunc(b / xs));
  int along = static_cast<int>(std::trunc(a / ys));
  if (across > rem) across = rem;
  if (along > rem) along = rem;
  const double rest = b - xs;
  if (rest > 0 && rest < S.BreakDistance) across = 0;
  if (rest < 0 || across < 1) along = 0;
  if (along < 0) along = 0;
  rect.BlockLength = xs;
  rect.BlockWidth = along * ys;
  return along;
}

bool Bigpeice_TryStrip(TRunState& R, TBigpeice& S, int s, double depth, double length) {
  TWorkRect& L = Lead(S, s);
  if (L.OrderPos > S.WindowEnd) return false;
  L.Along = Bigpeice_FitCount(R, S, L, L.OrderPos, L.Mark, depth, length);
  if (L.Along < 1 && !L.Mark && MayRotate(R, Bigpeice_PieceAt(R, S, L.OrderPos))) {
    L.Mark = true;
    L.Along = Bigpeice_FitCount(R, S, L, L.OrderPos, L.Mark, depth, length);
  }
  L.Across = 1;
  return L.Along > 0;
}

bool Bigpeice_NextStripPeice(TRunState& R, TBigpeice& S, int s, double depth, double length) {
  TWorkRect& L = Lead(S, s);
  if (L.OrderPos > S.WindowEnd) return false;
  L.RunIndex = Bigpeice_PieceAt(R, S, L.OrderPos);
  if (Bigpeice_TryStrip(R, S, s, depth, length)) {
    L.Used = true;
    return true;
  }
  for (;;) {
    L.OrderPos += 1;
    if (L.OrderPos > S.WindowEnd) {
      L.Mark = false;
      L.Used = false;
      return false;
    }
    const int run = Bigpeice_PieceAt(R, S, L.OrderPos);
    if (PieceOf(R, run).Remaining <= 0) continue;
    L.Mark = InitialMark(R, S, run);
    L.RunIndex = run;
    if (Bigpeice_TryStrip(R, S, s, depth, length)) {
      L.Used = true;
      return true;
    }
  }
}

bool Bigpeice_AddStrips(TRunState& R, TBigpeice& S, int a, double d, double b) {
  bool added = false;
  while (d >= R.MinPeiceSide) {
    if (a + 1 >= static_cast<int>(S.Strips.size())) S.Strips.resize(static_cast<std::size_t>(a + 2), NewWorkLine());
    const TWorkRect& prev = Lead(S, a);
    TWorkRect& N = Lead(S, a + 1);
    if (prev.Mark || !MayRotate(R, prev.RunIndex)) {
      N.OrderPos = prev.OrderPos + 1;
      N.Mark = false;
      if (N.OrderPos <= S.WindowEnd) {
        N.RunIndex = Bigpeice_PieceAt(R, S, N.OrderPos);
        N.Mark = InitialMark(R, S, N.RunIndex);
      }
    } else {
      N.OrderPos = prev.OrderPos;
      N.Mark = true;
    }
    if (!Bigpeice_NextStripPeice(R, S, a + 1, d, b)) break;
    N.Used = true;
    N.RunIndex = Bigpeice_PieceAt(R, S, N.OrderPos);
    N.Quantity = N.Across * N.Along;
    Book(R, N.RunIndex, N.Quantity);
    Bigpeice_StripsDepth(S);
    a += 1;
    d = S.FrameUsableWidth - S.StripsDepth;
    added = true;
  }
  return added;
}

void Bigpeice_FirstStrip(TRunState& R, TBigpeice& S) {
  TWorkRect& L = Lead(S, 0);
  L.OrderPos = S.OrderPos;
  L.RunIndex = Bigpeice_PieceAt(R, S, L.OrderPos);
  L.Mark = InitialMark(R, S, L.RunIndex);
  if (!Bigpeice_TryStrip(R, S, 0, S.FrameUsableWidth, S.FrameUsableLength)) {
    L.Used = false;
    return;
  }
  L.Used = true;
  L.Quantity = L.Across * L.Along;
  Book(R, L.RunIndex, L.Quantity);
  Bigpeice_AddStrips(R, S, 0, S.FrameUsableWidth - L.BlockWidth, S.FrameUsableLength);
}

bool Bigpeice_ShrinkStrip(TRunState& R, TBigpeice& S, int s) {
  TWorkRect& L = Lead(S, s);
  const int q = L.Quantity;
  L.Along -= 1;
  bool ok = false;
  if (L.Along > 0) {
    L.Quantity = L.Across * L.Along;
    Book(R, L.RunIndex, -(q - L.Quantity));
    ok = true;
  } else {
    Book(R, L.RunIndex, -q);
    L.Quantity = 0;
    if (!L.Mark && MayRotate(R, L.RunIndex)) {
      L.Used = false;
      Bigpeice_StripsDepth(S);
      L.Mark = true;
      L.Along = Bigpeice_FitCount(R, S, L, L.OrderPos, true, S.FrameUsableWidth - S.StripsDepth, S.FrameUsableLength);
      if (L.Along >= 1) {
        L.Used = true;
        L.Across = 1;
        L.Quantity = L.Across * L.Along;
        Book(R, L.RunIndex, L.Quantity);
        ok = true;
      }
    }
  }
  if (!ok) {
    L.Used = false;
    L.Mark = false;
    L.RunIndex = -1;
    return false;
  }
  L.BlockLength = L.Across * XSize(R, L.RunIndex, L.Mark);
  L.BlockWidth = L.Along * YSize(R, L.RunIndex, L.Mark);
  return true;
}

// ---- offcuts of a candidate -----------------------------------------------------

void Bigpeice_InsertOffcut(TOffcutEntries& e, double length, double width, double usable) {
  for (int i = 0; i < 4; ++i) {
    if (e[static_cast<std::size_t>(i)].UsableArea < usable) {
      for (int k = 3; k > i; --k) e[static_cast<std::size_t>(k)] = e[static_cast<std::size_t>(k - 1)];
      TOffcutEntry& t = e[static_cast<std::size_t>(i)];
      t.Length = length;
      t.Width = width;
      t.Area = t.AreaCopy = length * width;
      t.UsableArea = usable;
      return;
    }
  }
}

// ---- committed layout from the working strips -----------------------------------

void SaveWorkStrips(TBigpeice& S) {
  FreeStrips(S.BestStrips);
  S.BestStrips.resize(S.Strips.size());
  for (std::size_t i = 0; i < S.Strips.size(); ++i) {
    const TWorkLine& w = S.Strips[i];
    TBP_Line& t = S.BestStrips[i];
    t.Area = w.Area;
    t.LeadAlong = w.LeadAlong;
    t.Depth = w.Depth;
    t.AxisCode.clear();
    t.Rects.resize(w.Rects.size());
    for (std::size_t j = 0; j < w.Rects.size(); ++j) {
      const TWorkRect& r = w.Rects[j];
      TFill_Rectangle& f = t.Rects[j];
      f.Peice = TPeice();
      f.Used = r.Used;
      f.OrderPos = r.OrderPos;
      f.RectText.clear();
      f.Peice.RunIndex = r.RunIndex;
      f.Peice.Mark = r.Mark;
      f.Peice.Across = r.Across;
      f.Peice.Along = r.Along;
      f.Peice.Quantity = r.Quantity;
      f.Peice.BlockLength = r.BlockLength;
      f.Peice.BlockWidth = r.BlockWidth;
      f.Peice.BlockArea = r.BlockArea;
    }
  }
}

void Bigpeice_SaveBest(TRunState& R, TBigpeice& S) {
  if (!Bigpeice_BetterThan(R, S)) return;
  Bigpeice_ComputeOffcuts(R, S);
  S.BestOffcuts = S.Offcuts;
  SaveWorkStrips(S);
  S.BestKind = S.StockKind;
  S.BestRate = S.Utilisation;
  S.BestTurned = S.Turned;
  S.BestArea = S.UsedArea;
  S.KindBestArea = S.UsedArea;
  S.Threshold = S.Utilisation;
  S.AcceptFloor = 0.8 * S.BestRate;
}

void Bigpeice_ReturnAllStrips(TRunState& R, TBigpeice& S) {
  for (TWorkLine& line : S.Strips)
    for (TWorkRect& r : line.Rects)
      if (r.Used) {
        Book(R, r.RunIndex, -r.Quantity);
        r.Used = false;
      }
}

inline int FitInStripPlain(TRunState& R, TBigpeice& S, TWorkRect& rect, int p, bool m, double r, double d, double x) {
  const int run = Bigpeice_PieceAt(R, S, p);
  const double xs = XSize(R, run, m);
  const double ys = YSize(R, run, m);
  const int rem = PieceOf(R, run).Remaining;
  int across = static_cast<int>(std::trunc(x / xs));
  int along = static_cast<int>(std::trunc(d / ys));
  if (across > rem) across = rem;
  if (along > rem) along = rem;
  const double rest = x - xs;
  if (rest > 0 && rest < S.BreakDistance) across = 0;
  if (rest < 0 || across < 1) along = 0;
  if (along < 0) along = 0;
  rect.BlockLength = xs;
  rect.BlockWidth = along * ys;
  if (d * r > rect.BlockWidth) {
    rect.BlockWidth = 0;
    return 0;
  }
  return along;
}

// FitInStrip of the strip remainder search, at the depth and acceptance ratio
// of the pass that Bigpeice_PrepareStripPass prepared: the same answer from the
// pass's fit table f (f.Exact), without dividing. Pieces along X only matter
// through "at least one", which for x >= xs always holds.
inline int FitInDepth(const TStripFit& f, int rem, double x, double breakDistance, double need, TWorkRect& rect) {
  int along = f.AlongInDepth;
  if (along > rem) along = rem;
  const double rest = x - f.XSize;
  if (rest < 0 || rem < 1 || (rest > 0 && rest < breakDistance)) along = 0;
  if (along < 0) along = 0;
  rect.BlockLength = f.XSize;
  rect.BlockWidth = along * f.YSize;
  if (need > rect.BlockWidth) {
    rect.BlockWidth = 0;
    return 0;
  }
  return along;
}

// A margin far above the rounding of a product and a quotient of doubles.
constexpr double kClearlyMore = 1.0 + 1e-9;

// Pieces of run h along X in a block a pieces deep that fits the free length
// x (0: none); the block's sizes are set only when it fits.
inline int FitAlongHot(const TPieceHot& h, bool m, int a, double x, double breakDistance, TWorkRect& rect) {
  if (a <= 0) return 0;
  const double xs = m ? h.LayoutWidth : h.LayoutLength;
  const double ys = m ? h.LayoutLength : h.LayoutWidth;
  const int rem = h.Remaining;
  const int byQty = a == 1 ? rem : rem / a;  // a > 0: the quotient truncated, as in floating point
  // n is the smaller of byQty and the pieces along the length, trunc(x / xs).
  // When x clearly holds byQty pieces, the quotient (rounded as it may be) is
  // at least byQty and the division is not needed.
  int n = byQty;
  if (!(xs > 0 && byQty >= 0 && x >= static_cast<double>(byQty) * xs * kClearlyMore)) {
    const int along = static_cast<int>(std::trunc(x / xs));
    if (along < n) n = along;
  }
  double rest = x - n * xs;
  if (rest < 0) return 0;
  while (rest < breakDistance && rest > 0) {
    n -= 1;
    rest = x - n * xs;
  }
  if (n <= 0) return 0;
  rect.BlockLength = n * xs;
  rect.BlockWidth = a * ys;
  return n;
}

inline int FitAlong(TRunState& R, TBigpeice& S, TWorkRect& rect, int p, int a, double x, bool m) {
  if (a <= 0) return 0;
  return FitAlongHot(PieceOf(R, Bigpeice_PieceAt(R, S, p)), m, a, x, S.BreakDistance, rect);
}

// ---- strip remainder fill helpers ---------------------------------------------

std::vector<TWorkRect>& RectsOf(TBigpeice& S, int i) { return S.Strips[static_cast<std::size_t>(i)].Rects; }

// The share of the usable length the strip's blocks take. The search compares
// it only when an arrangement ties with the best one in area, so it is worked
// out there and once as the fill ends, not at every step.
double LengthRatio(const TBigpeice& S) {
  return S.FrameUsableLength > 0 ? S.StripLength / S.FrameUsableLength : 0.0;
}

void Bigpeice_SaveStripBest(TBigpeice& S, int i) {
  const std::vector<TWorkRect>& rects = RectsOf(S, i);
  S.BestStripRects.assign(rects.begin(), rects.end());
  for (TWorkRect& r : S.BestStripRects)
    if (!r.Used) {
      r.OrderPos = -1;
      r.RunIndex = -1;
    }
}

void Bigpeice_ReturnStripRects(TRunState& R, TBigpeice& S, int i) {
  for (TWorkRect& r : RectsOf(S, i))
    if (r.Used) {
      Book(R, r.RunIndex, -r.Quantity);
      r.Used = false;
    }
}

void Bigpeice_RestoreStripBest(TRunState& R, TBigpeice& S, int i) {
  Bigpeice_ReturnStripRects(R, S, i);
  std::vector<TWorkRect>& rects = RectsOf(S, i);
  if (rects.size() < S.BestStripRects.size()) {
    const std::size_t old = rects.size();
    rects.resize(S.BestStripRects.size());
    for (std::size_t j = old; j < rects.size(); ++j) ClearWorkRect(rects[j]);
  }
  for (std::size_t j = 0; j < rects.size(); ++j) {
    if (j < S.BestStripRects.size()) {
      rects[j] = S.BestStripRects[j];
      if (rects[j].Used) Book(R, rects[j].RunIndex, rects[j].Quantity);
    } else {
      rects[j].Used = false;
      rects[j].OrderPos = -1;
      rects[j].RunIndex = -1;
    }
  }
}

// One pass of the strip remainder search over strip i at the acceptance ratio
// that Bigpeice_PrepareStripPass prepared. The search is depth-first over the
// rectangles after the lead: the last rectangle in use gives up one column at
// a time and, once empty, takes the next piece of the order that fits; after
// every change the free length is filled again greedily and the arrangement
// is judged. The pass keeps the strip's figures and the pass data in locals
// and writes them back as it ends; the rectangles are the strip's own.
class TStripPass {
 public:
  TStripPass(TRunState& R, TBigpeice& S, int i)
      : R_(R), S_(S), line_(S.Strips[static_cast<std::size_t>(i)]), rects_(line_.Rects), i_(i),
        order_(S.OrderPieces.data()), hot_(R.PieceHot.data()), fits_(S.PassFits), minLength_(S.PassMinLength.data()),
        nextShorter_(S.PassNextShorter.data()), lastPos_(S.LastOrderPos), usable_(S.FrameUsableLength), need_(S.DepthNeed),
        breakDistance_(S.BreakDistance), minSide_(R.MinPeiceSide), turned_(S.Turned), iterations_(S.StripIterations),
        budget_(S.InnerBudget), bestArea_(S.BestStripArea), bestRatio_(S.BestStripRatio), slots_(S.StripSlots) {
    Attach();
  }

  void Run() {
    Start();
    Judge(0);
    // The rectangles in use are always the first ones of the strip; last is the
    // index of the last of them, kept as the search changes the strip.
    int last = -1;
    while (last + 1 < size_ && rects_[static_cast<std::size_t>(last + 1)].Used) ++last;
    for (;;) {
      int j = -1;
      for (;;) {
        j = last;
        if (j < 0) return Finish();
        const bool ok = Shrink(j);
        Judge(j);
        if (ok) {
          if (Add(j, usable_ - length_, last)) Judge(j + 1);
          continue;
        }
        last = j - 1;
        if (j == 0) return Finish();
        break;
      }
      bool placed = false;
      {
        TWorkRect& r = W_[j];
        r.OrderPos += 1;
        if (r.OrderPos > lastPos_) {
          r.Mark = false;
          r.Used = false;
        } else {
          r.RunIndex = order_[r.OrderPos];
          r.Mark = turned_ && !hot_[r.RunIndex].Rotate;
          placed = Next(j, usable_ - length_);
        }
        if (placed) {
          r.Quantity = r.Along * r.Across;
          Book(r.RunIndex, r.Quantity);
        }
      }
      if (placed) {
        Judge(j);
        if (Add(j, usable_ - length_, last)) Judge(j + 1);
      }
      const bool hit = iterations_ > budget_;
      S_.StripBudgetHit = hit;
      const TWorkRect& L = W_[0];
      if (!(L.Used && L.Across >= 1 && !hit) || R_.LayoutStopped) return Finish();
    }
  }

 private:
  // Points at the strip's rectangles and makes the running sums as long.
  void Attach() {
    W_ = rects_.data();
    size_ = static_cast<int>(rects_.size());
    if (S_.StripSumLength.size() < rects_.size()) {
      S_.StripSumLength.resize(rects_.size());
      S_.StripSumArea.resize(rects_.size());
    }
    sumLength_ = S_.StripSumLength.data();
    sumArea_ = S_.StripSumArea.data();
  }

  void Finish() {
    // The pass's judgements count as fill work once it ends: a pass judges
    // little more than the strip's budget, so the clock is still read often.
    const int judged = iterations_ - S_.StripIterations;
    R_.Counters.Judged += judged;
    R_.FillTick(judged);
    S_.StripLength = length_;
    line_.Area = area_;
    S_.StripIterations = iterations_;
    S_.BestStripArea = bestArea_;
    S_.BestStripRatio = bestRatio_;
    S_.StripSlots = slots_;
  }

  // Every rectangle the pass books or gives back is in use and has its piece.
  void Book(int run, int q) { hot_[run].Remaining -= q; }
  bool MayRotate(int run) const { return run >= 0 && hot_[run].Rotate; }

  // FitInStrip at the pass's depth and ratio for order position p (piece run).
  int Fit(TWorkRect& rect, int p, int run, bool m, double x) {
    const TStripFit& f = fits_[static_cast<std::size_t>(run) * 2 + (m ? 1 : 0)];
    if (!f.Exact) return FitInStripPlain(R_, S_, rect, p, m, S_.AcceptRatio, depth_, x);
    return FitInDepth(f, hot_[run].Remaining, x, breakDistance_, need_, rect);
  }

  bool TryRect(TWorkRect& rect, double length) {
    if (rect.OrderPos > lastPos_) return false;
    const int run = order_[rect.OrderPos];
    rect.Along = Fit(rect, rect.OrderPos, run, rect.Mark, length);
    if (rect.Along < 1 && !rect.Mark && MayRotate(run)) {
      rect.Mark = true;
      rect.Along = Fit(rect, rect.OrderPos, run, true, length);
    }
    rect.Across = 1;
    return rect.Along > 0;
  }

  // Places rectangle j: the piece at its order position if it fits the free
  // length, else the next one of the order that does.
  bool Next(int j, double length) {
    TWorkRect& rect = W_[j];
    if (rect.OrderPos > lastPos_) return false;
    rect.RunIndex = order_[rect.OrderPos];
    // The try fails for a position that cannot fit the free length.
    if (minLength_[rect.OrderPos] <= length && TryRect(rect, length)) {
      rect.Across = FitAlongHot(hot_[rect.RunIndex], rect.Mark, rect.Along, length, breakDistance_, rect);
      rect.Used = true;
      return true;
    }
    const double depth = depth_;
    int pos = rect.OrderPos;
    for (;;) {
      // Positions whose piece cannot fill enough of the depth within the free
      // length fail every try below: the pass links each position to the next
      // one that may fit a shorter length (see Bigpeice_PrepareStripPass).
      pos += 1;
      while (pos <= lastPos_ && !(minLength_[pos] <= length)) pos = nextShorter_[pos];
      if (pos > lastPos_) {
        rect.OrderPos = lastPos_ + 1;
        rect.Mark = false;
        rect.Used = false;
        return false;
      }
      const int run = order_[pos];
      const TPieceHot& h = hot_[run];
      if (h.Remaining <= 0) continue;
      // A piece that may not rotate keeps its direction on a sheet tried turned.
      const bool mark = turned_ && !h.Rotate;
      // A piece that fits the free rectangle in no orientation it may take fails
      // the tries below; passing it over saves their arithmetic.
      const bool fitsAsMarked = mark ? (h.LayoutWidth <= length && h.LayoutLength <= depth)
                                     : (h.LayoutLength <= length && h.LayoutWidth <= depth);
      const bool fitsTurned = !mark && h.Rotate && h.LayoutWidth <= length && h.LayoutLength <= depth;
      if (!fitsAsMarked && !fitsTurned) continue;
      rect.OrderPos = pos;
      rect.RunIndex = run;
      rect.Mark = mark;
      if (TryRect(rect, length)) {
        rect.Across = FitAlongHot(h, rect.Mark, rect.Along, length, breakDistance_, rect);
        rect.Used = true;
        return true;
      }
    }
  }

  // Adds blocks after rectangle j while the free length x takes one; last is
  // left at the last rectangle in use.
  bool Add(int j, double x, int& last) {
    bool added = false;
    while (x >= minSide_) {
      if (static_cast<std::size_t>(j + 2) > slots_) slots_ = static_cast<std::size_t>(j + 2);
      if (j + 1 >= size_) {
        rects_.emplace_back();
        ClearWorkRect(rects_.back());
        Attach();
      }
      const TWorkRect& prev = W_[j];
      TWorkRect& N = W_[j + 1];
      if (prev.Mark || !MayRotate(prev.RunIndex)) {
        N.OrderPos = prev.OrderPos + 1;
        N.Mark = false;
        if (N.OrderPos <= lastPos_) {
          N.RunIndex = order_[N.OrderPos];
          N.Mark = turned_ && !hot_[N.RunIndex].Rotate;
        }
      } else {
        N.OrderPos = prev.OrderPos;
        N.Mark = true;
      }
      if (!Next(j + 1, x)) break;
      N.Used = true;
      N.RunIndex = order_[N.OrderPos];
      N.Quantity = N.Across * N.Along;
      Book(N.RunIndex, N.Quantity);
      // The rectangles before N are the ones in use and length_ is their
      // length summed in order, so adding N's continues that same sum.
      length_ += N.BlockLength;
      j += 1;
      x = usable_ - length_;
      added = true;
    }
    last = j;
    return added;
  }

  // Rectangle j gives up a column; an empty one that may still turn is tried
  // turned (not the lead). False: it is empty.
  bool Shrink(int j) {
    TWorkRect& r = W_[j];
    const int q = r.Quantity;
    r.Across -= 1;
    bool ok = false;
    if (r.Across > 0) {
      r.Quantity = r.Across * r.Along;
      Book(r.RunIndex, -(q - r.Quantity));
      ok = true;
    } else {
      Book(r.RunIndex, -q);
      r.Quantity = 0;
      if (!r.Mark && MayRotate(r.RunIndex) && j != 0) {
        r.Used = false;
        // The rectangles before j are as the last judgement summed them.
        length_ = sumLength_[j - 1];
        r.Mark = true;
        const double f = usable_ - length_;
        const int run = order_[r.OrderPos];
        r.Along = Fit(r, r.OrderPos, run, true, f);
        if (r.Along >= 1) {
          r.Across = FitAlongHot(hot_[run], true, r.Along, f, breakDistance_, r);
          r.Used = true;
          r.Quantity = r.Across * r.Along;
          Book(r.RunIndex, r.Quantity);
          ok = r.Across > 0;
        }
      }
    }
    if (!ok) {
      r.Used = false;
      if (j > 0) {
        r.Mark = false;
        r.RunIndex = -1;
      }
      return false;
    }
    const TPieceHot& h = hot_[r.RunIndex];
    r.BlockLength = r.Across * (r.Mark ? h.LayoutWidth : h.LayoutLength);
    r.BlockWidth = r.Along * (r.Mark ? h.LayoutLength : h.LayoutWidth);
    return true;
  }

  void Start() {
    for (int j = 1; j < size_; ++j) ClearWorkRect(W_[j]);
    TWorkRect& L = W_[0];
    depth_ = L.BlockWidth;
    S_.StripDepth = depth_;
    L.RunIndex = order_[L.OrderPos];
    L.Across = FitAlongHot(hot_[L.RunIndex], L.Mark, L.Along, usable_, breakDistance_, L);
    L.Used = true;
    L.Quantity = L.Across * L.Along;
    Book(L.RunIndex, L.Quantity);
    length_ = L.BlockLength;  // the lead is the one rectangle in use
    int last = 0;
    Add(0, usable_ - length_, last);
  }

  // Judges the arrangement; the rectangles before `from` have not changed
  // since the last judgement of the pass, so their running sums of length and
  // area stand and the totals come out as a sum from the first one would.
  void Judge(int from) {
    double l = from > 0 ? sumLength_[from - 1] : 0.0;
    double a = from > 0 ? sumArea_[from - 1] : 0.0;
    for (int k = from; k < size_; ++k) {
      TWorkRect& r = W_[k];
      if (!r.Used) break;
      r.BlockArea = r.BlockLength * r.BlockWidth;
      l += r.BlockLength;
      a += r.BlockArea;
      sumLength_[k] = l;
      sumArea_[k] = a;
    }
    length_ = l;
    area_ = a;
    iterations_ += 1;
    // The share of the usable length is compared only when an arrangement
    // ties with the best one in area.
    if (a > bestArea_) {
      bestArea_ = a;
      bestRatio_ = Ratio();
      Bigpeice_SaveStripBest(S_, i_);
    } else if (a == bestArea_) {
      const double ratio = Ratio();
      if (ratio < bestRatio_) {
        bestRatio_ = ratio;
        Bigpeice_SaveStripBest(S_, i_);
      }
    }
  }
  double Ratio() const { return usable_ > 0 ? length_ / usable_ : 0.0; }

  TRunState& R_;
  TBigpeice& S_;
  TWorkLine& line_;
  std::vector<TWorkRect>& rects_;
  const int i_;
  const int* const order_;
  TPieceHot* const hot_;
  const TStripFit* const fits_;
  const double* const minLength_;
  const int* const nextShorter_;
  const int lastPos_;
  const double usable_, need_, breakDistance_, minSide_;
  const bool turned_;
  double depth_ = 0;
  TWorkRect* W_ = nullptr;
  int size_ = 0;
  double* sumLength_ = nullptr;
  double* sumArea_ = nullptr;
  double length_ = 0, area_ = 0;
  int iterations_;
  const int budget_;
  double bestArea_, bestRatio_;
  std::size_t slots_;
};

// ---- remembered strip remainder fills -------------------------------------------

TStripMemo& MemoOf(TRunState& R) {
  if (!R.StripMemo) R.StripMemo = std::make_unique<TStripMemo>();
  return *R.StripMemo;
}

// The remainder fill ends its passes once the acceptance ratio falls below
// AcceptFloor; the ratios it checks follow a fixed sequence, so what the floor
// changes is only the first checked ratio below it.
std::int64_t FloorStep(double floor) {
  double ratio = 1.0;
  const double step = ratio / 10;
  std::int64_t n = 0;
  while (ratio >= 0.0001) {
    ratio -= step;
    if (ratio <= 0.7 && ratio > 0.3) ratio = 0.3;
    if (ratio < floor) return n;
    n += 1;
  }
  return n;
}

// The smallest acceptance ratio a remainder fill may search with: the fill's
// passes follow the same fixed sequence of ratios and stop below the floor
// (unless few pieces are left) or below the smallest ratio.
double LowestPassRatio(double floor, bool fewLeft) {
  double ratio = 1.0;
  const double step = ratio / 10;
  for (;;) {
    const double searched = ratio;
    ratio -= step;
    if (ratio <= 0.7 && ratio > 0.3) ratio = 0.3;
    if ((!fewLeft && ratio < floor) || !(ratio >= 0.0001)) return searched;
  }
}

std::int64_t Bits(double v) {
  std::int64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// Every value the remainder fill of strip i reads, with the strip's blocks given
// back: the lead block, the frame, the settings of the fill and the counts of
// the pieces at the lead's order position and after it that could stand in the
// strip's depth (the others are passed over whatever their count). A count is
// only ever compared with numbers of pieces that fit into the strip, which the
// strip's area bounds, and falls during the fill by at most that bound; counts
// above twice the bound therefore lead to the same fill and are keyed alike.
void RemainderKey(TRunState& R, TBigpeice& S, int i, std::vector<std::int64_t>& key) {
  const TWorkLine& line = S.Strips[static_cast<std::size_t>(i)];
  const TWorkRect& L = line.Rects[0];
  const double depth = line.Depth;
  key.clear();
  // The fill widens the lead over the strip length and sets its length anew;
  // only when it cannot widen it does the length the lead came with count.
  TWorkRect widened = L;
  widened.Along = line.LeadAlong;
  const bool leadLengthRead = FitAlong(R, S, widened, L.OrderPos, line.LeadAlong, S.FrameUsableLength, L.Mark) <= 0;
  key.insert(key.end(), {L.OrderPos, L.Mark ? 1 : 0, line.LeadAlong, Bits(depth), leadLengthRead ? 1 : 0, leadLengthRead ? Bits(L.BlockLength) : 0,
                         Bits(S.FrameUsableLength), S.Turned ? 1 : 0, FloorStep(S.AcceptFloor), R.FewPeicesLeft ? 1 : 0,
                         Bits(S.BreakDistance), S.InnerBudget, S.LastOrderPos, Bits(R.MinPeiceSide)});
  TStripMemo& memo = MemoOf(R);
  const TDepthTable& t = memo.Table(R.PieceHot, depth, S.FrameUsableLength, S.Turned);
  // A piece whose block cannot fill the smallest searched share of the depth in
  // any direction it may take, however many there are, is never placed.
  const double need = depth * LowestPassRatio(S.AcceptFloor, R.FewPeicesLeft);
  // No free length the search offers is longer than the strip beside the lead
  // with one piece along X (the lead keeps at least one while the search goes
  // on), and a piece longer than that in every direction is never placed.
  // Without a widened lead the search starts from the length it came with, so
  // then every length counts.
  const double longest = leadLengthRead ? std::numeric_limits<double>::infinity()
                                        : S.FrameUsableLength - XSize(R, Bigpeice_PieceAt(R, S, L.OrderPos), L.Mark);
  auto mayFill = [&t, need, longest](std::size_t k, int m) {
    const TStripFit& f = t.Fits[2 * k + static_cast<std::size_t>(m)];
    return (!f.Exact || (f.AlongInDepth >= 1 && !(need > f.AlongInDepth * f.YSize))) && !(f.XSize > longest);
  };
  // Which positions pass depends on sizes only: they are listed once per sheet.
  bool known = false;
  std::vector<int>& positions = memo.KeyPositions(L.OrderPos, t, need, longest, known);
  if (!known) {
    for (int p = L.OrderPos; p <= S.LastOrderPos; ++p) {
      const std::size_t k = static_cast<std::size_t>(Bigpeice_PieceAt(R, S, p));
      if (p != L.OrderPos) {
        if (!t.Stands[k]) continue;
        const TPieceHot& h = PieceOf(R, static_cast<int>(k));
        if (!(h.Rotate ? mayFill(k, 0) || mayFill(k, 1) : mayFill(k, S.Turned ? 1 : 0))) continue;
      }
      positions.push_back(p);
    }
  }
  for (const int p : positions) {
    const std::size_t k = static_cast<std::size_t>(Bigpeice_PieceAt(R, S, p));
    key.push_back(std::min<std::int64_t>(PieceOf(R, static_cast<int>(k)).Remaining, t.KeyCap[k]));
  }
}

// Leaves strip i as the remembered fill left it.
void ApplyOutcome(TRunState& R, TBigpeice& S, int i, const TStripOutcome& o) {
  std::vector<TWorkRect>& rects = RectsOf(S, i);
  while (rects.size() < o.SlotsNeeded) {
    rects.emplace_back();
    ClearWorkRect(rects.back());
  }
  for (std::size_t j = 0; j < rects.size(); ++j) {
    if (j < o.Rects.size()) {
      rects[j] = o.Rects[j];
      Book(R, rects[j].RunIndex, rects[j].Quantity);
    } else {
      rects[j].Used = false;
      rects[j].OrderPos = -1;
      rects[j].RunIndex = -1;
    }
  }
  S.Strips[static_cast<std::size_t>(i)].Area = o.LineArea;
  S.StripDepth = o.StripDepth;
  S.StripLength = o.StripLength;
  S.StripLengthRatio = o.StripLengthRatio;
  S.AcceptRatio = o.AcceptRatio;
  S.BestStripArea = o.BestStripArea;
  S.BestStripRatio = o.BestStripRatio;
  S.StripIterations = o.StripIterations;
  S.StripBudgetHit = o.StripBudgetHit;
  R.Counters.Judged += o.Judged;
}

// Remembers what the fill of strip i left; a fill that left the strip without
// its lead block is not remembered.
void StoreOutcome(TRunState& R, TBigpeice& S, int i, std::int64_t judged, TStripMemo& memo) {
  const std::vector<TWorkRect>& rects = RectsOf(S, i);
  std::size_t used = 0;
  while (used < rects.size() && rects[used].Used) ++used;
  if (used == 0) return;
  TStripOutcome& o = memo.Scratch();
  o.Rects.assign(rects.begin(), rects.begin() + static_cast<std::ptrdiff_t>(used));
  o.SlotsNeeded = S.StripSlots;
  o.LineArea = S.Strips[static_cast<std::size_t>(i)].Area;
  o.StripDepth = S.StripDepth;
  o.StripLength = S.StripLength;
  o.StripLengthRatio = S.StripLengthRatio;
  o.AcceptRatio = S.AcceptRatio;
  o.BestStripArea = S.BestStripArea;
  o.BestStripRatio = S.BestStripRatio;
  o.StripIterations = S.StripIterations;
  o.StripBudgetHit = S.StripBudgetHit;
  o.Judged = R.Counters.Judged - judged;
  memo.Store(o);
}

}  // namespace

int Bigpeice_PieceAt(const TRunState&, const TBigpeice& S, int p) {
  return S.OrderPieces[static_cast<std::size_t>(p)];
}

void Bigpeice_PrepareHotData(TRunState& R, TBigpeice& S) {
  const auto& genes = R.Population[static_cast<std::size_t>(S.Chromosome)].Genes;
  S.OrderPieces.resize(genes.size());
  for (std::size_t j = 0; j < genes.size(); ++j) S.OrderPieces[j] = genes[j].Piece;
  R.PieceHot.resize(R.PeiceTable.size());
  for (std::size_t i = 0; i < R.PeiceTable.size(); ++i) {
    const TPeice& p = R.PeiceTable[i];
    R.PieceHot[i] = {p.LayoutLength, p.LayoutWidth, p.Remaining, p.Rotate};
  }
}

bool PieceFitsKind(const TRunState& R, int run, int kind, int orientations, bool firstTurned) {
  const TPeice& p = R.PeiceTable[static_cast<std::size_t>(run)];
  const TBPeice& k = R.StockTable[static_cast<std::size_t>(kind)];
  const double breakDistance = R.StockTable[0].BreakDistance;
  for (int o = 0; o < orientations; ++o) {
    const bool turned = o == 0 ? firstTurned : !firstTurned;
    const double length = turned ? k.UsableWidth : k.UsableLength;
    const double width = turned ? k.UsableLength : k.UsableWidth;
    for (const bool mark : {false, true}) {
      // A piece that may not rotate keeps its direction on the physical sheet.
      if (!p.Rotate && mark != turned) continue;
      const double xs = mark ? p.LayoutWidth : p.LayoutLength;
      const double ys = mark ? p.LayoutLength : p.LayoutWidth;
      const double rest = length - xs;
      if (rest < 0 || (rest > 0 && rest < breakDistance)) continue;
      if (ys <= width) return true;
    }
  }
  return false;
}

void NoteUnplaceableLead(TRunState& R, const TBigpeice& S, int run) {
  if (run < 0) return;
  // A remainder kind the piece would fit has run out: the store holds too few
  // sheets. Otherwise no sheet of the run can take the piece.
  bool storeShort = false;
  for (int k = 0; k <= R.StockLast; ++k) {
    const TBPeice& kind = R.StockTable[static_cast<std::size_t>(k)];
    if (kind.FromRemainder && kind.Left <= 0 && PieceFitsKind(R, run, k, S.OrientationCount, S.Turned)) {
      NoteShortKind(R, k);
      storeShort = true;
    }
  }
  if (!storeShort && R.NoFitPiece < 0) R.NoFitPiece = run;
}

// ---- sheet fill -------------------------------------------------------------------

void Bigpeice_FillSheet(TRunState& R, TBigpeice& S, int row, int position) {
  R.Counters.SheetFills += 1;
  MemoOf(R).Clear();
  S.Chromosome = row;
  S.OrderPos = position;
  Bigpeice_PrepareHotData(R, S);
  while (S.OrderPos <= S.LastOrderPos && Remaining(R, S, S.OrderPos) <= 0) S.OrderPos += 1;
  if (S.OrderPos > S.LastOrderPos || R.StockTable.empty()) {
    S.Strips.clear();
    S.Used = false;
    S.IdenticalSheets = 0;
    return;
  }
  S.WindowEnd = Bigpeice_AdvanceOrder(R, S, S.WindowEnd);
  S.BestRate = -1.0;
  S.AcceptFloor = 0;
  FreeStrips(S.BestStrips);
  if (S.Strips.empty()) S.Strips.assign(3, NewWorkLine());
  S.BreakDistance = R.StockTable[0].BreakDistance;
  S.TopOffcut = true;

  const int last = R.StockLast;
  if (std::none_of(R.StockTable.begin(), R.StockTable.end(), [](const TBPeice& k) { return k.Selected; })) {
    R.StockExhausted = true;
    LiftStockLimit(R);
  }
  // A kind with no sheet left is passed over: a remainder-store kind always (its
  // sheets are pieces of glass in the rack), a plain kind while the stock limit holds.
  int firstPassedOver = -1;  // the first plain kind passed over for want of sheets
  bool leadFitsPassedOver = false;
  auto tryKinds = [&R, &S, last, &firstPassedOver] {
    for (int c = 0; c <= last; ++c) {
      const TBPeice& k = R.StockTable[static_cast<std::size_t>(c)];
      if (!k.Selected || (k.FromRemainder && k.Left <= 0)) continue;
      if (k.Left <= 0 && !R.StockExhausted && R.Settings.LimitedStock) {
        if (firstPassedOver < 0) firstPassedOver = c;
        continue;
      }
      S.StockKind = c;
      Bigpeice_FillKind(R, S);
      if (R.LayoutStopped) return;
    }
  };
  tryKinds();
  if (!R.LayoutStopped && S.BestRate < 0 && firstPassedOver >= 0) {
    const int lead = Bigpeice_PieceAt(R, S, S.OrderPos);
    for (int c = firstPassedOver; c <= last && !leadFitsPassedOver; ++c) {
      const TBPeice& k = R.StockTable[static_cast<std::size_t>(c)];
      leadFitsPassedOver =
          !k.FromRemainder && k.Left <= 0 && PieceFitsKind(R, lead, c, S.OrientationCount, S.Turned);
    }
  }
  if (leadFitsPassedOver) {
    // The piece that leads the sheet fits only kinds that have no sheets left:
    // the stock cannot hold the order, and the layout goes on without the limit.
    R.StockExhausted = true;
    LiftStockLimit(R);
    tryKinds();
  }
  if (!R.LayoutStopped && S.BestRate < 0) NoteUnplaceableLead(R, S, Bigpeice_PieceAt(R, S, S.OrderPos));
  SyncPieceTable(R);
  if (R.LayoutStopped) {
    // The layout in progress stops: the sheet is dropped half-made.
    S.Used = false;
    S.IdenticalSheets = 0;
    S.BestStripRects.clear();
    return;
  }

  if (S.BestRate >= 0) {
    S.StockKind = S.BestKind;
    S.UsedArea = S.BestArea;
    S.Utilisation = S.BestRate;
  }
  Bigpeice_CommitFill(R, S);
  S.Used = S.IdenticalSheets > 0;
  if (S.Used) {
    TBPeice& k = R.StockTable[static_cast<std::size_t>(S.StockKind)];
    // The sheets taken so far are counted with the limit off too: a kind
    // standing for rows at several prices pays the next sheet at the row it
    // comes from, and its cheaper rows run out whether the limit holds or not.
    k.Used += S.IdenticalSheets;
    if (R.Settings.LimitedStock || k.FromRemainder) k.Left -= S.IdenticalSheets;
  }
  S.BestStripRects.clear();
  S.Turned = S.BestTurned;
  R.NoteStepAnswer(R.StepProgress());
}

int Bigpeice_AdvanceOrder(TRunState& R, TBigpeice& S, int n) {
  int i = S.OrderPos;
  while (i < S.LastOrderPos && n > 0) {
    if (Remaining(R, S, i) > 0) n -= 1;
    i += 1;
  }
  return i;
}

void Bigpeice_FillKind(TRunState& R, TBigpeice& S) {
  const TBPeice& k = R.StockTable[static_cast<std::size_t>(S.StockKind)];
  S.SheetArea = k.Area;
  S.KindBestArea = -1.0;
  const bool turned0 = S.Turned;
  for (int o = 0; o < S.OrientationCount; ++o) {
    S.UsedArea = 0;
    if (!S.Turned) {
      S.FrameLength = k.SheetLength;
      S.FrameWidth = k.SheetWidth;
      S.FrameUsableLength = k.UsableLength;
      S.FrameUsableWidth = k.UsableWidth;
      S.FrameTrimX1 = k.Tx1;
      S.FrameTrimY1 = k.Ty1;
      S.FrameTrimX2 = k.Tx2;
      S.FrameTrimY2 = k.Ty2;
    } else {
      S.FrameLength = k.SheetWidth;
      S.FrameWidth = k.SheetLength;
      S.FrameUsableLength = k.UsableWidth;
      S.FrameUsableWidth = k.UsableLength;
      S.FrameTrimX1 = k.Ty1;
      S.FrameTrimY1 = k.Tx1;
      S.FrameTrimX2 = k.Ty2;
      S.FrameTrimY2 = k.Tx2;
    }
    Bigpeice_SearchStrips(R, S);
    Bigpeice_ReturnAllStrips(R, S);
    S.Turned = !S.Turned;
    if (R.LayoutStopped) break;
  }
  if (S.OrientationCount == 1) S.Turned = turned0;
}

void Bigpeice_SearchStrips(TRunState& R, TBigpeice& S) {
  for (TWorkLine& line : S.Strips)
    for (TWorkRect& r : line.Rects) ClearWorkRect(r);
  Bigpeice_FirstStrip(R, S);
  if (!Lead(S, 0).Used) return;
  Bigpeice_EvaluateCandidate(R, S);
  int steps = 0;
  do {
    int i = -1;
    for (;;) {
      i = LastStripInUse(S);
      if (i < 0 || R.LayoutStopped) return;
      const bool ok = Bigpeice_ShrinkStrip(R, S, i);
      Bigpeice_EvaluateCandidate(R, S);
      if (ok && Bigpeice_AddStrips(R, S, i, S.FrameUsableWidth - S.StripsDepth, S.FrameUsableLength))
        Bigpeice_EvaluateCandidate(R, S);
      if (ok) continue;
      if (i == 0) return;
      break;
    }
    TWorkRect& L = Lead(S, i);
    L.OrderPos += 1;
    bool placed = false;
    if (L.OrderPos > S.WindowEnd) {
      L.Mark = false;
      L.Used = false;
      L.RunIndex = -1;
    } else {
      L.RunIndex = Bigpeice_PieceAt(R, S, L.OrderPos);
      L.Mark = InitialMark(R, S, L.RunIndex);
      placed = Bigpeice_NextStripPeice(R, S, i, S.FrameUsableWidth - S.StripsDepth, S.FrameUsableLength);
    }
    if (placed) {
      L.Quantity = L.Across * L.Along;
      Book(R, L.RunIndex, L.Quantity);
      Bigpeice_EvaluateCandidate(R, S);
      Bigpeice_AddStrips(R, S, i, S.FrameUsableWidth - S.StripsDepth, S.FrameUsableLength);
      Bigpeice_EvaluateCandidate(R, S);
    }
    steps += 1;
  } while (Lead(S, 0).Used && steps < S.StripBudget && S.BestRate < kGoodEnough && !R.LayoutStopped);
}

void Bigpeice_EvaluateCandidate(TRunState& R, TBigpeice& S) {
  Bigpeice_StripsDepth(S);
  if (S.DepthRatio < S.Threshold) return;
  R.Counters.Completions += 1;
  for (int i = 0; StripInUse(S, i) && !R.LayoutStopped; ++i) {
    TWorkLine& line = S.Strips[static_cast<std::size_t>(i)];
    line.LeadAlong = line.Rects[0].Along;
    line.Depth = line.Rects[0].BlockWidth;
    FillStripRemainder(R, S, i);
  }
  double used = 0;
  for (int i = 0; StripInUse(S, i); ++i)
    for (TWorkRect& r : RectsOf(S, i)) {
      if (!r.Used) break;
      r.BlockArea = r.BlockLength * r.BlockWidth;
      used += r.BlockArea;
    }
  S.UsedArea = used;
  if (S.UsedArea >= S.KindBestArea) {
    S.Utilisation = S.SheetArea > 0 ? S.UsedArea / S.SheetArea : 0.0;
    Bigpeice_SaveBest(R, S);
  }
  for (int i = 0; StripInUse(S, i); ++i) {
    std::vector<TWorkRect>& rects = RectsOf(S, i);
    TWorkRect& L = rects[0];
    if (L.Across > 1) {
      Book(R, L.RunIndex, -(L.Quantity - L.Along));
      L.Across = 1;
      L.Quantity = L.Along;
    }
    for (std::size_t j = 1; j < rects.size(); ++j)
      if (rects[j].Used) {
        Book(R, rects[j].RunIndex, -rects[j].Quantity);
        rects[j].Used = false;
      }
  }
}

namespace {

// The price the next sheet of a kind is paid at: a kind standing for several
// rows gives its sheets from the cheaper rows first, so once those are used up
// the next sheet costs what the next row asks.
double NextSheetPrice(const TRunState& R, int kind) {
  const TBPeice& k = R.StockTable[static_cast<std::size_t>(kind)];
  if (kind >= static_cast<int>(R.KindRows.size()) || R.KindRows[static_cast<std::size_t>(kind)].size() < 2)
    return RunPrice(k.Price);
  const std::vector<TBPeice>& rows = R.KindRows[static_cast<std::size_t>(kind)];
  const long long used = std::max(k.Used, 0);
  const std::vector<long long> before = ShareSheetsOverRows(rows, used);
  const std::vector<long long> after = ShareSheetsOverRows(rows, used + 1);
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (after[i] != before[i]) return RunPrice(rows[i].Price);
  return RunPrice(k.Price);
}

}  // namespace

bool Bigpeice_BetterThan(TRunState& R, TBigpeice& S) {
  if (S.Utilisation > S.BestRate) return true;
  if (S.Utilisation < S.BestRate) return false;
  // The same share of sheets of equal size used: asked for the cheapest plan,
  // the cheaper sheet takes the layout, wherever its row stands in the list,
  // before trims or leftovers are weighed (a sheet with trims that holds the
  // layout as well is not passed over for a dearer one without).
  if (R.Settings.CostMode && S.BestKind != S.StockKind) {
    const double price = NextSheetPrice(R, S.StockKind);
    const double best = NextSheetPrice(R, S.BestKind);
    if (price != best) return price < best;
  }
  const int pref = R.Settings.OffcutPreference;
  if (pref != 0 && S.Turned != S.BestTurned) return pref < 0 ? !S.Turned : S.Turned;
  const int c = Bigpeice_CompareOffcuts(R, S);
  if (c > 0) return true;
  if (c < 0) return false;
  return S.BestKind < S.StockKind;
}

int Bigpeice_CompareOffcuts(TRunState& R, TBigpeice& S) {
  Bigpeice_ComputeOffcuts(R, S);
  for (std::size_t i = 0; i < 4; ++i) {
    if (S.Offcuts[i].UsableArea > S.BestOffcuts[i].UsableArea) return 1;
    if (S.Offcuts[i].UsableArea < S.BestOffcuts[i].UsableArea) return -1;
  }
  return 0;
}

void Bigpeice_ComputeOffcuts(TRunState& R, TBigpeice& S) {
  S.Offcuts = TOffcutEntries{};
  auto& list = S.LeftoverScratch;
  list.clear();
  auto push = [&list](double a, double b) {
    if (a > 0 && b > 0) list.push_back({a > b ? a : b, a > b ? b : a});
  };
  double sum = 0;
  for (int i = 0; StripInUse(S, i); ++i) {
    const std::vector<TWorkRect>& rects = RectsOf(S, i);
    S.StripDepth = rects[0].BlockWidth;
    double total = 0;
    for (std::size_t j = 0; j < rects.size(); ++j) {
      if (!rects[j].Used) continue;
      push(rects[j].BlockLength, S.StripDepth - rects[j].BlockWidth);
      total += rects[j].BlockLength;
      if (j + 1 == rects.size()) push(S.FrameUsableLength - total, S.StripDepth);
    }
    sum += S.StripDepth;
  }
  push(S.FrameUsableLength, S.FrameUsableWidth - sum);
  // The leftovers are offered latest first, as a list built by pushing in front would give them.
  const double minSide = R.Settings.MinOffcutSize;
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    Bigpeice_InsertOffcut(S.Offcuts, (*it)[0], (*it)[1], OffcutUsableArea((*it)[0], (*it)[1], minSide));
}

// ---- strip remainder fill ---------------------------------------------------------

void Bigpeice_FillStripRemainder(TRunState& R, TBigpeice& S, int i) {
  FillStripRemainder(R, S, i);
  SyncPieceTable(R);
}

namespace {

void FillStripRemainder(TRunState& R, TBigpeice& S, int i) {
  TWorkLine& line = S.Strips[static_cast<std::size_t>(i)];
  // The search starts from the strip with its blocks given back; in a situation
  // met before on this sheet its answer is taken as it was found then.
  Bigpeice_ReturnStripRects(R, S, i);
  TStripMemo& memo = MemoOf(R);
  RemainderKey(R, S, i, memo.Key());
  if (const TStripOutcome* known = memo.Find()) {
    ApplyOutcome(R, S, i, *known);
    R.FillTick(1);
    return;
  }
  const std::int64_t judged = R.Counters.Judged;
  S.StripSlots = 0;
  S.BestStripRatio = 0;
  S.BestStripArea = 0;
  const double a = line.Depth * S.FrameUsableLength;
  S.BestStripRects.clear();
  S.StripIterations = 0;
  S.StripBudgetHit = false;
  S.AcceptRatio = 1.0;
  const double step = S.AcceptRatio / 10;
  while (S.AcceptRatio >= 0.0001) {
    Bigpeice_ReturnStripRects(R, S, i);
    line.Rects[0].Along = line.LeadAlong;
    line.Rects[0].BlockWidth = line.Depth;
    Bigpeice_SearchInStrip(R, S, i);
    if (S.StripBudgetHit || R.LayoutStopped) break;
    S.AcceptRatio -= step;
    const double f = a > 0 ? S.BestStripArea / a : 0.0;
    if (f > 0.99) break;
    if (S.AcceptRatio <= 0.7) {
      if (f > 0.95) break;
      if (S.AcceptRatio > 0.3) S.AcceptRatio = 0.3;
    }
    if (!R.FewPeicesLeft && S.AcceptRatio < S.AcceptFloor) break;
  }
  Bigpeice_ReturnStripRects(R, S, i);
  Bigpeice_RestoreStripBest(R, S, i);
  S.StripLengthRatio = LengthRatio(S);
  if (!R.LayoutStopped) StoreOutcome(R, S, i, judged, memo);
}

}  // namespace

// Prepares a pass of the strip remainder search over a strip of the given
// depth at the current acceptance ratio.
// S.PassFits: per piece kind and direction its sizes and how many pieces stand
// in the depth, so that a fit needs no division.
// S.PassMinLength, S.PassNextShorter: a piece is placed in the strip remainder
// only when its block fills at least AcceptRatio of the depth, counting no more
// pieces than remain, and its X size fits the free length. During one strip
// fill the counts only fall below today's, so the shortest X size among the
// directions that fill the depth today bounds every later fit of the position
// (infinite: it never fits). PassNextShorter links a position to the next one
// with a shorter bound, so that the positions that cannot fit a free length are
// passed over in a few steps. The pass reads both only after the lead's position.
static void Bigpeice_PrepareStripPass(TRunState& R, TBigpeice& S, double depth, int leadPos) {
  const double need = depth * S.AcceptRatio;
  S.DepthNeed = need;
  const TDepthTable& t = MemoOf(R).Table(R.PieceHot, depth, S.FrameUsableLength, S.Turned);
  S.PassFits = t.Fits.data();
  auto fills = [need](const TStripFit& f, int rem) {
    int along = f.AlongInDepth;
    if (along > rem) along = rem;
    return along >= 1 && !(need > along * f.YSize);
  };
  constexpr double kNever = std::numeric_limits<double>::infinity();
  const bool turned = S.Turned;
  const int last = S.LastOrderPos;
  S.PassMinLength.resize(static_cast<std::size_t>(last + 2));
  S.PassNextShorter.resize(static_cast<std::size_t>(last + 2));
  S.PassNextShorter[static_cast<std::size_t>(last + 1)] = last + 1;
  for (int p = last; p >= 0 && p >= leadPos; --p) {
    const std::size_t k = static_cast<std::size_t>(Bigpeice_PieceAt(R, S, p));
    const TPieceHot& h = R.PieceHot[k];
    double len = kNever;
    if (h.Remaining > 0) {
      for (int m = 0; m < 2; ++m) {
        if (!h.Rotate && m != (turned ? 1 : 0)) continue;
        const TStripFit& f = t.Fits[2 * k + static_cast<std::size_t>(m)];
        if (fills(f, h.Remaining) && f.XSize < len) len = f.XSize;
      }
    }
    S.PassMinLength[static_cast<std::size_t>(p)] = len;
    int q = p + 1;
    while (q <= last && S.PassMinLength[static_cast<std::size_t>(q)] >= len) q = S.PassNextShorter[static_cast<std::size_t>(q)];
    S.PassNextShorter[static_cast<std::size_t>(p)] = q;
  }
}

void Bigpeice_SearchInStrip(TRunState& R, TBigpeice& S, int i) {
  Bigpeice_PrepareStripPass(R, S, RectsOf(S, i)[0].BlockWidth, RectsOf(S, i)[0].OrderPos);
  TStripPass(R, S, i).Run();
}

int Bigpeice_FitInStrip(TRunState& R, TBigpeice& S, TWorkRect& rect, int p, bool m, double r, double d, double x) {
  return FitInStripPlain(R, S, rect, p, m, r, d, x);
}

int Bigpeice_FitAlong(TRunState& R, TBigpeice& S, TWorkRect& rect, int p, int a, double x, bool m) {
  return FitAlong(R, S, rect, p, a, x, m);
}

}  // namespace vetrix
