/*
 * Turns a page drawing into a placeable Windows metafile held in memory. DrawingToWmf replays a
 * drawing onto a TWmfCanvas. BeginPage resets all state and writes the mapping records. Each
 * drawing call picks its pen, brush, font or text colour through the Use methods and then appends
 * its record. EndPage deletes the objects still selected, adds the end record and puts both
 * headers in front of the records. Record tracks the largest record and CreateObject the largest
 * object table, which the metafile header needs, so Bytes is meaningful only after EndPage.
 */
#include "platform/WmfWriter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/TextCodec.h"
#include "platform/TextFile.h"

namespace vetrix {

namespace {

// Record functions.
constexpr std::uint16_t META_EOF = 0x0000;
constexpr std::uint16_t META_SETBKMODE = 0x0102;
constexpr std::uint16_t META_SETMAPMODE = 0x0103;
constexpr std::uint16_t META_SETTEXTALIGN = 0x012E;
constexpr std::uint16_t META_SELECTOBJECT = 0x012D;
constexpr std::uint16_t META_DELETEOBJECT = 0x01F0;
constexpr std::uint16_t META_SETTEXTCOLOR = 0x0209;
constexpr std::uint16_t META_SETWINDOWORG = 0x020B;
constexpr std::uint16_t META_SETWINDOWEXT = 0x020C;
constexpr std::uint16_t META_LINETO = 0x0213;
constexpr std::uint16_t META_MOVETO = 0x0214;
constexpr std::uint16_t META_CREATEPENINDIRECT = 0x02FA;
constexpr std::uint16_t META_CREATEFONTINDIRECT = 0x02FB;
constexpr std::uint16_t META_CREATEBRUSHINDIRECT = 0x02FC;
constexpr std::uint16_t META_POLYGON = 0x0324;
constexpr std::uint16_t META_POLYLINE = 0x0325;
constexpr std::uint16_t META_ELLIPSE = 0x0418;
constexpr std::uint16_t META_RECTANGLE = 0x041B;
constexpr std::uint16_t META_TEXTOUT = 0x0521;
constexpr std::uint16_t META_ARC = 0x0817;

constexpr std::uint16_t MM_ANISOTROPIC = 8;
constexpr std::uint16_t TRANSPARENT = 1;
constexpr std::uint16_t TA_LEFT_TOP_NOUPDATECP = 0;
constexpr std::uint16_t BS_SOLID = 0;
constexpr std::uint16_t BS_NULL = 1;
constexpr std::uint16_t PS_NULL = 5;
constexpr std::uint8_t GB2312_CHARSET = 134;
constexpr double kTwipsPerPixel = TWmfCanvas::kUnitsPerPixel;

// Page pixels become twips, rounded to nearest (ties to even: 2.5 px is 37.5, giving 38), clamped
// to the signed 16-bit range and stored as that word; -3000 px gives -45000 and is clamped to
// -32768.
std::uint16_t S16(double v) {
  const double r = std::nearbyint(v * kTwipsPerPixel);
  return static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(r, -32768.0, 32767.0)));
}
// Keeps the low 16 bits of the int as the signed word a record takes; -1 becomes 0xFFFF.
std::uint16_t Word(int v) { return static_cast<std::uint16_t>(static_cast<std::int16_t>(v)); }

// A colour reference as two words: red in the low byte and green in the high byte of the first,
// blue alone in the second.
void PushColor(std::vector<std::uint16_t>& p, TPageColor c) {
  p.push_back(static_cast<std::uint16_t>(c.R | (c.G << 8)));
  p.push_back(c.B);
}

// Little-endian: low byte first, as every word of the file is written.
void PutWord(std::string& out, std::uint16_t w) {
  out.push_back(static_cast<char>(w & 0xFF));
  out.push_back(static_cast<char>(w >> 8));
}
// Low word first, so the whole 32-bit value is little-endian.
void PutDword(std::string& out, std::uint32_t d) {
  PutWord(out, static_cast<std::uint16_t>(d & 0xFFFF));
  PutWord(out, static_cast<std::uint16_t>(d >> 16));
}

// Bytes packed into words, little-endian, padded with a zero byte.
void PushBytes(std::vector<std::uint16_t>& p, const std::string& bytes) {
  // An odd count leaves the last word with a zero high byte: three bytes make two words.
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    const auto lo = static_cast<unsigned char>(bytes[i]);
    const auto hi = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0u;
    p.push_back(static_cast<std::uint16_t>(lo | (hi << 8)));
  }
}

}  // namespace

// A record is its size in words as a 32-bit value (low word first), then the function, then the
// parameters; two parameters give size 5. The size counts these three header words, and maxRecord_
// keeps the largest one for the metafile header.
void TWmfCanvas::Record(std::uint16_t function, const std::vector<std::uint16_t>& params) {
  const auto size = static_cast<std::uint32_t>(3 + params.size());
  records_.push_back(static_cast<std::uint16_t>(size & 0xFFFF));
  records_.push_back(static_cast<std::uint16_t>(size >> 16));
  records_.push_back(function);
  records_.insert(records_.end(), params.begin(), params.end());
  maxRecord_ = std::max(maxRecord_, size);
}

// Select and delete records name objects by their index in the object table. The index returned
// here follows the table as the records fill and free it, so the two must stay in step.
int TWmfCanvas::CreateObject(std::uint16_t function, const std::vector<std::uint16_t>& params) {
  Record(function, params);
  // A new object takes the lowest free place of the object table.
  auto it = std::find(objects_.begin(), objects_.end(), false);
  int index;
  if (it == objects_.end()) {
    objects_.push_back(true);
    index = static_cast<int>(objects_.size()) - 1;
  } else {
    *it = true;
    index = static_cast<int>(it - objects_.begin());
  }
  // The largest size the table ever reached is the object count the metafile header declares.
  maxObjects_ = std::max(maxObjects_, objects_.size());
  return index;
}

// The new object is selected before the one it replaces is deleted, so a deleted object is never
// still selected. The freed place is reused next: with a pen at 0 and a brush at 1, a new pen
// takes 2, pen 0 is deleted, and the next new object takes 0.
void TWmfCanvas::Select(Slot slot, int index) {
  Record(META_SELECTOBJECT, {Word(index)});
  const int old = selected_[slot];
  selected_[slot] = index;
  if (old >= 0) {  // the old object is no longer selected: free it
    Record(META_DELETEOBJECT, {Word(old)});
    objects_[static_cast<std::size_t>(old)] = false;
  }
}

void TWmfCanvas::UsePen(const TPagePen& pen) {
  // Writes nothing when an equal pen is already selected; after BeginPage the slot is -1, so the
  // first pen of a page is always written.
  if (selected_[PenSlot] >= 0 && pen == pen_) return;
  pen_ = pen;
  std::vector<std::uint16_t> p;
  const std::uint16_t style =
      pen.Style == TPagePenStyle::Clear ? PS_NULL : static_cast<std::uint16_t>(pen.Style);
  p.push_back(style);
  // A pen narrower than one page pixel is drawn one pixel (15 twips) wide.
  p.push_back(S16(pen.Width < 1 ? 1 : pen.Width));
  p.push_back(0);
  PushColor(p, pen.Color);
  Select(PenSlot, CreateObject(META_CREATEPENINDIRECT, p));
}

void TWmfCanvas::UseBrush(const TPageBrush& brush) {
  // The same reuse rule as UsePen: an equal brush already selected writes nothing.
  if (selected_[BrushSlot] >= 0 && brush == brush_) return;
  brush_ = brush;
  std::vector<std::uint16_t> p;
  p.push_back(brush.Style == TPageBrushStyle::Clear ? BS_NULL : BS_SOLID);
  PushColor(p, brush.Color);
  p.push_back(0);  // hatch
  Select(BrushSlot, CreateObject(META_CREATEBRUSHINDIRECT, p));
}

void TWmfCanvas::UseFont(const TPageFont& font, double angle) {
  // The angle is part of the font, so a text at another angle creates and selects a new font even
  // with the same face and size.
  if (selected_[FontSlot] >= 0 && font == font_ && angle == fontAngle_) return;
  font_ = font;
  fontAngle_ = angle;
  std::vector<std::uint16_t> p;
  // The point size goes to page pixels, then twips, and is negated, which asks for the character
  // height rather than the cell height.
  p.push_back(Word(-static_cast<int>(std::nearbyint(PointsToPagePixels(font.Size) *
                                                    kTwipsPerPixel))));  // character height
  p.push_back(0);                                                        // width: the font's own
  // Tenths of a degree, wrapped at a full turn: 45.5 gives 455, 370 gives 3700 % 3600 = 100, and
  // -30 stays -300.
  const int tenths = static_cast<int>(std::nearbyint(angle * 10)) % 3600;
  p.push_back(Word(tenths));  // escapement
  p.push_back(Word(tenths));  // orientation
  p.push_back(Word(font.Bold ? 700 : 400));
  p.push_back(static_cast<std::uint16_t>((font.Italic ? 1 : 0) | ((font.Underline ? 1 : 0) << 8)));
  // Strike-out off in the low byte, the GB2312 character set in the high byte.
  p.push_back(static_cast<std::uint16_t>(0 | (GB2312_CHARSET << 8)));  // strike-out, charset
  p.push_back(0);  // out precision, clip precision
  p.push_back(0);  // quality, pitch and family
  // The face name is cut to 31 bytes and padded to 32, so it always ends in a zero byte and always
  // fills 16 words.
  std::string face = Utf8ToGbk(font.Name);
  if (face.size() > 31) face.resize(31);
  face.resize(32, '\0');
  PushBytes(p, face);
  Select(FontSlot, CreateObject(META_CREATEFONTINDIRECT, p));
}

void TWmfCanvas::UseTextColor(TPageColor c) {
  // Text colour is a setting, not an object, so it is a plain record; textColorSet_ forces it out
  // once on each page.
  if (textColorSet_ && c == textColor_) return;
  textColorSet_ = true;
  textColor_ = c;
  std::vector<std::uint16_t> p;
  PushColor(p, c);
  Record(META_SETTEXTCOLOR, p);
}

// Everything from an earlier page is cleared, so one canvas can build several pages in turn, each
// with its own file.
void TWmfCanvas::BeginPage(double width, double height) {
  records_.clear();
  objects_.clear();
  maxObjects_ = 0;
  maxRecord_ = 0;
  std::fill(std::begin(selected_), std::end(selected_), -1);
  textColorSet_ = false;
  file_.clear();
  width_ = width;
  height_ = height;
  // Anisotropic mapping with the window at 0,0 and as large as the page in twips lets the reader
  // scale the picture to its bounding box. The extent takes height before width.
  Record(META_SETMAPMODE, {MM_ANISOTROPIC});
  Record(META_SETWINDOWORG, {0, 0});
  Record(META_SETWINDOWEXT, {S16(height), S16(width)});
  // A transparent background keeps text from painting a box behind itself, and top-left alignment
  // makes the text corner its reference point.
  Record(META_SETBKMODE, {TRANSPARENT});
  Record(META_SETTEXTALIGN, {TA_LEFT_TOP_NOUPDATECP});
}

void TWmfCanvas::EndPage() {
  // Objects still selected were never deleted by Select, so each is deleted here before the end
  // record.
  for (int i = 0; i < SlotCount; ++i)
    if (selected_[i] >= 0) {
      Record(META_DELETEOBJECT, {Word(selected_[i])});
      selected_[i] = -1;
    }
  Record(META_EOF, {});

  file_.clear();
  // Placeable header: key, handle, bounding box, units per inch, reserved, checksum.
  std::string head;
  // Placeable header: key, handle 0, then a bounding box from 0,0 to the page size in twips, then
  // twips per inch derived from PagePixelsPerInch.
  PutDword(head, 0x9AC6CDD7u);
  PutWord(head, 0);
  PutWord(head, 0);
  PutWord(head, 0);
  PutWord(head, S16(width_));
  PutWord(head, S16(height_));
  PutWord(head, static_cast<std::uint16_t>(PagePixelsPerInch * kTwipsPerPixel));
  PutDword(head, 0);
  // The checksum is the XOR of the ten words before it, which makes the header 22 bytes in all.
  std::uint16_t sum = 0;
  for (std::size_t i = 0; i < head.size(); i += 2)
    sum ^= static_cast<std::uint16_t>(static_cast<unsigned char>(head[i]) |
                                      (static_cast<unsigned char>(head[i + 1]) << 8));
  PutWord(head, sum);
  file_ = head;
  // Metafile header: memory metafile, 9 words, version 3.
  PutWord(file_, 1);
  PutWord(file_, 9);
  PutWord(file_, 0x0300);
  // The file size in words counts the 9 header words and every record, including the end record.
  PutDword(file_, static_cast<std::uint32_t>(9 + records_.size()));
  PutWord(file_, static_cast<std::uint16_t>(maxObjects_));
  PutDword(file_, maxRecord_);
  PutWord(file_, 0);
  for (std::uint16_t w : records_) PutWord(file_, w);
}

void TWmfCanvas::Text(const std::string& text, const TPageFont& font, TPagePoint corner,
                      double width, double height, double angle, const TPageTextStyle& style) {
  UseFont(font, angle);
  UseTextColor(font.Color);
  // Lines of the text go one under the other, turned with the text.
  const double lineHeight = PointsToPagePixels(font.Size) * 1.2;
  const double rad = angle * std::numbers::pi / 180;
  const double downX = std::sin(rad), downY = std::cos(rad);  // "down" on the turned text
  std::size_t start = 0;
  int line = 0;
  // Using <= with the search past each '\n' yields a final, empty piece after a trailing line
  // break. Empty pieces write nothing but still count as a line, so blank lines keep their space.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string piece = text.substr(start, end - start);
    // A CR before the LF is dropped, so CR LF texts do not draw a stray character.
    if (!piece.empty() && piece.back() == '\r') piece.pop_back();
    if (!piece.empty()) {
      const std::string bytes = Utf8ToGbk(piece);
      std::vector<std::uint16_t> p;
      // The text record takes the byte count, the GBK bytes padded to whole words, then the start
      // point as Y before X.
      p.push_back(static_cast<std::uint16_t>(bytes.size()));
      PushBytes(p, bytes);
      // Each line moves by 1.2 times the font height along the text's own down direction: at angle
      // 0 that is straight down the page, at 90 it is along +X.
      p.push_back(S16(corner.Y + downY * lineHeight * line));
      p.push_back(S16(corner.X + downX * lineHeight * line));
      Record(META_TEXTOUT, p);
    }
    ++line;
    start = end + 1;
  }
}

void TWmfCanvas::Line(TPagePoint from, TPagePoint to, const TPagePen& pen) {
  UsePen(pen);
  // The move sets the current position that the line-to then draws from.
  Record(META_MOVETO, {S16(from.Y), S16(from.X)});
  Record(META_LINETO, {S16(to.Y), S16(to.X)});
}

void TWmfCanvas::Polyline(const std::vector<TPagePoint>& points, const TPagePen& pen) {
  // Fewer than two points draw nothing. Polyline and polygon points go X before Y, unlike the
  // single-point records.
  if (points.size() < 2) return;
  UsePen(pen);
  std::vector<std::uint16_t> p;
  p.push_back(static_cast<std::uint16_t>(points.size()));
  for (const TPagePoint& pt : points) {
    p.push_back(S16(pt.X));
    p.push_back(S16(pt.Y));
  }
  Record(META_POLYLINE, p);
}

void TWmfCanvas::Polygon(const std::vector<TPagePoint>& points, const TPagePen& pen,
                         const TPageBrush& brush) {
  // As for Polyline: fewer than two points draw nothing, not even the fill.
  if (points.size() < 2) return;
  UsePen(pen);
  UseBrush(brush);
  std::vector<std::uint16_t> p;
  p.push_back(static_cast<std::uint16_t>(points.size()));
  for (const TPagePoint& pt : points) {
    p.push_back(S16(pt.X));
    p.push_back(S16(pt.Y));
  }
  Record(META_POLYGON, p);
}

void TWmfCanvas::Rectangle(TPagePoint corner1, TPagePoint corner2, const TPagePen& pen,
                           const TPageBrush& brush) {
  UsePen(pen);
  UseBrush(brush);
  // The record takes bottom, right, top and left; max and min let the two corners be any opposite
  // pair.
  Record(META_RECTANGLE, {S16(std::max(corner1.Y, corner2.Y)), S16(std::max(corner1.X, corner2.X)),
                          S16(std::min(corner1.Y, corner2.Y)), S16(std::min(corner1.X, corner2.X))});
}

void TWmfCanvas::Ellipse(TPagePoint corner1, TPagePoint corner2, const TPagePen& pen,
                         const TPageBrush& brush) {
  UsePen(pen);
  UseBrush(brush);
  // Same bounding order as Rectangle, so the corners may again come in either order.
  Record(META_ELLIPSE, {S16(std::max(corner1.Y, corner2.Y)), S16(std::max(corner1.X, corner2.X)),
                        S16(std::min(corner1.Y, corner2.Y)), S16(std::min(corner1.X, corner2.X))});
}

void TWmfCanvas::Arc(TPagePoint corner1, TPagePoint corner2, double startAngle,
                     double sweepAngle, const TPagePen& pen) {
  UsePen(pen);
  // Metafile arcs run counter-clockwise from the start radial to the end radial.
  double a = startAngle, b = startAngle + sweepAngle;
  // A negative sweep is drawn from its end to its start so the arc still runs counter-clockwise:
  // start 90 with sweep -90 gives 0 to 90.
  if (sweepAngle < 0) std::swap(a, b);
  const double cx = (corner1.X + corner2.X) / 2, cy = (corner1.Y + corner2.Y) / 2;
  const double rx = std::abs(corner2.X - corner1.X) / 2, ry = std::abs(corner2.Y - corner1.Y) / 2;
  const double k = std::numbers::pi / 180;
  // Y is subtracted because page Y grows downward, so a positive angle points up the page as on a
  // math circle.
  const TPagePoint s{cx + rx * std::cos(a * k), cy - ry * std::sin(a * k)};
  const TPagePoint e{cx + rx * std::cos(b * k), cy - ry * std::sin(b * k)};
  // End point, start point, then the bounding box as bottom, right, top, left.
  Record(META_ARC, {S16(e.Y), S16(e.X), S16(s.Y), S16(s.X), S16(cy + ry), S16(cx + rx),
                    S16(cy - ry), S16(cx - rx)});
}

std::string DrawingToWmf(const TPageDrawing& drawing) {
  TWmfCanvas canvas;
  drawing.Replay(canvas);
  return canvas.Bytes();
}

bool WriteWmfFile(const TPageDrawing& drawing, const std::filesystem::path& path,
                  std::string* error) {
  // The file is only as complete as the page the replay ended; WriteFileAtomic writes it whole or
  // not at all.
  return WriteFileAtomic(path, DrawingToWmf(drawing), error);
}

}  // namespace vetrix
