// The result window's XML exports, run through the real window with the
// services fake answering the save dialogs.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>

#include "UiFixture.h"
#include "results/ResultRun.h"
#include "results/qt/QtPagePrinter.h"
#include "ui/Forms.h"
#include "ui/MainGraph.h"
#include "ui/PanelGraph.h"

namespace vetrix {
namespace {

using testresult::ResultRun;

// Returns true only when the shell command exits with status 0, so a missing file or a missing
// xmllint counts as a rejection too.
bool XmllintAccepts(const std::filesystem::path& p) {
  return std::system(("xmllint --noout '" + p.string() + "'").c_str()) == 0;
}

TEST(ResultXmlWindow, FileAndRemainderMenusWriteTheXmlFiles) {
  test::UiFixture f;
  App().StartupPending = false;
  ResultRun r;
  r.Order({{100, 100, 25}, {200, 150, 6}}, {}, {{500, 400}});
  r.FillSolution();
  // The window is built with no global controller; this test's own controller is attached with
  // SetControl below.
  App().GraphControl.reset();
  TMainGraph window;
  auto* panel = new TPanelGraph(&window, r.app.PageSettings);
  window.SetPanel(panel);
  QtPagePrinter printer;
  r.control = std::make_unique<TGraph_Control>(r.app, window, printer, window);
  r.control->RunDriver = [&r] {
    return TRunHandOff{r.pieces, r.inputPieces, r.stocks, r.inputStocks, r.workSheet, "订单A", "备注", 46000.0, 0.0125};
  };
  // Saving a result file only records the path in r.saved; nothing is written to disk.
  r.control->SaveResultFile = [&r](const std::string& path) { r.saved.push_back(path); };
  window.SetControl(r.control.get());
  printer.SetParentWindow(&window);
  App().StartupPending = false;
  r.control->ShowResults(r.solutions);
  test::Settle();

  // After ShowResults, all three XML entries must be both visible and enabled.
  for (const char* item : {"XmlX1", "N30", "N32"}) {
    EXPECT_TRUE(window.Action(item)->isVisible()) << item;
    EXPECT_TRUE(window.Action(item)->isEnabled()) << item;
  }
  const auto out = r.folder.path() / "xml";
  std::filesystem::create_directories(out);
  // The services fake answers the next save dialog with this path. The answer has no extension,
  // yet the check below expects ".xml" on the file written.
  r.services.fileAnswers = {(out / "订单A_Result").string()};
  window.Action("XmlX1")->trigger();
  EXPECT_TRUE(XmllintAccepts(out / "订单A_Result.xml"));
  r.services.fileAnswers = {(out / "PalImport.xml").string()};
  window.Action("N30")->trigger();
  EXPECT_TRUE(XmllintAccepts(out / "PalImport.xml"));

  // 导出余料XML: the minimum-size dialog first, then the file.
  window.Action("N32")->trigger();
  auto* dialog = qobject_cast<QDialog*>(Forms().Dialog(DialogForm::RemainMin));
  ASSERT_NE(dialog, nullptr);
  dialog->findChild<QLineEdit*>("Edit1")->setText("10");
  dialog->findChild<QLineEdit*>("Edit2")->setText("10");
  // Queued before the click, because the save dialog only opens once the minimum-size dialog is
  // confirmed.
  r.services.fileAnswers = {(out / "订单A_Remain.xml").string()};
  dialog->findChild<QPushButton*>("Button1")->click();
  test::Settle();
  EXPECT_TRUE(XmllintAccepts(out / "订单A_Remain.xml"));
  // No message may report "文件没有保存" (the file was not saved).
  for (const auto& m : r.services.Messages()) EXPECT_EQ(m.text.find("文件没有保存"), std::string::npos) << m.text;

  // The controller is detached from the window before it is destroyed, so the window never points
  // at a freed controller.
  window.SetControl(nullptr);
  r.control.reset();
}

}  // namespace
}  // namespace vetrix
