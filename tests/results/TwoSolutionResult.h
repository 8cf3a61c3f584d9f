#pragma once
// A result of two solutions whose sheets serve two customers per size, with
// the special shapes of the record fixture in the job, saved as the run saves
// it: shared by the result file tests and the days that edit its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/TestPaths.h"
#include "platform/SaveMemo.h"
#include "results/ResultRun.h"
#include "results/Result_File.h"
#include "shapes/Shape_Records.h"

namespace vetrix::testresult {

// Fills `r` with the result and shows it; `file` is its file.
inline void MakeTwoSolutionResult(ResultRun& r, std::filesystem::path& file, int& shapeId) {
  r.control->ResultFileIO->Connect();  // the fixture's recorder out, the real file in
  TSaveMemo shapes;
  ASSERT_TRUE(shapes.LoadFromFile(std::string(VETRIX_TEST_DATA_DIR) + "/records/shapes.txt"));
  int index = -1;
  BrimlightShapes_LoadFromMemo(r.app.SpecialShapes, shapes, index, r.app.Machine);
  ASSERT_EQ(r.app.SpecialShapes.size(), 2u);
  r.app.Run.CurrentLevel = 4;  // the search's pass counter, one past its last pass
  r.app.Run.Settings.QualityLevel = 3;
  r.Order({{400, 300, 9}, {300, 200, 14}, {550, 120, 6}},
          {{400, 300, 5, "甲"}, {400, 300, 4, "乙"}, {300, 200, 14, "丙"}, {550, 120, 6, "丁"}},
          {{1200, 1000, 100, 5, 5, 5, 5, "F", 100, 5}, {1500, 1000, 100, 0, 0, 0, 0, "C", 150, 5}});
  // The 300 x 200 pieces are cut as the first special shape, so the cut
  // drawings hold its outline.
  shapeId = r.app.SpecialShapes[0]->Id;
  for (TpeiceNode* list : {r.pieces, r.inputPieces})
    for (TpeiceNode* n = list; n; n = n->Next)
      if (n->Length == 300 && n->Width == 200) n->ShapeID = shapeId;
  for (TPeice& p : r.app.Run.PeiceTable)
    if (p.Length == 300 && p.Width == 200) p.ShapeID = shapeId;
  r.FillSolution("切割机");
  r.FillSolution("切割机");
  r.control->ShowResults(r.solutions);
  file = r.folder / "订单A.ort";
}

}  // namespace vetrix::testresult
