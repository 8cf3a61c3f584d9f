#pragma once
// The program with its input window active on a fresh work sheet, as the
// window tests of the order grids start it, and the typing they share.
#include <QCoreApplication>
#include <QTableView>
#include <QTimer>
#include <initializer_list>

#include "UiFixture.h"
#include "app/Application.h"
#include "orderdata/Use_Module.h"
#include "platform/DataSet.h"
#include "ui/InputData.h"
#include "ui/MainGraph.h"
#include "ui/Program.h"

namespace vetrix::test {

struct InputWindow {
  InputWindow() {
    w = program.DataInput();
    Settle();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    pieces = &program.Use_Module()->ADOUsePeiceTable;
    sheets = &program.Use_Module()->ADOMetalTable;
  }
  // Ends the program through the input window's close, nothing saved, also
  // from the result window.
  ~InputWindow() {
    TMainGraph* graph = program.MainGraph();
    if (!w->isVisible() && !(graph && graph->isVisible())) {
      // A program already ended leaves nothing to end the event loop that ends it.
      QTimer::singleShot(0, [] { QCoreApplication::quit(); });
      QApplication::exec();
      return;
    }
    App().WorkSheet.Modified = false;
    if (graph) graph->KeepOpen = false;
    f.fake.yesNoCancelAnswers = {0};  // No: a row left in edit is not saved either
    // A cell left holding a value it refused keeps the program: the loop ends anyway.
    QTimer::singleShot(0, w, [this] {
      w->close();
      if (w->isVisible()) QCoreApplication::quit();
    });
    QApplication::exec();
  }
  InputWindow(const InputWindow&) = delete;
  InputWindow& operator=(const InputWindow&) = delete;

  QTableView* Grid(const char* name) const { return w->Control<QTableView>(name); }
  // The text a grid shows in a cell.
  QString Cell(const char* grid, int row, int column) const {
    auto* g = Grid(grid);
    return g->model()->data(g->model()->index(row, column)).toString();
  }
  // Piece rows typed from the first row of the empty piece grid on: customer,
  // length, width, count each.
  void TypePieces(std::initializer_list<std::initializer_list<const char*>> rows) {
    auto* grid = Grid("PeiceDBGridEh");
    grid->setFocus();
    PressKey(w, Qt::Key_Down);
    int row = 0;
    for (const auto& r : rows) {
      ClickCell(grid, row++, 2);
      TypeRow(w, r);
    }
  }
  // A stock sheet typed into a row of the order's stock grid from its length on.
  void TypeSheet(int row, std::initializer_list<const char*> cells) {
    ClickCell(Grid("MaterialDBGridEh"), row, 2);
    TypeRow(w, cells);
  }

  UiFixture f;
  TProgram program;
  TDataInput* w = nullptr;
  TDataSet* pieces = nullptr;
  TDataSet* sheets = nullptr;
};

}  // namespace vetrix::test
