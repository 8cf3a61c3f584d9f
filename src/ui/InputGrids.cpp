/*
 * Describes the nine data grids of the input window as constant tables and puts those tables onto
 * QTableView widgets. Each grid's columns are a TGridColumn array built with Col. kGrids ties each
 * array to a grid's objectName and to the table it shows. InputDataGrids exposes kGrids as a span.
 * ApplyGridColumns gives a view an empty model with the column titles, then sets the widths
 * through ApplyColumnWidths. The column order in an array is the model's column order, so column i
 * of a grid always uses entry i of its array.
 */
#include "ui/InputGrids.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

namespace vetrix {

namespace {
// Short forms for the tables: T two decimals, R read-only, C check box.
constexpr TGridColumn Col(const char* f, const char* t, int w, bool two = false, bool ro = false,
                          bool cb = false) {
  // Callers give the width third, so the three flags can trail with false defaults. The braces
  // pass the values in the order TGridColumn takes them, with the width last.
  return {f, t, two, ro, cb, w};
}

// The same field can appear with different widths or flags in different grids. Each array holds
// only its own settings; kOverviewPeice, for example, shows Length with two decimals and kPeice
// does not.
constexpr TGridColumn kPeice[] = {
    Col("Selected", "选用", 34, false, false, true), Col("No", "序号", 36),
    Col("Custmer", "客户名称", 90), Col("Length", "长度", 56), Col("Width", "宽度", 56),
    Col("Quantity", "数量", 44), Col("OrderCode", "订单号", 60), Col("Code", "代码", 50),
    Col("Hob", "铁架号", 50), Col("Rotate", "可旋转", 46, false, false, true),
    Col("Grid_L", "长磨边", 50), Col("Grid_W", "宽磨边", 50), Col("Remark", "备注", 80)};

// M_Stay is both read-only and a check box here. The operator sees the flag but cannot toggle it
// in this grid.
constexpr TGridColumn kMetal[] = {
    Col("Selected", "选用", 34, false, false, true), Col("No", "序号", 36),
    Col("Length", "长度", 56), Col("Width", "宽度", 56), Col("Quantity", "数量", 44),
    Col("ThickNess", "厚度", 44), Col("Price", "价格", 50, true), Col("TX1", "修边X1", 50),
    Col("TY1", "修边Y1", 50), Col("TX2", "修边X2", 50), Col("TY2", "修边Y2", 50),
    Col("Type", "类型", 60), Col("Position", "位置", 50), Col("Factory", "厂家", 60),
    Col("M_Stay", "余料", 40, false, true, true)};

// Most numeric columns of the stock grid are two-decimal. Quantity is the exception and stays
// unformatted.
constexpr TGridColumn kWareHouse[] = {
    Col("Selected", "选用", 34, false, false, true), Col("No", "序号", 36),
    Col("Type", "类型", 60), Col("Factory", "厂家", 60), Col("ThickNess", "厚度", 44, true),
    Col("Length", "长度", 56, true), Col("Width", "宽度", 56, true), Col("Quantity", "数量", 44),
    Col("Price", "价格", 50, true), Col("Area", "面积", 56, true), Col("Money", "金额", 60, true),
    Col("TX1", "修边X1", 46, true), Col("TY1", "修边Y1", 46, true), Col("TX2", "修边X2", 46, true),
    Col("TY2", "修边Y2", 46, true), Col("Position", "位置", 50)};

// kOverviewMetal shows the same Metal table as kMetal but in another column order. Both arrays are
// paired with "Metal" in kGrids.
constexpr TGridColumn kOverviewMetal[] = {
    Col("Selected", "选用", 34, false, false, true), Col("No", "序号", 36),
    Col("Type", "类型", 60), Col("Length", "长度", 56, true), Col("Width", "宽度", 56, true),
    Col("Quantity", "数量", 44), Col("Price", "价格", 50, true), Col("TX1", "修边X1", 46, true),
    Col("TY1", "修边Y1", 46, true), Col("TX2", "修边X2", 46, true), Col("TY2", "修边Y2", 46, true),
    Col("ThickNess", "厚度", 44, true), Col("Factory", "厂家", 60), Col("Position", "位置", 50),
    Col("M_Stay", "余料", 40, false, true, true)};

// This array has eighteen columns: kPeice's set plus the read-only Shape column and four deviation
// columns. It shares the UsePeice table with kPeice.
constexpr TGridColumn kOverviewPeice[] = {
    Col("Selected", "选用", 34, false, false, true), Col("No", "序号", 36),
    Col("Custmer", "客户名称", 80), Col("Length", "长度", 52, true), Col("Width", "宽度", 52, true),
    Col("Quantity", "数量", 40), Col("Shape", "异形", 50, false, true), Col("OrderCode", "订单号", 50),
    Col("Code", "代码", 44), Col("Hob", "铁架", 40), Col("Rotate", "可旋转", 44, false, false, true),
    Col("Remark", "备注", 60), Col("Grid_L", "长磨边", 48, true), Col("Grid_W", "宽磨边", 48, true),
    Col("WarpL+", "长正偏差", 56, true), Col("WarpL-", "长负偏差", 56, true),
    Col("WarpW+", "宽正偏差", 56, true), Col("WarpW-", "宽负偏差", 56, true)};

// kRemain has the same sixteen fields as kWareHouse in a slightly different order, with no
// two-decimal flags.
constexpr TGridColumn kRemain[] = {
    Col("Selected", "选用", 34, false, false, true), Col("No", "序号", 36),
    Col("Type", "类型", 60), Col("ThickNess", "厚度", 44), Col("Factory", "厂家", 60),
    Col("Length", "长度", 56), Col("Width", "宽度", 56), Col("Quantity", "数量", 44),
    Col("Price", "价格", 50), Col("Area", "面积", 56), Col("Money", "金额", 60),
    Col("TX1", "修边X1", 46), Col("TY1", "修边Y1", 46), Col("TX2", "修边X2", 46),
    Col("TY2", "修边Y2", 46), Col("Position", "位置", 50)};

// The SmallPeice grid mixes fields that also appear in the piece and stock grids, such as Custmer
// with ThickNess and Type.
constexpr TGridColumn kSmall[] = {
    Col("Selected", "选用", 34, false, false, true), Col("No", "序号", 36),
    Col("Custmer", "客户名称", 90), Col("Type", "类型", 60), Col("ThickNess", "厚度", 44, true),
    Col("Length", "长度", 56, true), Col("Width", "宽度", 56, true), Col("Quantity", "数量", 44),
    Col("Code", "代码", 50), Col("Rotate", "可旋转", 46, false, false, true),
    Col("Grid_L", "长磨边", 50, true), Col("Grid_W", "宽磨边", 50, true), Col("Remark", "备注", 80)};

// Most of the flag columns here are read-only check boxes. One column, Warp, has an empty title.
constexpr TGridColumn kManager[] = {
    Col("No", "序号", 36), Col("Order", "工作单", 80), Col("FileName", "文件名", 80),
    Col("Optima", "优化", 36, false, true, true), Col("Product", "生产", 36, false, true, true),
    Col("Warp", "", 30, false, true, true), Col("M_Dec", "库存减数", 56, false, true, true),
    Col("M_Cycle", "余料使用", 56, false, true, true),
    Col("Insert_Peice", "添小片", 46, false, true, true),
    Col("Code", "产生机器码", 70, false, true, true), Col("P_Date", "生产日期", 70),
    Col("O_Date", "优化日期", 70), Col("O_Time", "优化时间", 70), Col("C_Type", "机器码类型", 70),
    Col("Directory", "目录", 120), Col("FullName", "文件全名", 160)};

// Every column of the result grid is display-only. kGrids marks the whole grid as readOnly.
constexpr TGridColumn kResult[] = {
    Col("FileName", "文件名", 64), Col("P_Area", "实用面积", 64, true),
    Col("M_Area", "材料面积", 64, true), Col("S_Percent", "总利用率", 64, true),
    Col("Percent", "利用率", 64, true), Col("L_Percent", "最后利用率", 64, true),
    Col("Waste", "总损耗", 64, true), Col("M_Quantity", "材料数量", 64),
    Col("M_Money", "材料金额", 64, true), Col("M_Weight", "材料重量", 64, true),
    Col("O_Time", "优化时间", 64), Col("M_Type", "材料种类", 64), Col("C_Time", "切割时间", 64),
    Col("P_Quantity", "小片数量", 64), Col("P_Type", "小片种类", 64)};

// Each row gives the objectName, the table and the whole-grid read-only flag. Two pairs of grids
// share a table (Metal and UsePeice) but show different column arrays. Only ManageDBGridEh and
// DBGridEh3 are read-only as a whole.
const TGridLayout kGrids[] = {
    {"PeiceDBGridEh", "UsePeice", false, kPeice},
    {"MaterialDBGridEh", "Metal", false, kMetal},
    {"WareHouseDBGridEh", "WareHouse", false, kWareHouse},
    {"DBGridEh1", "Metal", false, kOverviewMetal},
    {"DBGridEh2", "UsePeice", false, kOverviewPeice},
    {"RemainDBGridEh", "StayMaterial", false, kRemain},
    {"SmallDBGridEh", "SmallPeice", false, kSmall},
    {"ManageDBGridEh", "Manager", true, kManager},
    {"DBGridEh3", "Result", true, kResult},
};
}  // namespace

// The span refers to the static array, so it stays valid for the program's lifetime and its order
// matches kGrids.
std::span<const TGridLayout> InputDataGrids() { return kGrids; }

void ApplyGridColumns(QTableView* view, const TGridLayout& layout) {
  // The model starts with zero rows and one column per layout entry. It is parented to the view,
  // so Qt deletes it together with the view.
  auto* model = new QStandardItemModel(0, static_cast<int>(layout.columns.size()), view);
  for (int i = 0; i < static_cast<int>(layout.columns.size()); ++i)
    model->setHorizontalHeaderItem(i, new QStandardItem(QString::fromUtf8(layout.columns[i].title)));
  // The model is attached before the widths are set, because the header only has sections once the
  // model supplies columns.
  view->setModel(model);
  // The widths come from the same table, in column order.
  ApplyColumnWidths(view, layout);
  // Only the whole-grid flag is applied here. The per-column read-only and check-box flags are not
  // used by this function. A grid without the flag keeps whatever edit triggers it already had.
  if (layout.readOnly) view->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// This function can run on its own to restore the widths after a different model with the same
// column order has replaced the empty one.
void ApplyColumnWidths(QTableView* view, const TGridLayout& layout) {
  for (int i = 0; i < static_cast<int>(layout.columns.size()); ++i)
    view->setColumnWidth(i, layout.columns[i].width);
}

}  // namespace vetrix
