/*
 * Turns numbers and day counts into grid text. FormatFloat counts the pattern's '0' and '#',
 * rounds once, then trims and pads the fixed-point digits. FormatDateTime picks a duration, a
 * date, a time or both from the day and its fraction.
 */
#include "platform/DisplayFormat.h"

#include <cmath>
#include <cstdio>

#include "platform/Convert.h"
#include "platform/NumberText.h"

namespace vetrix {

std::string FormatFloat(std::string_view pattern, double value) {
  if (pattern.empty() || !std::isfinite(value)) return FloatToText(value);
  const size_t dot = pattern.find('.');
  const std::string_view intPart = pattern.substr(0, dot);
  const std::string_view fracPart = dot == std::string_view::npos ? "" : pattern.substr(dot + 1);
  int minInt = 0;
  for (char c : intPart) minInt += c == '0';
  const int decimals = static_cast<int>(fracPart.size());
  int minFrac = 0;
  for (int i = 0; i < decimals; ++i)
    if (fracPart[i] == '0') minFrac = i + 1;

  const double rounded = RoundTo(value, decimals);
  std::string digits = FixedPointText(std::fabs(rounded), decimals);
  std::string whole = digits.substr(0, digits.find('.'));
  std::string frac = decimals > 0 ? digits.substr(digits.find('.') + 1) : "";
  while (static_cast<int>(frac.size()) > minFrac && frac.back() == '0') frac.pop_back();
  // A bare zero is dropped so that "#.##" shows 0.5 as ".5". The padding below restores it where
  // the pattern asks: "0.00" with 0.5 gives whole "0" and frac "50", so "0.50".
  if (whole == "0") whole.clear();
  while (static_cast<int>(whole.size()) < minInt) whole.insert(whole.begin(), '0');
  std::string out = whole;
  if (!frac.empty()) out += "." + frac;
  if (!out.empty() && rounded < 0) out.insert(out.begin(), '-');
  return out;
}

std::string FormatDateTime(std::string_view pattern, double days) {
  if (!std::isfinite(days)) return {};
  if (pattern == "mm:ss") {
    const double secs = std::nearbyint(std::fabs(days) * 86400.0);
    // The count is capped before the cast so that it fits a long long. For example, 0.0625 days is
    // 5400 s, shown as "90:00".
    if (secs > 1e12) return {};
    const long long s = static_cast<long long>(secs);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%02lld:%02lld", days < 0 ? "-" : "", s / 60, s % 60);
    return buf;
  }
  const double day = std::floor(days);
  // A time of day that rounds to midnight is no time of day.
  const bool time = std::nearbyint((days - day) * 86400.0) != 0 &&
                    std::nearbyint((days - day) * 86400.0) != 86400;
  if (day == 0 && time) return TimeToText(days);
  if (!time) return DateToText(std::nearbyint(days));
  return DateToText(days) + " " + TimeToText(days);
}

}  // namespace vetrix
