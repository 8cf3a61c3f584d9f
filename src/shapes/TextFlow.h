#pragma once
// Texts placed one after another along the rows of a printed page. A page is
// laid out in page pixels whatever screen shows it; a text keeps the position
// its layout gives it as long as it starts clear of the texts before it on its
// row, and otherwise goes right after them (or onto a new line when the row is
// full). Widths are estimated from the characters, a little more than the
// face that prints the pages draws them: an ideograph or full-width sign takes
// a whole em, Latin letters, digits and signs their own advances.
#include <string>
#include <string_view>
#include <vector>

namespace vetrix {

// Advance of a text (one line) at `points`, in page pixels (96 dpi).
double TextAdvanceEstimate(std::string_view utf8, double points);

// Room kept between two texts of a row, page pixels.
inline constexpr double kTextGap = 1;

// The running end of one row of texts.
class TTextFlow {
 public:
  // `right`: the row ends there (page pixels).
  explicit TTextFlow(double right) : right_(right) {}

  // Where a text asked for at `x` starts: `x` when it is clear of the texts
  // before it, else right after them.
  double Next(double x) const {
    x += shift_;
    return started_ && x < end_ + kTextGap ? end_ + kTextGap : x;
  }
  // True when nothing is placed on the row yet.
  bool Empty() const { return !started_; }
  // True when `width` asked for at `x` ends within the row.
  bool Fits(double x, double width) const { return Next(x) + width <= right_; }
  // Places a text of `width` asked for at `x`; returns where it starts.
  double Place(double x, double width) {
    const double at = Next(x);
    end_ = at + width;
    started_ = true;
    return at;
  }
  // A new row: nothing placed on it yet.
  void NewLine() {
    started_ = false;
    shift_ = 0;
  }
  // A new row on which the text asked for at `x` starts at `left`; the texts
  // after it keep their distances to it.
  void WrapTo(double left, double x) {
    started_ = false;
    shift_ = left - x;
  }
  double Right() const { return right_; }

 private:
  double right_;
  double end_ = 0;
  double shift_ = 0;
  bool started_ = false;
};

// Splits `parts` (pieces of one text that may go onto separate lines) into
// lines that each fit `width` at `points`; a piece wider than a line is a line
// of its own.
std::vector<std::string> WrapParts(const std::vector<std::string>& parts, double points, double width);
// A text broken between its characters into lines that each fit `width`.
std::vector<std::string> WrapCharacters(std::string_view text, double points, double width);
// A text broken where the page's word wrap breaks it (between ideographs and
// after spaces; a run of Latin letters and digits stays whole unless it is
// wider than a line) into lines that each fit `width`.
std::vector<std::string> WrapWords(std::string_view text, double points, double width);

// Line step of a text drawn line by line at a chosen size, in ems.
inline constexpr double kFittedLineEms = 1.15;

// A text that has to stay inside a box (a table cell, a drawn block) of
// `width` x `height` page pixels, its top at the box's top.
struct TBoxFit {
  double Points = 0;               // the size to draw it at
  std::vector<std::string> Lines;  // drawn line by line kFittedLineEms apart; empty: as given
  bool Fits = true;                // false: not even at the floor size
};
// How a text of `points` fits the box: as given (the page's own wrapping)
// when its lines fit there; else at the largest size down to `floorPoints`
// (in half points) at which its lines, wrapped to the width and stepped
// kFittedLineEms apart, fit; else at `floorPoints` with Fits false.
TBoxFit FitInBox(std::string_view text, double points, double floorPoints, double width, double height);

// The ink of a one-line page text in drawing units (page pixels, Y up from
// the page foot), a little more than the faces that print the pages cover:
// the text's advance by its ideographs' band, which runs from just under its
// corner to 1.15 em below it. A `turned` text (set along a vertical edge)
// reads upward from its anchor with its band to the right of it.
struct TInkBox {
  double Left = 0, Bottom = 0, Right = 0, Top = 0;
};
TInkBox PageTextInk(std::string_view text, double points, double x, double y, bool turned);
// True when two inks overlap or stand less than kTextGap apart side by side.
bool InksMeet(const TInkBox& a, const TInkBox& b);
// True when `inner` lies within `outer`.
bool InkWithin(const TInkBox& inner, const TInkBox& outer);

}  // namespace vetrix
