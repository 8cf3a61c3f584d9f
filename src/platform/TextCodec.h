#pragma once
// Conversion between the UTF-8 text kept in memory and the GBK code page of
// the files that the plants' Windows systems read and write.
#include <string>
#include <string_view>

namespace vetrix {

// True when the bytes are well-formed UTF-8 (plain ASCII included).
bool IsValidUtf8(std::string_view bytes);

// UTF-8 to GBK. Characters GBK cannot hold become '?'.
std::string Utf8ToGbk(std::string_view utf8);

// GBK to UTF-8. Bytes that are not GBK become U+FFFD.
std::string GbkToUtf8(std::string_view gbk);

// Decodes the bytes of a text file: a UTF-8 BOM is dropped and the rest taken as
// UTF-8; valid UTF-8 stays as it is; anything else is read as GBK.
std::string DecodeFileText(std::string_view bytes);

}  // namespace vetrix
