/*
 * Tests TOperater together with the module tables it reads and writes. They cover loading stock
 * and piece rows into node lists and storing lists back into rows, default grinding and
 * tolerances, and rotation mode. They also cover the input checks with the field each puts the
 * cursor on, and the work sheet register and run figures. Each test builds a fresh module in a
 * temporary folder with fake services that record messages and play back queued answers.
 * RotateWindow stands in for the input window so a test can read the focused field and the rotate
 * column state.
 */
#include <gtest/gtest.h>

#include <vector>

#include <algorithm>

#include "common/TempFolder.h"
#include "app/Application.h"
#include "orderdata/Operater.h"
#include "platform/Convert.h"
#include "orderdata/Use_Module.h"
#include "results/Graph_Control.h"
#include "common/FakeServices.h"

namespace vetrix {
namespace {

struct RotateWindow : TInputWindowLink {
  void SetRotateColumnReadOnly(bool r) override { readOnly = r; }
  // Grid and field are joined with a dot, giving texts such as MaterialDBGridEh.Quantity that the
  // checks below compare.
  void FocusGridField(std::string_view g, std::string_view f) override {
    focus = std::string(g) + "." + std::string(f);
  }
  void FocusGrid(std::string_view g) override { focus = std::string(g); }
  void FocusControl(std::string_view c) override { focus = std::string(c); }
  int readOnly = -1;
  std::string focus;
};

using Fields = std::vector<std::pair<const char*, TFieldValue>>;

class OperaterTest : public ::testing::Test {
 protected:
  // Supplies the one language line looked up as TDataInput.AllText. The module is then created in
  // the temporary folder before the stock node pool is made.
  void SetUp() override {
    app.services = &services;
    app.workFolder = tmp.path();
    app.Language.LoadLines({"*770*TDataInput.AllText*全部*全部*All*"});
    ASSERT_TRUE(m.DataModuleCreate(tmp.path()));
    o.MakeStockNodePool();
  }
  // A failing post shows the table's last error.
  static void AddRow(TDataSet& t, const Fields& fields) {
    t.Last();
    ASSERT_TRUE(t.Append());
    ASSERT_TRUE(t.Edit());
    for (const auto& [name, value] : fields) ASSERT_TRUE(t.SetValue(name, value)) << name;
    ASSERT_TRUE(t.Post()) << t.LastError();
  }
  // Only the fields the loads here read are set; a non-zero ShapeID marks another shape, which
  // MergeEqualPieces keeps apart from equal plain pieces.
  void AddPiece(double length, double width, int quantity, const char* customer = "",
                int shapeId = 0) {
    AddRow(m.ADOUsePeiceTable, {{"Length", length},
                                {"Width", width},
                                {"Quantity", std::int64_t{quantity}},
                                {"Custmer", std::string(customer)},
                                {"ShapeID", std::int64_t{shapeId}}});
  }
  // "No:Length x Width x Quantity customer" of every piece row in number order.
  std::string PieceRows() {
    // Sorted by No so rows read in number order; an emptied row prints only its number and two
    // bare x, as in 3:xx.
    TDataSet& t = m.ADOUsePeiceTable;
    t.SetSort("No");
    std::string s;
    for (t.First(); !t.Eof(); t.Next()) {
      if (!s.empty()) s += ' ';
      s += t.AsString("No") + ":" + t.AsString("Length") + "x" + t.AsString("Width") + "x" +
           t.AsString("Quantity") + t.AsString("Custmer");
    }
    return s;
  }

  // Members are built in declaration order, so the folder, services, app and window all exist
  // before the module and operater that take them.
  test::TempFolder tmp;
  FakeServices services;
  TApplication app;
  RotateWindow window;
  TUse_Module m{app, &window};
  TOperater o{app, m, &window};
};

TEST_F(OperaterTest, StockListFromTheSheetTable) {
  // The expected BreakLength of 3270 is 3290 less 20, so the thousandths of 20.004 do not reach
  // it.
  app.SheetHeader.BreakDistance = 20.004;
  TDataSet& t = m.ADOMetalTable;
  AddRow(t, {{"Type", std::string("白玻")}, {"ThickNess", 5.0}, {"Length", 3300.0},
             {"Width", 2140.0}, {"Quantity", std::int64_t{4}}, {"TX1", 10.0}, {"TY2", 5.0},
             {"Price", 30.0}, {"Selected", std::int64_t{0}}});
  AddRow(t, {{"Type", std::string("绿玻")}, {"ThickNess", 6.0}, {"Length", 2440.0},
             {"Width", 1830.0}, {"Quantity", std::int64_t{2}}, {"Selected", std::int64_t{1}},
             {"M_Stay", std::int64_t{1}}, {"Factory", std::string("F")}});
  // Length 0.004 rounds to 0, so the row counts as not given, and the next row has no quantity;
  // neither becomes a node.
  AddRow(t, {{"Length", 0.004}, {"Width", 1000.0}, {"Quantity", std::int64_t{1}}});
  AddRow(t, {{"Length", 1000.0}, {"Width", 1000.0}});
  o.LoadStockList();
  ASSERT_EQ(StockNodeCount(o.StockList), 2);
  const TBigPeiceRecordNode& a = *o.StockList;
  EXPECT_EQ(a.No, 1);
  // 3300 less TX1 10 gives 3290; 2140 less TY2 5 gives 2135.
  EXPECT_EQ(a.UsableLength, 3290);
  EXPECT_EQ(a.UsableWidth, 2135);
  EXPECT_EQ(a.BreakLength, 3270);
  // Length times width times price over 1e6: 3300 × 2140 × 30 / 1e6 = 211.86.
  EXPECT_EQ(a.SheetValue, 3300 * 2140 * 30 / 1e6);
  EXPECT_EQ(a.Area, 3300.0 * 2140);
  EXPECT_EQ(o.StockList->Next->No, 2);
  // M_Stay on the second row comes back as FromRemainder.
  EXPECT_TRUE(o.StockList->Next->FromRemainder);
  // Only the selected row reaches the run list, and its type, thickness and usable length become
  // the operater's values and the order totals' thickness.
  ASSERT_EQ(StockNodeCount(o.RunStockList), 1);
  EXPECT_EQ(o.SheetType, "绿玻");
  EXPECT_EQ(o.Thickness, 6);
  EXPECT_EQ(o.UsableLength, 2440);
  EXPECT_EQ(app.OrderTotals.Thickness, 6);

  // nothing selected: the sheet values stay, the type is the last given row's
  t.First();
  t.Next();
  t.Edit();
  t.SetBoolean("Selected", false);
  t.Post();
  // 111 is a marker showing that LoadStockList leaves UsableLength as it was when no row is
  // selected.
  o.UsableLength = 111;
  o.LoadStockList();
  EXPECT_EQ(o.RunStockList, nullptr);
  EXPECT_EQ(o.UsableLength, 111);
  EXPECT_EQ(o.Thickness, 6);
  EXPECT_EQ(o.SheetType, "绿玻");
}

TEST_F(OperaterTest, PieceListFromTheRows) {
  AddPiece(0.004, 500, 1);  // 0 after rounding: not given
  AddPiece(0.006, 500, 2, "a");
  AddPiece(1000, 600, 0);   // no quantity
  AddPiece(1000, 600, 3, "b");
  m.ADOUsePeiceTable.Last();
  m.ADOUsePeiceTable.Edit();
  // Grid_L 2 on the 1000 × 600 × 3 row gives it a layout length of 1002.
  m.ADOUsePeiceTable.SetFloat("Grid_L", 2);
  // An unselected row stays in PieceList but is left out of RunPieceList.
  m.ADOUsePeiceTable.SetBoolean("Selected", false);
  m.ADOUsePeiceTable.Post();
  AddPiece(300, 200, 1, "c");
  o.Thickness = 5;
  o.SheetType = "T";
  o.LoadPieceList();
  // Three pieces remain: 0.01 × 500, 1000 × 600 × 3 and 300 × 200.
  ASSERT_EQ(PeiceNodeCount(o.PieceList), 3);
  // 0.006 comes back as 0.01, the same rounding that took 0.004 to 0 and dropped that row.
  EXPECT_EQ(o.PieceList->Length, 0.01);
  const TpeiceNode& b = *o.PieceList->Next;
  EXPECT_EQ(b.Custmer, "b");
  EXPECT_EQ(b.LayoutLength, 1002);
  // The total area uses the layout length: 3 × 1002 × 600.
  EXPECT_EQ(b.TotalArea, 3 * 1002.0 * 600);
  EXPECT_EQ(b.SheetCount, 3);
  EXPECT_EQ(b.StockType, "T");
  EXPECT_EQ(b.Thickness, 5);
  ASSERT_EQ(PeiceNodeCount(o.RunPieceList), 2);
  EXPECT_EQ(o.RunPieceList->Custmer, "a");
  EXPECT_EQ(o.RunPieceList->Next->Custmer, "c");
  // RunIndex counts the run list from 0, so c, the second run piece, is 1.
  EXPECT_EQ(o.RunPieceList->Next->RunIndex, 1);
}

TEST_F(OperaterTest, MergeAddsUpEqualPiecesOfEqualShape) {
  AddPiece(1000, 600, 2);
  AddPiece(600, 1000, 3);
  AddPiece(600, 1000, 4, "", 7);  // another shape: stays
  o.LoadPieceList();
  // 1000 × 600 and 600 × 1000 are the same piece turned, so 2 + 3 = 5 go to the first. The second
  // is left with zero quantity and length, and the ShapeID 7 row keeps its 4.
  o.MergeEqualPieces(o.PieceList);
  EXPECT_EQ(o.PieceList->Quantity, 5);
  EXPECT_EQ(o.PieceList->Next->Quantity, 0);
  EXPECT_EQ(o.PieceList->Next->Length, 0);
  EXPECT_EQ(o.PieceList->Next->Next->Quantity, 4);
  o.StorePieceList(o.PieceList);
  // The zeroed node is not stored: the two real pieces take rows 1 and 2 and row 3 is emptied.
  EXPECT_EQ(PieceRows(), "1:1000x600x5 2:600x1000x4 3:xx");
}

TEST_F(OperaterTest, StoringAListReusesRowsAndAppendsWhenLonger) {
  for (int i = 0; i < 10; ++i) AddPiece(100 + i, 100, 1);
  app.SheetHeader.DefaultGridL = 2;
  o.DefaultGrid_L = 2;
  o.WarpPlus = 0.5;
  TpeiceNode* list = nullptr;
  // PushPeiceNode puts each node at the front, so pushing 3 down to 1 leaves the list in the order
  // 1, 2, 3.
  for (int i = 3; i >= 1; --i) {
    TpeiceNode* n = NewPeiceNode();
    n->Length = 1000 * i;
    n->Width = 500;
    n->Quantity = i;
    n->Custmer = "c" + std::to_string(i);
    PushPeiceNode(list, n);
  }
  // Three nodes over ten rows: the first three rows are rewritten, and the other seven keep their
  // numbers but are emptied.
  o.StorePieceList(list);
  EXPECT_EQ(PieceRows(), "1:1000x500x1c1 2:2000x500x2c2 3:3000x500x3c3 4:xx 5:xx 6:xx 7:xx "
                         "8:xx 9:xx 10:xx");
  TDataSet& t = m.ADOUsePeiceTable;
  t.Last();
  // An emptied row still takes the defaults: it is selected, Grid_L comes from DefaultGrid_L and
  // WarpW+ from WarpPlus, while Grid_W and WarpL- stay null.
  EXPECT_TRUE(t.AsBoolean("Selected"));
  EXPECT_EQ(t.AsFloat("Grid_L"), 2);
  EXPECT_TRUE(t.IsNull("Grid_W"));
  EXPECT_EQ(t.AsFloat("WarpW+"), 0.5);
  EXPECT_TRUE(t.IsNull("WarpL-"));
  FreePeiceNodes(list);

  // Twelve nodes over ten rows: two rows are appended for them and one empty row after them,
  // giving 13 rows with the number counter at 13.
  for (int i = 12; i >= 1; --i) {
    TpeiceNode* n = NewPeiceNode();
    n->Length = 10 * i;
    n->Width = 10;
    n->Quantity = 1;
    PushPeiceNode(list, n);
  }
  o.StorePieceList(list);
  FreePeiceNodes(list);
  EXPECT_EQ(t.RecordCount(), 13);
  t.Last();
  EXPECT_EQ(t.AsInteger("No"), 13);
  EXPECT_TRUE(t.IsNull("Length"));
  t.Prior();
  EXPECT_EQ(t.AsFloat("Length"), 120);
  EXPECT_EQ(m.PeiceNumbers.Last, 13);
}

TEST_F(OperaterTest, AReusedRowKeepsNothingOfItsFormerPiece) {
  // The first row carries a shape, its offsets and a thickness, all of which a stored piece must
  // overwrite.
  AddRow(m.ADOUsePeiceTable, {{"Length", 900.0}, {"Width", 900.0}, {"Quantity", std::int64_t{1}},
                              {"Shape", std::string("圆")}, {"ShapeID", std::int64_t{4}},
                              {"BX1", 5.0}, {"BY1", 6.0}, {"BX2", 7.0}, {"BY2", 8.0},
                              {"Xmove", 3.0}, {"Ymove", 2.0}, {"ThickNess", 5.0}});
  AddPiece(800, 800, 1);
  TpeiceNode* list = NewPeiceNode();
  list->Length = 500;
  list->Width = 400;
  list->Quantity = 2;
  // One node over two rows: the first row is rewritten and the second emptied.
  o.StorePieceList(list);
  FreePeiceNodes(list);
  TDataSet& t = m.ADOUsePeiceTable;
  t.SetSort("No");
  t.First();
  EXPECT_EQ(t.AsFloat("Length"), 500);
  EXPECT_EQ(t.AsString("Shape"), "");
  EXPECT_EQ(t.AsInteger("ShapeID"), 0);
  for (const char* f : {"BX1", "BY1", "BX2", "BY2", "Xmove", "Ymove"})
    EXPECT_EQ(t.AsFloat(f), 0) << f;
  EXPECT_TRUE(t.IsNull("ThickNess"));
  t.Next();  // the row left over is emptied
  EXPECT_TRUE(t.IsNull("Length"));
  EXPECT_TRUE(t.IsNull("ShapeID"));
}

TEST_F(OperaterTest, StoringStockKeepsNumbersAndEmptiesTheRest) {
  TDataSet& t = m.ADOMetalTable;
  for (int i = 0; i < 3; ++i)
    AddRow(t, {{"Length", 1000.0 + i}, {"Width", 900.0}, {"Quantity", std::int64_t{1}},
               {"M_Stay", std::int64_t{1}}});
  TBigPeiceRecordNode* list = NewStockNode(app.Run.StockNodePool);
  ClearStockNode(list);
  list->SheetLength = 3000;
  list->SheetWidth = 2000;
  list->Quantity = 2;
  // A negative price is written as a null Price field.
  list->Price = -1;
  list->Tx1 = 5;
  list->Selected = true;
  // One node over three rows: row 1 is overwritten, rows 2 and 3 keep their numbers and are
  // emptied, and M_Stay ends false on each because the node is not from a remainder.
  o.StoreStockList(list);
  FreeStockNodes(app.Run.StockNodePool, list);
  t.First();
  EXPECT_EQ(t.AsFloat("Length"), 3000);
  EXPECT_TRUE(t.IsNull("Price"));
  EXPECT_EQ(t.AsFloat("TX1"), 5);
  EXPECT_TRUE(t.IsNull("ThickNess"));
  EXPECT_FALSE(t.AsBoolean("M_Stay"));
  t.Next();
  EXPECT_EQ(t.AsInteger("No"), 2);
  EXPECT_TRUE(t.IsNull("Length"));
  EXPECT_FALSE(t.AsBoolean("Selected"));
  EXPECT_FALSE(t.AsBoolean("M_Stay"));  // an emptied row keeps nothing of its sheet
  EXPECT_EQ(t.RecordCount(), 3);
}

TEST_F(OperaterTest, DefaultsGoIntoTheRows) {
  AddPiece(1000, 600, 1);
  AddRow(m.ADOUsePeiceTable, {{"Length", 500.0}, {"Width", 500.0}, {"Quantity", std::int64_t{1}},
                              {"Shape", std::string("圆")}, {"Grid_L", 9.0}});
  app.SheetHeader.DefaultGridL = 3;
  app.SheetHeader.DefaultGridW = 0;
  // DefaultGridL 3 goes into the plain row, and DefaultGridW 0 leaves Grid_W null.
  o.ApplyDefaultGrinding();
  TDataSet& t = m.ADOUsePeiceTable;
  t.First();
  EXPECT_EQ(t.AsFloat("Grid_L"), 3);
  EXPECT_TRUE(t.IsNull("Grid_W"));
  t.Next();
  EXPECT_EQ(t.AsFloat("Grid_L"), 9);  // a special shape keeps its grinding

  app.OptimiseSettings.TolerancePlus = 0.5;
  app.OptimiseSettings.ToleranceMinus = 0;
  // A plus tolerance of 0.5 fills WarpL+ and WarpW+ on every row, the shaped one too; a zero minus
  // tolerance leaves both minus fields null.
  o.ApplyPlusTolerance();
  o.ApplyMinusTolerance();
  for (t.First(); !t.Eof(); t.Next()) {
    EXPECT_EQ(t.AsFloat("WarpL+"), 0.5);
    EXPECT_EQ(t.AsFloat("WarpW+"), 0.5);
    EXPECT_TRUE(t.IsNull("WarpL-"));
    EXPECT_TRUE(t.IsNull("WarpW-"));
  }
  // Clearing sets the plus fields back to null, so their sums are 0.
  o.ClearPieceTolerances();
  EXPECT_EQ(t.Sum("WarpL+") + t.Sum("WarpW+"), 0);
  EXPECT_TRUE(t.IsNull("WarpW+"));
}

TEST_F(OperaterTest, RotationModeOneClearsEveryRowAndEveryPiece) {
  AddPiece(1000, 600, 1);
  AddPiece(800, 600, 1);
  app.OptimiseSettings.RotationMode = 2;
  // Mode 2 makes the rotate column editable and sets Rotate on both rows; mode 1 makes it
  // read-only and clears Rotate again.
  o.RotationModeChanged();
  EXPECT_EQ(window.readOnly, 0);
  EXPECT_EQ(m.ADOUsePeiceTable.Sum("Rotate"), 2);
  app.OptimiseSettings.RotationMode = 1;
  o.RotationModeChanged();
  EXPECT_EQ(window.readOnly, 1);
  EXPECT_EQ(m.ADOUsePeiceTable.Sum("Rotate"), 0);
  app.OptimiseSettings.RotationMode = 2;
  m.ADOUsePeiceTable.First();
  m.ADOUsePeiceTable.Edit();
  m.ADOUsePeiceTable.SetBoolean("Rotate", true);
  m.ADOUsePeiceTable.Post();
  // Mode 1 is set after the row is marked and without RotationModeChanged, so LoadPieceList itself
  // must drop Rotate under mode 1.
  app.OptimiseSettings.RotationMode = 1;
  o.LoadPieceList();
  EXPECT_FALSE(o.PieceList->Rotate);
}

TEST_F(OperaterTest, SortByCustomerStoresAndNumbersInCustomerOrder) {
  AddPiece(100, 100, 1, "b");
  AddPiece(200, 100, 1, "a");
  AddPiece(300, 100, 1, "b");
  AddPiece(400, 100, 1, "a");
  // Rows are rewritten in customer order and renumbered, and within one customer they keep their
  // former order. With every row filled, one empty row 5 is appended, and the table is sorted by
  // No again afterwards.
  m.SortPeiceByCustomer(o);
  EXPECT_EQ(PieceRows(), "1:200x100x1a 2:400x100x1a 3:100x100x1b 4:300x100x1b 5:xx");
  EXPECT_EQ(m.ADOUsePeiceTable.Sort(), "No");
}

// A selected sheet row whose four trims default to zero.
void AddStock(TDataSet& t, double l, double w, int q, double x1 = 0, double x2 = 0, double y1 = 0,
              double y2 = 0) {
  t.Last();
  ASSERT_TRUE(t.Append());
  t.Edit();
  t.SetFloat("Length", l);
  t.SetFloat("Width", w);
  t.SetInteger("Quantity", q);
  t.SetFloat("TX1", x1);
  t.SetFloat("TX2", x2);
  t.SetFloat("TY1", y1);
  t.SetFloat("TY2", y2);
  t.SetBoolean("Selected", true);
  ASSERT_TRUE(t.Post());
}

TEST_F(OperaterTest, StockCheckFindsMissingSheetsAndBadTrims) {
  TDataSet& t = m.ADOMetalTable;
  AddStock(t, 3000, 500, 1);
  AddRow(t, {{"Length", 2000.0}, {"Width", 1000.0}});
  t.First();
  t.Edit();
  t.SetBoolean("Selected", false);
  t.Post();
  o.LoadStockList();
  // With the only complete row unselected, the check fails on row 2's Quantity, the field that row
  // lacks.
  EXPECT_FALSE(o.CheckStockSheets());
  EXPECT_EQ(services.LastMessage(), "原材料没有正确输入！");
  EXPECT_EQ(window.focus, "MaterialDBGridEh.Quantity");
  EXPECT_EQ(t.AsInteger("No"), 2);

  struct Case {
    double x1, x2, y1, y2;
    const char* field;  // the trim blamed; nullptr: passes
  };
  // On the 3000 × 500 sheet a pair of trims fails once together they reach their side: 1600 + 1500
  // > 3000, 250 + 250 = 500, 0 + 3000 = 3000 and 0 + 500 = 500. The first trim of the side is
  // blamed even when the second holds all of it, while 300 + 300 and 10 + 10 pass.
  const Case cases[] = {{300, 300, 10, 10, nullptr}, {1600, 1500, 0, 0, "TX1"},
                        {0, 0, 250, 250, "TY1"},     {0, 3000, 0, 0, "TX1"},
                        {0, 0, 0, 500, "TY1"}};
  for (const Case& c : cases) {
    t.First();
    t.Edit();
    t.SetBoolean("Selected", true);
    t.SetFloat("TX1", c.x1);
    t.SetFloat("TX2", c.x2);
    t.SetFloat("TY1", c.y1);
    t.SetFloat("TY2", c.y2);
    t.Post();
    t.Last();
    t.Edit();
    t.SetInteger("Quantity", 1);  // a complete second row: no question
    t.Post();
    // Messages and focus are reset so that each case is judged on its own.
    services.Clear();
    window.focus.clear();
    o.LoadStockList();
    bool ok = o.CheckStockSheets();
    EXPECT_EQ(ok, c.field == nullptr) << c.x1 << " " << c.x2;
    if (c.field != nullptr) {
      EXPECT_EQ(services.LastMessage(), "原材料飞边设定不正确！");
      EXPECT_EQ(window.focus, std::string("MaterialDBGridEh.") + c.field);
      EXPECT_EQ(t.AsInteger("No"), 1);
    }
  }
}

TEST_F(OperaterTest, IncompleteStockRowsAreQuestioned) {
  TDataSet& t = m.ADOMetalTable;
  AddStock(t, 2440, 1830, 1);
  AddRow(t, {{"Length", 3300.0}});
  // Row 2 gives only a length, so it is questioned.
  AddRow(t, {{"Length", 0.0}});  // nothing given: no question
  o.LoadStockList();
  // With both queued answers yes, the check goes past the questioned row and passes, leaving two
  // records.
  services.questionAnswers = {true, true};
  EXPECT_TRUE(o.CheckStockSheets());
  EXPECT_EQ(services.records.size(), 2u);
  EXPECT_EQ(services.records[0].text, "原材料输入可能有误！是否继续？");
  services.Clear();
  // A single no stops the check, with the cursor on the questioned row's Width.
  services.questionAnswers = {false};
  EXPECT_FALSE(o.CheckStockSheets());
  EXPECT_EQ(window.focus, "MaterialDBGridEh.Width");
  EXPECT_EQ(t.AsInteger("No"), 2);
}

TEST_F(OperaterTest, GrindingBreakEdgeAndSmartChoiceAgainstTheSmallestSide) {
  AddStock(m.ADOMetalTable, 2440, 1220, 1);
  o.LoadStockList();
  // The smallest side over all stock is 1220, and the grinding and break checks are measured
  // against it.
  EXPECT_EQ(o.MinStockSide(), 1220);
  // A grinding equal to the smallest side fails, while 1219 passes.
  app.SheetHeader.DefaultGridL = 1220;
  EXPECT_FALSE(o.CheckGrinding());
  EXPECT_EQ(services.LastMessage(), "材料磨边设定不正确！");
  EXPECT_EQ(window.focus, "Edit2");
  app.SheetHeader.DefaultGridL = 1219;
  app.SheetHeader.DefaultGridW = 1300;
  EXPECT_FALSE(o.CheckGrinding());
  EXPECT_EQ(window.focus, "Edit23");
  app.SheetHeader.DefaultGridW = 0;
  EXPECT_TRUE(o.CheckGrinding());
  // The break distance must stay below half the smallest side: 610 is 1220 / 2 and fails, while
  // 609.99 passes.
  app.SheetHeader.BreakDistance = 610;
  EXPECT_FALSE(o.CheckBreakEdge());
  EXPECT_EQ(services.LastMessage(), "材料掰边位设定不正确！");
  EXPECT_EQ(window.focus, "Edit4");
  app.SheetHeader.BreakDistance = 609.99;
  EXPECT_TRUE(o.CheckBreakEdge());

  // With stepped stock on, exactly two stock rows are accepted, so one row and three rows both
  // fail; with it off, three rows pass.
  app.OptimiseSettings.StepStockMode = true;
  app.OptimiseSettings.StockStep = 100;
  EXPECT_FALSE(o.CheckSmartChoice());
  EXPECT_EQ(services.LastMessage(), "智能选料时只能输入最大、最小材料范围两种材料！");
  AddStock(m.ADOMetalTable, 3300, 2140, 1);
  o.LoadStockList();
  EXPECT_TRUE(o.CheckSmartChoice());
  AddStock(m.ADOMetalTable, 3000, 2000, 1);
  o.LoadStockList();
  EXPECT_FALSE(o.CheckSmartChoice());
  app.OptimiseSettings.StepStockMode = false;
  EXPECT_TRUE(o.CheckSmartChoice());
}

TEST_F(OperaterTest, PieceFitOnEdgeCases) {
  TBigPeiceRecordNode* s = NewStockNode(app.Run.StockNodePool);
  ClearStockNode(s);
  s->UsableLength = 2440;
  s->UsableWidth = 1220;
  // One cleared node with only its usable sizes set stands in as the run stock list.
  o.RunStockList = s;
  struct Case {
    const char* name;
    double l, w, b, minus, plus;
    bool tolerance, rotate, fits;
  };
  // Against 2440 × 1220, a piece exactly the usable length fits with any break, but a shorter one
  // must leave room for the break: 2430 + 20 = 2450 > 2440. A minus tolerance never lets 2450
  // through, and 1000 × 2000 fits only turned, so only when Rotate is true.
  const Case cases[] = {
      {"equal sizes fit whatever the break", 2440, 1220, 50, 0, 0, false, true, true},
      {"too long", 2441, 1000, 0, 0, 0, false, true, false},
      {"long within the break", 2430, 1000, 20, 0, 0, false, true, false},
      // The run makes no piece smaller for its tolerances, so neither does the check.
      {"... with tolerances on as well", 2430, 1000, 20, 0, 5, true, true, false},
      {"past the sheet, within its minus tolerance", 2450, 1000, 0, 10, 0, true, true, false},
      {"on the sheet with tolerances on", 2440, 1000, 0, 10, 5, true, true, true},
      {"turned fit", 1000, 2000, 0, 0, 0, false, true, true},
      {"turned fit refused for a fixed piece", 1000, 2000, 0, 0, 0, false, false, false},
  };
  for (const Case& c : cases) {
    TPeice p;
    p.LayoutLength = c.l;
    p.LayoutWidth = c.w;
    p.WarpLMinus = c.minus;
    p.WarpLPlus = c.plus;
    p.Rotate = c.rotate;
    o.BreakDistance = c.b;
    app.OptimiseSettings.ToleranceOn = c.tolerance;
    EXPECT_EQ(o.PieceFitsStock(p), c.fits) << c.name;
  }
}

TEST_F(OperaterTest, PieceCheckPutsTheCursorOnTheOffendingField) {
  AddStock(m.ADOMetalTable, 2440, 1830, 1);
  o.LoadStockList();
  o.LoadPieceList();
  EXPECT_FALSE(o.CheckOrderPieces());
  EXPECT_EQ(services.LastMessage(), "没有优化材料数据！");
  AddPiece(500, 400, 1);
  AddPiece(1000, 500, 2);
  TDataSet& t = m.ADOUsePeiceTable;
  // The cursor is still on the last appended row, No 2, so Grid_L 100 goes onto the 1000 × 500
  // piece.
  t.Edit();
  t.SetFloat("Grid_L", 100);
  t.Post();
  o.LoadPieceList();
  services.Clear();
  // Answering no to the grinding question fails the check and moves the cursor to that row's
  // Grid_L.
  services.questionAnswers = {false};
  EXPECT_FALSE(o.CheckOrderPieces());
  EXPECT_EQ(services.records.back().text, "材料磨边输入可能有误！是否继续？");
  EXPECT_EQ(services.records.back().title, "订单材料磨边检查");
  EXPECT_EQ(window.focus, "PeiceDBGridEh.Grid_L");
  EXPECT_EQ(t.AsInteger("No"), 2);
  services.questionAnswers = {true};
  EXPECT_TRUE(o.CheckOrderPieces());

  t.Edit();
  // A width of 3000 exceeds both sides of the 2440 × 1830 sheet, turned or not, so the check fails
  // on Width.
  t.SetFloat("Width", 3000);
  t.Post();
  o.LoadPieceList();
  EXPECT_FALSE(o.CheckOrderPieces());
  EXPECT_EQ(services.LastMessage(), "第 1 行：该材料尺寸超出原材料范围！");
  EXPECT_EQ(window.focus, "PeiceDBGridEh.Width");
}

TEST_F(OperaterTest, ANewWorkSheetEmptiesTheRowsAndKeepsThemNumbered) {
  AddRow(m.ADOUsePeiceTable, {{"Length", 500.0}, {"Width", 400.0}, {"Quantity", std::int64_t{1}},
                              {"BX1", 5.0}, {"ShapeCode", std::string("S1")},
                              {"Selected", std::int64_t{0}}});
  AddPiece(600, 400, 2);
  AddStock(m.ADOMetalTable, 2440, 1830, 1);
  m.ADOMetalTable.Edit();
  m.ADOMetalTable.SetBoolean("M_Stay", true);
  m.ADOMetalTable.Post();
  AddRow(m.ADOWareHouseTable, {{"Selected", std::int64_t{1}}, {"Type", std::string("a")}});
  m.FilterWareHouse("b", "", "");
  o.ClearWorkSheetTables();
  // Both piece rows keep their numbers but are emptied, selected again, and left without offsets
  // or shape code.
  EXPECT_EQ(PieceRows(), "1:xx 2:xx");
  TDataSet& p = m.ADOUsePeiceTable;
  for (p.First(); !p.Eof(); p.Next()) {
    EXPECT_TRUE(p.AsBoolean("Selected"));
    EXPECT_TRUE(p.IsNull("BX1"));
    EXPECT_TRUE(p.IsNull("ShapeCode"));
  }
  TDataSet& s = m.ADOMetalTable;
  // The sheet table keeps one empty, unmarked row with its counter back at 1. The warehouse filter
  // and selections are cleared, and the order counts as imported.
  EXPECT_EQ(s.RecordCount(), 1);
  EXPECT_TRUE(s.IsNull("Length"));
  EXPECT_FALSE(s.AsBoolean("M_Stay"));
  EXPECT_EQ(m.MetalNumbers.Last, 1);
  EXPECT_FALSE(m.ADOWareHouseTable.Filtered());
  EXPECT_EQ(m.ADOWareHouseTable.Sum("Selected"), 0);
  EXPECT_TRUE(app.OrderImported);

  // a work sheet without any sheet row gets one
  s.Delete();
  EXPECT_EQ(s.RecordCount(), 0);
  o.ClearWorkSheetTables();
  EXPECT_EQ(s.RecordCount(), 1);
}

TEST_F(OperaterTest, RegisterKeepsOneRowPerWorkSheet) {
  services.clock = 45000.75;
  app.SheetHeader.SheetName = "单1";
  app.SheetHeader.ProductionDate = "2026-12-12";
  app.OptimiseSettings.MachineName = "BOTTERO";
  m.ReadLastManagerNo();
  o.RecordHistory("/w/a.wst", "/w/", "a");
  // Recording the same path a second time keeps one row.
  o.RecordHistory("/w/a.wst", "/w/", "a");
  TDataSet& g = m.ADOManagerTable;
  EXPECT_EQ(g.RecordCount(), 1);
  EXPECT_EQ(g.AsInteger("No"), 1);
  EXPECT_EQ(g.AsString("Order"), "单1");
  // The clock's 45000.75 is stored as the whole day 45000.
  EXPECT_EQ(g.AsFloat("O_Date"), 45000);
  EXPECT_EQ(g.AsString("C_Type"), "BOTTERO");
  EXPECT_FALSE(g.IsNull("P_Date"));
  // a row without a path is taken over by the next new path, but never before
  // the work sheet's own row
  g.Append();
  g.SetInteger("No", 2);
  g.Post();
  // a.wst already has its row, so the pathless row No 2 is left as it is.
  o.RecordHistory("/w/a.wst", "/w/", "a");
  EXPECT_EQ(g.RecordCount(), 2);
  // b.wst takes over the pathless row, so no row is added.
  o.RecordHistory("/w/b.wst", "/w/", "b");
  EXPECT_EQ(g.RecordCount(), 2);
  m.ReadLastManagerNo();  // as the input window does when it shows
  // c.wst finds no free row and gets a new one, numbered 3 from the counter just read.
  o.RecordHistory("/w/c.wst", "/w/", "c");
  EXPECT_EQ(g.RecordCount(), 3);
  EXPECT_EQ(g.AsInteger("No"), 3);
}

TEST_F(OperaterTest, SavingAgainKeepsTheDeductedMark) {
  m.ReadLastManagerNo();
  o.RecordHistory("/w/a.wst", "/w/", "a");
  TDataSet& g = m.ADOManagerTable;
  ASSERT_TRUE(g.Locate({{"FullName", std::string("/w/a.wst")}}));
  EXPECT_FALSE(g.AsBoolean("M_Dec"));
  g.Edit();  // as the stock deduction marks the work sheet
  g.SetBoolean("M_Dec", true);
  ASSERT_TRUE(g.Post());
  o.RecordHistory("/w/a.wst", "/w/", "a");
  ASSERT_TRUE(g.Locate({{"FullName", std::string("/w/a.wst")}}));
  EXPECT_TRUE(g.AsBoolean("M_Dec"));
  // a row taken over by another work sheet starts without the mark
  g.Edit();
  g.SetNull("FullName");
  ASSERT_TRUE(g.Post());
  // b.wst takes over a's row, which now has no path, and its M_Dec starts false.
  o.RecordHistory("/w/b.wst", "/w/", "b");
  ASSERT_TRUE(g.Locate({{"FullName", std::string("/w/b.wst")}}));
  EXPECT_EQ(g.RecordCount(), 1);
  EXPECT_FALSE(g.AsBoolean("M_Dec"));
}

// Dotted work sheet names keep everything but their last extension in the
// register: a.b.wst and a.c.wst are two rows named "a.b" and "a.c".
TEST_F(OperaterTest, RunFiguresOfDottedNamesKeepTheirWholeName) {
  TResultFigures f;
  f.P_Area = 1;
  for (const char* path : {"/w/a.b.wst", "/w/a.c.wst"}) {
    o.RecordHistory(path, "/w/", FileNameStem(path));
    // RecordResult writes only while RunSettingsTaken is set and clears it afterwards, so the flag
    // is set again before each call.
    app.RunSettingsTaken = true;
    o.RecordResult(path, f);
  }
  // A clone reads the whole result table, whereas the table itself shows only the current register
  // row's figures.
  auto all = m.ADOResultTable.Clone();
  ASSERT_EQ(all->RecordCount(), 2);
  std::vector<std::string> names;
  for (all->First(); !all->Eof(); all->Next()) {
    names.push_back(all->AsString("FileName"));
    EXPECT_EQ(all->AsString("Directory"), "/w/");
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.b", "a.c"}));
}

TEST_F(OperaterTest, RunFiguresAreWrittenOncePerWorkSheet) {
  TResultFigures f;
  f.P_Area = 3.5;
  f.M_Money = -1;
  f.O_Time = 0.001;
  o.RecordResult("/w/a.wst", f);  // the run's settings were not taken: nothing
  EXPECT_EQ(m.ADOResultTable.Clone()->RecordCount(), 0);
  o.RecordHistory("/w/a.wst", "/w/", "a");
  o.RecordHistory("/w/b.wst", "/w/", "b");
  app.RunSettingsTaken = true;
  // Writing clears RunSettingsTaken, and a second write for b replaces its figures, so one row
  // holds P_Area 4.
  o.RecordResult("/w/b.wst", f);
  EXPECT_FALSE(app.RunSettingsTaken);
  app.RunSettingsTaken = true;
  f.P_Area = 4;
  o.RecordResult("/w/b.wst", f);
  auto all = m.ADOResultTable.Clone();
  ASSERT_EQ(all->RecordCount(), 1);
  EXPECT_EQ(all->AsFloat("P_Area"), 4);
  // The negative money figure is stored as null.
  EXPECT_TRUE(all->IsNull("M_Money"));
  EXPECT_EQ(all->AsString("FileName"), "b");
  EXPECT_EQ(all->AsString("Directory"), "/w/");
  EXPECT_EQ(all->AsInteger("No"), 3);
  m.ADOManagerTable.First();  // a.wst: no figures shown
  EXPECT_EQ(m.ADOResultTable.RecordCount(), 0);
  // Moving to b's register row shows its one result row.
  m.ADOManagerTable.Locate({{"FullName", std::string("/w/b.wst")}});
  EXPECT_EQ(m.ADOResultTable.RecordCount(), 1);

  // the result controller's call: the summary page's figures
  TResultStatistics st;
  st.CutArea = 12.5;
  st.SheetArea = 20;
  st.CutUtilisation = 0.625;
  st.SheetCount = 4;
  st.PieceKinds = 3;
  app.RunSettingsTaken = true;
  // The statistics overload is reached through the TResultRegister base. CutArea goes to P_Area,
  // CutUtilisation to S_Percent, SheetCount to M_Quantity, PieceKinds to P_Type and the last
  // argument to C_Time.
  TResultRegister& reg = o;
  reg.RecordResult("/w/b.wst", st, 0.01, 0.02);
  all = m.ADOResultTable.Clone();
  ASSERT_EQ(all->RecordCount(), 1);
  EXPECT_EQ(all->AsFloat("P_Area"), 12.5);
  EXPECT_EQ(all->AsFloat("S_Percent"), 0.625);
  EXPECT_EQ(all->AsInteger("M_Quantity"), 4);
  EXPECT_EQ(all->AsInteger("P_Type"), 3);
  EXPECT_EQ(all->AsFloat("C_Time"), 0.02);
}

}  // namespace
}  // namespace vetrix
