// How near a reading of a settings file's bytes is to what people write
// (Distance), the readings of 8-bit bytes in the encodings these files come
// in, and the code pages of other countries whose text a line may hold.
// Each rule and the tests that hold it are stated at the top of IniFile.cpp.
#include <iconv.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <optional>
#include <string>

#include "platform/SettingsReadings.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"

namespace vetrix {
namespace settings_text {
namespace {

// ---- readings of an 8-bit line ---------------------------------------------

// One character into a code page, through a converter kept for the thread.
std::string OneChar(const char* page, char32_t cp) {
  struct Converter {
    iconv_t cd;
    explicit Converter(const char* to) : cd(iconv_open(to, "UTF-8")) {}
    ~Converter() {
      if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
  };
  thread_local Converter gb("GB18030"), big5("CP950");
  iconv_t cd = page[0] == 'G' ? gb.cd : big5.cd;
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string ch;
  AppendUtf8(ch, cp);
  char buf[8];
  char* in = ch.data();
  char* o = buf;
  size_t inLeft = ch.size(), outLeft = sizeof buf;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<size_t>(-1)) return {};
  return std::string(buf, sizeof buf - outLeft);
}

// Where an ideograph stands in the two national sets: GB2312 and its first
// level (the 3,755 hanzi every Simplified input method offers first), Big5
// and its first level (its 5,401 frequent characters).
struct Hanzi {
  bool gb = false, gbFirst = false, big5 = false, big5First = false;
};
Hanzi Classify(char32_t cp) {
  Hanzi h;
  const std::string gb = OneChar("GB18030", cp);
  if (gb.size() == 2) {
    const auto lead = static_cast<unsigned char>(gb[0]), trail = static_cast<unsigned char>(gb[1]);
    h.gb = lead >= 0xA1 && lead <= 0xF7 && trail >= 0xA1;
    h.gbFirst = h.gb && lead >= 0xB0 && lead <= 0xD7;
  }
  const std::string big5 = OneChar("CP950", cp);
  if (big5.size() == 2) {
    const unsigned code = static_cast<unsigned char>(big5[0]) << 8 | static_cast<unsigned char>(big5[1]);
    h.big5 = true;
    h.big5First = code >= 0xA440 && code <= 0xC67E;
  }
  return h;
}

// A common ideograph: of either first level. A reading in Big5 takes only
// Big5's as common; one in GB18030 GB2312's and the Traditional characters
// GB2312 lacks (a GB18030 file holds Traditional texts too), not GB2312's
// second level: UTF-8 hanzi read in GB18030 make those (模价 reads 妯′环).
bool CommonIdeograph(const Hanzi& h, CommonSet common) {
  switch (common) {
    case CommonSet::Either: return h.gbFirst || h.big5First;
    case CommonSet::Gb: return h.gbFirst || (h.big5First && !h.gb);
    case CommonSet::Big5: return h.big5First || h.gbFirst;
    case CommonSet::GbOwn: return true;  // every hanzi GB18030 holds (珺 of GBK too)
    case CommonSet::Big5Own: return h.big5;  // every hanzi Big5 holds (郯 of its second level too)
  }
  return false;
}

bool AsciiAlnum(char32_t c) { return c < 0x80 && std::isalnum(static_cast<int>(c)); }
// Latin-1 and Latin Extended-A letters, and the pinyin letters with a caron
// (ǎ ǐ ǒ ǔ ǖ ǘ ǚ ǜ: `lǜ bō`).
bool LatinLetter(char32_t c) { return (c >= 0xC0 && c <= 0x17F && c != 0xD7 && c != 0xF7) || (c >= 0x1CD && c <= 0x1DC); }

}  // namespace

bool Ideograph(char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; }


namespace {

// ---- the votes of Distance --------------------------------------------------
// Each weighs one character of a reading: 0 where people write it, 1 for a
// rare one, kNoSense for one no writer of settings files puts down.

// A control character of ASCII but the tab: UTF-16 text read as 8-bit bytes
// makes them (后 is "\x0E" "T" in big-endian).
int AsciiVote(char32_t c) { return c < 0x20 && c != '\t' ? kNoSense : 0; }

bool Greek(char32_t x) { return (x >= 0x391 && x <= 0x3A9 && x != 0x3A2) || (x >= 0x3AC && x <= 0x3CE); }
bool Cyrillic(char32_t x) { return x >= 0x400 && x <= 0x45F; }
bool AsciiLetter(char32_t x) { return x < 0x80 && std::isalpha(static_cast<int>(x)); }

// A letter or sign of U+0080 to U+1FFF: the signs of Latin-1 (° ± µ ² × ½ «
// » ÷) and Latin letters (für, señal, Łódź, ø 6 mm) as people write them. A
// Greek letter alone among ASCII, no letter before it, is a sign people
// write (Φ6, Δ=2, 3 μm); the bytes of another encoding make one beside
// other characters of their own, or glued after a letter (B位 of GB18030
// reads Bλ in UTF-8). Greek and Russian words of three letters at least are
// words, shorter runs rare. The C1 controls, the soft hyphen and the letters
// of other scripts no writer puts down.
int LetterVote(const std::u32string& cps, size_t i) {
  const char32_t c = cps[i];
  const char32_t before = i > 0 ? cps[i - 1] : 0, after = i + 1 < cps.size() ? cps[i + 1] : 0;
  if (c < 0xA0 || c == 0xAD) return kNoSense;
  if (c <= 0xBF || c == 0xD7 || c == 0xF7 || LatinLetter(c)) return 0;
  if (Greek(c) && (i == 0 || (before < 0x80 && !AsciiLetter(before))) && (i + 1 == cps.size() || after < 0x80))
    return 0;
  if (!Greek(c) && !Cyrillic(c)) return kNoSense;
  // The letters of one script on both sides of `i`, itself included.
  const auto inScript = Greek(c) ? Greek : Cyrillic;
  size_t from = i, to = i;
  while (from > 0 && inScript(cps[from - 1])) --from;
  while (to + 1 < cps.size() && inScript(cps[to + 1])) ++to;
  return to - from + 1 >= 3 ? 0 : 1;
}

// A character from U+2000 on that is no hanzi, by its block: punctuation,
// letterlike signs, numbers in circles, shapes, CJK punctuation, ㈠ ㎡ ㎜,
// full-width forms, variation selectors (❤️) and emoji as people write them
// (℃ № → ① ■ ☎ ✓ ⭐); signs of maths, box drawing, kana, bopomofo and Hangul
// rare; ㊣ ㏒ ㏑ rare too, no signs of settings text: they are what a GBK ± ￡
// ‰ (`±0.5 mm`, cmd's echo onto a file of Big5) reads as in Big5, as Big5's
// own ± reads as a sign of maths in GB18030. Private use, U+FFFD and the rest
// no writer puts down.
int BlockVote(char32_t c) {
  if (c <= 0x206F) return 0;
  if ((c >= 0x2100 && c <= 0x21FF) || (c >= 0x2460 && c <= 0x24FF) || (c >= 0x25A0 && c <= 0x27BF) ||
      (c >= 0x2B00 && c <= 0x2BFF))
    return 0;
  if (c >= 0x2200 && c <= 0x259F) return 1;
  if (c >= 0x3000 && c <= 0x303F) return 0;
  if (c >= 0x3040 && c <= 0x312F) return 1;
  if (c == 0x32A3 || c == 0x33D2 || c == 0x33D1) return 1;
  if (c >= 0x3200 && c <= 0x33FF) return 0;
  if (c >= 0xAC00 && c <= 0xD7A3) return 1;
  if ((c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFF01 && c <= 0xFFEF) || (c >= 0x1F000 && c <= 0x1FAFF)) return 0;
  return kNoSense;
}

// A hanzi: rare where it is outside the common set; one between two ASCII
// letters or digits ("f眉r") is rare again. A single Latin letter glued after
// it (溫h) is rare: GB18030 read as UTF-8 makes it, the second byte of a
// rarer hanzi (婧玥 is E6 BA AB 68) left over where UTF-8 took its first
// byte into a character. UTF-16 units are whole characters: there the
// letter is its writer's (旂p), and where a UTF-16 line glued onto 8-bit
// text starts must not turn on it.
int HanziVote(const std::u32string& cps, size_t i, const Hanzi& h, CommonSet common, ReadFrom source) {
  const char32_t before = i > 0 ? cps[i - 1] : 0, after = i + 1 < cps.size() ? cps[i + 1] : 0;
  int d = (CommonIdeograph(h, common) ? 0 : 1) + (AsciiAlnum(before) && AsciiAlnum(after) ? 1 : 0);
  if (source == ReadFrom::Bytes && AsciiLetter(after) && !(i + 2 < cps.size() && AsciiAlnum(cps[i + 2]))) d += 1;
  return d;
}

// Simplified and Traditional forms do not mix within a word: the bytes of
// one encoding read in another make such runs (便龄 in UTF-8 reads 渚块緞 in
// GB18030); the run is rare once, at its last hanzi. A Traditional form is a
// frequent hanzi of Big5 that GB2312 lacks; the rarer ones it lacks are no
// forms of either (珺 of a name stands beside 滢). Counting every hanzi of
// GB18030 as its own, a name mixes them as its writer chose (崃玥: 玥 is no
// form of another hanzi, yet GB2312 lacks it), and Big5 holds no Simplified
// form to mix, so such a count would weigh against GB18030 alone.
class MixedFormsVote {
 public:
  int operator()(const std::u32string& cps, size_t i, const Hanzi& h, CommonSet common) {
    if (i == 0 || !Ideograph(cps[i - 1])) simplified_ = traditional_ = false;
    simplified_ = simplified_ || (h.gb && !h.big5);
    traditional_ = traditional_ || (h.big5First && !h.gb);
    const bool last = i + 1 == cps.size() || !Ideograph(cps[i + 1]);
    return last && simplified_ && traditional_ && common != CommonSet::GbOwn ? 1 : 0;
  }

 private:
  bool simplified_ = false, traditional_ = false;  // in the run of hanzi so far
};

}  // namespace

// How far a reading of a line is from what people write: the sum of its
// characters' votes (AsciiVote, LetterVote, BlockVote, HanziVote,
// MixedFormsVote). 0 for text as people type it (emoji and ㎡ included);
// `noSense`, when given, tells whether a character no writer of settings
// files produces was among them.
int Distance(std::string_view utf8, CommonSet common, bool* noSense, ReadFrom source) {
  const std::u32string cps = Utf8CodePoints(utf8);
  int d = 0;
  if (noSense) *noSense = false;
  MixedFormsVote mixedForms;
  for (size_t i = 0; i < cps.size(); ++i) {
    const char32_t c = cps[i];
    int vote = 0;
    if (c < 0x80) {
      vote = AsciiVote(c);
    } else if (Ideograph(c)) {
      const Hanzi h = Classify(c);
      vote = HanziVote(cps, i, h, common, source) + mixedForms(cps, i, h, common);
    } else {
      vote = c < 0x2000 ? LetterVote(cps, i) : BlockVote(c);
    }
    if (vote >= kNoSense && noSense) *noSense = true;
    d += vote;
  }
  return d;
}

// Whether a reading is hanzi and ASCII alone, hanzi among them, no letter of
// a byte left over beside a hanzi (漵t: see Distance).
bool HanziAndAscii(std::string_view utf8) {
  const std::u32string cps = Utf8CodePoints(utf8);
  return std::any_of(cps.begin(), cps.end(), Ideograph) &&
         std::all_of(cps.begin(), cps.end(), [](char32_t c) { return c < 0x80 || Ideograph(c); }) &&
         Distance(utf8) == Distance(utf8, CommonSet::Either, nullptr, ReadFrom::Utf16);
}

bool ReadingNames(std::string_view bytes, const SettingsLineKnown& known) {
  std::string text;
  return (IsValidUtf8(bytes) && known(bytes)) || (IsValidGb18030(bytes) && known(Gb18030ToUtf8(bytes))) ||
         (CharsetToUtf8(bytes, "CP950", text) && known(text));
}

int NearestReading(std::string_view bytes) {
  int least = -1;
  std::string text;
  auto take = [&](const std::string& t, CommonSet common) {
    const int d = Distance(t, common);
    if (least < 0 || d < least) least = d;
  };
  if (IsValidUtf8(bytes)) take(std::string(bytes), CommonSet::Either);
  if (IsValidGb18030(bytes)) take(Gb18030ToUtf8(bytes), CommonSet::Gb);
  if (CharsetToUtf8(bytes, "CP950", text)) take(text, CommonSet::Big5);
  return least;
}

// The bytes at the end of the file's last line that begin a character and
// stop short of it (the file's last character cut off); 0 when there are none
// or the line is broken elsewhere.
size_t Utf8CutTail(std::string_view line) {
  for (size_t k = 1; k <= 3 && k <= line.size(); ++k) {
    const auto c = static_cast<unsigned char>(line[line.size() - k]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const size_t need = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    return need > k && IsValidUtf8(line.substr(0, line.size() - k)) ? k : 0;
  }
  return 0;
}

size_t Gb18030CutTail(std::string_view line) {
  for (size_t k = 1; k <= 3 && k <= line.size(); ++k) {
    const std::string_view tail = line.substr(line.size() - k);
    auto at = [&](size_t i) { return static_cast<unsigned char>(tail[i]); };
    // A lead byte, then for a four-byte character a digit and another lead byte.
    const bool start = at(0) >= 0x81 && at(0) <= 0xFE && (k < 2 || (at(1) >= 0x30 && at(1) <= 0x39)) &&
                       (k < 3 || (at(2) >= 0x81 && at(2) <= 0xFE));
    if (start && IsValidGb18030(line.substr(0, line.size() - k))) return k;
  }
  return 0;
}

namespace {


// Letters of the Latin scripts the code pages 1250, 1252 and 1254 hold (Latin-1
// and Latin Extended-A), with their case.
bool LatinPageLetter(char32_t c) { return c < 0x80 ? std::isalpha(static_cast<int>(c)) != 0 : LatinLetter(c); }
bool LatinUpper(char32_t c) {
  if (c < 0x80) return std::isupper(static_cast<int>(c)) != 0;
  if (c <= 0xDE) return true;                                  // À … Þ
  if (c <= 0xFF) return false;                                 // ß … ÿ
  if (c == 0x130) return true;                                 // İ
  if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return false;  // ı ĸ ŉ ſ
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c % 2 == 1;
  if (c == 0x178) return true;                                 // Ÿ
  return c % 2 == 0;
}
// The letters of Russian as people type them (ё is mostly written е; the
// letters of other Cyrillic languages in 1251 are left out: the bytes of
// hanzi read as them far more often than anyone writes them).
bool RussianLetter(char32_t c) { return c >= 0x410 && c <= 0x44F; }
bool RussianUpper(char32_t c) { return c < 0x430; }
bool RussianVowel(char32_t c) { return std::u32string_view(U"аеиоуыэюяАЕИОУЫЭЮЯ").find(c) != std::u32string_view::npos; }

// Whether bytes read in a Windows code page of another country are text as
// its people write it: every word that holds a letter beyond ASCII is a word
// of that script, its case as words have it (Müller, MÜLLER, müller; never
// mÜller), a Latin word holding at least as many ASCII letters as others and
// two at least, a Russian word of two letters at least holding a vowel and one
// such word of five letters with small ones; each sign beyond ASCII (° ± µ ² ×
// § № « » – —) stands where people put it (25°, (°C), ±2, 3 µm, (µm), m², L×W). The
// bytes of hanzi read in these pages make runs of capitals, signs and
// letters of mixed case, and so almost never such text.

}  // namespace

bool ReadsAsTextOfCodePage(std::string_view bytes, const TOtherCodePage& page, bool signsAlone) {
  // Each page's characters of the bytes 80–FF (0: none), made once: a
  // converter opened for every text would cost more than the rest.
  static const auto tables = [] {
    std::array<std::array<char32_t, 128>, std::size(kOtherCodePages)> t{};
    for (size_t p = 0; p < std::size(kOtherCodePages); ++p)
      for (int b = 0; b < 128; ++b) {
        std::string text;
        const std::u32string one =
            CharsetToUtf8(std::string(1, static_cast<char>(0x80 + b)), kOtherCodePages[p].judgedAs, text)
                ? Utf8CodePoints(text)
                : std::u32string{};
        t[p][b] = one.size() == 1 ? one[0] : 0;
      }
    return t;
  }();
  const auto& table = tables[static_cast<size_t>(&page - std::begin(kOtherCodePages))];
  std::u32string cps;
  cps.reserve(bytes.size());
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    const char32_t c = b < 0x80 ? b : table[b - 0x80];
    if (c == 0) return false;
    cps.push_back(c);
  }
  const bool russian = page.script == PageScript::Cyrillic;
  auto letter = [&](char32_t c) { return c < 0x80 ? std::isalpha(static_cast<int>(c)) != 0 : russian ? RussianLetter(c) : LatinPageLetter(c); };
  auto upper = [&](char32_t c) { return c < 0x80 ? std::isupper(static_cast<int>(c)) != 0 : russian ? RussianUpper(c) : LatinUpper(c); };
  bool beyond = false, longWord = !russian;
  for (size_t i = 0; i < cps.size();) {
    const char32_t c = cps[i];
    if (letter(c)) {
      size_t j = i;
      size_t ascii = 0;
      while (j < cps.size() && letter(cps[j])) ascii += cps[j] < 0x80 ? 1 : 0, ++j;
      const size_t length = j - i, others = length - ascii;
      if (others > 0) {
        beyond = true;
        // Its case: all small, all capitals, or a capital then small ones.
        bool allUpper = true, restLower = true;
        for (size_t k = i; k < j; ++k) {
          allUpper = allUpper && upper(cps[k]);
          if (k > i) restLower = restLower && !upper(cps[k]);
        }
        if (!allUpper && !restLower) return false;
        if (russian) {
          if (ascii > 0 || length < 2) return false;
          bool vowel = false;
          for (size_t k = i; k < j; ++k) vowel = vowel || RussianVowel(cps[k]);
          if (!vowel || std::u32string_view(U"ьъыЬЪЫ").find(cps[i]) != std::u32string_view::npos) return false;
          if (length >= 5 && !allUpper) longWord = true;
        } else if (ascii < 2 || ascii < others) {
          return false;
        }
      }
      i = j;
      continue;
    }
    if (c >= 0x80) {
      const char32_t before = i > 0 ? cps[i - 1] : U' ', after = i + 1 < cps.size() ? cps[i + 1] : U' ';
      auto digit = [](char32_t x) { return x >= U'0' && x <= U'9'; };
      auto asciiLetter = [](char32_t x) { return x < 0x80 && std::isalpha(static_cast<int>(x)); };
      auto edge = [](char32_t x) { return x == U' ' || x == U'\\' || x == U'/' || x == U'(' || x == U')'; };
      bool fits = false;
      switch (c) {
        // A unit's sign stands where people put it whatever comes before
        // it (Temp°C, [°C], Thick.µm, L×W): the hanzi the bytes make in
        // GB18030 (癈, 譝) are of the rarest that no plant writes.
        case U'°': fits = digit(before) || after == U'C' || after == U'F'; break;  // 25°C, (°C), Temp°C
        case U'±': fits = digit(after) || after == U' '; break;                   // ±2
        case U'µ': fits = !letter(before) && asciiLetter(after); break;          // 3 µm, (µm), [µm]
        case U'²': case U'³': fits = asciiLetter(before); break;                 // m²
        case U'×':                                                               // 3×4, L×W, (L×W)
          fits = (digit(before) || asciiLetter(before) || edge(before)) && (digit(after) || asciiLetter(after) || edge(after));
          break;
        case U'§': case U'№': fits = digit(after) || after == U' '; break;
        case U'«': fits = edge(before) && letter(after); break;
        case U'»': fits = letter(before) && (edge(after) || after < 0x80); break;
        case U'–': case U'—': fits = before == U' ' && after == U' '; break;
        default: break;
      }
      if (!fits) return false;
    }
    ++i;
  }
  return beyond ? longWord : signsAlone;
}

bool ReadsAsTextOfAnotherCountry(std::string_view bytes) {
  return std::any_of(std::begin(kOtherCodePages), std::end(kOtherCodePages),
                     [&](const TOtherCodePage& page) { return page.windows && ReadsAsTextOfCodePage(bytes, page); });
}


}  // namespace settings_text

using namespace settings_text;

bool SettingsReadingDoubtful(std::string_view utf8) {
  // A value typed on a Windows of another country (Western, Central European,
  // Cyrillic, Turkish) into the program's file reads as hanzi in GB18030
  // (`Мастер` as 锑耱屦): doubtful where the GB18030 bytes of the reading are
  // such a page's text, of a key's value the part after "=".
  {
    const size_t eq = utf8.find('=');
    const std::string_view value = eq == std::string_view::npos ? utf8 : utf8.substr(eq + 1);
    if (std::any_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
      const std::string bytes = Utf8ToGb18030(value);
      if (!IsValidUtf8(bytes) && ReadsAsTextOfAnotherCountry(bytes)) return true;
    }
  }
  const std::u32string cps = Utf8CodePoints(utf8);
  auto letter = [](char32_t c) { return c < 0x80 && std::isalpha(static_cast<int>(c)); };
  for (size_t i = 0; i < cps.size(); ++i) {
    const char32_t c = cps[i];
    if (c == 0xFFFD || (c < 0x20 && c != '\t') || (c >= 0x7F && c < 0xA0) || (c >= 0xE000 && c <= 0xF8FF))
      return true;
    const bool eastern = Ideograph(c) || (c >= 0x3040 && c <= 0x30FF) || (c >= 0xAC00 && c <= 0xD7A3);
    if (eastern && i > 0 && i + 1 < cps.size() && letter(cps[i - 1]) && letter(cps[i + 1])) return true;
  }
  return false;
}

std::optional<std::string> SettingsTextMisread(std::string_view utf8) {
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return std::nullopt;
  // Each page of other countries with its characters of the bytes 80–FF; a
  // byte a page lacks is read as the control character of its value (what
  // Windows and Latin-1 make of it).
  static const auto bytesOf = [] {
    std::array<std::vector<std::pair<char32_t, char>>, std::size(kOtherCodePages)> t;
    for (size_t p = 0; p < std::size(kOtherCodePages); ++p) {
      for (int b = 0x80; b < 0x100; ++b) {
        std::string text;
        const std::u32string one =
            CharsetToUtf8(std::string(1, static_cast<char>(b)), kOtherCodePages[p].name, text) ? Utf8CodePoints(text)
                                                                                                 : std::u32string{};
        t[p].emplace_back(one.size() == 1 ? one[0] : static_cast<char32_t>(b), static_cast<char>(b));
      }
      std::sort(t[p].begin(), t[p].end());
    }
    return t;
  }();
  const std::u32string cps = Utf8CodePoints(utf8);
  std::optional<std::string> found;
  for (size_t p = 0; p < std::size(kOtherCodePages); ++p) {
    std::string bytes;
    bool fits = true;
    for (const char32_t c : cps) {
      if (c < 0x80) {
        bytes += static_cast<char>(c);
        continue;
      }
      const auto& table = bytesOf[p];
      const auto at = std::lower_bound(table.begin(), table.end(), std::pair<char32_t, char>{c, '\0'},
                                       [](const auto& a, const auto& b) { return a.first < b.first; });
      if (at == table.end() || at->first != c) {
        fits = false;
        break;
      }
      bytes += at->second;
    }
    if (!fits) continue;
    // Text as that page's people write it (Größe, Łódź, Скорость) is theirs,
    // and so is English with a unit's sign (620°C, 380 µm): the hanzi its
    // bytes make in GB18030 (620癈) are no text anybody wrote there.
    if (ReadsAsTextOfCodePage(bytes, kOtherCodePages[p], true)) return std::nullopt;
    std::string back;
    if (IsValidUtf8(bytes)) back = bytes;
    else if (IsValidGb18030(bytes)) back = Gb18030ToUtf8(bytes);
    else continue;
    const std::u32string read = Utf8CodePoints(back);
    if (!std::any_of(read.begin(), read.end(), Ideograph) || SettingsReadingDoubtful(back)) continue;
    // Pages that hold a sign at other bytes (€ of Windows-1252 and Latin-9)
    // give other hanzi: the reading nearest to text is the one meant.
    if (!found || Distance(back) < Distance(*found)) found = back;
  }
  return found;
}
}  // namespace vetrix
