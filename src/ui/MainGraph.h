#pragma once
// The result window: the application's main window. Here its part in the window
// flow: created first and kept hidden, its first paint hands the screen to the
// input window, and while it holds results closing it only returns to the input
// window.
#include <QMainWindow>

namespace vetrix {

class TMainGraph : public QMainWindow {
  Q_OBJECT
 public:
  explicit TMainGraph(QWidget* parent = nullptr);

  // Results are on show: closing the window returns to the input window.
  bool KeepOpen = false;

  // The first-paint step: while the program is starting, show the input window,
  // hide this one and end the start-up. Later calls do nothing.
  void FormPaintStep();
  // Number of times the window was shown.
  int ShowCount() const { return showCount_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  int showCount_ = 0;
};

}  // namespace vetrix
