// The Excel commands of the input window (File menu and the store pages),
// run through the real window with the services fake answering the dialogs.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "UiFixture.h"
#include "app/Application.h"
#include "orderdata/Operater.h"
#include "orderdata/Use_Module.h"
#include "platform/DataSet.h"
#include "platform/ValueRules.h"
#include "ui/InputData.h"
#include "ui/Program.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

void AddRow(TDataSet& ds, const std::vector<std::pair<const char*, const char*>>& fields) {
  ds.Last();
  ASSERT_TRUE(ds.Append()) << ds.LastError();
  ASSERT_TRUE(ds.Edit()) << ds.LastError();
  for (const auto& [field, text] : fields) EXPECT_TRUE(ds.SetString(field, text)) << field;
  ASSERT_TRUE(ds.Post()) << ds.LastError();
}

// "Length x Width x Quantity customer" of every row with a length, in number order.
std::string Rows(TDataSet& t, const char* text) {
  t.SetSort("No");
  std::string s;
  for (t.First(); !t.Eof(); t.Next())
    if (!t.AsString("Length").empty())
      s += t.AsString("Length") + "x" + t.AsString("Width") + "x" + t.AsString("Quantity") + t.AsString(text) + " ";
  return s;
}

std::filesystem::path Fixture(const char* name) {
  return std::filesystem::path(VETRIX_TEST_DATA_DIR) / "xlsx" / name;
}

TEST(OrderExcelWindow, FileMenuAndStoreButtonsExchangeWorkbooks) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* w = program.DataInput();
  test::Settle();
  for (const char* item : {"ExcelE1", "Excel1", "H3"}) {
    EXPECT_TRUE(w->Action(item)->isVisible()) << item;
    EXPECT_TRUE(w->Action(item)->isEnabled()) << item;
  }
  TDataSet& pieces = program.Use_Module()->ADOUsePeiceTable;
  AddRow(pieces, {{"Custmer", "华东门窗"}, {"Length", "1000"}, {"Width", "500"}, {"Quantity", "2"}});
  AddRow(pieces, {{"Length", "600"}, {"Width", "400"}, {"Quantity", "3"}});
  w->Control<QLineEdit>("Edit1")->setText(QString::fromUtf8("订单1"));
  const std::string before = Rows(pieces, "Custmer");

  // Export, a new work sheet, and the workbook imported back.
  const std::string path = (f.tmp / "订单1.xlsx").string();
  f.fake.fileAnswers = {path};
  w->Action("ExcelE1")->trigger();
  ASSERT_TRUE(std::filesystem::exists(path));
  f.fake.yesNoCancelAnswers = {0};
  w->Action("N1")->trigger();
  EXPECT_EQ(Rows(pieces, "Custmer"), "");
  f.fake.fileAnswers = {path};
  w->Action("Excel1")->trigger();
  EXPECT_EQ(Rows(pieces, "Custmer"), before);

  // The labelled layout names the work sheet in the window.
  f.fake.yesNoCancelAnswers = {0};
  w->Action("N1")->trigger();
  f.fake.fileAnswers = {Fixture("order_labelled.xlsx").string()};
  w->Action("H3")->trigger();
  EXPECT_EQ(w->Control<QLineEdit>("Edit1")->text(), "A-17");
  EXPECT_EQ(w->Control<QLineEdit>("Edit5")->text(), QString::fromUtf8("加急"));
  EXPECT_EQ(Rows(pieces, "Custmer"), "1500x600x3王五 800x700.5x1钱七 ");
  // The import ends saying what it took and naming the row of length 0 it left out.
  EXPECT_EQ(f.fake.LastMessage(), "导入了 2 行订单材料。\n" + ImportLeftOutText(kPieceListName, {6}));
  f.fake.Clear();

  // The stores: 导入余料 appends the sheet's rows, 导出材料 writes the stock store.
  TDataSet& remains = program.Use_Module()->ADORemainTable;
  f.fake.fileAnswers = {Fixture("order_store.xlsx").string()};
  w->Control<QPushButton>("Button18")->click();
  EXPECT_EQ(Rows(remains, "Type"), "3300x2140x2白玻 2440x1830x1灰玻 1000x1000x1after eleven ");
  TDataSet& stock = program.Use_Module()->ADOWareHouseTable;
  f.fake.fileAnswers = {Fixture("order_store.xlsx").string()};
  w->Control<QPushButton>("Button22")->click();
  const std::string store = (f.tmp / "stock.xlsx").string();
  f.fake.fileAnswers = {store};
  w->Control<QPushButton>("Button23")->click();
  ASSERT_TRUE(std::filesystem::exists(store));
  f.fake.fileAnswers = {store};
  w->Control<QPushButton>("Button22")->click();
  EXPECT_EQ(Rows(stock, "Type"),
            "3300x2140x2白玻 2440x1830x1灰玻 1000x1000x1after eleven 3300x2140x2白玻 2440x1830x1灰玻 "
            "1000x1000x1after eleven ");
  const std::string remainFile = (f.tmp / "remain.xlsx").string();
  f.fake.fileAnswers = {remainFile};
  w->Control<QPushButton>("Button17")->click();
  EXPECT_TRUE(std::filesystem::exists(remainFile));
  // Every store import said what it took; nothing else was said.
  const auto messages = f.fake.Messages();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[2].text, "导入了 3 行库存材料。");

  App().WorkSheet.Modified = false;
  f.fake.yesNoCancelAnswers = {0};  // No: a row left in edit is not saved either
  // A cell left holding a value it refused keeps the program: the loop ends anyway.
  QTimer::singleShot(0, w, [w] {
    w->close();
    if (w->isVisible()) QCoreApplication::quit();
  });
  QApplication::exec();
}

// 导入 › Excel of workbooks with formulas and dates: saved by a spreadsheet
// program that stores each formula's result, as .xlsx or .xls, the rows come
// in by those results, dates in text columns as their date text; saved by one
// that stores none, each row with such a formula is named with the reason. A
// date in a number column is left out and named either way.
TEST(OrderExcelWindow, FormulaAndDateCellsImportByTheirValuesOrAreNamed) {
  const std::string formulaRows = "订单材料以下行的数值不正确或超出范围" + ValueBoundsText() + ",没有导入：5, 7";
  struct TCase {
    const char* file;
    const char* customers;
    const char* remarks;
    std::string message;
  };
  const TCase cases[] = {
      {"order_formulas.xlsx", "1200x400.5x2华东 700x500x3客户 800x600x12024-05-17 ",
       "1200x400.5x2 700x500x3 800x600x12023-12-31 ", "导入了 3 行订单材料。\n" + formulaRows},
      {"order_formulas.xls", "1200x400.5x2华东 700x500x3客户 800x600x12024-05-17 ",
       "1200x400.5x2 700x500x3 800x600x12023-12-31 ", "导入了 3 行订单材料。\n" + formulaRows},
      {"order_formulas_openpyxl.xlsx", "", "",
       std::string(kImportNothingText) + "\n" + ImportLeftOutText(kPieceListName, {5}) +
           "\n第 3 行：公式没有计算结果\n第 4 行：公式没有计算结果\n第 6 行：公式没有计算结果"
           "\n第 7 行：公式没有计算结果"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.file);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    TProgram program;
    TDataInput* w = program.DataInput();
    test::Settle();
    f.fake.fileAnswers = {Fixture(c.file).string()};
    w->Action("Excel1")->trigger();
    TDataSet& pieces = program.Use_Module()->ADOUsePeiceTable;
    EXPECT_EQ(Rows(pieces, "Custmer"), c.customers);
    EXPECT_EQ(Rows(pieces, "Remark"), c.remarks);
    EXPECT_EQ(f.fake.LastMessage(), c.message);
    App().WorkSheet.Modified = false;
    f.fake.yesNoCancelAnswers = {0};  // No: a row left in edit is not saved either
    // A cell left holding a value it refused keeps the program: the loop ends anyway.
    QTimer::singleShot(0, w, [w] {
      w->close();
      if (w->isVisible()) QCoreApplication::quit();
    });
    QApplication::exec();
  }
}

}  // namespace
}  // namespace vetrix
