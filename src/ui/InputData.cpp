#include "ui/InputData.h"

#include <QApplication>
#include <QCloseEvent>

#include "optimiser/Convert.h"

namespace vetrix {

TDataInput::TDataInput(QWidget* parent) : QMainWindow(parent) {
  setObjectName("DataInput");
  setWindowTitle(QString::fromUtf8(ApplicationTitle.data(), static_cast<int>(ApplicationTitle.size())));
  setGeometry(0, 0, 800, 600);
}

void TDataInput::closeEvent(QCloseEvent* event) {
  event->accept();
  QApplication::quit();
}

}  // namespace vetrix
