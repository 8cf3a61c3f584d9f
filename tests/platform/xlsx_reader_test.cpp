// The workbook reader on files written by openpyxl (tests/data/xlsx/make_fixtures.py)
// and on broken, hostile and oversized workbooks.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "common/PeakMemory.h"
#include "common/ShellOutput.h"
#include "common/TempFolder.h"
#include "platform/TextFile.h"
#include "platform/XlsxReader.h"
#include "platform/XlsxWriter.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

std::filesystem::path Fixture(const std::string& name) {
  return std::filesystem::path(VETRIX_TEST_DATA_DIR) / "xlsx" / name;
}

struct TCellCase {
  int row, column;
  const char* text;
};

// The same cells whether the texts sit in the shared string table or inline;
// only the first sheet is read.
TEST(XlsxReader, FirstSheetValuesWithSharedOrInlineTexts) {
  const TCellCase cases[] = {
      {1, 1, "X"},    {1, 2, "Y"},     {1, 3, "备注"}, {1, 4, ""},  {1, 5, "TRUE"},
      {2, 1, "0"},    {2, 2, "0"},     {2, 3, "起点"}, {3, 1, "100.5"}, {3, 2, "20"},
      {3, 3, ""},     {4, 1, ""},      {5, 1, "300"},  {5, 2, "-12.25"}, {5, 3, "终点"},
      {7, 4, "0.3"},  {8, 1, ""},      {0, 1, ""},     {1, 0, ""},
  };
  for (const char* file : {"grid.xlsx", "grid_shared.xlsx"}) {
    SCOPED_TRACE(file);
    const TXlsxReadResult r = ReadXlsxFirstSheet(Fixture(file));
    ASSERT_EQ(r.Status, TXlsxStatus::Ok) << r.Message;
    for (const auto& c : cases)
      EXPECT_EQ(r.Sheet.Text(c.row, c.column), c.text) << c.row << "," << c.column;
    EXPECT_EQ(r.Sheet.LastRow(), 7);
    EXPECT_EQ(r.Sheet.CellCount(), 13u);
  }
}

// Rich-text runs without their phonetic run, a formula's string result, an
// error code, and cells and rows whose reference is left out.
TEST(XlsxReader, RunsFormulaResultsAndCellsWithoutReferences) {
  const TXlsxReadResult r = ReadXlsxFirstSheet(Fixture("inline.xlsx"));
  ASSERT_EQ(r.Status, TXlsxStatus::Ok) << r.Message;
  const TCellCase cases[] = {
      {1, 1, "长度"}, {1, 2, "宽度"}, {2, 1, "1200"}, {2, 2, "600.5"},
      {2, 3, "1200x"}, {2, 4, "#N/A"}, {4, 2, "客户甲"}, {4, 3, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(r.Sheet.Text(c.row, c.column), c.text) << c.row << "," << c.column;
}

// Workbooks with formulas and dates, saved by a spreadsheet program that
// stores each formula's result (.xlsx and .xls) and by one that does not: a
// formula is read by its stored result or marked as having none; a cell shown
// as a date, a plain one or a formula's, reads as the date.
TEST(XlsxReader, FormulaResultsAndDatesInBothWorkbookForms) {
  struct TFormulaCase {
    int row, column;
    const char* text;
    bool date, noResult;
  };
  const TFormulaCase calculated[] = {
      {3, 1, "1200", false, false},         {3, 2, "400.5", false, false},
      {3, 3, "2", false, false},            {4, 4, "客户", false, false},
      {5, 1, "2024-05-17", true, false},    {6, 4, "2024-05-17", true, false},
      {6, 8, "2023-12-31", true, false},    {7, 1, "#DIV/0!", false, false},
      {7, 2, "100", false, false},          {6, 1, "800", false, false},
  };
  for (const char* file : {"order_formulas.xlsx", "order_formulas.xls"}) {
    SCOPED_TRACE(file);
    const TXlsxReadResult r = ReadXlsxFirstSheet(Fixture(file));
    ASSERT_EQ(r.Status, TXlsxStatus::Ok) << r.Message;
    for (const auto& c : calculated) {
      EXPECT_EQ(r.Sheet.Text(c.row, c.column), c.text) << c.row << "," << c.column;
      EXPECT_EQ(r.Sheet.IsDate(c.row, c.column), c.date) << c.row << "," << c.column;
      EXPECT_FALSE(r.Sheet.NoResult(c.row, c.column)) << c.row << "," << c.column;
    }
    EXPECT_EQ(r.Sheet.LastRow(), 7);
  }
  const TFormulaCase uncalculated[] = {
      {3, 1, "", false, true},  {3, 2, "", false, true},  {3, 3, "", false, true},
      {4, 4, "", false, true},  {6, 8, "", false, true},  {7, 1, "", false, true},
      {4, 1, "700", false, false}, {6, 4, "2024-05-17", true, false}, {3, 4, "华东", false, false},
  };
  const TXlsxReadResult r = ReadXlsxFirstSheet(Fixture("order_formulas_openpyxl.xlsx"));
  ASSERT_EQ(r.Status, TXlsxStatus::Ok) << r.Message;
  for (const auto& c : uncalculated) {
    EXPECT_EQ(r.Sheet.Text(c.row, c.column), c.text) << c.row << "," << c.column;
    EXPECT_EQ(r.Sheet.IsDate(c.row, c.column), c.date) << c.row << "," << c.column;
    EXPECT_EQ(r.Sheet.NoResult(c.row, c.column), c.noResult) << c.row << "," << c.column;
  }
  // An Excel 5/95 workbook: numbers by their results; a text result, in a
  // code page that is not read, is marked rather than read wrong.
  const TXlsxReadResult old = ReadXlsxFirstSheet(Fixture("order_formulas_biff5.xls"));
  ASSERT_EQ(old.Status, TXlsxStatus::Ok) << old.Message;
  const TFormulaCase biff5[] = {
      {3, 1, "1200", false, false}, {3, 2, "400.5", false, false}, {3, 3, "2", false, false},
      {3, 4, "east", false, false}, {4, 1, "700", false, false},   {4, 4, "", false, true},
  };
  for (const auto& c : biff5) {
    EXPECT_EQ(old.Sheet.Text(c.row, c.column), c.text) << c.row << "," << c.column;
    EXPECT_EQ(old.Sheet.NoResult(c.row, c.column), c.noResult) << c.row << "," << c.column;
  }
}

// Day counts of both calendars as date texts: the 1900 calendar's days before
// its 29 February, times of day, and values that are no date.
TEST(XlsxReader, SerialDatesAsTexts) {
  struct TSerialCase {
    double serial;
    bool from1904;
    const char* text;
  };
  const TSerialCase cases[] = {
      {45429, false, "2024-05-17"},          {45429.75, false, "2024-05-17 18:00:00"},
      {1, false, "1900-01-01"},              {59, false, "1900-02-28"},
      {61, false, "1900-03-01"},             {0.5, false, "12:00:00"},
      {0, true, "1904-01-01"},               {43967, true, "2024-05-17"},
      {2958465, false, "9999-12-31"},        {2958466, false, "2958466"},
      {-1, false, "-1"},
  };
  for (const auto& c : cases) EXPECT_EQ(SerialDateText(c.serial, c.from1904), c.text) << c.serial;
}

struct TBadCase {
  const char* name;
  const char* file;  // fixture, or "" for the bytes below
  std::string bytes;
  TXlsxStatus status;
};

TEST(XlsxReader, BrokenOrHostileFilesGiveAStatusAndNoCells) {
  test::TempFolder tmp;
  const TBadCase cases[] = {
      {"missing", "", "", TXlsxStatus::CannotOpen},
      {"plain text", "", "Length\tWidth\n1200\t600\n", TXlsxStatus::NotWorkbook},
      {"empty file", "", std::string(), TXlsxStatus::NotWorkbook},
      {"zip without workbook", "no_workbook.xlsx", "", TXlsxStatus::NotWorkbook},
      {"cut off", "truncated.xlsx", "", TXlsxStatus::NotWorkbook},
      {"entity declared", "entity.xlsx", "", TXlsxStatus::NotWorkbook},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::path p;
    if (*c.file) {
      p = Fixture(c.file);
    } else {
      p = tmp / (std::string(c.name) + ".xlsx");
      if (c.status != TXlsxStatus::CannotOpen) std::ofstream(p, std::ios::binary) << c.bytes;
    }
    const TXlsxReadResult r = ReadXlsxFirstSheet(p);
    EXPECT_EQ(r.Status, c.status) << r.Message;
    EXPECT_FALSE(r.Message.empty());
    EXPECT_EQ(r.Sheet.CellCount(), 0u);
  }
}

TEST(XlsxReader, EachLimitIsEnforced) {
  struct TLimitCase {
    const char* name;
    TXlsxLimits limits;
    TXlsxStatus status;
  };
  TXlsxLimits file, part, cells, rows;
  file.MaxFileBytes = 1000;
  part.MaxPartBytes = 500;  // the sheet part is about 1 KB unpacked
  cells.MaxCells = 12;      // the sheet holds 13
  rows.MaxRow = 6;          // a cell sits in row 7
  const TLimitCase cases[] = {
      {"file", file, TXlsxStatus::TooLarge},
      {"part", part, TXlsxStatus::TooLarge},
      {"cells", cells, TXlsxStatus::TooLarge},
      {"rows", rows, TXlsxStatus::TooLarge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TXlsxReadResult r = ReadXlsxFirstSheet(Fixture("grid_shared.xlsx"), c.limits);
    EXPECT_EQ(r.Status, c.status) << r.Message;
    EXPECT_EQ(r.Sheet.CellCount(), 0u);
  }
  // A long text is cut at the limit, on a character boundary.
  TXlsxLimits text;
  text.MaxTextLength = 1;
  const TXlsxReadResult r = ReadXlsxFirstSheet(Fixture("grid_shared.xlsx"), text);
  ASSERT_EQ(r.Status, TXlsxStatus::Ok) << r.Message;
  EXPECT_EQ(r.Sheet.Text(1, 3), "备");
}

// What /usr/bin/python3 prints for a script given the file.
std::string Python(const std::string& script, const std::filesystem::path& file) {
  return test::ShellOutput("/usr/bin/python3 -c \"" + script + "\" '" + file.string() + "' 2>&1");
}

std::string Hex(const std::string& s) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Texts with characters a workbook stores as "_xHHHH_" escapes, and texts
// that look like escapes: written by the program, the program's reader reads
// them as they were typed, and openpyxl finds them stored as the format
// defines. (openpyxl 3.0 decodes no escape but the escaped underscore
// "_x005F_", so it shows the others as they are stored.)
TEST(XlsxEscapes, TextsComeBackThroughOpenpyxlAndTheReader) {
  struct TCase {
    std::string text;
    std::string openpyxlSees;
  };
  const TCase cases[] = {
      {"行1\r\n行2", "行1_x000D_\n行2"},
      {"行1\r行2", "行1_x000D_行2"},
      {"a\x01" "b\x0B" "c\x1F" "d", "a_x0001_b_x000B_c_x001F_d"},
      {"_x0041_客户", "_x0041_客户"},
      {"literal _x000D_ text", "literal _x000D_ text"},
      {"_x00zz_ and _x12_", "_x00zz_ and _x12_"},
      {"tab\tand\nline", "tab\tand\nline"},
      {"喆😀", "喆😀"},
      {"x\xEF\xBF\xBEy", "x_xFFFE_y"},
      {"__x0041__", "__x0041__"},
  };
  test::TempFolder tmp;
  const auto file = tmp / "escapes.xlsx";
  TXlsxBook book;
  int row = 0;
  for (const TCase& c : cases) book.Text(++row, 1, c.text);
  std::string error;
  ASSERT_TRUE(book.Save(file.string(), &error)) << error;

  const TXlsxReadResult r = ReadXlsxFirstSheet(file);
  ASSERT_EQ(r.Status, TXlsxStatus::Ok) << r.Message;
  std::string expected;
  row = 0;
  for (const TCase& c : cases) {
    EXPECT_EQ(r.Sheet.Text(++row, 1), c.text) << row;
    expected += Hex(c.openpyxlSees) + "\n";
  }
  EXPECT_EQ(Python("import sys, openpyxl\n"
                   "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                   "for (v,) in ws.iter_rows(values_only=True): print(v.encode('utf-8').hex())",
                   file),
            expected);
}

// A NUL, which no text of the program holds, is left out of the written cell;
// the rest of the text is written (the library takes C strings).
TEST(XlsxEscapes, ANulIsLeftOutNotTheRestOfTheText) {
  test::TempFolder tmp;
  const auto file = tmp / "nul.xlsx";
  TXlsxBook book;
  book.Text(1, 1, std::string("a\0b\x01" "c\0", 6));
  std::string error;
  ASSERT_TRUE(book.Save(file.string(), &error)) << error;
  const TXlsxReadResult r = ReadXlsxFirstSheet(file);
  ASSERT_EQ(r.Status, TXlsxStatus::Ok) << r.Message;
  EXPECT_EQ(r.Sheet.Text(1, 1), "ab\x01" "c");
  EXPECT_EQ(Python("import sys, openpyxl\n"
                   "print(openpyxl.load_workbook(sys.argv[1]).worksheets[0]['A1'].value)",
                   file),
            "ab_x0001_c\n");
}

TEST(XlsxEscapes, DecodedAsTheFormatDefinesThem) {
  const std::pair<const char*, const char*> cases[] = {
      {"_x000D_", "\r"},
      {"行1_x000D_\n行2", "行1\r\n行2"},
      {"_x005F_x0041_客户", "_x0041_客户"},  // as a spreadsheet program re-saves "_x0041_客户"
      {"_x0041__x0042_", "AB"},
      {"_xd83d__xde00_", "😀"},            // a surrogate pair
      {"_xD83D_x", "\xEF\xBF\xBDx"},       // half a pair
      {"_x0000_a", "a"},
      {"_X0041_ _x041_ _x00411_", "_X0041_ _x041_ _x00411_"},
      {"x_", "x_"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(DecodeXlsxEscapes(in), out) << in;
}

// A part whose bytes are not UTF-8 refuses the workbook: a bad byte taken into
// a text ends up in files that no longer read back.
TEST(XlsxReader, PartsThatAreNotUtf8RefuseTheWorkbook) {
  const TXlsxReadResult r = ReadXlsxFirstSheet(Fixture("customer_ff.xlsx"));
  EXPECT_EQ(r.Status, TXlsxStatus::NotWorkbook);
  EXPECT_NE(r.Message.find("UTF-8"), std::string::npos) << r.Message;
  EXPECT_EQ(r.Sheet.CellCount(), 0u);
}

// A small workbook may unpack to a sheet of millions of empty elements or
// shared strings (tests/data/xlsx/make_codec_fixtures.py): the sheet is read as
// a stream and stays small; a table of more texts than cells can hold is
// refused and says why.
TEST(XlsxReader, SmallFilesThatUnpackHugeStayWithinMemory) {
  const auto cells = Fixture("empty_cells.xlsx");
  const auto texts = Fixture("empty_texts.xlsx");
  ASSERT_LT(std::filesystem::file_size(cells), 1u << 20);
  ASSERT_LT(std::filesystem::file_size(texts), 1u << 20);

  TXlsxReadResult r;
  std::size_t peak = test::PeakMemoryGrowth([&] { r = ReadXlsxFirstSheet(cells); });
  ASSERT_EQ(r.Status, TXlsxStatus::Ok) << r.Message;
  EXPECT_EQ(r.Sheet.CellCount(), 1u);
  EXPECT_EQ(r.Sheet.Text(9999, 1), "x");
  EXPECT_LT(peak, 1u << 30);

  peak = test::PeakMemoryGrowth([&] { r = ReadXlsxFirstSheet(texts); });
  EXPECT_EQ(r.Status, TXlsxStatus::TooLarge);
  EXPECT_NE(r.Message.find("共享文本超过"), std::string::npos) << r.Message;
  EXPECT_LT(peak, 1u << 30);
}

// An Excel 97-2003 workbook (.xls) is read through the same interface, with
// the same bounds; a file that only starts like one is no workbook.
TEST(XlsxReader, AnXlsWorkbookReadsThroughTheSameInterfaceAndBounds) {
  const TXlsxReadResult r = ReadXlsxFirstSheet(Fixture("order_pieces.xls"));
  ASSERT_EQ(r.Status, TXlsxStatus::Ok) << r.Message;
  EXPECT_EQ(r.Sheet.Text(1, 1), "订单1");
  EXPECT_EQ(r.Sheet.Text(2, 4), "客户名称");
  EXPECT_EQ(r.Sheet.Text(3, 1), "1200");
  EXPECT_EQ(r.Sheet.Text(3, 10), "1.92");
  EXPECT_EQ(r.Sheet.Text(4, 1), "500.5");
  EXPECT_EQ(r.Sheet.Text(5, 4), "after");
  EXPECT_EQ(r.Sheet.LastRow(), 5);
  EXPECT_EQ(r.Sheet.CellCount(), 29u);
  TXlsxLimits few;
  few.MaxCells = 5;
  EXPECT_EQ(ReadXlsxFirstSheet(Fixture("order_pieces.xls"), few).Status, TXlsxStatus::TooLarge);
  TXlsxLimits small;
  small.MaxFileBytes = 1000;
  EXPECT_EQ(ReadXlsxFirstSheet(Fixture("order_pieces.xls"), small).Status, TXlsxStatus::TooLarge);
  TXlsxLimits shortTexts;
  shortTexts.MaxTextLength = 2;
  EXPECT_EQ(ReadXlsxFirstSheet(Fixture("order_pieces.xls"), shortTexts).Sheet.Text(2, 4), "客户");
  test::TempFolder tmp;
  std::string bytes = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
  bytes += std::string(600, 'x');
  ASSERT_TRUE(WriteFileAtomic(tmp / "fake.xls", bytes));
  const TXlsxReadResult fake = ReadXlsxFirstSheet(tmp / "fake.xls");
  EXPECT_EQ(fake.Status, TXlsxStatus::NotWorkbook);
  EXPECT_EQ(fake.Sheet.CellCount(), 0u);
  // A damaged workbook on which the .xls library itself breaks (it frees a
  // pointer it never allocated, which ended the whole program) is refused the
  // same way, and the next workbook still reads.
  const TXlsxReadResult damaged = ReadXlsxFirstSheet(Fixture("damaged_compound_file.xls"));
  EXPECT_EQ(damaged.Status, TXlsxStatus::NotWorkbook);
  EXPECT_EQ(damaged.Sheet.CellCount(), 0u);
  EXPECT_EQ(ReadXlsxFirstSheet(Fixture("order_pieces.xls")).Sheet.CellCount(), 29u);
}

}  // namespace
}  // namespace vetrix
