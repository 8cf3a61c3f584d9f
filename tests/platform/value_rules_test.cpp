#include <gtest/gtest.h>

#include <string>

#include "platform/ValueRules.h"

namespace vetrix {
namespace {

// The one rule every door judges a date by: a day of the calendar from 1900
// on, written year-month-day.
TEST(DateRule, OnlyARealDayIsADate) {
  struct Case {
    const char* text;
    double days;  // 0: refused
  };
  const Case cases[] = {
      {"2024-02-29", 45351}, {"2024/02/29", 45351}, {" 2024-2-29 ", 45351}, {"1900-01-01", 2},
      {"2023-02-29", 0},     {"2026-02-31", 0},     {"2026-13-01", 0},      {"2026-00-10", 0},
      {"1899-12-31", 0},     {"1899-12-30", 0},     {"1234567890123456", 0}, {"20261213", 0},
      {"2026-12-13x", 0},    {"", 0},               {"明天", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double days = -1;
    EXPECT_EQ(ReadDate(c.text, days), c.days != 0);
    EXPECT_EQ(days, c.days != 0 ? c.days : -1);  // a refused text leaves the day alone
  }
}

}  // namespace
}  // namespace vetrix
