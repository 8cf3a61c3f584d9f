#pragma once
// Where the texts of a drawn layout stand. The sheet painter adds each text
// to the page where the layout would put it, with its role and the block it
// belongs to, and each line it draws; once the layout is drawn, the texts are
// placed so that each reads as itself: clear of the layout's lines and apart
// from every other text, smaller or turned where its block is small, left out
// where a text other than a piece number has no room. A piece number too
// crowded on its piece is set in free room with a dotted leader to it, and
// equal touching pieces whose numbers find no place apart share one number;
// a shared number that finds no free room, where it would stand across the
// lines between its pieces, is split over neighbouring pieces of its run.
#include <cstddef>
#include <string>
#include <vector>

#include "shapes/Graph_Page.h"
#include "shapes/TextFlow.h"

namespace vetrix {

// Angle of a text set along a vertical edge.
inline constexpr double kTurnedTextAngle = 4.7;
// The smallest size a text of a drawn layout is shrunk to.
inline constexpr double kSmallestLayoutPoints = 6;
// The smallest size of a piece number: every placed piece carries its
// number, as small as still reads where its piece is small.
inline constexpr double kSmallestNumberPoints = 5;

// The text of a piece number that `pieces` equal pieces share, one of them
// carrying it: the number and their count, "12x4", alike in every language.
std::string SharedNumberText(const std::string& number, std::size_t pieces);

class TLayoutTexts {
 public:
  // What a text of the drawing is, in the order its place is settled: a text
  // keeps its position unless a text settled before it stands there.
  enum class TRole {
    Fixed,     // header and piece list: where the layout puts them
    Side,      // side lengths and trim marks: moved clear, never left out
    Number,    // piece numbers, the link to the piece list: every placed piece
               // carries one, within its piece, smaller or turned where it is
               // small, across its lines where even that has no room; where
               // there it would read as one with a neighbour's, in free room
               // on the sheet or beside it with a dotted leader to its piece
    Size,      // block sizes: within their block, left out where it has no room
    Offcut,    // offcut sizes: near their offcut, left out where there is no room
    Customer,  // customers and order numbers: within their block, smaller or
               // cut short, else left out
  };
  // A line the layout draws (sheet outline, piece edges, cuts, strips, trims),
  // page drawing units.
  struct TLine {
    double x1, y1, x2, y2;
  };
  struct TText {
    std::size_t Index;  // in the page's texts
    TRole Role;
    bool Within;        // kept within Box (drawing units)
    TInkBox Box;
    // A block's one number: the other cells of the block (drawing units,
    // each as Box is kept) where it may stand instead.
    std::vector<TInkBox> OtherCells = {};
    // Of a block's cell: neighbouring cells' numbers without room in their
    // cells stand alternately towards one end of the cell and the other.
    int Side = 0;
    // A number its piece cannot hold clear of its lines: placed before the
    // numbers that have room, which can stand aside from it.
    bool Tight = false;
    // A block's one number for a run of one order line's cells in a block
    // other lines share.
    bool Run = false;
  };

  // The page's texts so far (other layouts', this one's header) stay where
  // they are.
  explicit TLayoutTexts(TPage_Graph& page) : page_(page), firstText_(page.Texts.size()) {}

  // The texts to be placed, in the order they were added.
  std::vector<TText>& Texts() { return laid_; }
  // A line of the layout, which texts keep off.
  void AddLine(const TLine& line) { lines_.push_back(line); }

  // Places the texts: a text without a block of its own within `layoutBox`,
  // side lengths off `sheet` (both drawing units). Returns false when a piece
  // number found no place apart from the other texts, nor one led to its
  // piece, and stands crowded.
  bool Place(const TInkBox& sheet, const TInkBox& layoutBox);

  // True when `text` at the smallest number size fits a cell of the given
  // size (page mm) clear of its edges, upright or turned.
  static bool NumberFitsCell(const std::string& text, double widthMm, double heightMm);
  // True when numbers `text` at the smallest size, one to a cell of the
  // given size (page mm), keep their gaps where neighbours' stand
  // alternately towards the one end of their cells and the other: two lines
  // fit along the cell, and every other cell's numbers keep their gap
  // across it.
  static bool NumbersStaggerInCells(const std::string& text, double widthMm, double heightMm);

 private:
  TPage_Graph& page_;
  std::size_t firstText_;
  std::vector<TText> laid_;
  std::vector<TLine> lines_;
};

}  // namespace vetrix
