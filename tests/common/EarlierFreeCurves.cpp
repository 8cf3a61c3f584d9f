/*
 * Gives the paths of the earlier version's free-curve fixtures and reads their runs fixture. It
 * also rewrites a saved file's bytes so the fourth curve's record carries another width and area.
 * A last helper reads one shape's move from an opening message.
 */
#include "common/EarlierFreeCurves.h"

#include <fstream>
#include <vector>
#include "common/TestPaths.h"

namespace vetrix::test {

std::filesystem::path EarlierFreeCurveSheet() {
  return std::filesystem::path(VETRIX_TEST_DATA_DIR) / "worksheet" / "free_curves_earlier.wst";
}

std::filesystem::path EarlierFreeCurveResult() {
  return std::filesystem::path(VETRIX_TEST_DATA_DIR) / "worksheet" / "free_curves_earlier.ort";
}

// Each entry is a word, which is skipped, then id, point count n, length, width and n x y pairs.
// Reading stops when the next word cannot be read; a missing file gives an empty list.
std::vector<EarlierRun> ReadEarlierRuns() {
  std::vector<EarlierRun> out;
  std::ifstream in(std::filesystem::path(VETRIX_TEST_DATA_DIR) / "worksheet" / "free_curves_earlier.runs");
  std::string word;
  while (in >> word) {
    EarlierRun r;
    std::size_t n = 0;
    in >> r.id >> n >> r.length >> r.width;
    for (std::size_t i = 0; i < n; ++i) {
      std::pair<double, double> p;
      in >> p.first >> p.second;
      r.run.push_back(p);
    }
    out.push_back(std::move(r));
  }
  return out;
}

// Splits on CR LF and keeps the last piece even when empty, so rejoining restores the untouched
// bytes.
std::string WithCurveFourSavedAt(const std::string& bytes, const std::string& width,
                                 const std::string& area, bool ruleRecorded) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = bytes.find("\r\n", from)) != std::string::npos; from = at + 2)
    lines.push_back(bytes.substr(from, at - from));
  lines.push_back(bytes.substr(from));
  // The record's header ("&&&&&&", "4", ...): its reals follow the turned flag
  // (at + 7): glass width at 19, area 20, outline width 22, area 23, the top
  // of the extent 26.
  std::size_t at = 0;
  // The header is known by "&&&&&&", "4", a blank line and "540" 27 lines on. The bound keeps
  // every later index inside the lines. `at` stays 0 when nothing matches.
  for (std::size_t i = 0; i + 36 < lines.size() && at == 0; ++i)
    if (lines[i] == "&&&&&&" && lines[i + 1] == "4" && lines[i + 2].empty() && lines[i + 27] == "540")
      at = i;
  if (at == 0) return "";
  // Reals count from at + 8. Real 19 is line at + 27, the line checked to be "540".
  for (int real : {19, 22, 26}) lines[at + 8 + real] = width;
  for (int real : {20, 23}) lines[at + 8 + real] = area;
  // Only the first "*SPLINE*4*" from the header on is changed.
  if (ruleRecorded)
    for (std::size_t i = at; i < lines.size(); ++i)
      if (lines[i] == "*SPLINE*4*") {
        lines[i] = "*SPLINE*4*2*";
        break;
      }
  std::string s;
  for (std::size_t i = 0; i < lines.size(); ++i) s += (i ? "\r\n" : "") + lines[i];
  return s;
}

// Looks at each place the shape is named. The number is taken only when "最多相差 " follows on that
// same line; "…最多相差 0.35 mm" gives 0.35.
double NamedCurveMove(const std::string& message, int id) {
  const std::string head = "图形 " + std::to_string(id) + "（";
  const std::string said = "最多相差 ";
  for (std::size_t at = message.find(head); at != std::string::npos; at = message.find(head, at + 1)) {
    const std::size_t line = message.find('\n', at);
    const std::size_t m = message.find(said, at);
    if (m != std::string::npos && (line == std::string::npos || m < line))
      return std::stod(message.substr(m + said.size()));
  }
  return -1;
}

}  // namespace vetrix::test
