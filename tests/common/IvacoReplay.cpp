/*
 * Reads an IVACO program, one CR LF-ended line of a 256-character header and 112-character
 * records, into records whose end points are summed to absolute positions, then turns the cutting
 * records into strokes. ReadGla checks every fixed column and keeps parsing after a fault,
 * recording only the first message. GlaStrokes walks the records again from (0, 0), taking each
 * record's summed end and its centre offset from the start to build lines and circular arcs.
 */
#include "common/IvacoReplay.h"

#include <cctype>
#include <cmath>
#include <numbers>

#include "common/Stod.h"

namespace vetrix::test {

namespace {

// A field of only spaces is blank and accepted. Otherwise, after leading spaces, it must be an
// optional minus, digits and exactly three decimals: "  -12.500" gives -12.5, while "12.5" or a
// trailing space is refused.
bool Number(const std::string& field, double& out, bool& blank) {
  blank = field.find_first_not_of(' ') == std::string::npos;
  if (blank) return true;
  std::size_t i = field.find_first_not_of(' ');
  const std::string t = field.substr(i);
  // "-?digits.ddd" exactly
  const std::size_t dot = t.find('.');
  if (dot == std::string::npos || t.size() - dot - 1 != 3) return false;
  for (std::size_t k = 0; k < t.size(); ++k)
    if (!(std::isdigit(static_cast<unsigned char>(t[k])) || k == dot || (k == 0 && t[k] == '-')))
      return false;
  out = vetrix::test::Stod(t);
  return true;
}

}  // namespace

GlaFile ReadGla(const std::string& bytes) {
  GlaFile f;
  // Only the first fault's text is kept, but every later check still runs.
  auto fail = [&f](const std::string& e) {
    if (f.ok) f.error = e;
    f.ok = false;
  };
  if (bytes.size() < 2 || bytes.substr(bytes.size() - 2) != "\r\n") fail("no CR LF at the end");
  const std::string line = bytes.substr(0, bytes.size() - 2);
  if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos) fail("more than one line");
  // The early return guards the fixed slicing below: 256 + 2 * 112 = 480 characters pass, 481 do
  // not.
  if (line.size() < 256 || (line.size() - 256) % 112 != 0) {
    fail("length " + std::to_string(line.size()));
    return f;
  }
  // Header columns: 0-8 the tag, 9-31 blank, 32-46 sheet length, 47 a space, 48-62 sheet width, 63
  // a space, 64-255 blank.
  const std::string h = line.substr(0, 256);
  if (h.substr(0, 9) != "GLA V3.3 ") fail("header start");
  bool blank = false;
  if (h.substr(9, 23) != std::string(23, ' ')) fail("header blanks");
  if (!Number(h.substr(32, 15), f.length, blank) || blank) fail("sheet length");
  if (!Number(h.substr(48, 15), f.width, blank) || blank) fail("sheet width");
  if (h[47] != ' ' || h[63] != ' ' || h.substr(64) != std::string(192, ' ')) fail("header tail");
  double x = 0, y = 0;
  for (std::size_t p = 256; p < line.size(); p += 112) {
    const std::string r = line.substr(p, 112);
    GlaRecord rec;
    rec.code = r.substr(0, 4);
    if (r.substr(4, 4) != "    ") fail("columns 5-8");
    double v[6];
    bool b[6];
    // Field k spans 15 columns from 8 + 16k and is followed by one space, so the six fields end at
    // column 103.
    for (int k = 0; k < 6; ++k) {
      if (!Number(r.substr(8 + 16 * k, 15), v[k], b[k])) fail("field " + std::to_string(k + 1));
      if (r[8 + 16 * k + 15] != ' ') fail("separator after field " + std::to_string(k + 1));
    }
    // " 00 " and " 01 " carry only fields 1-2, " 02 " and " 03 " carry all six, and " 24 " is all
    // blank and must be the last record.
    const bool arc = rec.code == " 02 " || rec.code == " 03 ";
    const bool move = rec.code == " 00 " || rec.code == " 01 ";
    if (!arc && !move && rec.code != " 24 ") fail("code '" + rec.code + "'");
    if ((arc || move) && (b[0] || b[1])) fail("end distance missing");
    if (arc && (b[2] || b[3] || b[4] || b[5])) fail("arc fields missing");
    if (!arc && !(b[2] && b[3] && b[4] && b[5])) fail("fields 3-6 not blank");
    if (rec.code == " 24 " && !(b[0] && b[1])) fail("end record with values");
    if (rec.code == " 24 " && p + 112 != line.size()) fail("end record not last");
    // Fields 1 and 2 are relative moves. A blank field leaves that coordinate where it was, so
    // rec.x and rec.y are always the absolute position.
    if (!b[0]) { x += v[0]; rec.dx = v[0]; }
    if (!b[1]) { y += v[1]; rec.dy = v[1]; }
    rec.hasXY = !b[0];
    rec.hasArc = arc;
    if (arc) {
      rec.ci = v[2];
      rec.cj = v[3];
      rec.ax = v[4];
      rec.ay = v[5];
    }
    rec.x = x;
    rec.y = y;
    f.records.push_back(rec);
  }
  if (f.records.empty() || f.records.back().code != " 24 ") fail("no end record");
  return f;
}


std::vector<GStroke> GlaStrokes(const GlaFile& f) {
  std::vector<GStroke> strokes;
  double x = 0, y = 0;
  // Every record, including travels and skipped elliptic arcs, moves the start of the next stroke
  // to its own end.
  for (const GlaRecord& r : f.records) {
    GStroke s;
    s.x1 = x;
    s.y1 = y;
    s.x2 = r.x;
    s.y2 = r.y;
    if (r.code == " 01 ") {
      s.length = std::hypot(r.x - x, r.y - y);
      strokes.push_back(s);
    } else if (r.hasArc && std::fabs(r.ax - r.ay) < 1e-9) {
      s.arc = true;
      s.clockwise = r.code == " 02 ";
      s.cx = x + r.ci;
      s.cy = y + r.cj;
      // The atan2 difference lies in (-2π, 2π). Clockwise sweeps are pushed below zero and
      // counter-clockwise ones above it, e.g. a quarter from angle 0 to π/2 stays π/2
      // counter-clockwise and becomes -3π/2 clockwise. A full turn is kept only when start and end
      // meet within 1e-4.
      double sweep = std::atan2(r.y - s.cy, r.x - s.cx) - std::atan2(y - s.cy, x - s.cx);
      const double turn = 2 * std::numbers::pi;
      const bool whole = std::hypot(r.x - x, r.y - y) <= 1e-4;
      if (s.clockwise) {
        while (sweep >= -1e-9) sweep -= turn;
        if (!whole && sweep < -turn + 1e-9) sweep += turn;
      } else {
        while (sweep <= 1e-9) sweep += turn;
        if (!whole && sweep > turn - 1e-9) sweep -= turn;
      }
      s.sweep = sweep;
      // The radius is measured from the start point, so the arc length is that radius times
      // |sweep|.
      s.length = std::hypot(x - s.cx, y - s.cy) * std::fabs(sweep);
      strokes.push_back(s);
    }
    x = r.x;
    y = r.y;
  }
  return strokes;
}

}  // namespace vetrix::test
