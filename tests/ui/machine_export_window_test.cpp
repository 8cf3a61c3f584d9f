// The folder dialog of the machine exports, worked as the operator works it:
// a new folder typed with a separator at its end is that folder, and the
// folder written once can be chosen again, which asks before it is written over.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "DialogAnswer.h"
#include "ResultWindowRun.h"
#include "UiFixture.h"
#include "common/TempFolder.h"
#include "platform/qt/QtServices.h"
#include "results/Machine_Export.h"
#include "results/ResultRun.h"
#include "ui/MainGraph.h"

namespace vetrix {
namespace {

namespace fs = std::filesystem;
using testresult::ResultRun;

// The folder dialog's name box, retyped by the operator, then Enter.
void TypeFolderName(QFileDialog& d, const QString& name) {
  auto* box = d.findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(box, nullptr) << "the folder dialog has no name box";
  box->setFocus();
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Backspace);
  for (QChar c : name) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &press);
  }
  QTest::keyClick(box, Qt::Key_Return);
}

TEST(MachineExportWindow, TheFolderDialogTakesANewFolderWithASeparatorAndChoosesItAgain) {
  test::UiFixture f;
  App().StartupPending = false;
  struct Case {
    const char* what;
    int type;
    std::vector<std::string> programs;  // the programs of the solution, in the folder 订单A
  };
  const Case cases[] = {
      {"IVACO", 3, {"订单A-001.gla"}},
      {"Eagle", 5, {"订单A-001.Cp!", "订单A.Cp~"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResultRun r;
    LaySmallOrder(r);
    ResultWindowRun w(r);
    TMainGraph& win = w.window;
    w.ShowResults();
    App().Machine.MachineType = r.app.Machine.MachineType = c.type;
    test::TempFolder plant;
    r.app.Machine.MachineFolder = plant.path().string() + "/";
    win.show();
    test::Settle();
    QtServices qt;
    qt.SetParentWindow(&win);
    r.app.services = &qt;
    const fs::path folder = plant / "订单A";
    const std::size_t said = r.services.Messages().size();

    // A new folder: the name proposed, typed again with a separator at its end.
    test::AnswerWhenShown<QFileDialog>("the folder dialog", [](QFileDialog& d) {
      TypeFolderName(d, QString::fromUtf8("订单A/"));
    });
    win.Action("ToolButton5")->trigger();
    test::Settle();
    EXPECT_TRUE(test::AnswerGiven());
    EXPECT_EQ(test::FolderNames(plant.path()), std::vector<std::string>{"订单A"});
    const std::vector<std::string> set = test::FolderNames(folder);
    for (const std::string& program : c.programs)
      EXPECT_NE(std::find(set.begin(), set.end(), program), set.end()) << program;
    ASSERT_FALSE(set.empty());
    // The dialog opens next time beside the folder, not in it.
    EXPECT_EQ(r.app.Machine.MachineFolder, plant.path().string() + "/");

    // The same folder again: the dialog shows the folder it is in, the name
    // proposed and 保存 that can be pressed; Enter chooses the folder (it does
    // not open it), and the question comes before anything is written.
    QString directory, proposed, question;
    bool savable = false;
    test::AnswerWhenShown<QFileDialog>("the folder dialog", [&](QFileDialog& d) {
      directory = d.directory().absolutePath();
      if (auto* box = d.findChild<QLineEdit*>("fileNameEdit")) proposed = box->text();
      if (auto* buttons = d.findChild<QDialogButtonBox*>("buttonBox"))
        if (QPushButton* save = buttons->button(QDialogButtonBox::Save)) savable = save->isEnabled();
      test::ClickMessageBoxButtonSoon(QMessageBox::Ok, &question);
      QTest::keyClick(d.findChild<QLineEdit*>("fileNameEdit"), Qt::Key_Return);
    });
    ASSERT_TRUE(fs::remove(folder / set.front()));
    win.Action("ToolButton5")->trigger();
    test::Settle();
    EXPECT_TRUE(test::AnswerGiven()) << "the question before writing into the folder never came";
    EXPECT_EQ(directory.toStdString(), plant.path().string());
    EXPECT_EQ(proposed.toStdString(), "订单A");
    EXPECT_TRUE(savable);
    EXPECT_EQ(question.toStdString(), kOverwriteFolderText);
    EXPECT_EQ(test::FolderNames(folder), set);
    EXPECT_EQ(test::FolderNames(plant.path()), std::vector<std::string>{"订单A"});
    const auto messages = r.services.Messages();
    for (std::size_t k = said; k < messages.size(); ++k)
      ADD_FAILURE() << messages[k].title << ": " << messages[k].text;
    r.app.services = &r.services;
    win.hide();
  }
}

}  // namespace
}  // namespace vetrix
