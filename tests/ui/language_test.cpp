// The language switch and the text tables of every captioned window: each
// entry reaches one control of its window, a marker language file switches
// every window to its column, and the texts of the real language file fit
// their controls.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QSet>
#include <QTableView>
#include <QTableWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "app/Application.h"
#include "machine/qt/MachineOutNo.h"
#include "machine/qt/MachinePara.h"
#include "machine/qt/PasswordDlg.h"
#include "platform/Language.h"
#include "platform/qt/TextApplier.h"
#include "results/Graph_Control.h"
#include "results/qt/CadLabel.h"
#include "results/qt/DispRemainMin.h"
#include "results/qt/RemainMin.h"
#include "shapedialogs/CADRoundRectangle.h"
#include "shapedialogs/CadAngle90_5Side.h"
#include "shapedialogs/CadArris.h"
#include "shapedialogs/CadChord.h"
#include "shapedialogs/CadCircle.h"
#include "shapedialogs/CadEchelon.h"
#include "shapedialogs/CadEllipse.h"
#include "shapedialogs/CadGridContours.h"
#include "shapedialogs/CadHolePatterns.h"
#include "shapedialogs/CadLoop.h"
#include "shapedialogs/CadParallelogram.h"
#include "shapedialogs/CadPie.h"
#include "shapedialogs/CadQuadrangle.h"
#include "shapedialogs/CadRectangle1AngleArc.h"
#include "shapedialogs/CadRectangle2AngleArc.h"
#include "shapedialogs/CadRectangle4InArc.h"
#include "shapedialogs/CadRectangleArcAngleChord.h"
#include "shapedialogs/CadRectangleChord.h"
#include "shapedialogs/CadRectangleCorners.h"
#include "shapedialogs/CadRectangleMidArc.h"
#include "shapedialogs/CadRectangleTriangle.h"
#include "shapedialogs/CadRectangleTwoArc.h"
#include "shapedialogs/CadSameSide.h"
#include "shapedialogs/CadTriangle.h"
#include "shapedialogs/CadTriangle90Arc.h"
#include "shapedialogs/ImportGraph.h"
#include "ui/Forms.h"
#include "ui/InputData.h"
#include "ui/MainGraph.h"
#include "ui/Program.h"
#include "ui/texts/LanguageSwitch.h"
#include "ui/texts/WindowTexts.h"

namespace vetrix {
namespace {

template <class T>
std::unique_ptr<QWidget> MakeDialog(const TShapeDialogContext& context) {
  return std::make_unique<T>(context);
}

using TDialogMaker = std::unique_ptr<QWidget> (*)(const TShapeDialogContext&);

constexpr TDialogMaker kShapeDialogs[] = {
    &MakeDialog<TCadAngle90_5Side>,      &MakeDialog<TCadArcs>,
    &MakeDialog<TCadArris>,              &MakeDialog<TCadChord>,
    &MakeDialog<TCadCircle>,             &MakeDialog<TCadEchelon>,
    &MakeDialog<TCadEllipse>,            &MakeDialog<TCadEllipseArcs>,
    &MakeDialog<TCadHole4Position>,      &MakeDialog<TCadHolesPosition>,
    &MakeDialog<TCadLines>,              &MakeDialog<TCadLinesArcs>,
    &MakeDialog<TCadLinesArcsEllipseS>,  &MakeDialog<TCadLinesArcsSpline>,
    &MakeDialog<TCadLoop>,               &MakeDialog<TCadParallelogram>,
    &MakeDialog<TCadPie>,                &MakeDialog<TCadQuadrangle>,
    &MakeDialog<TCadRectangle1AngleArc>, &MakeDialog<TCadRectangle2AngleArc>,
    &MakeDialog<TCadRectangle4InArc>,    &MakeDialog<TCadRectangleArcAngleChord>,
    &MakeDialog<TCadRectangleChord>,     &MakeDialog<TCadRectangleCutAngle>,
    &MakeDialog<TCadRectangleMidArc>,    &MakeDialog<TCadRectangleOpenAngle>,
    &MakeDialog<TCadRectangleTriangle>,  &MakeDialog<TCadRectangleTwoArc>,
    &MakeDialog<TCADRoundRectangle>,     &MakeDialog<TCadSameSide>,
    &MakeDialog<TCadSpline>,             &MakeDialog<TCadTriangle>,
    &MakeDialog<TCadTriangle90Arc>,      &MakeDialog<TImportGraph>,
};

// A captioned window with its table.
struct TTextWindow {
  QWidget* window;
  std::vector<TTextEntry> entries;
};

// Every window that takes its texts from the language table, in one program:
// the input window, the result window, the start dialog, the machine
// parameter form with its access-code dialog, the sheet-range dialog and the
// shape dialogs. The dialogs are made here and owned by `owned`.
class EveryWindow {
 public:
  explicit EveryWindow(TProgram& program) {
    auto add = [this](QWidget* w, std::span<const TTextEntry> entries) {
      windows.push_back({w, std::vector<TTextEntry>(entries.begin(), entries.end())});
    };
    add(program.DataInput(), InputWindowTexts());
    add(program.MainGraph(), ResultWindowTexts());
    add(Forms().Confirm.data(), ConfirmTexts());
    auto para = std::make_unique<TMachineParaForm>(MachineParaSpec(), settings, App().services,
                                                   &App().Language, App().LanguageIndex);
    add(para.get(), MachineParaSpec().textIds);
    owned.push_back(std::move(para));
    auto password = std::make_unique<TPasswordDlg>(&App().Language, App().LanguageIndex);
    add(password.get(), TPasswordDlg::TextEntries());
    owned.push_back(std::move(password));
    auto label = std::make_unique<TCadLabel>(App(), 800, 600, App().workFolder / "Lable.ini", 0);
    add(label.get(), TCadLabel::TextEntries());
    owned.push_back(std::move(label));
    auto range = std::make_unique<TMachineOutNo>(*App().services, 3, nullptr);
    range->SetLanguage(&App().Language, App().LanguageIndex);
    add(range.get(), TMachineOutNo::TextEntries());
    owned.push_back(std::move(range));
    TShapeDialogContext context = ShapeDialogContextFromApp();
    context.showInput = [] {};
    for (TDialogMaker make : kShapeDialogs) {
      std::unique_ptr<QWidget> d = make(context);
      add(d.get(), static_cast<TShapeDialog*>(d.get())->TextEntries());
      owned.push_back(std::move(d));
    }
  }

  std::vector<TTextWindow> windows;
  std::vector<std::unique_ptr<QWidget>> owned;
  TMachineSettings settings;
};

// A language file whose every line says its id and column: "T12c2".
void WriteMarkerFile(const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary);
  for (int id = 1; id <= 791; ++id) {
    const std::string t = "T" + std::to_string(id);
    out << "*" << id << "*marker*" << t << "c0*" << t << "c1*" << t << "c2*\r\n";
  }
}

QString Marker(int id, int column) { return QString("T%1c%2").arg(id).arg(column); }

QString Where(const QWidget* window, const TTextEntry& e) {
  return window->objectName() + " " + QString::number(e.Id) + " " + QString::fromUtf8(e.Control) +
         (e.Property == TTextProperty::ColumnTitle || e.Property == TTextProperty::HeaderCell
              ? ":" + QString::number(e.Column)
              : QString());
}

TEST(LanguageTexts, EveryEntryReachesOneControlOfItsWindowAndNoControlTwice) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  test::Settle();
  EveryWindow every(program);
  ASSERT_EQ(every.windows.size(), 7u + std::size(kShapeDialogs));
  for (const TTextWindow& w : every.windows) {
    ASSERT_NE(w.window, nullptr);
    EXPECT_FALSE(w.entries.empty()) << w.window->objectName().toStdString();
    QSet<QString> seen;
    for (const TTextEntry& e : w.entries) {
      const std::string where = Where(w.window, e).toStdString();
      QObject* target = TextTarget(*w.window, e);
      ASSERT_NE(target, nullptr) << where;
      if (e.Property == TTextProperty::ColumnTitle) {
        auto* view = qobject_cast<QTableView*>(target);
        ASSERT_TRUE(view && view->model()) << where;
        EXPECT_LT(e.Column, view->model()->columnCount()) << where;
      }
      if (e.Property == TTextProperty::HeaderCell) {
        EXPECT_LT(e.Column, qobject_cast<QTableWidget*>(target)->columnCount()) << where;
      }
      // One control (or one column of a grid) takes one text.
      const QString key = QString("%1/%2/%3")
                              .arg(reinterpret_cast<quintptr>(target))
                              .arg(static_cast<int>(e.Property))
                              .arg(e.Column);
      EXPECT_FALSE(seen.contains(key)) << where << " names a control already named";
      seen.insert(key);
    }
  }
}

TEST(LanguageTexts, MarkerFileSwitchesEveryWindowToTheChosenColumn) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  WriteMarkerFile(f.Home() / "language.ini");
  App().Language.Reset();
  TProgram program;
  test::Settle();
  TDataInput* input = program.DataInput();
  ASSERT_TRUE(input->Action("English1")->isVisible());
  input->Action("English1")->trigger();
  EXPECT_EQ(App().LanguageIndex, 2);
  EveryWindow every(program);
  for (const TTextWindow& w : every.windows) {
    // The input window took the column at the switch; the others take it as they show.
    if (w.window != input) w.window->show();
    test::Settle();
    for (const TTextEntry& e : w.entries) {
      // The start dialog titles itself with the program's name as it fills its figures.
      if (w.window == Forms().Confirm.data() && !*e.Control) continue;
      EXPECT_EQ(CurrentText(*w.window, e), Marker(e.Id, 2)) << Where(w.window, e).toStdString();
    }
    if (w.window != input) w.window->hide();
  }
  // The remainder dialogs take their texts through their models.
  {
    TDispRemainMin shown(App(), *App().GraphControl);
    TRemainMin stored(App(), *App().GraphControl);
    const TTextEntry kShown[] = {{564, ""}, {565, "Label1"}, {566, "Label2"}, {567, "Button1"},
                                 {568, "Button2"}};
    const TTextEntry kStored[] = {{569, ""}, {570, "Label1"}, {571, "Label2"}, {572, "Label3"},
                                  {573, "Button1"}, {574, "Button2"}};
    for (auto [dialog, entries] : {std::pair<QWidget*, std::span<const TTextEntry>>{&shown, kShown},
                                   {&stored, kStored}}) {
      dialog->show();
      test::Settle();
      for (const TTextEntry& e : entries)
        EXPECT_EQ(CurrentText(*dialog, e), Marker(e.Id, 2)) << Where(dialog, e).toStdString();
      dialog->hide();
    }
  }
  // Back to Simplified Chinese: the input window takes column 0 at once.
  input->Action("S1")->trigger();
  EXPECT_EQ(App().LanguageIndex, 0);
  for (const TTextEntry& e : InputWindowTexts())
    EXPECT_EQ(CurrentText(*input, e), Marker(e.Id, 0)) << Where(input, e).toStdString();
  input->Action("H2")->trigger();
  EXPECT_EQ(App().LanguageIndex, 1);
  EXPECT_EQ(input->windowTitle(), Marker(196, 1));
  EXPECT_TRUE(f.fake.Messages().empty()) << f.fake.LastMessage();
}

TEST(LanguageTexts, WithoutALanguageFileTheSwitchChangesNothingAndSaysWhy) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  std::filesystem::remove(f.Home() / "language.ini");
  App().Language.Reset();
  TProgram program;
  test::Settle();
  TDataInput* input = program.DataInput();
  const QString before = CurrentText(*input, InputWindowTexts()[0]);
  f.fake.Clear();
  input->Action("English1")->trigger();
  EXPECT_EQ(App().LanguageIndex, 0);
  EXPECT_EQ(CurrentText(*input, InputWindowTexts()[0]), before);
  ASSERT_EQ(f.fake.Messages().size(), 1u);
  EXPECT_EQ(f.fake.Messages()[0].title, "导入语言文件");
  EXPECT_EQ(f.fake.Messages()[0].text, "语言文件不存在！");
  // Every further attempt looks for the file again, and says so again.
  input->Action("H2")->trigger();
  EXPECT_EQ(f.fake.Messages().size(), 2u);
}

// A session in another language starts the program in that column: the input
// window is captioned before it first shows, and the messages speak the same
// language as the windows.
TEST(LanguageTexts, TheProgramStartsInTheSessionsColumnEverywhere) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  App().LanguageIndex = 2;
  TProgram program;
  test::Settle();
  TDataInput* input = program.DataInput();
  EXPECT_EQ(App().LanguageIndex, 2);
  EXPECT_EQ(input->Control<QPushButton>("Button1")->text(), "Optimise");
  EXPECT_EQ(input->Action("N1")->text(), "&New...");
  EXPECT_EQ(App().Text(767), App().Language.Lookup(2, 767));
  // The best quality level keeps the caption the window's creation gives it last.
  EXPECT_EQ(input->Control<QRadioButton>("RadioButton10")->text(), QString::fromUtf8("最佳"));
}

// Qt's own dialogs (file, print, message-box buttons) speak the chosen language.
TEST(LanguageTexts, QtsOwnTextsFollowTheChosenColumn) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  test::Settle();
  TDataInput* input = program.DataInput();
  const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
  input->Action("English1")->trigger();
  EXPECT_EQ(cancel(), "Cancel");
  input->Action("S1")->trigger();
  if (cancel() == "Cancel") GTEST_SKIP() << "Qt's translations (qt6-translations-l10n) are not installed";
  EXPECT_EQ(cancel(), QString::fromUtf8("取消"));
  input->Action("H2")->trigger();
  EXPECT_EQ(cancel(), QString::fromUtf8("取消"));
  input->Action("English1")->trigger();
  EXPECT_EQ(cancel(), "Cancel");
}

// The width a caption needs in its control, or -1 for controls whose text the
// control does not cut (the window's title, tabs and menus size themselves).
int NeededWidth(QWidget* w, const QString& caption) {
  QString text = caption;
  text.remove(QRegularExpression("&(?!&)"));
  const QFontMetrics fm(w->font());
  const int textWidth = fm.horizontalAdvance(text);
  QStyle* style = w->style();
  if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) return w->sizeHint().width();
  // A button draws its text inside its frame.
  if (qobject_cast<QPushButton*>(w))
    return textWidth + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w) + 2;
  if (auto* group = qobject_cast<QGroupBox*>(w))
    return QFontMetrics(group->font()).horizontalAdvance(text) + 16;
  if (auto* label = qobject_cast<QLabel*>(w)) return textWidth + 2 * label->margin() + label->indent();
  return -1;
}

// The captions of a window that a control could cut: the table's caption
// entries and, for the start dialog, the labels it fills as it shows.
std::vector<QWidget*> CaptionControls(QWidget& window, std::span<const TTextEntry> entries,
                                      std::initializer_list<const char*> more = {}) {
  std::vector<QWidget*> controls;
  for (const TTextEntry& e : entries) {
    if (e.Property != TTextProperty::Caption || !*e.Control) continue;
    if (auto* w = qobject_cast<QWidget*>(TextTarget(window, e))) controls.push_back(w);
  }
  for (const char* name : more)
    if (auto* w = window.findChild<QWidget*>(name)) controls.push_back(w);
  return controls;
}

QString CaptionOf(QWidget* w) {
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  return {};
}

// With the language file the program ships, every caption of the input window
// (all its pages), the result window and the start dialog fits its control in
// each language; the input window is saved as a picture per language.
TEST(LanguageTexts, ShippedTextsFitTheirControlsInEveryLanguage) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  test::Settle();
  TDataInput* input = program.DataInput();
  QWidget* confirm = Forms().Confirm.data();
  ASSERT_NE(confirm, nullptr);
  const char* items[] = {"S1", "H2", "English1"};
  for (int column = 0; column < 3; ++column) {
    input->Action(items[column])->trigger();
    ASSERT_EQ(App().LanguageIndex, column);
    program.MainGraph()->show();
    confirm->show();
    test::Settle();
    struct Window {
      QWidget* window;
      std::vector<QWidget*> controls;
    } windows[] = {
        {input, CaptionControls(*input, InputWindowTexts())},
        {program.MainGraph(), CaptionControls(*program.MainGraph(), ResultWindowTexts())},
        {confirm, CaptionControls(*confirm, ConfirmTexts(),
                                  {"Label1", "Label3", "Label4", "Label5", "Label6", "Label7",
                                   "Label8", "Label9", "Label10"})},
    };
    for (const Window& w : windows)
      for (QWidget* c : w.controls) {
        const QString caption = CaptionOf(c);
        const int needed = NeededWidth(c, caption);
        EXPECT_LE(needed, c->width())
            << "column " << column << ": " << w.window->objectName().toStdString() << "."
            << c->objectName().toStdString() << " \"" << caption.toStdString() << "\" needs "
            << needed << " of " << c->width();
      }
    confirm->hide();
    program.MainGraph()->hide();
    input->show();
    for (int page : {0, 6, 7}) {
      input->PageControl()->setCurrentIndex(page);
      test::Settle();
      const std::filesystem::path out = std::filesystem::path(VETRIX_TEST_OUTPUT_DIR) /
          ("input_window_language" + std::to_string(column) + "_page" + std::to_string(page) + ".png");
      EXPECT_TRUE(input->grab().save(QString::fromStdString(out.string()), "PNG")) << out;
    }
    input->PageControl()->setCurrentIndex(0);
  }
}

// The dialogs too: the machine forms, the range dialog and every shape dialog
// show the shipped texts whole in each language.
TEST(LanguageTexts, ShippedTextsFitEveryDialogInEveryLanguage) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  test::Settle();
  for (int column = 0; column < 3; ++column) {
    App().LanguageIndex = column;
    EveryWindow every(program);  // the dialogs take the column as they are made and shown
    for (const TTextWindow& w : every.windows) {
      if (w.window == program.DataInput() || w.window == program.MainGraph() ||
          w.window == Forms().Confirm.data())
        continue;
      w.window->show();
      test::Settle();
      for (QWidget* c : CaptionControls(*w.window, w.entries)) {
        const QString caption = CaptionOf(c);
        EXPECT_LE(NeededWidth(c, caption), c->width())
            << "column " << column << ": " << w.window->objectName().toStdString() << "."
            << c->objectName().toStdString() << " \"" << caption.toStdString() << "\"";
      }
      w.window->hide();
    }
  }
}

}  // namespace
}  // namespace vetrix
