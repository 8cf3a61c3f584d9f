// Names of the program an editor read in another encoding and saved: the
// code pages it may have read the file in, and the forms a name takes so
// read and saved. Each rule and the tests that hold it are stated at the top
// of IniFile.cpp.
#include "platform/MisreadNames.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/TextCodec.h"
#include "platform/TextFile.h"

namespace vetrix::ini_file {

// The code pages an editor on any Windows or desktop may read a file in:
// the 8-bit pages of Windows, ISO-8859, DOS, KOI8 and the Mac, and the
// double-byte pages of China, Taiwan, Japan and Korea (their Windows pages,
// EUC and Shift-JIS). A page this system's converter lacks is left out.
const std::vector<CodePage>& EditorsCodePages() {
  static const std::vector<CodePage> pages = [] {
    std::vector<CodePage> all;
    auto add = [&](std::string name, bool doubleByte) {
      iconv_t cd = iconv_open("UTF-8", name.c_str());
      if (cd == reinterpret_cast<iconv_t>(-1)) return;
      iconv_close(cd);
      all.push_back({std::move(name), doubleByte});
    };
    for (int n = 1250; n <= 1258; ++n) add("CP" + std::to_string(n), false);
    add("CP874", false);
    for (int n = 1; n <= 16; ++n)
      if (n != 12) add("ISO-8859-" + std::to_string(n), false);
    for (const int n : {437, 737, 775, 850, 852, 855, 857, 858, 860, 861, 862, 863, 864, 865, 866, 869})
      add("CP" + std::to_string(n), false);
    for (const char* p : {"KOI8-R", "KOI8-U", "KOI8-RU"}) add(p, false);
    for (const char* p : {"MACINTOSH", "MAC-CENTRALEUROPE", "MAC-CYRILLIC", "MAC-UK", "MAC-IS"}) add(p, false);
    for (const char* p : {"GB18030", "GBK", "EUC-CN", "CP950", "BIG5", "BIG5-HKSCS", "EUC-TW", "CP932", "SHIFT_JIS",
                          "EUC-JP", "CP949", "EUC-KR"})
      add(p, true);
    return all;
  }();
  return pages;
}
namespace {

// The characters an editor that took `bytes` for text of `page` shows:
// one for each character the page holds (a pair of a double-byte page, or
// a single byte of it where the pair is none), kLostByte + its first byte
// for a byte or pair it does not. `saved`, when given, gets the bytes the
// editor writes saving in that page: each byte or pair it holds as it was,
// "?" for each it lacks; `kept`, one for each of `bytes`, whether it stays.
std::u32string ReadingInPage(std::string_view bytes, const CodePage& page, std::string* saved = nullptr,
                             std::vector<bool>* kept = nullptr) {
  static const std::string kEucKr = "EUC-KR";
  // Each page's character of a byte or pair, looked up once (a converter
  // opened for every byte would cost more than the rest).
  static std::map<std::pair<std::string, std::string>, char32_t> known;
  auto character = [&](std::string_view b) {
    // Korean Windows' page reads a pair of two bytes from A1 up as EUC-KR
    // does; the system's converter of that page is asked only for the rest
    // (one of its pairs there, A2 E8, brings it down).
    const bool eucPair = b.size() == 2 && static_cast<unsigned char>(b[0]) >= 0xA1 && static_cast<unsigned char>(b[1]) >= 0xA1;
    const std::string& name = page.name == "CP949" && eucPair ? kEucKr : page.name;
    const auto key = std::make_pair(name, std::string(b));
    auto at = known.find(key);
    if (at == known.end()) {
      std::string text;
      const std::u32string one = CharsetToUtf8(key.second, name.c_str(), text) ? Utf8CodePoints(text) : std::u32string();
      // A pair the converter gives a private use character (the
      // user-defined area of Big5) may stand as it or, as Windows' page
      // lacks it, as what stands for one lost.
      const bool privateUse = one.size() == 1 && one[0] >= 0xE000 && one[0] <= 0xF8FF;
      at = known.emplace(key, one.size() != 1 ? kLostByte : privateUse ? kMaybeLost + one[0] : one[0]).first;
    }
    return at->second;
  };
  std::u32string out;
  auto unit = [&](size_t at, size_t size, bool stays) {
    if (saved) *saved += stays ? std::string(bytes.substr(at, size)) : std::string("?");
    if (kept) kept->insert(kept->end(), size, stays);
  };
  for (size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      out += b;
      unit(i, 1, true);
      ++i;
      continue;
    }
    if (page.doubleByte && i + 1 < bytes.size())
      if (const char32_t pair = character(bytes.substr(i, 2)); pair != kLostByte) {
        out += pair;
        unit(i, 2, true);
        i += 2;
        continue;
      }
    const char32_t single = character(bytes.substr(i, 1));
    const bool lostPair = single == kLostByte && page.doubleByte && i + 1 < bytes.size();
    out += single == kLostByte ? kLostByte + b : single;
    unit(i, lostPair ? 2 : 1, single != kLostByte);
    i += lostPair ? 2 : 1;
  }
  return out;
}
}  // namespace


// What a name of the program (a key, the section) becomes where an editor
// read the file in a code page it was not written in (EditorsCodePages:
// its GB18030 or UTF-8 bytes read so) and saved what it showed; or, saved
// in a page that lacks some of its characters, its own characters but
// those. Only forms that keep a character beyond ASCII of their own: a
// form of "?" alone tells nothing (a file whose names all stand as "?" is
// told by NameQuestionMarkedFile).
const std::vector<std::u32string>& MisreadForms(const std::string& name) {
  static std::mutex guard;
  static std::unordered_map<std::string, std::vector<std::u32string>> made;
  std::lock_guard<std::mutex> lock(guard);
  if (auto at = made.find(name); at != made.end()) return at->second;
  std::vector<std::u32string> forms;
  const std::u32string own = Utf8CodePoints(name);
  auto keep = [&](std::u32string form) {
    const bool mine = std::any_of(form.begin(), form.end(), [](char32_t c) { return c >= 0x80 && c < kLostByte; });
    if (mine && form != own && std::find(forms.begin(), forms.end(), form) == forms.end()) forms.push_back(std::move(form));
  };
  const std::string gb = Utf8ToGb18030(name);
  for (const CodePage& page : EditorsCodePages()) {
    keep(ReadingInPage(gb, page));
    keep(ReadingInPage(name, page));
  }
  // Saved in a page that lacks some of its characters (Big5's ANSI): each
  // hanzi may stand as itself or as what stands for one lost.
  std::u32string lossy;
  for (const char32_t c : own) lossy += c < 0x80 ? c : kMaybeLost + c;
  forms.push_back(std::move(lossy));
  return made.emplace(name, std::move(forms)).first->second;
}

// The bytes a name of the program (its GB18030 or UTF-8 bytes) becomes where
// an editor read them in a double-byte page and saved them back in it: what
// the page holds stays byte for byte, each byte or pair it lacks is one "?".
// The page pairs bytes on its own, so a "?" may stand for the second half
// of one hanzi and the first of the next; only forms in which at least one
// character beyond ASCII stays whole are kept ("?" alone tells nothing).
const std::vector<std::string>& MisreadBytes(const std::string& name) {
  static std::mutex guard;
  static std::unordered_map<std::string, std::vector<std::string>> made;
  std::lock_guard<std::mutex> lock(guard);
  if (auto at = made.find(name); at != made.end()) return at->second;
  std::vector<std::string> forms;
  const std::u32string own = Utf8CodePoints(name);
  for (const bool gb : {true, false}) {
    // Where each character's bytes lie.
    std::vector<std::pair<size_t, size_t>> characters;
    std::string bytes;
    for (const char32_t c : own) {
      std::string one;
      AppendUtf8(one, c);
      if (gb) one = Utf8ToGb18030(one);
      characters.emplace_back(bytes.size(), one.size());
      bytes += one;
    }
    for (const CodePage& page : EditorsCodePages()) {
      if (!page.doubleByte) continue;
      std::string saved;
      std::vector<bool> kept;
      ReadingInPage(bytes, page, &saved, &kept);
      const bool oneWhole = std::any_of(characters.begin(), characters.end(), [&](const auto& c) {
        return static_cast<unsigned char>(bytes[c.first]) >= 0x80 &&
               std::all_of(kept.begin() + c.first, kept.begin() + c.first + c.second, [](bool k) { return k; });
      });
      if (oneWhole && saved != bytes && std::find(forms.begin(), forms.end(), saved) == forms.end())
        forms.push_back(std::move(saved));
    }
  }
  return made.emplace(name, std::move(forms)).first->second;
}

// Whether `text` is `form` as an editor saves it: each lost byte as "?" or
// U+FFFD (one or two), the katakana middle dot some pages put down, or the
// character of the byte's value (what Windows makes of a byte its page
// lacks).
bool MatchesForm(std::u32string_view text, std::u32string_view form) {
  if (form.empty()) return text.empty();
  const char32_t f = form.front();
  if (f >= kMaybeLost) {
    if (!text.empty() && text.front() == f - kMaybeLost && MatchesForm(text.substr(1), form.substr(1))) return true;
    std::u32string lost(form);
    lost.front() = kLostByte;  // no byte of its own: a mark stands for it
    return MatchesForm(text, lost);
  }
  if (f < kLostByte) {
    auto lower = [](char32_t c) { return c < 0x80 ? static_cast<char32_t>(std::tolower(static_cast<int>(c))) : c; };
    return !text.empty() && lower(text.front()) == lower(f) && MatchesForm(text.substr(1), form.substr(1));
  }
  if (text.empty()) return false;
  auto mark = [](char32_t c) { return c == U'?' || c == 0xFFFD || c == 0x30FB; };
  if (text.front() == f - kLostByte && text.front() >= 0x80)
    return MatchesForm(text.substr(1), form.substr(1));
  if (!mark(text.front())) return false;
  return MatchesForm(text.substr(1), form.substr(1)) ||
         (text.size() > 1 && mark(text[1]) && MatchesForm(text.substr(2), form.substr(1)));
}
}  // namespace vetrix::ini_file
