/*
 * Reads the .Dat cutting text and checks that its contour table agrees with its rows. ReadDat
 * checks the fixed layout line by line and reduces each row, straight or arc, to its two end
 * points. DatContourFaults first checks each listed contour: it must be a run of rows joined end
 * to start that closes round something. It then joins all row ends within the tolerance with
 * Points, and looks for rows that close an outline but belong to no listed contour. Faults come
 * back as text lines, empty when there are none.
 */
#include "common/DatContours.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "common/Stod.h"

namespace vetrix::test {
namespace {

// There are exactly this many table lines, each "first last 1 0". The unused ones must read 0 0.
constexpr int kTableRows = 30;
constexpr const char* kEndLine = "999999 999999 999999 999999 999999 999999";

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> w;
  std::istringstream in(line);
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// The whole word must be a number. "12.5" is read and "12.5x" throws, which ReadDat reports as a
// fault.
double Num(const std::string& s) {
  std::size_t used = 0;
  const double v = Stod(s, &used);
  if (used != s.size()) throw std::invalid_argument(s);
  return v;
}

// A fraction such as "2.5" throws too.
int Int(const std::string& s) {
  const double v = Num(s);
  if (v != std::floor(v)) throw std::invalid_argument(s);
  return static_cast<int>(v);
}

// Union-find over the row ends that lie within the tolerance of each other;
// the ends are found by the cells of a grid of the tolerance's size.
struct Points {
  explicit Points(double t) : tolerance(t) {}
  double tolerance;
  std::vector<double> x, y;
  std::vector<int> parent;
  std::unordered_map<long long, std::vector<int>> cells;
  static long long Key(long long i, long long j) { return i * 4000037LL + j; }
  // Returns the id of an earlier point within the tolerance, otherwise a new id. The cells are as
  // wide as the tolerance, so any such point lies in the 3x3 block of cells around this one. The
  // first point found is used.
  int Add(double px, double py) {
    const long long i = static_cast<long long>(std::floor(px / tolerance));
    const long long j = static_cast<long long>(std::floor(py / tolerance));
    for (long long a = i - 1; a <= i + 1; ++a)
      for (long long b = j - 1; b <= j + 1; ++b) {
        const auto it = cells.find(Key(a, b));
        if (it == cells.end()) continue;
        for (int k : it->second)
          if (std::hypot(x[static_cast<std::size_t>(k)] - px, y[static_cast<std::size_t>(k)] - py) <= tolerance)
            return k;
      }
    x.push_back(px);
    y.push_back(py);
    parent.push_back(static_cast<int>(parent.size()));
    cells[Key(i, j)].push_back(parent.back());
    return parent.back();
  }
  // Walks parent links to the root and leaves them unchanged.
  int Find(int i) {
    while (parent[static_cast<std::size_t>(i)] != i) i = parent[static_cast<std::size_t>(i)];
    return i;
  }
};

}  // namespace

DatReading ReadDat(const std::string& text) {
  DatReading r;
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  auto fail = [&](std::size_t line, const std::string& why) {
    r.ok = false;
    r.error = "line " + std::to_string(line + 1) + ": " + why;
    return r;
  };
  // At least two header lines, 30 table lines and the end line are needed.
  if (lines.size() < 2 + kTableRows + 1) return fail(lines.size(), "the file ends early");
  try {
    const std::vector<std::string> size = Words(lines[0]);
    if (size.size() != 2) return fail(0, "not the material size");
    r.length = Num(size[0]);
    r.width = Num(size[1]);
    r.count = Int(lines[1]);
    for (int k = 0; k < kTableRows; ++k) {
      const std::vector<std::string> w = Words(lines[2 + static_cast<std::size_t>(k)]);
      if (w.size() != 4 || w[2] != "1" || w[3] != "0")
        return fail(2 + static_cast<std::size_t>(k), "not a table entry");
      r.table.push_back({Int(w[0]), Int(w[1])});
    }
    std::size_t at = 2 + kTableRows;
    for (; at < lines.size() && lines[at] != kEndLine; ++at) {
      const std::vector<std::string> w = Words(lines[at]);
      if (w.size() != 6 || w[5] != "1000") return fail(at, "not a row");
      DatRow row;
      if (w[2] == "0") {  // y1 y2 0 x1 x2
        row.y1 = Num(w[0]);
        row.y2 = Num(w[1]);
        row.x1 = Num(w[3]);
        row.x2 = Num(w[4]);
      } else {  // cx cy r a1 a2
        // An arc keeps only its end points and radius, with angles in radians. For example, centre
        // (0, 0), radius 10 and angles 0 and 1.5708 give ends (10, 0) and about (0, 10).
        row.round = true;
        row.radius = Num(w[2]);
        const double cx = Num(w[0]), cy = Num(w[1]), radius = Num(w[2]), a1 = Num(w[3]),
                     a2 = Num(w[4]);
        row.x1 = cx + radius * std::cos(a1);
        row.y1 = cy + radius * std::sin(a1);
        row.x2 = cx + radius * std::cos(a2);
        row.y2 = cy + radius * std::sin(a2);
      }
      r.rows.push_back(row);
    }
    // The row loop stops on the first end line, so at + 1 equals the line count only when that
    // line comes last.
    if (at + 1 != lines.size()) return fail(at, "no end line, or lines after it");
  } catch (const std::exception& e) {
    return fail(0, std::string("malformed number ") + e.what());
  }
  return r;
}

std::string DatContourFaults(const DatReading& r, double tolerance) {
  std::string faults;
  const int rows = static_cast<int>(r.rows.size());
  int filled = 0;
  while (filled < static_cast<int>(r.table.size()) && r.table[static_cast<std::size_t>(filled)].first != 0)
    ++filled;
  if (r.count != filled)
    faults += "line 2 reads " + std::to_string(r.count) + ", the table lists " +
              std::to_string(filled) + "\n";
  std::vector<int> listed(static_cast<std::size_t>(rows), 0);
  int before = 0;
  auto meets = [&](const DatRow& a, const DatRow& b) {
    return std::hypot(b.x1 - a.x2, b.y1 - a.y2) <= tolerance;
  };
  for (int k = 0; k < static_cast<int>(r.table.size()); ++k) {
    const auto [first, last] = r.table[static_cast<std::size_t>(k)];
    const std::string entry = "contour " + std::to_string(k + 1) + " (rows " +
                              std::to_string(first) + " to " + std::to_string(last) + ")";
    if (k >= filled) {
      if (first != 0 || last != 0) faults += entry + " stands after the listed ones\n";
      continue;
    }
    // Rows are numbered from 1, and each contour must begin after the previous accepted one ends
    // and stay within the rows. (1,4) then (6,9) passes, while (1,4) then (4,7) does not.
    if (first <= before || last < first || last > rows) {
      faults += entry + " is not a run of rows after the one before\n";
      continue;
    }
    before = last;
    for (int i = first; i <= last; ++i) listed[static_cast<std::size_t>(i - 1)] = k + 1;
    for (int i = first; i < last; ++i)
      if (!meets(r.rows[static_cast<std::size_t>(i - 1)], r.rows[static_cast<std::size_t>(i)]))
        faults += entry + ": row " + std::to_string(i + 1) + " does not start where row " +
                  std::to_string(i) + " ends\n";
    if (!meets(r.rows[static_cast<std::size_t>(last - 1)], r.rows[static_cast<std::size_t>(first - 1)]))
      faults += entry + " does not close: its last row ends away from where its first starts\n";
    // A contour goes round something: some row reaches farther than the
    // tolerance from where it starts, or is a circle.
    const DatRow& start = r.rows[static_cast<std::size_t>(first - 1)];
    double reach = 0;
    for (int i = first; i <= last; ++i) {
      const DatRow& row = r.rows[static_cast<std::size_t>(i - 1)];
      // The radius lets a single full-circle row count as going round something.
      reach = std::max({reach, std::hypot(row.x2 - start.x1, row.y2 - start.y1), row.radius});
    }
    if (!(reach > 2 * tolerance)) faults += entry + " goes round nothing: it never leaves its start\n";
  }

  // The outlines the rows close: rows joined at their ends, every point left
  // as often as it is reached.
  Points p(tolerance);
  std::vector<int> from, to;
  for (const DatRow& row : r.rows) {
    from.push_back(p.Add(row.x1, row.y1));
    to.push_back(p.Add(row.x2, row.y2));
  }
  // Each row unions its two ends, so each set is a chain of connected rows.
  for (int i = 0; i < rows; ++i) {
    const int a = p.Find(from[static_cast<std::size_t>(i)]), b = p.Find(to[static_cast<std::size_t>(i)]);
    if (a != b) p.parent[static_cast<std::size_t>(a)] = b;
  }
  // Balance is kept per point id: +1 for each row leaving it and -1 for each row arriving. A set
  // holding any unbalanced point is open, like a lone straight row.
  std::vector<int> balance(p.parent.size(), 0);
  for (int i = 0; i < rows; ++i) {
    ++balance[static_cast<std::size_t>(from[static_cast<std::size_t>(i)])];
    --balance[static_cast<std::size_t>(to[static_cast<std::size_t>(i)])];
  }
  std::vector<bool> open(p.parent.size(), false);
  for (std::size_t v = 0; v < p.parent.size(); ++v)
    if (balance[v] != 0) open[static_cast<std::size_t>(p.Find(static_cast<int>(v)))] = true;
  bool named = false;
  // Every unlisted row on a balanced set is reported, and then the loop search below is skipped.
  for (int i = 0; i < rows; ++i)
    if (!open[static_cast<std::size_t>(p.Find(from[static_cast<std::size_t>(i)]))] &&
        listed[static_cast<std::size_t>(i)] == 0) {
      faults += "row " + std::to_string(i + 1) + " lies on a closed outline but in no listed contour\n";
      named = true;
    }
  if (named) return faults;

  // Where open runs meet a closed outline at its corners (a row of pieces
  // whose inner sides start on the outline), the rows together are not
  // balanced, but the outline is still closed: the rows in no listed contour
  // hold no loop of rows, each starting where the one before ends. A row that
  // ends where it starts is a loop where it goes round something.
  std::vector<std::vector<int>> leaving(p.parent.size());
  for (int i = 0; i < rows; ++i) {
    if (listed[static_cast<std::size_t>(i)] != 0) continue;
    const DatRow& row = r.rows[static_cast<std::size_t>(i)];
    // If a row's ends coincide, it is reported when its radius exceeds twice the tolerance.
    // Otherwise it is a near-zero row and is left out.
    if (from[static_cast<std::size_t>(i)] == to[static_cast<std::size_t>(i)]) {
      if (row.radius > 2 * tolerance)
        faults += "row " + std::to_string(i + 1) + " goes round on its own but in no listed contour\n";
      continue;
    }
    leaving[static_cast<std::size_t>(from[static_cast<std::size_t>(i)])].push_back(i);
  }
  // A depth-first walk over the points; a row back to a point on the walk closes a loop.
  std::vector<int> state(p.parent.size(), 0);  // 0 not seen, 1 on the walk, 2 done
  std::vector<int> via(p.parent.size(), -1);   // the row the walk reached a point by
  for (std::size_t s0 = 0; s0 < p.parent.size(); ++s0) {
    if (state[s0] != 0) continue;
    // Each stack entry holds a point and the index of its next outgoing row.
    std::vector<std::pair<int, std::size_t>> stack{{static_cast<int>(s0), 0}};
    state[s0] = 1;
    while (!stack.empty()) {
      auto& [v, next] = stack.back();
      const std::vector<int>& out = leaving[static_cast<std::size_t>(v)];
      if (next == out.size()) {
        state[static_cast<std::size_t>(v)] = 2;
        stack.pop_back();
        continue;
      }
      const int row = out[next++];
      const int w = to[static_cast<std::size_t>(row)];
      // The via links lead back from v to w. Rows 3 (A to B), 5 (B to C) and 7 (C to A), walked
      // from A, give "rows 3 5 7". Only this first loop is reported.
      if (state[static_cast<std::size_t>(w)] == 1) {
        std::string loop = std::to_string(row + 1);
        for (int u = v; u != w; u = from[static_cast<std::size_t>(via[static_cast<std::size_t>(u)])])
          loop = std::to_string(via[static_cast<std::size_t>(u)] + 1) + " " + loop;
        return faults + "rows " + loop + " close an outline but stand in no listed contour\n";
      }
      // Finished points are not entered again, so each row is followed at most once.
      if (state[static_cast<std::size_t>(w)] == 0) {
        state[static_cast<std::size_t>(w)] = 1;
        via[static_cast<std::size_t>(w)] = row;
        stack.push_back({w, 0});
      }
    }
  }
  return faults;
}

}  // namespace vetrix::test
