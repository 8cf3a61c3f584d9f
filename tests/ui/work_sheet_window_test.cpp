#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <fstream>
#include <iterator>

#include "UiFixture.h"
#include "app/Application.h"
#include "orderdata/Use_Module.h"
#include "platform/DataSet.h"
#include "platform/TextCodec.h"
#include "ui/InputData.h"
#include "ui/Program.h"

namespace vetrix {
namespace {

void AddRow(TDataSet& ds, const std::vector<std::pair<const char*, const char*>>& fields) {
  ds.Last();
  ASSERT_TRUE(ds.Append()) << ds.LastError();
  ASSERT_TRUE(ds.Edit()) << ds.LastError();
  for (const auto& [field, text] : fields) EXPECT_TRUE(ds.SetString(field, text)) << field;
  ASSERT_TRUE(ds.Post()) << ds.LastError();
}

// "Length x Width x Quantity Grid_L" of every given piece row in number order.
std::string Pieces(TDataSet& t) {
  t.SetSort("No");
  std::string s;
  for (t.First(); !t.Eof(); t.Next())
    if (!t.IsNull("Length"))
      s += t.AsString("Length") + "x" + t.AsString("Width") + "x" + t.AsString("Quantity") + "/" +
           t.AsString("Grid_L") + " ";
  return s;
}

// The real program: New, Save, Open of .wst files with the pieces and sheets of the tables.
TEST(WorkSheetWindow, FileMenuSavesAndOpensTheTables) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* w = program.DataInput();
  test::Settle();
  ASSERT_NE(program.Use_Module(), nullptr);
  TDataSet& pieces = program.Use_Module()->ADOUsePeiceTable;
  TDataSet& sheets = program.Use_Module()->ADOMetalTable;
  AddRow(sheets, {{"Selected", "1"}, {"Length", "3300"}, {"Width", "2140"}, {"Quantity", "20"},
                  {"ThickNess", "5"}, {"Type", "白玻"}});
  AddRow(pieces, {{"Custmer", "华东门窗"}, {"Length", "1000"}, {"Width", "500"}, {"Quantity", "2"}});
  AddRow(pieces, {{"Length", "500"}, {"Width", "1000"}, {"Quantity", "3"}});
  AddRow(pieces, {{"Length", "400"}, {"Width", "400"}, {"Quantity", "1"}, {"Shape", "圆"},
                  {"ShapeID", "1"}, {"Grid_L", "1"}});
  w->Control<QLineEdit>("Edit1")->setText(QString::fromUtf8("订单1"));
  // The default grinding goes into the plain rows at once; the special shape keeps its own.
  w->Control<QLineEdit>("Edit2")->setText("2");
  EXPECT_EQ(Pieces(pieces), "1000x500x2/2 500x1000x3/2 400x400x1/1 ");
  // A row of its own grinding, which the file must bring back as it was.
  pieces.Locate({{"No", std::int64_t{2}}});
  pieces.Edit();
  pieces.SetFloat("Grid_L", 3);
  pieces.Post();

  const std::string path = (f.tmp / "订单1.wst").string();
  f.fake.fileAnswers = {path};
  w->Action("N4")->trigger();
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")), Utf8ToGbk("订单1"));
  EXPECT_NE(bytes.find(Utf8ToGbk("华东门窗")), std::string::npos);
  EXPECT_FALSE(App().WorkSheet.Modified);
  EXPECT_EQ(program.Use_Module()->ADOManagerTable.RecordCount(), 1);

  // 尺寸归类 adds up the equal sizes.
  emit w->Control<QPushButton>("Button19")->clicked();
  EXPECT_EQ(Pieces(pieces), "1000x500x5/2 400x400x1/1 ");

  // New empties the tables (after No to the question); Open brings the file back.
  f.fake.yesNoCancelAnswers = {0};
  w->Action("N1")->trigger();
  EXPECT_EQ(Pieces(pieces), "");
  EXPECT_EQ(w->Control<QLineEdit>("Edit1")->text(), "");
  f.fake.fileAnswers = {path};
  w->Action("N2")->trigger();
  EXPECT_EQ(Pieces(pieces), "1000x500x2/2 500x1000x3/3 400x400x1/1 ");
  EXPECT_EQ(w->Control<QLineEdit>("Edit1")->text(), QString::fromUtf8("订单1"));
  EXPECT_EQ(w->Control<QLineEdit>("Edit2")->text(), "2");
  sheets.First();
  EXPECT_EQ(sheets.AsString("Type"), "白玻");
  EXPECT_FALSE(App().WorkSheet.Modified);

  // Cancel on the question of a modified work sheet: New changes nothing.
  w->Control<QLineEdit>("Edit5")->setText("x");
  f.fake.yesNoCancelAnswers = {-1};
  w->Action("N1")->trigger();
  EXPECT_EQ(Pieces(pieces), "1000x500x2/2 500x1000x3/3 400x400x1/1 ");
  EXPECT_EQ(w->Control<QLineEdit>("Edit1")->text(), QString::fromUtf8("订单1"));

  // "选用" of the common sizes: a selected size becomes a piece row.
  AddRow(program.Use_Module()->ADOSmallTable,
         {{"Selected", "1"}, {"Length", "600"}, {"Width", "400"}, {"Quantity", "2"}});
  emit w->Control<QPushButton>("Button25")->clicked();
  EXPECT_NE(Pieces(pieces).find("600x400x2/"), std::string::npos) << Pieces(pieces);

  App().WorkSheet.Modified = false;
  f.fake.yesNoCancelAnswers = {0};  // No: a row left in edit is not saved either
  // A cell left holding a value it refused keeps the program: the loop ends anyway.
  QTimer::singleShot(0, w, [w] {
    w->close();
    if (w->isVisible()) QCoreApplication::quit();
  });
  QApplication::exec();
}

}  // namespace
}  // namespace vetrix
