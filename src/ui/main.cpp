#include <QApplication>
#include <QMessageBox>

#include "optimiser/Convert.h"
#include "platform/qt/QtServices.h"
#include "ui/InputData.h"
#include "ui/Startup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(
      QString::fromUtf8(vetrix::ApplicationTitle.data(),
                        static_cast<int>(vetrix::ApplicationTitle.size())));
  vetrix::QtServices services;
  QString error;
  if (!vetrix::PrepareApplication(QApplication::applicationDirPath(), &services, &error)) {
    QMessageBox::critical(nullptr, QApplication::applicationName(), error);
    return 1;
  }
  vetrix::TDataInput input;
  services.SetParentWindow(&input);
  input.show();
  return app.exec();
}
