#include "shapes/Dat_File.h"

#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/NumberText.h"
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

// Appends the rows of flattened segments; returns how many were written.
int SegmentRows(const std::vector<TLine_Record>& segments, std::vector<std::string>& rows) {
  int n = 0;
  for (const TLine_Record& l : segments) {
    if (std::fabs(l.EndPoint.X - l.StartPoint.X) <= kDatMinSegment &&
        std::fabs(l.EndPoint.Y - l.StartPoint.Y) <= kDatMinSegment)
      continue;
    rows.push_back(LineRow(l.StartPoint.X, l.StartPoint.Y, l.EndPoint.X, l.EndPoint.Y));
    ++n;
  }
  return n;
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
  std::vector<std::pair<int, int>> contours;  // first and last row of each closed contour
  int running = 0, first = 1;
  const int last = BrimlightShape_MaxCutOrder(s);
  // The first element of each kind at each upright cut order, looked up once:
  // asking the outline for every cut order walked it whole each time.
  const TOrderTable circles(s.Circles), lines(s.Lines), arcs(s.Arcs), splines(s.Splines),
      ellipses(s.Ellipses);
  for (int k = 1; k <= last; ++k) {
    ResetPlacement(s);
    int written = -1;  // rows of the element written for k; -1 when none qualifies
    bool closes = false;
    int i = circles.At(k);
    if (i >= 0 && !s.Circles[i].Skip) {
      BrimlightShape_CircleMachineCoords(s, i, machine);
      const TCircle_Record& c = s.Circles[i];
      const TXY& m = c.PlacedCentre[kUpright];
      rows.push_back(RoundRow(m.X, m.Y, c.Radius, c.StartRad, c.EndRad));
      written = 1;
      closes = c.Break[kUpright];
    }
    if (written < 0 && (i = lines.At(k)) >= 0 && !s.Lines[i].Skip) {
      BrimlightShape_LineMachineCoords(s, i);
      const TLine_Record& l = s.Lines[i];
      const TLineCoords& p = l.SheetCutPoints[kUpright];
      rows.push_back(LineRow(p.X1, p.Y1, p.X2, p.Y2));
      written = 1;
      closes = l.Break[kUpright];
    }
    if (written < 0 && (i = arcs.At(k)) >= 0 && !s.Arcs[i].Skip) {
      BrimlightShape_ArcMachineCoords(s, i);
      const TCircle_Arc_Record& a = s.Arcs[i];
      const TXY& m = a.PlacedCentre[kUpright];
      rows.push_back(
          RoundRow(m.X, m.Y, a.Radius, a.CutStartRad[kUpright], a.CutEndRad[kUpright]));
      written = 1;
      closes = a.Break[kUpright];
    }
    if (written < 0 && (i = splines.At(k)) >= 0 && !s.Splines[i].Skip) {
      BrimlightShape_PlaceSpline(s, i, machine);
      written = SegmentRows(s.Splines[i].CutSegments[kUpright].Lines, rows);
      closes = s.Splines[i].Break[kUpright];
    }
    if (written < 0 && (i = ellipses.At(k)) >= 0 &&
        !s.Ellipses[i].Skip) {
      BrimlightShape_EllipseMachineCoords(s, i, machine);
      written = SegmentRows(s.Ellipses[i].FlatLines[kUpright].Lines, rows);
      closes = s.Ellipses[i].Break[kUpright];
    }
    if (written < 0) continue;
    running += written;
    // A contour gets a table row only when it holds element rows: a closing
    // element that left no row (an ellipse or curve of no size) ends nothing.
    if (closes && running >= first) {
      contours.emplace_back(first, running);
      first = running + 1;
    }
  }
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
  for (auto& row : rows) memo.Add(std::move(row));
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
