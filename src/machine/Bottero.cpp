#include "machine/Bottero.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/NumberText.h"

namespace vetrix {

namespace {

constexpr const char* kLetters[] = {"X", "Y", "Z", "W", "Q", "R"};

bool StripInUse(const TBigpeice& s, std::size_t i) {
  return i < s.BestStrips.size() && !s.BestStrips[i].Rects.empty() &&
         s.BestStrips[i].Rects[0].Used;
}

// The text of one sheet and its check words. A check value joins the level
// with the word's position in the line, so that a word moved, dropped or
// repeated no longer matches its neighbours.
//
// The line describes the layout as it is printed. With the offcuts at another
// corner the printed layout is mirrored along X (corners 1, 2) and/or Y
// (corners 2, 3); words on odd levels (X, Z, Q) measure along the sheet's X,
// words on even levels (Y, W, R) along its Y. On a mirrored axis each level's
// cuts run in the opposite order, after a leading cut of what the level leaves
// over (the leftover that lay at the far end now lies at the origin), and the
// start trim of that axis is not cut at the origin: it is what remains at the
// far end after the last cut.
class TBotteroLine {
 public:
  TBotteroLine(TBigpeice& sheet, const TSpecialShapes& shapes, TMachineOutFlags& flags, int offcutCorner)
      : s_(sheet), shapes_(shapes), flags_(flags),
        mirrorX_(offcutCorner == 1 || offcutCorner == 2),
        mirrorY_(offcutCorner == 2 || offcutCorner == 3) {}

  void Build() {
    Header();
    Letters();
    Strips();
    Check(0);
    text_ += "]";
    s_.BotteroText = text_;
  }

 private:
  void Word(const std::string& letter, long long value) { text_ += letter + BotteroHex(value); }

  void Check(int level) {
    if (level > 6) {
      flags_.MachineCodeError = true;
      return;
    }
    ++position_;
    Word("N", ((level & 0xF) << 4) | (position_ & 0xF));
  }

  bool Mirrored(int level) const { return level % 2 == 1 ? mirrorX_ : mirrorY_; }
  // The extent a level's cuts share across the whole sheet (strips and blocks).
  double SheetExtent(int level) const {
    return level % 2 == 1 ? s_.SheetLength - s_.Tx1 : s_.SheetWidth - s_.Ty1;
  }
  // The leading cut of a mirrored level: what its cuts leave of `extent`.
  void Leftover(int level, double extent, double used) {
    const long long rest = BotteroTenths(extent) - BotteroTenths(used);
    if (rest <= 0) return;
    Check(level);
    Word(AxisCodeLetter(level), rest);
  }

  void Header() {
    text_ = "[P" + BotteroHex(s_.SheetNo) + "H" + BotteroHex(s_.FirstNo);
    if (s_.FirstNo < s_.LastNo) text_ += "-" + BotteroHex(s_.LastNo);
    Word("R", BotteroTenths(s_.SheetLength));
    Word("R", BotteroTenths(s_.SheetWidth));
    if (s_.Tx1 > 0 && !mirrorX_) Word("x", BotteroTenths(s_.Tx1 * 2));
    if (s_.Ty1 > 0 && !mirrorY_) Word("y", BotteroTenths(s_.Ty1 * 2));
  }

  void Letters() {
    std::string first = "X";
    if (!s_.BestTurned) {
      Check(1);
      Word("X", BotteroTenths(s_.SheetLength - s_.Tx1));
      first = "Y";
    }
    const std::string rect = AxisCodeLetter(AxisLetterCode(first) + 1);
    for (TBP_Line& strip : s_.BestStrips) {
      strip.AxisCode = first;
      for (TFill_Rectangle& r : strip.Rects) r.RectText = rect;
    }
  }

  struct Axis {
    int count;
    double pitch;
  };
  // The block's repeat count and pitch along the axis of `level`, and across it.
  static void BlockAxes(const TPeice& p, int level, Axis& along, Axis& across) {
    int columns = 0, rows = 0;
    PlacedGrid(p, columns, rows);
    const Axis x{columns, p.PlaceLength}, y{rows, p.PlaceWidth};
    along = level % 2 == 1 ? x : y;
    across = level % 2 == 1 ? y : x;
  }

  void Strips() {
    std::vector<std::size_t> strips;
    for (std::size_t i = 0; StripInUse(s_, i); ++i) strips.push_back(i);
    if (strips.empty()) return;
    const int stripLevel = AxisLetterCode(s_.BestStrips[0].AxisCode);
    if (Mirrored(stripLevel)) {
      double used = 0;
      for (std::size_t i : strips) used += s_.BestStrips[i].Depth;
      Leftover(stripLevel, SheetExtent(stripLevel), used);
      std::reverse(strips.begin(), strips.end());
    }
    for (std::size_t i : strips) {
      const TBP_Line& strip = s_.BestStrips[i];
      int a = AxisLetterCode(strip.AxisCode);
      Check(a);
      Word(strip.AxisCode, BotteroTenths(strip.Depth));
      std::vector<const TFill_Rectangle*> rects;
      for (const TFill_Rectangle& r : strip.Rects) {
        if (!r.Used) break;
        rects.push_back(&r);
      }
      const int rectLevel = a + 1;
      if (!rects.empty() && Mirrored(rectLevel)) {
        double used = 0;
        for (const TFill_Rectangle* r : rects) {
          Axis along{}, across{};
          BlockAxes(r->Peice, rectLevel, along, across);
          used += along.count * along.pitch;
        }
        Leftover(rectLevel, SheetExtent(rectLevel), used);
        a = rectLevel;
        std::reverse(rects.begin(), rects.end());
      }
      for (const TFill_Rectangle* r : rects) {
        Check(a);
        a = AxisLetterCode(r->RectText);
        Rectangle(*r, a, strip.Depth);
      }
    }
  }

  void Rectangle(const TFill_Rectangle& r, int a, double depth) {
    const TPeice& p = r.Peice;
    Axis first{}, second{};
    BlockAxes(p, a, first, second);
    if (first.count > 1) Word("V", first.count);
    Word(AxisCodeLetter(a), BotteroTenths(first.pitch));
    Check(a);
    if (Mirrored(a + 1)) {
      // The block lies against the strip's far side: its leftover comes first.
      const long long rest = BotteroTenths(depth) - BotteroTenths(second.count * second.pitch);
      if (rest > 0) {
        Word(AxisCodeLetter(a + 1), rest);
        Check(a + 1);
      }
    }
    if (second.count > 1) Word("V", second.count);
    Word(AxisCodeLetter(a + 1), BotteroTenths(second.pitch));
    if (p.ShapeID > 0)
      if (const TBrimlight_Shape* shape = FindBrimlightShape(shapes_, p.ShapeID)) {
        Check(a + 1);
        Word("S", shape->DatNo);
      }
  }

  TBigpeice& s_;
  const TSpecialShapes& shapes_;
  TMachineOutFlags& flags_;
  const bool mirrorX_, mirrorY_;
  std::string text_;
  int position_ = 0;
};

}  // namespace

int AxisLetterCode(const std::string& letter) {
  for (int k = 0; k < 6; ++k)
    if (letter == kLetters[k]) return k + 1;
  return 0;
}

std::string AxisCodeLetter(int level) {
  return level >= 1 && level <= 6 ? kLetters[level - 1] : "";
}

std::string BotteroHex(long long value) {
  char buf[32];
  if (value < 0) {
    std::snprintf(buf, sizeof buf, "-%llX", static_cast<unsigned long long>(-value));
  } else {
    std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(value));
  }
  return buf;
}

long long BotteroTenths(double mm) {
  std::int64_t v = 0;
  return TryRoundToInt64(mm * 10, v) ? static_cast<long long>(v) : 0;
}

void Bigpeice_BotteroCode(TBigpeice& sheet, const TSpecialShapes& shapes, TMachineOutFlags& flags,
                          int offcutCorner) {
  TBotteroLine(sheet, shapes, flags, offcutCorner).Build();
}

}  // namespace vetrix
