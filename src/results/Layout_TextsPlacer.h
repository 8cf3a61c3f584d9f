#pragma once
// The placing of one drawn layout's texts (TLayoutTexts::Place), shared by
// the two files that do it: Layout_Texts.cpp searches a text's place,
// Layout_TextsRun.cpp places the layout's texts in turn. Nothing else
// includes it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "results/Layout_Texts.h"
#include "shapes/Shape_OnPage.h"

namespace vetrix::layout_texts {

using TRole = TLayoutTexts::TRole;
using TCutLine = TLayoutTexts::TLine;
using TLaidText = TLayoutTexts::TText;

inline constexpr double kVertical = kTurnedTextAngle;

// A text already placed on the layout: its ink, and whether it is a piece number.
struct TPlaced {
  TInkBox Ink;
  bool Number = false;
  bool Turned = false;  // set along a vertical edge
};

// The side gap a text of `points` (a piece number or not) keeps from `other`.
double GapTo(const TPlaced& other, double points, bool number);

// True when `ink` shares a line with `other` and stands less than `gap` beside
// it. Two texts set along vertical edges are read along a line up the page:
// one above the other, they run together as two upright ones side by side do.
bool MeetsWithGap(const TInkBox& ink, const TInkBox& other, double gap, bool bothTurned = false);

// How far a text keeps off a line, drawing units: the printed glyphs stand
// up to about this much beside the ink the layout reckons with, a turned
// text across its lines up to twice as much.
inline constexpr double kLineClearance = 0.5;

// True when the line runs through the ink or passes it closer than the
// clearance: the text would be read as standing on both sides of a cut.
bool CutThroughInk(const TCutLine& c, const TInkBox& ink, bool turned = false);

// The text without its last character, "…" in its place.
std::string CutShort(const std::string& text);

// The placing of one layout's texts (TLayoutTexts::Place).
class TPlacer {
 public:
  TPlacer(TPage_Graph& page, std::size_t firstText, std::vector<TLaidText>& laid, std::vector<TCutLine>& cuts,
          const TInkBox& sheet, const TInkBox& layoutBox)
      : page_(page), firstText_(firstText), laid_(laid), cuts_(cuts), sheetInk_(sheet), layoutBox_(layoutBox) {}

  // Returns false when a piece number found no place apart from the other
  // texts, nor one led to its piece, and stands crowded.
  bool Place() {
    PlaceTexts();
    return numbersApart_;
  }

 private:

  // True when a cell of `a` and one of `b` lie side by side across a cut,
  // sharing a stretch of it.
  static bool CellsTouch(const TLaidText& a, const TLaidText& b) {
    // The cells themselves, without the edge lines their boxes take in.
    constexpr double edge = 1.5, near = 1;
    auto cellsOf = [](const TLaidText& l) {
      std::vector<TInkBox> cells{l.Box};
      cells.insert(cells.end(), l.OtherCells.begin(), l.OtherCells.end());
      for (TInkBox& c : cells) c = {c.Left + edge, c.Bottom + edge, c.Right - edge, c.Top - edge};
      return cells;
    };
    auto beside = [&](double aLow, double aHigh, double bLow, double bHigh, double aFrom, double aTo, double bFrom,
                      double bTo) {
      const bool meet = std::abs(aHigh - bLow) <= near || std::abs(bHigh - aLow) <= near;
      return meet && std::min(aTo, bTo) - std::max(aFrom, bFrom) > near;
    };
    for (const TInkBox& p : cellsOf(a))
      for (const TInkBox& q : cellsOf(b))
        if (beside(p.Left, p.Right, q.Left, q.Right, p.Bottom, p.Top, q.Bottom, q.Top) ||
            beside(p.Bottom, p.Top, q.Bottom, q.Top, p.Left, p.Right, q.Left, q.Right))
          return true;
    return false;
  }
  struct TSpot {
    double X, Y, Points;
    bool Turned = false;
    bool Inside = true;  // a number within its piece, clear of its lines
    bool Clear = true;   // a number clear of the other texts
  };
  // The place nearest to the text's own, at the largest size down to
  // `smallest`, where it meets no placed text and no line and, within a
  // block, stays in it; never meeting `keepOut` where given.
  std::optional<TSpot> FindSpot(const TText_Cad& t, bool within, const TInkBox& box,
                                const std::vector<TPlaced>& placed,
                                double smallest = kSmallestLayoutPoints,
                                const TInkBox* keepOut = nullptr, bool number = false) const;
  // A piece number's place: inside its piece, upright or turned along a tall
  // narrow piece, whichever is larger; else at the smallest size with its
  // middle on the piece, clear of the other texts; else where it comes
  // nearest to that.
  TSpot NumberSpot(const TText_Cad& t, const TInkBox& box, const std::vector<TPlaced>& placed,
                   int side = 0) const;
  // Within the piece, clear of its lines, upright or turned.
  std::optional<TSpot> NumberInside(const TText_Cad& t, const TInkBox& box, const std::vector<TPlaced>& placed) const;
  // At the smallest size with its middle on the piece, clear of other texts.
  std::optional<TSpot> NumberOnPiece(const TText_Cad& t, const TInkBox& box,
                                     const std::vector<TPlaced>& placed, int side = 0) const;
  // Where no place on the piece keeps the gap: the one that comes nearest
  // to it, its middle on the piece.
  TSpot NumberLeastCrowded(const TText_Cad& t, const TInkBox& box, const std::vector<TPlaced>& placed) const;
  // Where a number too crowded on its piece (`box`) stands instead: in
  // free room within `area` nearest to the piece, upright at the smallest
  // size, off every piece (`pieces`), clear of lines and of the other texts;
  // with the leader from the piece's centre to it, which passes no text.
  // With `legs`, where no straight leader passes the texts: a leader of up
  // to three legs along the page's axes through the free room `legs` found.
  struct TLegRoom {
    double Left = 0, Bottom = 0;  // the first point, one drawing unit apart from the next
    int Cols = 0, Rows = 0;
    // For each point and heading (right, up, left, down): the fewest bends
    // of a leader reaching it so, 255 where none of up to two does; and the
    // state it came from.
    std::vector<std::uint8_t> Bends;
    std::vector<std::int32_t> From;
  };
  std::optional<std::pair<TSpot, std::vector<TCutLine>>> LedNumber(const TText_Cad& t, const TInkBox& box,
                                                                   const std::vector<TPlaced>& placed,
                                                                   const std::vector<TInkBox>& pieces,
                                                                   const TInkBox& area,
                                                                   const TLegRoom* legs = nullptr) const;
  // The room within `area` a leader of up to three legs along the page's
  // axes reaches from (cx, cy) without passing a text or another leader.
  TLegRoom LegRoom(double cx, double cy, const std::vector<TPlaced>& placed, const TInkBox& area) const;
  // True when the leg crosses a leader drawn before.
  bool CrossesLeader(const TCutLine& leg) const;
  // At the smallest size at the piece's centre.
  static TSpot NumberCentred(const TText_Cad& t, const TInkBox& box, bool turned);
  // How far a number at the smallest size moves along the piece (`box`, its
  // edge lines held 1.5 pixels round) either way with its ink on the piece.
  static double NumberReach(const TText_Cad& t, const TInkBox& box);
  // True when the ink's middle stands in the middle of the narrow side of
  // the room the lines leave round it: a number across lines is read as
  // that room's, not as a neighbour's.
  bool AcrossRoomMiddle(const TInkBox& ink) const;
  // A block's one number: in the first of its cells (`boxes`) that holds
  // it clear, else with its middle on the first where it meets no text.
  TSpot BlockNumberSpot(const TText_Cad& t, const std::vector<TInkBox>& boxes,
                        const std::vector<TPlaced>& placed, int side, bool run) const;
  // A run's number that stands across the lines between its cells, split
  // over neighbouring cells of the run: its parts in a row of the run,
  // upright and read from the left, or in a column, turned and read
  // upwards, each at the smallest size within its cell, clear of the lines
  // and apart from the other texts. Empty where no row or column of the run
  // holds them so.
  std::vector<TText_Cad> NumberOverCells(const TText_Cad& t, const std::vector<TInkBox>& cells,
                                         const std::vector<TPlaced>& placed) const;
  void PlaceTexts();
  struct TTextRun;

  TPage_Graph& page_;
  std::size_t firstText_;
  std::vector<TLaidText>& laid_;
  std::vector<TCutLine>& cuts_;  // lines of this layout a text keeps off
  TInkBox sheetInk_;             // the sheet outline, drawing units
  TInkBox layoutBox_;            // where a text without a block of its own stays
  // Tests of a led number's place against the layout's inks so far: a sheet
  // crowded with tiny pieces of many kinds could otherwise keep the page (and
  // the screen showing it) busy for a minute.
  mutable std::size_t leaderWork_ = 0;
  std::vector<TCutLine> leaders_;  // legs of the leaders drawn so far
  bool numbersApart_ = true;       // every piece number placed apart or led
};

}  // namespace vetrix::layout_texts
