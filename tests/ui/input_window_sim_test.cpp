// The input window through simulated days of an operator at the keyboard:
// keys, clicks, pastes and ways out over every grid of the work sheet and
// the stores, in the real window offscreen. After every way out each value
// the grids show is in the saved work sheet (or the program asked) and in
// the store's database; after a value a cell refused the keyboard is back in
// that cell with what was typed; typed keys land in the cell that has the
// keyboard (in an empty grid, the cell clicked). The day also gives every
// command the window holds (menu items with the mouse, tool buttons, their
// shortcuts, the pages' buttons and the navigators', the shape library's
// dialogs with 加入订单), found by walking the window's widgets, clicks
// one of the controls of the window or dialog a command opened, and uses
// 选用 of common sizes. A command given while a value is being typed acts
// after the value is taken: the value is then in its own cell of its own
// row, or the cell refused it and said so. After each command no row shown
// before changed unless the command is one that rewrites rows (客户归类 only
// orders the pieces and 尺寸归类 adds up the counts of equal sizes, each
// after taking the value being typed; 复原 brings back only what the last
// delete, cut or paste of its grid's table took away and keeps every value
// typed since in the other rows), a row 选用 fills carries the default
// grinding, and after 保存 the keyboard stands where it was or, when its
// question about an incomplete row was cancelled, in that row; a command of
// the menus or the tool bar that does not act on the rows leaves every
// grid's cursor on its row and in its column, unless the program said why it
// put the keyboard elsewhere; a range of
// cells pasted into a cell never stays in it as one text. A value being
// typed is also mended with the cell editor's own bindings of the platform
// (found at run time): each does in the cell what it does in a line edit,
// the cell stays open, and no other row changes; the menus' shortcuts other
// than the clipboard and delete keys reach the window from an open cell,
// whatever the editor binds them to: one pressed there runs its command
// whenever the command is enabled, and does nothing in the cell when it is
// shut off. Copies from a spreadsheet and the
// window's own row copy come in either order before Ctrl+V on a cell not
// opened: a spreadsheet's copy made last is what goes in (or is refused,
// saying why), never the row. One day in three ends with a run's result
// window over the input window: a count typed into a store's row behind it,
// then one of the result window's commands (found in that window; 余料入库
// and 材料仓库减数 most, their dialog or question answered 确定 or 取消):
// the count stands in its row with the store's cursor on it, and a store the
// command wrote holds it; or the cell refused it, said so, and stays open
// with it, the command doing nothing.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeySequence>
#include <QLineEdit>
#include <QMetaEnum>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>

#include <unistd.h>

#include "MenuClicks.h"
#include "OperatorDay.h"
#include "UiFixture.h"
#include "app/Application.h"
#include "common/SimulatedDay.h"
#include "orderdata/Use_Module.h"
#include "platform/DataSet.h"
#include "platform/Database.h"
#include "platform/qt/DBNavigator.h"
#include "platform/qt/DataSetModel.h"
#include "ui/Forms.h"
#include "ui/InputData.h"
#include "ui/MainGraph.h"
#include "ui/Program.h"
#include "ui/ShapeLibrary.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

// An editable grid, the page it stands on and the columns the day types into.
struct TSimGrid {
  const char* name;
  const char* page;
  bool workSheet;  // its rows are the work sheet's (else a store's, in the database)
  std::vector<int> columns;
};
const std::vector<TSimGrid>& Grids() {
  static const std::vector<TSimGrid> grids = {
      {"PeiceDBGridEh", "TabSheet1", true, {2, 3, 4, 5, 6}},
      {"MaterialDBGridEh", "TabSheet1", true, {2, 3, 4, 7, 8}},
      {"WareHouseDBGridEh", "TabSheet2", false, {5, 6, 7, 8, 11, 12}},
      {"DBGridEh1", "TabSheet3", true, {3, 4, 5, 7}},
      {"DBGridEh2", "TabSheet3", true, {2, 3, 4, 5}},
      {"RemainDBGridEh", "TabSheet5", false, {5, 6, 7, 11, 12}},
      {"SmallDBGridEh", "TabSheet8", false, {2, 5, 6, 7}},
  };
  return grids;
}
// The grids whose rows are compared: one per table.
constexpr int kCompared[] = {0, 1, 2, 5, 6};

enum class Kind {
  Click, Type, Paste, Key, Page, Save, Optimise, Exit, CloseBox, ExitButton, New, Open,
  Command,   // a menu item, tool button or page button of the window, by name
  Shape,     // a shape library button, then 加入订单 in its dialog and the dialog closed
  UseSmall,  // 常用尺寸: tick a row's 选用, then the page's 选用 button
  Begin,     // a piece row begun: the first spare row's length typed, then Tab
  EditorKey, // a binding of the cell editor on this platform that changes its text (text: the keys)
  // A spreadsheet's copy and the window's row copy (Ctrl+C on the cell) in
  // the order `key` says, then Ctrl+V on the cell not opened (a cell being
  // typed is left with Tab first; one that refuses its value ends it)
  PasteLast,
};

// How the operator gives a command.
enum class Way { MenuItem, ToolButton, Shortcut, Button };

// The day's last action may be followed by the result window brought up
// over the input window: a count typed into a row of a store's page (its
// cell left open, or Tab and the row not yet posted), Alt+Tab to the result
// window, one of its commands (found in the window), Alt+Tab back.
struct TResultScene {
  bool on = false;
  int store = 2;         // the grid typed into: the sheets' store or the remainders'
  std::string count;     // what is typed into the row's 数量
  bool tab = false;      // Tab after it (the row not yet posted)
  std::string command;   // the result window's action, by its name
  bool dialogFirst = false;  // 余料入库: its dialog opened before the count is typed
  bool confirm = true;       // 余料入库's dialog, 材料仓库减数's question: 确定 (else 取消)
};

struct Action {
  Kind kind = Kind::Key;
  int grid = 0;    // Click
  int row = 0;     // Click, UseSmall (past the last row: the last row)
  int column = 0;  // Click: index into the grid's columns; Page: the tab
  std::string text;  // Type, Paste; Command: the command's name; Shape: the button's
  int key = 0;       // Key; Save: the answer to the question about an incomplete row (1 OK); Command: the Way
  int sub = 0;       // Command: 0 none, else which control of a window it opened is clicked (modulo their number)
  TResultScene result;  // played after the action and its checks
};

// The commands of the input window as a program's window holds them: every
// visible menu item, each by every way it can be given (the menu with the
// mouse, its tool button, its shortcut), and every button of its pages and
// their navigators, found by walking the window once; the shape library's
// buttons apart. The 优  化 and 退 出 buttons are ways out of their own.
struct TCommand {
  std::string name;     // the action's or the button's object name
  std::string caption;  // what the operator reads on it
  Way way = Way::Button;
};
struct TCommands {
  std::vector<TCommand> commands;
  // The commands of the menus and the tool bar, of the pages' buttons and of
  // the navigators (indexes into `commands`), drawn 5 : 3 : 2; and those at
  // hand while typing: by a tool button, by a shortcut that reaches the
  // window from an open cell (one the cell keeps for its text, as Ctrl+C,
  // is no command there).
  std::vector<int> groups[5];
  std::vector<std::string> shapes;
  // The cell editor's own bindings on this platform that change its text and
  // are no command's shortcut (delete a word, the rest of the line, a
  // character ...), found by pressing every binding of the platform's
  // standard keys in a line edit.
  std::vector<QKeySequence> editorKeys;
  // The result window's commands the operator reaches there (menu items and
  // tool buttons) but 退出, which ends the window: by their names.
  std::vector<std::string> resultCommands;
};
const TCommands& WindowCommands();

// Commands that rewrite, sort, renumber, replace or fill rows by their nature:
// the rows shown may change. After any other command every row shown before
// shows what it did.
bool RewritesRows(const std::string& name) {
  static const std::set<std::string> rewriting = {
      "N1", "N2", "N7", "N9", "N10", "N11", "N13", "N14",           // work sheets, row commands
      "Excel1", "N25", "XMLX2", "H3", "Button30",                    // imports and the pasted order
      "Button16", "Button19",                                        // 客户归类, 尺寸归类
      "Button7", "Button8", "Button9", "Button10", "Button11", "Button12", "Button14",  // sorts
      "Button20", "Button21", "Button27",                            // merges
      "Button18", "Button22",                                        // store imports
      "Button6", "Button24",                                         // stock and remainders into the sheets
      "Button13",                                                    // a work sheet of the register
  };
  // A navigator's 插入, 删除 and 取消编辑 (an inserted row goes).
  return rewriting.count(name) > 0 || name.ends_with("/4") || name.ends_with("/5") || name.ends_with("/8");
}

const char* const kNumbers[] = {"2440", "1830", "1200", "800", "600", "7", "9", "2", "20", "5"};
const char* const kTexts[] = {"华东", "甲店", "A7"};
// Texts a cell refuses typed: a decimal comma, a size no sheet has.
const char* const kRefusedTyped[] = {"7,5", "2500"};
const char* const kRefused[] = {"1,600", "2500", "99999999999"};
// Cells copied from a customer's workbook: rows of TAB-separated cells.
const char* const kRange = "绿洲办公\t1850\t1220\t2\n华东\t900\t600\t3\n";
const int kKeys[] = {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Left, Qt::Key_Right,
                     Qt::Key_Up,  Qt::Key_Down,    Qt::Key_Escape};
const char* const kPages[] = {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet5", "TabSheet8"};
// The copies of a PasteLast, in their order.
enum { kSpreadsheetOnly, kRowThenSpreadsheet, kSpreadsheetThenRow };

Action DrawAction(std::mt19937_64& rng, const std::vector<Action>& day) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); };
  Action a;
  int r = pick(100);
  // A half-finished edit (typed, pasted, a row begun, or a value confirmed
  // with Tab or Return in a row not left) is followed three times in four,
  // a value still being typed seven times in eight, by a command (most often
  // one at hand: a shortcut, or a tool button), a shape, 选用, 保存 or a
  // way out. A click into a cell is followed half the time by typing into
  // it, as an operator clicks a cell to type there.
  bool followUp = false, typing = false;
  if (!day.empty()) {
    const Action& last = day.back();
    typing = last.kind == Kind::Type;
    if (last.kind == Kind::Click && pick(2) == 0) r = 20 + pick(24);
    const bool halfFinished = last.kind == Kind::Type || last.kind == Kind::Paste || last.kind == Kind::Begin ||
                              (last.kind == Kind::Key && (last.key == Qt::Key_Tab || last.key == Qt::Key_Backtab ||
                                                          last.key == Qt::Key_Return));
    followUp = halfFinished && (last.kind == Kind::Type ? pick(8) != 0 : pick(4) != 0);
    if (followUp) {
      const int f = pick(100);
      r = f < 60 || (typing && pick(4) == 0) ? 62 : f < 70 ? 80 : f < 75 ? 85 : 88 + pick(12);
    }
  }
  // A value being typed is mended with a binding of the cell editor once in six.
  if (typing && !WindowCommands().editorKeys.empty() && pick(6) == 0) {
    const std::vector<QKeySequence>& keys = WindowCommands().editorKeys;
    a.kind = Kind::EditorKey;
    a.text = keys[static_cast<std::size_t>(pick(static_cast<int>(keys.size())))].toString().toStdString();
    return a;
  }
  if (r < 20) {
    a.kind = Kind::Click;
    // The order's grids most, as an operator's day goes: pieces 3 in 10, stock sheets 2 in 10.
    const int g = pick(10);
    a.grid = g < 3 ? 0 : g < 5 ? 1 : g - 3;
    a.row = pick(3);
    a.column = pick(static_cast<int>(Grids()[static_cast<std::size_t>(a.grid)].columns.size()));
  } else if (r < 44) {
    a.kind = Kind::Type;
    const int t = pick(20);
    a.text = t < 14 ? kNumbers[pick(10)] : t < 18 ? kTexts[pick(3)] : kRefusedTyped[pick(2)];
  } else if (r < 48) {
    a.kind = pick(2) == 0 ? Kind::Paste : Kind::PasteLast;
    a.text = pick(4) == 0 ? kRange : kRefused[pick(3)];
    a.key = pick(3);  // PasteLast: kSpreadsheetOnly, kRowThenSpreadsheet, kSpreadsheetThenRow
  } else if (r < 58) {
    a.kind = Kind::Key;
    a.key = kKeys[pick(8)];
  } else if (r < 60) {
    a.kind = Kind::Page;
    a.column = pick(5);
  } else if (r < 62) {
    a.kind = Kind::Begin;
    a.text = kNumbers[pick(5)];
  } else if (r < 80) {
    const TCommands& c = WindowCommands();
    a.kind = Kind::Command;
    const int g = pick(10);
    const std::vector<int>& group =
        followUp && pick(4) != 0 ? c.groups[pick(typing ? 5 : 3) == 0 ? 3 : 4] : c.groups[g < 5 ? 0 : g < 8 ? 1 : 2];
    const TCommand& command =
        c.commands[static_cast<std::size_t>(group[static_cast<std::size_t>(pick(static_cast<int>(group.size())))])];
    a.text = command.name;
    a.key = static_cast<int>(command.way);
    a.sub = pick(3) == 0 ? 1 + pick(1000) : 0;
  } else if (r < 85) {
    const TCommands& c = WindowCommands();
    a.kind = Kind::Shape;
    a.text = c.shapes[static_cast<std::size_t>(pick(static_cast<int>(c.shapes.size())))];
  } else if (r < 88) {
    a.kind = Kind::UseSmall;
    a.row = pick(3);
  } else {
    const Kind ways[] = {Kind::Save, Kind::Save, Kind::Optimise, Kind::Exit, Kind::CloseBox,
                         Kind::ExitButton, Kind::New, Kind::Open};
    a.kind = ways[pick(8)];
    a.key = pick(2);
  }
  return a;
}

// Counts typed into a store's row while the result window is up: taken,
// and one a cell refuses.
const char* const kSceneCounts[] = {"7", "12", "7,5"};

// The day's fifteenth action is followed one day in three by the result
// window's scene, drawn from a copy of the day's random source: the actions
// themselves draw as before, so the days listed open alike.
Action Draw(std::mt19937_64& rng, const std::vector<Action>& day) {
  Action a = DrawAction(rng, day);
  const std::vector<std::string>& commands = WindowCommands().resultCommands;
  if (day.size() != 14 || commands.empty()) return a;
  std::mt19937_64 own = rng;
  own.discard(101);
  auto pick = [&](int n) { return static_cast<int>(own() % static_cast<std::uint64_t>(n)); };
  if (pick(3) != 0) return a;
  TResultScene& s = a.result;
  s.on = true;
  s.store = pick(2) == 0 ? 2 : 5;
  s.count = kSceneCounts[pick(3)];
  s.tab = pick(2) == 0;
  // The store commands half the time, else any command the window holds.
  const int c = pick(4);
  s.command = c == 0 ? "N21" : c == 1 ? "N18" : commands[static_cast<std::size_t>(pick(static_cast<int>(commands.size())))];
  s.dialogFirst = s.command == "N21" && pick(2) == 0;
  s.confirm = pick(4) != 0;
  return a;
}

std::string KeyName(int key) {
  switch (key) {
    case Qt::Key_Tab: return "Tab";
    case Qt::Key_Backtab: return "Shift+Tab";
    case Qt::Key_Return: return "Return";
    case Qt::Key_Left: return "Left";
    case Qt::Key_Right: return "Right";
    case Qt::Key_Up: return "Up";
    case Qt::Key_Down: return "Down";
    case Qt::Key_Escape: return "Esc";
  }
  return "?";
}

std::string DescribeAction(const Action& a);
std::string Describe(const Action& a) {
  const std::string action = DescribeAction(a);
  const TResultScene& s = a.result;
  if (!s.on) return action;
  const char* store = s.store == 2 ? "材料仓库" : "余料仓库";
  const std::string typed = std::string("the count of its row No 901 typed \"") + s.count + "\"" + (s.tab ? ", Tab" : ", the cell left open");
  const std::string command = "its command " + s.command + (s.command == "N21" || s.command == "N18" ? s.confirm ? " answered 确定" : " answered 取消" : "");
  return action + "; then a run's result window brought up over the input window, " + store + " page: " +
         (s.dialogFirst ? command + " given (its dialog open), " + typed + ", Alt+Tab back to the dialog"
                        : typed + ", Alt+Tab to the result window, " + command);
}
std::string DescribeAction(const Action& a) {
  const TSimGrid& g = Grids()[static_cast<std::size_t>(a.grid)];
  switch (a.kind) {
    case Kind::Click:
      return std::string("click ") + g.name + " row " + std::to_string(a.row + 1) + " column " +
             std::to_string(g.columns[static_cast<std::size_t>(a.column)]);
    case Kind::Type: return "type \"" + a.text + "\"";
    case Kind::Paste:
      if (a.text == kRange) return "paste two rows of four cells copied from a workbook into the cell (F2, Ctrl+A, Ctrl+V)";
      return "paste \"" + a.text + "\" over the cell (F2, Ctrl+A, Ctrl+V)";
    case Kind::PasteLast: {
      const std::string text = a.text == kRange ? "two rows of four cells" : "\"" + a.text + "\"";
      const std::string copies[] = {"a spreadsheet copies " + text,
                                    "Ctrl+C on the cell (the row copied), then a spreadsheet copies " + text,
                                    "a spreadsheet copies " + text + ", then Ctrl+C on the cell (the row copied)"};
      return copies[a.key] + ", then Ctrl+V on the cell not opened";
    }
    case Kind::Key: return "press " + KeyName(a.key);
    case Kind::Page: return std::string("click the tab of ") + kPages[a.column];
    case Kind::Save:
      return std::string("文件 › 保存") + (a.key ? "" : " (a question about an incomplete row answered Cancel)");
    case Kind::Command: {
      std::string caption, how;
      for (const TCommand& c : WindowCommands().commands)
        if (c.name == a.text && static_cast<int>(c.way) == a.key) caption = c.caption;
      switch (static_cast<Way>(a.key)) {
        case Way::MenuItem: how = "its menu item clicked"; break;
        case Way::ToolButton: how = "its tool button clicked"; break;
        case Way::Shortcut: how = "its shortcut pressed"; break;
        case Way::Button: how = "its button clicked"; break;
      }
      return "the command " + a.text + " (" + caption + "), " + how +
             (a.sub ? ", then control " + std::to_string(a.sub) + " of the window it opened clicked" : "");
    }
    case Kind::Begin: return "click the first spare row's 长度, type \"" + a.text + "\", Tab";
    case Kind::Shape: return "the shape library's " + a.text + ", 加入订单, the dialog closed";
    case Kind::UseSmall: return "常用尺寸: tick 选用 of row " + std::to_string(a.row + 1) + ", the 选用 button";
    case Kind::Optimise: return "优  化, the start dialog left with Esc";
    case Kind::Exit: return "文件 › 退出";
    case Kind::CloseBox: return "the close box";
    case Kind::ExitButton: return "the 退 出 button";
    case Kind::New: return "文件 › 新建";
    case Kind::Open: return "文件 › 打开 the work sheet saved last";
    case Kind::EditorKey: return "press " + a.text + " (a binding of the cell editor)";
  }
  return "?";
}

// What a line edit holding `text`, with the caret and selection of `like`,
// makes of `keys`: the binding's own edit of the text on this platform.
QString PlainEdit(const QLineEdit& like, const QString& text, const QKeySequence& keys) {
  QLineEdit probe(text);
  if (like.hasSelectedText())
    probe.setSelection(like.selectionStart(), static_cast<int>(like.selectedText().size()));
  else
    probe.setCursorPosition(like.cursorPosition());
  QTest::keySequence(&probe, keys);
  return probe.text();
}

// An open cell keeps the clipboard and delete keys of the platform for its
// text, as every text box does; every other shortcut of the menus reaches
// the window from it, whatever the editor binds the key to.
bool CellKeeps(const QKeySequence& keys) {
  for (auto k : {QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste, QKeySequence::Delete})
    if (QKeySequence::keyBindings(k).contains(keys)) return true;
  return false;
}

bool IsWayOut(Kind k) {
  return k == Kind::Exit || k == Kind::CloseBox || k == Kind::ExitButton || k == Kind::New || k == Kind::Open;
}

// Lets the queued steps of the event loop run: posted events and the timers
// due now, round after round, without a fixed wait of its own.
void Settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  QTest::qWait(1);
}
void PressKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, static_cast<Qt::Key>(key), modifiers);
  Settle();
}
void ClickCell(QAbstractItemView* view, int row, int column) {
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                    view->visualRect(view->model()->index(row, column)).center());
  Settle();
}

// Commands that replace, undo, paste over, merge or delete rows by their
// nature: a value typed before them need not stand in its row after them.
bool RewritesValues(const std::string& name) {
  static const std::set<std::string> rewriting = {
      "N1", "N2", "N7", "N11", "N13", "N14",  // work sheets, cut, paste, delete
      "Excel1", "N25", "XMLX2", "H3", "Button30",   // imports and the pasted order
      "Button16", "Button19",                       // 客户归类, 尺寸归类: rows written anew in order, equal sizes added up
      "Button20", "Button21", "Button27",           // merges
      "Button18", "Button22",                       // store imports
      "Button6", "Button24", "Button13",            // rows brought into the sheets
  };
  return rewriting.count(name) > 0 || name.ends_with("/5") || name.ends_with("/8");  // a navigator's 删除, 取消编辑
}

// The row commands that take rows away or write them over: 复原 may bring
// back what they took (剪切, 粘贴, 删除, a navigator's 删除).
bool TakesRows(const std::string& name) {
  return name == "N11" || name == "N13" || name == "N14" || name.ends_with("/5");
}

// 客户归类 and 尺寸归类: the pieces grouped, no row's values but a count changed.
bool GroupsPieces(const std::string& name) { return name == "Button16" || name == "Button19"; }

// Commands that insert a row in place of the current one: it and the rows
// after it move down by one number.
bool RenumbersFromTheRow(const std::string& name) { return name == "N10" || name.ends_with("/4"); }

// A grid's rows by their number: the texts of the day's columns.
using TRows = std::map<std::string, std::vector<std::string>>;

// A value as a number reads it (as a grid shows it with two decimals or
// none; an empty number cell and 0 alike, as a work sheet opened shows a
// trim left empty), else as it is.
std::string Normal(const std::string& v) {
  bool number = false;
  const double x = QString::fromStdString(v).toDouble(&number);
  return !number ? v : x == 0 ? std::string() : QString::number(x, 'g', 15).toStdString();
}
std::vector<std::string> Normal(std::vector<std::string> values) {
  for (std::string& v : values) v = Normal(v);
  return values;
}
// A work sheet's rows as a file holds them: per grid, the rows' values.
using TSheet = std::map<int, std::vector<std::vector<std::string>>>;

bool SameValue(const std::string& a, const std::string& b) {
  if (a == b) return true;
  bool okA = false, okB = false;
  const double x = QString::fromStdString(a).toDouble(&okA), y = QString::fromStdString(b).toDouble(&okB);
  return okA && okB && std::fabs(x - y) < 1e-6;
}

struct World {
  World() {
    // Each day starts from a clean desktop: nothing an earlier day copied or
    // selected is on the clipboard or, where the desktop keeps one, in the
    // selection (a day replayed alone plays as it played in its run).
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear(QClipboard::Clipboard);
    if (clipboard->supportsSelection()) clipboard->clear(QClipboard::Selection);
    w = program.DataInput();
    Settle();
    w->activateWindow();
    (void)QTest::qWaitForWindowActive(w);
    m = program.Use_Module();
    sheet = (f.tmp / "day.wst").string();
    // The work sheet as one opened with a default grinding of 2 and 3, two
    // pieces and a stock sheet, and two common sizes in the store to choose from.
    w->Control<QLineEdit>("Edit2")->setText("2");
    w->Control<QLineEdit>("Edit23")->setText("3");
    using TRow = std::vector<std::pair<const char*, const char*>>;
    auto add = [](TDataSet& t, const TRow& row) {
      t.Append();
      t.Edit();
      for (const auto& [field, text] : row) t.SetString(field, text);
      t.Post();
    };
    add(m->ADOUsePeiceTable, {{"Custmer", "华东"}, {"Length", "1850"}, {"Width", "1220"}, {"Quantity", "2"}});
    add(m->ADOUsePeiceTable, {{"Custmer", "华东"}, {"Length", "600"}, {"Width", "450"}, {"Quantity", "5"}});
    add(m->ADOMetalTable, {{"Length", "2440"}, {"Width", "1830"}, {"Quantity", "20"}});
    add(m->ADOSmallTable, {{"Custmer", "常用"}, {"Length", "900"}, {"Width", "600"}, {"Quantity", "2"}});
    add(m->ADOSmallTable, {{"Length", "450"}, {"Width", "300"}, {"Quantity", "4"}});
    Settle();
    App().WorkSheet.Modified = false;
    saved = SheetRows();
  }
  ~World() {
    if (!w->isVisible()) {
      QTimer::singleShot(0, [] { QCoreApplication::quit(); });
      QApplication::exec();
      return;
    }
    if (Forms().Confirm && Forms().Confirm->isVisible()) Forms().Confirm->close();
    // What the day left being typed is dropped, and the work sheet not saved.
    for (QTableView* view : w->findChildren<QTableView*>())
      for (QWidget* e : view->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) emit view->itemDelegate()->closeEditor(e, QAbstractItemDelegate::RevertModelCache);
    App().WorkSheet.Modified = false;
    f.fake.yesNoCancelAnswers = {0, 0};
    QTimer::singleShot(0, w, [this] {
      w->close();
      // A program that stays (a value it could not take) is left without the loop.
      if (w->isVisible()) QCoreApplication::quit();
    });
    QApplication::exec();
  }

  QTableView* Grid(int i) const { return w->Control<QTableView>(Grids()[static_cast<std::size_t>(i)].name); }
  TDataSetModel* Model(int i) const { return qobject_cast<TDataSetModel*>(Grid(i)->model()); }

  // The open cell editor that has the keyboard, and its grid's index.
  QLineEdit* FocusedEditor(int* grid) const {
    auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!e) return nullptr;
    for (int i = 0; i < static_cast<int>(Grids().size()); ++i)
      if (Grid(i)->isAncestorOf(e)) {
        if (grid) *grid = i;
        return e;
      }
    return nullptr;
  }
  // The grid that has the keyboard (itself or its cell editor); -1 for none.
  int FocusedGrid() const {
    QWidget* fw = QApplication::focusWidget();
    for (int i = 0; i < static_cast<int>(Grids().size()); ++i)
      if (fw && (fw == Grid(i) || Grid(i)->isAncestorOf(fw))) return i;
    return -1;
  }

  // What grid `i` shows in the day's columns, a cell still being typed (in
  // this grid or in another grid of the same table) with the text typed. A
  // piece row showing no more than the customer of the row right above it is
  // a spare row, as a new row starts: the work sheet holds no such row.
  // `openRow`, when given, gets the number the row being typed in is shown
  // under (a number being typed into its 序号 is the row's), empty for none.
  TRows Shown(int i, std::string* openRow = nullptr) const {
    TRows rows;
    TDataSetModel* model = Model(i);
    if (!model) return rows;
    QLineEdit* typing = nullptr;
    int typingRow = -1, typingField = -1;
    for (int j = 0; j < static_cast<int>(Grids().size()); ++j) {
      if (!Model(j) || &Model(j)->DataSet() != &model->DataSet()) continue;
      for (QLineEdit* e : Grid(j)->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) {
          typing = e;
          typingRow = Grid(j)->currentIndex().row();
          typingField = Model(j)->FieldOf(Grid(j)->currentIndex().column());
        }
    }
    auto shown = [&](int r, int c) {
      if (typing && r == typingRow && model->FieldOf(c) == typingField) return typing->text().trimmed().toStdString();
      return model->data(model->index(r, c)).toString().toStdString();
    };
    std::string customerAbove;
    if (openRow) openRow->clear();
    for (int r = 0; r < model->rowCount(); ++r) {
      std::vector<std::string> values;
      bool blank = true;
      for (int c : Grids()[static_cast<std::size_t>(i)].columns) {
        std::string v = shown(r, c);
        if (c != 2 || i != 0) blank = blank && v.empty();
        values.push_back(v);
      }
      if (i == 0) {
        blank = blank && (values[0].empty() || values[0] == customerAbove);
        customerAbove = values[0];
      }
      // The row's number as it will be: a number being typed into 序号 is the row's.
      if (openRow && typing && r == typingRow) *openRow = shown(r, 1);
      if (!blank) rows[shown(r, 1)] = values;
    }
    return rows;
  }
  // What a save of the work sheet writes: the complete rows (length, width
  // and count above 0), as their values (a work sheet opened numbers its rows
  // anew). A row begun but not complete is left out of the file.
  TSheet SheetRows() const {
    TSheet sheet;
    for (int i : {0, 1})
      for (const auto& [no, values] : Shown(i)) {
        const std::size_t length = i == 0 ? 1 : 0;  // the first of the three in the day's columns
        bool complete = true;
        for (std::size_t k = length; k < length + 3; ++k) {
          bool number = false;
          complete = complete && QString::fromStdString(values[k]).toDouble(&number) > 0 && number;
        }
        if (complete) sheet[i].push_back(Normal(values));
      }
    return sheet;
  }
  // The rows `shown` shows that `kept` does not hold, and those it holds but
  // does not show, for a message.
  static std::string NotKept(int i, const TRows& shown, std::vector<std::vector<std::string>> kept) {
    std::string out;
    auto line = [](const std::vector<std::string>& values) {
      std::string l;
      for (const std::string& v : values) l += " \"" + v + "\"";
      return l;
    };
    for (const auto& [no, values] : shown) {
      auto it = std::find(kept.begin(), kept.end(), Normal(values));
      if (it != kept.end())
        kept.erase(it);
      else
        out += std::string("\n  ") + Grids()[static_cast<std::size_t>(i)].name + " row No " + no + " shows" +
               line(values) + ", not kept";
    }
    for (const auto& values : kept)
      out += std::string("\n  ") + Grids()[static_cast<std::size_t>(i)].name + " a row" + line(values) +
             " is kept but not shown";
    return out;
  }

  // What the database holds for store grid `i`, as the grid would show it.
  TRows Stored(int i) const {
    TRows rows;
    TDataSetModel* model = Model(i);
    if (!model) return rows;
    const TTableDef& def = model->DataSet().Def();
    std::string sql = "SELECT " + QuoteIdentifier("No");
    for (int c : Grids()[static_cast<std::size_t>(i)].columns)
      sql += ", " + QuoteIdentifier(def.Fields[static_cast<std::size_t>(model->FieldOf(c))].Name);
    sql += " FROM " + QuoteIdentifier(def.Name);
    std::vector<std::vector<TSqlValue>> result;
    if (!m->ADOConnection.Query(sql, {}, result)) return rows;
    auto text = [](const TSqlValue& v) -> std::string {
      if (std::holds_alternative<std::int64_t>(v)) return std::to_string(std::get<std::int64_t>(v));
      if (std::holds_alternative<double>(v)) return QString::number(std::get<double>(v), 'g', 15).toStdString();
      if (std::holds_alternative<std::string>(v)) return std::get<std::string>(v);
      return "";
    };
    for (const auto& row : result) {
      std::vector<std::string> values;
      for (std::size_t k = 1; k < row.size(); ++k) values.push_back(text(row[k]));
      rows[text(row[0])] = values;
    }
    return rows;
  }

  // Rows of `shown` that `held` does not hold alike (blank rows aside), for a message.
  static std::string Differences(int i, const TRows& shown, const TRows& held) {
    std::string out;
    const auto& columns = Grids()[static_cast<std::size_t>(i)].columns;
    for (const auto& [no, values] : shown) {
      auto it = held.find(no);
      for (std::size_t k = 0; k < values.size(); ++k) {
        const std::string h = it == held.end() ? "(no row)" : it->second[k];
        if (!SameValue(values[k], h))
          out += std::string("\n  ") + Grids()[static_cast<std::size_t>(i)].name + " row No " + no + " column " +
                 std::to_string(columns[k]) + " shows \"" + values[k] + "\", kept: \"" + h + "\"";
      }
    }
    for (const auto& [no, values] : held)
      if (!shown.count(no) && Grids()[static_cast<std::size_t>(i)].workSheet)
        out += std::string("\n  ") + Grids()[static_cast<std::size_t>(i)].name + " row No " + no +
               " is kept but not shown";
    return out;
  }

  bool Refusals(std::size_t from) const {
    for (std::size_t k = from; k < f.fake.records.size(); ++k)
      if (f.fake.records[k].kind == "message" &&
          (f.fake.records[k].title == "数据有效性检查" || f.fake.records[k].title == "修边检查"))
        return true;
    return false;
  }
  // The program told or asked the operator something.
  bool Said(std::size_t from) const {
    for (std::size_t k = from; k < f.fake.records.size(); ++k)
      if (f.fake.records[k].kind == "message" || f.fake.records[k].kind == "question" ||
          f.fake.records[k].kind == "yesnocancel")
        return true;
    return false;
  }
  bool Asked(std::size_t from) const {
    for (std::size_t k = from; k < f.fake.records.size(); ++k)
      if (f.fake.records[k].kind == "yesnocancel") return true;
    return false;
  }

  void Do(const Action& a) {
    switch (a.kind) {
      case Kind::Click: {
        const TSimGrid& g = Grids()[static_cast<std::size_t>(a.grid)];
        w->PageControl()->setCurrentWidget(w->Control(g.page));
        Settle();
        QTableView* view = Grid(a.grid);
        const int column = g.columns[static_cast<std::size_t>(a.column)];
        const int rows = view->model()->rowCount();
        const int row = std::min(a.row, std::max(0, rows - 1));
        QPoint at(view->columnViewportPosition(column) + view->columnWidth(column) / 2,
                  rows > 0 ? view->rowViewportPosition(row) + view->rowHeight(row) / 2
                           : view->verticalHeader()->defaultSectionSize() / 2);
        if (rows == 0) emptyClick = {a.grid, column};
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        Settle();
        break;
      }
      case Kind::Type: test::TypeKeys(w, QString::fromStdString(a.text)); Settle(); break;
      case Kind::Paste:
        QGuiApplication::clipboard()->setText(QString::fromStdString(a.text));
        PressKey(w, Qt::Key_F2);
        PressKey(w, Qt::Key_A, Qt::ControlModifier);
        PressKey(w, Qt::Key_V, Qt::ControlModifier);
        break;
      case Kind::PasteLast: {
        pastedOn = {-1, {}};
        if (FocusedEditor(nullptr)) PressKey(w, Qt::Key_Tab);
        // A value the cell refused keeps it open: the operator mends it first.
        if (FocusedEditor(nullptr)) break;
        if (a.key == kRowThenSpreadsheet) PressKey(w, Qt::Key_C, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText(QString::fromStdString(a.text));
        if (a.key == kSpreadsheetThenRow) PressKey(w, Qt::Key_C, Qt::ControlModifier);
        const int g = FocusedGrid();
        pastedOn = {g, g >= 0 && !FocusedEditor(nullptr) ? Grid(g)->currentIndex() : QModelIndex()};
        PressKey(w, Qt::Key_V, Qt::ControlModifier);
        break;
      }
      case Kind::Key: PressKey(w, a.key); break;
      case Kind::EditorKey:
        QTest::keySequence(w->focusWidget() ? w->focusWidget() : w, QKeySequence(QString::fromStdString(a.text)));
        Settle();
        break;
      case Kind::Page: {
        QTabBar* bar = w->PageControl()->tabBar();
        const int index = w->PageControl()->indexOf(w->Control(kPages[a.column]));
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
        Settle();
        break;
      }
      case Kind::Save:
        f.fake.fileAnswers = {sheet};
        w->Action("N4")->trigger();
        Settle();
        break;
      case Kind::Optimise: {
        f.fake.fileAnswers = {sheet};
        w->Control<QPushButton>("Button1")->click();
        Settle();
        if (QWidget* confirm = Forms().Confirm.data(); confirm && confirm->isVisible()) {
          QTest::keyClick(confirm, Qt::Key_Escape);
          (void)QTest::qWaitFor([&] { return w->isVisible(); }, 10000);
        }
        break;
      }
      case Kind::Exit: w->Action("N8")->trigger(); Settle(); break;
      case Kind::CloseBox: w->windowHandle()->close(); Settle(); break;
      case Kind::ExitButton: {
        auto* button = w->Control<QPushButton>("Button4");
        if (!button->isVisible()) {
          // The button stands on the first page: the operator turns to it first.
          QTabBar* bar = w->PageControl()->tabBar();
          QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                            bar->tabRect(w->PageControl()->indexOf(w->Control("TabSheet1"))).center());
          Settle();
        }
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        Settle();
        break;
      }
      case Kind::Command: {
        f.fake.fileAnswers.clear();  // a file dialog it opens is cancelled
        bool ran = false, fromCell = false;
        QMetaObject::Connection heard;
        const Way way = static_cast<Way>(a.key);
        const std::vector<TCursor> cursors = Cursors();
        const TOpenCell cell = OpenCell();
        if (QAction* act = way != Way::Button ? w->Action(a.text.c_str()) : nullptr) {
          heard = QObject::connect(act, &QAction::triggered, [&ran] { ran = true; });
          // A shortcut pressed in an open cell is the window's unless the cell keeps the key for its text.
          fromCell = way == Way::Shortcut && FocusedEditor(nullptr) && !CellKeeps(act->shortcut()) &&
                     act->isEnabled() && act->isVisible();
          if (act->isEnabled() && act->isVisible()) {
            Give(act, way);
          } else if (way == Way::Shortcut && act->isVisible() && FocusedEditor(nullptr) && !CellKeeps(act->shortcut())) {
            // The operator presses the key the menu shows whether or not
            // its command is shut off; shut off, it does nothing in the cell.
            Give(act, way);
            Settle();
            taken = CheckShutOffKey(a, cell);
          }
        } else if (QAbstractButton* b = CommandButton(a.text)) {
          heard = QObject::connect(b, &QAbstractButton::clicked, [&ran] { ran = true; });
          TurnToPageOf(b);
          if (b->isEnabled() && b->isVisible()) QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
        }
        Settle();
        QObject::disconnect(heard);
        // What the command found being typed it took first (judged before
        // anything else is done in the window it opened).
        // A number typed into a row's No is taken, and an insert then gives
        // that number to the new row and moves the row down by one.
        if (fromCell && !ran)
          taken = Describe(a) + " in an open cell did not run the command: the cell editor took the key";
        if (ran)
          taken = CheckTaken(a, RewritesValues(a.text) || (RenumbersFromTheRow(a.text) && pending.field == "No"));
        // (A page's or navigator's button may move a cursor by its nature: 最前面, 重选.)
        if (!taken && way != Way::Button && !RewritesRows(a.text)) taken = CheckCursorsKept(a, cursors);
        if (a.sub) ClickInOpened(a.sub);
        CloseOpened();
        break;
      }
      case Kind::Begin: {
        TurnToPageOf(Grid(0));
        QTableView* view = Grid(0);
        if (!view->isVisible()) break;
        const int rows = view->model()->rowCount();
        if (rows == 0) {
          QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                            QPoint(view->columnViewportPosition(3) + 5, view->verticalHeader()->defaultSectionSize() / 2));
          Settle();
        } else {
          ClickCell(view, rows - 1, 3);
          // A row that holds a length is no spare row: Down on the last row starts one.
          if (!view->model()->index(rows - 1, 3).data().toString().isEmpty()) PressKey(w, Qt::Key_Down);
        }
        if (Refusals(saidAt)) break;  // the cell left refused its value: the operator types it again first
        if (Model(0) && Model(0)->DataSet().Active() && view->currentIndex().isValid())
          begunCell = {Model(0)->DataSet().GetBookmark(), view->currentIndex().column()};
        test::TypeKeys(w, QString::fromStdString(a.text));
        PressKey(w, Qt::Key_Tab);
        break;
      }
      case Kind::Shape: {
        auto* b = w->Control<QPushButton>(a.text.c_str());
        TurnToPageOf(b);
        if (!b->isVisible()) break;  // the page did not turn (a value refused): the operator sees no button
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
        Settle();
        QWidget* d = Forms().ImportGraph && Forms().ImportGraph->isVisible() ? Forms().ImportGraph.get() : nullptr;
        if (d) {
          f.fake.fileAnswers = {std::string(VETRIX_TEST_DATA_DIR) + "/dxf/pane_1000x500.dxf"};
          if (auto* read = d->findChild<QAbstractButton*>("Button3")) QTest::mouseClick(read, Qt::LeftButton);
          Settle();
        }
        for (int i = 0; !d && i < static_cast<int>(DialogForm::Count); ++i)
          if (QWidget* x = Forms().Dialog(static_cast<DialogForm>(i)); x && x->isVisible()) d = x;
        if (d) {
          if (auto* add = d->findChild<QAbstractButton*>("Button1")) QTest::mouseClick(add, Qt::LeftButton);
          Settle();
        }
        CloseOpened();
        break;
      }
      case Kind::UseSmall: {
        auto* use = w->Control<QPushButton>("Button25");
        TurnToPageOf(use);
        if (!use->isVisible()) break;
        QTableView* view = w->Control<QTableView>("SmallDBGridEh");
        if (const int rows = view->model()->rowCount(); rows > 0)
          ClickCell(view, std::min(a.row, rows - 1), 0);
        QTest::mouseClick(use, Qt::LeftButton, Qt::NoModifier, use->rect().center());
        Settle();
        CloseOpened();
        break;
      }
      case Kind::New: w->Action("N1")->trigger(); Settle(); break;
      case Kind::Open:
        f.fake.fileAnswers = {std::filesystem::exists(sheet) ? std::optional<std::string>(sheet) : std::nullopt};
        w->Action("N2")->trigger();
        Settle();
        break;
    }
  }

  // The open cell that has the keyboard and its text (grid -1: none).
  struct TOpenCell {
    int grid = -1;
    QModelIndex cell;
    QString text;
  };
  TOpenCell OpenCell() const {
    TOpenCell open;
    if (QLineEdit* e = FocusedEditor(&open.grid)) {
      open.cell = Grid(open.grid)->currentIndex();
      open.text = e->text();
    }
    return open;
  }
  // The shortcut of a command shut off, pressed in an open cell, left the
  // cell open with its text (the rows are compared after every command).
  std::optional<std::string> CheckShutOffKey(const Action& a, const TOpenCell& before) const {
    const TOpenCell now = OpenCell();
    if (now.grid == before.grid && now.cell == before.cell && now.text == before.text) return std::nullopt;
    return Describe(a) + " (its command shut off) in an open cell of " + Grids()[static_cast<std::size_t>(before.grid)].name +
           " row " + std::to_string(before.cell.row() + 1) + " column " + std::to_string(before.cell.column()) +
           " holding \"" + before.text.toStdString() + "\" left " +
           (now.grid < 0 ? std::string("no cell open") : "\"" + now.text.toStdString() + "\" in it");
  }

  // Gives a command of the window's menus the way the operator gives it.
  void Give(QAction* act, Way way, QMainWindow* window = nullptr) {
    if (!window) window = w;
    switch (way) {
      case Way::MenuItem: {
        // The menus from the menu bar down to the item, each opened with the mouse.
        std::vector<QMenu*> chain;
        for (QAction* at = act;;) {
          QMenu* menu = nullptr;
          // (The result window's print items also stand in a tool button's
          // menu: the one the menu bar leads to is taken.)
          for (QObject* o : at->associatedObjects())
            if (auto* m = qobject_cast<QMenu*>(o); m && (window == w || test::Reached(m->menuAction()))) menu = m;
          if (!menu) break;
          chain.insert(chain.begin(), menu);
          at = menu->menuAction();
        }
        if (chain.empty()) break;
        QMenuBar* bar = window->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(chain[0]->menuAction()).center());
        for (std::size_t k = 0; k < chain.size(); ++k) {
          if (!QTest::qWaitFor([&] { return chain[k]->isVisible(); }, 2000)) break;
          QAction* item = k + 1 < chain.size() ? chain[k + 1]->menuAction() : act;
          QTest::mouseClick(chain[k], Qt::LeftButton, Qt::NoModifier, chain[k]->actionGeometry(item).center());
        }
        break;
      }
      case Way::ToolButton:
        for (QToolBar* bar : window->findChildren<QToolBar*>())
          if (QWidget* b = bar->widgetForAction(act); b && b->isVisible())
            QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
        break;
      case Way::Shortcut:
        QTest::keySequence(w->focusWidget() ? w->focusWidget() : w, act->shortcut());
        break;
      case Way::Button: break;
    }
  }
  // A page's button by its name, or a navigator's as "DBNavigatorN/button".
  QAbstractButton* CommandButton(const std::string& name) const {
    if (const auto slash = name.find('/'); slash != std::string::npos) {
      auto* nav = w->Control<TDBNavigator>(name.substr(0, slash).c_str());
      return nav ? nav->button(static_cast<TDBNavigator::Button>(std::stoi(name.substr(slash + 1)))) : nullptr;
    }
    return w->Control<QPushButton>(name.c_str());
  }
  // Clicks one of the controls (buttons, menu and tool bar items) of the
  // window or dialog a command opened, as the operator tries what it holds:
  // a file dialog is cancelled and a window asking for an answer is closed.
  void ClickInOpened(int which) {
    QWidget* opened = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top != w && top->isVisible() && (top->windowType() == Qt::Window || top->windowType() == Qt::Dialog))
        opened = top;
    if (!opened) return;
    std::vector<QObject*> controls;
    for (QAbstractButton* b : opened->findChildren<QAbstractButton*>())
      if (!b->objectName().isEmpty() && b->isVisible() && b->isEnabled()) controls.push_back(b);
    for (QAction* act : opened->findChildren<QAction*>())
      if (!act->objectName().isEmpty() && !act->menu() && !act->isSeparator() && act->isVisible() && act->isEnabled())
        controls.push_back(act);
    if (controls.empty()) return;
    std::sort(controls.begin(), controls.end(), [](QObject* x, QObject* y) {
      return std::pair(x->objectName(), QString(x->metaObject()->className())) <
             std::pair(y->objectName(), QString(y->metaObject()->className()));
    });
    QObject* control = controls[static_cast<std::size_t>(which - 1) % controls.size()];
    f.fake.fileAnswers.clear();
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || qobject_cast<QProgressDialog*>(modal)) return;
      if (auto* d = qobject_cast<QDialog*>(modal))
        d->reject();
      else
        modal->close();
    });
    answer.start(20);
    if (auto* b = qobject_cast<QAbstractButton*>(control))
      QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
    else
      static_cast<QAction*>(control)->trigger();
    Settle();
  }

  // Where each grid's cursor stands: its table's row and the column of the
  // view (a row still being inserted has no place to be held yet).
  struct TCursor {
    TBookmark row = 0;
    int column = -1;
  };
  std::vector<TCursor> Cursors() const {
    std::vector<TCursor> out(Grids().size());
    for (std::size_t i = 0; i < out.size(); ++i) {
      TDataSetModel* model = Model(static_cast<int>(i));
      if (!model || !model->DataSet().Active() || model->DataSet().IsEmpty()) continue;
      out[i] = {model->DataSet().GetBookmark(), Grid(static_cast<int>(i))->currentIndex().column()};
    }
    return out;
  }
  // A command that does not act on the grids' rows leaves each grid's cursor
  // on the row and in the column it was, so that the next value typed goes
  // where the operator was correcting; unless the program said why it put
  // the keyboard elsewhere (a field to correct, a row still incomplete).
  std::optional<std::string> CheckCursorsKept(const Action& a, const std::vector<TCursor>& before) const {
    if (!w->isVisible() || Said(saidAt)) return std::nullopt;
    const std::vector<TCursor> now = Cursors();
    for (std::size_t i = 0; i < before.size(); ++i) {
      if (before[i].row == 0) continue;
      if (now[i].row == before[i].row && (before[i].column < 0 || now[i].column == before[i].column)) continue;
      return "after " + Describe(a) + " the cursor of " + Grids()[i].name + " moved from its row (record " +
             std::to_string(before[i].row) + ") column " + std::to_string(before[i].column) + " to record " +
             std::to_string(now[i].row) + " column " + std::to_string(now[i].column) + " (row " +
             std::to_string(Grid(static_cast<int>(i))->currentIndex().row() + 1) + ")";
    }
    return std::nullopt;
  }

  // A value being typed into a cell (not yet in its row), and where it must
  // stand once a command took it.
  struct TPending {
    int grid = -1;
    TDataSet* table = nullptr;
    TBookmark row = 0;
    std::string field, no, text;
    int column = -1;
  };
  TPending Pending() const {
    TPending p;
    int g = -1;
    QLineEdit* e = FocusedEditor(&g);
    if (!e) return p;
    const QModelIndex cell = Grid(g)->currentIndex();
    TDataSetModel* model = Model(g);
    if (!cell.isValid() || !model || model->FieldOf(cell.column()) < 0) return p;
    const std::string text = e->text().trimmed().toStdString();
    if (SameValue(model->data(cell).toString().toStdString(), text)) return p;
    TDataSet& t = model->DataSet();
    if (!t.Active() || t.GetBookmark() == 0) return p;
    p.grid = g;
    p.table = &t;
    p.row = t.GetBookmark();
    p.field = t.Def().Fields[static_cast<std::size_t>(model->FieldOf(cell.column()))].Name;
    p.no = cell.sibling(cell.row(), 1).data().toString().toStdString();
    p.text = text;
    p.column = cell.column();
    return p;
  }
  // The value typed when the action began stands in its own cell of its own
  // row, unless the cell refused it (and said so) or the program asked.
  std::optional<std::string> CheckTaken(const Action& a, bool rowsRewritten) {
    const TPending& p = pending;
    if (!p.table || Refusals(saidAt) || Asked(saidAt) || !w->isVisible() || !p.table->Active()) return std::nullopt;
    std::string held;
    bool gone = false;
    if (p.table->GetBookmark() == p.row) {
      held = p.table->AsString(p.field);
    } else {
      auto other = p.table->Clone();
      gone = !other->GotoBookmark(p.row);
      if (!gone) held = other->AsString(p.field);
    }
    if (rowsRewritten) return std::nullopt;
    const std::string where = std::string(Grids()[static_cast<std::size_t>(p.grid)].name) + " row No " + p.no +
                              " column " + std::to_string(p.column);
    if (gone)
      return "the row a value was being typed in is gone after " + Describe(a) + "\n  typed \"" + p.text + "\" into " +
             where;
    if (!SameValue(held, p.text))
      return "a value being typed is not in its cell after " + Describe(a) + "\n  typed \"" + p.text + "\" into " +
             where + ", the row holds \"" + held + "\"";
    return std::nullopt;
  }

  // Turns to the page that holds `control` with a click on its tab, as the operator does.
  void TurnToPageOf(QWidget* control) {
    QTabWidget* pages = w->PageControl();
    for (int i = 0; control && i < pages->count(); ++i) {
      if (!pages->widget(i)->isAncestorOf(control) || pages->currentIndex() == i) continue;
      QTabBar* bar = pages->tabBar();
      QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(i).center());
      Settle();
    }
  }
  // Closes every window a command opened (dialogs, the result window, the
  // start dialog), as the operator closes them, until the input window is back.
  void CloseOpened() {
    for (int round = 0; round < 6; ++round) {
      bool any = false;
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == w || !top->isVisible() || !(top->windowType() == Qt::Window || top->windowType() == Qt::Dialog))
          continue;
        any = true;
        if (top == Forms().Confirm.data()) {
          QTest::keyClick(top, Qt::Key_Escape);
        } else if (auto* main = qobject_cast<TMainGraph*>(top); main && !main->KeepOpen) {
          main->hide();  // its exit commands hide it; closed, it would end the program
          w->show();
        } else {
          top->close();
        }
        Settle();
      }
      if (!any) break;
    }
    // The window manager gives the keyboard back to the input window.
    Activate();
  }
  // Makes the input window the active one, as a window manager does for a
  // window shown again and as the operator's click into the window does:
  // keys reach only the active window, and a click into another activates
  // it first. On an X server without a window manager, the input window
  // hidden behind a shape's dialog and shown again keeps the server's
  // keyboard but is no active window to its widgets; a click there moves
  // the keyboard between its controls without telling them, and keys would
  // go into a cell no operator could type into.
  void Activate() {
    if (!w->isVisible() || QApplication::activeWindow() == w) return;
    w->activateWindow();
    if (QTest::qWaitFor([this] { return QApplication::activeWindow() == w; }, 1000)) return;
    if (QGuiApplication::focusWindow() == w->windowHandle()) QApplication::setActiveWindow(w);
  }

  // Rows of `before` that `after` does not show alike, for a message.
  static std::string Changed(int i, const TRows& before, const TRows& after) {
    std::string out;
    const auto& columns = Grids()[static_cast<std::size_t>(i)].columns;
    for (const auto& [no, values] : before) {
      auto it = after.find(no);
      for (std::size_t k = 0; k < values.size(); ++k) {
        const std::string now = it == after.end() ? "(no row)" : it->second[k];
        if (!SameValue(values[k], now))
          out += std::string("\n  ") + Grids()[static_cast<std::size_t>(i)].name + " row No " + no + " column " +
                 std::to_string(columns[k]) + " showed \"" + values[k] + "\", now \"" + now + "\"";
      }
    }
    return out;
  }

  // What must hold of the keyboard after 保存: where it was, or, when the
  // question about an incomplete row was cancelled, in such a row, in one of
  // its cells still to be typed.
  std::optional<std::string> CheckSaveCursor(const Action& a, std::size_t said, int grid, QModelIndex cell,
                                             TBookmark record) {
    bool asked = false;
    for (std::size_t k = said; k < f.fake.records.size(); ++k)
      asked = asked || (f.fake.records[k].kind == "question" && f.fake.records[k].title == "保存文件");
    if (Refusals(said) || !w->isVisible()) return std::nullopt;
    if (asked && !a.key) {
      const int g = FocusedGrid();
      if (g != 0 && g != 1)
        return std::string("after 保存's question about an incomplete row was cancelled the keyboard is in no grid of the "
                           "work sheet");
      QTableView* view = Grid(g);
      const QModelIndex now = view->currentIndex();
      const int first = g == 0 ? 3 : 2;  // 长度, 宽度, 数量
      bool complete = true, missing = false;
      for (int c = first; c < first + 3; ++c) {
        bool number = false;
        const double v = now.sibling(now.row(), c).data().toString().toDouble(&number);
        complete = complete && number && v > 0;
        if (c == now.column()) missing = !number || v <= 0;
      }
      if (complete || !missing)
        return std::string("after 保存's question about an incomplete row was cancelled the keyboard is in ") +
               Grids()[static_cast<std::size_t>(g)].name + " row " + std::to_string(now.row() + 1) + " column " +
               std::to_string(now.column()) + ", not in a cell the row still lacks";
      return std::nullopt;
    }
    if (grid < 0 || !cell.isValid()) return std::nullopt;
    const QModelIndex now = Grid(grid)->currentIndex();
    // The row is the one it was, also where the save put it in another
    // place (a number typed into 序号 orders it anew).
    const bool sameRow = record != 0 && Model(grid) ? Model(grid)->DataSet().GetBookmark() == record
                                                    : now.row() == cell.row();
    if (FocusedGrid() != grid || !sameRow || now.column() != cell.column())
      return std::string("after 保存 the keyboard left ") + Grids()[static_cast<std::size_t>(grid)].name + " row " +
             std::to_string(cell.row() + 1) + " column " + std::to_string(cell.column()) + " for row " +
             std::to_string(now.row() + 1) + " column " + std::to_string(now.column());
    return std::nullopt;
  }

  // A binding of the cell editor pressed in an open cell does there what it
  // does in a line edit, and nothing else: the cell stays open with the text
  // it made, and no other row shown changed. The open row is left out under
  // the number it was shown under before (`openRowBefore`) and now: a
  // binding pressed in its 序号 changes the number it is shown under.
  std::optional<std::string> CheckEditorKey(const Action& a, int grid, QModelIndex cell, const QString& makes,
                                            std::map<int, TRows>& before, std::map<int, std::string>& openRowBefore) {
    int g = -1;
    QLineEdit* e = FocusedEditor(&g);
    const std::string where = std::string(Grids()[static_cast<std::size_t>(grid)].name) + " row " +
                              std::to_string(cell.row() + 1) + " column " + std::to_string(cell.column());
    if (!e || g != grid || Grid(g)->currentIndex() != cell)
      return "after " + Describe(a) + " the cell of " + where + " is no longer open with the keyboard";
    if (e->text() != makes)
      return "after " + Describe(a) + " the cell of " + where + " holds \"" + e->text().toStdString() +
             "\", where a line edit makes \"" + makes.toStdString() + "\"";
    for (int i : kCompared) {
      std::string openRow;
      TRows now = Shown(i, &openRow);
      if (&Model(i)->DataSet() == &Model(grid)->DataSet()) {
        before[i].erase(openRowBefore[i]);
        now.erase(openRow);
      }
      if (const std::string d = Changed(i, before[i], now); !d.empty())
        return "a row shown changed at " + Describe(a) + d;
    }
    return std::nullopt;
  }

  // 客户归类 and 尺寸归类 group the pieces, the value being typed taken
  // first (shown before as typed): 客户归类 only orders the rows, each
  // showing what a row showed before; 尺寸归类 adds the counts of equal
  // sizes up (SizesAddedUp). No other grid changes.
  std::optional<std::string> CheckGrouped(const Action& a, std::map<int, TRows>& before) {
    for (int i : kCompared)
      if (i != 0)
        if (const std::string d = Changed(i, before[i], Shown(i)); !d.empty())
          return "a row shown changed at " + Describe(a) + d;
    std::vector<std::vector<std::string>> was, now;
    for (const auto& [no, values] : before[0]) was.push_back(Normal(values));
    for (const auto& [no, values] : Shown(0)) now.push_back(Normal(values));
    const std::string d = a.text == "Button16" ? NotKept(0, Shown(0), was) : SizesAddedUp(was, now);
    if (!d.empty()) return "the pieces are not only grouped at " + Describe(a) + d;
    return std::nullopt;
  }
  // What differs from equal sizes (also turned) added up into one of their
  // rows, for a message: every row shows what a row showed before but for
  // its count, a row gone was added up into a row of its size, and every
  // size keeps its number of pieces. The rows are the day's piece columns:
  // customer, length, width, count, order code.
  static std::string SizesAddedUp(const std::vector<std::vector<std::string>>& was,
                                  const std::vector<std::vector<std::string>>& now) {
    std::string d;
    auto number = [](const std::string& v) { return QString::fromStdString(v).toDouble(); };
    auto size = [&](const std::vector<std::string>& v) {
      return std::pair(std::min(number(v[1]), number(v[2])), std::max(number(v[1]), number(v[2])));
    };
    std::map<std::pair<double, double>, std::pair<double, double>> pieces;  // before, after
    for (const auto& v : was) pieces[size(v)].first += number(v[3]);
    for (const auto& v : now) pieces[size(v)].second += number(v[3]);
    for (const auto& [sides, count] : pieces)
      if (std::fabs(count.first - count.second) > 1e-9)
        d += "\n  " + QString::number(sides.second).toStdString() + "x" + QString::number(sides.first).toStdString() +
             ": " + QString::number(count.first).toStdString() + " pieces before, " +
             QString::number(count.second).toStdString() + " now";
    auto line = [](const std::vector<std::string>& v) {
      return "a row \"" + v[0] + "\" " + v[1] + "x" + v[2] + " ×" + v[3] + " \"" + v[4] + "\"";
    };
    auto butCount = [](const std::vector<std::string>& v) {
      return [&v](const std::vector<std::string>& u) {
        for (std::size_t k = 0; k < v.size(); ++k)
          if (k != 3 && u[k] != v[k]) return false;
        return true;
      };
    };
    for (const auto& v : now)
      if (std::none_of(was.begin(), was.end(), butCount(v))) d += "\n  " + line(v) + " no row showed before";
    for (const auto& v : was)
      if (std::none_of(now.begin(), now.end(), butCount(v)) &&
          (number(v[3]) <= 0 || std::none_of(now.begin(), now.end(), [&](const auto& u) { return size(u) == size(v); })))
        d += "\n  " + line(v) + " is gone, not added up into a row of its size";
    return d;
  }

  // The rows of `rows` that `less` does not show, as many times as it shows
  // them, by their values (a row's number aside: deletes and 复原 renumber).
  static std::vector<std::vector<std::string>> RowsLess(const TRows& rows, const TRows& less) {
    std::vector<std::vector<std::string>> out, other;
    for (const auto& [no, values] : less) other.push_back(Normal(values));
    for (const auto& [no, values] : rows) {
      auto it = std::find(other.begin(), other.end(), Normal(values));
      if (it != other.end())
        other.erase(it);
      else
        out.push_back(Normal(values));
    }
    return out;
  }
  // What a delete, cut or paste of rows did to each table, for 复原 to
  // bring back: the rows it took away and the rows it made.
  void RecordTakenRows(std::map<int, TRows>& before) {
    for (int i : kCompared) {
      if (!Model(i)) continue;
      const TRows now = Shown(i);
      TUndoable& u = undoable[&Model(i)->DataSet()];
      for (auto& values : RowsLess(before[i], now)) u.taken.push_back(values);
      for (auto& values : RowsLess(now, before[i])) u.made.push_back(values);
    }
  }
  // 复原 brings back what the last delete, cut or paste of its own grid's
  // table took away (and takes back what it made); every other row, and
  // every value typed or confirmed since in any row, stays as it was shown.
  std::optional<std::string> CheckUndone(const Action& a, std::map<int, TRows>& before, int focusedGrid) {
    auto line = [](const std::vector<std::string>& values) {
      std::string l;
      for (const std::string& v : values) l += " \"" + v + "\"";
      return l;
    };
    // Takes `values` out of `pool`; false when the pool does not hold it.
    auto drawn = [](std::vector<std::vector<std::string>>& pool, const std::vector<std::string>& values) {
      auto it = std::find(pool.begin(), pool.end(), values);
      if (it == pool.end()) return false;
      pool.erase(it);
      return true;
    };
    for (int i : kCompared) {
      if (!Model(i)) continue;
      const TRows now = Shown(i);
      TUndoable& u = undoable[&Model(i)->DataSet()];
      TUndoable pool = u;
      const auto gone = RowsLess(before[i], now), came = RowsLess(now, before[i]);
      std::string d;
      for (const auto& values : gone)
        if (!drawn(pool.made, values))
          d += std::string("\n  ") + Grids()[static_cast<std::size_t>(i)].name + " a row" + line(values) +
               " is gone, which no delete, cut or paste made";
      for (const auto& values : came)
        if (!drawn(pool.taken, values))
          d += std::string("\n  ") + Grids()[static_cast<std::size_t>(i)].name + " a row" + line(values) +
               " came, which no delete, cut or paste took away";
      if (!d.empty()) return "复原 changed rows that are not its own at " + Describe(a) + d;
      // Brought back: nothing more to bring back in that table until its next delete, cut or paste.
      if (!gone.empty() || !came.empty() || (focusedGrid >= 0 && Model(focusedGrid) &&
                                             &Model(focusedGrid)->DataSet() == &Model(i)->DataSet()))
        u = {};
    }
    return std::nullopt;
  }

  // Rows 选用 brought into the work sheet's pieces carry the default grinding.
  std::optional<std::string> CheckUsedGrinding(const TRows& before) {
    QTableView* view = Grid(0);
    const double l = w->Control<QLineEdit>("Edit2")->text().toDouble(), wd = w->Control<QLineEdit>("Edit23")->text().toDouble();
    for (const auto& [no, values] : Shown(0)) {
      if (before.count(no)) continue;
      for (int r = 0; r < view->model()->rowCount(); ++r) {
        if (view->model()->index(r, 1).data().toString().toStdString() != no) continue;
        const double gl = view->model()->index(r, 10).data().toString().toDouble();
        const double gw = view->model()->index(r, 11).data().toString().toDouble();
        if (std::fabs(gl - l) > 1e-9 || std::fabs(gw - wd) > 1e-9)
          return "a row 选用 brought into the order has the grinding " + std::to_string(gl) + " / " +
                 std::to_string(gw) + ", not the default " + std::to_string(l) + " / " + std::to_string(wd) +
                 " (row No " + no + ")";
      }
    }
    return std::nullopt;
  }

  // A spreadsheet's copy made after the row copy (or without one), pasted on
  // a cell not opened: nothing was said, and the cell shows the copy's first
  // cell, the row paste's question never asked; or the paste was refused,
  // saying why.
  std::optional<std::string> CheckPastedLast(const Action& a, std::size_t said) const {
    const auto [g, cell] = pastedOn;
    if (a.key == kSpreadsheetThenRow || g < 0 || !cell.isValid() || !w->isVisible()) return std::nullopt;
    for (std::size_t k = said; k < f.fake.records.size(); ++k)
      if (f.fake.records[k].kind == "message") return std::nullopt;
    const std::string first = a.text.substr(0, a.text.find_first_of("\t\r\n"));
    std::string asked;
    for (std::size_t k = said; k < f.fake.records.size(); ++k)
      if (f.fake.records[k].text == "覆盖此行数据,继续进行？") asked = " (the row paste's question asked)";
    const std::string shown = Model(g)->index(cell.row(), cell.column()).data().toString().toStdString();
    if (asked.empty() && shown == first) return std::nullopt;
    return std::string("Ctrl+V on a cell not opened did not paste what was copied last\n  ") + Describe(a) +
           "\n  " + Grids()[static_cast<std::size_t>(g)].name + " row " + std::to_string(cell.row() + 1) +
           " column " + std::to_string(cell.column()) + " shows \"" + shown + "\", not \"" + first + "\"" + asked;
  }

  // Plays one action and checks what must hold after it.
  std::optional<std::string> Step(const Action& a) {
    Activate();
    // What the keyboard is in before the action.
    int editorGrid = -1;
    QLineEdit* editor = FocusedEditor(&editorGrid);
    const QString editorText = editor ? editor->text() : QString();
    // What the cell editor's binding is to make of the text, as a line edit makes it.
    const QString bindingMakes = editor && a.kind == Kind::EditorKey
                                     ? PlainEdit(*editor, editorText, QKeySequence(QString::fromStdString(a.text)))
                                     : QString();
    const QModelIndex editorCell = editor ? Grid(editorGrid)->currentIndex() : QModelIndex();
    const int keyboardGrid = FocusedGrid();
    const bool emptyBefore = keyboardGrid >= 0 && Grid(keyboardGrid)->model()->rowCount() == 0;
    struct {
      int row = -1, column = -1;
      bool isValid() const { return row >= 0 && column >= 0; }
    } typedCell;
    if (keyboardGrid >= 0 && Grid(keyboardGrid)->currentIndex().isValid())
      typedCell = {Grid(keyboardGrid)->currentIndex().row(), Grid(keyboardGrid)->currentIndex().column()};
    if (keyboardGrid >= 0 && emptyBefore && emptyClick.first == keyboardGrid) typedCell = {0, emptyClick.second};
    if (a.kind != Kind::Type && a.kind != Kind::Paste) emptyClick = {-1, -1};
    // What every grid shows before a way out.
    std::map<int, TRows> before;
    std::map<int, std::string> openRowBefore;  // the number the row being typed in is shown under
    const bool command = a.kind == Kind::Command || a.kind == Kind::Shape || a.kind == Kind::UseSmall;
    if (IsWayOut(a.kind) || command || a.kind == Kind::EditorKey || a.kind == Kind::PasteLast)
      for (int i : kCompared) before[i] = Shown(i, &openRowBefore[i]);
    const QModelIndex cellBefore = keyboardGrid >= 0 ? Grid(keyboardGrid)->currentIndex() : QModelIndex();
    const TBookmark recordBefore =
        keyboardGrid >= 0 && Model(keyboardGrid) && Model(keyboardGrid)->DataSet().Active() && cellBefore.isValid()
            ? Model(keyboardGrid)->DataSet().GetBookmark()
            : 0;
    const std::size_t said = f.fake.records.size();
    f.fake.yesNoCancelAnswers = {-1};  // Cancel: the program and the work sheet stay
    f.fake.questionAnswers.clear();
    if (a.kind == Kind::Save) f.fake.questionAnswers = {a.key != 0};
    saidAt = said;
    pending = Pending();
    taken.reset();
    begunCell = {0, -1};

    Do(a);
    // The last row whose 长度 is empty may be the very row being typed in
    // (its length emptied): the click there takes the empty text, and what
    // the operator types next into that cell is the cell's value.
    if (a.kind == Kind::Begin && Model(0) && pending.table == &Model(0)->DataSet() && pending.grid == 0 &&
        begunCell == std::pair<TBookmark, int>{pending.row, pending.column})
      pending.text = a.text;

    // A value being typed is taken by a command before it acts (judged as
    // it was given), by 保存 and 优  化, by a click on a shape's, 选用's or
    // a page's button, by a click on another cell and by the keys that
    // leave the cell; a shape or a common size never goes over it.
    if (taken) return taken;
    if (pending.table && w->isVisible()) {
      int g = -1;
      QLineEdit* still = FocusedEditor(&g);
      const bool left = !still || g != pending.grid || Grid(g)->currentIndex().column() != pending.column;
      const bool sizeTyped = pending.field == "Length" || pending.field == "Width" || pending.field == "Quantity";
      const bool judged = a.kind == Kind::Save || a.kind == Kind::Optimise ||
                          ((a.kind == Kind::Shape || a.kind == Kind::UseSmall) && sizeTyped) ||
                          ((a.kind == Kind::Page || a.kind == Kind::Begin || a.kind == Kind::Click ||
                            (a.kind == Kind::Key && a.key != Qt::Key_Escape)) && left);
      if (judged)
        if (auto broke = CheckTaken(a, false)) return broke;
    }

    if (command && w->isVisible()) {
      if (!w->isEnabled()) return "the input window stays disabled after " + Describe(a) + " and its windows closed";
      if (!Refusals(said) && !(a.kind == Kind::Command && RewritesRows(a.text)))
        for (int i : kCompared)
          if (const std::string d = Changed(i, before[i], Shown(i)); !d.empty())
            return "a row shown changed at " + Describe(a) + d;
      if (a.kind == Kind::UseSmall && !Refusals(said))
        if (auto broke = CheckUsedGrinding(before[0])) return broke;
      if (a.kind == Kind::Command && GroupsPieces(a.text) && !Refusals(said))
        if (auto broke = CheckGrouped(a, before)) return broke;
      if (a.kind == Kind::Command && a.text == "N9")
        if (auto broke = CheckUndone(a, before, keyboardGrid)) return broke;
    }
    if (((a.kind == Kind::Command && TakesRows(a.text)) || a.kind == Kind::PasteLast) && w->isVisible())
      RecordTakenRows(before);
    if (a.kind == Kind::Save)
      if (auto broke = CheckSaveCursor(a, said, keyboardGrid, cellBefore, recordBefore)) return broke;
    if (a.kind == Kind::EditorKey && editor && w->isVisible())
      if (auto broke = CheckEditorKey(a, editorGrid, editorCell, bindingMakes, before, openRowBefore)) return broke;
    if (a.kind == Kind::PasteLast)
      if (auto broke = CheckPastedLast(a, said)) return broke;
    // A pasted range is spread over cells or refused: no cell holds a TAB or a line end.
    for (int i : kCompared)
      for (const auto& [no, values] : Shown(i))
        for (const std::string& v : values)
          if (v.find_first_of("\t\r\n") != std::string::npos)
            return std::string("a cell of ") + Grids()[static_cast<std::size_t>(i)].name + " row No " + no +
                   " holds a TAB or a line end after " + Describe(a) + ": \"" + v + "\"";

    // A refused value: the keyboard is back in its cell, with what was typed.
    // (A paste that went ahead had left the cell: a refusal is the paste's.)
    const bool cellLeft = a.kind == Kind::PasteLast && pastedOn.first >= 0;
    if (Refusals(said) && editor && a.kind != Kind::Type && !cellLeft) {
      const bool back = QTest::qWaitFor([&] {
        int g = -1;
        QLineEdit* e = FocusedEditor(&g);
        return e && g == editorGrid && Grid(g)->currentIndex() == editorCell && e->text() == editorText;
      }, 1000);
      if (!back) {
        int g = -1;
        QLineEdit* e = FocusedEditor(&g);
        QWidget* fw = QApplication::focusWidget();
        return "after a refused value the keyboard is not in the refused cell\n  refused \"" +
               editorText.toStdString() + "\" in " + Grids()[static_cast<std::size_t>(editorGrid)].name +
               " row " + std::to_string(editorCell.row() + 1) + " column " + std::to_string(editorCell.column()) +
               "\n  the keyboard is in " +
               (e ? std::string("an editor of ") + Grids()[static_cast<std::size_t>(g)].name + " holding \"" +
                        e->text().toStdString() + "\" at column " + std::to_string(Grid(g)->currentIndex().column())
                  : fw ? fw->metaObject()->className() + std::string(" '") + fw->objectName().toStdString() + "'"
                       : std::string("nothing"));
      }
    }
    // Typed keys open the cell that has the keyboard (in an empty grid the cell clicked).
    if ((a.kind == Kind::Type) && keyboardGrid >= 0 && !editor && typedCell.isValid() && w->isVisible()) {
      const Qt::ItemFlags flags = Model(keyboardGrid)->flags(Model(keyboardGrid)->index(0, typedCell.column));
      if ((flags & Qt::ItemIsEditable) && !(flags & Qt::ItemIsUserCheckable)) {
        int g = -1;
        QLineEdit* e = FocusedEditor(&g);
        const QModelIndex now = g >= 0 ? Grid(g)->currentIndex() : QModelIndex();
        if (!e || g != keyboardGrid || now.row() != typedCell.row || now.column() != typedCell.column)
          return "a typed value went into another cell than the one with the keyboard\n  typed \"" + a.text +
                 "\" with the keyboard in " + Grids()[static_cast<std::size_t>(keyboardGrid)].name + " row " +
                 std::to_string(typedCell.row + 1) + " column " + std::to_string(typedCell.column) +
                 (emptyBefore ? " (the grid was empty)" : "") + "\n  it went into " +
                 (e ? std::string(Grids()[static_cast<std::size_t>(g)].name) + " row " +
                          std::to_string(now.row() + 1) + " column " + std::to_string(now.column())
                    : std::string("no cell"));
      }
    }
    if (a.kind == Kind::Save || a.kind == Kind::Optimise) {
      if (!App().WorkSheet.Modified && FocusedEditor(nullptr) == nullptr) saved = SheetRows();
      return std::nullopt;
    }
    if (!IsWayOut(a.kind)) return std::nullopt;
    if (Refusals(said)) {
      if (!w->isVisible()) return "the program ended right after refusing a value";
      return std::nullopt;
    }
    // The program ended: each store's database holds what its grid showed.
    const bool ended = !w->isVisible();
    for (int i : kCompared) {
      if (!ended) break;
      if (Grids()[static_cast<std::size_t>(i)].workSheet) continue;
      if (const std::string d = Differences(i, before[i], Stored(i)); !d.empty())
        return "a store value shown is not in the database after " + Describe(a) + d;
    }
    // The program ended or the work sheet was replaced: it was saved, or asked about.
    const bool replaced = a.kind == Kind::New || (a.kind == Kind::Open && std::filesystem::exists(sheet));
    if (!Asked(said) && (ended || replaced)) {
      std::string d;
      for (int i : {0, 1}) d += NotKept(i, before[i], saved[i]);
      if (!d.empty()) return "a value shown is neither in the saved work sheet nor asked about at " + Describe(a) + d;
      if (a.kind == Kind::New) saved = SheetRows();
    }
    return std::nullopt;
  }

  // The result of a run of a small order brought in (40 pieces of 600 x 400
  // on sheets of 2440 x 1830) on show over the input window, as 图形结果
  // brings it up once the run is done; false when the run did not start (a
  // value being typed refused).
  bool ShowResult() {
    f.fake.yesNoCancelAnswers.clear();
    f.fake.questionAnswers.clear();
    TMainGraph* result = program.MainGraph();
    test::ImportOrder(f, *w, test::OrderXml("订单A", {{"600", "400", 40, "甲"}}));
    if (!test::RunOrder(f, *w, "result.wst") || !result->isVisible()) {
      CloseOpened();
      return false;
    }
    result->close();  // back to the input window, the result kept
    Settle();
    w->Action("ToolButton11")->trigger();
    Settle();
    return result->isVisible() && w->isVisible();
  }
  // A row of the store of grid `store`, as an earlier day left it: a size no
  // run makes an offcut of, 4 sheets, No 901. Its place in the grid, -1 for none.
  // The sheets' store also holds 60 of the run's sheets, for 材料仓库减数 to book.
  int AddStoreRow(int store) {
    TDataSet& t = store == 2 ? m->ADOWareHouseTable : m->ADORemainTable;
    auto add = [&t](std::int64_t no, double length, double width, std::int64_t count) {
      t.Append();
      t.Edit();
      for (const auto& [name, value] : std::initializer_list<std::pair<const char*, TFieldValue>>{
               {"No", no}, {"SortNo", no}, {"Type", std::string("白玻")}, {"ThickNess", 5.0},
               {"Length", length}, {"Width", width}, {"Quantity", count}})
        t.SetValue(name, value);
      return t.Post();
    };
    if (store == 2 && !add(902, 2440, 1830, 60)) return -1;
    if (!(store == 2 ? add(901, 3011, 2003, 4) : add(901, 913, 707, 4))) return -1;
    Settle();
    for (int r = 0; r < Model(store)->rowCount(); ++r)
      if (Model(store)->index(r, 1).data().toString() == "901") return r;
    return -1;
  }
  // The count the store's database holds for row No 901.
  std::string StoredCount(int store) const {
    std::vector<std::vector<TSqlValue>> rows;
    const std::string sql = "SELECT " + QuoteIdentifier("Quantity") + " FROM " +
                            QuoteIdentifier(Model(store)->DataSet().Def().Name) + " WHERE " + QuoteIdentifier("No") + " = 901";
    if (!m->ADOConnection.Query(sql, {}, rows) || rows.empty()) return "(no row)";
    const TSqlValue& v = rows[0].at(0);
    if (std::holds_alternative<std::int64_t>(v)) return std::to_string(std::get<std::int64_t>(v));
    if (std::holds_alternative<double>(v)) return QString::number(std::get<double>(v), 'g', 15).toStdString();
    return "";
  }
  // The keyboard handed to another window, as Alt+Tab hands it over.
  static void SwitchTo(QWidget* window) {
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window);
  }
  // Gives a command of the result window with the mouse (its menu item, or
  // its tool button), a file dialog cancelled and any other window asking
  // for an answer closed; 材料仓库减数's question answered `confirm`.
  // Whether the command ran (one shut off is not given).
  bool GiveResultCommand(QAction* act, bool confirm) {
    TMainGraph* result = program.MainGraph();
    SwitchTo(result);
    f.fake.fileAnswers.clear();
    f.fake.questionAnswers = {confirm};
    bool inMenu = false;
    for (QObject* o : act->associatedObjects()) inMenu = inMenu || qobject_cast<QMenu*>(o);
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || qobject_cast<QProgressDialog*>(modal) || modal == Forms().Dialog(DialogForm::RemainMin)) return;
      if (auto* d = qobject_cast<QDialog*>(modal))
        d->reject();
      else
        modal->close();
    });
    answer.start(20);
    bool ran = false;
    const QMetaObject::Connection heard = QObject::connect(act, &QAction::triggered, [&ran] { ran = true; });
    if (act->isEnabled()) Give(act, inMenu ? Way::MenuItem : Way::ToolButton, result);
    Settle();
    QObject::disconnect(heard);
    if (!ran && std::getenv("VETRIX_SIM_VERBOSE"))
      std::printf("  (%s not run: %s)\n", qPrintable(act->objectName()), act->isEnabled() ? "the click missed it" : "shut off");
    return ran;
  }
  // 余料入库's dialog when it is open.
  QDialog* StoringDialog() const {
    auto* d = qobject_cast<QDialog*>(Forms().Dialog(DialogForm::RemainMin));
    return d && d->isVisible() ? d : nullptr;
  }

  // The result window's scene after the day's action: a count typed into
  // the store's row No 901 (4 sheets) and a command of the result window.
  // The command takes the count into its row first or stops on the cell's
  // refusal, saying it: a count taken stands in its row, the store's cursor
  // on that row, and a command that wrote the store wrote the count with it;
  // a count refused leaves the cell open with it and the store as it was.
  std::optional<std::string> ResultScene(const Action& a) {
    const TResultScene& s = a.result;
    if (!ShowResult()) {
      if (std::getenv("VETRIX_SIM_VERBOSE")) std::printf("  (no result on show: %s)\n", f.fake.LastMessage().c_str());
      return std::nullopt;
    }
    const int row = AddStoreRow(s.store);
    QAction* act = program.MainGraph()->Action(s.command.c_str());
    if (row < 0 || !act) return std::nullopt;
    const std::size_t typedAt = f.fake.records.size();
    // Whether the command, or its dialog's 确定, was given with the count typed.
    bool given = false;
    if (s.dialogFirst) GiveResultCommand(act, s.confirm);
    SwitchTo(w);
    QTableView* view = Grid(s.store);
    // The row's count, whatever language its heading is shown in.
    int count = -1;
    const TTableDef& def = Model(s.store)->DataSet().Def();
    for (int c = 0; c < view->model()->columnCount(); ++c)
      if (const int field = Model(s.store)->FieldOf(c); field >= 0 && def.Fields[static_cast<std::size_t>(field)].Name == "Quantity")
        count = c;
    if (count < 0) return "the store's grid " + std::string(Grids()[static_cast<std::size_t>(s.store)].name) + " shows no count";
    TurnToPageOf(view);
    ClickCell(view, row, count);
    test::TypeKeys(w, QString::fromStdString(s.count));
    Settle();
    if (s.tab) PressKey(w, Qt::Key_Tab);
    const TRows storeBefore = Stored(s.store);
    const std::size_t said = f.fake.records.size();
    if (!s.dialogFirst) given = GiveResultCommand(act, s.confirm);
    if (QDialog* d = StoringDialog()) {
      given = given || s.confirm;
      SwitchTo(d);
      if (auto* b = d->findChild<QPushButton*>(s.confirm ? "Button1" : "Button2")) QTest::mouseClick(b, Qt::LeftButton);
      Settle();
    }
    const std::string where = std::string(Grids()[static_cast<std::size_t>(s.store)].name) + " row No 901";
    auto* e = view->viewport()->findChild<QLineEdit*>();
    const bool open = e && e->isVisible() && view->currentIndex().row() == row && view->currentIndex().column() == count;
    const std::string shown = open ? e->text().toStdString() : Model(s.store)->index(row, count).data().toString().toStdString();
    const std::string stored = StoredCount(s.store);
    CloseOpened();
    if (Refusals(typedAt)) {
      if (!open || shown != s.count)
        return "after a refused count and " + Describe(a) + "\n  the cell of " + where + " is not open with \"" +
               s.count + "\" (it shows \"" + shown + "\")";
      if (stored != "4") return "a refused count changed the store at " + Describe(a) + "\n  " + where + " holds " + stored;
      if (given && !Refusals(said)) return "the command went ahead over a refused count at " + Describe(a);
      return std::nullopt;
    }
    if (!SameValue(shown, s.count))
      return "a count typed is not in its row after " + Describe(a) + "\n  typed \"" + s.count + "\" into " + where +
             ", the row shows \"" + shown + "\", the store holds " + stored;
    TRows storeAfter = Stored(s.store), was = storeBefore;
    storeAfter.erase("901");
    was.erase("901");
    // 余料入库 and 材料仓库减数 take the count into the store before they act.
    const bool storeCommand = s.command == "N21" || s.command == "N18";
    if ((storeAfter != was || (given && storeCommand)) && !SameValue(stored, s.count))
      return "the store was written without the count typed at " + Describe(a) + "\n  typed \"" + s.count +
             "\" into " + where + ", the store holds " + stored;
    const int at = view->currentIndex().row();
    if (at != row)
      return "the store's cursor left the row being typed at " + Describe(a) + "\n  " + where + " (row " +
             std::to_string(row + 1) + "), the cursor on row " + std::to_string(at + 1);
    return std::nullopt;
  }

  test::UiFixture f;
  TProgram program;
  TDataInput* w = nullptr;
  TUse_Module* m = nullptr;
  std::string sheet;
  TSheet saved;                     // the work sheet's rows as last saved (or made new)
  std::size_t saidAt = 0;           // the messages said before the action
  TPending pending;                 // what was being typed when the action began
  std::optional<std::string> taken;  // what broke where the command took it
  std::pair<int, int> emptyClick{-1, -1};  // the grid and column of a click into an empty grid
  std::pair<int, QModelIndex> pastedOn{-1, {}};  // the grid and cell of a PasteLast's Ctrl+V
  std::pair<TBookmark, int> begunCell{0, -1};    // the row and column a Begin typed its length into
  // Per table, what its deletes, cuts and pastes took away and made since
  // 复原 last acted on it, by the rows' values.
  struct TUndoable {
    std::vector<std::vector<std::string>> taken, made;
  };
  std::map<const TDataSet*, TUndoable> undoable;
};

const TCommands& WindowCommands() {
  static const TCommands commands = [] {
    TCommands c;
    World world;
    TDataInput* w = world.w;
    // File commands with a kind of their own in the day (保存, 新建, 打开, 退出).
    const std::set<QString> own = {"N1", "N2", "N4", "N8"};
    for (QAction* a : w->findChildren<QAction*>()) {
      const QString name = a->objectName();
      if (name.isEmpty() || a->menu() || a->isSeparator() || own.count(name) || w->Action(name.toUtf8().constData()) != a ||
          !a->isVisible())
        continue;
      const std::string caption = a->text().remove('&').toStdString();
      bool inMenu = false, onBar = false;
      for (QObject* o : a->associatedObjects()) inMenu = inMenu || qobject_cast<QMenu*>(o);
      for (QToolBar* bar : w->findChildren<QToolBar*>()) onBar = onBar || bar->widgetForAction(a);
      if (inMenu) c.commands.push_back({name.toStdString(), caption, Way::MenuItem});
      if (onBar) c.commands.push_back({name.toStdString(), caption, Way::ToolButton});
      if (!a->shortcut().isEmpty()) c.commands.push_back({name.toStdString(), caption, Way::Shortcut});
    }
    auto onPage = [w](QWidget* b) {
      bool on = false;
      for (int i = 0; i < w->PageControl()->count(); ++i) on = on || w->PageControl()->widget(i)->isAncestorOf(b);
      return on;
    };
    for (QPushButton* b : w->findChildren<QPushButton*>()) {
      const QString name = b->objectName();
      if (name.isEmpty() || name == "Button1" || name == "Button4" || !onPage(b) || b->isHidden()) continue;
      if (qobject_cast<TShapeLibraryButton*>(b))
        c.shapes.push_back(name.toStdString());
      else
        c.commands.push_back({name.toStdString(), b->text().remove('&').toStdString(), Way::Button});
    }
    for (TDBNavigator* nav : w->findChildren<TDBNavigator*>())
      for (int k = 0; k < TDBNavigator::Count; ++k)
        if (!nav->objectName().isEmpty() && onPage(nav) && (nav->VisibleButtons() & (1u << k)))
          c.commands.push_back({nav->objectName().toStdString() + "/" + std::to_string(k),
                                nav->button(static_cast<TDBNavigator::Button>(k))->toolTip().toStdString(), Way::Button});
    std::sort(c.commands.begin(), c.commands.end(),
              [](const TCommand& x, const TCommand& y) { return std::pair(x.name, x.way) < std::pair(y.name, y.way); });
    std::sort(c.shapes.begin(), c.shapes.end());
    auto cellKeeps = [w](const TCommand& command) { return CellKeeps(w->Action(command.name.c_str())->shortcut()); };
    std::set<QKeySequence> shortcuts;
    for (QAction* a : w->findChildren<QAction*>())
      if (!a->associatedObjects().isEmpty())
        for (const QKeySequence& k : a->shortcuts()) shortcuts.insert(k);
    const QMetaEnum standard = QMetaEnum::fromType<QKeySequence::StandardKey>();
    std::set<QKeySequence> bindings;
    for (int i = 0; i < standard.keyCount(); ++i)
      for (const QKeySequence& keys : QKeySequence::keyBindings(static_cast<QKeySequence::StandardKey>(standard.value(i))))
        if (keys.count() == 1 && (keys[0].keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
            !shortcuts.count(keys))
          bindings.insert(keys);
    QLineEdit probe(QStringLiteral("640"));
    for (const QKeySequence& keys : bindings)
      if (PlainEdit(probe, QStringLiteral("640 12"), keys) != QStringLiteral("640 12")) c.editorKeys.push_back(keys);
    for (std::size_t k = 0; k < c.commands.size(); ++k) {
      const TCommand& command = c.commands[k];
      c.groups[command.way != Way::Button ? 0 : command.name.find('/') == std::string::npos ? 1 : 2].push_back(
          static_cast<int>(k));
      if (command.way == Way::ToolButton) c.groups[3].push_back(static_cast<int>(k));
      if (command.way == Way::Shortcut && !cellKeeps(command)) c.groups[4].push_back(static_cast<int>(k));
    }
    for (QAction* a : world.program.MainGraph()->findChildren<QAction*>())
      if (!a->objectName().isEmpty() && !a->isSeparator() && !a->menu() && !qobject_cast<QWidgetAction*>(a) &&
          a->objectName() != "X1" && test::Reached(a))
        c.resultCommands.push_back(a->objectName().toStdString());
    std::sort(c.resultCommands.begin(), c.resultCommands.end());
    c.resultCommands.erase(std::unique(c.resultCommands.begin(), c.resultCommands.end()), c.resultCommands.end());
    if (std::getenv("VETRIX_SIM_VERBOSE"))
      for (const std::string& name : c.resultCommands) std::printf("  result window command: %s\n", name.c_str());
    if (std::getenv("VETRIX_SIM_VERBOSE"))
      for (const TCommand& command : c.commands)
        std::printf("  command %s (%s) way %d\n", command.name.c_str(), command.caption.c_str(), static_cast<int>(command.way));
    if (std::getenv("VETRIX_SIM_VERBOSE"))
      for (int k : c.groups[4]) std::printf("  at hand while typing: %s\n", c.commands[static_cast<std::size_t>(k)].name.c_str());
    if (std::getenv("VETRIX_SIM_VERBOSE"))
      for (const QKeySequence& keys : c.editorKeys) std::printf("  editor binding: %s\n", qPrintable(keys.toString()));
    return c;
  }();
  return commands;
}

std::optional<sim::Failure> Play(const std::vector<Action>& actions, bool verbose) {
  World world;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    if (!world.w->isVisible()) break;  // the program ended
    if (verbose) std::printf("  %zu: %s\n", i + 1, Describe(actions[i]).c_str());
    if (auto broke = world.Step(actions[i])) return sim::Failure{static_cast<int>(i), *broke};
    if (actions[i].result.on && world.w->isVisible())
      if (auto broke = world.ResultScene(actions[i])) return sim::Failure{static_cast<int>(i), *broke};
  }
  return std::nullopt;
}

// The days the suite replays (seed, first day, last day).
const std::vector<sim::Replay> kReplayedDays = {
    // Regressions: a command run without taking the cell, a shape written
    // over a begun row, a chosen size without the default grinding, a way out
    // posting the row without marking the sheet changed, the save's changed
    // mark cleared again.
    {101, 0, 6}, {102, 0, 5}, {103, 0, 5}, {91, 0, 2}, {92, 0, 2}, {93, 0, 2}, {1, 0, 10}, {3, 0, 8},
    // Faults found by the day and mended: a check box over a refused cell,
    // regrouping emptying a begun row, Shift+Tab into the row number, rows a
    // save left out, a stock or piece row of values of its own dropped. (A
    // store's sort writing the row being typed back with its old number,
    // found at a day the draws have since moved, is held by
    // StorePages.ASortTakesTheValueBeingTypedIntoItsOwnRow.)
    {105, 7, 7}, {55505, 157, 157}, {12121, 65, 65}, {406968452, 8, 8}, {121, 28, 28}, {21, 0, 0},
    {21, 10, 10}, {123, 22, 22}, {2, 3, 3}, {623953162, 7, 7}, {33, 214, 214}, {44, 276, 276},
    {66, 60, 60}, {416936311, 0, 0},
    // Regressions: 客户归类 dropping a row begun by the insert of the
    // overview's grid, 尺寸归类 dropping a row begun.
    {7002, 180, 180}, {578877842, 72, 72},
    // Regression (on X11, where the cell editor binds Ctrl+U to delete the
    // line): 复原's Ctrl+U pressed in an open cell taken by the editor.
    {1006, 291, 291},
    // Found by the day and its judgement mended: a binding of the cell
    // editor pressed in a row's 序号 being typed changes the number the row
    // is shown under, not the row.
    {694758683, 255, 255}, {883272094, 1, 1},
    // Regression: 复原 cancelling every change pending in its table, a value
    // typed into another row since the delete among them (also 1006/291).
    {123003, 107, 107},
    // Regression: a command of the result window dropping a count being
    // typed into a store's row behind it (余料入库 › 确定 storing the count
    // the store held, nothing said; also 101/6 with a refused count), and
    // 材料仓库减数 booking without the count typed (101/17; also 103/3).
    {101, 17, 18},
    // Found by the day and its judgement mended: the last row's 长度 emptied
    // with Ctrl+Backspace is the row a new length is typed into, not a row
    // the empty text was lost from.
    {455548066, 16, 16},
};

TEST(SimulatedDay, InputWindow) {
  // Each day starts the program in a working folder of its own: in memory,
  // where the machine has it, its database's syncs cost the day nothing.
  const QByteArray tmp = qgetenv("TMPDIR");
  if (std::filesystem::is_directory("/dev/shm") && access("/dev/shm", W_OK) == 0) qputenv("TMPDIR", "/dev/shm");
  struct TRestore {
    QByteArray was;
    ~TRestore() { was.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", was); }
  } restore{tmp};
  sim::Simulator<Action> s{"SimulatedDay.InputWindow", Draw, Describe, Play};
  const sim::RunResult r = sim::RunAll(s, sim::ReadBudgets(kReplayedDays, 15));
  std::printf("SimulatedDay.InputWindow: %d days, %d actions played\n", r.daysPlayed, r.stepsPlayed);
  ASSERT_FALSE(r.report.has_value()) << *r.report;
}

}  // namespace
}  // namespace vetrix
