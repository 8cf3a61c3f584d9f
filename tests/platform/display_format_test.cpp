#include <gtest/gtest.h>

#include "platform/DisplayFormat.h"

namespace vetrix {
namespace {

TEST(FormatFloat, OptionalAndRequiredDigits) {
  struct Case {
    const char* pattern;
    double value;
    const char* text;
  };
  const Case cases[] = {
      {"#.##", 12.345, "12.34"}, {"#.##", 12.355, "12.36"}, {"#.##", 12.3451, "12.35"}, {"#.##", 0.5, ".5"},
      {"#.##", 3, "3"},          {"#.##", 0, ""},           {"#.##", 0.001, ""},
      {"#.##", -2.5, "-2.5"},    {"#.##", 1234567.891, "1234567.89"},
      {"#.###", 0.1235, ".124"}, {"0.00", 0.5, "0.50"},     {"0.##", 0, "0"},
      {"", 2.25, "2.25"},        {"#", 7.5, "8"},           {"#", 6.5, "6"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.pattern, c.value), c.text) << c.pattern << " " << c.value;
}

}  // namespace
}  // namespace vetrix
