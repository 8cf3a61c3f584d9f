// One glass held in two rows of the order's stock at two prices (two
// suppliers of the same sheet): the printed summary's 玻璃原片规格表 books
// each row's sheets under that row, with that row's money, the cheaper row
// first, and its money column adds up to 原材料总金额, whichever row is
// listed first.
#include <gtest/gtest.h>

#include <QPrinter>
#include <QRegularExpression>
#include <QToolButton>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "OperatorDay.h"
#include "UiFixture.h"
#include "common/ShellOutput.h"
#include "app/Application.h"
#include "results/Graph_Control.h"
#include "results/qt/QtPagePrinter.h"
#include "ui/MainGraph.h"
#include "ui/Program.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

struct MaterialRow {
  double price;
  int quantity;
};

// The order in the XML exchange form: the sheet rows given, all 3300 x 2140
// 白玻 of one maker, and three piece rows.
std::string TwinOrderXml(const std::vector<MaterialRow>& rows) {
  std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Brimlight><Order>两批原片</Order>";
  int no = 0;
  for (const MaterialRow& r : rows) {
    const std::string n = std::to_string(++no);
    char price[32];
    std::snprintf(price, sizeof price, "%.2f", r.price);
    x += "<Material>Material_" + n + "<Selected>True</Selected><Material_No>" + n +
         "</Material_No><GlassType>白玻</GlassType><Material_Length>3300</Material_Length>"
         "<Material_Width>2140</Material_Width><Quantity>" +
         std::to_string(r.quantity) + "</Quantity><ThickNess>5</ThickNess><Price>" + price +
         "</Price><Factory>甲厂</Factory></Material>";
  }
  const char* pieces[][3] = {{"1600", "1000", "14"}, {"1000", "700", "9"}, {"800", "500", "6"}};
  no = 0;
  for (const auto& p : pieces) {
    const std::string n = std::to_string(++no);
    x += "<Peice>Peice_" + n + "<Selected>True</Selected><Peice_No>" + n + "</Peice_No><Custmer>客户" + n +
         "</Custmer><Peice_Length>" + p[0] + "</Peice_Length><Peice_Width>" + p[1] +
         "</Peice_Width><Quantity>" + p[2] + "</Quantity></Peice>";
  }
  return x + "</Brimlight>";
}

// A row of the printed 玻璃原片规格表: its count "held/used" and its money.
struct PrintedRow {
  int held = 0, used = 0;
  double money = 0;
};

TEST(TwinRowsWindow, ThePrintedSummaryBooksEachRowsSheetsAtItsPriceAndAddsUpToItsTotal) {
  if (!std::filesystem::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "poppler-utils missing";
  const MaterialRow dear{1250, 10}, cheap{1000, 2};
  std::vector<double> totals;
  for (const bool cheapFirst : {true, false}) {
    SCOPED_TRACE(cheapFirst ? "the cheaper row listed first" : "the cheaper row listed last");
    test::OperatorProgram op;
    ASSERT_TRUE(op.f.ok);
    test::ImportOrder(op.f, *op.input, TwinOrderXml(cheapFirst ? std::vector{cheap, dear} : std::vector{dear, cheap}));
    ASSERT_EQ(op.f.fake.LastMessage(), "导入了 2 行原材料、3 行订单材料。");
    ASSERT_NE(test::RunOrder(op.f, *op.input, "两批原片.wst"), nullptr) << op.f.fake.LastMessage();
    ASSERT_TRUE(op.main->isVisible());
    ASSERT_NE(App().GraphControl, nullptr);
    TGraph_Control& c = *App().GraphControl;
    ASSERT_NE(c.CurrentSolution, nullptr);
    const int sheets = c.SheetCount;
    ASSERT_GT(sheets, cheap.quantity) << "the order needs more sheets than the cheaper row holds";

    // The summary page printed into a PDF file through the print dialog.
    const std::filesystem::path out = std::filesystem::path(VETRIX_TEST_OUTPUT_DIR) / "twin_rows";
    std::filesystem::create_directories(out);
    const auto pdf = out / (std::string("summary_") + (cheapFirst ? "cheap_first" : "cheap_last") + ".pdf");
    std::filesystem::remove(pdf);
    op.program.Printer()->Printer().setOutputFormat(QPrinter::PdfFormat);
    op.program.Printer()->Printer().setOutputFileName(QString::fromStdString(pdf.string()));
    test::AcceptPrintDialogSoon();
    QTest::mouseClick(op.main->findChild<QToolButton*>("ToolButton12"), Qt::LeftButton);
    test::Settle();
    ASSERT_TRUE(std::filesystem::exists(pdf)) << op.f.fake.LastMessage();
    const QString text = QString::fromStdString(test::ShellOutput("/usr/bin/pdftotext -layout -f 1 -l 1 '" + pdf.string() + "' -"));

    // The table's rows of the sheet: number, type, length, width, held/used,
    // thickness, four trims, break distance, area used, money.
    std::map<int, PrintedRow> rows;  // by count held
    const QRegularExpression rowRe(
        R"((\d+)\s+白玻\s+3300\s+2140\s+(\d+)/(\d+)\s+5(?:\s+[\d.]+){5}\s+([\d.]+)\s+([\d.]+)\s*$)",
        QRegularExpression::MultilineOption);
    for (auto it = rowRe.globalMatch(text); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      rows[m.captured(2).toInt()] = {m.captured(2).toInt(), m.captured(3).toInt(), m.captured(5).toDouble()};
    }
    ASSERT_EQ(rows.size(), 2u) << text.toStdString();
    const QRegularExpressionMatch total = QRegularExpression(R"(原材料总金额：\s*([\d.]+))").match(text);
    ASSERT_TRUE(total.hasMatch()) << text.toStdString();
    const double money = total.captured(1).toDouble();

    // The cheaper row's sheets are all taken, the dearer gives the rest.
    const double sheetArea = 3300.0 * 2140.0 / 1e6;
    // The page rounds a row's money to the yuan, halves to even.
    auto yuan = [&](int sheets, double price) { return std::nearbyint(sheets * 3300.0 * 2140.0 / 1e6 * price); };
    EXPECT_EQ(rows[cheap.quantity].used, cheap.quantity);
    EXPECT_EQ(rows[dear.quantity].used, sheets - cheap.quantity);
    EXPECT_EQ(rows[cheap.quantity].money, yuan(cheap.quantity, cheap.price));
    EXPECT_EQ(rows[dear.quantity].money, yuan(sheets - cheap.quantity, dear.price));
    // Each row's money is rounded to the yuan; the total is not.
    EXPECT_NEAR(rows[cheap.quantity].money + rows[dear.quantity].money, money, 1.0);
    EXPECT_NEAR(money, sheetArea * (cheap.quantity * cheap.price + (sheets - cheap.quantity) * dear.price), 0.01);
    totals.push_back(money);
  }
  ASSERT_EQ(totals.size(), 2u);
  EXPECT_EQ(totals[0], totals[1]) << "the money does not depend on the order of the rows";
}

}  // namespace
}  // namespace vetrix
