#pragma once
// The start dialog: between the input window and the result. It shows the
// figures of the order about to be optimised and the table of its stock
// sheets, starts the run, and while the run blocks the window thread it shows
// a progress bar and the elapsed time, repainting itself at the progress steps.
#include <QElapsedTimer>
#include <QWidget>
#include <vector>

#include "optimiser/Data_Define.h"
#include "platform/Services.h"

class QLabel;
class QPaintEvent;
class QProgressBar;
class QPushButton;

namespace vetrix {

// The stock table of the start dialog fitted above the progress display: its
// row pitch shrinks with the number of sheet kinds, and kinds beyond what
// fits at the smallest pitch are summed up in one last row.
struct TStockTableFit {
  int top;     // top line of the table
  int pitch;   // height of a row, header included
  int rows;    // sheet rows drawn (the last one "..." when sheets do not all fit)
  int bottom;  // bottom line of the table
};
// The fit on a dialog scaled by `scaleY` from its 800 x 600 design.
TStockTableFit FitStockTable(int sheets, double scaleY = 1.0);
// Top of the progress title "优化进程" in the design, which the table stays above.
inline constexpr int kProgressTitleTop = 412;

class TConfirm : public QWidget, public TProgressView {
  Q_OBJECT
 public:
  explicit TConfirm(QWidget* parent = nullptr);

  // The figures of the order and the captions of the labels.
  void ShowRunData();
  // 开    始: the run with the quality level of the input window.
  void Button2Click();
  // 退    出: back to the input window; during a run, asks to stop it.
  void Button1Click();
  // The bar at its start, 开    始 off, the clock started.
  void BeginProgress();
  // One step of the bar (it starts again after its end) and the elapsed time.
  void StepProgress() override;
  // Closing the dialog during a run asked to stop it, and the operator agreed.
  bool StopRequested() const override { return stopRequested_; }
  // How long the stop question of this run was open (the run waited meanwhile).
  double HeldDays() const override { return heldDays_; }
  // The bar to its end (the result view opens).
  void FillProgress();
  // Kinds of a stock list whose Selected is set.
  static int CountSelectedSheets(const TBigPeiceRecordNode* list);
  // The elapsed time of the run as it shows ("hh:mm:ss").
  QString ElapsedText() const;
  // A run is in progress (the dialog cannot be closed meanwhile).
  bool Running() const { return running_; }
  // The stock table is painted (after the dialog's one-shot timer).
  bool StockTableShown() const { return tableShown_; }
  // The exit button again, after a run that found too little stock.
  void EnableExit();

  // A header cell as painted: its text, where the text starts, the grid line
  // that ends its cell and the width the text took.
  struct TPaintedCell {
    QString text;
    int left = 0, right = 0, width = 0;
  };
  // What the last paint of the stock table drew: its title, its fit, its
  // header and the first cell of each sheet row ("..." for kinds that did not fit).
  struct TPaintedTable {
    QString title;
    TStockTableFit fit{};
    std::vector<TPaintedCell> headers;
    std::vector<QString> types;
  };
  const TPaintedTable& PaintedStockTable() const { return painted_; }

  QLabel* Label(const char* name) const;
  QProgressBar* ProgressBar() const { return progressBar_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void PaintStockTable(class QPainter& p);
  void RefreshNow();
  // Once, at creation: the dialog, its buttons, labels and progress bar grow
  // with the screen factors the input window set.
  void ScaleToScreen();

  QProgressBar* progressBar_ = nullptr;
  QPushButton* button1_ = nullptr;
  QPushButton* button2_ = nullptr;
  QLabel* progressTitle_ = nullptr;
  QLabel* timeCaption_ = nullptr;
  QLabel* timeText_ = nullptr;
  double runClock_ = 0;      // when the run started (day count)
  double heldDays_ = 0;      // days the stop question of this run was open
  bool running_ = false;
  bool stopRequested_ = false;  // the run in progress stops at its next progress step
  bool tableShown_ = false;
  QElapsedTimer sinceRepaint_;
  TPaintedTable painted_;
};

// Days as "hh:mm:ss" (hours of the day, each part two digits).
std::string ElapsedTimeText(double days);


}  // namespace vetrix
