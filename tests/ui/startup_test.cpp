/*
 * Prepares the application with its home folder under a temporary folder, then checks that the
 * language file is written and its texts load, and that the input window carries the program's
 * title, shows, and is hidden after a close queued into the event loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "common/TempFolder.h"
#include "app/Application.h"
#include "platform/qt/QtServices.h"
#include "ui/InputData.h"
#include "ui/Startup.h"

namespace vetrix {
namespace {

TEST(Startup, MainWindowCarriesTheTitleAndCloses) {
  test::TempFolder tmp;
  qputenv("VETRIX_HOME", QByteArray::fromStdString((tmp / "home").string()));
  QtServices services;
  QString error;
  ASSERT_TRUE(PrepareApplication(QApplication::applicationDirPath(), &services, &error))
      << error.toStdString();
  EXPECT_TRUE(std::filesystem::exists(tmp / "home" / "language.ini"));
  EXPECT_EQ(App().Language.LanguageText(0, 560), "优化确认");
  // The program's own language, whatever the session's locale.
  App().LanguageIndex = 0;

  TDataInput input;
  input.show();
  EXPECT_EQ(input.windowTitle(), QString::fromUtf8("岚晶玻璃优化排版软件1.0"));
  EXPECT_TRUE(input.isVisible());
  // A zero-delay timer runs the close only after exec starts the event loop, so exec returns once
  // the window is closed.
  QTimer::singleShot(0, &input, [&] { input.close(); });
  QApplication::exec();
  EXPECT_FALSE(input.isVisible());
  qunsetenv("VETRIX_HOME");
}

}  // namespace
}  // namespace vetrix
