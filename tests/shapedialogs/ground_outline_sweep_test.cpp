// Every dialog of the shape library with the shape it opens with, added to the
// order ground by -3 to 5 mm: the outline that is cut lies inside the glass the
// order row holds, and holds the glass the same dialog cuts without grinding
// grown by the grinding's size on every edge, each within 0.05 mm. Judged by an
// outside geometry library (shapely).
#include <gtest/gtest.h>

#include <QLabel>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>

#include "common/PythonRun.h"
#include "shapedialogs/AllDialogs.h"
#include "shapedialogs/DialogFixture.h"
#include "shapedialogs/GroundOutline.h"

namespace vetrix::test {
namespace {

// Per line "name|g|material length width|shift x y|ring" ("-" for a refusal
// or an outline that is no ring), the first line of each dialog without
// grinding. Prints one line per fault.
const char* const kJudge = R"(
import sys
from shapely.geometry import Polygon, box
from shapely.affinity import translate
net = {}
for line in open(sys.argv[1]):
    name, g, mat, shift, ring = line.rstrip('\n').split('|')
    # Every dialog grinds outward whatever the sign the field shows.
    g = abs(float(g))
    if ring == '-':
        if g == 0: net[name] = None
        elif net.get(name) is not None: print(name, g, 'refused or no ring:', mat)
        continue
    pts = [tuple(map(float, p.split(','))) for p in ring.split()]
    cut = Polygon(pts)
    if not cut.is_valid:
        print(name, g, 'the cut outline is not one simple ring'); continue
    if g == 0:
        net[name] = cut; continue
    L, W = map(float, mat.split()); sx, sy = map(float, shift.split())
    placed = translate(cut, sx, sy)
    if not box(-0.05, -0.05, L + 0.05, W + 0.05).contains(placed):
        print(name, g, 'the cut leaves the ordered glass', placed.bounds, L, W); continue
    n = net.get(name)
    if n is None: continue
    need, inside, short, over = fit_ground_cut(cut, n, g)
    if short.difference(inside).area > 1e-7:
        print(name, g, 'the cut keeps less than the grinding: short by up to',
              round(need.hausdorff_distance(need.intersection(inside)), 3))
)";

// One shape typed into its dialog and added to the order: a row for the judge.
struct Typed {
  std::vector<const char*> radios;                    // clicked first
  std::vector<std::pair<const char*, std::string>> fields;  // then typed
};

// The row of the judge for the dialog's shape ground by g; "" when the dialog
// has no grinding.
std::string AddedRow(TShapeDialogMaker make, const Typed& typed, double g, std::string name = "") {
  ShapeDialogProgram p;
  EXPECT_TRUE(p.Start());
  std::unique_ptr<TShapeDialog> d = make(p.context);
  d->show();
  if (name.empty()) name = d->objectName().toStdString();
  for (const char* r : typed.radios) {
    auto* b = qobject_cast<QAbstractButton*>(d->Control(r));
    EXPECT_NE(b, nullptr) << r;
    if (b) QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
  }
  EXPECT_EQ(TypeFields(*d, typed.fields), "");
  QLineEdit* grinding = GrindingEdit(*d);
  if (!grinding) return "";
  // A dialog whose grinding field takes nothing grinds nothing.
  if (!grinding->isEnabled()) return "";
  const std::string set = SetGrinding(*d, grinding, g);
  if (set == "below zero") return "";
  EXPECT_EQ(set, "") << name;
  auto* add = qobject_cast<QAbstractButton*>(d->Control("Button1"));
  EXPECT_NE(add, nullptr) << name;
  if (add) QTest::mouseClick(add, Qt::LeftButton);
  std::ostringstream row;
  row.precision(17);
  row << name << "|" << g << "|";
  std::vector<std::pair<double, double>> ring;
  if (p.app.SpecialShapes.size() == 1) ring = RingOf(*p.app.SpecialShapes[0]);
  if (ring.empty()) {
    row << (p.services.Messages().empty() ? "" : p.services.LastMessage()) << "||-\n";
    return row.str();
  }
  const TBrimlight_Shape& o = *p.app.SpecialShapes[0];
  row << o.MaterialLength << " " << o.MaterialWidth << "|" << o.ShiftX + o.BreakLeft << " "
      << o.ShiftY + o.BreakBottom << "|";
  for (const auto& q : ring) row << q.first << "," << q.second << " ";
  row << "\n";
  return row.str();
}

// What the judge says of the rows: "" when every cut holds.
std::string Judged(const std::string& rows) {
  TempFolder tmp;
  const auto cases = tmp.path() / "cases.txt";
  const auto script = tmp.path() / "judge.py";
  std::ofstream(cases) << rows;
  std::ofstream(script) << kFitGroundCut << kJudge;
  return PythonOutput("'" + script.string() + "' '" + cases.string() + "'");
}

TEST(GroundOutlineSweep, EveryDialogsShapeIsCutInsideItsGlassHoldingItsGrinding) {
  std::string rows;
  for (TShapeDialogMaker make : kAllShapeDialogs)
    for (const double g : {0.0, -3.0, -1.0, 2.0, 5.0}) {
      rows += AddedRow(make, {}, g);
    }
  EXPECT_EQ(Judged(rows), "");
}

// A negative grinding means what the same positive one means in every dialog
// whose grinding field takes a sign: the glass is ground away around the
// finished piece, so "-2" cuts the outline "2" cuts, on the same glass.
TEST(GroundOutlineSweep, ANegativeGrindingCutsWhatThePositiveOneCuts) {
  auto fields = [](const std::string& row) {
    std::vector<std::string> f;
    std::stringstream in(row);
    for (std::string part; std::getline(in, part, '|');) f.push_back(part);
    return f;
  };
  int signed_ = 0;
  for (TShapeDialogMaker make : kAllShapeDialogs) {
    const std::string down = AddedRow(make, {}, -2), up = AddedRow(make, {}, 2);
    if (down.empty()) continue;  // its grinding field takes no sign
    ++signed_;
    const std::vector<std::string> a = fields(down), b = fields(up);
    ASSERT_EQ(a.size(), 5u) << down;
    ASSERT_EQ(b.size(), 5u) << up;
    SCOPED_TRACE(a[0]);
    EXPECT_EQ(a[2], b[2]) << "glass";
    EXPECT_EQ(a[3], b[3]) << "place of the outline on its glass";
    std::stringstream ra(a[4]), rb(b[4]);
    double worst = 0;
    int points = 0;
    for (double xa, ya, xb, yb; ra >> xa && rb >> xb;) {
      char comma;
      ra >> comma >> ya;
      rb >> comma >> yb;
      worst = std::max({worst, std::fabs(xa - xb), std::fabs(ya - yb)});
      ++points;
    }
    EXPECT_GT(points, 2) << a[4];
    EXPECT_LT(worst, 1e-6) << "the outline ground by -2 lies apart from the one ground by 2";
  }
  EXPECT_EQ(signed_, 16);
}

// Trapezoids flat and steep, with the legs leaning in, out and upright, ground
// by 1 to 5 mm; ellipses turned, long and narrow.
TEST(GroundOutlineSweep, TrapezoidsAndEllipsesHoldTheirGrindingOnEveryFlank) {
  struct Shape {
    const char* name;
    TShapeDialogMaker make;
    Typed typed;
    std::vector<double> grindings;
  };
  const std::vector<double> g15 = {0, 1, 2, 3, 4, 5};
  const char* general = "RadioButton2";
  const Shape shapes[] = {
      {"ordinary", &MakeShapeDialog<TCadEchelon>,
       {{general}, {{"Edit9", "500"}, {"Edit10", "1000"}, {"Edit11", "800"}, {"Edit12", "250"}}}, g15},
      {"low", &MakeShapeDialog<TCadEchelon>,
       {{general}, {{"Edit9", "500"}, {"Edit10", "1000"}, {"Edit11", "300"}, {"Edit12", "250"}}}, g15},
      {"flat", &MakeShapeDialog<TCadEchelon>,
       {{general}, {{"Edit9", "200"}, {"Edit10", "1000"}, {"Edit11", "100"}, {"Edit12", "400"}}}, g15},
      {"leaning", &MakeShapeDialog<TCadEchelon>,
       {{general}, {{"Edit9", "800"}, {"Edit10", "600"}, {"Edit11", "400"}, {"Edit12", "-150"}}}, g15},
      {"steep", &MakeShapeDialog<TCadEchelon>,
       {{general}, {{"Edit9", "980"}, {"Edit10", "1000"}, {"Edit11", "2000"}, {"Edit12", "10"}}}, g15},
      {"right", &MakeShapeDialog<TCadEchelon>,
       {{"RadioButton1"}, {{"Edit6", "200"}, {"Edit7", "1000"}, {"Edit8", "150"}}}, g15},
      {"ellipse at 30", &MakeShapeDialog<TCadEllipse>,
       {{}, {{"Edit6", "1000"}, {"Edit7", "400"}, {"Edit8", "30"}}}, {0, 3}},
      {"long ellipse", &MakeShapeDialog<TCadEllipse>,
       {{}, {{"Edit6", "2000"}, {"Edit7", "300"}, {"Edit8", "0"}}}, {0, 5}},
      {"narrow ellipse", &MakeShapeDialog<TCadEllipse>,
       {{}, {{"Edit6", "100"}, {"Edit7", "1500"}, {"Edit8", "70"}}}, {0, 2, 5}},
  };
  std::string rows;
  for (const Shape& s : shapes)
    for (const double g : s.grindings) rows += AddedRow(s.make, s.typed, g, s.name);
  EXPECT_EQ(Judged(rows), "");
}

}  // namespace
}  // namespace vetrix::test
