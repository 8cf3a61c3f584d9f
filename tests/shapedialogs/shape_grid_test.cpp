// The grid frame of the free-contour dialogs, on a dialog of the frame with a
// line grid and a point grid: headers and row numbers byte for byte, widths,
// the key filter, the Enter walks, Clear and the language texts of the headers.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "common/ChineseDesktopFont.h"
#include "shapedialogs/DialogFixture.h"
#include "shapedialogs/ShapeGrid.h"

namespace vetrix::test {
namespace {

constexpr TGridSpec kGrids[] = {
    {"StringGrid1", &kLineGrid, 51, 420, 60, 370, 250},
    {"StringGrid3", &kPointGrid, 101, 420, 320, 370, 250},
};
constexpr TCaptionId kCaptions[] = {
    {364, "StringGrid1:0"}, {365, "StringGrid1:1"}, {364, "StringGrid3:0"}};
constexpr TEnterStep kChain[] = {{"Edit13", "StringGrid1"}};

TShapeDialogSpec GridSpec() {
  TShapeDialogSpec s;
  s.FormName = "CadGridTest";
  s.Title = "grid";
  s.Grids = kGrids;
  s.Captions = kCaptions;
  s.EnterChain = kChain;
  return s;
}
const TShapeDialogSpec kSpec = GridSpec();

class TGridTestDialog : public TShapeDialog {
 public:
  explicit TGridTestDialog(const TShapeDialogContext& c) : TShapeDialog(c, kSpec) { FinishCreate(); }

 protected:
  std::unique_ptr<TShape_Cad> CreateBuilder(TShapeForm&, TBuilderEnv&) override { return nullptr; }
  void ResetShapeFields() override {}
  void ShowShapeDefaults() override {}
  void ClearShapeFields() override { Control("StringGrid1")->setFocus(); }
};

class ShapeGridTest : public DialogFixture {
 protected:
  TShapeGrid& Open() {
    dialog = std::make_unique<TGridTestDialog>(context);
    dialog->show();
    return *qobject_cast<TShapeGrid*>(dialog->Control("StringGrid1"));
  }
  TShapeGrid& Points() { return *qobject_cast<TShapeGrid*>(dialog->Control("StringGrid3")); }
  // Where a key goes: the open cell editor, else the grid.
  static QWidget* KeyTarget(TShapeGrid& g) {
    for (auto* editor : g.viewport()->findChildren<QLineEdit*>())
      if (editor->isVisible()) return editor;
    return &g;
  }
  // Types the keys into the current cell as the operator does, then Enter.
  static void TypeKeys(TShapeGrid& g, const char* keys) {
    for (const char* k = keys; *k; ++k) QTest::keyClick(KeyTarget(g), *k);
    QTest::keyClick(KeyTarget(g), Qt::Key_Return);
  }
  std::unique_ptr<TGridTestDialog> dialog;
};

TEST_F(ShapeGridTest, HeadersRowNumbersAndWidthsAreTheKindsOwn) {
  TShapeGrid& g = Open();
  const char* headers[] = {"序号", "    始点X", "    始点Y", "    终点X", "    终点Y"};
  for (int c = 0; c < 5; ++c) EXPECT_EQ(g.Cell(c, 0), headers[c]) << c;
  EXPECT_EQ(g.Cell(0, 1), "   1");
  EXPECT_EQ(g.Cell(0, 9), "   9");
  EXPECT_EQ(g.Cell(0, 10), "  10");
  EXPECT_EQ(g.Cell(0, 50), "  50");
  EXPECT_EQ(g.RowCount(), 51);
  TShapeGrid& p = Points();
  EXPECT_EQ(p.Cell(1, 0), "   曲线X1");
  EXPECT_EQ(p.Cell(9, 0), "   曲线X5");
  EXPECT_EQ(p.Cell(10, 0), "  曲线Y5");
  EXPECT_EQ(p.Cell(50, 0), "  曲线Y25");
  EXPECT_EQ(p.Cell(0, 100), "  100");
  EXPECT_EQ(g.columnWidth(0), 35);
  EXPECT_EQ(g.columnWidth(1), 78);
  EXPECT_EQ(kEllipseArcGrid.KeepWidth, 64);
  // On a 1024-pixel-wide screen: 35 x 1.28 = 44.8 and 78 x 1.28 = 99.84.
  context.screen = {1024, 768};
  TShapeGrid& wide = Open();
  EXPECT_EQ(wide.columnWidth(0), 45);
  EXPECT_EQ(wide.columnWidth(4), 100);
}

// With the font of a Chinese desktop the columns keep the kind's widths: Qt
// widened every column to the font's widest glyph (35 to 40 pixels, 45 to 67
// on a 1024-pixel screen) and pushed the last one out of the grid.
TEST_F(ShapeGridTest, WidthsHoldWithTheFontOfAChineseDesktop) {
  TChineseDesktopFont chinese;
  ASSERT_TRUE(chinese.Installed()) << "Noto Sans CJK SC is missing (fonts-noto-cjk)";
  TShapeGrid& g = Open();
  EXPECT_EQ(g.columnWidth(0), 35);
  EXPECT_EQ(g.columnWidth(4), 78);
  context.screen = {1024, 768};
  TShapeGrid& wide = Open();
  EXPECT_EQ(wide.columnWidth(0), 45);
  EXPECT_EQ(wide.columnWidth(4), 100);
  int shown = 0;
  for (int c = 0; c < wide.columnCount(); ++c) shown += wide.columnWidth(c);
  EXPECT_LE(shown, wide.viewport()->width()) << "a column out of sight";
}

TEST_F(ShapeGridTest, CellsTakeDigitsAndOneDotInEveryColumnAndBeepAtTheRest) {
  TShapeGrid& g = Open();
  struct Case {
    int col;
    const char* keys;
    const char* text;
    int beeps;
  } cases[] = {
      {1, "12.5", "12.5", 0}, {1, "1.2.5", "1.25", 0}, {3, "0.5", "0.5", 0},  // column 3 too
      {2, "-5", "5", 1},      {4, "a7", "7", 1},       {2, "1 2", "12", 1},
  };
  int row = 1;
  for (const auto& c : cases) {
    services.beeps = 0;
    g.setCurrentCell(row, c.col);
    TypeKeys(g, c.keys);
    EXPECT_EQ(g.Cell(c.col, row), c.text) << c.keys;
    EXPECT_EQ(services.beeps, c.beeps) << c.keys;
    ++row;
  }
}

TEST_F(ShapeGridTest, EnterWalksRowsInTheLineGridAndPairsInThePointGrid) {
  TShapeGrid& g = Open();
  struct Step {
    bool points;
    int col, row;
    int toCol, toRow;
  } steps[] = {
      {false, 1, 1, 2, 1}, {false, 4, 1, 1, 2}, {false, 4, 50, 1, 50},
      {true, 3, 1, 4, 1},  {true, 4, 1, 3, 2},  {true, 50, 100, 49, 100},
  };
  for (const auto& s : steps) {
    TShapeGrid& grid = s.points ? Points() : g;
    grid.setFocus();
    grid.setCurrentCell(s.row, s.col);
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(grid.currentColumn(), s.toCol) << s.col << "," << s.row;
    EXPECT_EQ(grid.currentRow(), s.toRow) << s.col << "," << s.row;
  }
  // Enter in the quantity leads into the grid.
  QLineEdit* quantity = EditOf(*dialog, "Edit13");
  quantity->setFocus();
  QTest::keyClick(quantity, Qt::Key_Return);
  EXPECT_EQ(dialog->focusWidget(), &g);
}

// Tab in a cell being typed takes the cell and goes on to the next cell, where
// the next keys land (Shift+Tab back), with no beep. Before, Tab beeped as a
// letter does and stayed, and the next number ran on in the same cell.
TEST_F(ShapeGridTest, TabInACellTakesItAndGoesOnToTheNextCell) {
  TShapeGrid& g = Open();
  g.setFocus();
  g.setCurrentCell(1, 1);
  services.beeps = 0;
  for (const char* k = "12"; *k; ++k) QTest::keyClick(KeyTarget(g), *k);
  QTest::keyClick(KeyTarget(g), Qt::Key_Tab);
  for (const char* k = "34"; *k; ++k) QTest::keyClick(KeyTarget(g), *k);
  QTest::keyClick(KeyTarget(g), Qt::Key_Backtab, Qt::ShiftModifier);
  for (const char* k = "5"; *k; ++k) QTest::keyClick(KeyTarget(g), *k);
  QTest::keyClick(KeyTarget(g), Qt::Key_Return);
  EXPECT_EQ(g.Cell(1, 1), "5");
  EXPECT_EQ(g.Cell(2, 1), "34");
  EXPECT_EQ(services.beeps, 0);
}

// Esc with the focus in a grid leaves the dialog as its 退  出 button does; in
// a cell being typed it first drops what was typed there. Neither beeps.
// Before, the grid's key filter took Esc for a letter: a beep, and the dialog
// stayed.
TEST_F(ShapeGridTest, EscFromAGridLeavesTheDialogAndFromACellDropsItsTyping) {
  TShapeGrid& g = Open();
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  g.setFocus();
  g.setCurrentCell(1, 1);
  services.beeps = 0;
  QTest::keyClick(KeyTarget(g), '7');
  QTest::keyClick(KeyTarget(g), Qt::Key_Escape);
  EXPECT_EQ(g.Cell(1, 1), "");
  EXPECT_TRUE(dialog->isVisible());
  const int shown = inputShown;
  QTest::keyClick(KeyTarget(g), Qt::Key_Escape);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(inputShown, shown + 1);
  EXPECT_EQ(services.beeps, 0);
}

TEST_F(ShapeGridTest, ClearEmptiesTheCellsAndKeepsHeadersAndRowNumbers) {
  TShapeGrid& g = Open();
  g.SetCell(1, 1, "100");
  g.SetCell(4, 50, "7");
  Points().SetCell(50, 100, "3");
  Click(*dialog, "Button4");
  EXPECT_EQ(g.Cell(1, 1), "");
  EXPECT_EQ(g.Cell(4, 50), "");
  EXPECT_EQ(Points().Cell(50, 100), "");
  EXPECT_EQ(g.Cell(1, 0), "    始点X");
  EXPECT_EQ(g.Cell(0, 50), "  50");
  EXPECT_EQ(dialog->Cell("StringGrid1", 0, 1), "   1");
}

TEST_F(ShapeGridTest, LanguageLinesReplaceOnlyTheHeadersTheTableReaches) {
  app.Language.LoadLines({"*364*StringGrid1*序号*序號*No.*"});
  app.LanguageIndex = 2;
  TShapeGrid& g = Open();
  EXPECT_EQ(g.Cell(0, 0), "No.");
  EXPECT_EQ(g.Cell(1, 0), "    始点X");  // 365 is not in the table
  EXPECT_EQ(Points().Cell(0, 0), "No.");
  EXPECT_EQ(Points().Cell(1, 0), "   曲线X1");
}

}  // namespace
}  // namespace vetrix::test
