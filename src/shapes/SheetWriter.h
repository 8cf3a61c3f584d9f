#pragma once
// What the description-sheet writers share: the value formats and a small
// writer that places label/value texts on the body grid row by row.
#include <string>
#include <string_view>

#include "shapes/DesignPage.h"
#include "shapes/TextFlow.h"

namespace vetrix {

// Value texts of the sheets.
std::string SheetWhole(int v);             // decimal digits
std::string SheetPlain(double v);          // general form, up to 15 significant digits
std::string SheetTwo(double v);            // rounded to 0.01 (halves to even), general form
std::string SheetThree(double v);          // rounded to 0.001, general form
std::string SheetAngle(double radians);    // degrees, two decimals
std::string SheetAreaMm2(double area);     // square millimetres shown as square metres
// label x,y) with both coordinates in two decimals; the label ends in "(".
std::string SheetPoint(std::string_view label, double x, double y);

// Row step of the body grid and the totals rule.
inline constexpr double kSheetRowStep = 30;
bool SheetHasTotals(const TBasicShape& s);

class TSheetWriter {
 public:
  // `enlarge`: the body font grows from 12 to 16 points on the larger screen class.
  TSheetWriter(double& y, TPage_Graph& page, const TDesignPageContext& ctx, bool enlarge = true);

  // Lowers y by the start gap (grid units), writes the header block and makes
  // the body font.
  void Start(const TBasicShape& s, double gap);
  // Lowers y by one row step.
  void Row();
  // A text at a column offset of the body grid, on the current row: right of
  // the texts before it when they reach its column, on a new row when the row
  // has no room left for it.
  void Text(double offset, std::string_view text);
  // A label and its value at their two offsets, kept together on one row.
  void Pair(double labelOffset, std::string_view label, double valueOffset, std::string_view value);
  // One text made of `parts` at a column offset; when it is wider than the
  // page it goes on over the next rows, broken between parts.
  void Wrapped(double offset, const std::vector<std::string>& parts);
  // The first body row of the kinds that can be joined: material area (in the
  // kind's own form), grinding allowance, join spacing and join count.
  void JoinRow(std::string_view area, double grinding, double joinSpacing, int joinCount);
  // The closing line.
  void Close();

  double& y;

 private:
  TPage_Graph& page_;
  const TDesignPageContext& ctx_;
  double X(double offset) const;
  // Goes on on a new row, the text asked for at `offset` at the row's start.
  void Wrap(double offset);
  void Add(double x, std::string_view text);
  TPageFont font_;
  TTextFlow flow_;
};

// Label/value pairs on rows five millimetres apart, positions in page
// millimetres, 14-point text (the header block and the circle's sheet).
class TSheetMmRows {
 public:
  TSheetMmRows(double& y, TPage_Graph& page, const TDesignPageContext& ctx);
  // Lowers y by one row (5 mm).
  void Row();
  // A label and its value at their positions (mm), kept together on one row:
  // right of the texts before them when those reach their place, on a new row
  // from the block's left edge when the row has no room left.
  void Pair(double labelMm, const std::string& label, double valueMm, const std::string& value);

  double& y;

 private:
  TPage_Graph& page_;
  const TDesignPageContext& ctx_;
  TPageFont font_;
  TTextFlow flow_;
};

}  // namespace vetrix
