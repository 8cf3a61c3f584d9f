#pragma once
// A temporary working folder and the services fake for the window tests.
#include <QApplication>
#include <QTest>

#include "common/TempFolder.h"
#include "app/Application.h"
#include "platform/FakeServices.h"
#include "ui/Startup.h"

namespace vetrix::test {

struct UiFixture {
  UiFixture() {
    qputenv("VETRIX_HOME", QByteArray::fromStdString((tmp / "home").string()));
    QString error;
    ok = PrepareApplication(QApplication::applicationDirPath(), &fake, &error);
    App().LanguageIndex = 0;
  }
  ~UiFixture() { qunsetenv("VETRIX_HOME"); }
  std::filesystem::path Home() const { return tmp / "home"; }

  TempFolder tmp;
  FakeServices fake;
  bool ok = false;
};

// Lets the queued steps of the event loop run.
inline void Settle() {
  for (int i = 0; i < 5; ++i) QTest::qWait(5);
}

}  // namespace vetrix::test
