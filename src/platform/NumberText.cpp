#include "platform/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace vetrix {
namespace {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

namespace {

// The general form of a number given in scientific form ("d.ddde±x"): fixed
// while the exponent allows, without the zeros that carry nothing.
std::string GeneralForm(const std::string& s) {
  size_t e = s.find('e');
  std::string mant = s.substr(0, e);
  int exp10 = 0;
  std::string_view expText(s.c_str() + e + 1, s.size() - e - 1);
  if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
  std::from_chars(expText.data(), expText.data() + expText.size(), exp10);
  bool negative = mant[0] == '-';
  if (negative) mant.erase(0, 1);
  std::string digits;
  for (char c : mant)
    if (c != '.') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = negative ? "-" : "";
  // value = 0.d1d2... x 10^(exp10 + 1); fixed form while that exponent lies in [-3, 15].
  int pointExp = exp10 + 1;
  if (pointExp > 15 || pointExp < -3) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'E';
    out += std::to_string(exp10);
    return out;
  }
  if (pointExp <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-pointExp), '0');
    out += digits;
  } else if (static_cast<size_t>(pointExp) >= digits.size()) {
    out += digits;
    out.append(static_cast<size_t>(pointExp) - digits.size(), '0');
  } else {
    out += digits.substr(0, static_cast<size_t>(pointExp));
    out += '.';
    out += digits.substr(static_cast<size_t>(pointExp));
  }
  return out;
}

}  // namespace

std::string FloatToText(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0) return "0";
  // 15 significant digits, then strip the zeros that carry nothing.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
  return GeneralForm(std::string(buf, res.ptr));
}

std::string RoundTripText(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0) return "0";
  // Fifteen digits read back as the same double for most values and are the
  // form every earlier file has; where they do not, the shortest form that
  // does (16 or 17 digits) is written instead.
  std::string fifteen = FloatToText(value);
  double back = 0;
  if (TryTextToFloat(fifteen, back) && back == value) return fifteen;
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  return GeneralForm(std::string(buf, res.ptr));
}

std::string FixedPointText(double value, int decimals) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  decimals = decimals < 0 ? 0 : (decimals > 100 ? 100 : decimals);
  // The largest double has 309 whole digits.
  char buf[420];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (res.ec != std::errc()) return "0";
  return std::string(buf, res.ptr);
}

double RoundHalfEven(double value) { return std::nearbyint(value); }

bool TryRoundToInt64(double value, std::int64_t& out) {
  if (!std::isfinite(value)) return false;
  double r = std::nearbyint(value);
  // 2^63 is exactly representable; anything at or past it does not fit.
  if (r >= 9223372036854775808.0 || r < -9223372036854775808.0) return false;
  out = static_cast<std::int64_t>(r);
  return true;
}

double RoundTo(double value, int decimals) {
  double scale = std::pow(10.0, decimals);
  std::int64_t n = 0;
  if (!TryRoundToInt64(value * scale, n)) return value;
  double r = static_cast<double>(n) / scale;
  return r == 0 ? 0.0 : r;  // no negative zero out of rounding
}

bool TryTextToFloat(std::string_view text, double& out) {
  std::string_view s = TrimBlanks(text);
  if (s.empty()) return false;
  bool negative = false;
  if (s.front() == '+' || s.front() == '-') {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s.front())) || s.front() == '.'))
    return false;
  double v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (ec != std::errc() || ptr != s.data() + s.size()) return false;
  if (!std::isfinite(v)) return false;
  out = negative ? -v : v;
  return true;
}

bool TryTextToInt(std::string_view text, int& out) {
  std::string_view s = TrimBlanks(text);
  if (s.empty()) return false;
  bool negative = false;
  if (s.front() == '+' || s.front() == '-') {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return false;
  std::int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace vetrix
