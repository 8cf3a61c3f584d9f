// The seven free-contour dialogs on screen: what the show writes, the Enter
// step into the grids, Design and the hand-over to the order, Clear, the
// captions, the Enter walk of the elliptic-arc grid and the import of curve
// points through "导入数据".
#include <gtest/gtest.h>

#include <QLineEdit>
#include <functional>
#include <utility>
#include <vector>

#include "shapedialogs/CadGridContours.h"
#include "shapedialogs/DialogFixture.h"
#include "shapedialogs/ShapeGrid.h"
#include "common/TestPaths.h"

namespace vetrix::test {
namespace {

// A row of a grid, from column 1.
std::vector<TypedCell> Row(const char* grid, int row, std::vector<const char*> keys) {
  std::vector<TypedCell> cells;
  for (size_t c = 0; c < keys.size(); ++c) cells.push_back({grid, static_cast<int>(c) + 1, row, keys[c]});
  return cells;
}

// Points of curve 1 in a point grid, a row each.
std::vector<TypedCell> Curve(const char* grid, std::vector<std::pair<const char*, const char*>> points) {
  std::vector<TypedCell> cells;
  int row = 1;
  for (const auto& [x, y] : points) {
    cells.push_back({grid, 1, row, x});
    cells.push_back({grid, 2, row++, y});
  }
  return cells;
}

std::vector<TypedCell> Join(std::vector<std::vector<TypedCell>> parts) {
  std::vector<TypedCell> all;
  for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

struct DialogCase {
  const char* name;
  std::function<std::unique_ptr<TShapeDialog>(const TShapeDialogContext&)> make;
  const char* title;
  const char* focusGrid;      // after show and Clear
  const char* enterGrid;      // Enter in the quantity
  const char* sample;         // "grid:col:row=text" written by the show
  const char* bottomEdge;     // Edit4 after show
  const char* glass;          // "length x width" after Design, "" for any size
  const char* kind;           // the order row's shape
  const char* clearMessage;   // "title|text" after Clear and Design, "" for none
  size_t elements;            // entities of the outline handed over
  // Where the shown rows cross each other (a line through an arc, two curves
  // through each other): the cells typed over them before the hand-over.
  std::vector<TypedCell> uncross = {};
};
void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

template <class D>
std::unique_ptr<TShapeDialog> Make(const TShapeDialogContext& c) {
  return std::make_unique<D>(c);
}

const DialogCase kCases[] = {
    {"Lines", Make<TCadLines>, "自定义直线", "StringGrid1", "StringGrid1",
     "StringGrid1:3:1=1000", "20", "1040x1040", "自定义直线", "|长度或宽度不能为0，请重新输入！", 2},
    {"Arcs", Make<TCadArcs>, "自定义圆弧", "StringGrid1", "StringGrid1", "StringGrid1:5:1=290",
     "20", "2040x2040", "自定义圆弧", "异形有效性检查|长度或宽度不能为0，请重新输入！", 2},
    {"Spline", Make<TCadSpline>, "自定义自由曲线", "StringGrid1", "StringGrid1",
     "StringGrid1:2:7=100", "20", "", "自由曲线", "", 1},
    // The line (0, 0)-(1000, 1000) crosses the arc of radius 1000: it is
    // turned along the X axis to the arc's start.
    {"LinesArcs", Make<TCadLinesArcs>, "自定义直线和圆弧", "StringGrid2", "StringGrid1",
     "StringGrid2:4:2=1000", "20", "2040x2040", "自定义线、弧", "", 4,
     {{"StringGrid2", 4, 1, "0"}}},
    // Besides, the second curve starts under the first and the second line
    // starts under both: they start at (0, 50) and (0, 500).
    {"LinesArcsSpline", Make<TCadLinesArcsSpline>, "自定义直线、圆弧和自由曲线", "StringGrid2",
     "StringGrid2", "StringGrid3:4:5=280", "20", "", "自定义线、弧、曲线", "", 6,
     {{"StringGrid2", 4, 1, "0"},
      {"StringGrid2", 1, 2, "0"},
      {"StringGrid2", 2, 2, "500"},
      {"StringGrid3", 3, 1, "0"},
      {"StringGrid3", 4, 1, "50"}}},
    {"EllipseArcs", Make<TCadEllipseArcs>, "自定义椭圆弧", "StringGrid1", "StringGrid1",
     "StringGrid1:7:1=30", "0", "", "自定义椭圆弧", "异形有效性检查|长度或宽度不能为0，请重新输入！",
     1},
    // Besides, the second line runs out through the half ellipse: it starts at (0, 500).
    {"LinesArcsEllipseS", Make<TCadLinesArcsEllipseS>, "自定义直线、圆弧和椭圆弧", "StringGrid2",
     "StringGrid2", "StringGrid3:4:1=800", "20", "", "自定义线、弧、椭圆", "", 5,
     {{"StringGrid2", 4, 1, "0"}, {"StringGrid2", 1, 2, "0"}, {"StringGrid2", 2, 2, "500"}}},
};

class GridDialogTest : public DialogFixture, public ::testing::WithParamInterface<DialogCase> {
 protected:
  TShapeDialog& Open(const DialogCase& c) {
    dialog = c.make(context);
    dialog->show();
    return *dialog;
  }
  static std::string Sample(TShapeDialog& d, const std::string& at) {
    const size_t a = at.find(':'), b = at.find(':', a + 1), eq = at.find('=');
    return at.substr(0, a) + ":" + at.substr(a + 1, b - a - 1) + ":" + at.substr(b + 1, eq - b - 1) +
           "=" +
           d.Cell(at.substr(0, a), std::stoi(at.substr(a + 1)), std::stoi(at.substr(b + 1)));
  }
  std::string LastMessage() {
    const auto m = services.Messages();
    return m.empty() ? std::string() : m.back().title + "|" + m.back().text;
  }
  std::unique_ptr<TShapeDialog> dialog;
};

TEST_P(GridDialogTest, ShowDesignAndAddToOrder) {
  const DialogCase& c = GetParam();
  TShapeDialog& d = Open(c);
  EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.title));
  EXPECT_EQ(Sample(d, c.sample), c.sample);
  EXPECT_EQ(d.focusWidget(), d.Control(c.focusGrid));
  for (const char* e : {"Edit1", "Edit2", "Edit3"}) EXPECT_EQ(Text(d, e), "20") << e;
  EXPECT_EQ(Text(d, "Edit4"), c.bottomEdge);
  EXPECT_EQ(Text(d, "Edit13"), "1");
  EXPECT_EQ(Text(d, "Edit23"), "0");
  EXPECT_FALSE(d.Control("Edit23")->isEnabled());
  EXPECT_FALSE(d.Control("SpinButton23")->isEnabled());

  QLineEdit* quantity = EditOf(d, "Edit13");
  quantity->setFocus();
  QTest::keyClick(quantity, Qt::Key_Return);
  EXPECT_EQ(d.focusWidget(), d.Control(c.enterGrid));

  if (!c.uncross.empty()) {
    Click(d, "Button3");
    EXPECT_EQ(LastMessage(), "异形有效性检查|图形的边线相互交叉，请重新输入！");
    services.Clear();
    TypeCells(d, c.uncross);
  }
  Click(d, "Button3");
  EXPECT_TRUE(services.Messages().empty()) << LastMessage();
  if (*c.glass)
    EXPECT_EQ(Text(d, "Label6") + "x" + Text(d, "Label8"), c.glass);
  else
    EXPECT_NE(Text(d, "Label6"), "0");
  SavePicture(d, ("Cad" + std::string(c.name) + ".png").c_str());
  Click(d, "Button1");
  EXPECT_EQ(ShapeRows().substr(0, ShapeRows().find(':')), c.kind);
  ASSERT_FALSE(app.SpecialShapes.empty());
  const TBrimlight_Shape& o = *app.SpecialShapes.back();
  EXPECT_EQ(o.Lines.size() + o.Arcs.size() + o.Ellipses.size() + o.Splines.size(), c.elements);
}

TEST_P(GridDialogTest, ClearEmptiesTheGridsAndDesignGivesTheBuildersAnswer) {
  const DialogCase& c = GetParam();
  TShapeDialog& d = Open(c);
  Click(d, "Button4");
  const std::string at = c.sample;
  EXPECT_EQ(Sample(d, at), at.substr(0, at.find('=') + 1));
  EXPECT_EQ(d.Cell(at.substr(0, at.find(':')), 0, 50), "  50");
  EXPECT_EQ(d.focusWidget(), d.Control(c.focusGrid));
  Click(d, "Button3");
  EXPECT_EQ(LastMessage(), c.clearMessage);
  EXPECT_EQ(Text(d, "Label6"), "0");
  // Nothing designed: "加入订单" adds nothing either.
  Click(d, "Button1");
  EXPECT_EQ(ShapeRows(), "");
}

INSTANTIATE_TEST_SUITE_P(Dialogs, GridDialogTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An outline that crosses itself, typed into each dialog's grids after "清  空":
// "设  计" names the crossing and shows no glass, and "加入订单" adds nothing.
TEST_F(GridDialogTest, ATypedCrossingOutlineIsRefusedAndAddsNothing) {
  const struct {
    int dialog;  // of kCases
    std::vector<TypedCell> cells;
  } cases[] = {
      {0, Join({Row("StringGrid1", 1, {"0", "0", "600", "400"}),  // a bow-tie
                Row("StringGrid1", 2, {"600", "400", "600", "0"}),
                Row("StringGrid1", 3, {"600", "0", "0", "400"}),
                Row("StringGrid1", 4, {"0", "400", "0", "0"})})},
      {1, Join({Row("StringGrid1", 1, {"300", "300", "200", "0", "360"}),  // two circles
                Row("StringGrid1", 2, {"500", "300", "200", "0", "360"})})},
      {2, Curve("StringGrid1", {{"0", "0"}, {"400", "400"}, {"400", "0"}, {"0", "400"}})},
      {3, Join({Row("StringGrid1", 1, {"300", "300", "200", "0", "360"}),  // a circle and a line through its middle
                Row("StringGrid2", 1, {"0", "300", "600", "300"})})},
      {4, Join({Row("StringGrid2", 1, {"0", "200", "600", "200"}),  // a line across a curve
                Curve("StringGrid3", {{"100", "100"}, {"300", "300"}, {"500", "100"}})})},
      {5, Join({Row("StringGrid1", 1, {"300", "300", "600", "200", "0", "360"}),  // two ellipses
                Row("StringGrid1", 2, {"300", "300", "200", "600", "0", "360"})})},
      {6, Join({Row("StringGrid3", 1, {"300", "300", "600", "400", "0", "360"}),
                Row("StringGrid2", 1, {"0", "350", "600", "350"})})},
  };
  for (const auto& c : cases) {
    const DialogCase& dc = kCases[c.dialog];
    SCOPED_TRACE(dc.name);
    TShapeDialog& d = Open(dc);
    Click(d, "Button4");
    TypeCells(d, c.cells);
    services.Clear();
    Click(d, "Button3");
    EXPECT_EQ(LastMessage(), "异形有效性检查|图形的边线相互交叉，请重新输入！");
    EXPECT_EQ(Text(d, "Label6"), "0");
    Click(d, "Button1");
    EXPECT_EQ(LastMessage(), "异形有效性检查|图形的边线相互交叉，请重新输入！");
    EXPECT_EQ(ShapeRows(), "");
    EXPECT_TRUE(app.SpecialShapes.empty());
  }
}

// Rows that pass one typed point twice: across it (an X of lines through a
// shared vertex; four free curves, two of them through a typed point of each)
// "设  计" names the crossing and shows no glass; back the way they came (two
// triangles tip to tip, curves ending there) the glass is shown. Curves are
// judged as they are cut, not by the lines between their points.
TEST_F(GridDialogTest, PassesThroughOneTypedPointCrossOnlyWhereTheyInterleave) {
  using TPoints = std::vector<std::pair<const char*, const char*>>;
  auto lines = [](const TPoints& p) {
    std::vector<std::vector<TypedCell>> rows;
    for (size_t i = 0; i < p.size(); ++i) {
      const auto& a = p[i];
      const auto& b = p[(i + 1) % p.size()];
      rows.push_back(Row("StringGrid1", static_cast<int>(i) + 1, {a.first, a.second, b.first, b.second}));
    }
    return Join(rows);
  };
  // Curve n of a point grid, a row each.
  auto curves = [](const std::vector<TPoints>& all) {
    std::vector<TypedCell> cells;
    for (size_t n = 0; n < all.size(); ++n) {
      int row = 1;
      for (const auto& [x, y] : all[n]) {
        cells.push_back({"StringGrid1", static_cast<int>(2 * n + 1), row, x});
        cells.push_back({"StringGrid1", static_cast<int>(2 * n + 2), row++, y});
      }
    }
    return cells;
  };
  const TPoints side = {{"600", "400"}, {"650", "200"}, {"600", "0"}};
  const TPoints otherSide = {{"0", "410"}, {"20", "200"}, {"0", "0"}};
  const struct {
    const char* name;
    int dialog;  // of kCases
    std::vector<TypedCell> cells;
    bool crossing;
  } cases[] = {
      {"lines across", 0,
       lines({{"0", "0"}, {"300", "200"}, {"600", "350"}, {"600", "50"}, {"300", "200"}, {"0", "400"}}),
       true},
      {"lines tip to tip", 0,
       lines({{"0", "0"}, {"300", "200"}, {"600", "50"}, {"600", "350"}, {"300", "200"}, {"0", "400"}}),
       false},
      {"curves across", 2,
       curves({{{"0", "0"}, {"150", "140"}, {"300", "200"}, {"450", "290"}, {"600", "400"}},
               side,
               {{"600", "0"}, {"450", "80"}, {"300", "200"}, {"150", "300"}, {"0", "410"}},
               otherSide}),
       true},
      // Each turning back at the point as typed, but not level there: the
      // curves as cut pass through it aslant and cross again 3 mm on.
      {"curves turning back at a typed point", 2,
       curves({{{"0", "0"}, {"150", "140"}, {"300", "200"}, {"450", "120"}, {"600", "0"}},
               {{"600", "0"}, {"650", "200"}, {"600", "400"}},
               {{"600", "400"}, {"450", "290"}, {"300", "200"}, {"150", "300"}, {"0", "410"}},
               otherSide}),
       true},
      // The same points, each curve ending at the shared point: corners that
      // touch tip to tip.
      {"curves touching at their ends", 2,
       curves({{{"0", "0"}, {"150", "140"}, {"300", "200"}},
               {{"300", "200"}, {"450", "120"}, {"600", "0"}},
               {{"600", "0"}, {"650", "200"}, {"600", "400"}},
               {{"600", "400"}, {"450", "290"}, {"300", "200"}},
               {{"300", "200"}, {"150", "300"}, {"0", "410"}},
               otherSide}),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DialogCase& dc = kCases[c.dialog];
    TShapeDialog& d = Open(dc);
    Click(d, "Button4");
    TypeCells(d, c.cells);
    services.Clear();
    Click(d, "Button3");
    if (c.crossing) {
      EXPECT_EQ(LastMessage(), "异形有效性检查|图形的边线相互交叉，请重新输入！");
      EXPECT_EQ(Text(d, "Label6"), "0");
    } else {
      EXPECT_EQ(LastMessage(), "");
      EXPECT_NE(Text(d, "Label6"), "0");
    }
  }
}

TEST_F(GridDialogTest, CaptionsOfTheThreeGridDialog) {
  app.Language.LoadLines({
      "*309*Label13*椭圆弧参数*橢圓弧參數*Elliptic arcs*",
      "*313*StringGrid3*横径长*橫徑長*Width*",
      "*364*StringGrid2*序号*序號*No.*",
      "*371*Label9*圆 弧 参 数*圓 弧 參 數*Arcs*",
      "*372*Caption*自定义直线、圆弧和椭圆弧*自定義直線、圓弧和橢圓弧*Lines, arcs and elliptic arcs*",
  });
  app.LanguageIndex = 2;
  TShapeDialog& d = Open(kCases[6]);
  EXPECT_EQ(d.windowTitle(), QString("Lines, arcs and elliptic arcs"));
  EXPECT_EQ(Text(d, "Label13"), "Elliptic arcs");
  EXPECT_EQ(Text(d, "Label9"), "Arcs");
  EXPECT_EQ(Text(d, "Label10"), "直 线 参 数");
  EXPECT_EQ(d.Cell("StringGrid3", 3, 0), "Width");
  EXPECT_EQ(d.Cell("StringGrid3", 4, 0), "竖径长");
  EXPECT_EQ(d.Cell("StringGrid2", 0, 0), "No.");
  EXPECT_EQ(d.Cell("StringGrid1", 0, 0), "序号");
}

// Enter never leads into the rotation column; from it, too, the walk goes on
// to the next row; the last row (100) keeps its row.
TEST_F(GridDialogTest, EllipseArcGridWalksToColumnSixThenTheNextRow) {
  TShapeDialog& d = Open(kCases[6]);
  auto* g = qobject_cast<TShapeGrid*>(d.Control("StringGrid3"));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(d.Cell("StringGrid3", 0, 100), "  100");
  struct Step {
    int col, row, toCol, toRow;
  } steps[] = {{5, 1, 6, 1}, {6, 1, 1, 2}, {7, 3, 1, 4}, {6, 100, 1, 100}};
  for (const auto& s : steps) {
    g->setFocus();
    g->setCurrentCell(s.row, s.col);
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(g->currentColumn(), s.toCol) << s.col << "," << s.row;
    EXPECT_EQ(g->currentRow(), s.toRow) << s.col << "," << s.row;
  }
  // A row typed into row 100 is used.
  Click(d, "Button4");
  const char* row[] = {"0", "0", "1000", "800", "0", "360"};
  for (int c = 0; c < 6; ++c) d.SetCell("StringGrid3", c + 1, 100, row[c]);
  Click(d, "Button3");  // Clear set the break-off edges to 0
  EXPECT_EQ(Text(d, "Label6"), "1000");
  EXPECT_EQ(Text(d, "Label8"), "800");
}

TEST_F(GridDialogTest, ImportFillsThePointGridOrLeavesItAsItWas) {
  TShapeDialog& d = Open(kCases[2]);
  // A file that is no workbook: the message, the default curve stays.
  const std::string bad = (tmp / "bad.xlsx").string();
  std::FILE* f = std::fopen(bad.c_str(), "wb");
  std::fputs("no workbook", f);
  std::fclose(f);
  services.fileAnswers.push_back(bad);
  Click(d, "Button5");
  EXPECT_EQ(LastMessage(), "|请选择EXCEL(.XLS)电子表格文件!");
  EXPECT_EQ(d.Cell("StringGrid1", 2, 7), "100");
  EXPECT_EQ(d.focusWidget(), d.Control("StringGrid1"));
  // The fixture: a header row, two curves, a lone point, a short curve.
  services.Clear();
  services.fileAnswers.push_back(
      (std::filesystem::path(VETRIX_TEST_DATA_DIR) / "xlsx" / "points.xlsx").string());
  Click(d, "Button5");
  EXPECT_TRUE(services.Messages().empty());
  EXPECT_EQ(services.fileRequests.back().title, "打开文件...");
  EXPECT_EQ(d.Cell("StringGrid1", 1, 20), "950");
  EXPECT_EQ(d.Cell("StringGrid1", 2, 7), "312.5");  // the default curve is gone
  EXPECT_EQ(d.Cell("StringGrid1", 4, 8), "49");
  EXPECT_EQ(d.Cell("StringGrid1", 5, 13), "");
  EXPECT_EQ(d.Cell("StringGrid1", 7, 4), "2000");
  Click(d, "Button3");
  EXPECT_TRUE(services.Messages().empty());
  SavePicture(d, "CadSplineImported.png");
  Click(d, "Button1");
  ASSERT_FALSE(app.SpecialShapes.empty());
  EXPECT_EQ(app.SpecialShapes.back()->Splines.size(), 3u);
}

}  // namespace
}  // namespace vetrix::test
