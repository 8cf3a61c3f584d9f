/*
 * Reads and checks the numbers of table fields. A fixed table gives each field name a kind and
 * marks whether it is a key, and FieldValueRule looks a name up in it. ReadValue and CheckValue
 * turn a cell's text into a held value or a fault. Prices and sizes are rounded as they will be
 * held before they are checked, so a value is judged as it will be stored. The message builders
 * pass raw text through OrderText, so control characters and broken UTF-8 never reach the
 * operator's text.
 */
#include "platform/ValueRules.h"

#include <cmath>

#include "platform/Convert.h"
#include "platform/NumberText.h"
#include "platform/TextCodec.h"

namespace vetrix {

namespace {

using K = TValueKind;

// Names are matched exactly, case included ("ThickNess"). The third member marks the key fields
// Length, Width and Quantity, whose value of none makes no row.
constexpr TValueRule kRules[] = {
    {"Length", K::Size, true},      {"Width", K::Size, true},     {"Quantity", K::Count, true},
    {"ThickNess", K::Size, false},  {"TX1", K::Size, false},      {"TX2", K::Size, false},
    {"TY1", K::Size, false},        {"TY2", K::Size, false},      {"Grid_L", K::Size, false},
    {"Grid_W", K::Size, false},     {"BX1", K::Size, false},      {"BX2", K::Size, false},
    {"BY1", K::Size, false},        {"BY2", K::Size, false},      {"WarpL+", K::SignedSize, false},
    {"WarpL-", K::SignedSize, false}, {"WarpW+", K::SignedSize, false},
    {"WarpW-", K::SignedSize, false}, {"Xmove", K::SignedSize, false},
    {"Ymove", K::SignedSize, false}, {"Price", K::Price, false},  {"Area", K::Figure, false},
    {"Money", K::Figure, false},    {"No", K::Count, false},      {"SortNo", K::Count, false},
    {"ShapeID", K::Count, false},
};

}  // namespace

// A linear scan of the table; returns nullptr for a field no rule covers.
const TValueRule* FieldValueRule(std::string_view field) {
  for (const TValueRule& r : kRules)
    if (field == r.Field) return &r;
  return nullptr;
}

TValueFault CheckValue(TValueKind kind, double v) {
  // NaN is tested first: every comparison with NaN is false, so the range checks below would
  // report it as Beyond instead of NotNumber.
  if (std::isnan(v)) return TValueFault::NotNumber;
  switch (kind) {
    case K::Size:
      if (v < 0) return TValueFault::Negative;
      return v <= kMaxSizeMm ? TValueFault::None : TValueFault::Beyond;
    case K::SignedSize:
      return std::fabs(v) <= kMaxSizeMm ? TValueFault::None : TValueFault::Beyond;
    case K::Count:
      if (v < 0) return TValueFault::Negative;
      if (v > static_cast<double>(kMaxCount)) return TValueFault::Beyond;
      // The range is checked before wholeness, so 1e300 gives Beyond rather than being tested for
      // a fraction; 3.5 gives NotWhole.
      return v == std::floor(v) ? TValueFault::None : TValueFault::NotWhole;
    case K::Price:
      if (v < 0) return TValueFault::Negative;
      return v <= kMaxPrice ? TValueFault::None : TValueFault::Beyond;
    case K::Figure:
      if (v < 0) return TValueFault::Negative;
      return std::isfinite(v) ? TValueFault::None : TValueFault::Beyond;
  }
  // Reached only for a kind outside the enum.
  return TValueFault::Beyond;
}

double HeldPrice(double price) {
  // A price below zero stays as it is, for the price rule to refuse: taken as
  // none, the door would let it into a table whose save then refuses it. It is
  // not rounded either: -0.0000000001 would round to none.
  if (price < 0) return price;
  // A price at or below kNoPriceAtOrBelow after rounding to 9 decimals is held as no price, 0.
  const double v = RoundTo(price, 9);
  return v <= kNoPriceAtOrBelow ? 0 : v;
}

double HeldSize(double value) { return RoundTo(value, kHeldSizeDecimals); }

// A size above zero that rounds to 0 when held counts as none.
bool HeldAboveZero(double size) { return HeldSize(size) > 0; }

namespace {
// A key value that makes no row: a count not above 0, a size held as 0.
bool KeyValueIsNone(TValueKind kind, double v) {
  // Sizes count as none when they are held as 0. Counts, prices and figures count as none when
  // they are not above 0, which includes NaN.
  return kind == K::Size ? !HeldAboveZero(v) : !(v > 0);
}
}  // namespace

TValueFault CheckFieldValue(const TValueRule& rule, double value) {
  const TValueFault f = CheckValue(rule.Kind, value);
  // Zero is reported only for a key whose value is otherwise in range.
  if (f == TValueFault::None && rule.Key && KeyValueIsNone(rule.Kind, value)) return TValueFault::Zero;
  return f;
}

// Only spaces and tabs are trimmed. An empty text is 0 without fault for a non-key but Empty for a
// key. On any fault `out` is left unchanged.
TValueFault ReadValue(TValueKind kind, std::string_view text, double& out, bool key) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty()) {
    if (key) return TValueFault::Empty;
    out = 0;
    return TValueFault::None;
  }
  double v = 0;
  if (!TryTextToFloat(text, v)) return TValueFault::NotNumber;
  // Whole counts stay exact; other numbers are read to 9 decimals, as every number text is.
  if (kind == K::Price) v = HeldPrice(v);
  else if (kind != K::Count) v = RoundTo(v, 9);
  TValueFault f = CheckValue(kind, v);
  if (f == TValueFault::None && key && KeyValueIsNone(kind, v)) f = TValueFault::Zero;
  // -0.0 compares equal to 0, so a negative zero is stored as plain 0.
  if (f == TValueFault::None) out = v == 0 ? 0 : v;  // no negative zero
  return f;
}

TValueFault ReadFieldValue(const TValueRule& rule, std::string_view text, double& out) {
  return ReadValue(rule.Kind, text, out, rule.Key);
}

TValueFault ReadCellValue(const TValueRule& rule, std::string_view text, double& out) {
  double v = 0;
  // The text is read as a non-key, so an empty or 0 cell passes. Only a key size above 0 that is
  // held as 0 is refused below.
  const TValueFault f = ReadValue(rule.Kind, text, v);
  if (f != TValueFault::None) return f;
  if (rule.Key && rule.Kind == K::Size && v > 0 && !HeldAboveZero(v)) return TValueFault::Zero;
  out = v;
  return f;
}

std::string ValueFaultText(std::string_view name, std::string_view text, TValueKind kind,
                           TValueFault fault) {
  // The text is passed through OrderText so the quoted value stays on one line and holds valid
  // UTF-8.
  const std::string quoted = std::string(name) + "“" + OrderText(text) + "”";
  // Figure has no upper bound, so its range reads "0 以上".
  auto range = [kind]() -> std::string {
    switch (kind) {
      case K::Size: return "0 到 " + FloatToText(kMaxSizeMm) + " mm";
      case K::SignedSize: return "-" + FloatToText(kMaxSizeMm) + " 到 " + FloatToText(kMaxSizeMm) + " mm";
      case K::Count: return "0 到 " + std::to_string(kMaxCount);
      case K::Price: return "0 到 " + FloatToText(kMaxPrice);
      case K::Figure: break;
    }
    return "0 以上";
  };
  switch (fault) {
    case TValueFault::None: return "";
    case TValueFault::Empty: return std::string(name) + "不能是空的";
    case TValueFault::NotNumber:
      // A spreadsheet's formatted cell ("1,234.5") and a decimal comma
      // ("1234,5") read two ways: neither is guessed.
      if (text.find(',') != std::string_view::npos)
        return quoted + "不是数字：数字里没有逗号（小数点是“.”，千位不分隔）";
      return quoted + "不是数字";
    case TValueFault::Date: return quoted + "是日期，不是数字";
    case TValueFault::NotWhole: return quoted + "不是整数";
    case TValueFault::Negative: return quoted + "不能小于 0";
    case TValueFault::Zero:
      return quoted + (kind == K::Size ? "取到 0.01 mm 为 0，必须大于 0" : "必须大于 0");
    case TValueFault::Beyond: return quoted + "超出了范围（" + range() + "）";
  }
  // Reached only for a fault outside the enum.
  return quoted + "不是数字";
}

bool TrimsFit(double size, double trim1, double trim2) {
  // Compared as held, so that 0.3 less 0.1 and 0.2 is no usable size below 0.
  return HeldSize(size) - HeldSize(trim1) - HeldSize(trim2) > -0.005;
}

bool SheetTrimsFit(double length, double width, double tx1, double tx2, double ty1, double ty2) {
  return TrimsFit(length, tx1, tx2) && TrimsFit(width, ty1, ty2);
}

std::string SheetTrimsFault(double length, double width, double tx1, double tx2, double ty1,
                            double ty2) {
  auto side = [](const char* name, double size, double t1, double t2) {
    return std::string("修边之和超过了原片的尺寸（") + name + " " + FloatToText(HeldSize(size)) +
           "，修边 " + FloatToText(HeldSize(t1)) + " + " + FloatToText(HeldSize(t2)) + "）";
  };
  // The length is checked before the width, and only the first side that fails is reported.
  // Returns empty when both sides fit.
  if (!TrimsFit(length, tx1, tx2)) return side("长度", length, tx1, tx2);
  if (!TrimsFit(width, ty1, ty2)) return side("宽度", width, ty1, ty2);
  return "";
}

namespace {

// U+FFFE or U+FFFF (EF BF BE, EF BF BF) at `i`.
bool NonCharacterAt(std::string_view s, size_t i) {
  // Fewer than three bytes remain from `i`, so no noncharacter can start there.
  if (i + 2 >= s.size()) return false;
  const auto a = static_cast<unsigned char>(s[i]), b = static_cast<unsigned char>(s[i + 1]),
             c = static_cast<unsigned char>(s[i + 2]);
  return a == 0xEF && b == 0xBF && (c == 0xBE || c == 0xBF);
}

// True when the text can be shown as it stands: valid UTF-8, no control character except tab, and
// no U+FFFE or U+FFFF.
bool IsOrderText(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if ((c < 0x20 && c != '\t') || NonCharacterAt(s, i)) return false;
  }
  return IsValidUtf8(s);
}

}  // namespace

std::string OrderText(std::string_view text) {
  if (IsOrderText(text)) return std::string(text);
  // Broken UTF-8 is repaired first, so the byte walk below only sees whole characters. CR, LF and
  // CR LF each become one space, other control bytes are dropped, and noncharacters are skipped by
  // their three bytes. For example, "a\r\nb\x01" becomes "a b".
  const std::string valid = ValidUtf8(text);
  std::string out;
  out.reserve(valid.size());
  for (size_t i = 0; i < valid.size(); ++i) {
    const char c = valid[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < valid.size() && valid[i + 1] == '\n') ++i;
      out += ' ';
    } else if (NonCharacterAt(valid, i)) {
      i += 2;
    } else if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') {
      out += c;
    }
  }
  return out;
}

bool ReadDate(std::string_view text, double& days) {
  // TextToDate already refuses what is no day of the calendar; 1900-01-01 is
  // day 2, so a year before 1900 reads below it (and 0 means no date at all).
  const double d = TextToDate(text);
  // Written as !(d >= 2) so that NaN is refused too.
  if (!(d >= 2)) return false;
  days = d;
  return true;
}

std::string NotDateText(std::string_view field, std::string_view text) {
  return std::string(field) + "“" + OrderText(text) + "”不是有效的日期（年-月-日）";
}

// States the ranges of sizes and counts only; prices and figures are not mentioned.
std::string ValueBoundsText() {
  return "（尺寸 0 到 " + FloatToText(kMaxSizeMm) + " mm，数量 0 到 " + std::to_string(kMaxCount) +
         " 的整数）";
}

}  // namespace vetrix
