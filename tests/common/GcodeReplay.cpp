/*
 * Replays machine programs into strokes: G-code in several dialects, and comma-separated NC
 * records. Each replay follows the head position and knife state, checks every word, and keeps the
 * first fault with its line. The judges then check strokes for leaving the sheet, pieces left
 * unseparated or crossed, and stretches cut twice.
 */
#include "common/GcodeReplay.h"

#include "common/Stod.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <numbers>
#include <sstream>

namespace vetrix::test {

namespace {

constexpr double kPi = std::numbers::pi;

// A plain decimal: optional minus, digits, optional point with digits.
bool ParseNumber(const std::string& s, double& out) {
  std::size_t i = 0;
  if (i < s.size() && s[i] == '-') ++i;
  const std::size_t digits = i;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
  if (i == digits) return false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    const std::size_t frac = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    if (i == frac) return false;
  }
  if (i != s.size()) return false;
  out = vetrix::test::Stod(s);
  return true;
}

// The word's text is kept for messages and to count a G word's digits.
struct Word {
  char letter;
  double value;
  std::string text;
};

// A word is an upper-case letter and the digits, points and minus signs after it, with or without
// spaces. "G01X10.5Y-2" gives G 01, X 10.5 and Y -2. A bare letter has empty text and fails as a
// bad number.
bool SplitWords(const std::string& line, std::vector<Word>& words, std::string& error) {
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ') {
      ++i;
      continue;
    }
    if (!std::isupper(static_cast<unsigned char>(c))) {
      error = std::string("unexpected character '") + c + "'";
      return false;
    }
    std::size_t j = i + 1;
    while (j < line.size() && (std::isdigit(static_cast<unsigned char>(line[j])) || line[j] == '.' ||
                               line[j] == '-'))
      ++j;
    Word w{c, 0, line.substr(i + 1, j - i - 1)};
    if (!ParseNumber(w.text, w.value)) {
      error = std::string("bad number after ") + c + ": '" + w.text + "'";
      return false;
    }
    words.push_back(w);
    i = j;
  }
  return true;
}

}  // namespace

// The head starts at (0,0) with the knife up. The loop stops after the first fault.
GReplay ReplayGcode(const std::string& text, GDialect dialect) {
  const bool sun = dialect == GDialect::MorningSun;
  const bool cat = dialect == GDialect::Catch;
  const bool sia = dialect == GDialect::Champion;
  GReplay r;
  double x = 0, y = 0;
  bool down = false;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  // Keeps only the first fault, prefixed with its line.
  auto fail = [&](const std::string& what) {
    if (r.ok) {
      r.ok = false;
      r.error = "line " + std::to_string(lineNo) + ": " + what;
    }
  };
  while (std::getline(in, line) && r.ok) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The numbered dialect: a program name line, parameter assignments and
    // feeds from registers carry no motion.
    if (!line.empty() && line[0] == '%') continue;
    // Catch and Champion comment lines, and Champion ';' lines, are skipped whole.
    if ((cat || sia) && !line.empty() && line[0] == '(') continue;
    if (sia && !line.empty() && line[0] == ';') continue;
    // Found by substring. The park move does not change the position.
    if (sia && line.find(" XE1 YE2 ") != std::string::npos) {
      // The park move: to where the table keeps the head, off the sheet.
      if (down) fail("park move with the knife down");
      continue;
    }
    {
      // Drops assignments and FR feed words, and rejoins the rest with single spaces for
      // SplitWords.
      std::istringstream tokens(line);
      std::string kept, t;
      while (tokens >> t) {
        // The ramp word of the Champion tables is the only small letter.
        if (sia && t.size() > 1 && t[0] == 'a') t[0] = 'A';
        if (t.find('=') == std::string::npos && t.rfind("FR", 0) != 0) kept += t + " ";
      }
      line = kept;
    }
    std::vector<Word> words;
    std::string error;
    if (!SplitWords(line, words, error)) {
      fail(error);
      break;
    }
    // Motion is not carried between lines: each moving line needs its own G word, and a later G
    // word on the same line wins.
    int motion = -1;
    bool sizeLine = false;
    bool pressure = false;  // a knife word stood before, which P belongs to
    std::map<char, double> axis;
    for (const Word& w : words) {
      const int n = static_cast<int>(w.value);
      if (w.letter == 'G') {
        if (n == 0 || n == 1 || n == 2 || n == 3) {
          // Motion words need two digits ("G01"); only Catch and Champion also take "G1".
          if (w.text.size() != 2 && !((cat || sia) && w.text.size() == 1)) fail("motion word G" + w.text);
          motion = n;
        } else if (sun && n == 50) {
          sizeLine = true;
        } else if (n == 17 || n == 20 || n == 90 || n == 92 || n == 40 || n == 41 || n == 42 ||
                   n == 137 || n == 140 || n == 141) {
        } else {
          fail("unknown word G" + w.text);
        }
      } else if (w.letter == 'M') {
        // Knife words differ by dialect. Champion uses M10 down and M11 up, and either one allows
        // P. Catch uses M10 and M11 and ignores M3, M5 and M30. MorningSun uses M10 down and M3
        // up, checked before the general rule where M10 lifts the knife. Otherwise M3, M13, M9 and
        // M50 lower it, and M14, M10, M4 and M51 lift it.
        if (sia) {
          if (n == 10 || n == 11) {
            down = n == 10;
            pressure = true;
          } else if (n != 30) {
            fail("unknown word M" + w.text);
          }
        } else if (cat) {
          if (n == 10 || n == 11) down = n == 10;
          else if (n != 3 && n != 5 && n != 30) fail("unknown word M" + w.text);
        } else if (sun && (n == 3 || n == 10)) down = n == 10;
        else if (n == 3 || n == 13 || n == 9 || n == 50) down = true;
        else if (n == 14 || n == 10 || n == 4 || n == 51) down = false;
        else if (n == 2 || n == 23 || n == 24 || n == 30 || n == 52 || n == 53) {
        } else fail("unknown word M" + w.text);
      } else if (cat && w.letter == 'S') {
        // In Catch, S4 lowers the knife and S0 lifts it.
        if (n == 0 || n == 4) down = n == 4;
        else fail("unknown word S" + w.text);
      } else if ((cat || sia) && (w.letter == 'C' || w.letter == 'F')) {
      } else if (sia && w.letter == 'A') {
      } else if (sia && w.letter == 'P') {
        // `pressure` starts false on each line, so P needs M10 or M11 earlier on the same line.
        if (!pressure) fail("pressure without a knife word");
      } else if (w.letter == 'N') {
        if (&w != &words.front()) fail("block number inside a line");
      } else if (w.letter == 'X' || w.letter == 'Y' || w.letter == 'Z' || w.letter == 'I' ||
                 w.letter == 'J') {
        // Each axis letter may appear once per line.
        if (axis.count(w.letter)) fail(std::string("word twice: ") + w.letter);
        axis[w.letter] = w.value;
      } else {
        fail(std::string("unknown word ") + w.letter + w.text);
      }
    }
    if (!r.ok) break;
    // G92 sets the position without a move; an axis it leaves out keeps its value.
    const bool hasG92 = std::any_of(words.begin(), words.end(),
                                    [](const Word& w) { return w.letter == 'G' && w.value == 92; });
    if (sizeLine) continue;
    if (hasG92) {
      if (axis.count('X')) x = axis['X'];
      if (axis.count('Y')) y = axis['Y'];
      continue;
    }
    // A line with no motion word may not carry X or Y.
    if (motion < 0) {
      if (axis.count('X') || axis.count('Y')) fail("coordinates without a motion word");
      continue;
    }
    // An axis left out keeps its current value.
    const double nx = axis.count('X') ? axis['X'] : x;
    const double ny = axis.count('Y') ? axis['Y'] : y;
    // A rapid move is counted but makes no stroke, and needs the knife up.
    if (motion == 0) {
      if (down) fail("travel with the knife down");
      ++r.travels;
    } else {
      if (!down) fail("cut with the knife up");
      GStroke s;
      s.x1 = x;
      s.y1 = y;
      s.x2 = nx;
      s.y2 = ny;
      if (motion == 1) {
        s.length = std::hypot(nx - x, ny - y);
      } else {
        if (!axis.count('I') || !axis.count('J')) fail("arc without I and J");
        s.arc = true;
        s.clockwise = motion == 2;
        s.cx = cat || sia ? axis['I'] : x + axis['I'];
        s.cy = cat || sia ? axis['J'] : y + axis['J'];
        const double r0 = std::hypot(x - s.cx, y - s.cy);
        const double r1 = std::hypot(nx - s.cx, ny - s.cy);
        // The start and end radii may differ by at most 0.002.
        if (std::fabs(r0 - r1) > 2e-3) fail("arc end not on its circle");
        const double a0 = std::atan2(y - s.cy, x - s.cx);
        const double a1 = std::atan2(ny - s.cy, nx - s.cx);
        double sweep = a1 - a0;
        // Clockwise sweeps go into (−2π, 0) and the others into (0, 2π). For start (10,0), end
        // (0,10) and centre (0,0), G3 gives π/2 and G2 gives −3π/2. Start equal to end within 1e-4
        // gives a full turn.
        if (s.clockwise) {
          while (sweep >= -1e-9) sweep -= 2 * kPi;
          if (std::hypot(nx - x, ny - y) > 1e-4 && sweep < -2 * kPi + 1e-9) sweep += 2 * kPi;
        } else {
          while (sweep <= 1e-9) sweep += 2 * kPi;
          if (std::hypot(nx - x, ny - y) > 1e-4 && sweep > 2 * kPi - 1e-9) sweep -= 2 * kPi;
        }
        s.sweep = sweep;
        s.length = r0 * std::fabs(sweep);
      }
      r.cutLength += s.length;
      r.strokes.push_back(s);
    }
    // The position moves after every travel and cut.
    x = nx;
    y = ny;
  }
  return r;
}

// Reports the first stroke with an end, or with any of 721 points sampled along its arc, outside
// the sheet grown by tol; empty when none.
std::string StrokesOutsideSheet(const GReplay& r, double L, double W, double tol) {
  auto outside = [&](double x, double y) { return x < -tol || x > L + tol || y < -tol || y > W + tol; };
  for (std::size_t i = 0; i < r.strokes.size(); ++i) {
    const GStroke& s = r.strokes[i];
    bool out = outside(s.x1, s.y1) || outside(s.x2, s.y2);
    if (s.arc) {
      const double rad = std::hypot(s.x1 - s.cx, s.y1 - s.cy);
      const double a0 = std::atan2(s.y1 - s.cy, s.x1 - s.cx);
      for (int k = 0; k <= 720 && !out; ++k) {
        const double a = a0 + s.sweep * k / 720;
        out = outside(s.cx + rad * std::cos(a), s.cy + rad * std::sin(a));
      }
    }
    if (out) {
      std::ostringstream m;
      m << "stroke " << i << " (" << s.x1 << "," << s.y1 << ")-(" << s.x2 << "," << s.y2
        << ") leaves the sheet";
      return m.str();
    }
  }
  return {};
}

namespace {

// Intervals of the straight strokes on the line x = c (vertical) or y = c.
std::vector<std::pair<double, double>> Cover(const std::vector<GStroke>& strokes, bool vertical,
                                             double c, double tol) {
  // Keeps straight strokes with both ends on the line within tol, as sorted intervals along it.
  std::vector<std::pair<double, double>> out;
  for (const GStroke& s : strokes) {
    if (s.arc) continue;
    if (vertical && std::fabs(s.x1 - c) <= tol && std::fabs(s.x2 - c) <= tol)
      out.emplace_back(std::min(s.y1, s.y2), std::max(s.y1, s.y2));
    if (!vertical && std::fabs(s.y1 - c) <= tol && std::fabs(s.y2 - c) <= tol)
      out.emplace_back(std::min(s.x1, s.x2), std::max(s.x1, s.x2));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// [a, b] is covered by the intervals; an end on the sheet's border (0 or
// `limit`) may be reached only `gap` short of it.
bool Covered(const std::vector<std::pair<double, double>>& iv, double a, double b, double limit,
             double gap, double tol) {
  // Worked case: a = 0, b = 100, limit 100, gap 2 becomes [2, 98]. Intervals (1,50) and (50,99)
  // extend the reach to 50, then to 99, which meets 98 − tol.
  if (a <= tol) a += gap;
  if (b >= limit - tol) b -= gap;
  double reach = a;
  for (const auto& [u, v] : iv) {
    // An interval that ends before the reach adds nothing. A gap wider than tol stops the sweep.
    if (v < reach) continue;
    if (u > reach + tol) break;
    reach = v;
  }
  return reach >= b - tol;
}

}  // namespace

// For each piece, every edge away from the sheet border must be cut along its length. No straight
// stroke may pass through the piece's inside.
std::string SeparationFaults(const std::vector<GStroke>& strokes, const std::vector<GPiece>& pieces,
                             double L, double W, double edgeGap, double tol) {
  std::ostringstream faults;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const GPiece& p = pieces[i];
    struct Edge {
      bool vertical;
      double c, a, b, limit;
      const char* name;
    } edges[] = {{false, p.y1, p.x1, p.x2, L, "bottom"}, {false, p.y2, p.x1, p.x2, L, "top"},
                 {true, p.x1, p.y1, p.y2, W, "left"},    {true, p.x2, p.y1, p.y2, W, "right"}};
    for (const Edge& e : edges) {
      const double border = e.vertical ? L : W;
      // A vertical edge x = c lies on the border when c is 0 or L, and a horizontal edge when c is
      // 0 or W.
      if (std::fabs(e.c) <= tol || std::fabs(e.c - border) <= tol) continue;
      if (!Covered(Cover(strokes, e.vertical, e.c, tol), e.a, e.b, e.limit, edgeGap, tol))
        faults << "piece " << i << " (" << p.x1 << "," << p.y1 << ")-(" << p.x2 << "," << p.y2
               << "): " << e.name << " edge not cut\n";
    }
    // No straight stroke crosses the inside of the piece.
    for (const GStroke& s : strokes) {
      if (s.arc) continue;
      // Clip the stroke to the piece shrunk by tol (Liang-Barsky).
      double t0 = 0, t1 = 1;
      const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
      const double pp[4] = {-dx, dx, -dy, dy};
      const double qq[4] = {s.x1 - (p.x1 + tol), (p.x2 - tol) - s.x1, s.y1 - (p.y1 + tol),
                            (p.y2 - tol) - s.y1};
      bool inside = true;
      for (int k = 0; k < 4 && inside; ++k) {
        if (pp[k] == 0) {
          if (qq[k] < 0) inside = false;
        } else {
          const double t = qq[k] / pp[k];
          if (pp[k] < 0) t0 = std::max(t0, t);
          else t1 = std::min(t1, t);
        }
      }
      if (inside && t1 - t0 > 1e-9) {
        faults << "piece " << i << " is crossed by (" << s.x1 << "," << s.y1 << ")-(" << s.x2 << ","
               << s.y2 << ")\n";
        // One crossing per piece is enough.
        break;
      }
    }
  }
  return faults.str();
}

// Each line reads "x,y,angle,flag": flag 0 travels, flag 1 cuts, and angle 0 cuts a line. A bad
// line records only the first fault, leaves the position, and reading goes on.
GReplay ReplayCommaNc(const std::string& text) {
  GReplay r;
  std::istringstream in(text);
  std::string line;
  double x = 0, y = 0;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::vector<std::string> fields;
    std::stringstream parts(line);
    for (std::string f; std::getline(parts, f, ',');) fields.push_back(f);
    double v[3] = {0, 0, 0};
    if (fields.size() != 4 || (fields[3] != "0" && fields[3] != "1") || !ParseNumber(fields[0], v[0]) ||
        !ParseNumber(fields[1], v[1]) || !ParseNumber(fields[2], v[2])) {
      if (r.ok) r.error = "line " + std::to_string(number) + ": not a record: " + line;
      r.ok = false;
      continue;
    }
    const double nx = v[0], ny = v[1], angle = v[2];
    if (fields[3] == "0") {
      ++r.travels;
    } else {
      GStroke s;
      s.x1 = x;
      s.y1 = y;
      s.x2 = nx;
      s.y2 = ny;
      if (angle == 0) {
        s.length = std::hypot(nx - x, ny - y);
      } else {
        // The centre lies on the chord's left for a counter-clockwise sweep
        // under a half turn, at (chord / 2) / tan(sweep / 2) from its middle.
        s.arc = true;
        // The sign is turned, so angle 90 gives sweep −π/2, clockwise.
        s.sweep = -angle * kPi / 180;
        s.clockwise = s.sweep < 0;
        const double chord = std::hypot(nx - x, ny - y);
        // A full circle has no chord, so its centre cannot be found; the line is skipped without
        // moving.
        if (chord < 1e-9) {
          if (r.ok) r.error = "line " + std::to_string(number) + ": a full circle has no centre here";
          r.ok = false;
          continue;
        }
        // Chord 10 from (0,0) to (10,0) with sweep π/2 gives off = 5/tan(π/4) = 5. The centre is
        // (5,5), and the length is √50·π/2.
        const double off = chord / 2 / std::tan(s.sweep / 2);
        s.cx = (x + nx) / 2 - (ny - y) / chord * off;
        s.cy = (y + ny) / 2 + (nx - x) / chord * off;
        s.length = std::hypot(x - s.cx, y - s.cy) * std::fabs(s.sweep);
      }
      r.cutLength += s.length;
      r.strokes.push_back(s);
    }
    x = nx;
    y = ny;
  }
  return r;
}

// Compares each pair of strokes of one kind, both longer than tol, and reports shared stretches
// longer than tol.
std::string StrokesCutTwice(const std::vector<GStroke>& strokes, double tol) {
  // Scores nearer than the narrowest cut leave no glass between: one stretch
  // cut twice (programs round to 0.01, which moves a score by under that).
  constexpr double kSame = 0.05;
  std::ostringstream faults;
  auto name = [](size_t i, const GStroke& s) {
    std::ostringstream o;
    o << "#" << i << (s.arc ? " arc " : " line ") << "(" << s.x1 << ", " << s.y1 << ") -> (" << s.x2
      << ", " << s.y2 << ")";
    return o.str();
  };
  for (size_t i = 0; i < strokes.size(); ++i)
    for (size_t j = i + 1; j < strokes.size(); ++j) {
      const GStroke &a = strokes[i], &b = strokes[j];
      if (a.arc != b.arc || a.length <= tol || b.length <= tol) continue;
      double common = 0;
      if (!a.arc) {
        const double ux = (a.x2 - a.x1) / a.length, uy = (a.y2 - a.y1) / a.length;
        const double off1 = std::fabs((b.x1 - a.x1) * uy - (b.y1 - a.y1) * ux);
        const double off2 = std::fabs((b.x2 - a.x1) * uy - (b.y2 - a.y1) * ux);
        // Both of b's ends must lie within kSame of a's line.
        if (off1 > kSame || off2 > kSame) continue;
        const double t1 = (b.x1 - a.x1) * ux + (b.y1 - a.y1) * uy;
        const double t2 = (b.x2 - a.x1) * ux + (b.y2 - a.y1) * uy;
        // The overlap of b's projection with [0, a.length]. For a (0,0)–(100,0) and b
        // (150,0.02)–(60,0): min(100,150) − max(0,60) = 40 mm.
        common = std::min(a.length, std::max(t1, t2)) - std::max(0.0, std::min(t1, t2));
      } else {
        const double ra = std::hypot(a.x1 - a.cx, a.y1 - a.cy), rb = std::hypot(b.x1 - b.cx, b.y1 - b.cy);
        if (std::hypot(a.cx - b.cx, a.cy - b.cy) > kSame || std::fabs(ra - rb) > kSame) continue;
        // Each arc as a counter-clockwise range of angles; b's by whole turns beside a's.
        auto range = [](const GStroke& s, double& lo, double& hi) {
          const double a0 = std::atan2(s.y1 - s.cy, s.x1 - s.cx);
          lo = std::min(a0, a0 + s.sweep);
          hi = std::max(a0, a0 + s.sweep);
        };
        double alo = 0, ahi = 0, blo = 0, bhi = 0;
        range(a, alo, ahi);
        range(b, blo, bhi);
        // Shifts b by the whole turns nearest to the gap between the two ranges' middles, so equal
        // arcs written a turn apart still overlap.
        const double turn = 2 * kPi * std::round(((alo + ahi) - (blo + bhi)) / (4 * kPi));
        // The shared angle times the radius gives the length; ranges that only touch or are apart
        // give zero or less.
        common = (std::min(ahi, bhi + turn) - std::max(alo, blo + turn)) * ra;
      }
      if (common > tol) faults << name(i, a) << " and " << name(j, b) << " share " << common << " mm\n";
    }
  return faults.str();
}

}  // namespace vetrix::test
