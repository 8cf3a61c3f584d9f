#pragma once
// How near a reading of a settings file's bytes is to what people write,
// and the readings of 8-bit bytes in the encodings these files come in
// (SettingsReadings.cpp), for the reader that cuts and decodes the files
// (SettingsText.cpp). Nothing else includes it.
#include <cstddef>
#include <string_view>

#include "platform/SettingsText.h"

namespace vetrix::settings_text {

constexpr int kNoSense = 10;  // a character no writer of these files puts down

// Whose common ideographs count as common in a reading: those of the encoding
// the bytes were read in, either set for UTF-8 and UTF-16 text. GbOwn: a
// GB18030 reading in a file of GB18030, where every hanzi is its own and
// pinyin letters stand beside hanzi (`Lü改`); Big5Own: a Big5 reading in a
// file of Big5, where every hanzi Big5 holds is its own.
enum class CommonSet { Either, Gb, Big5, GbOwn, Big5Own };
// Whether the text read is 8-bit bytes or UTF-16 units: only a reading of
// bytes can leave a byte of a character over as a letter of its own.
enum class ReadFrom { Bytes, Utf16 };
// How far a reading is from what people write: 0 for text as people type it,
// more for each rare character, kNoSense for each no writer puts down.
int Distance(std::string_view utf8, CommonSet common = CommonSet::Either, bool* noSense = nullptr,
             ReadFrom source = ReadFrom::Bytes);

// A hanzi of the unified ideographs.
bool Ideograph(char32_t c);

// Whether a reading is hanzi and ASCII alone, hanzi among them, no letter of
// a byte left over beside a hanzi (漵t: see Distance).
bool HanziAndAscii(std::string_view utf8);

// Whether a reading of 8-bit bytes names a key or section of the file.
bool ReadingNames(std::string_view bytes, const SettingsLineKnown& known);

// How far the nearest reading of 8-bit bytes is from what people write; -1
// when no encoding reads them.
int NearestReading(std::string_view bytes);

// The bytes at the end of the file's last line that begin a character and
// stop short of it (the file's last character cut off); 0 when there are none
// or the line is broken elsewhere.
size_t Utf8CutTail(std::string_view line);
// Alike for GB18030.
size_t Gb18030CutTail(std::string_view line);

// The code pages of other countries whose text a line of a settings file may
// hold, or a language text may have been misread through: the pages of the
// Windows of Western, Central European, Cyrillic and Turkish countries, and
// Latin-1 and Latin-9 of Linux editors. The one table every reader of them
// reads.
enum class PageScript { Latin, Cyrillic };
struct TOtherCodePage {
  const char* name;      // the converter's name
  PageScript script;     // whose words its text is made of
  const char* judgedAs;  // the Windows page whose characters tell whether its bytes are text (ReadsAsTextOfCodePage)
  bool windows;          // a Windows page its people type values in (ReadsAsTextOfAnotherCountry)
};
inline constexpr TOtherCodePage kOtherCodePages[] = {
    {"CP1252", PageScript::Latin, "CP1252", true},      {"ISO-8859-1", PageScript::Latin, "CP1252", false},
    {"ISO-8859-15", PageScript::Latin, "CP1252", false}, {"CP1250", PageScript::Latin, "CP1250", true},
    {"CP1251", PageScript::Cyrillic, "CP1251", true},   {"CP1254", PageScript::Latin, "CP1254", true},
};

// Whether bytes read in `page` (a row of kOtherCodePages, through the page it
// is judged as) are text as its people write it. `signsAlone`: ASCII text
// whose only characters beyond ASCII are signs where people put them
// (Tempering 620°C, Film 380 µm) counts too.
bool ReadsAsTextOfCodePage(std::string_view bytes, const TOtherCodePage& page, bool signsAlone = false);
// Whether bytes are text as the people of a Windows page of another country
// write it, of any such page.
bool ReadsAsTextOfAnotherCountry(std::string_view bytes);

}  // namespace vetrix::settings_text
