#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QTimer>
#include <fstream>

#include "UiFixture.h"
#include "app/Application.h"
#include "platform/Convert.h"
#include "platform/IniFile.h"
#include "ui/Forms.h"
#include "ui/InputData.h"
#include "ui/MainGraph.h"
#include "ui/Program.h"

namespace vetrix {
namespace {

TEST(WindowFlow, StartLeavesTheInputWindowAloneAndExitCanBeCancelled) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  {
    TProgram program;
    TDataInput* input = program.DataInput();
    TMainGraph* main = program.MainGraph();
    test::Settle();
    // After start only the input window is on screen; the result window was shown once.
    EXPECT_TRUE(input->isVisible());
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(main->ShowCount(), 1);
    EXPECT_FALSE(App().StartupPending);
    EXPECT_FALSE(input->ShapeTimerOn());
    // A fresh work sheet: empty name, today's date (by the program's clock),
    // no stored result.
    EXPECT_EQ(input->Control<QLineEdit>("Edit1")->text(), "");
    EXPECT_EQ(input->Control<QLineEdit>("Edit2")->text(), "0");
    EXPECT_EQ(input->Control<QLineEdit>("Edit3")->text().toStdString(), DateToText(f.fake.clock));
    EXPECT_FALSE(input->Action("ToolButton11")->isEnabled());
    EXPECT_FALSE(App().WorkSheet.Modified);

    // With results on show, closing the result window returns to the input window.
    main->KeepOpen = true;
    main->show();
    input->hide();
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(input->isVisible());
    EXPECT_FALSE(main->isVisible());

    // Closing the input window asks about the modified work sheet; Cancel keeps it.
    QTest::keyClicks(input->Control<QLineEdit>("Edit1"), "A1");
    EXPECT_TRUE(App().WorkSheet.Modified);
    f.fake.yesNoCancelAnswers = {-1, 0};
    EXPECT_FALSE(input->close());
    EXPECT_TRUE(input->isVisible());
    EXPECT_EQ(input->Control<QLineEdit>("Edit1")->text(), "A1");
    EXPECT_FALSE(std::filesystem::exists(f.Home() / "Vetrix.ini"));
    // No ends the program, even with results on show.
    main->KeepOpen = true;
    QTimer::singleShot(0, input, [input] { input->close(); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(input->isVisible());
    EXPECT_FALSE(main->isVisible());
    int questions = 0;
    for (const auto& r : f.fake.records) questions += r.kind == "yesnocancel";
    EXPECT_EQ(questions, 2);
  }
  // Destroying the input window wrote both settings files.
  EXPECT_TRUE(std::filesystem::exists(f.Home() / "Vetrix.ini"));
  EXPECT_TRUE(std::filesystem::exists(f.Home() / "Machine.ini"));
  EXPECT_TRUE(App().NoDeleteConfirm);
  EXPECT_TRUE(Forms().MainGraph.isNull());
}

TEST(WindowFlow, UnmodifiedWorkSheetEndsWithoutAQuestion) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  {
    TIniFile ini(f.Home() / "Vetrix.ini");
    ini.WriteString(TIniFile::kProgramSection, "先前的工作单", "/tmp/old.wst");
    ASSERT_TRUE(ini.Save());
  }
  {
    TProgram program;
    test::Settle();
    EXPECT_EQ(program.DataInput()->Action("N7")->text(), "/tmp/old.wst");
    QTimer::singleShot(0, program.DataInput(), [&] { program.DataInput()->close(); });
    QApplication::exec();
  }
  EXPECT_TRUE(f.fake.records.empty());
  TIniFile ini(f.Home() / "Vetrix.ini");
  EXPECT_EQ(ini.ReadString(TIniFile::kProgramSection, "先前的工作单", ""), "/tmp/old.wst");
}

TEST(WindowFlow, FreeDialogFormsFreesInOrderAndKeepsTheImportDialog) {
  std::vector<QString> freed;
  auto make = [&](DialogForm form) {
    auto w = std::make_unique<QWidget>();
    w->setObjectName(QString::fromUtf8(DialogFormName(form).data()));
    QObject::connect(w.get(), &QObject::destroyed, [&freed, form] {
      freed.push_back(QString::fromUtf8(DialogFormName(form).data()));
    });
    Forms().SetDialog(form, std::move(w));
  };
  make(DialogForm::HanJiangPara);
  make(DialogForm::CadCircle);
  make(DialogForm::AboutForm);
  Forms().ImportGraph = std::make_unique<QWidget>();
  EXPECT_EQ(Forms().DialogCount(), 3);
  Forms().FreeDialogForms();
  EXPECT_EQ(freed, (std::vector<QString>{"AboutForm", "CadCircle", "HanJiangPara"}));
  EXPECT_EQ(Forms().DialogCount(), 0);
  EXPECT_EQ(Forms().Dialog(DialogForm::CadCircle), nullptr);
  EXPECT_NE(Forms().ImportGraph, nullptr);
  Forms().ImportGraph.reset();
}

}  // namespace
}  // namespace vetrix
