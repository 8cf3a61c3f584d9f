// The sheet-range dialog of the machine exports: an end below the start is
// refused and the dialog stays; a good range closes it and runs the range
// command; letters are refused with a beep.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <string_view>
#include <vector>

#include "machine/qt/MachineOutNo.h"
#include "common/FakeServices.h"
#include "platform/qt/NumberEdit.h"

namespace vetrix {
namespace {

TEST(MachineOutNo, RefusesAnEndBelowTheStartAndRunsAGoodRange) {
  FakeServices services;
  std::vector<std::pair<int, int>> ranges;
  TMachineOutNo dialog(services, 5, [&ranges](int a, int b) { ranges.emplace_back(a, b); });
  QSignalSpy closed(&dialog, &TMachineOutNo::closed);
  dialog.show();
  auto* e1 = qobject_cast<QLineEdit*>(dialog.Control("Edit1"));
  auto* e2 = qobject_cast<QLineEdit*>(dialog.Control("Edit2"));
  auto* ok = qobject_cast<QPushButton*>(dialog.Control("Button1"));
  ASSERT_TRUE(e1 && e2 && ok);
  EXPECT_EQ(e1->text(), "1");
  EXPECT_EQ(e2->text(), "5");

  e1->setText("");
  QTest::keyClicks(e1, "3a");
  EXPECT_EQ(e1->text(), "3");
  EXPECT_EQ(services.beeps, 1);
  e2->setText("");
  QTest::keyClicks(e2, "2");
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(services.LastMessage(), kRangeRefusedText);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(ranges.empty());
  EXPECT_EQ(closed.count(), 0);

  emit qobject_cast<TSpinButton*>(dialog.Control("SpinButton2"))->upClick();
  EXPECT_EQ(e2->text(), "3");
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(closed.count(), 1);
  EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{{3, 3}}));
}

TEST(MachineOutNo, CancelRunsNothing) {
  FakeServices services;
  int runs = 0;
  TMachineOutNo dialog(services, 2, [&runs](int, int) { ++runs; });
  dialog.show();
  QTest::mouseClick(qobject_cast<QPushButton*>(dialog.Control("Button2")), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(runs, 0);
}

// Worked by keys alone: Return in the start box goes on to the end box,
// Return there is 确定, Return on a button presses it, Esc cancels. Before,
// Return did nothing anywhere in the dialog.
TEST(MachineOutNo, ReturnAndEscAnswerTheDialog) {
  const struct {
    const char* name;
    std::vector<std::pair<const char*, int>> keys;  // the control with the keyboard, the key
    std::vector<std::pair<int, int>> ranges;        // the ranges run
  } cases[] = {
      {"Return in both boxes", {{"Edit1", Qt::Key_Return}, {"Edit2", Qt::Key_Enter}}, {{1, 4}}},
      {"Esc", {{"Edit1", Qt::Key_Escape}}, {}},
      {"Return on 确定", {{"Button1", Qt::Key_Return}}, {{1, 4}}},
      {"Return on 取消", {{"Button2", Qt::Key_Return}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeServices services;
    std::vector<std::pair<int, int>> ranges;
    TMachineOutNo dialog(services, 4, [&ranges](int a, int b) { ranges.emplace_back(a, b); });
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    for (const auto& [control, key] : c.keys) {
      QWidget* w = dialog.Control(control);
      w->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.focusWidget() == w; }, 5000)) << control;
      QTest::keyClick(w, static_cast<Qt::Key>(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
      if (std::string_view(control) == "Edit1" && key == Qt::Key_Return)
        EXPECT_EQ(dialog.focusWidget(), dialog.Control("Edit2"));
    }
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(ranges, c.ranges);
  }
}

}  // namespace
}  // namespace vetrix
