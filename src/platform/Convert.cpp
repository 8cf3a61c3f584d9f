/*
 * Text-to-number, date and time conversions, file-name helpers and fixed-width text fields. The
 * date functions count whole days from 1899-12-30, with the time of day as the fraction. A text
 * that does not parse becomes 0, never an error. The path helpers accept both '\\' and '/' as
 * separators and look for an extension only in the last name.
 */
#include "platform/Convert.h"

#include <charconv>

#include <array>
#include <cmath>
#include <cstdio>

namespace vetrix {

// Rounded to 9 decimals, so binary noise from parsing is cut off. A text that fails to parse gives
// 0, the same as "0".
double TextToFloat(std::string_view text) {
  double v = 0;
  if (!TryTextToFloat(text, v)) return 0;
  return RoundTo(v, 9);
}

// Unlike TextToFloat, the parsed value is returned unrounded.
double FileTextToFloat(std::string_view text) {
  double v = 0;
  return TryTextToFloat(text, v) ? v : 0;
}

int TextToInt(std::string_view text) {
  int v = 0;
  return TryTextToInt(text, v) ? v : 0;
}

namespace {
bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Only spaces are removed; tabs and other white space stay, and then make the parse fail.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Days from 1899-12-30 to a civil date (proleptic Gregorian).
long DaysFromCivil(int y, unsigned m, unsigned d) {
  // Counts years from March, so a leap day falls at the end of the counted year. The last line
  // moves the origin to 1899-12-30. CivilFromDays undoes the same two offsets, so the two
  // functions are inverses.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468 + 25569;
}

void CivilFromDays(long z, int& y, unsigned& m, unsigned& d) {
  z -= 25569;
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int>(yoe) + static_cast<int>(era) * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp + (mp < 10 ? 3 : -9);
  y += m <= 2;
}
}  // namespace

// Any number counts as its own truth value, so "0.0" is false and "2" is true. Otherwise only
// "true" in any letter case is true; an empty text is false.
bool TextToBool(std::string_view text) {
  std::string_view s = TrimBlanks(text);
  double v = 0;
  if (TryTextToFloat(s, v)) return v != 0;
  return SameTextAscii(s, "true");
}

// Three numbers of 1 to 4 digits in year, month, day order, separated by '-' or '/' (the two may
// be mixed), with nothing after them. A 30th of February, or a 29th of February outside a leap
// year, gives 0.
double TextToDate(std::string_view text) {
  std::string_view s = TrimBlanks(text);
  int parts[3] = {0, 0, 0};
  int k = 0;
  size_t i = 0;
  while (k < 3) {
    size_t start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i == start || i - start > 4) return 0;
    int v = 0;
    for (size_t j = start; j < i; ++j) v = v * 10 + (s[j] - '0');
    parts[k++] = v;
    if (k < 3) {
      if (i >= s.size() || (s[i] != '-' && s[i] != '/')) return 0;
      ++i;
    }
  }
  if (i != s.size()) return 0;
  int y = parts[0], m = parts[1], d = parts[2];
  if (y < 1 || m < 1 || m > 12 || d < 1) return 0;
  static const int mdays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  int maxd = mdays[m - 1] + (m == 2 && leap ? 1 : 0);
  if (d > maxd) return 0;
  return static_cast<double>(DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)));
}

std::string DateToText(double days) {
  int y;
  unsigned m, d;
  CivilFromDays(static_cast<long>(std::floor(days)), y, m, d);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", y, m, d);
  return buf;
}

// Rounds to the nearest second, for example 0.5 gives "12:00:00". A fraction that rounds up to a
// full day is held at "23:59:59" rather than wrapping round to midnight.
std::string TimeToText(double days) {
  double frac = days - std::floor(days);
  if (!(frac >= 0 && frac < 1)) frac = 0;  // NaN or infinite input: midnight
  long secs = static_cast<long>(std::floor(frac * 86400.0 + 0.5));
  if (secs >= 86400) secs = 86399;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", secs / 3600, secs / 60 % 60, secs % 60);
  return buf;
}

// For example "90" gives 90 / 1440 = 0.0625 days.
double MinutesTextToDays(std::string_view text) {
  if (text.empty()) return 0;
  return TextToFloat(text) / 1440.0;
}

void RoundMicro(double& x) { x = RoundTo(x, 6); }

// Returns the power of ten that makes x a whole number. For 1.25: fraction 0.25 gives 10, fraction
// 0.5 gives 100, and 125 has no fraction, so the result is 100.
double DecimalScale(double x) {
  double c = RoundTo(x, 6);
  double value = 1;
  // Six decimals at most; the bound also keeps huge values from looping.
  for (int i = 0; i < 6; ++i) {
    double r = RoundTo(c, 6);
    double frac = r - std::trunc(r);
    if (!(frac > 0.00001)) break;
    c *= 10;
    value *= 10;
  }
  return value;
}

namespace {
size_t LastSeparator(std::string_view path) { return path.find_last_of("\\/"); }

// Where the extension of a file name starts: its last dot, unless that dot
// opens the name (".wst" is a name, not an extension); npos without one.
size_t ExtensionDot(std::string_view name) {
  size_t dot = name.rfind('.');
  return dot == 0 ? std::string_view::npos : dot;
}
}  // namespace

std::string FileNameStem(std::string_view path) {
  size_t sep = LastSeparator(path);
  std::string_view name = sep == std::string_view::npos ? path : path.substr(sep + 1);
  size_t dot = ExtensionDot(name);
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

// The trailing separator is kept, so "a\\b.wst" gives "a\\".
std::string FolderOfPath(std::string_view path) {
  size_t sep = LastSeparator(path);
  return sep == std::string_view::npos ? std::string() : std::string(path.substr(0, sep + 1));
}

// Only the last name is searched for the dot, so "x.y/z" gives "x.y/z.ort". A name that begins
// with its only dot keeps it, so "a/.wst" gives "a/.wst.ort".
std::string ChangeFileExtension(std::string_view path, std::string_view extension) {
  size_t sep = LastSeparator(path);
  size_t nameStart = sep == std::string_view::npos ? 0 : sep + 1;
  size_t dot = ExtensionDot(path.substr(nameStart));
  std::string out(dot == std::string_view::npos ? path : path.substr(0, nameStart + dot));
  out += extension;
  return out;
}

namespace {
// Right-aligns text in width columns. A longer text is cut to width and clears fits; fits is never
// set true here, so the caller starts it true.
std::string FitField(std::string text, int width, bool& fits) {
  if (width < 0) width = 0;
  size_t w = static_cast<size_t>(width);
  if (text.size() > w) {
    fits = false;
    text.resize(w);
    return text;
  }
  return std::string(w - text.size(), ' ') + text;
}
}  // namespace

// For example x = -0.001 with 2 decimals and width 6 gives "  0.00".
std::string FixedFloatText(int width, int decimals, double x, bool& fits) {
  if (decimals < 0) decimals = 0;
  std::string s = FixedPointText(x, decimals);
  // "-0.00" carries no sign worth writing.
  bool allZero = true;
  for (char c : s)
    if (c != '-' && c != '0' && c != '.') allZero = false;
  if (allZero && !s.empty() && s[0] == '-') s.erase(0, 1);
  return FitField(s, width, fits);
}

std::string FixedIntText(int n, int width, bool& fits) {
  return FitField(std::to_string(n), width, fits);
}

std::string Blanks(int n) { return n <= 0 ? std::string() : std::string(static_cast<size_t>(n), ' '); }

// Levels 5 to 900 show as level 4. Language index 0 and 1 choose their own tables, and any other
// index from 2 up uses the third table.
std::string QualityLevelName(int level, int languageIndex) {
  if (languageIndex < 0) return {};
  if (level >= 5 && level <= 900) level = 4;
  if (level < 1 || level > 4) return {};
  static const std::array<const char*, 4> zh = {"快速", "标准", "更好", "最好"};
  static const std::array<const char*, 4> tw = {"快速", "典型", "更好", "最好"};
  static const std::array<const char*, 4> en = {"Fast", "Standard", "Better", "Best"};
  const auto& t = languageIndex == 0 ? zh : languageIndex == 1 ? tw : en;
  return t[static_cast<size_t>(level - 1)];
}

std::string ProductShortName() { return "岚晶"; }

std::string MakerLatinName() { return "Korvenex"; }

// Only 1 to 30 are formed. For 21 the result is the digit for 2, then 十, then the digit for 1; for
// 10 it is 十 alone.
std::string ChineseNumeral(int n) {
  static const char* digits[] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
  if (n < 1 || n > 30) return {};
  if (n < 10) return digits[n];
  std::string out;
  if (n >= 20) out += digits[n / 10];
  out += "十";
  if (n % 10) out += digits[n % 10];
  return out;
}

int BrandValue(std::string_view text) {
  if (text == "BOTTERO") return 10;
  if (text == "富山") return 15;
  return 0;
}

}  // namespace vetrix
