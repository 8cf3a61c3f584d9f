#include "machine/Bottero.h"

#include <cstdio>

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
class TBotteroLine {
 public:
  TBotteroLine(TBigpeice& sheet, const TSpecialShapes& shapes, TMachineOutFlags& flags)
      : s_(sheet), shapes_(shapes), flags_(flags) {}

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

  void Header() {
    text_ = "[P" + BotteroHex(s_.SheetNo) + "H" + BotteroHex(s_.FirstNo);
    if (s_.FirstNo < s_.LastNo) text_ += "-" + BotteroHex(s_.LastNo);
    Word("R", BotteroTenths(s_.SheetLength));
    Word("R", BotteroTenths(s_.SheetWidth));
    if (s_.Tx1 > 0) Word("x", BotteroTenths(s_.Tx1 * 2));
    if (s_.Ty1 > 0) Word("y", BotteroTenths(s_.Ty1 * 2));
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

  void Strips() {
    for (std::size_t i = 0; StripInUse(s_, i); ++i) {
      const TBP_Line& strip = s_.BestStrips[i];
      int a = AxisLetterCode(strip.AxisCode);
      Check(a);
      Word(strip.AxisCode, BotteroTenths(strip.Depth));
      for (const TFill_Rectangle& r : strip.Rects) {
        if (!r.Used) break;
        Check(a);
        a = AxisLetterCode(r.RectText);
        Rectangle(r, a);
      }
    }
  }

  void Rectangle(const TFill_Rectangle& r, int a) {
    const TPeice& p = r.Peice;
    int columns = 0, rows = 0;
    PlacedGrid(p, columns, rows);
    struct Axis {
      int count;
      double pitch;
    } across{columns, p.PlaceLength}, along{rows, p.PlaceWidth};
    const Axis first = a % 2 == 1 ? across : along;
    const Axis second = a % 2 == 1 ? along : across;
    if (first.count > 1) Word("V", first.count);
    Word(AxisCodeLetter(a), BotteroTenths(first.pitch));
    Check(a);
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

void Bigpeice_BotteroCode(TBigpeice& sheet, const TSpecialShapes& shapes, TMachineOutFlags& flags) {
  TBotteroLine(sheet, shapes, flags).Build();
}

}  // namespace vetrix
