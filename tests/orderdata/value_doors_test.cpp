// The same values through every door a piece or store row comes in by: the
// clipboard paste, the two piece workbooks, the store workbook, the own and
// the partner order file and the work sheet file. Each door takes a value the
// same way or refuses its row by name, and what it took saves and opens again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/Application.h"
#include "common/FileBytes.h"
#include "common/SizeRows.h"
#include "common/TempFolder.h"
#include "orderdata/Operater.h"
#include "orderdata/UseSelectedStock.h"
#include "orderdata/Use_Module.h"
#include "common/FakeServices.h"
#include "platform/NumberText.h"
#include "platform/ValueRules.h"
#include "platform/XlsxWriter.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

namespace fs = std::filesystem;

struct Sheet {
  explicit Sheet(const fs::path& folder) {
    fs::create_directories(folder);
    app.services = &services;
    app.workFolder = folder;
    ok = m.DataModuleCreate(folder);
    o.MakeStockNodePool();
    app.SheetHeader.ProductionDate = "2026-12-10";
  }
  std::string Messages() const {
    std::string s;
    for (const auto& m : services.Messages()) s += m.text + "\n";
    return s;
  }

  FakeServices services;
  TApplication app;
  TUse_Module m{app};
  TOperater o{app, m};
  bool ok = false;
};

using test::FileBytes;
using test::SizeRows;
using test::WriteBytes;

// One hostile (or borderline) value, in the length or the quantity of the
// second row: as text, as a workbook cell (a Python value for openpyxl), and
// what the row shows when it is taken (nullptr: refused).
struct Value {
  const char* name;
  const char* field;  // "Length" or "Quantity"
  const char* text;
  const char* cell;
  const char* taken;
};

const Value kValues[] = {
    {"negative length", "Length", "-5", "-5", nullptr},
    {"zero length", "Length", "0", "0", nullptr},
    {"1e12 length", "Length", "1e12", "1e12", nullptr},
    {"1e300 length", "Length", "1e300", "1e300", nullptr},
    {"NaN text length", "Length", "NaN", "'NaN'", nullptr},
    {"2^31 length", "Length", "2147483648", "2147483648", nullptr},
    {"100000.5 length", "Length", "100000.5", "100000.5", nullptr},
    {"date length", "Length", "2024-01-01", "datetime.datetime(2024, 1, 1)", nullptr},
    {"0.001 length", "Length", "0.001", "0.001", nullptr},
    {"0.004 length", "Length", "0.004", "0.004", nullptr},
    {"the largest length", "Length", "100000", "100000", "100000x500x3 "},
    {"a length with decimals", "Length", "1830.5", "1830.5", "1830.5x500x3 "},
    {"negative quantity", "Quantity", "-5", "-5", nullptr},
    {"zero quantity", "Quantity", "0", "0", nullptr},
    {"1e12 quantity", "Quantity", "1e12", "1e12", nullptr},
    {"1e300 quantity", "Quantity", "1e300", "1e300", nullptr},
    {"NaN text quantity", "Quantity", "NaN", "'NaN'", nullptr},
    {"2^31 quantity", "Quantity", "2147483648", "2147483648", nullptr},
    {"100000.5 quantity", "Quantity", "100000.5", "100000.5", nullptr},
    {"date quantity", "Quantity", "2024-01-01", "datetime.datetime(2024, 1, 1)", nullptr},
    {"the largest quantity", "Quantity", "1000000", "1000000", "1000x500x1000000 "},
    {"quantity 1.0", "Quantity", "1.0", "1.0", "1000x500x1 "},
    {"quantity 1e0", "Quantity", "1e0", "1e0", "1000x500x1 "},
};

const char* kGoodRow = "1200x800x2 ";

// The second row's length, width and quantity texts with the value in its field.
std::string L(const Value& v) { return std::string(v.field) == "Length" ? v.text : "1000"; }
std::string Q(const Value& v) { return std::string(v.field) == "Quantity" ? v.text : "3"; }
std::string CellL(const Value& v) { return std::string(v.field) == "Length" ? v.cell : "1000"; }
std::string CellQ(const Value& v) { return std::string(v.field) == "Quantity" ? v.cell : "3"; }

// Writes the three workbooks of every value with openpyxl in one run: pieces
// (own layout), pieces (labelled layout, rows from 5), stock store.
void MakeWorkbooks(const fs::path& folder) {
  std::string py = "import datetime, openpyxl\n";
  py += "def book(path, rows):\n"
        "  wb = openpyxl.Workbook(); ws = wb.active\n"
        "  for r, cells in rows:\n"
        "    for c, v in cells: ws.cell(row=r, column=c, value=v)\n"
        "  wb.save(path)\n";
  int n = 0;
  for (const Value& v : kValues) {
    const std::string base = (folder / std::to_string(n++)).string();
    const std::string l = CellL(v), q = CellQ(v);
    py += "book('" + base + "-pieces.xlsx', [(1, [(1, 1200), (2, 800), (3, 2)]), (2, [(1, " + l +
          "), (2, 500), (3, " + q + ")])])\n";
    py += "book('" + base + "-labelled.xlsx', [(2, [(1, '单号:L1')]), (4, [(4, '长'), (5, '宽'), (8, '数量')]), "
          "(5, [(4, 1200), (5, 800), (8, 2)]), (6, [(4, " + l + "), (5, 500), (8, " + q + ")])])\n";
    py += "book('" + base + "-store.xlsx', [(1, [(1, 1200), (2, 800), (3, 2)]), (2, [(1, " + l +
          "), (2, 500), (3, " + q + ")])])\n";
  }
  const fs::path script = folder / "make.py";
  WriteBytes(script, py);
  ASSERT_EQ(std::system(("/usr/bin/python3 '" + script.string() + "'").c_str()), 0);
}

// The door's verdict on the second row: its rows as taken, else the message
// that must name it.
void ExpectVerdict(Sheet& s, TDataSet& t, const Value& v, const std::string& named) {
  if (v.taken != nullptr) {
    EXPECT_EQ(SizeRows(t), std::string(kGoodRow) + v.taken);
  } else {
    EXPECT_EQ(SizeRows(t), kGoodRow);
    EXPECT_NE(s.Messages().find(named), std::string::npos) << s.Messages();
  }
}

// What the work sheet holds saves, and the saved file opens to the same rows.
void ExpectSavesAndReopens(Sheet& s, const fs::path& folder) {
  const fs::path file = folder / "saved.wst";
  std::string error;
  ASSERT_TRUE(s.o.SaveWorkSheet(file.string(), &error)) << error;
  Sheet again(folder / "reopened");
  ASSERT_TRUE(again.ok);
  ASSERT_TRUE(again.o.OpenWorkSheet(file.string(), &error)) << error;
  EXPECT_EQ(SizeRows(again.m.ADOUsePeiceTable), SizeRows(s.m.ADOUsePeiceTable));
}

TEST(ValueDoors, EveryDoorTakesAValueTheSameWayOrNamesTheRowItRefuses) {
  test::TempFolder tmp;
  MakeWorkbooks(tmp.path());
  // A work sheet file of two pieces to put each value into.
  std::string sheetFile;
  {
    Sheet s(tmp / "template");
    ASSERT_TRUE(s.ok);
    s.services.clipboard = "1200\t800\t2\n1000\t500\t3\n";
    ASSERT_TRUE(s.o.PastePieces());
    std::string error;
    ASSERT_TRUE(s.o.SaveWorkSheet((tmp / "template.wst").string(), &error)) << error;
    sheetFile = FileBytes(tmp / "template.wst");
  }
  int n = 0;
  for (const Value& v : kValues) {
    SCOPED_TRACE(v.name);
    const fs::path base = tmp / std::to_string(n);
    const std::string book = (tmp / std::to_string(n++)).string();
    const std::string l = L(v), q = Q(v);
    {
      SCOPED_TRACE("clipboard paste");
      Sheet s(base / "paste");
      ASSERT_TRUE(s.ok);
      s.services.clipboard = "1200\t800\t2\r\n" + l + "\t500\t" + q + "\r\n";
      s.o.PastePieces();
      ExpectVerdict(s, s.m.ADOUsePeiceTable, v, "：2");
      ExpectSavesAndReopens(s, base / "paste");
    }
    {
      SCOPED_TRACE("piece workbook");
      Sheet s(base / "pieces");
      ASSERT_TRUE(s.ok);
      s.o.ReadPiecesExcel(book + "-pieces.xlsx");
      ExpectVerdict(s, s.m.ADOUsePeiceTable, v, "：2");
      ExpectSavesAndReopens(s, base / "pieces");
    }
    {
      SCOPED_TRACE("labelled piece workbook");
      Sheet s(base / "labelled");
      ASSERT_TRUE(s.ok);
      s.o.ReadLabelledExcel(book + "-labelled.xlsx");
      ExpectVerdict(s, s.m.ADOUsePeiceTable, v, "：6");
      ExpectSavesAndReopens(s, base / "labelled");
    }
    {
      SCOPED_TRACE("stock store workbook");
      Sheet s(base / "store");
      ASSERT_TRUE(s.ok);
      s.o.ReadWareHouseExcel(book + "-store.xlsx");
      ExpectVerdict(s, s.m.ADOWareHouseTable, v, "：2");
      // The store's rows are in the database: a second start shows them as they are.
      const std::string rows = SizeRows(s.m.ADOWareHouseTable);
      s.m.ADOWareHouseTable.First();
      for (; !s.m.ADOWareHouseTable.Eof(); s.m.ADOWareHouseTable.Next())
        EXPECT_LT(s.m.ADOWareHouseTable.AsFloat("Area"), 1e12);
      Sheet again(base / "store");
      ASSERT_TRUE(again.ok);
      EXPECT_EQ(SizeRows(again.m.ADOWareHouseTable), rows);
    }
    {
      SCOPED_TRACE("own order file");
      Sheet s(base / "xml");
      ASSERT_TRUE(s.ok);
      const fs::path file = base / "order.xml";
      WriteBytes(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Brimlight><Order>X</Order>"
                       "<Peice>Peice_1<Peice_Length>1200</Peice_Length><Peice_Width>800</Peice_Width>"
                       "<Quantity>2</Quantity></Peice>"
                       "<Peice>Peice_2<Peice_Length>" + l + "</Peice_Length><Peice_Width>500</Peice_Width>"
                       "<Quantity>" + q + "</Quantity></Peice></Brimlight>");
      s.o.ReadXml(file.string());
      ExpectVerdict(s, s.m.ADOUsePeiceTable, v, "：2");
      ExpectSavesAndReopens(s, base / "xml");
    }
    {
      SCOPED_TRACE("partner order file");
      Sheet s(base / "partner");
      ASSERT_TRUE(s.ok);
      const fs::path file = base / "partner.xml";
      WriteBytes(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Export><OrderItems>"
                       "<OrderItem PalCode=\"1\" SheetType=\"T\"><Height>1200</Height><Width>800</Width>"
                       "<Num>2</Num></OrderItem>"
                       "<OrderItem PalCode=\"2\" SheetType=\"T\"><Height>" + l + "</Height><Width>500</Width>"
                       "<Num>" + q + "</Num></OrderItem></OrderItems></Export>");
      s.o.ReadPartnerOrder(file.string());
      ExpectVerdict(s, s.m.ADOUsePeiceTable, v, "：2");
      ExpectSavesAndReopens(s, base / "partner");
    }
    {
      SCOPED_TRACE("work sheet file");
      // The second piece record: its number line, then quantity, length, width at 11, 12, 13.
      std::string bytes = sheetFile;
      const std::string record = "&&&&&&\r\n2\r\n";
      const size_t at = bytes.find(record);
      ASSERT_NE(at, std::string::npos);
      size_t line = at + 8;  // the number line
      auto nthLine = [&bytes](size_t from, int n) {
        for (int i = 0; i < n; ++i) from = bytes.find("\r\n", from) + 2;
        return from;
      };
      const size_t quantity = nthLine(line, 10), length = nthLine(line, 11);
      ASSERT_EQ(bytes.substr(quantity, 3), "3\r\n");
      ASSERT_EQ(bytes.substr(length, 6), "1000\r\n");
      if (std::string(v.field) == "Length")
        bytes.replace(length, 4, v.text);
      else
        bytes.replace(quantity, 1, v.text);
      const fs::path file = base / "edited.wst";
      fs::create_directories(base);
      WriteBytes(file, bytes);
      Sheet s(base / "sheet");
      ASSERT_TRUE(s.ok);
      std::string error;
      // A record the tables cannot take is left out and named; the rest opens.
      ASSERT_TRUE(s.o.OpenWorkSheet(file.string(), &error)) << error;
      ExpectVerdict(s, s.m.ADOUsePeiceTable, v, "第 2 条记录");
      ExpectSavesAndReopens(s, base / "sheet");
    }
  }
}

// A size finer than 0.01 mm is held as the work sheet keeps it (and the run
// lays it out), whichever door brings it: what the table shows is what saves
// and opens again. Before, the table kept 243.169974993 and the reopened work
// sheet 243.17.
TEST(ValueDoors, ASizeFinerThanAHundredthIsHeldAsTheWorkSheetKeepsIt) {
  test::TempFolder tmp;
  const std::string held = "1200x800.13x2 243.17x500x3 ";
  const fs::path book = tmp / "fine.xlsx";
  const fs::path script = tmp / "fine.py";
  WriteBytes(script, "import openpyxl\nwb = openpyxl.Workbook(); ws = wb.active\n"
                     "ws.append([1200.004, 800.126, 2]); ws.append([243.169974993, 500, 3])\n"
                     "wb.save('" + book.string() + "')\n");
  ASSERT_EQ(std::system(("/usr/bin/python3 '" + script.string() + "'").c_str()), 0);
  const fs::path xml = tmp / "fine.xml";
  WriteBytes(xml, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Brimlight><Order>X</Order>"
                  "<Peice>Peice_1<Peice_Length>1200.004</Peice_Length><Peice_Width>800.126</Peice_Width>"
                  "<Quantity>2</Quantity></Peice><Peice>Peice_2<Peice_Length>243.169974993</Peice_Length>"
                  "<Peice_Width>500</Peice_Width><Quantity>3</Quantity></Peice></Brimlight>");
  const std::pair<const char*, std::function<void(Sheet&)>> doors[] = {
      {"clipboard paste",
       [](Sheet& s) {
         s.services.clipboard = "1200.004\t800.126\t2\r\n243.169974993\t500\t3\r\n";
         s.o.PastePieces();
       }},
      {"piece workbook", [&book](Sheet& s) { s.o.ReadPiecesExcel(book.string()); }},
      {"own order file", [&xml](Sheet& s) { s.o.ReadXml(xml.string()); }},
  };
  int n = 0;
  for (const auto& [name, bringIn] : doors) {
    SCOPED_TRACE(name);
    const fs::path folder = tmp / std::to_string(n++);
    Sheet s(folder);
    ASSERT_TRUE(s.ok);
    bringIn(s);
    EXPECT_EQ(SizeRows(s.m.ADOUsePeiceTable), held) << s.Messages();
    ExpectSavesAndReopens(s, folder);
  }
}

// One order text through every door that can carry it, in the remark of the
// second piece (and, where a door has one, the work sheet's note): each door
// takes it as an order holds it (one line, no control character but the tab,
// no U+FFFE or U+FFFF), the same at every door; what it took saves and opens
// again the same, and the piece workbook and the own order file the program
// writes from it read back the same.
struct TextCase {
  const char* name;
  std::string text;  // the text itself (the paste, the table, the work sheet file)
  std::string held;  // as the order holds it
  const char* cell;  // a Python literal for openpyxl (workbook escapes as text)
  const char* xml;   // as XML text; nullptr where XML cannot hold it
  bool sheetFile;    // a work sheet line can carry it (no line break)
};

const TextCase kTexts[] = {
    {"CR LF", "行1\r\n行2", "行1 行2", "'行1\\r\\n行2'", "行1&#13;&#10;行2", false},
    {"lone CR", "行1\r行2", "行1 行2", "'行1_x000D_行2'", "行1&#13;行2", false},
    {"LF", "行1\n行2", "行1 行2", "'行1\\n行2'", "行1\n行2", false},
    {"control characters", "a\x01" "b\x0B" "c\x1F" "d", "abcd", "'a_x0001_b_x000B_c_x001F_d'",
     nullptr, true},
    {"NUL", std::string("\x0C\x12\0@`\0\0z", 8), "@`z", "'_x000C__x0012__x0000_@`_x0000_z'",
     nullptr, true},
    {"U+FFFF and U+FFFE", "x\xEF\xBF\xBFy\xEF\xBF\xBE", "xy", "'x_xFFFF_y_xFFFE_'", nullptr,
     false},
    {"tab", "a\tb", "a\tb", "'a\\tb'", "a&#9;b", true},
    {"quotes", "\"A\" type 12\"", "\"A\" type 12\"", "'\"A\" type 12\"'", "&quot;A&quot; type 12&quot;", true},
    {"blanks only", "   ", "   ", "'   '", "   ", true},
};

// A cell as a spreadsheet writes it into the clipboard's text: quoted, its
// quotes doubled, when it holds a TAB, a line break or a quote.
std::string SpreadsheetCell(const std::string& text) {
  if (text.find_first_of("\t\r\n\"") == std::string::npos) return text;
  std::string cell = "\"";
  for (char ch : text) cell += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return cell + "\"";
}

// "Length x Width x Quantity [remark]" of every row with a length, in number order.
std::string PiecesWithRemarks(TDataSet& t) {
  t.SetSort("No");
  std::string s;
  for (t.First(); !t.Eof(); t.Next())
    if (!t.IsNull("Length"))
      s += t.AsString("Length") + "x" + t.AsString("Width") + "x" + t.AsString("Quantity") + "[" +
           t.AsString("Remark") + "] ";
  return s;
}

// What `s` took is saved and reopened, exported as the piece workbook and
// imported, written as the own order file and read: each gives the same pieces.
void ExpectTextKept(Sheet& s, const fs::path& folder) {
  const std::string pieces = PiecesWithRemarks(s.m.ADOUsePeiceTable);
  std::string error;
  {
    SCOPED_TRACE("work sheet");
    const fs::path file = folder / "saved.wst";
    ASSERT_TRUE(s.o.SaveWorkSheet(file.string(), &error)) << error;
    Sheet again(folder / "reopened");
    ASSERT_TRUE(again.ok);
    ASSERT_TRUE(again.o.OpenWorkSheet(file.string(), &error)) << error;
    EXPECT_EQ(PiecesWithRemarks(again.m.ADOUsePeiceTable), pieces);
    EXPECT_EQ(again.app.SheetHeader.SheetNote, s.app.SheetHeader.SheetNote);
  }
  {
    SCOPED_TRACE("piece workbook");
    const fs::path file = folder / "exported.xlsx";
    s.services.fileAnswers = {file.string()};
    ASSERT_TRUE(s.o.ExportPiecesToExcel());
    Sheet back(folder / "workbook-back");
    ASSERT_TRUE(back.ok);
    ASSERT_TRUE(back.o.ReadPiecesExcel(file.string()));
    EXPECT_EQ(PiecesWithRemarks(back.m.ADOUsePeiceTable), pieces);
  }
  {
    SCOPED_TRACE("own order file");
    const fs::path file = folder / "written.xml";
    ASSERT_TRUE(s.o.WriteXml(file.string(), &error)) << error;
    Sheet back(folder / "xml-back");
    ASSERT_TRUE(back.ok);
    ASSERT_TRUE(back.o.ReadXml(file.string())) << back.Messages();
    EXPECT_EQ(PiecesWithRemarks(back.m.ADOUsePeiceTable), pieces);
    EXPECT_EQ(back.app.SheetHeader.SheetNote, s.app.SheetHeader.SheetNote);
  }
}

TEST(ValueDoors, EveryDoorTakesAnOrderTextTheSameWayAndKeepsIt) {
  test::TempFolder tmp;
  // The workbooks, one per text, with openpyxl.
  std::string py = "import openpyxl\n";
  for (size_t i = 0; i < std::size(kTexts); ++i)
    py += "wb = openpyxl.Workbook(); ws = wb.active\n"
          "for r, v in ((1, 1200), (2, 1000)): ws.cell(row=r, column=1, value=v); "
          "ws.cell(row=r, column=2, value=500); ws.cell(row=r, column=3, value=2)\n"
          "ws.cell(row=2, column=8, value=" + std::string(kTexts[i].cell) + ")\n"
          "wb.save('" + (tmp / (std::to_string(i) + ".xlsx")).string() + "')\n";
  WriteBytes(tmp / "make.py", py);
  ASSERT_EQ(std::system(("/usr/bin/python3 '" + (tmp / "make.py").string() + "'").c_str()), 0);
  // A work sheet of two pieces whose second remark is a mark to replace.
  std::string sheetFile;
  {
    Sheet s(tmp / "template");
    ASSERT_TRUE(s.ok);
    s.services.clipboard = "1200\t500\t2\n1000\t500\t2\t\t\t\t\tREMARK-MARK\n";
    ASSERT_TRUE(s.o.PastePieces());
    std::string error;
    ASSERT_TRUE(s.o.SaveWorkSheet((tmp / "template.wst").string(), &error)) << error;
    sheetFile = FileBytes(tmp / "template.wst");
    ASSERT_NE(sheetFile.find("REMARK-MARK"), std::string::npos);
  }
  const std::string taken = "1200x500x2[] 1000x500x2[";
  for (size_t i = 0; i < std::size(kTexts); ++i) {
    const TextCase& c = kTexts[i];
    SCOPED_TRACE(c.name);
    const fs::path base = tmp / ("t" + std::to_string(i));
    const std::string expected = taken + c.held + "] ";
    {
      SCOPED_TRACE("the table (the cells and the row clipboard write into it)");
      Sheet s(base / "table");
      ASSERT_TRUE(s.ok);
      s.services.clipboard = "1200\t500\t2\n1000\t500\t2\n";
      ASSERT_TRUE(s.o.PastePieces());
      TDataSet& t = s.m.ADOUsePeiceTable;
      t.SetSort("No");
      t.First();
      t.Next();
      ASSERT_TRUE(t.Edit());
      ASSERT_TRUE(t.SetString("Remark", c.text));
      ASSERT_TRUE(t.Post());
      EXPECT_EQ(PiecesWithRemarks(t), expected);
      ExpectTextKept(s, base / "table");
    }
    {
      SCOPED_TRACE("clipboard paste");
      Sheet s(base / "paste");
      ASSERT_TRUE(s.ok);
      s.services.clipboard = "1200\t500\t2\r\n1000\t500\t2\t\t\t\t\t" + SpreadsheetCell(c.text) + "\r\n";
      ASSERT_TRUE(s.o.PastePieces());
      EXPECT_EQ(PiecesWithRemarks(s.m.ADOUsePeiceTable), expected);
      ExpectTextKept(s, base / "paste");
    }
    {
      SCOPED_TRACE("piece workbook");
      Sheet s(base / "pieces");
      ASSERT_TRUE(s.ok);
      ASSERT_TRUE(s.o.ReadPiecesExcel((tmp / (std::to_string(i) + ".xlsx")).string())) << s.Messages();
      EXPECT_EQ(PiecesWithRemarks(s.m.ADOUsePeiceTable), expected);
      ExpectTextKept(s, base / "pieces");
    }
    if (c.xml != nullptr) {
      {
        SCOPED_TRACE("own order file");
        Sheet s(base / "xml");
        ASSERT_TRUE(s.ok);
        const fs::path file = base / "order.xml";
        WriteBytes(file, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Brimlight><Order>X</Order>"
                                     "<Description>") + c.xml + "</Description>"
                         "<Peice>Peice_1<Peice_Length>1200</Peice_Length><Peice_Width>500</Peice_Width>"
                         "<Quantity>2</Quantity></Peice>"
                         "<Peice>Peice_2<Peice_Length>1000</Peice_Length><Peice_Width>500</Peice_Width>"
                         "<Quantity>2</Quantity><Remark>" + c.xml + "</Remark></Peice></Brimlight>");
        ASSERT_TRUE(s.o.ReadXml(file.string())) << s.Messages();
        EXPECT_EQ(PiecesWithRemarks(s.m.ADOUsePeiceTable), expected);
        EXPECT_EQ(s.app.SheetHeader.SheetNote, c.held);
        ExpectTextKept(s, base / "xml");
      }
      {
        SCOPED_TRACE("partner order file");
        Sheet s(base / "partner");
        ASSERT_TRUE(s.ok);
        const fs::path file = base / "partner.xml";
        // The first item's description is the work sheet's note as well.
        WriteBytes(file, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Export><OrderItems>"
                                     "<OrderItem PalCode=\"1\" SheetType=\"T\"><Height>1200</Height>"
                                     "<Width>500</Width><Num>2</Num><Description>") + c.xml +
                             "</Description></OrderItem>"
                             "<OrderItem PalCode=\"2\" SheetType=\"T\"><Height>1000</Height>"
                             "<Width>500</Width><Num>2</Num><Description>" + c.xml +
                             "</Description></OrderItem></OrderItems></Export>");
        ASSERT_TRUE(s.o.ReadPartnerOrder(file.string())) << s.Messages();
        EXPECT_EQ(PiecesWithRemarks(s.m.ADOUsePeiceTable),
                  "1200x500x2[" + c.held + "] 1000x500x2[" + c.held + "] ");
        EXPECT_EQ(s.app.SheetHeader.SheetNote, c.held);
        ExpectTextKept(s, base / "partner");
      }
    }
    if (c.sheetFile) {
      SCOPED_TRACE("work sheet file");
      std::string bytes = sheetFile;
      bytes.replace(bytes.find("REMARK-MARK"), 11, c.text);
      const fs::path file = base / "edited.wst";
      fs::create_directories(base);
      WriteBytes(file, bytes);
      Sheet s(base / "sheet");
      ASSERT_TRUE(s.ok);
      std::string error;
      ASSERT_TRUE(s.o.OpenWorkSheet(file.string(), &error)) << error;
      EXPECT_EQ(PiecesWithRemarks(s.m.ADOUsePeiceTable), expected);
      ExpectTextKept(s, base / "sheet");
    }
  }
}

// A sheet whose trims take more than its width (3300 x 2140 with TY2 3000)
// leaves nothing to cut, and a work sheet holding it would not open again:
// every door a sheet comes in by refuses the row and names it, a sheet of
// trims that just fit (TY1 + TY2 = the width) is taken, and what was taken
// saves and opens again.
TEST(ValueDoors, EveryDoorRefusesASheetWhoseTrimsTakeMoreThanItsSize) {
  test::TempFolder tmp;
  struct Trims {
    const char* name;
    const char* ty2;
    bool taken;
  };
  const Trims kTrims[] = {{"trims beyond the width", "3000", false},
                          {"trims of the whole width", "2130", true}};
  const std::string good = "2440x1830x5 ";
  int n = 0;
  for (const Trims& c : kTrims) {
    SCOPED_TRACE(c.name);
    const fs::path base = tmp / std::to_string(n++);
    fs::create_directories(base);
    const std::string expected = good + (c.taken ? "3300x2140x2 " : "");
    auto verdict = [&](Sheet& s, TDataSet& t, const std::string& named) {
      EXPECT_EQ(SizeRows(t), expected) << s.Messages();
      if (!c.taken) {
        EXPECT_NE(s.Messages().find(named), std::string::npos) << s.Messages();
      }
    };
    {
      SCOPED_TRACE("stock store workbook");
      const fs::path book = base / "store.xlsx";
      WriteBytes(base / "store.py",
                 "import openpyxl\nwb = openpyxl.Workbook(); ws = wb.active\n"
                 "ws.append([2440, 1830, 5])\n"
                 "ws.append([3300, 2140, 2, '白玻', 5, '', '', 0, '', '', 0, 10, 0, " + std::string(c.ty2) +
                     "])\nwb.save('" + book.string() + "')\n");
      ASSERT_EQ(std::system(("/usr/bin/python3 '" + (base / "store.py").string() + "'").c_str()), 0);
      Sheet s(base / "store");
      ASSERT_TRUE(s.ok);
      s.o.ReadWareHouseExcel(book.string());
      verdict(s, s.m.ADOWareHouseTable, "：2");
    }
    const std::string material = "<Material>Material_2<Material_Length>3300</Material_Length>"
                                 "<Material_Width>2140</Material_Width><Quantity>2</Quantity>"
                                 "<TY1>10</TY1><TY2>" + std::string(c.ty2) + "</TY2></Material>";
    {
      SCOPED_TRACE("own order file");
      Sheet s(base / "xml");
      ASSERT_TRUE(s.ok);
      const fs::path file = base / "order.xml";
      WriteBytes(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Brimlight><Order>X</Order>"
                       "<Material>Material_1<Material_Length>2440</Material_Length>"
                       "<Material_Width>1830</Material_Width><Quantity>5</Quantity></Material>" +
                           material + "</Brimlight>");
      s.o.ReadXml(file.string());
      verdict(s, s.m.ADOMetalTable, "：2");
      const fs::path saved = base / "xml.wst";
      std::string error;
      ASSERT_TRUE(s.o.SaveWorkSheet(saved.string(), &error)) << error;
      Sheet again(base / "xml-again");
      ASSERT_TRUE(again.ok);
      ASSERT_TRUE(again.o.OpenWorkSheet(saved.string(), &error)) << error;
      EXPECT_EQ(SizeRows(again.m.ADOMetalTable), expected);
      EXPECT_EQ(again.Messages(), "");
    }
    {
      SCOPED_TRACE("partner order file");
      Sheet s(base / "partner");
      ASSERT_TRUE(s.ok);
      const fs::path file = base / "partner.xml";
      WriteBytes(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Export><Sheets>"
                       "<Sheet PalCode=\"1\" SheetType=\"T\"><Height>2440</Height><Width>1830</Width>"
                       "<Num>5</Num></Sheet>"
                       "<Sheet PalCode=\"2\" SheetType=\"T\"><Height>3300</Height><Width>2140</Width>"
                       "<Num>2</Num><TY1>10</TY1><TY2>" + std::string(c.ty2) + "</TY2></Sheet>"
                       "</Sheets></Export>");
      s.o.ReadPartnerOrder(file.string());
      verdict(s, s.m.ADOMetalTable, "：2");
    }
  }
}

// 选用 takes no store sheet whose trims take more than it (a row the store
// held before the rule): it names its number and takes the others.
TEST(ValueDoors, UsingStoreSheetsLeavesOutOneWhoseTrimsTakeMoreThanIt) {
  test::TempFolder tmp;
  Sheet s(tmp / "db");
  ASSERT_TRUE(s.ok);
  TDataSet& store = s.m.ADOWareHouseTable;
  for (const char* ty2 : {"10", "3000"}) {
    store.Last();
    ASSERT_TRUE(store.Append());
    ASSERT_TRUE(store.Edit());
    for (const auto& [f, v] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Type", "白玻"}, {"Length", "3300"}, {"Width", "2140"}, {"Quantity", "2"},
             {"TY2", ty2}, {"Selected", "1"}})
      ASSERT_TRUE(store.SetString(f, v));
    ASSERT_TRUE(store.Post());
  }
  ASSERT_TRUE(UseSelectedStock(s.app, s.m, &s.o));
  EXPECT_EQ(SizeRows(s.m.ADOMetalTable), "3300x2140x2 ");
  EXPECT_EQ(s.services.LastMessage(), "以下库存材料的修边之和超过了原片的尺寸，没有选用：2");
}

// 选用 of either store takes no row whose price another program (or an older
// version) wrote beyond the price rule: below zero however little, above its
// bound, or text. It names their numbers and takes the others with their
// prices as the order holds them, and the work sheet saved with them opens
// again without a word and saves the same bytes. Before, both stores handed
// such a price to the work sheet without a word and its save refused the row.
TEST(ValueDoors, UsingStoreSheetsLeavesOutRowsWithAPriceBeyondTheRule) {
  test::TempFolder tmp;
  // As the database holds them, row by row.
  const char* prices[] = {"55.396657236397434", "1e-10", "-5", "-1e-10", "99999999999.123456789",
                          "'NaN'", "1000000000"};
  const struct {
    const char* table;
    std::function<void(Sheet&)> use;
    const char* says;
  } kStores[] = {
      {"WareHouse", [](Sheet& s) { UseSelectedStock(s.app, s.m, &s.o); },
       "以下库存材料的数值不正确或超出范围"},
      {"StayMaterial", [](Sheet& s) { s.o.UseSelectedRemains(); }, "以下余料的数值不正确或超出范围"},
  };
  auto heldPrices = [](TDataSet& t) {
    std::string s;
    for (t.First(); !t.Eof(); t.Next())
      if (!t.IsNull("Length")) s += t.AsString("Price") + " ";
    return s;
  };
  for (const auto& store : kStores) {
    SCOPED_TRACE(store.table);
    Sheet s(tmp / store.table);
    ASSERT_TRUE(s.ok);
    TDataSet& t = std::string(store.table) == "WareHouse" ? s.m.ADOWareHouseTable : s.m.ADORemainTable;
    for (const char* price : prices) {
      t.Last();
      ASSERT_TRUE(t.Append());
      ASSERT_TRUE(t.Edit());
      for (const auto& [f, v] : std::initializer_list<std::pair<const char*, const char*>>{
               {"Type", "白玻"}, {"Length", "2440"}, {"Width", "1830"}, {"Quantity", "2"}, {"Selected", "1"}})
        ASSERT_TRUE(t.SetString(f, v));
      ASSERT_TRUE(t.Post()) << t.LastError();
      ASSERT_TRUE(s.m.ADOConnection.Run(std::string("UPDATE ") + store.table + " SET Price = " + price +
                                            " WHERE No = ?",
                                        {TSqlValue{std::int64_t{t.AsInteger("No")}}}));
    }
    t.Close();
    ASSERT_TRUE(t.Open());
    s.services.Clear();
    store.use(s);
    EXPECT_EQ(heldPrices(s.m.ADOMetalTable), "55.396657236 0 1000000000 ");
    EXPECT_EQ(s.Messages(), std::string(store.says) + ValueBoundsText() + "，没有选用：3、4、5、6\n");
    const fs::path saved = tmp / (std::string(store.table) + ".wst");
    std::string error;
    ASSERT_TRUE(s.o.SaveWorkSheet(saved.string(), &error)) << error;
    EXPECT_EQ(s.Messages(), std::string(store.says) + ValueBoundsText() + "，没有选用：3、4、5、6\n");
    Sheet again(tmp / (std::string(store.table) + "-again"));
    ASSERT_TRUE(again.ok);
    ASSERT_TRUE(again.o.OpenWorkSheet(saved.string(), &error)) << error;
    EXPECT_EQ(again.Messages(), "");
    EXPECT_EQ(heldPrices(again.m.ADOMetalTable), "55.396657236 0 1000000000 ");
    const fs::path resaved = tmp / (std::string(store.table) + "-again.wst");
    ASSERT_TRUE(again.o.SaveWorkSheet(resaved.string(), &error)) << error;
    EXPECT_EQ(FileBytes(resaved), FileBytes(saved));
  }
}

// A piece's shape text marks the special shape it is cut as; a door that
// brings the piece without its shape record brings a rectangle, its shape
// text empty, whatever the text said ("圆", "REM"). A customer of blanks is a
// text like any other and is kept. Each door, and the save and reopen of
// what it took, gives the same.
TEST(ValueDoors, AShapeTextWithoutItsShapeIsDroppedAndBlanksAreKeptAtEveryDoor) {
  test::TempFolder tmp;
  // "Customer|Shape" of every row with a length, in number order.
  auto rows = [](TDataSet& t) {
    t.SetSort("No");
    std::string s;
    for (t.First(); !t.Eof(); t.Next())
      if (!t.IsNull("Length")) s += "[" + t.AsString("Custmer") + "|" + t.AsString("Shape") + "]";
    return s;
  };
  const std::string expected = "[A|][   |]";
  const fs::path book = tmp / "pieces.xlsx";
  WriteBytes(tmp / "make.py", "import openpyxl\nwb = openpyxl.Workbook(); ws = wb.active\n"
                              "ws.append([1200, 800, 2, 'A', '', '', '', '', 'REM'])\n"
                              "ws.append([1000, 500, 3, '   ', '', '', '', '', '圆'])\n"
                              "wb.save('" + book.string() + "')\n");
  ASSERT_EQ(std::system(("/usr/bin/python3 '" + (tmp / "make.py").string() + "'").c_str()), 0);
  const fs::path xml = tmp / "order.xml";
  WriteBytes(xml, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Brimlight><Order>X</Order>"
                  "<Peice>Peice_1<Custmer>A</Custmer><Peice_Length>1200</Peice_Length>"
                  "<Peice_Width>800</Peice_Width><Quantity>2</Quantity><Shape>REM</Shape></Peice>"
                  "<Peice>Peice_2<Custmer>   </Custmer><Peice_Length>1000</Peice_Length>"
                  "<Peice_Width>500</Peice_Width><Quantity>3</Quantity><Shape>圆</Shape></Peice>"
                  "</Brimlight>");
  const fs::path partner = tmp / "partner.xml";
  WriteBytes(partner, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Export><OrderItems>"
                      "<OrderItem PalCode=\"1\" SheetType=\"T\"><CustomerName>A</CustomerName>"
                      "<Height>1200</Height><Width>800</Width><Num>2</Num></OrderItem>"
                      "<OrderItem PalCode=\"2\" SheetType=\"T\"><CustomerName>   </CustomerName>"
                      "<Height>1000</Height><Width>500</Width><Num>3</Num></OrderItem>"
                      "</OrderItems></Export>");
  // A work sheet whose pieces carry shape texts, one with the id of a shape
  // the file does not hold, one with none.
  std::string sheet;
  {
    Sheet s(tmp / "template");
    ASSERT_TRUE(s.ok);
    s.services.clipboard = "1200\t800\t2\tA\n1000\t500\t3\t   \n";
    ASSERT_TRUE(s.o.PastePieces());
    TDataSet& t = s.m.ADOUsePeiceTable;
    t.SetSort("No");
    t.First();
    for (const auto& [text, id] : {std::pair<const char*, int>{"REM", 7}, {"圆", 0}}) {
      ASSERT_TRUE(t.Edit());
      ASSERT_TRUE(t.SetString("Shape", text));
      ASSERT_TRUE(t.SetInteger("ShapeID", id));
      ASSERT_TRUE(t.Post());
      t.Next();
    }
    std::string error;
    ASSERT_TRUE(s.o.SaveWorkSheet((tmp / "template.wst").string(), &error)) << error;
    sheet = (tmp / "template.wst").string();
  }
  const std::pair<const char*, std::function<void(Sheet&)>> doors[] = {
      {"clipboard paste",
       [](Sheet& s) {
         s.services.clipboard = "1200\t800\t2\tA\t\t\t\t\tREM\r\n1000\t500\t3\t   \t\t\t\t\t圆\r\n";
         s.o.PastePieces();
       }},
      {"piece workbook", [&](Sheet& s) { s.o.ReadPiecesExcel(book.string()); }},
      {"own order file", [&](Sheet& s) { s.o.ReadXml(xml.string()); }},
      {"partner order file", [&](Sheet& s) { s.o.ReadPartnerOrder(partner.string()); }},
      {"work sheet file",
       [&](Sheet& s) {
         std::string error;
         EXPECT_TRUE(s.o.OpenWorkSheet(sheet, &error)) << error;
       }},
  };
  int n = 0;
  for (const auto& [name, bringIn] : doors) {
    SCOPED_TRACE(name);
    const fs::path folder = tmp / std::to_string(n++);
    Sheet s(folder);
    ASSERT_TRUE(s.ok);
    bringIn(s);
    EXPECT_EQ(rows(s.m.ADOUsePeiceTable), expected) << s.Messages();
    TDataSet& t = s.m.ADOUsePeiceTable;
    for (t.First(); !t.Eof(); t.Next()) EXPECT_LE(t.AsInteger("ShapeID"), 0);
    std::string error;
    const fs::path saved = folder / "saved.wst";
    ASSERT_TRUE(s.o.SaveWorkSheet(saved.string(), &error)) << error;
    Sheet again(folder / "again");
    ASSERT_TRUE(again.ok);
    ASSERT_TRUE(again.o.OpenWorkSheet(saved.string(), &error)) << error;
    EXPECT_EQ(rows(again.m.ADOUsePeiceTable), expected);
    // Written as the own order file and read back: the same.
    const fs::path written = folder / "written.xml";
    ASSERT_TRUE(s.o.WriteXml(written.string(), &error)) << error;
    Sheet back(folder / "back");
    ASSERT_TRUE(back.ok);
    ASSERT_TRUE(back.o.ReadXml(written.string())) << back.Messages();
    EXPECT_EQ(rows(back.m.ADOUsePeiceTable), expected);
  }
}

// A piece that names a special shape comes in as a rectangle at every door
// that cannot carry the shape's outline, and the door names how many rows lost
// their shape and which: the clipboard, the piece workbook (column I), the own
// and the partner order file. (The labelled workbook has no shape column.)
TEST(ValueDoors, EveryDoorNamesTheRowsThatCameInWithoutTheirShape) {
  test::TempFolder tmp;
  auto shapes = [](TDataSet& t) {
    std::string s;
    t.SetSort("No");
    for (t.First(); !t.Eof(); t.Next())
      if (!t.IsNull("Length")) s += t.AsString("Length") + "[" + t.AsString("Shape") + "] ";
    return s;
  };
  {
    SCOPED_TRACE("clipboard paste");
    Sheet s(tmp / "paste");
    ASSERT_TRUE(s.ok);
    s.services.clipboard = "长度\t宽度\t数量\t客户\t\t\t\t\t异形\r\n"
                           "1200\t800\t2\tA\t\t\t\t\t圆\r\n1000\t500\t3\r\n700\t400\t1\t\t\t\t\t\t  \r\n"
                           "600\t300\t1\t\t\t\t\t\t椭圆\r\n";
    ASSERT_TRUE(s.o.PastePieces());
    EXPECT_EQ(shapes(s.m.ADOUsePeiceTable), "1200[] 1000[] 700[] 600[] ");
    ASSERT_EQ(s.services.Messages().size(), 1u) << s.Messages();
    EXPECT_EQ(s.services.Messages()[0].title, kPasteTitle);
    EXPECT_EQ(s.services.LastMessage(), "订单材料有 2 行的异形没有导入,按矩形导入：2, 5");
  }
  {
    SCOPED_TRACE("piece workbook: the count, and the first twenty rows");
    TXlsxBook book;
    for (int row = 1; row <= 30; ++row) {
      book.Number(row, 1, 100 + row);
      book.Number(row, 2, 100);
      book.Number(row, 3, 1);
      if (row > 5) book.Text(row, 9, "圆");
    }
    std::string error;
    ASSERT_TRUE(book.Save((tmp / "shapes.xlsx").string(), &error)) << error;
    Sheet s(tmp / "pieces");
    ASSERT_TRUE(s.ok);
    ASSERT_TRUE(s.o.ReadPiecesExcel((tmp / "shapes.xlsx").string()));
    EXPECT_EQ(s.m.ADOUsePeiceTable.Sum("Quantity"), 30);
    EXPECT_EQ(s.services.LastMessage(),
              "导入了 30 行订单材料。\n订单材料有 25 行的异形没有导入,按矩形导入：6, 7, 8, 9, 10, 11, 12, 13, 14, "
              "15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, ...");
  }
  {
    SCOPED_TRACE("own order file");
    WriteBytes(tmp / "own.xml",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Brimlight>"
               "<Peice><Peice_Length>300</Peice_Length><Peice_Width>200</Peice_Width><Quantity>1</Quantity>"
               "<Shape>圆</Shape></Peice>"
               "<Peice><Peice_Length>400</Peice_Length><Peice_Width>200</Peice_Width><Quantity>1</Quantity>"
               "<Shape></Shape></Peice>"
               "<Peice><Peice_Length>0</Peice_Length><Peice_Width>200</Peice_Width><Quantity>1</Quantity>"
               "<Shape>圆</Shape></Peice>"
               "<Peice><Peice_Length>500</Peice_Length><Peice_Width>200</Peice_Width><Quantity>1</Quantity>"
               "<Shape>梯形</Shape></Peice></Brimlight>");
    Sheet s(tmp / "own");
    ASSERT_TRUE(s.ok);
    ASSERT_TRUE(s.o.ReadXml((tmp / "own.xml").string()));
    EXPECT_EQ(shapes(s.m.ADOUsePeiceTable), "300[] 400[] 500[] ");
    EXPECT_EQ(s.services.LastMessage(), "导入了 3 行订单材料。\n" +
                                            ImportLeftOutText(kPieceListName, {3}) +
                                            "\n订单材料有 2 行的异形没有导入,按矩形导入：1, 4");
  }
  {
    SCOPED_TRACE("partner order file");
    Sheet s(tmp / "partner");
    ASSERT_TRUE(s.ok);
    ASSERT_TRUE(s.o.ReadPartnerOrder((fs::path(VETRIX_TEST_DATA_DIR) / "xml" / "partner_order.xml").string()));
    EXPECT_EQ(shapes(s.m.ADOUsePeiceTable), "1200[] 600[] ");
    const std::string said = s.services.LastMessage();
    const std::string line = "\n订单材料有 1 行的异形没有导入,按矩形导入：1";
    ASSERT_GE(said.size(), line.size());
    EXPECT_EQ(said.substr(said.size() - line.size()), line) << said;
  }
}

// A number of 16 or 17 digits, a tiny one, a negative one and a grinding that
// takes a piece's layout size beyond the size bound, each in a sheet's price
// or a piece's width grinding, through the own and the partner order file and
// the work sheet file. Each door holds the value as the files keep it; what it
// took saves as a work sheet that reopens to the same values and saves again
// byte for byte, and written as the own order file it reads back to the same
// values; a price below zero, however small, is refused by the order files.
// Before, a price of 1e-10 or 0.00005 was kept by the table and saved as 0, a
// work sheet's price of 17 digits came back from the own order file at 9
// decimals, a price of a million and 9 decimals came back from it at 15
// digits, a piece of width 600 ground by 100000 was saved with a layout width
// the work sheet then refused, and a price of -1e-10 was taken as none.
struct NumberCase {
  const char* name;
  const char* field;  // "Price" of the second sheet or "Grid_W" of the second piece
  const char* text;   // as the file gives it
  const char* held;   // as the order holds it, to the last digit; nullptr: refused
};

const NumberCase kNumbers[] = {
    {"price of 17 digits", "Price", "55.396657236397434", "55.396657236"},
    {"price of 16 digits", "Price", "0.3333333333333333", "0.333333333"},
    {"price of a million and 9 decimals", "Price", "1234567.123456789", "1234567.123456789"},
    {"price of a billionth", "Price", "1e-9", "0"},
    {"price below a billionth", "Price", "1e-10", "0"},
    {"price of 4.4e-16", "Price", "4.4408920985006262E-16", "0"},
    {"price of a ten-thousandth", "Price", "0.0001", "0"},
    {"price just above a ten-thousandth", "Price", "0.00011", "0.00011"},
    {"price of a negative ten-billionth", "Price", "-1e-10", nullptr},
    {"grinding of 17 digits", "Grid_W", "1.5000000000000002", "1.5"},
    {"grinding of the size bound", "Grid_W", "100000", "100000"},
    {"grinding of 4.4e-16", "Grid_W", "4.4e-16", "0"},
};

// The second sheet's price and the second piece's width grinding, with every digit.
std::string HeldNumbers(Sheet& s) {
  auto second = [](TDataSet& t, const char* field) {
    t.SetSort("No");
    t.First();
    t.Next();
    return t.Eof() ? std::string("none") : RoundTripText(t.AsFloat(field));
  };
  return "Price=" + second(s.m.ADOMetalTable, "Price") + " Grid_W=" +
         second(s.m.ADOUsePeiceTable, "Grid_W") + " " + SizeRows(s.m.ADOMetalTable) + "| " +
         SizeRows(s.m.ADOUsePeiceTable);
}

TEST(ValueDoors, NumbersOfManyDigitsTinyOrNegativeAreHeldAsTheFilesKeepThem) {
  test::TempFolder tmp;
  // The own order file and the partner order file of two sheets and two
  // pieces, the case's value in its field of the second.
  auto own = [](const NumberCase& c) {
    const bool price = std::string(c.field) == "Price";
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Brimlight><Order>X</Order>"
                       "<Material>Material_1<Material_Length>3300</Material_Length><Material_Width>2140"
                       "</Material_Width><Quantity>5</Quantity><Price>45.5</Price></Material>"
                       "<Material>Material_2<Material_Length>2440</Material_Length><Material_Width>1830"
                       "</Material_Width><Quantity>2</Quantity><Price>") +
           (price ? c.text : "38.5") +
           "</Price></Material>"
           "<Peice>Peice_1<Peice_Length>1200</Peice_Length><Peice_Width>800</Peice_Width>"
           "<Quantity>2</Quantity><Grid_W>2</Grid_W></Peice>"
           "<Peice>Peice_2<Peice_Length>1000</Peice_Length><Peice_Width>600</Peice_Width>"
           "<Quantity>3</Quantity><Grid_W>" +
           (price ? "2" : c.text) + "</Grid_W></Peice></Brimlight>";
  };
  auto partner = [](const NumberCase& c) {
    const bool price = std::string(c.field) == "Price";
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Export><Sheets>"
                       "<Sheet PalCode=\"1\" SheetType=\"T\"><Height>3300</Height><Width>2140</Width>"
                       "<Num>5</Num><Price>45.5</Price></Sheet>"
                       "<Sheet PalCode=\"2\" SheetType=\"T\"><Height>2440</Height><Width>1830</Width>"
                       "<Num>2</Num><Price>") +
           (price ? c.text : "38.5") +
           "</Price></Sheet></Sheets><OrderItems>"
           "<OrderItem PalCode=\"1\" SheetType=\"T\"><Height>1200</Height><Width>800</Width>"
           "<Num>2</Num><MBY1>2</MBY1></OrderItem>"
           "<OrderItem PalCode=\"2\" SheetType=\"T\"><Height>1000</Height><Width>600</Width>"
           "<Num>3</Num><MBY1>" +
           (price ? "2" : c.text) + "</MBY1></OrderItem></OrderItems></Export>";
  };
  // A work sheet of the same order whose second price and grinding are marks to replace.
  std::string sheetFile;
  {
    Sheet s(tmp / "template");
    ASSERT_TRUE(s.ok);
    NumberCase mark{"mark", "Price", "777.125", ""};
    WriteBytes(tmp / "template.xml", own(mark));
    ASSERT_TRUE(s.o.ReadXml((tmp / "template.xml").string())) << s.Messages();
    TDataSet& t = s.m.ADOUsePeiceTable;
    t.SetSort("No");
    t.First();
    t.Next();
    ASSERT_TRUE(t.Edit());
    ASSERT_TRUE(t.SetFloat("Grid_W", 33.75));
    ASSERT_TRUE(t.Post());
    std::string error;
    ASSERT_TRUE(s.o.SaveWorkSheet((tmp / "template.wst").string(), &error)) << error;
    sheetFile = FileBytes(tmp / "template.wst");
    ASSERT_NE(sheetFile.find("\r\n777.125\r\n"), std::string::npos);
    ASSERT_NE(sheetFile.find("\r\n33.75\r\n"), std::string::npos);
  }
  int n = 0;
  for (const NumberCase& c : kNumbers) {
    SCOPED_TRACE(c.name);
    const bool price = std::string(c.field) == "Price";
    const std::string expected =
        std::string("Price=") + (price ? (c.held ? c.held : "0") : "38.5") + " Grid_W=" +
        (price ? "2" : c.held) + " 3300x2140x5 2440x1830x2 | 1200x800x2 1000x600x3 ";
    {
      SCOPED_TRACE("the value rule of a typed cell");
      double v = -1;
      EXPECT_EQ(ReadCellValue(*FieldValueRule(c.field), c.text, v),
                c.held == nullptr ? TValueFault::Negative : TValueFault::None);
      EXPECT_EQ(RoundTripText(v), c.held == nullptr ? "-1" : c.held);
    }
    const fs::path base = tmp / std::to_string(n++);
    fs::create_directories(base);
    std::string bytes = sheetFile;
    for (const auto& [mark, value] : {std::pair<std::string, std::string>{"777.125", price ? c.text : "38.5"},
                                      {"33.75", price ? "2" : c.text}})
      bytes.replace(bytes.find("\r\n" + mark + "\r\n"), mark.size() + 4, "\r\n" + value + "\r\n");
    WriteBytes(base / "edited.wst", bytes);
    WriteBytes(base / "own.xml", own(c));
    WriteBytes(base / "partner.xml", partner(c));
    const std::pair<const char*, std::function<bool(Sheet&)>> doors[] = {
        {"own order file", [&](Sheet& s) { return s.o.ReadXml((base / "own.xml").string()); }},
        {"partner order file",
         [&](Sheet& s) { return s.o.ReadPartnerOrder((base / "partner.xml").string()); }},
        {"work sheet file",
         [&](Sheet& s) {
           std::string error;
           return s.o.OpenWorkSheet((base / "edited.wst").string(), &error);
         }},
    };
    for (const auto& [door, bringIn] : doors) {
      SCOPED_TRACE(door);
      const fs::path folder = base / door;
      Sheet s(folder / "in");
      ASSERT_TRUE(s.ok);
      ASSERT_TRUE(bringIn(s)) << s.Messages();
      // A price below zero is refused by the order files, which name its row;
      // the work sheet writes every stock number of 0.0001 or less as 0, and
      // its reader takes such a number as the 0 it stands for.
      if (c.held == nullptr && std::string(door) != "work sheet file") {
        EXPECT_EQ(HeldNumbers(s), "Price=0 Grid_W=2 3300x2140x5 | 1200x800x2 1000x600x3 ");
        EXPECT_EQ(s.Messages(), "导入了 1 行原材料、2 行订单材料。\n原材料以下行的数值不正确或超出范围" +
                                    ValueBoundsText() + ",没有导入：2\n");
        continue;
      }
      EXPECT_EQ(HeldNumbers(s), expected) << s.Messages();
      // Saved, reopened without a word, and saved again: the same file.
      std::string error;
      ASSERT_TRUE(s.o.SaveWorkSheet((folder / "saved.wst").string(), &error)) << error;
      Sheet again(folder / "again");
      ASSERT_TRUE(again.ok);
      ASSERT_TRUE(again.o.OpenWorkSheet((folder / "saved.wst").string(), &error)) << error;
      EXPECT_EQ(again.Messages(), "");
      EXPECT_EQ(HeldNumbers(again), expected);
      ASSERT_TRUE(again.o.SaveWorkSheet((folder / "resaved.wst").string(), &error)) << error;
      EXPECT_EQ(FileBytes(folder / "resaved.wst"), FileBytes(folder / "saved.wst"));
      // Written as the own order file and read back: the same values.
      ASSERT_TRUE(again.o.WriteXml((folder / "written.xml").string(), &error)) << error;
      Sheet back(folder / "back");
      ASSERT_TRUE(back.ok);
      ASSERT_TRUE(back.o.ReadXml((folder / "written.xml").string())) << back.Messages();
      EXPECT_EQ(HeldNumbers(back), expected);
    }
  }
}

// The work sheet's header numbers are read as the header boxes and the own
// order file read them, to 9 decimals: a grinding of 17 digits came back from
// the own order file otherwise than the work sheet held it.
TEST(ValueDoors, AWorkSheetHeaderNumberOfManyDigitsReadsBackFromTheOwnOrderFile) {
  test::TempFolder tmp;
  std::string bytes;
  {
    Sheet s(tmp / "template");
    ASSERT_TRUE(s.ok);
    s.services.clipboard = "1200\t800\t2\n";
    ASSERT_TRUE(s.o.PastePieces());
    s.app.SheetHeader.DefaultGridL = 7.25;
    s.app.SheetHeader.BreakDistance = 12.75;
    std::string error;
    ASSERT_TRUE(s.o.SaveWorkSheet((tmp / "template.wst").string(), &error)) << error;
    bytes = FileBytes(tmp / "template.wst");
  }
  for (const auto& [mark, text] : {std::pair<std::string, std::string>{"7.25", "2.0000000000000004"},
                                   {"12.75", "12.499999999999998"}})
    bytes.replace(bytes.find("\r\n" + mark + "\r\n"), mark.size() + 4, "\r\n" + text + "\r\n");
  WriteBytes(tmp / "edited.wst", bytes);
  Sheet s(tmp / "in");
  ASSERT_TRUE(s.ok);
  std::string error;
  ASSERT_TRUE(s.o.OpenWorkSheet((tmp / "edited.wst").string(), &error)) << error;
  EXPECT_EQ(RoundTripText(s.app.SheetHeader.DefaultGridL), "2");
  EXPECT_EQ(RoundTripText(s.app.SheetHeader.BreakDistance), "12.5");
  ASSERT_TRUE(s.o.WriteXml((tmp / "written.xml").string(), &error)) << error;
  Sheet back(tmp / "back");
  ASSERT_TRUE(back.ok);
  ASSERT_TRUE(back.o.ReadXml((tmp / "written.xml").string())) << back.Messages();
  EXPECT_EQ(RoundTripText(back.app.SheetHeader.DefaultGridL), RoundTripText(s.app.SheetHeader.DefaultGridL));
  EXPECT_EQ(RoundTripText(back.app.SheetHeader.BreakDistance), RoundTripText(s.app.SheetHeader.BreakDistance));
}

// A price typed into a sheet's cell is stored as typed (the grid hands the
// cell's text to its row) once the price rule lets it in. The work sheet and
// the own order file are written with the price as they keep it: before, the
// first save wrote a typed price of 17 digits whole, and the saved file, whose
// price reads back to 9 decimals, saved another file; the own order file got
// every typed digit, and a typed 0.00005 was written to it although the work
// sheet writes it as 0.
TEST(ValueDoors, ATypedPriceIsSavedAsTheFilesKeepItAndItsFileSavesTheSameAgain) {
  const struct {
    const char* typed;
    const char* held;
  } kTyped[] = {
      {"55.396657236397434", "55.396657236"},
      {"1234567.1234567891", "1234567.123456789"},
      {"0.00005", "0"},
      {"1e-10", "0"},
      {"0.00015", "0.00015"},
  };
  test::TempFolder tmp;
  WriteBytes(tmp / "order.xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Brimlight><Order>X</Order>"
             "<Material>Material_1<Material_Length>3300</Material_Length><Material_Width>2140"
             "</Material_Width><Quantity>5</Quantity><Price>45.5</Price></Material>"
             "<Material>Material_2<Material_Length>2440</Material_Length><Material_Width>1830"
             "</Material_Width><Quantity>2</Quantity><Price>38.5</Price></Material>"
             "<Peice>Peice_1<Peice_Length>1200</Peice_Length><Peice_Width>800</Peice_Width>"
             "<Quantity>2</Quantity></Peice></Brimlight>");
  int n = 0;
  for (const auto& c : kTyped) {
    SCOPED_TRACE(c.typed);
    double v = -1;
    ASSERT_EQ(ReadCellValue(*FieldValueRule("Price"), c.typed, v), TValueFault::None);
    const fs::path folder = tmp / std::to_string(n++);
    Sheet s(folder / "in");
    ASSERT_TRUE(s.ok);
    ASSERT_TRUE(s.o.ReadXml((tmp / "order.xml").string())) << s.Messages();
    TDataSet& t = s.m.ADOMetalTable;
    t.SetSort("No");
    t.First();
    t.Next();
    ASSERT_TRUE(t.Edit());
    ASSERT_TRUE(t.SetString("Price", c.typed));
    ASSERT_TRUE(t.Post());
    std::string error;
    ASSERT_TRUE(s.o.WriteXml((folder / "written.xml").string(), &error)) << error;
    EXPECT_NE(FileBytes(folder / "written.xml").find(std::string("<Price>") + c.held + "</Price>"),
              std::string::npos)
        << FileBytes(folder / "written.xml");
    ASSERT_TRUE(s.o.SaveWorkSheet((folder / "saved.wst").string(), &error)) << error;
    Sheet again(folder / "again");
    ASSERT_TRUE(again.ok);
    ASSERT_TRUE(again.o.OpenWorkSheet((folder / "saved.wst").string(), &error)) << error;
    TDataSet& a = again.m.ADOMetalTable;
    a.SetSort("No");
    a.First();
    a.Next();
    EXPECT_EQ(RoundTripText(a.AsFloat("Price")), c.held);
    ASSERT_TRUE(again.o.SaveWorkSheet((folder / "resaved.wst").string(), &error)) << error;
    EXPECT_EQ(FileBytes(folder / "resaved.wst"), FileBytes(folder / "saved.wst"));
  }
}

// Every table with a price holds it as the files keep it, whichever door sets
// it, and gives it back with every digit the files write: a cell showed 15
// digits of a typed price of 17 until the work sheet was opened again, and a
// price of 16 digits held to 9 decimals lost its last digit when its cell was
// opened and left as it showed.
TEST(ValueDoors, EveryTableHoldsAPriceAsTheFilesKeepIt) {
  test::TempFolder tmp;
  Sheet s(tmp / "in");
  ASSERT_TRUE(s.ok);
  const struct {
    const char* set;
    const char* held;
  } kPrices[] = {
      {"55.396657236397434", "55.396657236"},
      {"1000000.123456789", "1000000.123456789"},
      {"0.00005", "0"},
      {"0.00011", "0.00011"},
  };
  TDataSet* tables[] = {&s.m.ADOMetalTable, &s.m.ADOUsePeiceTable, &s.m.ADOWareHouseTable,
                        &s.m.ADORemainTable, &s.m.ADOSmallTable};
  for (TDataSet* t : tables) {
    SCOPED_TRACE(t->Def().Name);
    for (const auto& p : kPrices) {
      SCOPED_TRACE(p.set);
      if (t->IsEmpty()) ASSERT_TRUE(t->Append()) << t->LastError();
      t->First();
      ASSERT_TRUE(t->Edit());
      ASSERT_TRUE(t->SetString("Price", p.set));
      EXPECT_EQ(t->AsString("Price"), p.held);
      ASSERT_TRUE(t->Post()) << t->LastError();
      EXPECT_EQ(t->AsString("Price"), p.held);
      EXPECT_EQ(RoundTripText(t->AsFloat("Price")), p.held);
    }
  }
}

// A price below zero is refused at the doors, however small: taken as no
// price, a cell let it into its row as typed, and the work sheet's save then
// refused the row as beyond the bounds.
TEST(ValueDoors, APriceBelowZeroIsRefusedHoweverSmall) {
  for (const char* text : {"-0.00005", "-0.0001", "-1e-5", "-0.000000001", "-0.0000000001"}) {
    SCOPED_TRACE(text);
    double v = 7;
    EXPECT_EQ(ReadCellValue(*FieldValueRule("Price"), text, v), TValueFault::Negative);
    EXPECT_EQ(ReadFieldValue(*FieldValueRule("Price"), text, v), TValueFault::Negative);
    EXPECT_EQ(v, 7);
  }
}

}  // namespace
}  // namespace vetrix
