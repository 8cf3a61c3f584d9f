// Work sheets and their results through the real windows, as an operator
// would find them faulty: two work sheets with dotted names keep their own
// results, a reopened result keeps its date and level, Save As asks before it
// replaces a file whose name got its extension added.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <filesystem>
#include <fstream>

#include "UiFixture.h"
#include "common/FileBytes.h"
#include "app/Application.h"
#include "ui/Confirm.h"
#include "orderdata/Use_Module.h"
#include "platform/qt/DBNavigator.h"
#include "platform/qt/FormLayout.h"
#include "results/Graph_Control.h"
#include "ui/Forms.h"
#include "ui/InputData.h"
#include "ui/MainGraph.h"
#include "ui/PanelGraph.h"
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

void TypeInto(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &press);
  }
}

// Every text of a page drawing, one after the other.
std::string PageTexts(const TPageDrawing& d) {
  std::string all;
  for (const TDrawingShape& s : d.Shapes())
    if (s.Kind == TDrawingShapeKind::Text) all += s.Text + "\n";
  return all;
}

using test::FileBytes;

struct Piece {
  const char* length;
  const char* width;
  const char* count;
};

// A fresh work sheet typed into the input window: its name, a date, the pieces
// and one stock row of 2440 x 1830.
void EnterOrder(TProgram& program, const char* name, const char* date, std::vector<Piece> pieces) {
  TDataInput* input = program.DataInput();
  TUse_Module& m = *program.Use_Module();
  TypeInto(input->Control<QLineEdit>("Edit1"), QString::fromUtf8(name));
  TypeInto(input->Control<QLineEdit>("Edit3"), date);
  auto* grid = input->Control<QTableView>("PeiceDBGridEh");
  for (std::size_t row = 0; row < pieces.size(); ++row) {
    ASSERT_TRUE(m.ADOUsePeiceTable.Append());
    test::Settle();
    const int r = static_cast<int>(row);
    TypeIntoCell(grid, r, 3, pieces[row].length);
    TypeIntoCell(grid, r, 4, pieces[row].width);
    TypeIntoCell(grid, r, 5, pieces[row].count);
    ASSERT_TRUE(m.ADOUsePeiceTable.Edit());
    m.ADOUsePeiceTable.SetString("Selected", "1");
    ASSERT_TRUE(m.ADOUsePeiceTable.Post()) << m.ADOUsePeiceTable.LastError();
  }
  auto* stock = input->Control<QTableView>("MaterialDBGridEh");
  if (m.ADOMetalTable.RecordCount() == 0) {
    ASSERT_TRUE(m.ADOMetalTable.Append());
  }
  TypeIntoCell(stock, 0, 2, "2440");
  TypeIntoCell(stock, 0, 3, "1830");
  ASSERT_TRUE(m.ADOMetalTable.Edit());
  m.ADOMetalTable.SetString("Quantity", "20");
  m.ADOMetalTable.SetString("Selected", "1");
  ASSERT_TRUE(m.ADOMetalTable.Post()) << m.ADOMetalTable.LastError();
  input->Control<QLineEdit>("Edit8")->setText("0.01");  // a short time limit
}

// 优  化 with the save dialog answered by `sheet`, 开    始, and the result
// window closed again.
void RunAndClose(TProgram& program, test::UiFixture& f, const std::filesystem::path& sheet,
                 const char* levelRadio) {
  TDataInput* input = program.DataInput();
  CheckRadio(input->Control<QRadioButton>(levelRadio));
  f.fake.fileAnswers = {sheet.string()};
  input->Control<QPushButton>("Button1")->click();
  auto* confirm = qobject_cast<TConfirm*>(Forms().Confirm.data());
  ASSERT_NE(confirm, nullptr);
  ASSERT_TRUE(confirm->isVisible()) << f.fake.LastMessage();
  f.fake.clockStepPerCall = 1.0 / 86400;
  confirm->findChild<QPushButton*>("Button2")->click();
  test::Settle();
  ASSERT_NE(App().GraphControl, nullptr);
  ASSERT_TRUE(program.MainGraph()->isVisible());
  EXPECT_FALSE(program.MainGraph()->close());
  input->Action("N4")->trigger();  // 保存
  ASSERT_FALSE(App().WorkSheet.Modified);
}

// Two work sheets whose names differ after a dot each keep their own result:
// the second run leaves the first one's result file alone, and after a
// restart the first work sheet's result comes back with its own date and
// quality level, not those of the last run or of today.
TEST(DataSafety, DottedWorkSheetNamesKeepTheirOwnResultsDatesAndLevels) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  const auto sheetA = f.Home() / "窗.A.wst";
  const auto sheetB = f.Home() / "窗.B.wst";
  {
    TProgram program;
    test::Settle();
    EnterOrder(program, "窗A", "2026-11-03", {{"600", "400", "5"}});
    RunAndClose(program, f, sheetA, "RadioButton7");  // 快速: level 1
    ASSERT_TRUE(std::filesystem::exists(f.Home() / "窗.A.ort"));
    const std::string resultA = FileBytes(f.Home() / "窗.A.ort");

    program.DataInput()->Action("N1")->trigger();  // 新建
    EnterOrder(program, "窗B", "2026-11-04", {{"1000", "800", "3"}, {"500", "300", "2"}});
    RunAndClose(program, f, sheetB, "RadioButton10");  // 最好: level 4
    ASSERT_TRUE(std::filesystem::exists(f.Home() / "窗.B.ort"));
    EXPECT_FALSE(std::filesystem::exists(f.Home() / "窗.ort"));
    EXPECT_TRUE(FileBytes(f.Home() / "窗.A.ort") == resultA) << "the second run replaced the first result";
    App().WorkSheet.Modified = false;
  }
  // A restart: open 窗.A, 图形结果.
  TProgram program;
  test::Settle();
  TDataInput* input = program.DataInput();
  CheckRadio(input->Control<QRadioButton>("RadioButton10"));  // the settings now say 最好
  f.fake.fileAnswers = {sheetA.string()};
  input->Action("N2")->trigger();
  ASSERT_EQ(App().WorkSheet.FilePath, sheetA.string()) << f.fake.LastMessage();
  QAction* results = input->Action("ToolButton11");
  ASSERT_TRUE(results->isEnabled());
  const std::size_t messages = f.fake.Messages().size();
  results->trigger();
  test::Settle();
  ASSERT_EQ(f.fake.Messages().size(), messages) << f.fake.LastMessage();
  ASSERT_NE(App().GraphControl, nullptr);
  TGraph_Control& c = *App().GraphControl;
  EXPECT_EQ(c.ResultFile, (f.Home() / "窗.A.ort").string());
  EXPECT_EQ(c.PieceCount, 5);
  EXPECT_EQ(c.OrderName, "窗A");
  EXPECT_EQ(c.QualityLevel, 1);
  ASSERT_TRUE(program.MainGraph()->isVisible());
  const std::string summary = PageTexts(program.MainGraph()->Panel()->MyCAD1);
  EXPECT_NE(summary.find("2026-11-03"), std::string::npos) << summary;
  EXPECT_EQ(summary.find("1899-12-30"), std::string::npos) << summary;
  EXPECT_NE(summary.find("快速"), std::string::npos) << summary;
  EXPECT_EQ(summary.find("最好"), std::string::npos) << summary;
  App().WorkSheet.Modified = false;
}

// Save As with a bare name: the extension is added first, and a file of that
// final name is only replaced when the operator agrees; the same for the work
// sheet's Save As.
TEST(DataSafety, SaveAsAsksBeforeReplacingTheFileNamedWithItsExtension) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  test::Settle();
  EnterOrder(program, "覆盖", "2026-11-03", {{"600", "400", "5"}});
  RunAndClose(program, f, f.Home() / "覆盖.wst", "RadioButton7");
  TMainGraph* main = program.MainGraph();
  TDataInput* input = program.DataInput();

  const auto existing = f.Home() / "abc.ort";
  std::ofstream(existing, std::ios::binary) << "keep me";
  const std::string bare = (f.Home() / "abc").string();
  auto questions = [&f] {
    int n = 0;
    for (const auto& r : f.fake.records)
      n += r.kind == "question" && r.title == "同名文件覆盖确认" && r.text == "文件已存在，是否覆盖？";
    return n;
  };
  // The result window: 另存为, "abc", refused, then agreed.
  input->Action("ToolButton11")->trigger();
  test::Settle();
  ASSERT_TRUE(main->isVisible());
  f.fake.fileAnswers = {bare};
  f.fake.questionAnswers = {false};
  main->Action("A2")->trigger();
  EXPECT_EQ(questions(), 1);
  EXPECT_EQ(FileBytes(existing), "keep me");
  EXPECT_FALSE(std::filesystem::exists(bare));
  f.fake.fileAnswers = {bare};
  f.fake.questionAnswers = {true};
  main->Action("A2")->trigger();
  EXPECT_EQ(questions(), 2);
  EXPECT_NE(FileBytes(existing), "keep me");
  EXPECT_EQ(FileBytes(existing), FileBytes(f.Home() / "覆盖.ort"));
  // A new name: nothing to ask.
  f.fake.fileAnswers = {(f.Home() / "new").string()};
  main->Action("A2")->trigger();
  EXPECT_EQ(questions(), 2);
  EXPECT_TRUE(std::filesystem::exists(f.Home() / "new.ort"));
  EXPECT_FALSE(main->close());

  // The work sheet: 另存为 "abc" where abc.wst exists.
  const auto sheet = f.Home() / "abc.wst";
  std::ofstream(sheet, std::ios::binary) << "keep me";
  f.fake.fileAnswers = {bare};
  f.fake.questionAnswers = {false};
  input->Action("N5")->trigger();
  EXPECT_EQ(questions(), 3);
  EXPECT_EQ(FileBytes(sheet), "keep me");
  EXPECT_EQ(App().WorkSheet.FilePath, (f.Home() / "覆盖.wst").string());
  f.fake.fileAnswers = {bare};
  f.fake.questionAnswers = {true};
  input->Action("N5")->trigger();
  EXPECT_EQ(questions(), 4);
  EXPECT_NE(FileBytes(sheet), "keep me");
  EXPECT_EQ(App().WorkSheet.FilePath, sheet.string());
  App().WorkSheet.Modified = false;
}

// Each choice of the cut priority names what it does: the settings file keeps
// the long-side choice under its own key, and the window shows that name.
TEST(DataSafety, CutPriorityChoicesCarryTheirOwnCaptions) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  test::Settle();
  TDataInput* input = program.DataInput();
  const QString largest = input->Control<QRadioButton>("RadioButton20")->text();
  const QString shortSide = input->Control<QRadioButton>("RadioButton6")->text();
  const QString longSide = input->Control<QRadioButton>("RadioButton5")->text();
  EXPECT_EQ(largest, QString::fromUtf8("最大边料优先"));
  EXPECT_EQ(longSide, QString::fromUtf8("长边切割优先"));
  EXPECT_NE(largest, longSide);
  EXPECT_NE(shortSide, longSide);
}

// Pieces in number order as "length x width x count"; the grid's blank entry row is left out.
std::string PieceRows(TDataSet& t) {
  auto c = t.Clone();
  c->SetSort("No");
  std::string s;
  for (c->First(); !c->Eof(); c->Next())
    if (!c->AsString("Length").empty())
      s += c->AsString("Length") + "x" + c->AsString("Width") + "x" + c->AsString("Quantity") + " ";
  return s;
}

// Commands whose work is not built are hidden; 复原 takes back a deleted row.
TEST(DataSafety, HiddenUnbuiltCommandsAndAWorkingUndo) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  test::Settle();
  TDataInput* input = program.DataInput();
  for (const char* name : {"N15"}) {
    ASSERT_NE(input->Action(name), nullptr) << name;
    EXPECT_FALSE(input->Action(name)->isVisible()) << name;
  }
  // The built ones stay, with the menus that hold them.
  for (const char* name : {"N1", "N2", "N4", "N5", "N8", "N9", "N14", "N6", "ToolButton12", "I1", "N25", "XMLX2",
                           "N16", "XMLX1", "Excel1", "ExcelE1", "H3", "H1", "N26", "N27", "N28", "N19",
                           "N18", "S1", "H2", "English1"})
    EXPECT_TRUE(input->Action(name)->isVisible()) << name;

  // 复原 after a delete in the piece grid brings the row back where it was.
  EnterOrder(program, "复原", "2026-11-03", {{"600", "400", "5"}, {"700", "500", "2"}, {"800", "300", "1"}});
  TDataSet& pieces = program.Use_Module()->ADOUsePeiceTable;
  const std::string before = PieceRows(pieces);
  ASSERT_EQ(before, "600x400x5 700x500x2 800x300x1 ");
  auto* grid = input->Control<QTableView>("PeiceDBGridEh");
  grid->setFocus();
  ASSERT_TRUE(pieces.Locate({{"Length", 700.0}}));
  test::Settle();
  f.fake.questionAnswers = {true};
  emit input->Control<TDBNavigator>("DBNavigator1")->clicked(TDBNavigator::Delete);
  test::Settle();
  ASSERT_EQ(PieceRows(pieces), "600x400x5 800x300x1 ");
  QAction* undo = input->Action("N9");
  ASSERT_TRUE(undo->isEnabled());
  undo->trigger();
  test::Settle();
  EXPECT_EQ(PieceRows(pieces), before);
  EXPECT_EQ(pieces.AsString("Length"), "700");
  EXPECT_FALSE(undo->isEnabled());

  // The result window and the remainder export dialogs.
  RunAndClose(program, f, f.Home() / "复原.wst", "RadioButton7");
  input->Action("ToolButton11")->trigger();
  test::Settle();
  TMainGraph* main = program.MainGraph();
  ASSERT_TRUE(main->isVisible());
  for (const char* name : {"A3", "Help1"}) EXPECT_TRUE(main->Action(name)->isVisible()) << name;
  EXPECT_TRUE(main->Action("XmlX1")->isVisible());
  // The remainder dialog offers its OK only where the mode has a writer.
  const std::pair<const char*, bool> modes[] = {{"EXCEL1", true}, {"N32", true}, {"N21", true}};
  for (const auto& [name, offered] : modes) {
    main->Action(name)->trigger();
    test::Settle();
    auto* d = qobject_cast<QDialog*>(Forms().Dialog(DialogForm::RemainMin));
    ASSERT_NE(d, nullptr) << name;
    EXPECT_EQ(d->findChild<QWidget*>("Button1")->isVisible(), offered) << name;
    EXPECT_TRUE(d->findChild<QWidget*>("Button2")->isVisible()) << name;
    d->reject();
    test::Settle();
  }
  EXPECT_FALSE(main->close());
  App().WorkSheet.Modified = false;
}

// Without its database the commands that need it say so and name the file;
// none of them does nothing without a word.
TEST(DataSafety, AnUnreadableDatabaseIsNamedByEveryCommandThatNeedsIt) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  const std::filesystem::path db = f.Home() / "Data" / "Vetrix.sqlite";
  std::filesystem::create_directories(db.parent_path());
  {
    std::ofstream garbage(db, std::ios::binary);
    garbage << std::string(4096, 'x');
  }
  TProgram program;
  test::Settle();
  ASSERT_EQ(program.Use_Module(), nullptr);
  TDataInput* input = program.DataInput();
  const std::string expected = "数据库文件无法打开，本功能不能使用：" + db.string();
  f.fake.Clear();
  input->Control<QPushButton>("Button1")->click();  // 优  化
  test::Settle();
  EXPECT_EQ(f.fake.LastMessage(), expected);
  EXPECT_TRUE(input->isVisible());
  std::ofstream(f.Home() / "无库.wst") << "x";  // a file to open
  for (const char* name : {"N6", "XMLX1", "XMLX2", "N25"}) {
    SCOPED_TRACE(name);
    f.fake.Clear();
    f.fake.fileAnswers = {(f.Home() / "无库.wst").string()};
    input->Action(name)->trigger();
    test::Settle();
    EXPECT_EQ(f.fake.LastMessage(), expected);
  }
  // The stores' and the register's buttons: 选用 of the stock store, sorting,
  // 合并 and 重选, the common sizes, the register's 打开, the Excel exchange.
  for (const char* name : {"Button6", "Button7", "Button9", "Button11", "Button14", "Button13", "Button21",
                           "Button3", "Button20", "Button15", "Button24", "Button25", "Button27", "Button23",
                           "Button22"}) {
    SCOPED_TRACE(name);
    f.fake.Clear();
    input->Control<QPushButton>(name)->click();
    test::Settle();
    EXPECT_EQ(f.fake.LastMessage(), expected);
    EXPECT_EQ(f.fake.records.size(), 1u);
  }
  App().WorkSheet.Modified = false;
}

// Without its database the work sheet typed is still kept: the grids take the
// rows, 保存 writes them to the work sheet's file, and that file is the one a
// session with its database writes and opens.
TEST(DataSafety, WithoutADatabaseTheTypedWorkSheetIsSavedAndOpens) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  const std::filesystem::path db = f.Home() / "Data" / "Vetrix.sqlite";
  std::filesystem::create_directories(db.parent_path());
  {
    std::ofstream garbage(db, std::ios::binary);
    garbage << std::string(4096, 'x');
  }
  const std::filesystem::path sheet = f.Home() / "无库单.wst";
  const std::filesystem::path again = f.Home() / "有库单.wst";
  // The rows as the piece grid and the stock grid show them; the blank row
  // the entry keeps open at the end is left out.
  auto shown = [](TDataInput* w) {
    std::string rows;
    for (const char* grid : {"PeiceDBGridEh", "MaterialDBGridEh"}) {
      const QAbstractItemModel* m = w->Control<QTableView>(grid)->model();
      if (!m) return std::string("no grid ") + grid;
      for (int r = 0; r < m->rowCount(); ++r) {
        if (m->data(m->index(r, 3)).toString().isEmpty()) continue;
        for (int c = 2; c < 6; ++c) rows += m->data(m->index(r, c)).toString().toStdString() + ",";
        rows += "\n";
      }
    }
    return rows;
  };
  std::string typed;
  {
    TProgram program;
    test::Settle();
    ASSERT_EQ(program.Use_Module(), nullptr);
    TDataInput* w = program.DataInput();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    TypeInto(w->Control<QLineEdit>("Edit1"), QString::fromUtf8("叶石"));
    auto* pieces = w->Control<QTableView>("PeiceDBGridEh");
    ASSERT_NE(pieces->model(), nullptr);
    pieces->setFocus();
    test::PressKey(w, Qt::Key_Down);
    test::ClickCell(pieces, 0, 2);
    test::TypeRow(w, {"谢", "600", "400", "5"});
    test::ClickCell(pieces, 1, 3);
    test::TypeRow(w, {"700", "500", "2"});
    test::ClickCell(w->Control<QTableView>("MaterialDBGridEh"), 0, 2);
    test::TypeRow(w, {"2440", "1830", "10"});
    typed = shown(w);
    ASSERT_NE(typed.find("谢,600,400,5,"), std::string::npos) << typed;
    ASSERT_NE(typed.find("2440,1830,10,"), std::string::npos) << typed;
    EXPECT_TRUE(App().WorkSheet.Modified);
    // 保存 of a work sheet never saved asks for its file.
    f.fake.Clear();
    f.fake.fileAnswers = {sheet.string()};
    w->Action("N4")->trigger();
    test::Settle();
    EXPECT_TRUE(f.fake.Messages().empty()) << f.fake.LastMessage();
    ASSERT_TRUE(std::filesystem::exists(sheet));
    EXPECT_FALSE(App().WorkSheet.Modified);
    // New, then open: the rows come back.
    w->Action("N1")->trigger();
    test::Settle();
    ASSERT_NE(shown(w), typed);
    f.fake.fileAnswers = {sheet.string()};
    w->Action("N2")->trigger();
    test::Settle();
    EXPECT_EQ(shown(w), typed);
    EXPECT_EQ(w->Control<QLineEdit>("Edit1")->text(), QString::fromUtf8("叶石"));
    // The run still needs the database and says so.
    f.fake.Clear();
    w->Control<QPushButton>("Button1")->click();
    test::Settle();
    EXPECT_EQ(f.fake.LastMessage(), "数据库文件无法打开，本功能不能使用：" + db.string());
    App().WorkSheet.Modified = false;
  }
  // With a database again the file opens with the same rows, and saved anew
  // it is the same file byte for byte.
  std::filesystem::remove(db);
  TProgram program;
  test::Settle();
  ASSERT_NE(program.Use_Module(), nullptr);
  TDataInput* w = program.DataInput();
  f.fake.Clear();
  f.fake.fileAnswers = {sheet.string()};
  w->Action("N2")->trigger();
  test::Settle();
  EXPECT_EQ(shown(w), typed);
  f.fake.fileAnswers = {again.string()};
  w->Action("N5")->trigger();
  test::Settle();
  ASSERT_TRUE(std::filesystem::exists(again)) << f.fake.LastMessage();
  EXPECT_EQ(FileBytes(again), FileBytes(sheet));
  App().WorkSheet.Modified = false;
}

}  // namespace
}  // namespace vetrix
