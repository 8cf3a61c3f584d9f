#include "results/Result_File.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include "orderdata/Operater.h"
#include "orderdata/Session.h"
#include "platform/Convert.h"
#include "platform/EditedFile.h"
#include "optimiser/List_Records.h"
#include "platform/Limits.h"
#include "platform/MemoLines.h"
#include "platform/NumberText.h"
#include "platform/Services.h"
#include "platform/TextFile.h"
#include "platform/ValueRules.h"
#include "results/Graph_Control.h"
#include "results/Stock_Deduction.h"
#include "shapes/Shape_Records.h"

namespace vetrix {

namespace {

constexpr int kHeaderLines = 11;

std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

bool StripInUse(const TBigpeice& S, std::size_t i) {
  return i < S.BestStrips.size() && !S.BestStrips[i].Rects.empty() && S.BestStrips[i].Rects[0].Used;
}

// True when a record follows; the line that ends a list is consumed either way.
bool NextRecordFollows(const TSaveMemo& memo, int& index) {
  if (!HasNextLine(memo, index)) return false;
  return NextMemoLine(memo, index) == kRecordMarker;
}

// "hh:nn:ss" (also without seconds) as a fraction of a day; 0 for bad text.
double TextToTime(std::string_view text) {
  int parts[3] = {0, 0, 0};
  int k = 0;
  std::size_t i = 0;
  while (k < 3 && i < text.size()) {
    const std::size_t start = i;
    int v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 6) v = v * 10 + (text[i++] - '0');
    if (i == start) return 0;
    parts[k++] = v;
    if (i < text.size()) {
      if (text[i] != ':') return 0;
      ++i;
    }
  }
  if (k < 2 || i != text.size() || parts[1] > 59 || parts[2] > 59) return 0;
  return (parts[0] * 3600.0 + parts[1] * 60.0 + parts[2]) / 86400.0;
}

class TLineReader {
 public:
  TLineReader(const TSaveMemo& memo, int& index) : memo_(memo), index_(index) {}
  const std::string& Text() { return NextMemoLine(memo_, index_); }
  // Numbers of the solution and sheet records are read at full precision: the
  // utilisations carry more than nine decimals, and a result read back must
  // write the same bytes again. Bad text reads as 0.
  double Float() {
    double v = 0;
    return TryTextToFloat(Text(), v) ? v : 0.0;
  }
  int Int() { return TextToInt(Text()); }
  bool Bool() { return TextToBool(Text()); }
  double Time() { return TextToTime(Text()); }

 private:
  const TSaveMemo& memo_;
  int& index_;
};

}  // namespace

TResult_File::TResult_File(TSession& app, TGraph_Control& control, TResultWindowLink& window)
    : app_(app), control_(control), window_(window) {}

void TResult_File::Connect() {
  control_.SaveResultFile = [this](const std::string& path) {
    // The run's result file: what Save writes to from now on.
    shownFile_ = path;
    shownWorkSheet_ = control_.WorkSheetFile;
    runWorkSheet_ = control_.WorkSheetFile;
    runKey_ = RunKey();
    if (!path.empty()) SaveResultFile(path);
  };
  control_.LoadResultFile = [this](const std::string& path) { LoadResultFile(path); };
}

// ---------------------------------------------------------------------------
// Writing

bool TResult_File::SaveResultFile(const std::string& path) {
  TSaveMemo& memo = app_.SaveMemo;
  memo.Clear();
  memo.BeginUpdate();
  WriteHeader();
  WriteStockListText(memo, control_.OrderStock);
  WriteStockListText(memo, control_.RunStock);
  WritePeiceListText(memo, control_.OrderPieces);
  WritePeiceListText(memo, control_.RunPieces);
  BrimlightShapes_SaveToMemo(app_.SpecialShapes, memo);
  WriteSolutions(control_.Solutions);
  memo.EndUpdate();
  std::string error;
  if (!memo.SaveToFile(PathOf(path), &error)) {
    app_.services->MessageBox(kSaveMessageTitle, error);
    return false;
  }
  return true;
}

void WriteResultHeader(TSaveMemo& memo, const TGraph_Control& c) {
  memo.Add(SingleLineText(c.OrderName));
  memo.Add(SingleLineText(c.Description));
  memo.Add(FloatLine(c.Grinding));
  memo.Add(FloatLine(c.Thickness));
  memo.Add(FloatLine(c.BreakDistance));
  memo.Add(SingleLineText(c.MachineName));
  memo.Add(TimeToText(c.CuttingTime));
  memo.Add(TimeToText(c.OptimiseTime));
  memo.Add(DateToText(c.ResultDate));
  // The level the run was asked for (the search's own pass counter ends one
  // past the last pass it ran).
  memo.Add(IntLine(c.QualityLevel));
  memo.Add("");
}

std::string TResult_File::RunKey() const {
  TSaveMemo memo;
  WriteResultHeader(memo, control_);
  std::string key;
  for (const std::string& line : memo.Lines()) key += line + "\n";
  if (control_.StockBooking) key += control_.StockBooking->ContentIdentity();
  return key;
}

void TResult_File::WriteHeader() { WriteResultHeader(app_.SaveMemo, control_); }

void TResult_File::WriteSolutions(TSolutionLink* list) {
  TSaveMemo& memo = app_.SaveMemo;
  for (TSolutionLink* link = list; link; link = link->Next) {
    const TSolution& s = link->Solution;
    memo.Add(kRecordMarker);
    memo.Add(IntLine(s.Number));
    memo.Add(FloatLine(s.PieceArea));
    memo.Add(FloatLine(s.SheetArea));
    memo.Add(IntLine(s.PatternCount));
    memo.Add(IntLine(s.SheetTotal));
    memo.Add(FloatLine(s.Utilisation));
    memo.Add(FloatLine(s.CarriedA[0]));
    memo.Add(FloatLine(s.Cost));
    for (double v : s.CarriedB) memo.Add(FloatLine(v));
    memo.Add(FloatLine(s.LastSheetRatio));
    for (int k = 0; k < 3; ++k) memo.Add(FloatLine(s.CarriedC[static_cast<std::size_t>(k)]));
    memo.Add(FloatLine(s.CarriedC[2]));  // the file repeats the value before
    memo.Add(IntLine(s.CarriedCount));
    memo.Add(TimeToText(s.CarriedTime));
    WriteSheets(s.Sheets);
  }
  memo.Add(kListEndMarker);
}

void TResult_File::WriteSheets(TBigpeiceLink* list) {
  TSaveMemo& memo = app_.SaveMemo;
  for (TBigpeiceLink* g = list; g; g = g->Next) {
    memo.Add(kRecordMarker);
    WriteSheetToResultText(*g->Sheet);
  }
  memo.Add(kListEndMarker);
}

void TResult_File::WriteSheetToResultText(TBigpeice& S) {
  TSaveMemo& memo = app_.SaveMemo;
  memo.Add(IntLine(S.StockKind));
  memo.Add(IntLine(S.IdenticalSheets));
  memo.Add(SingleLineText(S.StockType));
  for (double v : {S.SheetLength, S.SheetWidth, S.UsableLength, S.UsableWidth, S.SheetArea, S.UsableArea,
                   S.UsedArea, S.Utilisation, S.NetArea, S.NetUtilisation})
    memo.Add(FloatLine(v));
  memo.Add(IntLine(S.PeiceCount));
  for (double v : {S.TotalSheetArea, S.TotalNetArea, S.TotalUsedArea, S.Thickness, S.BreakDistance, S.Tx1,
                   S.Ty1, S.Tx2, S.Ty2})
    memo.Add(FloatLine(v));
  memo.Add(IntLine(S.SheetNo));
  for (double v : {S.Price, S.KeptValue, S.Money}) memo.Add(FloatLine(v));
  memo.Add(BoolLine(S.BestTurned));
  memo.Add(IntLine(S.BestKind));
  memo.Add(FloatLine(S.BestRate));
  memo.Add(FloatLine(S.BestArea));
  memo.Add(BoolLine(S.Turned));
  for (double v : {S.ResultLength, S.ResultWidth, S.ResultUsableLength, S.ResultUsableWidth, S.ResultTrimX1,
                   S.ResultTrimY1, S.ResultTrimX2, S.ResultTrimY2})
    memo.Add(FloatLine(v));
  // The strips in use, each with its rectangles in use. The piece copy of a
  // rectangle carries the strip's and the rectangle's index in its placed and
  // remaining counts.
  for (std::size_t i = 0; StripInUse(S, i); ++i) {
    TBP_Line& line = S.BestStrips[i];
    memo.Add(kRecordMarker);
    memo.Add(FloatLine(line.Area));
    memo.Add(IntLine(line.LeadAlong));
    memo.Add(FloatLine(line.Depth));
    for (std::size_t j = 0; j < line.Rects.size() && line.Rects[j].Used; ++j) {
      TFill_Rectangle& r = line.Rects[j];
      memo.Add(kRecordMarker);
      memo.Add(BoolLine(r.Used));
      memo.Add(IntLine(r.OrderPos));
      memo.Add(SingleLineText(r.RectText));
      r.Peice.Placed = static_cast<int>(i);
      r.Peice.Remaining = static_cast<int>(j);
      // The block's totals follow its count as it stands now: the count is set
      // again after the totals when a group is reckoned or its blocks are
      // shared by order lines, and a total left from the count before would
      // make the file opened and saved again another file.
      r.Peice.TotalArea = r.Peice.Quantity * r.Peice.LayoutArea;
      r.Peice.FactorAmount = r.Peice.TotalArea * r.Peice.AreaFactor;
      WritePeiceText(memo, r.Peice);
    }
    memo.Add(kListEndMarker);
  }
  memo.Add(kListEndMarker);
}

// ---------------------------------------------------------------------------
// Reading

bool TResult_File::HeaderValid(const TSaveMemo& memo) {
  // The empty line ends the header, and the stock list as entered follows it.
  if (memo.Count() <= kHeaderLines || !memo.Get(kHeaderLines - 1).empty()) return false;
  const std::string& next = memo.Get(kHeaderLines);
  return next == kRecordMarker || next == kListEndMarker;
}

void TResult_File::ReadHeader(int& index) {
  TLineReader in(app_.SaveMemo, index);
  TGraph_Control& c = control_;
  c.OrderName = in.Text();
  c.Description = in.Text();
  c.Grinding = FileTextToFloat(in.Text());
  c.Thickness = FileTextToFloat(in.Text());
  c.BreakDistance = FileTextToFloat(in.Text());
  c.MachineName = in.Text();
  c.CuttingTime = in.Time();
  c.OptimiseTime = in.Time();
  c.ResultDate = TextToDate(in.Text());
  // Files written before the level was stored as asked carry the search's pass
  // counter, one above (2, 3, 5 for levels 1, 2, 4). Nothing in the file tells
  // the two apart, so the number is taken as it stands.
  c.QualityLevel = in.Int();
  in.Text();  // the empty line
}

TSolutionLink* TResult_File::ReadSolutions(int& index) {
  const TSaveMemo& memo = app_.SaveMemo;
  TLineReader in(memo, index);
  TSolutionLink* head = nullptr;
  TSolutionLink* last = nullptr;
  while (NextRecordFollows(memo, index)) {
    TSolutionLink* link = Solution_New(app_.Run);
    link->Solution = TSolution{};
    TSolution& s = link->Solution;
    s.Number = in.Int();
    s.PieceArea = in.Float();
    s.SheetArea = in.Float();
    s.PatternCount = in.Int();
    s.SheetTotal = in.Int();
    s.Utilisation = in.Float();
    s.CarriedA[0] = in.Float();
    s.Cost = in.Float();
    for (double& v : s.CarriedB) v = in.Float();
    s.LastSheetRatio = in.Float();
    for (std::size_t k = 0; k < 4; ++k) s.CarriedC[k] = in.Float();
    s.CarriedCount = in.Int();
    s.CarriedTime = in.Time();
    s.Sheets = ReadSheets(index);
    link->Prev = last;
    if (last) last->Next = link; else head = link;
    last = link;
  }
  return head;
}

TBigpeiceLink* TResult_File::ReadSheets(int& index) {
  const TSaveMemo& memo = app_.SaveMemo;
  TBigpeiceLink* head = nullptr;
  TBigpeiceLink* last = nullptr;
  while (NextRecordFollows(memo, index)) {
    TBigpeiceLink* link = Bigpeice_NewFromPool(app_.Run);
    link->Sheet = std::make_unique<TBigpeice>();  // pooled sheets keep old values
    ReadSheetFromResultText(index, *link->Sheet);
    link->Prev = last;
    if (last) last->Next = link; else head = link;
    last = link;
  }
  return head;
}

void TResult_File::ReadSheetFromResultText(int& index, TBigpeice& S) {
  const TSaveMemo& memo = app_.SaveMemo;
  TLineReader in(memo, index);
  S.StockKind = in.Int();
  S.IdenticalSheets = in.Int();
  S.StockType = in.Text();
  for (double* v : {&S.SheetLength, &S.SheetWidth, &S.UsableLength, &S.UsableWidth, &S.SheetArea, &S.UsableArea,
                    &S.UsedArea, &S.Utilisation, &S.NetArea, &S.NetUtilisation})
    *v = in.Float();
  S.PeiceCount = in.Int();
  for (double* v : {&S.TotalSheetArea, &S.TotalNetArea, &S.TotalUsedArea, &S.Thickness, &S.BreakDistance, &S.Tx1,
                    &S.Ty1, &S.Tx2, &S.Ty2})
    *v = in.Float();
  S.SheetNo = in.Int();
  for (double* v : {&S.Price, &S.KeptValue, &S.Money}) *v = in.Float();
  S.BestTurned = in.Bool();
  S.BestKind = in.Int();
  S.BestRate = in.Float();
  S.BestArea = in.Float();
  S.Turned = in.Bool();
  for (double* v : {&S.ResultLength, &S.ResultWidth, &S.ResultUsableLength, &S.ResultUsableWidth, &S.ResultTrimX1,
                    &S.ResultTrimY1, &S.ResultTrimX2, &S.ResultTrimY2})
    *v = in.Float();
  FreeStrips(S.BestStrips);
  while (NextRecordFollows(memo, index)) {
    TBP_Line line;
    line.Area = in.Float();
    line.LeadAlong = in.Int();
    line.Depth = in.Float();
    while (NextRecordFollows(memo, index)) {
      TFill_Rectangle r;
      r.Used = in.Bool();
      r.OrderPos = in.Int();
      r.RectText = in.Text();
      ReadPeiceText(memo, index, r.Peice);
      line.Rects.push_back(std::move(r));
    }
    if (line.Rects.empty()) break;  // a strip without rectangles ends the layout
    S.BestStrips.push_back(std::move(line));
  }
  S.Used = StripInUse(S, 0);
  // Its blocks were matched to order lines and customers before it was
  // written: opened, they keep them where the order still holds them.
  S.CustomersDone = true;
}

namespace {

// True when a sheet record's counts and sizes, and those of the pieces laid
// on it, are within the bounds.
bool SheetInBounds(const TBigpeice& S) {
  // Opened, a block counts its pieces per sheet over the group's sheets, and
  // a customer its own: those counts too are to stay within the bounds, or
  // the result saves as a file that cannot open.
  bool ok = CountInBounds(S.IdenticalSheets) && CountInBounds(S.PeiceCount) && CountInBounds(S.SheetNo) &&
            SheetGroupCountsInBounds(S, S.IdenticalSheets);
  for (double v : {S.SheetLength, S.SheetWidth, S.UsableLength, S.UsableWidth, S.ResultLength, S.ResultWidth,
                   S.ResultUsableLength, S.ResultUsableWidth})
    ok = ok && SizeInBounds(v);
  for (const TBP_Line& line : S.BestStrips)
    for (const TFill_Rectangle& r : line.Rects) {
      const TPeice& p = r.Peice;
      ok = ok && CountInBounds(p.Quantity) && CountInBounds(std::int64_t{p.Across} * p.Along) &&
           CountInBounds(p.SheetCount) && SizeInBounds(p.LayoutLength) && SizeInBounds(p.LayoutWidth);
    }
  return ok;
}

// Leaves out every solution with a sheet record beyond the bounds: a solution
// is its sheets, and one shown without a sheet would be another result with
// the first one's figures. The lists and shapes the solutions share are whole
// by then. Returns the lines that name what was left out; `refusal` is set
// when no solution is left, naming the first sheet beyond the bounds.
std::vector<std::string> LeaveOutSolutionsBeyondBounds(TRunState& R, TSolutionLink*& solutions,
                                                       std::string& refusal) {
  std::vector<std::string> leftOut;
  int solution = 0, sheetsBefore = 0;
  for (TSolutionLink* s = solutions; s;) {
    TSolutionLink* next = s->Next;
    ++solution;
    int sheet = 0, sheets = 0;
    for (const TBigpeiceLink* l = s->Solution.Sheets; l; l = l->Next) ++sheets;
    for (const TBigpeiceLink* l = s->Solution.Sheets; l; l = l->Next) {
      ++sheet;
      if (!l->Sheet || SheetInBounds(*l->Sheet)) continue;
      if (refusal.empty())
        refusal = "文件中第 " + std::to_string(sheetsBefore + sheet) +
                  " 张原片的数量或尺寸超出范围，此优化结果文件不能打开！";
      leftOut.push_back("文件中第 " + std::to_string(solution) + " 个优化方案的第 " + std::to_string(sheet) +
                        " 条原片记录的数量或尺寸超出范围，此方案没有读入！");
      Solution_Remove(R, solutions, s);
      break;
    }
    sheetsBefore += sheets;
    s = next;
  }
  if (solutions) refusal.clear();
  return leftOut;
}

}  // namespace

bool TResult_File::LoadResultFile(const std::string& path) {
  TSaveMemo& memo = app_.SaveMemo;
  Services& services = *app_.services;
  // The file is read and its header checked before the result on show is
  // given up, so a wrong file leaves the operator's result as it was.
  const std::optional<std::string> bytes = ReadFileBytes(PathOf(path));
  if (!bytes) {
    services.MessageBox(kOpenMessageTitle, std::string(kOpenUnreadableText) + path);
    return false;
  }
  // Whether it is a result file at all is told by its lines, in whatever
  // encoding; a result file an editor saved is then read as it was saved, or
  // refused with the reason, as a work sheet is.
  memo.SetText(DecodeEditedRecordFileHead(*bytes));
  if (!HeaderValid(memo)) {
    services.MessageBox(kOpenMessageTitle, kOpenNotResultText);
    return false;
  }
  const TEditedFileText text = DecodeEditedRecordFile(*bytes, "优化结果文件", path);
  if (!text.text) {
    services.MessageBox(kOpenMessageTitle, text.refusal);
    return false;
  }
  memo.SetText(*text.text);
  TGraph_Control& c = control_;
  TRunState& R = app_.Run;
  // Everything after the header is read aside first: a file that breaks off or
  // holds no solution is refused while the result on show still stands.
  int index = kHeaderLines - 1;
  // A line more or less in a list's record is named with the record; a file
  // that ends inside one is incomplete.
  TRecordLayoutFault layout;
  const char* list = "原材料";  // the list being read, as entered or as laid out
  TBigPeiceRecordNode* orderStock = ReadStockListText(memo, index, R.StockNodePool, &layout);
  if (!layout.broken) list = "排版用的原材料";
  TBigPeiceRecordNode* runStock = ReadStockListText(memo, index, R.StockNodePool, &layout);
  if (!layout.broken) list = "订单材料";
  TpeiceNode* orderPieces = ReadPeiceListText(memo, index, &layout);
  if (!layout.broken) list = "排版用的订单材料";
  TpeiceNode* runPieces = ReadPeiceListText(memo, index, &layout);
  if (!layout.broken) list = "异形图形";
  TSpecialShapes shapes;
  std::string fault;
  if (!layout.broken) BrimlightShapes_LoadFromMemo(shapes, memo, index, app_.Machine, &fault, nullptr, &layout);
  if (layout.broken && !layout.ended)
    fault = "文件中" + RecordLayoutFaultText(list, layout) + "，此优化结果文件不能打开！";
  // Free curves cut otherwise than when the result was saved, and shapes whose
  // cut outline no longer fits the place the layout gives them, are named on
  // opening, with the glass they need: the layout stays as saved.
  std::string recutText;
  if (fault.empty()) {
    const std::vector<TCurveRecut> recut = BrimlightShapes_RecutCurves(shapes, app_.Machine);
    std::vector<std::string> outgrown;
    for (const auto& s : shapes) {
      if (!s || s->Splines.empty()) continue;
      const TpeiceNode* place = nullptr;
      for (const TpeiceNode* list : {runPieces, orderPieces}) {
        for (const TpeiceNode* p = list; p != nullptr && place == nullptr; p = p->Next)
          if (p->ShapeID == s->Id) place = p;
        if (place != nullptr) break;
      }
      if (place == nullptr) continue;
      TXY needs;
      if (!BrimlightShape_OutgrowsPlace(*s, app_.Machine, place->Length, place->Width, needs)) continue;
      outgrown.push_back(OutgrownShapeLine(*s, "排版中的尺寸", place->Length, place->Width) + "，需要 " +
                         FloatToText(needs.X) + " × " + FloatToText(needs.Y));
    }
    recutText = CurveRecutText(recut, outgrown, "以下异形图形的切割线超出排版中的尺寸，请重新优化后再输出：");
  }
  TSolutionLink* solutions = fault.empty() && !layout.broken ? ReadSolutions(index) : nullptr;
  bool complete = solutions != nullptr && memo.Get(index) == kListEndMarker;
  for (int i = index + 1; i < memo.Count() && complete; ++i) complete = memo.Get(i).empty();
  // Counts and sizes beyond the program's bounds would overflow the run tables
  // and the sheet figures: such a file is refused like a damaged one, with the reason.
  for (auto list : {orderStock, runStock})
    if (fault.empty()) fault = CheckStockListBounds(list);
  for (auto list : {orderPieces, runPieces})
    if (fault.empty()) fault = CheckPeiceListBounds(list);
  std::vector<std::string> leftOut;
  if (fault.empty() && complete) leftOut = LeaveOutSolutionsBeyondBounds(R, solutions, fault);
  if (!complete || !fault.empty()) {
    Solution_Release(R, solutions);
    FreePeiceNodesWithCustomers(runPieces);
    FreePeiceNodesWithCustomers(orderPieces);
    FreeStockNodes(R.StockNodePool, runStock);
    FreeStockNodes(R.StockNodePool, orderStock);
    BrimlightShapes_FreeAll(shapes);
    services.MessageBox(kOpenMessageTitle, fault.empty() ? std::string(kOpenDamagedText) : fault);
    return false;
  }

  c.ClearResults();
  int header = -1;
  ReadHeader(header);
  c.OrderStock = orderStock;
  c.RunStock = runStock;
  c.OrderPieces = orderPieces;
  c.RunPieces = runPieces;
  BrimlightShapes_FreeAll(app_.SpecialShapes);
  app_.SpecialShapes = std::move(shapes);
  // The solution block holds no texts: every solution of a result was cut for
  // the machine and thickness of its header.
  for (TSolutionLink* s = solutions; s; s = s->Next) {
    s->Solution.MachineName = c.MachineName;
    s->Solution.Thickness = c.Thickness;
  }
  c.Solutions = solutions;

  c.EndSound = false;
  c.CurrentSolution = c.Solutions;
  c.NumberSolutions();
  c.CurrentNumber = c.CurrentSolution ? c.CurrentSolution->Solution.Number : 0;
  // Solution navigation starts at the first solution, as after a run.
  c.Menus.F1 = c.Menus.P2 = false;
  c.Menus.N17 = c.Menus.L2 = c.FirstNumber < c.SolutionCount;
  window_.MenuStatesChanged(c.Menus);
  // The run tables as after a run, so that statistics and painters work.
  FillPeiceTable(R, c.RunPieces);
  FillStockTable(R, c.RunStock);
  window_.SetImproveEnabled(false);

  shownFile_ = path;
  // The work sheet of the opened result: the run's for the run's own file;
  // else the one beside the file; else the run's for a copy of the run's
  // result under another name (the same run); else none is known, and none
  // is named (never a work sheet that is not there).
  const std::string beside = ChangeFileExtension(path, ".wst");
  std::error_code ec;
  if (path == c.ResultFile && !c.WorkSheetFile.empty())
    shownWorkSheet_ = c.WorkSheetFile;
  else if (std::filesystem::is_regular_file(std::filesystem::path(std::u8string(beside.begin(), beside.end())), ec))
    shownWorkSheet_ = beside;
  else if (!runWorkSheet_.empty() && RunKey() == runKey_)
    shownWorkSheet_ = runWorkSheet_;
  else
    shownWorkSheet_.clear();
  // The summary and the exports show this result's own work-sheet date: the
  // work sheet's beside it; without one, the run's own result keeps the run's
  // date and any other result the date its file keeps.
  const double sheetDate = WorkSheetDate(shownWorkSheet_);
  if (sheetDate != 0)
    c.ProductionDate = sheetDate;
  else if (path != c.ResultFile)
    c.ProductionDate = std::floor(c.ResultDate);
  // The checks of the result read run afresh; a mark left by the result shown
  // before must not stick to this one.
  R.ResultUnstable = false;
  c.RegroupEverySolution();
  c.BuildPages();
  if (!leftOut.empty() || !recutText.empty()) {
    std::string text;
    for (const std::string& line : leftOut) text += (text.empty() ? "" : "\n") + line;
    if (!recutText.empty()) text += (text.empty() ? "" : "\n") + recutText;
    services.MessageBox(kOpenMessageTitle, text);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Commands of the result window

void TResult_File::Save() {
  if (!control_.Solutions || shownFile_.empty()) return;
  SaveResultFile(shownFile_);
}

void TResult_File::SaveAs() {
  if (!control_.Solutions) return;
  control_.DialogFolder = FolderOfPath(control_.ResultFile);
  FileDialogRequest request;
  request.title = kSaveAsTitle;
  request.filter = kResultFileFilter;
  request.filterIndex = 1;
  request.initialFolder = control_.DialogFolder;
  request.fileName = control_.OrderName;
  request.defaultExt = "ort";
  // ".ort" is added to a bare name before the overwrite question is asked.
  const std::optional<std::string> name = ChooseSaveFile(*app_.services, request);
  if (!name) return;
  SaveResultFile(*name);
}

void TResult_File::OpenDialog() {
  control_.DialogFolder = FolderOfPath(control_.ResultFile);
  FileDialogRequest request;
  request.title = kOpenTitle;
  request.filter = kResultFileFilter;
  request.filterIndex = 1;
  request.initialFolder = control_.DialogFolder;
  const std::optional<std::string> name = app_.services->OpenFileName(request);
  if (!name) return;
  std::error_code ec;
  if (name->empty() || !std::filesystem::is_regular_file(PathOf(*name), ec)) {
    app_.services->MessageBox(kOpenMessageTitle, kOpenMissingText);
    return;
  }
  LoadResultFile(*name);
}

}  // namespace vetrix
