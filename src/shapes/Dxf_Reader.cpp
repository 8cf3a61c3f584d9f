#include "shapes/Dxf_Reader.h"

#include <initializer_list>
#include <numbers>
#include <string>
#include <string_view>

#include "platform/Convert.h"
#include "shapes/EllipseGeometry.h"
#include "shapes/Geometry.h"
#include "shapes/ShapeBounds.h"

namespace vetrix {

namespace {

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A group-code line of code 0: it opens the next entity (or section end).
bool IsCodeZero(std::string_view line) { return Trimmed(line) == "0"; }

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
  bool Directly(std::string_view code) {
    int c = pos_ + 1;
    if (c < m_.Count() && m_.Get(c) == code) {
      pos_ = c;
      return true;
    }
    return false;
  }
  // Skips code/value pairs forward to the first of the codes; stays at the
  // entity's end when none follows.
  bool SkipTo(std::initializer_list<std::string_view> codes) {
    while (!AtEntityEnd()) {
      const std::string& line = m_.Get(pos_ + 1);
      for (std::string_view code : codes)
        if (line == code) {
          ++pos_;
          return true;
        }
      // Skip the code and its value; a code without value leaves the position on it.
      pos_ = pos_ + 2 < m_.Count() ? pos_ + 2 : pos_ + 1;
    }
    return false;
  }
  bool SkipTo(std::string_view code) { return SkipTo({code}); }
  // The value after the code the position stands on; false when the lines ran out.
  bool Value(double& v) {
    if (pos_ + 1 >= m_.Count()) return false;
    v = TextToFloat(m_.Get(++pos_));
    return true;
  }
  bool Value(int& v) {
    if (pos_ + 1 >= m_.Count()) return false;
    v = TextToInt(m_.Get(++pos_));
    return true;
  }
  // A code directly after the position and its value.
  TStep Direct(std::string_view code, double& v) {
    if (pos_ + 1 >= m_.Count()) return TStep::NoLines;
    if (!Directly(code)) return TStep::Missing;
    return Value(v) ? TStep::Ok : TStep::NoLines;
  }
  // Codes that must follow one after the other, each directly after the previous value.
  TStep DirectGroup(std::initializer_list<std::string_view> codes, double* out) {
    for (std::string_view code : codes) {
      TStep step = Direct(code, *out++);
      if (step != TStep::Ok) return step;
    }
    return TStep::Ok;
  }
  // The code the position stands on.
  bool On(std::string_view code) const { return m_.Get(pos_) == code; }

 private:
  const TSaveMemo& m_;
  int& pos_;
};

// Reads a point list of x codes with their y and z codes following directly
// (10/20/30 or 11/21/31); the position stands on the first x code. False when the
// lines ran out inside a point; a missing y or z code ends the list.
bool ReadPointList(TDxfCursor& k, std::string_view xCode, std::string_view yCode,
                   std::string_view zCode, std::vector<TPoint_Record>& points) {
  while (k.On(xCode)) {
    TPoint_Record p;
    if (!k.Value(p.X)) return false;
    points.push_back(p);
    TStep step = k.Direct(yCode, points.back().Y);
    if (step == TStep::NoLines) return false;
    if (step == TStep::Missing) return true;
    step = k.Direct(zCode, points.back().Z);
    if (step == TStep::NoLines) return false;
    if (step == TStep::Missing) return true;
    if (!k.Directly(xCode)) return true;
  }
  return true;
}

}  // namespace

bool BrimlightShape_ReadDxfLine(TBrimlight_Shape& s, const TSaveMemo& memo, int& position) {
  TDxfCursor k(memo, position);
  if (!k.SkipTo(" 10")) return false;
  bool added = false;
  for (;;) {
    double v[6] = {};
    if (!k.Value(v[0])) return added;
    if (k.DirectGroup({" 20", " 30", " 11", " 21", " 31"}, v + 1) != TStep::Ok) return added;
    TLine_Record l;
    l.StartPoint = {0, v[0], v[1], v[2]};
    l.EndPoint = {0, v[3], v[4], v[5]};
    BrimlightShape_AddLine(s, l);
    added = true;
    if (!k.Directly(" 10")) return added;
  }
}

bool BrimlightShape_ReadDxfCircle(TBrimlight_Shape& s, const TSaveMemo& memo, int& position) {
  TDxfCursor k(memo, position);
  if (!k.SkipTo(" 10")) return false;
  bool added = false;
  for (;;) {
    double v[4] = {};
    if (!k.Value(v[0])) return added;
    if (k.DirectGroup({" 20", " 30", " 40"}, v + 1) != TStep::Ok) return added;
    TCircle_Record c;
    c.Centre = {0, v[0], v[1], v[2]};
    c.Radius = v[3];
    c.Diameter = 2 * c.Radius;
    BrimlightShape_AddCircle(s, c);
    added = true;
    if (!k.Directly(" 10")) return added;
  }
}

bool BrimlightShape_ReadDxfArc(TBrimlight_Shape& s, const TSaveMemo& memo, int& position) {
  TDxfCursor k(memo, position);
  if (!k.SkipTo(" 10")) return false;
  bool added = false;
  for (;;) {
    double v[4] = {};
    if (!k.Value(v[0])) return added;
    if (k.DirectGroup({" 20", " 30", " 40"}, v + 1) != TStep::Ok) return added;
    double start = 0, end = 0;
    if (!k.SkipTo(" 50") || !k.Value(start)) return added;
    if (k.Direct(" 51", end) != TStep::Ok) return added;
    TCircle_Arc_Record a;
    a.Centre = {0, v[0], v[1], v[2]};
    a.Radius = v[3];
    a.Diameter = 2 * a.Radius;
    // Arcs run counter-clockwise from start to end; one crossing 0 degrees starts below 0.
    if (end < start) start -= 360;
    a.StartDeg = start;
    a.StartRad = DegToRad(start);
    a.EndDeg = end;
    a.EndRad = DegToRad(end);
    BrimlightShape_AddArc(s, a);
    added = true;
    if (!k.Directly(" 10")) return added;
  }
}

bool BrimlightShape_ReadDxfEllipse(TBrimlight_Shape& s, const TSaveMemo& memo, int& position) {
  TDxfCursor k(memo, position);
  if (!k.SkipTo(" 10")) return false;
  double v[6] = {};
  if (!k.Value(v[0])) return false;
  if (k.DirectGroup({" 20", " 30", " 11", " 21", " 31"}, v + 1) != TStep::Ok) return false;
  double ratio = 0, p[2] = {};
  if (!k.SkipTo(" 40") || !k.Value(ratio)) return false;
  if (k.DirectGroup({" 41", " 42"}, p) != TStep::Ok) return false;
  TEllipse_Record e;
  e.Centre = {0, v[0], v[1], v[2]};
  e.MajorEnd = {0, v[3], v[4], v[5]};
  e.AxisRatio = ratio;
  // Turning both the parameters and the axis angle by half a turn describes the
  // same points as the drawing.
  e.StartRad = p[0] - std::numbers::pi;
  e.EndRad = p[1] - std::numbers::pi;
  EllipseArc_Setup(e);
  BrimlightShape_AddEllipse(s, e);
  return true;
}

bool BrimlightShape_ReadDxfPolyline(TBrimlight_Shape& s, const TSaveMemo& memo, int& position) {
  TDxfCursor k(memo, position);
  TLWPOLYLINE_Record pl;
  int flags = 0;
  if (!k.SkipTo(" 90") || !k.Value(pl.VertexCount)) return false;
  if (!k.SkipTo(" 70") || !k.Value(flags)) return false;
  // Bit 1 closes the polyline; other bits (such as 128, line-type generation) do not open it.
  pl.Closed = (flags & 1) != 0;
  if (!k.SkipTo(" 10")) return false;
  while (k.On(" 10")) {
    TPoint_Record v;
    if (!k.Value(v.X)) return false;
    pl.Vertices.push_back(v);
    TStep step = k.Direct(" 20", pl.Vertices.back().Y);
    if (step == TStep::NoLines) return false;
    if (step == TStep::Missing) break;
    // A bulge or width code after a vertex ends the list there.
    if (!k.Directly(" 10")) break;
  }
  BrimlightShape_AddPolyline(s, pl);
  return true;
}

bool BrimlightShape_ReadDxfSpline(TBrimlight_Shape& s, const TSaveMemo& memo, int& position) {
  TDxfCursor k(memo, position);
  TSpline_Record sp;
  if (!k.SkipTo(" 73") || !k.Value(sp.ControlPointCount)) return false;
  if (!k.SkipTo(" 74") || !k.Value(sp.FitPointCount)) return false;
  // Control points (10) come before fit points (11); many programs write a curve
  // by its fit points alone.
  if (!k.SkipTo({" 10", " 11"})) return false;
  if (k.On(" 10")) {
    if (!ReadPointList(k, " 10", " 20", " 30", sp.ControlPoints.Points)) return false;
    if (k.SkipTo(" 11") && !ReadPointList(k, " 11", " 21", " 31", sp.FitPoints.Points))
      return false;
  } else if (!ReadPointList(k, " 11", " 21", " 31", sp.FitPoints.Points)) {
    return false;
  }
  BrimlightShape_AddSpline(s, std::move(sp));
  return true;
}

void BrimlightShape_PolylinesToLines(TBrimlight_Shape& s) {
  std::vector<TLWPOLYLINE_Record> polylines = std::move(s.Polylines);
  s.Polylines.clear();
  for (const auto& p : polylines) {
    const auto& v = p.Vertices;
    TLine_Record l;
    for (size_t i = 0; i + 1 < v.size(); ++i) {
      l.StartPoint = v[i];
      l.EndPoint = v[i + 1];
      BrimlightShape_AddLine(s, l);
    }
    if (p.Closed && v.size() >= 2) {
      l.StartPoint = v.back();
      l.EndPoint = v.front();
      BrimlightShape_AddLine(s, l);
    }
  }
}

void BrimlightShape_ReadDxfLines(TBrimlight_Shape& s, const TSaveMemo& memo) {
  s.NextEntityId = 0;
  // An entity name counts only as the value of a group code 0; the same word as a
  // layer, block or text value starts nothing.
  for (int i = 1; i < memo.Count(); ++i) {
    if (!IsCodeZero(memo.Get(i - 1))) continue;
    const std::string& name = memo.Get(i);
    if (name == "LINE")
      BrimlightShape_ReadDxfLine(s, memo, i);
    else if (name == "CIRCLE")
      BrimlightShape_ReadDxfCircle(s, memo, i);
    else if (name == "ARC")
      BrimlightShape_ReadDxfArc(s, memo, i);
    else if (name == "ELLIPSE")
      BrimlightShape_ReadDxfEllipse(s, memo, i);
    else if (name == "LWPOLYLINE")
      BrimlightShape_ReadDxfPolyline(s, memo, i);
    else if (name == "SPLINE")
      BrimlightShape_ReadDxfSpline(s, memo, i);
  }
  BrimlightShape_PolylinesToLines(s);
}

bool BrimlightShape_ReadDxf(TBrimlight_Shape& s, TSaveMemo& memo, std::string* error) {
  memo.Clear();
  if (!memo.LoadFromFile(s.SourceFile)) return false;
  BrimlightShape_ReadDxfLines(s, memo);
  std::string fault = BrimlightShape_CheckBounds(s);
  if (fault.empty()) return true;
  if (error) *error = fault;
  return false;
}

}  // namespace vetrix
