#include "shapes/Dxf_Reader.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <cmath>
#include <initializer_list>
#include <map>
#include <memory>
#include <numbers>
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

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kNoCode = INT_MIN;
// Blocks inside blocks are placed up to this depth; deeper ones (or a block that
// inserts itself) are left out.
constexpr int kMaxBlockDepth = 16;
// Points an evaluated control-point curve gets at most (the fit-point bound of a curve).
constexpr int kMaxCurvePoints = 400;
// Ends of elements nearer than this meet (lines are kept to 0.001 mm).
constexpr double kJoinTolerance = 0.01;

// Numbers of a drawing are bounded as they are read: no drawing unit makes a
// glass of 1e12 units, and a larger value (or 1e300) would overflow the counts
// and cells that later steps derive from coordinates. A drawing holding one is
// refused by its extent.
constexpr double kMaxDxfValue = 1e12;

double DxfFloat(std::string_view text) {
  return std::clamp(TextToFloat(text), -kMaxDxfValue, kMaxDxfValue);
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The number of a group-code line, whatever its padding (" 10", "10", "  10");
// kNoCode when the line holds no whole number.
int CodeOf(std::string_view line) {
  line = Trimmed(line);
  if (line.empty() || line.size() > 6) return kNoCode;
  bool negative = false;
  if (line.front() == '-') {
    negative = true;
    line.remove_prefix(1);
    if (line.empty()) return kNoCode;
  }
  int v = 0;
  for (char c : line) {
    if (c < '0' || c > '9') return kNoCode;
    v = v * 10 + (c - '0');
  }
  return negative ? -v : v;
}

// A group-code line of code 0: it opens the next entity (or section end).
bool IsCodeZero(std::string_view line) { return CodeOf(line) == 0; }


// ---------------------------------------------------------------- the file
//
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

enum class TStep { Ok, Missing, NoLines };

// Walks the code/value pairs of one entity. The position always names the last
// line consumed: the entity's name at the start, then a code or a value line.
// Searches never run past the entity's end: the next group code 0 (which also
// opens "ENDSEC") or the end of the lines.
class TDxfCursor {
 public:
  TDxfCursor(const TSaveMemo& memo, int& position) : m_(memo), pos_(position) {}

  // The line after the position is the next entity's group code 0, or there is none.
  bool AtEntityEnd() const {
    int c = pos_ + 1;
    if (c >= m_.Count()) return true;
    const std::string& line = m_.Get(c);
    return IsCodeZero(line) || line == "ENDSEC";
  }
  // The code stands on the line right after the position: moves onto it.
  bool Directly(int code) {
    int c = pos_ + 1;
    if (c < m_.Count() && CodeOf(m_.Get(c)) == code) {
      pos_ = c;
      return true;
    }
    return false;
  }
  // Skips code/value pairs forward to the first of the codes; stays at the
  // entity's end when none follows.
  bool SkipTo(std::initializer_list<int> codes) {
    while (!AtEntityEnd()) {
      const int line = CodeOf(m_.Get(pos_ + 1));
      for (int code : codes)
        if (line == code) {
          ++pos_;
          return true;
        }
      // Skip the code and its value; a code without value leaves the position on it.
      pos_ = pos_ + 2 < m_.Count() ? pos_ + 2 : pos_ + 1;
    }
    return false;
  }
  bool SkipTo(int code) { return SkipTo({code}); }
  // The value after the code the position stands on; false when the lines ran out.
  bool Value(double& v) {
    if (pos_ + 1 >= m_.Count()) return false;
    v = DxfFloat(m_.Get(++pos_));
    return true;
  }
  bool Value(int& v) {
    if (pos_ + 1 >= m_.Count()) return false;
    v = TextToInt(m_.Get(++pos_));
    return true;
  }
  // A code directly after the position and its value.
  TStep Direct(int code, double& v) {
    if (pos_ + 1 >= m_.Count()) return TStep::NoLines;
    if (!Directly(code)) return TStep::Missing;
    return Value(v) ? TStep::Ok : TStep::NoLines;
  }
  // Codes that must follow one after the other, each directly after the previous
  // value. A z code (30 to 39) may be left out: the coordinate is 0 then.
  TStep DirectGroup(std::initializer_list<int> codes, double* out) {
    for (int code : codes) {
      const bool optional = code >= 30 && code <= 39;
      if (optional && (pos_ + 1 >= m_.Count() || CodeOf(m_.Get(pos_ + 1)) != code)) {
        *out++ = 0;
        continue;
      }
      TStep step = Direct(code, *out++);
      if (step != TStep::Ok) return step;
    }
    return TStep::Ok;
  }
  // The code the position stands on.
  bool On(int code) const { return CodeOf(m_.Get(pos_)) == code; }
  int Position() const { return pos_; }

 private:
  const TSaveMemo& m_;
  int& pos_;
};

// Calls f(code, value) for every pair of the entity whose name is on line `pos`,
// until f returns false or the entity ends. Returns the last line consumed;
// `truncated` tells that a code line had no value line.
template <class F>
int ForEachPair(const TSaveMemo& m, int pos, F f, bool* truncated = nullptr) {
  int last = pos;
  for (int c = pos + 1; c < m.Count(); c += 2) {
    const std::string& line = m.Get(c);
    const int code = CodeOf(line);
    if (code == 0 || line == "ENDSEC") break;
    if (c + 1 >= m.Count()) {
      if (truncated) *truncated = true;
      return c;
    }
    last = c + 1;
    if (!f(code, m.Get(c + 1))) break;
  }
  return last;
}

// The value of the first pair of a code in the entity at `pos`; false when none.
bool EntityValue(const TSaveMemo& m, int pos, int code, std::string& value) {
  bool found = false;
  ForEachPair(m, pos, [&](int c, const std::string& v) {
    if (c != code) return true;
    value = v;
    found = true;
    return false;
  });
  return found;
}

// Where the drawing plane of an entity faces, by its extrusion (210/220/230).
enum class TFacing { Up, Down, Tilted };

TFacing EntityFacing(const TSaveMemo& m, int pos) {
  double n[3] = {0, 0, 1};
  ForEachPair(m, pos, [&](int c, const std::string& v) {
    if (c >= 210 && c <= 230 && (c - 210) % 10 == 0) n[(c - 210) / 10] = DxfFloat(v);
    return true;
  });
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (!(len > 0) || !std::isfinite(len)) return TFacing::Up;
  if (std::fabs(n[0]) / len > 1e-6 || std::fabs(n[1]) / len > 1e-6) return TFacing::Tilted;
  return n[2] > 0 ? TFacing::Up : TFacing::Down;
}

bool InPaperSpace(const TSaveMemo& m, int pos) {
  std::string v;
  return EntityValue(m, pos, 67, v) && TextToInt(v) == 1;
}

// Adds an arc running counter-clockwise from `start` to `end` degrees.
void AddDxfArc(TBrimlight_Shape& s, const TPoint_Record& centre, double radius, double start,
               double end) {
  TCircle_Arc_Record a;
  a.Centre = centre;
  a.Centre.Id = 0;
  a.Radius = radius;
  a.Diameter = 2 * radius;
  // An arc crossing 0 degrees starts below 0.
  if (end < start) start -= 360;
  a.StartDeg = start;
  a.StartRad = DegToRad(start);
  a.EndDeg = end;
  a.EndRad = DegToRad(end);
  BrimlightShape_AddArc(s, a);
}

// Adds an ellipse as a drawing defines it: centre, end of the major axis
// relative to the centre, axis ratio and parameters running counter-clockwise.
void AddDxfEllipse(TBrimlight_Shape& s, const TPoint_Record& centre, const TPoint_Record& major,
                   double ratio, double p0, double p1) {
  TEllipse_Record e;
  e.Centre = centre;
  e.Centre.Id = 0;
  e.MajorEnd = major;
  e.MajorEnd.Id = 0;
  e.AxisRatio = ratio;
  // An arc passing parameter 0 ends a turn further on.
  if (p1 < p0) p1 += 2 * kPi;
  // Turning both the parameters and the axis angle by half a turn describes the
  // same points as the drawing.
  e.StartRad = p0 - kPi;
  e.EndRad = p1 - kPi;
  EllipseArc_Setup(e);
  BrimlightShape_AddEllipse(s, e);
}

// The ellipse record back in the drawing's terms (major end, parameters).
void EllipseParameters(const TEllipse_Record& e, double& p0, double& p1) {
  p0 = e.StartRad + kPi;
  p1 = e.EndRad + kPi;
}

// A point of an ellipse record at drawing parameter p.
TXY EllipsePoint(const TEllipse_Record& e, double p) {
  const double mx = e.MajorEnd.X, my = e.MajorEnd.Y, r = e.AxisRatio;
  return {e.Centre.X + mx * std::cos(p) - my * r * std::sin(p),
          e.Centre.Y + my * std::cos(p) + mx * r * std::sin(p)};
}

// x' = A x + b y + Tx, y' = C x + D y + Ty.
struct TAffine {
  double A = 1, B = 0, C = 0, D = 1, Tx = 0, Ty = 0;

  TXY Map(double x, double y) const { return {A * x + B * y + Tx, C * x + D * y + Ty}; }
  TXY MapVector(double x, double y) const { return {A * x + B * y, C * x + D * y}; }
  double Det() const { return A * D - B * C; }
  // Maps circles onto circles (turn, uniform scale, perhaps a mirror).
  bool Similar() const {
    const double c1 = A * A + C * C, c2 = B * B + D * D;
    return std::fabs(c1 - c2) <= 1e-9 * std::max(c1, c2) &&
           std::fabs(A * B + C * D) <= 1e-9 * std::max(c1, c2);
  }
  // this after `first`.
  TAffine After(const TAffine& f) const {
    return {A * f.A + B * f.C, A * f.B + B * f.D, C * f.A + D * f.C, C * f.B + D * f.D,
            A * f.Tx + B * f.Ty + Tx, C * f.Tx + D * f.Ty + Ty};
  }
};

TPoint_Record MapPoint(const TAffine& t, const TPoint_Record& p) {
  TXY q = t.Map(p.X, p.Y);
  TPoint_Record r = p;
  r.X = q.X;
  r.Y = q.Y;
  return r;
}

double AngleDeg(const TXY& v) { return RadToDeg(std::atan2(v.Y, v.X)); }

// Adds the image of the elliptic arc C + U cos t + V sin t, t from p0 to p1
// counter-clockwise, under t: an ellipse with its principal axes.
void AddMappedEllipse(TBrimlight_Shape& s, const TAffine& t, const TPoint_Record& centre,
                      TXY u, TXY v, double p0, double p1) {
  const TPoint_Record c = MapPoint(t, centre);
  u = t.MapVector(u.X, u.Y);
  v = t.MapVector(v.X, v.Y);
  if (u.X * v.Y - u.Y * v.X < 0) {
    // A mirror turns the run: the same points run counter-clockwise backwards.
    v = {-v.X, -v.Y};
    const double q0 = -p1, q1 = -p0;
    p0 = q0;
    p1 = q1;
  }
  const double uu = u.X * u.X + u.Y * u.Y, vv = v.X * v.X + v.Y * v.Y, uv = u.X * v.X + u.Y * v.Y;
  const double phi = 0.5 * std::atan2(2 * uv, uu - vv);
  TXY m1{u.X * std::cos(phi) + v.X * std::sin(phi), u.Y * std::cos(phi) + v.Y * std::sin(phi)};
  TXY m2{-u.X * std::sin(phi) + v.X * std::cos(phi), -u.Y * std::sin(phi) + v.Y * std::cos(phi)};
  double a = std::hypot(m1.X, m1.Y), b = std::hypot(m2.X, m2.Y);
  double shift = phi;
  if (b > a) {
    std::swap(m1, m2);
    m2 = {-m2.X, -m2.Y};
    std::swap(a, b);
    shift += kPi / 2;
  }
  if (!(a > 0)) return;
  TPoint_Record major;
  major.X = m1.X;
  major.Y = m1.Y;
  const bool full = std::fabs(p1 - p0 - 2 * kPi) < 1e-9;
  double q0 = p0 - shift, q1 = p1 - shift;
  if (full) {
    q0 = 0;
    q1 = 2 * kPi;
  } else {
    q0 = std::remainder(q0, 2 * kPi);
    if (q0 < 0) q0 += 2 * kPi;
    q1 = q0 + (p1 - p0);
  }
  AddDxfEllipse(s, c, major, b / a, q0, q1);
}

// Appends the entities of `from` to `to`, each mapped by t; false when the entity
// bound was reached.
bool AppendMapped(TBrimlight_Shape& to, const TBrimlight_Shape& from, const TAffine& t) {
  auto room = [&to] {
    return to.Lines.size() + to.Circles.size() + to.Arcs.size() + to.Ellipses.size() +
               to.Splines.size() + to.Polylines.size() <
           static_cast<size_t>(kMaxShapeEntities);
  };
  const bool similar = t.Similar();
  const double scale = std::sqrt(std::fabs(t.Det()));
  const bool mirror = t.Det() < 0;
  for (const auto& l : from.Lines) {
    if (!room()) return false;
    TLine_Record n;
    n.StartPoint = MapPoint(t, l.StartPoint);
    n.EndPoint = MapPoint(t, l.EndPoint);
    BrimlightShape_AddLine(to, n);
  }
  for (const auto& c : from.Circles) {
    if (!room()) return false;
    if (similar) {
      TCircle_Record n;
      n.Centre = MapPoint(t, c.Centre);
      n.Radius = c.Radius * scale;
      n.Diameter = 2 * n.Radius;
      BrimlightShape_AddCircle(to, n);
    } else {
      AddMappedEllipse(to, t, c.Centre, {c.Radius, 0}, {0, c.Radius}, 0, 2 * kPi);
    }
  }
  for (const auto& a : from.Arcs) {
    if (!room()) return false;
    if (similar) {
      const double sweep = a.EndDeg - a.StartDeg;
      double start = AngleDeg(t.MapVector(std::cos(a.StartRad), std::sin(a.StartRad)));
      if (mirror) start = AngleDeg(t.MapVector(std::cos(a.EndRad), std::sin(a.EndRad)));
      AddDxfArc(to, MapPoint(t, a.Centre), a.Radius * scale, start, start + sweep);
    } else {
      AddMappedEllipse(to, t, a.Centre, {a.Radius, 0}, {0, a.Radius}, a.StartRad, a.EndRad);
    }
  }
  for (const auto& e : from.Ellipses) {
    if (!room()) return false;
    double p0 = 0, p1 = 0;
    EllipseParameters(e, p0, p1);
    const double r = e.AxisRatio;
    AddMappedEllipse(to, t, e.Centre, {e.MajorEnd.X, e.MajorEnd.Y},
                     {-e.MajorEnd.Y * r, e.MajorEnd.X * r}, p0, p1);
  }
  for (const auto& sp : from.Splines) {
    if (!room()) return false;
    TSpline_Record n = sp;
    for (auto& p : n.ControlPoints.Points) p = MapPoint(t, p);
    for (auto& p : n.FitPoints.Points) p = MapPoint(t, p);
    BrimlightShape_AddSpline(to, std::move(n));
  }
  return true;
}

// Millimetres per unit of $INSUNITS, with the unit's name; 0 for a code that
// names no length the plants could use.
struct TUnit {
  int Code;
  double Millimetres;
  const char* Name;
};
constexpr TUnit kUnits[] = {
    {1, 25.4, "英寸"},         {2, 304.8, "英尺"},         {3, 1609344, "英里"},
    {4, 1, "毫米"},            {5, 10, "厘米"},            {6, 1000, "米"},
    {7, 1000000, "千米"},      {8, 25.4e-6, "微英寸"},     {9, 0.0254, "密耳"},
    {10, 914.4, "码"},         {11, 1e-7, "埃"},           {12, 1e-6, "纳米"},
    {13, 1e-3, "微米"},        {14, 100, "分米"},          {15, 10000, "十米"},
    {16, 100000, "百米"},      {21, 1200000.0 / 3937, "美国测量英尺"},
};

const TUnit* FindUnit(int code) {
  for (const TUnit& u : kUnits)
    if (u.Code == code) return &u;
  return nullptr;
}

// $INSUNITS of the header; 0 when the drawing names none.
int DrawingUnits(const TSaveMemo& m) {
  for (int i = 1; i + 2 < m.Count(); ++i) {
    if (Trimmed(m.Get(i)) != "$INSUNITS" || CodeOf(m.Get(i - 1)) != 9) continue;
    if (CodeOf(m.Get(i + 1)) == 70) return TextToInt(m.Get(i + 2));
    return 0;
  }
  return 0;
}

void ScaleShape(TBrimlight_Shape& s, double k) {
  auto pt = [k](TPoint_Record& p) {
    p.X *= k;
    p.Y *= k;
    p.Z *= k;
  };
  for (auto& l : s.Lines) {
    pt(l.StartPoint);
    pt(l.EndPoint);
    l.StartPoint.X = RoundMilli(l.StartPoint.X);
    l.StartPoint.Y = RoundMilli(l.StartPoint.Y);
    l.EndPoint.X = RoundMilli(l.EndPoint.X);
    l.EndPoint.Y = RoundMilli(l.EndPoint.Y);
    TLineCoords c{l.StartPoint.X, l.StartPoint.Y, l.EndPoint.X, l.EndPoint.Y};
    l.Placed = {c, c};
  }
  for (auto& c : s.Circles) {
    pt(c.Centre);
    c.Radius *= k;
    c.Diameter *= k;
  }
  for (auto& a : s.Arcs) {
    pt(a.Centre);
    a.Radius *= k;
    a.Diameter *= k;
  }
  for (auto& e : s.Ellipses) {
    pt(e.Centre);
    pt(e.MajorEnd);
    EllipseArc_Setup(e);
  }
  for (auto& sp : s.Splines) {
    for (auto& p : sp.ControlPoints.Points) pt(p);
    for (auto& p : sp.FitPoints.Points) pt(p);
  }
}

// Removes the round elements that have no size: a circle or arc of radius 0, an
// ellipse without length or width (a block inserted with a scale of 0 leaves
// them). They cut nothing, and a contour of them would have no element rows.
// Returns how many were removed.
int DropZeroSize(TBrimlight_Shape& s) {
  constexpr double kNoSize = 0.0005;  // below the 0.001 mm the outline keeps
  const size_t before = s.Circles.size() + s.Arcs.size() + s.Ellipses.size();
  std::erase_if(s.Circles, [](const TCircle_Record& c) { return std::fabs(c.Radius) < kNoSize; });
  std::erase_if(s.Arcs, [](const TCircle_Arc_Record& a) { return std::fabs(a.Radius) < kNoSize; });
  std::erase_if(s.Ellipses, [](const TEllipse_Record& e) {
    return std::fabs(e.MajorAxis) < kNoSize || std::fabs(e.MinorAxis) < kNoSize;
  });
  return static_cast<int>(before - s.Circles.size() - s.Arcs.size() - s.Ellipses.size());
}

// Removes closed elements drawn more than once in exactly the same place (a
// hole would be cut twice): circles, whole ellipses and closed curves. Returns
// how many were removed.
int DropDuplicates(TBrimlight_Shape& s) {
  int dropped = 0;
  {
    std::set<std::tuple<double, double, double>> seen;
    std::erase_if(s.Circles, [&](const TCircle_Record& c) {
      const bool again = !seen.insert({c.Centre.X + 0.0, c.Centre.Y + 0.0, c.Radius + 0.0}).second;
      dropped += again;
      return again;
    });
  }
  {
    std::set<std::vector<double>> seen;
    std::erase_if(s.Ellipses, [&](const TEllipse_Record& e) {
      if (!e.FullTurn) return false;
      const bool again = !seen.insert({e.Centre.X + 0.0, e.Centre.Y + 0.0, e.MajorEnd.X + 0.0,
                                       e.MajorEnd.Y + 0.0, e.AxisRatio + 0.0}).second;
      dropped += again;
      return again;
    });
  }
  {
    std::set<std::vector<double>> seen;
    std::erase_if(s.Splines, [&](const TSpline_Record& sp) {
      const auto& p = sp.FitPoints.Points;
      if (p.size() < 3 || p.front().X != p.back().X || p.front().Y != p.back().Y) return false;
      std::vector<double> key;
      for (const auto& q : p) {
        key.push_back(q.X + 0.0);
        key.push_back(q.Y + 0.0);
      }
      const bool again = !seen.insert(key).second;
      dropped += again;
      return again;
    });
  }
  return dropped;
}

// Ends of the open elements that meet no other end.
int CountOpenContours(const TBrimlight_Shape& s) {
  std::vector<TXY> ends;
  for (const auto& l : s.Lines) {
    ends.push_back({l.StartPoint.X, l.StartPoint.Y});
    ends.push_back({l.EndPoint.X, l.EndPoint.Y});
  }
  for (const auto& a : s.Arcs) {
    if (a.EndDeg - a.StartDeg >= 360 - 1e-9) continue;
    ends.push_back({a.Centre.X + a.Radius * std::cos(a.StartRad),
                    a.Centre.Y + a.Radius * std::sin(a.StartRad)});
    ends.push_back({a.Centre.X + a.Radius * std::cos(a.EndRad),
                    a.Centre.Y + a.Radius * std::sin(a.EndRad)});
  }
  for (const auto& e : s.Ellipses) {
    if (e.FullTurn) continue;
    double p0 = 0, p1 = 0;
    EllipseParameters(e, p0, p1);
    ends.push_back(EllipsePoint(e, p0));
    ends.push_back(EllipsePoint(e, p1));
  }
  for (const auto& sp : s.Splines) {
    const auto& p = sp.FitPoints.Points;
    if (p.size() < 2) continue;
    ends.push_back({p.front().X, p.front().Y});
    ends.push_back({p.back().X, p.back().Y});
  }
  // Ends in cells of the tolerance's size; an end meets another in its own or a
  // neighbouring cell.
  // Ends beyond any glass (block scales can carry them there) meet nothing;
  // the drawing is refused by its extent anyway.
  constexpr double kFar = 1e12;
  auto far = [](const TXY& p) { return !(std::fabs(p.X) <= kFar && std::fabs(p.Y) <= kFar); };
  auto cell = [](double v) { return static_cast<long long>(std::floor(v / kJoinTolerance)); };
  std::unordered_map<unsigned long long, std::vector<int>> grid;
  auto key = [](long long x, long long y) {
    return static_cast<unsigned long long>(x) * 1000003ULL + static_cast<unsigned long long>(y);
  };
  for (int i = 0; i < static_cast<int>(ends.size()); ++i)
    if (!far(ends[i])) grid[key(cell(ends[i].X), cell(ends[i].Y))].push_back(i);
  int loose = 0;
  for (int i = 0; i < static_cast<int>(ends.size()); ++i) {
    if (far(ends[i])) {
      ++loose;
      continue;
    }
    const long long cx = cell(ends[i].X), cy = cell(ends[i].Y);
    bool met = false;
    for (long long dx = -1; dx <= 1 && !met; ++dx)
      for (long long dy = -1; dy <= 1 && !met; ++dy) {
        auto it = grid.find(key(cx + dx, cy + dy));
        if (it == grid.end()) continue;
        for (int j : it->second)
          if (j != i && std::hypot(ends[j].X - ends[i].X, ends[j].Y - ends[i].Y) <= kJoinTolerance) {
            met = true;
            break;
          }
      }
    if (!met) ++loose;
  }
  return (loose + 1) / 2;
}

// Entities of a shape as the bound counts them, a polyline by its vertices.
size_t ShapeEntities(const TBrimlight_Shape& s, size_t polylineVertices) {
  return s.Lines.size() + s.Circles.size() + s.Arcs.size() + s.Ellipses.size() +
         s.Splines.size() + polylineVertices;
}

// A block definition: where its entities stand and its base point.
struct TBlockDef {
  int First = 0, Last = 0;  // lines of its entities' names, Last excluded
  double BaseX = 0, BaseY = 0;
  std::unique_ptr<TBrimlight_Shape> Read;  // its entities once read (polylines turned)
  bool Reading = false;                    // being read: an INSERT of it inside is a loop
};

struct TReadContext {
  const TSaveMemo& memo;
  TDxfReport& report;
  std::map<std::string, TBlockDef> blocks;
  std::set<std::string> hiddenLayers;  // off or frozen, by LayerKey
};

// Layer names are one name whatever the case of their letters.
std::string LayerKey(std::string_view name) {
  std::string k(Trimmed(name));
  for (char& c : k)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return k;
}

// The layers of the layer table that are off (a negative colour) or frozen
// (flag 1): what lies on them is not shown, and is no glass.
void IndexLayers(TReadContext& ctx) {
  const TSaveMemo& m = ctx.memo;
  bool inTables = false;
  for (int i = 1; i < m.Count(); ++i) {
    if (!IsCodeZero(m.Get(i - 1))) continue;
    const std::string& name = m.Get(i);
    if (name == "SECTION") {
      std::string v;
      inTables = EntityValue(m, i, 2, v) && Trimmed(v) == "TABLES";
      continue;
    }
    if (name == "ENDSEC") {
      if (inTables) return;
      continue;
    }
    if (!inTables || name != "LAYER") continue;
    std::string layer;
    int flags = 0, colour = 7;
    bool named = false;
    ForEachPair(m, i, [&](int c, const std::string& v) {
      if (c == 2) {
        layer = v;
        named = true;
      }
      if (c == 70) flags = TextToInt(v);
      if (c == 62) colour = TextToInt(v);
      return true;
    });
    if (named && ((flags & 1) != 0 || colour < 0)) ctx.hiddenLayers.insert(LayerKey(layer));
  }
}

// The entity lies on a layer that is off or frozen.
bool OnHiddenLayer(const TReadContext& ctx, int pos, std::string& layer) {
  if (ctx.hiddenLayers.empty()) return false;
  if (!EntityValue(ctx.memo, pos, 8, layer)) layer = "0";
  return ctx.hiddenLayers.count(LayerKey(layer)) > 0;
}

// The blocks of the BLOCKS section by name.
void IndexBlocks(TReadContext& ctx) {
  const TSaveMemo& m = ctx.memo;
  bool inBlocks = false;
  TBlockDef* open = nullptr;
  for (int i = 1; i < m.Count(); ++i) {
    if (!IsCodeZero(m.Get(i - 1))) continue;
    const std::string& name = m.Get(i);
    if (name == "SECTION") {
      std::string v;
      inBlocks = EntityValue(m, i, 2, v) && Trimmed(v) == "BLOCKS";
      continue;
    }
    if (name == "ENDSEC") {
      inBlocks = false;
      open = nullptr;
      continue;
    }
    if (!inBlocks) continue;
    if (name == "BLOCK") {
      std::string blockName;
      double bx = 0, by = 0;
      int last = ForEachPair(m, i, [&](int c, const std::string& v) {
        if (c == 2) blockName = std::string(Trimmed(v));
        if (c == 10) bx = DxfFloat(v);
        if (c == 20) by = DxfFloat(v);
        return true;
      });
      TBlockDef& b = ctx.blocks[blockName];
      b.First = last + 1;
      b.Last = last + 1;
      b.BaseX = bx;
      b.BaseY = by;
      open = &b;
    } else if (name == "ENDBLK") {
      if (open) open->Last = i;
      open = nullptr;
    }
  }
}

void ReadRange(TBrimlight_Shape& s, TReadContext& ctx, int from, int to, bool topLevel,
               int depth);

// A block placed by an INSERT (also a rectangular array of it).
bool ReadInsert(TBrimlight_Shape& s, TReadContext& ctx, int& position, int depth) {
  const TSaveMemo& m = ctx.memo;
  // Seen from below (extrusion 0, 0, -1) the placed block lies mirrored in x.
  const bool mirrored = EntityFacing(m, position) == TFacing::Down;
  std::string name;
  double x = 0, y = 0, sx = 1, sy = 1, rot = 0, dx = 0, dy = 0;
  int cols = 1, rows = 1;
  position = ForEachPair(m, position, [&](int c, const std::string& v) {
    switch (c) {
      case 2: name = std::string(Trimmed(v)); break;
      case 10: x = DxfFloat(v); break;
      case 20: y = DxfFloat(v); break;
      case 41: sx = DxfFloat(v); break;
      case 42: sy = DxfFloat(v); break;
      case 50: rot = DxfFloat(v); break;
      case 70: cols = TextToInt(v); break;
      case 71: rows = TextToInt(v); break;
      case 44: dx = DxfFloat(v); break;
      case 45: dy = DxfFloat(v); break;
      default: break;
    }
    return true;
  });
  auto it = ctx.blocks.find(name);
  if (it == ctx.blocks.end() || depth >= kMaxBlockDepth || it->second.Reading) {
    ++ctx.report.MissingBlocks;
    return false;
  }
  TBlockDef& b = it->second;
  if (!b.Read) {
    b.Reading = true;
    auto inner = std::make_unique<TBrimlight_Shape>();
    ReadRange(*inner, ctx, b.First, b.Last, false, depth + 1);
    BrimlightShape_PolylinesToLines(*inner);
    b.Reading = false;
    b.Read = std::move(inner);
  }
  cols = std::clamp(cols, 1, 1000);
  rows = std::clamp(rows, 1, 1000);
  const double r = DegToRad(rot), cr = std::cos(r), sr = std::sin(r);
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col) {
      // Block point p: insertion + turn(scale(p - base) + array step).
      const double ox = col * dx, oy = row * dy;
      TAffine t{cr * sx, -sr * sy, sr * sx, cr * sy, 0, 0};
      const TXY step = TAffine{cr, -sr, sr, cr, 0, 0}.Map(ox, oy);
      const TXY base = t.MapVector(b.BaseX, b.BaseY);
      t.Tx = x + step.X - base.X;
      t.Ty = y + step.Y - base.Y;
      if (mirrored) t = TAffine{-1, 0, 0, 1, 0, 0}.After(t);
      if (!AppendMapped(s, *b.Read, t)) {
        ++ctx.report.MissingBlocks;
        return true;
      }
    }
  return true;
}

// Structure around the entities and their own parts: never "left out".
bool IsStructure(const std::string& name) {
  for (const char* n : {"SECTION", "ENDSEC", "EOF", "BLOCK", "ENDBLK", "VERTEX", "SEQEND"})
    if (name == n) return true;
  return false;
}

void ReadRange(TBrimlight_Shape& s, TReadContext& ctx, int from, int to, bool topLevel,
               int depth) {
  const TSaveMemo& m = ctx.memo;
  TDxfReport& report = ctx.report;
  // Outside any section (a bare entity list) everything is geometry.
  std::string section = topLevel ? "" : "ENTITIES";
  size_t vertices = 0;  // of the polylines read here so far
  for (const auto& p : s.Polylines) vertices += std::max<size_t>(1, p.Vertices.size());
  // An entity name counts only as the value of a group code 0; the same word as a
  // layer, block or text value starts nothing.
  for (int i = std::max(from, 1); i < to && i < m.Count(); ++i) {
    // Entities are counted as they are read (a polyline by its sides): past the
    // bound the drawing is refused, and reading on would only fill the memory.
    if (ShapeEntities(s, vertices) > static_cast<size_t>(kMaxShapeEntities)) return;
    if (!IsCodeZero(m.Get(i - 1))) continue;
    const std::string& name = m.Get(i);
    // A code line after a value "0" is no name: names begin with a letter.
    if (name.empty() || name[0] < 'A' || name[0] > 'Z') continue;
    if (topLevel && name == "SECTION") {
      std::string v;
      section = EntityValue(m, i, 2, v) ? std::string(Trimmed(v)) : "";
      continue;
    }
    if (topLevel && name == "ENDSEC") {
      section = "?";
      continue;
    }
    // Block definitions are geometry only where an INSERT places them.
    if (section != "" && section != "ENTITIES") continue;
    if (IsStructure(name)) continue;
    if (InPaperSpace(m, i)) {
      ++report.PaperSpace;
      continue;
    }
    if (std::string layer; OnHiddenLayer(ctx, i, layer)) {
      report.Hide(std::string(Trimmed(layer)));
      continue;
    }
    const bool planar = name == "CIRCLE" || name == "ARC" || name == "ELLIPSE" ||
                        name == "LWPOLYLINE" || name == "POLYLINE" || name == "INSERT";
    if (planar && EntityFacing(m, i) == TFacing::Tilted) {
      ++report.OffPlane;
      continue;
    }
    bool read = true;
    if (name == "LINE")
      read = BrimlightShape_ReadDxfLine(s, m, i);
    else if (name == "CIRCLE")
      read = BrimlightShape_ReadDxfCircle(s, m, i);
    else if (name == "ARC")
      read = BrimlightShape_ReadDxfArc(s, m, i);
    else if (name == "ELLIPSE")
      read = BrimlightShape_ReadDxfEllipse(s, m, i);
    else if (name == "LWPOLYLINE" || name == "POLYLINE") {
      read = name == "LWPOLYLINE" ? BrimlightShape_ReadDxfPolyline(s, m, i, &report)
                                  : BrimlightShape_ReadDxfPolyline2d(s, m, i);
      if (read) vertices += std::max<size_t>(1, s.Polylines.back().Vertices.size());
    }
    else if (name == "SPLINE")
      read = BrimlightShape_ReadDxfSpline(s, m, i);
    else if (name == "INSERT") {
      ReadInsert(s, ctx, i, depth);
      continue;
    } else
      read = false;
    if (!read) report.Skip(name);
  }
}

// The arc of a polyline segment with a bulge.
void AddBulgeArc(TBrimlight_Shape& s, const TPoint_Record& p1, const TPoint_Record& p2,
                 double bulge) {
  const double chord = std::hypot(p2.X - p1.X, p2.Y - p1.Y);
  const double mx = (p1.X + p2.X) / 2, my = (p1.Y + p2.Y) / 2;
  // Left normal of the chord; the centre lies on it at (chord / 2)(1 - b^2) / (2b).
  const double nx = -(p2.Y - p1.Y) / chord, ny = (p2.X - p1.X) / chord;
  const double off = chord / 2 * (1 - bulge * bulge) / (2 * bulge);
  TPoint_Record c;
  c.X = mx + nx * off;
  c.Y = my + ny * off;
  c.Z = p1.Z;
  const double radius = chord * (1 + bulge * bulge) / (4 * std::fabs(bulge));
  const double a1 = RadToDeg(std::atan2(p1.Y - c.Y, p1.X - c.X));
  const double a2 = RadToDeg(std::atan2(p2.Y - c.Y, p2.X - c.X));
  // A positive bulge runs counter-clockwise from p1 to p2, a negative one from p2 to p1.
  double start = bulge > 0 ? a1 : a2, end = bulge > 0 ? a2 : a1;
  if (end < start) end += 360;
  AddDxfArc(s, c, radius, start, end);
}

}  // namespace

void TDxfReport::Hide(const std::string& layer) {
  constexpr size_t kMaxLayers = 20, kMaxName = 32;
  std::string name = layer.size() > kMaxName ? layer.substr(0, kMaxName) : layer;
  for (auto& [k, n] : Hidden)
    if (k == name) {
      ++n;
      return;
    }
  if (Hidden.size() >= kMaxLayers) {
    if (Hidden.back().first == "...") {
      ++Hidden.back().second;
      return;
    }
    name = "...";
  }
  Hidden.push_back({name, 1});
}

void TDxfReport::Skip(const std::string& kind) {
  // Names come from the file: a damaged one must not make the message endless.
  constexpr size_t kMaxKinds = 20, kMaxName = 32;
  std::string name = kind.size() > kMaxName ? kind.substr(0, kMaxName) : kind;
  for (auto& [k, n] : Skipped)
    if (k == name) {
      ++n;
      return;
    }
  if (Skipped.size() >= kMaxKinds) {
    // Further kinds are counted together under "...".
    if (Skipped.back().first == "...") {
      ++Skipped.back().second;
      return;
    }
    name = "...";
  }
  Skipped.push_back({name, 1});
}

std::string DxfReport_Message(const TDxfReport& r) {
  std::string lines;
  auto line = [&lines](const std::string& text) { lines += "\n" + text; };
  if (!r.Skipped.empty()) {
    std::string kinds;
    for (const auto& [k, n] : r.Skipped)
      kinds += (kinds.empty() ? "" : "、") + k + " " + std::to_string(n) + " 个";
    line("未读入的图元：" + kinds);
  }
  if (!r.Hidden.empty()) {
    std::string layers;
    for (const auto& [k, n] : r.Hidden)
      layers += (layers.empty() ? "" : "、") + k + " " + std::to_string(n) + " 个";
    line("关闭或冻结的图层上的图元未读入：" + layers);
  }
  if (r.PaperSpace) line("图纸空间的图元未读入：" + std::to_string(r.PaperSpace) + " 个");
  if (r.OffPlane) line("不在图形平面上的图元未读入：" + std::to_string(r.OffPlane) + " 个");
  if (r.MissingBlocks)
    line("无法展开的图块引用：" + std::to_string(r.MissingBlocks) + " 个");
  if (r.BadVertexCounts)
    line("顶点数与文件所记不符的多段线：" + std::to_string(r.BadVertexCounts) + " 条");
  if (r.Duplicates) line("重复画出的封闭图元只读入一次：" + std::to_string(r.Duplicates) + " 个");
  if (r.ZeroSize) line("大小为零的图元未读入：" + std::to_string(r.ZeroSize) + " 个");
  if (r.OpenContours) line("未闭合的轮廓：" + std::to_string(r.OpenContours) + " 个");
  if (const TUnit* u = FindUnit(r.Units); u && r.Units != 4 && r.AsMillimetres)
    line(DxfReport_UnitNote(r));
  else if (const TUnit* u = FindUnit(r.Units); u && r.Units != 4)
    line(std::string("图形单位已换算：") + u->Name + " → 毫米（× " + FloatToText(r.UnitFactor) +
         "）");
  else if (r.Units != 0 && r.Units != 4 && !u)
    line("图形单位（$INSUNITS = " + std::to_string(r.Units) + "）无法换算，按毫米读入");
  if (lines.empty()) return "";
  return "读入DXF图形时有以下情况，请在加入订单前核对：" + lines;
}

bool BrimlightShape_ReadDxfLine(TBrimlight_Shape& s, const TSaveMemo& memo, int& position) {
  TDxfCursor k(memo, position);
  if (!k.SkipTo(10)) return false;
  bool added = false;
  for (;;) {
    double v[6] = {};
    if (!k.Value(v[0])) return added;
    if (k.DirectGroup({20, 30, 11, 21, 31}, v + 1) != TStep::Ok) return added;
    TLine_Record l;
    l.StartPoint = {0, v[0], v[1], v[2]};
    l.EndPoint = {0, v[3], v[4], v[5]};
    BrimlightShape_AddLine(s, l);
    added = true;
    if (!k.Directly(10)) return added;
  }
}

bool BrimlightShape_ReadDxfCircle(TBrimlight_Shape& s, const TSaveMemo& memo, int& position) {
  // A circle seen from below (extrusion 0, 0, -1) lies mirrored in x.
  const double mx = EntityFacing(memo, position) == TFacing::Down ? -1 : 1;
  TDxfCursor k(memo, position);
  if (!k.SkipTo(10)) return false;
  bool added = false;
  for (;;) {
    double v[4] = {};
    if (!k.Value(v[0])) return added;
    if (k.DirectGroup({20, 30, 40}, v + 1) != TStep::Ok) return added;
    TCircle_Record c;
    c.Centre = {0, mx * v[0], v[1], v[2]};
    c.Radius = v[3];
    c.Diameter = 2 * c.Radius;
    BrimlightShape_AddCircle(s, c);
    added = true;
    if (!k.Directly(10)) return added;
  }
}

bool BrimlightShape_ReadDxfArc(TBrimlight_Shape& s, const TSaveMemo& memo, int& position) {
  const bool mirrored = EntityFacing(memo, position) == TFacing::Down;
  TDxfCursor k(memo, position);
  if (!k.SkipTo(10)) return false;
  bool added = false;
  for (;;) {
    double v[4] = {};
    if (!k.Value(v[0])) return added;
    if (k.DirectGroup({20, 30, 40}, v + 1) != TStep::Ok) return added;
    double start = 0, end = 0;
    if (!k.SkipTo(50) || !k.Value(start)) return added;
    if (k.Direct(51, end) != TStep::Ok) return added;
    TPoint_Record c{0, v[0], v[1], v[2]};
    if (mirrored) {
      // Seen from below, x turns round and the arc runs the other way.
      c.X = -c.X;
      const double s0 = 180 - end, e0 = 180 - start;
      start = s0;
      end = e0;
    }
    AddDxfArc(s, c, v[3], start, end);
    added = true;
    if (!k.Directly(10)) return added;
  }
}

bool BrimlightShape_ReadDxfEllipse(TBrimlight_Shape& s, const TSaveMemo& memo, int& position) {
  const bool mirrored = EntityFacing(memo, position) == TFacing::Down;
  TDxfCursor k(memo, position);
  if (!k.SkipTo(10)) return false;
  double v[6] = {};
  if (!k.Value(v[0])) return false;
  if (k.DirectGroup({20, 30, 11, 21, 31}, v + 1) != TStep::Ok) return false;
  double ratio = 0, p[2] = {};
  if (!k.SkipTo(40) || !k.Value(ratio)) return false;
  if (k.DirectGroup({41, 42}, p) != TStep::Ok) return false;
  if (mirrored) {
    // Seen from below, the parameters run clockwise: the same points counter-clockwise.
    const double p0 = -p[1], p1 = -p[0];
    p[0] = p0;
    p[1] = p1;
  }
  AddDxfEllipse(s, {0, v[0], v[1], v[2]}, {0, v[3], v[4], v[5]}, ratio, p[0], p[1]);
  return true;
}

bool BrimlightShape_ReadDxfPolyline(TBrimlight_Shape& s, const TSaveMemo& memo, int& position,
                                    TDxfReport* report) {
  const bool mirrored = EntityFacing(memo, position) == TFacing::Down;
  // The flags (70) may be left out: 0 then, an open polyline.
  int flags = 0;
  if (std::string v; EntityValue(memo, position, 70, v)) flags = TextToInt(v);
  TDxfCursor k(memo, position);
  TLWPOLYLINE_Record pl;
  if (!k.SkipTo(90) || !k.Value(pl.VertexCount)) return false;
  // Bit 1 closes the polyline; other bits (such as 128, line-type generation) do not open it.
  pl.Closed = (flags & 1) != 0;
  if (!k.SkipTo(10)) return false;
  while (k.On(10)) {
    TPoint_Record v;
    if (!k.Value(v.X)) return false;
    pl.Vertices.push_back(v);
    pl.Bulges.push_back(0);
    TStep step = k.Direct(20, pl.Vertices.back().Y);
    if (step == TStep::NoLines) return false;
    if (step == TStep::Missing) break;
    // Widths (40, 41), the bulge (42) and the vertex id (91) belong to the vertex.
    for (;;) {
      double value = 0;
      if (k.Directly(42)) {
        if (!k.Value(value)) return false;
        pl.Bulges.back() = value;
      } else if (k.Directly(40) || k.Directly(41) || k.Directly(91)) {
        if (!k.Value(value)) return false;
      } else {
        break;
      }
    }
    if (!k.Directly(10)) break;
  }
  if (report && pl.VertexCount != static_cast<int>(pl.Vertices.size())) ++report->BadVertexCounts;
  if (mirrored) {
    for (auto& v : pl.Vertices) v.X = -v.X;
    for (double& b : pl.Bulges) b = -b;
  }
  BrimlightShape_AddPolyline(s, pl);
  return true;
}

bool BrimlightShape_ReadDxfPolyline2d(TBrimlight_Shape& s, const TSaveMemo& memo, int& position) {
  const bool mirrored = EntityFacing(memo, position) == TFacing::Down;
  int flags = 0;
  position = ForEachPair(memo, position, [&](int c, const std::string& v) {
    if (c == 70) flags = TextToInt(v);
    return true;
  });
  // Meshes (16) and polyface meshes (64) are surfaces, not outlines.
  const bool surface = (flags & (16 | 64)) != 0;
  TLWPOLYLINE_Record pl;
  pl.Closed = (flags & 1) != 0;
  // The VERTEX entities up to SEQEND.
  for (int i = position + 2; i < memo.Count(); i = position + 2) {
    if (!IsCodeZero(memo.Get(i - 1)) || memo.Get(i) != "VERTEX") {
      if (i < memo.Count() && IsCodeZero(memo.Get(i - 1)) && memo.Get(i) == "SEQEND") position = i;
      break;
    }
    TPoint_Record p;
    double bulge = 0;
    int vflags = 0;
    bool truncated = false;
    position = ForEachPair(memo, i, [&](int c, const std::string& v) {
      switch (c) {
        case 10: p.X = DxfFloat(v); break;
        case 20: p.Y = DxfFloat(v); break;
        case 30: p.Z = DxfFloat(v); break;
        case 42: bulge = DxfFloat(v); break;
        case 70: vflags = TextToInt(v); break;
        default: break;
      }
      return true;
    }, &truncated);
    if (truncated) return false;
    // The frame points of a curve-fitted polyline are not on the curve.
    if (vflags & 16) continue;
    pl.Vertices.push_back(p);
    pl.Bulges.push_back(bulge);
  }
  if (surface || pl.Vertices.empty()) return false;
  pl.VertexCount = static_cast<int>(pl.Vertices.size());
  if (mirrored) {
    for (auto& v : pl.Vertices) v.X = -v.X;
    for (double& b : pl.Bulges) b = -b;
  }
  BrimlightShape_AddPolyline(s, pl);
  return true;
}

bool BrimlightShape_ReadDxfSpline(TBrimlight_Shape& s, const TSaveMemo& memo, int& position) {
  TSpline_Record sp;
  int degree = 3;
  std::vector<double> knots, weights;
  // State of the two point lists: the code expected next inside a point (0 none),
  // and whether the list has ended at a missing y code.
  int expectControl = 0, expectFit = 0;
  bool controlEnded = false, fitEnded = false;
  auto& control = sp.ControlPoints.Points;
  auto& fit = sp.FitPoints.Points;
  TXY tangent[2];
  bool hasTangent[2] = {false, false};
  bool truncated = false;
  position = ForEachPair(memo, position, [&](int c, const std::string& v) {
    if (expectControl == 20 && c != 20) controlEnded = true;
    if (expectFit == 21 && c != 21) fitEnded = true;
    if (expectControl && c != expectControl) expectControl = 0;
    if (expectFit && c != expectFit) expectFit = 0;
    const double x = DxfFloat(v);
    switch (c) {
      case 71: degree = TextToInt(v); break;
      case 12: tangent[0].X = x; hasTangent[0] = true; break;
      case 22: tangent[0].Y = x; break;
      case 13: tangent[1].X = x; hasTangent[1] = true; break;
      case 23: tangent[1].Y = x; break;
      case 73: sp.ControlPointCount = TextToInt(v); break;
      case 74: sp.FitPointCount = TextToInt(v); break;
      case 40: knots.push_back(x); break;
      case 41: weights.push_back(x); break;
      case 10:
        if (!controlEnded) {
          control.push_back({0, x, 0, 0});
          expectControl = 20;
        }
        break;
      case 20:
        if (expectControl == 20) {
          control.back().Y = x;
          expectControl = 30;
        }
        break;
      case 30:
        if (expectControl == 30) control.back().Z = x;
        expectControl = 0;
        break;
      case 11:
        if (!fitEnded) {
          fit.push_back({0, x, 0, 0});
          expectFit = 21;
        }
        break;
      case 21:
        if (expectFit == 21) {
          fit.back().Y = x;
          expectFit = 31;
        }
        break;
      case 31:
        if (expectFit == 31) fit.back().Z = x;
        expectFit = 0;
        break;
      default: break;
    }
    return true;
  }, &truncated);
  if (truncated) return false;
  // The curve is what its control points and knots make, whenever the file has
  // them (CAD programs write them beside the fit points); a curve of fit points
  // alone is the cubic through them. Its evaluated points define it from here on.
  const int n = static_cast<int>(control.size());
  const int p = std::clamp(degree, 1, std::max(1, n - 1));
  bool knotsFit = n >= 2 && static_cast<int>(knots.size()) == n + p + 1;
  for (size_t i = 1; knotsFit && i < knots.size(); ++i)
    if (!(knots[i] >= knots[i - 1])) knotsFit = false;
  if (knotsFit && !(knots[n] > knots[p])) knotsFit = false;
  std::vector<TPoint_Record> curve;
  if (knotsFit || (n >= 2 && fit.size() < 2)) {
    curve = Spline_Evaluate(control, knots, weights, degree, kMaxCurvePoints);
  } else if (fit.size() > static_cast<size_t>(kMaxSplineFitPoints)) {
    // Beyond the bound the drawing is refused; the points stay as read.
    curve = fit;
  } else if (fit.size() >= 2) {
    std::vector<TPoint_Record> ctrl;
    std::vector<double> kn;
    const bool given = hasTangent[0] && hasTangent[1];
    if (Spline_Interpolate(fit, given ? &tangent[0] : nullptr, given ? &tangent[1] : nullptr,
                           ctrl, kn))
      curve = Spline_Evaluate(ctrl, kn, {}, 3, kMaxCurvePoints);
  }
  if (curve.size() < 2) return false;
  fit = std::move(curve);
  BrimlightShape_AddSpline(s, std::move(sp));
  return true;
}

bool Spline_Interpolate(const std::vector<TPoint_Record>& fit, const TXY* startTangent,
                        const TXY* endTangent, std::vector<TPoint_Record>& control,
                        std::vector<double>& knots) {
  const int count = static_cast<int>(fit.size());
  if (count < 2) return false;
  const int n = count - 1;  // last fit point
  // Parameters by chord length.
  std::vector<double> t(count, 0);
  for (int k = 1; k < count; ++k)
    t[k] = t[k - 1] + std::hypot(fit[k].X - fit[k - 1].X, fit[k].Y - fit[k - 1].Y);
  const double length = t[n];
  if (!(length > 0) || !std::isfinite(length)) return false;
  for (double& v : t) v /= length;
  t[n] = 1;
  // End tangents: as the file gives them, else from the first and last five
  // points (each the blend of the chords on either side, weighted by how much
  // the chords beyond them turn); as long as the chords together.
  auto chord = [&](int k) {  // chord k from point k to k + 1, extended past the ends
    auto d = [&](int a) { return TXY{fit[a + 1].X - fit[a].X, fit[a + 1].Y - fit[a].Y}; };
    auto lin = [](TXY a, TXY b) { return TXY{2 * a.X - b.X, 2 * a.Y - b.Y}; };
    if (n == 1) return d(0);
    if (k >= 0 && k < n) return d(k);
    const TXY q0 = lin(d(0), d(1)), qn = lin(d(n - 1), d(n - 2));
    if (k == -1) return q0;
    if (k == -2) return lin(q0, d(0));
    if (k == n) return qn;
    return lin(qn, d(n - 1));  // k == n + 1
  };
  auto cross = [](TXY a, TXY b) { return std::fabs(a.X * b.Y - a.Y * b.X); };
  auto estimate = [&](int k) {  // at fit point k (0 or n)
    const TXY a = chord(k - 2), b = chord(k - 1), c = chord(k), d = chord(k + 1);
    const double v1 = cross(a, b), v2 = cross(c, d);
    const double alpha = v1 + v2 > 0 ? v1 / (v1 + v2) : 0.5;
    return TXY{(1 - alpha) * b.X + alpha * c.X, (1 - alpha) * b.Y + alpha * c.Y};
  };
  TXY ends[2] = {startTangent ? *startTangent : estimate(0), endTangent ? *endTangent : estimate(n)};
  for (TXY& e : ends) {
    const double len = std::hypot(e.X, e.Y);
    if (!(len > 0) || !std::isfinite(len)) return false;
    e = {e.X / len * length, e.Y / len * length};
  }
  // Knots: four at each end and the inner parameters; n + 3 control points.
  const int m = n + 3;
  knots.assign(4, 0.0);
  for (int k = 1; k < n; ++k) knots.push_back(t[k]);
  knots.insert(knots.end(), 4, 1.0);
  // Rows: the curve at each parameter, and its derivative at the two ends.
  auto basis = [&](double u, std::vector<double>& row) {
    row.assign(m, 0.0);
    if (u >= knots[m]) {
      row[m - 1] = 1;
      return;
    }
    int span = 3;
    while (span < m - 1 && !(u < knots[span + 1])) ++span;
    double N[4] = {1, 0, 0, 0}, left[4] = {}, right[4] = {};
    for (int j = 1; j <= 3; ++j) {
      left[j] = u - knots[span + 1 - j];
      right[j] = knots[span + j] - u;
      double saved = 0;
      for (int r = 0; r < j; ++r) {
        const double den = right[r + 1] + left[j - r];
        const double temp = den != 0 ? N[r] / den : 0;
        N[r] = saved + right[r + 1] * temp;
        saved = left[j - r] * temp;
      }
      N[j] = saved;
    }
    for (int j = 0; j <= 3; ++j) row[span - 3 + j] = N[j];
  };
  std::vector<std::vector<double>> a(m);
  std::vector<TXY> rhs(m);
  int r = 0;
  for (int k = 0; k <= n; ++k) {
    basis(t[k], a[r]);
    rhs[r++] = {fit[k].X, fit[k].Y};
    if (k == 0) {
      a[r].assign(m, 0.0);
      a[r][0] = -1;
      a[r][1] = 1;
      const double f = knots[4] / 3;
      rhs[r++] = {ends[0].X * f, ends[0].Y * f};
    }
    if (k == n - 1) {
      a[r].assign(m, 0.0);
      a[r][m - 2] = -1;
      a[r][m - 1] = 1;
      const double f = (1 - knots[knots.size() - 5]) / 3;
      rhs[r++] = {ends[1].X * f, ends[1].Y * f};
    }
  }
  // Gaussian elimination with the largest pivot.
  for (int col = 0; col < m; ++col) {
    int best = col;
    for (int i = col + 1; i < m; ++i)
      if (std::fabs(a[i][col]) > std::fabs(a[best][col])) best = i;
    if (!(std::fabs(a[best][col]) > 1e-300)) return false;
    std::swap(a[best], a[col]);
    std::swap(rhs[best], rhs[col]);
    for (int i = col + 1; i < m; ++i) {
      const double f = a[i][col] / a[col][col];
      if (f == 0) continue;
      for (int j = col; j < m; ++j) a[i][j] -= f * a[col][j];
      rhs[i].X -= f * rhs[col].X;
      rhs[i].Y -= f * rhs[col].Y;
    }
  }
  control.assign(m, TPoint_Record{});
  for (int i = m - 1; i >= 0; --i) {
    double x = rhs[i].X, y = rhs[i].Y;
    for (int j = i + 1; j < m; ++j) {
      x -= a[i][j] * control[j].X;
      y -= a[i][j] * control[j].Y;
    }
    control[i].X = x / a[i][i];
    control[i].Y = y / a[i][i];
    if (!std::isfinite(control[i].X) || !std::isfinite(control[i].Y)) return false;
  }
  return true;
}

std::vector<TPoint_Record> Spline_Evaluate(const std::vector<TPoint_Record>& control,
                                           const std::vector<double>& knotsIn,
                                           const std::vector<double>& weightsIn, int degree,
                                           int maxPoints) {
  const int n = static_cast<int>(control.size());
  if (n < 2 || maxPoints < 2) return {};
  const int p = std::clamp(degree, 1, n - 1);
  std::vector<double> knots = knotsIn;
  bool knotsOk = static_cast<int>(knots.size()) == n + p + 1;
  for (size_t i = 1; knotsOk && i < knots.size(); ++i)
    if (!(knots[i] >= knots[i - 1]) || !std::isfinite(knots[i])) knotsOk = false;
  if (knotsOk && !(knots[n] > knots[p])) knotsOk = false;
  if (!knotsOk) {
    // A curve without usable knots: clamped and uniform.
    knots.assign(n + p + 1, 0);
    for (int i = 0; i <= n + p; ++i) knots[i] = std::clamp(i - p, 0, n - p);
  }
  std::vector<double> w(n, 1.0);
  if (static_cast<int>(weightsIn.size()) == n)
    for (int i = 0; i < n; ++i)
      if (weightsIn[i] > 0 && std::isfinite(weightsIn[i])) w[i] = weightsIn[i];

  auto at = [&](double t) {
    // de Boor in homogeneous coordinates.
    int span = p;
    while (span < n - 1 && !(t < knots[span + 1])) ++span;
    std::vector<double> hx(p + 1), hy(p + 1), hz(p + 1), hw(p + 1);
    for (int j = 0; j <= p; ++j) {
      const int i = span - p + j;
      hx[j] = control[i].X * w[i];
      hy[j] = control[i].Y * w[i];
      hz[j] = control[i].Z * w[i];
      hw[j] = w[i];
    }
    for (int r = 1; r <= p; ++r)
      for (int j = p; j >= r; --j) {
        const int i = span - p + j;
        const double den = knots[i + p - r + 1] - knots[i];
        const double a = den > 0 ? (t - knots[i]) / den : 0;
        hx[j] = (1 - a) * hx[j - 1] + a * hx[j];
        hy[j] = (1 - a) * hy[j - 1] + a * hy[j];
        hz[j] = (1 - a) * hz[j - 1] + a * hz[j];
        hw[j] = (1 - a) * hw[j - 1] + a * hw[j];
      }
    TPoint_Record q;
    q.X = hx[p] / hw[p];
    q.Y = hy[p] / hw[p];
    q.Z = hz[p] / hw[p];
    return q;
  };

  // Points spread over the spans of the curve by parameter, denser where the
  // control polygon is longer.
  std::vector<std::pair<double, double>> spans;
  for (int i = p; i < n; ++i)
    if (knots[i + 1] > knots[i]) spans.push_back({knots[i], knots[i + 1]});
  if (spans.empty()) return {};
  double polygon = 0;
  for (int i = 1; i < n; ++i)
    polygon += std::hypot(control[i].X - control[i - 1].X, control[i].Y - control[i - 1].Y);
  std::vector<std::pair<double, TPoint_Record>> out;  // by parameter
  if (static_cast<int>(spans.size()) >= maxPoints) {
    // More spans than points: evenly over the whole range.
    const double a = spans.front().first, b = spans.back().second;
    for (int k = 0; k < maxPoints; ++k) {
      const double t = a + (b - a) * k / (maxPoints - 1);
      out.push_back({t, at(t)});
    }
    spans.clear();
  }
  const int spanCount = std::max(1, static_cast<int>(spans.size()));
  // Room is kept for the points where the curve turns in x or y, so that its
  // extent is that of the curve, not of the points around its extremes.
  const int reserve = std::min(4 * spanCount, maxPoints / 4);
  // The wish (a point every 2 units of the control polygon) is bounded before it
  // becomes a count: a polygon of 1e12 units would overflow it.
  const int cap = std::max(1, (maxPoints - 1 - reserve) / spanCount);
  const double wish = std::ceil(polygon / 2.0 / spanCount);
  int perSpan = !(wish < cap) ? cap : std::max(8, static_cast<int>(wish));
  perSpan = std::max(1, std::min(perSpan, cap));
  if (!spans.empty()) out.push_back({spans.front().first, at(spans.front().first)});
  for (const auto& [a, b] : spans)
    for (int k = 1; k <= perSpan; ++k) {
      const double t = a + (b - a) * k / perSpan;
      out.push_back({t, at(t)});
    }
  // The extremes in x and in y inside each span: where probes turn, the turning
  // point is narrowed down to the last bit of the parameter.
  std::vector<std::pair<double, TPoint_Record>> extremes;
  constexpr int kProbes = 16;
  for (const auto& [a, b] : spans) {
    double t[kProbes + 1];
    TPoint_Record q[kProbes + 1];
    for (int k = 0; k <= kProbes; ++k) {
      t[k] = a + (b - a) * k / kProbes;
      q[k] = at(t[k]);
    }
    for (int axis = 0; axis < 2; ++axis) {
      auto f = [axis](const TPoint_Record& r) { return axis == 0 ? r.X : r.Y; };
      for (int k = 1; k < kProbes; ++k) {
        const double d1 = f(q[k]) - f(q[k - 1]), d2 = f(q[k + 1]) - f(q[k]);
        const bool top = d1 > 0 && d2 <= 0, bottom = d1 < 0 && d2 >= 0;
        if (!top && !bottom) continue;
        double lo = t[k - 1], hi = t[k + 1];
        for (int it = 0; it < 100 && hi - lo > 1e-15 * (1 + std::fabs(lo)); ++it) {
          const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
          const double f1 = f(at(m1)), f2 = f(at(m2));
          if (top ? f1 < f2 : f1 > f2)
            lo = m1;
          else
            hi = m2;
        }
        const double tm = (lo + hi) / 2;
        extremes.push_back({tm, at(tm)});
      }
    }
  }
  for (const auto& e : extremes) {
    if (static_cast<int>(out.size()) >= maxPoints) break;
    out.push_back(e);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<TPoint_Record> points;
  points.reserve(out.size());
  for (size_t i = 0; i < out.size(); ++i) {
    if (i > 0 && out[i].first == out[i - 1].first) continue;
    if (!std::isfinite(out[i].second.X) || !std::isfinite(out[i].second.Y)) return {};
    points.push_back(out[i].second);
  }
  return points;
}

void BrimlightShape_PolylinesToLines(TBrimlight_Shape& s) {
  std::vector<TLWPOLYLINE_Record> polylines = std::move(s.Polylines);
  s.Polylines.clear();
  for (const auto& p : polylines) {
    const auto& v = p.Vertices;
    auto segment = [&](size_t from, size_t to) {
      const double bulge = from < p.Bulges.size() ? p.Bulges[from] : 0;
      const bool apart = v[from].X != v[to].X || v[from].Y != v[to].Y;
      // A bulge whose arc leaves the chord by less than the outline's 0.001 mm
      // is a straight side (its radius would run to kilometres).
      const double chord = std::hypot(v[to].X - v[from].X, v[to].Y - v[from].Y);
      if (bulge != 0 && std::isfinite(bulge) && apart && std::fabs(bulge) * chord / 2 >= 0.0005) {
        AddBulgeArc(s, v[from], v[to], bulge);
        return;
      }
      TLine_Record l;
      l.StartPoint = v[from];
      l.EndPoint = v[to];
      BrimlightShape_AddLine(s, l);
    };
    for (size_t i = 0; i + 1 < v.size(); ++i) segment(i, i + 1);
    if (p.Closed && v.size() >= 2) segment(v.size() - 1, 0);
  }
}

void BrimlightShape_ReadDxfLines(TBrimlight_Shape& s, const TSaveMemo& memo, TDxfReport* report,
                                 bool asMillimetres) {
  TDxfReport local;
  TDxfReport& r = report ? *report : local;
  s.NextEntityId = 0;
  TReadContext ctx{memo, r, {}, {}};
  IndexLayers(ctx);
  IndexBlocks(ctx);
  ReadRange(s, ctx, 1, memo.Count(), true, 0);
  BrimlightShape_PolylinesToLines(s);
  r.Units = DrawingUnits(memo);
  const TUnit* unit = FindUnit(r.Units);
  r.UnitFactor = unit ? unit->Millimetres : 1;
  r.AsMillimetres = asMillimetres && r.UnitFactor != 1;
  if (r.AsMillimetres) r.UnitFactor = 1;
  if (r.UnitFactor != 1) ScaleShape(s, r.UnitFactor);
  r.ZeroSize = DropZeroSize(s);
  r.Duplicates = DropDuplicates(s);
  // Lines drawn twice or overlapping are merged before cutting: their ends are
  // judged as the merged lines have them.
  TBrimlight_Shape merged;
  merged.Lines = s.Lines;
  merged.Arcs = s.Arcs;
  merged.Ellipses = s.Ellipses;
  merged.Splines = s.Splines;
  BrimlightShape_MergeLines(merged);
  r.OpenContours = CountOpenContours(merged);
}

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

bool BrimlightShape_ReadDxf(TBrimlight_Shape& s, TSaveMemo& memo, std::string* error,
                            TDxfReport* report, bool asMillimetres) {
  if (!BrimlightShape_LoadDxf(memo, s.SourceFile, error)) return false;
  TDxfReport local;
  TDxfReport& r = report ? *report : local;
  BrimlightShape_ReadDxfLines(s, memo, &r, asMillimetres);
  std::string fault = BrimlightShape_CheckBounds(s);
  if (fault.empty()) return true;
  // A size refused after a unit conversion names the unit that made it.
  const std::string unit = DxfReport_UnitNote(r);
  if (error) *error = unit.empty() ? fault : fault + "\n" + unit;
  return false;
}

std::string DxfReport_UnitNote(const TDxfReport& r) {
  const TUnit* u = FindUnit(r.Units);
  if (!u || r.Units == 4) return "";
  const std::string declared = std::string(u->Name) + "（$INSUNITS = " + std::to_string(r.Units) + "）";
  if (r.AsMillimetres) return "图形声明的单位是" + declared + "，按毫米读入";
  return "图形声明的单位是" + declared + "，数值已乘以 " + FloatToText(u->Millimetres) +
         " 换算为毫米";
}

}  // namespace vetrix
