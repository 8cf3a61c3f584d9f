// 切割机器参数 of the input window: the parameter window of the machine type,
// the input window disabled while it is open, the settings in Machine.ini at the end.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "UiFixture.h"
#include "app/Application.h"
#include "machine/AccessCode.h"
#include "machine/qt/MachinePara.h"
#include "platform/IniFile.h"
#include "platform/TextFile.h"
#include "ui/Forms.h"
#include "ui/InputData.h"
#include "ui/Program.h"

namespace vetrix {
namespace {

// The input window of the running program, fitted to machine type 9, whose
// parameter window locks its boxes behind the code.
TDataInput* InputWindowForType9(TProgram& program) {
  TDataInput* w = program.DataInput();
  test::Settle();
  App().Machine.MachineType = 9;
  w->SetupFormForMachine();
  return w;
}

TEST(MachineParaWindow, OpensTheTypesWindowAndTheSettingsReachMachineIni) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  ASSERT_TRUE(WriteTextLines(f.Home() / "Vetrix.ini", {"[程序参数]", "选用切割机器=1"}));
  {
    TProgram program;
    TDataInput* w = program.DataInput();
    test::Settle();
    // Bottero has no parameters: nothing opens, the window stays enabled.
    w->Control<QPushButton>("Button28")->click();
    EXPECT_TRUE(w->isEnabled());
    for (DialogForm d : {DialogForm::MachinePara, DialogForm::PowerlandPara, DialogForm::CatchPara})
      EXPECT_EQ(Forms().Dialog(d), nullptr);

    // A machine with parameters: the window is fitted to it, the button works.
    App().Machine.MachineType = 9;
    w->SetupFormForMachine();
    ASSERT_TRUE(w->Control("Button28")->isEnabled());
    w->Control<QPushButton>("Button28")->click();
    auto* para = qobject_cast<TMachineParaForm*>(Forms().Dialog(DialogForm::PowerlandPara));
    ASSERT_NE(para, nullptr);
    EXPECT_TRUE(para->isVisible());
    EXPECT_FALSE(w->isEnabled());
    auto* x = qobject_cast<QLineEdit*>(para->Control("Edit2"));
    EXPECT_FALSE(x->isEnabled());
    para->Button2Click();
    ASSERT_NE(para->PasswordDlg(), nullptr);
    QTest::keyClicks(para->PasswordDlg()->Control("Password"), "102938");
    QTest::mouseClick(qobject_cast<QPushButton*>(para->PasswordDlg()->Control("OKBtn")), Qt::LeftButton);
    ASSERT_TRUE(x->isEnabled());
    x->setFocus();
    x->clear();
    QTest::keyClicks(x, "-1.5");
    EXPECT_EQ(App().Machine.FirstCutCorrectionX, -1.5);
    QTest::mouseClick(qobject_cast<QPushButton*>(para->Control("Button1")), Qt::LeftButton);
    EXPECT_FALSE(para->isVisible());
    EXPECT_TRUE(w->isEnabled());
    App().WorkSheet.Modified = false;
  }
  TIniFile machine(f.Home() / "Machine.ini");
  const auto s = TIniFile::kProgramSection;
  EXPECT_EQ(machine.ReadString(s, "X向第一刀修正", ""), "-1.5");
  EXPECT_TRUE(AccessCodeMatches(machine.ReadString(s, "参数密码", ""), "102938"));
}

// Worked by keys alone: Return on a button with the keyboard presses it (退
// 出 leaves, 密  码 asks for the code), Esc leaves the window or, in the
// code dialog, that dialog only. Before, Return on a button did nothing.
TEST(MachineParaWindow, ReturnPressesTheButtonWithTheKeyboardAndEscLeaves) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* w = InputWindowForType9(program);
  const struct {
    const char* name;
    const char* control;  // has the keyboard
    Qt::Key key;
    bool left;            // the window is gone and the input window enabled
    bool asked;           // the code dialog is up
  } cases[] = {
      {"Return on 退   出", "Button1", Qt::Key_Return, true, false},
      {"Enter on 退   出", "Button1", Qt::Key_Enter, true, false},
      {"Return on 密   码", "Button2", Qt::Key_Return, false, true},
      {"Esc", "Button2", Qt::Key_Escape, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTest::mouseClick(w->Control("Button28"), Qt::LeftButton);
    auto* para = qobject_cast<TMachineParaForm*>(Forms().Dialog(DialogForm::PowerlandPara));
    ASSERT_NE(para, nullptr);
    para->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(para));
    QWidget* focus = para->Control(c.control);
    ASSERT_NE(focus, nullptr);
    focus->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == focus; }, 5000));
    QTest::keyClick(focus, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    test::Settle();
    EXPECT_EQ(para->isVisible(), !c.left);
    EXPECT_EQ(w->isEnabled(), c.left);
    EXPECT_EQ(para->PasswordDlg() != nullptr && para->PasswordDlg()->isVisible(), c.asked);
    if (c.asked) {
      QWidget* code = para->PasswordDlg()->Control("Password");
      ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == code; }, 5000));
      QTest::keyClick(code, Qt::Key_Escape);
      ASSERT_TRUE(QTest::qWaitFor([&] { return !para->PasswordDlg() || !para->PasswordDlg()->isVisible(); }, 5000));
      EXPECT_TRUE(para->isVisible());
    }
    if (para->isVisible()) QTest::mouseClick(para->Control("Button1"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->isEnabled(); }, 5000));
  }
  App().WorkSheet.Modified = false;
}

// The program left while a parameter window is open with the keyboard in one
// of its boxes (the input window, disabled under it, closed from its title
// bar): the window is freed on the way out, and the box it has taken the
// keyboard from must not check itself against a window already half gone.
// Before, the program crashed here. The typed value reaches Machine.ini.
TEST(MachineParaWindow, LeavingTheProgramWithTheKeyboardInABoxSavesTheValue) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  {
    TProgram program;
    TDataInput* w = InputWindowForType9(program);
    QTest::mouseClick(w->Control("Button28"), Qt::LeftButton);
    auto* para = qobject_cast<TMachineParaForm*>(Forms().Dialog(DialogForm::PowerlandPara));
    ASSERT_NE(para, nullptr);
    QTest::mouseClick(para->Control("Button2"), Qt::LeftButton);  // 密   码 opens the boxes
    ASSERT_NE(para->PasswordDlg(), nullptr);
    QTest::keyClicks(para->PasswordDlg()->Control("Password"), "102938");
    QTest::mouseClick(para->PasswordDlg()->Control("OKBtn"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !para->PasswordDlg() || !para->PasswordDlg()->isVisible(); }, 5000));
    para->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(para));
    QWidget* x = para->Control("Edit2");
    ASSERT_NE(x, nullptr);
    ASSERT_TRUE(x->isEnabled());
    x->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == x; }, 5000));
    QTest::keyClick(x, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(x, Qt::Key_Backspace);
    QTest::keyClicks(x, "-2.5");
    App().WorkSheet.Modified = false;
    ASSERT_FALSE(w->isEnabled());
    ASSERT_TRUE(w->windowHandle()->close());
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(para->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), x);
  }
  TIniFile machine(f.Home() / "Machine.ini");
  EXPECT_EQ(machine.ReadString(TIniFile::kProgramSection, "X向第一刀修正", ""), "-2.5");
}

}  // namespace
}  // namespace vetrix
