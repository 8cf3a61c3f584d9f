/*
 * Tests TUse_Module, which opens or creates the SQLite file under Data and does the following:
 * fills the input window's filter lists, filters and sorts the store tables, numbers rows through
 * its table hooks, handles deletes with undo, and keeps the order totals. Fixture tests wire an
 * application to fake services and to a FakeWindow that records each call the module makes to the
 * window. Rows go in through AddRow so that the hooks number them, and Rows renders the No/SortNo
 * pairs that the numbering checks compare. Standalone tests build their own TApplication to check
 * how an unreadable, incomplete or locked file is reported while its bytes are kept.
 */
#include <gtest/gtest.h>

#include <limits>

#include <cstdio>
#include <map>

#include "common/TempFolder.h"
#include "app/Application.h"
#include "orderdata/Tables.h"
#include "orderdata/Use_Module.h"
#include "platform/Database.h"
#include "common/FakeServices.h"
#include "platform/TextFile.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

// Records what the module tells the input window.
struct FakeWindow : TInputWindowLink {
  void SetFilterList(std::string_view combo, const std::vector<std::string>& items) override {
    // Each fill replaces the combo's whole list, so a test sees only the list from the latest
    // fill.
    lists[std::string(combo)] = items;
  }
  void SetOrderTotals(std::string_view a, std::string_view p, std::string_view w) override {
    // The three texts are joined with '|' in argument order; the huge-quantity test shows the
    // middle one is the piece count.
    totals = std::string(a) + "|" + std::string(p) + "|" + std::string(w);
  }
  // A grid never set reads as column 0, because map operator[] inserts a default entry.
  int GridColumn(std::string_view grid) override { return columns[std::string(grid)]; }
  void SetGridColumn(std::string_view grid, int c) override { columns[std::string(grid)] = c; }
  void FocusGrid(std::string_view grid) override { focused = grid; }
  // The module asks for the page to pick the grid it focuses; page 2 leads to DBGridEh2 in the
  // delete test.
  int ActivePage() override { return page; }
  void EnableUndo(bool on) override { undo = on; }
  void EnablePaste(bool on) override { paste = on; }
  void ClearCopiedPieceRows() override { copiedPiecesCleared = true; }

  std::map<std::string, std::vector<std::string>> lists;
  std::map<std::string, int> columns;
  std::string totals, focused;
  int page = 0;
  // paste starts true, so UndoPeicePaste turning it off shows as a change.
  bool undo = false, paste = true, copiedPiecesCleared = false;
};

using Fields = std::vector<std::pair<const char*, TFieldValue>>;

class UseModuleTest : public ::testing::Test {
 protected:
  // services and workFolder are set before the file is created so that failures can be reported.
  // The language line supplies 全部, the first entry of every filter list, which filters also take
  // as no restriction.
  void SetUp() override {
    app.services = &services;
    app.workFolder = tmp.path();
    app.Language.LoadLines({"*770*TDataInput.AllText*全部*全部*All*"});
    ASSERT_TRUE(m.DataModuleCreate(tmp.path()));
  }

  // Appends a row as the grid does (the hooks number it), then fills it.
  static void AddRow(TDataSet& t, const Fields& fields) {
    // Last before Append makes the append hook number the row after the current last one. Edit
    // then lets fields be set, and a failing SetValue reports the field's name.
    t.Last();
    ASSERT_TRUE(t.Append());
    ASSERT_TRUE(t.Edit());
    for (const auto& [name, value] : fields) ASSERT_TRUE(t.SetValue(name, value)) << name;
    ASSERT_TRUE(t.Post()) << t.LastError();
  }
  static void AddRows(TDataSet& t, int n, const char* label = "Custmer") {
    // Labels run r1..rn in append order, so Rows output shows where each appended row ended up.
    for (int i = 0; i < n; ++i) AddRow(t, {{label, "r" + std::to_string(i + 1)}});
  }
  // "No/SortNo:Custmer" (or Type) of every row in view order.
  static std::string Rows(TDataSet& t, const char* label = "Custmer") {
    std::string s;
    int no = t.FieldIndex("No"), sortNo = t.FieldIndex("SortNo"), text = t.FieldIndex(label);
    for (int i = 0; i < t.RecordCount(); ++i) {
      if (!s.empty()) s += ' ';
      std::string n = t.TextAt(i, no), sn = t.TextAt(i, sortNo);
      // One number is shown when No and SortNo agree, and "No/SortNo" otherwise, for example
      // "2/5:r3".
      s += (n == sn ? n : n + "/" + sn) + ":" + t.TextAt(i, text);
    }
    return s;
  }

  // Members are built in declaration order, so tmp, services, app and window exist before m, which
  // is given app and &window; m is destroyed first.
  test::TempFolder tmp;
  FakeServices services;
  TApplication app;
  FakeWindow window;
  TUse_Module m{app, &window};
};

TEST_F(UseModuleTest, CreatesTheFileWithSevenTablesThatTheShellOpens) {
  auto file = tmp / "Data/Vetrix.sqlite";
  ASSERT_TRUE(std::filesystem::exists(file));
  AddRow(m.ADOWareHouseTable, {{"Type", std::string("白玻")}, {"ThickNess", 5.0}});
  // The sqlite3 command-line tool reads the file on its own: the table list, the new row and an
  // integrity check. A nonzero exit fails the test and prints what it wrote.
  std::string cmd = "/usr/bin/sqlite3 '" + file.string() +
                    "' '.tables' 'SELECT \"Type\" FROM \"WareHouse\"' 'PRAGMA integrity_check'";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[256];
  while (fgets(buf, sizeof buf, p) != nullptr) out += buf;
  ASSERT_EQ(pclose(p), 0) << out;
  for (const char* t :
       {"WareHouse", "StayMaterial", "SmallPeice", "UsePeice", "Metal", "Manager", "Result"})
    EXPECT_NE(out.find(t), std::string::npos) << t << " in " << out;
  EXPECT_NE(out.find("白玻"), std::string::npos);
  EXPECT_NE(out.find("ok"), std::string::npos);

  // A second module without a window opens the existing file instead of creating it, and finds the
  // row the first one posted; no message means nothing was reported.
  TUse_Module again(app);
  ASSERT_TRUE(again.DataModuleCreate(tmp.path()));
  EXPECT_EQ(again.ADOWareHouseTable.RecordCount(), 1);
  EXPECT_TRUE(services.Messages().empty());
}

TEST(UseModuleFile, AFileThatIsNoDatabaseIsReportedAndKept) {
  test::TempFolder tmp;
  std::filesystem::create_directories(tmp / "Data");
  // 600 bytes of 'x' cannot be an SQLite header. Creation must fail with one message naming the
  // file, and the file must stay byte for byte.
  const std::string text(600, 'x');
  ASSERT_TRUE(WriteFileAtomic(tmp / "Data/Vetrix.sqlite", text));
  FakeServices services;
  TApplication app;
  app.services = &services;
  TUse_Module m(app);
  EXPECT_FALSE(m.DataModuleCreate(tmp.path()));
  ASSERT_EQ(services.Messages().size(), 1u);
  EXPECT_NE(services.LastMessage().find("Vetrix.sqlite"), std::string::npos);
  EXPECT_EQ(*ReadFileBytes(tmp / "Data/Vetrix.sqlite"), text);
}

TEST(UseModuleFile, ATableWithMissingColumnsIsReportedAndNotRepaired) {
  test::TempFolder tmp;
  std::filesystem::create_directories(tmp / "Data");
  {
    TDatabase db;
    ASSERT_TRUE(db.Open(tmp / "Data/Vetrix.sqlite", true));
    // The table has only ID and No, so the message lists the missing WareHouse columns, starting
    // with SortNo and Type. The unchanged bytes show that no column was added.
    ASSERT_TRUE(db.Exec("CREATE TABLE WareHouse (ID INTEGER PRIMARY KEY, No INTEGER)"));
  }
  auto before = ReadFileBytes(tmp / "Data/Vetrix.sqlite");
  FakeServices services;
  TApplication app;
  app.services = &services;
  TUse_Module m(app);
  EXPECT_FALSE(m.DataModuleCreate(tmp.path()));
  ASSERT_EQ(services.Messages().size(), 1u);
  EXPECT_NE(services.LastMessage().find("WareHouse: SortNo Type"), std::string::npos)
      << services.LastMessage();
  EXPECT_EQ(ReadFileBytes(tmp / "Data/Vetrix.sqlite"), before);
}

TEST_F(UseModuleTest, FilterListsHoldDistinctValuesInOrder) {
  m.FillWareHouseCombos();
  // On an empty table each list is 全部 followed by one empty entry, and no row number has been
  // given out yet.
  EXPECT_EQ(window.lists["ComboBox1"], (std::vector<std::string>{"全部", ""}));
  EXPECT_EQ(window.lists["ComboBox2"], (std::vector<std::string>{"全部", ""}));
  EXPECT_EQ(m.WareHouseNumbers.Last, 0);
  TDataSet& w = m.ADOWareHouseTable;
  AddRow(w, {{"Type", std::string("a")}, {"ThickNess", 4.0}, {"Factory", std::string("F2")}});
  // The thickness 4.0 is given as text here and as a number in the row above. Both show once, as
  // "4", and 3, 4, 12.5 come in numeric order, whereas text order would put 12.5 before 3. Types
  // come in byte order, A before a, and the empty value is always last.
  AddRow(w, {{"Type", std::string("A")}, {"ThickNess", std::string("4.0")}});
  AddRow(w, {{"Type", std::string("")}, {"ThickNess", 12.5}, {"Factory", std::string("F1")}});
  AddRow(w, {{"Type", std::string("A")}, {"ThickNess", 3.0}, {"Factory", std::string("F2")}});
  m.FillWareHouseCombos();
  EXPECT_EQ(window.lists["ComboBox1"], (std::vector<std::string>{"全部", "A", "a", ""}));
  EXPECT_EQ(window.lists["ComboBox2"], (std::vector<std::string>{"全部", "3", "4", "12.5", ""}));
  EXPECT_EQ(window.lists["ComboBox3"], (std::vector<std::string>{"全部", "F1", "F2", ""}));
  EXPECT_EQ(m.WareHouseNumbers.Last, 4);
  // Filling also leaves the store sorted by No and sets PeiceTableReady, while OrderImported stays
  // clear.
  EXPECT_EQ(w.Sort(), "No");
  EXPECT_TRUE(app.PeiceTableReady);
  EXPECT_FALSE(app.OrderImported);
}

// Chinese names are listed by their GBK bytes (the pinyin of the common
// characters), in all three stores: Unicode order would put 张 before 李 and 王.
TEST_F(UseModuleTest, FilterListsOrderChineseNamesByTheirGbkBytes) {
  // 王五 appears twice but is listed once. Z comes first because ASCII bytes sort below the
  // multibyte names.
  const std::vector<std::string> names = {"张三", "王五", "安徽玻璃", "李四", "Z", "王五"};
  const std::vector<std::string> listed = {"全部", "Z", "安徽玻璃", "李四", "王五", "张三", ""};
  struct Store {
    TDataSet* table;
    const char* nameField;
    // A pointer to a member function lets one loop call each store's own fill routine.
    void (TUse_Module::*fill)();
    const char *typeList, *nameList;
  };
  const Store stores[] = {
      {&m.ADOWareHouseTable, "Factory", &TUse_Module::FillWareHouseCombos, "ComboBox1", "ComboBox3"},
      {&m.ADORemainTable, "Factory", &TUse_Module::FillRemainCombos, "ComboBox4", "ComboBox6"},
      {&m.ADOSmallTable, "Custmer", &TUse_Module::FillSmallPeiceCombos, "ComboBox7", "ComboBox9"},
  };
  for (const Store& st : stores) {
    SCOPED_TRACE(st.nameList);
    for (const std::string& n : names) AddRow(*st.table, {{"Type", n}, {st.nameField, n}});
    (m.*st.fill)();
    EXPECT_EQ(window.lists[st.typeList], listed);
    EXPECT_EQ(window.lists[st.nameList], listed);
  }
}

TEST_F(UseModuleTest, StoreFiltersTakeChoicesAsData) {
  TDataSet& w = m.ADOWareHouseTable;
  AddRow(w, {{"Type", std::string("it's")}, {"ThickNess", 4.0}, {"Factory", std::string("F")}});
  // A quote and text shaped like an SQL condition are stored as plain values; the filter must
  // match them literally and not widen its result.
  AddRow(w, {{"Type", std::string("x') or ('1'='1")}, {"ThickNess", 5.0}});
  AddRow(w, {{"Type", std::string("it's")}, {"ThickNess", 5.0}});
  struct Case {
    const char *type, *thickness, *factory;
    int rows;
  };
  // Both 全部 and "" mean no restriction. "5.0" matches the two rows stored as 5.0, so thickness
  // compares as a number. "it" matches nothing, so type matching is exact, not by prefix.
  const Case cases[] = {
      {"全部", "全部", "全部", 3}, {"", "", "", 3},          {"it's", "全部", "全部", 2},
      {"it's", "4", "", 1},        {"全部", "5.0", "全部", 2}, {"x') or ('1'='1", "", "", 1},
      {"it's", "", "F", 1},        {"it", "", "", 0},
  };
  for (const Case& c : cases) {
    m.FilterWareHouse(c.type, c.thickness, c.factory);
    EXPECT_EQ(w.RecordCount(), c.rows) << c.type << " " << c.thickness << " " << c.factory;
  }
  // Choosing 全部 for all three fields removes the filter instead of leaving a filter that matches
  // every row.
  m.FilterWareHouse("全部", "全部", "全部");
  EXPECT_FALSE(w.Filtered());
}

// A filter numbers the rows it shows 1..n in their order; the hidden rows
// follow, so no number is ever held by two rows.
TEST_F(UseModuleTest, FilterNumbersShownRowsFirstAndNeverTwice) {
  TDataSet& s = m.ADOSmallTable;
  const char* types[] = {"A", "B", "A", "B", "C"};
  for (int i = 0; i < 5; ++i)
    AddRow(s, {{"Type", std::string(types[i])}, {"Custmer", "c" + std::to_string(i + 1)}});
  // Showing only B numbers c2 and c4 as 1 and 2, and pushes the hidden rows after them. Clearing
  // the filter then lists c2 c4 c1 c3 c5 in that order.
  m.FilterSmallPeice("B", "", "");
  EXPECT_EQ(Rows(s), "1:c2 2:c4");
  m.FilterSmallPeice("", "", "");
  EXPECT_EQ(Rows(s), "1:c2 2:c4 3:c1 4:c3 5:c5");
  m.FilterSmallPeice("A", "", "");
  EXPECT_EQ(Rows(s), "1:c1 2:c3");
  m.FilterSmallPeice("全部", "全部", "全部");
  EXPECT_EQ(Rows(s), "1:c1 2:c3 3:c2 4:c4 5:c5");
  // The numbers are stored: a fresh cursor over the file reads them.
  s.Close();
  ASSERT_TRUE(s.Open());
  s.SetSort("No");
  EXPECT_EQ(Rows(s), "1:c1 2:c3 3:c2 4:c4 5:c5");
}

TEST_F(UseModuleTest, SortedViewsNumberTheRowsInTheirOrder) {
  TDataSet& s = m.ADOSmallTable;
  AddRow(s, {{"Type", std::string("B")}, {"ThickNess", 5.0}, {"Custmer", std::string("c2")}});
  AddRow(s, {{"Type", std::string("A")}, {"ThickNess", 5.0}, {"Custmer", std::string("c9")}});
  AddRow(s, {{"Type", std::string("A")}, {"ThickNess", 5.0}, {"Custmer", std::string("c1")}});
  AddRow(s, {{"Type", std::string("Z")}, {"ThickNess", 8.0}, {"Custmer", std::string("c5")}});
  // The filter hides the B and Z rows, yet the sort that follows still numbers all four rows.
  m.FilterSmallPeice("A", "", "");  // numbering covers hidden rows too
  m.SortSmallPeiceByThickness();
  // Thickness descending puts the 8 mm c5 first. The 5 mm rows then go by type and customer: A c1,
  // A c9, B c2.
  EXPECT_EQ(s.Sort(), "ThickNess DESC,Type,Custmer");
  // A filter then shows the rows by their numbers, which keep the sorted order.
  m.FilterSmallPeice("", "", "");
  EXPECT_EQ(s.Sort(), "No");
  EXPECT_EQ(Rows(s), "1:c5 2:c1 3:c9 4:c2");
  // The type sort's expected order is Z, then B, then the two A rows with c1 before c9.
  m.SortSmallPeiceByType();
  EXPECT_EQ(Rows(s), "1:c5 2:c2 3:c1 4:c9");

  TDataSet& g = m.ADOManagerTable;
  AddRow(g, {{"Order", std::string("a")}, {"O_Date", 2.0}});
  AddRow(g, {{"Order", std::string("b")}, {"O_Date", 1.0}});
  AddRow(g, {{"Order", std::string("a")}, {"O_Date", 1.0}});
  // After the sort the view is ordered by No again, with b numbered first, and the current row has
  // the O_Date 1.0.
  m.SortManagerByOrder();
  EXPECT_EQ(g.Sort(), "No");
  EXPECT_EQ(Rows(g, "Order"), "1:b 2:a 3:a");
  EXPECT_EQ(g.AsFloat("O_Date"), 1.0);
}

TEST_F(UseModuleTest, OrderTotalsCountSelectedCompleteRowsIncludingPendingOnes) {
  // The thickness feeds the third total. At 5 it comes to 12.5 per square metre, so 37.5 for 3 m²
  // and 50 for 4 m².
  app.OrderTotals.Thickness = 5;
  TDataSet& p = m.ADOUsePeiceTable;
  // This row is added while OrderImported is clear, so the totals are not shown.
  AddRow(p, {{"Length", 1000.0}, {"Width", 1000.0}, {"Quantity", std::int64_t{3}}});
  EXPECT_EQ(window.totals, "");  // OrderImported clear: nothing shown
  app.OrderImported = true;
  // A row with quantity 0 and a row with Selected 0 are both left out. Only the first 1 m² × 3 row
  // counts, giving 3|3|37.5 and RowCount 1.
  AddRow(p, {{"Length", 500.0}, {"Width", 500.0}, {"Quantity", std::int64_t{0}}});
  AddRow(p, {{"Length", 500.0}, {"Width", 500.0}, {"Quantity", std::int64_t{4}},
             {"Selected", std::int64_t{0}}});
  EXPECT_EQ(window.totals, "3|3|37.5");
  EXPECT_EQ(app.OrderTotals.RowCount, 1);
  EXPECT_TRUE(app.WorkSheet.Modified);
  EXPECT_GT(p.PendingCount(), 0);  // the totals saw unsent rows
  // While StartupPending is set, an append leaves the totals alone. The explicit update afterwards
  // adds the new 1 m² × 1 row, giving 4|4|50.
  app.StartupPending = true;
  AddRow(p, {{"Length", 1000.0}, {"Width", 1000.0}, {"Quantity", std::int64_t{1}}});
  EXPECT_EQ(window.totals, "3|3|37.5");
  app.StartupPending = false;
  m.UpdateOrderTotals();
  EXPECT_EQ(window.totals, "4|4|50");
}

// Counts beyond the range of int are summed in 64 bits, never wrapped; a row's
// count read as an int saturates, so the run's bound check still sees it.
TEST_F(UseModuleTest, OrderTotalsOfHugeQuantitiesDoNotWrap) {
  app.OrderImported = true;
  TDataSet& p = m.ADOUsePeiceTable;
  // 3000000000 is above INT_MAX, so the sum 3000000002 only comes out right if it is added in 64
  // bits.
  AddRow(p, {{"Length", 1000.0}, {"Width", 1000.0}, {"Quantity", std::int64_t{3000000000}}});
  AddRow(p, {{"Length", 1000.0}, {"Width", 1000.0}, {"Quantity", std::int64_t{2}}});
  EXPECT_EQ(app.OrderTotals.PieceCount, 3000000002);
  EXPECT_EQ(window.totals.substr(window.totals.find('|')), "|3000000002|" +
                                                              window.totals.substr(window.totals.rfind('|') + 1));
  p.First();
  // Read as int, the quantity clamps to INT_MAX, and -5e12 clamps to INT_MIN. Cancel throws the
  // edit away.
  EXPECT_EQ(p.AsInteger("Quantity"), std::numeric_limits<int>::max());
  ASSERT_TRUE(p.Edit());
  ASSERT_TRUE(p.SetValue("Quantity", -5e12));
  EXPECT_EQ(p.AsInteger("Quantity"), std::numeric_limits<int>::min());
  p.Cancel();
}

TEST_F(UseModuleTest, AppendAndInsertKeepTheNumbering) {
  TDataSet& w = m.ADOWareHouseTable;
  // Seven hooked appends leave Last at 7, so the next row gets 8.
  AddRows(w, 7, "Position");
  EXPECT_EQ(m.WareHouseNumbers.Last, 7);
  AddRow(w, {{"Position", std::string("p")}});
  w.Last();
  EXPECT_EQ(w.AsInteger("No"), 8);

  TDataSet& p = m.ADOUsePeiceTable;
  AddRows(p, 5);
  // With RotationMode 1 the inserted row still has Rotate false. The Metal row appended under mode
  // 0 below starts with Selected false.
  app.OptimiseSettings.RotationMode = 1;
  window.columns["PeiceDBGridEh"] = 4;
  ASSERT_TRUE(p.Locate({{"No", std::int64_t{3}}}));
  // Inserting at No 3 takes that number and moves r3..r5 up one. The new row starts with no
  // quantity and selected, and the grid's column is left at 4.
  ASSERT_TRUE(p.Insert());
  EXPECT_EQ(p.AsInteger("No"), 3);
  EXPECT_TRUE(p.IsNull("Quantity"));
  EXPECT_TRUE(p.AsBoolean("Selected"));
  EXPECT_FALSE(p.AsBoolean("Rotate"));
  EXPECT_EQ(window.columns["PeiceDBGridEh"], 4);
  EXPECT_EQ(Rows(p), "1:r1 2:r2 3: 4:r3 5:r4 6:r5");
  EXPECT_EQ(m.PeiceNumbers.Last, 6);
  // the last number follows the insert, so deleting the old last-but-one renumbers
  app.NoDeleteConfirm = false;
  ASSERT_TRUE(p.Locate({{"No", std::int64_t{5}}}));
  ASSERT_TRUE(p.Delete());
  EXPECT_EQ(Rows(p), "1:r1 2:r2 3: 4:r3 5:r5");
  // appending from the middle of the table still numbers after the last row
  p.First();
  ASSERT_TRUE(p.Append());
  EXPECT_EQ(p.AsInteger("No"), 6);
  app.OptimiseSettings.RotationMode = 0;
  TDataSet& metal = m.ADOMetalTable;
  AddRows(metal, 1, "Position");
  EXPECT_FALSE(metal.AsBoolean("Selected"));
}

TEST_F(UseModuleTest, DeleteAsksRenumbersAndUndoBringsTheRowBack) {
  TDataSet& p = m.ADOUsePeiceTable;
  AddRows(p, 5);
  // UpdateBatch writes the pending rows before the deletes are tried.
  ASSERT_TRUE(p.UpdateBatch());
  window.page = 2;  // overview tab: its grid
  window.columns["DBGridEh2"] = 3;
  // The first question is answered no, so the delete returns false and leaves the numbers and the
  // undo button as they were.
  services.questionAnswers = {false};
  ASSERT_TRUE(p.Locate({{"No", std::int64_t{2}}}));
  EXPECT_FALSE(p.Delete());
  EXPECT_EQ(services.records.back().text, "删除此行数据,继续进行？");
  EXPECT_EQ(services.records.back().title, "数据删除确认");
  EXPECT_EQ(Rows(p), "1:r1 2:r2 3:r3 4:r4 5:r5");
  EXPECT_FALSE(window.undo);

  // Without a queued answer the question is accepted. The rows after r2 move down, the cursor
  // lands on r3, and undo is offered in the overview grid.
  ASSERT_TRUE(p.Delete());
  EXPECT_EQ(Rows(p), "1:r1 2:r3 3:r4 4:r5");
  EXPECT_EQ(p.AsString("Custmer"), "r3");
  EXPECT_TRUE(window.undo);
  EXPECT_EQ(window.focused, "DBGridEh2");
  EXPECT_EQ(app.PeiceGridState, TUse_Module::kGridUndoDelete);
  // Setting the column to 0 lets the test see that the undo restores the column of 3 saved at
  // delete time.
  window.columns["DBGridEh2"] = 0;
  m.UndoPeiceDelete();
  EXPECT_EQ(Rows(p), "1:r1 2:r2 3:r3 4:r4 5:r5");
  EXPECT_EQ(p.AsString("Custmer"), "r2");
  EXPECT_EQ(window.columns["DBGridEh2"], 3);
  EXPECT_EQ(app.PeiceGridState, TUse_Module::kGridUndoNothing);

  // the last row: no renumbering, no undo offered
  window.undo = false;
  // Deleting the last row leaves no gap to close, so no undo is offered and Last drops from 5 to
  // 4.
  p.Last();
  ASSERT_TRUE(p.Delete());
  EXPECT_FALSE(window.undo);
  EXPECT_EQ(m.PeiceNumbers.Last, 4);

  // paste undo also empties the copied rows and the paste controls
  m.UndoPeicePaste();
  EXPECT_TRUE(window.copiedPiecesCleared);
  EXPECT_FALSE(window.paste);
}

TEST_F(UseModuleTest, AStaleLastNumberDoesNotSkipTheRenumbering) {
  TDataSet& s = m.ADOSmallTable;
  AddRows(s, 4);
  // With Last stale at 2 while four rows exist, the delete of No 2 must still renumber r3 and r4,
  // and then correct Last to 3.
  m.SmallNumbers.Last = 2;  // as if rows had come in without the hooks
  s.Locate({{"No", std::int64_t{2}}});
  ASSERT_TRUE(s.Delete());
  EXPECT_EQ(Rows(s), "1:r1 2:r3 3:r4");
  EXPECT_EQ(m.SmallNumbers.Last, 3);
  EXPECT_TRUE(window.undo);
}

TEST_F(UseModuleTest, NoDeleteConfirmDeletesSilentlyWithoutNumbering) {
  TDataSet& p = m.ADOUsePeiceTable;
  AddRows(p, 3);
  // NoDeleteConfirm deletes a piece without asking and without renumbering, leaving 2 and 3. The
  // store table below still closes its gap, also without asking.
  app.NoDeleteConfirm = true;
  p.First();
  ASSERT_TRUE(p.Delete());
  EXPECT_EQ(Rows(p), "2:r2 3:r3");
  EXPECT_TRUE(services.records.empty());
  // a store still renumbers, without the question
  TDataSet& w = m.ADOWareHouseTable;
  AddRows(w, 3, "Position");
  w.First();
  ASSERT_TRUE(w.Delete());
  EXPECT_EQ(Rows(w, "Position"), "1:r2 2:r3");
  EXPECT_TRUE(services.records.empty());
}

TEST_F(UseModuleTest, ProgramEndRenumbersAndRecomputesPostedStores) {
  TDataSet& w = m.ADOWareHouseTable;
  // The first row should come back with Area 6 (2 m × 1 m × 3) and Money 300 (6 × 50). The second
  // has no quantity, and its Area and Money come back empty instead of 9.
  AddRow(w, {{"Length", 2000.0}, {"Width", 1000.0}, {"Quantity", std::int64_t{3}},
             {"Price", 50.0}, {"Area", 1.0}});
  AddRow(w, {{"Length", 2000.0}, {"Width", 1000.0}, {"Price", 50.0}, {"Area", 9.0},
             {"Money", 9.0}});
  TDataSet& s = m.ADOSmallTable;
  AddRows(s, 2);
  s.First();
  s.Edit();
  s.SetBoolean("Selected", true);
  // r1 is moved to No 9. The end pass renumbers to 1:r2 2:r1 and clears every Selected mark, so
  // the sum reads 0.
  s.SetInteger("No", 9);  // a gap that the end pass closes
  ASSERT_TRUE(s.Post());
  m.DataModuleDestroy();

  TUse_Module again(app);
  ASSERT_TRUE(again.DataModuleCreate(tmp.path()));
  TDataSet& w2 = again.ADOWareHouseTable;
  w2.First();
  EXPECT_EQ(w2.AsFloat("Area"), 6);
  EXPECT_EQ(w2.AsFloat("Money"), 300);
  w2.Next();
  EXPECT_TRUE(w2.IsNull("Area"));
  EXPECT_TRUE(w2.IsNull("Money"));
  TDataSet& s2 = again.ADOSmallTable;
  ASSERT_TRUE(s2.SetSort("No"));
  EXPECT_EQ(Rows(s2), "1:r2 2:r1");
  EXPECT_EQ(s2.Sum("Selected"), 0);
}

TEST_F(UseModuleTest, RecalcOfOneStockRow) {
  TDataSet& w = m.ADOWareHouseTable;
  app.OrderImported = app.PeiceTableReady = true;
  AddRow(w, {{"Length", 2000.0}, {"Width", 1000.0}, {"Quantity", std::int64_t{3}},
             {"Price", 50.0}, {"Area", 6.00005}, {"Money", 300.00009}});
  // The stored Area and Money are within 0.0001 of the figures, so the row is left alone and the
  // flags stay set. After the price changes to 10 the row is rewritten to 6 and 60, and both flags
  // are cleared.
  m.RecalcWareHouseRow();  // within 0.0001: untouched
  EXPECT_EQ(w.AsFloat("Area"), 6.00005);
  EXPECT_TRUE(app.OrderImported);
  w.Edit();
  w.SetFloat("Price", 10);
  w.Post();
  m.RecalcWareHouseRow();
  EXPECT_EQ(w.AsFloat("Area"), 6);
  EXPECT_EQ(w.AsFloat("Money"), 60);
  EXPECT_FALSE(app.OrderImported);
  EXPECT_FALSE(app.PeiceTableReady);
}

TEST_F(UseModuleTest, RunFiguresFollowTheRegisterRow) {
  // the register is numbered by its writer, not by hooks
  AddRow(m.ADOManagerTable, {{"FullName", std::string("/w/a.wst")}, {"No", std::int64_t{1}}});
  AddRow(m.ADOManagerTable, {{"FullName", std::string("/w/b.wst")}, {"No", std::int64_t{2}}});
  AddRow(m.ADOResultTable, {{"FullName", std::string("/w/b.wst")}, {"P_Area", 2.5}});
  m.ADOManagerTable.First();
  EXPECT_EQ(m.ADOResultTable.RecordCount(), 0);
  m.ADOManagerTable.Next();
  EXPECT_EQ(m.ADOResultTable.RecordCount(), 1);
  EXPECT_EQ(m.ADOResultTable.AsFloat("P_Area"), 2.5);
  // ReadLastManagerNo takes the highest register number, 2.
  m.ReadLastManagerNo();
  EXPECT_EQ(m.ManagerAppendNo, 2);
}

// A database that another program holds is named so in the language the
// windows show, from the program's own language.ini.
TEST(UseModuleFile, ADatabaseHeldByAnotherProgramIsNamedInTheWindowsLanguage) {
  test::TempFolder tmp;
  {
    FakeServices services;
    TApplication app;
    app.services = &services;
    TUse_Module m{app};
    ASSERT_TRUE(m.DataModuleCreate(tmp.path()));
  }
  const auto file = TUse_Module::DatabaseFile(tmp.path()).string();
  TDatabase other;
  ASSERT_TRUE(other.Open(file, false)) << other.LastError();
  // The exclusive transaction keeps the module from opening the file. Its single message is built
  // from the texts of the language.ini column chosen by LanguageIndex, shown here as English for
  // column 2.
  ASSERT_TRUE(other.Exec("BEGIN EXCLUSIVE")) << other.LastError();
  struct Case {
    int column;
    const char* title;
    std::string text;
  };
  // Each case waits out the busy time of an opening database.
  const Case cases[] = {
      {2, "Database error",
       "The database file cannot be opened:\n" + file + "\nThe database file is in use by another program (SQLite 5)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    FakeServices services;
    TApplication app;
    app.services = &services;
    app.LanguageIndex = c.column;
    ASSERT_TRUE(app.ProgramTexts.LoadLanguageFile(std::filesystem::path(VETRIX_DEFAULT_DATA_DIR) / "language.ini", nullptr));
    TUse_Module m{app};
    EXPECT_FALSE(m.DataModuleCreate(tmp.path()));
    ASSERT_EQ(services.Messages().size(), 1u);
    EXPECT_EQ(services.Messages()[0].title, c.title);
    EXPECT_EQ(services.Messages()[0].text, c.text);
  }
  // The rollback releases the file before the temporary folder is removed.
  other.Exec("ROLLBACK");
}

}  // namespace
}  // namespace vetrix
