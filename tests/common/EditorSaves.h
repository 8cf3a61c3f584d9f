#pragma once
// The bytes a text editor saves after opening one of the program's GB18030
// files, as the editors plants use make them: read in the wrong code page and
// saved as UTF-8, or saved as Unicode.
#include <string>

namespace vetrix::test {

// The file's bytes read through a single-byte code page (an iconv name:
// "CP1252" for Notepad on a Western Windows, "ISO-8859-15" for gedit on an
// English desktop), as UTF-8 text; a byte the page lacks reads as the control
// character of its value, as Windows reads it.
std::string ReadInCodePage(const std::string& bytes, const char* page);

// VS Code's save of a file it read as UTF-8 (its default): every byte sequence
// that is no UTF-8 becomes U+FFFD.
std::string Utf8EditorSave(const std::string& bytes);

// Notepad's "Unicode" (little-endian) or "Unicode big endian" save of UTF-8
// text: the byte-order mark, then the text in UTF-16.
std::string UnicodeSave(const std::string& utf8, bool bigEndian);

}  // namespace vetrix::test
