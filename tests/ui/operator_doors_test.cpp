// The operator's day through the real windows, where a dialog got lost, a
// date got garbled or a value changed without a word: the result window's
// remainder dialogs, the production date at every door, the names of the save
// dialogs, the weight of an order being typed, the step of the smart material
// choice and the check boxes of the grids.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QWindow>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <set>
#include <fstream>
#include <string>
#include <vector>

#include "OperatorDay.h"
#include "RunSteps.h"
#include "UiFixture.h"
#include "app/Application.h"
#include "common/FileBytes.h"
#include "optimiser/Cut_Best.h"
#include "orderdata/Use_Module.h"
#include "platform/Convert.h"
#include "platform/qt/FormLayout.h"
#include "results/Graph_Control.h"
#include "ui/Forms.h"
#include "ui/InputData.h"
#include "ui/MainGraph.h"
#include "ui/Program.h"

namespace vetrix {
namespace {

namespace fs = std::filesystem;
using test::ImportOrder;
using test::OrderXml;
using test::Retype;
using test::FileBytes;
using test::RunOrder;

// The texts of the run's summary page.
std::string SummaryText() {
  std::string text;
  for (const TText_Cad& t : App().GraphControl->PageSet.Pages[0]->Texts) text += t.Text + "\n";
  return text;
}

// ---------------------------------------------------------------------------
// 1. The remainder dialogs stay in front of the result window that opened
// them, in every language: the window system keeps an owned window above its
// owner, and a click on the result window does not hide them.

TEST(OperatorDoors, RemainderDialogsStayInFrontOfTheResultWindowInEveryLanguage) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* input = program.DataInput();
  TMainGraph* main = program.MainGraph();
  test::Settle();
  ImportOrder(f, *input, OrderXml("余料单", {{"600", "400", 5, "甲"}, {"1000", "800", 3, "乙"}}));
  ASSERT_NE(RunOrder(f, *input, "余料单.wst"), nullptr) << f.fake.LastMessage();
  ASSERT_TRUE(main->isVisible());
  struct Dialog {
    const char* command;
    DialogForm form;
  };
  const Dialog dialogs[] = {{"N20", DialogForm::DispRemainMin}, {"N21", DialogForm::RemainMin}};
  for (const char* language : {"S1", "H2", "English1"}) {
    input->Action(language)->trigger();
    test::Settle();
    for (const Dialog& d : dialogs) {
      SCOPED_TRACE(std::string(language) + " " + d.command);
      main->Action(d.command)->trigger();
      test::Settle();
      QWidget* dialog = Forms().Dialog(d.form);
      ASSERT_NE(dialog, nullptr);
      ASSERT_TRUE(dialog->isVisible());
      QTest::mouseClick(main, Qt::LeftButton, Qt::NoModifier, QPoint(main->width() / 2, main->height() / 2));
      test::Settle();
      EXPECT_TRUE(dialog->isVisible());
      ASSERT_NE(dialog->windowHandle(), nullptr);
      EXPECT_EQ(dialog->windowHandle()->transientParent(), main->windowHandle());
      EXPECT_TRUE(dialog->isEnabled());
      // 取   消: the result window is usable again.
      QTest::mouseClick(dialog->findChild<QPushButton*>("Button2"), Qt::LeftButton);
      test::Settle();
      EXPECT_FALSE(dialog->isVisible());
      EXPECT_TRUE(main->isEnabled());
    }
  }
  App().WorkSheet.Modified = false;
}

// ---------------------------------------------------------------------------
// 2. A production date that is no date is refused where it is typed or read,
// with a message naming the field; no file carries a day the operator did
// not give.

const char* const kNotDates[] = {"1234567890123456", "2026-02-31"};

TEST(OperatorDoors, AProductionDateTypedThatIsNoDateIsRefusedAndNoFileCarriesAnotherDay) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* input = program.DataInput();
  test::Settle();
  input->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(input));
  ImportOrder(f, *input, OrderXml("日期单", {{"600", "400", 5, "甲"}}));
  auto* date = input->Control<QLineEdit>("Edit3");
  Retype(date, "2026-12-01");
  test::PressKey(input, Qt::Key_Tab);
  for (const char* text : kNotDates) {
    SCOPED_TRACE(text);
    f.fake.Clear();
    Retype(date, text);
    test::PressKey(input, Qt::Key_Tab);
    ASSERT_EQ(f.fake.Messages().size(), 1u);
    EXPECT_EQ(f.fake.Messages()[0].title, "数据有效性检查");
    EXPECT_EQ(f.fake.Messages()[0].text,
              std::string("生产日期“") + text + "”不是有效的日期（年-月-日），仍用 2026-12-01。");
    EXPECT_EQ(date->text(), "2026-12-01");
  }
  // Typed again and 优  化 pressed at once, without leaving the box: the run,
  // the work sheet saved for it and the order's XML carry the date kept.
  Retype(date, kNotDates[0]);
  f.fake.Clear();
  ASSERT_NE(RunOrder(f, *input, "日期单.wst"), nullptr) << f.fake.LastMessage();
  EXPECT_EQ(f.fake.Messages().front().text,
            std::string("生产日期“") + kNotDates[0] + "”不是有效的日期（年-月-日），仍用 2026-12-01。");
  const std::string summary = SummaryText();
  EXPECT_NE(summary.find("2026-12-01"), std::string::npos) << summary;
  EXPECT_EQ(summary.find("1899-12-30"), std::string::npos) << summary;
  EXPECT_NE(FileBytes(f.Home() / "日期单.wst").find("\r\n2026-12-01\r\n"), std::string::npos);
  EXPECT_FALSE(program.MainGraph()->close());
  f.fake.fileAnswers = {(f.tmp / "日期单.xml").string()};
  input->Action("XMLX1")->trigger();
  const std::string xml = FileBytes(f.tmp / "日期单.xml");
  EXPECT_NE(xml.find("<Work_Date>2026-12-01</Work_Date>"), std::string::npos) << xml;
  App().WorkSheet.Modified = false;
}

TEST(OperatorDoors, AProductionDateReadThatIsNoDateIsNamedAndLeftOut) {
  for (const char* text : kNotDates) {
    SCOPED_TRACE(text);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    TProgram program;
    TDataInput* input = program.DataInput();
    test::Settle();
    auto* date = input->Control<QLineEdit>("Edit3");
    // The XML import: the order comes in, its date is named and the box keeps its own.
    date->setText("2026-12-01");
    std::string xml = OrderXml("导入单", {{"600", "400", 5, "甲"}});
    xml.insert(xml.find("<Material>"), std::string("<Work_Date>") + text + "</Work_Date>");
    ImportOrder(f, *input, xml);
    EXPECT_EQ(f.fake.LastMessage(), std::string("导入了 1 行原材料、1 行订单材料。\n生产日期“") + text +
                                        "”不是有效的日期（年-月-日）,没有导入");
    EXPECT_EQ(date->text(), "2026-12-01");
    EXPECT_EQ(App().SheetHeader.ProductionDate, "2026-12-01");

    // A work sheet whose date line is no date opens with its rows; the date is
    // named and the sheet is dated today.
    f.fake.fileAnswers = {(f.tmp / "旧单.wst").string()};
    input->Action("N5")->trigger();
    std::string sheet = FileBytes(f.tmp / "旧单.wst");
    const size_t at = sheet.find("\r\n2026-12-01\r\n");
    ASSERT_NE(at, std::string::npos);
    sheet.replace(at + 2, 10, text);
    std::ofstream(f.tmp / "旧单.wst", std::ios::binary) << sheet;
    f.fake.Clear();
    f.fake.fileAnswers = {(f.tmp / "旧单.wst").string()};
    input->Action("N2")->trigger();
    test::Settle();
    const std::string today = DateToText(f.fake.clock);
    EXPECT_EQ(f.fake.LastMessage(), std::string("文件中的生产日期“") + text +
                                        "”不是有效的日期（年-月-日），没有读入，改用今天的日期 " + today + "。");
    EXPECT_EQ(date->text().toStdString(), today);
    TDataSet& pieces = program.Use_Module()->ADOUsePeiceTable;
    EXPECT_EQ(pieces.TextAt(0, pieces.FieldIndex("Length")), "600");
    App().WorkSheet.Modified = false;
  }
}

// ---------------------------------------------------------------------------
// 3. Every save dialog adds its extension to a name typed without it, and a
// dotted name keeps its dots: the machine programs with extensions of their
// own and the result window's pictures.

TEST(OperatorDoors, SaveDialogsAddTheirExtensionToANameTypedWithoutIt) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* input = program.DataInput();
  TMainGraph* main = program.MainGraph();
  test::Settle();
  ImportOrder(f, *input, OrderXml("扩展名单", {{"600", "400", 5, "甲"}, {"1000", "800", 3, "乙"}}));
  ASSERT_NE(RunOrder(f, *input, "扩展名单.wst"), nullptr) << f.fake.LastMessage();
  ASSERT_TRUE(main->isVisible());
  const int pages = App().GraphControl->PageSet.PageCount();
  ASSERT_GT(pages, 1);
  struct Case {
    const char* name;
    int machineType;  // -1: the picture dialog
    const char* command;
    // The files a name typed as `typed` gives.
    std::vector<std::string> (*files)(const std::string& typed, int pages);
  };
  const Case cases[] = {
      {"Bottero", 1, "ToolButton5", [](const std::string& t, int) { return std::vector<std::string>{t + ".bot"}; }},
      {"NC", 6, "ToolButton5", [](const std::string& t, int) { return std::vector<std::string>{t + ".NC"}; }},
      {"Champion", 4, "ToolButton5",
       [](const std::string& t, int) { return std::vector<std::string>{t + "_1.Sia"}; }},
      {"pictures", -1, "ToolButton17",
       [](const std::string& t, int n) {
         std::vector<std::string> files;
         for (int i = 1; i <= n; ++i) files.push_back(t + std::to_string(i) + ".WMF");
         return files;
       }},
  };
  for (const Case& c : cases) {
    for (const char* typed : {"程序A", "订单.第2批"}) {
      SCOPED_TRACE(std::string(c.name) + " " + typed);
      if (c.machineType >= 0) {
        main->hide();
        App().Machine.MachineType = c.machineType;
        main->show();
        test::Settle();
      }
      const fs::path folder = f.tmp / (std::string(c.name) + "_" + std::to_string(c.machineType));
      fs::create_directories(folder);
      f.fake.fileAnswers = {(folder / typed).string()};
      main->Action(c.command)->trigger();
      test::Settle();
      for (const std::string& file : c.files(typed, pages))
        EXPECT_TRUE(fs::exists(folder / file)) << file << ": " << f.fake.LastMessage();
      EXPECT_FALSE(fs::exists(folder / typed));
    }
  }
  App().WorkSheet.Modified = false;
}

// ---------------------------------------------------------------------------
// 4. The weight follows the rows of a new work sheet as they are typed.

TEST(OperatorDoors, WeightFollowsTheRowsOfANewWorkSheet) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* input = program.DataInput();
  test::Settle();
  input->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(input));
  auto* stock = input->Control<QTableView>("MaterialDBGridEh");
  stock->setFocus();
  test::PressKey(input, Qt::Key_Down);
  // 长度, 宽度, 数量 and 厚度 of the stock sheet, each cell clicked and typed.
  const char* sheet[] = {"2440", "1830", "100", "5"};
  for (int column = 2; column <= 5; ++column) {
    test::ClickCell(stock, 0, column);
    test::TypeRow(input, {sheet[column - 2]});
  }
  auto* pieces = input->Control<QTableView>("PeiceDBGridEh");
  pieces->setFocus();
  test::PressKey(input, Qt::Key_Down);
  test::ClickCell(pieces, 0, 2);
  test::TypeRow(input, {"甲", "1500", "977", "200"});
  auto label = [input](const char* name) { return input->Control<QLabel>(name)->text().toStdString(); };
  EXPECT_EQ(label("Label30"), "293.1");
  EXPECT_EQ(label("Label32"), "3663.75");
  // A thicker glass typed afterwards: the weight follows the stock row too.
  test::ClickCell(stock, 0, 5);
  test::TypeRow(input, {"6"});
  EXPECT_EQ(label("Label32"), "4396.5");
  App().WorkSheet.Modified = false;
}

// ---------------------------------------------------------------------------
// 5. A step of the smart material choice that the grid's cap changes is
// named, with the step used, before the run; the run uses that step.

TEST(OperatorDoors, ASmartChoiceStepTooFineForTheGridIsNamedBeforeTheRun) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* input = program.DataInput();
  test::Settle();
  input->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(input));
  std::string xml = OrderXml("步进单", {{"600", "400", 5, "甲"}});
  // A second stock sheet, smaller than the first: the grid spans the two.
  xml.insert(xml.find("<Peice>"),
             "<Material>Material_2<Selected>True</Selected><Material_No>2</Material_No><GlassType>白玻</GlassType>"
             "<Material_Length>1000</Material_Length><Material_Width>500</Material_Width><Quantity>50</Quantity>"
             "<ThickNess>5</ThickNess></Material>");
  ImportOrder(f, *input, xml);
  ASSERT_EQ(f.fake.LastMessage(), "导入了 2 行原材料、1 行订单材料。");
  input->PageControl()->setCurrentWidget(input->Control("TabSheet6"));
  test::Settle();
  QTest::mouseClick(input->Control("CheckBox20"), Qt::LeftButton);
  ASSERT_TRUE(input->Control("Edit13")->isEnabled());
  struct Case {
    const char* step;
    bool asked;
  };
  const std::string question =
      "步进间距 1 mm 会在两种材料之间生成超过 200 种材料尺寸，本次优化改用步进间距 103 mm。继续优化？";
  for (const Case& c : {Case{"500", false}, Case{"1", true}}) {
    SCOPED_TRACE(c.step);
    Retype(input->Control<QLineEdit>("Edit13"), c.step);
    // Cancel: no run.
    f.fake.Clear();
    f.fake.questionAnswers = {false};
    f.fake.fileAnswers = {(f.Home() / "步进单.wst").string()};
    input->Control<QPushButton>("Button1")->click();
    test::Settle();
    const std::vector<std::string> asked = test::Questions(f.fake);
    if (!c.asked) {
      EXPECT_TRUE(asked.empty()) << asked.front();
      auto* confirm = qobject_cast<QWidget*>(Forms().Confirm.data());
      ASSERT_TRUE(confirm && confirm->isVisible());
      confirm->close();
      test::Settle();
      continue;
    }
    ASSERT_EQ(asked, std::vector<std::string>{question});
    EXPECT_FALSE(Forms().Confirm->isVisible());
    // OK: the run lays the sheets out on the grid of the step named.
    f.fake.Clear();
    f.fake.questionAnswers = {true};
    ASSERT_NE(RunOrder(f, *input, "步进单.wst"), nullptr) << f.fake.LastMessage();
    EXPECT_EQ(test::Questions(f.fake), std::vector<std::string>{question});
    // The grid's lengths from the larger sheet down go in steps of 103 mm.
    std::set<double, std::greater<>> lengths;
    for (const TBigPeiceRecordNode* k = App().CutBest->Stocks; k; k = k->Next) lengths.insert(k->SheetLength);
    ASSERT_GE(lengths.size(), 2u);
    EXPECT_EQ(*lengths.begin(), 2440);
    EXPECT_EQ(*lengths.begin() - *std::next(lengths.begin()), 103);
    EXPECT_LE(StockNodeCount(App().CutBest->Stocks), TCut_Best::kMaxStepKinds);
  }
  App().WorkSheet.Modified = false;
}

// ---------------------------------------------------------------------------
// 6. Check box columns toggle on every click, a second click on the same cell
// and Space: 可旋转 of the piece grid in 方向可设定, 选用 of the stock store.

TEST(OperatorDoors, CheckBoxColumnsToggleOnEveryClickAndOnSpace) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* input = program.DataInput();
  test::Settle();
  input->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(input));
  TUse_Module& m = *program.Use_Module();
  ImportOrder(f, *input, OrderXml("勾选单", {{"600", "400", 5, "甲"}, {"500", "300", 2, "乙"}, {"700", "300", 1, "丙"}}));
  input->Control<QRadioButton>("RadioButton26")->click();  // 方向可设定
  ASSERT_EQ(App().OptimiseSettings.RotationMode, 2);
  // Each step: the cell the operator acts on and the marks of the rows after it.
  struct Step {
    const char* what;
    int row;
    bool space;
    const char* marks;
  };
  auto marks = [](TDataSet& t, const char* field) {
    std::string s;
    for (int i = 0; i < t.RecordCount(); ++i) {
      const TFieldValue v = t.ValueAt(i, t.FieldIndex(field));
      s += v == TFieldValue{std::int64_t{1}} || v == TFieldValue{1.0} ? '1' : '0';
    }
    return s;
  };
  auto walk = [&](QTableView* grid, int column, TDataSet& t, const char* field, const std::vector<Step>& steps) {
    const std::string start = marks(t, field);
    auto flipped = [&start](const char* pattern) {
      std::string s = start;
      for (size_t i = 0; i < s.size() && i < std::strlen(pattern); ++i)
        if (pattern[i] == 'x') s[i] = s[i] == '1' ? '0' : '1';
      return s;
    };
    for (const Step& s : steps) {
      SCOPED_TRACE(s.what);
      if (s.space) test::PressKey(input, Qt::Key_Space);
      else test::ClickCell(grid, s.row, column);
      EXPECT_EQ(marks(t, field), flipped(s.marks));
    }
  };
  // 'x': the row's mark differs from the one it had at the start.
  const std::vector<Step> steps = {{"click", 0, false, "x.."},      {"second click", 0, false, "..."},
                                   {"Space", 0, true, "x.."},       {"click on another row", 1, false, "xx."},
                                   {"click back", 0, false, ".x."}, {"click on a third row", 2, false, ".xx"}};
  auto* pieces = input->Control<QTableView>("PeiceDBGridEh");
  walk(pieces, 9, m.ADOUsePeiceTable, "Rotate", steps);

  // The stock store: three sheets in store, then 选用 clicked on the page.
  TDataSet& store = m.ADOWareHouseTable;
  for (const char* length : {"2440", "3300", "2000"}) {
    ASSERT_TRUE(store.Append());
    store.SetString("Length", length);
    store.SetString("Width", "1830");
    store.SetString("Quantity", "10");
    ASSERT_TRUE(store.Post()) << store.LastError();
  }
  input->PageControl()->setCurrentWidget(input->Control("TabSheet2"));
  test::Settle();
  auto* stock = input->Control<QTableView>("WareHouseDBGridEh");
  stock->setFocus();
  walk(stock, 0, store, "Selected", steps);
  App().WorkSheet.Modified = false;
}

}  // namespace
}  // namespace vetrix
