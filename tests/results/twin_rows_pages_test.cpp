// One glass held in two rows of the run's stock (two makers at two prices)
// beside another glass: the search takes the two rows as one stock, and what
// the result window gives out afterwards names, sheet by sheet, the row the
// summary books the sheet to.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "common/Openpyxl.h"
#include "optimiser/Cut_Best.h"
#include "results/ResultRun.h"
#include "results/Result_Excel.h"
#include "results/Result_File.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

using testresult::ResultRun;

struct StockRow {
  std::string type, maker;
  double length, price;
  int count;
};

// Pieces of 550 x 90 fit only the 600 x 100 sheets (甲 at 80, two sheets; 乙
// at 100); pieces of 450 x 90 fill the 500 x 100 sheets of 丙 best.
const StockRow kCheap{"F", "甲", 600, 80, 2}, kDear{"F", "乙", 600, 100, 10}, kOther{"G", "丙", 500, 50, 10};

void RunOrder(ResultRun& r, const std::vector<StockRow>& rows) {
  TRunState& R = r.app.Run;
  int no = 0;
  for (const auto& [length, quantity] : {std::pair{550.0, 5}, std::pair{450.0, 3}}) {
    TpeiceNode* n = NewPeiceNode();
    n->No = ++no;
    n->LayoutLength = n->Length = length;
    n->LayoutWidth = n->Width = 90;
    n->LayoutArea = n->NetArea = length * 90;
    n->Quantity = quantity;
    JoinPeiceLists(r.pieces, n);
  }
  for (const StockRow& s : rows) {
    TBigPeiceRecordNode* n = NewStockNode(R.StockNodePool);
    ClearStockNode(n);
    n->SheetLength = n->UsableLength = s.length;
    n->SheetWidth = n->UsableWidth = 100;
    n->Area = n->UsableArea = s.length * 100;
    n->Quantity = s.count;
    n->Price = s.price;
    n->Type = s.type;
    n->Factory = s.maker;
    n->ThickNess = 6;
    JoinStockLists(r.stocks, n);
  }
  r.Search();
}

// The summary's rows: sheets used by maker, and the money of all rows.
std::map<std::string, int> SummaryUse(const TGraph_Control& c, double* money = nullptr) {
  std::map<std::string, int> used;
  double m = 0;
  for (const TBigPeiceRecordNode* e = c.RunStock; e; e = e->Next) {
    if (e->Used) used[e->Factory] += e->Used;
    m += e->UsedMoney;
  }
  if (money) *money = m;
  return used;
}

std::string Column(const std::string& row, int column) {
  size_t at = 0;
  for (int c = 1; c < column; ++c) {
    at = row.find('|', at);
    if (at == std::string::npos) return "";
    ++at;
  }
  return row.substr(at, row.find('|', at) - at);
}

// The label data in layout order: labels by piece number, maker and glass.
std::map<std::tuple<std::string, std::string, std::string>, int> LabelsByRow(ResultRun& r, const std::string& name) {
  r.control->DrawingOrder = true;
  const auto file = r.folder / (name + ".xlsx");
  r.services.fileAnswers = {file.string()};
  std::map<std::tuple<std::string, std::string, std::string>, int> labels;
  if (!r.control->ResultExcel->ExportLabelData()) return labels;
  const std::vector<std::string> rows = test::OpenpyxlRows(file);
  for (size_t i = 1; i < rows.size(); ++i) ++labels[{Column(rows[i], 4), Column(rows[i], 10), Column(rows[i], 11)}];
  return labels;
}

TEST(TwinRowsPages, LabelsInLayoutOrderNameTheMakerAndGlassOfTheRowTheSummaryBooks) {
  const std::map<std::tuple<std::string, std::string, std::string>, int> expected = {
      {{"1", "甲", "F"}, 2}, {{"1", "乙", "F"}, 3}, {{"2", "丙", "G"}, 3}};
  for (const std::vector<StockRow>& rows : {std::vector{kDear, kOther, kCheap}, std::vector{kCheap, kDear, kOther}}) {
    SCOPED_TRACE("listed first: " + rows.front().maker);
    ResultRun r;
    RunOrder(r, rows);
    TGraph_Control& c = *r.control;
    ASSERT_NE(c.Solutions, nullptr);
    EXPECT_EQ(SummaryUse(c), (std::map<std::string, int>{{"甲", 2}, {"乙", 3}, {"丙", 3}}));
    EXPECT_EQ(LabelsByRow(r, "labels"), expected);

    // Saved and opened again, the result gives out the same labels.
    const std::filesystem::path saved = r.folder / "两批原片.ort";
    r.services.fileAnswers = {saved.string()};
    c.ResultFileIO->SaveAs();
    ASSERT_TRUE(std::filesystem::exists(saved));
    ASSERT_TRUE(c.ResultFileIO->LoadResultFile(saved.string())) << r.services.LastMessage();
    EXPECT_EQ(SummaryUse(c), (std::map<std::string, int>{{"甲", 2}, {"乙", 3}, {"丙", 3}}));
    EXPECT_EQ(LabelsByRow(r, "labels_reopened"), expected);
  }
}

// One glass of one maker in two rows at 80 and 100 beside another glass, as
// a result file written before such rows were one stock holds them: each
// row its own kind of the run.
const StockRow kLotAt80{"F", "甲", 600, 80, 2}, kLotAt100{"F", "甲", 600, 100, 10};

// A result written before one glass in several rows was one stock: its
// sheets were cut three from the lot at 100 and two from the lot at 80 (and
// three of the other glass), 35.10 in all. Opened now, the summary books
// each lot's sheets at its price, as the layouts and the total have it.
TEST(TwinRowsPages, AResultOfAnEarlierVersionWithTwoLotsOfAGlassShowsTheSheetsAndMoneyItWasSavedWith) {
  ResultRun r;
  const std::filesystem::path file = r.folder / "两批原片.ort";
  std::filesystem::copy_file(std::string(VETRIX_TEST_DATA_DIR) + "/results/twin_lots_earlier.ort", file);
  TGraph_Control& c = *r.control;
  ASSERT_TRUE(c.ResultFileIO->LoadResultFile(file.string())) << r.services.LastMessage();
  ASSERT_NE(c.CurrentSolution, nullptr);
  std::map<std::pair<std::string, double>, int> used;
  double money = 0;
  for (const TBigPeiceRecordNode* e = c.RunStock; e; e = e->Next) {
    if (e->Used) used[{e->Factory, e->Price}] += e->Used;
    money += e->UsedMoney;
  }
  EXPECT_EQ(used, (std::map<std::pair<std::string, double>, int>{{{"甲", 100}, 3}, {{"甲", 80}, 2}, {{"丙", 50}, 3}}));
  EXPECT_NEAR(c.Money, 35.1, 1e-9);
  EXPECT_NEAR(money, c.Money, 1e-9);
  // The layouts read back: the sheets of each row as saved.
  std::map<int, int> sheets;
  for (TBigpeiceLink* l = c.CurrentSolution->Solution.Sheets; l; l = l->Next)
    if (l->Sheet->Used) sheets[l->Sheet->StockKind] += l->Sheet->IdenticalSheets;
  EXPECT_EQ(sheets, (std::map<int, int>{{0, 3}, {1, 2}, {2, 3}}));
}

}  // namespace
}  // namespace vetrix
