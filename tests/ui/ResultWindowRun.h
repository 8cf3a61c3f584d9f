#pragma once
// The result window with its page panel on a real result controller of a
// small laid-out order (results/ResultRun.h).
#include "app/Application.h"
#include "results/ResultRun.h"
#include "results/qt/QtPagePrinter.h"
#include "ui/MainGraph.h"
#include "ui/PanelGraph.h"

namespace vetrix {

// The small order most window tests show: 25 pieces of 100 x 100 and 6 of
// 200 x 150 laid out on sheets of 500 x 400, as one solution of `machine`.
inline TSolutionLink* LaySmallOrder(testresult::ResultRun& r, const std::string& machine = "切割机") {
  r.Order({{100, 100, 25}, {200, 150, 6}}, {}, {{500, 400}});
  return r.FillSolution(machine);
}

// The window on `r`'s controller; the controller is let go with the window.
struct ResultWindowRun {
  explicit ResultWindowRun(testresult::ResultRun& r) : r(r) {
    App().GraphControl.reset();
    panel = new TPanelGraph(&window, r.app.PageSettings);
    window.SetPanel(panel);
    r.control = std::make_unique<TGraph_Control>(r.app, window, printer, window);
    r.control->RunDriver = [&r] {
      return TRunHandOff{r.pieces, r.inputPieces, r.stocks, r.inputStocks, r.workSheet, "订单A", "备注", 46000.0, 0.0125};
    };
    r.control->SaveResultFile = [&r](const std::string& path) { r.saved.push_back(path); };
    window.SetControl(r.control.get());
    printer.SetParentWindow(&window);
  }
  // Shows the controller's solutions as the end of a run does. The window's
  // creation marked the start-up, which is over by then.
  void ShowResults() {
    App().StartupPending = false;
    r.control->ShowResults(r.solutions);
  }
  ~ResultWindowRun() {
    window.SetControl(nullptr);
    r.control.reset();
  }
  testresult::ResultRun& r;
  TMainGraph window;
  TPanelGraph* panel = nullptr;
  QtPagePrinter printer;
};

}  // namespace vetrix
