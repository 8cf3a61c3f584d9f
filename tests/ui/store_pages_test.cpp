#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QWindow>
#include <set>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "app/Application.h"
#include "orderdata/Use_Module.h"
#include "platform/DataSet.h"
#include "platform/Convert.h"
#include "platform/qt/DBNavigator.h"
#include "platform/qt/DataSetModel.h"
#include "ui/InputData.h"
#include "ui/Program.h"

namespace vetrix {
namespace {

// Types `text` into a cell of a grid as the operator would, Enter at the end.
void TypeIntoCell(QTableView* view, int row, int column, const QString& text) {
  const QModelIndex cell = view->model()->index(row, column);
  view->setCurrentIndex(cell);
  test::Settle();
  view->edit(cell);
  auto* editor = view->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(editor, &press);
  }
  QTest::keyClick(editor, Qt::Key_Return);
  test::Settle();
}

std::string PanelText(TDataInput* w, const char* panel) {
  return w->Control<QLabel>(panel)->text().toStdString();
}

// A stock-store row typed into its grid shows its area, its money and the
// page's totals at once; 合并 and 重选 then work on the typed rows.
TEST(StorePages, TypedStockRowsShowAreaMoneyAndTotalsAndMerge) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* w = program.DataInput();
  test::Settle();
  w->Control<QTabWidget>("PageControl1")->setCurrentWidget(w->Control("TabSheet2"));
  auto* grid = w->Control<QTableView>("WareHouseDBGridEh");
  auto* navigator = w->Control<TDBNavigator>("DBNavigator2");
  TDataSet& store = program.Use_Module()->ADOWareHouseTable;
  ASSERT_EQ(store.RecordCount(), 0);
  // Columns: 5 length, 6 width, 7 quantity, 8 price.
  const char* rows[][4] = {{"2000", "1000", "3", "50"}, {"2000", "1000", "2", "60"}};
  for (int row = 0; row < 2; ++row) {
    emit navigator->clicked(TDBNavigator::Insert);
    test::Settle();
    grid->setFocus();
    for (int col = 0; col < 4; ++col) TypeIntoCell(grid, 0, col + 5, rows[row][col]);
    // The row is posted with its figures before the operator leaves it.
    EXPECT_EQ(store.State(), TDataSetState::Browse);
    if (row == 0) {
      EXPECT_EQ(store.AsString("Area"), "6");
      EXPECT_EQ(store.AsString("Money"), "300");
      EXPECT_EQ(PanelText(w, "Panel1"), "6");
      EXPECT_EQ(PanelText(w, "Panel2"), "3");
      EXPECT_EQ(PanelText(w, "Panel3"), "300");
    }
  }
  EXPECT_EQ(PanelText(w, "Panel1"), "10");
  EXPECT_EQ(PanelText(w, "Panel3"), "540");
  // A changed count follows as well.
  TypeIntoCell(grid, 0, 7, "4");
  EXPECT_EQ(store.AsString("Area"), "8");
  EXPECT_EQ(PanelText(w, "Panel3"), "780");

  // 合并: one row of 7 sheets at the first row's price (the navigator inserts
  // before the current row, so the row typed last stands first).
  w->Control<QPushButton>("Button21")->click();
  test::Settle();
  ASSERT_FALSE(f.fake.records.empty());
  EXPECT_EQ(f.fake.records.back().text, "仓库相同数据进行合并,继续进行？");
  store.First();
  EXPECT_EQ(store.AsString("Quantity"), "7");
  EXPECT_EQ(store.AsString("Price"), "60");
  EXPECT_EQ(PanelText(w, "Panel1"), "14");
  EXPECT_EQ(PanelText(w, "Panel2"), "7");
  EXPECT_EQ(PanelText(w, "Panel3"), "840");

  // 重选 on both store pages.
  for (TDataSet* t : {&store, &program.Use_Module()->ADORemainTable}) {
    t->Last();
    ASSERT_TRUE(t->Append());
    ASSERT_TRUE(t->Edit());
    ASSERT_TRUE(t->SetBoolean("Selected", true));
    ASSERT_TRUE(t->Post()) << t->LastError();
  }
  w->Control<QPushButton>("Button3")->click();
  w->Control<QPushButton>("Button15")->click();
  test::Settle();
  for (TDataSet* t : {&store, &program.Use_Module()->ADORemainTable})
    for (t->First(); !t->Eof(); t->Next()) EXPECT_FALSE(t->AsBoolean("Selected")) << t->Def().Name;
  App().WorkSheet.Modified = false;
}


// Rows put into the database file before the program starts, as a plant's
// stores hold them from earlier sessions.
struct TSeedRow {
  std::vector<std::pair<const char*, TFieldValue>> fields;
};
// A store's table of `module` by the table's name.
TDataSet* TableNamed(TUse_Module& module, const char* table) {
  return table == std::string("WareHouse")      ? &module.ADOWareHouseTable
         : table == std::string("StayMaterial") ? &module.ADORemainTable
         : table == std::string("SmallPeice")   ? &module.ADOSmallTable
         : table == std::string("Manager")      ? &module.ADOManagerTable
                                                : &module.ADOResultTable;
}
void Seed(const test::UiFixture& f, const char* table, const std::vector<TSeedRow>& rows) {
  TUse_Module seed(App());
  ASSERT_TRUE(seed.DataModuleCreate(App().workFolder));
  TDataSet* t = TableNamed(seed, table);
  int no = 0;
  for (const TSeedRow& r : rows) {
    t->Last();
    ASSERT_TRUE(t->Append()) << t->LastError();
    ASSERT_TRUE(t->Edit());
    if (t->FieldIndex("SortNo") >= 0) t->SetInteger("SortNo", ++no);
    if (t->FieldIndex("No") >= 0) t->SetInteger("No", no);
    for (const auto& [name, value] : r.fields) ASSERT_TRUE(t->SetValue(name, value)) << name;
    ASSERT_TRUE(t->Post()) << t->LastError();
  }
  (void)f;
}

// Picks an item of a filter box from its list with the mouse, as the operator does.
void Choose(QComboBox* box, const QString& text) {
  const int item = box->findText(text);
  ASSERT_GE(item, 0) << text.toStdString();
  if (item == box->currentIndex()) return;
  box->showPopup();
  test::Settle();
  QAbstractItemView* list = box->view();
  const QRect r = list->visualRect(list->model()->index(item, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  test::Settle();
  ASSERT_EQ(box->currentText(), text);
}

// "No:column text" of every row the grid shows.
std::string GridRows(QTableView* grid, int column) {
  std::string s;
  QAbstractItemModel* m = grid->model();
  for (int r = 0; r < m->rowCount(); ++r) {
    if (!s.empty()) s += ' ';
    s += m->index(r, 1).data().toString().toStdString() + ":" +
         m->index(r, column).data().toString().toStdString();
  }
  return s;
}

// Every number of a table, over all rows whatever the filter shows.
std::multiset<int> AllNumbers(TDataSet& t) {
  std::multiset<int> numbers;
  auto c = t.Clone();
  for (c->First(); !c->Eof(); c->Next()) numbers.insert(c->AsInteger("No"));
  return numbers;
}

TSeedRow Stock(const char* type, double thickness, const char* factory, int quantity) {
  return {{{"Type", std::string(type)}, {"ThickNess", thickness}, {"Factory", std::string(factory)},
           {"Length", 2000.0}, {"Width", 1000.0}, {"Quantity", std::int64_t{quantity}},
           {"Price", 10.0}, {"Area", 2.0 * quantity}, {"Money", 20.0 * quantity}}};
}

// The filter boxes of the stock store: each choice shows the matching rows,
// numbered 1..n; the hidden rows keep distinct numbers after them; the totals
// follow; a quote in a value is a plain character and the empty item sets no
// condition.
TEST(StorePages, StockFiltersShowMatchingRowsNumberedWithTotals) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  Seed(f, "WareHouse",
       {Stock("白玻", 5, "F1", 1), Stock("绿玻", 5, "F2", 2), Stock("白玻", 6, "F1", 4),
        Stock("绿玻", 6, "F'q", 8), Stock("绿玻", 5, "F2", 16)});
  TProgram program;
  TDataInput* w = program.DataInput();
  test::Settle();
  ASSERT_FALSE(App().StartupPending);
  w->PageControl()->setCurrentIndex(1);
  auto* grid = w->Control<QTableView>("WareHouseDBGridEh");
  TDataSet& store = program.Use_Module()->ADOWareHouseTable;
  auto* type = w->Control<QComboBox>("ComboBox1");
  auto* thick = w->Control<QComboBox>("ComboBox2");
  auto* factory = w->Control<QComboBox>("ComboBox3");
  EXPECT_EQ(type->itemText(0), "全部");
  EXPECT_EQ(thick->count(), 4);  // 全部, 5, 6 and the empty item
  struct Case {
    const char *type, *thickness, *factory;
    const char* rows;  // No:Factory of the rows shown
    const char *area, *count, *money;
  };
  const Case cases[] = {
      {"绿玻", "全部", "全部", "1:F2 2:F'q 3:F2", "52", "26", "520"},
      {"绿玻", "5", "全部", "1:F2 2:F2", "36", "18", "360"},
      {"全部", "全部", "F'q", "1:F'q", "16", "8", "160"},
      {"白玻", "全部", "", "1:F1 2:F1", "10", "5", "100"},
      {"全部", "6", "全部", "1:F1 2:F'q", "24", "12", "240"},
      {"", "", "", "1:F1 2:F'q 3:F1 4:F2 5:F2", "62", "31", "620"},
      {"白玻", "全部", "F2", "", "0", "0", "0"},
  };
  for (const Case& c : cases) {
    Choose(factory, QString::fromUtf8(c.factory));
    Choose(thick, QString::fromUtf8(c.thickness));
    Choose(type, QString::fromUtf8(c.type));
    EXPECT_EQ(GridRows(grid, 3), c.rows) << c.type << c.thickness << c.factory;
    EXPECT_EQ(PanelText(w, "Panel1"), c.area) << c.type << c.thickness << c.factory;
    EXPECT_EQ(PanelText(w, "Panel2"), c.count);
    EXPECT_EQ(PanelText(w, "Panel3"), c.money);
    EXPECT_EQ(AllNumbers(store), (std::multiset<int>{1, 2, 3, 4, 5}));
  }
  // Sorting by thickness numbers the rows in that order.
  for (QComboBox* box : {type, thick, factory}) Choose(box, "全部");
  w->Control<QPushButton>("Button8")->click();
  test::Settle();
  EXPECT_EQ(GridRows(grid, 4), "1:6 2:6 3:5 4:5 5:5");
  EXPECT_EQ(AllNumbers(store), (std::multiset<int>{1, 2, 3, 4, 5}));
  App().WorkSheet.Modified = false;
}

// 合并 works on the rows as the page shows them, after every sort and filter
// the page offers: a row typed at the end as a second copy of a kind merges
// into the first row of that kind, no other row is copied or lost, and the
// database holds the sheets it held before (60 + 50 + 10 + the copy's 60).
TEST(StorePages, MergeAfterEverySortAndFilterKeepsTheSheets) {
  struct Case {
    const char* name;
    const char* filterBox;  // a filter chosen first
    const char* choice;
    const char* sortButton;  // then a sort
  };
  const Case cases[] = {
      {"as stored", nullptr, nullptr, nullptr},
      {"类型归类", nullptr, nullptr, "Button7"},
      {"厚度归类", nullptr, nullptr, "Button8"},
      {"type filter", "ComboBox1", "茶玻", nullptr},
      {"thickness filter", "ComboBox2", "8", nullptr},
      {"factory filter", "ComboBox3", "F3", nullptr},
      {"thickness filter, then 类型归类", "ComboBox2", "8", "Button7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    Seed(f, "WareHouse", {Stock("白玻", 5, "F1", 10), Stock("绿玻", 8, "F2", 50), Stock("茶玻", 8, "F3", 60)});
    TProgram program;
    TDataInput* w = program.DataInput();
    test::Settle();
    w->PageControl()->setCurrentIndex(1);
    auto* grid = w->Control<QTableView>("WareHouseDBGridEh");
    TDataSet& store = program.Use_Module()->ADOWareHouseTable;
    if (c.filterBox) Choose(w->Control<QComboBox>(c.filterBox), QString::fromUtf8(c.choice));
    if (c.sortButton) {
      w->Control<QPushButton>(c.sortButton)->click();
      test::Settle();
    }
    // Down from the last row shown, then the copy of the 茶玻 row: the sizes
    // first, the columns the page sorts by last.
    const int last = grid->model()->rowCount() - 1;
    ASSERT_GE(last, 0);
    test::ClickCell(grid, last, 5);
    test::PressKey(w, Qt::Key_Down);
    ASSERT_EQ(grid->model()->rowCount(), last + 2);
    const std::pair<int, const char*> cells[] = {{5, "2000"}, {6, "1000"}, {7, "60"}, {8, "10"},
                                                 {4, "8"},    {3, "F3"},   {2, "茶玻"}};
    for (const auto& [column, text] : cells) TypeIntoCell(grid, store.RecIndex(), column, QString::fromUtf8(text));
    w->Control<QPushButton>("Button21")->click();
    test::Settle();
    ASSERT_FALSE(f.fake.records.empty());
    EXPECT_EQ(f.fake.records.back().text, "仓库相同数据进行合并,继续进行？");
    // What the database file holds now.
    TUse_Module check(App());
    ASSERT_TRUE(check.DataModuleCreate(App().workFolder));
    std::multiset<std::string> kinds;
    int sheets = 0, rows = 0;
    TDataSet& t = check.ADOWareHouseTable;
    for (t.First(); !t.Eof(); t.Next(), ++rows) {
      if (t.IsNull("Quantity")) continue;
      kinds.insert(t.AsString("Type") + ":" + t.AsString("Quantity"));
      sheets += t.AsInteger("Quantity");
    }
    EXPECT_EQ(kinds, (std::multiset<std::string>{"白玻:10", "绿玻:50", "茶玻:120"}));
    EXPECT_EQ(sheets, 180);
    EXPECT_EQ(rows, 4);
    App().WorkSheet.Modified = false;
  }
}

// The remainder store filters on its own boxes; the common sizes' third box
// is the customer; 重选 clears every selection of the common sizes.
TEST(StorePages, RemainderAndCommonSizeFiltersAndReselect) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  Seed(f, "StayMaterial", {Stock("绿玻", 5, "F1", 1), Stock("白玻", 5, "F1", 1), Stock("绿玻", 8, "F2", 1)});
  auto small = [](const char* type, const char* customer) {
    return TSeedRow{{{"Type", std::string(type)}, {"ThickNess", 5.0},
                     {"Custmer", std::string(customer)}, {"Length", 500.0}, {"Width", 400.0},
                     {"Quantity", std::int64_t{1}}, {"Selected", std::int64_t{1}}}};
  };
  Seed(f, "SmallPeice", {small("白玻", "甲"), small("绿玻", "乙"), small("白玻", "乙")});
  TProgram program;
  TDataInput* w = program.DataInput();
  test::Settle();
  w->PageControl()->setCurrentIndex(4);
  Choose(w->Control<QComboBox>("ComboBox4"), "绿玻");
  EXPECT_EQ(GridRows(w->Control<QTableView>("RemainDBGridEh"), 3), "1:5 2:8");
  EXPECT_EQ(PanelText(w, "Panel5"), "2");
  Choose(w->Control<QComboBox>("ComboBox5"), "8");
  EXPECT_EQ(GridRows(w->Control<QTableView>("RemainDBGridEh"), 3), "1:8");

  w->PageControl()->setCurrentIndex(5);
  auto* smallGrid = w->Control<QTableView>("SmallDBGridEh");
  Choose(w->Control<QComboBox>("ComboBox9"), "乙");
  EXPECT_EQ(GridRows(smallGrid, 3), "1:绿玻 2:白玻");
  TDataSet& sizes = program.Use_Module()->ADOSmallTable;
  EXPECT_EQ(AllNumbers(sizes), (std::multiset<int>{1, 2, 3}));
  // 重选 clears the rows the operator sees; the hidden row keeps its tick.
  w->Control<QPushButton>("Button26")->click();
  test::Settle();
  auto c = sizes.Clone();
  std::string ticks;
  for (c->First(); !c->Eof(); c->Next())
    ticks += c->AsString("Custmer") + (c->AsBoolean("Selected") ? "+" : "-");
  EXPECT_EQ(ticks, "甲+乙-乙-");
  App().WorkSheet.Modified = false;
}

// The remainder store shows its areas below a square metre with the leading
// zero, and whole ones without decimals.
TEST(StorePages, RemainderAreasShowTheirLeadingZero) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  auto remainder = [](double length, double width, double area) {
    return TSeedRow{{{"Type", std::string("白玻")}, {"ThickNess", 5.0}, {"Length", length},
                     {"Width", width}, {"Quantity", std::int64_t{1}}, {"Area", area}}};
  };
  Seed(f, "StayMaterial", {remainder(950, 500, 0.475), remainder(660, 300, 0.198), remainder(2000, 1000, 2)});
  TProgram program;
  TDataInput* w = program.DataInput();
  test::Settle();
  w->PageControl()->setCurrentIndex(4);
  test::Settle();
  auto* grid = w->Control<QTableView>("RemainDBGridEh");
  ASSERT_TRUE(grid->isVisible());
  EXPECT_EQ(grid->model()->headerData(9, Qt::Horizontal).toString().toStdString(), "面积");
  EXPECT_EQ(GridRows(grid, 9), "1:0.475 2:0.198 3:2");
  App().WorkSheet.Modified = false;
}

// The register shows its dates and run times readably; 打开 opens the work
// sheet of the current row and names a missing file.
TEST(StorePages, RegisterShowsDatesAndTimesAndOpensItsSheet) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  const std::string missing = (f.Home() / "gone.ord").string();
  Seed(f, "Manager",
       {{{{"Order", std::string("单一")}, {"FullName", missing}, {"P_Date", TextToDate("2026-12-10")},
          {"O_Date", TextToDate("2026-12-11")}, {"O_Time", TextToDate("2026-12-11")}}}});
  Seed(f, "Result", {{{{"FullName", missing}, {"O_Time", 90.0 / 86400}, {"C_Time", 3725.0 / 86400}}}});
  TProgram program;
  TDataInput* w = program.DataInput();
  test::Settle();
  w->PageControl()->setCurrentIndex(8);
  test::Settle();
  auto* manager = w->Control<QTableView>("ManageDBGridEh");
  ASSERT_EQ(manager->model()->rowCount(), 1);
  EXPECT_EQ(manager->model()->index(0, 10).data().toString(), "2026-12-10");
  EXPECT_EQ(manager->model()->index(0, 11).data().toString(), "2026-12-11");
  EXPECT_EQ(manager->model()->index(0, 12).data().toString(), "2026-12-11");
  auto* result = w->Control<QTableView>("DBGridEh3");
  ASSERT_EQ(result->model()->rowCount(), 1);
  EXPECT_EQ(result->model()->index(0, 10).data().toString(), "01:30");
  EXPECT_EQ(result->model()->index(0, 12).data().toString(), "62:05");
  w->Control<QPushButton>("Button13")->click();
  test::Settle();
  EXPECT_EQ(f.fake.LastMessage(), "要打开的文件不存在！");
  w->grab().save("store_page_register.png");
  App().WorkSheet.Modified = false;
}

// Pictures of the store pages after a filter, for a person to look at.
TEST(StorePages, PicturesOfTheStorePages) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  Seed(f, "WareHouse", {Stock("白玻", 5, "F1", 1), Stock("绿玻", 5, "F2", 2), Stock("绿玻", 6, "F3", 4)});
  TProgram program;
  TDataInput* w = program.DataInput();
  test::Settle();
  w->PageControl()->setCurrentIndex(1);
  Choose(w->Control<QComboBox>("ComboBox1"), "绿玻");
  for (int page : {1, 4, 5, 8}) {
    w->PageControl()->setCurrentIndex(page);
    test::Settle();
    EXPECT_TRUE(w->grab().save(QString("store_page_%1.png").arg(page)));
  }
  App().WorkSheet.Modified = false;
}

// The statements a connection runs, each with whether it ran outside any
// transaction, while the recorder lives.
struct StatementLog {
  explicit StatementLog(sqlite3* db) : db(db) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &StatementLog::Record, this);
  }
  ~StatementLog() { sqlite3_trace_v2(db, 0, nullptr, nullptr); }
  static int Record(unsigned, void* self, void*, void* sql) {
    auto* log = static_cast<StatementLog*>(self);
    log->lines.push_back(std::string(sqlite3_get_autocommit(log->db) ? "auto " : "tx ") +
                         static_cast<const char*>(sql));
    return 0;
  }
  sqlite3* db;
  std::vector<std::string> lines;
};

// A row inserted into the stock store with the navigator is numbered from the
// database and written in one write transaction, so that no other connection
// takes its number in between: the largest number is read, the row written
// (and the rows behind it renumbered) after BEGIN IMMEDIATE and before COMMIT.
TEST(StorePages, AnInsertedStoreRowIsNumberedAndWrittenInOneWriteTransaction) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* w = program.DataInput();
  test::Settle();
  w->Control<QTabWidget>("PageControl1")->setCurrentWidget(w->Control("TabSheet2"));
  auto* grid = w->Control<QTableView>("WareHouseDBGridEh");
  auto* navigator = w->Control<TDBNavigator>("DBNavigator2");
  TDataSet& store = program.Use_Module()->ADOWareHouseTable;
  for (const char* length : {"2000", "3000"}) {
    SCOPED_TRACE(length);
    std::vector<std::string> lines;
    {
      StatementLog log(program.Use_Module()->ADOConnection.Handle());
      emit navigator->clicked(TDBNavigator::Insert);
      test::Settle();
      lines = log.lines;
    }
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    // The numbering statements: the largest number read, the row written, the
    // rows behind it renumbered. (A cell edit left pending is posted first, by itself.)
    auto numbering = [](const std::string& l) {
      return l.find("max(\"No\") FROM \"WareHouse\"") != std::string::npos ||
             l.find("INSERT INTO \"WareHouse\"") != std::string::npos ||
             (l.find("UPDATE \"WareHouse\"") != std::string::npos && l.find("\"No\" = ?") != std::string::npos);
    };
    size_t begin = lines.size(), first = lines.size(), insert = lines.size(), commit = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string& l = lines[i];
      if (l.find("BEGIN IMMEDIATE") != std::string::npos && begin == lines.size()) begin = i;
      if (numbering(l) && first == lines.size()) first = i;
      if (l.find("INSERT INTO \"WareHouse\"") != std::string::npos) insert = i;
      if (l.rfind("tx COMMIT", 0) == 0) commit = i;
      if (numbering(l) && l.rfind("tx ", 0) != 0) ADD_FAILURE() << "outside the transaction: " << l << "\n" << all;
    }
    EXPECT_LT(begin, first) << all;
    EXPECT_LE(first, insert) << all;
    EXPECT_LT(insert, commit) << all;
    ASSERT_NE(insert, lines.size()) << all;
    // The new row takes the number after the largest the database holds: read before it is written.
    if (store.RecordCount() == 1) {
      EXPECT_NE(lines[first].find("max("), std::string::npos) << all;
    }
    grid->setFocus();
    TypeIntoCell(grid, 0, 5, QString::fromUtf8(length));
  }
  // The second row stands first with the number 1, the first moved to 2.
  store.SetSort("No");
  store.First();
  EXPECT_EQ(store.AsString("No") + " " + store.AsString("Length"), "1 3000");
  store.Next();
  EXPECT_EQ(store.AsString("No") + " " + store.AsString("Length"), "2 2000");
}

// The six sorts of the store pages given while a width is still being typed
// into the first row (no Tab, no Return): the width goes into its own row
// before the rows are numbered in their new order, so each row keeps its own
// values under a number of its own, and after the close box the database
// holds what the grid showed. Before, the row in edit was written after the
// numbering with its old number and the typed width: two rows showed No 1 and
// the close box left the database with the old width under the other row's
// number.
TEST(StorePages, ASortTakesTheValueBeingTypedIntoItsOwnRow) {
  struct Case {
    const char* button;
    const char* page;
    const char* grid;
    const char* table;
  };
  const Case cases[] = {
      {"Button7", "TabSheet2", "WareHouseDBGridEh", "WareHouse"},   // 类型归类
      {"Button8", "TabSheet2", "WareHouseDBGridEh", "WareHouse"},   // 厚度归类
      {"Button9", "TabSheet5", "RemainDBGridEh", "StayMaterial"},   // 类型归类
      {"Button10", "TabSheet5", "RemainDBGridEh", "StayMaterial"},  // 厚度归类
      {"Button11", "TabSheet8", "SmallDBGridEh", "SmallPeice"},     // 类型归类
      {"Button12", "TabSheet8", "SmallDBGridEh", "SmallPeice"},     // 厚度归类
  };
  // Both sorts put the second row first: its type sorts after the first's
  // and it is the thicker.
  auto row = [](const char* type, double thickness, double width) {
    return TSeedRow{{{"Type", std::string(type)}, {"ThickNess", thickness}, {"Length", 2000.0},
                     {"Width", width}, {"Quantity", std::int64_t{2}}}};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " of " + c.grid);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    Seed(f, c.table, {row("白玻", 5, 1000), row("绿玻", 8, 900)});
    TProgram program;
    TDataInput* w = program.DataInput();
    test::Settle();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->PageControl()->setCurrentWidget(w->Control(c.page));
    test::Settle();
    auto* grid = w->Control<QTableView>(c.grid);
    auto* model = qobject_cast<TDataSetModel*>(grid->model());
    ASSERT_NE(model, nullptr);
    TDataSet& store = model->DataSet();
    int width = -1;
    for (int k = 0; k < model->columnCount(); ++k)
      if (model->FieldOf(k) == store.FieldIndex("Width")) width = k;
    ASSERT_GE(width, 0);
    ASSERT_EQ(GridRows(grid, width), "1:1000 2:900");
    test::ClickCell(grid, 0, width);
    test::TypeKeys(w, "1830");
    auto* sort = w->Control<QPushButton>(c.button);
    QTest::mouseClick(sort, Qt::LeftButton, Qt::NoModifier, sort->rect().center());
    test::Settle();
    EXPECT_EQ(GridRows(grid, width), "1:900 2:1830");
    EXPECT_TRUE(f.fake.Messages().empty()) << f.fake.LastMessage();
    w->windowHandle()->close();
    test::Settle();
    ASSERT_FALSE(w->isVisible()) << f.fake.LastMessage();
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    QApplication::exec();
    TUse_Module check(App());
    ASSERT_TRUE(check.DataModuleCreate(App().workFolder));
    TDataSet& t = *TableNamed(check, c.table);
    t.SetSort("No");
    std::string held;
    for (t.First(); !t.Eof(); t.Next())
      held += t.AsString("No") + ":" + t.AsString("Type") + ":" + t.AsString("Width") + " ";
    EXPECT_EQ(held, "1:绿玻:900 2:白玻:1830 ");
  }
}

}  // namespace
}  // namespace vetrix
