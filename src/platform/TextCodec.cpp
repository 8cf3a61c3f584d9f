#include "platform/TextCodec.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace vetrix {
namespace {

// The bytes to step over at a UTF-8 sequence that cannot be converted: the
// whole character when it is well-formed (the code page lacks it), else the
// broken part only. A byte below 0x80 is never part of a broken sequence, so a
// line end after a bad byte is always kept.
size_t Utf8Skip(const char* p, size_t left) {
  const unsigned char c = static_cast<unsigned char>(*p);
  const size_t need = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 1;
  size_t k = 1;
  while (k < need && k < left && (static_cast<unsigned char>(p[k]) & 0xC0) == 0x80) ++k;
  return k;
}

// Runs iconv over the whole input; an unconvertible or invalid sequence is
// replaced by `replacement` and conversion goes on after it.
std::string Convert(const char* to, const char* from, std::string_view in,
                    std::string_view replacement, bool* replaced = nullptr) {
  if (replaced) *replaced = false;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  std::string out;
  out.reserve(in.size() * 3 / 2 + 16);
  std::vector<char> buf(4096);
  char* inPtr = const_cast<char*>(in.data());
  size_t inLeft = in.size();
  while (inLeft > 0) {
    char* outPtr = buf.data();
    size_t outLeft = buf.size();
    size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buf.data(), buf.size() - outLeft);
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: drop one input character and put the replacement.
      out.append(replacement);
      if (replaced) *replaced = true;
      const size_t skip = std::string_view(from) == "UTF-8" ? Utf8Skip(inPtr, inLeft) : 1;
      inPtr += skip;
      inLeft -= skip;
    }
  }
  // Flush any shift state.
  char* outPtr = buf.data();
  size_t outLeft = buf.size();
  iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
  out.append(buf.data(), buf.size() - outLeft);
  iconv_close(cd);
  return out;
}

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    int len;
    unsigned int cp;
    if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + len > n) return false;
    for (int k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
        cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decoded here, not by iconv: iconv takes the five- and six-byte forms of old
// UTF-8 (F8 to FD) as characters and passes them on, so its output could still
// be no UTF-8. Each maximal part of a sequence that cannot be completed
// becomes one U+FFFD, as Unicode recommends (and as Python's "replace" does).
std::string ValidUtf8(std::string_view text) {
  if (IsValidUtf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 16);
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // The length a lead byte starts and the range its second byte must lie in
    // (no overlong form, no surrogate, nothing past U+10FFFF).
    size_t need = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      need = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      need = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      need = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    }
    size_t k = 1;
    while (need > 0 && k < need && i + k < n) {
      const auto cc = static_cast<unsigned char>(text[i + k]);
      if (k == 1 ? (cc < low || cc > high) : (cc & 0xC0) != 0x80) break;
      ++k;
    }
    if (need > 0 && k == need) {
      out.append(text.substr(i, need));
    } else {
      out += "\xEF\xBF\xBD";
    }
    i += k;
  }
  return out;
}

std::u32string Utf8CodePoints(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (size_t k = 1; k < n && i + k < utf8.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out += cp;
    i += n;
  }
  return out;
}

std::string Utf8ToGbk(std::string_view utf8, bool* replaced) {
  if (replaced) *replaced = false;
  if (IsAscii(utf8)) return std::string(utf8);
  return Convert("GBK", "UTF-8", utf8, "?", replaced);
}

std::string GbkToUtf8(std::string_view gbk) {
  if (IsAscii(gbk)) return std::string(gbk);
  return Convert("UTF-8", "GBK", gbk, "\xEF\xBF\xBD");
}

std::string Utf8ToGb18030(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  return Convert("GB18030", "UTF-8", utf8, "?");
}

std::string Gb18030ToUtf8(std::string_view bytes) {
  if (IsAscii(bytes)) return std::string(bytes);
  return Convert("UTF-8", "GB18030", bytes, "\xEF\xBF\xBD");
}

bool IsValidGb18030(std::string_view bytes) {
  if (IsAscii(bytes)) return true;
  bool replaced = false;
  Convert("UTF-8", "GB18030", bytes, "", &replaced);
  return !replaced;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  auto unit = [&](size_t i) {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char32_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  };
  size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const char32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    AppendUtf8(out, u);  // a lone surrogate half becomes U+FFFD there
  }
  if (i < bytes.size()) AppendUtf8(out, 0xFFFD);
  return out;
}

std::string Utf8ToUtf16(std::string_view utf8, bool bigEndian) {
  return Convert(bigEndian ? "UTF-16BE" : "UTF-16LE", "UTF-8", ValidUtf8(utf8), "");
}

bool CharsetToUtf8(std::string_view bytes, const char* charset, std::string& out) {
  if (IsAscii(bytes)) {
    out.assign(bytes);
    return true;
  }
  iconv_t cd = iconv_open("UTF-8", charset);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(cd);
  bool replaced = false;
  std::string text = Convert("UTF-8", charset, bytes, "", &replaced);
  if (replaced) return false;
  out = std::move(text);
  return true;
}

std::string DecodeFileText(std::string_view bytes) {
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
      static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF)
    return std::string(bytes.substr(3));
  return Gb18030ToUtf8(bytes);
}

namespace {

// Whether UTF-8 text holds a Latin letter or sign of Western writing (ü, ±,
// ×, ², Ł) beside an ASCII letter or digit, as in Müller, ±0.5 or m²: text a
// writer writes. The few GB18030 texts whose bytes are UTF-8 too read in
// UTF-8 as such characters alone (毛钱莫 reads ëǮĪ), not inside words.
bool LatinInAWord(std::string_view utf8) {
  const std::u32string cps = Utf8CodePoints(utf8);
  auto asciiWord = [](char32_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  for (size_t i = 0; i < cps.size(); ++i)
    if (cps[i] >= 0xA0 && cps[i] <= 0x24F &&
        ((i > 0 && asciiWord(cps[i - 1])) || (i + 1 < cps.size() && asciiWord(cps[i + 1]))))
      return true;
  return false;
}

}  // namespace

std::optional<std::string> DecodeEditedFileText(std::string_view bytes, std::string* doubt) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return std::string(bytes.substr(3));
  const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii || !IsValidUtf8(bytes)) return Gb18030ToUtf8(bytes);
  if (!IsValidGb18030(bytes)) return std::string(bytes);
  const std::string gb = Gb18030ToUtf8(bytes);
  // Characters of a text: whether one is no writer's (a control character
  // other than a tab or a line end, private use), whether one is a hanzi.
  auto scan = [](std::string_view utf8, bool& noWriters, bool& hanzi) {
    noWriters = hanzi = false;
    for (const char32_t cp : Utf8CodePoints(utf8)) {
      if ((cp < 0x20 && cp != '\t' && cp != '\r' && cp != '\n') || (cp >= 0x7F && cp < 0xA0) ||
          (cp >= 0xE000 && cp <= 0xF8FF) || cp == 0xFFFD)
        noWriters = true;
      if ((cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF)) hanzi = true;
    }
  };
  bool gbNone = false, gbHanzi = false, utfNone = false, utfHanzi = false;
  scan(gb, gbNone, gbHanzi);
  scan(bytes, utfNone, utfHanzi);
  if (gbNone != utfNone) return gbNone ? std::string(bytes) : gb;
  // Line by line (the line ends stand alike in both readings: no byte of a
  // GB18030 pair is a CR or LF).
  std::vector<std::string> doubtful;
  size_t number = 0, lines = 0;
  for (size_t from = 0; from < bytes.size();) {
    size_t to = bytes.find_first_of("\r\n", from);
    if (to == std::string_view::npos) to = bytes.size();
    const std::string_view line = bytes.substr(from, to - from);
    ++number;
    if (to < bytes.size() && bytes[to] == '\r' && to + 1 < bytes.size() && bytes[to + 1] == '\n') ++to;
    from = to + 1;
    bool none = false, hanzi = false;
    scan(line, none, hanzi);
    if (!hanzi && !LatinInAWord(line)) continue;
    const std::string other = Gb18030ToUtf8(line);
    if (other == line) continue;
    if (++lines <= 3)
      doubtful.push_back("第" + std::to_string(number) + "行按 ANSI（GB18030）读作“" + other + "”，按 UTF-8 读作“" +
                         std::string(line) + "”");
  }
  if (doubtful.empty()) return gb;
  if (doubt) {
    doubt->clear();
    for (const std::string& d : doubtful) *doubt += (doubt->empty() ? "" : "；") + d;
    if (lines > doubtful.size()) *doubt += " 等 " + std::to_string(lines) + " 行";
  }
  return std::nullopt;
}

}  // namespace vetrix
