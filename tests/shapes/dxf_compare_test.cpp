// Drawings of tests/data/dxf/compare.txt, read as the import reads them and
// prepared and written as a .Dat outline as the cutting tables get it, compared
// with the geometry ezdxf makes of the same files (make_fixtures.py): the size,
// the areas of the closed loops, and the largest distance between the two
// outlines, each within 0.05 mm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/SaveMemo.h"
#include "shapes/Brimlight_Shape.h"
#include "shapes/Dat_File.h"
#include "shapes/Dxf_Reader.h"
#include "shapes/OutlinePreparation.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

constexpr double kTol = 0.05;

struct TCompareCase {
  std::string file;
  bool refused = false;
  double width = 0, height = 0, area = 0, perimeter = 0;
  int loops = 0;
  std::vector<std::vector<std::string>> notes;  // further facts of the case
};

std::ostream& operator<<(std::ostream& os, const TCompareCase& c) { return os << c.file; }

std::string DataDir() { return std::string(VETRIX_TEST_DATA_DIR) + "/dxf/"; }

std::vector<TCompareCase> ReadCases() {
  std::ifstream in(DataDir() + "compare.txt");
  std::vector<TCompareCase> out;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.empty()) continue;
    if (w[0] == "file") {
      out.push_back({});
      out.back().file = w[1];
      continue;
    }
    if (out.empty()) continue;
    TCompareCase& c = out.back();
    if (w[0] == "refused") {
      c.refused = true;
    } else if (w[0] == "size") {
      c.width = std::stod(w[1]);
      c.height = std::stod(w[2]);
    } else if (w[0] == "area") {
      c.area = std::stod(w[1]);
    } else if (w[0] == "perimeter") {
      c.perimeter = std::stod(w[1]);
    } else if (w[0] == "loops") {
      c.loops = std::stoi(w[1]);
    } else {
      c.notes.push_back(w);
    }
  }
  return out;
}

using TLoop = std::vector<TXY>;

std::vector<TLoop> ReadOutline(const std::string& file) {
  std::ifstream in(DataDir() + "outlines/" + file.substr(0, file.size() - 4) + ".txt");
  std::vector<TLoop> loops;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string head;
    words >> head;
    TLoop loop;
    for (double x, y; words >> x >> y;) loop.push_back({x, y});
    loops.push_back(loop);
  }
  return loops;
}

double Gap(const TXY& a, const TXY& b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

// The .Dat rows as the table cuts them, put together into loops: a row that
// does not start where the one before ended starts a new piece, and a piece
// that comes back to its start is a loop. A contour row of the table without
// element rows is a fault of the file.
std::vector<TLoop> DatLoops(const TSaveMemo& memo) {
  std::vector<TLoop> loops;
  const int count = memo.Count();
  EXPECT_GE(count, 33);
  for (int r = 2; r < 2 + kDatContourRows && r < count; ++r) {
    std::istringstream row(memo.Get(r));
    int first = 0, last = 0;
    row >> first >> last;
    EXPECT_TRUE(first == 0 || first <= last) << "contour without elements: " << memo.Get(r);
  }
  TLoop piece;
  auto finish = [&] {
    if (piece.size() >= 2) loops.push_back(piece);
    piece.clear();
  };
  for (int r = 2 + kDatContourRows; r < count; ++r) {
    std::istringstream row(memo.Get(r));
    std::vector<std::string> f;
    for (std::string x; row >> x;) f.push_back(x);
    if (f.size() != 6 || f[0] == "999999") continue;
    std::vector<double> v;
    for (const auto& x : f) v.push_back(std::stod(x));
    TLoop pts;
    if (f[2] == "0") {  // y1 y2 0 x1 x2 1000
      pts = {{v[3], v[0]}, {v[4], v[1]}};
    } else {  // cx cy r a1 a2 1000
      const double sweep = v[4] - v[3];
      const int n = std::max(16, static_cast<int>(std::fabs(sweep) * v[2] / 0.2));
      for (int k = 0; k <= n; ++k) {
        const double a = v[3] + sweep * k / n;
        pts.push_back({v[0] + v[2] * std::cos(a), v[1] + v[2] * std::sin(a)});
      }
    }
    if (!piece.empty() && Gap(piece.back(), pts.front()) > kTol) finish();
    if (piece.empty())
      piece = pts;
    else
      piece.insert(piece.end(), pts.begin() + 1, pts.end());
    if (piece.size() > 2 && Gap(piece.front(), piece.back()) <= kTol) finish();
  }
  finish();
  return loops;
}

struct TBox {
  double MinX = 1e300, MinY = 1e300, MaxX = -1e300, MaxY = -1e300;
};

TBox BoxOf(const std::vector<TLoop>& loops) {
  TBox b;
  for (const auto& l : loops)
    for (const auto& p : l) {
      b.MinX = std::min(b.MinX, p.X);
      b.MinY = std::min(b.MinY, p.Y);
      b.MaxX = std::max(b.MaxX, p.X);
      b.MaxY = std::max(b.MaxY, p.Y);
    }
  return b;
}

double AreaOf(const std::vector<TLoop>& loops) {
  double area = 0;
  for (const auto& l : loops) {
    if (l.size() < 3 || Gap(l.front(), l.back()) > kTol) continue;
    double a = 0;
    for (size_t i = 0; i + 1 < l.size(); ++i) a += l[i].X * l[i + 1].Y - l[i + 1].X * l[i].Y;
    area += std::fabs(a) / 2;
  }
  return area;
}

// Segments of loops in cells of 5 mm, for the nearest-segment search.
class TSegmentGrid {
 public:
  explicit TSegmentGrid(const std::vector<TLoop>& loops) {
    for (const auto& l : loops)
      for (size_t i = 0; i + 1 < l.size(); ++i) {
        const int k = static_cast<int>(segs_.size());
        segs_.push_back({l[i], l[i + 1]});
        const long x0 = Cell(std::min(l[i].X, l[i + 1].X)), x1 = Cell(std::max(l[i].X, l[i + 1].X));
        const long y0 = Cell(std::min(l[i].Y, l[i + 1].Y)), y1 = Cell(std::max(l[i].Y, l[i + 1].Y));
        for (long x = x0; x <= x1; ++x)
          for (long y = y0; y <= y1; ++y) cells_[Key(x, y)].push_back(k);
      }
  }
  // Distance to the nearest segment, looked for up to 1 mm away (farther: 1e9).
  double Nearest(const TXY& p) const {
    double best = 1e9;
    for (long x = Cell(p.X - 1); x <= Cell(p.X + 1); ++x)
      for (long y = Cell(p.Y - 1); y <= Cell(p.Y + 1); ++y) {
        auto it = cells_.find(Key(x, y));
        if (it == cells_.end()) continue;
        for (int k : it->second) best = std::min(best, Distance(p, segs_[k].first, segs_[k].second));
      }
    return best;
  }

 private:
  static long Cell(double v) { return static_cast<long>(std::floor(v / 5)); }
  static long long Key(long x, long y) { return x * 1000003LL + y; }
  static double Distance(const TXY& p, const TXY& a, const TXY& b) {
    const double dx = b.X - a.X, dy = b.Y - a.Y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.X - a.X - t * dx, p.Y - a.Y - t * dy);
  }
  std::vector<std::pair<TXY, TXY>> segs_;
  std::unordered_map<long long, std::vector<int>> cells_;
};

// Largest distance from a point of `from` (every 0.2 mm along it) to `to`.
double FarthestFrom(const std::vector<TLoop>& from, const std::vector<TLoop>& to) {
  TSegmentGrid grid(to);
  double worst = 0;
  for (const auto& l : from)
    for (size_t i = 0; i + 1 < l.size(); ++i) {
      const int n = std::max(1, static_cast<int>(Gap(l[i], l[i + 1]) / 0.2));
      for (int k = 0; k < n; ++k) {
        const TXY p{l[i].X + (l[i + 1].X - l[i].X) * k / n, l[i].Y + (l[i + 1].Y - l[i].Y) * k / n};
        worst = std::max(worst, grid.Nearest(p));
      }
      worst = std::max(worst, grid.Nearest(l[i + 1]));
    }
  return worst;
}

void Shift(std::vector<TLoop>& loops, double dx, double dy) {
  for (auto& l : loops)
    for (auto& p : l) {
      p.X += dx;
      p.Y += dy;
    }
}

class DxfAgainstEzdxf : public ::testing::TestWithParam<TCompareCase> {};

TEST_P(DxfAgainstEzdxf, SameGeometry) {
  const TCompareCase& c = GetParam();
  TBrimlight_Shape s;
  s.SourceFile = DataDir() + c.file;
  TSaveMemo memo;
  TDxfReport report;
  std::string error;
  bool read = BrimlightShape_ReadDxf(s, memo, &error, &report);
  for (const auto& n : c.notes) {
    if (n[0] != "declared") continue;
    // Refused as declared, with the unit named; read as millimetres when asked.
    EXPECT_FALSE(read);
    EXPECT_NE(error.find(n[1]), std::string::npos) << error;
    s = TBrimlight_Shape{};
    s.SourceFile = DataDir() + c.file;
    report = TDxfReport{};
    read = BrimlightShape_ReadDxf(s, memo, &error, &report, true);
  }
  if (c.refused) {
    EXPECT_FALSE(read);
    for (const auto& n : c.notes)
      if (n[0] == "message") {
        EXPECT_EQ(error.rfind(n[1], 0), 0u) << error;
      }
    return;
  }
  ASSERT_TRUE(read) << error;
  const TMachineSettings machine;
  BrimlightShape_Normalize(s, machine);
  BrimlightShape_PrepareContours(s, machine);
  // Every element is written, also lines on the glass's own edges.
  BrimlightShape_ClearSkipFlags(s);
  TSaveMemo dat;
  ASSERT_TRUE(BrimlightShape_DatLines(s, dat, machine));
  std::vector<TLoop> ours = DatLoops(dat);
  std::vector<TLoop> theirs = ReadOutline(c.file);
  ASSERT_FALSE(ours.empty());
  ASSERT_FALSE(theirs.empty());
  const TBox a = BoxOf(ours), b = BoxOf(theirs);
  EXPECT_NEAR(a.MaxX - a.MinX, c.width, kTol);
  EXPECT_NEAR(a.MaxY - a.MinY, c.height, kTol);
  EXPECT_NEAR(b.MaxX - b.MinX, c.width, 1e-3);
  // The glass is the outline's extent, and what is cut stays on it.
  EXPECT_NEAR(s.OutlineLength, c.width, kTol);
  EXPECT_NEAR(s.OutlineWidth, c.height, kTol);
  EXPECT_GE(a.MinX, -0.005);
  EXPECT_GE(a.MinY, -0.005);
  EXPECT_LE(a.MaxX, s.MaterialLength + 0.005);
  EXPECT_LE(a.MaxY, s.MaterialWidth + 0.005);
  EXPECT_NEAR(AreaOf(ours), c.area, kTol * c.perimeter);
  EXPECT_EQ(static_cast<int>(ours.size()), c.loops);
  Shift(ours, -a.MinX, -a.MinY);
  Shift(theirs, -b.MinX, -b.MinY);
  EXPECT_LE(FarthestFrom(ours, theirs), kTol) << "our outline leaves ezdxf's";
  EXPECT_LE(FarthestFrom(theirs, ours), kTol) << "ezdxf's outline leaves ours";
  const std::string message = DxfReport_Message(report);
  for (const auto& n : c.notes) {
    if (n[0] == "zerosize") {
      EXPECT_EQ(report.ZeroSize, std::stoi(n[1]));
    } else if (n[0] == "open") {
      EXPECT_EQ(report.OpenContours, std::stoi(n[1]));
    } else if (n[0] == "says") {
      EXPECT_NE(message.find(n[1]), std::string::npos) << message;
    }
  }
}

std::string CaseName(const ::testing::TestParamInfo<TCompareCase>& info) {
  std::string n = info.param.file.substr(0, info.param.file.size() - 4);
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Drawings, DxfAgainstEzdxf, ::testing::ValuesIn(ReadCases()), CaseName);

}  // namespace
}  // namespace vetrix
