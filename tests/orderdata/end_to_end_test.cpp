/*
 * Drives the order side end to end with no window. Rows appended to the stock and piece tables are
 * loaded into run lists and pass every check without a message. A level-one cut run then lays out
 * sheets, each of which passes the layout checker, and together they hold exactly the ordered
 * quantities.
 */
#include <gtest/gtest.h>

#include "common/LayoutChecker.h"
#include "common/TempFolder.h"
#include "app/Application.h"
#include "optimiser/Cut_Best.h"
#include "orderdata/Operater.h"
#include "orderdata/Use_Module.h"
#include "common/FakeServices.h"

namespace vetrix {
namespace {

// The order side feeds the optimiser without any window: rows typed into the
// work sheet's tables become the run's lists, pass the checks, and the run's
// sheets hold every ordered piece, soundly laid out.
TEST(OrderToRun, TablesToListsToASoundLevelOneRun) {
  test::TempFolder tmp;
  FakeServices services;
  TApplication app;
  app.services = &services;
  TUse_Module m(app);
  ASSERT_TRUE(m.DataModuleCreate(tmp.path()));
  TOperater o(app, m);
  o.MakeStockNodePool();

  // Appends one row at the end, sets each field and posts it. A rejected SetValue reports its
  // field name. An ASSERT inside the lambda leaves only the lambda, not the test.
  auto add = [](TDataSet& t, std::vector<std::pair<const char*, TFieldValue>> fields) {
    t.Last();
    ASSERT_TRUE(t.Append());
    ASSERT_TRUE(t.Edit());
    for (auto& [f, v] : fields) ASSERT_TRUE(t.SetValue(f, v)) << f;
    ASSERT_TRUE(t.Post());
  };
  // Both sheet rows are selected, so both reach the run stock list. The first also carries 10 mm
  // trims on TX1 and TY1.
  add(m.ADOMetalTable, {{"Type", std::string("白玻")}, {"ThickNess", 5.0}, {"Length", 2440.0},
                        {"Width", 1830.0}, {"Quantity", std::int64_t{20}}, {"TX1", 10.0},
                        {"TY1", 10.0}, {"Price", 30.0}, {"Selected", std::int64_t{1}}});
  add(m.ADOMetalTable, {{"Type", std::string("白玻")}, {"ThickNess", 5.0}, {"Length", 3300.0},
                        {"Width", 2140.0}, {"Quantity", std::int64_t{20}}, {"Price", 30.0},
                        {"Selected", std::int64_t{1}}});
  struct Row {
    double l, w;
    int q;
    double grindL;
  };
  // Five piece rows holding 34 pieces; grindL goes into Grid_L, so three rows carry a grinding
  // margin.
  for (const Row& r : {Row{800, 600, 6, 2}, Row{1200, 450, 4, 0}, Row{500, 500, 9, 1},
                       Row{1500, 700, 3, 0}, Row{300, 200, 12, 0}})
    add(m.ADOUsePeiceTable, {{"Length", r.l}, {"Width", r.w}, {"Quantity", std::int64_t{r.q}},
                             {"Grid_L", r.grindL}, {"Custmer", std::string("客户")}});

  // The same 20 is the break distance the layout checker is given below, and the run takes it
  // through o.BreakDistance.
  app.SheetHeader.BreakDistance = 20;
  o.LoadStockList();
  ASSERT_TRUE(o.CheckStockSheets());
  ASSERT_TRUE(o.CheckGrinding());
  ASSERT_TRUE(o.CheckBreakEdge());
  o.LoadPieceList();
  ASSERT_TRUE(o.CheckOrderPieces());
  ASSERT_TRUE(o.CheckSmartChoice());
  EXPECT_TRUE(services.Messages().empty());
  // Five rows in, five run pieces out: nothing is merged or dropped on the way.
  ASSERT_EQ(PeiceNodeCount(o.RunPieceList), 5);

  TCut_Best cut(app.Run, &services);
  TRunOrderData order;
  order.BreakDistance = o.BreakDistance;
  order.Thickness = o.Thickness;
  order.TimeLimit = 1.0;
  TRunSettings settings;
  settings.QualityLevel = 1;
  cut.Run(o.RunPieceList, o.RunStockList, order, settings);
  ASSERT_NE(cut.Results, nullptr);
  std::vector<check::Sheet> sheets;
  for (TBigpeiceLink* l = cut.Results->Solution.Sheets; l != nullptr; l = l->Next) {
    // Each result sheet is computed before it is turned into a checker sheet and checked against
    // the run's pieces.
    Bigpeice_Compute(app.Run, *l->Sheet);
    sheets.push_back(check::FromRecord(*l->Sheet));
    for (const std::string& f : check::CheckSheet(sheets.back(), check::PiecesOf(app.Run), 20))
      ADD_FAILURE() << f;
  }
  const auto counts = check::CountPieces(sheets);
  int placed = 0;
  // RunLast is the last valid index, so the loop is inclusive; a piece index missing from the
  // counts counts as zero placed.
  for (int i = 0; i <= app.Run.RunLast; ++i) {
    const int want = app.Run.PeiceTable[static_cast<std::size_t>(i)].Quantity;
    EXPECT_EQ(counts.count(i) ? counts.at(i) : 0, want) << i;
    placed += want;
  }
  // 6 + 4 + 9 + 3 + 12 = 34, the quantities of the five rows.
  EXPECT_EQ(placed, 6 + 4 + 9 + 3 + 12);
  cut.ClearAll();
}

}  // namespace
}  // namespace vetrix
