#pragma once
// What the description-sheet writers share: the value formats and a small
// writer that places label/value texts on the body grid row by row.
#include <string>
#include <string_view>

#include "shapes/DesignPage.h"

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
  // A text at a column offset of the body grid, on the current row.
  void Text(double offset, std::string_view text);
  // A label and its value at their two offsets.
  void Pair(double labelOffset, std::string_view label, double valueOffset, std::string_view value);
  // The first body row of the kinds that can be joined: material area (in the
  // kind's own form), grinding allowance, join spacing and join count.
  void JoinRow(std::string_view area, double grinding, double joinSpacing, int joinCount);
  // The closing line.
  void Close();

  double& y;

 private:
  TPage_Graph& page_;
  const TDesignPageContext& ctx_;
  TPageFont font_;
};

}  // namespace vetrix
