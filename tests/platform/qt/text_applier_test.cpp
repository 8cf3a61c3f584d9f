// The one applier of the windows' language texts: which lines it takes, and
// that it shows them as plain text.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMainWindow>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

#include "platform/Language.h"
#include "platform/qt/TextApplier.h"

namespace vetrix {
namespace {

using P = TTextProperty;

// A window with one control of every kind the tables name.
struct Window {
  // Every control gets the object name its entry in kEntries uses. The tab page is built without a
  // parent and addTab takes it over. The tool button is the one the bar made for the action, named
  // through widgetForAction. The view's model has no rows and two headed columns, and the grid has
  // a single item, at row 0, column 1.
  Window() {
    window.setWindowTitle("title");
    auto* central = new QWidget(&window);
    window.setCentralWidget(central);
    auto* label = new QLabel("label", central);
    label->setObjectName("Label1");
    auto* button = new QPushButton("button", central);
    button->setObjectName("Button1");
    auto* group = new QGroupBox("group", central);
    group->setObjectName("GroupBox1");
    auto* tabs = new QTabWidget(central);
    auto* page = new QWidget;
    page->setObjectName("TabSheet1");
    tabs->addTab(page, "page");
    QMenu* menu = window.menuBar()->addMenu("menu");
    menu->menuAction()->setObjectName("F1");
    QAction* item = menu->addAction("item");
    item->setObjectName("N1");
    auto* bar = window.addToolBar("bar");
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* tool = bar->addAction("hint");
    tool->setToolTip("hint");
    bar->widgetForAction(tool)->setObjectName("ToolButton1");
    auto* view = new QTableView(central);
    view->setObjectName("DBGridEh1");
    auto* model = new QStandardItemModel(0, 2, view);
    model->setHorizontalHeaderLabels({"c0", "c1"});
    view->setModel(model);
    auto* grid = new QTableWidget(3, 2, central);
    grid->setObjectName("StringGrid1");
    grid->setItem(0, 1, new QTableWidgetItem("h1"));
  }
  // Reads back whichever text of the control the entry's property selects.
  QString Text(const TTextEntry& e) { return CurrentText(window, e); }
  QMainWindow window;
};

// Ids run 1 to 10 in order, so kEntries[i] has Id i + 1: kEntries[1] is Label1 and kEntries[7] is
// ToolButton1. The grid entries also name column 1.
constexpr TTextEntry kEntries[] = {
    {1, ""},          {2, "Label1"},           {3, "Button1"},
    {4, "GroupBox1"}, {5, "TabSheet1"},        {6, "F1", P::MenuCaption},
    {7, "N1", P::MenuCaption},                 {8, "ToolButton1", P::Hint},
    {9, "DBGridEh1", P::ColumnTitle, 1},       {10, "StringGrid1", P::HeaderCell, 1},
};

TEST(TextApplier, EveryKindOfControlTakesItsLineOfTheColumn) {
  Window w;
  TLanguageTable table;
  std::vector<std::string> lines;
  // For id 3 the line is "*3*x*zh3*tw3*en3*". Column 2 takes "en3", so columns count the text
  // fields from 0. The name field "x" matches no control, yet every control changes, so entries
  // are found by their id.
  for (const TTextEntry& e : kEntries)
    lines.push_back("*" + std::to_string(e.Id) + "*x*zh" + std::to_string(e.Id) + "*tw*en" +
                    std::to_string(e.Id) + "*");
  table.LoadLines(lines);
  ApplyTexts(w.window, kEntries, table, 2);
  for (const TTextEntry& e : kEntries)
    EXPECT_EQ(w.Text(e), QString("en%1").arg(e.Id)) << e.Id;
  // The tool button's tool tip changes as well as the text CurrentText reads for a Hint.
  EXPECT_EQ(w.window.findChild<QToolButton*>("ToolButton1")->toolTip(), "en8");
}

// Which line leaves the control as it is, and which changes it.
TEST(TextApplier, OnlyATextOfTheColumnChangesTheControl) {
  // An empty text at the column clears the label, while a missing field or a missing line leaves
  // "label" as the Window made it.
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    const char* label;  // Label1 after switching to column 2
  } cases[] = {
      {"a full line", {"*2*Label1*标签*標籤*Label*"}, "Label"},
      {"a line short of the column", {"*2*Label1*标签*標籤*"}, "label"},
      {"a table ending before the id", {"*1*Caption*a*b*c*"}, "label"},
      {"a missing line below the last id", {"*1*Caption*a*b*c*", "*3*Button1*a*b*c*"}, "label"},
      {"an empty text", {"*2*Label1*标签*標籤**"}, ""},
  };
  for (const Case& c : cases) {
    Window w;
    TLanguageTable table;
    table.LoadLines(c.lines);
    ApplyTexts(w.window, kEntries, table, 2);
    EXPECT_EQ(w.Text(kEntries[1]), QString::fromUtf8(c.label)) << c.name;
  }
}

TEST(TextApplier, TextsAreShownAsPlainTextNeverAsMarkup) {
  Window w;
  TLanguageTable table;
  table.LoadLines({"*2*Label1*<b>粗</b>*<b>粗</b>*<b>bold</b>*",
                   "*8*ToolButton1*<i>a</i>*<i>a</i>*<i>tip</i>*"});
  ApplyTexts(w.window, kEntries, table, 2);
  auto* label = w.window.findChild<QLabel*>("Label1");
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  // The label is switched to plain text, so the tags show as written instead of being drawn bold.
  EXPECT_EQ(label->text(), "<b>bold</b>");
  EXPECT_EQ(w.Text(kEntries[7]), "<i>tip</i>");
  // The tool tip shows the tags as they are written.
  const QString tip = w.window.findChild<QToolButton*>("ToolButton1")->toolTip();
  // The tool tip holds the tags escaped as entities, so Qt shows them literally.
  EXPECT_TRUE(tip.contains("&lt;i&gt;tip&lt;/i&gt;")) << tip.toStdString();
}

}  // namespace
}  // namespace vetrix
