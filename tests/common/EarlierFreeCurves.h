#pragma once
// The files an earlier version wrote of four free curves (a work sheet and the
// result of a run on it), and those files as that version also wrote them:
// the record of the fourth curve, a wave over a 1000 x 500 pane through
// points up to 540, laid out and ordered at 1000 x 540, saved at another
// width (the width of its run, or one between).
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace vetrix::test {

// The fixtures in the test data.
std::filesystem::path EarlierFreeCurveSheet();   // the work sheet (.wst)
std::filesystem::path EarlierFreeCurveResult();  // the result file (.ort)

// The run the earlier version cut each curve along (every 50th point, from
// the curve's first typed point), as the fixture beside the files holds it.
struct EarlierRun {
  int id = 0;
  std::vector<std::pair<double, double>> run;
  double length = 0, width = 0;  // the order row it was saved with
};
std::vector<EarlierRun> ReadEarlierRuns();

// The file's bytes with the fourth curve's record saved `width` wide (its
// glass and outline width and the top of its extent) and of area `area` (m²,
// glass and outline), and, where `ruleRecorded`, the rule its curve was cut
// by recorded as this version records it. Empty when the record is not found.
std::string WithCurveFourSavedAt(const std::string& bytes, const std::string& width,
                                 const std::string& area, bool ruleRecorded);

// How far the message on opening says the cut of shape `id` moved from the
// cut it was saved with ("图形 <id>（…）的切割线与保存时最多相差 <mm> mm"), or -1
// when it does not name the shape so.
double NamedCurveMove(const std::string& message, int id);

}  // namespace vetrix::test
