// The machine parameter windows on screen: filled from the settings, protected
// fields locked until the access code is typed, every change written at once.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "machine/AccessCode.h"
#include "machine/qt/MachinePara.h"
#include "machine/qt/PasswordDlg.h"
#include "common/FakeServices.h"
#include "platform/Language.h"
#include "platform/NumberText.h"

namespace vetrix {
namespace {

// Every case that expects the lock to open types this code; the cases that expect it to stay shut
// type other codes, one digit short or with a space in it.
constexpr const char* kCode = "102938";  // the code the program ships with

// Builds one parameter window over its own settings and fake services, so a test can read
// `settings` to see what the form wrote and `services` to see which messages and beeps it raised.
struct ParaWindow {
  ParaWindow(const TParaFormSpec& spec, int machineType) {
    // The machine type is set before the form exists, since the tests below find that how a code
    // is answered depends on it.
    settings.MachineType = machineType;
    // A null language table and column 0 leave the built-in Chinese texts;
    // TextsFollowTheLanguageColumn passes a table and column 2 instead.
    form = std::make_unique<TMachineParaForm>(spec, settings, &services, nullptr, 0);
  }
  QLineEdit* Edit(const char* name) const { return qobject_cast<QLineEdit*>(form->Control(name)); }
  QRadioButton* Radio(const char* name) const { return qobject_cast<QRadioButton*>(form->Control(name)); }
  // The control must exist on the form, since the pointer is used unchecked.
  bool Enabled(const char* name) const { return form->Control(name)->isEnabled(); }
  // 密   码, the code typed into the dialog, 确定.
  void EnterCode(const char* code) {
    // Only forms with an access-code button can take this helper; the bounds test checks for
    // Button2 first, because the Fushan and Eagle forms have none.
    QTest::mouseClick(qobject_cast<QPushButton*>(form->Control("Button2")), Qt::LeftButton);
    TPasswordDlg* dlg = form->PasswordDlg();
    // An ASSERT inside a void helper returns only from the helper, so the calling test goes on
    // after a failure here.
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(dlg->isVisible());
    auto* password = qobject_cast<QLineEdit*>(dlg->Control("Password"));
    // The box starts empty on every opening, including the second one in the first test after a
    // wrong code was typed.
    EXPECT_EQ(password->text(), "");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    QTest::keyClicks(password, code);
    QTest::mouseClick(qobject_cast<QPushButton*>(dlg->Control("OKBtn")), Qt::LeftButton);
    // The dialog closes on OK whether or not the code was right; only the form's locked fields
    // tell the two apart.
    EXPECT_FALSE(dlg->isVisible());
  }

  TMachineSettings settings;
  FakeServices services;
  // Declared last, so it is destroyed before the settings and services it was given.
  std::unique_ptr<TMachineParaForm> form;
};

TEST(MachineParaDialogs, CatchWindowShowsTheFlagLocksAndOpensWithTheCode) {
  ParaWindow w(CatchParaSpec(), 7);
  // These are set after the form is built but before show(), and the form shows them, so it reads
  // the settings when shown.
  w.settings.TwoWayCutting = false;
  w.settings.MachineDelay = 3;
  w.form->show();
  EXPECT_EQ(w.form->windowTitle(), QString::fromUtf8("切割机参数"));
  EXPECT_FALSE(w.Radio("RadioButton1")->isChecked());
  EXPECT_TRUE(w.Radio("RadioButton2")->isChecked());
  EXPECT_EQ(w.Edit("Edit9")->text(), "3");
  // Not set by this test, so 6000 is the settings' own starting value.
  EXPECT_EQ(w.Edit("Edit7")->text(), "6000");
  for (const char* n : {"Edit7", "Edit8", "Edit1", "Edit2", "Edit4", "Edit5", "Edit9", "RadioButton1", "RadioButton2"})
    EXPECT_FALSE(w.Enabled(n)) << n;

  // A wrong code under a CATCH table leaves the window locked without a word.
  w.EnterCode("111111");
  EXPECT_FALSE(w.Enabled("Edit7"));
  // Under this table a wrong code raises no message, whereas MachineParaSpec under type 4 answers
  // a bad code with one.
  EXPECT_TRUE(w.services.Messages().empty());

  w.EnterCode(kCode);
  for (const char* n : {"Edit7", "Edit8", "Edit1", "Edit2", "Edit4", "Edit5", "Edit9", "RadioButton1", "RadioButton2"})
    EXPECT_TRUE(w.Enabled(n)) << n;
  // The click is at an explicit point inside the radio button rather than at its centre.
  QTest::mouseClick(w.Radio("RadioButton1"), Qt::LeftButton, {}, QPoint(8, 11));
  EXPECT_TRUE(w.settings.TwoWayCutting);
  // Whole-number boxes refuse a decimal point with a beep; each key is stored at once.
  w.Edit("Edit9")->setFocus();
  w.Edit("Edit9")->clear();
  QTest::keyClicks(w.Edit("Edit9"), "1.5");
  // The '.' is dropped with one beep, and the value stored is 15, from "1" and then "15", each key
  // written as it is typed.
  EXPECT_EQ(w.Edit("Edit9")->text(), "15");
  EXPECT_EQ(w.settings.MachineDelay, 15);
  EXPECT_EQ(w.services.beeps, 1);

  // Shown again, the window is locked again.
  w.form->close();
  w.form->show();
  EXPECT_FALSE(w.Enabled("Edit7"));
  // Showing the window again locks it again but keeps the value chosen before it closed.
  EXPECT_TRUE(w.Radio("RadioButton1")->isChecked());
}

TEST(MachineParaDialogs, AnswersToTheCodeFollowTheMachineType) {
  struct Case {
    const TParaFormSpec& spec;
    int machineType;
    const char* code;
    bool unlocked;
    bool message;
  };
  // A wrong code under Powerland, HanJiang and CATCH is silent. MachineParaSpec answers with a
  // message, and under type 3 it refuses even the right code.
  const Case cases[] = {
      {PowerlandParaSpec(), 9, kCode, true, false},     {PowerlandParaSpec(), 9, "000000", false, false},
      {HanJiangParaSpec(), 12, kCode, true, false},     {HanJiangParaSpec(), 12, "10293", false, false},
      {CatchParaSpec(), 10, kCode, true, false},        {MachineParaSpec(), 4, kCode, true, false},
      {MachineParaSpec(), 4, "102 938", false, true},   {MachineParaSpec(), 3, kCode, false, true},
  };
  for (const Case& c : cases) {
    ParaWindow w(c.spec, c.machineType);
    w.form->show();
    w.EnterCode(c.code);
    // `locked` lists the controls each form locks, so every one of them must match the expected
    // unlock state.
    for (const char* n : c.spec.locked) EXPECT_EQ(w.Enabled(n), c.unlocked) << c.spec.formName << " " << n;
    const auto messages = w.services.Messages();
    // This is an ASSERT so that messages[0] below is only read when exactly one message was
    // raised.
    ASSERT_EQ(messages.size(), c.message ? 1u : 0u) << c.spec.formName << " " << c.code;
    if (c.message) {
      EXPECT_EQ(messages[0].title, "机器密码检查");
      EXPECT_EQ(messages[0].text, "机器密码不正确！");
    }
  }
}

TEST(MachineParaDialogs, ChampionWindowKeepsPressuresOpenAndWritesEveryChange) {
  ParaWindow w(MachineParaSpec(), 4);
  w.settings.LineAcceleration = 2000.5;  // a real setting in a whole-number box
  w.form->show();
  // Showing the window changes no setting.
  EXPECT_EQ(w.settings.LineAcceleration, 2000.5);
  // The decimal is shown as it stands and not rounded to suit the whole-number box.
  EXPECT_EQ(w.Edit("Edit1")->text(), "2000.5");
  EXPECT_EQ(w.Edit("Edit3")->text(), "0.7");
  // Both pressure boxes are open without the code, and every other box starts locked.
  EXPECT_TRUE(w.Enabled("Edit3"));
  EXPECT_TRUE(w.Enabled("Edit6"));
  for (const char* n : {"Edit1", "Edit2", "Edit4", "Edit5", "Edit7", "Edit8", "Edit9"}) EXPECT_FALSE(w.Enabled(n)) << n;
  // Emptying a field stores 0 at once; text that is no number stores 0.
  w.Edit("Edit3")->clear();
  EXPECT_EQ(w.settings.LinePressure, 0);
  // setText alone stores the value; no key press or leaving the box is needed.
  w.Edit("Edit6")->setText("0.85");
  EXPECT_EQ(w.settings.ShapePressure, 0.85);
  w.Edit("Edit6")->setText("-");
  EXPECT_EQ(w.settings.ShapePressure, 0);
  // Enter walks the open fields; a locked field is not entered.
  w.Edit("Edit3")->setFocus();
  QTest::keyClick(w.Edit("Edit3"), Qt::Key_Return);
  // Before the unlock, Return moves past the locked Edit4. After the unlock, the same key lands on
  // Edit4.
  EXPECT_NE(w.form->focusWidget(), w.Edit("Edit4"));
  w.EnterCode(kCode);
  w.Edit("Edit3")->setFocus();
  QTest::keyClick(w.Edit("Edit3"), Qt::Key_Return);
  EXPECT_EQ(w.form->focusWidget(), w.Edit("Edit4"));
  w.Edit("Edit9")->setText("1.25");
  // Under this spec, Edit9 takes a decimal; on the CATCH form the same name is a whole-number box.
  EXPECT_EQ(w.settings.InterpMinDistance, 1.25);
}

TEST(MachineParaDialogs, FushanAndEagleWindowsHaveNoLockAndNoCode) {
  {
    ParaWindow w(FushanMachineParaSpec(), 2);
    w.settings.CircleCutDirection = true;
    w.form->show();
    // These forms have no access-code button, so nothing on them is locked.
    EXPECT_EQ(w.form->Control("Button2"), nullptr);
    EXPECT_TRUE(w.Radio("RadioButton1")->isChecked());
    // Radio buttons stacked in their group.
    EXPECT_EQ(w.Radio("RadioButton1")->pos(), QPoint(30, 30));
    // The two buttons sit 35 pixels apart in their group.
    EXPECT_EQ(w.Radio("RadioButton2")->pos(), QPoint(30, 65));
    QTest::mouseClick(w.Radio("RadioButton2"), Qt::LeftButton, {}, QPoint(8, 11));
    EXPECT_FALSE(w.settings.CircleCutDirection);
    w.Edit("Edit1")->setFocus();
    w.Edit("Edit1")->clear();
    // This box takes a minus sign and a decimal point, typed key by key.
    QTest::keyClicks(w.Edit("Edit1"), "-45.5");
    EXPECT_EQ(w.settings.CircleCutInAngle, -45.5);
    w.Edit("Edit3")->setText(QString::fromUtf8("D:\\机器码"));
    EXPECT_EQ(w.settings.MachineFolder, "D:\\机器码");
  }
  for (int type : {5, 10005}) {
    const TParaFormSpec* spec = ParaSpecForMachine(type);
    // Both type numbers lead to the very same spec object, which the pointer comparison checks.
    ASSERT_EQ(spec, &EagleMachineParaSpec());
    ParaWindow w(*spec, type);
    w.form->show();
    EXPECT_EQ(w.form->Control("Button2"), nullptr);
    EXPECT_TRUE(w.Enabled("Edit1"));
    w.Edit("Edit1")->setText("5800");
    w.Edit("Edit2")->setText("2800");
    EXPECT_EQ(w.settings.MaxCutLength, 5800);
    EXPECT_EQ(w.settings.MaxCutWidth, 2800);
  }
  // Types that have no parameter window get null, and callers must check for it.
  for (int type : {0, 1, 3, 6, 8, 11, 13, 14, 10001, 11111}) EXPECT_EQ(ParaSpecForMachine(type), nullptr) << type;
}

// A number the table cannot take is not taken, whichever window it is typed
// into: the setting keeps its value, and leaving the box says so and shows it.
TEST(MachineParaDialogs, ANumberOutsideItsSettingsBoundsIsNotTaken) {
  struct Case {
    const char* what;
    int machineType;
    const char* edit;
    std::string typed;
    // A member pointer lets one table test a different setting in each row.
    double TMachineSettings::*member;
    const char* message;
  };
  const Case cases[] = {
      {"line speed over the largest feed", 4, "Edit2", "20000000", &TMachineSettings::LineSpeed,
       "切割速度 超出范围（10 到 10000000），保留 100000"},
      {"a width of 1e301", 4, "Edit8", "1" + std::string(301, '0'), &TMachineSettings::MaxCutWidth,
       "最大宽度 超出范围（1 到 100000），保留 3000"},
      {"a shape feed too large", 7, "Edit5", "99999999", &TMachineSettings::ShapeSpeed,
       "切割速度 超出范围（10 到 10000000），保留 100000"},
      // A feed or acceleration of 0 makes a program no table runs.
      {"a line speed of 0", 4, "Edit2", "0", &TMachineSettings::LineSpeed,
       "切割速度 超出范围（10 到 10000000），保留 100000"},
      {"a shape acceleration of 0", 7, "Edit4", "0", &TMachineSettings::ShapeAcceleration,
       "加速度 超出范围（10 到 10000000），保留 2000"},
      {"no smallest distance", 4, "Edit9", "0", &TMachineSettings::InterpMinDistance,
       "最小距离 超出范围（0.001 到 1000），保留 0.5"},
      // (The box takes no minus sign: a length beyond the table is what can be typed.)
      {"a table length beyond its bound", 5, "Edit1", "999999", &TMachineSettings::MaxCutLength,
       "长度 超出范围（1 到 100000），保留 6000"},
      {"an angle past a turn", 2, "Edit1", "400", &TMachineSettings::CircleCutInAngle,
       "角度 超出范围（-360 到 360），保留 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TParaFormSpec* spec = ParaSpecForMachine(c.machineType);
    ASSERT_NE(spec, nullptr);
    ParaWindow w(*spec, c.machineType);
    // A copy taken before any edit, to show that a refused number leaves the setting unchanged.
    const TMachineSettings before = w.settings;
    w.form->show();
    if (w.form->Control("Button2")) w.EnterCode(kCode);
    QLineEdit* edit = w.Edit(c.edit);
    ASSERT_TRUE(edit->isEnabled());
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromStdString(c.typed));
    // The box accepts every key; the bounds are only checked when Return leaves the box.
    EXPECT_EQ(edit->text().toStdString(), c.typed);
    QTest::keyClick(edit, Qt::Key_Return);
    // Exactly one message, titled with the machine window's title, whichever form was used.
    ASSERT_EQ(w.services.Messages().size(), 1u);
    EXPECT_EQ(w.services.Messages()[0].title, "切割机参数");
    EXPECT_EQ(w.services.LastMessage(), c.message);
    // The box is reset to the kept value, written by FloatToText.
    EXPECT_EQ(edit->text().toStdString(), FloatToText(before.*c.member));
    EXPECT_EQ(w.settings.*c.member, before.*c.member);
    // A number within the bounds is taken as before.
    edit->selectAll();
    QTest::keyClicks(edit, "12");
    // "12" is within every row's bounds and is stored as it is typed.
    EXPECT_EQ(w.settings.*c.member, 12);
    QTest::keyClick(edit, Qt::Key_Return);
    // Return on a number within bounds adds no second message.
    EXPECT_EQ(w.services.Messages().size(), 1u);
  }
}

TEST(MachineParaDialogs, TextsFollowTheLanguageColumn) {
  TLanguageTable language;
  language.LoadLines({"*585*T*a*b*Cutting Machine Parameters*", "*590*T*a*b*Acceleration*",
                      "*597*T*a*b*Access Code*", "*598*T*a*b*Access Code Check*", "*600*T*a*b*<b>OK</b>*",
                      "*591*T*a*b*"});
  TMachineSettings settings;
  FakeServices services;
  TMachineParaForm form(MachineParaSpec(), settings, &services, &language, 2);
  form.show();
  EXPECT_EQ(form.windowTitle(), "Cutting Machine Parameters");
  EXPECT_EQ(qobject_cast<QLabel*>(form.Control("Label1"))->text(), "Acceleration");
  EXPECT_EQ(qobject_cast<QLabel*>(form.Control("Label4"))->text(), "Acceleration");
  // A line without the column keeps the built-in text.
  EXPECT_EQ(qobject_cast<QLabel*>(form.Control("Label2"))->text(), QString::fromUtf8("切割速度"));
  EXPECT_EQ(qobject_cast<QPushButton*>(form.Control("Button2"))->text(), "Access Code");
  QTest::mouseClick(qobject_cast<QPushButton*>(form.Control("Button2")), Qt::LeftButton);
  ASSERT_NE(form.PasswordDlg(), nullptr);
  EXPECT_EQ(form.PasswordDlg()->windowTitle(), "Access Code Check");
  // The markup comes through as literal text.
  EXPECT_EQ(qobject_cast<QPushButton*>(form.PasswordDlg()->Control("OKBtn"))->text(), "<b>OK</b>");
  // The prompt label has no line loaded, so it keeps its built-in text.
  EXPECT_EQ(qobject_cast<QLabel*>(form.PasswordDlg()->Control("Label1"))->text(), QString::fromUtf8("请输入密码"));
}

}  // namespace
}  // namespace vetrix
