#pragma once
// Text-to-number conversions that never fail, rounding, file-name and
// fixed-width helpers, and the fixed name tables of the program.
#include <string>
#include <string_view>

#include "platform/NumberText.h"

namespace vetrix {

// The application's title, set before any window is created.
inline constexpr std::string_view ApplicationTitle = "岚晶玻璃优化排版软件1.0";

// The text as a decimal number rounded to 9 decimals; 0 when it is not a number.
double TextToFloat(std::string_view text);
// A number line of a file the program wrote: the text read as written, without
// rounding (its writer gives every double the digits that read back as the
// same double); 0 when it is not a number.
double FileTextToFloat(std::string_view text);
// The text as a 32-bit signed whole number; 0 when it is not one.
int TextToInt(std::string_view text);
// True for a number other than 0 and for "True" (any case); false otherwise.
bool TextToBool(std::string_view text);
// A date "yyyy-mm-dd" (or "yyyy/mm/dd") as days since 1899-12-30; 0 when it is not a date.
double TextToDate(std::string_view text);
// The date part of a day count as "yyyy-mm-dd".
std::string DateToText(double days);
// The time part of a day count as "hh:nn:ss".
std::string TimeToText(double days);
// Minutes as a fraction of days (TextToFloat / 1440); 0 for an empty text.
double MinutesTextToDays(std::string_view text);

// Rounds in place to 6 decimals.
void RoundMicro(double& x);
// 10 to the number of decimals of x, counted to 6 decimals (2 -> 1, 2.5 -> 10, 0.125 -> 1000).
double DecimalScale(double x);

// The last path component ("\" or "/" separated) without its extension: cut
// before its last "." ("窗.A.wst" -> "窗.A"); a leading dot starts no extension.
std::string FileNameStem(std::string_view path);
// The path up to and including its last separator; empty when it has none.
std::string FolderOfPath(std::string_view path);
// The path with the last component's extension (from its last ".") replaced by
// `extension` (given with its dot), or `extension` appended when it has none;
// folder names are never touched ("窗.A.wst" -> "窗.A.ort").
std::string ChangeFileExtension(std::string_view path, std::string_view extension);

// x with `decimals` decimals, right-aligned in `width` characters. A text wider
// than the field is cut to its first `width` characters and `fits` is set to false,
// so that the writer can refuse the record; `fits` is never set to true here.
std::string FixedFloatText(int width, int decimals, double x, bool& fits);
// n right-aligned in `width` characters; too wide: cut and `fits` set to false.
std::string FixedIntText(int n, int width, bool& fits);
// n blanks; empty for n <= 0.
std::string Blanks(int n);

// Name of a quality level 1..4 in a language column (levels 5..900 name level 4).
std::string QualityLevelName(int level, int languageIndex);
// Short product name of titles.
std::string ProductShortName();
// The maker's name in Latin letters.
std::string MakerLatinName();
// Chinese numeral for 1..30; empty otherwise.
std::string ChineseNumeral(int n);
// 10 for "BOTTERO", 15 for "富山", 0 otherwise.
int BrandValue(std::string_view text);

}  // namespace vetrix
