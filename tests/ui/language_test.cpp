// The language switch and the text tables of every captioned window: each
// entry reaches one control of its window, a marker language file switches
// every window to its column, and the texts of the real language file fit
// their controls.
#include <gtest/gtest.h>

#include <iconv.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QTreeView>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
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
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DialogAnswer.h"
#include "StartAndExit.h"
#include "UiFixture.h"
#include "app/Application.h"
#include "machine/qt/MachineOutNo.h"
#include "machine/qt/MachinePara.h"
#include "machine/qt/PasswordDlg.h"
#include "platform/Convert.h"
#include "shapes/MachineFormats.h"
#include "platform/Language.h"
#include "platform/SettingsText.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "platform/qt/DBNavigator.h"
#include "platform/qt/QtServices.h"
#include "platform/qt/TextApplier.h"
#include "results/Graph_Control.h"
#include "results/qt/CadLabel.h"
#include "results/qt/DispRemainMin.h"
#include "results/qt/RemainMin.h"
#include "shapedialogs/AllDialogs.h"
#include "ui/Confirm.h"
#include "ui/Forms.h"
#include "ui/InputData.h"
#include "ui/MainGraph.h"
#include "ui/Program.h"
#include "ui/texts/LanguageSwitch.h"
#include "ui/texts/WindowTexts.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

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
    auto label = std::make_unique<TCadLabel>(App(), App().Screen.ScreenWidth, App().Screen.ScreenHeight,
                                             App().workFolder / "Lable.ini", 0);
    add(label.get(), TCadLabel::TextEntries());
    owned.push_back(std::move(label));
    auto range = std::make_unique<TMachineOutNo>(*App().services, 3, nullptr);
    range->SetLanguage(&App().Language, App().LanguageIndex);
    add(range.get(), TMachineOutNo::TextEntries());
    owned.push_back(std::move(range));
    TShapeDialogContext context = ShapeDialogContextFromApp();
    context.showInput = [] {};
    for (test::TShapeDialogMaker make : test::kAllShapeDialogs) {
      std::unique_ptr<TShapeDialog> d = make(context);
      add(d.get(), d->TextEntries());
      owned.push_back(std::move(d));
    }
  }

  std::vector<TTextWindow> windows;
  std::vector<std::unique_ptr<QWidget>> owned;
  TMachineSettings settings;
};

// Each window of `every` but those in `skip`, and then the two remainder
// dialogs, shown in turn, handed to `walk` and hidden again.
void WalkEveryWindow(const EveryWindow& every, std::initializer_list<const QWidget*> skip,
                     const std::function<void(QWidget&)>& walk) {
  for (const TTextWindow& w : every.windows) {
    if (std::find(skip.begin(), skip.end(), w.window) != skip.end()) continue;
    w.window->show();
    test::Settle();
    walk(*w.window);
    w.window->hide();
  }
  TDispRemainMin shown(App(), *App().GraphControl);
  TRemainMin stored(App(), *App().GraphControl);
  for (QWidget* dialog : {static_cast<QWidget*>(&shown), static_cast<QWidget*>(&stored)}) {
    dialog->show();
    test::Settle();
    walk(*dialog);
    dialog->hide();
  }
}

// A language file whose every line says its id and column: "T12c2".
void WriteMarkerFile(const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary);
  for (int id = 1; id <= 909; ++id) {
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
  ASSERT_EQ(every.windows.size(), 7u + std::size(test::kAllShapeDialogs));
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

// The program started on a marker language file.
struct MarkedProgram {
  test::UiFixture f;
  bool marked = [this] {
    WriteMarkerFile(f.Home() / "language.ini");
    App().Language.Reset();
    return f.ok;
  }();
  TProgram program;
};

TEST(LanguageTexts, MarkerFileSwitchesEveryWindowToTheChosenColumn) {
  MarkedProgram p;
  ASSERT_TRUE(p.marked);
  TProgram& program = p.program;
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
  EXPECT_TRUE(p.f.fake.Messages().empty()) << p.f.fake.LastMessage();
}

// The result window open with the input window behind it: a language chosen
// in the input window captions both at once, each way. Before, the result
// window kept its language until it was closed and opened again.
TEST(LanguageTexts, ASwitchWithBothWindowsOpenChangesBothAtOnce) {
  MarkedProgram p;
  ASSERT_TRUE(p.marked);
  test::Settle();
  TDataInput* input = p.program.DataInput();
  TMainGraph* result = p.program.MainGraph();
  result->show();
  test::Settle();
  input->show();
  test::Settle();
  ASSERT_TRUE(result->isVisible());
  ASSERT_TRUE(input->isVisible());
  for (auto [item, column] : {std::pair{"English1", 2}, {"H2", 1}, {"S1", 0}}) {
    SCOPED_TRACE(item);
    input->Action(item)->trigger();
    for (const auto& [window, entries] :
         {std::pair<QWidget*, std::span<const TTextEntry>>{input, InputWindowTexts()},
          {result, ResultWindowTexts()}})
      for (const TTextEntry& e : entries)
        EXPECT_EQ(CurrentText(*window, e), Marker(e.Id, column)) << Where(window, e).toStdString();
  }
  result->hide();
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

// Keeps the lines of a language file up to id `last`, as an older file has them.
void CutLanguageFile(const std::filesystem::path& file, int last) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::string kept;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    end = end == std::string::npos ? bytes.size() : end + 2;
    const std::string line = bytes.substr(start, end - start);
    if (std::atoi(line.c_str() + 1) <= last) kept += line;
    start = end;
  }
  std::ofstream(file, std::ios::binary) << kept;
}

// The controls that had no text id take theirs from the language file through
// the window's applier; a file written before them (without their lines)
// leaves them their built-in Simplified Chinese, as for any missing id.
TEST(LanguageTexts, NewerIdsComeFromTheFileAndAnOlderFileKeepsTheBuiltInTexts) {
  for (bool older : {false, true}) {
    SCOPED_TRACE(older ? "older file" : "delivered file");
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    if (older) CutLanguageFile(f.Home() / "language.ini", 791);
    App().Language.Reset();
    TProgram program;
    test::Settle();
    TDataInput* input = program.DataInput();
    input->Action("English1")->trigger();
    ASSERT_EQ(App().LanguageIndex, 2);
    auto expect = [&](const QString& shown, int id, const char* builtIn) {
      EXPECT_EQ(shown, older ? QString::fromUtf8(builtIn) : QString::fromStdString(App().Language.Lookup(2, id)))
          << "id " << id;
    };
    expect(input->Control<QPushButton>("Button30")->text(), 793, "粘贴");
    expect(input->Control<QRadioButton>("RadioButton26")->text(), 794, "方向可设定");
    expect(input->Action("N28")->text(), 798, "优化软件帮助(&H)");
    expect(input->Control<TDBNavigator>("DBNavigator2")->button(TDBNavigator::Refresh)->toolTip(), 810,
           "刷新数据");
    expect(input->Control<QTableView>("DBGridEh2")->model()->headerData(16, Qt::Horizontal).toString(), 831,
           "宽正偏差");
    program.MainGraph()->show();
    test::Settle();
    expect(program.MainGraph()->findChild<QToolButton*>("ToolButton10")->text(), 820, "缩小");
    expect(program.MainGraph()->Action("N33")->text(), 813, "标签数据");
    program.MainGraph()->hide();
    // The program's name and the other texts of the older lines switch as before.
    EXPECT_EQ(input->windowTitle(), QString::fromStdString(App().Language.Lookup(2, 196)));
    EXPECT_EQ(input->Control<QPushButton>("Button1")->text(), "Optimise");
  }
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
  // The best quality level keeps the edition's word the window's creation
  // gives it last, in the session's language.
  EXPECT_EQ(input->Control<QRadioButton>("RadioButton10")->text(),
            QString::fromStdString(App().Language.Lookup(2, 772)));
}

// Started in Traditional Chinese or English, the windows' titles, the best
// quality level and the makers of the machine list speak that language, and a
// work sheet's name keeps the title's language.
TEST(LanguageTexts, AStartInAnotherLanguageTitlesEveryWindowInIt) {
  for (int column : {1, 2}) {
    SCOPED_TRACE("column " + std::to_string(column));
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    App().LanguageIndex = column;
    TProgram program;
    test::Settle();
    TDataInput* input = program.DataInput();
    const QString title = QString::fromStdString(App().Language.Lookup(column, 196));
    EXPECT_EQ(input->windowTitle(), title);
    EXPECT_EQ(input->Control<QRadioButton>("RadioButton10")->text(),
              QString::fromStdString(App().Language.Lookup(column, 772)));
    auto* makers = input->Control<QComboBox>("ComboBox10");
    ASSERT_EQ(makers->count(), 8);
    for (int item = 1; item < 8; ++item)
      EXPECT_EQ(makers->itemText(item),
                QString::fromStdString(MachineListCaptions(column).at(static_cast<std::size_t>(item))));
    program.MainGraph()->show();
    test::Settle();
    EXPECT_EQ(program.MainGraph()->windowTitle(), title);
    program.MainGraph()->hide();
    Forms().Confirm->show();
    test::Settle();
    EXPECT_EQ(Forms().Confirm->windowTitle(), title);
    Forms().Confirm->hide();
    // A saved work sheet's name follows the title.
    input->ShowSheetName("order7");
    EXPECT_EQ(input->windowTitle(), title + "-order7");
  }
}

// The title names the open work sheet whatever the operator switches: each
// language of the menu, and another cutting machine.
TEST(LanguageTexts, TheTitleKeepsTheWorkSheetsNameThroughEverySwitch) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  test::Settle();
  TDataInput* input = program.DataInput();
  input->Control<QLineEdit>("Edit1")->setText("day");
  f.fake.fileAnswers = {(f.tmp / "day.wst").string()};
  input->Action("N4")->trigger();
  ASSERT_TRUE(std::filesystem::exists(f.tmp / "day.wst")) << f.fake.LastMessage();
  auto title = [](int column) {
    return QString::fromStdString(App().Language.Lookup(column, 196)) + "-day";
  };
  ASSERT_EQ(input->windowTitle(), title(0));
  for (auto [menu, column] : {std::pair{"H2", 1}, {"English1", 2}, {"S1", 0}, {"English1", 2}}) {
    SCOPED_TRACE(menu);
    input->Action(menu)->trigger();
    ASSERT_EQ(App().LanguageIndex, column);
    EXPECT_EQ(input->windowTitle(), title(column));
  }
  // The operator picks another machine in the machine list.
  input->PageControl()->setCurrentIndex(6);
  auto* machines = input->Control<QComboBox>("ComboBox10");
  const int before = App().Machine.MachineType;
  machines->setFocus();
  QTest::keyClick(machines, Qt::Key_Home);
  QTest::keyClick(machines, Qt::Key_Down);
  test::Settle();
  ASSERT_NE(App().Machine.MachineType, before);
  EXPECT_EQ(input->windowTitle(), title(2));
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

// --- Every window in one language, whole, and every caption fits ---



// A character of the Chinese scripts (ideographs, their radicals, CJK and
// full-width punctuation).
bool IsChinese(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x3FFFF);
}

bool Encodable(iconv_t cd, char32_t c) {
  QByteArray in = QString::fromUcs4(&c, 1).toUtf8();
  char out[16];
  char* ip = in.data();
  char* op = out;
  size_t il = static_cast<size_t>(in.size()), ol = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  return iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && il == 0;
}

// The characters of `text` that belong to another language than column
// `column`: in English every Chinese character, in Traditional Chinese those
// Big5 cannot hold, in Simplified Chinese those GB2312 cannot hold.
QString ForeignCharacters(const QString& text, int column) {
  static const iconv_t big5 = iconv_open("BIG5", "UTF-8");
  static const iconv_t gb2312 = iconv_open("GB2312", "UTF-8");
  QString foreign;
  for (char32_t c : text.toUcs4()) {
    if (!IsChinese(c)) continue;
    if (column == 2 || !Encodable(column == 1 ? big5 : gb2312, c)) foreign += QString::fromUcs4(&c, 1);
  }
  return foreign;
}

// The file dialogs the program opens list the files' sizes and types in the
// chosen language, not the desktop's: in English "29 bytes" and an English
// type where a Chinese desktop says "29 字节", and Chinese ones where the
// desktop speaks English. 打开 worked through the real dialog, left with Esc.
TEST(LanguageTexts, TheFileDialogsListSizesAndTypesInTheChosenLanguage) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  // The program's own dialogs, as in the running program.
  QtServices qt;
  Services* fake = App().services;
  App().services = &qt;
  TProgram program;
  test::Settle();
  TDataInput* input = program.DataInput();
  qt.SetParentWindow(input);
  const std::filesystem::path folder = f.Home() / "sheets";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "a.wst", std::ios::binary) << std::string(29, 'x');
  App().WorkSheet.WorkFolder = folder.string();
  const struct {
    const char* menu;
    const char* size;
    bool chineseType;
  } cases[] = {{"English1", "29 bytes", false}, {"S1", "29 字节", true}, {"H2", "29 byte", true},
               {"English1", "29 bytes", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.menu);
    input->Action(c.menu)->trigger();
    const bool translated = QCoreApplication::translate("QPlatformTheme", "Cancel") != "Cancel";
    QString size, type;
    test::AnswerWhenShown<QFileDialog>("the open dialog", [&](QFileDialog& d) {
      auto* view = d.findChild<QTreeView*>("treeView");
      QAbstractItemModel* model = view ? view->model() : nullptr;
      auto row = [&] {
        for (int r = 0; model && r < model->rowCount(view->rootIndex()); ++r)
          if (model->index(r, 0, view->rootIndex()).data().toString() == "a.wst") return r;
        return -1;
      };
      // The listing and the files' types are read in the background.
      if (QTest::qWaitFor([&] { return row() >= 0 && !model->index(row(), 2, view->rootIndex()).data().toString().isEmpty(); },
                          10000)) {
        size = model->index(row(), 1, view->rootIndex()).data().toString();
        type = model->index(row(), 2, view->rootIndex()).data().toString();
      }
      QTest::keyClick(&d, Qt::Key_Escape);
    });
    input->Action("N2")->trigger();
    test::Settle();
    EXPECT_TRUE(test::AnswerGiven());
    EXPECT_EQ(size.toStdString(), c.size);
    ASSERT_FALSE(type.isEmpty());
    if (c.chineseType && !translated) continue;  // Qt's translations are not installed
    EXPECT_EQ(!ForeignCharacters(type, 2).isEmpty(), c.chineseType) << type.toStdString();
  }
  App().services = fake;
}


// The width a caption needs in its control, or -1 for controls whose text the
// control does not cut (tool buttons size themselves).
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

// One text an operator reads in a window; `needed` > 0 when its control can
// cut it, with the room the control gives it.
struct TShownText {
  std::string where;
  QString text;
  int needed = -1;
  int room = 0;
};

// A control the operator sees: every control up to the window is shown, a
// page of a page control counting as shown (the walk takes every page).
bool OnShow(QWidget* w, QWidget* window) {
  for (QWidget* p = w; p && p != window; p = p->parentWidget()) {
    if (!p->isHidden()) continue;
    QWidget* stack = p->parentWidget();
    if (qobject_cast<QStackedWidget*>(stack) && qobject_cast<QTabWidget*>(stack->parentWidget())) continue;
    return false;
  }
  return true;
}

// The shown sibling that a caption starting at the control's left edge and
// `needed` pixels wide runs into, or null.
QWidget* RunsInto(QWidget* w, int needed) {
  if (auto* label = qobject_cast<QLabel*>(w); label && !(label->alignment() & Qt::AlignLeft) &&
                                              (label->alignment() & Qt::AlignHorizontal_Mask))
    return nullptr;
  const QRect r = w->geometry();
  const int end = r.left() + needed;
  for (QObject* o : w->parentWidget()->children()) {
    auto* s = qobject_cast<QWidget*>(o);
    if (!s || s == w || s->isHidden() || s->isWindow()) continue;
    const QRect g = s->geometry();
    if (g.left() > r.left() && g.left() < end && g.top() < r.bottom() && g.bottom() > r.top()) return s;
  }
  return nullptr;
}

void WalkMenu(const QList<QAction*>& actions, const std::string& where, std::vector<TShownText>& out) {
  for (QAction* a : actions) {
    if (a->isSeparator() || !a->isVisible()) continue;
    // The language menu names each language so that its reader finds it (简体,
    // 繁體 or 繁体, English in every language): an operator finds the way back
    // to his.
    const QString name = a->objectName();
    if (name == "S1" || name == "H2" || name == "English1") continue;
    out.push_back({where + " menu " + name.toStdString(), a->text()});
    if (a->menu()) WalkMenu(a->menu()->actions(), where, out);
  }
}

// Everything a window shows the operator in words: its title, menus, captions,
// page tabs, hints, list items and grid headers.
std::vector<TShownText> ShownTexts(QWidget& window) {
  std::vector<TShownText> out;
  const std::string name = window.objectName().toStdString();
  out.push_back({name + " title", window.windowTitle()});
  if (auto* main = qobject_cast<QMainWindow*>(&window)) WalkMenu(main->menuBar()->actions(), name, out);
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (qobject_cast<QMenu*>(w) || qobject_cast<QMenuBar*>(w) || !OnShow(w, &window)) continue;
    const std::string where = name + "." + w->objectName().toStdString();
    if (!w->toolTip().isEmpty()) out.push_back({where + " hint", w->toolTip()});
    auto caption = [&](const QString& text) {
      if (text.isEmpty()) return;
      TShownText t{where, text, NeededWidth(w, text), w->width()};
      // Tool buttons size themselves; the shape library's buttons carry their
      // number, the same in every language, in the palette's own font.
      if (qobject_cast<QToolButton*>(w) || w->objectName().startsWith("BitBtn")) t.needed = -1;
      out.push_back(t);
      if (t.needed > 0 && !qobject_cast<QPushButton*>(w) && !qobject_cast<QGroupBox*>(w))
        if (QWidget* s = RunsInto(w, t.needed))
          out.push_back({where + " runs into " + s->objectName().toStdString(), text, 1, 0});
    };
    if (auto* l = qobject_cast<QLabel*>(w)) {
      if (!l->wordWrap()) caption(l->text());
      else out.push_back({where, l->text()});
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      caption(b->text());
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
      caption(g->title());
    } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabVisible(i)) out.push_back({where + " tab " + std::to_string(i), tabs->tabText(i)});
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      for (int i = 0; i < combo->count(); ++i)
        out.push_back({where + " item " + std::to_string(i), combo->itemText(i)});
    } else if (auto* grid = qobject_cast<QTableWidget*>(w)) {
      for (int c = 0; c < grid->columnCount() && grid->rowCount() > 0; ++c) {
        QTableWidgetItem* cell = grid->item(0, c);
        if (!cell || grid->isColumnHidden(c)) continue;
        const QFontMetrics cellMetrics(cell->data(Qt::FontRole).isValid() ? cell->font() : grid->font());
        out.push_back({where + " cell 0:" + std::to_string(c), cell->text(),
                       cellMetrics.horizontalAdvance(cell->text()) + 6, grid->columnWidth(c)});
      }
    } else if (auto* view = qobject_cast<QTableView*>(w); view && view->model()) {
      QHeaderView* header = view->horizontalHeader();
      const QFontMetrics fm(header->font());
      const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
      for (int c = 0; c < view->model()->columnCount(); ++c) {
        if (view->isColumnHidden(c) || header->sectionSize(c) == 0) continue;
        const QString text = view->model()->headerData(c, Qt::Horizontal).toString();
        out.push_back({where + " column " + std::to_string(c), text, fm.horizontalAdvance(text) + margin,
                       header->sectionSize(c)});
      }
    }
  }
  return out;
}

// Options of one choice that read alike: every radio button of a group tells
// its choice apart.
std::vector<std::string> RepeatedOptions(QWidget& window) {
  std::vector<std::string> faults;
  for (QGroupBox* group : window.findChildren<QGroupBox*>()) {
    QHash<QString, QString> seen;
    for (QRadioButton* r : group->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
      if (r->isHidden() || r->text().isEmpty()) continue;
      if (seen.contains(r->text()))
        faults.push_back(window.objectName().toStdString() + "." + r->objectName().toStdString() +
                         " reads \"" + r->text().toStdString() + "\" as " + seen[r->text()].toStdString());
      seen.insert(r->text(), r->objectName());
    }
  }
  return faults;
}

// What a walk found wrong: texts of another language, captions and headers
// wider than their control.
std::vector<std::string> TextFaults(const std::vector<TShownText>& texts, int column) {
  std::vector<std::string> faults;
  for (const TShownText& t : texts) {
    const QString foreign = ForeignCharacters(t.text, column);
    if (!foreign.isEmpty())
      faults.push_back(t.where + " \"" + t.text.toStdString() + "\" is not of column " +
                       std::to_string(column) + ": " + foreign.toStdString());
    if (t.needed > t.room)
      faults.push_back(t.where + " \"" + t.text.toStdString() + "\" needs " + std::to_string(t.needed) +
                       " of " + std::to_string(t.room));
  }
  return faults;
}

struct TScreen {
  int width, height;
};
const TScreen kScreens[] = {{800, 600}, {1024, 768}, {1280, 1024}, {1920, 1080}};

class ShippedTexts : public ::testing::TestWithParam<TScreen> {};

// With the language file the program ships, every captioned window (the input
// window on all its pages, the result window, the start dialog with its stock
// table, the label sheet, remainder, range, machine and access-code dialogs
// and every shape dialog) shows each language whole on each screen: no text of
// another language's script, no caption or grid header wider than its control
// or running into its neighbour. The input window is saved as a picture per
// language.
TEST_P(ShippedTexts, EveryWindowShowsTheChosenLanguageWholeAndEveryCaptionFits) {
  const TScreen screen = GetParam();
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  f.fake.screenWidth = screen.width;
  f.fake.screenHeight = screen.height;
  TProgram program;
  test::Settle();
  TDataInput* input = program.DataInput();
  auto* confirm = qobject_cast<TConfirm*>(Forms().Confirm.data());
  ASSERT_NE(confirm, nullptr);
  // The start dialog shows the last run's order name and note as the operator
  // typed them, in whatever script: an earlier test of this process may have
  // left a Chinese one, which is not a caption of the language file.
  App().RunRequest = {};
  const std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height);
  const char* items[] = {"S1", "H2", "English1"};
  for (int column = 0; column < 3; ++column) {
    SCOPED_TRACE("column " + std::to_string(column));
    input->Action(items[column])->trigger();
    ASSERT_EQ(App().LanguageIndex, column);
    input->show();
    test::Settle();
    std::vector<TShownText> texts;
    std::vector<std::string> repeated;
    auto walk = [&](QWidget& w) {
      const auto shown = ShownTexts(w);
      texts.insert(texts.end(), shown.begin(), shown.end());
      const auto same = RepeatedOptions(w);
      repeated.insert(repeated.end(), same.begin(), same.end());
    };
    walk(*input);
    for (int page : {0, 6, 7}) {
      input->PageControl()->setCurrentIndex(page);
      test::Settle();
      const std::filesystem::path out = std::filesystem::path(VETRIX_TEST_OUTPUT_DIR) /
          ("input_window_language" + std::to_string(column) + "_page" + std::to_string(page) + "_" +
           size + ".png");
      EXPECT_TRUE(input->grab().save(QString::fromStdString(out.string()), "PNG")) << out;
    }
    input->PageControl()->setCurrentIndex(0);

    // The start dialog with the stock table it paints, and its progress
    // display as a run shows it.
    confirm->show();
    test::Settle();
    for (QWidget* x : confirm->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) x->show();
    walk(*confirm);
    const TConfirm::TPaintedTable& table = confirm->PaintedStockTable();
    texts.push_back({"Confirm stock table title", table.title});
    for (const TConfirm::TPaintedCell& h : table.headers)
      texts.push_back({"Confirm stock table header", h.text, h.width, h.right - h.left});
    confirm->hide();

    // Every other window as it shows in this column.
    EveryWindow every(program);
    WalkEveryWindow(every, {input, confirm}, walk);
    for (const std::string& fault : TextFaults(texts, column)) ADD_FAILURE() << size << " " << fault;
    for (const std::string& fault : repeated) ADD_FAILURE() << size << " " << fault;

    // The label sheet dialog writes its captions and figures in one size.
    for (const TTextWindow& w : every.windows) {
      if (!qobject_cast<TCadLabel*>(w.window)) continue;
      const int points = w.window->findChild<QLabel*>("Label1")->font().pointSize();
      for (QWidget* c : w.window->findChildren<QWidget*>()) {
        if ((qobject_cast<QLabel*>(c) && c->objectName() != "Image1") || qobject_cast<QLineEdit*>(c)) {
          EXPECT_EQ(c->font().pointSize(), points) << size << " CadLabel." << c->objectName().toStdString();
        }
      }
    }
  }
}

// With the language file the program ships, 简体 → 繁体 → English → 简体
// brings every captioned window back to the very texts it started with (the
// texts the windows are built with are the language file's Simplified
// column). Before, some Simplified captions came back otherwise (铁架号 as
// 铁架, 最佳 as 最好).
TEST(LanguageTexts, TheRoundTripThroughEveryLanguageBringsBackTheStartsTexts) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  test::Settle();
  TDataInput* input = program.DataInput();
  App().RunRequest = {};
  ASSERT_EQ(App().LanguageIndex, 0);
  // Everything each window shows, by where it stands.
  auto shownTexts = [&] {
    std::map<std::string, QString> texts;
    auto walk = [&](QWidget& w) {
      for (const TShownText& t : ShownTexts(w)) texts[t.where] = t.text;
    };
    input->show();
    test::Settle();
    walk(*input);
    EveryWindow every(program);
    WalkEveryWindow(every, {input}, walk);
    return texts;
  };
  const std::map<std::string, QString> start = shownTexts();
  ASSERT_FALSE(start.empty());
  for (const char* item : {"H2", "English1", "S1"}) {
    input->Action(item)->trigger();
    test::Settle();
  }
  ASSERT_EQ(App().LanguageIndex, 0);
  const std::map<std::string, QString> back = shownTexts();
  for (const auto& [where, text] : start) {
    const auto now = back.find(where);
    if (now == back.end()) {
      ADD_FAILURE() << where << " \"" << text.toStdString() << "\" is no longer shown";
      continue;
    }
    EXPECT_EQ(now->second.toStdString(), text.toStdString()) << where;
  }
  for (const auto& [where, text] : back)
    EXPECT_TRUE(start.count(where)) << where << " \"" << text.toStdString() << "\" was not shown at the start";
}

INSTANTIATE_TEST_SUITE_P(LanguageTexts, ShippedTexts, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<TScreen>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// The file's lines as a spreadsheet saves them once its text import split
// them at "*": one cell per field, the empty cell after the last "*" beyond
// what it keeps, `separator` after each cell, a cell holding it or a quote quoted.
std::vector<std::string> SpreadsheetLines(const std::vector<std::string>& lines, char separator) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    std::vector<std::string> cells{""};
    for (char c : line) {
      if (c == '*') cells.emplace_back();
      else cells.back() += c;
    }
    if (cells.size() > 1 && cells.back().empty()) cells.pop_back();
    std::string saved;
    for (size_t i = 0; i < cells.size(); ++i) {
      std::string cell = cells[i];
      if (cell.find_first_of(",\"") != std::string::npos || cell.find(separator) != std::string::npos) {
        std::string quoted = "\"";
        for (char c : cell) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        cell = quoted + "\"";
      }
      saved += (i ? std::string(1, separator) : "") + cell;
    }
    out.push_back(saved);
  }
  return out;
}

// language.ini taken into a spreadsheet with "*" as the delimiter and saved
// as text (the page of a Chinese Windows), as Unicode text, or as CSV: the
// start names the file, that a spreadsheet saved it and which lines, and no
// text of it is in force.
TEST(LanguageTexts, AFileASpreadsheetSavedIsNamedAtTheStartAndNoneOfItsTextsShown) {
  struct Save {
    const char* name;
    char separator;
    bool unicode;
    const char* became;
  };
  const Save saves[] = {{"Text (Tab delimited)", '\t', false, "制表符"},
                        {"Unicode Text", '\t', true, "制表符"},
                        {"CSV (Comma delimited)", ',', false, "逗号"}};
  for (const Save& save : saves) {
    SCOPED_TRACE(save.name);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    const std::filesystem::path file = f.Home() / "language.ini";
    std::vector<std::string> lines = DecodeSettingsLines(*ReadFileBytes(file));
    lines.push_back("*9000*Test*长, 宽*長, 寬*\"Length, width\"*");
    const std::string text = JoinLinesCrlf(SpreadsheetLines(lines, save.separator)) + "\r\n";
    const std::string bytes = save.unicode ? "\xFF\xFE" + Utf8ToUtf16(text, false) : Utf8ToGb18030(text);
    ASSERT_TRUE(WriteFileAtomic(file, bytes));
    std::string shown = "(none)";
    const std::vector<std::string> said = test::StartAndExit(f, [&] {
      App().Language.EnsureLoaded();
      for (int id : {1, 9000})
        for (int column : {0, 1, 2})
          if (const std::string* t = App().Language.Find(column, id)) shown = *t;
    });
    EXPECT_EQ(said, std::vector<std::string>{"language.ini: language.ini 像是被电子表格程序按“*”分列后保存的：第1–" +
                                             std::to_string(lines.size()) + "行的“*”已变成" + save.became +
                                             "，这些行没有读，它们的文字没有使用：显示程序内置的文字"});
    EXPECT_EQ(shown, "(none)");
    EXPECT_EQ(*ReadFileBytes(file), bytes);
  }
}
}  // namespace
}  // namespace vetrix
