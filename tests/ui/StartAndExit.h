#pragma once
// One start of the program on the working folder as it is, and 退出, as the
// operator starts and leaves it.
#include <QApplication>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "app/Application.h"
#include "ui/InputData.h"
#include "ui/Program.h"

namespace vetrix::test {

// The messages the program gave, at start and at exit (title: text);
// `whileRunning` runs once the window stands.
inline std::vector<std::string> StartAndExit(UiFixture& f, const std::function<void()>& whileRunning = {}) {
  f.fake.Clear();
  QString error;
  EXPECT_TRUE(PrepareApplication(QApplication::applicationDirPath(), &f.fake, &error)) << error.toStdString();
  App().LanguageIndex = 0;
  {
    TProgram program;
    TDataInput* w = program.DataInput();
    Settle();
    if (whileRunning) whileRunning();
    App().WorkSheet.Modified = false;
    QTimer::singleShot(0, w, [w] { w->Action("N8")->trigger(); });  // 退出
    QApplication::exec();
  }
  std::vector<std::string> said;
  for (const auto& m : f.fake.Messages()) said.push_back(m.title + ": " + m.text);
  return said;
}

}  // namespace vetrix::test
