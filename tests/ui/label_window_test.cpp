// Labels: the label layout dialog opened from the input window's label button
// and driven by keys and buttons, its settings kept in Lable.ini as it is
// left; the labels
// of a result printed from the result window into a PDF file.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "DialogAnswer.h"
#include "UiFixture.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "platform/qt/NumberEdit.h"
#include "results/Label_Cad.h"
#include "results/ResultRun.h"
#include "results/qt/CadLabel.h"
#include "results/qt/QtPagePrinter.h"
#include "ui/Forms.h"
#include "ui/InputData.h"
#include "ui/MainGraph.h"
#include "ui/PanelGraph.h"
#include "ui/Program.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

std::string Bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The label button of the input window, clicked.
TCadLabel* OpenDialog(TDataInput& input) {
  QTest::mouseClick(input.Control("ToolButton16"), Qt::LeftButton);
  test::Settle();
  return qobject_cast<TCadLabel*>(Forms().Dialog(DialogForm::CadLabel));
}

QLineEdit* Edit(TCadLabel& d, const char* name) { return qobject_cast<QLineEdit*>(d.Control(name)); }

// Empties a box and types into it key by key.
void Retype(TCadLabel& d, const char* name, const char* keys) {
  QLineEdit* e = Edit(d, name);
  e->setFocus();
  e->selectAll();
  QTest::keyClick(e, Qt::Key_Backspace);
  QTest::keyClicks(e, QString::fromUtf8(keys));
}

void Spin(TCadLabel& d, const char* name, bool up) {
  QWidget* s = d.Control(name);
  QTest::mouseClick(s, Qt::LeftButton, Qt::NoModifier, QPoint(s->width() / 2, up ? 2 : s->height() - 2));
}

std::vector<std::string> Texts(TCadLabel& d) {
  std::vector<std::string> out;
  for (const char* n : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit7", "Edit8", "Edit9", "Edit10", "Edit11",
                        "Edit12", "Edit21", "Edit22", "Edit13", "Edit5", "Edit6"})
    out.push_back(Edit(d, n)->text().toStdString());
  return out;
}

TEST(LabelLayoutDialog, TypedSettingsAreKeptInLableIniWhenTheDialogGoes) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* input = program.DataInput();
  test::Settle();
  const auto file = f.Home() / "Lable.ini";
  ASSERT_FALSE(std::filesystem::exists(file));

  // First start: the defaults, 纵向, and the input window makes way.
  TCadLabel* d = OpenDialog(*input);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->isVisible());
  EXPECT_TRUE(d->isMaximized());
  EXPECT_FALSE(input->isVisible());
  EXPECT_EQ(d->windowTitle(), QString::fromUtf8("标签辅助设计"));
  // The shipped language file gives the design button the shape dialogs' text.
  EXPECT_EQ(qobject_cast<QPushButton*>(d->Control("Button3"))->text(), QString::fromUtf8("设  计"));
  EXPECT_EQ(Texts(*d), (std::vector<std::string>{"0", "0", "0", "0", "210", "297", "30", "20", "10", "5", "0",
                                                  "0", "25", "5", "12"}));
  EXPECT_TRUE(qobject_cast<QRadioButton*>(d->Control("RadioButton1"))->isChecked());
  EXPECT_FALSE(d->Control("Edit22")->isEnabled());
  EXPECT_FALSE(d->Control("Button4")->isEnabled());

  // Keys: a sign in a size beeps, a second point is dropped silently, the
  // line spacing takes a sign; the gaps, numbers like every box, take no letter.
  const int beeps = f.fake.beeps;
  Retype(*d, "Edit9", "-45.5");
  EXPECT_EQ(Edit(*d, "Edit9")->text(), "45.5");
  EXPECT_EQ(f.fake.beeps, beeps + 1);
  Retype(*d, "Edit7", "2.1.0");
  EXPECT_EQ(Edit(*d, "Edit7")->text(), "2.10");
  EXPECT_EQ(f.fake.beeps, beeps + 1);
  Retype(*d, "Edit21", "-3");
  EXPECT_EQ(Edit(*d, "Edit21")->text(), "-3");
  Retype(*d, "Edit11", "a-1");
  EXPECT_EQ(Edit(*d, "Edit11")->text(), "1");
  Retype(*d, "Edit2", "7.5");
  QWidget* landscape = d->Control("RadioButton2");
  QTest::mouseClick(landscape, Qt::LeftButton, Qt::NoModifier, QPoint(6, landscape->height() / 2));
  EXPECT_TRUE(qobject_cast<QRadioButton*>(landscape)->isChecked());

  // Spins: the font size stops at 0, the line spacing goes below it.
  Retype(*d, "Edit13", "0");
  Spin(*d, "SpinButton13", false);
  EXPECT_EQ(Edit(*d, "Edit13")->text(), "0");
  Spin(*d, "SpinButton13", true);
  EXPECT_EQ(Edit(*d, "Edit13")->text(), "1");
  Retype(*d, "Edit21", "0");
  Spin(*d, "SpinButton21", false);
  EXPECT_EQ(Edit(*d, "Edit21")->text(), "-1");
  Spin(*d, "SpinButton9", true);
  EXPECT_EQ(Edit(*d, "Edit9")->text(), "46.5");

  // Enter walks the boxes; in the last one it stays.
  Edit(*d, "Edit12")->setFocus();
  QTest::keyClick(Edit(*d, "Edit12"), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), d->Control("Edit21"));
  Edit(*d, "Edit6")->setFocus();
  QTest::keyClick(Edit(*d, "Edit6"), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), d->Control("Edit6"));
  EXPECT_TRUE(d->isVisible());

  // 设 计 draws the sample label.
  QTest::mouseClick(d->Control("Button3"), Qt::LeftButton);
  const QPixmap sample = qobject_cast<QLabel*>(d->Control("Image1"))->pixmap();
  ASSERT_FALSE(sample.isNull());
  const QImage image = sample.toImage();
  bool ink = false;
  for (int y = 0; y < image.height() && !ink; ++y)
    for (int x = 0; x < image.width() && !ink; ++x) ink = image.pixel(x, y) != qRgb(255, 255, 255);
  EXPECT_TRUE(ink);
  const std::filesystem::path shots = std::filesystem::path(VETRIX_TEST_OUTPUT_DIR) / "labels";
  std::filesystem::create_directories(shots);
  d->grab().save(QString::fromStdString((shots / "label_layout_dialog.png").string()));

  // 退  出 hides the dialog and writes the file: the layout takes effect as
  // the dialog is left.
  QTest::mouseClick(d->Control("Button2"), Qt::LeftButton);
  test::Settle();
  EXPECT_FALSE(d->isVisible());
  EXPECT_TRUE(input->isVisible());
  ASSERT_TRUE(std::filesystem::exists(file));
  const std::string written = Bytes(file);
  d = OpenDialog(*input);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Bytes(file), written);
  // A new file, in the system's encoding (UTF-8 here).
  EXPECT_EQ(written,
            "[程序参数]\r\n页左边距=0\r\n页上边距=7.5\r\n页右边距=0\r\n页下边距=0\r\n纵向=0\r\n"
            "横向=1\r\n纸宽=2.10\r\n纸高=297\r\n标签宽度=46.5\r\n标签高度=20\r\n标签横间距=1\r\n"
            "标签纵间距=5\r\n行间距=-1\r\n字间距=0\r\n字大小=1\r\n标签列数=5\r\n标签行数=12\r\n");
  EXPECT_EQ(Texts(*d), (std::vector<std::string>{"0", "7.5", "0", "0", "2.10", "297", "46.5", "20", "1", "5",
                                                  "-1", "0", "1", "5", "12"}));
  EXPECT_TRUE(qobject_cast<QRadioButton*>(d->Control("RadioButton2"))->isChecked());

  // Shown and gone again untouched: the same bytes.
  QTest::mouseClick(d->Control("Button2"), Qt::LeftButton);
  d = OpenDialog(*input);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Bytes(file), written);

  // 清  空 clears the numbers up to the font size and ticks 纵向; the line
  // and character spacing keep theirs.
  QTest::mouseClick(d->Control("Button1"), Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), d->Control("Edit1"));
  QTest::mouseClick(d->Control("Button2"), Qt::LeftButton);
  Forms().FreeDialogForms();
  const TLabelLayoutTexts cleared = TLabel_Cad::LoadSettings(file);
  for (const std::string* t : {&cleared.LeftMargin, &cleared.TopMargin, &cleared.RightMargin,
                               &cleared.BottomMargin, &cleared.PaperWidth, &cleared.PaperHeight,
                               &cleared.LabelWidth, &cleared.LabelHeight, &cleared.LabelGapX, &cleared.LabelGapY,
                               &cleared.TextSize, &cleared.MaxColumns, &cleared.MaxRows})
    EXPECT_EQ(*t, "0");
  EXPECT_EQ(cleared.LineSpacing, "-1");
  EXPECT_EQ(cleared.CharSpacing, "0");
  EXPECT_TRUE(cleared.Portrait);
  EXPECT_FALSE(cleared.Landscape);
}

// Worked by keys alone: Return on a button that has the keyboard presses it,
// Esc leaves the dialog as 退  出 does (the layout written, the input window
// back). Before, Return on a button did nothing.
TEST(LabelLayoutDialog, ReturnPressesTheButtonWithTheKeyboardAndEscLeaves) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* input = program.DataInput();
  test::Settle();
  const auto file = f.Home() / "Lable.ini";
  const struct {
    const char* name;
    const char* control;  // has the keyboard
    Qt::Key key;
    bool left;            // the dialog is left, its layout written
    const char* width;    // the label width box afterwards (typed 45.5)
  } cases[] = {
      {"Return on 退  出", "Button2", Qt::Key_Return, true, "45.5"},
      {"Enter on 退  出", "Button2", Qt::Key_Enter, true, "45.5"},
      {"Return on 清  空", "Button1", Qt::Key_Return, false, "0"},
      {"Esc in a box", "Edit9", Qt::Key_Escape, true, "45.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(file);
    TCadLabel* d = OpenDialog(*input);
    ASSERT_NE(d, nullptr);
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    Retype(*d, "Edit9", "45.5");
    QWidget* w = d->Control(c.control);
    w->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w; }, 5000));
    QTest::keyClick(w, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    test::Settle();
    EXPECT_EQ(Edit(*d, "Edit9")->text().toStdString(), c.width);
    EXPECT_EQ(d->isVisible(), !c.left);
    EXPECT_EQ(input->isVisible(), c.left);
    if (c.left) EXPECT_EQ(TLabel_Cad::LoadSettings(file).LabelWidth, c.width);
    if (d->isVisible()) QTest::mouseClick(d->Control("Button2"), Qt::LeftButton);
    test::Settle();
  }
}

// Lable.ini saved by an editor while the dialog is open (the label width
// changed, a comment added) and a box the operator typed meanwhile: leaving
// the dialog writes the box typed onto the file as the editor left it, and
// nothing else of the dialog's.
TEST(LabelLayoutDialog, AnEditorsSaveWhileTheDialogIsOpenStandsBesideWhatWasTyped) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* input = program.DataInput();
  test::Settle();
  const auto file = f.Home() / "Lable.ini";
  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "GB18030");
    const std::string plain = JoinLinesCrlf({"[程序参数]", "标签宽度=30", "标签高度=20"});
    ASSERT_TRUE(WriteFileAtomic(file, utf8 ? plain : Utf8ToGb18030(plain)));
    f.fake.Clear();
    TCadLabel* d = OpenDialog(*input);
    ASSERT_NE(d, nullptr);
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    const std::string edited = JoinLinesCrlf({"[程序参数]", "标签宽度=45", "标签高度=20", "; 新纸 改后要重启"});
    ASSERT_TRUE(WriteFileAtomic(file, utf8 ? edited : Utf8ToGb18030(edited)));
    Retype(*d, "Edit10", "25");
    ASSERT_EQ(Edit(*d, "Edit10")->text(), "25");
    QTest::mouseClick(d->Control("Button2"), Qt::LeftButton);
    test::Settle();
    EXPECT_TRUE(f.fake.Messages().empty());
    const std::string bytes = Bytes(file);
    const std::vector<std::string> lines = SplitLines(utf8 ? bytes : Gb18030ToUtf8(bytes));
    for (const char* line : {"标签宽度=45", "标签高度=25", "; 新纸 改后要重启"})
      EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    const TLabelLayoutTexts read = TLabel_Cad::LoadSettings(file);
    EXPECT_EQ(read.LabelWidth, "45");
    EXPECT_EQ(read.LabelHeight, "25");
  }
}

// An editor's save while the dialog is open stands after the dialog is left
// and after the program closes too (the dialog writes its boxes once more as
// it goes): what the operator did not touch keeps what is on disk.
TEST(LabelLayoutDialog, AnEditorsSaveWhileTheDialogIsOpenStandsAfterTheProgramCloses) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  const auto file = f.Home() / "Lable.ini";
  ASSERT_TRUE(WriteFileAtomic(file, Utf8ToGb18030(JoinLinesCrlf({"[程序参数]", "标签宽度=30", "标签高度=20"}))));
  {
    TProgram program;
    TDataInput* input = program.DataInput();
    test::Settle();
    TCadLabel* d = OpenDialog(*input);
    ASSERT_NE(d, nullptr);
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    ASSERT_TRUE(WriteFileAtomic(file, Utf8ToGb18030(JoinLinesCrlf({"[程序参数]", "标签宽度=45", "标签高度=20"}))));
    Retype(*d, "Edit10", "25");
    QTest::mouseClick(d->Control("Button2"), Qt::LeftButton);
    test::Settle();
    ASSERT_EQ(TLabel_Cad::LoadSettings(file).LabelWidth, "45");
  }
  const TLabelLayoutTexts read = TLabel_Cad::LoadSettings(file);
  EXPECT_EQ(read.LabelWidth, "45");
  EXPECT_EQ(read.LabelHeight, "25");
  EXPECT_TRUE(f.fake.Messages().empty());
}

// Pages in a PDF file, counted by their page objects.
int PdfPageCount(const QByteArray& data) {
  return static_cast<int>(data.count("/Type /Page\n") + data.count("/Type /Page\r") + data.count("/Type /Page "));
}

TEST(LabelPrinting, LabelsOfAResultGoToAPdfOnTheirOwnPaper) {
  test::UiFixture f;
  App().StartupPending = false;
  testresult::ResultRun r;
  r.Order({{100, 100, 25, "甲"}, {200, 150, 6, "乙"}}, {}, {{500, 400}});
  r.FillSolution();
  App().GraphControl.reset();
  TMainGraph window;
  auto* panel = new TPanelGraph(&window, r.app.PageSettings);
  window.SetPanel(panel);
  QtPagePrinter printer;
  r.control = std::make_unique<TGraph_Control>(r.app, window, printer, window);
  r.control->RunDriver = [&r] {
    return TRunHandOff{r.pieces, r.inputPieces, r.stocks, r.inputStocks, r.workSheet, "订单A", "备注", 46000.0, 0.0125};
  };
  r.control->SaveResultFile = [&r](const std::string& path) { r.saved.push_back(path); };
  window.SetControl(r.control.get());
  printer.SetParentWindow(&window);

  // A sheet of 100 x 150 mm paper takes 2 x 5 labels of 40 x 20 mm.
  TLabelLayoutTexts layout;
  layout.PaperWidth = "100";
  layout.PaperHeight = "150";
  layout.LabelWidth = "40";
  layout.LabelHeight = "20";
  layout.LabelGapX = "5";
  layout.LabelGapY = "5";
  layout.LeftMargin = "6";
  layout.TopMargin = "6";
  ASSERT_TRUE(TLabel_Cad::SaveSettings(TLabel_Cad::LayoutFile(r.app.workFolder), layout));
  r.control->ShowResults(r.solutions);
  test::Settle();
  ASSERT_TRUE(window.Action("N11")->isVisible());
  ASSERT_TRUE(window.Action("N11")->isEnabled());

  // The pages' items: 31 labels (one per piece) in rows of two, ten to a sheet.
  const TLabelPages labels = r.control->BuildLabelPages();
  ASSERT_TRUE(labels.Error.empty()) << labels.Error;
  ASSERT_EQ(labels.Pages.size(), 4u);
  std::map<std::string, int> perCustomer;
  int label = 0;
  for (const auto& page : labels.Pages) {
    EXPECT_EQ(page->PageKind, PageKindLabel);
    for (size_t i = 0; i < page->Texts.size(); i += 3, ++label) {
      const TText_Cad& t = page->Texts[i];
      const int k = label % 10;
      double x = 6 + (k % 2) * 45, y = 6 + (k / 2) * 25;
      MmToScreenPixels(x, y);
      EXPECT_NEAR(t.X, x, 1e-6) << label;
      EXPECT_NEAR(t.Y, y, 1e-6) << label;
      ++perCustomer[t.Text.substr(t.Text.find("客户"))];
    }
  }
  EXPECT_EQ(label, 31);
  EXPECT_EQ(perCustomer["客户甲"], 25);
  EXPECT_EQ(perCustomer["客户乙"], 6);

  // 打印标签: the print dialog over the four sheets, then the PDF.
  const std::filesystem::path out = std::filesystem::path(VETRIX_TEST_OUTPUT_DIR) / "labels";
  std::filesystem::remove_all(out);
  std::filesystem::create_directories(out);
  const auto pdf = out / "labels.pdf";
  printer.Printer().setOutputFormat(QPrinter::PdfFormat);
  printer.Printer().setOutputFileName(QString::fromStdString(pdf.string()));
  test::AcceptPrintDialogSoon();
  window.Action("N11")->trigger();
  test::Settle();
  QFile file(QString::fromStdString(pdf.string()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_EQ(PdfPageCount(bytes), 4);
  // Every sheet on the label paper: 100 x 150 mm is 283.5 x 425.2 points.
  const QRegularExpression box(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])");
  int boxes = 0;
  for (auto m = box.globalMatch(QString::fromLatin1(bytes)); m.hasNext(); ++boxes) {
    const QRegularExpressionMatch one = m.next();
    EXPECT_NEAR(one.captured(1).toDouble(), 283.46, 1) << one.captured(0).toStdString();
    EXPECT_NEAR(one.captured(2).toDouble(), 425.2, 1) << one.captured(0).toStdString();
  }
  EXPECT_GE(boxes, 1);
  // The margins count from the printable area: no word nearer the paper's
  // edge than the 4 mm a printer cannot print on plus the 6 mm margin.
  if (std::filesystem::exists("/usr/bin/pdftotext")) {
    std::string words;
    if (FILE* in = popen(("/usr/bin/pdftotext -bbox -f 1 -l 1 '" + pdf.string() + "' -").c_str(), "r")) {
      char buf[4096];
      for (size_t n; (n = fread(buf, 1, sizeof buf, in)) > 0;) words.append(buf, n);
      pclose(in);
    }
    const QRegularExpression word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)")re");
    const double edge = (4 + 6) / 25.4 * 72 - 2;  // points, less a face's ascent over its size
    int read = 0;
    for (auto m = word.globalMatch(QString::fromStdString(words)); m.hasNext(); ++read) {
      const QRegularExpressionMatch one = m.next();
      EXPECT_GE(one.captured(1).toDouble(), edge) << one.captured(0).toStdString();
      EXPECT_GE(one.captured(2).toDouble(), edge) << one.captured(0).toStdString();
    }
    EXPECT_GT(read, 0);
  }
  // The result pages print on the paper they had before.
  EXPECT_EQ(printer.Printer().pageLayout().pageSize().id(), QPageSize::A4);
  for (const auto& m : r.services.Messages()) EXPECT_NE(m.title, "打印标签") << m.text;

  // The first sheet as a picture in the build folder.
  if (std::filesystem::exists("/usr/bin/pdftoppm")) {
    const std::string command =
        "/usr/bin/pdftoppm -r 60 -png -f 1 -l 1 '" + pdf.string() + "' '" + (out / "label_sheet").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    bool png = false;
    for (const auto& e : std::filesystem::directory_iterator(out))
      png = png || (e.path().extension() == ".png" && std::filesystem::file_size(e.path()) > 1000);
    EXPECT_TRUE(png);
  }

  // A layout without room for a label says so and prints nothing.
  layout.LabelWidth = "150";
  ASSERT_TRUE(TLabel_Cad::SaveSettings(TLabel_Cad::LayoutFile(r.app.workFolder), layout));
  std::filesystem::remove(pdf);
  window.Action("N11")->trigger();
  test::Settle();
  ASSERT_FALSE(r.services.Messages().empty());
  EXPECT_EQ(r.services.Messages().back().title, "打印标签");
  EXPECT_FALSE(std::filesystem::exists(pdf));

  window.SetControl(nullptr);
  r.control.reset();
}

}  // namespace
}  // namespace vetrix
