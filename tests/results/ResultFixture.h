#pragma once
// A small real result for the page tests: an order laid out by the sheet fill on
// one stock kind, the displayed piece table filled with customers, codes and
// racks, and the contexts the painters read (language table from data/).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "optimiser/RunFixture.h"
#include "platform/TextFile.h"
#include "results/Sheet_Drawing.h"

namespace vetrix::testresult {

inline void LoadLanguage(TLanguageTable& table) {
  const auto lines =
      ReadTextLines(std::filesystem::path(VETRIX_TEST_DATA_DIR) / ".." / ".." / "data" / "language.ini");
  ASSERT_TRUE(lines.has_value());
  table.LoadLines(*lines);
}

struct SmallResult {
  std::unique_ptr<TRunState> run = std::make_unique<TRunState>();
  TRunState& R = *run;
  TSpecialShapes shapes;
  TMachineSettings machine;
  TPageSettings page;
  TLanguageTable language;
  TBigpeiceLink* sheet = nullptr;

  // Lays out the pieces on one sheet of the stock; page table lines get
  // customers "客户<n>", codes "C<n>" and racks "R<n>".
  SmallResult(const std::vector<testrun::PieceDef>& pieces, const testrun::StockDef& stock,
              int orientations = 2, bool firstTurned = true) {
    LoadLanguage(language);
    page.ScreenColours = true;
    testrun::Prepare(R, pieces, {stock});
    TpeiceNode* lines = nullptr;
    for (int i = 0; i <= R.RunLast; ++i) {
      TpeiceNode* n = NewPeiceNode();
      static_cast<TPeice&>(*n) = R.PeiceTable[static_cast<std::size_t>(i)];
      n->Custmer = "客户" + std::to_string(n->No);
      n->Code = "C" + std::to_string(n->No);
      n->Hob = "R" + std::to_string(n->No);
      n->Remaining = n->Quantity;
      n->Placed = 0;
      JoinPeiceLists(lines, n);
    }
    FillPageTable(R, lines);
    FreePeiceNodes(lines);
    sheet = testrun::FillOne(R, orientations, firstTurned);
    TBigpeice& S = *sheet->Sheet;
    Bigpeice_CustomerList(R, S);
    Bigpeice_Compute(R, S);
    S.SheetNo = 1;
    S.FirstNo = 1;
    S.LastNo = S.IdenticalSheets;
    S.Utilisation = S.UsedArea / S.SheetArea;
    S.NetUtilisation = S.NetArea / S.SheetArea;  // as the result statistics set it
  }
  ~SmallResult() {
    if (sheet) Bigpeice_Release(R, sheet);
  }

  TSheetDrawContext Context() { return TSheetDrawContext{R, shapes, machine, page, language, 0}; }
};

// A 2000 x 1200 sheet with 10 mm trims holding blocks of three order lines,
// and the options its drawing tests draw it with (racks and codes shown) at 1
// or 4 layouts a page.
inline SmallResult SmallRackLayout() {
  return SmallResult({{600, 400, 6}, {500, 350, 2}, {900, 300, 1}}, {2000, 1200, 1, 10, "5F白玻"});
}
inline TSheetDrawOptions SmallRackOptions(int perPage) {
  TSheetDrawOptions o;
  o.LayoutsPerPage = perPage;
  o.PatternCount = 1;
  o.CutGraphScale = perPage == 1 ? 0.09 : 0.045;
  o.ShowRack = true;
  o.PrintCode = true;
  o.DisplayRemainMinLength = 100;
  o.DisplayRemainMinWidth = 100;
  return o;
}

}  // namespace vetrix::testresult
