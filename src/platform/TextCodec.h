#pragma once
// Conversion between the UTF-8 text kept in memory and the code pages of the
// files on disk: GB18030 for the program's own text files (a superset of the
// GBK code page of the plants' Windows systems: GBK text keeps its bytes and
// every other character is kept as well), plain GBK where a reader needs it.
#include <optional>
#include <string>
#include <string_view>

namespace vetrix {

// True when the bytes are well-formed UTF-8 (plain ASCII included).
bool IsValidUtf8(std::string_view bytes);

// The text with every byte sequence that is not UTF-8 replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

// Appends a code point as UTF-8: the one encoder of the program, for readers
// that decode escapes (\U+XXXX, _xHHHH_) into text. A value that is no
// character (a surrogate half, or above U+10FFFF) is appended as U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

// The code points of UTF-8 text, one per character: the one decoder of the
// program for text already known to be UTF-8 (a broken sequence gives a
// value that is no character of the text, never a read past its end).
std::u32string Utf8CodePoints(std::string_view utf8);

// UTF-8 to GBK. Characters GBK cannot hold become '?'; `replaced`, when given,
// tells whether any did.
std::string Utf8ToGbk(std::string_view utf8, bool* replaced = nullptr);

// UTF-8 to GB18030: every character is kept. Bytes that are not UTF-8 become
// '?' and the text goes on after them (a line end that follows is kept).
std::string Utf8ToGb18030(std::string_view utf8);

// GB18030 (and so GBK) to UTF-8. Bytes that are not GB18030 become U+FFFD.
std::string Gb18030ToUtf8(std::string_view bytes);

// True when the bytes are well-formed GB18030 (plain ASCII included).
bool IsValidGb18030(std::string_view bytes);

// UTF-16 code units (little- or big-endian, no byte-order mark) to UTF-8. A
// unit that is no character (a lone surrogate half, an odd last byte) becomes U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);

// UTF-8 to UTF-16 code units (little- or big-endian, no byte-order mark).
// Bytes that are not UTF-8 become U+FFFD.
std::string Utf8ToUtf16(std::string_view utf8, bool bigEndian);

// GBK to UTF-8. Bytes that are not GBK become U+FFFD.
std::string GbkToUtf8(std::string_view gbk);

// Bytes in the named character set (an iconv name such as "CP1252") to UTF-8.
// False, with `out` untouched, when the set is unknown or a byte sequence is
// not of it.
bool CharsetToUtf8(std::string_view bytes, const char* charset, std::string& out);

// Decodes the bytes of one of the program's own text files: after a UTF-8 BOM
// the rest is UTF-8, anything else is GB18030. The bytes are never judged by
// whether they happen to be valid UTF-8: short GBK texts (叶石) are. (The
// settings files, which people edit by hand, are decided as a whole by
// DecodeSettingsFile.)
std::string DecodeFileText(std::string_view bytes);

// Decodes one of the program's own files that an editor may have saved
// (work sheets): after a UTF-8 BOM the rest is UTF-8; bytes that are no
// UTF-8 are GB18030, as the program writes them; bytes that only UTF-8 reads
// whole (an editor's UTF-8 save: a hanzi's three bytes leave a byte GB18030
// cannot pair) are UTF-8. Where both read the bytes whole, the reading whose
// text holds a character no writer puts down (a control character, private
// use) is not the writer's; where neither is ruled out so and a line reads
// as hanzi, or as a Latin letter or sign inside a word (Müller, ±0.5), in
// UTF-8 but otherwise in GB18030, nothing proves which the writer used: nullopt, and `doubt` names up to three such lines with both
// readings. Otherwise GB18030: short GBK texts (叶石) are valid UTF-8 too.
std::optional<std::string> DecodeEditedFileText(std::string_view bytes, std::string* doubt = nullptr);

}  // namespace vetrix
