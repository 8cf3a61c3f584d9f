// Loading a drawing file into text lines: line ends, code pages and escapes,
// the binary form, and the refusal of files that are no drawing.
#include "shapes/Dxf_Reader.h"
#include "shapes/Dxf_Common.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/Convert.h"
#include "platform/Limits.h"
#include "platform/NumberText.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "shapes/EllipseGeometry.h"
#include "shapes/Geometry.h"
#include "shapes/SegmentMerge.h"
#include "shapes/ShapeBounds.h"

namespace vetrix {
namespace dxf_read {

namespace {

// A drawing is read as the format defines its text: lines end in CR, LF, CR LF
// or any run of CRs before an LF (as files copied between systems come); the
// text is UTF-8 from version AC1021 ($ACADVER) on and in the code page of
// $DWGCODEPAGE before it, with \U+XXXX standing for a character in both. A
// binary drawing (its sentinel, then group codes of one or two bytes and values
// of the types the code fixes) is turned into the same lines first.

constexpr std::string_view kBinarySentinel{"AutoCAD Binary DXF\r\n\x1a\0", 22};
// Lines and bytes of a drawing kept at most: a drawing of kMaxShapeEntities cut
// entities and its tables stays far below, and the buffer below 512 MB.
constexpr size_t kMaxDxfLines = 6000000;
constexpr long long kMaxDxfBytes = 128LL << 20;
constexpr size_t kMaxDxfRecords = 3 * static_cast<size_t>(kMaxShapeEntities);

void SplitDxfLines(std::string_view b, std::vector<std::string>& lines) {
  size_t start = 0, i = 0;
  while (i < b.size()) {
    const char c = b[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    lines.emplace_back(b.substr(start, i - start));
    if (c == '\n') {
      ++i;
    } else {
      while (i < b.size() && b[i] == '\r') ++i;
      if (i < b.size() && b[i] == '\n') ++i;
    }
    start = i;
  }
  if (start < b.size()) lines.emplace_back(b.substr(start));
}

// A character of plane 16's private use area standing for a byte that is not
// text in the drawing's encoding: names keep apart what their bytes keep apart.
void AppendByteMark(std::string& out, unsigned char byte) { AppendUtf8(out, 0x10FF00u + byte); }

// UTF-8 as it stands; every byte of a sequence that is not UTF-8 marked.
std::string Utf8Kept(std::string_view b) {
  std::string out;
  out.reserve(b.size());
  size_t i = 0;
  while (i < b.size()) {
    const unsigned char c = static_cast<unsigned char>(b[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n > 1 && i + n <= b.size() && IsValidUtf8(b.substr(i, n))) {
      out.append(b.substr(i, n));
      i += n;
    } else if (n == 1) {
      out += static_cast<char>(c);
      ++i;
    } else {
      AppendByteMark(out, c);
      ++i;
    }
  }
  return out;
}

// \U+XXXX (four hex digits, as CAD programs write characters their code page
// lacks) becomes the character.
std::string Unescaped(std::string s) {
  size_t at = s.find("\\U+");
  if (at == std::string::npos) return s;
  std::string out;
  size_t from = 0;
  auto hex = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                        : c >= 'a' && c <= 'f'   ? c - 'a' + 10
                                                                 : -1;
  };
  while (at != std::string::npos) {
    unsigned cp = 0;
    bool ok = at + 7 <= s.size();
    for (size_t k = 0; ok && k < 4; ++k) {
      const int h = hex(s[at + 3 + k]);
      if (h < 0) ok = false;
      cp = cp * 16 + static_cast<unsigned>(h < 0 ? 0 : h);
    }
    if (ok && cp >= 0xD800 && cp <= 0xDFFF) ok = false;
    out.append(s, from, at - from);
    if (ok) {
      AppendUtf8(out, cp);
      from = at + 7;
    } else {
      out += '\\';
      from = at + 1;
    }
    at = s.find("\\U+", from);
  }
  out.append(s, from, std::string::npos);
  return out;
}

// The value of a header variable in lines not yet decoded ("" when none).
std::string HeaderValue(const std::vector<std::string>& lines, std::string_view name, int code) {
  const size_t end = std::min<size_t>(lines.size(), 4000);
  for (size_t i = 1; i + 2 < end; ++i) {
    if (Trimmed(lines[i]) != name || CodeOf(lines[i - 1]) != 9) continue;
    if (CodeOf(lines[i + 1]) == code) return std::string(Trimmed(lines[i + 2]));
    return "";
  }
  return "";
}

// The iconv name of a drawing code page ("ANSI_936" and the like); the plants'
// GB18030 when the drawing names none or one without a number.
std::string CharsetOf(std::string codepage) {
  for (char& c : codepage) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (codepage.rfind("ANSI_", 0) != 0) return "GB18030";
  const std::string number = codepage.substr(5);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
    return "GB18030";
  if (number == "936") return "GB18030";
  return "CP" + number;
}

// The lines of a drawing, decoded as its version says.
void DecodeDxfLines(std::vector<std::string>& lines) {
  const std::string version = HeaderValue(lines, "$ACADVER", 1);
  bool utf8 = false;
  if (version.size() >= 6 && version.rfind("AC", 0) == 0) {
    int v = 0;
    utf8 = TryTextToInt(version.substr(2, 4), v) && v >= 1021;
  }
  const std::string charset = CharsetOf(HeaderValue(lines, "$DWGCODEPAGE", 3));
  for (std::string& line : lines) {
    bool ascii = true;
    for (unsigned char c : line)
      if (c >= 0x80) ascii = false;
    if (!ascii) {
      std::string text;
      if (utf8) {
        line = Utf8Kept(line);
      } else if (CharsetToUtf8(line, charset.c_str(), text)) {
        line = std::move(text);
      } else {
        // Not of the code page: each byte above ASCII kept as itself.
        text.clear();
        for (unsigned char c : line) {
          if (c < 0x80)
            text += static_cast<char>(c);
          else
            AppendByteMark(text, c);
        }
        line = std::move(text);
      }
    }
    if (line.find("\\U+") != std::string::npos) line = Unescaped(std::move(line));
  }
}

// Types of the values of a binary drawing by group code.
enum class TBinType { Text, Double, Int16, Int32, Int64, Byte, Chunk };

TBinType BinaryTypeOf(int code) {
  auto in = [code](int lo, int hi) { return code >= lo && code <= hi; };
  if (in(310, 319) || code == 1004) return TBinType::Chunk;
  if (in(290, 299)) return TBinType::Byte;
  if (in(60, 79) || in(170, 179) || in(270, 289) || in(370, 389) || in(400, 409) ||
      in(1060, 1070))
    return TBinType::Int16;
  if (in(90, 99) || in(420, 459) || code == 1071) return TBinType::Int32;
  if (in(160, 169)) return TBinType::Int64;
  if (in(10, 59) || in(110, 149) || in(210, 239) || in(460, 469) || in(1010, 1059))
    return TBinType::Double;
  return TBinType::Text;
}

// The lines of a binary drawing, values as a text drawing writes them. Stops at
// the end of the data or at a value cut short.
void BinaryDxfLines(std::string_view b, std::vector<std::string>& lines) {
  size_t i = kBinarySentinel.size();
  // Version R12 writes one byte per group code (255: two follow), later ones two.
  const bool twoBytes = b.size() > i + 1 && b[i] == 0 && b[i + 1] == 0;
  auto u8 = [&](size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(b[k])); };
  auto little = [&](size_t k, int n) {
    unsigned long long v = 0;
    for (int j = n - 1; j >= 0; --j) v = (v << 8) | u8(k + static_cast<size_t>(j));
    return v;
  };
  while (i < b.size()) {
    int code = 0;
    if (twoBytes) {
      if (i + 2 > b.size()) return;
      code = static_cast<int>(little(i, 2));
      i += 2;
    } else {
      code = static_cast<int>(u8(i++));
      if (code == 255) {
        if (i + 2 > b.size()) return;
        code = static_cast<int>(little(i, 2));
        i += 2;
      }
    }
    std::string value;
    switch (BinaryTypeOf(code)) {
      case TBinType::Chunk: {
        if (i >= b.size()) return;
        const size_t n = u8(i++);
        if (i + n > b.size()) return;
        static const char* kHex = "0123456789ABCDEF";
        for (size_t k = 0; k < n; ++k) {
          value += kHex[u8(i + k) >> 4];
          value += kHex[u8(i + k) & 15];
        }
        i += n;
        break;
      }
      case TBinType::Byte:
        if (i >= b.size()) return;
        value = std::to_string(u8(i++));
        break;
      case TBinType::Int16:
        if (i + 2 > b.size()) return;
        value = std::to_string(static_cast<int16_t>(little(i, 2)));
        i += 2;
        break;
      case TBinType::Int32:
        if (i + 4 > b.size()) return;
        value = std::to_string(static_cast<int32_t>(little(i, 4)));
        i += 4;
        break;
      case TBinType::Int64:
        if (i + 8 > b.size()) return;
        value = std::to_string(static_cast<long long>(little(i, 8)));
        i += 8;
        break;
      case TBinType::Double: {
        if (i + 8 > b.size()) return;
        const unsigned long long bits = little(i, 8);
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        value = FloatToText(d);
        i += 8;
        break;
      }
      case TBinType::Text: {
        const size_t end = b.find('\0', i);
        if (end == std::string_view::npos) return;
        value = std::string(b.substr(i, end - i));
        i = end + 1;
        break;
      }
    }
    lines.push_back(std::to_string(code));
    lines.push_back(std::move(value));
    if (code == 0 && lines.back() == "EOF") return;
  }
}

// What a file that is no drawing is, for the message that refuses it.
std::string KindOfFile(std::string_view b) {
  auto starts = [&](std::string_view p) { return b.substr(0, p.size()) == p; };
  if (b.empty()) return "空文件";
  if (starts("AC10") || starts("AC1.")) return "DWG图形";
  if (starts("%PDF")) return "PDF文件";
  if (starts("PK\x03\x04")) return "压缩文件或Office文档";
  if (starts("\x89PNG") || starts("\xFF\xD8\xFF") || starts("GIF8") || starts("BM"))
    return "图片";
  size_t control = 0;
  for (size_t i = 0; i < std::min<size_t>(b.size(), 4096); ++i) {
    const unsigned char c = static_cast<unsigned char>(b[i]);
    if (c < 0x20 && c != '\r' && c != '\n' && c != '\t') ++control;
  }
  return control ? "二进制文件" : "文本文件";
}

// A text of DXF structure: a group code 0 line followed by SECTION, or a
// group code 0 and an entity name among its first lines.
bool LooksLikeDxf(const std::vector<std::string>& lines) {
  const size_t end = std::min<size_t>(lines.size(), 2000);
  for (size_t i = 0; i + 1 < end; ++i) {
    if (CodeOf(lines[i]) != 0) continue;
    const std::string_view v = Trimmed(lines[i + 1]);
    if (v == "SECTION" || v == "LINE" || v == "CIRCLE" || v == "ARC" || v == "LWPOLYLINE" ||
        v == "POLYLINE" || v == "SPLINE" || v == "ELLIPSE" || v == "INSERT" || v == "EOF")
      return true;
  }
  return false;
}

}  // namespace


}  // namespace dxf_read

using namespace dxf_read;

bool BrimlightShape_LoadDxf(TSaveMemo& memo, const std::string& path, std::string* error) {
  memo.Clear();
  std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
  if (!in) return false;
  // The file is read in pieces and its lines kept only up to a bound that no
  // drawing of kMaxShapeEntities entities comes near, so that a huge file is
  // refused before it fills the memory.
  std::string head(kBinarySentinel.size(), '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  std::vector<std::string> lines;
  bool tooLarge = false;
  std::string sample = head;  // the file's first bytes, to say what it is
  if (head == kBinarySentinel) {
    in.seekg(0, std::ios::end);
    const auto size = static_cast<long long>(in.tellg());
    if (size > kMaxDxfBytes) {
      tooLarge = true;
    } else {
      std::string bytes(static_cast<size_t>(std::max(0LL, size)), '\0');
      in.seekg(0);
      in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      bytes.resize(static_cast<size_t>(in.gcount()));
      BinaryDxfLines(bytes, lines);
      tooLarge = lines.size() > kMaxDxfLines;
    }
  } else {
    std::string carry = head, chunk(1 << 20, '\0');
    long long kept = 0;
    size_t records = 0;  // group codes 0: entities, table entries, objects
    bool first = true;
    for (;;) {
      in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      const size_t got = static_cast<size_t>(in.gcount());
      const bool last = got == 0;
      carry.append(chunk, 0, got);
      if (first && carry.size() >= 3 && carry.compare(0, 3, "\xEF\xBB\xBF") == 0) carry.erase(0, 3);
      if (first) sample = carry.substr(0, 4096);
      first = false;
      // Complete lines only: up to the last LF, or in a file of CRs alone up to
      // the last CR that is followed by text; the rest waits for more.
      size_t cut = carry.size();
      if (!last) {
        const size_t lf = carry.rfind('\n');
        if (lf != std::string::npos) {
          cut = lf + 1;
        } else {
          size_t cr = carry.find_last_not_of('\r');
          cr = cr == std::string::npos ? std::string::npos : carry.rfind('\r', cr);
          cut = cr == std::string::npos ? 0 : cr + 1;
        }
      }
      if (carry.size() - cut > static_cast<size_t>(kMaxDxfBytes)) {
        tooLarge = true;
        break;
      }
      const size_t before = lines.size();
      SplitDxfLines(std::string_view(carry).substr(0, cut), lines);
      for (size_t k = before; k < lines.size(); ++k) {
        kept += static_cast<long long>(lines[k].size());
        if (k % 2 == 0 && Trimmed(lines[k]) == "0") ++records;
      }
      carry.erase(0, cut);
      if (lines.size() > kMaxDxfLines || kept > kMaxDxfBytes || records > kMaxDxfRecords) {
        tooLarge = true;
        break;
      }
      if (last) break;
    }
  }
  if (tooLarge) {
    if (error)
      *error = "异形图形的图元太多（最多 " + std::to_string(kMaxShapeEntities) + " 个）：" + path;
    return false;
  }
  if (!LooksLikeDxf(lines)) {
    if (error) *error = "文件不是DXF图形（" + KindOfFile(sample) + "）：" + path;
    return false;
  }
  DecodeDxfLines(lines);
  for (auto& line : lines) memo.Add(std::move(line));
  return true;
}

}  // namespace vetrix
