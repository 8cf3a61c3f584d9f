#pragma once
// What the parts of the DXF reader share: the group-code lines, the walk over
// an entity's pairs, the elements every entity kind adds, the blocks and layers
// of a drawing and the clean-up after reading. Nothing outside the reader uses it.
#include <algorithm>
#include <climits>
#include <initializer_list>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Convert.h"
#include "platform/SaveMemo.h"
#include "shapes/Brimlight_Shape.h"
#include "shapes/Dxf_Reader.h"
#include "shapes/Geometry.h"

namespace vetrix::dxf_read {

inline constexpr double kPi = std::numbers::pi;
inline constexpr int kNoCode = INT_MIN;

// Numbers of a drawing are bounded as they are read: no drawing unit makes a
// glass of 1e12 units, and a larger value (or 1e300) would overflow the counts
// and cells that later steps derive from coordinates. A drawing holding one is
// refused by its extent.
inline constexpr double kMaxDxfValue = 1e12;

inline double DxfFloat(std::string_view text) {
  return std::clamp(TextToFloat(text), -kMaxDxfValue, kMaxDxfValue);
}

inline std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The number of a group-code line, whatever its padding (" 10", "10", "  10");
// kNoCode when the line holds no whole number.
inline int CodeOf(std::string_view line) {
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
inline bool IsCodeZero(std::string_view line) { return CodeOf(line) == 0; }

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
bool EntityValue(const TSaveMemo& m, int pos, int code, std::string& value);

// Where the drawing plane of an entity faces, by its extrusion (210/220/230).
enum class TFacing { Up, Down, Tilted };
TFacing EntityFacing(const TSaveMemo& m, int pos);
// The entity lies in paper space (67 = 1).
bool InPaperSpace(const TSaveMemo& m, int pos);

// Adds an arc running counter-clockwise from `start` to `end` degrees.
void AddDxfArc(TBrimlight_Shape& s, const TPoint_Record& centre, double radius, double start,
               double end);
// Adds an ellipse as a drawing defines it: centre, end of the major axis
// relative to the centre, axis ratio and parameters running counter-clockwise.
void AddDxfEllipse(TBrimlight_Shape& s, const TPoint_Record& centre, const TPoint_Record& major,
                   double ratio, double p0, double p1);
// The ellipse record back in the drawing's terms (major end, parameters).
void EllipseParameters(const TEllipse_Record& e, double& p0, double& p1);
// A point of an ellipse record at drawing parameter p.
TXY EllipsePoint(const TEllipse_Record& e, double p);

// Millimetres per unit of $INSUNITS, with the unit's name.
struct TUnit {
  int Code;
  double Millimetres;
  const char* Name;
};
// The unit of a $INSUNITS code; nullptr for a code that names no length the
// plants could use.
const TUnit* FindUnit(int code);
// $INSUNITS of the header; 0 when the drawing names none.
int DrawingUnits(const TSaveMemo& m);
// Multiplies every coordinate and size of the shape by k.
void ScaleShape(TBrimlight_Shape& s, double k);
// Removes circles, arcs and ellipses of no size; returns how many.
int DropZeroSize(TBrimlight_Shape& s);
// Removes closed elements drawn again in the same place; returns how many.
int DropDuplicates(TBrimlight_Shape& s);
// Cuts back line ends drawn a little past their corner; returns how many.
int TrimOverruns(TBrimlight_Shape& s);
// Contours whose ends do not meet.
int CountOpenContours(const TBrimlight_Shape& s);

// How what lies on a layer shows, as CAD programs draw and plot it: drawn;
// off (not drawn, though a block placed on it still draws what lies on
// layers of its own); frozen (nothing on it drawn, nor anything of a block
// placed on it); or drawn on screen but never plotted (layer Defpoints).
enum class TLayerShow { Shown, Off, Frozen, NotPlotted };

// A block's entities are read once for each way the layer it is placed on
// shows (Shown, Off, NotPlotted): what lies on its layer 0 takes that layer.
inline constexpr int kInsertLayerShows = 3;

// A block definition: where its entities stand and its base point.
struct TBlockDef {
  int First = 0, Last = 0;  // lines of its entities' names, Last excluded
  double BaseX = 0, BaseY = 0;
  // Its entities once read (polylines turned), for each way the INSERT's layer shows.
  std::unique_ptr<TBrimlight_Shape> Read[kInsertLayerShows];
  // Ids in Read of each polyline's sides, in order.
  std::vector<std::vector<int>> InOrder[kInsertLayerShows];
  bool Reading = false;                    // being read: an INSERT of it inside is a loop
};

struct TReadContext {
  const TSaveMemo& memo;
  TDxfReport& report;
  std::map<std::string, TBlockDef> blocks;
  std::set<std::string> offLayers;     // by LayerKey
  std::set<std::string> unplottedLayers;  // set not to plot (group 290 = 0), by LayerKey
  std::set<std::string> frozenLayers;  // by LayerKey
  std::map<std::string, int> blockUnits;  // $INSUNITS codes of the block records, by block name
  int drawingUnits = 0;                   // $INSUNITS of the drawing
  double unitMm = 1;                      // millimetres of a drawing unit as the drawing is read
};

// Records the layers that are off or frozen, and the units of the block records.
void IndexLayers(TReadContext& ctx);
// How the entity at `pos` shows by its layer. An entity on layer 0 inside a
// block takes the layer of the INSERT placing it (`insertLayer`, as that
// INSERT showed it; empty outside blocks). The layer it shows by goes into
// `layer`, as the drawing names it.
TLayerShow EntityLayer(const TReadContext& ctx, int pos, const std::string& insertLayer,
                       std::string& layer);
// Records the blocks of the BLOCKS section by name.
void IndexBlocks(TReadContext& ctx);
// A block placed by an INSERT (also a rectangular array of it) on `layer`,
// which shows as `show` (never Frozen); `position` left on the last line of
// the INSERT. The ids of the placed polylines' sides go into `inOrder`, a
// list for each.
bool ReadInsert(TBrimlight_Shape& s, TReadContext& ctx, int& position, int depth,
                std::vector<std::vector<int>>& inOrder, const std::string& layer,
                TLayerShow show);
// Reads the entities whose names stand on lines from..to (to excluded) into s;
// `topLevel` walks the sections of a whole drawing, otherwise a block's entities
// placed on `insertLayer`. `inOrder` gets the ids of the sides of the polylines
// that placed blocks hold (the range's own polylines are turned later, by
// BrimlightShape_PolylinesToLines).
void ReadRange(TBrimlight_Shape& s, TReadContext& ctx, int from, int to, bool topLevel,
               int depth, std::vector<std::vector<int>>& inOrder,
               const std::string& insertLayer = "");

}  // namespace vetrix::dxf_read
