// The run that places a drawn layout's texts in turn (TPlacer::PlaceTexts).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "results/Layout_TextsPlacer.h"

namespace vetrix::layout_texts {

// Placing the layout's texts (PlaceTexts): the other texts first, then the
// piece numbers in rounds; those crowded are led out with a leader or
// gathered into blocks of equal pieces, and a run's number is split over its
// cells. The steps share what is placed so far.
struct TPlacer::TTextRun {
  explicit TTextRun(TPlacer& placer)
      : placer(placer), page_(placer.page_), laid_(placer.laid_), cuts_(placer.cuts_), leaders_(placer.leaders_),
        sheetInk_(placer.sheetInk_), layoutBox(placer.layoutBox_), firstText_(placer.firstText_),
        leaderWork_(placer.leaderWork_), numbersApart_(placer.numbersApart_) {}
  TTextRun(const TTextRun&) = delete;
  TTextRun& operator=(const TTextRun&) = delete;

  void TakeTheTextsBefore();
  void PlaceTheTextsBeforeTheNumbers();
  void CountSharedNumbers();
  void PlaceTheNumbers();
  void FindTheCrowded();
  void LeadOutTheCrowded();
  void GatherBlocksOfEqualPieces();
  void GatherTheBlockOf(const TLaidText* l);
  void PlaceTheBlocksNumbers();
  void LeaveOutTheStillCrowded();
  void SplitNumbersOverCells();
  void PlaceTheTextsAfterTheNumbers();

  static TInkBox inkOf(const TText_Cad& t);
  void placeOther(const TLaidText& l);
  std::string counted(const TLaidText& l) const;
  TText_Cad fresh(const TLaidText& l) const;
  bool crowds(const TLaidText* l, const TPlaced& other) const;
  TPlaced placedNumber(const TLaidText& o) const;
  bool crowdsNumber(const TLaidText* l, const TLaidText& o) const;
  bool stillCrowded(const TLaidText* l) const;
  bool acrossLines(const TLaidText* l) const;
  void runsLast();
  bool lead(const TLaidText* l, const std::vector<TPlaced>& texts);
  std::vector<const TLaidText*> leadOut();
  bool sameNumber(const TLaidText* l, const TLaidText& o) const;
  bool touchesEqual(const TLaidText* l) const;

  // Of those, the ones that stand short of their gap from a text of their
  // line, or over it, would be read with it as one: they are set apart in
  // free room, each joined to its piece by a leader. The gap is reckoned
  // from the glyphs' ink, and a reader (or a PDF reader, which splits a
  // line's words at the wider of its spaces) runs a pair of numbers whose
  // ink stands even a little short of it together where their neighbours
  // stand further apart.
  static constexpr double kCrowdedGapShare = 1.0;

  TPlacer& placer;
  TPage_Graph& page_;
  const std::vector<TLaidText>& laid_;
  std::vector<TCutLine>& cuts_;
  std::vector<TCutLine>& leaders_;
  const TInkBox& sheetInk_;
  const TInkBox& layoutBox;
  const std::size_t firstText_;
  std::size_t& leaderWork_;
  bool& numbersApart_;

  std::vector<TPlaced> placed;
  std::vector<TLaidText> order;
  std::vector<std::size_t> leftOut;
  std::vector<TLaidText>::iterator numbers, numbersEnd;
  // The numbers as they were given, before the count of the pieces they stand for.
  std::vector<std::string> bare;
  std::vector<TText_Cad> asAdded;
  std::vector<TPlaced> beforeNumbers;
  // Of the last round: the numbers that found no place clear of the others.
  std::vector<const TLaidText*> crowded;
  // Numbers left out: of a block that carries its number once.
  std::vector<bool> dropped;
  std::size_t cutsOfLayout = 0;
  std::vector<bool> acrossOnly;
  std::vector<TInkBox> pieces;
  // The numbers of the crowd being set apart.
  std::vector<bool> crowdedNow;
  std::vector<TText_Cad> settled;
  std::size_t linesBefore = 0, cutsBefore = 0, leadersBefore = 0;
  std::vector<const TLaidText*> unled;
};

void TPlacer::PlaceTexts() {
  TTextRun r(*this);
  r.TakeTheTextsBefore();
  r.PlaceTheTextsBeforeTheNumbers();
  r.CountSharedNumbers();
  r.PlaceTheNumbers();
  r.FindTheCrowded();
  r.LeadOutTheCrowded();
  r.GatherBlocksOfEqualPieces();
  r.LeaveOutTheStillCrowded();
  r.SplitNumbersOverCells();
  r.PlaceTheTextsAfterTheNumbers();
}

TInkBox TPlacer::TTextRun::inkOf(const TText_Cad& t) {
  return PageTextInk(t.Text, t.Font.Size, t.X, t.Y, t.Angle > 1e-4);
}

void TPlacer::TTextRun::TakeTheTextsBefore() {
  for (std::size_t i = 0; i < firstText_; ++i)
    placed.push_back({inkOf(page_.Texts[i]), false, page_.Texts[i].Angle > 1e-4});
  order = laid_;
  std::stable_sort(order.begin(), order.end(),
                   [](const TLaidText& a, const TLaidText& b) { return a.Role < b.Role; });
}

// Any other text keeps its place unless a text settled before it stands
// there.
void TPlacer::TTextRun::placeOther(const TLaidText& l) {
  TText_Cad& t = page_.Texts[l.Index];
  if (l.Role != TRole::Fixed) {
    const TInkBox& box = l.Within ? l.Box : layoutBox;
    // Side lengths and trim marks stand outside the sheet, never on a piece.
    std::optional<TSpot> spot =
        placer.FindSpot(t, l.Within, box, placed, kSmallestLayoutPoints, l.Role == TRole::Side ? &sheetInk_ : nullptr);
    // A name that has no room even at the smallest size is cut short.
    if (!spot && l.Role == TRole::Customer && l.Within) {
      TText_Cad shorter = t;
      shorter.Font.Size = kSmallestLayoutPoints;
      for (shorter.Text = CutShort(t.Text); !spot && !shorter.Text.empty();
           shorter.Text = CutShort(shorter.Text))
        if ((spot = placer.FindSpot(shorter, true, box, placed))) t.Text = shorter.Text;
    }
    // Side lengths and trim marks stay where they are; any other text
    // without room is left out: off its piece it would name another one.
    if (spot) {
      t.X = spot->X;
      t.Y = spot->Y;
      t.Font.Size = spot->Points;
    } else if (l.Role != TRole::Side) {
      leftOut.push_back(l.Index);
      return;
    }
  }
  placed.push_back({inkOf(t), false, t.Angle > 1e-4});
}

void TPlacer::TTextRun::PlaceTheTextsBeforeTheNumbers() {
  numbers = std::find_if(order.begin(), order.end(), [](const TLaidText& l) { return l.Role == TRole::Number; });
  for (auto l = order.begin(); l != numbers; ++l) placeOther(*l);
  numbersEnd =
      std::find_if(numbers, order.end(), [](const TLaidText& l) { return l.Role != TRole::Number; });
}

void TPlacer::TTextRun::CountSharedNumbers() {
  // A number several pieces share says so: it carries their count,
  // "12x4", so that the reader of the page knows the pieces without a
  // number for its own.
  bare.assign(page_.Texts.size(), std::string());
  for (auto l = numbers; l != numbersEnd; ++l) bare[l->Index] = page_.Texts[l->Index].Text;
  for (auto l = numbers; l != numbersEnd; ++l) page_.Texts[l->Index].Text = counted(*l);
  asAdded = page_.Texts;
  beforeNumbers = placed;
}

std::string TPlacer::TTextRun::counted(const TLaidText& l) const {
  return l.OtherCells.empty() ? bare[l.Index] : SharedNumberText(bare[l.Index], 1 + l.OtherCells.size());
}

// A number as added, with the count of the pieces it stands for now.
TText_Cad TPlacer::TTextRun::fresh(const TLaidText& l) const {
  TText_Cad t = asAdded[l.Index];
  t.Text = counted(l);
  return t;
}

// The numbers, those their pieces cannot hold first. A number that finds
// no place clear of the others is placed among the first the next time
// round, and the numbers placed again.
void TPlacer::TTextRun::PlaceTheNumbers() {
  for (int round = 0; round < 4; ++round) {
    crowded.clear();
    std::stable_sort(numbers, numbersEnd, [](const TLaidText& a, const TLaidText& b) { return a.Tight && !b.Tight; });
    placed = beforeNumbers;
    // Numbers without room in their pieces stand alternately towards the
    // one end of their pieces and the other, so that neighbours' keep apart.
    int alternate = 1;
    bool again = false;
    for (auto l = numbers; l != numbersEnd; ++l) {
      TText_Cad& t = page_.Texts[l->Index];
      t = fresh(*l);
      std::vector<TInkBox> cells{l->Box};
      cells.insert(cells.end(), l->OtherCells.begin(), l->OtherCells.end());
      const int side = l->Side != 0 ? l->Side : alternate;
      const TSpot spot = cells.size() > 1 ? placer.BlockNumberSpot(t, cells, placed, side, l->Run)
                                          : placer.NumberSpot(t, l->Box, placed, side);
      if (!spot.Inside) alternate = -alternate;
      if (!spot.Clear && !l->Tight) again = l->Tight = true;
      if (!spot.Clear) crowded.push_back(&*l);
      t.X = spot.X;
      t.Y = spot.Y;
      t.Font.Size = spot.Points;
      if (spot.Turned) t.Angle = kVertical;
      placed.push_back({inkOf(t), true, t.Angle > 1e-4});
    }
    if (!again) break;
  }
}

// True when number `l` stands short of its gap from `other`.
bool TPlacer::TTextRun::crowds(const TLaidText* l, const TPlaced& other) const {
  const TText_Cad& t = page_.Texts[l->Index];
  return MeetsWithGap(inkOf(t), other.Ink, GapTo(other, t.Font.Size, true) * kCrowdedGapShare,
                      t.Angle > 1e-4 && other.Turned);
}

TPlaced TPlacer::TTextRun::placedNumber(const TLaidText& o) const {
  return TPlaced{inkOf(page_.Texts[o.Index]), true, page_.Texts[o.Index].Angle > 1e-4};
}

bool TPlacer::TTextRun::crowdsNumber(const TLaidText* l, const TLaidText& o) const {
  return &o != l && !dropped[o.Index] && crowds(l, placedNumber(o));
}

bool TPlacer::TTextRun::stillCrowded(const TLaidText* l) const {
  return std::any_of(numbers, numbersEnd, [&](const TLaidText& o) { return crowdsNumber(l, o); }) ||
         std::any_of(beforeNumbers.begin(), beforeNumbers.end(), [&](const TPlaced& p) { return crowds(l, p); });
}

// A number across the lines of its room keeps its gaps, but a line may
// run through a digit and make it read as another: it too is set apart
// with a leader where it finds free room, after the crowded ones (which
// need the room more), and stays across its lines where it finds none.
bool TPlacer::TTextRun::acrossLines(const TLaidText* l) const {
  const TText_Cad& t = page_.Texts[l->Index];
  const bool turned = t.Angle > 1e-4;
  const TInkBox ink = inkOf(t);
  // The ink itself, without the clearance a line keeps off it; a turned
  // number's glyphs stand out across its band as far as that clearance.
  const double along = turned ? 0 : kLineClearance;
  const TInkBox bare{ink.Left + along, ink.Bottom + kLineClearance, ink.Right - along, ink.Top - kLineClearance};
  return std::any_of(cuts_.begin(), cuts_.begin() + static_cast<std::ptrdiff_t>(cutsOfLayout),
                     [&](const TCutLine& c) { return CutThroughInk(c, bare, turned); });
}

// A run's number across the lines between its cells may yet be split over
// them: the others' searches come first, before the runs' searches that
// find no way out spend the layout's budget.
void TPlacer::TTextRun::runsLast() {
  std::stable_partition(crowded.begin(), crowded.end(),
                        [&](const TLaidText* l) { return !(l->Run && acrossOnly[l->Index]); });
}

// Sets number `l` apart with a leader, passing none of `texts`, where it
// finds a place; false where it finds none.
bool TPlacer::TTextRun::lead(const TLaidText* l, const std::vector<TPlaced>& texts) {
  TText_Cad& t = page_.Texts[l->Index];
  // On the sheet (its waste or an offcut) where there is room, as the
  // other numbers are; else in the margin round it.
  auto led = placer.LedNumber(t, l->Box, texts, pieces, sheetInk_);
  if (!led) led = placer.LedNumber(t, l->Box, texts, pieces, layoutBox);
  // Where every straight way out passes other texts (an inner strip of
  // many narrow ones), a leader that turns once or twice.
  if (!led) {
    const TLegRoom legs =
        placer.LegRoom((l->Box.Left + l->Box.Right) / 2, (l->Box.Bottom + l->Box.Top) / 2, texts, layoutBox);
    led = placer.LedNumber(t, l->Box, texts, pieces, sheetInk_, &legs);
    if (!led) led = placer.LedNumber(t, l->Box, texts, pieces, layoutBox, &legs);
  }
  if (!led) return false;
  t = fresh(*l);
  t.X = led->first.X;
  t.Y = led->first.Y;
  t.Font.Size = led->first.Points;
  for (const TCutLine& leg : led->second) {
    TLine_Cad leader;
    leader.StartPoint = {leg.x1, leg.y1};
    leader.EndPoint = {leg.x2, leg.y2};
    leader.Pen = TPagePen{PageBlack, 1, TPagePenStyle::Dot};
    page_.AddLine(leader);
    cuts_.push_back(leg);
    leaders_.push_back(leg);
  }
  return true;
}

// Sets each crowded number apart with a leader where it finds a place;
// returns those that found none.
std::vector<const TLaidText*> TPlacer::TTextRun::leadOut() {
  std::vector<const TLaidText*> unled;
  placed = beforeNumbers;
  for (auto l = numbers; l != numbersEnd; ++l)
    if (!dropped[l->Index] && std::find(crowded.begin(), crowded.end(), &*l) == crowded.end())
      placed.push_back(placedNumber(*l));
  for (std::size_t k = 0; k < crowded.size(); ++k) {
    const TLaidText* l = crowded[k];
    // A leader passes no text: nor the crowded numbers still to be set
    // apart, which stay where they are if they find no place.
    std::vector<TPlaced> texts = placed;
    for (std::size_t j = k + 1; j < crowded.size(); ++j) texts.push_back(placedNumber(*crowded[j]));
    if (!lead(l, texts)) unled.push_back(l);
    placed.push_back(placedNumber(*l));
  }
  // Those that found no place may find one now that the numbers set apart
  // after them have left their pieces (a way out past them).
  std::erase_if(unled, [&](const TLaidText* l) {
    std::vector<TPlaced> texts = beforeNumbers;
    for (auto o = numbers; o != numbersEnd; ++o)
      if (&*o != l && !dropped[o->Index]) texts.push_back(placedNumber(*o));
    return lead(l, texts);
  });
  // Across its lines as before where it has no equal neighbour to share a
  // number with: better than none.
  for (const TLaidText* l : unled)
    if (!acrossOnly[l->Index]) numbersApart_ = false;
  placed = beforeNumbers;
  for (auto l = numbers; l != numbersEnd; ++l)
    if (!dropped[l->Index]) placed.push_back(placedNumber(*l));
  return unled;
}

// The numbers crowded where their pieces hold them, or across the lines of
// their rooms, and the pieces a leader passes.
void TPlacer::TTextRun::FindTheCrowded() {
  dropped.assign(page_.Texts.size(), false);
  std::erase_if(crowded, [&](const TLaidText* l) { return !stillCrowded(l); });
  cutsOfLayout = cuts_.size();
  acrossOnly.assign(page_.Texts.size(), false);
  for (auto l = numbers; l != numbersEnd; ++l)
    if (std::find(crowded.begin(), crowded.end(), &*l) == crowded.end() && acrossLines(&*l)) {
      acrossOnly[l->Index] = true;
      crowded.push_back(&*l);
    }
  runsLast();
  for (const TLaidText& l : laid_)
    if (l.Role == TRole::Number) {
      pieces.push_back(l.Box);
      pieces.insert(pieces.end(), l.OtherCells.begin(), l.OtherCells.end());
    }
}

void TPlacer::TTextRun::LeadOutTheCrowded() {
  crowdedNow.assign(page_.Texts.size(), false);
  for (const TLaidText* l : crowded) crowdedNow[l->Index] = !acrossOnly[l->Index];
  settled = page_.Texts;
  linesBefore = page_.Lines.size();
  cutsBefore = cuts_.size();
  leadersBefore = leaders_.size();
  unled = crowded.empty() ? std::vector<const TLaidText*>{} : leadOut();
}

bool TPlacer::TTextRun::sameNumber(const TLaidText* l, const TLaidText& o) const {
  return &o != l && !dropped[o.Index] && bare[o.Index] == bare[l->Index];
}

bool TPlacer::TTextRun::touchesEqual(const TLaidText* l) const {
  return std::any_of(numbers, numbersEnd, [&](const TLaidText& o) { return sameNumber(l, o) && CellsTouch(*l, o); });
}

// A number with no place apart on a piece that touches equal pieces
// across a cut (in a row or a column) would read as one long number with
// theirs, or be lost among them: it and the crowded numbers of the equal
// pieces that touch it, and of those that touch them, form one block,
// which carries its number only where it stands apart, as a block of
// equal pieces too small for their numbers does; one alone goes to an
// equal neighbour that stands apart. The block keeps, nearest its middle
// first, the numbers that stand apart from the ones it keeps (first those
// apart from every other text); then the crowded numbers are set apart
// anew, a block's number anywhere in the block.
void TPlacer::TTextRun::GatherBlocksOfEqualPieces() {
  auto touching = [&](const TLaidText* l) { return touchesEqual(l); };
  // Each round may leave numbers with no place that the last one did not.
  for (int round = 0; round < 6 && std::any_of(unled.begin(), unled.end(), touching); ++round) {
    // Each round sets the numbers apart anew, with a budget of its own: the
    // searches of the last round's numbers that found no way out may have
    // spent the layout's, and a block's number is what its pieces are read
    // by.
    leaderWork_ = 0;
    page_.Lines.resize(linesBefore);
    cuts_.resize(cutsBefore);
    leaders_.resize(leadersBefore);
    for (auto l = numbers; l != numbersEnd; ++l) page_.Texts[l->Index] = settled[l->Index];
    for (const TLaidText* l : unled) {
      if (dropped[l->Index] || !touchesEqual(l)) continue;
      GatherTheBlockOf(l);
    }
    PlaceTheBlocksNumbers();
  }
}

// The block of number `l`: it and the crowded numbers of the equal pieces
// that touch it; those it keeps stand apart, each left out gives its pieces
// to a kept one.
void TPlacer::TTextRun::GatherTheBlockOf(const TLaidText* l) {
  std::vector<TLaidText*> block;
  for (auto o = numbers; o != numbersEnd; ++o)
    if (&*o == l) block.push_back(&*o);
  // Through the crowded ones; a number alone in its crowd goes to an
  // equal neighbour that stands apart.
  for (int apart = 0; apart < 2 && block.size() == 1; ++apart)
    for (std::size_t k = 0; k < block.size(); ++k)
      for (auto o = numbers; o != numbersEnd; ++o)
        if (sameNumber(l, *o) && (apart || crowdedNow[o->Index] || acrossOnly[o->Index]) &&
            std::find(block.begin(), block.end(), &*o) == block.end() && CellsTouch(*block[k], *o))
          block.push_back(&*o);
  double left = 1e18, bottom = 1e18, right = -1e18, top = -1e18;
  for (const TLaidText* b : block) {
    left = std::min(left, b->Box.Left);
    bottom = std::min(bottom, b->Box.Bottom);
    right = std::max(right, b->Box.Right);
    top = std::max(top, b->Box.Top);
  }
  auto far = [&](const TLaidText* b) {
    const TInkBox ink = placedNumber(*b).Ink;
    return std::hypot((ink.Left + ink.Right - left - right) / 2, (ink.Bottom + ink.Top - bottom - top) / 2);
  };
  auto crowdedOutside = [&](const TLaidText* b) {
    return std::any_of(numbers, numbersEnd,
                       [&](const TLaidText& o) {
                         return std::find(block.begin(), block.end(), &o) == block.end() && crowdsNumber(b, o);
                       }) ||
           std::any_of(beforeNumbers.begin(), beforeNumbers.end(), [&](const TPlaced& p) { return crowds(b, p); });
  };
  // Each number's order, worked out once: a strict order on exact keys.
  // A number across a line of its piece reads as another: one apart
  // from the lines is kept first, and of those across lines only one.
  std::vector<std::pair<std::tuple<bool, bool, double>, TLaidText*>> ranked;
  for (TLaidText* b : block) ranked.push_back({{crowdedOutside(b), acrossLines(b), far(b)}, b});
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t k = 0; k < ranked.size(); ++k) block[k] = ranked[k].second;
  // The numbers kept stand apart from each other; each left out gives
  // its pieces to a kept one whose pieces it touches.
  std::vector<TLaidText*> kept;
  std::vector<TLaidText*> given;
  for (TLaidText* b : block) {
    const bool apart = (kept.empty() || !acrossLines(b)) &&
                       std::none_of(kept.begin(), kept.end(), [&](const TLaidText* k) {
                         return crowds(b, placedNumber(*k)) || crowds(k, placedNumber(*b));
                       });
    (apart ? kept : given).push_back(b);
  }
  for (TLaidText* b : given) {
    dropped[b->Index] = true;
    leftOut.push_back(b->Index);
  }
  // Those touching a kept one's pieces first, then those touching
  // them, and so on.
  for (bool gave = true; gave && !given.empty();) {
    gave = false;
    for (auto b = given.begin(); b != given.end();) {
      auto to = std::find_if(kept.begin(), kept.end(), [&](const TLaidText* c) { return CellsTouch(**b, *c); });
      if (to == kept.end()) {
        ++b;
        continue;
      }
      (*to)->OtherCells.push_back((*b)->Box);
      (*to)->OtherCells.insert((*to)->OtherCells.end(), (*b)->OtherCells.begin(), (*b)->OtherCells.end());
      b = given.erase(b);
      gave = true;
    }
  }
  for (TLaidText* b : given) {
    kept.front()->OtherCells.push_back(b->Box);
    kept.front()->OtherCells.insert(kept.front()->OtherCells.end(), b->OtherCells.begin(), b->OtherCells.end());
  }
}

void TPlacer::TTextRun::PlaceTheBlocksNumbers() {
  // Each block's number with the count of its pieces; one still crowded
  // where it stood, or across a line, anywhere in the block.
  for (auto l = numbers; l != numbersEnd; ++l)
    if (!dropped[l->Index]) settled[l->Index].Text = page_.Texts[l->Index].Text = counted(*l);
  for (auto l = numbers; l != numbersEnd; ++l) {
    if (dropped[l->Index] || l->OtherCells.empty() || !(stillCrowded(&*l) || acrossLines(&*l))) continue;
    std::vector<TPlaced> others = beforeNumbers;
    for (auto o = numbers; o != numbersEnd; ++o)
      if (o != l && !dropped[o->Index]) others.push_back(placedNumber(*o));
    std::vector<TInkBox> cells{l->Box};
    cells.insert(cells.end(), l->OtherCells.begin(), l->OtherCells.end());
    TText_Cad& t = page_.Texts[l->Index];
    t = fresh(*l);
    const TSpot spot = placer.BlockNumberSpot(t, cells, others, l->Side != 0 ? l->Side : 1, l->Run);
    t.X = spot.X;
    t.Y = spot.Y;
    t.Font.Size = spot.Points;
    if (spot.Turned) t.Angle = kVertical;
    settled[l->Index] = t;
  }
  crowded.clear();
  for (auto l = numbers; l != numbersEnd; ++l) {
    crowdedNow[l->Index] = !dropped[l->Index] && stillCrowded(&*l);
    if (crowdedNow[l->Index]) crowded.push_back(&*l);
  }
  for (auto l = numbers; l != numbersEnd; ++l) {
    acrossOnly[l->Index] = !dropped[l->Index] && !crowdedNow[l->Index] && acrossLines(&*l);
    if (acrossOnly[l->Index]) crowded.push_back(&*l);
  }
  // A block's number stands for all its pieces: the larger blocks' numbers
  // are set apart first, before the search of a number that finds no way
  // out spends the round's budget.
  std::stable_sort(crowded.begin(), crowded.end(), [](const TLaidText* a, const TLaidText* b) {
    return a->OtherCells.size() > b->OtherCells.size();
  });
  runsLast();
  unled = leadOut();
}

void TPlacer::TTextRun::LeaveOutTheStillCrowded() {
  // One that still runs into another number, or a side length, is left
  // out: printed there, the two would read as a number of neither.
  for (const TLaidText* l : unled)
    if (!dropped[l->Index] && stillCrowded(l)) {
      dropped[l->Index] = true;
      leftOut.push_back(l->Index);
    }
  if (!unled.empty()) {
    placed = beforeNumbers;
    for (auto l = numbers; l != numbersEnd; ++l)
      if (!dropped[l->Index]) placed.push_back(placedNumber(*l));
  }
}

// A run's number still across the lines between its cells, where no
// free room took it led out, is split over neighbouring cells of the
// run, so that no line runs through a character: a line through a digit
// may make it read as another.
void TPlacer::TTextRun::SplitNumbersOverCells() {
  // Such numbers stand in each other's way where they are; each is split
  // clear of the others' parts and of those that could not be split, which
  // stay where they are: a round that leaves one more of them where it is
  // is done again with it in the way.
  std::vector<TLaidText*> toSplit;
  for (auto l = numbers; l != numbersEnd; ++l)
    if (!dropped[l->Index] && !l->OtherCells.empty() && acrossLines(&*l)) toSplit.push_back(&*l);
  std::vector<TText_Cad> partsAdded;
  std::vector<TText_Cad> whole;
  for (const TLaidText* l : toSplit) whole.push_back(page_.Texts[l->Index]);
  std::vector<bool> inTheWay(toSplit.size(), false);
  for (std::size_t round = 0; round <= toSplit.size(); ++round) {
    partsAdded.clear();
    for (std::size_t k = 0; k < toSplit.size(); ++k) page_.Texts[toSplit[k]->Index] = whole[k];
    // The last round: every one not split yet in the way of the rest.
    const bool last = round == toSplit.size();
    std::vector<bool> split(toSplit.size(), false);
    for (std::size_t k = 0; k < toSplit.size(); ++k) {
      const TLaidText* l = toSplit[k];
      if (inTheWay[k]) continue;
      std::vector<TPlaced> others = beforeNumbers;
      for (auto o = numbers; o != numbersEnd; ++o) {
        if (&*o == l || dropped[o->Index]) continue;
        const auto at = std::find(toSplit.begin(), toSplit.end(), &*o);
        const std::size_t j = static_cast<std::size_t>(at - toSplit.begin());
        if (at == toSplit.end() || inTheWay[j] || split[j] || (last && !split[j])) others.push_back(placedNumber(*o));
      }
      for (const TText_Cad& part : partsAdded) others.push_back({inkOf(part), true, part.Angle > 1e-4});
      std::vector<TInkBox> cells{l->Box};
      cells.insert(cells.end(), l->OtherCells.begin(), l->OtherCells.end());
      std::vector<TText_Cad> parts = placer.NumberOverCells(page_.Texts[l->Index], cells, others);
      if (parts.empty()) continue;
      split[k] = true;
      page_.Texts[l->Index] = parts.front();
      partsAdded.insert(partsAdded.end(), parts.begin() + 1, parts.end());
    }
    bool more = false;
    for (std::size_t k = 0; k < toSplit.size(); ++k)
      if (!split[k] && !inTheWay[k]) more = inTheWay[k] = true;
    if (!more || last) break;
  }
  if (!partsAdded.empty()) {
    placed = beforeNumbers;
    for (auto l = numbers; l != numbersEnd; ++l)
      if (!dropped[l->Index]) placed.push_back(placedNumber(*l));
    for (const TText_Cad& part : partsAdded) {
      placed.push_back({inkOf(part), true, part.Angle > 1e-4});
      page_.Texts.push_back(part);
    }
  }
}

void TPlacer::TTextRun::PlaceTheTextsAfterTheNumbers() {
  // A number left across a line of its layout may read as another: the
  // layout is not one whose numbers all stand apart.
  for (auto l = numbers; l != numbersEnd; ++l)
    if (!dropped[l->Index] && acrossLines(&*l)) numbersApart_ = false;
  for (auto l = numbersEnd; l != order.end(); ++l) placeOther(*l);
  std::sort(leftOut.rbegin(), leftOut.rend());
  for (std::size_t i : leftOut) page_.Texts.erase(page_.Texts.begin() + static_cast<std::ptrdiff_t>(i));
}

}  // namespace vetrix::layout_texts
