#pragma once
// A shape added to the order from its dialog as the operator adds it, and a
// free curve typed point by point into its dialog: shared by the tests of
// free-curve glass and the shapes simulator.
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shapedialogs/CadGridContours.h"
#include "shapedialogs/DialogFixture.h"

namespace vetrix::test {

// A number as an operator types it: up to two decimals.
inline std::string Typed(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

// 加入订单 clicked: "" when the shape was added to the order, else what the
// program said.
inline std::string AddToOrder(ShapeDialogProgram& p, TShapeDialog& d) {
  const size_t before = p.app.SpecialShapes.size();
  p.services.Clear();
  if (auto* b = qobject_cast<QAbstractButton*>(d.Control("Button1"))) QTest::mouseClick(b, Qt::LeftButton);
  const std::string said = p.services.LastMessage();
  if (p.app.SpecialShapes.size() == before + 1) return "";
  return said.empty() ? "nothing was added and nothing said" : said;
}

// Types the curve through `points` into its dialog as an operator does (清除,
// the points; for a pane under the curve, `paneW` and `paneH` as typed, its
// three straight sides) and adds it to the order: "" when taken, else what the
// program said.
inline std::string AddTypedCurve(ShapeDialogProgram& p, const std::vector<std::pair<std::string, std::string>>& points,
                                 bool pane, const std::string& paneW = "", const std::string& paneH = "") {
  std::unique_ptr<TShapeDialog> d;
  if (pane)
    d = std::make_unique<TCadLinesArcsSpline>(p.context);
  else
    d = std::make_unique<TCadSpline>(p.context);
  d->show();
  auto* clear = qobject_cast<QAbstractButton*>(d->Control("Button4"));  // 清除
  EXPECT_NE(clear, nullptr);
  if (clear) QTest::mouseClick(clear, Qt::LeftButton);
  const char* grid = pane ? "StringGrid3" : "StringGrid1";
  std::vector<std::string> texts;  // kept alive for the typed cells
  std::vector<TypedCell> cells;
  texts.reserve(2 * points.size() + 12);
  auto cell = [&](const char* g, int col, int row, const std::string& t) {
    texts.push_back(t);
    cells.push_back({g, col, row, texts.back().c_str()});
  };
  for (size_t i = 0; i < points.size(); ++i) {
    cell(grid, 1, static_cast<int>(i) + 1, points[i].first);
    cell(grid, 2, static_cast<int>(i) + 1, points[i].second);
  }
  if (pane) {
    const std::string rows[3][4] = {{paneW, paneH, paneW, "0"}, {paneW, "0", "0", "0"}, {"0", "0", "0", paneH}};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) cell("StringGrid2", c + 1, r + 1, rows[r][c]);
  }
  TypeCells(*d, cells);
  if (::testing::Test::HasFatalFailure()) return "the cells could not be typed";
  return AddToOrder(p, *d);
}

}  // namespace vetrix::test
