/*
 * Reads an Eagle program into an EagleReading and judges its continuation flags. ReadEagle hands
 * the text to a Reader that writes straight into the reading. The Reader checks and reads the
 * 130-character sheet record, then cuts the rest into 125-character records. Records coded 9990
 * add fit points to a curve in the Reader's point map; every other record becomes an element. Each
 * element's ends are worked out only after every record is read, so a free curve finds its fit
 * points wherever they stand. EagleContinuationFaults then compares each element marked continued
 * with the element written after it.
 */
#include "common/EagleRecords.h"

#include <cmath>
#include <map>
#include <numbers>
#include <stdexcept>
#include <utility>

#include "common/Stod.h"

namespace vetrix::test {
namespace {

constexpr std::size_t kSheetRecord = 130;
constexpr std::size_t kRecord = 125;
// A point whose x and y both equal this ends the fit points of a 9990 record early.
constexpr double kEndMark = 999999;
constexpr double kRad = std::numbers::pi / 180;

// Strips spaces only, at both ends; an empty or all-blank field gives "".
std::string Trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

class Reader {
 public:
  explicit Reader(EagleReading& r) : r_(r) {}

  void Read(std::string text) {
    // Only one trailing CR LF is dropped, so the record lengths below are counted without it.
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
    // Fail returns nothing, so `return Fail(...)` records the fault and leaves Read at once.
    if (text.size() < kSheetRecord || text.compare(0, 10, "    YGQG-1") != 0)
      return Fail("no sheet record");
    r_.length = Number(text.substr(10, 10), "sheet length");
    r_.width = Number(text.substr(20, 10), "sheet width");
    r_.thickness = Number(text.substr(30, 10), "thickness");
    // For example, 380 characters is the sheet record plus two records and passes; 381 fails here.
    if ((text.size() - kSheetRecord) % kRecord != 0)
      return Fail("the records after the sheet record are not 125 characters each");
    // A record's place counts from 1 after the sheet record: at = 255 gives (255 − 130) / 125 + 1
    // = 2. The loop stops at the first failed record.
    for (std::size_t at = kSheetRecord; at < text.size() && r_.ok; at += kRecord)
      Record(text.substr(at, kRecord), (at - kSheetRecord) / kRecord + 1);
    for (EagleElement& e : r_.elements)
      if (r_.ok) Ends(e);
  }

 private:
  // Keeps only the first fault; later calls change nothing.
  void Fail(const std::string& why) {
    if (!r_.ok) return;
    r_.ok = false;
    r_.error = why;
  }
  // The whole trimmed field must be the number. For "12.5mm", Stod uses 4 of 6 characters, the
  // leftover throws, and the field is reported and read as 0. Any exception from Stod is handled
  // the same way.
  double Number(const std::string& field, const std::string& what) {
    try {
      std::size_t used = 0;
      const std::string t = Trim(field);
      const double v = Stod(t, &used);
      if (used != t.size()) throw std::invalid_argument(t);
      return v;
    } catch (const std::exception&) {
      Fail(what + ": no number in '" + field + "'");
      return 0;
    }
  }
  // Field layout: number in columns 0–4, code 5–14, eight 10-wide values from 15 (fields 3 to 10),
  // owner at 95, a field at 105 that must be blank, continuation at 115.
  void Record(const std::string& rec, std::size_t place) {
    const std::string where = "record " + std::to_string(place);
    const std::string code = Trim(rec.substr(5, 10));
    std::vector<std::string> values;
    for (int k = 0; k < 8; ++k) values.push_back(Trim(rec.substr(15 + 10 * k, 10)));
    // A fit-point record holds up to four x, y pairs after its curve number. A blank x or the end
    // mark stops the pairs, and points add to that curve in record order.
    if (code == "9990") {
      const int curve = static_cast<int>(Number(rec.substr(0, 5), where + " curve number"));
      for (int k = 0; k < 8; k += 2) {
        if (values[k].empty()) break;
        const double x = Number(values[k], where), y = Number(values[k + 1], where);
        if (x == kEndMark && y == kEndMark) break;
        points_[curve].push_back({x, y});
      }
      return;
    }
    EagleElement e;
    e.number = static_cast<int>(Number(rec.substr(0, 5), where + " element number"));
    e.code = code;
    e.values = values;
    e.owner = Trim(rec.substr(95, 10));
    e.continuation = static_cast<int>(Number(rec.substr(115, 10), where + " continuation"));
    // These faults do not stop the element from being kept; only the first fault is reported.
    if (!Trim(rec.substr(105, 10)).empty()) Fail(where + ": field 12 is not blank");
    if (e.continuation != 0 && e.continuation != 1) Fail(where + ": continuation is neither 0 nor 1");
    r_.elements.push_back(std::move(e));
  }
  // Fields are numbered as in the file, so field 3 is values[0] and field 7 is values[4].
  double V(const EagleElement& e, int field) {
    return Number(e.values[static_cast<std::size_t>(field - 3)],
                  "element " + std::to_string(e.number) + " field " + std::to_string(field));
  }
  // Where the element starts and ends, from its own fields.
  void Ends(EagleElement& e) {
    // A line takes its start from fields 3–4 and its end from fields 5–6.
    if (e.code == "1100") {
      e.x1 = V(e, 3), e.y1 = V(e, 4), e.x2 = V(e, 5), e.y2 = V(e, 6);
    } else if (e.code == "5500") {
      // A circle is cut from angle 0 and back, so both ends sit at centre x + radius, at centre y.
      e.x1 = e.x2 = V(e, 3) + V(e, 5);
      e.y1 = e.y2 = V(e, 4);
    } else if (e.code == "5501") {
      // Angles are in degrees. For centre (0,0), radius 10, start 90 and sweep −90, the start is
      // (0,10) and the end is (10,0).
      const double cx = V(e, 3), cy = V(e, 4), r = V(e, 5), a = V(e, 7) * kRad, s = V(e, 8) * kRad;
      e.x1 = cx + r * std::cos(a), e.y1 = cy + r * std::sin(a);
      e.x2 = cx + r * std::cos(a + s), e.y2 = cy + r * std::sin(a + s);
    } else if (e.code == "7700" || e.code == "7701") {
      // Fields 5 and 6 hold full axes, halved here. A closed 7700 runs parameter 0 to 2π, so its
      // ends meet up to rounding.
      const double cx = V(e, 3), cy = V(e, 4), a = V(e, 5) / 2, b = V(e, 6) / 2, rot = V(e, 9) * kRad;
      const double from = e.code == "7700" ? 0 : V(e, 7) * kRad;
      const double to = e.code == "7700" ? 2 * std::numbers::pi : from + V(e, 8) * kRad;
      // The point at parameter t on the unrotated ellipse, turned by rot about the centre.
      auto at = [&](double t, double& x, double& y) {
        const double u = a * std::cos(t), v = b * std::sin(t);
        x = cx + u * std::cos(rot) - v * std::sin(rot);
        y = cy + u * std::sin(rot) + v * std::cos(rot);
      };
      at(from, e.x1, e.y1);
      at(to, e.x2, e.y2);
    } else if (e.code == "9900") {
      const auto it = points_.find(static_cast<int>(V(e, 5)));
      if (it == points_.end() || it->second.empty()) {
        // NaN ends make the judge's distance NaN, which fails its `d <= tolerance` test.
        e.x1 = e.y1 = e.x2 = e.y2 = NAN;  // a curve without points meets nothing
        return;
      }
      e.x1 = it->second.front().first, e.y1 = it->second.front().second;
      e.x2 = it->second.back().first, e.y2 = it->second.back().second;
    } else {
      Fail("element " + std::to_string(e.number) + ": unknown code " + e.code);
    }
  }

  EagleReading& r_;
  // Fit points per curve number, filled by Record and read by Ends.
  std::map<int, std::vector<std::pair<double, double>>> points_;
};

}  // namespace

EagleReading ReadEagle(const std::string& text) {
  EagleReading r;
  Reader(r).Read(text);
  return r;
}

std::string EagleContinuationFaults(const EagleReading& r, double tolerance) {
  std::string faults;
  for (std::size_t i = 0; i < r.elements.size(); ++i) {
    const EagleElement& e = r.elements[i];
    if (e.continuation != 1) continue;
    const std::string name = (e.owner == "ProngDLine" ? "straight cut " : "shape " + e.owner + " element ") +
                             std::to_string(e.number) + " (" + e.code + ")";
    // A straight cut may never be marked continued.
    if (e.owner == "ProngDLine") {
      faults += name + " is marked continued\n";
      continue;
    }
    // The next written element must exist and belong to the same shape.
    if (i + 1 == r.elements.size() || r.elements[i + 1].owner != e.owner) {
      faults += name + " is marked continued but ends its shape\n";
      continue;
    }
    const EagleElement& n = r.elements[i + 1];
    // For example, an end at (10,0) and a next start at (10.03,0.04) give d = 0.05, which passes
    // at 0.06. The negated test also reports a NaN distance.
    const double d = std::hypot(n.x1 - e.x2, n.y1 - e.y2);
    if (!(d <= tolerance))
      faults += name + " is marked continued, but element " + std::to_string(n.number) + " (" +
                n.code + ") starts " + std::to_string(d) + " mm from its end\n";
  }
  return faults;
}

}  // namespace vetrix::test
