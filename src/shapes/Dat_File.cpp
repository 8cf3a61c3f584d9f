#include "shapes/Dat_File.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/NumberText.h"
#include "shapes/Geometry.h"
#include "shapes/OutlineLookups.h"
#include "shapes/OutlinePlacement.h"
#include "shapes/SplineFlatten.h"

namespace vetrix {

namespace {

constexpr const char* kDatEndLine = "999999 999999 999999 999999 999999 999999";
// Segments of a flattened curve shorter than this in x and in y are not written.
constexpr double kDatMinSegment = 1e-4;

// Fixed decimals with a point; a value that rounds to zero carries no minus sign.
std::string Fixed(double v, int decimals) {
  std::string s = FixedPointText(v, decimals);
  if (!s.empty() && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos)
    s.erase(0, 1);
  return s;
}

// The line-row form: y1 y2 0 x1 x2 1000, each field followed by a blank.
std::string LineRow(double x1, double y1, double x2, double y2) {
  return Fixed(y1, 6) + " " + Fixed(y2, 6) + " 0 " + Fixed(x1, 6) + " " + Fixed(x2, 6) +
         " 1000 ";
}

// The round-row form: centre x, centre y, radius, start and end angle (radians), 1000.
std::string RoundRow(double cx, double cy, double r, double a1, double a2) {
  return Fixed(cx, 10) + " " + Fixed(cy, 10) + " " + Fixed(r, 10) + " " + Fixed(a1, 10) + " " +
         Fixed(a2, 10) + " 1000 ";
}

// Where a row starts and ends, in cutting direction, and how long it cuts.
struct TRowEnds {
  TXY Start, End;
  double Length = 0;
};

// Appends the rows of flattened segments with their ends.
void SegmentRows(const std::vector<TLine_Record>& segments, std::vector<std::string>& rows,
                 std::vector<TRowEnds>& ends) {
  for (const TLine_Record& l : segments) {
    if (std::fabs(l.EndPoint.X - l.StartPoint.X) <= kDatMinSegment &&
        std::fabs(l.EndPoint.Y - l.StartPoint.Y) <= kDatMinSegment)
      continue;
    rows.push_back(LineRow(l.StartPoint.X, l.StartPoint.Y, l.EndPoint.X, l.EndPoint.Y));
    ends.push_back({{l.StartPoint.X, l.StartPoint.Y},
                    {l.EndPoint.X, l.EndPoint.Y},
                    PointDistance(l.StartPoint.X, l.StartPoint.Y, l.EndPoint.X, l.EndPoint.Y)});
  }
}

// The ends of a round row, from what the row says.
TRowEnds RoundEnds(const TXY& centre, double r, double startRad, double endRad) {
  return {{centre.X + r * std::cos(startRad), centre.Y + r * std::sin(startRad)},
          {centre.X + r * std::cos(endRad), centre.Y + r * std::sin(endRad)},
          r * std::fabs(endRad - startRad)};
}

bool Meets(const TXY& a, const TXY& b) { return PointDistance(a.X, a.Y, b.X, b.Y) < kJoinGap; }

// The closed contours among the rows, as first and last row (from 1): runs of
// rows, each starting where the one before ends, that leave where they began
// and come back there. A run that breaks off before it comes back is open
// (elements left out, such as the sides on the material edge): its rows stand
// in no contour. The break flags cannot tell this: an element before one left
// out keeps its flag clear, and the last element of an outline carries its
// break even when the rows before it were open.
std::vector<std::pair<int, int>> ClosedContours(const std::vector<TRowEnds>& ends) {
  std::vector<std::pair<int, int>> contours;
  const int n = static_cast<int>(ends.size());
  int first = 0;
  bool left = false;  // the run has gone farther than a joint's gap from its start
  for (int i = 0; i < n; ++i) {
    if (i > first && !Meets(ends[i - 1].End, ends[i].Start)) first = i;
    if (i == first) left = false;
    left = left || ends[i].Length > 2 * kJoinGap || !Meets(ends[i].End, ends[first].Start);
    if (left && Meets(ends[i].End, ends[first].Start)) {
      // Rows shorter than the gap that run on near the start still close it.
      while (i + 1 < n && Meets(ends[i].End, ends[i + 1].Start) &&
             Meets(ends[i + 1].End, ends[first].Start))
        ++i;
      contours.emplace_back(first + 1, i + 1);
      first = i + 1;
    }
  }
  return contours;
}

// Rows in the order they are written, and the closed contours among them as
// first and last row (from 1).
struct TRowLayout {
  std::vector<int> Order;  // indices into the rows in cutting order
  std::vector<std::pair<int, int>> Contours;
};

// The rows starting near a point, found by the cells of a grid of the join gap.
class TRowStarts {
 public:
  explicit TRowStarts(const std::vector<TRowEnds>& ends) : ends_(ends) {
    for (int i = 0; i < static_cast<int>(ends.size()); ++i) cells_[Key(Cell(ends[i].Start.X), Cell(ends[i].Start.Y))].push_back(i);
  }
  // The rows that start where `at` lies, in cutting order.
  std::vector<int> At(const TXY& at) const {
    std::vector<int> found;
    const long long cx = Cell(at.X), cy = Cell(at.Y);
    for (long long a = cx - 1; a <= cx + 1; ++a)
      for (long long b = cy - 1; b <= cy + 1; ++b)
        if (auto it = cells_.find(Key(a, b)); it != cells_.end())
          for (int i : it->second)
            if (Meets(ends_[i].Start, at)) found.push_back(i);
    std::sort(found.begin(), found.end());
    return found;
  }

 private:
  static long long Cell(double v) { return static_cast<long long>(std::floor(v / kJoinGap)); }
  static long long Key(long long a, long long b) { return a * 1000003LL + b; }
  const std::vector<TRowEnds>& ends_;
  std::unordered_map<long long, std::vector<int>> cells_;
};

// A loop of free rows from row `first` back to where it starts: at each end
// the row cut next is tried first, then the others that start there in
// cutting order. Empty when none is found within `budget` steps.
std::vector<int> LoopFrom(const std::vector<TRowEnds>& ends, const TRowStarts& starts,
                          std::vector<char>& free, int first, long long& budget) {
  const TXY home = ends[first].Start;
  struct TStep {
    int Row;
    std::vector<int> Next;
    std::size_t Tried = 0;
    bool Left;  // the walk has gone farther than a joint's gap from home
  };
  auto next = [&](int row) {
    std::vector<int> n;
    const int after = row + 1;
    if (after < static_cast<int>(ends.size()) && free[after] && Meets(ends[row].End, ends[after].Start))
      n.push_back(after);
    for (int i : starts.At(ends[row].End))
      if (i != after && free[i]) n.push_back(i);
    return n;
  };
  auto left = [&](int row, bool before) {
    return before || ends[row].Length > 2 * kJoinGap || !Meets(ends[row].End, home);
  };
  free[first] = 0;
  std::vector<TStep> walk{{first, next(first), 0, left(first, false)}};
  while (!walk.empty() && --budget > 0) {
    TStep& at = walk.back();
    if (at.Left && Meets(ends[at.Row].End, home)) {
      std::vector<int> loop;
      for (const TStep& st : walk) loop.push_back(st.Row);
      return loop;
    }
    if (at.Tried == at.Next.size()) {
      free[at.Row] = 1;
      walk.pop_back();
      continue;
    }
    const int row = at.Next[at.Tried++];
    if (!free[row]) continue;
    free[row] = 0;
    const bool wasLeft = at.Left;
    walk.push_back({row, next(row), 0, left(row, wasLeft)});
  }
  for (const TStep& st : walk) free[st.Row] = 1;
  return {};
}

// The contours of ClosedContours; where a closed outline's rows are not
// consecutive in cutting order (open runs start on its corners between them,
// as the inner sides of a row of ganged pieces do), its rows are written
// together where its first row stands, and listed.
TRowLayout LayOutRows(const std::vector<TRowEnds>& ends) {
  const int n = static_cast<int>(ends.size());
  const std::vector<std::pair<int, int>> runs = ClosedContours(ends);
  std::vector<int> runOf(static_cast<std::size_t>(n), -1);
  std::vector<char> free(static_cast<std::size_t>(n), 1);
  for (int k = 0; k < static_cast<int>(runs.size()); ++k)
    for (int i = runs[k].first - 1; i < runs[k].second; ++i) {
      runOf[i] = k;
      free[i] = 0;
    }
  const TRowStarts starts(ends);
  std::vector<std::vector<int>> loops;
  std::vector<int> loopOf(static_cast<std::size_t>(n), -1);
  long long budget = 1000000;
  for (int i = 0; i < n && budget > 0; ++i) {
    if (!free[i]) continue;
    std::vector<int> loop = LoopFrom(ends, starts, free, i, budget);
    if (loop.empty()) continue;
    for (int r : loop) loopOf[r] = static_cast<int>(loops.size());
    loops.push_back(std::move(loop));
  }
  TRowLayout out;
  auto add = [&](const std::vector<int>& rows) {
    const int from = static_cast<int>(out.Order.size()) + 1;
    out.Order.insert(out.Order.end(), rows.begin(), rows.end());
    out.Contours.emplace_back(from, static_cast<int>(out.Order.size()));
  };
  for (int i = 0; i < n; ++i) {
    if (runOf[i] >= 0) {
      if (i + 1 == runs[runOf[i]].first) {
        std::vector<int> rows;
        for (int r = runs[runOf[i]].first - 1; r < runs[runOf[i]].second; ++r) rows.push_back(r);
        add(rows);
      }
    } else if (loopOf[i] >= 0) {
      const std::vector<int>& loop = loops[loopOf[i]];
      if (i == *std::min_element(loop.begin(), loop.end())) add(loop);
    } else {
      out.Order.push_back(i);
    }
  }
  return out;
}

// Index of the first element of a kind with each upright cut order (the outline
// is written upright).
class TOrderTable {
 public:
  template <class V>
  explicit TOrderTable(const V& v) {
    for (int i = 0; i < static_cast<int>(v.size()); ++i) at_.emplace(v[i].CutOrder[kUpright], i);
  }
  int At(int k) const {
    auto it = at_.find(k);
    return it == at_.end() ? -1 : it->second;
  }

 private:
  std::unordered_map<int, int> at_;  // emplace keeps the first
};

void ResetPlacement(TBrimlight_Shape& s) {
  s.Turned = false;
  s.PosX = 0;
  s.PosY = 0;
}

}  // namespace

bool BrimlightShape_DatLines(TBrimlight_Shape& s, TSaveMemo& memo,
                             const TMachineSettings& machine) {
  memo.Clear();
  ResetPlacement(s);
  std::vector<std::string> rows;
  std::vector<TRowEnds> ends;
  const int last = BrimlightShape_MaxCutOrder(s);
  // The first element of each kind at each upright cut order, looked up once:
  // asking the outline for every cut order walked it whole each time.
  const TOrderTable circles(s.Circles), lines(s.Lines), arcs(s.Arcs), splines(s.Splines),
      ellipses(s.Ellipses);
  for (int k = 1; k <= last; ++k) {
    ResetPlacement(s);
    // The first element at k that is not marked Skip, in the kinds' order.
    int i = circles.At(k);
    if (i >= 0 && !s.Circles[i].Skip) {
      BrimlightShape_CircleMachineCoords(s, i, machine);
      const TCircle_Record& c = s.Circles[i];
      const TXY& m = c.PlacedCentre[kUpright];
      rows.push_back(RoundRow(m.X, m.Y, c.Radius, c.StartRad, c.EndRad));
      ends.push_back(RoundEnds(m, c.Radius, c.StartRad, c.EndRad));
    } else if ((i = lines.At(k)) >= 0 && !s.Lines[i].Skip) {
      BrimlightShape_LineMachineCoords(s, i);
      const TLineCoords& p = s.Lines[i].SheetCutPoints[kUpright];
      rows.push_back(LineRow(p.X1, p.Y1, p.X2, p.Y2));
      ends.push_back({{p.X1, p.Y1}, {p.X2, p.Y2}, PointDistance(p.X1, p.Y1, p.X2, p.Y2)});
    } else if ((i = arcs.At(k)) >= 0 && !s.Arcs[i].Skip) {
      BrimlightShape_ArcMachineCoords(s, i);
      const TCircle_Arc_Record& a = s.Arcs[i];
      const TXY& m = a.PlacedCentre[kUpright];
      rows.push_back(
          RoundRow(m.X, m.Y, a.Radius, a.CutStartRad[kUpright], a.CutEndRad[kUpright]));
      ends.push_back(RoundEnds(m, a.Radius, a.CutStartRad[kUpright], a.CutEndRad[kUpright]));
    } else if ((i = splines.At(k)) >= 0 && !s.Splines[i].Skip) {
      BrimlightShape_PlaceSpline(s, i, machine);
      SegmentRows(s.Splines[i].CutSegments[kUpright].Lines, rows, ends);
    } else if ((i = ellipses.At(k)) >= 0 && !s.Ellipses[i].Skip) {
      BrimlightShape_EllipseMachineCoords(s, i, machine);
      SegmentRows(s.Ellipses[i].FlatLines[kUpright].Lines, rows, ends);
    }
  }
  const TRowLayout layout = LayOutRows(ends);
  const std::vector<std::pair<int, int>>& contours = layout.Contours;
  ResetPlacement(s);
  // The table has a fixed number of rows: an outline with more contours would
  // lose some of them or shift every row after the table.
  if (static_cast<int>(contours.size()) > kDatContourRows) return false;

  memo.Add(Fixed(s.MaterialLength, 6) + " " + Fixed(s.MaterialWidth, 6) + " ");
  int filled = 0;
  while (filled < static_cast<int>(contours.size()) && contours[filled].first != 0) ++filled;
  memo.Add(std::to_string(filled));
  for (int r = 0; r < kDatContourRows; ++r) {
    if (r < static_cast<int>(contours.size()))
      memo.Add(std::to_string(contours[r].first) + " " + std::to_string(contours[r].second) +
               " 1 0");
    else
      memo.Add("0 0 1 0");
  }
  for (int i : layout.Order) memo.Add(std::move(rows[i]));
  memo.Add(kDatEndLine);
  return true;
}

std::string DatFileName(int number) { return std::to_string(number) + ".Dat"; }

bool BrimlightShape_WriteDatFile(TBrimlight_Shape& s, const std::filesystem::path& folder,
                                 int number, TSaveMemo& memo, const TMachineSettings& machine,
                                 TFileSet& files, std::string* error) {
  if (!BrimlightShape_DatLines(s, memo, machine)) {
    if (error) *error = kDatTooManyContours;
    return false;
  }
  std::filesystem::path file = folder / DatFileName(number);
  if (!files.Add(file, TextLinesBytes(memo.Lines()))) {
    if (error) *error = files.Error();
    return false;
  }
  s.DatNo = number;
  return true;
}

}  // namespace vetrix
