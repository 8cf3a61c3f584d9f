#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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

}  // namespace
}  // namespace vetrix
