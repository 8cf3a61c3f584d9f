// The shape library page of the input window: fifty buttons laid out from the
// desktop width with their pictures, each opening its shape dialog with the
// entry's choices, and shapes reaching the order from there.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <filesystem>
#include <set>

#include "OperatorDay.h"
#include "UiFixture.h"
#include "app/Application.h"
#include "orderdata/Use_Module.h"
#include "shapedialogs/ShapeDialog.h"
#include "ui/Forms.h"
#include "ui/InputData.h"
#include "ui/Program.h"
#include "ui/ShapeLibrary.h"
#include "results/Graph_Control.h"
#include <QCheckBox>
#include <QPrinter>
#include <cstdio>

#include "DialogAnswer.h"
#include "common/FileBytes.h"
#include "platform/qt/FormLayout.h"
#include "ui/Confirm.h"
#include "results/qt/QtPagePrinter.h"
#include "shapedialogs/ImportGraph.h"
#include "ui/MainGraph.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

// Entries whose dialogs are not there yet: none.
const std::set<int> kHidden = {};
// The entry with a dialog slot of its own, tested apart: the DXF import.
const std::set<int> kOwnSlot = {1};

TShapeLibraryButton* Button(TDataInput& w, int n) {
  return w.Control<TShapeLibraryButton>(QStringLiteral("BitBtn%1").arg(n).toUtf8().constData());
}

QWidget* LibraryPage(TDataInput& w) { return w.Control("TabSheet4"); }

// Red pixels of a picture inside the box (x0, y0)-(x1, y1), ends included.
int RedPixels(const QImage& image, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = std::max(0, y0); y <= std::min(image.height() - 1, y1); ++y)
    for (int x = std::max(0, x0); x <= std::min(image.width() - 1, x1); ++x) {
      const QColor c = image.pixelColor(x, y);
      n += c.alpha() > 0 && c.red() > 200 && c.green() < 80;
    }
  return n;
}

class ShapeLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(f.ok);
    program = std::make_unique<TProgram>();
    w = program->DataInput();
    ASSERT_NE(w, nullptr);
    w->show();
    w->PageControl()->setCurrentWidget(LibraryPage(*w));
    test::Settle();
  }
  void TearDown() override {
    Forms().FreeDialogForms();
    App().WorkSheet.Modified = false;
    program.reset();
  }
  // Presses button n as the operator does; the dialog it opened.
  TShapeDialog* Press(int n) {
    TShapeLibraryButton* b = Button(*w, n);
    if (!b) return nullptr;
    QTest::mouseClick(b, Qt::LeftButton);
    test::Settle();
    for (int i = 0; i < static_cast<int>(DialogForm::Count); ++i)
      if (auto* d = qobject_cast<TShapeDialog*>(Forms().Dialog(static_cast<DialogForm>(i))))
        return d;
    return nullptr;
  }

  test::UiFixture f;
  std::unique_ptr<TProgram> program;
  TDataInput* w = nullptr;
};

TEST_F(ShapeLibraryTest, ButtonsFollowTheDesktopWidth) {
  const struct {
    int desktop;
    TPixelBox first, last;
  } cases[] = {{800, {8, 8, 70, 65}, {710, 296, 70, 65}},
               {1024, {8, 8, 90, 84}, {908, 380, 90, 84}},
               {1280, {8, 8, 112, 104}, {1133, 468, 112, 104}},
               {1920, {8, 8, 168, 156}, {1691, 700, 168, 156}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.desktop);
    LayOutShapeLibrary(*LibraryPage(*w), c.desktop);
    const TPaletteGeometry g = PaletteGeometry(c.desktop);
    for (int n = 1; n <= kPaletteButtons; ++n) {
      TShapeLibraryButton* b = Button(*w, n);
      ASSERT_NE(b, nullptr) << n;
      const TPixelBox box = g.Button(n);
      EXPECT_EQ(b->geometry(), QRect(box.Left, box.Top, box.Width, box.Height)) << n;
      EXPECT_EQ(b->Picture().size(), QSize(box.Width, box.Height)) << n;
    }
    const QRect first = Button(*w, 1)->geometry(), last = Button(*w, 50)->geometry();
    EXPECT_EQ(first, QRect(c.first.Left, c.first.Top, c.first.Width, c.first.Height));
    EXPECT_EQ(last, QRect(c.last.Left, c.last.Top, c.last.Width, c.last.Height));
  }
  LayOutShapeLibrary(*LibraryPage(*w), 800);
}

TEST_F(ShapeLibraryTest, CaptionsPicturesAndTheHiddenEntries) {
  LayOutShapeLibrary(*LibraryPage(*w), 800);
  for (int n = 1; n <= kPaletteButtons; ++n) {
    SCOPED_TRACE(n);
    TShapeLibraryButton* b = Button(*w, n);
    EXPECT_EQ(b->text().toStdString(), PaletteCaption(n));
    EXPECT_EQ(b->font().pointSize(), PaletteFontPoints(n));
    EXPECT_EQ(b->isVisible(), !kHidden.contains(n));
    // Every picture but the first one shows inside its button.
    const int red = RedPixels(b->Picture(), 0, 0, 69, 64);
    if (n == 1)
      EXPECT_EQ(red, 0);
    else
      EXPECT_GT(red, 20);
  }
  // Arcs turn counter-clockwise on the screen: the half circle of 025 is a dome
  // over its line, the quarter circle of 026 bulges to the upper right.
  const QImage& half = Button(*w, 25)->Picture();
  EXPECT_GT(RedPixels(half, 30, 13, 40, 17), 0);
  EXPECT_EQ(RedPixels(half, 20, 50, 50, 64), 0);
  const QImage& quarter = Button(*w, 26)->Picture();
  EXPECT_GT(RedPixels(quarter, 45, 10, 60, 30), 0);
  EXPECT_EQ(RedPixels(quarter, 0, 0, 12, 64), 0);

  const std::filesystem::path out = std::filesystem::path(VETRIX_TEST_OUTPUT_DIR) / "ShapeLibrary.png";
  EXPECT_TRUE(w->grab().save(QString::fromStdString(out.string()), "PNG"));
}

// What an entry's dialog shows right after the press.
struct EntryCase {
  int button;
  const char* form;
  std::vector<const char*> checked;                       // radio buttons checked
  std::vector<std::pair<const char*, const char*>> texts;  // edits and their texts
};

TEST_F(ShapeLibraryTest, EveryButtonOpensItsDialogWithTheEntrysChoices) {
  const std::vector<EntryCase> cases = {
      {2, "CadCircle", {"RadioButton3", "RadioButton1"}, {}},
      {3, "CadEllipse", {}, {}},
      {4, "CADRoundRectangle", {}, {}},
      {5, "CadRectangleTwoArc", {}, {}},
      {6, "CadRectangleTwoArc", {}, {}},
      {7, "CadParallelogram", {}, {}},
      {8, "CadParallelogram", {}, {}},
      {9, "CadEchelon", {}, {}},
      {10, "CadEchelon", {}, {}},
      {11, "CadLines", {}, {}},
      {12, "CadPie", {"RadioButton3"}, {}},
      {13, "CadPie", {"RadioButton5"}, {}},
      {14, "CadTriangle", {}, {}},
      {15, "CadTriangle", {}, {}},
      {16, "CadLoop", {}, {{"Edit8", "360"}}},
      {17, "CadArris", {}, {}},
      {18, "CadLoop", {}, {{"Edit8", "60"}}},
      {19, "CadQuadrangle", {}, {}},
      {20, "CadChord", {}, {}},
      {21, "CadArcs", {}, {}},
      {22, "CadSameSide", {}, {}},
      {23, "CadPie", {"RadioButton4"}, {}},
      {24, "CadRectangleTriangle", {}, {}},
      {25, "CadPie", {"RadioButton1", "RadioButton3"}, {{"Edit7", "180"}}},
      {26, "CadPie", {"RadioButton1", "RadioButton3"}, {{"Edit7", "90"}}},
      {27, "CadRectangleCutAngle", {}, {}},
      {28, "CadRectangleCutAngle", {}, {}},
      {29, "CadRectangleCutAngle", {}, {}},
      {30, "CadRectangleCutAngle", {}, {}},
      {31, "CadSpline", {}, {}},
      {32, "CadRectangleChord", {}, {}},
      {33, "CadRectangleChord", {}, {}},
      {34, "CadRectangle1AngleArc", {}, {}},
      {35, "CadRectangle1AngleArc", {}, {}},
      {36, "CadRectangle2AngleArc", {}, {}},
      {37, "CadRectangle2AngleArc", {}, {}},
      {38, "CadRectangleArcAngleChord", {}, {}},
      {39, "CadRectangle4InArc", {}, {}},
      {40, "CadRectangleOpenAngle", {}, {}},
      {41, "CadLinesArcs", {}, {}},
      {42, "CadLinesArcsSpline", {}, {}},
      {43, "CadHolesPosition", {}, {}},
      {44, "CadHole4Position", {}, {}},
      {45, "CadEllipseArcs", {}, {}},
      {46, "CadLinesArcsEllipseS", {}, {}},
      {47, "CadTriangle90Arc", {}, {}},
      {48, "CadTriangle90Arc", {}, {}},
      {49, "CadRectangleMidArc", {}, {}},
      {50, "CadAngle90_5Side", {}, {}},
  };
  ASSERT_EQ(cases.size() + kOwnSlot.size(), static_cast<size_t>(kPaletteButtons));
  QPointer<TShapeDialog> previous;
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(w->isVisible());
    TShapeDialog* d = Press(c.button);
    ASSERT_NE(d, nullptr);
    // The earlier dialog was freed: only the new one exists.
    EXPECT_TRUE(previous.isNull());
    EXPECT_EQ(Forms().DialogCount(), 1);
    EXPECT_EQ(d->objectName().toStdString(), c.form);
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->isMaximized());
    EXPECT_FALSE(w->isVisible());
    for (const char* r : c.checked) EXPECT_TRUE(d->Checked(r)) << r;
    for (const auto& [edit, text] : c.texts) EXPECT_EQ(d->Text(edit), text) << edit;
    // Leaving the dialog brings the input window back.
    d->close();
    test::Settle();
    EXPECT_TRUE(w->isVisible());
    previous = d;
  }
}

TEST_F(ShapeLibraryTest, TheDxfEntryOpensANewImportDialogEachTime) {
  QPointer<QWidget> previous;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    TShapeLibraryButton* b = Button(*w, 1);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isVisible());
    QTest::mouseClick(b, Qt::LeftButton);
    test::Settle();
    auto* d = qobject_cast<TImportGraph*>(Forms().ImportGraph.get());
    ASSERT_NE(d, nullptr);
    // The dialog of the earlier press was freed, not left behind.
    EXPECT_TRUE(previous.isNull());
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->isMaximized());
    EXPECT_FALSE(w->isVisible());
    d->close();
    test::Settle();
    EXPECT_TRUE(w->isVisible());
    previous = d;
  }
}

TEST_F(ShapeLibraryTest, OneShapePerFamilyReachesTheOrderFromThePalette) {
  // A round shape, a straight-sided one, a trapezoid row, a ring, a segment, a
  // half circle, a per-corner rectangle, an arc-cornered one, a grid contour and
  // a hole pattern, each on the dialog's shown values.
  const int buttons[] = {2, 14, 10, 16, 20, 25, 27, 39, 11, 43};
  TDataSet& pieces = Forms().Use_Module->ADOUsePeiceTable;
  size_t shapes = App().SpecialShapes.size();
  for (int n : buttons) {
    SCOPED_TRACE(n);
    TShapeDialog* d = Press(n);
    ASSERT_NE(d, nullptr);
    QTest::mouseClick(qobject_cast<QAbstractButton*>(d->Control("Button1")), Qt::LeftButton);
    test::Settle();
    ASSERT_EQ(App().SpecialShapes.size(), shapes + 1) << f.fake.LastMessage();
    shapes = App().SpecialShapes.size();
    const TBrimlight_Shape& s = *App().SpecialShapes.back();
    bool found = false;
    for (pieces.First(); !pieces.Eof(); pieces.Next()) {
      if (pieces.AsInteger("ShapeID") != s.Id) continue;
      found = true;
      EXPECT_EQ(pieces.AsString("Shape"), s.KindName);
      EXPECT_GT(pieces.AsFloat("Length"), 0);
      EXPECT_GT(pieces.AsFloat("Width"), 0);
      EXPECT_EQ(pieces.AsInteger("Quantity"), 1);
    }
    EXPECT_TRUE(found);
    d->close();
    test::Settle();
  }
}

// The half circle and the fanned sectors of the library, typed with more
// copies than go on their glass: the dialog writes back the count it cuts and
// says so (and that the fan of wide sectors takes more glass than the sectors
// one by one), and the order row holds that many sectors.
TEST_F(ShapeLibraryTest, TheSectorEntriesCutTheCountTheirDialogShows) {
  struct Entry {
    int button;
    const char *angle, *count;
    const char* shown;
    std::vector<std::string> told;
  } entries[] = {
      {25, nullptr, "2", "1", {"圆心角大于或等于180度的扇形不能组拼，组拼数量已改为1。"}},
      {13, "100", "4", "3",
       {"旋转组拼最多能排下3个扇形，组拼数量已改为3。", "组拼后的材料面积大于各个扇形单独下料的材料面积之和。"}},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.button);
    TShapeDialog* d = Press(e.button);
    ASSERT_NE(d, nullptr);
    for (auto [edit, text] : {std::pair{"Edit7", e.angle}, std::pair{"Edit21", e.count}}) {
      if (!text) continue;
      auto* field = qobject_cast<QLineEdit*>(d->Control(edit));
      ASSERT_NE(field, nullptr) << edit;
      field->clear();
      QTest::keyClicks(field, QString::fromUtf8(text));
    }
    const size_t before = App().SpecialShapes.size();
    f.fake.Clear();
    QTest::mouseClick(qobject_cast<QAbstractButton*>(d->Control("Button1")), Qt::LeftButton);
    test::Settle();
    EXPECT_EQ(d->Text("Edit21"), e.shown);
    std::vector<std::string> told;
    for (const auto& m : f.fake.Messages()) told.push_back(m.text);
    EXPECT_EQ(told, e.told);
    ASSERT_EQ(App().SpecialShapes.size(), before + 1);
    EXPECT_EQ(App().SpecialShapes.back()->Arcs.size(), static_cast<size_t>(std::stoi(e.shown)));
    d->close();
    test::Settle();
  }
}

// A work sheet with shapes whose outlines hold arcs (a rounded rectangle, a
// half circle, a rectangle with arc corners cut in, one with an arc corner
// bulging out), opened, run and saved with no edit, writes the bytes it was
// opened from. Before, the run's cut chain turned the arcs' direction field
// (0 to -1) in the shapes the work sheet saves.
TEST_F(ShapeLibraryTest, AWorkSheetWithArcShapesSavesTheSameBytesAfterARun) {
  struct Design {
    int button;
    std::vector<std::pair<const char*, const char*>> edits;
    const char* radio;
  };
  const Design designs[] = {
      {4, {{"Edit6", "1000"}, {"Edit7", "600"}, {"Edit8", "80"}}, "RadioButton2"},
      {25, {}, nullptr},
      {39, {}, nullptr},
      {34, {}, nullptr},
  };
  for (const Design& design : designs) {
    SCOPED_TRACE(design.button);
    TShapeDialog* d = Press(design.button);
    ASSERT_NE(d, nullptr);
    if (design.radio) CheckRadio(qobject_cast<QRadioButton*>(d->Control(design.radio)));
    for (const auto& [edit, text] : design.edits) {
      auto* e = qobject_cast<QLineEdit*>(d->Control(edit));
      ASSERT_NE(e, nullptr) << edit;
      e->setText(QString::fromUtf8(text));
    }
    const size_t before = App().SpecialShapes.size();
    QTest::mouseClick(qobject_cast<QAbstractButton*>(d->Control("Button1")), Qt::LeftButton);
    test::Settle();
    ASSERT_EQ(App().SpecialShapes.size(), before + 1) << f.fake.LastMessage();
    d->close();
    test::Settle();
  }
  bool arcs = false;
  for (const auto& shape : App().SpecialShapes) arcs = arcs || !shape->Arcs.empty();
  ASSERT_TRUE(arcs);
  TDataSet& stock = Forms().Use_Module->ADOMetalTable;
  ASSERT_TRUE(stock.Append()) << stock.LastError();
  ASSERT_TRUE(stock.Edit()) << stock.LastError();
  for (const auto& [field, text] : std::vector<std::pair<const char*, const char*>>{
           {"Type", "白玻"}, {"ThickNess", "5"}, {"Length", "3660"}, {"Width", "2440"}, {"Quantity", "20"},
           {"Selected", "1"}})
    ASSERT_TRUE(stock.SetString(field, text)) << field;
  ASSERT_TRUE(stock.Post()) << stock.LastError();
  w->Control<QLineEdit>("Edit1")->setText(QString::fromUtf8("圆弧件"));

  const std::filesystem::path sheet = f.Home() / "圆弧件.wst";
  f.fake.fileAnswers = {sheet.string()};
  w->Action("N4")->trigger();  // 保存
  ASSERT_TRUE(std::filesystem::exists(sheet)) << f.fake.LastMessage();
  ASSERT_FALSE(App().WorkSheet.Modified);
  const std::string bytes = test::FileBytes(sheet);

  // 新建, 打开 and 保存: the file the work sheet came from.
  w->Action("N1")->trigger();
  f.fake.fileAnswers = {sheet.string()};
  w->Action("N2")->trigger();
  ASSERT_EQ(App().WorkSheet.FilePath, sheet.string()) << f.fake.LastMessage();
  w->Action("N4")->trigger();
  ASSERT_EQ(test::FileBytes(sheet), bytes);

  // 优  化 at level 1 through the start dialog, the result window closed, 保存.
  w->Control<QLineEdit>("Edit8")->setText("0.02");
  CheckRadio(w->Control<QRadioButton>("RadioButton7"));
  w->Control<QPushButton>("Button1")->click();
  auto* confirm = qobject_cast<TConfirm*>(Forms().Confirm.data());
  ASSERT_NE(confirm, nullptr);
  ASSERT_TRUE(confirm->isVisible()) << f.fake.LastMessage();
  f.fake.clockStepPerCall = 1.0 / 86400;
  confirm->findChild<QPushButton*>("Button2")->click();
  ASSERT_NE(App().GraphControl, nullptr);
  ASSERT_GE(App().GraphControl->SolutionCount, 1) << f.fake.LastMessage();
  ASSERT_GT(App().GraphControl->PageSet.PageCount(), 0);
  EXPECT_FALSE(program->MainGraph()->close());
  w->Action("N4")->trigger();
  EXPECT_EQ(test::FileBytes(sheet), bytes);
}

// The text of a PDF file as pdftotext reads it; empty when there is none.
std::string PdfText(const std::filesystem::path& pdf) {
  std::string out;
  if (!std::filesystem::exists(pdf)) return out;
  if (FILE* p = popen(("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null").c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// Every special-shape row of the order prints its shape's name in the
// 异形 column of the work sheet's printout and of the result's size list:
// an ellipse and a triangle, each added from its dialog as the operator does
// to an order brought in with its stock sheet, in a fresh working folder
// whose program has 异形内容 and 尺寸表 ticked unasked. Both printed through
// the print dialog into PDF files, the names read back from them.
TEST_F(ShapeLibraryTest, ThePrintoutAndTheSizeListNameEveryShape) {
  if (!std::filesystem::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "poppler-utils missing";
  ASSERT_FALSE(std::filesystem::exists(f.Home() / "Vetrix.ini")) << "the working folder is not fresh";
  test::ImportOrder(f, *w, test::OrderXml("异形单", {{"600", "400", 2, "甲"}}));
  ASSERT_EQ(f.fake.LastMessage(), "导入了 1 行原材料、1 行订单材料。");
  w->PageControl()->setCurrentWidget(LibraryPage(*w));
  test::Settle();
  std::vector<std::string> names;
  for (int n : {3, 14}) {
    SCOPED_TRACE(n);
    TShapeDialog* d = Press(n);
    ASSERT_NE(d, nullptr);
    QTest::mouseClick(qobject_cast<QAbstractButton*>(d->Control("Button1")), Qt::LeftButton);
    test::Settle();
    ASSERT_FALSE(App().SpecialShapes.empty()) << f.fake.LastMessage();
    names.push_back(App().SpecialShapes.back()->KindName);
    d->close();
    test::Settle();
  }
  EXPECT_EQ(names, (std::vector<std::string>{"椭圆", "三角形"}));
  // A newcomer's program prints the shape column without being told to.
  for (const char* box : {"CheckBox9", "CheckBox12"}) {
    auto* check = w->Control<QCheckBox>(box);
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isChecked()) << box;
  }
  // The names in the pages of one kind, counted.
  auto namesIn = [&](std::string_view kind) {
    std::multiset<std::string> texts;
    for (const auto& page : App().GraphControl->PageSet.Pages)
      if (page->PageKind == kind)
        for (const TText_Cad& t : page->Texts) texts.insert(t.Text);
    std::vector<std::size_t> counts;
    for (const std::string& name : names) counts.push_back(texts.count(name));
    return counts;
  };
  const std::vector<std::size_t> once(names.size(), 1);
  const std::filesystem::path out = std::filesystem::path(VETRIX_TEST_OUTPUT_DIR) / "shape_names";
  std::filesystem::remove_all(out);
  std::filesystem::create_directories(out);
  // The names read back from the PDF file that `command` of the result window
  // prints through its print dialog.
  auto printed = [&](const char* command, const char* file) {
    const std::filesystem::path pdf = out / file;
    program->Printer()->Printer().setOutputFormat(QPrinter::PdfFormat);
    program->Printer()->Printer().setOutputFileName(QString::fromStdString(pdf.string()));
    test::AcceptPrintDialogSoon();
    program->MainGraph()->Action(command)->trigger();
    test::Settle();
    EXPECT_TRUE(std::filesystem::exists(pdf)) << file << ": " << f.fake.LastMessage();
    const std::string text = PdfText(pdf);
    std::vector<std::string> missing;
    for (const std::string& name : names)
      if (text.find(name) == std::string::npos) missing.push_back(name);
    return missing;
  };
  w->Action("N6")->trigger();
  test::Settle();
  EXPECT_TRUE(App().DisplaySettings.PrintShapeData);
  EXPECT_EQ(namesIn(PageKindPreview), once) << "the work sheet's printout";
  // 打印 on the result window's tool bar: into a file, through the print dialog.
  EXPECT_EQ(printed("ToolButton12", "printout.pdf"), std::vector<std::string>{})
      << "the work sheet's printout";
  ASSERT_NE(test::RunOrder(f, *w, "异形单.wst"), nullptr) << f.fake.LastMessage();
  EXPECT_EQ(namesIn(PageKindSizeList), once) << "the size list";
  // 打印 › 打印尺寸表.
  EXPECT_EQ(printed("M2", "size_list.pdf"), std::vector<std::string>{}) << "the size list";
}

// A dialog shown maximised on a 1280 x 1024 screen gets the screen less the
// window system's title bar and borders; its controls, scaled to the whole
// screen, are drawn in to that: none leaves its parent (the triangle's
// "组拼" box keeps its frame at the foot), none runs into a neighbour it
// did not meet at the whole screen's size, and with the whole screen again
// every control stands at its scaled box.
class ShapeLibraryLargeScreenTest : public ShapeLibraryTest {
 protected:
  void SetUp() override {
    f.fake.screenWidth = 1280;
    f.fake.screenHeight = 1024;
    ShapeLibraryTest::SetUp();
  }
};

std::string Box(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

TEST_F(ShapeLibraryLargeScreenTest, MaximisedDialogsHoldEveryControlBelowTheTitleBar) {
  ASSERT_DOUBLE_EQ(App().Screen.ScaleY(), 1024 / 600.0);
  // The client area of a maximised window under a title bar and borders of 29 pixels.
  const QSize whole(1280, 1024), maximised(1280, 1024 - 29);
  for (int n = 1; n <= kPaletteButtons; ++n) {
    SCOPED_TRACE(n);
    QWidget* d = nullptr;
    if (kOwnSlot.contains(n)) {
      QTest::mouseClick(Button(*w, n), Qt::LeftButton);
      test::Settle();
      d = Forms().ImportGraph.get();
    } else {
      d = Press(n);
    }
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->isMaximized());
    std::vector<QWidget*> controls;
    for (QWidget* c : d->findChildren<QWidget*>())
      if (!c->objectName().isEmpty() && !c->objectName().startsWith(QLatin1String("qt_")) && c->isVisibleTo(d))
        controls.push_back(c);
    auto boxes = [&] {
      std::vector<QRect> r;
      for (QWidget* c : controls) r.push_back(c->geometry());
      return r;
    };
    // The window system sizes the window; the dialog lays out what it gets.
    d->resize(whole);
    test::Settle();
    // The triangle designs its default shape: the preview stands in the box
    // the builder gives it.
    auto design = [&] {
      QTest::mouseClick(qobject_cast<QAbstractButton*>(d->findChild<QWidget*>("Button3")), Qt::LeftButton);
      test::Settle();
      ASSERT_NE(d->findChild<QWidget*>("Label6")->property("text").toString(), "0");
    };
    if (n == 14) design();
    const std::vector<QRect> scaled = boxes();
    // What lies inside its parent at the whole screen's size (a few designed
    // boxes overhang their group by a few pixels: not this check's matter).
    std::set<QWidget*> inside;
    for (QWidget* c : controls)
      if (c->parentWidget()->rect().contains(c->geometry())) inside.insert(c);
    std::set<std::pair<QWidget*, QWidget*>> met;
    for (QWidget* a : controls)
      for (QWidget* b : controls)
        if (a < b && a->parentWidget() == b->parentWidget() && a->geometry().intersects(b->geometry()))
          met.insert({a, b});
    d->resize(maximised);
    test::Settle();
    ASSERT_EQ(d->size(), maximised);
    auto check = [&](const char* when) {
      for (QWidget* c : controls) {
        const std::string name = c->objectName().toStdString();
        if (inside.contains(c))
          EXPECT_TRUE(c->parentWidget()->rect().contains(c->geometry()))
              << when << d->objectName().toStdString() << ": " << name << " at " << Box(c->geometry())
              << " leaves " << c->parentWidget()->objectName().toStdString() << " of "
              << Box(c->parentWidget()->rect());
        for (QWidget* b : controls)
          if (c < b && c->parentWidget() == b->parentWidget() && c->geometry().intersects(b->geometry()))
            EXPECT_TRUE(met.contains({c, b}))
                << when << d->objectName().toStdString() << ": " << name << " runs into "
                << b->objectName().toStdString();
      }
    };
    check("");
    if (n == 14) {
      // Designed again, the preview is drawn in with the others.
      design();
      check("after 设 计: ");
      const QString out = QString(VETRIX_TEST_OUTPUT_DIR) + "/triangle_maximised_1280x1024.png";
      EXPECT_TRUE(d->grab().save(out));
    }
    d->resize(whole);
    test::Settle();
    EXPECT_EQ(boxes(), scaled);
    d->close();
    test::Settle();
  }
}

}  // namespace
}  // namespace vetrix
