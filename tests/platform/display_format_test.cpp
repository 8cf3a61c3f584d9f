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

namespace vetrix {
namespace {

// Register dates, the times of day of a save and the durations of a run.
TEST(FormatDateTime, DatesTimesAndDurations) {
  struct Case {
    const char* pattern;
    double days;
    const char* text;
  };
  const Case cases[] = {
      {"", 46366, "2026-12-10"},
      {"", 46366.5, "2026-12-10 12:00:00"},
      {"", 0.25, "06:00:00"},
      {"", 46366.99999999, "2026-12-11"},  // rounds to the next midnight
      {"", 0, "1899-12-30"},
      {"mm:ss", 90.0 / 86400, "01:30"},
      {"mm:ss", 0, "00:00"},
      {"mm:ss", 75.0 / 1440, "75:00"},  // past the hour: minutes go on
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.pattern, c.days), c.text) << c.days;
}

}  // namespace
}  // namespace vetrix
