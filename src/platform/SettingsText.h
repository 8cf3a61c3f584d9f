#pragma once
// The settings files people edit by hand, cut into their writers' lines and
// decoded (SettingsText.cpp), and written back in an encoding of their own.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vetrix {

// The settings files (Machine.ini, Vetrix.ini, Lable.ini, language.ini) are
// edited by hand, with whatever editor or terminal is at hand, often by
// several in turn. The file is cut into the runs its writers left: UTF-16
// (after its byte-order mark, or known by its bytes: the zero byte of every
// ASCII character, which no 8-bit text holds; a zero byte whose UTF-16
// reading stops short of a line end is a NUL of 8-bit text; Korean, whose
// Hangul units 8-bit bytes make too, where its words stand between units of
// ASCII and the line ends in UTF-16's CR LF) and 8-bit text; a writer's line
// glued onto another's last line without a line end is cut where the
// encodings meet. An 8-bit line is read in UTF-8, GB18030 or Big5:
// - what proves an encoding holds: a UTF-8 byte-order mark, or 8-bit text
//   valid UTF-8 throughout, is UTF-8 for every line that reads as text in it
//   (accented letters and signs included); so is a file most of whose lines
//   read in UTF-8 where only keys of the program are of another encoding
//   (echoed in GBK: the exit writes them in UTF-8); a line a Windows of
//   another country echoed (`Sıcaklık` of code page 1254), which no Chinese
//   reading makes text of, disproves no UTF-8, nor do a few lines that are no
//   UTF-8 at all (cmd's echo in GBK) beside more than twice as many, three at
//   least, of well-formed multi-byte UTF-8, in a file most of whose lines read
//   in UTF-8; a line one encoding alone reads is read in that one;
// - where several read a line, the reading that names a key or section of
//   the file, else the reading nearest to text as people write it (common
//   hanzi; accented letters among plain ones; not "f眉r", not the rarer hanzi
//   that another encoding's bytes make: 系沾 in UTF-8 reads 绯绘簿 as GB18030;
//   in a GB18030 reading GB2312's second level and Simplified and
//   Traditional forms mixed in one word count as rare),
//   else the file's encoding: the one most of its lines read in alone,
//   GB18030 where they say nothing; Big5 only where more of the lines the
//   program does not own read as text in Big5 alone than in GB18030 or
//   UTF-8 (the program's lines, which the exit writes in GB18030, say
//   nothing of it).
// In a file of GB18030, a line GB18030 and Big5 both read as hanzi is read in
// GB18030 wherever its GB18030 reading is as near to text as its Big5 one,
// each counting every hanzi its encoding holds (pinyin beside hanzi
// included: `; 郏县`, `; Lü改后夹层`); so is such a line that is no UTF-8 in a
// file of UTF-8 that no line shows to hold Big5 (cmd's echo of a Simplified
// Chinese Windows: `珺*玻璃`). A line GB18030 and Big5 both read as hanzi
// alike near to text, each counting every hanzi its encoding holds, and not
// read as UTF-8, is read in the one whose reading holds a pair of hanzi the
// file's other lines hold where the other's holds none (cmd's GBK `玻璃` in a
// file of Big5, not `產薛`; a Big5 `終點` beside the Traditional texts of a
// file of GB18030 or UTF-8, not `沧翴`).
// A line an editor that read the file as UTF-8 saved (U+FFFD, the
// replacement character, where its characters stood) is read in UTF-8, the
// replacement characters shown; a line it kept whole whose UTF-8 reading is
// hanzi and ASCII alone, read in another encoding, is a guess (hanzi typed
// in that editor: `堃瑄` reads `鍫冪憚` in GB18030). The file's last
// character cut off leaves its last line read in its encoding with the
// broken character marked.
// Each line keeps its bytes as they stand in the file, so that a writer
// gives back the lines it does not own as they were, whatever reading they got.
enum class TSettingsEncoding { Utf8, Utf8Bom, Utf16Le, Utf16Be, Gb18030 };
// True when a decoded line names a key or section of the file.
using SettingsLineKnown = std::function<bool(std::string_view line)>;
// How a line's bytes stand in the file.
enum class TLineForm { Eight, Utf16Le, Utf16Be };
struct TSettingsLineBytes {
  std::string bytes;  // the line's bytes, its line end left out
  TLineForm form = TLineForm::Eight;
  // Its reading is a guess: no encoding reads it, or several read it alike
  // and the file's own does not.
  bool guessed = false;
  // Two writers' lines met without a line end, and where the first ends is
  // a tie between readings: the two are this one line, its bytes of both
  // forms (its line end in the second's form).
  bool joined = false;
};
struct TSettingsText {
  std::vector<std::string> lines;  // UTF-8
  std::vector<TSettingsLineBytes> bytes;  // each line's bytes in the file
  TSettingsEncoding encoding = TSettingsEncoding::Gb18030;
  bool mark = false;  // the file begins with a byte-order mark
};
// The encoding the system's text editors read and write (the locale's
// character set: GB18030 for a GB18030, GBK or GB2312 locale, else UTF-8):
// the settings files a new working folder receives are written in it.
TSettingsEncoding SystemSettingsEncoding();
// UTF-8 lines as the bytes of a settings file of the encoding, CR LF after each.
std::string SettingsFileBytes(const std::vector<std::string>& lines, TSettingsEncoding encoding);
TSettingsText DecodeSettingsFile(std::string_view bytes, const SettingsLineKnown& known = nullptr);
// Whether DecodeSettingsFile reads the bytes as UTF-16 (by their byte-order
// mark, or without one by their bytes).
bool SettingsFileIsUtf16(std::string_view bytes);
// The lines of DecodeSettingsFile.
std::vector<std::string> DecodeSettingsLines(std::string_view bytes, const SettingsLineKnown& known = nullptr);
// Reads a settings file into UTF-8 lines, as DecodeSettingsFile; nullopt when it cannot be read.
std::optional<std::vector<std::string>> ReadSettingsLines(const std::filesystem::path& path,
                                                          const SettingsLineKnown& known = nullptr);

}  // namespace vetrix
