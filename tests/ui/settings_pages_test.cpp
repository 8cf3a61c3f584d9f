#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "UiFixture.h"
#include "common/ChineseDesktopFont.h"
#include "app/Application.h"
#include "platform/IniFile.h"
#include "ui/InputData.h"
#include "ui/Program.h"

namespace vetrix {
namespace {

bool Enabled(const TDataInput& w, const char* name) { return w.Control(name)->isEnabled(); }
bool Shown(const TDataInput& w, const char* name) { return !w.Control(name)->isHidden(); }
bool Checked(const TDataInput& w, const char* name) {
  return w.Control<QAbstractButton>(name)->isChecked();
}

// The cut direction decides which cut priorities are open and which is taken.
TEST(SettingsPages, CutDirectionOpensItsPriorities) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TDataInput w;
  w.PageControl()->setCurrentIndex(6);
  struct Case {
    const char* direction;
    bool largest, shortSide, longSide;
    const char* checked;
  };
  const Case cases[] = {
      {"RadioButton22", false, false, true, "RadioButton5"},   // 长边方向切断
      {"RadioButton23", false, true, false, "RadioButton6"},   // 短边方向切断
      {"RadioButton21", true, true, true, "RadioButton20"},    // 长短双向切断
      {"RadioButton22", false, false, true, "RadioButton5"},
  };
  for (const Case& c : cases) {
    w.Control<QRadioButton>(c.direction)->click();
    EXPECT_EQ(Enabled(w, "RadioButton20"), c.largest) << c.direction;
    EXPECT_EQ(Enabled(w, "RadioButton6"), c.shortSide) << c.direction;
    EXPECT_EQ(Enabled(w, "RadioButton5"), c.longSide) << c.direction;
    EXPECT_TRUE(Checked(w, c.checked)) << c.direction;
  }
  // What the run reads follows the choice.
  w.ControlsToSettings();
  EXPECT_EQ(App().OptimiseSettings.CutDirection, 2);
  EXPECT_EQ(App().OptimiseSettings.CutPriority, 2);
}

// Page 7: the cut route and the drawings per page, the set number of labels,
// the label size order, the Enter chain of the label fields and the defaults.
TEST(SettingsPages, DisplayPageChoicesFollowEachOther) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TDataInput w;
  w.show();
  w.PageControl()->setCurrentIndex(7);
  test::Settle();
  w.Control<QRadioButton>("RadioButton11")->click();
  EXPECT_TRUE(Enabled(w, "CheckBox13"));
  for (const char* crowded : {"RadioButton12", "RadioButton13"}) {
    w.Control<QRadioButton>(crowded)->click();
    EXPECT_FALSE(Enabled(w, "CheckBox13")) << crowded;
    w.Control<QRadioButton>("RadioButton11")->click();
    EXPECT_TRUE(Enabled(w, "CheckBox13")) << crowded;
  }

  // 设定类型数 opens the number; leaving it empty or at 0 leaves 1 there.
  w.Control<QRadioButton>("RadioButton33")->click();
  EXPECT_FALSE(Enabled(w, "Edit9"));
  EXPECT_FALSE(Enabled(w, "SpinButton6"));
  w.Control<QRadioButton>("RadioButton34")->click();
  EXPECT_TRUE(Enabled(w, "Edit9"));
  EXPECT_TRUE(Enabled(w, "SpinButton6"));
  auto* labels = w.Control<QLineEdit>("Edit9");
  for (const char* typed : {"", "0", "7"}) {
    labels->setFocus();
    labels->selectAll();
    QTest::keyClick(labels, Qt::Key_Backspace);
    QTest::keyClicks(labels, typed);
    w.Control("Edit18")->setFocus();
    test::Settle();
    EXPECT_EQ(labels->text(), *typed == '7' ? "7" : "1") << typed;
  }

  // Label size order.
  struct Order {
    const char* button;
    int order;
  };
  for (const Order& o : {Order{"RadioButton39", 3}, {"RadioButton37", 1}, {"RadioButton38", 2}}) {
    w.Control<QRadioButton>(o.button)->click();
    EXPECT_EQ(App().DisplaySettings.LabelSizeOrder, o.order) << o.button;
  }

  // Enter walks the label fields; Enter in 竖偏移 stays there.
  const char* chain[] = {"Edit18", "Edit20", "Edit21", "Edit22", "Edit15",
                         "Edit11", "Edit16", "Edit17", "Edit10", "Edit14"};
  w.Control("Edit18")->setFocus();
  for (const char* name : chain) {
    EXPECT_EQ(w.focusWidget(), w.Control(name)) << name;
    test::PressKey(&w, Qt::Key_Return);
  }
  EXPECT_EQ(w.focusWidget(), w.Control("Edit14"));

  // 默   认.
  w.Control<QRadioButton>("RadioButton11")->click();
  w.Control<QCheckBox>("CheckBox13")->click();
  w.Control<QRadioButton>("RadioButton39")->click();
  w.Control<QLineEdit>("Edit11")->setText("2.5");
  w.Control<QCheckBox>("CheckBox2")->click();
  w.Control<QPushButton>("Button5")->click();
  EXPECT_TRUE(Checked(w, "RadioButton13"));
  EXPECT_FALSE(Checked(w, "CheckBox13"));
  EXPECT_FALSE(Enabled(w, "CheckBox13"));
  EXPECT_TRUE(Checked(w, "RadioButton32"));
  EXPECT_FALSE(Enabled(w, "Edit9"));
  EXPECT_TRUE(Checked(w, "RadioButton38"));
  EXPECT_EQ(App().DisplaySettings.LabelSizeOrder, 2);
  EXPECT_FALSE(Checked(w, "CheckBox2"));
  EXPECT_TRUE(Checked(w, "CheckBox15"));
  for (const char* edit : {"Edit10", "Edit11", "Edit14", "Edit15", "Edit16", "Edit17"})
    EXPECT_EQ(w.Control<QLineEdit>(edit)->text(), "0") << edit;
  EXPECT_EQ(labels->text(), "7");  // the set number stays as it was
}

// What the window offers for each machine type read from the settings file.
TEST(SettingsPages, MachineSetUpPerType) {
  struct Case {
    int type;
    int item;          // item of the machine list, -1 none
    bool parameters;   // 切割机器参数
    bool edge;         // 下刀安全距离 shown
    bool top;          // 顶部切断距离 shown
    bool cutFixed;     // cut direction fixed to both ways
    bool rightOffcut;  // 边料靠右 taken, the about entry off
    bool route;        // 切割路线 can be ticked (1个每页 chosen)
  };
  const Case cases[] = {
      {0, 0, false, false, false, true, false, true},
      {10001, 1, false, false, false, false, false, true},
      {2, 2, false, false, false, false, false, true},
      {3, 3, false, true, false, false, false, true},
      {4, 4, false, true, true, false, true, true},
      {5, 5, true, true, true, false, true, true},
      {6, 6, false, true, true, false, false, true},
      {7, 7, true, true, true, false, false, true},
      {12, -1, true, true, true, false, false, true},
      {14, -1, false, false, true, false, false, true},
      {10005, 5, false, false, true, false, true, true},
      {11111, 0, false, false, false, false, true, false},
      {11, -1, false, false, false, false, false, true},
      {13, -1, false, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    App().Machine = {};
    {
      TIniFile ini(App().workFolder / "Vetrix.ini");
      ini.WriteInteger(TIniFile::kProgramSection, "选用切割机器", c.type);
      ini.WriteString(TIniFile::kProgramSection, "距原片边部最小距离", "3");
      // 1个每页, so that only the machine decides about the cut route.
      ini.WriteBool(TIniFile::kProgramSection, "1个每页", true);
      ini.WriteBool(TIniFile::kProgramSection, "4个每页", false);
      ASSERT_TRUE(ini.Save());
    }
    TDataInput w;
    auto* list = w.Control<QComboBox>("ComboBox10");
    EXPECT_EQ(list->currentIndex(), c.item);
    EXPECT_EQ(list->count(), 8);
    EXPECT_EQ(Enabled(w, "Button28"), c.parameters);
    for (const char* name : {"Label18", "Edit19", "SpinButton16"}) EXPECT_EQ(Shown(w, name), c.edge) << name;
    for (const char* name : {"Label16", "Edit12", "SpinButton9"}) {
      EXPECT_EQ(Shown(w, name), c.top) << name;
      EXPECT_EQ(Enabled(w, name), c.top) << name;
    }
    for (const char* name : {"RadioButton21", "RadioButton22", "RadioButton23", "RadioButton20"})
      EXPECT_EQ(Enabled(w, name), !c.cutFixed) << name;
    if (c.cutFixed) EXPECT_TRUE(Checked(w, "RadioButton21") && Checked(w, "RadioButton20"));
    if (c.rightOffcut) EXPECT_TRUE(Checked(w, "RadioButton4"));
    EXPECT_EQ(Enabled(w, "CheckBox13"), c.route);
    EXPECT_FALSE(Shown(w, "SpinButton10"));
    // Bottero keeps no knife-down distance.
    if (c.type == 10001) {
      EXPECT_EQ(w.Control<QLineEdit>("Edit19")->text(), "0");
      EXPECT_EQ(App().OptimiseSettings.EdgeDistance, 0);
    }
    EXPECT_EQ(w.Control<QRadioButton>("RadioButton10")->text(), "最佳");
  }
}

// Choosing another machine in the list fits the window again, undoing what
// the previous machine fixed; the knife-down distance reaches the settings at once.
TEST(SettingsPages, ChoosingAMachineFitsTheWindow) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  App().Machine = {};  // a fresh start: the machine of this edition
  TDataInput w;
  w.show();
  w.PageControl()->setCurrentIndex(6);
  test::Settle();
  auto* list = w.Control<QComboBox>("ComboBox10");
  EXPECT_EQ(list->currentText(), "Bottero");
  auto choose = [&](int item) {
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < item; ++i) QTest::keyClick(list, Qt::Key_Down);
    test::Settle();
    ASSERT_EQ(list->currentIndex(), item);
  };
  choose(0);
  EXPECT_EQ(App().Machine.MachineType, 0);
  EXPECT_FALSE(Enabled(w, "RadioButton22"));
  choose(5);
  EXPECT_EQ(App().Machine.MachineType, 5);
  EXPECT_TRUE(Enabled(w, "Button28"));
  EXPECT_TRUE(Shown(w, "Edit12"));
  EXPECT_TRUE(Enabled(w, "RadioButton22"));
  EXPECT_TRUE(Checked(w, "RadioButton4"));
  auto* edge = w.Control<QLineEdit>("Edit19");
  edge->setFocus();
  edge->selectAll();
  QTest::keyClicks(edge, "2.5");
  EXPECT_DOUBLE_EQ(App().OptimiseSettings.EdgeDistance, 2.5);
  choose(2);
  EXPECT_FALSE(Enabled(w, "Button28"));
  EXPECT_FALSE(Shown(w, "Edit19"));
  EXPECT_FALSE(Shown(w, "Edit12"));
  w.ControlsToSettings();
  EXPECT_EQ(App().OptimiseSettings.MachineName, "富山");
}


// The rows of a widget's picture that show anything but its background (the
// colour of its top left pixel): the first and the last, -1 when none.
std::pair<int, int> InkRows(const QImage& image) {
  const int background = qGray(image.pixel(0, 0));
  int first = -1, last = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (std::abs(qGray(image.pixel(x, y)) - background) > 24) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  return {first, last};
}

// The top line of a group's frame in its picture: the first row drawn across
// most of the group's right half (its title stands at the left). The line is
// light and smoothed over two rows, so any shade off the background counts.
int FrameLine(const QImage& image) {
  const int background = qGray(image.pixel(0, 0));
  for (int y = 0; y < image.height(); ++y) {
    int drawn = 0;
    for (int x = image.width() / 2; x < image.width() - 4; ++x)
      if (std::abs(qGray(image.pixel(x, y)) - background) > 4) ++drawn;
    if (drawn * 10 > (image.width() / 2 - 4) * 8) return y;
  }
  return -1;
}

// The input window on every screen a plant uses, with the font the tests find
// and with that of a Chinese desktop, each of its pages shown in turn:
// check(group) judges every group shown and gives how many of its controls it
// judged; counted(n) judges the number a look gave.
void CheckEveryShownGroup(const std::function<int(QGroupBox*)>& check, const std::function<void(int)>& counted) {
  struct TScreen {
    int width, height;
  };
  for (const bool chineseDesktop : {false, true})
    for (const TScreen screen : {TScreen{800, 600}, TScreen{1024, 768}, TScreen{1280, 1024}, TScreen{1920, 1080}}) {
      SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height) +
                   (chineseDesktop ? ", the font of a Chinese desktop" : ""));
      std::optional<test::TChineseDesktopFont> chinese;
      if (chineseDesktop) {
        chinese.emplace();
        ASSERT_TRUE(chinese->Installed()) << "Noto Sans CJK SC is missing (fonts-noto-cjk)";
      }
      test::UiFixture f;
      ASSERT_TRUE(f.ok);
      f.fake.screenWidth = screen.width;
      f.fake.screenHeight = screen.height;
      TProgram program;
      TDataInput* w = program.DataInput();
      int checked = 0;
      for (int page = 0; page < w->PageControl()->count(); ++page) {
        w->PageControl()->setCurrentIndex(page);
        test::Settle();
        for (QGroupBox* group : w->findChildren<QGroupBox*>())
          if (group->isVisible()) checked += check(group);
      }
      counted(checked);
      w->PageControl()->setCurrentIndex(0);
      App().WorkSheet.Modified = false;
    }
}

// Every choice of a framed group (radio buttons and check boxes) shows its
// caption inside the frame, below the frame's top line, and clear of the
// caption above it, on every screen a plant uses: "1个每页" stood on the line
// of 每页切割图数 and "6个每页" against "4个每页". Measured on the pictures the
// window draws, not on the line of the font: a font's line reaches above and
// below its glyphs by as much as the font leaves, far more with the CJK fonts
// a Chinese desktop uses than with a Latin one. Checked with the font the
// tests find and with that of a Chinese desktop.
TEST(SettingsPages, EveryChoiceStandsInsideItsFrameClearOfTheNext) {
  CheckEveryShownGroup(
      [](QGroupBox* group) {
        // A choice as the operator sees it: the rows its indicator and its
        // caption are drawn on.
        struct TInk {
          int top, bottom;
          QAbstractButton* b;
        };
        std::vector<TInk> captions;
        for (auto* b : group->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
          if (!b->isVisible()) continue;
          const auto [first, last] = InkRows(b->grab().toImage());
          if (first >= 0) captions.push_back({b->y() + first, b->y() + last, b});
        }
        std::sort(captions.begin(), captions.end(), [](const TInk& a, const TInk& b) { return a.top < b.top; });
        const int line = FrameLine(group->grab().toImage());
        EXPECT_GE(line, 0) << group->objectName().toStdString() << " shows no frame line";
        if (line < 0) return 0;
        const int inside = line + 2;  // below the frame line, with room
        for (size_t i = 0; i < captions.size(); ++i) {
          const TInk& c = captions[i];
          EXPECT_GE(c.top, inside) << c.b->objectName().toStdString() << " stands on the frame line of "
                                   << group->objectName().toStdString();
          if (i == 0) continue;
          const TInk& above = captions[i - 1];
          if (above.b->x() + above.b->width() <= c.b->x() || c.b->x() + c.b->width() <= above.b->x()) continue;
          EXPECT_GE(c.top, above.bottom + 2)
              << c.b->objectName().toStdString() << " runs into " << above.b->objectName().toStdString();
        }
        return static_cast<int>(captions.size());
      },
      [](int checked) { EXPECT_GT(checked, 50); });
}

// The picture of a group without its controls: its caption and its frame.
QImage OwnPicture(QGroupBox* group) {
  QImage image(group->size(), QImage::Format_ARGB32);
  image.fill(group->palette().color(group->backgroundRole()));
  group->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
  return image;
}

// The stores' totals show each figure in a framed box inside its group's
// frame, below the group's caption: with the font of a Chinese desktop the
// caption's line ends lower than the box's place begins (at 1024 x 768 the
// caption stood on the box's edge and the frame's line ran across the figure).
TEST(SettingsPages, EveryFigureBoxStandsInsideItsFrameBelowTheCaption) {
  CheckEveryShownGroup(
      [](QGroupBox* group) {
        if (group->title().isEmpty()) return 0;
        const QImage own = OwnPicture(group);
        const int line = FrameLine(own);
        EXPECT_GE(line, 0) << group->objectName().toStdString() << " shows no frame line";
        if (line < 0) return 0;
        const int caption = InkRows(own.copy(0, 0, own.width() / 2, line)).second;
        int checked = 0;
        for (auto* box : group->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
          if (!box->isVisible() || box->frameShape() == QFrame::NoFrame) continue;
          ++checked;
          // Its edge may lie on the line (on the design screen the boxes keep
          // the design's places, a pixel above it with a Chinese desktop's font).
          EXPECT_GE(box->y() + 1, line) << box->objectName().toStdString() << " stands above the frame line of "
                                        << group->objectName().toStdString();
          EXPECT_GE(box->y(), caption + 2)
              << box->objectName().toStdString() << " touches the caption of " << group->objectName().toStdString();
        }
        return checked;
      },
      [](int checked) { EXPECT_EQ(checked, 6); });
}

}  // namespace
}  // namespace vetrix
