// The input window and the start dialog on the screens of the plants: the
// scale factors and preview box every window uses, every control inside its
// parent and the screen and clear of its neighbours, the fonts and columns
// grown; the start dialog's stock table above its progress title; and the
// shape library of the edition that has none.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "app/Application.h"
#include "platform/IniFile.h"
#include "platform/qt/FormLayout.h"
#include "ui/Confirm.h"
#include "ui/Forms.h"
#include "ui/InputData.h"
#include "ui/InputDataLayout.h"
#include "ui/Program.h"
#include "ui/ShapeLibrary.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

using TNamePair = std::pair<std::string, std::string>;

std::string Name(const QWidget* w) { return w->objectName().toStdString(); }

// Sibling controls that already touch in the 800 x 600 design.
std::vector<TNamePair> DesignOverlaps() {
  std::vector<TNamePair> pairs;
  const auto controls = InputDataControls();
  for (size_t i = 0; i < controls.size(); ++i)
    for (size_t j = i + 1; j < controls.size(); ++j) {
      const TControlBox &a = controls[i], &b = controls[j];
      if (std::string_view(a.parent) != b.parent) continue;
      if (QRect(a.left, a.top, a.width, a.height).intersects(QRect(b.left, b.top, b.width, b.height)))
        pairs.emplace_back(a.name, b.name);
    }
  return pairs;
}

// What shown controls must not do: leave their parent's area or the screen,
// or run into a shown sibling.
std::vector<std::string> LayoutFaults(const std::vector<QWidget*>& controls, const QRect& screen,
                                      const std::vector<TNamePair>& allowed = {}) {
  std::vector<std::string> faults;
  std::vector<QWidget*> shown;
  for (QWidget* w : controls)
    if (!w->isHidden()) shown.push_back(w);
  for (QWidget* w : shown) {
    const QRect r = w->geometry();
    if (!w->parentWidget()->rect().contains(r))
      faults.push_back(Name(w) + " leaves " + Name(w->parentWidget()));
    const QRect global(w->mapToGlobal(QPoint(0, 0)), w->size());
    if (!screen.contains(global)) faults.push_back(Name(w) + " leaves the screen");
  }
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      QWidget *a = shown[i], *b = shown[j];
      if (a->parentWidget() != b->parentWidget() || !a->geometry().intersects(b->geometry())) continue;
      const TNamePair pair{Name(a), Name(b)};
      if (std::find(allowed.begin(), allowed.end(), pair) != allowed.end()) continue;
      faults.push_back(pair.first + " overlaps " + pair.second);
    }
  return faults;
}

int DesignFont(const char* name) {
  for (const TControlBox& c : InputDataControls())
    if (std::string_view(c.name) == name) return c.fontPoints;
  return 0;
}

struct TScreenCase {
  int width, height;
  double scaleX, scaleY;
  int sizeClass;
  TPixelBox preview;
};

const TScreenCase kScreens[] = {
    {800, 600, 1, 1, 0, {100, 112, 200, 200}},
    {1024, 768, 1.28, 1.28, 1, {128, 143, 256, 256}},
    {1280, 1024, 1.6, 1024 / 600.0, 0, {160, 191, 320, 341}},
    {1920, 1080, 2.4, 1.8, 0, {240, 202, 480, 360}},
};

TEST(ScreenScaling, InputWindowAndStartDialogFitEveryScreen) {
  const QString out = QString(VETRIX_TEST_OUTPUT_DIR);
  QDir().mkpath(out);
  const auto designOverlaps = DesignOverlaps();
  for (const TScreenCase& c : kScreens) {
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    SCOPED_TRACE(size);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    f.fake.screenWidth = c.width;
    f.fake.screenHeight = c.height;
    {
      // The machine that shows the most: both distances, its parameters and the picture.
      TIniFile ini(App().workFolder / "Vetrix.ini");
      ini.WriteInteger(TIniFile::kProgramSection, "选用切割机器", 5);
      ASSERT_TRUE(ini.Save());
    }
    TProgram program;
    TDataInput* w = program.DataInput();
    test::Settle();
    ASSERT_TRUE(!w->Control("Edit19")->isHidden() && !w->Control("Image1")->isHidden());
    EXPECT_DOUBLE_EQ(App().Screen.ScaleX(), c.scaleX);
    EXPECT_DOUBLE_EQ(App().Screen.ScaleY(), c.scaleY);
    EXPECT_EQ(App().PageSettings.ScreenSizeClass, c.sizeClass);
    EXPECT_EQ(App().Screen.PreviewBox(), c.preview);

    // Fonts grow only on a larger screen; the grids' columns keep their grown
    // widths once the tables are attached.
    const bool scaled = c.width > 800;
    EXPECT_EQ(w->Control("Button4")->font().pointSize(), DesignFont("Button4") + (scaled ? 4 : 0));
    EXPECT_EQ(w->Control("Button7")->font().pointSize(),
              w->PageControl()->font().pointSize() + (scaled ? 1 : 0));
    auto* pieces = w->Control<QTableView>("PeiceDBGridEh");
    EXPECT_EQ(pieces->columnWidth(2), scaled ? 90 + 20 : 90);  // 客户名称
    if (scaled) {
      EXPECT_EQ(w->Control<QTableView>("ManageDBGridEh")->columnWidth(11), 70 + 10 + 15);  // 优化日期
      // The tolerance spin stands beside its edit, at its top and height.
      const QRect edit = w->Control("Edit6")->geometry(), spin = w->Control("SpinButton2")->geometry();
      EXPECT_EQ(spin.left(), edit.right() + 1 + 2);
      EXPECT_EQ(spin.top(), edit.top());
      EXPECT_EQ(spin.height(), edit.height());
    }

    std::vector<QWidget*> controls;
    for (const TControlBox& b : InputDataControls()) controls.push_back(w->Control(b.name));
    const QRect screen(0, 0, c.width, c.height);
    for (int page = 0; page < w->PageControl()->count(); ++page) {
      w->PageControl()->setCurrentIndex(page);
      test::Settle();
      ASSERT_TRUE(w->grab().save(out + QString("/scaled_input_%1_page%2.png").arg(QString::fromStdString(size)).arg(page)));
    }
    w->PageControl()->setCurrentIndex(0);
    test::Settle();
    for (const std::string& fault : LayoutFaults(controls, screen, designOverlaps)) ADD_FAILURE() << fault;

    // The start dialog: every label, button and the progress bar.
    auto* confirm = qobject_cast<TConfirm*>(Forms().Confirm.data());
    ASSERT_NE(confirm, nullptr);
    confirm->show();
    test::Settle();
    std::vector<QWidget*> parts;
    for (QWidget* x : confirm->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      x->show();  // the progress display too, as during a run
      parts.push_back(x);
    }
    test::Settle();
    EXPECT_EQ(confirm->Label("Label3")->font().pointSize(), 12 + (scaled ? 4 : 0));
    for (const std::string& fault : LayoutFaults(parts, screen)) ADD_FAILURE() << "start dialog: " << fault;
    EXPECT_LE(confirm->PaintedStockTable().fit.bottom, confirm->Label("ProgressTitle")->geometry().top());
    ASSERT_TRUE(confirm->grab().save(out + QString("/scaled_start_dialog_%1.png").arg(QString::fromStdString(size))));
    confirm->hide();
    App().WorkSheet.Modified = false;
  }
}

// The stock table of the start dialog stays above "优化进程": with more kinds
// than fit, the last row reads "...".
TEST(ScreenScaling, StartDialogStockTableFitsAboveTheProgress) {
  struct TCase {
    int width, height;
    int kinds;
  };
  const TCase cases[] = {{800, 600, 3}, {800, 600, 12}, {1280, 1024, 12}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + ", " +
                 std::to_string(c.kinds) + " kinds");
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    f.fake.screenWidth = c.width;
    f.fake.screenHeight = c.height;
    TProgram program;
    TDataInput* input = program.DataInput();
    test::Settle();
    input->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(input));
    // One piece and the stock kinds, typed as the operator enters them.
    auto* pieceGrid = input->Control<QTableView>("PeiceDBGridEh");
    pieceGrid->setFocus();
    test::PressKey(input, Qt::Key_Down);
    test::ClickCell(pieceGrid, 0, 3);
    test::TypeRow(input, {"600", "400", "2"});
    auto* stockGrid = input->Control<QTableView>("MaterialDBGridEh");
    stockGrid->setFocus();
    test::PressKey(input, Qt::Key_Down);
    test::ClickCell(stockGrid, 0, 2);
    for (int k = 0; k < c.kinds; ++k)
      test::TypeRow(input, {std::to_string(2000 + 100 * k).c_str(), "1800", "5"});
    for (int k = 0; k < c.kinds; ++k) {
      test::ClickCell(stockGrid, k, 1);
      test::PressKey(input, Qt::Key_Left);
      test::PressKey(input, Qt::Key_Space);
    }
    input->Control<QPushButton>("Button1")->click();  // 优  化; the save dialog is cancelled
    auto* confirm = qobject_cast<TConfirm*>(Forms().Confirm.data());
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(confirm->isVisible()) << f.fake.LastMessage();
    ASSERT_EQ(TConfirm::CountSelectedSheets(App().OperaterObj->RunStockList), c.kinds);
    test::Settle();
    ASSERT_TRUE(confirm->StockTableShown());
    confirm->grab();  // paints the table
    const TConfirm::TPaintedTable& table = confirm->PaintedStockTable();
    EXPECT_EQ(table.title, QString::fromUtf8("玻璃原片规格表"));
    EXPECT_LE(table.fit.bottom, confirm->Label("ProgressTitle")->geometry().top());
    EXPECT_EQ(table.fit.rows, static_cast<int>(table.types.size()));
    if (c.kinds <= table.fit.rows) {
      EXPECT_EQ(table.fit.rows, c.kinds);
      EXPECT_EQ(std::count(table.types.begin(), table.types.end(), "..."), 0);
    } else {
      ASSERT_FALSE(table.types.empty());
      EXPECT_EQ(table.types.back(), "...");
      EXPECT_GE(table.fit.rows, 2);
    }
    confirm->grab().save(QString(VETRIX_TEST_OUTPUT_DIR) +
                         QString("/start_dialog_%1x%2_%3_kinds.png").arg(c.width).arg(c.height).arg(c.kinds));
    confirm->findChild<QPushButton*>("Button1")->click();  // 退    出
    App().WorkSheet.Modified = false;
  }
}

// The edition without a shape library: its fifty buttons are off and hidden;
// choosing another machine brings them back.
TEST(ScreenScaling, ShapeLibraryOffForTheEditionWithoutIt) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  App().Machine = {};
  {
    TIniFile ini(App().workFolder / "Vetrix.ini");
    ini.WriteInteger(TIniFile::kProgramSection, "选用切割机器", 10005);
    ASSERT_TRUE(ini.Save());
  }
  TDataInput w;
  w.show();
  w.PageControl()->setCurrentIndex(3);
  test::Settle();
  EXPECT_EQ(App().Machine.MachineType, 10005);
  auto buttons = w.Control("TabSheet4")->findChildren<TShapeLibraryButton*>();
  ASSERT_EQ(buttons.size(), 50);
  for (const TShapeLibraryButton* b : buttons) {
    EXPECT_FALSE(b->isEnabled()) << Name(b);
    EXPECT_FALSE(b->isVisible()) << Name(b);
  }
  // The operator picks Bottero in the machine list.
  w.PageControl()->setCurrentIndex(6);
  auto* list = w.Control<QComboBox>("ComboBox10");
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Home);
  QTest::keyClick(list, Qt::Key_Down);
  test::Settle();
  ASSERT_EQ(App().Machine.MachineType, 1);
  w.PageControl()->setCurrentIndex(3);
  test::Settle();
  for (const TShapeLibraryButton* b : buttons) {
    EXPECT_TRUE(b->isEnabled()) << Name(b);
    EXPECT_EQ(b->isVisible(), ShapeEntryAvailable(b->Number())) << Name(b);
  }
  EXPECT_TRUE(w.Control("BitBtn2")->isVisible());
}

}  // namespace
}  // namespace vetrix
