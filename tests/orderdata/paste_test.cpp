// Splitting a line of TAB-separated values, as piece rows copied from a
// spreadsheet arrive on the clipboard, and the rows of such a text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Application.h"
#include "common/TempFolder.h"
#include "orderdata/Operater.h"
#include "orderdata/Use_Module.h"
#include "common/FakeServices.h"

namespace vetrix {
namespace {

// Every field of a line, taken as the paste takes them.
std::vector<std::string> Fields(std::string_view line) {
  std::vector<std::string> out;
  std::string field;
  for (int pos = 1; pos <= static_cast<int>(line.size());) {
    NextTabField(line, pos, field);
    out.push_back(field);
  }
  return out;
}

TEST(NextTabField, SplitsAtEveryTab) {
  struct Case {
    const char* line;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"1200\t800\t3", {"1200", "800", "3"}},
      {"a\t\tb", {"a", "", "b"}},
      {"\tx", {"", "x"}},
      {"1200\t", {"1200"}},  // the TAB at the end opens no field
      {"王五\t备注 1", {"王五", "备注 1"}},
      {"", {}},
      // Cells quoted as spreadsheets quote a cell holding a TAB, a line break
      // or a quote; a quote that does not quote a cell is a character of it.
      {"1200\t\"华东\n玻璃\"\t3", {"1200", "华东\n玻璃", "3"}},
      {"\"a\tb\"\t\"x\"\"y\"\"\"", {"a\tb", "x\"y\""}},
      {"\"\"\t\"\"\"\"", {"", "\""}},
      {"12\"\t\"A\" 型\t\"开\t\"a\"\"", {"12\"", "\"A\" 型", "\"开", "\"a\"\""}},
  };
  for (const Case& c : cases) EXPECT_EQ(Fields(c.line), c.fields) << c.line;
}

TEST(NextTabField, LeavesThePositionAfterTheTab) {
  std::string field;
  int pos = 6;
  NextTabField("1200\t800\t3", pos, field);
  EXPECT_EQ(field, "800");
  EXPECT_EQ(pos, 10);
  NextTabField("1200\t800\t3", pos, field);
  EXPECT_EQ(field, "3");
  EXPECT_EQ(pos, 12);  // past the end
}


// "customer|remark" of every pasted piece, in number order.
std::string CustomersAndRemarks(TDataSet& t) {
  t.SetSort("No");
  std::string s;
  for (t.First(); !t.Eof(); t.Next())
    if (!t.IsNull("Length"))
      s += t.AsString("Length") + ":" + t.AsString("Custmer") + "|" + t.AsString("Remark") + "; ";
  return s;
}

// The rows of a copied range as spreadsheets write them: a cell holding a
// line break, a TAB or a quote is quoted (quotes inside doubled) and stays one
// cell of its row, whatever ends the lines; a row left out is named by its
// row in the range. A quote that quotes no cell is kept as written.
TEST(ClipboardPaste, QuotedCellsAreTakenAsTheSpreadsheetWroteThem) {
  struct Case {
    const char* name;
    std::string clipboard;
    std::string pieces;   // length:customer|remark of each piece
    std::string message;  // "" for none
  };
  const std::string skipped = kPasteSkippedText;
  const Case cases[] = {
      {"line break, TAB and quote in cells",
       "1200\t800\t3\t\"华东\n玻璃\"\r\n600\t400\t2\t\"A\tB\"\t\t\t\t\"12\"\"高\"\r\n",
       "1200:华东 玻璃|; 600:A\tB|12\"高; ", ""},
      {"CR LF in a cell, LF between rows, no end after the last",
       "1200\t800\t3\t\"行1\r\n行2\"\n600\t400\t2\t\"\"\"王\"\"\"", "1200:行1 行2|; 600:\"王\"|; ", ""},
      {"a row after a cell of three lines is named by its row",
       "长度\t宽度\t数量\t客户名称\n1200\t800\t3\t\"a\nb\nc\"\nabc\t1\t1\n600\t400\t2\n",
       "1200:a b c|; 600:|; ", skipped + "3"},
      {"quoted sizes", "\"1200\"\t\"800\"\t\"3\"\n", "1200:|; ", ""},
      {"quotes that quote no cell",
       "1200\t800\t3\t12\"x\n600\t400\t2\t\"A\" 型\n500\t300\t1\t\"开\n",
       "1200:12\"x|; 600:\"A\" 型|; 500:\"开|; ", ""},
      {"an open quote reaches the quote that closes it",
       "1200\t800\t3\t\"华东\n600\t400\t2\"\n500\t300\t1\n", "1200:华东 600\t400\t2|; 500:|; ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder tmp;
    FakeServices services;
    TApplication app;
    app.services = &services;
    app.workFolder = tmp.path();
    TUse_Module m{app};
    ASSERT_TRUE(m.DataModuleCreate(tmp.path()));
    TOperater o{app, m};
    services.clipboard = c.clipboard;
    ASSERT_TRUE(o.PastePieces()) << services.LastMessage();
    EXPECT_EQ(CustomersAndRemarks(m.ADOUsePeiceTable), c.pieces);
    EXPECT_EQ(services.Messages().empty() ? std::string() : services.LastMessage(), c.message);
  }
}

}  // namespace
}  // namespace vetrix
