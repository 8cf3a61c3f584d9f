#include <QApplication>
#include <QMessageBox>

#include "platform/qt/QtServices.h"
#include "ui/InputData.h"
#include "ui/Program.h"
#include "ui/Startup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  vetrix::QtServices services;
  QString error;
  if (!vetrix::PrepareApplication(QApplication::applicationDirPath(), &services, &error)) {
    QMessageBox::critical(nullptr, QString(), error);
    return 1;
  }
  int code = 0;
  {
    vetrix::TProgram program;
    services.SetParentWindow(program.DataInput());
    code = QApplication::exec();
  }
  return code;
}
