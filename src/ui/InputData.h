#pragma once
// The input window: order pieces and sheets, the stores, the settings pages.
#include <QMainWindow>

namespace vetrix {

class TDataInput : public QMainWindow {
  Q_OBJECT
 public:
  explicit TDataInput(QWidget* parent = nullptr);

 protected:
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace vetrix
