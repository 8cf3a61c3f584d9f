/*
 * Holds the tables for the seven string-grid contour dialogs and the one class that runs them.
 * Spec packs each dialog's controls, grids, captions, Enter chain and default cells into a
 * TGridDialogSpec. Each dialog class passes its spec to TCadGridContour, which hands the Frame
 * part to the shared frame and keeps a reference to the whole spec for show, edge defaults and
 * Clear. GRID_DIALOG writes the constructor and builder factory of six dialogs. TCadSpline is
 * written out by hand because it also wires its import button to the spline builder.
 */
#include "shapedialogs/CadGridContours.h"

#include <QPushButton>

#include "shapebuild/GridContour_Cad.h"
#include "shapebuild/Splines_Cad.h"
#include "shapedialogs/ShapeGrid.h"

namespace vetrix {

namespace {
using K = ControlKind;

// Enter chains: the order block, then the quantity into the dialog's grid.
#define ORDER_CHAIN                                                                        \
  {"Edit1", "Edit2"}, {"Edit2", "Edit3"}, {"Edit3", "Edit4"}, {"Edit4", "Edit25"},         \
      {"Edit5", "Edit25"}, {"Edit25", "Edit13"}
// Both chains share the order-block steps and differ only in the grid that Enter in Edit13
// reaches; the two three-grid dialogs take the second.
constexpr TEnterStep kChainToGrid1[] = {ORDER_CHAIN, {"Edit13", "StringGrid1"}};
constexpr TEnterStep kChainToGrid2[] = {ORDER_CHAIN, {"Edit13", "StringGrid2"}};
#undef ORDER_CHAIN

// Header captions of the grid kinds.
#define LINE_HEADERS(g)                                                                    \
  {364, g ":0"}, {365, g ":1"}, {366, g ":2"}, {367, g ":3"}, {368, g ":4"}
// Each entry names a column heading as grid:column, so ARC_HEADERS("StringGrid1") gives caption
// 260 to column 0 of StringGrid1 through 265 to column 5. Line grids take five ids from 364, arc
// grids six from 260, and elliptic-arc grids eight from 310.
#define ARC_HEADERS(g)                                                                     \
  {260, g ":0"}, {261, g ":1"}, {262, g ":2"}, {263, g ":3"}, {264, g ":4"}, {265, g ":5"}
#define ELLIPSE_HEADERS(g)                                                                 \
  {310, g ":0"}, {311, g ":1"}, {312, g ":2"}, {313, g ":3"}, {314, g ":4"}, {315, g ":5"}, \
      {316, g ":6"}, {317, g ":7"}

// Default rows.
#define LINE_ROWS(g)                                                                       \
  {g, 1, 1, "0"}, {g, 2, 1, "0"}, {g, 3, 1, "1000"}, {g, 4, 1, "1000"}, {g, 1, 2, "50"},    \
      {g, 2, 2, "50"}, {g, 3, 2, "0"}, {g, 4, 2, "1000"}
// Each entry is grid, column, row, text, and row 0 is never written; LINE_ROWS fills columns 1 to
// 4 of rows 1 and 2, and ARC_ROWS fills columns 1 to 5 of the same rows.
#define ARC_ROWS(g)                                                                        \
  {g, 1, 1, "0"}, {g, 2, 1, "0"}, {g, 3, 1, "1000"}, {g, 4, 1, "0"}, {g, 5, 1, "290"},      \
      {g, 1, 2, "100"}, {g, 2, 2, "100"}, {g, 3, 2, "500"}, {g, 4, 2, "180"},              \
      {g, 5, 2, "270"}
// Writes one point into two neighbouring columns: POINT("StringGrid3", 3, 1, "50", "0") puts 50 in
// column 3 and 0 in column 4 of row 1.
#define POINT(g, c, r, x, y) {g, c, r, x}, {g, c + 1, r, y}

// 自定义直线 ------------------------------------------------------------------
constexpr TControlBox kLinesControls[] = {
    {K::Label, "Label9", "", "线段始终点", 524, 40, 153, 24, 14, 0}};
constexpr TGridSpec kLinesGrids[] = {{"StringGrid1", &kLineGrid, 51, 408, 80, 377, 449}};
constexpr TCaptionId kLinesCaptions[] = {{362, ""}, {363, "Label9"}, LINE_HEADERS("StringGrid1")};
constexpr TGridDefault kLinesDefaults[] = {LINE_ROWS("StringGrid1")};

// 自定义圆弧 ------------------------------------------------------------------
constexpr TControlBox kArcsControls[] = {
    {K::Label, "Label9", "", "圆 弧 参 数", 540, 40, 153, 24, 14, 0}};
constexpr TGridSpec kArcsGrids[] = {{"StringGrid1", &kArcGrid, 51, 408, 80, 377, 449}};
constexpr TCaptionId kArcsCaptions[] = {{258, ""}, {259, "Label9"}, ARC_HEADERS("StringGrid1")};
constexpr TGridDefault kArcsDefaults[] = {ARC_ROWS("StringGrid1")};

// 自定义自由曲线 --------------------------------------------------------------
constexpr TControlBox kSplineControls[] = {
    {K::Label, "Label9", "", "自由曲线参数", 532, 51, 153, 24, 14, 0},
    // Beside "退  出", where it covers no button of the order block.
    {K::Button, "Button5", "", "导入数据", 391, 8, 90, 41, 10, 0}};
constexpr TGridSpec kSplineGrids[] = {{"StringGrid1", &kPointGrid, 101, 408, 80, 377, 449}};
// Only column 0 of the point grid gets a heading, reusing the first line-grid id 364; Button5
// takes caption 838.
constexpr TCaptionId kSplineCaptions[] = {{373, ""}, {374, "Label9"}, {364, "StringGrid1:0"},
                                          {838, "Button5"}};
// Seven points, one per row from 1 to 7, with x in column 1 and y in column 2.
constexpr TGridDefault kSplineDefaults[] = {
    POINT("StringGrid1", 1, 1, "0", "300"),   POINT("StringGrid1", 1, 2, "100", "400"),
    POINT("StringGrid1", 1, 3, "300", "500"), POINT("StringGrid1", 1, 4, "400", "400"),
    POINT("StringGrid1", 1, 5, "500", "300"), POINT("StringGrid1", 1, 6, "400", "200"),
    POINT("StringGrid1", 1, 7, "300", "100")};

// 自定义直线和圆弧 ------------------------------------------------------------
constexpr TControlBox kLinesArcsControls[] = {
    {K::Label, "Label10", "", "直 线 参 数", 540, 64, 153, 24, 14, 0},
    {K::Label, "Label9", "", "圆 弧 参 数", 540, 304, 153, 24, 14, 0}};
// In every dialog that has arcs, StringGrid1 is the arc grid, so ARC_ROWS and ARC_HEADERS use that
// name throughout and the line grid becomes StringGrid2.
constexpr TGridSpec kLinesArcsGrids[] = {{"StringGrid2", &kLineGrid, 51, 408, 100, 377, 201},
                                         {"StringGrid1", &kArcGrid, 51, 408, 336, 377, 201}};
constexpr TCaptionId kLinesArcsCaptions[] = {{369, ""},
                                             {370, "Label10"},
                                             {371, "Label9"},
                                             LINE_HEADERS("StringGrid2"),
                                             ARC_HEADERS("StringGrid1")};
// Each entry names its grid, so listing the arc rows first only decides the order of the writes.
constexpr TGridDefault kLinesArcsDefaults[] = {ARC_ROWS("StringGrid1"), LINE_ROWS("StringGrid2")};

// The three-grid dialogs: lines on top, arcs in the middle, the third grid below.
#define THREE_GRID_LABELS(third)                                                           \
  {K::Label, "Label10", "", "直 线 参 数", 540, 24, 153, 24, 14, 0},                       \
      {K::Label, "Label9", "", "圆 弧 参 数", 540, 181, 153, 24, 14, 0},                   \
      {K::Label, "Label13", "", third, 538, 349, 153, 24, 14, 0}
// Stacks the three grids down the right side, tops at 53, 204 and 373, under the labels
// THREE_GRID_LABELS places at 24, 181 and 349.
#define THREE_GRIDS(thirdKind, thirdRows)                                                  \
  {"StringGrid2", &kLineGrid, 51, 408, 53, 377, 129},                                      \
      {"StringGrid1", &kArcGrid, 51, 408, 204, 377, 146},                                  \
      {"StringGrid3", &thirdKind, thirdRows, 408, 373, 377, 170}

// 自定义直线、圆弧和自由曲线 --------------------------------------------------
constexpr TControlBox kLinesArcsSplineControls[] = {THREE_GRID_LABELS("自由曲线参数")};
constexpr TGridSpec kLinesArcsSplineGrids[] = {THREE_GRIDS(kPointGrid, 101)};
// Ids 370 and 371 are shared with the two-grid dialog's labels, and 374 and 364 with the spline
// dialog's label and point heading, so the same texts recur.
constexpr TCaptionId kLinesArcsSplineCaptions[] = {
    {375, ""},         {370, "Label10"}, {371, "Label9"},
    LINE_HEADERS("StringGrid2"),         ARC_HEADERS("StringGrid1"),
    {374, "Label13"},  {364, "StringGrid3:0"}};
// The third grid gets two pairs of point columns, columns 1 and 2 and columns 3 and 4, filled in
// rows 1 to 5.
constexpr TGridDefault kLinesArcsSplineDefaults[] = {
    ARC_ROWS("StringGrid1"),
    LINE_ROWS("StringGrid2"),
    POINT("StringGrid3", 1, 1, "0", "0"),
    POINT("StringGrid3", 1, 2, "100", "100"),
    POINT("StringGrid3", 1, 3, "200", "150"),
    POINT("StringGrid3", 1, 4, "300", "180"),
    POINT("StringGrid3", 1, 5, "400", "200"),
    POINT("StringGrid3", 3, 1, "50", "0"),
    POINT("StringGrid3", 3, 2, "100", "150"),
    POINT("StringGrid3", 3, 3, "200", "180"),
    POINT("StringGrid3", 3, 4, "300", "220"),
    POINT("StringGrid3", 3, 5, "400", "280")};

// 自定义椭圆弧 ----------------------------------------------------------------
constexpr TControlBox kEllipseArcsControls[] = {
    {K::Label, "Label9", "", "椭 圆 弧 参 数", 528, 40, 153, 24, 14, 0}};
constexpr TGridSpec kEllipseArcsGrids[] = {
    {"StringGrid1", &kEllipseArcGrid, 51, 408, 80, 377, 449}};
constexpr TCaptionId kEllipseArcsCaptions[] = {
    {308, ""}, {309, "Label9"}, ELLIPSE_HEADERS("StringGrid1")};
// One elliptic arc in row 1, columns 1 to 7; the combined dialog's third grid takes the first six
// of these values.
constexpr TGridDefault kEllipseArcsDefaults[] = {
    {"StringGrid1", 1, 1, "0"},   {"StringGrid1", 2, 1, "0"},   {"StringGrid1", 3, 1, "1000"},
    {"StringGrid1", 4, 1, "800"}, {"StringGrid1", 5, 1, "0"},   {"StringGrid1", 6, 1, "180"},
    {"StringGrid1", 7, 1, "30"}};

// 自定义直线、圆弧和椭圆弧 ----------------------------------------------------
constexpr TControlBox kLinesArcsEllipseSControls[] = {THREE_GRID_LABELS("椭圆弧参数")};
constexpr TGridSpec kLinesArcsEllipseSGrids[] = {THREE_GRIDS(kEllipseArcGrid, 101)};
constexpr TCaptionId kLinesArcsEllipseSCaptions[] = {
    {372, ""}, {370, "Label10"}, {371, "Label9"},       LINE_HEADERS("StringGrid2"),
    ARC_HEADERS("StringGrid1"),  {309, "Label13"},      ELLIPSE_HEADERS("StringGrid3")};
constexpr TGridDefault kLinesArcsEllipseSDefaults[] = {
    ARC_ROWS("StringGrid1"),       LINE_ROWS("StringGrid2"),     {"StringGrid3", 1, 1, "0"},
    {"StringGrid3", 2, 1, "0"},    {"StringGrid3", 3, 1, "1000"}, {"StringGrid3", 4, 1, "800"},
    {"StringGrid3", 5, 1, "0"},    {"StringGrid3", 6, 1, "180"}};

#undef LINE_HEADERS
#undef ARC_HEADERS
#undef ELLIPSE_HEADERS
#undef LINE_ROWS
#undef ARC_ROWS
#undef POINT
#undef THREE_GRID_LABELS
#undef THREE_GRIDS

// Builds a TGridDialogSpec from the tables and leaves the frame's order settings and numeric
// fields at their defaults. The grinding caption defaults to "异形磨边"; the spline and lines-and-arcs
// dialogs pass "磨边位". Only the elliptic-arc dialog passes true for bottomZero.
TGridDialogSpec Spec(const char* formName, const char* title,
                     std::span<const TControlBox> controls, std::span<const TGridSpec> grids,
                     std::span<const TCaptionId> captions, std::span<const TEnterStep> chain,
                     std::span<const TGridDefault> defaults, const char* focus,
                     const char* grinding = "异形磨边", bool bottomZero = false) {
  TGridDialogSpec s;
  s.Frame.FormName = formName;
  s.Frame.Title = title;
  s.Frame.Controls = controls;
  s.Frame.Grids = grids;
  s.Frame.Captions = captions;
  s.Frame.EnterChain = chain;
  s.Defaults = defaults;
  s.FocusGrid = focus;
  s.GrindingCaption = grinding;
  s.BottomEdgeZero = bottomZero;
  return s;
}

// The single-grid dialogs send Enter from the quantity to StringGrid1 and focus that same grid on
// show and Clear.
const TGridDialogSpec kLines = Spec("CadLines", "自定义直线", kLinesControls, kLinesGrids,
                                    kLinesCaptions, kChainToGrid1, kLinesDefaults, "StringGrid1");
const TGridDialogSpec kArcs = Spec("CadArcs", "自定义圆弧", kArcsControls, kArcsGrids,
                                   kArcsCaptions, kChainToGrid1, kArcsDefaults, "StringGrid1");
const TGridDialogSpec kSpline =
    Spec("CadSpline", "自定义自由曲线", kSplineControls, kSplineGrids, kSplineCaptions,
         kChainToGrid1, kSplineDefaults, "StringGrid1", "磨边位");
// Enter in the quantity goes to the arc grid, while show and Clear leave the
// focus in the line grid.
const TGridDialogSpec kLinesArcs =
    Spec("CadLinesArcs", "自定义直线和圆弧", kLinesArcsControls, kLinesArcsGrids,
         kLinesArcsCaptions, kChainToGrid1, kLinesArcsDefaults, "StringGrid2", "磨边位");
const TGridDialogSpec kLinesArcsSpline =
    Spec("CadLinesArcsSpline", "自定义直线、圆弧和自由曲线", kLinesArcsSplineControls,
         kLinesArcsSplineGrids, kLinesArcsSplineCaptions, kChainToGrid2,
         kLinesArcsSplineDefaults, "StringGrid2");
const TGridDialogSpec kEllipseArcs =
    Spec("CadEllipseArcs", "自定义椭圆弧", kEllipseArcsControls, kEllipseArcsGrids,
         kEllipseArcsCaptions, kChainToGrid1, kEllipseArcsDefaults, "StringGrid1", "异形磨边",
         true);
const TGridDialogSpec kLinesArcsEllipseS =
    Spec("CadLinesArcsEllipseS", "自定义直线、圆弧和椭圆弧", kLinesArcsEllipseSControls,
         kLinesArcsEllipseSGrids, kLinesArcsEllipseSCaptions, kChainToGrid2,
         kLinesArcsEllipseSDefaults, "StringGrid2");
}  // namespace

// gridSpec_ binds to spec itself, so spec must outlive the dialog; every caller here passes one of
// the namespace-scope specs above.
TCadGridContour::TCadGridContour(const TShapeDialogContext& context, const TGridDialogSpec& spec,
                                 QWidget* parent)
    : TShapeDialog(context, spec.Frame, parent), gridSpec_(spec) {
  // A free contour is always built without grinding allowance.
  SetEnabled({"Edit23", "SpinButton23"}, false);
  // Label22 shows the spec's caption, "异形磨边" unless the spec passed another.
  SetText("Label22", spec.GrindingCaption);
  FinishCreate();
}

// Focuses the spec's grid first, then writes only the listed default cells; cells not in Defaults
// keep their text.
void TCadGridContour::ShowShapeDefaults() {
  Control(gridSpec_.FocusGrid)->setFocus(Qt::OtherFocusReason);
  for (const TGridDefault& d : gridSpec_.Defaults) SetCell(d.Grid, d.Col, d.Row, d.Text);
}

// The base writes its edge defaults first, so overwriting Edit4 afterwards is what makes the zero
// stick; only the elliptic-arc dialog sets BottomEdgeZero.
void TCadGridContour::ShowEdgeDefaults() {
  TShapeDialog::ShowEdgeDefaults();
  if (gridSpec_.BottomEdgeZero) SetEdit("Edit4", "0");
}

// Clear touches no cell here: it only moves the focus to the spec's grid.
void TCadGridContour::ClearShapeFields() {
  Control(gridSpec_.FocusGrid)->setFocus(Qt::OtherFocusReason);
}

// Expands to one dialog's constructor, which passes its spec table, and its CreateBuilder, which
// makes the matching builder; the class itself is declared by the header's matching macro.
#define GRID_DIALOG(Name, spec, Builder)                                                   \
  Name::Name(const TShapeDialogContext& context, QWidget* parent)                          \
      : TCadGridContour(context, spec, parent) {}                                          \
  std::unique_ptr<TShape_Cad> Name::CreateBuilder(TShapeForm& form, TBuilderEnv& env) {    \
    return std::make_unique<Builder>(form, env);                                           \
  }
GRID_DIALOG(TCadLines, kLines, TLines_Cad)
GRID_DIALOG(TCadArcs, kArcs, TArcs_Cad)
GRID_DIALOG(TCadLinesArcs, kLinesArcs, TLines_Arcs_Cad)
GRID_DIALOG(TCadLinesArcsSpline, kLinesArcsSpline, TLines_Arcs_Splines_Cad)
GRID_DIALOG(TCadEllipseArcs, kEllipseArcs, TEllipse_Arcs_Cad)
GRID_DIALOG(TCadLinesArcsEllipseS, kLinesArcsEllipseS, TLines_Arcs_Ellipses_Cad)
#undef GRID_DIALOG

TCadSpline::TCadSpline(const TShapeDialogContext& context, QWidget* parent)
    : TCadGridContour(context, kSpline, parent) {
  // Button5 is built as a K::Button, so the cast reaches QPushButton::clicked; the base
  // constructor has already run FinishCreate when this connects.
  connect(qobject_cast<QPushButton*>(Control("Button5")), &QPushButton::clicked, this,
          &TCadSpline::Button5Click);
}

std::unique_ptr<TShape_Cad> TCadSpline::CreateBuilder(TShapeForm& form, TBuilderEnv& env) {
  return std::make_unique<TSplines_Cad>(form, env);
}

// The import runs only when Builder() yields a TSplines_Cad, since dynamic_cast gives null for a
// null pointer or another builder; the focus moves into StringGrid1 either way.
void TCadSpline::Button5Click() {
  if (auto* splines = dynamic_cast<TSplines_Cad*>(Builder())) splines->ImportExcel();
  Control("StringGrid1")->setFocus(Qt::OtherFocusReason);
}

}  // namespace vetrix
