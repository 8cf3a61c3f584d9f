// Decoding of the settings files people edit by hand (see SettingsText.h): the
// file is cut into the runs its writers left (8-bit text, UTF-16 little- or
// big-endian), and each 8-bit line is read in the encoding that proves
// itself, else in the reading that makes sense, else in the file's. Each
// rule and the tests that hold it are stated at the top of IniFile.cpp.
#include "platform/SettingsText.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <set>

#include "platform/SettingsReadings.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"

namespace vetrix {
namespace {

using namespace settings_text;

// ---- UTF-16 runs ------------------------------------------------------------

char32_t Unit(std::string_view b, size_t i, bool bigEndian) {
  const auto x = static_cast<unsigned char>(b[i]), y = static_cast<unsigned char>(b[i + 1]);
  return bigEndian ? (x << 8) | y : (y << 8) | x;
}

// A UTF-16 unit that text in a settings file holds: ASCII, Latin letters and
// signs, the pinyin letters with a caron (ǎ ǐ ǒ ǔ ǖ ǘ ǚ ǜ: `lǜ bō`), spaces,
// joiners and general punctuation, signs, CJK punctuation and kana, units
// (㎡ ㎜), the unified ideographs, variation selectors (❤️), full-width
// forms, surrogate halves (emoji), the replacement character (an editor
// that showed a broken character saves it so) and the byte-order mark (a
// file's mark pasted at a line's start: FE FF is no pair of bytes an 8-bit
// writer of these files puts down). 8-bit text read as
// UTF-16 comes out as Hangul, private use and the like, and its line ends as
// units no text holds (0D 0A is U+0A0D). A unit whose high byte is a control
// character other than a tab or a line end (U+0100 to U+08FF, U+0B00 to
// U+0CFF, U+0E00 to U+1FFF: Greek, Cyrillic with Ukrainian and Serbian
// letters, Hebrew, Arabic, Thai, Vietnamese) is no pair of bytes an 8-bit
// writer puts down, and the euro sign is a currency sign beside the other
// signs: a Notepad "Unicode" file holding such text reads as UTF-16. So is
// a C1 control (U+0080 to U+009F): an editor that read GB18030 bytes as
// Latin-1 or Latin-9 shows their bytes 80 to 9F so and saves them, and the
// unit's zero byte is none of 8-bit text. So is ㊣ (U+32A3), what GBK's ±
// reads as in Big5, which a Notepad that misread the file saves as Unicode;
// the rest of its block stays out, where ASCII pairs such as "2x" read in
// the other byte order.
bool Plausible16(char32_t u) {
  const char32_t high = u >> 8;
  if ((high >= 0x01 && high <= 0x08) || high == 0x0B || high == 0x0C || (high >= 0x0E && high <= 0x1F)) return true;
  return u == '\t' || (u >= 0x20 && u < 0x7F) || (u >= 0x80 && u <= 0x17F) || (u >= 0x1CD && u <= 0x1DC) ||
         u == 0x20AC || u == 0x32A3 ||
         (u >= 0x391 && u <= 0x451) || (u >= 0x2000 && u <= 0x206F) || (u >= 0x2100 && u <= 0x27BF) ||
         (u >= 0x3000 && u <= 0x30FF) || (u >= 0x3380 && u <= 0x33FF) || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xFE00 && u <= 0xFE0F) ||
         (u >= 0xFF01 && u <= 0xFFEF) || u == 0xFFFD || u == 0xFEFF || (u >= 0xD800 && u <= 0xDFFF);
}

bool AsciiPair(std::string_view b, size_t i) {
  auto printable = [](unsigned char c) { return c >= 0x20 && c < 0x7F; };
  return printable(static_cast<unsigned char>(b[i])) && printable(static_cast<unsigned char>(b[i + 1]));
}

// Whether the run of printable ASCII at the end of 8-bit text (`atEnd`) or
// at its start holds a small letter followed by a capital. People put a
// capital after a small letter only inside a name made of words
// (PowerShell); the two bytes of a UTF-16 unit of a hanzi read as 8-bit text
// make one at random (公 is "lQ" in little-endian, 器 "hV", 片 "rG" in
// big-endian), so where a line of UTF-16 meets 8-bit text, the cut that
// leaves such letters to the 8-bit text is the less likely one.
bool SmallThenCapital(std::string_view bytes, bool atEnd) {
  auto printable = [](char c) { return c >= 0x20 && c < 0x7F; };
  size_t from = 0, to = bytes.size();
  if (atEnd) {
    from = to;
    while (from > 0 && printable(bytes[from - 1])) --from;
  } else {
    to = 0;
    while (to < bytes.size() && printable(bytes[to])) ++to;
  }
  for (size_t k = from; k + 1 < to; ++k)
    if (std::islower(static_cast<unsigned char>(bytes[k])) && std::isupper(static_cast<unsigned char>(bytes[k + 1])))
      return true;
  return false;
}

// Whether the units from `from` to `to` all read as hanzi: ASCII letters
// and signs of 8-bit text that may as well be a UTF-16 writer's characters.
bool HanziUnits(std::string_view b, size_t from, size_t to, bool be) {
  if (from >= to) return false;
  for (size_t k = from; k < to && k + 1 < b.size(); k += 2)
    if (const char32_t u = Unit(b, k, be); u < 0x4E00 || u > 0x9FFF) return false;
  return true;
}

// Where 8-bit text cut at `from` stops beginning with pairs of ASCII bytes
// that read as hanzi in UTF-16 (啷 is "Uw" in big-endian, 好 "Y}") and goes
// on with a hanzi of its own; npos where it does not. Those pairs are as
// likely the UTF-16 text's last hanzi as a word glued before a hanzi ("Uw备注"),
// unlike ASCII a Latin word goes on from ("St" of "Stärke"), which is the
// 8-bit text's.
size_t AsciiHanziBeforeHanzi(std::string_view b, size_t from, size_t end, size_t lineEnd, bool be) {
  size_t r = from;
  while (r + 2 <= end && r + 2 <= lineEnd && AsciiPair(b, r) && HanziUnits(b, r, r + 2, be)) r += 2;
  if (r == from || r >= lineEnd) return std::string_view::npos;
  const std::string_view rest = b.substr(r, lineEnd - r);
  const std::u32string text = Utf8CodePoints(IsValidUtf8(rest) ? std::string(rest) : Gb18030ToUtf8(rest));
  return !text.empty() && text.front() >= 0x3400 && text.front() <= 0x9FFF ? r : std::string_view::npos;
}

// The mark a comment or section begins with.
bool LineMark(char c) { return c == ';' || c == '#' || c == '['; }

// Whether a line of a settings file may begin with the unit `u`: a letter, a
// character beyond ASCII or a line's mark; a key's name begins so.
bool BeginsALine(char32_t u) {
  return u >= 0x80 || std::isalpha(static_cast<unsigned char>(u)) || LineMark(static_cast<char>(u));
}

// From `p`, the UTF-16 line: where its text ends (`end`), and whether every
// unit up to its line end (or the end of the file) is text.
// A line holding the replacement character is the text of an editor that
// read 8-bit bytes as UTF-8 (Notepad then saved it as Unicode): the bytes
// that happened to be UTF-8 beside it read as characters of any script
// (ǩ, ֽ, ߶), so any character counts as text there. The unit U+FFFD is no
// pair of bytes any 8-bit writer of these files puts down. The bytes CR LF
// read in little-endian (U+0A0D, no character) are: a line of 8-bit text ends
// there, and the line of UTF-16 after it (one cut and written back with its
// broken character marked) is no part of it.
bool ReplacedLine16(std::string_view b, size_t p, bool be, size_t& end) {
  bool replaced = false;
  size_t q = p;
  for (; q + 1 < b.size(); q += 2) {
    const char32_t u = Unit(b, q, be);
    if (u == '\n' || u == '\r') break;
    if (!be && u == 0x0A0D) return false;
    if ((u < 0x20 && u != '\t') || u == 0xFFFE || u == 0xFFFF) return false;
    if (u >= 0xDC00 && u <= 0xDFFF) return false;  // a low surrogate alone
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (q + 3 >= b.size()) return false;
      const char32_t low = Unit(b, q + 2, be);
      if (low < 0xDC00 || low > 0xDFFF) return false;
      q += 2;
      continue;
    }
    replaced = replaced || u == 0xFFFD;
  }
  if (!replaced || !(q + 1 < b.size() || q == b.size())) return false;
  end = q;
  return true;
}

bool Hangul(char32_t u) { return u >= 0xAC00 && u <= 0xD7A3; }

// From `p`, a UTF-16 line holding Hangul: where its text ends (`end`).
// Hangul units are also what 8-bit bytes glued onto UTF-16 text make (GBK
// after a space: " \xC7" is 유), so a unit alone tells nothing; the whole
// line does. Korean words stand between units of ASCII (spaces, signs),
// each holding a zero byte, which no 8-bit text holds: every run of units
// without a zero byte that holds Hangul holds Hangul alone (8-bit bytes read
// as units make hanzi, surrogates and private use beside it), and the line
// ends in the CR LF units of the writers of UTF-16 (8-bit text ends in the
// bytes 0D 0A, which read as no line end unit), or at the stretch's end with
// a unit of ASCII after its first Hangul (a cut or unended 8-bit text holds
// none).
bool HangulLine16(std::string_view b, size_t p, bool be, size_t& end) {
  size_t q = p, firstHangul = std::string_view::npos;
  bool zeroAfter = false, runHangul = false, runOther = false;
  for (; q + 1 < b.size(); q += 2) {
    const char32_t u = Unit(b, q, be);
    if (u == '\n' || u == '\r') break;
    const bool zero = b[q] == '\0' || b[q + 1] == '\0';
    if (zero && !Hangul(u)) {
      if (runHangul && runOther) return false;
      runHangul = runOther = false;
      zeroAfter = zeroAfter || firstHangul != std::string_view::npos;
      if (!Plausible16(u)) return false;
      continue;
    }
    if (Hangul(u)) {
      runHangul = true;
      if (firstHangul == std::string_view::npos) firstHangul = q;
    } else if (Plausible16(u)) {
      runOther = true;
    } else {
      return false;
    }
  }
  if (firstHangul == std::string_view::npos || (runHangul && runOther)) return false;
  const bool crLf = q + 3 < b.size() && Unit(b, q, be) == '\r' && Unit(b, q + 2, be) == '\n';
  if (!crLf && !(q == b.size() && zeroAfter)) return false;
  end = q;
  return true;
}

bool Line16(std::string_view b, size_t p, bool be, size_t& end) {
  size_t q = p;
  for (; q + 1 < b.size(); q += 2) {
    const char32_t u = Unit(b, q, be);
    // A zero byte ending a line of 8-bit text, then its CR LF ("\0" "\r\n"),
    // reads in big-endian as a CR unit followed by the byte 0A; no unit of
    // UTF-16 text begins with that byte, so this is no line end of UTF-16
    // text: the line is 8-bit text, as it was before the exit ended it so.
    if (be && u == '\r' && q + 2 < b.size() && b[q + 2] == '\n') {
      end = q;
      return false;
    }
    if (u == '\n' || u == '\r') break;
    if (!Plausible16(u)) {
      end = q;
      if (Hangul(u) && HangulLine16(b, p, be, end)) return true;
      return ReplacedLine16(b, p, be, end);
    }
  }
  end = q;
  return q + 1 < b.size() || q == b.size();
}


// Where the little-endian line holding the byte at `q` ends (its CR unit),
// when that byte (0A or 0D) is no line end but the low byte of a unit of a
// key of the program glued onto 8-bit text from `p` (PowerShell's `>>` after
// a last line without a line end: 名 is "\x0DT", 上 "\x0AN", 不 "\x0DN");
// else npos. The units from a start at or before `q` to a CR LF unit pair,
// each of them text, name a key of the file: 8-bit lines never read so (they
// hold no zero byte, and their line ends read as units no text holds: "\r\n"
// is U+0A0D, "5\r" U+0D35), nor does a UTF-16 line after a real line end
// (read from the line end, its units are out of step and its CR LF is none).
// The file cut inside that line's last unit (a start during the >>: `cutAtEnd`
// when `b` ends where the file does) ends it at the lone byte left, which
// no 8-bit text leaves after such units either.
size_t GluedUnitEnd(std::string_view b, size_t p, size_t q, const SettingsLineKnown& known, bool cutAtEnd) {
  constexpr size_t none = std::string_view::npos;
  if (!known || q + 1 >= b.size()) return none;
  size_t e = q;
  for (; e + 1 < b.size(); e += 2) {
    const char32_t u = Unit(b, e, false);
    if (u == '\r' || u == '\n') break;
    if (!Plausible16(u)) return none;
  }
  const bool cut = cutAtEnd && e + 1 == b.size();
  if (!cut && !(e + 3 < b.size() && Unit(b, e, false) == '\r' && Unit(b, e + 2, false) == '\n')) return none;
  for (size_t s = q; s + 32 >= q; s -= 2) {
    if (!Plausible16(Unit(b, s, false))) break;
    if (known(Utf16ToUtf8(b.substr(s, e - s), false))) return e;
    if (s < p + 2) break;
  }
  return none;
}
// Where PowerShell's little-endian line begins that was appended to
// big-endian text from `p` saved without its last line end, the big-endian
// reading stopping at `end` on a unit no text holds; npos when none does.
// The line's ASCII reads as big-endian hanzi (St is 匀琀) up to that unit,
// so it may begin before `end`: where its little-endian reading runs as
// text to its own CR LF (which no big-endian or 8-bit text makes at that
// step) and the two texts read nearest to what people write; alike, at the
// earliest such place (a big-endian unit whose low byte is zero is far
// more often a little-endian ASCII unit than one of the few hanzi so made).
// The units between two such places read as text in either byte order (the
// ideographic space U+3000 is "0", ─ is "%", 一 is "N"): a place where the
// line names a key of the program is where PowerShell's line began, else
// one where it begins as a line does, with a letter, a character beyond
// ASCII or the mark of a comment or section, not with a blank, a digit or
// another sign (the ideographic space ends the big-endian text).
size_t LittleEndianAfterBig(std::string_view b, size_t p, size_t end, const SettingsLineKnown& known);


struct Piece {
  bool utf16 = false;
  std::string text;  // UTF-16 lines: decoded; 8-bit lines: their bytes
  bool ended = true; // ends in a line end of its writer
  TSettingsLineBytes raw;  // the bytes in the file
  // The next piece follows without a line end, and where the two meet is a
  // tie between readings: they are one line of the file (see Pieces' caller).
  bool joinsNext = false;
};

// One stretch being cut into pieces (StretchPieces): the stretch, what its
// caller knows of it, the pieces cut so far and where the cutting stands.
// Each step reads one line from `p` in the form `mode` holds.
struct StretchCutter {
  std::string_view b;
  std::optional<bool> utf16;
  std::optional<bool>& startsUtf16;
  const SettingsLineKnown& known;
  const std::optional<bool>* own;
  bool fileEnd;
  std::vector<Piece> out{};
  std::optional<bool> mode = utf16;  // nullopt: 8-bit; else big-endian
  size_t p = 0;
  // The 8-bit line a UTF-16 run begins in (ReadEightBitLine): where it
  // begins, and its first zero byte.
  size_t from = 0, z = 0;
  struct Start {
    size_t at;
    int distance;
    bool joins = false;   // the 8-bit text before it is one line with it (Piece::joinsNext)
  };

  std::vector<Piece> Cut() {
    startsUtf16.reset();
    while (p < b.size()) {
      if (mode)
        ReadUtf16Line();
      else
        ReadEightBitLine();
    }
    return std::move(out);
  }

  std::optional<bool> OwnForm() const { return own ? *own : utf16 ? utf16 : startsUtf16; }
  // After the piece last pushed: the file's own form when it is a line of the
  // program, else `mode`.
  std::optional<bool> FormAfterLast(std::optional<bool> next) const {
    if (!known || out.empty()) return next;
    const Piece& last = out.back();
    if (last.utf16 ? known(last.text) : OwnForm() && ReadingNames(last.text, known)) return OwnForm();
    return next;
  }
  void Push8(size_t from, size_t to, bool ended) {
    const std::string bytes(b.substr(from, to - from));
    out.push_back({false, bytes, ended, {bytes, TLineForm::Eight}});
  }
  void Push16(size_t from, size_t to, bool be, bool ended) {
    out.push_back({true, Utf16ToUtf8(b.substr(from, to - from), be), ended,
                   {std::string(b.substr(from, to - from)), be ? TLineForm::Utf16Be : TLineForm::Utf16Le}});
  }

  // A line of UTF-16 text from `p`, up to its line end or to where another
  // writer's text begins.
  void ReadUtf16Line() {
    const bool be = *mode;
    size_t end = p;
    if (Line16(b, p, be, end)) {
      size_t q = end;
      bool ended = false;
      if (q + 1 < b.size()) {
        const char32_t u = Unit(b, q, be);
        q += 2;
        if (u == '\r' && q + 1 < b.size() && Unit(b, q, be) == '\n') q += 2;
        ended = true;
      }
      Push16(p, end, be, ended);
      mode = FormAfterLast(mode);
      p = q;
      return;
    }
    // The file cut inside the last unit of its UTF-16 text (a start during
    // Notepad's "Unicode" save or PowerShell's >>): every unit text up to
    // a lone byte at the file's end, which is half a character, not a line
    // of another writer (DecodeSettingsFile marks the character cut off).
    if (fileEnd && end > p && end + 1 == b.size()) {
      Push16(p, end, be, false);
      Push8(end, b.size(), false);
      p = b.size();
      return;
    }
    if (const size_t le = be ? LittleEndianAfterBig(b, p, end, known) : std::string_view::npos;
        le != std::string_view::npos) {
      if (le > p) Push16(p, le, true, false);
      mode = false;
      p = le;
      return;
    }
    // Text of another writer from `end` on: the UTF-16 text stops after its
    // last unit that is no pair of ASCII bytes (the other writer's ASCII
    // reads as such pairs).
    // A stretch without a zero byte holds no UTF-16 text of this file's
    // writers (every line of theirs holds ASCII), so it is the other
    // writer's line whole.
    size_t last = p;
    bool zero = false, joins = false;
    for (size_t r = p; r < end; r += 2) {
      zero = zero || b[r] == '\0' || b[r + 1] == '\0';
      if (!AsciiPair(b, r)) last = r + 2;
    }
    if (!zero) last = p;
    // The other writer's first character may read as one more unit of
    // text: the cut is where its line reads whole.
    if (last > p) last = OtherWritersCut(end, last, be, joins);
    const bool pushed = last > p;
    if (pushed) Push16(p, last, be, false);
    if (pushed && joins) out.back().joinsNext = true;
    p = last;
    mode.reset();
    if (pushed) mode = FormAfterLast(mode);
  }

  // Where the other writer's text begins after UTF-16 text from `p` that
  // stops being text at `end`, its units no pairs of ASCII bytes up to
  // `last`; `joins` when the two are one line of the file.
  size_t OtherWritersCut(size_t end, size_t last, bool be, bool& joins) const {
    size_t lineEnd = last;
    while (lineEnd < b.size() && b[lineEnd] != '\n' && b[lineEnd] != '\r') ++lineEnd;
    size_t chosen = last;
    std::optional<int> least;
    bool chosenNames = false;
    struct Cut {
      size_t at;
      int distance;
      bool names;
    };
    std::vector<Cut> read;  // each cut whose 8-bit text reads
    // Up to four units back: the other writer's line may begin with
    // two characters that read as three units of text (; and 系 of Big5
    // read ※ and 璨).
    const size_t lowest = last >= p + 10 ? last - 8 : p + 2;
    // From where the units stop being text down: UTF-16 text may end in
    // units that are pairs of ASCII bytes (片 is "rG"), and the other
    // writer's first character may read as a unit of text.
    for (size_t back = end; back >= lowest && back > p; back -= 2) {
      // The units kept in UTF-16 count too: 標 of GBK reads 飋 there.
      if (back < last && b.substr(back, last - back).find('\0') != std::string_view::npos) break;
      if (back >= lineEnd) continue;
      int d = NearestReading(b.substr(back, lineEnd - back));
      if (d < 0) continue;
      if (back > lowest)
        d += Distance(Utf16ToUtf8(b.substr(lowest, back - lowest), be), CommonSet::Either, nullptr, ReadFrom::Utf16);
      // The cut where the other writer's text names a key of the file
      // (優 of GBK reads 莞 as a big-endian unit), however rare the
      // characters it leaves in UTF-16 (恔 and 嬹 are "`T[9": `echo
      // 優化時間限制=33 >>` is not "`T[9優化時間限制=33"); alike
      // otherwise, where a comment or section begins.
      const bool names = known && ReadingNames(b.substr(back, lineEnd - back), known);
      d = 2 * d - (LineMark(b[back]) ? 1 : 0) + (SmallThenCapital(b.substr(back, lineEnd - back), false) ? 1 : 0);
      // Alike, where the UTF-16 text stops on a unit that is no pair of
      // ASCII bytes ("; 25°" then "Stärke=8 mm", not "; 25°却" then
      // "ärke=8 mm": St is 却).
      if (!least || (names && !chosenNames) ||
          (names == chosenNames && (d < *least || (d == *least && back == last))))
        chosen = back, least = d, chosenNames = names;
      read.push_back({back, d, names});
      if (back < 2) break;
    }
    // The other writer's line begins with the mark of a comment or
    // section, not with pairs of ASCII bytes before it: those are the
    // UTF-16 text's last units (焯 is "q/" in big-endian: "; 媷馓焯" then
    // "; Lü改后夹层", not "q/; Lü改后夹层"), whatever hanzi they make.
    bool marked = false;
    if (!chosenNames && chosen < lineEnd && !LineMark(b[chosen]))
      for (size_t m = chosen; m + 2 <= end && m + 2 < lineEnd && AsciiPair(b, m); m += 2)
        if (LineMark(b[m + 2]) && NearestReading(b.substr(m + 2, lineEnd - (m + 2))) >= 0) {
          chosen = m + 2;
          marked = true;
          break;
        }
    // Another cut that reads as near, where one of the two makes the
    // UTF-16 text a key of the program (机器 is "g:Vh" in big-endian:
    // "机器码目录=D:\机器" then "面积=3×4 m²" reads as near as
    // "机器码目录=D:\" then "g:Vh面积=3×4 m²"): where the line ends is
    // a guess, and no setting may turn on it. Both are one line of the
    // file, as an editor shows them, from the cut that leaves the most
    // to the UTF-16 text.
    if (known && least && !marked) {
      size_t latest = chosen;
      bool tie = false;
      auto tied = [&](const Cut& c) { return c.names == chosenNames && c.distance == *least; };
      for (const Cut& c : read)
        if (tied(c) && c.at != chosen && HanziUnits(b, std::min(chosen, c.at), std::max(chosen, c.at), be)) {
          tie = true;
          latest = std::max(latest, c.at);
        }
      auto keyOfProgram = [&](size_t cut) { return cut > p && known(Utf16ToUtf8(b.substr(p, cut - p), be)); };
      bool key = keyOfProgram(chosen);
      for (const Cut& c : read) key = key || (tie && tied(c) && keyOfProgram(c.at));
      if (tie && key) {
        chosen = latest;
        joins = true;
      }
      // Alike where the other writer's text begins with ASCII that reads
      // as hanzi of the UTF-16 text, then a hanzi: whose those hanzi are
      // is a guess.
      const size_t theirs = chosenNames ? std::string_view::npos : AsciiHanziBeforeHanzi(b, chosen, end, lineEnd, be);
      if (!joins && theirs != std::string_view::npos &&
          std::any_of(read.begin(), read.end(), [&](const Cut& c) { return c.at == theirs; })) {
        chosen = theirs;
        joins = true;
      }
    }
    return chosen;
  }

  // A line of 8-bit text from `p`, up to its line end or to where a UTF-16
  // run begins in it.
  void ReadEightBitLine() {
    size_t q = p;
    while (q < b.size() && b[q] != '\n' && b[q] != '\r') ++q;
    // A zero byte in the line or right after its line end (UTF-16's "\n\0"),
    // looked for there only: a file of many lines is read in one pass.
    z = b.substr(0, std::min(q + 2, b.size())).find('\0', p);
    const size_t ownEnd = q;  // where the line ends read as 8-bit text
    if (z == std::string_view::npos || z > q + 1)
      if (const size_t e = GluedUnitEnd(b, p, q, known, fileEnd); e != std::string_view::npos) {
        z = b.substr(0, e + 2).find('\0', p);
        q = e;
      }
    if (z == std::string_view::npos || z > q + 1) {
      size_t next = q;
      if (next < b.size()) next += b[next] == '\r' && next + 1 < b.size() && b[next + 1] == '\n' ? 2 : 1;
      Push8(p, q, q < b.size());
      mode = FormAfterLast(mode);
      p = next;
      return;
    }
    // A UTF-16 run begins in this line, at its first ASCII unit or before it:
    // from the line's start when all of it reads as UTF-16 text, else from
    // where its units stop being pairs of the other writer's ASCII.
    from = p;
    auto le = SureUtf16Start(false), be = SureUtf16Start(true);
    if (!le && !be) {  // a NUL no UTF-16 explains: the line as 8-bit text
      q = ownEnd;
      size_t next = q;
      if (next < b.size()) next += b[next] == '\r' && next + 1 < b.size() && b[next + 1] == '\n' ? 2 : 1;
      Push8(p, q, q < b.size());
      mode = FormAfterLast(mode);
      p = next;
      return;
    }
    // Both byte orders read: the one whose texts read nearer to what people
    // write, alike the one starting first.
    // A little-endian reading that starts before the big-endian one is
    // PowerShell's line appended after 8-bit text: no writer appends
    // big-endian text, and 8-bit text glued before a big-endian line would
    // have to read as the first units of a little-endian one ("\xC2\x65" is
    // 旂 in little-endian, 耬 in Big5).
    auto bigEndianOf = [](const std::optional<Start>& le, const std::optional<Start>& be) {
      return !le || (be && !(le->at < be->at) &&
                     (be->distance < le->distance || (be->distance == le->distance && be->at < le->at)));
    };
    const bool bigEndian = bigEndianOf(le, be);
    const size_t s = bigEndian ? be->at : le->at;
    const bool joins = !bigEndian && le->joins;
    if (s > p) Push8(p, s, false);
    if (s > p && joins) out.back().joinsNext = true;
    if (out.empty() && s == 0) startsUtf16 = bigEndian;
    mode = bigEndian;
    p = s;
  }

  // How near the two writers' texts read to what people write, cut at `t`
  // (its 8-bit text from the line's start, its UTF-16 text to its line
  // end); nullopt when no encoding reads the 8-bit text.
  std::optional<int> CutDistance(size_t t, bool be, size_t lineEnd) const {
    const int eight = t > from ? NearestReading(b.substr(from, t - from)) : 0;
    if (eight < 0) return std::nullopt;
    return eight + Distance(Utf16ToUtf8(b.substr(t, lineEnd - t), be), CommonSet::Either, nullptr, ReadFrom::Utf16);
  }

  // Where a UTF-16 run read in the byte order `be` begins in the 8-bit line
  // from `from`, its first zero byte at `z`; nullopt when none reads.
  std::optional<Start> Utf16StartRead(bool be) const {
    // A little-endian line may begin with a unit whose low byte is zero
    // (一 is "\0N", 最 "\0g"): its first zero byte is then where it starts.
    const bool zeroFirst = !be && z == from;
    const size_t at = be || zeroFirst ? z : z - 1;
    if ((be && z + 1 >= b.size()) || (zeroFirst && z + 1 >= b.size()) ||
        (!be && !zeroFirst && (z == 0 || z - 1 < from || b[z - 1] == '\0')))
      return std::nullopt;
    size_t end = 0;
    if (!Line16(b, at, be, end) && end == at) return std::nullopt;
    // A reading that stops short of its line end on a unit no text holds
    // is far from text (the wrong byte order: を is "0\x92"). PowerShell's
    // line cut inside its last unit by the file's end (a start during its
    // >>) is not: every unit is text up to a lone byte left at the end.
    size_t lineEnd = at;
    const bool read = Line16(b, at, be, lineEnd);
    const bool cutAtEnd = !be && fileEnd && lineEnd + 1 == b.size();
    const int whole = read || cutAtEnd ? 0 : kNoSense;
    // The writers that append UTF-16 end their line: a zero byte whose
    // UTF-16 reading stops short of a line end and of the file's end is
    // no UTF-16 text (a NUL in a line of 8-bit text: 12<NUL>000 is not
    // "1", "2〰", "0").
    if (whole) return std::nullopt;
    // Nor is a big-endian reading that holds no text, only a line end
    // without its LF unit: a NUL ending a line of 8-bit text ("\0" "\r\n"
    // reads as the unit CR, then "\n[" as no unit of a line end).
    if (be && lineEnd == at && !(lineEnd + 3 < b.size() && Unit(b, lineEnd, be) == '\r' &&
                                 Unit(b, lineEnd + 2, be) == '\n'))
      return std::nullopt;
    auto found = [&](size_t t) { return Start{t, CutDistance(t, be, lineEnd).value_or(kNoSense) + whole}; };
    if ((at - from) % 2 == 0) {
      bool all = true;
      for (size_t r = from; r < at && all; r += 2) all = Plausible16(Unit(b, r, be));
      // Though all of it reads as UTF-16 text, the line may begin with
      // 8-bit text (a file cut after "; ", which reads as ※): the start
      // where the UTF-16 text names a key of the file and the 8-bit text
      // before it reads.
      if (all && known && !known(Utf16ToUtf8(b.substr(from, lineEnd - from), be)))
        for (size_t t = from + 2; t <= at; t += 2)
          if (known(Utf16ToUtf8(b.substr(t, lineEnd - t), be)) && NearestReading(b.substr(from, t - from)) >= 0)
            return found(t);
      if (all) return found(from);
      // A Korean line begins with Hangul, units no other text before it
      // makes alike: from the line's start when the whole line is Korean
      // text of UTF-16 (`두께=8 mm`).
      size_t korean = from;
      if (HangulLine16(b, from, be, korean) && korean == lineEnd) return found(from);
    }
    size_t s = at;
    while (s >= from + 2 && Plausible16(Unit(b, s - 2, be)) && !AsciiPair(b, s - 2)) s -= 2;
    // Its first characters may read as ASCII pairs without naming a key
    // (組 is "D}" in little-endian, 機器 "_jhV"): the start where both
    // writers' texts read nearest to what people write, the start found
    // above where they read alike. Little-endian only: that is what is
    // appended to a file (PowerShell's >>); big-endian text comes whole,
    // after its byte-order mark, and ASCII read as big-endian units makes
    // hanzi.
    Start chosen = found(s);
    if (be) return chosen;
    std::vector<std::pair<size_t, int>> tried = {{s, chosen.distance}};
    // Later starts too: the 8-bit text may end in a character whose last
    // byte and the first of the UTF-16 text read as a unit of text (µ and
    // 旧: "\xB5" "\xE7\x65" make 涵 and 旧 is lost).
    //
    // Alike, ASCII letters right after a number are the UTF-16 text's
    // first characters (公 is "lQ": "=44969" then "公式=", not "44969lQ"),
    // and so are letters that would end the 8-bit text in a small letter
    // then a capital ("早班" then "公式=", not "早班lQ").
    auto lettersOfUtf16 = [&](size_t first, size_t to) {
      for (size_t k = first; k < to; ++k)
        if (!std::isalpha(static_cast<unsigned char>(b[k]))) return false;
      if (first > from && std::isdigit(static_cast<unsigned char>(b[first - 1]))) return true;
      return SmallThenCapital(b.substr(from, to - from), true) && !SmallThenCapital(b.substr(from, first - from), true);
    };
    for (size_t t = at; t >= from && t + 32 >= s; t -= 2) {
      if (t < s && !Plausible16(Unit(b, t, be))) break;
      if (t != s)
        if (const auto d = CutDistance(t, be, lineEnd); d) {
          tried.emplace_back(t, *d + whole);
          if (*d + whole < chosen.distance ||
              (*d + whole == chosen.distance && t < chosen.at && lettersOfUtf16(t, chosen.at)))
            chosen = {t, *d + whole};
        }
      if (t < from + 2) break;
    }
    // The start where the UTF-16 text names a key of the file, where the
    // one chosen does not (机 is ":g": "# 每分钟毫米" then "机器码目录=…",
    // not "# 每分钟毫米:g" then "器码目录=…"), however rare the characters
    // the other leaves.
    if (known && !known(Utf16ToUtf8(b.substr(chosen.at, lineEnd - chosen.at), be)))
      for (const auto& [t, d] : tried)
        if (t < chosen.at && known(Utf16ToUtf8(b.substr(t, lineEnd - t), be))) {
          chosen = {t, d};
          break;
        }
    // Another start that reads as near, the letters between the two no
    // sign of either writer, where the 8-bit text is a key of the program
    // (数 is "pe": "机器码目录=D:\机器pe" then "量=5" reads as near as
    // "机器码目录=D:\机器" then "数量=5"): where the key ends is a guess,
    // and no setting may turn on it. Both are one line of the file, as an
    // editor shows them, from the start that leaves the most to the UTF-16
    // text.
    if (known) {
      size_t earliest = chosen.at;
      bool tie = false;
      for (const auto& [t, d] : tried)
        if (d == chosen.distance && t != chosen.at && HanziUnits(b, std::min(t, chosen.at), std::max(t, chosen.at), be) &&
            !(t > chosen.at && lettersOfUtf16(chosen.at, t))) {
          tie = true;
          earliest = std::min(earliest, t);
        }
      if (tie && earliest > p && ReadingNames(b.substr(p, earliest - p), known)) {
        chosen.at = earliest;
        chosen.joins = true;
      }
    }
    if (const size_t t = HanziOfEitherWriter(tried, chosen, lineEnd); !chosen.joins && t != std::string_view::npos) {
      chosen.at = t;
      chosen.joins = true;
    }
    return chosen;
  }

  // A hanzi of UTF-16 between the start chosen and another whose bytes are
  // a double-byte character of the 8-bit text too (郏 is "\xCF\x90", 蠍 of
  // GBK: "; 標籤寬度蠍" then "县=1", or "; 標籤寬度" then "郏县=1"), the two
  // readings apart by no more than that character's rarity: a place's or a
  // person's name holds a rare hanzi as often as a comment does, so whose it
  // is is a guess. Where neither start names a key of the file, the two
  // writers' texts are one line of the file, kept as they were, from the
  // earlier start; npos where no such hanzi is.
  size_t HanziOfEitherWriter(const std::vector<std::pair<size_t, int>>& tried, const Start& chosen, size_t lineEnd) const {
    constexpr size_t none = std::string_view::npos;
    auto names = [&](size_t t) { return known(Utf16ToUtf8(b.substr(t, lineEnd - t), false)); };
    if (!known || names(chosen.at)) return none;
    for (const auto& [t, d] : tried) {
      const size_t lo = std::min(t, chosen.at);
      if (std::max(t, chosen.at) == lo + 2 && lo > p && static_cast<unsigned char>(b[lo]) >= 0x81 &&
          HanziUnits(b, lo, lo + 2, false) && HanziOfEightBitText(lo) && std::abs(d - chosen.distance) <= 1 && !names(t))
        return lo;
    }
    return none;
  }
  // Whether the two bytes at `at` read as a hanzi of the 8-bit text from
  // `from` in GB18030 too, after a hanzi of it: between the two writers'
  // hanzi, nothing tells whose they are. Not after ASCII, nor a letter of
  // UTF-8 (ō is "\xC5\x8D", 跅 of UTF-16).
  bool HanziOfEightBitText(size_t at) const {
    const std::string_view text = b.substr(from, at + 2 - from);
    if (IsValidUtf8(text) || !IsValidGb18030(text) || !IsValidGb18030(b.substr(from, at - from))) return false;
    const std::u32string read = Utf8CodePoints(Gb18030ToUtf8(text));
    return read.size() >= 2 && Ideograph(read.back()) && Ideograph(read[read.size() - 2]);
  }

  // A reading cut off by the file's end counts only where it reads surely
  // as PowerShell's line: it names a key of the file, or holds two units
  // of ASCII at least and is shaped as a line of these files (a key's "=",
  // a section's "[", a comment's ";" or "#" or a language text's "*"
  // before all else), or one
  // beside a hanzi where it is so shaped (a plant's key and its "=": 班組=).
  // A NUL in 8-bit text at the file's end reads as one such unit
  // (12<NUL>000 is not "1", "2〰" and half a unit), and the digits around
  // stray NULs as more: 15000<NUL>1<NUL>2 is no line "1500" and
  // PowerShell's "01" cut off.
  std::optional<Start> SureUtf16Start(bool be) const {
    std::optional<Start> s = Utf16StartRead(be);
    size_t e = 0;
    if (!s || be || Line16(b, s->at, be, e) || e + 1 != b.size()) return s;
    const std::string text = Utf16ToUtf8(b.substr(s->at, e - s->at), be);
    if (known && known(text)) return s;
    const size_t lead = text.find_first_not_of(" \t");
    const bool shaped = text.find('=') != std::string::npos || text.find("\xEF\xBC\x9D") != std::string::npos ||
                        (lead != std::string::npos && (text[lead] == ';' || text[lead] == '#' || text[lead] == '[' || text[lead] == '*'));
    if (!shaped) return std::nullopt;
    const auto ascii = std::count_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    bool hanzi = false;
    for (size_t k = s->at; k + 1 < e && !hanzi; k += 2) hanzi = HanziUnits(b, k, k + 2, be);
    return ascii >= 2 || (ascii == 1 && hanzi) ? s : std::nullopt;
  }
};

// Cuts the bytes into lines, each of one writer: 8-bit lines as they are,
// UTF-16 lines decoded. A UTF-16 run is known by its bytes (ASCII units hold
// a zero byte, which no 8-bit text holds), a writer's line glued onto another
// writer's last line without a line end is cut where the encodings meet.
// `b` is one stretch of the file (see Pieces): nothing after it is looked at;
// `fileEnd` when it ends where the file does (a UTF-16 line may be cut there
// inside its last unit). What follows a line of the program is read from the
// file's own form (`own`; for the file's first stretch, its mark's or its
// first line's), whatever form that line had: the exit writes it in the
// file's encoding, and the text after it must read alike before and after.
std::vector<Piece> StretchPieces(std::string_view b, std::optional<bool> utf16, std::optional<bool>& startsUtf16,
                                 const SettingsLineKnown& known, const std::optional<bool>* own, bool fileEnd) {
  return StretchCutter{b, utf16, startsUtf16, known, own, fileEnd}.Cut();
}

// Where a line of the program begins after a line end: its section header
// or one of its keys, whole, in a form the program writes (UTF-16 of either
// byte order, or 8-bit text): the line as a piece, and where the next line
// begins. Only a line end that ends in LF (every line end the program writes)
// is looked after.
struct ProgramLine {
  size_t at, next;
  Piece piece;
};
std::vector<ProgramLine> ProgramLines(std::string_view b, const SettingsLineKnown& known) {
  std::vector<ProgramLine> out;
  if (!known) return out;
  for (size_t s = 1; s < b.size(); ++s) {
    if (!(b[s - 1] == '\n' || (s >= 2 && b[s - 2] == '\n' && b[s - 1] == '\0'))) continue;
    bool found = false;
    for (const bool be : {true, false}) {
      size_t end = s;
      if (!(s + 1 < b.size() && Line16(b, s, be, end) && end > s)) continue;
      std::string text = Utf16ToUtf8(b.substr(s, end - s), be);
      if (!known(text)) continue;
      size_t next = end;
      if (next + 1 < b.size() && Unit(b, next, be) == '\r') next += 2;
      if (next + 1 < b.size() && Unit(b, next, be) == '\n') next += 2;
      const std::string raw(b.substr(s, end - s));
      const TLineForm form = be ? TLineForm::Utf16Be : TLineForm::Utf16Le;
      out.push_back({s, next, {true, std::move(text), next > end, {raw, form}}});
      found = true;
      break;
    }
    if (found) continue;
    size_t q = s;
    while (q < b.size() && b[q] != '\n' && b[q] != '\r' && b[q] != '\0') ++q;
    if (q == s || (q < b.size() && b[q] == '\0')) continue;
    // A UTF-16 key glued on, its byte 0A or 0D read as this line's end: the
    // line holds a zero byte after all.
    if (q < b.size() && GluedUnitEnd(b, s, q, known, true) != std::string_view::npos) continue;
    const std::string_view line = b.substr(s, q - s);
    if (line.find('=') == std::string_view::npos && line.find('[') == std::string_view::npos) continue;
    if ((IsValidUtf8(line) && known(line)) || (IsValidGb18030(line) && known(Gb18030ToUtf8(line)))) {
      size_t next = q;
      if (next < b.size()) next += b[next] == '\r' && next + 1 < b.size() && b[next + 1] == '\n' ? 2 : 1;
      out.push_back({s, next, {false, std::string(line), q < b.size(), {std::string(line), TLineForm::Eight}}});
    }
  }
  return out;
}

// Whether the stretch ends in CR LF of the form of its last line, as every
// line the exit writes does (a lone LF byte after UTF-16 lines, or the bytes
// of a line end read out of step, are none).
bool EndsInCrLf(std::string_view stretch, const Piece& last) {
  const std::string_view end = last.raw.form == TLineForm::Eight     ? std::string_view("\r\n")
                               : last.raw.form == TLineForm::Utf16Le ? std::string_view("\r\0\n\0", 4)
                                                                     : std::string_view("\0\r\0\n", 4);
  return last.ended && stretch.size() >= end.size() && stretch.substr(stretch.size() - end.size()) == end;
}

// The file cut around the lines of the program, the stretches between them
// each cut into lines alone (StretchPieces), from the file's own form (its
// mark's, else the form its first line is read in): the reading of the lines
// the program does not own never looks into the program's lines around
// them, so it is the same whether the exit has written the program's lines
// there, in the file's encoding, or the file held them in another form. A
// line of the program found where the stretch before it does not end on CR LF
// of its last line's form cuts nothing.
std::vector<Piece> Pieces(std::string_view b, std::optional<bool> utf16, std::optional<bool>& startsUtf16,
                          const SettingsLineKnown& known) {
  std::vector<Piece> out;
  size_t from = 0;
  std::optional<bool> fileMode = utf16;
  auto take = [&](std::vector<Piece>&& part, const std::optional<bool>& starts) {
    if (from == 0) {
      startsUtf16 = starts;
      if (!utf16) fileMode = starts;
    }
    std::move(part.begin(), part.end(), std::back_inserter(out));
  };
  auto stretch = [&](size_t to, std::optional<bool>& starts) {
    return from == 0 ? StretchPieces(b.substr(0, to), utf16, starts, known, nullptr, to == b.size())
                     : StretchPieces(b.substr(from, to - from), fileMode, starts, known, &fileMode, to == b.size());
  };
  startsUtf16.reset();
  for (ProgramLine& line : ProgramLines(b, known)) {
    if (line.at < from) continue;
    std::optional<bool> starts;
    std::vector<Piece> part = stretch(line.at, starts);
    if (line.at > from && (part.empty() || !EndsInCrLf(b.substr(from, line.at - from), part.back()))) continue;
    take(std::move(part), starts);
    out.push_back(std::move(line.piece));
    from = line.next;
  }
  std::optional<bool> starts;
  take(stretch(b.size(), starts), starts);
  return out;
}

// Whether taking the big-endian units from `c` up to `best` into the
// little-endian line would move a digit or an ideographic space: both read
// in little-endian as text nobody begins a line with (the 0 ending "=60" is
// U+3000, and U+3000 is "0"), so on a tie they stay the big-endian text's.
bool MovesABigEndianDigitOrSpace(std::string_view b, size_t c, size_t best) {
  for (size_t k = c; best != std::string_view::npos && k + 1 < b.size() && k < best; k += 2)
    if ((b[k] == '\0' && b[k + 1] >= '0' && b[k + 1] <= '9') || (b[k] == '\x30' && b[k + 1] == '\0')) return true;
  return false;
}

size_t LittleEndianAfterBig(std::string_view b, size_t p, size_t end, const SettingsLineKnown& known) {
  size_t best = std::string_view::npos;
  int least = 0, bestRank = 0;
  for (size_t c = end; c >= p && c + 32 >= end; c -= 2) {
    size_t e = c;
    if (Line16(b, c, false, e) && e > c && e + 3 < b.size() && Unit(b, e, false) == '\r' &&
        Unit(b, e + 2, false) == '\n') {
      const std::string line = Utf16ToUtf8(b.substr(c, e - c), false);
      const int rank = known && known(line) ? 2 : BeginsALine(Unit(b, c, false)) ? 1 : 0;
      const int d = Distance(Utf16ToUtf8(b.substr(p, c - p), true), CommonSet::Either, nullptr, ReadFrom::Utf16) +
                    Distance(line, CommonSet::Either, nullptr, ReadFrom::Utf16);
      if (best == std::string_view::npos || rank > bestRank ||
          (rank == bestRank && (d < least || (d == least && !MovesABigEndianDigitOrSpace(b, c, best)))))
        best = c, least = d, bestRank = rank;
    }
    if (c < p + 2) break;
  }
  return best;
}

enum Enc { kUtf8, kGb, kBig5, kEncodings };

struct Reading {
  bool valid[kEncodings] = {};
  std::string text[kEncodings];
  int distance[kEncodings] = {};
  bool noSense[kEncodings] = {};  // a character no writer puts down
  bool names[kEncodings] = {};
  int chosen = -1;  // decided by the line alone
  bool voted = false;  // its readings differ and it chose one
  bool guess = false;  // either of two writers' readings, which the file does not tell
};

// Whether an 8-bit line that is no UTF-8 text reads as text in GB18030 and in
// Big5 alike, two texts that differ: cmd's echo of a Simplified or of a
// Traditional Windows, which its bytes do not tell (a GBK 睢瑄 reads 謘泉 in
// Big5, each near to what people write).
bool ReadsAsTextOfEitherWindows(const Reading& r) {
  return !(r.valid[kUtf8] && !r.noSense[kUtf8]) && r.valid[kGb] && !r.noSense[kGb] && r.valid[kBig5] &&
         !r.noSense[kBig5] && r.text[kGb] != r.text[kBig5];
}

// One settings file being decoded (DecodeSettingsFile): its pieces, each
// 8-bit line's readings, and what the lines together decide, step by step
// in the order Decode takes them.
struct FileDecoder {
  std::string_view bytes;
  const SettingsLineKnown& known;
  TSettingsText out{};
  std::optional<bool> utf16{};  // the mark's UTF-16: big-endian or not
  bool bom = false;  // a UTF-8 byte-order mark
  std::optional<bool> startsUtf16{};  // the file begins in UTF-16 without a mark
  std::vector<Piece> pieces{};
  std::vector<Reading> readings{};  // each 8-bit piece's
  bool fileUtf16 = false;
  bool allUtf8 = true, anyEight = false, utf8Sense = true;
  int votes[kEncodings] = {};
  bool utf8Proven = false;
  int big5Proof = 0, unownedGb = 0, unownedUtf8 = 0;
  std::vector<bool> provesBig5{};
  int file = kGb;  // the file's 8-bit encoding
  enum : int { kAsDecided = -2, kGuess = -1 };
  std::vector<int> editorKept{};  // a line an editor kept: its encoding, else kAsDecided or kGuess
  bool editorSaved = false;

  TSettingsText Decode() {
    ReadMark();
    pieces = Pieces(bytes, utf16, startsUtf16, known);
    MendCutLastUnit();
    ReadEightBitLines();
    CountProofs();
    DecideFileEncoding();
    ProveUtf8ByUnownedLines();
    ReadRarerHanziAsGb18030();
    ReadRarerHanziAsBig5();
    NameEditorKeptLines();
    ChooseLines();
    TellByWordsOfOtherLines();
    JoinTiedLines();
    EndLinesAtLineBreaks();
    return std::move(out);
  }

  // The byte-order mark: what it says of the file, and the bytes after it.
  void ReadMark() {
    auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
      utf16 = starts("\xFE\xFF");
      bytes.remove_prefix(2);
    }
    bom = !utf16 && starts("\xEF\xBB\xBF");
    if (bom) bytes.remove_prefix(3);
    if (utf16) out.encoding = *utf16 ? TSettingsEncoding::Utf16Be : TSettingsEncoding::Utf16Le;
    out.mark = utf16 || bom;
  }

  // A file cut inside the last unit of its UTF-16 text (a start during
  // Notepad's "Unicode" save or PowerShell's >>) ends in half a character:
  // a lone byte after its last line, which is no line of another writer. The
  // line so cut reads with the broken character marked, as a cut 8-bit line
  // does, wherever the cut fell (in a value, a comment, a key's name or its
  // "="), and is written back so: the lone byte would put every UTF-16 unit
  // the exit writes after it out of step. A file of UTF-16 by its mark cut
  // inside the first unit of a line holds no character of it: a lone byte
  // after a line end of its UTF-16, nothing of it read, nor written back.
  void MendCutLastUnit() {
    if (!pieces.empty() && !pieces.back().utf16 && !pieces.back().ended && pieces.back().raw.bytes.size() == 1) {
      Piece* cut = pieces.size() >= 2 ? &pieces[pieces.size() - 2] : nullptr;
      if (cut && cut->utf16 && !cut->ended) {
        cut->text += "\xEF\xBF\xBD";
        cut->raw.bytes += cut->raw.form == TLineForm::Utf16Be ? std::string("\xFF\xFD") : std::string("\xFD\xFF");
        cut->joinsNext = false;
        pieces.pop_back();
      } else if (utf16 && (!cut || cut->utf16)) {
        pieces.pop_back();
      }
    }
  }

  // Each 8-bit line in each encoding that reads it, and what it makes of it.
  // The program's own lines vote too where the exit writes them as 8-bit
  // text in the encoding so decided, which only confirms it; in a file of
  // UTF-16 it writes them as UTF-16, and their 8-bit readings must not count
  // before it has.
  void ReadEightBitLines() {
    fileUtf16 = utf16 || startsUtf16;
    readings.resize(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (pieces[i].utf16) continue;
      anyEight = true;
      Reading& r = readings[i];
      const std::string_view line = pieces[i].text;
      size_t utf8Cut = 0, gbCut = 0;
      r.valid[kUtf8] = IsValidUtf8(line);
      r.valid[kGb] = IsValidGb18030(line);
      // A file's last line cut inside a character keeps its bytes at the exit,
      // which then ends it and writes the program's lines after it: read
      // there, it is the same cut line it was at the end, in either encoding.
      if (!r.valid[kUtf8]) r.valid[kUtf8] = (utf8Cut = Utf8CutTail(line)) > 0;
      if (!r.valid[kGb]) r.valid[kGb] = (gbCut = Gb18030CutTail(line)) > 0;
      if (r.valid[kUtf8]) r.text[kUtf8] = std::string(line.substr(0, line.size() - utf8Cut)) + (utf8Cut ? "\xEF\xBF\xBD" : "");
      if (r.valid[kGb]) r.text[kGb] = Gb18030ToUtf8(line.substr(0, line.size() - gbCut)) + (gbCut ? "\xEF\xBF\xBD" : "");
      r.valid[kBig5] = CharsetToUtf8(line, "CP950", r.text[kBig5]);
      int valid = 0;
      for (int e = 0; e < kEncodings; ++e) {
        if (!r.valid[e]) continue;
        ++valid;
        // The marked cut-off character is the file's end, not the reading's.
        const size_t cut = (e == kUtf8 && utf8Cut) || (e == kGb && gbCut) ? 3 : 0;
        r.distance[e] = Distance(std::string_view(r.text[e]).substr(0, r.text[e].size() - cut),
                                 e == kGb ? CommonSet::Gb : e == kBig5 ? CommonSet::Big5 : CommonSet::Either,
                                 &r.noSense[e]);
        r.names[e] = known && known(r.text[e]);
      }
      // A line a Windows of another country echoed (`Sıcaklık` of code page
      // 1254, which no Chinese reading makes text of: S齝akl齥) is that writer's
      // and tells nothing of the encoding the file's own lines are in: a file
      // of UTF-8 stays proven by them.
      const bool otherCountry = !r.valid[kUtf8] &&
                                (!r.valid[kGb] || r.noSense[kGb] || SettingsReadingDoubtful(r.text[kGb])) &&
                                (!r.valid[kBig5] || r.noSense[kBig5]) && ReadsAsTextOfAnotherCountry(line);
      if (!r.valid[kUtf8] && !otherCountry) allUtf8 = false;
      // The replacement character an editor that read the file as UTF-8 saved
      // where it found no UTF-8: the line is that editor's, in UTF-8 (its
      // readings in other encodings are the bytes of U+FFFD: 锟斤拷).
      // (Bytes of GB18030 it kept where they happened to be UTF-8 read as
      // signs of other scripts: the line is still that editor's.)
      const bool owned = std::any_of(std::begin(r.names), std::end(r.names), [](bool n) { return n; });
      if (r.valid[kUtf8] && line.find("\xEF\xBF\xBD") != std::string_view::npos) {
        r.chosen = kUtf8;
        if (!owned || !fileUtf16) ++votes[kUtf8];
        continue;
      }
      if (r.valid[kUtf8] && r.noSense[kUtf8]) utf8Sense = false;
      if (valid == 0) continue;
      // Readings that differ: the one that names a key or section of the file,
      // else the one nearest to what people write, when only one is.
      int best = -1, named = 0;
      for (int e = 0; e < kEncodings; ++e)
        if (r.valid[e] && r.names[e]) ++named, best = e;
      if (named != 1) {
        best = -1;
        int least = 0, ties = 0;
        for (int e = 0; e < kEncodings; ++e) {
          if (!r.valid[e]) continue;
          if (best < 0 || r.distance[e] < least) best = e, least = r.distance[e], ties = 1;
          else if (r.distance[e] == least && r.text[e] != r.text[best]) ++ties;
        }
        if (ties > 1) best = -1;
      }
      bool same = true;
      for (int e = 0; e < kEncodings; ++e)
        if (r.valid[e] && best >= 0 && r.text[e] != r.text[best]) same = false;
      r.chosen = best;
      if (best >= 0 && !same) {
        if (!owned || !fileUtf16) ++votes[best];
        r.voted = true;
      }
    }
  }

  // A line read as Big5 for the rarer hanzi or the pinyin of its GB18030
  // reading, which is text too counting every hanzi GB18030 holds (`; 郏县`
  // is `; 菇瓮` in Big5): byte for byte a GBK line as much as a Big5 one.
  bool Gb18030Too(size_t i) const {
    const Reading& r = readings[i];
    if (pieces[i].utf16 || r.chosen != kBig5 || !r.valid[kGb] || r.noSense[kGb]) return false;
    if (r.names[kBig5] && !r.names[kGb]) return false;
    return Distance(r.text[kGb], CommonSet::GbOwn) <= r.distance[kBig5];
  }

  // Big5 is told by the lines the program does not own alone: the exit
  // writes the program's lines in GB18030 into a file of Big5 too, so their
  // readings would make the file's lines read otherwise at the next start.
  // Only a line that reads as text in Big5 alone proves a writer of Big5;
  // one that reads as GB18030 text too proves nothing.
  // (A line a proof of UTF-8 reads as UTF-8 text is read so: it proves no Big5.)
  void CountProofs() {
    utf8Proven = bom || (anyEight && allUtf8 && utf8Sense);
    provesBig5.assign(pieces.size(), false);
    for (size_t i = 0; i < pieces.size(); ++i) {
      const Reading& r = readings[i];
      if (pieces[i].utf16 || !r.voted || std::any_of(std::begin(r.names), std::end(r.names), [](bool n) { return n; }))
        continue;
      if (utf8Proven && r.valid[kUtf8] && !r.noSense[kUtf8]) {
        ++unownedUtf8;
        continue;
      }
      if (r.chosen == kBig5 && !Gb18030Too(i)) ++big5Proof, provesBig5[i] = true;
      if (r.chosen == kGb) ++unownedGb;
      if (r.chosen == kUtf8) ++unownedUtf8;
    }
  }

  // The file's 8-bit encoding: a UTF-8 byte-order mark, or UTF-8 well-formed
  // throughout that reads as text, prove UTF-8; else UTF-8 where more of its
  // lines read so alone than in GB18030 and in Big5, else Big5 where its own
  // lines prove it, else GB18030. (The exit writes the program's lines in the
  // encoding decided, which only confirms a decision for UTF-8 or GB18030.)
  void DecideFileEncoding() {
    file = kGb;
    if (utf8Proven) file = kUtf8;
    else if (votes[kUtf8] > votes[kGb] && votes[kUtf8] >= big5Proof) file = kUtf8;
    else if (big5Proof > unownedGb && big5Proof > unownedUtf8) file = kBig5;
  }

  // A file of UTF-8 whose only lines of another encoding are the program's
  // own (a key echoed from a terminal of the system's code page): the exit
  // writes those again in UTF-8, after which the file is UTF-8 throughout
  // and proves it, so its lines read now as they will then (a line of
  // rarer hanzi beside Latin letters, `Temp閞ature=25癈`, is no GB18030 line
  // cut short). The lines the program does not own tell it: each is UTF-8
  // as a whole that reads as text, and one at least holds more than ASCII.
  // A line that is no UTF-8 at all beside many that are (cmd's echo in GBK
  // onto a file of UTF-8) is that writer's line in its own encoding, not a
  // sign of the file's: bytes of GB18030 or Big5 are well-formed UTF-8 by
  // chance in a short line now and then, never in line after line, so
  // where such lines are few against the lines of multi-byte UTF-8 (three
  // at least, and more than twice as many), the file stays UTF-8 and names
  // of rarer hanzi in it (`钰氩`, whose bytes read `閽版癌` in GB18030) read
  // as written.
  void ProveUtf8ByUnownedLines() {
    if (utf8Proven || file != kUtf8) return;
    bool unownedUtf8Text = true, unownedWide = false;
    int wideUtf8 = 0, notUtf8 = 0;
    auto wide = [](const std::string& line) {
      return std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    };
    for (size_t i = 0; i < pieces.size(); ++i) {
      const Reading& r = readings[i];
      if (pieces[i].utf16) continue;
      const std::string& line = pieces[i].text;
      const bool utf8 = IsValidUtf8(line);
      // The replacement characters an editor saved as UTF-8 prove it as
      // they do above.
      const bool text = utf8 && (!r.noSense[kUtf8] || line.find("\xEF\xBF\xBD") != std::string::npos);
      if (text && wide(line)) ++wideUtf8;
      if (std::any_of(std::begin(r.names), std::end(r.names), [](bool n) { return n; })) continue;
      if (!r.valid[kUtf8]) {
        ++notUtf8;
        continue;
      }
      unownedWide = unownedWide || wide(line);
      unownedUtf8Text = unownedUtf8Text && text;
    }
    utf8Proven = unownedUtf8Text && unownedWide && (notUtf8 == 0 || (wideUtf8 >= 3 && wideUtf8 > 2 * notUtf8));
  }

  // Such a line is read in GB18030 where that reading is as near to text as
  // its Big5 one, each counting every hanzi its encoding holds (`; 郏县` is
  // not `; 菇瓮`, `珺*玻璃` not `拾*產薛`; a Big5 `珺*切割` is not `謘*ち澄`):
  // in a file of GB18030, as the file's own; in a file of UTF-8 that no line
  // shows to hold Big5, where it is no UTF-8 text (not UTF-8 at all, or
  // UTF-8 only as characters no writer puts down: 睢祎 is EE A1 B5 74, a
  // private-use character then t, which an editor that saved the file as
  // UTF-8 kept as it was), as put there from a terminal in the system's code
  // page.
  bool ReadAsGb18030(size_t i) const {
    const Reading& r = readings[i];
    return Gb18030Too(i) && Distance(r.text[kGb], CommonSet::GbOwn) <= Distance(r.text[kBig5], CommonSet::Big5Own);
  }

  void ReadRarerHanziAsGb18030() {
    for (size_t i = 0; i < pieces.size(); ++i)
      if (((file == kGb && !utf8Proven) || (file == kUtf8 && big5Proof == 0 && (!readings[i].valid[kUtf8] || readings[i].noSense[kUtf8]))) &&
          ReadAsGb18030(i))
        readings[i].chosen = kGb;
  }

  // In a file of Big5 that no line proves to hold GB18030 too (a
  // Traditional Chinese Notepad saved it whole), a line read as GB18030 for
  // the rarer hanzi of its Big5 reading is the file's own (`郯芮` is not
  // `阻秃`); a line only GB18030 reads tells of a GBK writer, whose lines
  // after it (echoed onto the file's end) keep their GB18030 reading. One
  // before it may be the Big5 save's or a GBK line that save kept byte for
  // byte (`?氪`, 钰 lost in Big5, reads `?者`): a guess, named.
  void ReadRarerHanziAsBig5() {
    if (file != kBig5) return;
    const auto gbWriter = std::find_if(readings.begin(), readings.end(), [&](const Reading& r) {
      const size_t i = static_cast<size_t>(&r - readings.data());
      return !pieces[i].utf16 && !std::any_of(std::begin(r.names), std::end(r.names), [](bool n) { return n; }) &&
             r.valid[kGb] && !r.noSense[kGb] && !IsValidUtf8(pieces[i].text) && (!r.valid[kBig5] || r.noSense[kBig5]);
    });
    const size_t firstGbLine = static_cast<size_t>(gbWriter - readings.begin());
    for (size_t i = 0; i < firstGbLine; ++i) {
      Reading& r = readings[i];
      if (pieces[i].utf16 || r.chosen != kGb || !r.valid[kBig5] || r.noSense[kBig5]) continue;
      if (r.names[kGb] && !r.names[kBig5]) continue;
      if (Distance(r.text[kBig5], CommonSet::Big5Own) <= r.distance[kGb]) {
        if (gbWriter == readings.end()) r.chosen = kBig5;
        else r.guess = true;
      }
    }
  }

  // A file an editor that read it as UTF-8 saved (its replacement characters
  // stand in lines): a line it kept whole holds bytes of the file's former
  // encoding that happened to be UTF-8 too, or UTF-8 typed in that editor.
  // Such a line whose UTF-8 reading is no plain text while its GB18030 or
  // Big5 reading is as near to text (氩珺 of GB18030 reads 벬B, 浠玥 reads
  // 仫h) cannot be told, and is named rather than shown otherwise than its
  // writer wrote it. One read otherwise that reads as text in both GB18030
  // and Big5 (郫郏 reads 菛菇, Big5's 芮? reads 秃?, 婕祎 reads 瞍睏) is read in the
  // encoding the file's other lines show, where they show one alone, and
  // named otherwise. So is such a line in a file of UTF-8 that a line shows
  // to hold Big5 too: it may be cmd's echo of either Windows (郏县 of GBK
  // reads 菇瓮 in Big5).
  void NameEditorKeptLines() {
    editorKept.assign(pieces.size(), kAsDecided);
    editorSaved = std::any_of(pieces.begin(), pieces.end(), [](const Piece& p) {
      return !p.utf16 && p.text.find("\xEF\xBF\xBD") != std::string::npos && IsValidUtf8(p.text);
    });
    if (!(editorSaved || file == kUtf8)) return;
    auto kept = [&](size_t i) {
      const Reading& r = readings[i];
      const std::string& b = pieces[i].text;
      return !pieces[i].utf16 && b.find("\xEF\xBF\xBD") == std::string::npos &&
             std::any_of(b.begin(), b.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) &&
             !std::any_of(std::begin(r.names), std::end(r.names), [](bool n) { return n; });
    };
    auto text = [&](const Reading& r, int e) { return r.valid[e] && !r.noSense[e]; };
    // Each reading's distance counting every hanzi its encoding holds as its own.
    auto own = [&](const Reading& r, int e) {
      return Distance(r.text[e], e == kGb ? CommonSet::GbOwn : e == kBig5 ? CommonSet::Big5Own : CommonSet::Either);
    };
    // Which of GB18030 and Big5 the line reads nearer to text in, -1 for neither.
    auto nearer = [&](const Reading& r) {
      if (!text(r, kGb)) return text(r, kBig5) ? int(kBig5) : -1;
      if (!text(r, kBig5) || r.text[kGb] == r.text[kBig5]) return int(kGb);
      const int gb = own(r, kGb), big5 = own(r, kBig5);
      return gb < big5 ? int(kGb) : big5 < gb ? int(kBig5) : -1;
    };
    bool gbShown = false, big5Shown = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
      const Reading& r = readings[i];
      if (!kept(i) || text(r, kUtf8)) continue;
      const int e = nearer(r);
      gbShown = gbShown || e == kGb;
      big5Shown = big5Shown || e == kBig5;
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
      const Reading& r = readings[i];
      if (!kept(i)) continue;
      const int chosen = r.chosen >= 0 ? r.chosen : file;
      if (editorSaved && text(r, kUtf8) && (chosen == kUtf8 || (utf8Proven && !(chosen >= 0 && r.names[chosen])))) {
        const int d = r.distance[kUtf8];
        if (d > 0 && ((text(r, kGb) && own(r, kGb) <= d) || (text(r, kBig5) && own(r, kBig5) <= d)))
          editorKept[i] = kGuess;
        continue;
      }
      // Hanzi typed in that editor whose bytes read as hanzi in GB18030 or
      // Big5 too (堃瑄 reads 鍫冪憚) are byte for byte a line it kept: such a
      // line whose UTF-8 reading is hanzi and ASCII alone, no byte of a
      // character left over as a letter beside them (婕祎 of GB18030 reads
      // 漵t), cannot be told, and is named.
      if (editorSaved && chosen != kUtf8 && text(r, kUtf8) && r.text[chosen] != r.text[kUtf8] &&
          HanziAndAscii(r.text[kUtf8])) {
        editorKept[i] = kGuess;
        continue;
      }
      // In a file of UTF-8 that another line shows to hold a Big5 writer's
      // text, such a line may be either Windows' echo: named, however much
      // nearer to text one reading is (its rarer hanzi are a name's).
      if (utf8Proven && ReadsAsTextOfEitherWindows(r) && big5Proof > (provesBig5[i] ? 1 : 0)) {
        editorKept[i] = kGuess;
        continue;
      }
      if ((text(r, kUtf8) && !editorSaved) || !text(r, kGb) || !text(r, kBig5) || r.text[kGb] == r.text[kBig5] ||
          nearer(r) >= 0)
        continue;
      if (editorSaved) editorKept[i] = gbShown == big5Shown ? int(kGuess) : gbShown ? int(kGb) : int(kBig5);
      else if (big5Shown) editorKept[i] = kGuess;
    }
  }

  // Each line's text: the reading decided for it, else the file's; and the
  // file's encoding.
  void ChooseLines() {
    if (!utf16) {
      out.encoding = startsUtf16 ? (*startsUtf16 ? TSettingsEncoding::Utf16Be : TSettingsEncoding::Utf16Le)
                     : bom       ? TSettingsEncoding::Utf8Bom
                     : file == kUtf8 ? TSettingsEncoding::Utf8
                                     : TSettingsEncoding::Gb18030;
    }
    out.lines.reserve(pieces.size());
    out.bytes.reserve(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
      out.bytes.push_back(pieces[i].raw);
      if (pieces[i].utf16) {
        out.lines.push_back(pieces[i].text);
        continue;
      }
      Reading& r = readings[i];
      int e = r.chosen;
      // Proven UTF-8 holds for every line that reads as text in it.
      if (utf8Proven && r.valid[kUtf8] && !r.noSense[kUtf8] && !(e >= 0 && r.names[e] && !r.names[kUtf8]))
        e = kUtf8;
      if (editorKept[i] >= 0) e = editorKept[i];
      // Read in none, or where several read it alike far from text in one
      // that is not the file's: a guess, which a reader of texts names.
      if (e < 0 && !r.valid[file]) {
        int readings = 0;
        for (int k = 0; k < kEncodings; ++k) readings += r.valid[k] ? 1 : 0;
        out.bytes.back().guessed = readings != 1;
      }
      if (editorKept[i] == kGuess || r.guess) out.bytes.back().guessed = true;
      if (e < 0) e = r.valid[file] ? file : r.valid[kGb] ? kGb : r.valid[kUtf8] ? kUtf8 : r.valid[kBig5] ? kBig5 : -1;
      if (e < 0) out.lines.push_back(file == kUtf8 ? ValidUtf8(pieces[i].text) : Gb18030ToUtf8(pieces[i].text));
      else out.lines.push_back(r.text[e]);
    }
  }

  // A line whose bytes read as hanzi in GB18030 and in Big5 alike near to
  // text (cmd's GBK `玻璃` is `產薛` in Big5, a Big5 `郯芮` is `阻秃` in
  // GB18030, a Big5 `終點` is `沧翴`) is told by the words the file's other
  // lines hold: the reading with a pair of hanzi that stands in them, where
  // the other reading has none, is its writer's (a plant's file names its
  // glass, `玻璃`, line after line; `產薛` is no word of it; a language.ini of
  // GB18030 or UTF-8 holds the Traditional texts too, `終點` among them).
  // Where neither or both do, the line keeps the reading decided above. A
  // line decided as UTF-8 is that writer's whatever its other readings make.
  void TellByWordsOfOtherLines() {
    auto pairs = [](std::string_view utf8) {
      std::set<std::u32string> out;
      const std::u32string cps = Utf8CodePoints(utf8);
      for (size_t k = 0; k + 1 < cps.size(); ++k)
        if (Ideograph(cps[k]) && Ideograph(cps[k + 1])) out.insert(std::u32string{cps[k], cps[k + 1]});
      return out;
    };
    std::vector<bool> both(pieces.size(), false);
    for (size_t i = 0; i < pieces.size(); ++i) {
      const Reading& r = readings[i];
      both[i] = !pieces[i].utf16 && !out.bytes[i].guessed && editorKept[i] == kAsDecided &&
                !std::any_of(std::begin(r.names), std::end(r.names), [](bool n) { return n; }) && r.valid[kGb] &&
                r.valid[kBig5] && !r.noSense[kGb] && !r.noSense[kBig5] && r.text[kGb] != r.text[kBig5] &&
                (out.lines[i] == r.text[kGb] || out.lines[i] == r.text[kBig5]) &&
                Distance(r.text[kGb], CommonSet::GbOwn) == Distance(r.text[kBig5], CommonSet::Big5Own);
    }
    std::set<std::u32string> words;
    for (size_t i = 0; i < pieces.size(); ++i)
      if (!both[i]) words.merge(pairs(out.lines[i]));
    auto found = [&](const std::string& text) {
      const std::set<std::u32string> p = pairs(text);
      return std::any_of(p.begin(), p.end(), [&](const std::u32string& w) { return words.count(w) > 0; });
    };
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (!both[i]) continue;
      const Reading& r = readings[i];
      const bool gb = found(r.text[kGb]), big5 = found(r.text[kBig5]);
      if (gb != big5) out.lines[i] = r.text[gb ? kGb : kBig5];
    }
  }

  // A line whose end among the next writer's text is a tie (a UTF-16 line
  // before 8-bit text, or 8-bit text before a UTF-16 line) is one line with
  // that text, as in the file: its bytes are written back as they were, and
  // read alike at every start.
  void JoinTiedLines() {
    for (size_t i = pieces.size(); i-- > 1;) {
      if (!pieces[i - 1].joinsNext) continue;
      out.lines[i - 1] += out.lines[i];
      out.bytes[i - 1].bytes += out.bytes[i].bytes;
      out.bytes[i - 1].form = out.bytes[i].form;
      out.bytes[i - 1].joined = true;
      out.lines.erase(out.lines.begin() + static_cast<std::ptrdiff_t>(i));
      out.bytes.erase(out.bytes.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }

  // A line holds no line break: one that a cut between writers left inside
  // a line (a UTF-16 unit of a line end) ends it there, as it will when the
  // line is written and read again.
  void EndLinesAtLineBreaks() {
    if (std::any_of(out.lines.begin(), out.lines.end(),
                    [](const std::string& l) { return l.find_first_of("\r\n") != std::string::npos; })) {
      std::vector<std::string> lines;
      std::vector<TSettingsLineBytes> bytesOf;
      for (size_t i = 0; i < out.lines.size(); ++i) {
        std::string& l = out.lines[i];
        if (l.find_first_of("\r\n") == std::string::npos) {
          lines.push_back(std::move(l));
          bytesOf.push_back(std::move(out.bytes[i]));
          continue;
        }
        // Only a UTF-16 reading holds one: each part in the line's own form.
        const TLineForm form = out.bytes[i].form;
        for (std::string& part : SplitLines(l)) {
          bytesOf.push_back({form == TLineForm::Eight ? part : Utf8ToUtf16(part, form == TLineForm::Utf16Be), form});
          lines.push_back(std::move(part));
        }
      }
      out.lines = std::move(lines);
      out.bytes = std::move(bytesOf);
    }
  }
};

}  // namespace

TSettingsText DecodeSettingsFile(std::string_view bytes, const SettingsLineKnown& known) {
  return FileDecoder{bytes, known}.Decode();
}

TSettingsEncoding SystemSettingsEncoding() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(name);
    if (!v || !*v) continue;
    std::string set(v);
    for (char& c : set) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const size_t dot = set.find('.');
    const std::string codeset = dot == std::string::npos ? "" : set.substr(dot + 1, set.find('@') - dot - 1);
    return codeset == "GB18030" || codeset == "GBK" || codeset == "GB2312" ? TSettingsEncoding::Gb18030
                                                                            : TSettingsEncoding::Utf8;
  }
  return TSettingsEncoding::Utf8;
}

std::string SettingsFileBytes(const std::vector<std::string>& lines, TSettingsEncoding encoding) {
  const std::string text = JoinLinesCrlf(lines);
  switch (encoding) {
    case TSettingsEncoding::Utf8: return ValidUtf8(text);
    case TSettingsEncoding::Utf8Bom: return "\xEF\xBB\xBF" + ValidUtf8(text);
    case TSettingsEncoding::Utf16Le: return "\xFF\xFE" + Utf8ToUtf16(text, false);
    case TSettingsEncoding::Utf16Be: return "\xFE\xFF" + Utf8ToUtf16(text, true);
    case TSettingsEncoding::Gb18030: break;
  }
  return Utf8ToGb18030(text);
}

bool SettingsFileIsUtf16(std::string_view bytes) {
  if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") return true;
  std::optional<bool> startsUtf16;
  Pieces(bytes, std::nullopt, startsUtf16, nullptr);
  return startsUtf16.has_value();
}

std::vector<std::string> DecodeSettingsLines(std::string_view bytes, const SettingsLineKnown& known) {
  return DecodeSettingsFile(bytes, known).lines;
}

std::optional<std::vector<std::string>> ReadSettingsLines(const std::filesystem::path& path,
                                                          const SettingsLineKnown& known) {
  auto bytes = ReadFileBytes(path);
  if (!bytes) return std::nullopt;
  return DecodeSettingsLines(*bytes, known);
}

}  // namespace vetrix
