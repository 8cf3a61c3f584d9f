// The result's Excel workbooks: the remainders and the label data of the
// solution on show, read back by openpyxl.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <pugixml.hpp>

#include "common/Openpyxl.h"
#include "platform/NumberText.h"
#include "platform/XmlFile.h"
#include "results/ResultRun.h"
#include "results/TurnedOrder.h"
#include "results/Result_Excel.h"
#include "results/Result_Xml.h"

namespace vetrix {
namespace {

using test::OpenpyxlRows;
using testresult::ResultRun;

std::string Column(const std::string& row, int column) {
  size_t at = 0;
  for (int c = 1; c < column; ++c) {
    at = row.find('|', at);
    if (at == std::string::npos) return "";
    ++at;
  }
  return row.substr(at, row.find('|', at) - at);
}

// Two kinds of pieces on two stock kinds with makers and positions.
void SmallOrder(ResultRun& r) {
  r.Order({{400, 300, 5, "华东"}, {700, 500, 2, "李"}}, {},
          {{1000, 700, 100, 5, 5, 5, 5, "白玻", 80, 6}, {800, 800, 100, 0, 0, 0, 0, "灰玻", 120, 8}});
  for (TBPeice& s : r.app.Run.StockTable) {
    const bool white = s.Type == "白玻";
    s.Factory = white ? "信义" : "南玻";
    s.Position = white ? "A1" : "B2";
  }
  r.FillSolution();
  r.control->ShowResults(r.solutions);
  r.control->StoreRemainMinLength = 150;
  r.control->StoreRemainMinWidth = 90;
  r.control->RemainPosition = "东区";
  r.control->OrderName = "A-17";
}

TEST(ResultExcel, RemainderWorkbookHoldsTheRemaindersOfTheRemainderFile) {
  ResultRun r;
  SmallOrder(r);
  TResult_Excel& x = *r.control->ResultExcel;
  const auto out = r.folder / "out";
  std::filesystem::create_directories(out);
  // The file asked for is the file written (the extension added to a bare name).
  r.services.fileAnswers = {(out / "A-17_Remain").string()};
  ASSERT_TRUE(x.ExportRemainderXls());
  ASSERT_EQ(r.services.fileRequests.size(), 1u);
  EXPECT_EQ(r.services.fileRequests[0].title, "优化结果余料文件...");
  EXPECT_EQ(r.services.fileRequests[0].filter, "余料文件 (*.xlsx)|*.xlsx");
  EXPECT_EQ(r.services.fileRequests[0].fileName, "A-17_Remain.xlsx");
  const auto file = out / "A-17_Remain.xlsx";
  EXPECT_EQ(r.services.records.back().kind, "shell");
  EXPECT_EQ(r.services.records.back().text, file.string());
  const std::vector<std::string> rows = OpenpyxlRows(file);

  // The remainder XML file of the same solution is the independent account.
  std::string error;
  ASSERT_TRUE(r.control->ResultXml->WriteRemainderXml((out / "remain.xml").string(), &error)) << error;
  pugi::xml_document doc;
  ASSERT_TRUE(LoadXmlFile((out / "remain.xml").string(), doc));
  std::vector<std::string> want = {"序号|类型|厂家|厚度|长度|宽度|数量|位置"};
  for (pugi::xml_node u : doc.child("BrimlightRemain").child("RemainData").children("UnitData")) {
    std::string row;
    for (const char* f : {"No", "Type", "Factory", "Thickness", "Length", "Width", "Quantity", "Position"})
      row += std::string(row.empty() ? "" : "|") + u.child(f).text().get();
    want.push_back(row);
  }
  ASSERT_GT(want.size(), 1u);
  EXPECT_EQ(rows, want);
  EXPECT_EQ(Column(rows[1], 8), "东区");

  // No remainder reaches the minimums: the caption row only.
  r.control->StoreRemainMinLength = 100000;
  ASSERT_TRUE(x.WriteRemainderXls((out / "none.xlsx").string(), &error)) << error;
  EXPECT_EQ(OpenpyxlRows(out / "none.xlsx"), std::vector<std::string>{want[0]});

  // The overwrite question refused, a cancelled dialog, a folder that cannot be written.
  std::ofstream(out / "old.xlsx") << "old";
  r.services.fileAnswers = {(out / "old.xlsx").string()};
  r.services.questionAnswers = {false};
  EXPECT_FALSE(x.ExportRemainderXls());
  EXPECT_EQ(std::filesystem::file_size(out / "old.xlsx"), 3u);
  EXPECT_FALSE(x.ExportRemainderXls());
  r.services.Clear();
  r.services.fileAnswers = {(r.folder / "no" / "such" / "x.xlsx").string()};
  EXPECT_FALSE(x.ExportRemainderXls());
  ASSERT_EQ(r.services.Messages().size(), 1u);
  EXPECT_EQ(r.services.Messages()[0].title, "数据导出错误");
  EXPECT_EQ(r.services.LastMessage(), "文件没有保存：" + (r.folder / "no" / "such" / "x.xlsx").string() + "\n文件夹不存在");
}

// What a spreadsheet's SUM gives over each column holding numbers, by column letter.
std::map<std::string, double> ColumnSums(const std::filesystem::path& file) {
  std::map<std::string, double> sums;
  const std::string said = test::OpenpyxlColumnSums(file, 2);
  std::istringstream in(said);
  for (std::string line; std::getline(in, line);) {
    const size_t eq = line.find('=');
    double v = 0;
    if (eq == std::string::npos || !TryTextToFloat(line.substr(eq + 1), v)) {
      ADD_FAILURE() << file.filename() << ": " << said;
      return {};
    }
    sums[line.substr(0, eq)] = v;
  }
  return sums;
}

// The numbers of the remainder and label workbooks are number cells, which a
// spreadsheet adds up (over texts its sum is 0); names, codes and the date
// stay texts. (The same workbooks under a decimal-comma desktop: the window
// test of every workbook.)
TEST(ResultExcel, RemainderAndLabelNumbersAreNumberCellsASpreadsheetAddsUp) {
  {
    ResultRun r;
    SmallOrder(r);
    const auto out = r.folder / "out";
    std::filesystem::create_directories(out);
    std::string error;
    ASSERT_TRUE(r.control->ResultExcel->WriteRemainderXls((out / "remain.xlsx").string(), &error)) << error;
    // The remainder XML file of the same solution is the independent account.
    ASSERT_TRUE(r.control->ResultXml->WriteRemainderXml((out / "remain.xml").string(), &error)) << error;
    pugi::xml_document doc;
    ASSERT_TRUE(LoadXmlFile((out / "remain.xml").string(), doc));
    std::map<std::string, double> want;
    int remainders = 0;
    for (pugi::xml_node u : doc.child("BrimlightRemain").child("RemainData").children("UnitData")) {
      ++remainders;
      const std::pair<const char*, const char*> numbers[] = {
          {"A", "No"}, {"D", "Thickness"}, {"E", "Length"}, {"F", "Width"}, {"G", "Quantity"}};
      for (const auto& [column, field] : numbers) want[column] += std::stod(u.child(field).text().get());
    }
    ASSERT_GE(remainders, 2);
    const std::map<std::string, double> sums = ColumnSums(out / "remain.xlsx");
    ASSERT_EQ(sums.size(), want.size()) << "type, maker and position are texts";
    for (const auto& [column, total] : want) EXPECT_NEAR(sums.at(column), total, 1e-6) << column;

    // Labels: 5 of 400 x 300 and 2 of 700 x 500, thickness 5.56, one label each.
    r.control->Thickness = 5.555;
    r.control->DrawingOrder = false;
    r.app.Run.Settings.LabelByQuantity = true;
    r.app.Run.Settings.LabelSizeOrder = 1;
    r.services.fileAnswers = {(out / "labels.xlsx").string()};
    ASSERT_TRUE(r.control->ResultExcel->ExportLabelData());
    const std::map<std::string, double> labels = ColumnSums(out / "labels.xlsx");
    const std::pair<const char*, double> expected[] = {
        {"A", 28}, {"F", 5 * 400 + 2 * 700}, {"G", 5 * 300 + 2 * 500}, {"H", 7}, {"I", 7 * 5.56}};
    for (const auto& [column, total] : expected) {
      ASSERT_TRUE(labels.count(column)) << column;
      EXPECT_NEAR(labels.at(column), total, 1e-6) << column;
    }
    for (const char* text : {"B", "C", "E", "J", "K", "L", "M", "N", "O", "T"})
      EXPECT_EQ(labels.count(text), 0u) << text << " holds texts";
  }
}

// The label rows of the solution on show, as openpyxl reads them (caption row first).
std::vector<std::string> LabelRows(ResultRun& r, const std::string& name) {
  const auto file = r.folder / (name + ".xlsx");
  r.services.fileAnswers = {file.string()};
  if (!r.control->ResultExcel->ExportLabelData()) return {};
  return OpenpyxlRows(file);
}

TEST(ResultExcel, LabelRowsFollowTheLabelCountInPieceNumberOrder) {
  struct Case {
    const char* name;
    bool byQuantity;
    int perKind;
    int rowsOfTheKind;  // rows of the kind ordered 3 times
  };
  const Case cases[] = {{"按实际数量", true, 0, 3}, {"每类型各一", false, 1, 1}, {"设定类型数", false, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResultRun r;
    r.Order({{400, 300, 3, "华东"}, {200, 100, 1, "李"}}, {}, {{1000, 700}});
    r.FillSolution();
    r.control->ShowResults(r.solutions);
    r.control->OrderName = "A-17";
    r.control->Description = "加急";
    r.control->Thickness = 5.555;
    r.control->DrawingOrder = false;
    r.app.Run.Settings.LabelByQuantity = c.byQuantity;
    r.app.Run.Settings.LabelCountPerKind = c.perKind;
    r.app.Run.Settings.LabelSizeOrder = 1;
    const std::vector<std::string> rows = LabelRows(r, c.name);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0],
              "顺序号|工作单|注释|序号|客户名称|长度|宽度|数量|厚度|厂家|玻璃类型|代码|铁架号|异形|备注|长磨边|"
              "宽磨边|长偏差|宽偏差|生产日期|价格|金额|切割长度|切割宽度|图形号");
    int kind = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
      EXPECT_EQ(Column(rows[i], 1), std::to_string(i));  // running label numbers
      EXPECT_EQ(Column(rows[i], 8), "1");
      EXPECT_EQ(Column(rows[i], 9), "5.56");
      EXPECT_EQ(Column(rows[i], 25), "0");
      if (Column(rows[i], 5) == "华东") {
        ++kind;
        EXPECT_EQ(Column(rows[i], 2), "A-17");
        EXPECT_EQ(Column(rows[i], 3), "加急");
        EXPECT_EQ(Column(rows[i], 6), "400");
        EXPECT_EQ(Column(rows[i], 7), "300");
      }
    }
    EXPECT_EQ(kind, c.rowsOfTheKind);
    EXPECT_EQ(rows.size(), 1u + c.rowsOfTheKind + (c.byQuantity ? 1 : c.perKind));
  }
}

TEST(ResultExcel, LabelSizeOrderTurnsSizesWithTheirAllowancesInBothLabelOrders) {
  for (bool drawingOrder : {false, true}) {
    SCOPED_TRACE(drawingOrder ? "layout order" : "piece-number order");
    ResultRun r;
    // 600 x 1200 with grinding 5 on the length and 10 on the width: cut 605 x 1210,
    // which the sheet takes turned.
    r.app.Run.Settings.ToleranceOn = true;
    r.Order({{600, 1200, 1}}, {{600, 1200, 1}}, {{1300, 700}});
    for (TpeiceNode* p : {r.pieces, r.inputPieces}) {
      // The run's piece may stand turned; its allowances go with its sides.
      const bool entered = p->Length == 600;
      p->GridL = entered ? 5 : 10;
      p->GridW = entered ? 10 : 5;
      p->WarpLPlus = entered ? 1 : 2;
      p->WarpWPlus = entered ? 2 : 1;
      p->LayoutLength = p->Length + p->GridL;
      p->LayoutWidth = p->Width + p->GridW;
      p->LayoutArea = p->LayoutLength * p->LayoutWidth;
    }
    FillPeiceTable(r.app.Run, r.pieces);
    r.FillSolution();
    r.control->ShowResults(r.solutions);
    r.control->DrawingOrder = drawingOrder;
    r.app.Run.Settings.LabelByQuantity = true;
    r.app.Run.Settings.LabelSizeOrder = 2;
    const std::vector<std::string> rows = LabelRows(r, "labels");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Column(rows[1], 6), "1200");
    EXPECT_EQ(Column(rows[1], 7), "600");
    EXPECT_EQ(Column(rows[1], 16), "10");
    EXPECT_EQ(Column(rows[1], 17), "5");
    EXPECT_EQ(Column(rows[1], 18), "2");
    EXPECT_EQ(Column(rows[1], 19), "1");
    // Cut length and width keep the entered orientation, allowances included.
    EXPECT_EQ(Column(rows[1], 23) + "x" + Column(rows[1], 24), "605x1210");
    EXPECT_EQ(Column(rows[1], 25), drawingOrder ? "1" : "0");
  }
}

// The label rows read back by openpyxl against the order as entered: whether
// the run stood a piece on its long side or the sheet took it turned, cut
// length and width are the entered length and width with their grinding, and
// the label size order turns sizes, grinding and tolerances together.
TEST(ResultExcel, LabelCutSizesKeepTheEnteredOrientation) {
  for (bool drawingOrder : {false, true})
    for (int order : {1, 2, 3}) {
      SCOPED_TRACE(std::string(drawingOrder ? "layout order" : "piece-number order") + ", size order " +
                   std::to_string(order));
      ResultRun r;
      testresult::TurnedOrder(r);
      r.control->DrawingOrder = drawingOrder;
      r.app.Run.Settings.LabelByQuantity = true;
      r.app.Run.Settings.LabelSizeOrder = order;
      const std::vector<std::string> rows = LabelRows(r, "labels");
      ASSERT_EQ(rows.size(), 7u);  // two labels of each of the three lines
      std::map<std::string, int> labels;
      for (std::size_t i = 1; i < rows.size(); ++i) {
        const testresult::EnteredLine* l = testresult::EnteredOf(Column(rows[i], 5));
        ASSERT_NE(l, nullptr) << rows[i];
        ++labels[l->customer];
        EXPECT_EQ(Column(rows[i], 23), FloatToText(l->length + l->gridL)) << rows[i];
        EXPECT_EQ(Column(rows[i], 24), FloatToText(l->width + l->gridW)) << rows[i];
        const bool swap = (order == 2 && l->length < l->width) || (order == 3 && l->length > l->width);
        EXPECT_EQ(Column(rows[i], 6), FloatToText(swap ? l->width : l->length)) << rows[i];
        EXPECT_EQ(Column(rows[i], 7), FloatToText(swap ? l->length : l->width)) << rows[i];
        EXPECT_EQ(Column(rows[i], 16), FloatToText(swap ? l->gridW : l->gridL)) << rows[i];
        EXPECT_EQ(Column(rows[i], 17), FloatToText(swap ? l->gridL : l->gridW)) << rows[i];
        EXPECT_EQ(Column(rows[i], 18), FloatToText(swap ? l->warpW : l->warpL)) << rows[i];
        EXPECT_EQ(Column(rows[i], 19), FloatToText(swap ? l->warpL : l->warpW)) << rows[i];
      }
      EXPECT_EQ(labels, (std::map<std::string, int>{{"C8", 2}, {"P3", 2}, {"SQ", 2}}));
    }
}

TEST(ResultExcel, LayoutOrderGivesEachSheetItsPiecesUnderItsNumber) {
  ResultRun r;
  // Eight 400 x 300 pieces take more than one 1000 x 700 sheet.
  r.Order({{400, 300, 8, "华东"}}, {}, {{1000, 700}});
  r.FillSolution();
  r.control->ShowResults(r.solutions);
  r.control->DrawingOrder = true;
  const std::vector<std::string> rows = LabelRows(r, "layout");
  ASSERT_EQ(rows.size(), 9u);
  // Sheet after sheet: each label carries the number of the layout it lies on.
  int last = 0;
  for (size_t i = 1; i < rows.size(); ++i) {
    EXPECT_EQ(Column(rows[i], 1), std::to_string(i));
    EXPECT_EQ(Column(rows[i], 4), "1");
    const int sheet = std::stoi(Column(rows[i], 25));
    EXPECT_GE(sheet, std::max(last, 1));
    last = sheet;
  }
  EXPECT_GE(last, 2);
}

TEST(ResultExcel, AnEmptyLabelListAsksForNothing) {
  ResultRun r;
  r.Order({{400, 300, 2}}, {}, {{1000, 700}});
  r.FillSolution();
  r.control->ShowResults(r.solutions);
  r.control->DrawingOrder = false;
  for (TPeice& p : r.app.Run.PagePeiceTable) p.Quantity = 0;
  r.app.Run.Settings.LabelByQuantity = true;
  r.services.Clear();
  EXPECT_FALSE(r.control->ResultExcel->ExportLabelData());
  EXPECT_TRUE(r.services.fileRequests.empty());
  EXPECT_TRUE(r.services.Messages().empty());
}

}  // namespace
}  // namespace vetrix
