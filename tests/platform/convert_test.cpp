/*
 * Checks the text-conversion and formatting helpers from Convert.h against tables of inputs and
 * their expected results. Each test covers one group: number and boolean parsing, dates and times,
 * rounding, path splitting, fixed-width text and name tables. Bad input is expected to give zero,
 * false or an empty string rather than fail. The tests share no state.
 */
#include <gtest/gtest.h>

#include "platform/Convert.h"

namespace vetrix {
namespace {

TEST(TextToFloat, GoodAndBadText) {
  struct Case {
    const char* text;
    double value;
  };
  // Parsing rounds to nine decimals, so "-0.0000000004" gives 0; text such as "1,5", "inf" or
  // "0x10" gives 0, while surrounding spaces are accepted.
  const Case cases[] = {
      {"12.3456789012", 12.345678901}, {"1e3", 1000},   {"abc", 0},     {"", 0},
      {"  -2.5 ", -2.5},               {"+7", 7},       {".5", 0.5},    {"1,5", 0},
      {"1.2.3", 0},                    {"inf", 0},      {"nan", 0},     {"0x10", 0},
      {"3660", 3660},                  {"-0.0000000004", 0}, {"1E-5", 0.00001},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(TextToFloat(c.text), c.value) << c.text;
  // Beyond the 64-bit range the 9-decimal rounding is skipped, not overflowed.
  EXPECT_DOUBLE_EQ(TextToFloat("1e20"), 1e20);
  EXPECT_DOUBLE_EQ(TextToFloat("-98765432109.5"), -98765432109.5);
}

TEST(TextToIntAndBool, GoodAndBadText) {
  struct IntCase {
    const char* text;
    int value;
  };
  // "2147483648" is one past the int maximum and gives 0; the minimum is written as -2147483647 -
  // 1 so the literal stays an int.
  const IntCase ints[] = {{"12", 12},         {"-3", -3},         {"12.5", 0},
                          {"", 0},            {" 8 ", 8},         {"2147483647", 2147483647},
                          {"2147483648", 0},  {"-2147483648", -2147483647 - 1},
                          {"1e3", 0},         {"x1", 0}};
  for (const auto& c : ints) EXPECT_EQ(TextToInt(c.text), c.value) << c.text;

  struct BoolCase {
    const char* text;
    bool value;
  };
  // Any nonzero integer counts as true, and "0.0" is false like "0".
  const BoolCase bools[] = {{"-1", true},   {"0", false},    {"yes", false}, {"1", true},
                            {"True", true}, {"true", true},  {"False", false}, {"", false},
                            {"2", true},    {"0.0", false}};
  for (const auto& c : bools) EXPECT_EQ(TextToBool(c.text), c.value) << c.text;
}

// Days count from 1899-12-30, so 1900-01-01 is day 2; an impossible date such as 2023-02-29 gives
// 0, the same as the origin.
TEST(TextToDate, DaysSinceTheOrigin) {
  EXPECT_EQ(TextToDate("1899-12-30"), 0);
  EXPECT_EQ(TextToDate("1900-01-01"), 2);
  EXPECT_EQ(TextToDate("2024-02-29"), 45351);
  EXPECT_EQ(TextToDate("2024/02/29"), 45351);
  EXPECT_EQ(TextToDate("2023-02-29"), 0);
  EXPECT_EQ(TextToDate("abc"), 0);
  EXPECT_EQ(TextToDate(""), 0);
  // The fraction of a day is the time: 0.75 of 24 hours is 18:00:00.
  EXPECT_EQ(DateToText(45351.75), "2024-02-29");
  EXPECT_EQ(TimeToText(45351.75), "18:00:00");
  // Minutes become days by dividing by 1440, the minutes in a day.
  EXPECT_DOUBLE_EQ(MinutesTextToDays("30"), 30.0 / 1440);
  EXPECT_EQ(MinutesTextToDays(""), 0);
}

TEST(Rounding, MicroAndDecimalScale) {
  // RoundMicro rounds in place to six decimals; the seventh digit here is 4, so it rounds down.
  double x = 1.23456749;
  RoundMicro(x);
  EXPECT_DOUBLE_EQ(x, 1.234567);
  const double in[] = {2, 2.5, 0.125, -2.5, 1e12, 0.1234567};
  // The scale is 10 to the count of decimals: 2.5 gives 10, 0.125 gives 1000, whole numbers give
  // 1.
  const double out[] = {1, 10, 1000, 1, 1, 1000000};
  for (size_t i = 0; i < std::size(in); ++i) EXPECT_EQ(DecimalScale(in[i]), out[i]) << in[i];
  // Whatever the value, at most six decimals are counted.
  for (double v : {9e12 + 0.1234567, 1.0 / 3, 2.0 / 3 * 1e5, 1e-7, 123456.7890123})
    EXPECT_LE(DecimalScale(v), 1e6) << v;
}

TEST(FileNames, LastComponentOnly) {
  // Only the last extension goes: two work sheets 窗.A and 窗.B keep apart.
  EXPECT_EQ(FileNameStem("D:\\jobs\\a.b.wst"), "a.b");
  EXPECT_EQ(FileNameStem("/w/窗.A.wst"), "窗.A");
  // A name that is only an extension keeps it, since no stem would remain.
  EXPECT_EQ(FileNameStem("/w/.wst"), ".wst");
  EXPECT_EQ(FileNameStem("/home/u/jobs.2024/order.wst"), "order");
  EXPECT_EQ(FileNameStem("plain"), "plain");
  EXPECT_EQ(FolderOfPath("D:\\jobs\\a.wst"), "D:\\jobs\\");
  EXPECT_EQ(FolderOfPath("a.wst"), "");
  EXPECT_EQ(ChangeFileExtension("D:\\jobs.2024\\a.wst", ".ort"), "D:\\jobs.2024\\a.ort");
  EXPECT_EQ(ChangeFileExtension("/w/jobs.2024/a.b.wst", ".ort"), "/w/jobs.2024/a.b.ort");
  EXPECT_EQ(ChangeFileExtension("/w/窗.A.wst", ".ort"), "/w/窗.A.ort");
  EXPECT_EQ(ChangeFileExtension("/w/窗.B.wst", ".ort"), "/w/窗.B.ort");
  // Following the stem rule, "/w/.wst" has no extension to replace, so ".ort" is appended.
  EXPECT_EQ(ChangeFileExtension("/w/.wst", ".ort"), "/w/.wst.ort");
  EXPECT_EQ(ChangeFileExtension("/w/jobs.2024/a", ".ort"), "/w/jobs.2024/a.ort");
}

TEST(FixedWidth, PaddedOrReportedWhenTooWide) {
  bool fits = true;
  // Text is right-aligned; 3.7 with no decimals rounds to 4, and -0.001 shows as 0.00 without a
  // sign.
  EXPECT_EQ(FixedIntText(123, 5, fits), "  123");
  EXPECT_EQ(FixedFloatText(8, 2, 3.14159, fits), "    3.14");
  EXPECT_EQ(FixedFloatText(4, 0, 3.7, fits), "   4");
  EXPECT_EQ(FixedFloatText(6, 2, -0.001, fits), "  0.00");
  EXPECT_TRUE(fits);
  // A value too wide is cut to the width and clears fits.
  EXPECT_EQ(FixedIntText(123456, 5, fits), "12345");
  EXPECT_FALSE(fits);
  bool fits2 = true;
  FixedFloatText(5, 2, 12345.5, fits2);
  EXPECT_FALSE(fits2);
  bool fits3 = false;
  FixedIntText(1, 3, fits3);
  EXPECT_FALSE(fits3);  // never set back to true
  EXPECT_EQ(Blanks(3), "   ");
  EXPECT_EQ(Blanks(-1), "");
}

TEST(NameTables, LevelsBrandsNumerals) {
  // A level or column out of range gives an empty string.
  EXPECT_EQ(QualityLevelName(7, 0), "最好");
  EXPECT_EQ(QualityLevelName(0, 0), "");
  EXPECT_EQ(QualityLevelName(2, 1), "典型");
  EXPECT_EQ(QualityLevelName(2, 5), "Standard");
  EXPECT_EQ(QualityLevelName(901, 0), "");
  EXPECT_EQ(QualityLevelName(1, -1), "");
  EXPECT_EQ(BrandValue("BOTTERO"), 10);
  EXPECT_EQ(BrandValue("富山"), 15);
  // Brand lookup is case-sensitive.
  EXPECT_EQ(BrandValue("bottero"), 0);
  // Numerals exist only for 1 to 30.
  EXPECT_EQ(ChineseNumeral(1), "一");
  EXPECT_EQ(ChineseNumeral(10), "十");
  EXPECT_EQ(ChineseNumeral(11), "十一");
  EXPECT_EQ(ChineseNumeral(20), "二十");
  EXPECT_EQ(ChineseNumeral(29), "二十九");
  EXPECT_EQ(ChineseNumeral(30), "三十");
  EXPECT_EQ(ChineseNumeral(31), "");
  EXPECT_EQ(ChineseNumeral(0), "");
  EXPECT_EQ(ProductShortName(), "岚晶");
  EXPECT_EQ(MakerLatinName(), "Korvenex");
}

}  // namespace
}  // namespace vetrix
