// The order exchange commands of the input window's File menu, run through the
// real window with the services fake answering the file dialogs.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "UiFixture.h"
#include "app/Application.h"
#include "orderdata/Use_Module.h"
#include "platform/DataSet.h"
#include "ui/InputData.h"
#include "ui/Program.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

void AddRow(TDataSet& ds, const std::vector<std::pair<const char*, const char*>>& fields) {
  ds.Last();
  ASSERT_TRUE(ds.Append()) << ds.LastError();
  ASSERT_TRUE(ds.Edit()) << ds.LastError();
  for (const auto& [field, text] : fields) EXPECT_TRUE(ds.SetString(field, text)) << field;
  ASSERT_TRUE(ds.Post()) << ds.LastError();
}

// "Length x Width x Quantity / Grid_L customer" of every given piece row in number order.
std::string Pieces(TDataSet& t) {
  t.SetSort("No");
  std::string s;
  for (t.First(); !t.Eof(); t.Next())
    if (!t.IsNull("Length"))
      s += t.AsString("Length") + "x" + t.AsString("Width") + "x" + t.AsString("Quantity") + "/" +
           t.AsString("Grid_L") + t.AsString("Custmer") + " ";
  return s;
}

QString Text(TDataInput* w, const char* edit) { return w->Control<QLineEdit>(edit)->text(); }

TEST(OrderXmlWindow, FileMenuExportsAndImportsOrderFiles) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TProgram program;
  TDataInput* w = program.DataInput();
  test::Settle();
  for (const char* item : {"XMLX1", "XMLX2", "N25"}) {
    EXPECT_TRUE(w->Action(item)->isVisible()) << item;
    EXPECT_TRUE(w->Action(item)->isEnabled()) << item;
  }
  TDataSet& pieces = program.Use_Module()->ADOUsePeiceTable;
  TDataSet& sheets = program.Use_Module()->ADOMetalTable;
  AddRow(sheets, {{"Selected", "1"}, {"Length", "3300"}, {"Width", "2140"}, {"Quantity", "20"},
                  {"ThickNess", "5"}, {"Type", "白玻"}});
  AddRow(pieces, {{"Custmer", "华东门窗"}, {"Length", "1000"}, {"Width", "500"}, {"Quantity", "2"}});
  AddRow(pieces, {{"Length", "500"}, {"Width", "1000"}, {"Quantity", "3"}});
  w->Control<QLineEdit>("Edit1")->setText(QString::fromUtf8("订单1"));
  w->Control<QLineEdit>("Edit5")->setText(QString::fromUtf8("加急"));
  w->Control<QLineEdit>("Edit2")->setText("2");
  w->Control<QLineEdit>("Edit4")->setText("15");
  // A row with a grinding of its own, which the import must bring back as it was.
  pieces.Locate({{"No", std::int64_t{2}}});
  pieces.Edit();
  pieces.SetFloat("Grid_L", 3);
  pieces.Post();
  const std::string before = Pieces(pieces);
  EXPECT_EQ(before, "1000x500x2/2华东门窗 500x1000x3/3 ");

  // Export: the dialog proposes the work sheet's name, the file passes xmllint.
  const std::string path = (f.tmp / "订单1.xml").string();
  f.fake.fileAnswers = {path};
  w->Action("XMLX1")->trigger();
  ASSERT_FALSE(f.fake.fileRequests.empty());
  EXPECT_EQ(f.fake.fileRequests.back().fileName, "订单1Xml.xml");
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(std::system(("xmllint --noout '" + path + "'").c_str()), 0);

  // A new work sheet with another default grinding; the import brings the order back.
  f.fake.yesNoCancelAnswers = {0};
  w->Action("N1")->trigger();
  w->Control<QLineEdit>("Edit2")->setText("7");
  EXPECT_EQ(Pieces(pieces), "");
  f.fake.fileAnswers = {path};
  w->Action("XMLX2")->trigger();
  ASSERT_EQ(f.fake.Messages().size(), 1u);
  EXPECT_EQ(f.fake.LastMessage(), "导入了 1 行原材料、2 行订单材料。");
  f.fake.Clear();
  EXPECT_EQ(Pieces(pieces), before);
  EXPECT_EQ(Text(w, "Edit1"), QString::fromUtf8("订单1"));
  EXPECT_EQ(Text(w, "Edit5"), QString::fromUtf8("加急"));
  EXPECT_EQ(Text(w, "Edit2"), "2");
  EXPECT_EQ(Text(w, "Edit4"), "15");
  sheets.First();
  EXPECT_EQ(sheets.AsString("Type"), "白玻");

  // A broken file: the message, and the work sheet as it was.
  const std::string broken = (f.tmp / "broken.xml").string();
  std::ofstream(broken) << "<Brimlight><Order>x</Order>";
  f.fake.fileAnswers = {broken};
  w->Action("XMLX2")->trigger();
  ASSERT_EQ(f.fake.Messages().size(), 1u);
  EXPECT_EQ(f.fake.Messages()[0].title, "打开文件");
  EXPECT_EQ(Pieces(pieces), before);
  EXPECT_EQ(Text(w, "Edit1"), QString::fromUtf8("订单1"));

  // The partner order file: its first item names the work sheet.
  f.fake.fileAnswers = {(std::filesystem::path(VETRIX_TEST_DATA_DIR) / "xml" / "partner_order.xml").string()};
  w->Action("N25")->trigger();
  EXPECT_EQ(Pieces(pieces), "1200x800x2/5王五 600x400x3/0赵六 ");
  EXPECT_EQ(Text(w, "Edit1"), "PO-7");
  EXPECT_EQ(Text(w, "Edit5"), QString::fromUtf8("加急"));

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
