// A result file that an earlier version wrote after a run, holding a free
// curve whose record was sized otherwise than the place its layout gives the
// piece: opened, the layout stays as saved and every piece whose cut no longer
// fits its place is named with the glass it needs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/FileBytes.h"
#include "results/ResultRun.h"
#include "results/Result_File.h"
#include "shapes/Shape_Records.h"

namespace vetrix::test {
namespace {

// Four free curves laid out and saved as a result by the earlier version; the
// fourth, a wave over a 1000 x 500 pane through points up to 540, is laid out
// at 1000 x 540 and cut 543.55 wide now.
const std::filesystem::path kEarlier =
    std::filesystem::path(VETRIX_TEST_DATA_DIR) / "worksheet" / "free_curves_earlier.ort";

std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = bytes.find("\r\n", from)) != std::string::npos; from = at + 2)
    lines.push_back(bytes.substr(from, at - from));
  lines.push_back(bytes.substr(from));
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (std::size_t i = 0; i < lines.size(); ++i) s += (i ? "\r\n" : "") + lines[i];
  return s;
}

// The first line of the header of shape 4's record ("&&&&&&", "4", ...).
std::size_t ShapeFour(const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i + 2 < lines.size(); ++i)
    if (lines[i] == "&&&&&&" && lines[i + 1] == "4" && lines[i + 2].empty() &&
        i + 30 < lines.size() && lines[i + 27] == "540")
      return i;
  return 0;
}

struct Kind {
  const char* name;
  const char* width;          // the record's glass and outline width
  const char* area;           // and their area
  bool ruleRecorded = false;  // the curve's record names the rule it was cut by
};

TEST(FreeCurveResultSize, APieceWhoseCutOutgrowsItsPlaceIsNamedWhateverSizeItsRecordHolds) {
  const Kind kinds[] = {
      {"the record sized to the run, the layout to the typed points", "543.546", "0.543546"},
      {"the same with the rule the curve was cut by recorded", "543.546", "0.543546", true},
      {"the record sized between the two", "542", "0.542"},
  };
  const std::string original = FileBytes(kEarlier);
  ASSERT_FALSE(original.empty());
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    std::vector<std::string> lines = Lines(original);
    const std::size_t at = ShapeFour(lines);
    ASSERT_NE(at, 0u);
    // Header reals follow the turned flag (at + 7): glass width, area, outline
    // width, area, and the top of the extent.
    for (int real : {19, 22, 26}) lines[at + 8 + real] = k.width;
    for (int real : {20, 23}) lines[at + 8 + real] = k.area;
    if (k.ruleRecorded)
      for (std::size_t i = at; i < lines.size(); ++i)
        if (lines[i] == "*SPLINE*4*") {
          lines[i] = "*SPLINE*4*2*";
          break;
        }
    testresult::ResultRun r;
    r.control->ResultFileIO->Connect();
    const std::filesystem::path file = r.folder / "曲线.ort";
    WriteBytes(file, Joined(lines));
    r.services.Clear();
    ASSERT_TRUE(r.control->ResultFileIO->LoadResultFile(file.string())) << r.services.LastMessage();
    const auto messages = r.services.Messages();
    ASSERT_EQ(messages.size(), 1u);
    const std::string& said = messages.front().text;
    EXPECT_NE(said.find("图形 4（自定义线、弧、曲线）的切割线超出排版中的尺寸 1000 × 540，需要 1000 × 543.55"),
              std::string::npos)
        << said;
    // The layout keeps the place it was saved with.
    for (const TpeiceNode* p = r.control->RunPieces; p != nullptr; p = p->Next)
      if (p->ShapeID == 4) {
        EXPECT_EQ(p->Length, 1000);
        EXPECT_EQ(p->Width, 540);
      }
  }
}

}  // namespace
}  // namespace vetrix::test
