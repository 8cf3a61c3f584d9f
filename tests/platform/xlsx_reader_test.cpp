// The workbook reader on files written by openpyxl (tests/data/xlsx/make_fixtures.py)
// and on broken, hostile and oversized workbooks.
#include <gtest/gtest.h>

#include <fstream>

#include "common/TempFolder.h"
#include "platform/XlsxReader.h"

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

}  // namespace
}  // namespace vetrix
