/*
 * Exercises the Qt layer over a record set. TDataSetModel shows a TDataSet's rows through a column
 * list, with formatted values, check boxes and read-only columns. It writes edits into the
 * dataset's edit buffer, and the edit is posted when the cursor leaves the row. BindDataGrid keeps
 * a QTableView's current row and the dataset cursor in step, and TDBNavigator and TDBSumList
 * follow the same cursor. Each test starts from a fresh SQLite file holding the three rows the
 * fixture appends, with the cursor on the first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "common/TempFolder.h"
#include "platform/DataSet.h"
#include "platform/SumList.h"
#include "platform/qt/DBNavigator.h"
#include "platform/qt/DataSetModel.h"

namespace vetrix {
namespace {

// A function-local static, so the reference returned stays valid for every fixture. Price carries
// its own "#.###" display format, which shows 12.3456 as 12.346.
const TTableDef& Def() {
  static const TTableDef def{"Sheet",
                             {{"ID", TFieldType::AutoInc},
                              {"No", TFieldType::Integer},
                              {"Type", TFieldType::Text, 20},
                              {"Length", TFieldType::Float},
                              {"Price", TFieldType::Float, 0, "#.###"},
                              {"Selected", TFieldType::Boolean},
                              {"M_Stay", TFieldType::Boolean}}};
  return def;
}

// The grid's column order differs from the table's, so a model column is not a field index: column
// 2 is Length, 3 is Price and 5 is M_Stay.
constexpr TGridColumn kColumns[] = {
    {"Selected", "选用", false, false, true, 30}, {"No", "序号", false, false, false, 30},
    {"Length", "长度", true, false, false, 50},    {"Price", "价格", false, false, false, 50},
    {"Type", "类型", false, false, false, 50},    {"M_Stay", "余料", false, true, true, 30},
};

class DataSetModelTest : public ::testing::Test {
 protected:
  // Creates the table by SQL in a new file, then appends and posts three rows. Their lengths are
  // 3300, 0.5 and 1234.567, each price is 12.3456, only the first has a type, and only the second
  // is unselected. First() leaves the cursor on row 0, where every test's expectations begin.
  void SetUp() override {
    ASSERT_TRUE(db.Open(tmp / "t.sqlite", true));
    ASSERT_TRUE(db.Exec("CREATE TABLE Sheet (ID INTEGER PRIMARY KEY AUTOINCREMENT, No INTEGER, "
                        "Type TEXT, Length REAL, Price REAL, Selected INTEGER, M_Stay INTEGER)"));
    ASSERT_TRUE(ds.Open());
    const double lengths[] = {3300, 0.5, 1234.567};
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(ds.Append());
      ds.SetInteger("No", i + 1);
      ds.SetFloat("Length", lengths[i]);
      ds.SetFloat("Price", 12.3456);
      ds.SetString("Type", i == 0 ? "白玻" : "");
      ds.SetBoolean("Selected", i != 1);
      ASSERT_TRUE(ds.Post());
    }
    ds.First();
  }
  // DisplayRole gives the formatted text, EditRole the full stored value.
  QString Text(const TDataSetModel& m, int row, int col, int role = Qt::DisplayRole) {
    return m.data(m.index(row, col), role).toString();
  }

  test::TempFolder tmp;
  TDatabase db;
  // Declared after db, so it is built after the database and destroyed before it.
  TDataSet ds{db, Def()};
};

TEST_F(DataSetModelTest, ShowsFormatsCheckBoxesAndReadOnlyColumns) {
  // With false as the third argument, the flagged columns are editable. The same columns with true
  // (whole, below) leave even Length read-only.
  TDataSetModel m(ds, kColumns, false);
  ASSERT_EQ(m.rowCount(), 3);
  EXPECT_EQ(m.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QString::fromUtf8("长度"));
  EXPECT_EQ(Text(m, 0, 2), "3300");
  EXPECT_EQ(Text(m, 1, 2), ".5");          // "#.##" of the column
  EXPECT_EQ(Text(m, 2, 2), "1234.57");
  EXPECT_EQ(Text(m, 2, 2, Qt::EditRole), "1234.567");  // editing shows the full value
  EXPECT_EQ(Text(m, 0, 3), "12.346");      // the field's own "#.###"
  EXPECT_EQ(Text(m, 0, 4), QString::fromUtf8("白玻"));
  EXPECT_EQ(m.data(m.index(0, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(m.data(m.index(1, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_TRUE(m.flags(m.index(0, 0)) & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(m.flags(m.index(0, 0)) & Qt::ItemIsEditable);
  EXPECT_TRUE(m.flags(m.index(0, 2)) & Qt::ItemIsEditable);
  // M_Stay is neither editable nor checkable, so the check write below is refused.
  EXPECT_FALSE(m.flags(m.index(0, 5)) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
  EXPECT_FALSE(m.setData(m.index(0, 5), Qt::Checked, Qt::CheckStateRole));
  TDataSetModel whole(ds, kColumns, true);
  EXPECT_FALSE(whole.flags(whole.index(0, 2)) & Qt::ItemIsEditable);
}

TEST_F(DataSetModelTest, EditsGoToTheRowAndArePostedWhenTheRowIsLeft) {
  TDataSetModel m(ds, kColumns, false);
  // Writing to row 1 first moves the cursor there and puts the dataset in Edit. The value sits in
  // the edit buffer, which the display role then shows.
  ASSERT_TRUE(m.setData(m.index(1, 2), "2440"));
  EXPECT_EQ(ds.RecIndex(), 1);
  EXPECT_EQ(ds.State(), TDataSetState::Edit);
  EXPECT_EQ(Text(m, 1, 2), "2440");  // the edit buffer shows
  ASSERT_TRUE(m.setData(m.index(1, 0), Qt::Checked, Qt::CheckStateRole));
  // Leaving the edited row posts it. The state returns to Browse, and the stored row holds 2440
  // and the check.
  ds.MoveTo(2);
  EXPECT_EQ(ds.State(), TDataSetState::Browse);
  EXPECT_EQ(ds.TextAt(1, ds.FieldIndex("Length")), "2440");
  EXPECT_EQ(m.data(m.index(1, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_FALSE(m.setData(m.index(0, 2), "abc"));  // not a number for the field
}

TEST_F(DataSetModelTest, CursorAndViewFollowEachOtherAndResetOncePerEnable) {
  QTableView view;
  // Parented to the view, so the view deletes the model.
  auto* m = new TDataSetModel(ds, kColumns, false, &view);
  BindDataGrid(&view, m);
  view.resize(400, 200);
  view.show();
  EXPECT_EQ(view.currentIndex().row(), 0);
  // The view follows a cursor move made on the dataset alone.
  ds.Last();
  EXPECT_EQ(view.currentIndex().row(), 2);
  view.setCurrentIndex(m->index(1, 3));
  // Lets the event loop run so the view's new current index reaches the dataset cursor.
  QTest::qWait(10);
  EXPECT_EQ(ds.RecIndex(), 1);
  // Many changes with the controls off: one reset at the end, the view on the cursor.
  const int resets = m->ResetCount();
  {
    // While the guard lives, the edits and moves do not refresh the model. Leaving the scope gives
    // exactly one reset, and the view returns to the cursor's row 0 in its previous column 3.
    TControlsGuard quiet(ds);
    for (int i = 0; i < 3; ++i) {
      ds.MoveTo(i);
      ds.Edit();
      ds.SetFloat("Price", i);
      ds.Post();
    }
    ds.MoveTo(0);
  }
  EXPECT_EQ(m->ResetCount(), resets + 1);
  EXPECT_EQ(view.currentIndex().row(), 0);
  EXPECT_EQ(view.currentIndex().column(), 3);

  // Typing into a cell lands in the dataset.
  const QModelIndex cell = m->index(2, 4);
  view.setCurrentIndex(cell);
  QTest::qWait(10);
  view.edit(cell);
  auto* editor = view.findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "Clear");
  QTest::keyClick(editor, Qt::Key_Return);
  QTest::qWait(10);  // the delegate commits in a queued step
  EXPECT_EQ(ds.RecIndex(), 2);
  EXPECT_EQ(ds.AsString("Type"), "Clear");
  // The typed text stays in the edit buffer until Post writes it to row 2.
  ds.Post();
  EXPECT_EQ(ds.TextAt(2, ds.FieldIndex("Type")), "Clear");
}

TEST_F(DataSetModelTest, NavigatorMovesAndSumsFollowTheRows) {
  TDBNavigator nav;
  nav.SetDataSet(&ds);
  // The cursor starts on row 0, so First is disabled. On the last row Next is disabled, and with
  // no pending edit Post is disabled.
  EXPECT_FALSE(nav.button(TDBNavigator::First)->isEnabled());
  emit nav.clicked(TDBNavigator::Last);
  EXPECT_EQ(ds.RecIndex(), 2);
  EXPECT_FALSE(nav.button(TDBNavigator::Next)->isEnabled());
  emit nav.clicked(TDBNavigator::Prior);
  EXPECT_EQ(ds.RecIndex(), 1);
  EXPECT_FALSE(nav.button(TDBNavigator::Post)->isEnabled());

  // Sums over Length and No: 3300 + 0.5 + 1234.567 and 1 + 2 + 3 = 6. Deleting row 1, where the
  // cursor is, removes 0.5, and the callback receives the new sums with 3300 + 1234.567 first.
  TDBSumList sums(ds, {"Length", "No"});
  std::vector<double> seen;
  sums.OnSumListChanged = [&](const std::vector<double>& s) { seen = s; };
  sums.Recalc();
  EXPECT_DOUBLE_EQ(sums.Sums()[0], 3300 + 0.5 + 1234.567);
  EXPECT_DOUBLE_EQ(sums.Sums()[1], 6);
  emit nav.clicked(TDBNavigator::Delete);
  EXPECT_EQ(ds.RecordCount(), 2);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_DOUBLE_EQ(seen[0], 3300 + 1234.567);
  nav.SetDataSet(nullptr);
}

}  // namespace
}  // namespace vetrix
