// The result XML exports: the result file, the partner layout file and the
// remainder file of the solution on show, read back with an XML parser and
// checked by xmllint.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <pugixml.hpp>

#include "common/Golden.h"
#include "common/PalImportReader.h"
#include "optimiser/Big_Peice.h"
#include "platform/NumberText.h"
#include "platform/XmlFile.h"
#include "results/ResultRun.h"
#include "results/TurnedOrder.h"
#include "results/Result_Xml.h"
#include "results/Stock_Deduction.h"

namespace vetrix {
namespace {

using testresult::ResultRun;

std::string FileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// True when xmllint finds the file well-formed and the program's own XML
// reader reads it back as well.
bool XmllintAccepts(const std::filesystem::path& p) {
  pugi::xml_document doc;
  return std::system(("xmllint --noout '" + p.string() + "'").c_str()) == 0 &&
         static_cast<bool>(LoadXmlFile(p, doc));
}

// Writes one of the three files and parses it back.
struct Written {
  std::filesystem::path path;
  std::string bytes;
  pugi::xml_document doc;
};

enum class Kind { Result, Pal, Remain };

void Write(ResultRun& r, Kind kind, Written& w) {
  w.path = r.folder / (kind == Kind::Result ? "result.xml" : kind == Kind::Pal ? "PalImport.xml" : "remain.xml");
  TResult_Xml& x = *r.control->ResultXml;
  std::string error;
  bool ok = false;
  switch (kind) {
    case Kind::Result: ok = x.WriteResultXml(w.path.string(), r.control->CurrentSheets, &error); break;
    case Kind::Pal: ok = x.WritePalImportXml(w.path.string(), r.control->CurrentSheets, &error); break;
    case Kind::Remain: ok = x.WriteRemainderXml(w.path.string(), &error); break;
  }
  ASSERT_TRUE(ok) << error;
  w.bytes = FileBytes(w.path);
  EXPECT_TRUE(XmllintAccepts(w.path));
  ASSERT_TRUE(LoadXmlFile(w.path, w.doc)) << w.path;
}

int Count(pugi::xml_node parent, const char* name) {
  int n = 0;
  for (pugi::xml_node c = parent.child(name); c; c = c.next_sibling(name)) ++n;
  return n;
}

// Two customers' pieces on two stock kinds, one of them from the remainder store.
void SmallOrder(ResultRun& r) {
  r.Order({{400, 300, 5, "华东"}, {700, 500, 2, "李"}}, {},
          {{1000, 700, 100, 5, 5, 5, 5, "白玻", 80, 6}, {800, 800, 100, 0, 0, 0, 0, "灰玻", 120, 8}});
  // The run's stock table is what the files read.
  for (TBPeice& s : r.app.Run.StockTable) {
    const bool white = s.Type == "白玻";
    s.Factory = white ? "信义" : "南玻";
    s.Position = white ? "A1" : "B2";
    s.PalCode = white ? "M-1" : "M-2";
    s.FromRemainder = !white;
  }
  r.FillSolution();
  r.control->ShowResults(r.solutions);
  r.control->StoreRemainMinLength = 150;
  r.control->StoreRemainMinWidth = 90;
  r.control->RemainPosition = "东区";
}

TEST(ResultXml, TheThreeFilesOfASmallResultAreByteExactAndWellFormed) {
  ResultRun r;
  SmallOrder(r);
  const std::pair<Kind, const char*> files[] = {
      {Kind::Result, "xml/result.xml"}, {Kind::Pal, "xml/PalImport.xml"}, {Kind::Remain, "xml/remain.xml"}};
  for (const auto& [kind, golden] : files) {
    SCOPED_TRACE(golden);
    Written w;
    Write(r, kind, w);
    EXPECT_EQ(test::CompareGolden(golden, w.bytes), "");
    EXPECT_EQ(w.bytes.substr(0, 39), "<?xml version=\"1.0\" encoding=\"GB2312\"?>");
  }
  // Writing changes nothing of the result: the same bytes again.
  Written again;
  Write(r, Kind::Result, again);
  EXPECT_EQ(again.bytes, FileBytes(r.folder / "result.xml"));
  EXPECT_TRUE(r.control->CheckPools());
}

TEST(ResultXml, GroupsPiecesAndStockDataArriveInTheirElements) {
  ResultRun r;
  // Six pieces of 250 x 100 on sheets whose usable size is 500 x 100: one
  // group of three identical sheets with two pieces each.
  r.Order({{250, 100, 6, "王"}}, {}, {{520, 110, 100, 10, 5, 10, 5, "F", 80, 6}});
  for (TBPeice& k : r.app.Run.StockTable) k.FromRemainder = true;
  r.FillSolution();
  r.control->ShowResults(r.solutions);
  TGraph_Control& c = *r.control;
  ASSERT_EQ(c.PatternCount, 1);
  ASSERT_EQ(c.SheetCount, 3);
  // An unused group at the end of the list writes nothing.
  TBigpeiceLink* last = c.CurrentSheets;
  while (last->Next) last = last->Next;
  TBigpeiceLink* unused = Bigpeice_NewFromPool(r.app.Run);
  unused->Sheet->Used = false;
  last->Next = unused;
  unused->Prev = last;

  Written result, pal;
  Write(r, Kind::Result, result);
  Write(r, Kind::Pal, pal);
  last->Next = nullptr;
  Bigpeice_Release(r.app.Run, unused);

  pugi::xml_node root = result.doc.child("Brimlight");
  EXPECT_EQ(std::string(root.child_value("Order")), "订单A");
  EXPECT_EQ(std::string(root.child_value("Peice_Quantity")), "6");
  EXPECT_EQ(std::string(root.child_value("Material_Quantity")), "3");
  ASSERT_EQ(Count(root, "CutType"), 1);
  pugi::xml_node cut = root.child("CutType");
  EXPECT_EQ(std::string(cut.child_value("Quantity")), "3");
  EXPECT_EQ(std::string(cut.child_value("IsLeftOff")), "-1");
  EXPECT_EQ(std::string(cut.child_value("Length")), "520");
  ASSERT_EQ(Count(cut.child("OrderItems"), "OrderItem"), 1);
  pugi::xml_node item = cut.child("OrderItems").child("OrderItem");
  EXPECT_EQ(std::string(item.child_value("Quantity")), "6");
  EXPECT_EQ(std::string(item.child_value("Customer")), "王");
  EXPECT_EQ(std::string(item.child_value("Type_No")), std::to_string(c.CurrentSheets->Sheet->SheetNo));

  pugi::xml_node layouts = pal.doc.child("Export").child("Layouts");
  ASSERT_EQ(Count(layouts, "Layout"), 1);
  pugi::xml_node layout = layouts.child("Layout");
  EXPECT_EQ(std::string(layout.attribute("SheetType").value()), "F");
  EXPECT_EQ(std::string(layout.child_value("Height")), "110");  // the stock width
  EXPECT_EQ(std::string(layout.child_value("Width")), "520");
  EXPECT_EQ(std::string(layout.child_value("Num")), "3");
  EXPECT_EQ(std::string(layout.child_value("IsLeftOff")), "-1");
  pugi::xml_node p = layout.child("OrderItems").child("OrderItem");
  EXPECT_EQ(std::string(p.child_value("Num")), "6");
  EXPECT_TRUE(c.CheckPools());
}

TEST(ResultXml, NoRemainderAtTheMinimumsLeavesAnEmptyRemainderList) {
  ResultRun r;
  SmallOrder(r);
  r.control->StoreRemainMinLength = 5000;
  r.control->StoreRemainMinWidth = 5000;
  Written w;
  Write(r, Kind::Remain, w);
  pugi::xml_node root = w.doc.child("BrimlightRemain");
  EXPECT_EQ(std::string(root.child_value("Order")), "订单A");
  EXPECT_EQ(std::string(root.child_value("Description")), "备注");
  pugi::xml_node data = root.child("RemainData");
  EXPECT_EQ(std::string(data.child_value()), "Data");
  EXPECT_FALSE(data.child("UnitData"));
}

TEST(ResultXml, ExportsProposeTheirFileNamesAndAskBeforeOverwriting) {
  ResultRun r;
  SmallOrder(r);
  r.control->OrderName = "A-17";
  TResult_Xml& x = *r.control->ResultXml;
  EXPECT_FALSE(x.ExportResultXml());
  EXPECT_FALSE(x.ExportPalImport());
  EXPECT_FALSE(x.ExportRemainderXml());
  ASSERT_EQ(r.services.fileRequests.size(), 3u);
  const FileDialogRequest* q = r.services.fileRequests.data();
  EXPECT_EQ(q[0].title, "岚晶玻璃优化排版结果...");
  EXPECT_EQ(q[0].filter, "岚晶玻璃优化排版结果(*.xml)|*.xml");
  EXPECT_EQ(q[0].fileName, "A-17_Result.xml");
  EXPECT_EQ(q[1].title, "派尔优化结果文件...");
  EXPECT_EQ(q[1].filter, "派尔文件 (*.xml)|*.xml");
  EXPECT_EQ(q[1].fileName, "PalImport.xml");
  EXPECT_EQ(q[2].title, "优化结果余料文件...");
  EXPECT_EQ(q[2].filter, "余料文件 (*.xml)|*.xml");
  EXPECT_EQ(q[2].fileName, "A-17_Remain.xml");

  const auto out = r.folder / "out" / "A-17_Result.xml";
  std::filesystem::create_directories(out.parent_path());
  std::ofstream(out) << "old";
  r.services.fileAnswers = {out.string()};
  r.services.questionAnswers = {false};
  EXPECT_FALSE(x.ExportResultXml());
  EXPECT_EQ(FileBytes(out), "old");
  r.services.fileAnswers = {out.string()};
  r.services.questionAnswers = {true};
  EXPECT_TRUE(x.ExportResultXml());
  EXPECT_TRUE(XmllintAccepts(out));
  // The result's folder is where the machine programs go next.
  EXPECT_EQ(r.app.Machine.MachineFolder, out.parent_path().string() + "/");
  // A folder that cannot be written: the message, no success.
  r.services.fileAnswers = {(r.folder / "no" / "such" / "x.xml").string()};
  EXPECT_FALSE(x.ExportPalImport());
  EXPECT_EQ(r.services.LastMessage(), "文件没有保存：" + (r.folder / "no" / "such" / "x.xml").string() + "\n文件夹不存在");
}

// Each item of the partner layout file and of the result file describes one
// orientation, the order line's as entered: read back by an independent
// reader, an item's laid-out sizes less its grinding are the finished sizes
// entered, and its tolerances belong to the same sides, whether the run or the
// sheet turned the piece. Every piece of the layout is there once.
TEST(ResultXml, ItemsDescribeTheEnteredOrientation) {
  ResultRun r;
  testresult::TurnedOrder(r);
  Written pal;
  Write(r, Kind::Pal, pal);
  const test::PalImport read = test::ReadPalImport(pal.path);
  ASSERT_TRUE(read.ok) << read.error;
  std::map<std::string, int> placed;
  for (const test::PalLayout& layout : read.layouts)
    for (const test::PalItem& i : layout.items) {
      SCOPED_TRACE(i.customer);
      const testresult::EnteredLine* l = testresult::EnteredOf(i.customer);
      ASSERT_NE(l, nullptr);
      placed[i.customer] += i.num;  // over the layout's identical sheets
      EXPECT_DOUBLE_EQ(i.width, l->length + l->gridL);
      EXPECT_DOUBLE_EQ(i.height, l->width + l->gridW);
      EXPECT_DOUBLE_EQ(test::FinishedWidth(i), l->length);
      EXPECT_DOUBLE_EQ(test::FinishedHeight(i), l->width);
      EXPECT_DOUBLE_EQ(i.mbx1, l->gridL / 2);
      EXPECT_DOUBLE_EQ(i.mby1, l->gridW / 2);
      EXPECT_DOUBLE_EQ(i.posX, l->warpL);
      EXPECT_DOUBLE_EQ(i.negX, l->warpL);
      EXPECT_DOUBLE_EQ(i.posY, l->warpW);
      EXPECT_DOUBLE_EQ(i.negY, l->warpW);
    }
  EXPECT_EQ(placed, (std::map<std::string, int>{{"C8", 2}, {"P3", 2}, {"SQ", 2}}));

  // The result file's items: Length and Width as entered, with grinding.
  Written result;
  Write(r, Kind::Result, result);
  int items = 0;
  for (pugi::xml_node t : result.doc.child("Brimlight").children("CutType"))
    for (pugi::xml_node i : t.child("OrderItems").children("OrderItem")) {
      const testresult::EnteredLine* l = testresult::EnteredOf(i.child("Customer").text().get());
      ASSERT_NE(l, nullptr);
      ++items;
      EXPECT_EQ(std::string(i.child("Length").text().get()), FloatToText(l->length + l->gridL)) << l->customer;
      EXPECT_EQ(std::string(i.child("Width").text().get()), FloatToText(l->width + l->gridW)) << l->customer;
    }
  EXPECT_GE(items, 3);
}

}  // namespace
}  // namespace vetrix
