// Splitting a line of TAB-separated values, as piece rows copied from a
// spreadsheet arrive on the clipboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orderdata/Operater.h"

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

}  // namespace
}  // namespace vetrix
