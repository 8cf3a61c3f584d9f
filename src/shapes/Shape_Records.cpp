#include "shapes/Shape_Records.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/Convert.h"
#include "platform/Language.h"
#include "platform/MemoLines.h"
#include "platform/Limits.h"
#include "platform/NumberText.h"
#include "platform/ValueRules.h"
#include "shapes/Geometry.h"
#include "shapes/ShapeBounds.h"
#include "shapes/SplineFlatten.h"

namespace vetrix {

namespace {

constexpr const char* kShapeMarker = "&&&&&&";
constexpr const char* kShapeEnd = "#######";
// Fields of a "*" line are read up to this character of the line.
constexpr int kStarLineLimit = 1000;

// The header reals, in file order.
std::array<double*, 28> HeaderReals(TBrimlight_Shape& s) {
  return {&s.Grinding,    &s.BreakLeft,   &s.BreakBottom,    &s.BreakRight,     &s.BreakTop,
          &s.PosX,        &s.PosAux1,     &s.PosAux2,        &s.PosY,           &s.Reserved[0],
          &s.Reserved[1], &s.Reserved[2], &s.Reserved[3],    &s.Reserved[4],    &s.Reserved[5],
          &s.Scale,       &s.ShiftX,      &s.ShiftY,         &s.MaterialLength, &s.MaterialWidth,
          &s.MaterialArea, &s.OutlineLength, &s.OutlineWidth, &s.OutlineArea,   &s.MinX,
          &s.MaxX,        &s.MaxY,        &s.MinY};
}

// Builds one "*"-separated entity line: the marker, then every value followed by "*".
class TStarLine {
 public:
  explicit TStarLine(const char* marker) : text_(marker) {}
  TStarLine& Int(int n) { return Add(IntLine(n)); }
  // Reals keep every digit that reads back as the same double, as the
  // header's do: an arc comes back from its centre, radius and angles, and a
  // rounded angle moves its ends by the radius times the rounding (0.00005
  // degrees on a radius of 1000 m is 0.9 mm), opening a gap to the element it
  // met; and a value read back other than written is written otherwise the
  // next time.
  TStarLine& Real(double x) { return Add(RoundTripText(x)); }
  TStarLine& Bool(bool b) { return Add(BoolLine(b)); }
  TStarLine& Point(const TPoint_Record& p) { return Real(p.X).Real(p.Y).Real(p.Z); }
  const std::string& Text() const { return text_; }

 private:
  TStarLine& Add(const std::string& v) {
    text_ += v;
    text_ += '*';
    return *this;
  }
  std::string text_;
};

void SaveCircle(const TCircle_Record& c, TSaveMemo& memo) {
  memo.Add(TStarLine("*CIRCLE*").Int(c.Id).Point(c.Centre).Real(c.Radius).Real(c.Diameter).Text());
}

void SaveLine(const TLine_Record& l, TSaveMemo& memo) {
  memo.Add(TStarLine("*LINE*")
               .Int(l.Id)
               .Int(l.StartPoint.Id)
               .Point(l.StartPoint)
               .Int(l.EndPoint.Id)
               .Point(l.EndPoint)
               .Text());
}

void SaveArc(const TCircle_Arc_Record& a, TSaveMemo& memo) {
  memo.Add(TStarLine("*CIRCLEARC*")
               .Int(a.Id)
               .Point(a.Centre)
               .Real(a.Radius)
               .Real(a.Diameter)
               .Real(a.StartDeg)
               .Real(a.EndDeg)
               .Bool(a.Clockwise)
               .Text());
}

void SaveSpline(const TSpline_Record& sp, TSaveMemo& memo) {
  // The rule the run was chosen by follows the id, so that the next opening
  // knows which outline was cut; a curve read without it, and cut now as it
  // was then, is written as read. Readers take the id and pass over the rest.
  TStarLine head("*SPLINE*");
  head.Int(sp.Id);
  if (sp.CutRule != kSplineRuleLocal) head.Int(sp.CutRule);
  memo.Add(head.Text());
  for (const auto& p : sp.FitPoints.Points)
    memo.Add(TStarLine("*SPLINEDATA*").Point(p).Text());
}

void SaveEllipse(const TEllipse_Record& e, TSaveMemo& memo) {
  memo.Add(TStarLine("*ELLIPSE*")
               .Int(e.Id)
               .Point(e.Centre)
               .Point(e.MajorEnd)
               .Real(e.MajorAxis)
               .Real(e.MinorAxis)
               .Real(e.AxisRatio)
               .Real(e.StartRad)
               .Real(e.EndRad)
               .Real(e.RotationRad)
               .Real(e.StartDeg)
               .Real(e.EndDeg)
               .Real(e.RotationDeg)
               .Bool(e.FullTurn)
               .Bool(e.AxisAligned)
               .Text());
}

// The texts the writer gives a value that is no finite number (the extent of
// a shape without elements): read as 0, as they always were, not as damage.
bool WrittenNonFinite(std::string_view text) {
  std::string t;
  for (char c : text)
    if (c != ' ' && c != '\t') t += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return t == "INF" || t == "-INF" || t == "NAN" || t == "-NAN";
}

// Reads the fields of one "*" line in order.
// A number field that holds text but no number is damaged: `damaged` is set,
// and the field reads 0. (A field left empty reads 0, as it always has.)
class TStarReader {
 public:
  TStarReader(std::string_view line, bool& damaged) : line_(line), damaged_(damaged) {}
  const std::string& Text() {
    NextStarField(line_, pos_, field_);
    return field_;
  }
  int Int() { return static_cast<int>(Number(Text(), true)); }
  double Real() { return Number(Text(), false); }
  bool Bool() { return TextToBool(Text()); }
  void Point(TPoint_Record& p) {
    p.X = Real();
    p.Y = Real();
    p.Z = Real();
  }
  // Characters of the line after the position.
  int Remaining() const { return static_cast<int>(line_.size()) - pos_; }
  int Position() const { return pos_; }

 private:
  std::string_view line_;
  bool& damaged_;
  int pos_ = 1;  // 1-based, on the "*" in front of the next field
  std::string field_;

  double Number(const std::string& text, bool whole) {
    if (whole) {
      int n = 0;
      if (TryTextToInt(text, n)) return n;
    } else {
      double v = 0;
      if (TryTextToFloat(text, v)) return v;
    }
    if (!IsBlank(text) && !WrittenNonFinite(text)) damaged_ = true;
    return 0;
  }
  static bool IsBlank(std::string_view s) {
    for (char c : s)
      if (c != ' ' && c != '\t') return false;
    return true;
  }
};

// A header line of a shape as a number; a line with text but no number sets `damaged`.
double HeaderNumber(const std::string& line, bool& damaged) {
  double v = 0;
  if (TryTextToFloat(line, v)) return v;
  if (WrittenNonFinite(line)) return 0;
  for (char c : line)
    if (c != ' ' && c != '\t') damaged = true;
  return 0;
}

std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

void LoadSpline(TBrimlight_Shape& s, TStarReader& r, const TSaveMemo& memo, int& position,
                bool& damaged) {
  TSpline_Record sp;
  sp.Id = r.Int();
  // Without a rule: written before the rule was recorded.
  sp.CutRule = r.Int();
  while (HasNextLine(memo, position)) {
    const std::string& line = memo.Get(position + 1);
    TStarReader d(line, damaged);
    if (UpperAscii(d.Text()) != "SPLINEDATA") break;
    ++position;
    // One line may carry several points, three values each.
    do {
      TPoint_Record p;
      p.X = d.Real();
      p.Y = d.Real();
      d.Real();  // z is not kept: fit points lie in the plane
      p.Id = static_cast<int>(sp.FitPoints.Points.size()) + 1;
      sp.FitPoints.Points.push_back(p);
    } while (d.Remaining() >= 3 && d.Position() < kStarLineLimit);
  }
  BrimlightShape_AddSpline(s, std::move(sp));
}

}  // namespace

void BrimlightShape_SaveEntities(const TBrimlight_Shape& s, TSaveMemo& memo) {
  // Ascending id; an id held by more than one kind is written once, in the order
  // circle, line, arc, spline, ellipse. Points and polylines are never written.
  struct TRef {
    int Id, Kind, Index;
  };
  std::vector<TRef> refs;
  auto collect = [&refs](const auto& v, int kind) {
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i].Id >= 1) refs.push_back({v[i].Id, kind, static_cast<int>(i)});
  };
  collect(s.Circles, 0);
  collect(s.Lines, 1);
  collect(s.Arcs, 2);
  collect(s.Splines, 3);
  collect(s.Ellipses, 4);
  std::stable_sort(refs.begin(), refs.end(), [](const TRef& a, const TRef& b) {
    return a.Id != b.Id ? a.Id < b.Id : a.Kind < b.Kind;
  });
  for (size_t k = 0; k < refs.size(); ++k) {
    const TRef& r = refs[k];
    if (k > 0 && refs[k - 1].Id == r.Id) continue;
    memo.Add(kShapeMarker);
    switch (r.Kind) {
      case 0: SaveCircle(s.Circles[r.Index], memo); break;
      case 1: SaveLine(s.Lines[r.Index], memo); break;
      case 2: SaveArc(s.Arcs[r.Index], memo); break;
      case 3: SaveSpline(s.Splines[r.Index], memo); break;
      default: SaveEllipse(s.Ellipses[r.Index], memo); break;
    }
  }
  memo.Add(kShapeEnd);
}

void BrimlightShapes_SaveToMemo(const TSpecialShapes& shapes, TSaveMemo& memo) {
  for (const auto& p : shapes) {
    if (!p) continue;
    TBrimlight_Shape& s = *p;
    memo.Add(kShapeMarker);
    memo.Add(IntLine(s.Id));
    memo.Add(SingleLineText(s.SourceFile));
    memo.Add(SingleLineText(s.KindName));
    memo.Add(SingleLineText(s.CustomerName));
    memo.Add(SingleLineText(s.ExtraText));
    memo.Add(IntLine(s.Quantity));
    memo.Add(BoolLine(s.Turned));
    for (double* v : HeaderReals(s)) memo.Add(FloatLine(*v));
    BrimlightShape_SaveEntities(s, memo);
  }
  memo.Add(kShapeEnd);
}

namespace {

void LoadEntities(TBrimlight_Shape& s, const TSaveMemo& memo, int& position, bool& damaged) {
  while (HasNextLine(memo, position)) {
    if (NextMemoLine(memo, position) != kShapeMarker) return;
    if (!HasNextLine(memo, position)) return;
    const std::string& line = NextMemoLine(memo, position);
    // A line that is no "*" entity line is passed over.
    if (line.empty() || line[0] != '*') continue;
    TStarReader r(line, damaged);
    const std::string kind = r.Text();
    if (kind == "CIRCLE") {
      TCircle_Record c;
      c.Id = r.Int();
      r.Point(c.Centre);
      c.Radius = r.Real();
      c.Diameter = r.Real();
      BrimlightShape_AddCircle(s, c);
    } else if (kind == "ELLIPSE") {
      TEllipse_Record e;
      e.Id = r.Int();
      r.Point(e.Centre);
      r.Point(e.MajorEnd);
      e.MajorAxis = r.Real();
      e.MinorAxis = r.Real();
      e.AxisRatio = r.Real();
      e.StartRad = r.Real();
      e.EndRad = r.Real();
      e.RotationRad = r.Real();
      e.StartDeg = r.Real();
      e.EndDeg = r.Real();
      e.RotationDeg = r.Real();
      e.FullTurn = r.Bool();
      e.AxisAligned = r.Bool();
      BrimlightShape_AddEllipse(s, e);
    } else if (kind == "LINE") {
      TLine_Record l;
      l.Id = r.Int();
      l.StartPoint.Id = r.Int();
      r.Point(l.StartPoint);
      l.EndPoint.Id = r.Int();
      r.Point(l.EndPoint);
      BrimlightShape_AddLine(s, l);
    } else if (kind == "CIRCLEARC") {
      TCircle_Arc_Record a;
      a.Id = r.Int();
      r.Point(a.Centre);
      a.Radius = r.Real();
      a.Diameter = r.Real();
      a.StartDeg = r.Real();
      a.EndDeg = r.Real();
      a.Clockwise = r.Bool();
      a.StartRad = DegToRad(a.StartDeg);
      a.EndRad = DegToRad(a.EndDeg);
      BrimlightShape_AddArc(s, a);
    } else if (kind == "SPLINE") {
      LoadSpline(s, r, memo, position, damaged);
    }
    // Any other kind: its fields carry nothing the outline keeps.
  }
}

}  // namespace

void BrimlightShape_LoadEntities(TBrimlight_Shape& s, const TSaveMemo& memo, int& position,
                                 bool* damaged) {
  bool found = false;
  LoadEntities(s, memo, position, found);
  if (damaged) *damaged = found;
}

bool BrimlightShapes_LoadFromMemo(TSpecialShapes& shapes, const TSaveMemo& memo, int& position,
                                  const TMachineSettings& machine, std::string* error,
                                  std::vector<TShapeLeftOut>* leftOut, TRecordLayoutFault* layout) {
  TSpecialShapes loaded;
  int place = 0;
  // Given `layout`: the line at `position` is to close a shape or the
  // section; another is named after shape `record` (`ended`: the file ends
  // before that line), and the read ends.
  auto strays = [&](int record, bool ended) {
    const std::string& line = memo.Get(position);
    if (!layout || line == kShapeEnd) return false;
    NameRecordLayoutFault(layout, record, position + 1, line, ended);
    BrimlightShapes_FreeAll(loaded);
    return true;
  };
  bool closed = false;  // the section's end line was read
  while (HasNextLine(memo, position)) {
    if (NextMemoLine(memo, position) != kShapeMarker) {
      if (strays(place, false)) return false;
      closed = true;
      break;
    }
    ++place;
    auto s = std::make_unique<TBrimlight_Shape>();
    bool damaged = false;
    s->Id = TextToInt(NextMemoLine(memo, position));
    s->SourceFile = NextMemoLine(memo, position);
    s->KindName = NextMemoLine(memo, position);
    s->CustomerName = NextMemoLine(memo, position);
    s->ExtraText = NextMemoLine(memo, position);
    s->Quantity = TextToInt(NextMemoLine(memo, position));
    s->Turned = TextToBool(NextMemoLine(memo, position));
    for (double* v : HeaderReals(*s)) *v = HeaderNumber(NextMemoLine(memo, position), damaged);
    // Break-off edges below zero are no values: read as unreadable ones. A
    // grinding below zero (inwards) is the shape's as designed and stays.
    for (double* v : {&s->BreakLeft, &s->BreakBottom, &s->BreakRight, &s->BreakTop})
      if (*v < 0) *v = 0;
    bool entitiesDamaged = false;
    BrimlightShape_LoadEntities(*s, memo, position, &entitiesDamaged);
    if (strays(place, !HasNextLine(memo, position))) return false;
    // A number that does not read would stand as 0 and give another outline
    // than the one saved: the shape is left out as one beyond the bounds is.
    std::string fault;
    if (damaged || entitiesDamaged)
      fault = "异形图形中有无法读取的数值：" +
              (s->KindName.empty() ? std::to_string(s->Id) : s->KindName);
    if (fault.empty()) fault = BrimlightShape_CheckBounds(*s);
    if (fault.empty() && !CountInBounds(s->Quantity))
      fault = "异形图形的数量超出范围（0 到 " + std::to_string(kMaxCount) + "）：" + s->KindName;
    if (!fault.empty() && leftOut) {
      leftOut->push_back({s->Id, fault});
      continue;
    }
    if (!fault.empty()) {
      if (error) *error = fault;
      BrimlightShapes_FreeAll(loaded);
      return false;
    }
    // An arc's direction field is the file's: nothing but the writer reads
    // it (the cut chain sets its own on the copies it prepares), and a file
    // of an earlier version holds the direction a run gave it. It is kept as
    // read, so that saving with no edit writes the same bytes.
    std::vector<bool> clockwise;
    for (const TCircle_Arc_Record& a : s->Arcs) clockwise.push_back(a.Clockwise);
    const double savedLength = s->MaterialLength, savedWidth = s->MaterialWidth;
    BrimlightShape_Normalize(*s, machine);
    if (!s->Splines.empty())
      s->GrownOnOpening = {std::max(0.0, s->MaterialLength - savedLength),
                           std::max(0.0, s->MaterialWidth - savedWidth)};
    for (std::size_t i = 0; i < clockwise.size() && i < s->Arcs.size(); ++i) s->Arcs[i].Clockwise = clockwise[i];
    loaded.push_back(std::move(s));
  }
  // A section that ends with the file after a shape, before its end line,
  // may have lost shapes that followed.
  if (layout && !closed && place > 0) {
    NameListCutShort(layout, place, memo.Count());
    BrimlightShapes_FreeAll(loaded);
    return false;
  }
  BrimlightShapes_FreeAll(shapes);
  shapes = std::move(loaded);
  return true;
}

std::vector<TCurveRecut> BrimlightShapes_RecutCurves(TSpecialShapes& shapes,
                                                    const TMachineSettings& machine) {
  std::vector<TCurveRecut> out;
  const double step = Spline_MachineStep(machine);
  for (const auto& p : shapes) {
    if (!p) continue;
    double moved = 0;
    std::vector<TSpline_Record*> recut;
    for (TSpline_Record& sp : p->Splines) {
      if (sp.CutRule >= kSplineCutRule || sp.FitPoints.Points.size() < 2) continue;
      const TPointRun& fit = sp.FitPoints.Points;
      TPointRun now;
      Spline_FlattenByRule(fit, now, step, kSplineCutRule);
      // A file without the record was written under either earlier rule.
      double far = 0;
      for (int rule = sp.CutRule; rule <= (sp.CutRule == kSplineRuleLocal ? kSplineRuleNearTenth
                                                                          : sp.CutRule);
           ++rule) {
        TPointRun then;
        Spline_FlattenByRule(fit, then, step, rule);
        far = std::max(far, Spline_RunDistance(then, now));
      }
      if (far > kNarrowestCutMm) {
        moved = std::max(moved, far);
        recut.push_back(&sp);
      }
    }
    for (TSpline_Record* sp : recut) sp->CutRule = kSplineCutRule;
    if (recut.empty()) continue;
    out.push_back({p->Id, p->KindName.empty() ? std::to_string(p->Id) : p->KindName, moved});
  }
  return out;
}

TXY BrimlightShape_GlassOfTypedPoints(TBrimlight_Shape& s, const TMachineSettings& machine) {
  // The other elements by their exact extent, the curves by their points.
  std::vector<TSpline_Record> splines = std::move(s.Splines);
  s.Splines.clear();
  TBrimlightExtent x = BrimlightShape_ExactExtent(s, machine);
  s.Splines = std::move(splines);
  for (const TSpline_Record& sp : s.Splines)
    for (const TPoint_Record& p : sp.FitPoints.Points) {
      x.MinX = std::min(x.MinX, p.X), x.MaxX = std::max(x.MaxX, p.X);
      x.MinY = std::min(x.MinY, p.Y), x.MaxY = std::max(x.MaxY, p.Y);
    }
  auto span = [](double low, double high) { return high > low ? high - low : 0.0; };
  return {span(x.MinX, x.MaxX) + s.BreakLeft + s.BreakRight,
          span(x.MinY, x.MaxY) + s.BreakBottom + s.BreakTop};
}

bool BrimlightShape_OutgrowsPlace(TBrimlight_Shape& s, const TMachineSettings& machine,
                                  double placeLength, double placeWidth, TXY& needs) {
  if (s.Splines.empty()) return false;
  const TXY typed = BrimlightShape_GlassOfTypedPoints(s, machine);
  const double length = HeldSize(s.MaterialLength), width = HeldSize(s.MaterialWidth);
  auto outgrows = [](double now, double placed, double points, double grown) {
    return now > placed + kNarrowestCutMm && (now > points + kNarrowestCutMm || grown > kNarrowestCutMm);
  };
  if (!outgrows(length, placeLength, typed.X, s.GrownOnOpening.X) &&
      !outgrows(width, placeWidth, typed.Y, s.GrownOnOpening.Y))
    return false;
  needs = {std::max(placeLength, length), std::max(placeWidth, width)};
  return true;
}

std::string OutgrownShapeLine(const TBrimlight_Shape& s, const std::string& where,
                              double placeLength, double placeWidth) {
  return "图形 " + std::to_string(s.Id) + "（" + (s.KindName.empty() ? std::to_string(s.Id) : s.KindName) +
         "）的切割线超出" + where + " " + FloatToText(placeLength) + " × " + FloatToText(placeWidth);
}

std::string CurveRecutText(const std::vector<TCurveRecut>& recut,
                           const std::vector<std::string>& outgrown,
                           const std::string& outgrownHeading) {
  std::string s;
  for (const TCurveRecut& r : recut)
    if (r.Moved > 0)
      s += "\n图形 " + std::to_string(r.Id) + "（" + r.Name + "）的切割线与保存时最多相差 " +
           FloatToText(RoundTo(r.Moved, 2)) + " mm";
  const bool recutNamed = !s.empty();
  for (const std::string& line : outgrown) s += "\n" + line;
  if (s.empty()) return s;
  if (!recutNamed) return outgrownHeading + s;
  return "本版本按输入点切割自由曲线的方式与保存此文件的版本不同，请核对以下异形图形后再优化或输出：" + s;
}

}  // namespace vetrix
