// The input window's import, export and Help commands, the About box of both
// main windows, the paste of piece rows from the clipboard and the record
// views, driven through the real windows with the services fake answering.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>
#include <filesystem>
#include <fstream>

#include "UiFixture.h"
#include "app/Application.h"
#include "orderdata/Operater.h"
#include "orderdata/Use_Module.h"
#include "platform/DataSet.h"
#include "platform/TextFile.h"
#include "ui/AboutForm.h"
#include "ui/Forms.h"
#include "ui/InputData.h"
#include "ui/MainGraph.h"
#include "ui/Program.h"
#include "ui/RecordView.h"

namespace vetrix {
namespace {

QString U8(const std::string& s) { return QString::fromStdString(s); }

// "No:LxWxQ customer|order|code|rack|remark|shape" of every piece row with a
// length, in number order.
std::string Pieces(TDataSet& t) {
  std::string s;
  for (t.First(); !t.Eof(); t.Next()) {
    if (t.AsString("Length").empty()) continue;
    s += t.AsString("No") + ":" + t.AsString("Length") + "x" + t.AsString("Width") + "x" +
         t.AsString("Quantity");
    for (const char* f : {"Custmer", "OrderCode", "Code", "Hob", "Remark", "Shape"})
      s += (std::string_view(f) == "Custmer" ? " " : "|") + t.AsString(f);
    s += "; ";
  }
  t.First();
  return s;
}

// Every piece row selected and numbered 1..n in stored order.
void ExpectNumberedAndSelected(TDataSet& t) {
  int n = 0;
  for (t.First(); !t.Eof(); t.Next()) {
    EXPECT_EQ(t.AsInteger("No"), ++n);
    EXPECT_TRUE(t.AsBoolean("Selected")) << n;
  }
  t.First();
}

void DoubleClickCell(QTableView* view, int row, int column) {
  const QRect r = view->visualRect(view->model()->index(row, column));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  test::Settle();
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  test::Settle();
}

// Types text key by key into a box, as the operator does (any script).
void TypeInto(QWidget* box, const QString& text) {
  box->setFocus();
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &press);
  }
}

void Click(QWidget* w) {
  // A check box reacts on its box and caption, at its left.
  const QPoint at = qobject_cast<QCheckBox*>(w) ? QPoint(8, w->height() / 2) : w->rect().center();
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
  test::Settle();
}

TEST(MenusWindow, EveryItemReachesItsOperation) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  ASSERT_TRUE(WriteTextLines(f.Home() / "Vetrix.ini",
                             {"[程序参数]", "公司网址=https://example.org/", "联系网址=https://example.org/contact"}));
  TProgram program;
  TDataInput* w = program.DataInput();
  test::Settle();

  // Every file dialog is cancelled: the command asked and changed nothing.
  struct Case {
    const char* item;
    const char* kind;   // what the services were asked
    const char* title;  // the dialog's title (file dialogs)
    const char* text;   // the dialog's filter, or what the shell opened
  };
  const Case cases[] = {
      {"Excel1", "open", kXmlOpenTitle, kExcelOpenFilter},
      {"H3", "open", kXmlOpenTitle, kExcelOpenFilter},
      {"N25", "open", kXmlOpenTitle, kPartnerFilter},
      {"XMLX2", "open", kXmlOpenTitle, kXmlFilter},
      {"ExcelE1", "save", kXmlSaveTitle, kExcelFilter},
      {"XMLX1", "save", kXmlExportTitle, kXmlFilter},
      {"N26", "shell", "", "https://example.org/"},
      {"N27", "shell", "", "https://example.org/contact"},
  };
  for (const Case& c : cases) {
    QAction* a = w->Action(c.item);
    ASSERT_NE(a, nullptr) << c.item;
    EXPECT_TRUE(a->isVisible()) << c.item;
    EXPECT_TRUE(a->isEnabled()) << c.item;
    f.fake.Clear();
    f.fake.fileRequests.clear();
    a->trigger();
    ASSERT_EQ(f.fake.records.size(), 1u) << c.item << ": " << f.fake.LastMessage();
    EXPECT_EQ(f.fake.records[0].kind, c.kind) << c.item;
    if (f.fake.records[0].kind == "shell") {
      EXPECT_EQ(f.fake.records[0].text, c.text) << c.item;
    } else {
      ASSERT_EQ(f.fake.fileRequests.size(), 1u) << c.item;
      EXPECT_EQ(f.fake.fileRequests[0].title, c.title) << c.item;
      EXPECT_EQ(f.fake.fileRequests[0].filter, c.text) << c.item;
    }
  }
  EXPECT_TRUE(w->Action("H1")->isVisible());

  // The guide: reported while it is missing, opened once it is there.
  const std::filesystem::path guide = f.Home() / "Help" / std::filesystem::path(u8"岚晶玻璃优化排版软件快速入门.doc");
  const std::u8string guideName = guide.u8string();
  const std::string guidePath(guideName.begin(), guideName.end());
  f.fake.Clear();
  w->Action("N28")->trigger();
  EXPECT_EQ(f.fake.LastMessage(), "帮助文件不存在：" + guidePath);
  std::filesystem::create_directories(guide.parent_path());
  std::ofstream(guide) << "guide";
  f.fake.Clear();
  w->Action("N28")->trigger();
  ASSERT_EQ(f.fake.records.size(), 1u);
  EXPECT_EQ(f.fake.records[0].kind, "shell");
  EXPECT_EQ(f.fake.records[0].text, guidePath);

  // 关于: the About box; the input window waits, the address opens the maker's page.
  w->Action("N19")->trigger();
  auto* about = qobject_cast<TAboutForm*>(Forms().Dialog(DialogForm::AboutForm));
  ASSERT_NE(about, nullptr);
  test::Settle();
  EXPECT_TRUE(about->isVisible());
  EXPECT_FALSE(w->isEnabled());
  EXPECT_EQ(about->windowTitle(), U8("关于岚晶(Korvenex)"));
  EXPECT_EQ(qobject_cast<QLabel*>(about->Control("StaticText1"))->text(), U8("岚晶玻璃优化排版软件1.0"));
  f.fake.Clear();
  Click(about->Control("Label3"));
  ASSERT_EQ(f.fake.records.size(), 1u);
  EXPECT_EQ(f.fake.records[0].text, "https://example.org/");
  Click(about->Control("Button1"));
  EXPECT_FALSE(about->isVisible());
  EXPECT_TRUE(w->isEnabled());
  App().WorkSheet.Modified = false;
}

TEST(MenusWindow, WithoutUsableAddressesTheWebItemsAreDisabled) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  // A settings file cannot make the menu open a local program.
  ASSERT_TRUE(WriteTextLines(f.Home() / "Vetrix.ini", {"[程序参数]", "联系网址=file:///usr/bin/xterm"}));
  TProgram program;
  TDataInput* w = program.DataInput();
  TMainGraph* main = program.MainGraph();
  test::Settle();
  for (const char* item : {"N26", "N27"}) {
    EXPECT_TRUE(w->Action(item)->isVisible()) << item;
    EXPECT_FALSE(w->Action(item)->isEnabled()) << item;
  }

  // The About box of the result window: no address to show; closing it leaves
  // both main windows enabled and the input window hidden.
  App().Machine.MachineType = 10001;
  main->SetResultMode();
  main->show();
  w->hide();
  test::Settle();
  ASSERT_TRUE(main->Action("A3")->isVisible());
  ASSERT_TRUE(main->Action("A3")->isEnabled());
  main->Action("A3")->trigger();
  auto* about = qobject_cast<TAboutForm*>(Forms().Dialog(DialogForm::AboutForm));
  ASSERT_NE(about, nullptr);
  test::Settle();
  EXPECT_FALSE(main->isEnabled());
  EXPECT_FALSE(about->Control("Label3")->isVisible());
  Click(about->Control("Button1"));
  EXPECT_TRUE(main->isEnabled());
  EXPECT_TRUE(w->isEnabled());
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(f.fake.records.empty()) << f.fake.LastMessage();
  main->hide();
  App().WorkSheet.Modified = false;
}

TEST(MenusWindow, PasteReplacesTheOrderWithTheCopiedRows) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* w = program.DataInput();
  test::Settle();
  TDataSet& pieces = program.Use_Module()->ADOUsePeiceTable;
  auto* paste = w->Control<QPushButton>("Button30");
  ASSERT_TRUE(paste->isVisible());
  ASSERT_TRUE(paste->isEnabled());

  // A range copied from a spreadsheet with its heading line: an empty line is
  // passed over, a line without sizes is left out and named, a line of twenty
  // values gives its first fifteen. Its shape text (9) stays behind: a line
  // carries no shape, and the piece comes in as a rectangle, named as such.
  f.fake.clipboard =
      "长度\t宽度\t数量\t客户名称\t订单号\r\n"
      "1200\t800\t3\t华东\tA-1\r\n"
      "\r\n"
      "600\t400\t2\r\n"
      "abc\t1\t1\r\n"
      "1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14\t15\t16\t17\t18\t19\t20\r\n";
  Click(paste);
  // The order was empty: nothing to ask about.
  ASSERT_EQ(f.fake.records.size(), 1u);
  EXPECT_EQ(f.fake.records[0].kind, "message");
  EXPECT_EQ(f.fake.records[0].text,
            std::string(kPasteSkippedText) + "5\n订单材料有 1 行的异形没有导入,按矩形导入：6");
  EXPECT_EQ(Pieces(pieces), "1:1200x800x3 华东|A-1||||; 2:600x400x2 |||||; 3:1x2x3 4|5|6|7|8|; ");
  ExpectNumberedAndSelected(pieces);
  EXPECT_EQ(w->Control<QLabel>("Label31")->text(), "8");

  // A copy without a heading line keeps its first row. The order now holds
  // pieces: Cancel keeps them, OK replaces them.
  f.fake.clipboard = "2000\t1000\t1\t西南\n1500\t700\t4\n";
  f.fake.Clear();
  f.fake.questionAnswers = {false};
  Click(paste);
  ASSERT_EQ(f.fake.records.size(), 1u);
  EXPECT_EQ(f.fake.records[0].kind, "question");
  EXPECT_EQ(f.fake.records[0].text, kPasteReplaceText);
  EXPECT_EQ(Pieces(pieces), "1:1200x800x3 华东|A-1||||; 2:600x400x2 |||||; 3:1x2x3 4|5|6|7|8|; ");
  f.fake.Clear();
  Click(paste);
  EXPECT_EQ(Pieces(pieces), "1:2000x1000x1 西南|||||; 2:1500x700x4 |||||; ");
  ExpectNumberedAndSelected(pieces);
  EXPECT_EQ(w->Control<QLabel>("Label31")->text(), "5");

  // Nothing to paste, or too much: said, and the order stays as it is.
  struct Refused {
    std::string clipboard;
    const char* message;
  };
  const Refused refused[] = {
      {"长度\t宽度\t数量", kPasteNothingText},
      {"", kPasteNothingText},
      {"0\t800\t3\n", kPasteNothingText},
      {std::string(kMaxPasteBytes + 1, '1'), kPasteTooLargeText},
  };
  for (const Refused& r : refused) {
    f.fake.Clear();
    f.fake.clipboard = r.clipboard;
    Click(paste);
    EXPECT_EQ(f.fake.LastMessage(), r.message) << r.clipboard.substr(0, 20);
    EXPECT_EQ(Pieces(pieces), "1:2000x1000x1 西南|||||; 2:1500x700x4 |||||; ");
  }
  App().WorkSheet.Modified = false;
}

// A range copied from a spreadsheet whose cells hold a line break, a TAB or
// a quote: the spreadsheet quotes such a cell ("华东<LF>玻璃", quotes inside
// doubled), and the paste takes it as one cell of its row. A line break in a
// cell becomes a blank, as in every text of an order; a row left out is named
// by its row in the range, not by a line of the text.
TEST(MenusWindow, PasteTakesQuotedCellsAsTheSpreadsheetWroteThem) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* w = program.DataInput();
  test::Settle();
  TDataSet& pieces = program.Use_Module()->ADOUsePeiceTable;
  f.fake.clipboard =
      "长度\t宽度\t数量\t客户名称\t订单号\t代码\t铁架号\t备注\r\n"
      "1200\t800\t3\t\"华东\n玻璃\"\tA-1\r\n"
      "600\t400\t2\t\"西\t南\"\t\t\t\t\"12\"\"厚\"\r\n"
      "abc\t1\t1\t\"行\r\n下\"\r\n"
      "900\t300\t1\t\"\"\"王\"\"\"\t\t\t\t\"两行\r\n备注\"";
  Click(w->Control<QPushButton>("Button30"));
  ASSERT_EQ(f.fake.records.size(), 1u);
  EXPECT_EQ(f.fake.records[0].text, std::string(kPasteSkippedText) + "4");
  EXPECT_EQ(Pieces(pieces),
            "1:1200x800x3 华东 玻璃|A-1||||; 2:600x400x2 西\t南||||12\"厚|; "
            "3:900x300x1 \"王\"||||两行 备注|; ");
  ExpectNumberedAndSelected(pieces);
  // The grid shows each cell whole in its own column.
  auto* grid = w->Control<QTableView>("PeiceDBGridEh");
  test::Settle();
  EXPECT_EQ(grid->model()->index(0, 2).data().toString().toStdString(), "华东 玻璃");
  EXPECT_EQ(grid->model()->index(0, 6).data().toString().toStdString(), "A-1");
  EXPECT_EQ(grid->model()->index(2, 2).data().toString().toStdString(), "\"王\"");
  EXPECT_EQ(grid->model()->index(2, 12).data().toString().toStdString(), "两行 备注");
  App().WorkSheet.Modified = false;
}

TEST(MenusWindow, RecordViewsEditTheCurrentRow) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* w = program.DataInput();
  test::Settle();
  TDataSet& pieces = program.Use_Module()->ADOUsePeiceTable;
  TDataSet& sheets = program.Use_Module()->ADOMetalTable;
  f.fake.clipboard = "1200\t800\t3\n600\t400\t2\n900\t300\t1\n";
  Click(w->Control<QPushButton>("Button30"));
  ASSERT_EQ(Pieces(pieces), "1:1200x800x3 |||||; 2:600x400x2 |||||; 3:900x300x1 |||||; ");

  // The overview page's piece grid: a double-click on the second row.
  w->PageControl()->setCurrentIndex(2);
  test::Settle();
  auto* grid = w->Control<QTableView>("DBGridEh2");
  DoubleClickCell(grid, 1, 3);
  auto* view = qobject_cast<TRecordView*>(Forms().Dialog(DialogForm::PeiceData));
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isVisible());
  EXPECT_FALSE(w->isEnabled());
  EXPECT_EQ(view->windowTitle(), U8("要切割尺寸数据"));
  auto text = [&view](const char* field) {
    QWidget* c = view->FieldControl(field);
    if (auto* e = qobject_cast<QLineEdit*>(c)) return e->text().toStdString();
    return qobject_cast<QLabel*>(c)->text().toStdString();
  };
  EXPECT_EQ(text("No"), "2");
  EXPECT_EQ(text("Length"), "600");
  EXPECT_TRUE(qobject_cast<QLineEdit*>(view->FieldControl("WarpL+"))->isReadOnly());

  // A new length, then 后一个: the row keeps it, the view and the grid move on.
  auto* length = qobject_cast<QLineEdit*>(view->FieldControl("Length"));
  length->setFocus();
  length->selectAll();
  QTest::keyClicks(length, "650");
  Click(view->Control("Button3"));
  EXPECT_EQ(text("No"), "3");
  EXPECT_EQ(grid->currentIndex().row(), 2);
  EXPECT_EQ(Pieces(pieces), "1:1200x800x3 |||||; 2:650x400x2 |||||; 3:900x300x1 |||||; ");

  // 最前面 and 前一个 on the first row, 最后面 on the last change nothing.
  Click(view->Control("Button1"));
  EXPECT_EQ(text("No"), "1");
  Click(view->Control("Button1"));
  Click(view->Control("Button2"));
  EXPECT_EQ(text("No"), "1");
  Click(view->Control("Button4"));
  const std::string last = std::to_string(pieces.RecordCount());
  EXPECT_EQ(text("No"), last);
  Click(view->Control("Button4"));
  EXPECT_EQ(text("No"), last);

  // 确   定 and 退   出 alike: an edit made in the view stays in its row.
  for (const auto& [button, customer] : {std::pair{"Button5", "确定的客户"}, {"Button6", "退出的客户"}}) {
    if (view->isVisible()) {
      Click(view->Control("Button1"));
    } else {
      DoubleClickCell(grid, 0, 3);
      view = qobject_cast<TRecordView*>(Forms().Dialog(DialogForm::PeiceData));
      ASSERT_NE(view, nullptr);
    }
    EXPECT_EQ(text("No"), "1");
    auto* edit = qobject_cast<QLineEdit*>(view->FieldControl("Custmer"));
    edit->setFocus();
    edit->selectAll();
    TypeInto(edit, QString::fromUtf8(customer));
    Click(view->FieldControl("Selected"));
    Click(view->Control(button));
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(w->isEnabled());
    pieces.First();
    EXPECT_EQ(pieces.AsString("Custmer"), customer);
    EXPECT_EQ(pieces.AsBoolean("Selected"), std::string_view(button) == "Button6");
  }

  // A view freed while open, as the next dialog's opener frees it, keeps what
  // was typed and leaves the input window usable.
  DoubleClickCell(grid, 2, 3);
  view = qobject_cast<TRecordView*>(Forms().Dialog(DialogForm::PeiceData));
  ASSERT_NE(view, nullptr);
  TypeInto(view->FieldControl("Remark"), QString::fromUtf8("加急"));
  Forms().FreeDialogForms();
  ASSERT_TRUE(pieces.MoveTo(2));
  EXPECT_EQ(pieces.AsString("Remark"), "加急");
  EXPECT_TRUE(w->isEnabled());

  // The stock-sheet grid of the order page: the view fills the empty first row.
  w->PageControl()->setCurrentIndex(0);
  test::Settle();
  DoubleClickCell(w->Control<QTableView>("MaterialDBGridEh"), 0, 2);
  auto* material = qobject_cast<TRecordView*>(Forms().Dialog(DialogForm::MaterialData));
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(Forms().Dialog(DialogForm::PeiceData), nullptr);
  EXPECT_EQ(material->windowTitle(), U8("切割原片数据"));
  for (const auto& [field, typed] : {std::pair{"Length", "2440"}, {"Width", "1830"}, {"Quantity", "5"},
                                     {"Type", "白玻"}}) {
    TypeInto(material->FieldControl(field), QString::fromUtf8(typed));
  }
  Click(material->FieldControl("M_Stay"));
  Click(material->Control("Button5"));
  EXPECT_TRUE(w->isEnabled());
  sheets.First();
  EXPECT_EQ(sheets.AsString("Length") + "x" + sheets.AsString("Width") + "x" + sheets.AsString("Quantity") +
                sheets.AsString("Type"),
            "2440x1830x5白玻");
  EXPECT_TRUE(sheets.AsBoolean("M_Stay"));
  EXPECT_TRUE(f.fake.Messages().empty()) << f.fake.LastMessage();
  App().WorkSheet.Modified = false;
}

}  // namespace
}  // namespace vetrix
