#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "platform/qt/QtServices.h"
#include "ui/InputData.h"
#include "ui/Program.h"
#include "ui/Startup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  vetrix::QtServices services;
  QString error;
  if (!vetrix::PrepareApplication(QApplication::applicationDirPath(), &services, &error)) {
    // Also on the standard error, for a start from a terminal or a script.
    std::fprintf(stderr, "%s\n", error.toUtf8().constData());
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
