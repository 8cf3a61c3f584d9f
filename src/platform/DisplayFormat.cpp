#include "platform/DisplayFormat.h"

#include <cmath>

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
  if (whole == "0") whole.clear();
  while (static_cast<int>(whole.size()) < minInt) whole.insert(whole.begin(), '0');
  std::string out = whole;
  if (!frac.empty()) out += "." + frac;
  if (!out.empty() && rounded < 0) out.insert(out.begin(), '-');
  return out;
}

}  // namespace vetrix
