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
#include "shapes/Brimlight_Shape.h"
#include "common/TestPaths.h"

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

// The order lines laid out `length` x `width` (by area) become special shape
// 1: an ellipse that fills its cell but 10 mm round.
inline void MarkEllipseLines(TRunState& R, TpeiceNode* order, const TMachineSettings& machine,
                             TSpecialShapes& shapes, double length = 900, double width = 300) {
  for (int i = 0; i <= R.RunLast; ++i) {
    TPeice& p = R.PeiceTable[static_cast<std::size_t>(i)];
    if (p.LayoutLength * p.LayoutWidth == length * width) {
      p.ShapeID = R.PagePeiceTable[static_cast<std::size_t>(i)].ShapeID = 1;
      p.Shape = R.PagePeiceTable[static_cast<std::size_t>(i)].Shape = "椭圆";
      for (TpeiceNode* n = order; n; n = n->Next)
        if (n->No == p.No) n->Shape = p.Shape;
    }
  }
  auto shape = std::make_unique<TBrimlight_Shape>();
  shape->Id = 1;
  TEllipse_Record e;
  e.Centre.X = length / 2;
  e.Centre.Y = width / 2;
  e.MajorAxis = length - 20;
  e.MinorAxis = width - 20;
  e.StartDeg = 0;
  e.EndDeg = 360;
  BrimlightShape_AddEllipse(*shape, e);
  BrimlightShape_Normalize(*shape, machine);
  shapes.push_back(std::move(shape));
}

// Lays out up to `most` sheet groups from what is left of the order, numbered
// and costed as a finished run leaves them; `sheets` lists them in order.
// Returns the number of sheets they use.
inline int LayOutGroups(TRunState& R, int most, std::vector<TBigpeiceLink*>& groups,
                         TBigpeiceLink*& sheets) {
  for (int k = 0; k < most && RemainingPeiceArea(R.PeiceTable, R.RunLast) > 0; ++k) {
    TBigpeiceLink* l = testrun::FillOne(R);
    if (!l->Sheet->Used || l->Sheet->IdenticalSheets < 1) {
      Bigpeice_Release(R, l);
      break;
    }
    groups.push_back(l);
  }
  int no = 1;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    TBigpeice& S = *groups[i]->Sheet;
    Bigpeice_CustomerList(R, S);
    Bigpeice_Compute(R, S);
    S.SheetNo = static_cast<int>(i) + 1;
    S.FirstNo = no;
    S.LastNo = no + S.IdenticalSheets - 1;
    no += S.IdenticalSheets;
    S.Utilisation = S.UsedArea / S.SheetArea;
    S.NetUtilisation = S.NetArea / S.SheetArea;
    S.TotalSheetArea = S.IdenticalSheets * S.SheetArea;
    S.Money = S.TotalSheetArea * S.Price;
  }
  for (std::size_t i = groups.size(); i-- > 0;) {
    TBigpeiceLink* l = groups[i];  // the push takes the link over
    Bigpeice_Push(sheets, l);
  }
  return no - 1;
}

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
