#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/CommaLocale.h"
#include "platform/DisplayFormat.h"
#include "platform/IniFile.h"
#include "platform/NumberText.h"

namespace vetrix {
namespace {

struct FormCase {
  double value;
  const char* text;
};

TEST(FloatToText, GeneralFormTable) {
  const FormCase cases[] = {
      {0.0, "0"},          {-0.0, "0"},           {-3.0, "-3"},
      {0.5, "0.5"},        {12.5, "12.5"},        {1500.0, "1500"},
      {0.0001, "0.0001"},  {0.00009, "9E-5"},     {0.00001, "1E-5"},
      {120.0, "120"},      {0.1 + 0.2, "0.3"},    {1.0 / 3.0, "0.333333333333333"},
      {123456789012345.0, "123456789012345"},     {1e15, "1E15"},
      {-1234.5678, "-1234.5678"},                 {2.5e-7, "2.5E-7"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToText(c.value), c.text) << c.text;
}

// What the files write: FloatToText's text where its 15 digits read back as
// the same double, else the shortest text that does; read back, every text
// gives the double written, also under a comma locale.
TEST(RoundTripText, EveryValueReadsBackAsTheDoubleWritten) {
  const FormCase cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {12.5, "12.5"},
      {0.521999999999998, "0.521999999999998"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1.0 / 3.0, "0.3333333333333333"},
      {996.9559999999999, "996.9559999999999"},
      {1999999.123456789, "1999999.123456789"},
      {-1.52199999999999, "-1.52199999999999"},
      {2.5e-7 / 3, "8.333333333333333E-8"},
      {1e15 / 3, "333333333333333.3"},
      {1e300, "1E300"},
  };
  test::CommaLocale comma;
  for (const auto& c : cases) {
    EXPECT_EQ(RoundTripText(c.value), c.text) << c.text;
    double back = 1;
    ASSERT_TRUE(TryTextToFloat(RoundTripText(c.value), back)) << c.text;
    EXPECT_EQ(back, c.value) << c.text;
  }
  // Values of every size, and their neighbours a bit apart.
  double v = 1e-6;
  for (int i = 0; i < 2000; ++i, v *= 1.0173) {
    for (double x : {v, -v, std::nextafter(v, 0.0), std::nextafter(v, 1e300)}) {
      double back = 0;
      ASSERT_TRUE(TryTextToFloat(RoundTripText(x), back));
      ASSERT_EQ(back, x) << RoundTripText(x);
    }
  }
}

TEST(RoundHalfEven, HalvesGoToEvenNeighbour) {
  const double in[] = {0.5, 1.5, 2.5, -0.5, -1.5, -2.5, 2.4999, 2.5001};
  const double out[] = {0, 2, 2, 0, -2, -2, 2, 3};
  for (size_t i = 0; i < std::size(in); ++i) EXPECT_EQ(RoundHalfEven(in[i]), out[i]) << in[i];
  // Two decimals: 0.125 is exact in binary, so its half goes to the even 0.12.
  EXPECT_DOUBLE_EQ(RoundTo(0.125, 2), 0.12);
  EXPECT_DOUBLE_EQ(RoundTo(0.375, 2), 0.38);
}

TEST(RoundTo, ValuesOutsideTheIntegerRangeAreLeftAsTheyAre) {
  const double huge = 1e300;
  EXPECT_EQ(RoundTo(huge, 9), huge);
  EXPECT_EQ(RoundTo(-1e12, 9), -1e12);  // 1e21 does not fit in 64 bits
  EXPECT_EQ(RoundTo(9.2e9, 9), 9.2e9);
  EXPECT_TRUE(std::isinf(RoundTo(std::numeric_limits<double>::infinity(), 2)));
  std::int64_t n = 7;
  EXPECT_FALSE(TryRoundToInt64(9.3e18, n));
  EXPECT_EQ(n, 7);
}

// Qt sets the C library's locale from LANG; a comma locale must not change a
// byte of a number written to a file or the value of one read back.
TEST(NumberTextUnderACommaLocale, WritesAndReadsWithAPoint) {
  test::CommaLocale comma;
  VETRIX_REQUIRE_COMMA_LOCALE(comma);
  const FormCase general[] = {{12.5, "12.5"},       {-1234.5678, "-1234.5678"},
                              {1.0 / 3.0, "0.333333333333333"}, {2.5e-7, "2.5E-7"},
                              {1e15, "1E15"},        {0.0001, "0.0001"}};
  for (const auto& c : general) EXPECT_EQ(FloatToText(c.value), c.text) << c.text;
  EXPECT_EQ(FixedPointText(120.5, 6), "120.500000");
  EXPECT_EQ(FixedPointText(-0.125, 2), "-0.12");
  EXPECT_EQ(FixedPointText(3, 0), "3");
  EXPECT_EQ(FormatFloat("0.00", 1.5), "1.50");
  EXPECT_EQ(FormatFloat("#.##", -2.5), "-2.5");
  double v = 0;
  ASSERT_TRUE(TryTextToFloat("12.5", v));
  EXPECT_EQ(v, 12.5);
  EXPECT_FALSE(TryTextToFloat("12,5", v));
  TIniFile ini;
  ini.WriteFloat("Cut", "Trim", 12.25);
  EXPECT_NE(ini.ToText().find("Trim=12.25"), std::string::npos) << ini.ToText();
  EXPECT_EQ(ini.ReadFloat("Cut", "Trim", 0), 12.25);
}

TEST(FixedPointText, MatchesTheCLocalesFixedForm) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  } cases[] = {{0, 6, "0.000000"},       {1e-7, 6, "0.000000"},  {2.5, 0, "2"},
               {3.5, 0, "4"},            {1234.56789, 2, "1234.57"}, {-5, 1, "-5.0"},
               {1e20, 1, "100000000000000000000.0"}, {0.1, 10, "0.1000000000"}};
  for (const auto& c : cases) EXPECT_EQ(FixedPointText(c.value, c.decimals), c.text) << c.text;
  EXPECT_EQ(FixedPointText(1e308, 100).size(), 309u + 1 + 100);
}

}  // namespace
}  // namespace vetrix
