// The two remainder minimum dialogs without widgets: what they show in each
// mode and language, and what their OK button does.
#include <gtest/gtest.h>

#include "results/DispRemainMinModel.h"
#include "results/RemainMinModel.h"
#include "results/ResultRun.h"
#include "results/Stock_Deduction.h"

namespace vetrix {
namespace {

using testresult::ResultRun;

// Only id 1 is loaded, so each caption falls back to the built-in Chinese text; the edits show the
// controller's starting minimums.
TEST(RemainMinModel, CaptionsFollowTheModeAndTheLanguageTableWhereItReaches) {
  ResultRun r;
  TRemainMinModel model(r.app, *r.control);
  r.app.Language.LoadLines({"*1*x*a*b*c*"});  // a table that ends before the dialog's ids
  TRemainMinTexts t = model.FormShow();
  EXPECT_EQ(t.Caption, "入库余料最小尺寸");
  EXPECT_EQ(t.Label3, "摆放位置");
  EXPECT_EQ(t.Button1, "确   定");
  EXPECT_EQ(t.Edit1, "300");
  EXPECT_EQ(t.Edit2, "300");
  EXPECT_EQ(t.Edit3, "");
  // Only the caption depends on the mode; export XML and export EXCEL each have their own text.
  model.RemainMode = kRemainExportXml;
  EXPECT_EQ(model.FormShow().Caption, "余料尺寸导出XML文件");
  model.RemainMode = kRemainExportXls;
  EXPECT_EQ(model.FormShow().Caption, "余料尺寸导出EXCEL文件");

  r.app.Language.Reset();
  // Columns are id, name, then the three languages; LanguageIndex 2 picks the third, and ids that
  // are not loaded still fall back to Chinese.
  r.app.Language.LoadLines({"*569*TRemainMin.Caption*入库余料最小尺寸*入庫餘料最小尺寸*Remainder Size*",
                            "*570*TRemainMin.Label1*最小长度*最小長度*Min Length*",
                            "*574*TRemainMin.Button2*取   消*取   消*Cancel*"});
  r.app.LanguageIndex = 2;
  model.RemainMode = kRemainStore;
  // A value of 250.5 is shown as "250.5", without trailing zeros.
  r.control->StoreRemainMinLength = 250.5;
  t = model.FormShow();
  EXPECT_EQ(t.Caption, "Remainder Size");
  EXPECT_EQ(t.Label1, "Min Length");
  EXPECT_EQ(t.Button2, "Cancel");
  EXPECT_EQ(t.Edit1, "250.5");

  TDispRemainMinModel disp(r.app, *r.control);
  r.app.Language.Reset();
  r.app.Language.LoadLines({"*564*TDispRemainMin.Caption*显示余料最小尺寸*顯示餘料最小尺寸*Offcut Sizes Shown*"});
  r.control->DisplayRemainMinWidth = 120;
  const TDispRemainMinTexts d = disp.FormShow();
  EXPECT_EQ(d.Caption, "Offcut Sizes Shown");
  EXPECT_EQ(d.Label1, "最小长度");  // 565 lies beyond the table
  EXPECT_EQ(d.Edit2, "120");
}

TEST(RemainMinModel, OkTakesTheMinimumsAndRunsTheModesAction) {
  ResultRun r;
  r.Order({{100, 100, 25}}, {}, {{500, 100}});
  r.FillSolution();
  r.control->ShowResults(r.solutions);
  TGraph_Control& c = *r.control;
  int xml = 0, xls = 0;
  c.StockBooking->ExportRemainderXml = [&xml] { ++xml; };
  c.StockBooking->ExportRemainderXls = [&xls] { ++xls; };
  TRemainMinModel model(r.app, c);
  model.RemainMode = kRemainExportXml;
  // Text that is not a number, such as "abc", becomes 0; the position is taken as given, and only
  // the current mode's export runs.
  model.Button1Click("400.25", "abc", "B-2");
  EXPECT_EQ(c.StoreRemainMinLength, 400.25);
  EXPECT_EQ(c.StoreRemainMinWidth, 0);  // bad text
  EXPECT_EQ(c.RemainPosition, "B-2");
  EXPECT_EQ(xml, 1);
  model.RemainMode = kRemainExportXls;
  model.Button1Click("1", "2", "");
  EXPECT_EQ(xls, 1);
  EXPECT_EQ(xml, 1);

  // The display minimums rebuild the pages of the solution on show.
  TDispRemainMinModel disp(r.app, c);
  // Display OK rebuilds the pages once, clears ResultUnstable and leaves the first solution
  // current.
  const int refreshes = r.link.refreshes;
  r.app.Run.ResultUnstable = true;
  disp.Button1Click("50", "60.5");
  EXPECT_EQ(c.DisplayRemainMinLength, 50);
  EXPECT_EQ(c.DisplayRemainMinWidth, 60.5);
  EXPECT_EQ(r.link.refreshes, refreshes + 1);
  EXPECT_FALSE(r.app.Run.ResultUnstable);
  EXPECT_EQ(c.CurrentNumber, 1);
}

}  // namespace
}  // namespace vetrix
