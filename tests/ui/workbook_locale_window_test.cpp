// Every kind of workbook the windows write, written once as under LANG=C and
// once as under a German desktop (the C library's locale set to a decimal
// comma before the program starts), and read by openpyxl and, where it is
// installed, by LibreOffice: both must read the same.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "ResultWindowRun.h"
#include "UiFixture.h"
#include "common/CommaLocale.h"
#include "common/FileBytes.h"
#include "common/Openpyxl.h"
#include "ui/Forms.h"
#include "ui/InputData.h"
#include "ui/Program.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

namespace fs = std::filesystem;

fs::path Fixture(const char* name) { return fs::path(VETRIX_TEST_DATA_DIR) / "xlsx" / name; }

// The input window: pieces and both stores imported from workbooks, then
// exported through 导出 › Excel, 导出材料 and 导出余料.
void ExportFromInputWindow(const fs::path& out) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* w = program.DataInput();
  test::Settle();
  f.fake.fileAnswers = {Fixture("order_pieces.xlsx").string()};
  w->Action("Excel1")->trigger();
  f.fake.fileAnswers = {Fixture("order_store.xlsx").string()};
  w->Control<QPushButton>("Button22")->click();
  f.fake.fileAnswers = {Fixture("order_store.xlsx").string()};
  w->Control<QPushButton>("Button18")->click();

  f.fake.fileAnswers = {(out / "pieces.xlsx").string()};
  w->Action("ExcelE1")->trigger();
  f.fake.fileAnswers = {(out / "stock.xlsx").string()};
  w->Control<QPushButton>("Button23")->click();
  f.fake.fileAnswers = {(out / "remains.xlsx").string()};
  w->Control<QPushButton>("Button17")->click();
  for (const auto& m : f.fake.Messages()) EXPECT_EQ(m.text.find("没有写入"), std::string::npos) << m.text;

  App().WorkSheet.Modified = false;
  f.fake.yesNoCancelAnswers = {0};  // No: a row left in edit is not saved either
  // A cell left holding a value it refused keeps the program: the loop ends anyway.
  QTimer::singleShot(0, w, [w] {
    w->close();
    if (w->isVisible()) QCoreApplication::quit();
  });
  QApplication::exec();
}

// The result window: 导出余料EXCEL and 标签数据 of a laid-out order.
void ExportFromResultWindow(const fs::path& out) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  App().StartupPending = false;
  testresult::ResultRun r;
  r.Order({{100.5, 100, 25}, {200, 150.25, 6}}, {}, {{500, 400}});
  r.FillSolution();
  ResultWindowRun w(r);
  TMainGraph& window = w.window;
  r.control->ShowResults(r.solutions);
  test::Settle();

  window.Action("EXCEL1")->trigger();
  auto* dialog = qobject_cast<QDialog*>(Forms().Dialog(DialogForm::RemainMin));
  ASSERT_NE(dialog, nullptr);
  dialog->findChild<QLineEdit*>("Edit1")->setText("10");
  dialog->findChild<QLineEdit*>("Edit2")->setText("10");
  dialog->findChild<QLineEdit*>("Edit3")->setText("C3");
  r.services.fileAnswers = {(out / "result_remains.xlsx").string()};
  dialog->findChild<QPushButton*>("Button1")->click();
  test::Settle();
  r.services.fileAnswers = {(out / "labels.xlsx").string()};
  window.Action("N33")->trigger();
  test::Settle();
  for (const auto& m : r.services.Messages()) EXPECT_NE(m.title, "数据导出错误") << m.text;
}

// Every workbook written into `out`, by file name, as openpyxl reads its cells.
std::map<std::string, std::string> ExportEveryWorkbook(const fs::path& out) {
  fs::create_directories(out);
  ExportFromInputWindow(out);
  ExportFromResultWindow(out);
  std::map<std::string, std::string> cells;
  for (const auto& e : fs::directory_iterator(out))
    cells[e.path().filename().string()] = test::OpenpyxlCells(e.path());
  return cells;
}

// What LibreOffice (headless) reads from each workbook in `folder`: its first
// sheet as CSV text, by file name.
std::map<std::string, std::string> LibreOfficeCsv(const fs::path& folder, const fs::path& work) {
  const fs::path out = work / "csv" / folder.filename();
  // (LibreOffice writes the CSV in its own locale: the C one here.)
  const std::string cmd = "LC_ALL=C.UTF-8 LANG=C.UTF-8 soffice --headless --norestore -env:UserInstallation=file://" +
                          (work / "office-profile").string() +
                          " --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir '" + out.string() +
                          "' '" + folder.string() + "'/*.xlsx >/dev/null 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::map<std::string, std::string> csv;
  if (fs::is_directory(out))
    for (const auto& e : fs::directory_iterator(out)) csv[e.path().stem().string()] = test::FileBytes(e.path());
  return csv;
}

TEST(WorkbookLocaleWindow, EveryWorkbookReadsTheSameUnderACommaLocale) {
  test::TempFolder tmp;
  const std::map<std::string, std::string> plain = ExportEveryWorkbook(tmp / "C");
  std::map<std::string, std::string> comma;
  {
    test::CommaLocale german;
    VETRIX_REQUIRE_COMMA_LOCALE(german);
    comma = ExportEveryWorkbook(tmp / "de_DE");
  }
  ASSERT_EQ(plain.size(), 5u);
  ASSERT_EQ(comma.size(), 5u);
  for (const auto& [name, cells] : plain) {
    EXPECT_EQ(cells.find("Error"), std::string::npos) << name << ":\n" << cells;
    EXPECT_EQ(comma.at(name), cells) << name;
  }
  // Numbers with a fraction are among them: the piece areas (500.5 x 300) and
  // the store's area and money (3300 x 2140 x 2 at 40).
  EXPECT_NE(plain.at("pieces.xlsx").find("=0.15015\n"), std::string::npos) << plain.at("pieces.xlsx");
  EXPECT_NE(plain.at("stock.xlsx").find("=14.124\n"), std::string::npos) << plain.at("stock.xlsx");
  EXPECT_NE(plain.at("stock.xlsx").find("=564.96\n"), std::string::npos) << plain.at("stock.xlsx");

  // The numbers are number cells, written under either locale: a spreadsheet
  // adds up the sizes, counts, areas and money (over texts its sum is 0).
  for (const char* folder : {"C", "de_DE"}) {
    SCOPED_TRACE(folder);
    const fs::path dir = tmp / folder;
    EXPECT_EQ(test::OpenpyxlColumnSums(dir / "pieces.xlsx", 3), "A=3300.5\nB=2700\nC=16\nJ=11.32015\n");
    for (const char* store : {"stock.xlsx", "remains.xlsx"})
      EXPECT_EQ(test::OpenpyxlColumnSums(dir / store, 2),
                "A=6740\nB=4970\nC=4\nE=11\nH=90\nI=19.5892\nJ=788.22\nK=10\nL=11\nM=12\nN=13\n")
          << store;
    // Label rows: running numbers 1..n in A and one piece each in H.
    const size_t labels = test::OpenpyxlRows(dir / "labels.xlsx").size() - 1;
    ASSERT_GT(labels, 0u);
    const std::string sums = test::OpenpyxlColumnSums(dir / "labels.xlsx", 2);
    EXPECT_EQ(sums.substr(0, sums.find('\n')), "A=" + std::to_string(labels * (labels + 1) / 2)) << sums;
    EXPECT_NE(sums.find("\nH=" + std::to_string(labels) + "\n"), std::string::npos) << sums;
    // Remainders: every count is a number.
    size_t remainders = 0;
    for (const std::string& row : test::OpenpyxlRows(dir / "result_remains.xlsx")) remainders += !row.empty();
    ASSERT_GT(remainders, 1u);
    EXPECT_NE(test::OpenpyxlColumnSums(dir / "result_remains.xlsx", 2).find("\nG="), std::string::npos);
  }

  // LibreOffice shows the same values (it cut a comma number to its whole part).
  if (!fs::exists("/usr/bin/soffice")) return;
  const std::map<std::string, std::string> officePlain = LibreOfficeCsv(tmp / "C", tmp.path());
  const std::map<std::string, std::string> officeComma = LibreOfficeCsv(tmp / "de_DE", tmp.path());
  ASSERT_EQ(officePlain.size(), 5u);
  EXPECT_EQ(officeComma, officePlain);
  EXPECT_NE(officePlain.at("stock").find(",14.124,564.96,"), std::string::npos) << officePlain.at("stock");
}

}  // namespace
}  // namespace vetrix
