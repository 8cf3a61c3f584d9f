#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "common/LayoutChecker.h"

namespace vetrix {
namespace {

// The checker every layout test relies on must itself find each kind of fault.
//
//   1000 x 600 sheet, trims 10; strip 0: 2 x 1 of 300x200, then 1 of 200x150;
//   strip 1 above it: 3 x 1 of 200x150 (piece 1 may not rotate).
check::Sheet SoundSheet() {
  check::Sheet s;
  s.length = 1000;
  s.width = 600;
  s.tx1 = s.ty1 = s.tx2 = s.ty2 = 10;
  s.blocks = {{0, 0, 10, 10, 610, 210, 300, 200, 2},
              {0, 1, 610, 10, 810, 160, 200, 150, 1},
              {1, 1, 10, 210, 610, 360, 200, 150, 3}};
  return s;
}

const std::vector<check::Piece> kPieces = {{300, 200, true}, {200, 150, false}};

TEST(LayoutChecker, FindsEachKindOfFault) {
  EXPECT_TRUE(check::CheckSheet(SoundSheet(), kPieces, 100).empty());
  struct Case {
    const char* name;
    std::function<void(check::Sheet&)> spoil;
    double breakDistance;
  };
  const Case cases[] = {
      {"block in the trim", [](check::Sheet& s) { s.blocks[0].x1 = 5, s.blocks[0].x2 = 605; }, 0},
      {"blocks overlap", [](check::Sheet& s) { s.blocks[1].x1 = 600, s.blocks[1].x2 = 800; }, 0},
      {"turned piece that may not rotate",
       [](check::Sheet& s) { s.blocks[1] = {0, 1, 610, 10, 760, 210, 150, 200, 1}; }, 0},
      {"count differs from the grid", [](check::Sheet& s) { s.blocks[2].count = 2; }, 0},
      {"piece of another size", [](check::Sheet& s) { s.blocks[1].pieceX = 210, s.blocks[1].x2 = 820; }, 0},
      {"leftover at the strip end below the break distance",
       [](check::Sheet& s) { s.length = 870; }, 100},
      {"leftover between blocks below the break distance",
       [](check::Sheet& s) { s.blocks[1].x1 = 620, s.blocks[1].x2 = 820; }, 100},
      {"leftover in front of the first block below the break distance",
       [](check::Sheet& s) { s.blocks[2].x1 = 20, s.blocks[2].x2 = 620; }, 100},
      {"strips overlap across the sheet", [](check::Sheet& s) { s.blocks[2].y1 = 200, s.blocks[2].y2 = 350; }, 0},
  };
  for (const Case& c : cases) {
    check::Sheet s = SoundSheet();
    c.spoil(s);
    EXPECT_FALSE(check::CheckSheet(s, kPieces, c.breakDistance).empty()) << c.name;
  }
}

// Sheets of a kind, copies counted, may not outnumber what the stock holds;
// kinds the stock does not limit are not counted against anything.
TEST(LayoutChecker, FindsAKindCutMoreOftenThanHeld) {
  check::Sheet a = SoundSheet();
  a.kind = 0;
  a.copies = 2;
  check::Sheet b = SoundSheet();
  b.kind = 1;
  check::Sheet c = b;
  c.copies = 3;
  EXPECT_EQ(check::CountSheets({a, b, c}), (std::map<int, int>{{0, 2}, {1, 4}}));
  EXPECT_TRUE(check::CheckStockCounts({a, b, c}, {{0, 2}, {1, 4}}).empty());
  EXPECT_TRUE(check::CheckStockCounts({a, b, c}, {{0, 2}}).empty());
  const auto faults = check::CheckStockCounts({a, b, c}, {{0, 1}, {1, 4}});
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("stock kind 0"), std::string::npos) << faults[0];
  EXPECT_EQ(check::CheckStockCounts({a, b, c}, {{0, 2}, {1, 3}}).size(), 1u);
}

}  // namespace
}  // namespace vetrix
