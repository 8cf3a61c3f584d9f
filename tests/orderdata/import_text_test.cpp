// The order imports and exports on texts: files whose bytes are not what they
// declare, that are not well-formed, or that carry characters a format stores
// in its own way. A refused file names why and changes nothing; what is
// written reads back as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/Application.h"
#include "common/TempFolder.h"
#include "orderdata/Operater.h"
#include "orderdata/Use_Module.h"
#include "common/FakeServices.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

using Fields = std::vector<std::pair<const char*, TFieldValue>>;

std::filesystem::path Fixture(const char* folder, const char* name) {
  return std::filesystem::path(VETRIX_TEST_DATA_DIR) / folder / name;
}

struct Sheet {
  explicit Sheet(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    app.services = &services;
    app.workFolder = folder;
    ok = m.DataModuleCreate(folder);
    o.MakeStockNodePool();
    app.SheetHeader.ProductionDate = "2026-12-10";
  }
  void AddPiece(const Fields& fields) {
    TDataSet& t = m.ADOUsePeiceTable;
    t.Last();
    ASSERT_TRUE(t.Append());
    ASSERT_TRUE(t.Edit());
    for (const auto& [name, value] : fields) ASSERT_TRUE(t.SetValue(name, value)) << name;
    ASSERT_TRUE(t.Post()) << t.LastError();
  }
  // "Length x Width x Quantity customer [remark]" of every given piece row.
  std::string Pieces() {
    TDataSet& t = m.ADOUsePeiceTable;
    t.SetSort("No");
    std::string s;
    for (t.First(); !t.Eof(); t.Next()) {
      if (t.IsNull("Length")) continue;
      s += t.AsString("Length") + "x" + t.AsString("Width") + "x" + t.AsString("Quantity") +
           t.AsString("Custmer") + "[" + t.AsString("Remark") + "] ";
    }
    return s;
  }

  FakeServices services;
  TApplication app;
  TUse_Module m{app};
  TOperater o{app, m};
  bool ok = false;
};

// Each refused file shows one message that names why, and the order stays.
TEST(ImportTexts, FilesNotInTheirEncodingOrNotWellFormedChangeNothing) {
  struct TCase {
    const char* what;
    std::filesystem::path file;
    bool (*read)(TOperater&, const std::string&);
    const char* why;
  };
  const TCase cases[] = {
      {"UTF-8 under a GB2312 declaration", Fixture("xml", "gb2312_declared_utf8.xml"),
       [](TOperater& o, const std::string& p) { return o.ReadPartnerOrder(p); }, "GB2312"},
      {"control characters by reference", Fixture("xml", "control_reference.xml"),
       [](TOperater& o, const std::string& p) { return o.ReadXml(p); }, "xmlParseCharRef"},
      {"an undefined entity", Fixture("xml", "undefined_entity.xml"),
       [](TOperater& o, const std::string& p) { return o.ReadXml(p); }, "nope"},
      {"a customer ending in the byte 0xFF", Fixture("xlsx", "customer_ff.xlsx"),
       [](TOperater& o, const std::string& p) { return o.ReadPiecesExcel(p); }, "UTF-8"},
  };
  test::TempFolder tmp;
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    Sheet s(tmp / ("db" + std::to_string(++n)));
    ASSERT_TRUE(s.ok);
    s.app.SheetHeader.SheetName = "原单";
    s.AddPiece({{"Length", 1000.0}, {"Width", 500.0}, {"Quantity", std::int64_t{1}},
                {"Custmer", std::string("甲")}});
    const std::string before = s.Pieces();
    EXPECT_FALSE(c.read(s.o, c.file.string()));
    ASSERT_EQ(s.services.Messages().size(), 1u);
    EXPECT_NE(s.services.LastMessage().find(c.why), std::string::npos) << s.services.LastMessage();
    EXPECT_EQ(s.Pieces(), before);
    EXPECT_EQ(s.app.SheetHeader.SheetName, "原单");
  }
}

// Remarks with line ends of every kind, characters XML cannot hold and texts
// that look like workbook escapes: the own XML file is well-formed for
// xmllint and reads back as the order held it, the piece workbook reads back
// the same. An order text is one line (a line break is held as a blank, as the
// work sheet writes it) without the control characters XML cannot hold.
TEST(ImportTexts, RemarksComeBackThroughTheOwnXmlAndThePieceWorkbook) {
  const std::pair<std::string, std::string> remarks[] = {
      {"行1\r\n行2", "行1 行2"},
      {"行1\r行2", "行1 行2"},
      {"a\x01" "b\x0B" "c\x1F" "d", "abcd"},
      {"_x0041_客户 _x000D_", "_x0041_客户 _x000D_"},
      {"喆😀 &nope;", "喆😀 &nope;"},
  };
  test::TempFolder tmp;
  Sheet s(tmp / "db");
  ASSERT_TRUE(s.ok);
  std::string expected;
  for (const auto& [remark, back] : remarks) {
    s.AddPiece({{"Length", 1000.0}, {"Width", 500.0}, {"Quantity", std::int64_t{1}},
                {"Custmer", remark}, {"Remark", remark}});
    expected += "1000x500x1" + back + "[" + back + "] ";
  }
  const auto xml = tmp / "order.xml";
  std::string error;
  ASSERT_TRUE(s.o.WriteXml(xml.string(), &error)) << error;
  EXPECT_EQ(std::system(("xmllint --noout '" + xml.string() + "'").c_str()), 0);
  Sheet t(tmp / "db2");
  ASSERT_TRUE(t.ok);
  ASSERT_TRUE(t.o.ReadXml(xml.string()));
  ASSERT_EQ(t.services.Messages().size(), 1u);
  EXPECT_EQ(t.services.LastMessage(), "导入了 5 行订单材料。");
  EXPECT_EQ(t.Pieces(), expected);

  // The workbook export carries the customer and the remark as well.
  const auto book = tmp / "pieces.xlsx";
  t.services.fileAnswers.push_back(book.string());
  ASSERT_TRUE(t.o.ExportPiecesToExcel());
  Sheet u(tmp / "db3");
  ASSERT_TRUE(u.ok);
  ASSERT_TRUE(u.o.ReadPiecesExcel(book.string()));
  EXPECT_EQ(u.Pieces(), expected);
}

}  // namespace
}  // namespace vetrix
