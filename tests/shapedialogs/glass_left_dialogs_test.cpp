// Shapes typed into their dialogs and added to the order, each outline judged
// against the glass its sizes describe, worked out by an outside geometry
// library (shapely): notches and chamfers within a hair of a side, where a
// strip or overlap narrower than a table can cut is no glass (the glass opened
// by that width), and arc-cornered rectangles ground inward, whose ground glass
// is the glass's inward offset. The outline must close, run round without a
// spur, cover that glass, and the order row must be its size; the work sheet
// with them opens and saves the same bytes again.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "common/FileBytes.h"
#include "common/PythonRun.h"
#include "common/SimpleOutline.h"
#include "platform/Convert.h"
#include "platform/Limits.h"
#include <QRadioButton>
#include <numbers>

#include "shapedialogs/CadRectangle1AngleArc.h"
#include "shapedialogs/CadRectangle2AngleArc.h"
#include "shapedialogs/CadRectangle4InArc.h"
#include "shapedialogs/CadRectangleCorners.h"
#include "shapedialogs/CadRectangleMidArc.h"
#include "shapedialogs/DialogFixture.h"

namespace vetrix::test {
namespace {

// One case: the rectangle, the two corners of one side (bottom, or left when
// `left`), their sizes, the grinding and the top corners beside a bottom pair.
struct StripCase {
  std::string name;
  bool notch;
  bool left;  // the corners share the left side (top-left and bottom-left)
  double L, W;
  double w1, h1, w2, h2;  // bottom-left and bottom-right (left: bottom-left, top-left)
  double g;
  bool refused;  // over the side by more than the narrowest cut
  double tlw = 0, tlh = 0, trw = 0, trh = 0;  // top-left and top-right (0: off)
  std::string refusal = "";  // the message when refused for another reason
};

// The whole table: short of the side by `off` (negative: over it).
std::vector<StripCase> Cases() {
  std::vector<StripCase> out;
  // Around the narrowest cut too: 0.05 over or short is within it, whatever
  // the sizes' decimals make of the sum.
  const double offs[] = {-0.1,  -0.06,  -0.051, -0.05,  -0.049,  -0.04, -0.0005, -0.00005,
                         0,     0.00005, 0.00015, 0.0005, 0.001,  0.01,  0.04,    0.049,
                         0.05,  0.051,  0.06,   0.1};
  for (bool notch : {true, false})
    for (bool equal : {true, false})
      for (double g : {0.0, 2.0})
        for (double off : offs) {
          const double L = 1417, w1 = 700.4;
          out.push_back({std::string(notch ? "notches" : "chamfers") +
                             (equal ? " equal" : " unequal") + " g" + Typed5(g) + " short " + Typed5(off),
                         notch, false, L, 478, w1, 149, std::round((L - w1 - off) * 1e5) / 1e5,
                         equal ? 149.0 : 200.0, g, off < -kNarrowestCutMm});
        }
  // Exactly the narrowest cut short or over, with sizes whose sum comes out a
  // hair either side of it (1417 - (700.4 + 716.55) is 0.0500000000002): within
  // it whatever the digits. A notch alone over its side by it, ground by 2.799.
  for (bool notch : {true, false})
    for (double w1 : {700.4, 700.45, 700.37})
      for (double off : {kNarrowestCutMm, -kNarrowestCutMm})
        out.push_back({std::string(notch ? "notches" : "chamfers") + " " + Typed5(w1) + " short " +
                           Typed5(off),
                       notch, false, 1417, 478, w1, 149, std::round((1417 - w1 - off) * 1e5) / 1e5,
                       149, 0, false});
  for (bool notch : {true, false})
    out.push_back({std::string(notch ? "notch" : "chamfer") + " alone over by the narrowest cut",
                   notch, false, 374.1311, 2896, 0, 0, 374.1811, 100.22331, 2.799, false});
  // Corners whose sizes to four or five decimals use up the bottom, meeting
  // on a half-thousandth (where the outline's ends are rounded) or over it by
  // 0.00003.
  const std::array<double, 6> meeting[] = {{448.99, 2544.59, 166.0395, 1246.35, 282.9505, 123.38},
                                           {1978.43, 1330.48, 881.9965, 135.59, 1096.4335, 192.71},
                                           {349.86, 358.89, 271.0975, 31.47, 78.7625, 86.92},
                                           {1359.96, 1002.26, 315.2845, 500.16, 1044.67553, 146.48}};
  for (bool notch : {true, false})
    for (const auto& m : meeting)
      out.push_back({std::string(notch ? "notches" : "chamfers") + " meeting at " + Typed5(m[2]), notch,
                     false, m[0], m[1], m[2], m[3], m[4], m[5], 0, false});
  // Notches on all four corners overlapping, using up three sides to within a
  // hair: the glass left is 720.73 x 65.04 below the top-right notch.
  for (double g : {0.0, 2.0})
    out.push_back({"four notches g" + Typed5(g), true, false, 1328, 327, 413.11, 133.7, 194.16, 65.04,
                   g, false, 310.04, 193.29985, 1017.99, 261.99});
  // Diagonal notches 0.02 apart whose depths pass each other: the glass is two
  // blocks joined by a strip no table cuts, which is no one piece; notches that
  // overlap on opposite corners part the glass in two, or leave two blocks
  // touching at a corner. That is what is said.
  const std::string parted = "异形有效性检查|开角把玻璃分成了几块，请重新输入！";
  out.push_back({"diagonal notches", true, false, 1417, 478, 700, 300, 0, 0, 0, true, 0, 0,
                 716.98, 300, parted});
  out.push_back({"diagonal notches overlapping", true, false, 1000, 800, 600, 500, 0, 0, 0, true,
                 0, 0, 500, 400, parted});
  out.push_back({"diagonal notches meeting at a corner", true, false, 1000, 800, 0, 0, 600, 500,
                 0, true, 400, 300, 0, 0, parted});
  // Chamfers on opposite corners that use up the sides to within a hair: the
  // rectangle cut along its diagonal from both sides (no glass), and a sliver
  // between two near-diagonals narrower than a table cuts (0.03 and 0.04 mm).
  const std::string noGlass = "异形有效性检查|长度或宽度不能为0，请重新输入！";
  out.push_back({"chamfers on the diagonal", false, false, 929.0599, 2675.65, 929.0499, 2675.64995,
                 0, 0, 0, true, 0, 0, 929.0099, 2675.65, noGlass});
  out.push_back({"chamfers leaving a sliver g1.23", false, false, 2004.7058, 2767.786, 2004.6558,
                 2767.73031, 0, 0, 1.23, true, 0, 0, 2004.70585, 2767.72689, noGlass});
  out.push_back({"chamfers leaving a sliver tl br g2", false, false, 791.67981, 629.761, 0, 0,
                 791.72881, 629.7605, 2, true, 791.68031, 629.71, 0, 0, noGlass});
  // A side split in thirds to two decimals; the left side nearly used up.
  for (bool notch : {true, false})
    for (double g : {0.0, 2.0}) {
      out.push_back({std::string(notch ? "notches" : "chamfers") + " thirds g" + Typed5(g), notch,
                     false, 1000, 800, 333.33, 100, 666.66, 100, g, false});
      out.push_back({std::string(notch ? "notches" : "chamfers") + " left side g" + Typed5(g), notch,
                     true, 1000, 800, 120, 500.0003, 150, 299.9996, g, false});
    }
  return out;
}

// The glass of each case by shapely, with what the outline covers: per case
// "symmetric-difference-area minx miny maxx maxy" of the expected glass.
const char* const kJudge = R"(
import sys
from shapely.geometry import Polygon, box
from shapely.affinity import translate
from shapely.ops import unary_union
# A strip as wide as the narrowest cut is within it too.
t = float(sys.argv[2]) + 1e-6
for line in open(sys.argv[1]):
    f = line.split('|')
    notch, left = f[0] == '1', f[1] == '1'
    L, W, w1, h1, w2, h2, g, tlw, tlh, trw, trh = map(float, f[2].split())
    ring = [tuple(map(float, p.split(','))) for p in f[3].split()]
    if left:  # bottom-left (w1, h1) and top-left (w2, h2)
        cuts = [box(0, 0, w1, h1), box(0, W - h2, w2, W)] if notch else \
               [Polygon([(0, 0), (w1, 0), (0, h1)]), Polygon([(0, W), (0, W - h2), (w2, W)])]
    else:     # bottom-left (w1, h1) and bottom-right (w2, h2)
        cuts = [box(0, 0, w1, h1), box(L - w2, 0, L, h2)] if notch else \
               [Polygon([(0, 0), (w1, 0), (0, h1)]), Polygon([(L, 0), (L, h2), (L - w2, 0)])]
        if tlw > 0:
            cuts.append(box(0, W - tlh, tlw, W) if notch else Polygon([(0, W), (0, W - tlh), (tlw, W)]))
        if trw > 0:
            cuts.append(box(L - trw, W - trh, L, W) if notch else Polygon([(L, W), (L - trw, W), (L, W - trh)]))
    glass = box(0, 0, L, W).difference(unary_union(cuts))
    glass = glass.buffer(-t / 2, join_style=2, mitre_limit=1000).buffer(t / 2, join_style=2, mitre_limit=1000)
    if g:
        glass = glass.buffer(g, join_style=1, resolution=64)
    # The order holds the outline at the origin: moved back onto the glass.
    cut = translate(Polygon(ring), glass.bounds[0], glass.bounds[1])
    ok = cut.is_valid and glass.geom_type == 'Polygon'
    d = cut.symmetric_difference(glass).area if ok else -1
    print(d, *glass.bounds)
)";

struct Glass {
  double diff = -1, minx = 0, miny = 0, maxx = 0, maxy = 0;
};

// Runs a judge script once over all the cases' lines (the narrowest cut as its
// second argument).
std::vector<Glass> JudgeByShapely(const std::filesystem::path& folder, const char* judge,
                                  const std::vector<std::string>& lines) {
  const auto script = folder / "judge.py", input = folder / "cases.txt";
  std::ofstream(script) << judge;
  {
    std::ofstream in(input);
    for (const std::string& l : lines) in << l << "\n";
  }
  const std::string out = PythonOutput("'" + script.string() + "' '" + input.string() + "' " +
                                       Typed5(kNarrowestCutMm));
  std::vector<Glass> glass;
  std::istringstream s(out);
  for (Glass g; s >> g.diff >> g.minx >> g.miny >> g.maxx >> g.maxy;) glass.push_back(g);
  EXPECT_EQ(glass.size(), lines.size()) << out;
  return glass;
}

// The outline walked round as points (see OutlineRingPoints), "x,y " each.
// Empty when the elements make no ring.
std::string RingPoints(const TBrimlight_Shape& o) {
  std::ostringstream pts;
  pts.precision(12);
  for (const auto& [x, y] : OutlineRingPoints(o)) pts << x << ',' << y << ' ';
  return pts.str();
}

// The order row's length and width.
std::pair<double, double> RowSize(const std::string& row) {
  const std::string size = row.substr(row.find(':') + 1);
  const size_t x1 = size.find('x'), x2 = size.find('x', x1 + 1);
  return {TextToFloat(size.substr(0, x1)), TextToFloat(size.substr(x1 + 1, x2 - x1 - 1))};
}

std::vector<std::string> Rows(const std::string& rows) {
  std::vector<std::string> out;
  std::istringstream s(rows);
  for (std::string r; s >> r;) out.push_back(r);
  return out;
}

// The outline's lines walked end to start: "" when every line starts exactly
// where another ends and the walk comes back to its start after all of them;
// the ring's points in `ring`.
std::string ExactRing(const TBrimlight_Shape& o, std::string& ring) {
  if (!o.Arcs.empty() || !o.Circles.empty()) return "not lines only";
  const size_t n = o.Lines.size();
  std::vector<bool> used(n, false);
  size_t at = 0;
  std::ostringstream pts;
  pts.precision(12);
  for (size_t k = 0; k < n; ++k) {
    used[at] = true;
    const auto& e = o.Lines[at];
    pts << e.StartPoint.X << ',' << e.StartPoint.Y << ' ';
    size_t next = n;
    for (size_t i = 0; i < n; ++i)
      if ((!used[i] || (k + 1 == n && i == 0)) &&
          std::fabs(o.Lines[i].StartPoint.X - e.EndPoint.X) < 1e-9 &&
          std::fabs(o.Lines[i].StartPoint.Y - e.EndPoint.Y) < 1e-9)
        next = i;
    if (next == n) {
      std::ostringstream err;
      err << "open at (" << e.EndPoint.X << ", " << e.EndPoint.Y << ")";
      return err.str();
    }
    if (k + 1 < n && next == 0) return "closes before every line is walked";
    at = next;
  }
  if (at != 0) return "does not come back to its start";
  ring = pts.str();
  return "";
}

class GlassLeftDialogTest : public DialogFixture {
 protected:
  // The work sheet of the order opens and saves the same bytes.
  void SavesTheSameAfterReopening() {
    const std::string first = (tmp / "first.wst").string(), second = (tmp / "second.wst").string();
    ASSERT_NO_FATAL_FAILURE(SaveWorkSheet(first));
    {
      OtherProgram p;
      ASSERT_NO_FATAL_FAILURE(p.Open(first));
      EXPECT_TRUE(p.services.Messages().empty()) << p.services.LastMessage();
      std::string error;
      ASSERT_TRUE(p.o.SaveWorkSheet(second, &error)) << error;
    }
    const std::string bytes = FileBytes(first);
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(FileBytes(second) == bytes) << "the reopened work sheet saves other bytes";
  }
  std::string Said() const {
    return services.Messages().empty()
               ? std::string()
               : services.Messages().back().title + "|" + services.Messages().back().text;
  }
};

TEST_F(GlassLeftDialogTest, CornersWithinAHairOfASideCutTheGlassThatIsLeft) {
  const std::vector<StripCase> cases = Cases();
  std::vector<std::string> lines;
  std::vector<size_t> taken;  // the cases whose shape was added and closes
  std::vector<size_t> shapeOf;  // their places in the order
  std::vector<std::string> rings;
  const std::string sideMessage =
      "倒角矩形有效性检查|开角在一边的总长不能超过矩形的长度，请重新输入！";
  for (size_t i = 0; i < cases.size(); ++i) {
    const StripCase& c = cases[i];
    SCOPED_TRACE(c.name);
    std::unique_ptr<TShapeDialog> d;
    if (c.notch)
      d = std::make_unique<TCadRectangleOpenAngle>(context);
    else
      d = std::make_unique<TCadRectangleCutAngle>(context);
    d->show();
    // The corners of the case on, the other boxes off.
    const bool ons[4] = {c.left || c.tlw > 0, c.trw > 0, c.w1 > 0, !c.left && c.w2 > 0};
    ASSERT_EQ(SetCornerBoxes(*d, ons), "");
    std::vector<std::pair<const char*, std::string>> typed = {
        {"Edit1", "0"}, {"Edit2", "0"}, {"Edit3", "0"}, {"Edit4", "0"},
        {"Edit6", Typed5(c.L)}, {"Edit7", Typed5(c.W)}, {"Edit23", Typed5(c.g)},
        {"Edit14", Typed5(c.w1)}, {"Edit15", Typed5(c.h1)}};
    if (c.left) {
      typed.push_back({"Edit8", Typed5(c.w2)});
      typed.push_back({"Edit9", Typed5(c.h2)});
    } else {
      typed.push_back({"Edit16", Typed5(c.w2)});
      typed.push_back({"Edit17", Typed5(c.h2)});
      typed.push_back({"Edit8", Typed5(c.tlw)});
      typed.push_back({"Edit9", Typed5(c.tlh)});
      typed.push_back({"Edit11", Typed5(c.trw)});
      typed.push_back({"Edit12", Typed5(c.trh)});
    }
    EXPECT_EQ(TypeFields(*d, typed), "");
    services.Clear();
    const size_t before = app.SpecialShapes.size();
    Click(*d, "Button1");  // 加入订单
    const std::string said = Said();
    if (c.refused) {
      EXPECT_EQ(said, c.refusal.empty() ? sideMessage : c.refusal);
      EXPECT_EQ(app.SpecialShapes.size(), before);
      continue;
    }
    EXPECT_EQ(app.SpecialShapes.size(), before + 1) << said;
    if (app.SpecialShapes.size() != before + 1) continue;
    const TBrimlight_Shape& o = *app.SpecialShapes.back();
    EXPECT_EQ(JudgeSimpleOutline(o), "");
    std::string ring;
    const std::string closed = ExactRing(o, ring);
    EXPECT_EQ(closed, "");
    if (!closed.empty()) continue;
    taken.push_back(i);
    shapeOf.push_back(before);
    lines.push_back(std::string(c.notch ? "1" : "0") + "|" + (c.left ? "1" : "0") + "|" +
                    Typed5(c.L) + " " + Typed5(c.W) + " " + Typed5(c.w1) + " " + Typed5(c.h1) + " " +
                    Typed5(c.w2) + " " + Typed5(c.h2) + " " + Typed5(c.g) + " " + Typed5(c.tlw) + " " +
                    Typed5(c.tlh) + " " + Typed5(c.trw) + " " + Typed5(c.trh) + "|" + ring);
  }

  // Each outline is the glass within the cutting tolerance (lying at the
  // origin as the order holds it), and the order row is that glass's size.
  const std::vector<Glass> glass = JudgeByShapely(tmp.path(), kJudge, lines);
  const std::vector<std::string> rows = Rows(ShapeRows());
  ASSERT_EQ(rows.size(), app.SpecialShapes.size());
  for (size_t k = 0; k < glass.size() && k < taken.size(); ++k) {
    const StripCase& c = cases[taken[k]];
    SCOPED_TRACE(c.name);
    const Glass& e = glass[k];
    // The outline lies at the origin: the glass moved there.
    const TBrimlight_Shape& o = *app.SpecialShapes[shapeOf[k]];
    double minx = 1e300, miny = 1e300;
    for (const auto& l : o.Lines) minx = std::min(minx, l.StartPoint.X), miny = std::min(miny, l.StartPoint.Y);
    EXPECT_NEAR(minx, 0, 1e-9);
    EXPECT_NEAR(miny, 0, 1e-9);
    ASSERT_GE(e.diff, 0) << "no single valid piece";
    // Moved back where the glass lies, the outline and the glass differ by
    // no more than a cut's width along their edges.
    EXPECT_LT(e.diff, 2 * kNarrowestCutMm * (c.L + c.W)) << lines[k];
    const std::string& full = rows[shapeOf[k]];
    const auto [length, width] = RowSize(full);
    EXPECT_NEAR(length, e.maxx - e.minx, kNarrowestCutMm) << full;
    EXPECT_NEAR(width, e.maxy - e.miny, kNarrowestCutMm) << full;
  }

  SavesTheSameAfterReopening();
}

// Arc-cornered rectangles ground by -3 whose arcs end within 3 of a bottom
// corner (corner height 799 or 800 of 800), outward and inward arcs, and the
// mid-arc rectangle with a hollow ending at a top corner: a negative grinding
// grinds as its size does, so the cut outline is the one "3" cuts, one piece
// without a spur. A hollow near the bottom ground by -5 or 5 is designed.
TEST_F(GlassLeftDialogTest, ArcCornersGroundInwardCutTheShrunkGlass) {
  enum class Kind { One, Two, Mid };
  struct ArcCase {
    std::string name;
    Kind kind;
    std::vector<const char*> radios;
    std::vector<std::pair<const char*, const char*>> typed;
    std::string glass;  // the judge's line before the ring
  };
  std::vector<ArcCase> cases;
  for (bool out : {true, false}) {
    const char* dir = out ? "RadioButton1" : "RadioButton2";
    const std::string o = out ? "1" : "0";
    for (bool right : {true, false})
      cases.push_back({std::string("one arc ") + (out ? "outward " : "inward ") +
                           (right ? "right" : "left") + " h799",
                       Kind::One,
                       {dir, right ? "RadioButton4" : "RadioButton3"},
                       {{"Edit8", "300"}, {"Edit9", "799"}, {"Edit10", "500"}},
                       "one|1000 800 300 799 500 " + o + (right ? " 1" : " 0") + " -3"});
    for (const char* h : {"799", "800"})
      cases.push_back({std::string("two arcs ") + (out ? "outward" : "inward") + " h" + h,
                       Kind::Two,
                       {dir},
                       {{"Edit8", "300"}, {"Edit9", h}, {"Edit10", "500"}},
                       std::string("two|1000 800 300 ") + h + " 500 " + o + " -3"});
  }
  cases.push_back({"mid arc hollow at the right corner", Kind::Mid, {"RadioButton1"},
                   {{"Edit8", "400"}, {"Edit9", "1000"}, {"Edit10", "400"}},
                   "mid|1000 800 400 1000 400 -3"});
  cases.push_back({"mid arc half-circle hollow at the right corner", Kind::Mid, {"RadioButton1"},
                   {{"Edit8", "200"}, {"Edit9", "1000"}, {"Edit10", "400"}},
                   "mid|1000 800 200 1000 400 -3"});

  for (size_t i = 0; i < cases.size(); ++i) {
    const ArcCase& c = cases[i];
    SCOPED_TRACE(c.name);
    std::string rings[2];
    for (int k = 0; k < 2; ++k) {
      std::unique_ptr<TShapeDialog> d;
      switch (c.kind) {
        case Kind::One: d = std::make_unique<TCadRectangle1AngleArc>(context); break;
        case Kind::Two: d = std::make_unique<TCadRectangle2AngleArc>(context); break;
        case Kind::Mid: d = std::make_unique<TCadRectangleMidArc>(context); break;
      }
      d->show();
      for (const char* r : c.radios) {
        auto* b = qobject_cast<QRadioButton*>(d->Control(r));
        ASSERT_NE(b, nullptr) << r;
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, 10));
        ASSERT_TRUE(b->isChecked()) << r;
      }
      for (const auto& [edit, keys] :
           std::vector<std::pair<const char*, const char*>>{{"Edit1", "0"},   {"Edit2", "0"},
                                                           {"Edit3", "0"},   {"Edit4", "0"},
                                                           {"Edit6", "1000"}, {"Edit7", "800"},
                                                           {"Edit23", k ? "3" : "-3"}})
        Type(*d, edit, keys);
      for (const auto& [edit, keys] : c.typed) Type(*d, edit, keys);
      services.Clear();
      const size_t before = app.SpecialShapes.size();
      Click(*d, "Button1");  // 加入订单
      EXPECT_EQ(app.SpecialShapes.size(), before + 1) << Said();
      if (app.SpecialShapes.size() != before + 1) continue;
      const TBrimlight_Shape& o = *app.SpecialShapes.back();
      EXPECT_EQ(JudgeSimpleOutline(o), "");
      rings[k] = RingPoints(o);
      EXPECT_NE(rings[k], "") << "the outline does not close";
    }
    // "-3" grinds as "3" does.
    EXPECT_EQ(rings[0], rings[1]);
  }
  SavesTheSameAfterReopening();

  // A hollow that comes nearer to the bottom than twice the grinding: ground
  // outward, whatever the sign typed, the glass between them stays.
  const struct {
    const char* name;
    bool two;
    std::vector<std::pair<const char*, const char*>> typed;
  } refused[] = {
      {"one arc", false,
       {{"Edit6", "1744"}, {"Edit7", "320"}, {"Edit8", "944"}, {"Edit9", "313"}, {"Edit10", "1306"}}},
      {"two arcs", true,
       {{"Edit6", "1091"}, {"Edit7", "589"}, {"Edit8", "452"}, {"Edit9", "585"}, {"Edit10", "433"}}},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TShapeDialog> d;
    if (c.two)
      d = std::make_unique<TCadRectangle2AngleArc>(context);
    else
      d = std::make_unique<TCadRectangle1AngleArc>(context);
    d->show();
    for (const char* r : {"RadioButton2", c.two ? "RadioButton2" : "RadioButton4"}) {
      auto* b = qobject_cast<QRadioButton*>(d->Control(r));
      ASSERT_NE(b, nullptr) << r;
      QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, 10));
    }
    for (const auto& [edit, keys] : c.typed) Type(*d, edit, keys);
    for (const char* g : {"-5", "5", "0"}) {
      Type(*d, "Edit23", g);
      services.Clear();
      Click(*d, "Button3");  // 设  计
      EXPECT_EQ(Said(), "") << "grinding " << g;
    }
  }

  // A hollow of half a circle from a hair off the corners runs out through
  // the bottom and the side: the sizes describe no glass, however it is
  // ground (ground inward, the crossing part moved away, it was cut as an
  // outline larger than the rectangle).
  const struct {
    const char* name;
    const char* side;
    std::vector<std::pair<const char*, const char*>> typed;
  } crossing[] = {
      {"right", "RadioButton4",
       {{"Edit6", "1894"}, {"Edit7", "1509"}, {"Edit8", "1893.9509"}, {"Edit9", "1508"},
        {"Edit10", "1210.4915"}}},
      {"left", "RadioButton3",
       {{"Edit6", "1371.337"}, {"Edit7", "1874.77"}, {"Edit8", "1371.3"}, {"Edit9", "1874.3"},
        {"Edit10", "1161.1995"}}},
  };
  for (const auto& c : crossing) {
    TCadRectangle1AngleArc d(context);
    d.show();
    for (const char* r : {"RadioButton2", c.side}) {
      auto* b = qobject_cast<QRadioButton*>(d.Control(r));
      ASSERT_NE(b, nullptr) << r;
      QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, 10));
    }
    for (const auto& [edit, keys] : c.typed) Type(d, edit, keys);
    for (const char* g : {"-3", "0", "3"}) {
      SCOPED_TRACE(std::string(c.name) + " grinding " + g);
      Type(d, "Edit23", g);
      services.Clear();
      const size_t before = app.SpecialShapes.size();
      Click(d, "Button1");  // 加入订单
      EXPECT_EQ(Said(), "异形有效性检查|图形的边线相互交叉，请重新输入！");
      EXPECT_EQ(app.SpecialShapes.size(), before);
    }
  }
}

// Round corners (arcs bulging into the glass) whose sizes use a side up to
// within the narrowest cut: the side is used up, and the corner is there when
// its radius spans the chord as typed. A radius that spans the typed chord but
// not the evened one is near half a circle, which runs out through the top
// edge beside the corner: edges that cross, not a square corner. A radius
// short of the typed chord leaves the corner square, as it always has.
TEST_F(GlassLeftDialogTest, RoundCornersUsingUpASideKeepTheirArcs) {
  struct RoundCase {
    const char* name;
    const char* L;
    const char* W;
    const char* w;
    const char* h;
    const char* r;
    const char* g;
    size_t arcs;
    std::string refusal = "";
    std::array<const char*, 3> topLeft = {};  // width, height and radius when on
  };
  const std::string crossing = "异形有效性检查|图形的边线相互交叉，请重新输入！";
  const RoundCase cases[] = {
      {"0.05 short of the side, radius of the typed chord", "2178.9", "2531.517", "292.3",
       "2531.467", "1274.1434", "1.234", 0, crossing},
      {"0.03 short of the side, radius of the typed chord", "1000", "800", "300", "799.97",
       "427.1893", "0", 0, crossing},
      {"0.03 short of the side, larger radius", "1000", "800", "300", "799.97", "600", "0", 1},
      {"0.03 short of the side, larger radius, ground", "1000", "800", "300", "799.97", "600", "2",
       1},
      {"radius short of the typed chord", "1000", "800", "300", "799.97", "427.17", "0", 0},
      // Half a circle over the diagonal runs out through the top and the left
      // side (and takes all the glass), with another corner across the top.
      {"half a circle over the diagonal", "2041", "2298", "2040.99995", "2297.99995",
       "1536.7568", "0", 0, crossing, {"2040.99", "1013", "2700.9075"}},
  };
  for (const RoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    TCadRectangle4InArc d(context);
    d.show();
    // The bottom-right corner on, and the top-left one where the case has it.
    int k = 0;
    for (const char* box : {"CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5"}) {
      auto* b = qobject_cast<QAbstractButton*>(d.Control(box));
      ASSERT_NE(b, nullptr) << box;
      const bool on = k == 3 || (k == 0 && c.topLeft[0]);
      ++k;
      if (b->isChecked() != on) QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
      ASSERT_EQ(b->isChecked(), on) << box;
    }
    for (const auto& [edit, keys] : std::vector<std::pair<const char*, const char*>>{
             {"Edit1", "0"}, {"Edit2", "0"}, {"Edit3", "0"}, {"Edit4", "0"}, {"Edit6", c.L},
             {"Edit7", c.W}, {"Edit23", c.g}, {"Edit18", c.w}, {"Edit19", c.h}, {"Edit20", c.r}})
      Type(d, edit, keys);
    if (c.topLeft[0]) {
      Type(d, "Edit8", c.topLeft[0]);
      Type(d, "Edit9", c.topLeft[1]);
      Type(d, "Edit10", c.topLeft[2]);
    }
    services.Clear();
    const size_t before = app.SpecialShapes.size();
    Click(d, "Button1");  // 加入订单
    if (!c.refusal.empty()) {
      EXPECT_EQ(Said(), c.refusal);
      EXPECT_EQ(app.SpecialShapes.size(), before);
      continue;
    }
    EXPECT_EQ(app.SpecialShapes.size(), before + 1) << Said();
    if (app.SpecialShapes.size() != before + 1) continue;
    const TBrimlight_Shape& o = *app.SpecialShapes.back();
    EXPECT_EQ(o.Arcs.size(), c.arcs);
    EXPECT_EQ(JudgeSimpleOutline(o), "");
    EXPECT_NE(RingPoints(o), "") << "the outline does not close";
    if (o.Arcs.size() != 1 || c.arcs != 1 || TextToFloat(c.g) != 0) continue;
    // Unground, the arc spans the corner from the bottom edge to the top right
    // corner: the right side is used up.
    const double L = TextToFloat(c.L), W = TextToFloat(c.W), w = TextToFloat(c.w);
    const auto& a = o.Arcs[0];
    double xs[2], ys[2];
    for (int e = 0; e < 2; ++e) {
      const double t = (e ? a.EndDeg : a.StartDeg) * std::numbers::pi / 180;
      xs[e] = a.Centre.X + a.Radius * std::cos(t);
      ys[e] = a.Centre.Y + a.Radius * std::sin(t);
    }
    EXPECT_NEAR(std::min(ys[0], ys[1]), 0, 0.001);
    EXPECT_NEAR(std::max(ys[0], ys[1]), W, 0.001);
    EXPECT_NEAR(std::min(xs[0], xs[1]), L - w, 0.001);
    EXPECT_NEAR(std::max(xs[0], xs[1]), L, 0.001);
  }
}

}  // namespace
}  // namespace vetrix::test
