#pragma once
// std::stod without the C locale: the test readers parse what the writers
// wrote ('.' decimals) also while a test runs under a comma-decimal locale.
#include <charconv>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vetrix::test {

// The number at the start of `s` (blanks and a '+' before it allowed); throws
// std::invalid_argument like std::stod when there is none. `used` receives
// the characters read.
inline double Stod(std::string_view s, std::size_t* used = nullptr) {
  std::size_t at = s.find_first_not_of(" \t\r\n");
  if (at == std::string_view::npos) throw std::invalid_argument("Stod: empty");
  if (s[at] == '+' && at + 1 < s.size() && s[at + 1] != '-') ++at;
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data() + at, s.data() + s.size(), v);
  if (ec != std::errc()) throw std::invalid_argument("Stod: no number in '" + std::string(s) + "'");
  if (used) *used = static_cast<std::size_t>(end - s.data());
  return v;
}

}  // namespace vetrix::test
