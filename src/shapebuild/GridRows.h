#pragma once
// How the free-contour builders read their string grids, row by row from row 1
// to the last: every usable row becomes the next element of the outline, rows
// that are empty or unusable are passed over, and arc and elliptic-arc rows
// with impossible angles are named to the operator without stopping the read.
// Cells are converted with TextToFloat (text that is no number reads 0).
#include <string_view>

#include "shapebuild/ShapeForm.h"
#include "shapes/Brimlight_Shape.h"

namespace vetrix {

class Services;

// Title and texts of the angle warnings.
inline constexpr std::string_view kTitleAngleCheck = "起始角、结束角有效性检查";
inline constexpr std::string_view kMsgAngleInvalid = "起始角、结束角无效!";
inline constexpr std::string_view kMsgAngleOrder = "起始角不应大于结束角,否则无效!";
// Title of an arc row whose radius is beyond the bound of a builder's radius;
// the text names the row: "第3行“半径”超出允许的范围（0 到 100000），请重新输入！".
inline constexpr std::string_view kTitleRadiusCheck = "数据有效性检查";
// Title and text of a free curve with too few points.
inline constexpr std::string_view kTitleCurveCheck = "自由曲线有效性检查";
inline constexpr std::string_view kMsgCurvePoints = "构成自由曲线最少是3个点,否则无效!";

// One grid of a form as the readers see it.
struct TGridRows {
  const TShapeForm& Form;
  std::string_view Grid;  // designer name ("StringGrid1")
  int Rows;               // data rows (the header row not counted)
};

// Shows the angle warnings of one row: a start outside 0..360 or an end below
// 0, then a start above the end; both may show for one row.
void Grid_CheckAngles(Services& services, double start, double end);

// Line grid (start X, start Y, end X, end Y): a row with all four cells filled
// whose ends differ by more than 0.0001 in X or in Y becomes a line.
void Grid_AddLines(const TGridRows& grid, TBrimlight_Shape& outline, int& counter);
// Arc grid (centre X, centre Y, radius, start, end in degrees): a row with a
// radius cell is checked (a radius beyond the bound of ShapeRadius_Check is
// named and the row passed over); it becomes an arc when the radius and the sweep
// exceed 0.0001 and 0 <= start <= 360, end >= 0, and with `endTo360` also
// end <= 360 (an arc through 0 degrees is then dropped without a word).
void Grid_AddArcs(const TGridRows& grid, bool endTo360, Services& services,
                  TBrimlight_Shape& outline, int& counter);
// Elliptic-arc grid (centre X, Y, whole horizontal and vertical axis, start,
// end, rotation in degrees): a row with both axis cells is checked; it becomes
// an elliptic arc when both axes and the sweep exceed 0.0001, 0 <= start <= 360
// and end >= 0.
void Grid_AddEllipseArcs(const TGridRows& grid, Services& services, TBrimlight_Shape& outline,
                         int& counter);
// Point grid (curve n in columns 2n - 1 and 2n): every row with both cells
// filled is a fit point, gaps allowed. A curve of 3 or more points becomes a
// free curve; one of 1 or 2 points is named and dropped. Returns the number of
// curves added. Curves take no element numbers.
int Grid_AddCurves(const TGridRows& grid, int curves, Services& services,
                   TBrimlight_Shape& outline);

}  // namespace vetrix
