// The order exchange files: the own XML form written and read back, the
// partner order file read, and files that must change nothing.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/CommaLocale.h"
#include "common/Golden.h"
#include "common/TempFolder.h"
#include "app/Application.h"
#include "platform/Convert.h"
#include "orderdata/Operater.h"
#include "orderdata/Use_Module.h"
#include "common/FakeServices.h"
#include "platform/TextCodec.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

using Fields = std::vector<std::pair<const char*, TFieldValue>>;

std::string FileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// True when xmllint finds the file well-formed (its complaints go to the test log).
bool XmllintAccepts(const std::filesystem::path& p) {
  const std::string cmd = "xmllint --noout '" + p.string() + "'";
  return std::system(cmd.c_str()) == 0;
}

// One work sheet worker over its own database.
struct Sheet {
  explicit Sheet(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    app.services = &services;
    app.workFolder = folder;
    ok = m.DataModuleCreate(folder);
    o.MakeStockNodePool();
    app.SheetHeader.ProductionDate = "2026-12-10";
  }
  void AddRow(TDataSet& t, const Fields& fields) {
    t.Last();
    ASSERT_TRUE(t.Append());
    ASSERT_TRUE(t.Edit());
    for (const auto& [name, value] : fields) ASSERT_TRUE(t.SetValue(name, value)) << name;
    ASSERT_TRUE(t.Post()) << t.LastError();
  }
  // The given rows of a table, each as "field=value" of the named fields.
  std::string Rows(TDataSet& t, std::initializer_list<const char*> fields) {
    t.SetSort("No");
    std::string s;
    for (t.First(); !t.Eof(); t.Next()) {
      if (t.IsNull("Length")) continue;
      for (const char* f : fields) {
        std::string v = t.AsString(f);
        if (v == "True" || v == "False") v = v == "True" ? "1" : "0";
        s += std::string(f) + "=" + v + " ";
      }
      s += "| ";
    }
    return s;
  }
  std::string Pieces() {
    return Rows(m.ADOUsePeiceTable,
                {"No", "Selected", "Custmer", "Length", "Width", "Quantity", "Shape", "ShapeID",
                 "Code", "ErpCode", "Hob", "Rotate", "Remark", "Grid_L", "Grid_W", "WarpL+",
                 "WarpL-", "WarpW+", "WarpW-", "OrderCode", "ShapeCode", "DxfPath"});
  }
  std::string Stock() {
    return Rows(m.ADOMetalTable, {"Selected", "Type", "Length", "Width", "Quantity", "Price", "TX1",
                                  "TX2", "TY1", "TY2", "ThickNess", "Factory", "Position", "M_Stay"});
  }

  FakeServices services;
  TApplication app;
  TUse_Module m{app};
  TOperater o{app, m};
  bool ok = false;
};

// Two stock kinds (one from the remainder store, unselected) and three pieces
// with Chinese texts, tolerances, a special shape and codes the file does not carry.
void FillOrder(Sheet& s) {
  TSheetHeader& h = s.app.SheetHeader;
  h.SheetName = "华东门窗0615";
  h.SheetNote = "钢化 5mm 白玻 喆";  // 喆 lies outside GB2312
  h.DefaultGridL = 2;
  h.DefaultGridW = 1.5;
  h.BreakDistance = 12.5;
  s.app.OptimiseSettings.RotationMode = 2;
  s.AddRow(s.m.ADOMetalTable, {{"Selected", std::int64_t{1}}, {"Length", 3300.0},
                               {"Width", 2140.0}, {"Quantity", std::int64_t{20}},
                               {"ThickNess", 5.0}, {"Price", 45.5}, {"TX1", 10.0},
                               {"TY1", 12.0}, {"TX2", 14.0}, {"TY2", 16.0},
                               {"Type", std::string("白玻")}, {"Position", std::string("A1<&>")},
                               {"Factory", std::string("信义")}, {"M_Stay", std::int64_t{0}}});
  s.AddRow(s.m.ADOMetalTable, {{"Selected", std::int64_t{0}}, {"Length", 2440.0},
                               {"Width", 1830.0}, {"Quantity", std::int64_t{2}},
                               {"ThickNess", 5.0}, {"M_Stay", std::int64_t{1}},
                               {"Type", std::string("白玻")}, {"Price", 0.0}, {"TX1", 0.0},
                               {"TY1", 0.0}, {"TX2", 0.0}, {"TY2", 0.0}});
  s.AddRow(s.m.ADOUsePeiceTable,
           {{"Custmer", std::string("华东门窗")}, {"Length", 1200.0}, {"Width", 800.0},
            {"Quantity", std::int64_t{12}}, {"Grid_L", 2.0}, {"Grid_W", 1.5},
            {"WarpL+", 0.5}, {"WarpL-", 0.25}, {"WarpW+", 0.75}, {"WarpW-", 1.0},
            {"Code", std::string("C1")}, {"Hob", std::string("3")}, {"ErpCode", std::string("E-9")},
            {"Rotate", std::int64_t{1}}, {"Remark", std::string("客厅")}, {"ShapeID", std::int64_t{0}}});
  s.AddRow(s.m.ADOUsePeiceTable,
           {{"Custmer", std::string("李先生")}, {"Length", 1500.256}, {"Width", 600.0},
            {"Quantity", std::int64_t{4}}, {"Rotate", std::int64_t{0}},
            {"Remark", std::string("阳台")}, {"Selected", std::int64_t{0}}, {"ShapeID", std::int64_t{0}},
            {"Grid_L", 0.0}, {"Grid_W", 0.0}, {"WarpL+", 0.0}, {"WarpL-", 0.0}, {"WarpW+", 0.0},
            {"WarpW-", 0.0}});
  s.AddRow(s.m.ADOUsePeiceTable,
           {{"Custmer", std::string("华东门窗")}, {"Length", 520.0}, {"Width", 320.0},
            {"Quantity", std::int64_t{1}}, {"Shape", std::string("圆")},
            {"ShapeID", std::int64_t{1}}, {"OrderCode", std::string("D0615")},
            {"ShapeCode", std::string("R1")}, {"DxfPath", std::string("c:\\a.dxf")},
            {"Rotate", std::int64_t{1}}, {"Grid_L", 0.0}, {"Grid_W", 0.0}, {"WarpL+", 0.0},
            {"WarpL-", 0.0}, {"WarpW+", 0.0}, {"WarpW-", 0.0}});
}

TEST(OrderXml, AnOrderWritesByteExactInItsCodePageAndXmllintAcceptsIt) {
  test::TempFolder tmp;
  Sheet s(tmp / "db");
  ASSERT_TRUE(s.ok);
  FillOrder(s);
  const auto path = tmp / "order.xml";
  std::string error;
  ASSERT_TRUE(s.o.WriteXml(path.string(), &error)) << error;
  const std::string bytes = FileBytes(path);
  EXPECT_EQ(test::CompareGolden("xml/order.xml", bytes), "");
  EXPECT_TRUE(XmllintAccepts(path));
  EXPECT_EQ(bytes.substr(0, 39), "<?xml version=\"1.0\" encoding=\"GB2312\"?>");
  EXPECT_NE(bytes.find(Utf8ToGbk("<Order>华东门窗0615</Order>")), std::string::npos);
  // The character the code page lacks is kept as a reference, the markup escaped.
  EXPECT_NE(bytes.find("&#21894;</Description>"), std::string::npos);
  EXPECT_NE(bytes.find("<Position>A1&lt;&amp;&gt;</Position>"), std::string::npos);
  // Mode 1 (never turn): every piece says so, whatever its row says.
  s.app.OptimiseSettings.RotationMode = 1;
  ASSERT_TRUE(s.o.WriteXml(path.string(), &error));
  const std::string fixed = FileBytes(path);
  EXPECT_EQ(fixed.find("<Can_Rotate>-1</Can_Rotate>"), std::string::npos);
  EXPECT_NE(fixed.find("<Can_Rotate>0</Can_Rotate>"), std::string::npos);
}

TEST(OrderXml, ARoundTripGivesTheSameWorkSheet) {
  test::TempFolder tmp;
  Sheet s(tmp / "db");
  ASSERT_TRUE(s.ok);
  FillOrder(s);
  const auto first = tmp / "first.xml";
  std::string error;
  ASSERT_TRUE(s.o.WriteXml(first.string(), &error)) << error;

  // Read by a program with other rows and another header.
  Sheet t(tmp / "db2");
  ASSERT_TRUE(t.ok);
  for (int i = 0; i < 5; ++i)
    t.AddRow(t.m.ADOUsePeiceTable, {{"Length", 9.0}, {"Width", 9.0}, {"Quantity", std::int64_t{9}},
                                    {"OrderCode", std::string("old")}});
  t.AddRow(t.m.ADOMetalTable, {{"Length", 9.0}, {"Width", 9.0}, {"Quantity", std::int64_t{9}}});
  t.app.SheetHeader.DefaultGridW = 4;
  t.app.OptimiseSettings.RotationMode = 2;
  ASSERT_TRUE(t.o.ReadXml(first.string()));
  // The order it replaces is asked about; the import ends saying what it took.
  ASSERT_EQ(t.services.records.size(), 2u);
  EXPECT_EQ(t.services.records[0].kind, "question");
  EXPECT_EQ(t.services.records[0].text, kImportReplaceText);
  // The third piece named a shape whose outline the file does not carry: it came in a rectangle, and is named.
  EXPECT_EQ(t.services.records[1].text, "导入了 2 行原材料、3 行订单材料。\n订单材料有 1 行的异形没有导入,按矩形导入：3");
  EXPECT_EQ(t.app.SheetHeader.SheetName, "华东门窗0615");
  EXPECT_EQ(t.app.SheetHeader.SheetNote, "钢化 5mm 白玻 喆");
  EXPECT_EQ(t.app.SheetHeader.DefaultGridL, 2);
  EXPECT_EQ(t.app.SheetHeader.DefaultGridW, 4);  // the file does not carry it
  EXPECT_EQ(t.app.SheetHeader.BreakDistance, 12.5);
  EXPECT_EQ(t.app.SheetHeader.ProductionDate, "2026-12-10");
  EXPECT_TRUE(t.app.OrderImported);
  EXPECT_EQ(t.app.OrderTotals.PieceCount, 13);
  // The same stock sheets and pieces, values to 0.01; the special shape is a
  // plain piece now, and what the file does not carry is empty.
  EXPECT_EQ(t.Stock(), s.Stock());
  std::string expected = s.Pieces();
  for (const char* gone : {"Shape=圆 ShapeID=1", "OrderCode=D0615 ShapeCode=R1 DxfPath=c:\\a.dxf"}) {
    const std::string g(gone);
    std::string blank = g.find("Shape=") == 0 ? "Shape= ShapeID=0" : "OrderCode= ShapeCode= DxfPath=";
    expected.replace(expected.find(g), g.size(), blank);
  }
  // The table holds sizes to 0.01 mm, as the work sheet and the file keep them.
  EXPECT_NE(expected.find("Length=1500.26 "), std::string::npos) << expected;
  EXPECT_EQ(t.Pieces(), expected);
  // Written again, the file is the same but for the shape.
  const auto second = tmp / "second.xml";
  ASSERT_TRUE(t.o.WriteXml(second.string(), &error)) << error;
  std::string firstBytes = FileBytes(first);
  const std::string shape = Utf8ToGbk("<Shape>圆</Shape>");
  firstBytes.replace(firstBytes.find(shape), shape.size(), "<Shape></Shape>");
  EXPECT_EQ(FileBytes(second), firstBytes);
}

// What a command prints, its complaints with it.
std::string Output(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen((cmd + " 2>&1").c_str(), "r")) {
    char buf[256];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// The text of the element at `xpath` as xmllint reads the file.
std::string XmllintText(const std::filesystem::path& file, const std::string& xpath) {
  const std::string out = Output("xmllint --xpath 'string(" + xpath + ")' '" + file.string() + "'");
  return out.substr(0, out.find_last_not_of('\n') + 1);
}

// What Python makes of `text` as a number: "same" when it is the very double
// `value`, else what it read or its complaint.
std::string PythonReading(const std::string& text, double value) {
  if (text.find('\'') != std::string::npos) return "a quote in the text";
  // The double exactly, in a form no locale changes.
  char hex[64];
  const auto end = std::to_chars(hex, hex + sizeof hex, value, std::chars_format::hex).ptr;
  const std::string out =
      Output("python3 -c 'import sys; v = float(sys.argv[1]); "
             "print(\"same\" if v == float.fromhex(sys.argv[2]) else repr(v))' '" +
             text + "' '" + std::string(hex, end) + "'");
  return out.substr(0, out.find_last_not_of('\n') + 1);
}

// Numbers that fifteen digits do not carry (prices held to nine decimals from
// a million on: 16 and 17 digits) and one so small it is written with an
// exponent, written while the C library's locale writes a decimal comma:
// xmllint takes the file, Python reads each number as the very double the
// order held, and so does the program's own import.
TEST(OrderXml, NumbersReadBackAsTheSameDoublesOutsideAndInUnderACommaLocale) {
  test::CommaLocale comma;
  VETRIX_REQUIRE_COMMA_LOCALE(comma);
  test::TempFolder tmp;
  Sheet s(tmp / "db");
  ASSERT_TRUE(s.ok);
  const std::vector<double> prices = {1000000.123456789, 123456789.12345679, 9876543.210987654};
  for (double price : prices)
    s.AddRow(s.m.ADOMetalTable, {{"Length", 3300.0}, {"Width", 2140.0}, {"Quantity", std::int64_t{1}},
                                 {"Price", price}});
  s.AddRow(s.m.ADOUsePeiceTable, {{"Length", 1200.0}, {"Width", 800.0}, {"Quantity", std::int64_t{1}}});
  // (A price that small is none, held and written as 0: the grid keeps it.)
  const double grid = 0.000000001;
  s.app.SheetHeader.DefaultGridL = grid;
  const auto path = tmp / "order.xml";
  std::string error;
  ASSERT_TRUE(s.o.WriteXml(path.string(), &error)) << error;
  EXPECT_TRUE(XmllintAccepts(path));

  const std::pair<std::string, double> numbers[] = {{"/Brimlight/Grid", grid},
                                                    {"/Brimlight/Material[1]/Price", prices[0]},
                                                    {"/Brimlight/Material[2]/Price", prices[1]},
                                                    {"/Brimlight/Material[3]/Price", prices[2]}};
  for (const auto& [xpath, value] : numbers) {
    const std::string text = XmllintText(path, xpath);
    EXPECT_EQ(PythonReading(text, value), "same") << xpath << " is \"" << text << "\"";
  }

  Sheet t(tmp / "db2");
  ASSERT_TRUE(t.ok);
  ASSERT_TRUE(t.o.ReadXml(path.string())) << t.services.LastMessage();
  EXPECT_EQ(t.app.SheetHeader.DefaultGridL, grid);
  TDataSet& stock = t.m.ADOMetalTable;
  stock.SetSort("No");
  std::vector<double> read;
  for (stock.First(); !stock.Eof(); stock.Next())
    if (!stock.IsNull("Length")) read.push_back(stock.AsFloat("Price"));
  ASSERT_EQ(read.size(), prices.size());
  for (size_t i = 0; i < prices.size(); ++i) EXPECT_EQ(read[i], prices[i]) << "the price of sheet " << i + 1;
}

// A program a test starts while the comma locale is set finds the locales the
// session's settings name: the folder the comma locale may be made into holds
// that one locale only, and from there a shell started under LC_ALL=zh_CN.UTF-8
// complained on every line, into the output read as Python's answer above.
TEST(OrderXml, ProgramsStartedUnderTheCommaLocaleKeepTheSessionsLocaleFolders) {
  const char* session = std::getenv("LOCPATH");
  const std::string before = session ? session : "";
  test::CommaLocale comma;
  VETRIX_REQUIRE_COMMA_LOCALE(comma);
  EXPECT_EQ(Output("printf '%s' \"${LOCPATH-}\""), before);
}

// What the reader accepts beyond the files it writes.
TEST(OrderXml, ReaderTakesAnyOrderExtraChildrenAndRefusesIncompletePieces) {
  test::TempFolder tmp;
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Other>";
  struct Case {
    const char* name;
    std::string body;
    std::string pieces;  // "Length x Width x Quantity" of the piece rows
    int stock;
    const char* message;  // what the import ends with
  };
  const Case cases[] = {
      {"children in another order, extra ones",
       "<Peice>P<Extra>1</Extra><Quantity>3</Quantity><Peice_Width>200</Peice_Width>"
       "<Peice_Length>300.5</Peice_Length></Peice><Unknown/>"
       "<Material><IsLeftOff>True</IsLeftOff><Quantity>2</Quantity><Material_Width>1000</Material_Width>"
       "<Material_Length>2000</Material_Length></Material>",
       "300.5x200x3 ", 1, "导入了 1 行原材料、1 行订单材料。"},
      {"a piece without quantity",
       "<Peice><Peice_Length>300</Peice_Length><Peice_Width>200</Peice_Width></Peice>"
       "<Peice><Peice_Length>100</Peice_Length><Peice_Width>100</Peice_Width><Quantity>abc</Quantity></Peice>",
       "9x9x9 ", 0, ""},
      {"only the header", "<Order>x</Order><Description/><Grid>1</Grid><DM>2</DM><Work_Date>2026-01-02</Work_Date>",
       "", 0, "导入了 0 行原材料。"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sheet t(tmp / ("db" + std::to_string(++n)));
    ASSERT_TRUE(t.ok);
    t.AddRow(t.m.ADOUsePeiceTable, {{"Length", 9.0}, {"Width", 9.0}, {"Quantity", std::int64_t{9}}});
    t.AddRow(t.m.ADOMetalTable, {{"Length", 9.0}, {"Width", 9.0}, {"Quantity", std::int64_t{9}}});
    const auto path = tmp / "in.xml";
    WriteBytes(path, head + c.body + "</Other>");
    // Pieces that are all refused change nothing, and are named.
    const bool refused = *c.message == 0;
    EXPECT_EQ(t.o.ReadXml(path.string()), !refused);
    EXPECT_EQ(t.services.LastMessage(),
              refused ? kImportNothingText + std::string("\n") + ImportLeftOutText(kPieceListName, {1, 2})
                      : std::string(c.message));
    std::string pieces;
    TDataSet& p = t.m.ADOUsePeiceTable;
    for (p.First(); !p.Eof(); p.Next())
      if (!p.IsNull("Length"))
        pieces += p.AsString("Length") + "x" + p.AsString("Width") + "x" + p.AsString("Quantity") + " ";
    EXPECT_EQ(pieces, c.pieces);
    EXPECT_EQ(StockNodeCount(t.o.StockList), c.stock);
    // A piece's "Can_Rotate" missing reads false; a sheet's "IsLeftOff" of True reads true.
    if (c.stock == 1) {
      EXPECT_FALSE(t.o.PieceList->Rotate);
      EXPECT_TRUE(t.o.StockList->FromRemainder);
    }
  }
}

TEST(OrderXml, AnEmptyWorkSheetWritesTheHeaderOnlyAndReadingItEmptiesTheTables) {
  test::TempFolder tmp;
  Sheet s(tmp / "db");
  ASSERT_TRUE(s.ok);
  s.o.NewWorkSheet();
  s.app.SheetHeader.SheetName = "空";
  const auto path = tmp / "empty.xml";
  std::string error;
  ASSERT_TRUE(s.o.WriteXml(path.string(), &error)) << error;
  EXPECT_EQ(FileBytes(path), Utf8ToGbk("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n"
                                       "<Brimlight>\r\n  <Order>空</Order>\r\n  <Description></Description>\r\n"
                                       "  <Grid>0</Grid>\r\n  <DM>0</DM>\r\n  <Work_Date>2026-12-10</Work_Date>\r\n"
                                       "</Brimlight>\r\n"));
  EXPECT_TRUE(XmllintAccepts(path));
  Sheet t(tmp / "db2");
  ASSERT_TRUE(t.ok);
  FillOrder(t);
  ASSERT_TRUE(t.o.ReadXml(path.string()));
  EXPECT_EQ(t.Pieces(), "");
  EXPECT_EQ(t.Stock(), "");
  EXPECT_EQ(t.app.SheetHeader.SheetName, "空");
}

// Files that are missing, broken or hostile: one message, nothing changed.
TEST(OrderXml, FilesThatCannotBeReadChangeNothing) {
  test::TempFolder tmp;
  WriteBytes(tmp / "secret.txt", "SECRET");
  const std::string good = "<Brimlight><Order>neu</Order><Peice><Peice_Length>1</Peice_Length>"
                           "<Peice_Width>1</Peice_Width><Quantity>1</Quantity></Peice></Brimlight>";
  struct Case {
    const char* name;
    std::optional<std::string> bytes;  // nullopt: no file
    const char* message;               // start of the message text
  };
  const Case cases[] = {
      {"missing", std::nullopt, "要打开的文件不存在！"},
      {"empty", "", kXmlMalformedText},
      {"not closed", good.substr(0, good.size() - 5), kXmlMalformedText},
      {"two roots", good + good, kXmlMalformedText},
      {"plain text", "Length;Width\n1;1\n", kXmlMalformedText},
      {"external entity",
       "<?xml version=\"1.0\"?><!DOCTYPE Brimlight [<!ENTITY x SYSTEM \"file://" +
           (tmp / "secret.txt").string() + "\">]><Brimlight><Order>&x;</Order></Brimlight>",
       kXmlMalformedText},
      {"entity expansion",
       "<!DOCTYPE B [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><B><Order>&b;</Order></B>",
       kXmlMalformedText},
      {"bytes not in the declared code page", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><B><Order>\xD6\xD0</Order></B>",
       kXmlMalformedText},
      {"unknown code page", "<?xml version=\"1.0\" encoding=\"X-NONE\"?><B/>", kXmlMalformedText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sheet t(tmp / (std::string("db-") + c.name));
    ASSERT_TRUE(t.ok);
    FillOrder(t);
    const std::string pieces = t.Pieces(), stock = t.Stock();
    const auto path = tmp / "bad.xml";
    std::filesystem::remove(path);
    if (c.bytes) WriteBytes(path, *c.bytes);
    EXPECT_FALSE(t.o.ReadXml(path.string())) << t.Pieces();
    ASSERT_EQ(t.services.Messages().size(), 1u);
    EXPECT_EQ(t.services.Messages()[0].title, "打开文件");
    EXPECT_EQ(t.services.LastMessage().rfind(c.message, 0), 0u) << t.services.LastMessage();
    EXPECT_EQ(t.services.LastMessage().find("SECRET"), std::string::npos);
    EXPECT_EQ(t.Pieces(), pieces);
    EXPECT_EQ(t.Stock(), stock);
    EXPECT_EQ(t.app.SheetHeader.SheetName, "华东门窗0615");
    EXPECT_EQ(t.o.PieceList, nullptr);
  }
}

TEST(OrderXml, ExportAsksForTheFileAndBeforeOverwriting) {
  test::TempFolder tmp;
  Sheet s(tmp / "db");
  ASSERT_TRUE(s.ok);
  FillOrder(s);
  s.app.WorkSheet.WorkFolder = tmp.path().string();
  s.app.SheetHeader.SheetName = "A/17";
  const auto path = tmp / "out.xml";
  s.services.fileAnswers = {std::nullopt};
  EXPECT_FALSE(s.o.ExportXml());
  ASSERT_EQ(s.services.fileRequests.size(), 1u);
  const FileDialogRequest& r = s.services.fileRequests[0];
  EXPECT_EQ(r.title, "Xml数据交换文件...");
  EXPECT_EQ(r.filter, "数据文件 (*.xml)|*.xml");
  EXPECT_EQ(r.filterIndex, 1);
  EXPECT_EQ(r.initialFolder, tmp.path().string());
  EXPECT_EQ(r.fileName, "A_17Xml.xml");
  EXPECT_FALSE(std::filesystem::exists(path));

  WriteBytes(path, "old");
  s.services.fileAnswers = {path.string()};
  s.services.questionAnswers = {false};
  EXPECT_FALSE(s.o.ExportXml());
  EXPECT_EQ(FileBytes(path), "old");
  EXPECT_EQ(s.services.records.back().text, "文件已存在，是否覆盖？");
  s.services.fileAnswers = {path.string()};
  s.services.questionAnswers = {true};
  EXPECT_TRUE(s.o.ExportXml());
  EXPECT_TRUE(XmllintAccepts(path));

  s.services.fileAnswers = {(tmp / "no" / "such" / "x.xml").string()};
  EXPECT_FALSE(s.o.ExportXml());
  EXPECT_EQ(s.services.LastMessage(), "文件没有保存：" + (tmp / "no" / "such" / "x.xml").string() + "\n文件夹不存在");
}

// A name typed without the extension gets ".xml" (the import dialog lists only
// *.xml), and the question is asked about that final name.
TEST(OrderXml, ANameWithoutExtensionGetsItBeforeTheOverwriteQuestion) {
  test::TempFolder tmp;
  Sheet s(tmp / "db");
  ASSERT_TRUE(s.ok);
  FillOrder(s);
  s.services.fileAnswers = {(tmp / "gui_order").string()};
  ASSERT_TRUE(s.o.ExportXml());
  EXPECT_TRUE(XmllintAccepts(tmp / "gui_order.xml"));
  EXPECT_FALSE(std::filesystem::exists(tmp / "gui_order"));
  const std::string written = FileBytes(tmp / "gui_order.xml");
  s.services.Clear();
  s.services.fileAnswers = {(tmp / "gui_order").string()};
  s.services.questionAnswers = {false};
  EXPECT_FALSE(s.o.ExportXml());
  ASSERT_FALSE(s.services.records.empty());
  EXPECT_EQ(s.services.records.back().kind, "question");
  EXPECT_EQ(s.services.records.back().text, "文件已存在，是否覆盖？");
  EXPECT_EQ(FileBytes(tmp / "gui_order.xml"), written);
  // A dotted name keeps its dot: "v1.2" is written as "v1.2.xml".
  s.services.fileAnswers = {(tmp / "v1.2").string()};
  ASSERT_TRUE(s.o.ExportXml());
  EXPECT_TRUE(std::filesystem::exists(tmp / "v1.2.xml"));
}

// ---------------------------------------------------------------- partner order file

TEST(PartnerOrderXml, SheetsAndItemsArriveInTheirFields) {
  test::TempFolder tmp;
  Sheet t(tmp / "db");
  ASSERT_TRUE(t.ok);
  FillOrder(t);
  const auto path = std::filesystem::path(VETRIX_TEST_DATA_DIR) / "xml" / "partner_order.xml";
  ASSERT_TRUE(t.o.ReadPartnerOrder(path.string()));
  ASSERT_EQ(t.services.records.size(), 2u);
  EXPECT_EQ(t.services.records[0].text, kImportReplaceText);
  EXPECT_EQ(t.services.records[1].text.rfind("导入了 ", 0), 0u) << t.services.records[1].text;
  // OrderItems come first in the file; the sheets read the same.
  EXPECT_EQ(t.Stock(),
            "Selected=1 Type=浮法白玻 Length=3660 Width=2440 Quantity=10 Price=38.5 TX1=5 TX2=6 TY1=7 "
            "TY2=8 ThickNess=6 Factory=南玻 Position=B-2 M_Stay=0 | "
            "Selected=1 Type=灰玻 Length=2000 Width=1500 Quantity=1 Price=0 TX1=0 TX2=0 TY1=0 TY2=0 "
            "ThickNess= Factory= Position= M_Stay=1 | ");
  EXPECT_EQ(t.Rows(t.m.ADOUsePeiceTable, {"No", "Selected", "Rotate", "Custmer", "OrderCode", "Code",
                                          "ErpCode", "Length", "Width", "Quantity", "Shape", "ShapeID",
                                          "ShapeCode", "DxfPath", "Grid_L", "Grid_W", "WarpL+",
                                          "WarpL-", "WarpW+", "WarpW-", "Remark"}),
            "No=1 Selected=1 Rotate=0 Custmer=王五 OrderCode=PO-7 Code=U1 ErpCode=PAL-1 Length=1200 "
            "Width=800 Quantity=2 Shape= ShapeID=0 ShapeCode=S3 DxfPath=d:\\s3.dxf Grid_L=5 Grid_W=3 "
            "WarpL+=0.5 WarpL-=0.25 WarpW+=1 WarpW-=0 Remark=加急 | "
            "No=2 Selected=1 Rotate=0 Custmer=赵六 OrderCode=PO-8 Code= ErpCode=PAL-2 Length=600 "
            "Width=400 Quantity=3 Shape= ShapeID=0 ShapeCode= DxfPath= Grid_L=0 Grid_W=0 "
            "WarpL+=0 WarpL-=0 WarpW+=0 WarpW-=0 Remark= | ");
  // The first item gives the work sheet's name and note; the rest of the header stays.
  EXPECT_EQ(t.app.SheetHeader.SheetName, "PO-7");
  EXPECT_EQ(t.app.SheetHeader.SheetNote, "加急");
  EXPECT_EQ(t.app.SheetHeader.BreakDistance, 12.5);
  EXPECT_TRUE(t.app.OrderImported);
}

TEST(PartnerOrderXml, NoItemsEmptiesThePiecesAndKeepsTheName) {
  test::TempFolder tmp;
  Sheet t(tmp / "db");
  ASSERT_TRUE(t.ok);
  FillOrder(t);
  const auto path = tmp / "p.xml";
  WriteBytes(path, "<Export><Sheets><Sheet PalCode=\"1\" SheetType=\"T\"><Height>100</Height>"
                   "<Width>100</Width><Num>1</Num></Sheet></Sheets></Export>");
  ASSERT_TRUE(t.o.ReadPartnerOrder(path.string()));
  EXPECT_EQ(t.Pieces(), "");
  EXPECT_EQ(t.Rows(t.m.ADOMetalTable, {"Type", "Length"}), "Type=T Length=100 | ");
  EXPECT_EQ(t.app.SheetHeader.SheetName, "华东门窗0615");
}

TEST(PartnerOrderXml, AMissingAttributeOrABrokenFileChangesNothing) {
  test::TempFolder tmp;
  const char* cases[] = {
      "<E><Sheets><Sheet PalCode=\"1\"><Height>1</Height></Sheet></Sheets></E>",
      "<E><OrderItems><OrderItem SheetType=\"T\"><Height>1</Height></OrderItem></OrderItems></E>",
      "<E><OrderItems><OrderItem PalCode=\"1\" SheetType=\"T\"></OrderItem></E>",
  };
  int n = 0;
  for (const char* bytes : cases) {
    SCOPED_TRACE(bytes);
    Sheet t(tmp / ("db" + std::to_string(++n)));
    ASSERT_TRUE(t.ok);
    FillOrder(t);
    const std::string pieces = t.Pieces(), stock = t.Stock();
    const auto path = tmp / "p.xml";
    WriteBytes(path, bytes);
    EXPECT_FALSE(t.o.ReadPartnerOrder(path.string()));
    EXPECT_EQ(t.services.Messages().size(), 1u);
    EXPECT_EQ(t.services.LastMessage().rfind(kXmlMalformedText, 0), 0u) << t.services.LastMessage();
    EXPECT_EQ(t.Pieces(), pieces);
    EXPECT_EQ(t.Stock(), stock);
    EXPECT_EQ(t.app.SheetHeader.SheetName, "华东门窗0615");
  }
}

TEST(PartnerOrderXml, TheOpenDialogsFilterFollowsTheOwnImport) {
  test::TempFolder tmp;
  Sheet t(tmp / "db");
  ASSERT_TRUE(t.ok);
  t.o.ImportPartnerOrder();
  t.o.ImportXml();
  t.o.ImportPartnerOrder();
  ASSERT_EQ(t.services.fileRequests.size(), 3u);
  EXPECT_EQ(t.services.fileRequests[0].filter, "派尔文件(*.xml)|*.xml");
  EXPECT_EQ(t.services.fileRequests[1].filter, "数据文件 (*.xml)|*.xml");
  EXPECT_EQ(t.services.fileRequests[2].filter, "数据文件 (*.xml)|*.xml");
  for (const auto& r : t.services.fileRequests) {
    EXPECT_EQ(r.title, "打开文件...");
    EXPECT_EQ(r.defaultExt, "xml");
  }
  EXPECT_TRUE(t.services.Messages().empty());
}

}  // namespace
}  // namespace vetrix
