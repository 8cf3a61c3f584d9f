// A simulated day at the shape dialogs: operators type outlines through points
// as they come from a drawing, a template or a digitiser (circles and ovals
// through 3 to 12 points at uneven or even spacing, arches and waves over a
// pane, outlines digitised with noise), rectangles with notches or chamfers
// that nearly, exactly or more than use up a side, ground or not, and
// trapezoids ground by -3 to 5 mm on glass with break-off edges, every dialog
// of the shape library with the sizes it opens with scaled, on random edges,
// unground and ground by -3 to 5 mm, sectors ganged in a row or fanned (the
// dialog that gangs them found by its 组拼方向 box), DXF drawings of panes (rectangles,
// polygons, panes under an arc, panes with round holes, two panes sharing a
// side drawn with each, a hair apart or up to a millimetre over, the second
// lower, or curved, or with every side drawn once; a pane of LINEs run 0.05
// to 10 mm past its corners; a fanlight of LINEs and ARCs whose ring segments
// draw parts of the half disc's arc again; two panes sharing an arc each
// draws as a polyline of 8 to 128 segments), half of them turned by any
// angle, written by ezdxf and
// read through the import dialog; copies of a triangle, trapezoid or
// parallelogram ganged in their dialogs; add them to the order, and save,
// open and save again the work sheet, or save it as the version before the
// rule a free curve is cut by was recorded wrote it (digitised outlines,
// whose cut this version moves by a few tenths) and open that, or open a
// result file of four free curves that version wrote. After every step,
// by what holds of glass whatever the program's own rules (judged by shapely
// and the circle's formula, one python run for a day's shapes): a shape whose
// glass is one valid piece is taken, and its cut outline is one valid ring
// that lies inside the glass its order row holds, its elements meeting at
// every join within the thousandth its ends are kept to; it holds the finished
// piece grown by the size of its grinding on every edge, whatever its sign
// (for the library's shapes, the outline its dialog cuts unground);
// drawings of panes are ordered on the glass their corners take, and what
// two panes share is cut once in the comma-separated NC and the G-code
// programs (read back);
// ganged sectors and copies are cut as many as the count field shows after the add,
// a row on no more glass than its sectors or copies side by side; sectors
// ganged on more glass than the same sectors ordered one by one (one added
// alone after the gang) are told so by their dialog, and on less are not; a work
// sheet of the earlier version opens with every free curve cut as it was
// saved or named with how far it moved, on an order row that holds it, and so
// does its result file, naming every piece whose cut outgrows its place; a
// circle typed through six or more evenly spaced points is cut round within
// 1 % of its radius; what is refused is refused for a true reason; a work
// sheet opened and saved again is the same bytes.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <numbers>
#include <sstream>

#include "common/CurveJudge.h"
#include "common/EarlierFreeCurves.h"
#include "common/FileBytes.h"
#include "common/GcodeReplay.h"
#include "common/SimulatedDay.h"
#include "machine/MachineSheets.h"
#include "machine/PathFormats.h"
#include "platform/Sink.h"
#include "platform/Limits.h"
#include "results/ResultRun.h"
#include "results/Result_File.h"
#include "shapebuild/RectangleCutAngle_Cad.h"
#include "shapes/OutlinePreparation.h"
#include "shapes/SplineFlatten.h"
#include "shapedialogs/AllDialogs.h"
#include "shapedialogs/CadEchelon.h"
#include "shapedialogs/CadEllipse.h"
#include "shapedialogs/CadGridContours.h"
#include "shapedialogs/CadRectangleCorners.h"
#include "shapedialogs/DialogFixture.h"
#include "shapedialogs/GroundOutline.h"
#include "shapedialogs/ShapeEntry.h"
#include "shapedialogs/ImportGraph.h"

namespace vetrix::test {
namespace {

constexpr double kPi = std::numbers::pi;

double Value(const std::string& s) { return std::stod(s); }

struct ShapeAction {
  enum Kind {
    Circle, Oval, Arch, Wave, Digitised, Notches, Chamfers, Trapezoid, Ellipse, Builder, Ganged, Drawing,
    SaveOpenSave, EarlierSheet, EarlierResult
  } kind = SaveOpenSave;
  std::vector<std::pair<std::string, std::string>> points;  // typed, in order
  DescribedCurve glass;
  double width = 0, height = 0;  // arch, wave: the pane under the curve
  double tolerance = 0;          // how far the cut run may lie from the glass
  // Notches, chamfers: a length x width rectangle with its two bottom corners
  // cut off (w1 x h1 on the left, w2 x h2 on the right), ground by `grinding`.
  double w1 = 0, h1 = 0, w2 = 0, h2 = 0, grinding = 0;
  bool overSide = false;  // the corners are wider than the side by more than a cut
  // A circle through points evenly spaced round it.
  bool even = false;
  // Trapezoids: right-angled (left side upright) or symmetric; top and base
  // (w1, w2), height (h1), break-off edges left, bottom, right, top.
  bool rightAngled = false;
  double edges[4] = {0, 0, 0, 0};
  // Ellipses: the axes (w1 across, w2 up before the turn), the turn in
  // degrees (h1), laid upright (`rightAngled`: 竖向).
  // Builder: the dialog of the shape library (its place in kAllShapeDialogs)
  // whose shape is typed with every size field it opens with scaled by
  // `scale`, break-off edges `edges` and grinding `grinding`.
  int builder = 0;
  double scale = 1;
  // Ganged: sectors ganged on one glass in the dialog `builder` that gangs
  // them: radius (h1), angle in degrees (w1), count (w2), spacing (h2), laid
  // by the direction radio `direction` of its 组拼方向 box (in its order).
  // Copies ganged in another dialog of the 组拼 box (triangles, trapezoids,
  // parallelograms): the shape of its way `way` (its radio buttons outside
  // any box, in their order) with the sizes it opens with times `scale`,
  // count (w2), spacing (h2), laid by the radio `direction` of its 组拼方向
  // box where it has one.
  int direction = 0;
  int way = 0;
  // Drawing: a DXF drawing of one pane (a rectangle, a polygon, a pane under
  // an arc, a rectangle with round holes), its entities as written: "L x1 y1
  // x2 y2", "A cx cy r from to" (degrees, anticlockwise), "C cx cy r", "P x y
  // x y ..." (a closed polyline); read through the import dialog on edges
  // `edges`.
  std::vector<std::string> drawn;
  bool holes = false;
  // Two panes side by side (or three, where two lines part them): the glass
  // they take together.
  bool twoPanes = false;
  int panes = 2;
  double twoLength = 0, twoWidth = 0;
  // A pane of LINEs run past its corners: how many line ends run past, and
  // the glass the pane takes (twoLength x twoWidth).
  int overruns = 0;
  double turn = 0;  // degrees the drawing is turned by in CAD
};

// The narrowest strip a table cuts: corners that leave less of a side use it up.
constexpr double kNarrowestCut = 0.05;
// How far the glass may lie from where it must: the narrowest cut.
constexpr double kCutTolerance = 0.05;
// A circle typed through this many evenly spaced points or more is cut round
// within this share of its radius.
constexpr int kRoundFromPoints = 6;
constexpr double kRoundShare = 0.01;

const char* KindName(ShapeAction::Kind k) {
  switch (k) {
    case ShapeAction::Circle: return "a circle";
    case ShapeAction::Oval: return "an oval";
    case ShapeAction::Arch: return "an arched pane";
    case ShapeAction::Wave: return "a pane with a waved top";
    case ShapeAction::Digitised: return "a digitised outline";
    case ShapeAction::Notches: return "a rectangle with two notches";
    case ShapeAction::Chamfers: return "a rectangle with two chamfers";
    case ShapeAction::Trapezoid: return "a trapezoid";
    case ShapeAction::Ellipse: return "an ellipse";
    case ShapeAction::Builder: return "a shape of the library";
    case ShapeAction::Ganged: return "ganged sectors";
    case ShapeAction::Drawing: return "a DXF drawing";
    case ShapeAction::SaveOpenSave: return "save";
    case ShapeAction::EarlierSheet: return "a digitised outline";
    case ShapeAction::EarlierResult: return "a result file of the earlier version";
  }
  return "";
}

// How far the cut run of a curve typed through points may lie from the glass
// the points describe, as a share of the longest stretch between two typed
// points: the spline through four or more points spread round the curve keeps
// within a tenth of a stretch of it (through three, within a seventh), and the
// local run is cut as it always was only within a tenth of a stretch of that
// spline. A run bulging a quarter of a stretch, as the local run does through
// five points round a circle, is beyond this.
constexpr double kStretchShare = 0.2;
constexpr double kStretchShareOfThree = 0.25;

double Longest(const ShapeAction& a) {
  double l = 0;
  for (size_t i = 1; i < a.points.size(); ++i)
    l = std::max(l, std::hypot(Value(a.points[i].first) - Value(a.points[i - 1].first),
                               Value(a.points[i].second) - Value(a.points[i - 1].second)));
  return l;
}

// The reach allowed a curve's cut run: its share of the longest stretch.
double Reach(const ShapeAction& a) {
  const bool closed = a.points.size() > 1 && a.points.front() == a.points.back();
  const size_t distinct = a.points.size() - (closed ? 1 : 0);
  return (distinct <= 3 ? kStretchShareOfThree : kStretchShare) * Longest(a);
}

// Angles around a full turn, `n` of them, each off even spacing by up to `off`
// of a step.
std::vector<double> UnevenTurn(std::mt19937_64& rng, int n, double off) {
  std::uniform_real_distribution<double> u(-1, 1), start(0, 2 * kPi);
  const double s = start(rng), step = 2 * kPi / n;
  std::vector<double> a;
  for (int i = 0; i < n; ++i) a.push_back(s + step * (i + off * u(rng)));
  return a;
}

// The library's dialogs as the day knows them, in the order of
// kAllShapeDialogs: their object names and which are drawn from tables of
// points.
struct DialogKinds {
  std::vector<std::string> names;
  std::vector<bool> tables;
};
const DialogKinds& Dialogs() {
  static const DialogKinds kinds = [] {
    DialogKinds k;
    ShapeDialogProgram p;
    p.Start();
    for (TShapeDialogMaker make : kAllShapeDialogs) {
      const std::unique_ptr<TShapeDialog> d = make(p.context);
      k.names.push_back(d->objectName().toStdString());
      k.tables.push_back(!d->findChildren<TShapeGrid*>().isEmpty());
    }
    return k;
  }();
  return kinds;
}
const std::vector<std::string>& DialogNames() { return Dialogs().names; }

// The dialogs a day plays: every one of the library that builds its shape from
// its own fields. The import dialog reads a drawing (played as drawings); the
// dialogs drawn from tables open with sample rows, not a shape, and their free
// curves are played as typed curves.
const std::vector<int>& PlayedDialogs() {
  static const std::vector<int> played = [] {
    std::vector<int> p;
    for (size_t i = 0; i < DialogNames().size(); ++i)
      if (DialogNames()[i] != "ImportGraph" && !Dialogs().tables[i]) p.push_back(static_cast<int>(i));
    return p;
  }();
  return played;
}

// The played dialogs that gang sectors: a 组拼 box and a 组拼方向 box whose
// ways include fanning round one centre (旋转).
const std::vector<int>& SectorGangDialogs() {
  static const std::vector<int> found = [] {
    std::vector<int> f;
    ShapeDialogProgram p;
    p.Start();
    for (int i : PlayedDialogs()) {
      const std::unique_ptr<TShapeDialog> d = kAllShapeDialogs[i](p.context);
      const std::vector<QRadioButton*> ways = RadiosIn(*d, "组拼方向");
      if (std::any_of(ways.begin(), ways.end(),
                      [](QRadioButton* r) { return r->text() == QString::fromUtf8("旋转"); }))
        f.push_back(i);
    }
    return f;
  }();
  return found;
}

// The played dialogs that gang copies of their shape otherwise: a 组拼 box,
// and no way to fan them round a centre.
const std::vector<int>& CopyGangDialogs() {
  static const std::vector<int> found = [] {
    std::vector<int> f;
    ShapeDialogProgram p;
    p.Start();
    for (int i : PlayedDialogs()) {
      const std::unique_ptr<TShapeDialog> d = kAllShapeDialogs[i](p.context);
      bool gangs = false;
      for (QGroupBox* g : d->findChildren<QGroupBox*>()) gangs = gangs || g->title() == QString::fromUtf8("组拼");
      const std::vector<int>& sectors = SectorGangDialogs();
      if (gangs && std::find(sectors.begin(), sectors.end(), i) == sectors.end()) f.push_back(i);
    }
    return f;
  }();
  return found;
}

// The radio buttons of a dialog that choose its way (outside any box), in
// their order.
std::vector<QRadioButton*> Ways(TShapeDialog& d) {
  std::vector<QRadioButton*> out;
  for (QRadioButton* r : d.findChildren<QRadioButton*>())
    if (!qobject_cast<QGroupBox*>(r->parentWidget())) out.push_back(r);
  std::sort(out.begin(), out.end(), [](QRadioButton* a, QRadioButton* b) {
    return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
  });
  return out;
}

// The sizes the earlier version saved the record of the wave in its result
// file at: the box of its typed points, the box of its run (with the rule its
// curve was cut by recorded or not), one between.
struct EarlierRecord {
  const char* width;
  const char* area;
  bool ruleRecorded;
};
constexpr EarlierRecord kEarlierRecords[] = {
    {"540", "0.54", false}, {"543.546", "0.543546", false}, {"543.546", "0.543546", true}, {"542", "0.542", false}};

// How many ways the dialog `builder` has (1 where it has no radio buttons for them).
int WayCount(int builder) {
  static std::vector<int> counts(std::size(kAllShapeDialogs), 0);
  if (counts[builder] == 0) {
    ShapeDialogProgram p;
    p.Start();
    const std::unique_ptr<TShapeDialog> d = kAllShapeDialogs[builder](p.context);
    counts[builder] = std::max<int>(1, static_cast<int>(Ways(*d).size()));
  }
  return counts[builder];
}

ShapeAction DrawShape(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> u(0, 1);
  auto between = [&](double lo, double hi) { return lo + (hi - lo) * u(rng); };
  auto nOf = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  ShapeAction a;
  if (u(rng) < 0.45) {
    // A shape of the library like the one its dialog opens with, at 0.3 to
    // 1.2 times its sizes, on edges of 0 to 30 mm, ground by -3 to 5 mm.
    a.kind = ShapeAction::Builder;
    const std::vector<int>& played = PlayedDialogs();
    a.builder = played[std::uniform_int_distribution<size_t>(0, played.size() - 1)(rng)];
    a.scale = nOf(6, 24) * 0.05;
    // Below zero in whole millimetres: the spin button steps by one.
    a.grinding = std::round(between(-3, 5) * 2) / 2;
    if (a.grinding < 0) a.grinding = std::round(a.grinding);
    for (double& e : a.edges) e = nOf(0, 30);
    return a;
  }
  if (u(rng) < 0.15 && !CopyGangDialogs().empty()) {
    // Copies of a triangle, trapezoid or parallelogram ganged on one glass,
    // more than fit among them, as far apart as the operator types.
    a.kind = ShapeAction::Ganged;
    const std::vector<int>& g = CopyGangDialogs();
    a.builder = g[std::uniform_int_distribution<size_t>(0, g.size() - 1)(rng)];
    a.scale = nOf(6, 24) * 0.05;
    a.way = nOf(0, WayCount(a.builder) - 1);
    a.direction = nOf(0, 1);
    a.w2 = nOf(1, 13);
    a.h2 = u(rng) < 0.5 ? 0 : nOf(1, 20);
    for (double& e : a.edges) e = nOf(0, 30);
    return a;
  }
  if (u(rng) < 0.2 && !SectorGangDialogs().empty()) {
    // Sectors ganged on one glass: in a row either way or fanned, from narrow
    // to over half a turn, more than fit among them.
    a.kind = ShapeAction::Ganged;
    const std::vector<int>& g = SectorGangDialogs();
    a.builder = g[std::uniform_int_distribution<size_t>(0, g.size() - 1)(rng)];
    const double wide[] = {90, 100, 120, 130, 150, 170, 175, 180, 200};
    a.w1 = u(rng) < 0.5 ? wide[nOf(0, 8)] : nOf(10, 200);
    a.h1 = nOf(6, 30) * 50;
    a.w2 = nOf(2, 13);
    a.h2 = u(rng) < 0.5 ? 0 : nOf(1, 20);
    a.direction = nOf(0, 2);
    for (double& e : a.edges) e = nOf(0, 30);
    return a;
  }
  if (u(rng) < 0.15) {
    // A drawing of one pane, or of two, somewhere in the drawing's plane.
    a.kind = ShapeAction::Drawing;
    const double ox = nOf(-500, 3000), oy = nOf(-500, 3000);
    const double w = std::round(between(200, 2400)), h = std::round(between(200, 1800));
    for (double& e : a.edges) e = nOf(0, 30);
    // Half the drawings turned in CAD: by a right or common angle, or any.
    const double turns[] = {90, 180, 270, 45, 30, 60};
    const double turn = u(rng) < 0.5 ? 0 : u(rng) < 0.3 ? turns[nOf(0, 5)] : std::round(between(0, 360) * 100) / 100;
    a.turn = turn;
    const double cosTurn = std::cos(turn * kPi / 180), sinTurn = std::sin(turn * kPi / 180);
    // The extent of the points laid down so far, turned as drawn.
    double xLo = HUGE_VAL, xHi = -HUGE_VAL, yLo = HUGE_VAL, yHi = -HUGE_VAL;
    std::ostringstream o;
    o.precision(17);
    auto pt = [&](double x, double y) {
      const double tx = x * cosTurn - y * sinTurn, ty = x * sinTurn + y * cosTurn;
      xLo = std::min(xLo, tx), xHi = std::max(xHi, tx), yLo = std::min(yLo, ty), yHi = std::max(yHi, ty);
      o << ' ' << ox + tx << ' ' << oy + ty;
    };
    // A centre of an arc or a circle: turned, not of the extent.
    auto centre = [&](double x, double y) {
      o << ' ' << ox + x * cosTurn - y * sinTurn << ' ' << oy + x * sinTurn + y * cosTurn;
    };
    auto line = [&](double x1, double y1, double x2, double y2) {
      o.str("");
      o << "L";
      pt(x1, y1);
      pt(x2, y2);
      a.drawn.push_back(o.str());
    };
    // The extent of a ring of points as turned.
    auto extent = [&](const std::vector<XY>& ring, double& length, double& width) {
      double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
      for (const auto& [x, y] : ring) {
        const double t[2] = {x * cosTurn - y * sinTurn, x * sinTurn + y * cosTurn};
        for (int k = 0; k < 2; ++k) lo[k] = std::min(lo[k], t[k]), hi[k] = std::max(hi[k], t[k]);
      }
      length = hi[0] - lo[0], width = hi[1] - lo[1];
    };
    // Points along an arc about (cx, cy), from `from` to `to` degrees (before the turn).
    auto along = [&](double cx, double cy, double r, double from, double to, int n) {
      std::vector<XY> p;
      for (int k = 0; k <= n; ++k) {
        const double t = (from + (to - from) * k / n) * kPi / 180;
        p.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
      }
      return p;
    };
    const int form = nOf(0, 7);
    if (form == 6) {
      // A pane of LINEs as CAD users leave them, run 0.05 to 10 mm past its
      // corners: each line past one corner with the next ending on it, or
      // two lines crossing at one corner.
      const double over = std::round(between(5, 1000)) / 100;
      if (u(rng) < 0.5) {
        line(0, 0, w + over, 0), line(w, 0, w, h + over), line(w, h, -over, h), line(0, h, 0, -over);
        a.overruns = 4;
      } else {
        line(0, 0, w, 0), line(w, 0, w, h + over), line(w + over, h, 0, h), line(0, h, 0, 0);
        a.overruns = 2;
      }
      extent({{0, 0}, {w, 0}, {w, h}, {0, h}}, a.twoLength, a.twoWidth);
      return a;
    }
    if (form == 7) {
      a.twoPanes = true;
      if (u(rng) < 0.5) {
        // A fanlight: a half disc under 2 to 4 ring segments, each pane drawn
        // with its own LINEs and ARCs, so that each segment draws a part of
        // the half disc's arc again and the radial sides are drawn twice.
        const double r1 = std::round(between(150, 700)), r2 = r1 + std::round(between(150, 800));
        const int n = nOf(2, 4);
        line(-r1, 0, r1, 0);
        auto arc = [&](double r, double from, double to) {
          o.str("");
          o << "A";
          centre(0, 0);
          o << ' ' << r << ' ' << turn + from << ' ' << turn + to;
          a.drawn.push_back(o.str());
        };
        arc(r1, 0, 180);
        for (int k = 0; k < n; ++k) {
          const double from = 180.0 * k / n, to = 180.0 * (k + 1) / n;
          for (const double t : {from, to})
            line(r1 * std::cos(t * kPi / 180), r1 * std::sin(t * kPi / 180), r2 * std::cos(t * kPi / 180),
                 r2 * std::sin(t * kPi / 180));
          arc(r1, from, to), arc(r2, from, to);
        }
        a.panes = n + 1;
        std::vector<XY> ring = along(0, 0, r2, 0, 180, 3600);
        extent(ring, a.twoLength, a.twoWidth);
      } else {
        // Two panes side by side sharing an arc that bulges into the second,
        // drawn by each as a closed polyline of 8 to 128 straight segments
        // (as many CAD programs export arcs), through the same points.
        const double w2 = std::round(between(200, 1200));
        const double rise = std::round(between(0.05, 0.3) * std::min(h, w2));
        const double r = (h * h / 4 + rise * rise) / (2 * rise);
        const double half = std::asin(h / 2 / r) * 180 / kPi;
        const int n = 8 << nOf(0, 4);
        const std::vector<XY> bow = along(w + rise - r, h / 2, r, -half, half, n);  // (w, 0) up to (w, h)
        o.str("");
        o << "P";
        pt(0, 0);
        for (const auto& [x, y] : bow) pt(x, y);
        pt(0, h);
        a.drawn.push_back(o.str());
        o.str("");
        o << "P";
        pt(w + w2, 0), pt(w + w2, h);
        for (auto q = bow.rbegin(); q != bow.rend(); ++q) pt(q->first, q->second);
        a.drawn.push_back(o.str());
        extent({{0, 0}, {w + w2, 0}, {w + w2, h}, {0, h}}, a.twoLength, a.twoWidth);
      }
      return a;
    }
    if (form >= 4) {
      // Two panes side by side, the common side drawn with each: straight,
      // the second pane (as tall or lower) drawn up to 0.049 mm apart from
      // the first (within the joining tolerance) or up to 0.99 mm over it (a
      // slip of the drawing),
      // or an arc bulging into the second; or every side drawn once, the
      // common one ending on the middle of the long ones, or two lines
      // from one point on the bottom up to the top or its corners (three
      // panes).
      const double w2 = std::round(between(200, 1200));
      a.twoPanes = true;
      a.twoWidth = h;
      const double pick = u(rng);
      if (pick < 0.35) {
        line(0, 0, w + w2, 0), line(w + w2, 0, w + w2, h), line(w + w2, h, 0, h), line(0, h, 0, 0);
        const double v = u(rng);
        if (v < 0.6) {
          line(w, 0, w, h);
        } else {
          const bool corners = v < 0.8;
          line(w, 0, corners ? 0 : std::round(between(0.2, 0.8) * w), h);
          line(w, 0, corners ? w + w2 : w + std::round(between(0.2, 0.8) * w2), h);
          a.panes = 3;
        }
        a.twoLength = w + w2;
      } else if (pick < 0.8) {
        // The second pane as tall as the first, or lower, standing on the
        // first's bottom or hanging from its top.
        const double hair = std::round(between(-990, 49)) / 1000;
        const double h2 = u(rng) < 0.5 ? h : std::round(between(0.3, 0.95) * h);
        const double foot = u(rng) < 0.5 ? 0 : h - h2;
        o << "P";
        pt(0, 0), pt(w, 0), pt(w, h), pt(0, h);
        a.drawn.push_back(o.str());
        o.str("");
        o << "P";
        pt(w + hair, foot), pt(w + hair + w2, foot), pt(w + hair + w2, foot + h2), pt(w + hair, foot + h2);
        a.drawn.push_back(o.str());
        a.twoLength = w + hair + w2;
      } else {
        const double rise = std::round(between(0.05, 0.3) * std::min(h, w2));
        const double r = (h * h / 4 + rise * rise) / (2 * rise);
        const double half = std::asin(h / 2 / r) * 180 / kPi;
        line(0, 0, w, 0), line(0, 0, 0, h), line(0, h, w, h);
        line(w, 0, w + w2, 0), line(w + w2, 0, w + w2, h), line(w + w2, h, w, h);
        for (int k = 0; k < 2; ++k) {
          o.str("");
          o << "A";
          centre(w + rise - r, h / 2);
          o << ' ' << r << ' ' << turn - half << ' ' << turn + half;
          a.drawn.push_back(o.str());
        }
        a.twoLength = w + w2;
      }
      // The glass the panes take together: the extent of their corners as
      // turned.
      a.twoLength = xHi - xLo, a.twoWidth = yHi - yLo;
    } else if (form == 0 || form == 3) {
      o << "P";
      pt(0, 0), pt(w, 0), pt(w, h), pt(0, h);
      a.drawn.push_back(o.str());
      // Round holes along the middle, each clear of the edges and the others.
      const int n = form == 3 ? nOf(1, 3) : 0;
      for (int k = 0; k < n; ++k) {
        const double r = std::round(between(10, std::min(60.0, w / (2 * n) - 20)));
        o.str("");
        o << "C";
        centre(w * (k + 0.5) / n, h / 2);
        o << ' ' << r;
        a.drawn.push_back(o.str());
        a.holes = true;
      }
    } else if (form == 1) {
      // A convex polygon of 3 to 8 corners on an oval.
      const int n = nOf(3, 8);
      std::vector<XY> c;
      for (double t : UnevenTurn(rng, n, 0.3)) c.push_back({w / 2 * (1 + std::cos(t)), h / 2 * (1 + std::sin(t))});
      for (int k = 0; k < n; ++k) line(c[k].first, c[k].second, c[(k + 1) % n].first, c[(k + 1) % n].second);
    } else {
      // A pane under an arc rising 5 to 50 % of its width.
      const double rise = std::round(between(0.05, 0.5) * w);
      const double r = (w * w / 4 + rise * rise) / (2 * rise), cy = h + rise - r;
      const double from = std::atan2(h - cy, w / 2) * 180 / kPi;
      line(0, h, 0, 0), line(0, 0, w, 0), line(w, 0, w, h);
      o.str("");
      o << "A";
      centre(w / 2, cy);
      o << ' ' << r << ' ' << turn + from << ' ' << turn + 180 - from;
      a.drawn.push_back(o.str());
    }
    return a;
  }
  // A digitised outline ordered and saved by the version before the rule its
  // curves are cut by was recorded, opened here: its run is recut, mostly a
  // little (within a few tenths of a millimetre).
  // Or a result file of four free curves that version wrote, its wave's
  // record saved at one of the sizes that version saved it at.
  const double pick = u(rng) < 0.15 ? 1 + u(rng) : u(rng);
  if (pick >= 1.75) {
    a.kind = ShapeAction::EarlierResult;
    a.way = nOf(0, std::size(kEarlierRecords) - 1);
    return a;
  }
  a.kind = pick >= 1    ? ShapeAction::EarlierSheet
           : pick < 0.08  ? ShapeAction::SaveOpenSave
           : pick < 0.3  ? ShapeAction::Circle
           : pick < 0.4  ? ShapeAction::Oval
           : pick < 0.49 ? ShapeAction::Arch
           : pick < 0.58 ? ShapeAction::Wave
           : pick < 0.66 ? ShapeAction::Digitised
           : pick < 0.74 ? ShapeAction::Notches
           : pick < 0.82 ? ShapeAction::Chamfers
           : pick < 0.91 ? ShapeAction::Trapezoid
                         : ShapeAction::Ellipse;
  auto add = [&](double x, double y) { a.points.push_back({Typed(x), Typed(y)}); };
  auto close = [&] { a.points.push_back(a.points.front()); };
  switch (a.kind) {
    case ShapeAction::SaveOpenSave:
    case ShapeAction::EarlierResult:
    case ShapeAction::Builder:  // drawn above
    case ShapeAction::Ganged:
    case ShapeAction::Drawing:
      break;
    case ShapeAction::Trapezoid: {
      // Steep and flat ones, ground by -3 to 5 mm (whole and half millimetres).
      a.rightAngled = u(rng) < 0.5;
      a.w2 = std::round(between(300, 2000));
      a.w1 = std::round(between(0.05, a.rightAngled ? 1.5 : 0.95) * a.w2);
      a.h1 = std::round(u(rng) < 0.3 ? between(20, 120) : between(120, 1500));
      a.grinding = std::round(between(-3, 5) * 2) / 2;
      for (double& e : a.edges) e = std::round(between(0, 30));
      break;
    }
    case ShapeAction::Ellipse: {
      // Round, long, thin (down to a hundredth of the other axis) and small
      // ones, turned by whole or odd degrees, ground by -3 to 5 mm.
      a.rightAngled = u(rng) < 0.3;
      a.w1 = std::round(u(rng) < 0.2 ? between(10, 120) : between(120, 2500));
      const double share = u(rng);
      a.w2 = share < 0.15   ? a.w1
             : share < 0.35 ? std::max(2.0, std::round(a.w1 * between(0.01, 0.1)))
                            : std::round(a.w1 * between(0.1, 1.5));
      a.h1 = u(rng) < 0.5 ? std::round(between(0, 180)) : std::round(between(-90, 270) * 100) / 100;
      a.grinding = std::round(between(-3, 5) * 2) / 2;
      break;
    }
    case ShapeAction::Notches:
    case ShapeAction::Chamfers: {
      // The two bottom corners use up the bottom side to within a hair, or
      // exactly, or leave a strip, or go over it.
      const double offs[] = {-0.1, -0.04, -0.0005, -0.00005, 0, 0, 0.00005, 0.00015,
                             0.0005, 0.001, 0.01, 0.1, 25};
      const double off = offs[std::uniform_int_distribution<int>(0, std::size(offs) - 1)(rng)];
      a.width = std::round(between(600, 2000) * 100) / 100;
      a.height = std::round(between(300, 1500) * 100) / 100;
      a.w1 = std::round(between(0.2, 0.8) * a.width * 100) / 100;
      a.w2 = std::round((a.width - a.w1 - off) * 1e5) / 1e5;
      a.h1 = std::round(between(0.1, 0.6) * a.height * 100) / 100;
      a.h2 = u(rng) < 0.5 ? a.h1 : std::round(between(0.1, 0.6) * a.height * 100) / 100;
      a.grinding = u(rng) < 0.5 ? 0 : 2;
      a.overSide = a.w1 + a.w2 > a.width + kNarrowestCut;
      break;
    }
    case ShapeAction::Circle:
    case ShapeAction::Oval: {
      // A circle through 3 to 12 points off even spacing by up to 30 degrees
      // (less where the points are many), an oval through 6 to 12 points
      // off by up to 0.3 of a step.
      const bool round = a.kind == ShapeAction::Circle;
      const int n = round ? nOf(3, 12) : nOf(6, 12);
      const double ax = std::round(round ? between(100, 800) : between(200, 900));
      const double by = round ? ax : std::round(ax * between(0.4, 1));
      // Some circles through six or more points evenly spaced round them.
      a.even = round && n >= kRoundFromPoints && u(rng) < 0.4;
      const double off = a.even ? 0
                         : round ? std::min(30.0 / (360.0 / n), 0.4) * u(rng)
                                 : 0.3 * u(rng);
      a.glass = {round ? DescribedCurve::Circle : DescribedCurve::Ellipse, ax + 50, by + 50, ax, by};
      for (double t : UnevenTurn(rng, n, off))
        add(ax + 50 + ax * std::cos(t), by + 50 + by * std::sin(t));
      close();
      a.tolerance = Reach(a);
      break;
    }
    case ShapeAction::Arch: {
      const int n = nOf(3, 12);
      const double w = std::round(between(400, 1600)), h = std::round(between(200, 800));
      const double rise = std::round(between(0.05, 0.5) * w);
      const double r = (w * w / 4 + rise * rise) / (2 * rise);
      const double cx = w / 2, cy = h + rise - r;
      const double from = std::atan2(h - cy, w - cx), to = std::atan2(h - cy, -cx);
      a.glass = {DescribedCurve::Circle, cx, cy, r, r, 0, 0, from, to};
      a.width = w, a.height = h;
      // From the left end over the top to the right end, at uneven angles.
      std::vector<double> f{0};
      for (int i = 1; i + 1 < n; ++i) f.push_back((i + 0.35 * (2 * u(rng) - 1)) / (n - 1));
      f.push_back(1);
      a.points.push_back({"0", Typed(h)});
      for (int i = 1; i + 1 < n; ++i) {
        const double t = to - (to - from) * f[i];
        add(cx + r * std::cos(t), cy + r * std::sin(t));
      }
      a.points.push_back({Typed(w), Typed(h)});
      a.tolerance = Reach(a);
      break;
    }
    case ShapeAction::Wave: {
      const int waves = nOf(1, 2);
      const int n = nOf(4 * waves + 1, 12);
      const double w = std::round(between(600, 1600)), h = std::round(between(300, 800));
      const double amp = std::round(between(20, std::min(0.12 * w / waves, h - 100)));
      a.glass = {DescribedCurve::Sine, 0, h, amp, w / waves, 0, w};
      a.width = w, a.height = h;
      a.points.push_back({"0", Typed(h)});
      for (int i = 1; i + 1 < n; ++i) {
        const double x = w * (i + 0.3 * (2 * u(rng) - 1)) / (n - 1);
        add(x, h + amp * std::sin(2 * kPi * x * waves / w));
      }
      a.points.push_back({Typed(w), Typed(h)});
      a.tolerance = Reach(a);
      break;
    }
    case ShapeAction::EarlierSheet:
    case ShapeAction::Digitised: {
      // A smooth outline taken off a template every 5 mm, each point off by up
      // to 0.2 mm either way.
      const double ax = std::round(between(40, 70)), by = std::round(ax * between(0.6, 1));
      a.glass = {DescribedCurve::Ellipse, ax + 10, by + 10, ax, by};
      const double start = between(0, 2 * kPi);
      double t = 0;
      while (t < 2 * kPi - 1e-9) {
        const double tt = start + t;
        add(ax + 10 + ax * std::cos(tt) + between(-0.2, 0.2),
            by + 10 + by * std::sin(tt) + between(-0.2, 0.2));
        const double speed = std::hypot(ax * std::sin(tt), by * std::cos(tt));
        const double next = t + 5 / speed;
        // The last step is not much shorter than the others.
        t = next > 2 * kPi - 2.5 / speed ? 2 * kPi : next;
      }
      close();
      a.tolerance = 1.0;
      break;
    }
  }
  return a;
}

std::string Describe(const ShapeAction& a) {
  if (a.kind == ShapeAction::SaveOpenSave)
    return "save the work sheet, open it in another program and save it again";
  std::ostringstream o;
  if (a.kind == ShapeAction::EarlierResult) {
    const EarlierRecord& r = kEarlierRecords[a.way];
    o << "open the earlier version's result file of four free curves, the wave's record saved " << r.width
      << " wide" << (r.ruleRecorded ? " with the rule its curve was cut by" : "");
    return o.str();
  }
  if (a.kind == ShapeAction::Builder) {
    o << "open " << DialogNames()[a.builder] << ", its sizes times " << Typed(a.scale) << ", edges "
      << a.edges[0] << "/" << a.edges[1] << "/" << a.edges[2] << "/" << a.edges[3]
      << ", and add it to the order unground and ground by " << a.grinding;
    return o.str();
  }
  const std::vector<int>& sectors = SectorGangDialogs();
  if (a.kind == ShapeAction::Ganged && std::find(sectors.begin(), sectors.end(), a.builder) == sectors.end()) {
    o << "open " << DialogNames()[a.builder] << ", way " << a.way + 1 << ", its sizes times "
      << Typed(a.scale) << ", gang " << a.w2 << " copies " << a.h2 << " mm apart, way " << a.direction + 1
      << " of its 组拼方向 if it has one, edges " << a.edges[0] << "/" << a.edges[1] << "/" << a.edges[2]
      << "/" << a.edges[3] << ", and add them to the order once alone and once ganged";
    return o.str();
  }
  if (a.kind == ShapeAction::Ganged) {
    o << "open " << DialogNames()[a.builder] << ", gang " << a.w2 << " sectors of radius " << a.h1
      << " and " << a.w1 << " degrees " << a.h2 << " mm apart, way " << a.direction + 1
      << " of its 组拼方向, edges " << a.edges[0] << "/" << a.edges[1] << "/" << a.edges[2] << "/"
      << a.edges[3] << ", and add them to the order";
    return o.str();
  }
  if (a.kind == ShapeAction::Drawing) {
    o << "read a DXF drawing of";
    for (const std::string& e : a.drawn) o << " [" << e << "]";
    if (a.turn != 0) o << " (turned by " << Typed(a.turn) << " degrees)";
    o << " on edges " << a.edges[0] << "/" << a.edges[1] << "/" << a.edges[2] << "/" << a.edges[3]
      << ", and add it to the order";
    return o.str();
  }
  if (a.kind == ShapeAction::Trapezoid) {
    o.precision(10);
    o << "type " << (a.rightAngled ? "a right-angled trapezoid" : "a symmetric trapezoid")
      << ": top " << a.w1 << ", base " << a.w2 << ", height " << a.h1 << ", grinding "
      << a.grinding << ", edges " << a.edges[0] << "/" << a.edges[1] << "/" << a.edges[2] << "/"
      << a.edges[3] << ", and add it to the order";
    return o.str();
  }
  if (a.kind == ShapeAction::Ellipse) {
    o.precision(10);
    o << "type an ellipse" << (a.rightAngled ? " laid upright" : "") << ": axes " << a.w1 << " and "
      << a.w2 << ", turned " << a.h1 << " degrees, grinding " << a.grinding
      << ", and add it to the order";
    return o.str();
  }
  if (a.kind == ShapeAction::Notches || a.kind == ShapeAction::Chamfers) {
    o.precision(10);
    o << "type " << KindName(a.kind) << ": " << a.width << " x " << a.height << ", bottom left "
      << a.w1 << " x " << a.h1 << ", bottom right " << a.w2 << " x " << a.h2 << ", grinding "
      << a.grinding << ", and add it to the order";
    return o.str();
  }
  o << "type " << KindName(a.kind) << " through " << a.points.size()
    << (a.even ? " evenly spaced" : "") << " points:";
  for (const auto& [x, y] : a.points) o << " (" << x << "," << y << ")";
  if (a.kind == ShapeAction::Arch || a.kind == ShapeAction::Wave)
    o << " over a " << Typed(a.width) << " x " << Typed(a.height) << " pane";
  o << ", and add it to the order";
  if (a.kind == ShapeAction::EarlierSheet)
    o << "; save the work sheet as the version that recorded no cut rule with its curves wrote it, and "
         "open it in another program";
  return o.str();
}

// A program with its order, at the shape dialogs.
struct World : ShapeDialogProgram {
  World() {
    ok = Start();
    context.showInput = [] {};
  }
  bool ok = false;
};

void ClickButton(TShapeDialog& d, const char* name) {
  if (auto* b = qobject_cast<QAbstractButton*>(d.Control(name))) QTest::mouseClick(b, Qt::LeftButton);
}

// Types the shape into its dialog as an operator does (清除, the points, for a
// pane under a curve its three straight sides) and adds it to the order: ""
// when taken, else what the program said.
std::string AddShape(World& w, const ShapeAction& a) {
  const bool pane = a.kind == ShapeAction::Arch || a.kind == ShapeAction::Wave;
  return AddTypedCurve(w, a.points, pane, pane ? Typed(a.width) : "", pane ? Typed(a.height) : "");
}

// Types the rectangle with its two bottom corners cut off into its dialog
// (the bottom corners' boxes on, the top ones off) and adds it to the order:
// "" when taken, else what the program said.
std::string AddCorners(World& w, const ShapeAction& a) {
  std::unique_ptr<TShapeDialog> d;
  if (a.kind == ShapeAction::Notches)
    d = std::make_unique<TCadRectangleOpenAngle>(w.context);
  else
    d = std::make_unique<TCadRectangleCutAngle>(w.context);
  d->show();
  const bool ons[4] = {false, false, true, true};  // top-left, top-right, bottom-left, bottom-right
  if (std::string box = SetCornerBoxes(*d, ons); !box.empty()) return box;
  const std::string field = TypeFields(*d, {{"Edit1", "0"},
                                            {"Edit2", "0"},
                                            {"Edit3", "0"},
                                            {"Edit4", "0"},
                                            {"Edit6", Typed5(a.width)},
                                            {"Edit7", Typed5(a.height)},
                                            {"Edit23", Typed5(a.grinding)},
                                            {"Edit14", Typed5(a.w1)},
                                            {"Edit15", Typed5(a.h1)},
                                            {"Edit16", Typed5(a.w2)},
                                            {"Edit17", Typed5(a.h2)}});
  if (!field.empty()) return field;
  return AddToOrder(w, *d);
}

// Clicks the radio button of the dialog's way: "" when it is chosen.
std::string ChooseWay(TShapeDialog& d, const char* way) {
  auto* radio = qobject_cast<QAbstractButton*>(d.Control(way));
  if (!radio) return std::string("no button ") + way;
  QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, 10));
  if (!radio->isChecked()) return std::string("the way would not change: ") + way;
  return "";
}

// Types the trapezoid into its dialog (its way, sizes, grinding and edges)
// and adds it to the order: "" when taken, else what the program said.
// `grinding` gets the grinding the piece is cut with: the field takes no minus
// key, and the trapezoid grinds outward whatever sign it shows.
std::string AddTrapezoid(World& w, const ShapeAction& a, double& grinding) {
  auto d = std::make_unique<TCadEchelon>(w.context);
  d->show();
  const char* way = a.rightAngled ? "RadioButton1" : "RadioButton2";
  if (std::string chosen = ChooseWay(*d, way); !chosen.empty()) return chosen;
  std::vector<std::pair<const char*, std::string>> typed = {
      {"Edit1", Typed5(a.edges[0])}, {"Edit4", Typed5(a.edges[1])}, {"Edit3", Typed5(a.edges[2])},
      {"Edit2", Typed5(a.edges[3])}, {"Edit23", Typed5(a.grinding)}};
  if (a.rightAngled) {
    typed.insert(typed.end(), {{"Edit6", Typed5(a.w1)}, {"Edit7", Typed5(a.w2)}, {"Edit8", Typed5(a.h1)}});
  } else {
    typed.insert(typed.end(), {{"Edit9", Typed5(a.w1)},
                               {"Edit10", Typed5(a.w2)},
                               {"Edit11", Typed5(a.h1)},
                               {"Edit12", Typed5((a.w2 - a.w1) / 2)}});
  }
  if (const std::string field = TypeFields(*d, typed); !field.empty()) return field;
  auto* field = qobject_cast<QLineEdit*>(d->Control("Edit23"));
  if (!field) return "no field Edit23";
  grinding = std::fabs(field->text().toDouble());
  return AddToOrder(w, *d);
}

// Types the ellipse into its dialog (its way, axes, turn and grinding) and
// adds it to the order: "" when taken, else what the program said. `held`
// gets the axes and turn the fields hold and the grinding it is cut with: the
// fields take no minus key, and the ellipse grinds outward whatever sign its
// grinding shows.
std::string AddEllipse(World& w, const ShapeAction& a, double (&held)[4]) {
  auto d = std::make_unique<TCadEllipse>(w.context);
  d->show();
  const char* way = a.rightAngled ? "RadioButton2" : "RadioButton1";
  if (std::string chosen = ChooseWay(*d, way); !chosen.empty()) return chosen;
  if (const std::string field = TypeFields(*d, {{"Edit6", Typed5(a.w1)},
                                                {"Edit7", Typed5(a.w2)},
                                                {"Edit8", Typed5(a.h1)},
                                                {"Edit23", Typed5(a.grinding)}});
      !field.empty())
    return field;
  const char* fields[4] = {"Edit6", "Edit7", "Edit8", "Edit23"};
  for (int k = 0; k < 4; ++k) {
    auto* field = qobject_cast<QLineEdit*>(d->Control(fields[k]));
    if (!field) return std::string("no field ") + fields[k];
    held[k] = field->text().toDouble();
  }
  held[3] = std::fabs(held[3]);
  return AddToOrder(w, *d);
}

// The outline's lines and arcs walked into one ring (see OutlineRingPoints);
// empty when they make no closed ring or the outline has other elements.
std::vector<XY> OutlineRing(const TBrimlight_Shape& o) {
  if (!o.Circles.empty() || !o.Ellipses.empty() || !o.Splines.empty()) return {};
  return OutlineRingPoints(o);
}

// The widest gap at a join of the outline's lines and arcs: each end of an
// element to the nearest end of another (mm). A cutting table follows the
// outline from element to element; the ends are kept to 0.001 mm, so joins
// meet within that.
constexpr double kJoinTolerance = 0.0015;
double WidestJoinGap(const TBrimlight_Shape& o) {
  struct End {
    size_t element;
    double x, y;
  };
  std::vector<End> ends;
  for (size_t i = 0; i < o.Lines.size(); ++i) {
    ends.push_back({i, o.Lines[i].StartPoint.X, o.Lines[i].StartPoint.Y});
    ends.push_back({i, o.Lines[i].EndPoint.X, o.Lines[i].EndPoint.Y});
  }
  for (size_t i = 0; i < o.Arcs.size(); ++i) {
    const TCircle_Arc_Record& a = o.Arcs[i];
    for (const double deg : {a.StartDeg, a.EndDeg})
      ends.push_back({o.Lines.size() + i, a.Centre.X + a.Radius * std::cos(deg * kPi / 180),
                      a.Centre.Y + a.Radius * std::sin(deg * kPi / 180)});
  }
  double widest = 0;
  for (const End& e : ends) {
    double nearest = std::numeric_limits<double>::infinity();
    for (const End& f : ends)
      if (f.element != e.element) nearest = std::min(nearest, std::hypot(f.x - e.x, f.y - e.y));
    if (std::isfinite(nearest)) widest = std::max(widest, nearest);
  }
  return widest;
}

// The glass of each rectangle with its corners off by shapely (a strip
// narrower than a cut is no glass; the glass ground outwards, round at its
// corners), against the outline moved back onto it: per case the area between
// the two, or a negative number when either is no single valid piece.
std::vector<double> CornerGlassDifferences(const std::vector<ShapeAction>& cases,
                                           const std::vector<std::vector<XY>>& rings) {
  std::vector<double> out(cases.size(), -1);
  if (cases.empty()) return out;
  TempFolder tmp;
  const auto file = tmp / "corners.txt";
  {
    std::ofstream in(file);
    in.precision(17);
    for (size_t i = 0; i < cases.size(); ++i) {
      const ShapeAction& c = cases[i];
      in << (c.kind == ShapeAction::Notches ? 1 : 0) << ' ' << c.width << ' ' << c.height << ' '
         << c.w1 << ' ' << c.h1 << ' ' << c.w2 << ' ' << c.h2 << ' ' << c.grinding << '|';
      for (const XY& p : rings[i]) in << p.first << ',' << p.second << ' ';
      in << '\n';
    }
  }
  const std::string judge = R"(
import sys
from shapely.geometry import Polygon, box
from shapely.affinity import translate
from shapely.ops import unary_union
t = float(sys.argv[2])
for line in open(sys.argv[1]):
    head, ring = line.rstrip('\n').split('|')
    v = head.split()
    notch = v[0] == '1'
    L, W, w1, h1, w2, h2, g = map(float, v[1:])
    cuts = [box(0, 0, w1, h1), box(L - w2, 0, L, h2)] if notch else \
           [Polygon([(0, 0), (w1, 0), (0, h1)]), Polygon([(L, 0), (L, h2), (L - w2, 0)])]
    glass = box(0, 0, L, W).difference(unary_union(cuts))
    glass = glass.buffer(-t / 2, join_style=2, mitre_limit=1000).buffer(t / 2, join_style=2, mitre_limit=1000)
    if g:
        glass = glass.buffer(g, join_style=1, resolution=64)
    pts = [tuple(map(float, p.split(','))) for p in ring.split()]
    if len(pts) < 3 or glass.geom_type != 'Polygon':
        print(-1); continue
    cut = translate(Polygon(pts), glass.bounds[0], glass.bounds[1])
    print(cut.symmetric_difference(glass).area if cut.is_valid else -1)
)";
  const std::string text = RunPython(judge, {file.string(), Typed5(kNarrowestCut)});
  std::istringstream in(text);
  for (size_t i = 0; i < out.size(); ++i)
    if (!(in >> out[i])) out[i] = -2;
  return out;
}

// The run the added shape's curve is cut along, moved back to the typed
// points' frame, and the ring of its glass (with the pane's straight sides).
struct CutCurve {
  std::vector<XY> run, ring;
};
CutCurve CutOf(const TBrimlight_Shape& s, const ShapeAction& a) {
  CutCurve c;
  if (s.Splines.empty() || s.Splines[0].PlacedFitPoints[kUpright].Points.empty()) return c;
  const TSpline_Record& sp = s.Splines[0];
  const TPoint_Record& f0 = sp.PlacedFitPoints[kUpright].Points.front();
  const double dx = Value(a.points.front().first) - f0.X, dy = Value(a.points.front().second) - f0.Y;
  for (const TPoint_Record& p : sp.FlatRun[kUpright].Points) c.run.push_back({p.X + dx, p.Y + dy});
  c.ring = c.run;
  // A closed run ends on its first point, or a rounding beside it: the ring
  // closes there.
  if (c.ring.size() > 2 && std::hypot(c.ring.back().first - c.ring.front().first,
                                      c.ring.back().second - c.ring.front().second) < 1e-6)
    c.ring.pop_back();
  if (a.kind == ShapeAction::Arch || a.kind == ShapeAction::Wave) {
    c.ring.push_back({a.width, 0});
    c.ring.push_back({0, 0});
  }
  return c;
}

// A cut outline as the glass holds it: its ring moved into the frame of the
// glass its order row holds (0..MaterialLength x 0..MaterialWidth), with what
// is known of the finished piece.
struct GlassCut {
  int step = 0;
  ShapeAction::Kind kind = ShapeAction::SaveOpenSave;
  std::vector<XY> ring;
  double length = 0, width = 0;  // the order row's glass
  // Trapezoids: the finished piece (top, base, height) and its grinding.
  bool trapezoid = false, rightAngled = false;
  double top = 0, base = 0, height = 0, grinding = 0;
  // Ellipses: the finished one's axes (top, base) and turn in degrees (height).
  bool ellipse = false;
  // Shapes of the library: the ring the same dialog cut without grinding
  // (the finished piece), anywhere; empty when not known.
  std::vector<XY> finished;
};

// The outline of an added shape in the glass's frame: lines and arcs walked
// into one ring, or a free curve's run (with the pane's sides); empty when
// the outline makes no ring.
std::vector<XY> GlassRing(const TBrimlight_Shape& s) {
  std::vector<XY> ring;
  auto placed = [&s](double x, double y) { return XY{x + s.ShiftX + s.BreakLeft, y + s.ShiftY + s.BreakBottom}; };
  // A whole circle or ellipse alone, in steps short enough to keep within a
  // thousandth of a millimetre of it up to 4 m across.
  constexpr int kSteps = 4096;
  if (s.Splines.empty() && s.Lines.empty() && s.Arcs.empty() && s.Circles.size() == 1 && s.Ellipses.empty()) {
    const TCircle_Record& c = s.Circles[0];
    for (int k = 0; k < kSteps; ++k)
      ring.push_back(placed(c.Centre.X + c.Radius * std::cos(2 * kPi * k / kSteps),
                            c.Centre.Y + c.Radius * std::sin(2 * kPi * k / kSteps)));
    return ring;
  }
  if (s.Splines.empty() && s.Lines.empty() && s.Arcs.empty() && s.Circles.empty() &&
      s.Ellipses.size() == 1 && s.Ellipses[0].FullTurn) {
    const TEllipse_Record& e = s.Ellipses[0];
    const double a = e.MajorAxis / 2, b = e.MinorAxis / 2, t = e.RotationRad;
    for (int k = 0; k < kSteps; ++k) {
      const double u = a * std::cos(2 * kPi * k / kSteps), v = b * std::sin(2 * kPi * k / kSteps);
      ring.push_back(placed(e.Centre.X + u * std::cos(t) - v * std::sin(t),
                            e.Centre.Y + u * std::sin(t) + v * std::cos(t)));
    }
    return ring;
  }
  if (s.Splines.empty()) {
    if (!s.Circles.empty() || !s.Ellipses.empty()) return {};
    ring = OutlineRingPoints(s);
    for (XY& p : ring) p = {p.first + s.ShiftX + s.BreakLeft, p.second + s.ShiftY + s.BreakBottom};
    return ring;
  }
  // A free curve, alone or closed by the pane's lines: its run as it is cut,
  // the placing taken off.
  if (s.Splines.size() != 1) return {};
  for (const TPoint_Record& p : s.Splines[0].FlatRun[kUpright].Points)
    ring.push_back({p.X - s.PosX, p.Y - s.PosY});
  if (ring.size() < 2) return {};
  auto gap = [](XY a, XY b) { return std::hypot(a.first - b.first, a.second - b.second); };
  std::vector<std::pair<XY, XY>> lines;
  for (const TLine_Record& l : s.Lines)
    lines.push_back({{l.StartPoint.X + s.ShiftX + s.BreakLeft, l.StartPoint.Y + s.ShiftY + s.BreakBottom},
                     {l.EndPoint.X + s.ShiftX + s.BreakLeft, l.EndPoint.Y + s.ShiftY + s.BreakBottom}});
  std::vector<bool> used(lines.size(), false);
  for (size_t k = 0; k < lines.size(); ++k) {
    bool found = false;
    for (size_t i = 0; i < lines.size() && !found; ++i) {
      if (used[i]) continue;
      auto [a, b] = lines[i];
      if (gap(b, ring.back()) <= 0.01) std::swap(a, b);
      if (gap(a, ring.back()) > 0.01) continue;
      ring.push_back(b);
      found = used[i] = true;
    }
    if (!found) return {};
  }
  if (ring.size() > 2 && gap(ring.front(), ring.back()) <= 0.01) ring.pop_back();
  return ring;
}

// A shape of the library added to the order: what the program said ("" when
// taken), the grinding it was cut with, and its outline as one ring in the
// frame of its glass (empty when it has holes, which no ring gives).
struct AddedShape {
  std::string said;
  bool grinds = true;  // the dialog has a grinding that takes a number
  double grinding = 0;
  bool holes = false;
  bool table = false;  // drawn from a table of points
  std::vector<XY> ring;
  double open = 0;  // the widest gap at a join of its elements (mm)
};

// Opens the library's dialog, types the shape as the action says with
// grinding `g`, and adds it to the order.
AddedShape AddBuilder(World& w, const ShapeAction& a, double g) {
  AddedShape out;
  std::unique_ptr<TShapeDialog> d = kAllShapeDialogs[a.builder](w.context);
  d->show();
  // A dialog drawn from a table of points keeps the sizes it opens with: its
  // fields and its table hold one shape together.
  const bool table = out.table = !d->findChildren<TShapeGrid*>().isEmpty();
  for (QLineEdit* e : d->findChildren<QLineEdit*>()) {
    const QString n = e->objectName();
    bool ok = false;
    const int k = n.startsWith("Edit") ? n.mid(4).toInt(&ok) : 0;
    if (!ok || !e->isEnabled()) continue;
    double typed = 0;
    if (k >= 1 && k <= 4) {
      typed = a.edges[k - 1];
    } else if (k >= 6 && k <= 20 && !table) {
      // Sizes, not counts or angles: what opens at 100 or more.
      bool number = false;
      const double v = e->text().toDouble(&number);
      if (!number || v < 100) continue;
      typed = std::round(v * a.scale * 100) / 100;
    } else {
      continue;
    }
    e->clear();
    QTest::keyClicks(e, QString::fromStdString(Typed5(typed)));
  }
  QLineEdit* grinding = GrindingEdit(*d);
  if (!grinding || !grinding->isEnabled()) {
    out.grinds = false;
    if (g != 0) return out;
  } else {
    std::string set = SetGrinding(*d, grinding, g);
    // A field that goes no lower than 0 grinds outward only.
    if (set == "below zero") g = -g, set = SetGrinding(*d, grinding, g);
    if (!set.empty()) {
      out.said = "the grinding could not be set: " + set;
      return out;
    }
  }
  // Every dialog grinds by the allowance's size, whatever the sign typed: the
  // glass is ground away around the finished piece.
  out.grinding = std::fabs(g);
  out.said = AddToOrder(w, *d);
  if (!out.said.empty()) return out;
  const TBrimlight_Shape& s = *w.app.SpecialShapes.back();
  // Holes in a pane, or holes alone in the glass of a hole pattern.
  if (((!s.Lines.empty() || !s.Arcs.empty()) && (!s.Circles.empty() || !s.Ellipses.empty())) ||
      s.Circles.size() > 1 || DialogNames()[a.builder].find("Hole") != std::string::npos) {
    out.holes = true;
    return out;
  }
  if (!s.Splines.empty()) {
    out.ring = GlassRing(s);
    return out;
  }
  out.ring = RingOf(s);
  if (s.Circles.empty() && s.Ellipses.empty()) out.open = WidestJoinGap(s);
  for (XY& p : out.ring) p = {p.first + s.ShiftX + s.BreakLeft, p.second + s.ShiftY + s.BreakBottom};
  return out;
}

// Writes the day's drawings as DXF files with an outside writer (ezdxf), one
// run for the day: the file of each drawing action by its step, "" when it
// could not be written.
std::vector<std::string> WriteDrawings(const std::vector<ShapeAction>& actions,
                                       const std::filesystem::path& folder) {
  std::vector<std::string> paths(actions.size());
  const auto list = folder / "drawings.txt";
  bool any = false;
  {
    std::ofstream out(list);
    for (size_t i = 0; i < actions.size(); ++i) {
      if (actions[i].kind != ShapeAction::Drawing) continue;
      paths[i] = (folder / ("pane" + std::to_string(i) + ".dxf")).string();
      out << paths[i] << '|';
      for (const std::string& e : actions[i].drawn) out << e << ';';
      out << '\n';
      any = true;
    }
  }
  if (!any) return paths;
  const std::string writer = R"(
import sys, ezdxf
for line in open(sys.argv[1]):
    path, ents = line.rstrip('\n').split('|')
    doc = ezdxf.new('R2000', units=4)  # millimetres
    msp = doc.modelspace()
    for e in filter(None, ents.split(';')):
        v = e.split()
        f = list(map(float, v[1:]))
        if v[0] == 'L': msp.add_line(f[0:2], f[2:4])
        elif v[0] == 'A': msp.add_arc(f[0:2], f[2], f[3], f[4])
        elif v[0] == 'C': msp.add_circle(f[0:2], f[2])
        elif v[0] == 'P': msp.add_lwpolyline(list(zip(f[0::2], f[1::2])), close=True)
    doc.saveas(path)
    print(path)
)";
  const std::string written = RunPython(writer, {list.string()});
  for (std::string& p : paths)
    if (!p.empty() && written.find(p) == std::string::npos) p.clear();
  return paths;
}

// The comma-separated NC and the G-code program of one sheet holding the
// order's last shape `s` alone on its glass, each read back by an independent
// reader: the stretches the knife cuts more than once, "" when none (or what
// could not be read).
std::string CutTwiceOnItsGlass(TSpecialShapes& shapes, const TBrimlight_Shape& s) {
  const double l = s.MaterialLength, w = s.MaterialWidth;
  TBigpeice sheet;
  sheet.SheetLength = sheet.ResultLength = sheet.ResultUsableLength = std::ceil(l) + 100;
  sheet.SheetWidth = sheet.ResultWidth = std::ceil(w) + 100;
  sheet.IdenticalSheets = 1;
  sheet.Used = true;
  sheet.BestStrips.resize(1);
  sheet.BestStrips[0].Depth = w;
  sheet.BestStrips[0].Rects = {Block(0, 0, l, w, l, w, s.Id), TFill_Rectangle{}};
  std::string twice;
  for (const bool gcode : {false, true}) {
    TMachineJob job;
    job.Machine.MachineType = gcode ? 9 : 13;
    job.Shapes = &shapes;
    BrimlightShape_PrepareContours(*shapes.back(), job.Machine);
    StringSink out;
    Bigpeice_WritePathProgram(sheet, job, gcode ? *MakeGcodeWords(false, true) : *MakeNcCommaWords(), out);
    const GReplay r = gcode ? ReplayGcode(out.text()) : ReplayCommaNc(out.text());
    const char* program = gcode ? "G-code: " : "comma NC: ";
    if (!r.ok) return program + ("the program cannot be read: " + r.error);
    if (const std::string t = StrokesCutTwice(r.strokes); !t.empty()) twice += program + t;
  }
  return twice;
}

// Reads the drawing through the import dialog's "读入DXF", types the edges,
// designs and adds it to the order: "" when taken, else what was said.
std::string ReadDrawing(World& w, const ShapeAction& a, const std::string& path) {
  auto d = std::make_unique<TImportGraph>(w.context);
  d->show();
  w.services.Clear();
  w.services.fileAnswers.push_back(path);
  ClickButton(*d, "Button3");  // 读入DXF
  // Panes side by side are named as the panes they are, and nothing else is
  // said.
  const std::string twoPanes =
      "读入DXF图形时有以下情况，请在加入订单前核对：\n互不包含的外轮廓（按一块玻璃读入）：" +
      std::to_string(a.panes) + " 个";
  // Line ends run past their corners are cut back and named.
  const std::string overruns = "读入DXF图形时有以下情况，请在加入订单前核对：\n越过交点的线头（已剪到交点）：" +
                               std::to_string(a.overruns) + " 处";
  const std::string says = a.twoPanes ? twoPanes : a.overruns ? overruns : "";
  if (!says.empty() && w.services.LastMessage() != says)
    return "reading it: " + (w.services.Messages().empty() ? "nothing said" : w.services.LastMessage());
  if (says.empty() && !w.services.Messages().empty()) return "reading it: " + w.services.LastMessage();
  const std::string field = TypeFields(*d, {{"Edit1", Typed5(a.edges[0])},
                                            {"Edit2", Typed5(a.edges[1])},
                                            {"Edit3", Typed5(a.edges[2])},
                                            {"Edit4", Typed5(a.edges[3])}});
  if (!field.empty()) return field;
  ClickButton(*d, "Button7");  // 设计
  const size_t before = w.app.SpecialShapes.size();
  ClickButton(*d, "Button1");  // 加入订单
  const std::string said = w.services.LastMessage();
  if (w.app.SpecialShapes.size() == before + 1) return "";
  return said.empty() ? "nothing was added and nothing said" : said;
}

// How far any element of the outline, holes too, lies outside the glass its
// order row holds (mm).
double LeavesGlass(const TBrimlight_Shape& s) {
  const double dx = s.ShiftX + s.BreakLeft, dy = s.ShiftY + s.BreakBottom;
  double leaves = 0;
  auto at = [&](double x, double y) {
    x += dx, y += dy;
    leaves = std::max({leaves, -x, -y, x - s.MaterialLength, y - s.MaterialWidth});
  };
  for (const TLine_Record& l : s.Lines) at(l.StartPoint.X, l.StartPoint.Y), at(l.EndPoint.X, l.EndPoint.Y);
  for (const TCircle_Record& c : s.Circles)
    for (int k = 0; k < 72; ++k)
      at(c.Centre.X + c.Radius * std::cos(k * kPi / 36), c.Centre.Y + c.Radius * std::sin(k * kPi / 36));
  for (const auto& arc : s.Arcs)
    for (int k = 0; k <= 90; ++k) {
      const double t = (arc.StartDeg + (arc.EndDeg - arc.StartDeg) * k / 90) * kPi / 180;
      at(arc.Centre.X + arc.Radius * std::cos(t), arc.Centre.Y + arc.Radius * std::sin(t));
    }
  return leaves;
}

// What the sector dialog says where a gang takes more glass than its sectors
// ordered one by one.
constexpr const char* kGangTakesMoreGlass = "组拼后的材料面积大于各个扇形单独下料的材料面积之和。";

// Opens the sector dialog `a.builder`, types the action's sectors with
// `count` in the count field, lays them by its 组拼方向 way and adds them
// to the order: "" when taken, else what the program said ("no …" where the
// dialog lacks what the day types). `fan`, `alongY`: the way chosen; `shown`:
// the count field after the add; `told`: every message of the add.
std::string TypeSectors(World& w, const ShapeAction& a, double count, bool& fan, bool& alongY, int& shown,
                        std::vector<std::string>& told) {
  std::unique_ptr<TShapeDialog> d = kAllShapeDialogs[a.builder](w.context);
  d->show();
  const std::vector<QRadioButton*> ways = RadiosIn(*d, "组拼方向");
  if (ways.size() != 3) return "the dialog shows " + std::to_string(ways.size()) + " ways to gang";
  QRadioButton* way = ways[a.direction];
  QTest::mouseClick(way, Qt::LeftButton, {}, QPoint(8, way->height() / 2));
  fan = way->text() == QString::fromUtf8("旋转");
  alongY = way->text() == QString::fromUtf8("竖向");
  for (const auto& [edit, value] : std::vector<std::pair<const char*, double>>{
           {"Edit1", a.edges[0]}, {"Edit2", a.edges[1]}, {"Edit3", a.edges[2]}, {"Edit4", a.edges[3]},
           {"Edit6", a.h1}, {"Edit7", a.w1}, {"Edit21", count}, {"Edit22", a.h2}}) {
    auto* e = qobject_cast<QLineEdit*>(d->Control(edit));
    if (!e) return std::string("no field ") + edit;
    e->clear();
    QTest::keyClicks(e, QString::fromStdString(Typed5(value)));
  }
  const std::string said = AddToOrder(w, *d);
  shown = d->Text("Edit21").empty() ? 0 : std::stoi(d->Text("Edit21"));
  told.clear();
  for (const auto& m : w.services.Messages()) told.push_back(m.text);
  return said;
}

// The gang just added against the same sectors ordered one by one (one
// sector alone typed into the dialog and added): "" when the gang takes no
// more glass than they do, or takes more and the dialog said so; else what
// broke (more glass untold, or told where it takes no more).
std::string GangAgainstSingles(World& w, const ShapeAction& a, int shown, const std::vector<std::string>& told) {
  constexpr double kShare = 1e-6;  // of the glass: the sizes as kept
  const TBrimlight_Shape& gang = *w.app.SpecialShapes.back();
  const double ganged = gang.MaterialLength * gang.MaterialWidth;
  bool fan = false, alongY = false;
  int one = 0;
  std::vector<std::string> saidAlone;
  if (const std::string said = TypeSectors(w, a, 1, fan, alongY, one, saidAlone); !said.empty())
    return "one of the sectors alone was refused: " + said;
  const TBrimlight_Shape& single = *w.app.SpecialShapes.back();
  const double alone = shown * single.MaterialLength * single.MaterialWidth;
  const bool says = std::find(told.begin(), told.end(), kGangTakesMoreGlass) != told.end();
  const std::string sizes = "the " + std::to_string(shown) + " sectors ganged take " + Typed(gang.MaterialLength) +
                            " x " + Typed(gang.MaterialWidth) + " of glass, ordered one by one " +
                            std::to_string(shown) + " x " + Typed(single.MaterialLength) + " x " +
                            Typed(single.MaterialWidth);
  if (ganged > alone * (1 + kShare) && !says) return sizes + ", and the dialog does not say so";
  if (ganged < alone * (1 - kShare) && says) return sizes + ", yet the dialog says the gang takes more";
  return "";
}

// Ganged sectors typed into their dialog and added to the order: "" when
// every invariant holds, else what broke. The order row holds as many sectors
// as the count field shows after the add (a count that does not fit may be
// written back), every sector within its glass; a gang that takes more glass
// than its sectors ordered one by one is told so, and one that takes less is
// not; a row takes no more glass along it than its sectors laid side by side;
// a row is refused as too large only where its sectors side by side are.
std::string AddGangedSectors(World& w, const ShapeAction& a) {
  constexpr double kTolerance = 0.05;  // mm
  bool fan = false, alongY = false;
  int shown = 0;
  std::vector<std::string> told;
  const size_t before = w.app.SpecialShapes.size();
  const std::string said = TypeSectors(w, a, a.w2, fan, alongY, shown, told);
  if (said.starts_with("no field ") || said.starts_with("the dialog shows ")) return said;
  // The sectors side by side: each its chord's width (a full diameter from
  // half a turn), with the spacing between neighbours.
  const double half = std::min(a.w1, 180.0) * kPi / 360;
  const double sideBySide = shown * 2 * a.h1 * std::sin(half) + (shown - 1) * a.h2;
  if (w.app.SpecialShapes.size() != before + 1) {
    if (!fan && said.find("异形图形超出允许的尺寸") != std::string::npos && sideBySide <= kMaxShapeSizeMm)
      return "refused as too large, where the " + std::to_string(shown) + " sectors side by side take " +
             Typed(sideBySide) + " mm: " + said;
    if (said.find("异形图形超出允许的尺寸") != std::string::npos) return "";
    return "refused: " + said;
  }
  const TBrimlight_Shape& s = *w.app.SpecialShapes.back();
  if (static_cast<int>(s.Arcs.size()) != shown)
    return "the field shows " + std::to_string(shown) + " sectors, the order row holds " +
           std::to_string(s.Arcs.size());
  const double leaves = LeavesGlass(s);
  if (leaves > kTolerance) return "a sector leaves the glass its order row holds by " + Typed(leaves) + " mm";
  // The row along its way against its sectors side by side (not for a fan,
  // one sector or sectors of half a turn and more, which no row lays).
  if (!fan && shown >= 2 && a.w1 < 180) {
    // Each sector's own extent along the row: its apex (the arc's centre) and its arc.
    double own = 0;
    for (const TCircle_Arc_Record& arc : s.Arcs) {
      double lo = alongY ? arc.Centre.Y : arc.Centre.X, hi = lo;
      for (int k = 0; k <= 90; ++k) {
        const double t = (arc.StartDeg + (arc.EndDeg - arc.StartDeg) * k / 90) * kPi / 180;
        const double v = alongY ? arc.Centre.Y + arc.Radius * std::sin(t) : arc.Centre.X + arc.Radius * std::cos(t);
        lo = std::min(lo, v), hi = std::max(hi, v);
      }
      own += hi - lo;
    }
    const double edges = alongY ? s.BreakBottom + s.BreakTop : s.BreakLeft + s.BreakRight;
    const double glass = alongY ? s.MaterialWidth : s.MaterialLength;
    const double laid = own + (shown - 1) * a.h2 + edges;
    if (glass > laid + kTolerance)
      return "the row takes " + Typed(glass) + " mm of glass along it, its sectors side by side " + Typed(laid);
  }
  return GangAgainstSingles(w, a, shown, told);
}

// A free curve whose cut lies `moved` from the run the earlier version cut it
// along, the message on opening (`said`) naming `told` mm (-1: not named):
// "" when a move beyond the narrowest cut is named with as much at least and
// a curve cut as before is not named (either within `slack`), else what broke.
std::string MoveUntold(const std::string& name, double moved, double told, double slack, const std::string& said) {
  if (moved > kCutTolerance + slack && told < moved - slack)
    return name + "'s cut lies " + Typed(moved) + " mm from the run the earlier version cut, and " +
           (told < 0 ? std::string("nothing is said of it") : "the message names " + Typed(told) + " mm") + ": " +
           said;
  if (moved < kCutTolerance - slack && told >= 0)
    return name + " is cut within " + Typed(moved) + " mm of the run the earlier version cut, yet it is named: " +
           said;
  return "";
}

// The work sheet of the world's order as the version before the rule a
// curve is cut by was recorded wrote it (its curves' records without the
// rule), opened in another program: "" when every free curve is cut within
// the narrowest cut of the run that version cut it along (either earlier rule,
// which such a file cannot tell apart) or the message on opening names it
// with how far it moved at least, a curve cut as before is not named, and
// every curve's order row holds the glass its cut takes; else what broke.
std::string OpenAsEarlierSheet(World& w) {
  const std::string now = (w.tmp / "now.wst").string(), earlier = (w.tmp / "earlier.wst").string();
  {
    TOperater o{w.app, w.module};
    o.MakeStockNodePool();
    std::string error;
    if (!o.SaveWorkSheet(now, &error)) return "the work sheet was not saved: " + error;
  }
  // Each "*SPLINE*<id>*<rule>*" line as the earlier version wrote it: "*SPLINE*<id>*".
  const std::string bytes = FileBytes(now);
  std::string old;
  for (size_t from = 0; from < bytes.size();) {
    size_t end = bytes.find("\r\n", from);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(from, end - from);
    if (line.rfind("*SPLINE*", 0) == 0) {
      const size_t star = line.find('*', 8);
      if (star != std::string::npos) line.resize(star + 1);
    }
    old += line + bytes.substr(end, 2);
    from = end + 2;
  }
  WriteBytes(earlier, old);
  OtherProgram other;
  other.Open(earlier);
  if (::testing::Test::HasFatalFailure()) return "the work sheet of the earlier version did not open";
  std::string said;
  for (const auto& m : other.services.Messages()) said += m.text + "\n";
  TSpecialShapes& shapes = other.app.SpecialShapes;
  BrimlightShapes_PrepareOutput(shapes, static_cast<int>(shapes.size()) - 1, other.app.Machine);
  const double step = Spline_MachineStep(other.app.Machine);
  constexpr double kRounding = 0.01;  // the message names the move to two decimals
  for (const auto& s : shapes) {
    if (!s || s->Splines.empty()) continue;
    const std::string name = "shape " + std::to_string(s->Id);
    double moved = 0;
    for (const TSpline_Record& sp : s->Splines) {
      if (sp.FitPoints.Points.size() < 2 || sp.PlacedFitPoints[kUpright].Points.empty()) continue;
      // The run as it is cut now, moved back onto the typed points.
      const TPoint_Record &f = sp.FitPoints.Points.front(), &g = sp.PlacedFitPoints[kUpright].Points.front();
      TPointRun cut = sp.FlatRun[kUpright].Points;
      for (TPoint_Record& p : cut) p.X += f.X - g.X, p.Y += f.Y - g.Y;
      for (int rule : {kSplineRuleLocal, kSplineRuleNearTenth}) {
        TPointRun then;
        Spline_FlattenByRule(sp.FitPoints.Points, then, step, rule);
        moved = std::max(moved, Spline_RunDistance(then, cut));
      }
    }
    if (std::string broke = MoveUntold(name, moved, NamedCurveMove(said, s->Id), kRounding, said); !broke.empty())
      return broke;
    TDataSet& t = other.module.ADOUsePeiceTable;
    for (t.First(); !t.Eof(); t.Next())
      if (t.AsInteger("ShapeID") == s->Id &&
          (t.AsFloat("Length") < s->MaterialLength - kCutTolerance ||
           t.AsFloat("Width") < s->MaterialWidth - kCutTolerance))
        return name + " is cut on " + Typed(s->MaterialLength) + " x " + Typed(s->MaterialWidth) +
               " of glass, its order row holds " + Typed(t.AsFloat("Length")) + " x " + Typed(t.AsFloat("Width"));
  }
  return "";
}

// The earlier version's result file of four free curves, the wave's record
// saved as `record` says, opened by a result window: "" when every curve is
// cut within the narrowest cut of the run that version cut it along (the
// fixture beside the file) or named with how far it moved at least, one cut
// as before is not named, and every piece whose cut outgrows its place in the
// layout is named with that place; else what broke.
std::string OpenEarlierResult(const EarlierRecord& record) {
  static const std::string original = FileBytes(EarlierFreeCurveResult());
  static const std::vector<EarlierRun> earlier = ReadEarlierRuns();
  const std::string bytes = WithCurveFourSavedAt(original, record.width, record.area, record.ruleRecorded);
  if (bytes.empty() || earlier.empty()) return "the earlier version's result file or its runs could not be read";
  testresult::ResultRun r;
  r.control->ResultFileIO->Connect();
  const std::filesystem::path file = r.folder / "曲线.ort";
  WriteBytes(file, bytes);
  r.services.Clear();
  if (!r.control->ResultFileIO->LoadResultFile(file.string()))
    return "the earlier version's result file was refused: " + r.services.LastMessage();
  std::string said;
  for (const auto& m : r.services.Messages()) said += m.text + "\n";
  TSpecialShapes& shapes = r.app.SpecialShapes;
  BrimlightShapes_PrepareOutput(shapes, static_cast<int>(shapes.size()) - 1, r.app.Machine);
  // The earlier runs hold every 50th point: their chords keep within this of the curve.
  constexpr double kSampling = 0.02;
  for (const EarlierRun& e : earlier) {
    const std::string name = "shape " + std::to_string(e.id);
    const TBrimlight_Shape* s = FindBrimlightShape(shapes, e.id);
    if (s == nullptr || s->Splines.empty() || s->Splines[0].PlacedFitPoints[kUpright].Points.empty())
      return name + " of the result file was not read as a free curve";
    const TSpline_Record& sp = s->Splines[0];
    const TPoint_Record& f0 = sp.PlacedFitPoints[kUpright].Points.front();
    TPointRun now = sp.FlatRun[kUpright].Points, then;
    for (TPoint_Record& p : now) p.X += e.run.front().first - f0.X, p.Y += e.run.front().second - f0.Y;
    for (const auto& [x, y] : e.run) {
      TPoint_Record p;
      p.X = x, p.Y = y;
      then.push_back(p);
    }
    const double moved = Spline_RunDistance(then, now);
    if (std::string broke = MoveUntold(name, moved, NamedCurveMove(said, e.id), kSampling, said); !broke.empty())
      return broke;
    for (const TpeiceNode* p = r.control->RunPieces; p != nullptr; p = p->Next) {
      if (p->ShapeID != e.id) continue;
      const std::string line = "图形 " + std::to_string(e.id) + "（" + s->KindName + "）的切割线超出排版中的尺寸 " +
                               Typed(p->Length) + " × " + Typed(p->Width) + "，需要 ";
      // How far the knife leaves the place, by the runs it cuts, whatever size the shape holds.
      double outside = 0;
      for (const TSpline_Record& c : s->Splines)
        for (const TPoint_Record& q : c.FlatRun[kUpright].Points)
          outside = std::max({outside, s->PosX - q.X, q.X - s->PosX - p->Length, s->PosY - q.Y,
                              q.Y - s->PosY - p->Width});
      if ((s->MaterialLength > p->Length + kCutTolerance || s->MaterialWidth > p->Width + kCutTolerance ||
           outside > kCutTolerance) &&
          said.find(line) == std::string::npos)
        return name + " is cut on " + Typed(s->MaterialLength) + " x " + Typed(s->MaterialWidth) +
               " of glass, " + Typed(std::round(outside * 100) / 100) + " mm past its place in the layout of " +
               Typed(p->Length) + " x " + Typed(p->Width) + ", and the message does not say so: " + said;
      break;
    }
  }
  return "";
}

// Copies of a dialog's shape ganged on one glass: "" when every invariant
// holds, else what broke. The shape is added alone first (one copy: its
// elements and its own extent), then ganged: the order row holds as many
// copies as the count field shows after the add, every element within the
// glass, and the glass is no larger than the copies laid side by side one way
// or the other, with the spacing and the edges; a row is refused as too large
// only where its copies side by side are.
std::string AddGangedCopies(World& w, const ShapeAction& a) {
  constexpr double kTolerance = 0.05;  // mm
  auto add = [&](double count, int& shown) -> std::string {
    std::unique_ptr<TShapeDialog> d = kAllShapeDialogs[a.builder](w.context);
    d->show();
    auto click = [](QRadioButton* r) { QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(8, r->height() / 2)); };
    if (const std::vector<QRadioButton*> ways = Ways(*d); !ways.empty())
      click(ways[std::min<size_t>(a.way, ways.size() - 1)]);
    if (const std::vector<QRadioButton*> rows = RadiosIn(*d, "组拼方向"); !rows.empty())
      click(rows[std::min<size_t>(a.direction, rows.size() - 1)]);
    for (QLineEdit* e : d->findChildren<QLineEdit*>()) {
      const QString n = e->objectName();
      bool ok = false;
      const int k = n.startsWith("Edit") ? n.mid(4).toInt(&ok) : 0;
      if (!ok || !e->isEnabled()) continue;
      double typed = 0;
      if (k >= 1 && k <= 4) {
        typed = a.edges[k - 1];
      } else if (k >= 6 && k <= 20) {
        // Sizes, not angles: what opens at 100 or more; a field that opens
        // at 0 gets a size of its own.
        bool number = false;
        const double v = e->text().toDouble(&number);
        if (!number || (v != 0 && v < 100)) continue;
        typed = std::round((v != 0 ? v : 600 + 100 * (k % 7)) * a.scale * 100) / 100;
      } else if (k == 21 || k == 22) {
        typed = k == 21 ? count : a.h2;
      } else {
        continue;
      }
      e->clear();
      QTest::keyClicks(e, QString::fromStdString(Typed5(typed)));
    }
    const std::string said = AddToOrder(w, *d);
    shown = d->Text("Edit21").empty() ? 0 : std::stoi(d->Text("Edit21"));
    return said;
  };
  struct Extent {
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    void At(double x, double y) { x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y); }
  };
  auto extent = [](const TBrimlight_Shape& s) {
    Extent e;
    for (const TLine_Record& l : s.Lines) e.At(l.StartPoint.X, l.StartPoint.Y), e.At(l.EndPoint.X, l.EndPoint.Y);
    for (const TCircle_Arc_Record& arc : s.Arcs)
      for (int k = 0; k <= 90; ++k) {
        const double t = (arc.StartDeg + (arc.EndDeg - arc.StartDeg) * k / 90) * kPi / 180;
        e.At(arc.Centre.X + arc.Radius * std::cos(t), arc.Centre.Y + arc.Radius * std::sin(t));
      }
    return e;
  };
  int one = 0;
  if (!add(1, one).empty()) return "";  // the shape alone is judged where the library's shapes are
  const TBrimlight_Shape& single = *w.app.SpecialShapes.back();
  const size_t perCopy = single.Lines.size() + single.Arcs.size();
  const Extent own = extent(single);
  const double ownX = own.x1 - own.x0, ownY = own.y1 - own.y0;
  if (perCopy == 0 || !single.Circles.empty() || !single.Ellipses.empty()) return "";
  int shown = 0;
  const size_t before = w.app.SpecialShapes.size();
  const std::string said = add(a.w2, shown);
  auto laid = [&](double own, double edges) { return shown * own + (shown - 1) * a.h2 + edges; };
  if (w.app.SpecialShapes.size() != before + 1) {
    const double shortest = std::min(laid(ownX, 0), laid(ownY, 0));
    if (said.find("异形图形超出允许的尺寸") != std::string::npos && shortest <= kMaxShapeSizeMm)
      return "refused as too large, where the " + std::to_string(shown) + " copies side by side take " +
             Typed(shortest) + " mm: " + said;
    return "";
  }
  const TBrimlight_Shape& s = *w.app.SpecialShapes.back();
  const size_t elements = s.Lines.size() + s.Arcs.size();
  if (elements % perCopy != 0 || static_cast<int>(elements / perCopy) != shown)
    return "the field shows " + std::to_string(shown) + " copies, the order row holds " + std::to_string(elements) +
           " elements, " + std::to_string(perCopy) + " a copy";
  const double leaves = LeavesGlass(s);
  if (leaves > kTolerance) return "a copy leaves the glass its order row holds by " + Typed(leaves) + " mm";
  const double lr = s.BreakLeft + s.BreakRight, bt = s.BreakBottom + s.BreakTop;
  const double L = s.MaterialLength, W = s.MaterialWidth;
  const bool alongX = L <= laid(ownX, lr) + kTolerance && W <= ownY + bt + kTolerance;
  const bool alongY = W <= laid(ownY, bt) + kTolerance && L <= ownX + lr + kTolerance;
  if (!alongX && !alongY)
    return "the row takes " + Typed(L) + " x " + Typed(W) + " of glass, its " + std::to_string(shown) +
           " copies side by side " + Typed(laid(ownX, lr)) + " x " + Typed(ownY + bt) + " or " +
           Typed(ownX + lr) + " x " + Typed(laid(ownY, bt));
  return "";
}

// What shapely finds of each cut: how far it leaves its ordered glass (mm),
// why it is no valid ring ("" when it is one), and how far short it falls of
// the finished piece grown by its grinding on every edge (mm; NaN where the
// finished piece is not known).
struct CutVerdict {
  double leaves = 0;
  std::string invalid;
  double shortOfFinished = std::nan("");
  // Ground inward: how far the cut reaches past the finished piece taken in.
  double overFinished = 0;
};
std::vector<CutVerdict> JudgeCuts(const std::vector<GlassCut>& cuts) {
  std::vector<CutVerdict> out(cuts.size());
  if (cuts.empty()) return out;
  TempFolder tmp;
  const auto file = tmp / "cuts.txt";
  {
    std::ofstream in(file);
    in.precision(17);
    for (const GlassCut& c : cuts) {
      // 0 any glass, 1 a symmetric and 2 a right-angled trapezoid, 3 a shape
      // of the library with the ring it cut unground, 4 an ellipse.
      const int kind = c.ellipse                ? 4
                       : c.trapezoid            ? (c.rightAngled ? 2 : 1)
                       : c.finished.empty()     ? 0
                                                : 3;
      in << c.length << ' ' << c.width << ' ' << kind << ' ' << c.top << ' ' << c.base << ' '
         << c.height << ' ' << c.grinding << '|';
      for (const XY& p : c.ring) in << p.first << ',' << p.second << ' ';
      in << '|';
      for (const XY& p : c.finished) in << p.first << ',' << p.second << ' ';
      in << '\n';
    }
  }
  const std::string judge = std::string(kFitGroundCut) + R"(
import sys
import numpy as np
from shapely.geometry import Point, Polygon, box
from shapely.affinity import translate
from shapely.validation import explain_validity
for line in open(sys.argv[1]):
    head, ring, finished = line.rstrip('\n').split('|')
    v = head.split()
    L, W = float(v[0]), float(v[1])
    kind = int(v[2])
    top, base, h, g = map(float, v[3:7])
    pts = np.array([tuple(map(float, p.split(','))) for p in ring.split()]).reshape(-1, 2)
    if len(pts) < 3:
        print('0|fewer than three points|nan|0'); continue
    cut = Polygon(pts)
    dx = np.maximum(np.maximum(-pts[:, 0], pts[:, 0] - L), 0)
    dy = np.maximum(np.maximum(-pts[:, 1], pts[:, 1] - W), 0)
    leaves = float(np.hypot(dx, dy).max())
    invalid = '' if cut.is_valid and cut.area > 0 else (explain_validity(cut) or 'no area')
    short = float('nan')
    over = 0.0
    if kind == 3 and not invalid:
        # The finished piece grown by its grinding on every edge (taken in on
        # every edge for a negative one), laid where the cut lies best.
        n = Polygon([tuple(map(float, p.split(','))) for p in finished.split()])
        need, inside, inner, outer = fit_ground_cut(cut, n, g)
        short = 0.0
        if inner.difference(inside).area > 1e-7:
            short = max(0.0501, need.hausdorff_distance(need.intersection(inside)))
        if g < 0 and inside.difference(outer).area > 1e-7:
            over = max(0.0501, inside.hausdorff_distance(inside.intersection(need)))
    elif kind and not invalid:
        # The finished trapezoid laid as the cut lies: its bottom g below the
        # cut's; its upright left side g inside the cut's, or its axis on the
        # cut's middle.
        x0, y0, x1, y1 = cut.bounds
        if kind == 4:
            # The finished ellipse about the middle of the cut (its axes
            # top and base, turned by h degrees), in steps within a
            # thousandth of a millimetre of it.
            t = np.linspace(0, 2 * np.pi, 4096, endpoint=False)
            u, v = top / 2 * np.cos(t), base / 2 * np.sin(t)
            r = np.radians(h)
            fin = Polygon(np.column_stack([(x0 + x1) / 2 + u * np.cos(r) - v * np.sin(r),
                                           (y0 + y1) / 2 + u * np.sin(r) + v * np.cos(r)]))
        elif kind == 2:
            fin = Polygon([(0, 0), (base, 0), (top, h), (0, h)])
            fin = translate(fin, x0 + g, y0 + g)
        else:
            foot = (base - top) / 2
            fin = Polygon([(0, 0), (base, 0), (foot + top, h), (foot, h)])
            fin = translate(fin, (x0 + x1) / 2 - base / 2, y0 + g)
        want = fin.buffer(g, join_style=1 if kind == 4 else 2, mitre_limit=1000, resolution=64) if g else fin
        missing = want.difference(cut)
        short = 0.0
        for part in getattr(missing, 'geoms', [missing]):
            if part.is_empty or part.geom_type != 'Polygon':
                continue
            for q in part.exterior.coords:
                short = max(short, cut.distance(Point(q)))
    print('%r|%s|%r|%r' % (leaves, invalid.replace('|', '/'), short, over))
)";
  const std::string text = RunPython(judge, {file.string()});
  std::istringstream in(text);
  std::string line;
  for (size_t i = 0; i < out.size(); ++i) {
    if (!std::getline(in, line)) {
      out[i].invalid = "shapely gave no answer: " + text;
      continue;
    }
    std::vector<std::string> f;
    for (size_t at = 0;;) {
      const size_t bar = line.find('|', at);
      f.push_back(line.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
      if (bar == std::string::npos) break;
      at = bar + 1;
    }
    if (f.size() != 4) {
      out[i].invalid = "shapely's answer makes no sense: " + line;
      continue;
    }
    out[i].leaves = std::stod(f[0]);
    out[i].invalid = f[1];
    out[i].shortOfFinished = std::stod(f[2]);
    out[i].overFinished = std::stod(f[3]);
  }
  return out;
}

// Plays the actions on a fresh program; the first step after which something
// that must hold does not.
std::optional<sim::Failure> Play(const std::vector<ShapeAction>& actions, bool verbose) {
  World w;
  if (!w.ok) return sim::Failure{-1, "the order database could not be made"};
  std::vector<GlassCut> cuts;
  std::vector<ShapeAction> corners;
  std::vector<std::vector<XY>> cornerRings;
  std::vector<int> cornerStep;
  std::optional<sim::Failure> first;
  auto fail = [&](int step, std::string m) {
    if (!first || step < first->step) first = sim::Failure{step, std::move(m)};
  };
  const std::vector<std::string> drawings = WriteDrawings(actions, w.tmp.path());
  for (size_t i = 0; i < actions.size() && !first; ++i) {
    const ShapeAction& a = actions[i];
    const int step = static_cast<int>(i);
    double ground = 0;  // the grinding a trapezoid is cut with
    double held[4] = {0, 0, 0, 0};  // an ellipse's axes, turn and grinding as its fields hold them
    if (verbose) std::printf("  %zu. %s\n", i + 1, Describe(a).c_str());
    if (a.kind == ShapeAction::EarlierResult) {
      if (const std::string broke = OpenEarlierResult(kEarlierRecords[a.way]); !broke.empty()) {
        fail(step, broke);
        break;
      }
      continue;
    }
    if (a.kind == ShapeAction::SaveOpenSave) {
      const std::string one = (w.tmp / "one.wst").string(), two = (w.tmp / "two.wst").string();
      TOperater o{w.app, w.module};
      o.MakeStockNodePool();
      std::string error;
      if (!o.SaveWorkSheet(one, &error)) {
        fail(step, "the work sheet was not saved: " + error);
        break;
      }
      OtherProgram other;
      other.Open(one);
      if (::testing::Test::HasFatalFailure()) {
        fail(step, "the saved work sheet did not open");
        break;
      }
      if (!other.o.SaveWorkSheet(two, &error)) {
        fail(step, "the opened work sheet was not saved again: " + error);
        break;
      }
      if (FileBytes(one) != FileBytes(two))
        fail(step, "the work sheet saved, opened and saved again differs from the first");
      continue;
    }
    if (a.kind == ShapeAction::Notches || a.kind == ShapeAction::Chamfers) {
      const std::string said = AddCorners(w, a);
      const std::string sideMessage = std::string(kCornerSideMessage);
      if (a.overSide) {
        if (said.find(sideMessage) == std::string::npos)
          fail(step, "corners over the side by more than a cut, yet " +
                         (said.empty() ? std::string("taken") : "refused with: " + said));
        if (first) break;
        continue;
      }
      if (!said.empty()) {
        fail(step, "the glass left is one valid piece, yet it was refused: " + said);
        break;
      }
      const std::vector<XY> ring = OutlineRing(*w.app.SpecialShapes.back());
      if (ring.empty()) {
        fail(step, "the outline does not close into one ring");
        break;
      }
      if (const double open = WidestJoinGap(*w.app.SpecialShapes.back()); open > kJoinTolerance) {
        fail(step, "the outline is left open by " + Typed5(open) + " mm at a join");
        break;
      }
      corners.push_back(a);
      cornerRings.push_back(ring);
      cornerStep.push_back(step);
    } else if (a.kind == ShapeAction::Trapezoid) {
      const std::string said = AddTrapezoid(w, a, ground);
      if (!said.empty()) {
        fail(step, "the glass is one valid piece, yet it was refused: " + said);
        break;
      }
    } else if (a.kind == ShapeAction::Ellipse) {
      const std::string said = AddEllipse(w, a, held);
      if (!said.empty()) {
        fail(step, "the glass is one valid piece, yet it was refused: " + said);
        break;
      }
    } else if (a.kind == ShapeAction::Drawing) {
      if (drawings[i].empty()) {
        fail(step, "the drawing could not be written");
        break;
      }
      const std::string said = ReadDrawing(w, a, drawings[i]);
      if (!said.empty()) {
        fail(step, std::string(a.twoPanes ? "the drawing is of " + std::to_string(a.panes) + " valid panes"
                                          : "the drawing is of one valid pane") +
                       ", yet it was refused or misnamed: " + said);
        break;
      }
      const TBrimlight_Shape& s = *w.app.SpecialShapes.back();
      if (a.twoPanes || a.overruns) {
        // The glass is the box of the panes with the edges.
        const double length = a.twoLength + a.edges[0] + a.edges[2];
        const double width = a.twoWidth + a.edges[1] + a.edges[3];
        if (std::fabs(s.MaterialLength - length) > 0.01 || std::fabs(s.MaterialWidth - width) > 0.01)
          fail(step, std::string(a.twoPanes ? "the panes take " : "the pane takes ") + Typed(length) +
                         " x " + Typed(width) + " of glass, the order row holds " +
                         Typed(s.MaterialLength) + " x " + Typed(s.MaterialWidth));
        // What the panes share is cut once.
        else if (const std::string twice = CutTwiceOnItsGlass(w.app.SpecialShapes, s); !twice.empty())
          fail(step, "the knife cuts a stretch twice: " + twice);
        if (first || a.twoPanes) {
          if (first) break;
          continue;
        }
      }
      if (a.holes) {
        // Holes: every element within the glass; a ring for the pane alone
        // is not asked of them.
        const double leaves = LeavesGlass(s);
        const size_t holes = std::count_if(a.drawn.begin(), a.drawn.end(),
                                           [](const std::string& e) { return e[0] == 'C'; });
        if (s.Circles.size() != holes)
          fail(step, "the drawing has " + std::to_string(holes) + " holes, its cut " +
                         std::to_string(s.Circles.size()));
        else if (leaves > kCutTolerance)
          fail(step, "the drawing's cut leaves the glass its order row holds (" +
                         Typed(s.MaterialLength) + " x " + Typed(s.MaterialWidth) + ") by " +
                         Typed(leaves) + " mm");
        if (first) break;
        continue;
      }
      GlassCut c;
      c.step = step;
      c.kind = a.kind;
      c.ring = OutlineRingPoints(s);
      for (XY& p : c.ring) p = {p.first + s.ShiftX + s.BreakLeft, p.second + s.ShiftY + s.BreakBottom};
      c.length = s.MaterialLength;
      c.width = s.MaterialWidth;
      if (c.ring.empty() || !s.Circles.empty() || !s.Splines.empty()) {
        fail(step, "the drawing's outline does not close into one ring");
        break;
      }
      cuts.push_back(std::move(c));
      continue;
    } else if (a.kind == ShapeAction::Ganged) {
      const std::vector<int>& sectors = SectorGangDialogs();
      const std::string broke = std::find(sectors.begin(), sectors.end(), a.builder) != sectors.end()
                                    ? AddGangedSectors(w, a)
                                    : AddGangedCopies(w, a);
      if (!broke.empty()) {
        fail(step, broke);
        break;
      }
      continue;
    } else if (a.kind == ShapeAction::Builder) {
      // Added unground, then ground: the first is the finished piece the
      // second must hold grown by its grinding.
      const AddedShape net = AddBuilder(w, a, 0);
      // Some tables open with a sample of rows that makes no outline (their
      // lines and arcs cross): nothing to judge.
      if (!net.said.empty() && net.table) continue;
      if (!net.said.empty()) {
        fail(step, "the shape, like the one its dialog opens with, was refused: " + net.said);
        break;
      }
      if (net.holes) {
        // Every hole lies inside the glass, unground and ground.
        double leaves = LeavesGlass(*w.app.SpecialShapes.back());
        if (net.grinds && a.grinding != 0) {
          const AddedShape ground = AddBuilder(w, a, a.grinding);
          if (!ground.said.empty()) {
            fail(step, "ground by " + Typed(a.grinding) + " mm, the shape was refused: " + ground.said);
            break;
          }
          leaves = std::max(leaves, LeavesGlass(*w.app.SpecialShapes.back()));
        }
        if (leaves > kCutTolerance) {
          fail(step, "the cut leaves the glass its order row holds by " + Typed(leaves) + " mm");
          break;
        }
        continue;
      }
      auto glassCut = [&](const AddedShape& s) {
        GlassCut c;
        c.step = step;
        c.kind = a.kind;
        c.ring = s.ring;
        c.length = w.app.SpecialShapes.back()->MaterialLength;
        c.width = w.app.SpecialShapes.back()->MaterialWidth;
        return c;
      };
      if (net.ring.empty()) {
        fail(step, "the outline does not close into one ring");
        break;
      }
      if (net.open > kJoinTolerance) {
        fail(step, "the outline is left open by " + Typed5(net.open) + " mm at a join");
        break;
      }
      cuts.push_back(glassCut(net));
      if (!net.grinds || a.grinding == 0) continue;
      const AddedShape ground = AddBuilder(w, a, a.grinding);
      if (!ground.said.empty()) {
        fail(step, "ground by " + Typed(a.grinding) + " mm, the shape was refused: " + ground.said);
        break;
      }
      if (ground.ring.empty()) {
        fail(step, "ground, the outline does not close into one ring");
        break;
      }
      if (ground.open > kJoinTolerance) {
        fail(step, "ground, the outline is left open by " + Typed5(ground.open) + " mm at a join");
        break;
      }
      GlassCut c = glassCut(ground);
      c.grinding = ground.grinding;
      c.finished = net.ring;
      cuts.push_back(std::move(c));
      continue;
    } else {
      const std::string said = AddShape(w, a);
      if (!said.empty()) {
        fail(step, "the glass is one valid piece, yet it was refused: " + said);
        break;
      }
      if (a.kind == ShapeAction::EarlierSheet) {
        if (const std::string broke = OpenAsEarlierSheet(w); !broke.empty()) {
          fail(step, broke);
          break;
        }
      }
      // A circle typed through enough evenly spaced points is cut round.
      if (a.even) {
        const CutCurve cut = CutOf(*w.app.SpecialShapes.back(), a);
        double off = cut.run.empty() ? 1e300 : 0;
        for (const XY& p : cut.run)
          off = std::max(off, std::fabs(std::hypot(p.first - a.glass.cx, p.second - a.glass.cy) -
                                        a.glass.a));
        if (!(off <= kRoundShare * a.glass.a)) {
          fail(step, "the circle typed through evenly spaced points is cut " + Typed(off) +
                         " mm off round (" + Typed(100 * off / a.glass.a) + " % of its radius)");
          break;
        }
      }
    }
    const TBrimlight_Shape& added = *w.app.SpecialShapes.back();
    GlassCut c;
    c.step = step;
    c.kind = a.kind;
    c.ring = GlassRing(added);
    if (c.ring.empty()) {
      fail(step, "the outline does not close into one ring");
      break;
    }
    c.length = added.MaterialLength;
    c.width = added.MaterialWidth;
    if (a.kind == ShapeAction::Trapezoid) {
      c.trapezoid = true;
      c.rightAngled = a.rightAngled;
      c.top = a.w1, c.base = a.w2, c.height = a.h1, c.grinding = ground;
    }
    if (a.kind == ShapeAction::Ellipse) {
      c.ellipse = true;
      c.top = held[0], c.base = held[1], c.height = held[2] + (a.rightAngled ? 90 : 0), c.grinding = held[3];
    }
    cuts.push_back(std::move(c));
  }
  // Every cut outline judged by shapely, once for the day.
  const std::vector<CutVerdict> verdicts = JudgeCuts(cuts);
  for (size_t k = 0; k < verdicts.size(); ++k) {
    const GlassCut& c = cuts[k];
    const CutVerdict& v = verdicts[k];
    if (!v.invalid.empty())
      fail(c.step, "the cut outline is not one valid ring: " + v.invalid);
    else if (!(v.leaves <= kCutTolerance))
      fail(c.step, "the cut outline leaves the glass its order row holds (" + Typed(c.length) +
                       " x " + Typed(c.width) + ") by " + Typed(v.leaves) + " mm");
    else if (v.shortOfFinished > kCutTolerance)
      fail(c.step, "the cut outline falls " + Typed(v.shortOfFinished) +
                       " mm short of the finished piece grown by its grinding");
    else if (v.overFinished > kCutTolerance)
      fail(c.step, "the cut outline reaches " + Typed(v.overFinished) +
                       " mm past the finished piece taken in by its grinding");
  }
  // Each rectangle with its corners off is the glass left within a cut's width
  // along its edges, asked of shapely once for the day.
  const std::vector<double> diffs = CornerGlassDifferences(corners, cornerRings);
  for (size_t k = 0; k < diffs.size(); ++k) {
    const ShapeAction& c = corners[k];
    const double bound = 2 * kNarrowestCut * (c.width + c.height);
    if (diffs[k] < 0)
      fail(cornerStep[k], "the outline or the glass left is no single valid piece");
    else if (!(diffs[k] < bound))
      fail(cornerStep[k], "the outline differs from the glass left by " + Typed(diffs[k]) +
                              " mm2 (a cut's width along the edges: " + Typed(bound) + " mm2)");
  }
  return first;
}

// Curves typed through points as the simulated day found them refused or cut
// astray, each judged against the glass its points lie on: circles through
// four and five points a little off even spacing (their local run went metres
// away and they were refused; through five points, even evenly spaced, it was
// cut bulging a quarter of the radius beyond the circle), outlines digitised
// every 5 mm with 0.2 mm of noise (their runs looped or doubled back over
// themselves, and they were refused as crossing themselves).
TEST(FreeCurveThroughPoints, IsCutAsTheGlassItsPointsDescribe) {
  using P = std::vector<std::pair<std::string, std::string>>;
  auto circle = [](double c, double r, P points) {
    ShapeAction a;
    a.kind = ShapeAction::Circle;
    a.points = std::move(points);
    a.points.push_back(a.points.front());
    a.glass = {DescribedCurve::Circle, c, c, r, r};
    a.tolerance = Reach(a);
    return a;
  };
  struct Case {
    const char* name;
    ShapeAction shape;
  };
  // An oval's outline digitised: its points and the oval (centre, semi-axes).
  auto digitisedOval = [](P points, double cx, double cy, double a, double b) {
    ShapeAction s;
    s.kind = ShapeAction::Digitised;
    s.points = std::move(points);
    s.glass = {DescribedCurve::Ellipse, cx, cy, a, b};
    s.tolerance = 1.0;
    return s;
  };
  // Points taken off a 114 x 70 oval (semi-axes 57 and 35 about (67, 45)).
  const ShapeAction digitised = digitisedOval({
      {"71.6", "10.15"},   {"76.49", "10.31"},  {"81.4", "11.24"},   {"86.05", "12.05"},
      {"91.16", "13.09"},  {"95.84", "14.91"},  {"100.21", "16.44"}, {"104.56", "18.69"},
      {"108.91", "21.08"}, {"112.61", "24"},    {"116.42", "27.4"},  {"119.25", "31.02"},
      {"121.88", "35.24"}, {"123.31", "40.11"}, {"123.83", "45.03"}, {"123.3", "49.84"},
      {"121.7", "54.71"},  {"119.02", "59.29"}, {"116", "63.23"},    {"112.14", "66.69"},
      {"107.96", "69.48"}, {"103.53", "71.94"}, {"98.56", "74.01"},  {"93.97", "75.88"},
      {"89.01", "77.19"},  {"84.31", "78.45"},  {"79.03", "79.38"},  {"74.27", "79.54"},
      {"69.26", "80.14"},  {"64.25", "80.13"},  {"59.28", "79.81"},  {"54.32", "79.28"},
      {"49.22", "78.34"},  {"44.7", "77.19"},   {"39.87", "75.82"},  {"35.06", "74.13"},
      {"30.52", "72.01"},  {"26.55", "69.4"},   {"22.33", "66.67"},  {"18.84", "63.79"},
      {"15.37", "59.96"},  {"12.78", "56.16"},  {"10.98", "51.62"},  {"10.03", "46.75"},
      {"10.41", "41.51"},  {"11.76", "36.6"},   {"13.86", "32.12"},  {"16.88", "28.1"},
      {"20.88", "24.67"},  {"24.91", "21.53"},  {"29.37", "18.96"},  {"33.77", "16.63"},
      {"38.59", "14.54"},  {"43.55", "13.24"},  {"48.21", "11.87"},  {"53.23", "11.22"},
      {"58.24", "10.4"},   {"63.14", "9.94"},   {"68.09", "9.96"},   {"71.6", "10.15"}},
      67, 45, 57, 35);
  // Points taken off a 96 x 78 oval (semi-axes 48 and 39 about (58, 49)).
  const ShapeAction doubledBack = digitisedOval({
      {"10.35", "45.48"},  {"10.98", "40.77"},  {"12.88", "35.98"},  {"15.21", "31.47"},
      {"17.95", "27.34"},  {"21.36", "23.78"},  {"25.31", "20.37"},  {"29.7", "17.37"},
      {"34.18", "15.37"},  {"38.79", "13.31"},  {"43.67", "12.01"},  {"48.59", "10.75"},
      {"53.51", "9.99"},   {"58.39", "9.94"},   {"63.23", "10.32"},  {"68.52", "10.8"},
      {"73.11", "12.16"},  {"78.12", "13.64"},  {"82.43", "15.63"},  {"86.96", "17.71"},
      {"90.78", "20.79"},  {"94.49", "23.66"},  {"97.94", "27.57"},  {"100.78", "31.64"},
      {"103.17", "36.03"}, {"104.67", "40.48"}, {"105.99", "45.46"}, {"105.92", "50.49"},
      {"105.35", "55.22"}, {"104.14", "60.38"}, {"101.84", "64.69"}, {"99.14", "69.19"},
      {"96.1", "72.78"},   {"92.29", "76.41"},  {"88.23", "79.54"},  {"83.94", "81.87"},
      {"79.18", "84.13"},  {"74.38", "85.45"},  {"69.47", "87"},     {"64.58", "87.77"},
      {"59.76", "88.06"},  {"54.75", "87.99"},  {"49.66", "87.54"},  {"44.61", "86.6"},
      {"39.84", "85.02"},  {"35.17", "83.47"},  {"30.85", "81.15"},  {"26.55", "78.5"},
      {"22.94", "75.39"},  {"19.15", "71.88"},  {"16.03", "68.12"},  {"13.48", "63.85"},
      {"11.6", "59.3"},    {"10.53", "54.74"},  {"10.2", "49.51"},   {"10.35", "45.48"}},
      58, 49, 48, 39);
  const Case cases[] = {
      {"606 mm circle through 4 points off even by up to 5 degrees (cut near before too)",
       circle(353, 303, {{"654.85", "379.41"}, {"379.41", "654.85"}, {"51.15", "326.59"},
                         {"337.14", "50.42"}})},
      {"606 mm circle through 4 points off even by up to 7 degrees",
       circle(353, 303, {{"656", "353"}, {"316.07", "653.74"}, {"50.74", "374.14"},
                         {"374.14", "50.74"}})},
      {"1090 mm circle through 4 points found by the simulated day",
       circle(595, 545, {{"1103.47", "791.16"}, {"459.21", "1122.81"}, {"70.68", "446.29"},
                         {"728.61", "66.63"}})},
      {"628 mm circle through 4 points found by the simulated day",
       circle(364, 314, {{"506.59", "643.76"}, {"58.22", "435.37"}, {"312.76", "54.21"},
                     {"635.41", "206.1"}})},
      {"500 mm circle through 5 points at uneven spacing (cut near before too)",
       circle(300, 250, {{"546.2", "343.41"}, {"343.41", "546.2"}, {"73.42", "405.65"},
                         {"65.08", "214.49"}, {"385.51", "65.08"}})},
      {"1000 mm circle through 5 points evenly spaced (its local run bulged 130 mm beyond it)",
       circle(550, 500, {{"550", "1050"}, {"74.47", "704.51"}, {"256.11", "145.49"},
                         {"843.89", "145.49"}, {"1025.53", "704.51"}})},
      {"656 mm circle through 5 points found by the simulated day (its local run bulged 158 mm)",
       circle(378, 328, {{"59.81", "298.38"}, {"307.04", "57.77"}, {"592.86", "130.17"},
                         {"705.82", "367.16"}, {"495.23", "684.33"}})},
      {"810 mm circle through 6 points found by the simulated day (its local run 131 mm off)",
       circle(455, 405, {{"52.46", "499.56"}, {"203.41", "137.62"}, {"708.92", "139.49"},
                         {"797.47", "671.2"}, {"431.82", "859.34"}})},
      {"outline digitised every 5 mm with 0.2 mm of noise (its run looped)", digitised},
      {"outline digitised every 5 mm with 0.2 mm of noise (its run doubled back)", doubledBack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    ASSERT_TRUE(w.ok);
    const std::string said = AddShape(w, c.shape);
    EXPECT_EQ(said, "");
    if (!said.empty()) continue;
    const CutCurve cut = CutOf(*w.app.SpecialShapes.back(), c.shape);
    EXPECT_LE(CurveRunDistance(c.shape.glass, cut.run), c.shape.tolerance);
    EXPECT_EQ(ShapelyRingFaults({cut.ring}).front(), "");
  }
}

sim::Simulator<ShapeAction> ShapesSimulator(const char* name) {
  sim::Simulator<ShapeAction> s;
  s.name = name;
  s.draw = [](std::mt19937_64& rng, const std::vector<ShapeAction>&) { return DrawShape(rng); };
  s.describe = Describe;
  s.play = [](const std::vector<ShapeAction>& actions, bool verbose) { return Play(actions, verbose); };
  return s;
}

// The days the suite replays (seed, first day, last day).
const std::vector<sim::Replay> kReplayedDays = {
    // Regressions: naming a removed curve, a saved size left unsaid; the
    // cut judged on circles through a few points, DXF panes' middle lines.
    {1, 0, 2}, {2, 0, 1}, {3, 0, 0}, {6, 0, 0}, {12, 1, 1}, {13, 0, 0},
    // Arcs and circles through points leaving their glass, trapezoids ground
    // short, a parting switched off, a slip width of 0.
    {204, 0, 0}, {7, 0, 0}, {17, 0, 0}, {8, 0, 0}, {25, 0, 0}, {542671114, 3, 3}, {957195647, 0, 0},
    // A pane's overrun kept in its order size; a shared arc cut twice; the
    // copies of a turned pane's shared side cut twice.
    {11, 1, 1}, {15, 3, 3}, {13, 11, 11}, {14, 5, 5}, {343872668, 2, 2},
    // A shared side cut twice where its two copies lie a hundredth or two apart.
    {222180747, 7, 7}, {873562031, 17, 17}, {928105274, 16, 16},
};

TEST(SimulatedDay, ShapesAndFiles) {
  const sim::Simulator<ShapeAction> s = ShapesSimulator("SimulatedDay.ShapesAndFiles");
  const sim::RunResult r = sim::RunAll(s, sim::ReadBudgets(kReplayedDays, 16));
  std::printf("SimulatedDay.ShapesAndFiles: %d days, %d steps played\n", r.daysPlayed, r.stepsPlayed);
  ASSERT_FALSE(r.report.has_value()) << *r.report;
}

}  // namespace
}  // namespace vetrix::test
