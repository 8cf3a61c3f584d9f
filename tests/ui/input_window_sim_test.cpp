// The input window through simulated days of an operator at the keyboard:
// keys, clicks, pastes and ways out over every grid of the work sheet and
// the stores, in the real window offscreen. After every way out each value
// the grids show is in the saved work sheet (or the program asked) and in
// the store's database; after a value a cell refused the keyboard is back in
// that cell with what was typed; typed keys land in the cell that has the
// keyboard (in an empty grid, the cell clicked).
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <map>
#include <random>

#include "UiFixture.h"
#include "app/Application.h"
#include "common/SimulatedDay.h"
#include "orderdata/Use_Module.h"
#include "platform/DataSet.h"
#include "platform/Database.h"
#include "platform/qt/DataSetModel.h"
#include "ui/Forms.h"
#include "ui/InputData.h"
#include "ui/Program.h"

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

enum class Kind { Click, Type, Paste, Key, Page, Save, Optimise, Exit, CloseBox, ExitButton, New, Open };

struct Action {
  Kind kind = Kind::Key;
  int grid = 0;    // Click
  int row = 0;     // Click (past the last row: the last row)
  int column = 0;  // Click: index into the grid's columns; Page: the tab
  std::string text;  // Type, Paste
  int key = 0;       // Key
};

const char* const kNumbers[] = {"2440", "1830", "1200", "800", "600", "7", "9", "2", "20", "5"};
const char* const kTexts[] = {"华东", "甲店", "A7"};
const char* const kRefused[] = {"1,600", "2500", "99999999999"};
const int kKeys[] = {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Left, Qt::Key_Right,
                     Qt::Key_Up,  Qt::Key_Down,    Qt::Key_Escape};
const char* const kPages[] = {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet5", "TabSheet8"};

Action Draw(std::mt19937_64& rng, const std::vector<Action>&) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); };
  Action a;
  const int r = pick(100);
  if (r < 28) {
    a.kind = Kind::Click;
    a.grid = pick(static_cast<int>(Grids().size()));
    a.row = pick(3);
    a.column = pick(static_cast<int>(Grids()[static_cast<std::size_t>(a.grid)].columns.size()));
  } else if (r < 52) {
    a.kind = Kind::Type;
    a.text = pick(10) < 7 ? kNumbers[pick(10)] : pick(3) < 2 ? kTexts[pick(3)] : "2500";
  } else if (r < 56) {
    a.kind = Kind::Paste;
    a.text = kRefused[pick(3)];
  } else if (r < 80) {
    a.kind = Kind::Key;
    a.key = kKeys[pick(8)];
  } else if (r < 84) {
    a.kind = Kind::Page;
    a.column = pick(5);
  } else {
    const Kind ways[] = {Kind::Save, Kind::Save, Kind::Optimise, Kind::Exit, Kind::CloseBox,
                         Kind::ExitButton, Kind::New, Kind::Open};
    a.kind = ways[pick(8)];
  }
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

std::string Describe(const Action& a) {
  const TSimGrid& g = Grids()[static_cast<std::size_t>(a.grid)];
  switch (a.kind) {
    case Kind::Click:
      return std::string("click ") + g.name + " row " + std::to_string(a.row + 1) + " column " +
             std::to_string(g.columns[static_cast<std::size_t>(a.column)]);
    case Kind::Type: return "type \"" + a.text + "\"";
    case Kind::Paste: return "paste \"" + a.text + "\" over the cell (F2, Ctrl+A, Ctrl+V)";
    case Kind::Key: return "press " + KeyName(a.key);
    case Kind::Page: return std::string("click the tab of ") + kPages[a.column];
    case Kind::Save: return "文件 › 保存";
    case Kind::Optimise: return "优  化, the start dialog left with Esc";
    case Kind::Exit: return "文件 › 退出";
    case Kind::CloseBox: return "the close box";
    case Kind::ExitButton: return "the 退 出 button";
    case Kind::New: return "文件 › 新建";
    case Kind::Open: return "文件 › 打开 the work sheet saved last";
  }
  return "?";
}

bool IsWayOut(Kind k) {
  return k == Kind::Exit || k == Kind::CloseBox || k == Kind::ExitButton || k == Kind::New || k == Kind::Open;
}

// A grid's rows by their number: the texts of the day's columns.
using TRows = std::map<std::string, std::vector<std::string>>;

bool SameValue(const std::string& a, const std::string& b) {
  if (a == b) return true;
  bool okA = false, okB = false;
  const double x = QString::fromStdString(a).toDouble(&okA), y = QString::fromStdString(b).toDouble(&okB);
  return okA && okB && std::fabs(x - y) < 1e-6;
}

struct World {
  World() {
    w = program.DataInput();
    test::Settle();
    w->activateWindow();
    (void)QTest::qWaitForWindowActive(w);
    m = program.Use_Module();
    sheet = (f.tmp / "day.wst").string();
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

  // What grid `i` shows in the day's columns, a cell still being typed with
  // the text typed. A piece row showing no more than the customer of the row
  // right above it is a spare row, as a new row starts: the work sheet holds
  // no such row.
  TRows Shown(int i) const {
    TRows rows;
    QTableView* g = Grid(i);
    TDataSetModel* model = Model(i);
    if (!model) return rows;
    QLineEdit* typing = nullptr;
    for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) typing = e;
    std::string customerAbove;
    for (int r = 0; r < model->rowCount(); ++r) {
      std::vector<std::string> values;
      bool blank = true;
      for (int c : Grids()[static_cast<std::size_t>(i)].columns) {
        std::string v = model->data(model->index(r, c)).toString().toStdString();
        if (typing && g->currentIndex() == model->index(r, c)) v = typing->text().trimmed().toStdString();
        if (c != 2 || i != 0) blank = blank && v.empty();
        values.push_back(v);
      }
      if (i == 0) {
        blank = blank && (values[0].empty() || values[0] == customerAbove);
        customerAbove = values[0];
      }
      if (!blank) rows[model->data(model->index(r, 1)).toString().toStdString()] = values;
    }
    return rows;
  }
  // What a save of the work sheet writes: the complete rows (length, width
  // and count above 0). A row begun but not complete is left out of the file.
  std::map<int, TRows> SheetRows() const {
    std::map<int, TRows> rows{{0, Shown(0)}, {1, Shown(1)}};
    for (auto& [i, grid] : rows) {
      const std::size_t length = i == 0 ? 1 : 0;  // the first of the three in the day's columns
      std::erase_if(grid, [&](const auto& row) {
        for (std::size_t k = length; k < length + 3; ++k) {
          bool number = false;
          if (!(QString::fromStdString(row.second[k]).toDouble(&number) > 0) || !number) return true;
        }
        return false;
      });
    }
    return rows;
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
        test::Settle();
        QTableView* view = Grid(a.grid);
        const int column = g.columns[static_cast<std::size_t>(a.column)];
        const int rows = view->model()->rowCount();
        const int row = std::min(a.row, std::max(0, rows - 1));
        QPoint at(view->columnViewportPosition(column) + view->columnWidth(column) / 2,
                  rows > 0 ? view->rowViewportPosition(row) + view->rowHeight(row) / 2
                           : view->verticalHeader()->defaultSectionSize() / 2);
        if (rows == 0) emptyClick = {a.grid, column};
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        test::Settle();
        break;
      }
      case Kind::Type: test::TypeKeys(w, QString::fromStdString(a.text)); test::Settle(); break;
      case Kind::Paste:
        QGuiApplication::clipboard()->setText(QString::fromStdString(a.text));
        test::PressKey(w, Qt::Key_F2);
        test::PressKey(w, Qt::Key_A, Qt::ControlModifier);
        test::PressKey(w, Qt::Key_V, Qt::ControlModifier);
        break;
      case Kind::Key: test::PressKey(w, a.key); break;
      case Kind::Page: {
        QTabBar* bar = w->PageControl()->tabBar();
        const int index = w->PageControl()->indexOf(w->Control(kPages[a.column]));
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
        test::Settle();
        break;
      }
      case Kind::Save:
        f.fake.fileAnswers = {sheet};
        w->Action("N4")->trigger();
        test::Settle();
        break;
      case Kind::Optimise: {
        f.fake.fileAnswers = {sheet};
        w->Control<QPushButton>("Button1")->click();
        test::Settle();
        if (QWidget* confirm = Forms().Confirm.data(); confirm && confirm->isVisible()) {
          QTest::keyClick(confirm, Qt::Key_Escape);
          (void)QTest::qWaitFor([&] { return w->isVisible(); }, 10000);
        }
        break;
      }
      case Kind::Exit: w->Action("N8")->trigger(); test::Settle(); break;
      case Kind::CloseBox: w->windowHandle()->close(); test::Settle(); break;
      case Kind::ExitButton: {
        auto* button = w->Control<QPushButton>("Button4");
        if (!button->isVisible()) {
          // The button stands on the first page: the operator turns to it first.
          QTabBar* bar = w->PageControl()->tabBar();
          QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                            bar->tabRect(w->PageControl()->indexOf(w->Control("TabSheet1"))).center());
          test::Settle();
        }
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        test::Settle();
        break;
      }
      case Kind::New: w->Action("N1")->trigger(); test::Settle(); break;
      case Kind::Open:
        f.fake.fileAnswers = {std::filesystem::exists(sheet) ? std::optional<std::string>(sheet) : std::nullopt};
        w->Action("N2")->trigger();
        test::Settle();
        break;
    }
  }

  // Plays one action and checks what must hold after it.
  std::optional<std::string> Step(const Action& a) {
    // What the keyboard is in before the action.
    int editorGrid = -1;
    QLineEdit* editor = FocusedEditor(&editorGrid);
    const QString editorText = editor ? editor->text() : QString();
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
    if (IsWayOut(a.kind))
      for (int i : kCompared) before[i] = Shown(i);
    const std::size_t said = f.fake.records.size();
    f.fake.yesNoCancelAnswers = {-1};  // Cancel: the program and the work sheet stay
    f.fake.questionAnswers.clear();

    Do(a);

    // A refused value: the keyboard is back in its cell, with what was typed.
    if (Refusals(said) && editor && a.kind != Kind::Type) {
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
      for (int i : {0, 1}) d += Differences(i, before[i], saved[i]);
      if (!d.empty()) return "a value shown is neither in the saved work sheet nor asked about at " + Describe(a) + d;
      if (a.kind == Kind::New) saved = SheetRows();
    }
    return std::nullopt;
  }

  test::UiFixture f;
  TProgram program;
  TDataInput* w = nullptr;
  TUse_Module* m = nullptr;
  std::string sheet;
  std::map<int, TRows> saved;       // the work sheet's rows as last saved (or made new)
  std::pair<int, int> emptyClick{-1, -1};  // the grid and column of a click into an empty grid
};

std::optional<sim::Failure> Play(const std::vector<Action>& actions, bool verbose) {
  World world;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    if (!world.w->isVisible()) break;  // the program ended
    if (verbose) std::printf("  %zu: %s\n", i + 1, Describe(actions[i]).c_str());
    if (auto broke = world.Step(actions[i])) return sim::Failure{static_cast<int>(i), *broke};
  }
  return std::nullopt;
}

TEST(SimulatedDay, InputWindow) {
  const sim::Budget budget = sim::ReadBudget(20, 30);
  sim::Simulator<Action> s{"SimulatedDay.InputWindow", Draw, Describe, Play};
  const sim::RunResult r = sim::Run(s, budget);
  std::printf("SimulatedDay.InputWindow: %d days, %d actions played\n", r.daysPlayed, r.stepsPlayed);
  ASSERT_FALSE(r.report.has_value()) << *r.report;
}

}  // namespace
}  // namespace vetrix
