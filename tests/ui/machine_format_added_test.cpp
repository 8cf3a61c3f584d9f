// A machine format added as one row of the format table and one export under
// the name the row gives, nothing else: the result window makes its submenu,
// shows it with the machine button under its code, and its "全部", "选择" and
// the button run its export, which writes the program the operator names; the
// input window's machine list and 切割机器参数 take the row's item, caption
// and parameter window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "DialogAnswer.h"
#include "ResultWindowRun.h"
#include "UiFixture.h"
#include "machine/qt/MachineOutNo.h"
#include "machine/qt/MachinePara.h"
#include "platform/TextFile.h"
#include "results/Machine_Export.h"
#include "results/ResultRun.h"
#include "ui/Forms.h"
#include "ui/InputData.h"
#include "shapes/MachineFormats.h"
#include "ui/MainGraph.h"

namespace vetrix {
namespace {

namespace fs = std::filesystem;
using testresult::ResultRun;

constexpr int kAddedCode = 901;

// What the added format's export was asked to do.
struct TAddedRuns {
  int runs = 0;
  bool range = false;
  int first = 0, last = 0;
};

// The added format for the test's length: its row and its export, which asks
// for a file name and writes the used sheets as the generic NC list.
struct AddedFormat {
  explicit AddedFormat(TAddedRuns& seen) {
    TMachineFormat f;
    f.Code = kAddedCode;
    f.Name = "Added";
    f.AllExport = f.RangeExport = "Added";
    f.Button = true;
    f.Submenu = "Added1";
    f.MenuCaption = "新增(&Z)";
    f.AllItem = "AddedAll";
    f.RangeItem = "AddedRange";
    RegisterMachineFormat(f);
    TMachine_Export::RegisterExport("Added", [&seen](TMachine_Export& m, bool range, int first, int last) {
      seen = {seen.runs + 1, range, first, last};
      const std::string chosen = m.AskName("输出机器码...", "机器码文件 (*.NC)|*.NC",
                                           m.Session().Machine.MachineFolder, "Z1", "NC");
      if (chosen.empty()) return;
      TMachineJob job = m.Job();
      job.Machine.MachineType = kMachineNc;
      m.CutMachine.ExportNc(chosen, m.Control().CurrentSheets, job);
    });
  }
  ~AddedFormat() {
    TMachine_Export::UnregisterExport("Added");
    UnregisterMachineFormat(kAddedCode);
  }
};

// Opens the menu bar's `chain` of menus with the mouse, each inside the one
// before, and clicks `item` of the last.
void ChooseThrough(TMainGraph& win, const std::vector<const char*>& chain, const char* item) {
  QMenuBar* bar = win.menuBar();
  QMenu* menu = win.Menu(chain.front());
  ASSERT_NE(menu, nullptr) << chain.front();
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu->menuAction()).center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, test::kDialogWaitMs)) << chain.front();
  for (std::size_t k = 1; k < chain.size(); ++k) {
    QMenu* next = win.Menu(chain[k]);
    ASSERT_NE(next, nullptr) << chain[k];
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(next->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return next->isVisible(); }, test::kDialogWaitMs)) << chain[k];
    menu = next;
  }
  QAction* a = win.Action(item);
  ASSERT_TRUE(a && a->isVisible() && a->isEnabled()) << item;
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
}

TMachineOutNo* ShownRangeDialog() {
  TMachineOutNo* shown = nullptr;
  QTest::qWaitFor([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<TMachineOutNo*>(w); d && d->isVisible()) shown = d;
    return shown != nullptr;
  }, test::kDialogWaitMs);
  return shown;
}

// The NC list's end line closes the program the export wrote.
bool WrittenProgram(const fs::path& file) {
  const std::string text = ReadFileBytes(file).value_or("");
  return text.size() > 5 && text.compare(text.size() - 5, 5, "!!!\r\n") == 0;
}

TEST(MachineFormatAdded, ARowAndAnExportGiveTheResultWindowItsMenuAndCommands) {
  test::UiFixture f;
  App().StartupPending = false;
  TAddedRuns seen;
  AddedFormat added(seen);
  ResultRun r;
  LaySmallOrder(r);
  ResultWindowRun w(r);
  TMainGraph& win = w.window;
  w.ShowResults();
  // Each showing of the window sets its machine entries for the type chosen.
  win.hide();
  App().Machine.MachineType = r.app.Machine.MachineType = kAddedCode;
  win.show();
  test::Settle();
  for (const char* name : {"N14", "Added1", "AddedAll", "AddedRange", "ToolButton5"})
    EXPECT_TRUE(win.Action(name) && win.Action(name)->isVisible()) << name;
  for (const char* name : {"Bottero1", "N27", "N29", "A4", "A10"})
    EXPECT_FALSE(win.Action(name)->isVisible()) << name;

  const std::size_t said = r.services.Messages().size();

  // "全部" in its own submenu under 文件 > 输出 > 机器码.
  const fs::path all = r.folder.path() / "Z1.NC";
  r.services.fileAnswers = {all.string()};
  ChooseThrough(win, {"File1", "N12", "N14", "Added1"}, "AddedAll");
  test::Settle();
  EXPECT_EQ(seen.runs, 1);
  EXPECT_FALSE(seen.range);
  EXPECT_TRUE(WrittenProgram(all)) << all;

  // The machine button.
  const fs::path button = r.folder.path() / "Z2.NC";
  r.services.fileAnswers = {button.string()};
  win.Action("ToolButton5")->trigger();
  test::Settle();
  EXPECT_EQ(seen.runs, 2);
  EXPECT_TRUE(WrittenProgram(button)) << button;

  // "选择": the range dialog, then OK with the first sheet.
  const fs::path range = r.folder.path() / "Z3.NC";
  r.services.fileAnswers = {range.string()};
  ChooseThrough(win, {"File1", "N12", "N14", "Added1"}, "AddedRange");
  TMachineOutNo* dialog = ShownRangeDialog();
  ASSERT_NE(dialog, nullptr) << "the range dialog did not open";
  qobject_cast<QLineEdit*>(dialog->Control("Edit1"))->setText("1");
  qobject_cast<QLineEdit*>(dialog->Control("Edit2"))->setText("1");
  qobject_cast<QPushButton*>(dialog->Control("Button1"))->click();
  test::Settle();
  EXPECT_EQ(seen.runs, 3);
  EXPECT_TRUE(seen.range);
  EXPECT_EQ(seen.first, 1);
  EXPECT_EQ(seen.last, 1);
  EXPECT_TRUE(WrittenProgram(range)) << range;
  const auto messages = r.services.Messages();
  for (std::size_t k = said; k < messages.size(); ++k) ADD_FAILURE() << messages[k].title << ": " << messages[k].text;
  win.hide();
}

// A format on the machine list with a parameter window of its own name, the
// row and nothing else: for the test's length.
struct ListedFormat {
  static constexpr int kCode = 902;
  static constexpr int kItem = 8;  // the first item past the built-in formats
  ListedFormat() {
    TMachineFormat f;
    f.Code = kCode;
    f.Name = "Listed";
    f.ListItem = kItem;
    f.ListNames = {"新增机器", "新增機器", "Added machine"};
    f.ParaForm = "ListedPara";
    f.Input = {.Known = true, .Parameters = true};
    RegisterMachineFormat(f);
  }
  ~ListedFormat() { UnregisterMachineFormat(kCode); }
};

// Picks `item` of the machine list with the keys, as the operator does.
void ChooseMachine(QComboBox& list, int item) {
  list.setFocus();
  QTest::keyClick(&list, Qt::Key_Home);
  for (int i = 0; i < item; ++i) QTest::keyClick(&list, Qt::Key_Down);
  test::Settle();
}

// The machine list is made from the format rows: a registered format with an
// item past the built-in ones is on it in each language, and picking it
// chooses its code.
TEST(MachineFormatAdded, ARowWithAListItemIsOnTheMachineListAndPickedThere) {
  for (int column : {0, 2}) {
    SCOPED_TRACE(column);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    ListedFormat listed;
    App().LanguageIndex = column;
    App().Machine = {};
    TDataInput w;
    w.show();
    w.PageControl()->setCurrentIndex(6);
    test::Settle();
    auto* list = w.Control<QComboBox>("ComboBox10");
    ASSERT_EQ(list->count(), ListedFormat::kItem + 1);
    EXPECT_EQ(list->itemText(ListedFormat::kItem), column == 0 ? "新增机器" : "Added machine");
    EXPECT_EQ(list->itemText(7), column == 0 ? "银泓" : "Catch");
    ChooseMachine(*list, ListedFormat::kItem);
    EXPECT_EQ(App().Machine.MachineType, ListedFormat::kCode);
    EXPECT_EQ(App().OptimiseSettings.MachineIndex, ListedFormat::kItem);
    EXPECT_TRUE(w.Control("Button28")->isEnabled());
    ChooseMachine(*list, 7);
    EXPECT_EQ(App().Machine.MachineType, 7);
    w.hide();
  }
}

// A second added format whose row names a window the program has.
struct Borrowing {
  static constexpr int kCode = 903;
  Borrowing() {
    TMachineFormat f = MachineFormatOf(ListedFormat::kCode);
    f.Code = kCode;
    f.ListItem = -1;
    f.ParaForm = "EagleMachinePara";
    RegisterMachineFormat(f);
  }
  ~Borrowing() { UnregisterMachineFormat(kCode); }
};

// 切割机器参数 opens the window the format's row names, in that window's own
// slot; a row naming a window the program does not have is refused with a
// message instead of opening another format's window.
TEST(MachineFormatAdded, TheParameterButtonOpensTheWindowTheRowNames) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  ListedFormat listed;
  Borrowing borrowing;
  App().Machine = {};
  TDataInput w;
  w.show();
  test::Settle();
  auto* button = w.Control<QPushButton>("Button28");

  App().Machine.MachineType = ListedFormat::kCode;
  w.SetupFormForMachine();
  ASSERT_TRUE(button->isEnabled());
  QTest::mouseClick(button, Qt::LeftButton);
  test::Settle();
  EXPECT_EQ(f.fake.LastMessage(), "切割机器参数窗口不存在：ListedPara");
  EXPECT_EQ(Forms().DialogCount(), 0);
  EXPECT_EQ(Forms().Dialog(DialogForm::HanJiangPara), nullptr);
  EXPECT_TRUE(w.isEnabled());

  f.fake.Clear();
  App().Machine.MachineType = Borrowing::kCode;
  w.SetupFormForMachine();
  QTest::mouseClick(button, Qt::LeftButton);
  test::Settle();
  QWidget* para = Forms().Dialog(DialogForm::EagleMachinePara);
  ASSERT_NE(para, nullptr);
  EXPECT_EQ(para->objectName(), "EagleMachinePara");
  EXPECT_TRUE(para->isVisible());
  EXPECT_EQ(Forms().DialogCount(), 1);
  EXPECT_TRUE(f.fake.Messages().empty());
  EXPECT_FALSE(w.isEnabled());
  QTest::mouseClick(qobject_cast<TMachineParaForm*>(para)->Control("Button1"), Qt::LeftButton);
  EXPECT_FALSE(para->isVisible());
  EXPECT_TRUE(w.isEnabled());
  w.hide();
}

}  // namespace
}  // namespace vetrix
