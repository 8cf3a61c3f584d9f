// Ctrl+V on a cell of the order's grids that is selected, not opened, pastes
// what the operator copied last: the row the window's own copy took, with
// everything it holds, or a range a spreadsheet put on the clipboard since,
// spread over the cells as the grid spreads it or refused with its reason.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTableView>
#include <string>
#include <vector>

#include "InputWindow.h"
#include "RunSteps.h"
#include "UiFixture.h"
#include "common/SizeRows.h"
#include "platform/DataSet.h"
#include "platform/ValueRules.h"

namespace vetrix {
namespace {

using test::SizeRows;

// The piece grid holding 甲店 1200 x 800 x 3 and 乙店 600 x 400 x 2, the stock
// grid 2440 x 1830 x 9 and 3000 x 2000 x 5; a spare row after each.
struct Window : test::InputWindow {
  Window() {
    TypeSheet(0, {"2440", "1830", "9"});
    TypeSheet(1, {"3000", "2000", "5"});
    TypePieces({{"甲店", "1200", "800", "3"}, {"乙店", "600", "400", "2"}});
  }
  std::string Customer(int row) const { return pieces->TextAt(row, pieces->FieldIndex("Custmer")); }
};

// A range as a spreadsheet puts it on the clipboard: cells between TABs, CR LF after each row.
void SpreadsheetCopies(const char* text) { QGuiApplication::clipboard()->setText(QString::fromUtf8(text)); }

// The first row copied with Ctrl+C on its selected 长度 cell, the spreadsheet's
// range copied before or after it, then Ctrl+V on the selected first cell
// (客户名称 / 长度) of the filled second row or of the spare third row: the
// copy made last is pasted. The row comes whole, asking before it goes over
// a filled row as the row paste always asks; the range goes over the cells
// from the one selected on, unasked, or is refused whole with the reason of
// the cell that refuses its value. Without a row copied, the range is
// pasted the same way. Before, the row was pasted whatever had been copied
// since, and without a row Ctrl+V on a cell not opened pasted nothing.
TEST(PasteLastCopy, CtrlVOnASelectedCellPastesWhatWasCopiedLast) {
  struct Case {
    const char* grid;
    const char* range;      // as the spreadsheet copies it
    int rowCopy;            // the row copied: kBefore / kAfter the range, or kNone
    int target;             // the row pasted on
    const char* sizes;      // the grid's table after the paste
    const char* customer;   // of the piece row pasted on
    const char* refusal;    // the start of the one message said, if any
  };
  enum { kNone, kBefore, kAfter };
  const char* const kOver = "覆盖此行数据,继续进行？";
  const char* const kPieces = "华东\t1850\t1220\t4\r\n";
  const char* const kSheets = "3660\t2440\t12\r\n";
  const Case cases[] = {
      {"PeiceDBGridEh", kPieces, kBefore, 1, "1200x800x3 1850x1220x4 ", "华东", nullptr},
      {"PeiceDBGridEh", kPieces, kBefore, 2, "1200x800x3 600x400x2 1850x1220x4 ", "华东", nullptr},
      {"PeiceDBGridEh", kPieces, kAfter, 1, "1200x800x3 1200x800x3 ", "甲店", nullptr},
      {"PeiceDBGridEh", kPieces, kAfter, 2, "1200x800x3 600x400x2 1200x800x3 ", "甲店", nullptr},
      {"PeiceDBGridEh", "华东\t1,850\t1220\t4\r\n", kBefore, 1, "1200x800x3 600x400x2 ", "乙店",
       "以下数据不正确，没有粘贴：\n第 1 行：长度“1,850”"},
      {"PeiceDBGridEh", kPieces, kNone, 1, "1200x800x3 1850x1220x4 ", "华东", nullptr},
      {"MaterialDBGridEh", kSheets, kNone, 2, "2440x1830x9 3000x2000x5 3660x2440x12 ", nullptr, nullptr},
      {"MaterialDBGridEh", kSheets, kBefore, 1, "2440x1830x9 3660x2440x12 ", nullptr, nullptr},
      {"MaterialDBGridEh", kSheets, kBefore, 2, "2440x1830x9 3000x2000x5 3660x2440x12 ", nullptr, nullptr},
      {"MaterialDBGridEh", kSheets, kAfter, 1, "2440x1830x9 2440x1830x9 ", nullptr, nullptr},
      {"MaterialDBGridEh", kSheets, kAfter, 2, "2440x1830x9 3000x2000x5 2440x1830x9 ", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const char* order[] = {", no row copied", ", the range copied last", ", the row copied last"};
    SCOPED_TRACE(std::string(c.grid) + order[c.rowCopy] +
                 ", pasted on row " + std::to_string(c.target + 1) + ": " + c.range);
    Window x;
    const bool pieces = std::string_view(c.grid) == "PeiceDBGridEh";
    TDataSet& table = pieces ? *x.pieces : *x.sheets;
    ASSERT_GE(table.RecordCount(), 3);
    QTableView* grid = x.Grid(c.grid);
    if (c.rowCopy != kBefore) SpreadsheetCopies(c.range);
    if (c.rowCopy != kNone) {
      test::ClickCell(grid, 0, 3);
      test::PressKey(x.w, Qt::Key_C, Qt::ControlModifier);
      ASSERT_TRUE((pieces ? x.w->PeiceClipboard : x.w->StockClipboard).HoldsRow());
    }
    if (c.rowCopy == kBefore) SpreadsheetCopies(c.range);
    test::ClickCell(grid, c.target, 2);  // 客户名称 / 长度
    x.f.fake.Clear();
    test::PressKey(x.w, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid->currentIndex().row(), c.target);
    if (table.State() != TDataSetState::Browse) ASSERT_TRUE(table.Post()) << table.LastError();
    EXPECT_EQ(SizeRows(table), c.sizes);
    if (c.customer) EXPECT_EQ(x.Customer(c.target), c.customer);
    const bool asked = c.rowCopy == kAfter && c.target == 1;
    EXPECT_EQ(test::Questions(x.f.fake), asked ? std::vector<std::string>{kOver} : std::vector<std::string>{});
    const auto said = x.f.fake.Messages();
    if (c.refusal) {
      EXPECT_EQ(said.size(), 1u);
      if (said.empty()) continue;
      EXPECT_EQ(said[0].title, kValueCheckTitle);
      EXPECT_EQ(said[0].text.rfind(c.refusal, 0), 0u) << said[0].text;
    } else {
      EXPECT_TRUE(said.empty()) << x.f.fake.LastMessage();
    }
  }
}

}  // namespace
}  // namespace vetrix
