#pragma once
// Names of the program an editor read in another encoding and saved: the
// code pages it may have read the file in, and the forms a name takes so
// read and saved (MisreadNames.cpp), for the reader of settings files
// (IniFile.cpp). Nothing else includes it.
#include <string>
#include <string_view>
#include <vector>

namespace vetrix::ini_file {

// A byte (or pair) a reading could not make into a character: this plus its first byte.
constexpr char32_t kLostByte = 0x110000;
// A character that stands as itself or, lost, as a byte a reading could not make into one: this plus it.
constexpr char32_t kMaybeLost = 0x200000;

// A code page an editor may read a file in, by its converter's name.
struct CodePage {
  std::string name;
  bool doubleByte;
};
// The code pages an editor on any Windows or desktop may read a file in.
const std::vector<CodePage>& EditorsCodePages();

// What a name of the program becomes where an editor read the file in a
// code page it was not written in and saved what it showed.
const std::vector<std::u32string>& MisreadForms(const std::string& name);

// The bytes a name of the program becomes where an editor read them in a
// double-byte page and saved them back in it.
const std::vector<std::string>& MisreadBytes(const std::string& name);

// Whether `text` is `form` (of MisreadForms) as an editor saves it.
bool MatchesForm(std::u32string_view text, std::u32string_view form);

}  // namespace vetrix::ini_file
