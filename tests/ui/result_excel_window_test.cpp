// The result window's Excel exports, run through the real window with the
// services fake answering the save dialogs.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "UiFixture.h"
#include "common/Openpyxl.h"
#include "results/ResultRun.h"
#include "results/qt/QtPagePrinter.h"
#include "ui/Forms.h"
#include "ui/MainGraph.h"
#include "ui/PanelGraph.h"

namespace vetrix {
namespace {

using testresult::ResultRun;

// Builds a result for pieces of 100x100 (25) and 200x150 (6) on one 500x400 stock, then joins a
// real result window, panel and page printer to a TGraph_Control. That control's run hand-off
// returns the test's own data, and its saving only records the path. The test triggers both Excel
// exports, with the services fake answering the save dialogs, and reads each workbook back through
// openpyxl. The remainder export passes through the minimum-size dialog first. The label export is
// checked by its first header cell.
TEST(ResultExcelWindow, RemainderDialogAndLabelDataWriteTheWorkbooks) {
  test::UiFixture f;
  App().StartupPending = false;
  ResultRun r;
  r.Order({{100, 100, 25}, {200, 150, 6}}, {}, {{500, 400}});
  r.FillSolution();
  // The application's control is dropped; the window below is driven by r.control instead.
  App().GraphControl.reset();
  TMainGraph window;
  auto* panel = new TPanelGraph(&window, r.app.PageSettings);
  window.SetPanel(panel);
  QtPagePrinter printer;
  r.control = std::make_unique<TGraph_Control>(r.app, window, printer, window);
  r.control->RunDriver = [&r] {
    return TRunHandOff{r.pieces, r.inputPieces, r.stocks, r.inputStocks, r.workSheet, "订单A", "备注", 46000.0, 0.0125};
  };
  // Saving a result only records its path in r.saved, so no result file is written.
  r.control->SaveResultFile = [&r](const std::string& path) { r.saved.push_back(path); };
  window.SetControl(r.control.get());
  printer.SetParentWindow(&window);
  r.control->ShowResults(r.solutions);
  test::Settle();

  for (const char* item : {"EXCEL1", "N33"}) {
    EXPECT_TRUE(window.Action(item)->isVisible()) << item;
    EXPECT_TRUE(window.Action(item)->isEnabled()) << item;
  }
  const auto out = r.folder.path() / "xlsx";
  std::filesystem::create_directories(out);

  // 导出余料EXCEL: the minimum-size dialog first, then the file it asks for.
  window.Action("EXCEL1")->trigger();
  auto* dialog = qobject_cast<QDialog*>(Forms().Dialog(DialogForm::RemainMin));
  ASSERT_NE(dialog, nullptr);
  dialog->findChild<QLineEdit*>("Edit1")->setText("10");
  dialog->findChild<QLineEdit*>("Edit2")->setText("10");
  // Edit3 carries the position that the workbook's last column must show.
  dialog->findChild<QLineEdit*>("Edit3")->setText("C3");
  r.services.fileAnswers = {(out / "订单A_Remain.xlsx").string()};
  dialog->findChild<QPushButton*>("Button1")->click();
  test::Settle();
  const std::vector<std::string> remains = test::OpenpyxlRows(out / "订单A_Remain.xlsx");
  ASSERT_GE(remains.size(), 2u);
  EXPECT_EQ(remains[0], "序号|类型|厂家|厚度|长度|宽度|数量|位置");
  // Only the first data row is checked: its last cell holds the position "C3".
  EXPECT_EQ(remains[1].substr(remains[1].rfind('|')), "|C3");

  // 标签数据: one row per label.
  r.services.fileAnswers = {(out / "labels.xlsx").string()};
  window.Action("N33")->trigger();
  test::Settle();
  const std::vector<std::string> labels = test::OpenpyxlRows(out / "labels.xlsx");
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels[0].substr(0, labels[0].find('|')), "顺序号");
  // Neither export may raise a message titled 数据导出错误.
  for (const auto& m : r.services.Messages()) EXPECT_NE(m.title, "数据导出错误") << m.text;

  // The control is detached from the window before it is freed, so the window holds no pointer to
  // it.
  window.SetControl(nullptr);
  r.control.reset();
}

}  // namespace
}  // namespace vetrix
