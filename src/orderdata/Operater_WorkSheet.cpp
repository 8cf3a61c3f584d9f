// The work sheet file (.wst) and the life of a work sheet in the tables: new,
// save, open and show. The file is built whole in the line buffer and written
// in one piece; it is read by loading it whole and walking its lines.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "orderdata/Session.h"
#include "platform/Convert.h"
#include "platform/EditedFile.h"
#include "optimiser/List_Records.h"
#include "orderdata/InputWindowLink.h"
#include "orderdata/Operater.h"
#include "orderdata/Use_Module.h"
#include "platform/Limits.h"
#include "platform/MemoLines.h"
#include "platform/NumberText.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "platform/ValueRules.h"
#include "platform/Services.h"
#include "shapes/ShapeBounds.h"
#include "shapes/Shape_Records.h"

namespace vetrix {

namespace {

// The header's lines before the empty line that closes it.
constexpr int kHeaderLines = 14;
// The first bytes of a file, in which a work sheet's header must lie.
constexpr size_t kHeaderProbeBytes = 64 * 1024;
// The largest work sheet opened: far beyond any order, short of memory trouble.
constexpr std::uintmax_t kMaxWorkSheetBytes = std::uintmax_t{256} << 20;
constexpr const char* kNotWorkSheetText = "此文件不是工作单文件,不能打开！";

// The header as the file holds it.
struct TFileHeader {
  std::string Name, Note;
  double GridL = 0, GridW = 0, Thickness = 0, BreakDistance = 0;
  std::string MachineName;
  double WorkDate = 0;   // 0 when the file's text is no date
  std::string DateText;  // the date as the file has it
  bool ToleranceOn = false;
  double WarpPlus = 0, WarpMinus = 0;
  bool StepStockMode = false;
  double StockStep = 0;
  int RotationMode = 0;
};

// The header of the buffer's first fifteen lines; false when the fifteenth line
// is missing or not empty (no work sheet, or one of another layout).
bool ParseHeader(const TSaveMemo& memo, TFileHeader& h) {
  if (memo.Count() <= kHeaderLines || !memo.Get(kHeaderLines).empty()) return false;
  int i = 0;
  auto next = [&]() -> const std::string& { return memo.Get(i++); };
  // The numbers are read to 9 decimals, as the boxes and the own XML read them.
  h.Name = OrderText(next());
  h.Note = OrderText(next());
  h.GridL = TextToFloat(next());
  h.GridW = TextToFloat(next());
  h.Thickness = TextToFloat(next());
  h.BreakDistance = TextToFloat(next());
  h.MachineName = next();
  h.DateText = next();
  if (!ReadDate(h.DateText, h.WorkDate)) h.WorkDate = 0;
  h.ToleranceOn = TextToBool(next());
  h.WarpPlus = TextToFloat(next());
  h.WarpMinus = TextToFloat(next());
  h.StepStockMode = TextToBool(next());
  h.StockStep = std::fabs(TextToFloat(next()));
  h.RotationMode = TextToInt(next());
  return true;
}

// "3、5、8" of at most ten numbers; a longer list ends "等 12 处".
std::string NumbersText(const std::vector<int>& numbers) {
  constexpr size_t kShown = 10;
  std::string s;
  for (size_t i = 0; i < numbers.size() && i < kShown; ++i)
    s += (i == 0 ? "" : "、") + std::to_string(numbers[i]);
  if (numbers.size() > kShown) s += " 等 " + std::to_string(numbers.size()) + " 处";
  return s;
}

// "材料第 3、5 行，原材料第 2 行" of the rows (or records) of each list; "" for none.
std::string ListsText(const std::vector<int>& pieces, const std::vector<int>& stock,
                      const char* unit) {
  std::string s;
  if (!pieces.empty()) s += "订单材料第 " + NumbersText(pieces) + " " + unit;
  if (!stock.empty())
    s += (s.empty() ? "" : "，") + std::string("原材料第 ") + NumbersText(stock) + " " + unit;
  return s;
}

// Why a record is left out on opening, by its kind.
enum class TLeftOut { Taken, Incomplete, Fault, Shape };

// Takes the records `judge` leaves out out of the list (`free` frees one
// unlinked node). Records left out for a fault are named in `faults` as
// "文件中原材料的第 1 条记录<fault>，没有读入！"; the 1-based places of the
// incomplete ones and of those whose shape was left out are gathered apart.
template <class Node, class Judge, class Free>
void DropRecords(Node*& list, const char* listName, Judge judge, Free free,
                 std::vector<std::string>& faults, std::vector<int>& incomplete,
                 std::vector<int>& shapeRows) {
  int place = 0;
  Node* prev = nullptr;
  for (Node** link = &list; *link != nullptr;) {
    ++place;
    Node* n = *link;
    std::string fault;
    const TLeftOut verdict = judge(*n, fault);
    if (verdict == TLeftOut::Taken) {
      n->Prev = prev;
      prev = n;
      link = &n->Next;
      continue;
    }
    if (verdict == TLeftOut::Fault)
      faults.push_back(std::string("文件中") + listName + "的第 " + std::to_string(place) +
                       " 条记录" + fault + "，没有读入！");
    else
      (verdict == TLeftOut::Incomplete ? incomplete : shapeRows).push_back(place);
    *link = n->Next;
    n->Next = nullptr;
    n->Prev = nullptr;
    free(n);
  }
}

// A piece's shape text marks the special shape it is cut as: without the
// shape's record in the file the piece is a rectangle, and its text goes with
// the record, as at every door that brings pieces without shape records.
void ClearShapeTextsWithoutRecord(TpeiceNode* pieces, const TSpecialShapes& shapes) {
  for (TpeiceNode* p = pieces; p != nullptr; p = p->Next) {
    bool recorded = false;
    for (const auto& s : shapes) recorded = recorded || (s && p->ShapeID > 0 && s->Id == p->ShapeID);
    if (recorded) continue;
    p->Shape.clear();
    p->ShapeID = 0;
  }
}

// A piece row of a special shape holds the shape's glass size: a row beyond
// what any shape within bounds can make (a hand-edited file) is no piece of
// that shape. The shape is left out with its rows, as a shape beyond the
// bounds is, named by the first such row. The row is not held to the shape's
// size itself: the shape's extent is worked out anew from its elements as
// saved (four decimals, angles in degrees), and a shallow arc's ends move by
// more than a hundredth of a millimetre then, so a sound file would fail that.
void LeaveOutShapesOfOversizeRows(const TpeiceNode* pieces, TSpecialShapes& shapes,
                                  std::vector<TShapeLeftOut>& leftOut) {
  int place = 0;
  for (const TpeiceNode* p = pieces; p != nullptr; p = p->Next) {
    ++place;
    if (p->ShapeID <= 0 || !PeiceRecordFault(*p).empty()) continue;
    auto shape = std::find_if(shapes.begin(), shapes.end(),
                              [p](const auto& s) { return s && s->Id == p->ShapeID; });
    if (shape == shapes.end()) continue;
    std::string fault = ShapeRow_CheckSize(**shape, TShapeSide::Length, p->Length, false);
    if (fault.empty()) fault = ShapeRow_CheckSize(**shape, TShapeSide::Width, p->Width, false);
    if (fault.empty()) continue;
    leftOut.push_back({p->ShapeID, "订单材料第 " + std::to_string(place) + " 条记录的" + fault});
    shapes.erase(shape);
  }
}

// Free curves this version cuts otherwise than the version that saved the
// file, and rows of shapes whose cut outline no longer fits the glass the row
// orders (a curve's run bulging past its typed points, whatever size its
// record was saved at): each such row takes the glass the shape needs. What
// changed, for the message on opening.
std::string RecutCurvesOnOpening(TpeiceNode* pieces, TSpecialShapes& shapes,
                                 const TMachineSettings& machine) {
  const std::vector<TCurveRecut> recut = BrimlightShapes_RecutCurves(shapes, machine);
  std::vector<std::string> resized;
  for (const auto& s : shapes) {
    if (!s || s->Splines.empty()) continue;
    for (TpeiceNode* p = pieces; p != nullptr; p = p->Next) {
      TXY needs;
      if (p->ShapeID != s->Id || !BrimlightShape_OutgrowsPlace(*s, machine, p->Length, p->Width, needs))
        continue;
      resized.push_back(OutgrownShapeLine(*s, "订单尺寸", p->Length, p->Width) + "，订单尺寸改为 " +
                        FloatToText(needs.X) + " × " + FloatToText(needs.Y));
      p->Length = needs.X;
      p->Width = needs.Y;
    }
  }
  return CurveRecutText(recut, resized,
                        "以下异形图形的切割线超出订单尺寸，订单尺寸已改为切割所需的尺寸，请核对后再优化或输出：");
}

// The sheet and piece lists after the header, in `stock` and `pieces`; "" when
// each ends where the file says, else why the sheet is refused.
std::string ReadLists(const TSaveMemo& memo, int& index, TStockNodePool& pool,
                      TBigPeiceRecordNode*& stock, TpeiceNode*& pieces) {
  TRecordLayoutFault fault;
  stock = ReadStockListText(memo, index, pool, &fault);
  if (fault.broken) return "文件中" + RecordLayoutFaultText("原材料", fault) + "，文件不能打开！";
  pieces = ReadPeiceListText(memo, index, &fault);
  if (fault.broken) return "文件中" + RecordLayoutFaultText("订单材料", fault) + "，文件不能打开！";
  return "";
}

// The lines of `faults`, at most ten, then how many more.
std::string FaultLines(const std::vector<std::string>& faults) {
  constexpr size_t kShown = 10;
  std::string s;
  for (size_t i = 0; i < faults.size() && i < kShown; ++i) s += (i == 0 ? "" : "\n") + faults[i];
  if (faults.size() > kShown)
    s += "\n……共 " + std::to_string(faults.size()) + " 条记录没有读入。";
  return s;
}

// The left-out shapes, each by the check's message, and the rows that went with them.
std::string ShapesLeftOutText(const std::vector<TShapeLeftOut>& shapes,
                              const std::vector<int>& rows) {
  std::string s;
  for (const TShapeLeftOut& l : shapes) s += (s.empty() ? "" : "\n") + l.Fault;
  if (s.empty()) return s;
  s = "文件中以下异形图形没有读入：\n" + s;
  if (!rows.empty()) s += "\n" + ListsText(rows, {}, "条记录") + "随之没有读入。";
  return s;
}

}  // namespace

// ---------------------------------------------------------------- writing

void TOperater::WriteHeader(const TSheetHeader& header) {
  const TOptimiseSettings& o = app_.OptimiseSettings;
  WorkSheetName = header.SheetName;
  Note = header.SheetNote;
  DefaultGrid_L = header.DefaultGridL;
  DefaultGrid_W = header.DefaultGridW;
  if (!ReadDate(header.ProductionDate, WorkDate)) WorkDate = std::floor(app_.services->Now());
  MachineName = o.MachineName;
  WarpPlus = o.TolerancePlus;
  WarpMinus = o.ToleranceMinus;
  // The header names the thickness of the list's first sheet.
  const double thickness = StockList != nullptr ? StockList->ThickNess : 0;
  TSaveMemo& memo = app_.SaveMemo;
  memo.Add(SingleLineText(WorkSheetName));
  memo.Add(SingleLineText(Note));
  memo.Add(FloatLine(DefaultGrid_L));
  memo.Add(FloatLine(DefaultGrid_W));
  memo.Add(FloatLine(thickness));
  memo.Add(FloatLine(header.BreakDistance));
  memo.Add(SingleLineText(MachineName));
  memo.Add(DateToText(WorkDate));
  memo.Add(BoolLine(o.ToleranceOn));
  memo.Add(FloatLine(WarpPlus));
  memo.Add(FloatLine(WarpMinus));
  memo.Add(BoolLine(o.StepStockMode));
  memo.Add(FloatLine(std::fabs(o.StockStep)));
  memo.Add(IntLine(o.RotationMode));
  memo.Add("");
}

bool TOperater::Write(const std::string& path, const TSheetHeader& header, std::string* error) {
  if (&header != &app_.SheetHeader) app_.SheetHeader = header;
  return SaveWorkSheet(path, error);
}

bool TOperater::SaveWorkSheet(const std::string& path, std::string* error) {
  rowsLeftOut_ = false;
  // The save walks the tables: the grids' rows stay where the operator left
  // them, so that what he types next lands where he was.
  struct TCursorKept {
    TDataSet& t;
    int row;
    ~TCursorKept() {
      if (t.Active() && row >= 0 && row < t.RecordCount() && t.RecIndex() != row) t.MoveTo(row);
    }
  };
  TCursorKept pieceRow{module_.ADOUsePeiceTable, module_.ADOUsePeiceTable.RecIndex()};
  TCursorKept stockRow{module_.ADOMetalTable, module_.ADOMetalTable.RecIndex()};
  if (path.empty()) {
    if (error) *error = "文件名不能是空！";
    return false;
  }
  // A count or size beyond the bounds would be written as another number, and
  // the file refused when opened: the row is named and nothing is written.
  if (std::string beyond = RowBeyondBoundsText(); !beyond.empty()) {
    if (error) *error = beyond;
    return false;
  }
  // Rows the operator began but did not complete are not part of the lists: he
  // is told which, and may keep the work sheet unsaved to complete them.
  const std::string incomplete = ListsText(IncompletePieceRows(), IncompleteStockRows(), "行");
  if (!incomplete.empty() &&
      !app_.services->Question("保存文件", incomplete +
                                               "的长度、宽度或数量不完整（须大于0），不会保存到"
                                               "工作单中。是否继续保存？")) {
    if (error) error->clear();  // the operator's choice: nothing more to say
    // He stays to complete the row: the keyboard goes to its first cell still
    // to be typed, so that what he types next lands there.
    pieceRow.row = stockRow.row = -1;
    FocusIncompleteRow();
    return false;
  }
  // The lists are rebuilt from the tables first, so that the header's thickness
  // is that of the sheets being saved, not of an earlier load.
  LoadStockList();
  LoadPieceList();
  // The pieces are written with the thickness of the sheets being saved: the
  // first ticked sheet's, else the first sheet's that the header names (0
  // without sheets). Never a thickness an earlier open or load left behind,
  // so that saving what a save wrote writes it again.
  const double pieceThickness = RunStockList != nullptr ? RunStockList->ThickNess
                                : StockList != nullptr  ? StockList->ThickNess
                                                        : 0;
  for (TpeiceNode* p = PieceList; p != nullptr; p = p->Next) p->Thickness = pieceThickness;
  TSaveMemo& memo = app_.SaveMemo;
  memo.Clear();
  memo.BeginUpdate();
  WriteHeader(app_.SheetHeader);
  WriteStockListText(memo, StockList);
  WritePeiceListText(memo, PieceList);
  BrimlightShapes_SaveToMemo(app_.SpecialShapes, memo);
  memo.EndUpdate();
  if (!memo.SaveToFile(std::filesystem::path(path), error)) return false;
  rowsLeftOut_ = !incomplete.empty();
  // The rows and the register go to the database together: a database that
  // refuses them all is told once for the save.
  module_.BeginWriteReport();
  UpdateWorkSheetTables();
  RecordHistory(path, FolderOfPath(path), FileNameStem(path));
  module_.EndWriteReport();
  return true;
}

void TOperater::UpdateWorkSheetTables() {
  for (TDataSet* t : {&module_.ADOUsePeiceTable, &module_.ADOMetalTable}) {
    if (!t->Active() || t->PendingCount() == 0) continue;
    if (t->State() != TDataSetState::Browse) t->Post();
    if (!t->UpdateBatch()) {
      module_.ReportWriteFailure(*t);
      continue;
    }
    // What an undo would have cancelled is in the database now.
    app_.PeiceGridState = TUse_Module::kGridUndoNothing;
    if (window_ != nullptr) window_->EnableUndo(false);
  }
}

// ---------------------------------------------------------------- reading

double WorkSheetDate(const std::string& path) {
  if (path.empty()) return 0;
  const std::filesystem::path file(std::u8string(path.begin(), path.end()));
  auto head = ReadFileHead(file, kHeaderProbeBytes);
  if (!head) return 0;
  TSaveMemo probe;
  probe.SetText(DecodeEditedRecordFileHead(*head));
  TFileHeader h;
  return ParseHeader(probe, h) ? h.WorkDate : 0;
}

bool TOperater::Read(const std::string& path, TSheetHeader& header, std::string* error) {
  TSaveMemo& memo = app_.SaveMemo;
  app_.OrderImported = false;
  const std::filesystem::path file(path);
  auto fail = [error](std::string text) {
    if (error) *error = std::move(text);
    return false;
  };
  // The header is judged from the file's first bytes, before the whole file is
  // read: any other file is refused at once, however large.
  auto head = ReadFileHead(file, kHeaderProbeBytes);
  if (!head) return fail("文件无法读取：" + path);
  TSaveMemo probe;
  probe.SetText(DecodeEditedRecordFileHead(*head));
  TFileHeader h;
  if (!ParseHeader(probe, h)) return fail(kNotWorkSheetText);
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || size > kMaxWorkSheetBytes)
    return fail("文件太大，不能打开（最大 " + std::to_string(kMaxWorkSheetBytes >> 20) + " MB）：" + path);
  auto bytes = ReadFileBytes(file);
  if (!bytes) return fail("文件无法读取：" + path);
  // A work sheet an editor saved (UTF-8 with or without a mark, Unicode) is
  // read as it was saved; one whose texts the editor spoilt, or whose bytes
  // cannot tell which was meant, is refused with the reason.
  const TEditedFileText text = DecodeEditedRecordFile(*bytes, "工作单", path);
  if (!text.text) return fail(text.refusal);
  memo.SetText(*text.text);
  // Not a work sheet of this layout: nothing is taken over.
  if (!ParseHeader(memo, h)) return fail(kNotWorkSheetText);

  int index = kHeaderLines;  // on the empty line; every section reader starts after it
  TStockNodePool& pool = app_.Run.StockNodePool;
  TpeiceNode* pieces = nullptr;
  TBigPeiceRecordNode* stock = nullptr;
  // A line more or less in a record moves every later field into another:
  // such a sheet is refused, naming the record, never opened shifted or cut
  // short (and so never saved so).
  if (std::string layout = ReadLists(memo, index, pool, stock, pieces); !layout.empty()) {
    FreeStockNodes(pool, stock);
    FreePeiceNodesWithCustomers(pieces);
    return fail(layout);
  }
  // A special shape beyond the bounds is left out alone, with the order rows
  // that cut it: one record never costs the operator the whole work sheet.
  std::vector<TShapeLeftOut> shapesLeftOut;
  std::string fault;
  TSpecialShapes shapes;
  TRecordLayoutFault shapesLayout;
  if (!BrimlightShapes_LoadFromMemo(shapes, memo, index, app_.Machine, &fault, &shapesLeftOut, &shapesLayout)) {
    FreeStockNodes(pool, stock);
    FreePeiceNodesWithCustomers(pieces);
    return fail(shapesLayout.broken ? "文件中" + RecordLayoutFaultText("异形图形", shapesLayout) + "，文件不能打开！"
                                    : fault);
  }
  BrimlightShapes_FreeAll(app_.SpecialShapes);
  app_.SpecialShapes = std::move(shapes);
  // The price is the one number of a sheet the tables keep as given: it is
  // held as every other door holds it, so that the own XML, which writes
  // fifteen digits, reads back the price the work sheet has.
  for (TBigPeiceRecordNode* s = stock; s != nullptr; s = s->Next) s->Price = HeldPrice(s->Price);
  // The order pieces of a work sheet have no customer lists of a result.
  for (TpeiceNode* p = pieces; p != nullptr; p = p->Next) FreeCustomerNodes(p->Customers);
  LeaveOutShapesOfOversizeRows(pieces, app_.SpecialShapes, shapesLeftOut);
  // So is a sheet or piece record the tables cannot take: beyond the bounds,
  // with trims that take more than the sheet, or without sizes and quantity
  // above 0 as the tables hold them (a damaged number reads as 0). Places are
  // counted as in the file.
  std::vector<std::string> faults;
  std::vector<int> incompleteStock, incompletePieces, shapeRows, noShapeRows;
  DropRecords(
      stock, "原材料",
      [](const TBigPeiceRecordNode& n, std::string& why) {
        why = StockRecordFault(n);
        if (!why.empty()) return TLeftOut::Fault;
        return StoredSheet(n) ? TLeftOut::Taken : TLeftOut::Incomplete;
      },
      [&pool](TBigPeiceRecordNode* n) { FreeStockNodes(pool, n); }, faults, incompleteStock,
      noShapeRows);
  auto shapeLeftOut = [&shapesLeftOut](int id) {
    for (const TShapeLeftOut& l : shapesLeftOut)
      if (id > 0 && l.Id == id) return true;
    return false;
  };
  DropRecords(
      pieces, "订单材料",
      [&](const TpeiceNode& n, std::string& why) {
        why = PeiceRecordFault(n);
        if (!why.empty()) return TLeftOut::Fault;
        if (shapeLeftOut(n.ShapeID)) return TLeftOut::Shape;
        return StoredPiece(n) ? TLeftOut::Taken : TLeftOut::Incomplete;
      },
      [](TpeiceNode* n) { FreePeiceNodes(n); }, faults, incompletePieces, shapeRows);
  ClearShapeTextsWithoutRecord(pieces, app_.SpecialShapes);
  const std::string recutText = RecutCurvesOnOpening(pieces, app_.SpecialShapes, app_.Machine);
  skippedOnOpen_ = FaultLines(faults);
  if (std::string incomplete = ListsText(incompletePieces, incompleteStock, "条记录");
      !incomplete.empty())
    skippedOnOpen_ += (skippedOnOpen_.empty() ? "" : "\n") + std::string("文件中") + incomplete +
                      "的长度、宽度或数量不正确（须大于0），没有读入！";
  const std::string shapesText = ShapesLeftOutText(shapesLeftOut, shapeRows);
  if (!shapesText.empty())
    skippedOnOpen_ += (skippedOnOpen_.empty() ? "" : "\n") + shapesText;
  if (!recutText.empty())
    skippedOnOpen_ += (skippedOnOpen_.empty() ? "" : "\n") + recutText;
  // A date that is no date is left out and named; the sheet is dated today,
  // as a sheet saved without a date is.
  if (h.WorkDate == 0) {
    h.WorkDate = std::floor(app_.services->Now());
    skippedOnOpen_ += (skippedOnOpen_.empty() ? "" : "\n") +
                      NotDateText("文件中的" + std::string(kProductionDateName), h.DateText) +
                      "，没有读入，改用今天的日期 " + DateToText(h.WorkDate) + "。";
  }
  FreeStockNodes(pool, StockList);
  StockList = stock;
  FreePeiceNodes(PieceList);
  PieceList = pieces;

  WorkSheetName = h.Name;
  Note = h.Note;
  DefaultGrid_L = h.GridL;
  DefaultGrid_W = h.GridW;
  Thickness = h.Thickness;
  app_.OrderTotals.Thickness = Thickness;
  BreakDistance = h.BreakDistance;
  MachineName = h.MachineName;
  WorkDate = h.WorkDate;
  WarpPlus = h.WarpPlus;
  WarpMinus = h.WarpMinus;
  header.SheetName = WorkSheetName;
  header.SheetNote = Note;
  header.DefaultGridL = DefaultGrid_L;
  header.DefaultGridW = DefaultGrid_W;
  header.BreakDistance = BreakDistance;
  header.ProductionDate = DateToText(WorkDate);
  TOptimiseSettings& o = app_.OptimiseSettings;
  o.ToleranceOn = h.ToleranceOn;
  o.TolerancePlus = WarpPlus;
  o.ToleranceMinus = WarpMinus;
  o.StepStockMode = h.StepStockMode;
  o.StockStep = h.StockStep;
  o.RotationMode = h.RotationMode == 1 || h.RotationMode == 2 ? h.RotationMode : 0;
  // Under a mode for the whole order the rows show what the run will do (as a
  // change of the mode sets them), whatever the file's rows say; otherwise the
  // row a file shows turned would be saved, and opened again, upright.
  if (o.RotationMode != 2)
    for (TpeiceNode* p = PieceList; p != nullptr; p = p->Next) p->Rotate = o.RotationMode == 0;
  return true;
}

bool TOperater::OpenWorkSheet(const std::string& path, std::string* error) {
  TSheetHeader header = app_.SheetHeader;
  if (!Read(path, header, error)) return false;
  app_.SheetHeader = header;
  ShowWorkSheet();
  return true;
}

void TOperater::ShowWorkSheet() {
  app_.OrderImported = false;
  StoreStockList(StockList);
  StorePieceList(PieceList);
  UpdateWorkSheetTables();
  app_.PeiceTableReady = true;
  app_.OrderImported = true;
  module_.UpdateOrderTotals();
  app_.WorkSheet.Modified = false;
  app_.WorkSheet.Saved = true;
  if (!skippedOnOpen_.empty()) {
    app_.services->MessageBox("打开文件", skippedOnOpen_);
    skippedOnOpen_.clear();
  }
}

// ---------------------------------------------------------------- new

void TOperater::NewWorkSheet() {
  ClearWorkSheetTables();
  // A new order starts with nothing chosen from the stores.
  ClearWareHouseSelection();
  ClearRemainSelection();
  app_.NoDeleteConfirm = false;
  WorkSheetName.clear();
  Note.clear();
  BrimlightShapes_FreeAll(app_.SpecialShapes);
}

bool TOperater::BegunPieceRowsStopRegrouping(const char* title) {
  const std::vector<int> rows = IncompletePieceRows();
  if (rows.empty()) return false;
  app_.services->MessageBox(title, ListsText(rows, {}, "行") +
                                       "的长度、宽度或数量不完整（须大于0），归类会去掉它。"
                                       "请先输入完整或删除，再归类。");
  FocusIncompleteRow();
  return true;
}

}  // namespace vetrix
