#pragma once
// What every number of a piece row, stock row, store row and work-sheet header
// may hold, stated once. Every door a value comes in by (a typed cell, the row
// clipboard, the clipboard paste, the Excel and XML imports, the work-sheet and
// result files, the store pages) asks these rules, so that a value one door
// takes is taken the same way by every other, can be saved, and opens again.
//
// The number rules: a number is a decimal text with '.' (blanks around, a sign,
// an exponent), never "inf", "nan" or a date, read rounded to 9 decimals; a
// count is a whole number; a price of 0.0001 or less reads as 0. The bounds are those of platform/Limits.h.
#include <string>
#include <string_view>

#include "platform/Limits.h"

namespace vetrix {

// The most a price per square metre may be; money and area are bounded by
// what the sizes, counts and prices allow.
inline constexpr double kMaxPrice = 1e9;

enum class TValueKind {
  Size,        // a length, width, thickness, trim, grinding, break-apart edge: 0 to kMaxSizeMm
  SignedSize,  // a size tolerance or shift: -kMaxSizeMm to kMaxSizeMm
  Count,       // a quantity or number: a whole number 0 to kMaxCount
  Price,       // a price per m²: 0 to kMaxPrice
  Figure,      // an area or money computed from the others: finite, not below 0
};

enum class TValueFault {
  None,
  Empty,      // a value the row cannot do without is missing
  NotNumber,  // text that is no number by the number rules
  Date,       // a date where a number belongs
  NotWhole,   // a count with decimals
  Negative,   // below 0 where that makes no value
  Zero,       // 0 for a length, width or quantity (no piece, no sheet), also a
              // length or width that is 0 once held to 0.01 mm (under 0.005)
  Beyond,     // outside the bounds
};

// The rule of one number field of a row; fields share their names across the
// piece, stock and store tables.
struct TValueRule {
  const char* Field;
  TValueKind Kind;
  bool Key;  // a length, width or quantity: the row is none without it above 0
};

// The rule of a number field by its name; nullptr for a field that is no
// number the operator gives (texts, flags, dates, identities).
const TValueRule* FieldValueRule(std::string_view field);

// The decimals an order holds its sizes to: the work sheet and the run keep them so.
inline constexpr int kHeldSizeDecimals = 2;

// A price per m² of 0.0001 or less is none: the work sheet and the result
// file write it as 0, and a run takes such a price as 1.
inline constexpr double kNoPriceAtOrBelow = 0.0001;
// A price as the order holds it: to 9 decimals as every number is read, and 0
// where it is none, so that what a door takes is what the files write. A price
// below zero is returned as it is, for the price rule to refuse.
double HeldPrice(double price);

// A size as the order holds it (rounded to 0.01 mm).
double HeldSize(double value);
// A length or width that is above 0 as the order holds it: 0.004 is held as 0
// and makes no piece or sheet.
bool HeldAboveZero(double size);

// Judges a number already read (NaN and infinities are beyond every bound).
TValueFault CheckValue(TValueKind kind, double value);
// The same for a field; a key field must be above 0 as it will be held.
TValueFault CheckFieldValue(const TValueRule& rule, double value);
// A value typed into a cell of the field: empty or 0 may stand in a row being
// typed (the save names a row left incomplete), but a key size above 0 that
// is held as 0 is refused, as every other door refuses it.
TValueFault ReadCellValue(const TValueRule& rule, std::string_view text, double& out);

// Why a text given for a number of `kind` is refused (`fault` from the reading
// above), as the message that refuses it says, without the closing request:
// "价格“1,234.5”不是数字：数字里没有逗号（小数点是“.”，千位不分隔）". `name` is
// the field as the operator knows it (a column title).
std::string ValueFaultText(std::string_view name, std::string_view text, TValueKind kind,
                           TValueFault fault);

// The trims of one side of a sheet (TX1 and TX2 along the length, TY1 and TY2
// along the width) take no more than the side: the usable size, side less
// trims as the order holds them, is not below 0. Every door a stock or store
// row comes in by asks this, and the work sheet reader leaves out a record
// that breaks it.
bool TrimsFit(double size, double trim1, double trim2);
// The same for both sides of a sheet.
bool SheetTrimsFit(double length, double width, double tx1, double tx2, double ty1, double ty2);
// "修边之和超过了原片的尺寸（宽度 2140，修边 0 + 3000）": why a sheet's trims are
// refused; "" when they fit.
std::string SheetTrimsFault(double length, double width, double tx1, double tx2, double ty1,
                            double ty2);

// Reads a number of `kind` from the text a door received; on None `out` holds
// it. An empty text reads 0 (Empty where `key` is set).
TValueFault ReadValue(TValueKind kind, std::string_view text, double& out, bool key = false);
// The same by the field's rule.
TValueFault ReadFieldValue(const TValueRule& rule, std::string_view text, double& out);

// What a text of an order may hold: a text field of a piece, stock or store
// row and the work sheet's name and note. It is one line of characters that
// every file the program writes carries as they are: the work sheet holds one
// field per line, XML 1.0 has no control characters but tab, line feed and
// carriage return, and no U+FFFE or U+FFFF. So a line break (CR LF, CR or LF)
// becomes one blank, as the work sheet has always written it; the other control
// characters (U+0000 to U+001F but the tab) and U+FFFE, U+FFFF are left out,
// as the XML writer leaves them out; bytes that are not UTF-8 become U+FFFD.
// Every door takes an order text through this, so what it takes saves and
// opens again the same.
std::string OrderText(std::string_view text);

// The work sheet's date field as the operator knows it, and the title of the
// message that refuses a value typed into a box.
inline constexpr const char* kProductionDateName = "生产日期";
inline constexpr const char* kValueCheckTitle = "数据有效性检查";

// What a date may be, at every door a date comes in by (the production date
// typed in its box, the work sheet, the XML import): "yyyy-mm-dd" or
// "yyyy/mm/dd", blanks around, a day that exists in the years 1900 to 9999.
// True with the day (days since 1899-12-30) in `days`; false for any other
// text (empty, "2026-02-31", a long number), leaving `days` alone.
bool ReadDate(std::string_view text, double& days);
// "生产日期“2026-02-31”不是有效的日期（年-月-日）": how a door names a date it refuses.
std::string NotDateText(std::string_view field, std::string_view text);

// "（尺寸 0 到 100000 mm，数量 0 到 1000000 的整数）": the bounds as the messages
// that refuse a value state them.
std::string ValueBoundsText();

}  // namespace vetrix
