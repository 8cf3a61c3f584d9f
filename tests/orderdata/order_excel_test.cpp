// Excel workbooks of the order side: the piece table and the stores written
// as .xlsx files (read back by openpyxl) and read from workbooks written by
// openpyxl (tests/data/xlsx/make_order_fixtures.py).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/Application.h"
#include "common/CommaLocale.h"
#include "common/Openpyxl.h"
#include "common/TempFolder.h"
#include "orderdata/Operater.h"
#include "orderdata/Use_Module.h"
#include "platform/Convert.h"
#include "platform/Database.h"
#include "common/FakeServices.h"
#include "platform/NumberText.h"
#include "platform/XlsxWriter.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

using Fields = std::vector<std::pair<const char*, TFieldValue>>;

std::filesystem::path Fixture(const std::string& name) {
  return std::filesystem::path(VETRIX_TEST_DATA_DIR) / "xlsx" / name;
}

using test::OpenpyxlCells;

// One work sheet worker over its own database.
struct Sheet {
  explicit Sheet(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    app.services = &services;
    app.workFolder = folder;
    ok = m.DataModuleCreate(folder);
    o.MakeStockNodePool();
  }
  void AddRow(TDataSet& t, const Fields& fields) {
    t.Last();
    ASSERT_TRUE(t.Append());
    ASSERT_TRUE(t.Edit());
    for (const auto& [name, value] : fields) ASSERT_TRUE(t.SetValue(name, value)) << name;
    ASSERT_TRUE(t.Post()) << t.LastError();
  }
  // The rows with a length, in number order, as the named fields' texts.
  std::string Rows(TDataSet& t, std::initializer_list<const char*> fields) {
    t.SetSort("No");
    std::string s;
    for (t.First(); !t.Eof(); t.Next()) {
      if (t.AsString("Length").empty()) continue;
      for (const char* f : fields) s += t.AsString(f) + " ";
      s += "| ";
    }
    return s;
  }

  FakeServices services;
  TApplication app;
  TUse_Module m{app};
  TOperater o{app, m};
  bool ok = false;
};

TEST(OrderExcel, PieceExportIsReadByOpenpyxlAndImportsBackIntoAnEmptyOrder) {
  test::TempFolder tmp;
  Sheet s(tmp / "db");
  ASSERT_TRUE(s.ok);
  s.app.SheetHeader.SheetName = "订单1";
  s.AddRow(s.m.ADOUsePeiceTable, {{"Length", 1200.0}, {"Width", 800.0}, {"Quantity", std::int64_t{2}},
                                  {"Custmer", std::string("华东")}, {"OrderCode", std::string("D1")},
                                  {"Code", std::string("C1")}, {"Hob", std::string("3")},
                                  {"Remark", std::string("客厅")}, {"Shape", std::string("圆")}});
  // A row with quantity 0 writes its sizes and count only; an empty row writes nothing.
  s.AddRow(s.m.ADOUsePeiceTable, {{"Length", 500.5}, {"Width", 300.0}, {"Quantity", std::int64_t{0}},
                                  {"Custmer", std::string("不写")}});
  s.AddRow(s.m.ADOUsePeiceTable, {});
  s.AddRow(s.m.ADOUsePeiceTable, {{"Length", 700.0}, {"Width", 450.0}, {"Quantity", std::int64_t{1}}});
  const auto path = tmp / "pieces";
  s.services.fileAnswers = {path.string()};
  ASSERT_TRUE(s.o.ExportPiecesToExcel());
  ASSERT_EQ(s.services.fileRequests.size(), 1u);
  EXPECT_EQ(s.services.fileRequests[0].fileName, "订单1.xlsx");
  EXPECT_EQ(s.services.fileRequests[0].filter, kExcelFilter);
  // The default extension is added; the finished workbook is opened for the operator.
  EXPECT_EQ(s.services.records.back().kind, "shell");
  EXPECT_EQ(s.services.records.back().text, path.string() + ".xlsx");
  EXPECT_EQ(OpenpyxlCells(path.string() + ".xlsx"),
            "A1='订单1'\nA2='长度'\nB2='宽度'\nC2='数量'\nD2='客户名称'\nE2='订单号'\nF2='代码'\n"
            "G2='铁架号'\nH2='备注'\nI2='异形'\nJ2='面积'\n"
            "A3=1200\nB3=800\nC3=2\nD3='华东'\nE3='D1'\nF3='C1'\nG3='3'\nH3='客厅'\nI3='圆'\nJ3=1.92\n"
            "A4=500.5\nB4=300\nC4=0\n"
            "A6=700\nB6=450\nC6=1\nJ6=0.315\n");
  // Read back into an empty order: the same pieces; the name, header and bad rows are skipped.
  // The shape's text stays behind with its shape, which no workbook carries:
  // the piece comes back a rectangle.
  Sheet t(tmp / "db2");
  ASSERT_TRUE(t.ok);
  ASSERT_TRUE(t.o.ReadPiecesExcel(path.string() + ".xlsx"));
  const auto fields = {"Length", "Width", "Quantity", "Custmer", "OrderCode", "Code", "Hob", "Remark", "Shape"};
  EXPECT_EQ(t.Rows(t.m.ADOUsePeiceTable, fields), "1200 800 2 华东 D1 C1 3 客厅  | 700 450 1       | ");
  // Into the order it came from: the pieces a second time, the empty row filled first.
  ASSERT_TRUE(s.o.ReadPiecesExcel(path.string() + ".xlsx"));
  EXPECT_EQ(s.Rows(s.m.ADOUsePeiceTable, {"Length", "Quantity"}),
            "1200 2 | 500.5 0 | 1200 2 | 700 1 | 700 1 | ");
  // The import says what it took, names the row of quantity 0 it left out
  // and the row whose shape stayed behind.
  ASSERT_EQ(t.services.Messages().size(), 1u);
  EXPECT_EQ(t.services.LastMessage(), "导入了 2 行订单材料。\n" + ImportLeftOutText(kPieceListName, {4}) +
                                          "\n订单材料有 1 行的异形没有导入,按矩形导入：3");
}

// The numbers of the piece and store workbooks are number cells: a
// spreadsheet's sum over a column gives the total (not 0, as over texts); and
// the program reads its own workbooks back, as it reads workbooks whose
// numbers are texts. (Under a decimal-comma desktop: the window test of every
// workbook.)
TEST(OrderExcel, ExportedNumbersAreNumberCellsASpreadsheetAddsUp) {
  test::TempFolder tmp;
  {
    const auto folder = tmp / "plain";
    Sheet s(folder / "db");
    ASSERT_TRUE(s.ok);
    s.AddRow(s.m.ADOUsePeiceTable, {{"Length", 1200.5}, {"Width", 800.0}, {"Quantity", std::int64_t{2}},
                                    {"Hob", std::string("7")}});
    s.AddRow(s.m.ADOUsePeiceTable, {{"Length", 600.25}, {"Width", 400.0}, {"Quantity", std::int64_t{5}}});
    s.AddRow(s.m.ADOUsePeiceTable, {{"Length", 300.0}, {"Width", 200.5}, {"Quantity", std::int64_t{6}}});
    TDataSet& w = s.m.ADOWareHouseTable;
    s.AddRow(w, {{"Length", 3300.0}, {"Width", 2140.0}, {"Quantity", std::int64_t{3}}, {"ThickNess", 5.0},
                 {"Price", 40.5}, {"TX1", 10.0}, {"TY1", 10.0}, {"TX2", 0.0}, {"TY2", 2.5}});
    s.AddRow(w, {{"Length", 2440.0}, {"Width", 1830.0}, {"Quantity", std::int64_t{20}}, {"ThickNess", 6.0},
                 {"Price", 30.0}, {"TX1", 0.0}, {"TY1", 0.0}, {"TX2", 0.0}, {"TY2", 0.0}});
    const auto pieces = folder / "pieces.xlsx", store = folder / "store.xlsx";
    s.services.fileAnswers = {pieces.string(), store.string()};
    ASSERT_TRUE(s.o.ExportPiecesToExcel());
    ASSERT_TRUE(s.o.ExportWareHouseToExcel());
    // The rack number (G) is a text of the order, and stays one.
    EXPECT_EQ(test::OpenpyxlColumnSums(pieces, 3), "A=2100.75\nB=1400.5\nC=13\nJ=3.4822\n");
    EXPECT_EQ(test::OpenpyxlColumnSums(store, 2), "A=5740\nB=3970\nC=23\nE=11\nH=70.5\nI=110.49\n"
                                                  "J=3537.153\nK=10\nL=10\nM=0\nN=2.5\n");
    // Read back: the same pieces and sheets.
    Sheet t(folder / "db2");
    ASSERT_TRUE(t.ok);
    ASSERT_TRUE(t.o.ReadPiecesExcel(pieces.string()));
    EXPECT_EQ(t.Rows(t.m.ADOUsePeiceTable, {"Length", "Width", "Quantity", "Hob"}),
              "1200.5 800 2 7 | 600.25 400 5  | 300 200.5 6  | ");
    ASSERT_TRUE(t.o.ReadWareHouseExcel(store.string()));
    EXPECT_EQ(t.Rows(t.m.ADOWareHouseTable, {"Length", "Width", "Quantity", "ThickNess", "Price", "TY2"}),
              "3300 2140 3 5 40.5 2.5 | 2440 1830 20 6 30 0 | ");
  }
  // A workbook whose numbers are texts (as older exports and other programs
  // write them) is read the same.
  TXlsxBook texts;
  texts.Text(1, 1, "1200.5");
  texts.Text(1, 2, "800");
  texts.Text(1, 3, "2");
  std::string error;
  ASSERT_TRUE(texts.Save((tmp / "texts.xlsx").string(), &error)) << error;
  ASSERT_EQ(OpenpyxlCells(tmp / "texts.xlsx"), "A1='1200.5'\nB1='800'\nC1='2'\n");
  Sheet t(tmp / "db3");
  ASSERT_TRUE(t.ok);
  ASSERT_TRUE(t.o.ReadPiecesExcel((tmp / "texts.xlsx").string()));
  EXPECT_EQ(t.Rows(t.m.ADOUsePeiceTable, {"Length", "Width", "Quantity"}), "1200.5 800 2 | ");
}

// Prices above a million with nine decimals, as the store holds them, come
// back from the store workbook as the very doubles the workbook holds: from a
// workbook written by openpyxl, from an Excel 97-2003 workbook, and through
// the program's own export and import, under a comma-decimal locale. Before,
// the import read numbers to 15 significant digits, and 8 of the 9 came back
// as other prices (1000000.000000001 as 1000000).
TEST(OrderExcel, PricesAboveAMillionComeBackFromTheStoreWorkbookAsItHoldsThem) {
  test::CommaLocale comma;
  VETRIX_REQUIRE_COMMA_LOCALE(comma);
  test::TempFolder tmp;
  std::vector<std::string> prices;
  std::string expected;
  for (int k = 1; k <= 9; ++k) {
    prices.push_back("1000000.00000000" + std::to_string(k));
    expected += prices.back() + " | ";
  }
  // Prices whose doubles need 17 digits (the workbook library writes 16).
  const std::vector<std::string> seventeen = {"135229879.86828882", "29319129.045484304"};
  const auto openpyxl = tmp / "openpyxl.xlsx";
  {
    std::string py = "import openpyxl\nwb = openpyxl.Workbook(); ws = wb.active\n"
                     "ws.append(['Length', 'Width', 'Quantity', 'Type', 'ThickNess', 'Factory', 'Position',"
                     " 'Price'])\n";
    for (const std::string& p : prices)
      py += "ws.append([3300, 2140, 2, 'F', 5, 'M', 'A', float('" + p + "')])\n";
    py += "wb.save('" + openpyxl.string() + "')\n";
    std::ofstream((tmp / "make.py").string()) << py;
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + (tmp / "make.py").string() + "'").c_str()), 0);
  }
  // Each table's prices, and that each reads as the very double of its text.
  auto held = [](TDataSet& t) {
    t.SetSort("No");
    std::string s;
    for (t.First(); !t.Eof(); t.Next()) {
      double exact = 0;
      EXPECT_TRUE(TryTextToFloat(t.AsString("Price"), exact)) << t.AsString("Price");
      EXPECT_EQ(t.AsFloat("Price"), exact) << t.AsString("Price");
      s += t.AsString("Price") + " | ";
    }
    return s;
  };
  const std::pair<const char*, std::filesystem::path> books[] = {
      {"written by openpyxl", openpyxl}, {"Excel 97-2003 workbook", Fixture("store_million_prices.xls")}};
  int n = 0;
  for (const auto& [name, book] : books) {
    SCOPED_TRACE(name);
    Sheet s(tmp / ("db" + std::to_string(n++)));
    ASSERT_TRUE(s.ok);
    ASSERT_TRUE(s.o.ReadWareHouseExcel(book.string())) << s.services.LastMessage();
    EXPECT_EQ(held(s.m.ADOWareHouseTable), expected);
    ASSERT_TRUE(s.o.ReadRemainsExcel(book.string())) << s.services.LastMessage();
    EXPECT_EQ(held(s.m.ADORemainTable), expected);
  }
  // Typed into the store, exported, read by openpyxl and imported again.
  for (const std::string& p : seventeen) {
    prices.push_back(p);
    expected += p + " | ";
  }
  Sheet s(tmp / "typed");
  ASSERT_TRUE(s.ok);
  for (const std::string& p : prices) {
    s.AddRow(s.m.ADOWareHouseTable, {{"Length", 3300.0}, {"Width", 2140.0}, {"Quantity", std::int64_t{2}}});
    ASSERT_TRUE(s.m.ADOWareHouseTable.Edit());
    ASSERT_TRUE(s.m.ADOWareHouseTable.SetString("Price", p));
    ASSERT_TRUE(s.m.ADOWareHouseTable.Post()) << s.m.ADOWareHouseTable.LastError();
  }
  ASSERT_EQ(held(s.m.ADOWareHouseTable), expected);
  const auto exported = tmp / "exported.xlsx";
  s.services.fileAnswers = {exported.string()};
  ASSERT_TRUE(s.o.ExportWareHouseToExcel());
  const std::string cells = OpenpyxlCells(exported);
  for (std::size_t k = 0; k < prices.size(); ++k)
    EXPECT_NE(cells.find("H" + std::to_string(k + 2) + "=" + prices[k] + "\n"), std::string::npos) << cells;
  Sheet back(tmp / "back");
  ASSERT_TRUE(back.ok);
  ASSERT_TRUE(back.o.ReadWareHouseExcel(exported.string())) << back.services.LastMessage();
  EXPECT_EQ(held(back.m.ADOWareHouseTable), expected);
}

// A count a spreadsheet's formula made (0.57 * 100 is held as 56.99999999999999
// and shown as 57) imports as the count the spreadsheet shows, in every sheet
// the program imports, while a price keeps every digit its cell holds.
TEST(OrderExcel, ACountAFormulaMadeImportsAsTheWholeNumberTheSpreadsheetShows) {
  test::TempFolder tmp;
  const auto book = tmp / "counts.xlsx";
  {
    // Row 1 is the store's header; the piece import takes it as a heading.
    const std::string py =
        "import openpyxl\nwb = openpyxl.Workbook(); ws = wb.active\n"
        "ws.append(['Length', 'Width', 'Quantity', 'Type', 'ThickNess', 'Factory', 'Position', 'Price'])\n"
        "ws.append([3300, 2140, 0.57 * 100, 'F', 5, 'M', 'A', 1000000.000000001])\n"
        "ws.append([2440, 1830, 0.07 * 100, 'F', 5, 'M', 'A', 12.5])\n"
        "ws.append([1220, 915, 0.55 * 100, 'F', 5, 'M', 'A', 0.1 + 0.2])\n"
        "wb.save('" + book.string() + "')\n";
    std::ofstream((tmp / "make.py").string()) << py;
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + (tmp / "make.py").string() + "'").c_str()), 0);
  }
  const std::string counts = "57 | 7 | 55 | ";
  struct Door {
    const char* name;
    bool (TOperater::*read)(const std::string&);
    TDataSet TUse_Module::*table;
    const char* prices;  // "" for a table without prices
  };
  const Door doors[] = {
      {"stock store", &TOperater::ReadWareHouseExcel, &TUse_Module::ADOWareHouseTable,
       "1000000.000000001 | 12.5 | 0.3 | "},
      {"remainder store", &TOperater::ReadRemainsExcel, &TUse_Module::ADORemainTable,
       "1000000.000000001 | 12.5 | 0.3 | "},
      {"order pieces", &TOperater::ReadPiecesExcel, &TUse_Module::ADOUsePeiceTable, ""},
  };
  int n = 0;
  for (const Door& d : doors) {
    SCOPED_TRACE(d.name);
    Sheet s(tmp / ("db" + std::to_string(n++)));
    ASSERT_TRUE(s.ok);
    ASSERT_TRUE((s.o.*d.read)(book.string())) << s.services.LastMessage();
    EXPECT_EQ(s.services.LastMessage().find("没有导入"), std::string::npos) << s.services.LastMessage();
    TDataSet& t = s.m.*d.table;
    EXPECT_EQ(s.Rows(t, {"Quantity"}), counts);
    if (*d.prices) EXPECT_EQ(s.Rows(t, {"Price"}), d.prices);
  }
}

TEST(OrderExcel, PieceImportFillsEmptyRowsAppendsAndReadsToTheLastRow) {
  test::TempFolder tmp;
  Sheet t(tmp / "db");
  ASSERT_TRUE(t.ok);
  // 1 filled row, then an empty one that the first good sheet row fills.
  t.AddRow(t.m.ADOUsePeiceTable, {{"Length", 100.0}, {"Width", 100.0}, {"Quantity", std::int64_t{1}},
                                  {"Custmer", std::string("原")}});
  t.AddRow(t.m.ADOUsePeiceTable, {{"Grid_L", 4.0}});
  ASSERT_TRUE(t.o.ReadPiecesExcel(Fixture("order_pieces.xlsx").string()));
  // A quantity of 2.5 and a length in words are bad rows, named; empty rows
  // end nothing: the rows after them are read to the sheet's last.
  EXPECT_EQ(t.Rows(t.m.ADOUsePeiceTable, {"Length", "Width", "Quantity", "Custmer", "Hob", "Grid_L"}),
            "100 100 1 原   | 1200 800 2 华东 3 4 | 500.5 300 1 李   | 700 700 4 after ten   | "
            "900 900 9 after eleven   | ");
  // 4 good rows, 2 table rows: 12 rows appended before the filling.
  EXPECT_EQ(t.m.ADOUsePeiceTable.RecordCount(), 14);
  ASSERT_EQ(t.services.Messages().size(), 1u);
  // Row 3 names a shape (圆) that no workbook carries: it came in a rectangle, and is named.
  EXPECT_EQ(t.services.LastMessage(), "导入了 4 行订单材料。\n" + ImportLeftOutText(kPieceListName, {4, 5}) +
                                          "\n订单材料有 1 行的异形没有导入,按矩形导入：3");
  EXPECT_TRUE(t.app.OrderImported);
}

// A real .xls workbook, as older order systems write it, is read like an .xlsx,
// and the open dialog lists both.
TEST(OrderExcel, AnXlsWorkbookIsImportedLikeAnXlsx) {
  test::TempFolder tmp;
  Sheet t(tmp / "db");
  ASSERT_TRUE(t.ok);
  t.services.fileAnswers = {Fixture("order_pieces.xls").string()};
  ASSERT_TRUE(t.o.ImportPiecesFromExcel());
  ASSERT_FALSE(t.services.fileRequests.empty());
  EXPECT_EQ(t.services.fileRequests.back().filter, "Excel文件(*.xlsx;*.xls)|*.xlsx;*.XLSX;*.xls;*.XLS");
  ASSERT_EQ(t.services.Messages().size(), 1u);
  EXPECT_EQ(t.services.LastMessage(), "导入了 3 行订单材料。\n订单材料有 1 行的异形没有导入,按矩形导入：3");
  EXPECT_EQ(t.Rows(t.m.ADOUsePeiceTable, {"Length", "Width", "Quantity", "Custmer"}),
            "1200 800 2 华东 | 500.5 300 1 李 | 700 700 4 after | ");
}

TEST(OrderExcel, LabelledImportTakesNameNoteAndItsColumns) {
  struct Case {
    const char* file;
    const char* name;
    const char* note;
    const char* rows;
  };
  const Case cases[] = {
      {"order_labelled.xlsx", "A-17", "加急",
       "王五 U1 1500 600 3 边 PAL-9   | 钱七 U3 800 700.5 1  77   | "},
      // A cell without a colon is its whole text; the first colon of two divides.
      {"order_labelled_bare.xlsx", "B-9", "a:b", "王五 U1 1500 600 3     | "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    test::TempFolder tmp;
    Sheet t(tmp / "db");
    ASSERT_TRUE(t.ok);
    t.AddRow(t.m.ADOUsePeiceTable, {{"Hob", std::string("旧")}, {"Shape", std::string("旧")}});
    ASSERT_TRUE(t.o.ReadLabelledExcel(Fixture(c.file).string()));
    EXPECT_EQ(t.app.SheetHeader.SheetName, c.name);
    EXPECT_EQ(t.app.SheetHeader.SheetNote, c.note);
    EXPECT_EQ(t.o.WorkSheetName, c.name);
    EXPECT_EQ(t.Rows(t.m.ADOUsePeiceTable,
                     {"Custmer", "Code", "Length", "Width", "Quantity", "Remark", "ErpCode", "Hob", "Shape"}),
              c.rows);
  }
}

// Workbooks of more than a thousand rows (a large order's own export is one)
// are read to their last row by every import; a bad row among them is named.
TEST(OrderExcel, SheetsPastRowAThousandAreReadToTheirLastRow) {
  struct Case {
    const char* file;
    bool (TOperater::*read)(const std::string&);
    bool store;
    int taken;
    int badRow;
    const char* firstRow;  // the first imported row: length, width, quantity, customer
    const char* lastRow;
  };
  const Case cases[] = {
      {"order_pieces_long.xlsx", &TOperater::ReadPiecesExcel, false, 2499, 1500, "1001 500 2 客1 ",
       "3500 500 2 客2500 "},
      {"order_labelled_long.xlsx", &TOperater::ReadLabelledExcel, false, 1999, 1204, "1001 600 2 客1 ",
       "3000 600 2 客2000 "},
      {"order_store_long.xlsx", &TOperater::ReadWareHouseExcel, true, 1599, 1301, "2001 1000 1 白玻 ",
       "3600 1000 1 白玻 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    test::TempFolder tmp;
    Sheet t(tmp / "db");
    ASSERT_TRUE(t.ok);
    ASSERT_TRUE((t.o.*c.read)(Fixture(c.file).string()));
    TDataSet& table = c.store ? t.m.ADOWareHouseTable : t.m.ADOUsePeiceTable;
    const char* text = c.store ? "Type" : "Custmer";
    const std::string rows = t.Rows(table, {"Length", "Width", "Quantity", text});
    int count = 0;
    for (size_t at = 0; (at = rows.find("| ", at)) != std::string::npos; at += 2) ++count;
    EXPECT_EQ(count, c.taken);
    EXPECT_EQ(rows.rfind(c.firstRow, 0), 0u) << rows.substr(0, 80);
    EXPECT_EQ(rows.substr(rows.size() - std::string(c.lastRow).size() - 2), std::string(c.lastRow) + "| ");
    const char* list = c.store ? kStoreListName : kPieceListName;
    ASSERT_EQ(t.services.Messages().size(), 1u);
    EXPECT_EQ(t.services.LastMessage(), "导入了 " + std::to_string(c.taken) + " 行" + list + "。\n" +
                                            ImportLeftOutText(list, {c.badRow}));
  }
}

// A workbook with nothing to import (an empty sheet, a sheet of words, the
// piece columns where none of them belongs) changes nothing: no row, no name
// or note, no store row; the operator is told so, with the rows it could not
// take.
TEST(OrderExcel, ASheetWithoutItsColumnsChangesNothingAndSaysSo) {
  struct Case {
    const char* file;
    bool (TOperater::*read)(const std::string&);
    std::vector<int> leftOut;  // rows with numbers in the key columns
  };
  const Case cases[] = {
      {"order_empty.xlsx", &TOperater::ReadPiecesExcel, {}},
      {"order_empty.xlsx", &TOperater::ReadLabelledExcel, {}},
      {"order_empty.xlsx", &TOperater::ReadWareHouseExcel, {}},
      {"order_words.xlsx", &TOperater::ReadPiecesExcel, {}},
      {"order_words.xlsx", &TOperater::ReadLabelledExcel, {}},
      {"order_words.xlsx", &TOperater::ReadRemainsExcel, {}},
      {"order_shifted.xlsx", &TOperater::ReadPiecesExcel, {2, 3}},
      {"order_shifted.xlsx", &TOperater::ReadWareHouseExcel, {2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    test::TempFolder tmp;
    Sheet t(tmp / "db");
    ASSERT_TRUE(t.ok);
    t.AddRow(t.m.ADOUsePeiceTable, {{"Length", 100.0}, {"Width", 100.0}, {"Quantity", std::int64_t{1}},
                                    {"Custmer", std::string("原")}});
    t.AddRow(t.m.ADOUsePeiceTable, {});
    t.app.SheetHeader.SheetName = t.o.WorkSheetName = "原单";
    t.app.SheetHeader.SheetNote = t.o.Note = "原注";
    const bool store = c.read == &TOperater::ReadWareHouseExcel || c.read == &TOperater::ReadRemainsExcel;
    EXPECT_FALSE((t.o.*c.read)(Fixture(c.file).string()));
    EXPECT_EQ(t.Rows(t.m.ADOUsePeiceTable, {"Length", "Width", "Quantity", "Custmer"}), "100 100 1 原 | ");
    EXPECT_EQ(t.m.ADOUsePeiceTable.RecordCount(), 2);
    EXPECT_EQ(t.m.ADOWareHouseTable.RecordCount() + t.m.ADORemainTable.RecordCount(), 0);
    EXPECT_EQ(t.app.SheetHeader.SheetName, "原单");
    EXPECT_EQ(t.app.SheetHeader.SheetNote, "原注");
    EXPECT_EQ(t.o.WorkSheetName, "原单");
    EXPECT_FALSE(t.app.OrderImported);
    ASSERT_EQ(t.services.Messages().size(), 1u);
    EXPECT_EQ(t.services.Messages()[0].title, kImportTitle);
    std::string expected = kImportNothingText;
    if (!c.leftOut.empty())
      expected += "\n" + ImportLeftOutText(store ? kStoreListName : kPieceListName, c.leftOut);
    EXPECT_EQ(t.services.LastMessage(), expected);
  }
}

TEST(OrderExcel, StoreExportAndImportAppendWithAreaAndMoneyFromTheSizes) {
  test::TempFolder tmp;
  Sheet s(tmp / "db");
  ASSERT_TRUE(s.ok);
  for (TDataSet* store : {&s.m.ADOWareHouseTable, &s.m.ADORemainTable}) {
    SCOPED_TRACE(store->Def().Name);
    const bool remainder = store == &s.m.ADORemainTable;
    s.AddRow(*store, {{"Length", 3300.0}, {"Width", 2140.0}, {"Quantity", std::int64_t{2}},
                      {"Type", std::string("白玻")}, {"ThickNess", 5.0}, {"Factory", std::string("信义")},
                      {"Position", std::string("A1")}, {"Price", 40.0}, {"TX1", 10.0}, {"TY1", 11.0},
                      {"TX2", 12.0}, {"TY2", 13.0}, {"Selected", true}});
    s.AddRow(*store, {});
    s.AddRow(*store, {{"Length", 2000.0}, {"Width", 1000.0}, {"Quantity", std::int64_t{1}}, {"Price", 10.5}});
    const auto path = tmp / (store->Def().Name + ".xlsx");
    s.services.fileAnswers = {path.string()};
    ASSERT_TRUE(remainder ? s.o.ExportRemainsToExcel() : s.o.ExportWareHouseToExcel());
    EXPECT_EQ(OpenpyxlCells(path),
              "A1='Length'\nB1='Width'\nC1='Quantity'\nD1='Type'\nE1='ThickNess'\nF1='Factory'\n"
              "G1='Position'\nH1='Price'\nI1='Area'\nJ1='Money'\nK1='修边X1'\nL1='修边Y1'\nM1='修边X2'\n"
              "N1='修边Y2'\nA2=3300\nB2=2140\nC2=2\nD2='白玻'\nE2=5\nF2='信义'\nG2='A1'\nH2=40\n"
              "I2=14.124\nJ2=564.96\nK2=10\nL2=11\nM2=12\nN2=13\n"
              "A4=2000\nB4=1000\nC4=1\nH4=10.5\nI4=2\nJ4=21\n");
    // An outside sheet: appended, unselected, area and money computed from
    // the sizes and price; bad rows are named and the reading goes on.
    s.services.Clear();
    ASSERT_TRUE(remainder ? s.o.ReadRemainsExcel(Fixture("order_store.xlsx").string())
                          : s.o.ReadWareHouseExcel(Fixture("order_store.xlsx").string()));
    const auto fields = {"Length", "Width", "Quantity", "Type", "ThickNess", "Factory", "Position", "Price",
                         "Area", "Money", "TX1", "TY1", "TX2", "TY2", "Selected"};
    EXPECT_EQ(s.Rows(*store, fields),
              "3300 2140 2 白玻 5 信义 A1 40   10 11 12 13 True | "
              "2000 1000 1     10.5        | "
              "3300 2140 2 白玻 5 信义 A1 40 14.124 564.96 10 11 12 13 False | "
              "2440 1830 1 灰玻 6 南玻 B2 50 4.4652 223.26 0 0 0 0 False | "
              "1000 1000 1 after eleven 0   0 1 0 0 0 0 0 False | ");
    ASSERT_EQ(s.services.Messages().size(), 1u);
    EXPECT_EQ(s.services.LastMessage(),
              "导入了 3 行库存材料。\n" +
                  ImportLeftOutText(kStoreListName, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    // The exported sheet read back into its own store adds its two valid rows again.
    ASSERT_TRUE(remainder ? s.o.ReadRemainsExcel(path.string()) : s.o.ReadWareHouseExcel(path.string()));
    EXPECT_EQ(store->RecordCount(), 8);
    EXPECT_EQ(s.services.LastMessage(), "导入了 2 行库存材料。");
    s.services.Clear();
  }
}

// A store import is written as a whole or not at all: when the database
// cannot take it (here another connection holds a read lock until the write
// gives up), the store shows what it held and the operator is told why.
TEST(OrderExcel, AStoreImportTheDatabaseRefusesChangesNothing) {
  test::TempFolder tmp;
  Sheet s(tmp / "db");
  ASSERT_TRUE(s.ok);
  s.AddRow(s.m.ADOWareHouseTable, {{"Length", 3300.0}, {"Width", 2140.0}, {"Quantity", std::int64_t{2}}});
  TDatabase reader;
  ASSERT_TRUE(reader.Open(s.m.FileName(), false)) << reader.LastError();
  std::vector<std::vector<TSqlValue>> rows;
  ASSERT_TRUE(reader.Exec("BEGIN"));
  ASSERT_TRUE(reader.Query("SELECT count(*) FROM WareHouse", {}, rows));
  EXPECT_FALSE(s.o.ReadWareHouseExcel(Fixture("order_store.xlsx").string()));
  ASSERT_TRUE(reader.Exec("COMMIT"));
  EXPECT_EQ(s.Rows(s.m.ADOWareHouseTable, {"Length", "Quantity"}), "3300 2 | ");
  ASSERT_TRUE(reader.Query("SELECT count(*) FROM WareHouse", {}, rows));
  EXPECT_EQ(rows.at(0).at(0), TSqlValue{std::int64_t{1}});
  ASSERT_EQ(s.services.Messages().size(), 1u);
  EXPECT_EQ(s.services.LastMessage().rfind(kImportNotStoredText, 0), 0u) << s.services.LastMessage();
  // Once the database takes writes again, the same workbook comes in.
  s.services.Clear();
  EXPECT_TRUE(s.o.ReadWareHouseExcel(Fixture("order_store.xlsx").string()));
  EXPECT_EQ(s.m.ADOWareHouseTable.RecordCount(), 4);
}

// A number of the database as text.
std::string ValueText(const TSqlValue& v) {
  if (const auto* n = std::get_if<std::int64_t>(&v)) return std::to_string(*n);
  if (const auto* d = std::get_if<double>(&v)) return FloatToText(*d);
  return "-";
}

// The store's rows as the database holds them: "No Length" in number order.
std::string StoredStock(TDatabase& db) {
  std::vector<std::vector<TSqlValue>> rows;
  if (!db.Query("SELECT \"No\", \"Length\" FROM WareHouse ORDER BY \"No\", rowid", {}, rows))
    return db.LastError();
  std::string s;
  for (const auto& r : rows) s += ValueText(r[0]) + " " + ValueText(r[1]) + "|";
  return s;
}

// A database that refuses the import's writes (a full disk: it may not grow
// past the pages it has; a database that may only be read): one message says
// that nothing was imported and why, the store is what it was, and the same
// workbook comes in once the database takes writes again.
TEST(OrderExcel, AStoreImportTheDatabaseCannotTakeIsToldOnceAndKeepsNothing) {
  struct Case {
    const char* name;
    const char* refuse;  // what makes the database refuse
    const char* allow;   // what lets it write again
    const char* error;   // the database's reason, in the operator's words
  };
  const Case cases[] = {
      {"full disk", "PRAGMA max_page_count = 1", "PRAGMA max_page_count = 1073741823",
       "磁盘已满，数据库文件不能再写入（错误码 13）"},
      {"read only", "PRAGMA query_only = 1", "PRAGMA query_only = 0", "数据库文件是只读的（错误码 8）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder tmp;
    Sheet s(tmp / "db");
    ASSERT_TRUE(s.ok);
    s.AddRow(s.m.ADOWareHouseTable, {{"Length", 3300.0}, {"Width", 2140.0}, {"Quantity", std::int64_t{2}}});
    // max_page_count never goes below the pages in use: the file stays as large as it is.
    ASSERT_TRUE(s.m.ADOConnection.Exec(c.refuse));
    s.services.Clear();
    EXPECT_FALSE(s.o.ReadWareHouseExcel(Fixture("order_store_long.xlsx").string()));
    ASSERT_EQ(s.services.Messages().size(), 1u);
    EXPECT_EQ(s.services.LastMessage(), std::string(kImportNotStoredText) + c.error);
    EXPECT_EQ(StoredStock(s.m.ADOConnection), "1 3300|");
    EXPECT_EQ(s.Rows(s.m.ADOWareHouseTable, {"No", "Length"}), "1 3300 | ");
    ASSERT_TRUE(s.m.ADOConnection.Exec(c.allow));
    s.services.Clear();
    EXPECT_TRUE(s.o.ReadWareHouseExcel(Fixture("order_store_long.xlsx").string()));
    EXPECT_EQ(s.m.ADOWareHouseTable.RecordCount(), 1600);
    EXPECT_EQ(s.services.LastMessage(), "导入了 1599 行库存材料。\n" + ImportLeftOutText(kStoreListName, {1301}));
  }
}

// Two connections on one database, each with the store as it read it: the
// second import numbers its rows after what the first wrote, not after what
// its own table shows.
TEST(OrderExcel, TwoStoreImportsIntoOneDatabaseNumberWithoutDuplicates) {
  test::TempFolder tmp;
  Sheet first(tmp / "db");
  Sheet second(tmp / "db");
  ASSERT_TRUE(first.ok);
  ASSERT_TRUE(second.ok);
  ASSERT_TRUE(first.o.ReadWareHouseExcel(Fixture("order_store.xlsx").string()));
  ASSERT_TRUE(second.o.ReadWareHouseExcel(Fixture("order_store.xlsx").string()));
  ASSERT_TRUE(first.o.ReadWareHouseExcel(Fixture("order_store.xlsx").string()));
  EXPECT_EQ(StoredStock(first.m.ADOConnection),
            "1 3300|2 2440|3 1000|4 3300|5 2440|6 1000|7 3300|8 2440|9 1000|");
}

TEST(OrderExcel, FilesThatAreNoWorkbookChangeNothingAndAFailedWriteIsReported) {
  test::TempFolder tmp;
  Sheet t(tmp / "db");
  ASSERT_TRUE(t.ok);
  t.AddRow(t.m.ADOUsePeiceTable, {{"Length", 100.0}, {"Width", 100.0}, {"Quantity", std::int64_t{1}}});
  std::ofstream(tmp / "text.xlsx") << "Length\tWidth\n1\t1\n";
  for (const std::filesystem::path& p : {tmp / "text.xlsx", tmp / "missing.xlsx", Fixture("truncated.xlsx")}) {
    SCOPED_TRACE(p.string());
    t.services.Clear();
    EXPECT_FALSE(t.o.ReadPiecesExcel(p.string()));
    EXPECT_FALSE(t.o.ReadLabelledExcel(p.string()));
    EXPECT_FALSE(t.o.ReadWareHouseExcel(p.string()));
    ASSERT_EQ(t.services.Messages().size(), 3u);
    EXPECT_EQ(t.services.LastMessage().rfind("请选择EXCEL(.XLS)电子表格文件!", 0), 0u);
    EXPECT_EQ(t.m.ADOUsePeiceTable.RecordCount(), 1);
    EXPECT_EQ(t.m.ADOWareHouseTable.RecordCount(), 0);
  }
  // A file that cannot be written: the Excel message, no success, nothing left behind.
  t.services.Clear();
  t.services.fileAnswers = {(tmp / "no" / "such" / "x.xlsx").string()};
  EXPECT_FALSE(t.o.ExportPiecesToExcel());
  ASSERT_EQ(t.services.Messages().size(), 1u);
  EXPECT_EQ(t.services.Messages()[0].title, "数据导出错误");
  // No Excel is involved: the message says that the file was not written and why.
  EXPECT_EQ(t.services.LastMessage(), "文件没有保存：" + (tmp / "no" / "such" / "x.xlsx").string() + "\n文件夹不存在");
  // Cancelled dialogs do nothing.
  t.services.Clear();
  EXPECT_FALSE(t.o.ExportRemainsToExcel());
  EXPECT_FALSE(t.o.ImportPiecesFromExcel());
  EXPECT_TRUE(t.services.Messages().empty());
}

}  // namespace
}  // namespace vetrix
