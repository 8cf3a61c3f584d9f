// A result file that an earlier version wrote after a run, holding a free
// curve whose record was sized otherwise than the place its layout gives the
// piece: opened, the layout stays as saved and every piece whose cut no longer
// fits its place is named with the glass it needs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/EarlierFreeCurves.h"
#include "common/FileBytes.h"
#include "results/ResultRun.h"
#include "results/Result_File.h"
#include "shapes/Shape_Records.h"

namespace vetrix::test {
namespace {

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
  const std::string original = FileBytes(EarlierFreeCurveResult());
  ASSERT_FALSE(original.empty());
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    const std::string bytes = WithCurveFourSavedAt(original, k.width, k.area, k.ruleRecorded);
    ASSERT_FALSE(bytes.empty());
    testresult::ResultRun r;
    r.control->ResultFileIO->Connect();
    const std::filesystem::path file = r.folder / "曲线.ort";
    WriteBytes(file, bytes);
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
