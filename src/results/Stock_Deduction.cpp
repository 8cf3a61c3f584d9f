#include "results/Stock_Deduction.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "orderdata/Session.h"
#include "optimiser/Big_Peice.h"
#include "orderdata/Use_Module.h"
#include "platform/Database.h"
#include "platform/Convert.h"
#include "platform/MemoLines.h"
#include "platform/NumberText.h"
#include "platform/SaveMemo.h"
#include "platform/Services.h"
#include "platform/Sha256.h"
#include "optimiser/List_Records.h"
#include "results/Graph_Control.h"
#include "results/Result_File.h"

namespace vetrix {

namespace {

// A store figure: empty when it is not positive, as the stores keep them.
void SetPositiveOrNull(TDataSet& t, const char* field, double v) {
  if (v > 0)
    t.SetFloat(field, v);
  else
    t.SetNull(field);
}

// Area and Money of the store row in edit, from its size, count and price.
void SetStoreFigures(TDataSet& t, double length, double width, int quantity) {
  const double area = length * width * quantity / 1000000.0;
  SetPositiveOrNull(t, "Area", area);
  SetPositiveOrNull(t, "Money", area * t.AsFloat("Price"));
}

// The row holds the entry's stock kind, as it lies or turned (length and width
// exchanged together with their trims).
bool RowHoldsKind(const TDataSet& t, const TBPeice& e) {
  if (t.AsString("Type") != e.Type || t.AsString("Factory") != e.Factory || t.AsFloat("ThickNess") != e.ThickNess)
    return false;
  const double L = t.AsFloat("Length"), W = t.AsFloat("Width");
  const double X1 = t.AsFloat("TX1"), Y1 = t.AsFloat("TY1"), X2 = t.AsFloat("TX2"), Y2 = t.AsFloat("TY2");
  const bool asItLies = L == e.SheetLength && W == e.SheetWidth && X1 == e.Tx1 && Y1 == e.Ty1 && X2 == e.Tx2 &&
                        Y2 == e.Ty2;
  const bool turned = W == e.SheetLength && L == e.SheetWidth && Y1 == e.Tx1 && X1 == e.Ty1 && Y2 == e.Tx2 &&
                      X2 == e.Ty2;
  return asItLies || turned;
}

// The row is another lot of the kind's glass and size: the same type, maker,
// thickness and sheet (either way round), with other trims.
bool RowIsOtherLotOfKind(const TDataSet& t, const TBPeice& e) {
  if (t.AsString("Type") != e.Type || t.AsString("Factory") != e.Factory || t.AsFloat("ThickNess") != e.ThickNess)
    return false;
  const double L = t.AsFloat("Length"), W = t.AsFloat("Width");
  const bool sameSheet = (L == e.SheetLength && W == e.SheetWidth) || (W == e.SheetLength && L == e.SheetWidth);
  return sameSheet && !RowHoldsKind(t, e);
}

// The trims that tell the kind's lot from another lot of its glass and size
// the store holds; empty where the store holds no such lot.
std::string TrimsWhereLotsDiffer(TDataSet& t, const TBPeice& e) {
  bool otherLot = false;
  for (t.First(); !t.Eof() && !otherLot; t.Next()) otherLot = RowIsOtherLotOfKind(t, e);
  return otherLot ? TrimsText(e) : std::string();
}

const TBigPeiceRecordNode* NthStock(const TBigPeiceRecordNode* list, int n) {
  if (n < 0) return nullptr;
  for (; list && n > 0; --n) list = list->Next;
  return list;
}

// "yyyy-mm-dd hh:nn" of a day count.
std::string WhenText(double when) { return DateToText(when) + " " + TimeToText(when).substr(0, 5); }

// Whether every row was booked under the work sheet `workSheet` (a path).
bool AllOfWorkSheet(const std::vector<TEarlierBooking>& rows, const std::string& workSheet) {
  return !workSheet.empty() && std::all_of(rows.begin(), rows.end(), [&](const TEarlierBooking& b) {
           return b.WorkSheet == workSheet;
         });
}

// The work sheet and order an earlier booking was made for, as far as the
// register knows them; "此工作单" for the work sheet `workSheet`.
std::string BookedFor(const TEarlierBooking& b, const std::string& workSheet) {
  if (!workSheet.empty() && b.WorkSheet == workSheet) return "此工作单";
  std::string who;
  if (!b.WorkSheet.empty()) who = "工作单“" + b.WorkSheet + "”";
  if (!b.Order.empty()) who += (who.empty() ? "" : "，") + std::string("订单“") + b.Order + "”";
  return who.empty() ? "工作单和订单不明" : who;
}

// The rows of earlier runs as lines "when what: count", one per row; with
// `named`, each names the work sheet and order it was made for after when.
std::string EarlierLines(const std::vector<TEarlierBooking>& rows, bool named = false,
                         const std::string& workSheet = "") {
  std::string lines;
  for (const TEarlierBooking& b : rows) {
    lines += "\n" + WhenText(b.When);
    if (named) lines += " " + BookedFor(b, workSheet);
    TBookedKind kind;
    if (!b.Stock.empty() && ParseStockKindKey(b.Stock, kind))
      lines += " " + StockKindText(kind.FromRemainder, kind.Type, kind.Factory, kind.ThickNess, kind.Length,
                                   kind.Width);
    lines += ": " + std::to_string(b.Taken);
  }
  return lines;
}

// What the operator was asked about: the register's newest row of the
// result or its content when the questions were put.
struct TAskedAbout {
  const std::string& content;
  const std::string& workSheet;
  const std::string& order;
  const std::string& result;
  int action;
  std::int64_t newest;
};

// Begins the write transaction of a booking or storing and reads the register
// again inside it, where no other program can add to it until it ends. False
// (the transaction rolled back) when a row of the result or its content came
// in since the operator was asked: the questions are put again. True to go
// on, with `error` set when the transaction could not begin or the register
// could not be read.
bool BeginWrite(TDatabase& db, TBookingRegister& booked, const TAskedAbout& asked, std::optional<TTransaction>& tx,
                std::string& error) {
  tx.emplace(db, TTransaction::TLock::Write);
  if (!tx->Active()) {
    error = db.LastError();
    return true;
  }
  std::int64_t now = 0;
  if (!booked.NewestRowFor(asked.content, asked.workSheet, asked.order, asked.result, asked.action, now)) {
    error = booked.LastError();
    return true;
  }
  if (now == asked.newest) return true;
  tx.reset();
  return false;
}

// The store row the operator's cursor stands on, found again by its number
// once a booking or storing has read the store anew (which puts the cursor
// on the first row): the store's page stays on the row being corrected.
class TStoreCursor {
 public:
  explicit TStoreCursor(TDataSet& t)
      : t_(t),
        index_(t.Active() ? t.RecIndex() : -1),
        no_(index_ >= 0 && !t.IsNull("No") ? t.AsInteger("No") : -1) {}
  ~TStoreCursor() {
    if (index_ < 0 || !t_.Active() || t_.IsEmpty()) return;
    if (no_ >= 0 && t_.Locate({{"No", std::int64_t{no_}}})) return;
    t_.MoveTo(std::min(index_, t_.RecordCount() - 1));
  }
  TStoreCursor(const TStoreCursor&) = delete;
  TStoreCursor& operator=(const TStoreCursor&) = delete;

 private:
  TDataSet& t_;
  int index_;
  int no_;
};

}  // namespace

std::string StockKindText(bool fromRemainder, const std::string& type, const std::string& factory,
                          double thickness, double length, double width) {
  std::string text = fromRemainder ? kRemainStoreName : kStockStoreName;
  text += " " + type;
  if (!factory.empty()) text += " " + factory;
  return text + " " + FloatToText(thickness) + "mm " + FloatToText(length) + "x" + FloatToText(width);
}

std::string DeductOtherRunQuestion(const std::vector<TEarlierBooking>& earlier, const std::string& workSheet) {
  if (AllOfWorkSheet(earlier, workSheet))
    return "此工作单的另一次优化结果已经从材料库中减过数：" + EarlierLines(earlier) +
           "\n再减去此方案使用的材料？";
  return "切割内容相同的其他优化结果已经从材料库中减过数：" + EarlierLines(earlier, true, workSheet) +
         "\n再减去此方案使用的材料？";
}

std::string RemaindersOtherRunQuestion(const std::vector<TEarlierBooking>& earlier, const std::string& workSheet) {
  if (AllOfWorkSheet(earlier, workSheet))
    return "此工作单的另一次优化结果的余料已经入库过：" + EarlierLines(earlier) + "\n再把此方案的余料入库？";
  return "切割内容相同的其他优化结果的余料已经入库过：" + EarlierLines(earlier, true, workSheet) +
         "\n再把此方案的余料入库？";
}

std::string DeductMissingQuestion(int missing) {
  const std::string n = std::to_string(missing);
  return "此工作单的优化结果已经从材料库中减过数,还有 " + n + " 块原片当时没有减去。\n只减去这 " + n +
         " 块？\n（“否”：再问是否把全部原片再减一次；“取消”：不减数）";
}

std::string DeductWholeAgainQuestion(int sheets) {
  return "把此方案使用的全部 " + std::to_string(sheets) + " 块原片再从材料库中减一次？";
}

TStock_Deduction::TStock_Deduction(TSession& app, TGraph_Control& control) : app_(app), control_(control) {}

std::string TStock_Deduction::ResultIdentity() const {
  // A result is what it holds: the header of its file (order name, run date
  // and time, machine, level), the order's stock and pieces as they were
  // entered, and the layout on show. A copy of the result file, under any
  // name and in any folder, holds the same; another order under the same
  // name, or without one, does not, nor does another run of the work sheet
  // (its time or layout differs). The layout is taken as the sheet patterns
  // it cuts and how often, from their geometry alone: showing a solution
  // regroups its sheets by customer, which changes the groups but not what
  // is cut.
  TSaveMemo memo;
  WriteResultHeader(memo, control_);
  WriteStockListText(memo, control_.OrderStock);
  WritePeiceListText(memo, control_.OrderPieces);
  std::map<std::string, long long> patterns;
  for (const TBigpeiceLink* g = control_.CurrentSheets; g; g = g->Next) {
    const TBigpeice& S = *g->Sheet;
    if (!S.Used) continue;
    std::string p;
    if (const TBigPeiceRecordNode* e = NthStock(control_.RunStock, S.StockKind))
      p = StockKindKey({e->FromRemainder, e->Type, e->Factory, e->ThickNess, e->SheetLength, e->SheetWidth, e->Tx1,
                        e->Ty1, e->Tx2, e->Ty2, 0});
    p += " " + BoolLine(S.Turned);
    for (const TBP_Line& line : S.BestStrips) {
      if (line.Rects.empty() || !line.Rects[0].Used) break;
      p += " | " + FloatLine(line.Depth) + " " + IntLine(line.LeadAlong);
      for (const TFill_Rectangle& r : line.Rects) {
        if (!r.Used) break;
        const TPeice& q = r.Peice;
        p += " ; " + IntLine(r.OrderPos) + " " + FloatLine(q.LayoutLength) + " " + FloatLine(q.LayoutWidth) + " " +
             FloatLine(q.Length) + " " + FloatLine(q.Width) + " " + IntLine(q.Across) + " " + IntLine(q.Along) +
             " " + BoolLine(q.Mark) + " " + IntLine(q.ShapeID);
      }
    }
    patterns[p] += S.IdenticalSheets;
  }
  std::string text;
  for (const std::string& line : memo.Lines()) text += line + "\n";
  for (const auto& [pattern, count] : patterns) text += std::to_string(count) + " x " + pattern + "\n";
  return "sha256:" + HexText(Sha256(text));
}

std::string TStock_Deduction::ContentIdentity() const {
  // The cutting an order asks for: its pieces and the stock offered, as they
  // were entered, whatever the layout, the run, the file or the order's
  // name. Counts the store keeps and prices are no part of it (the counts
  // of stock taken from the store change with every booking), nor is the
  // order of the rows, nor whether a piece may be turned: that follows the
  // input window's turning setting and changes how the pieces are laid out,
  // not what is cut. Rows alike in all but their count are one piece of
  // their summed count (a row entered as two is the same pieces), and a
  // stock kind is offered once however many rows (deliveries, prices) it has.
  std::map<std::string, long long> pieces;
  for (const TpeiceNode* q = control_.OrderPieces; q; q = q->Next) {
    std::string line = "P";
    for (const std::string* t : {&q->Custmer, &q->StockType, &q->StockFactory, &q->Shape, &q->DxfPath,
                                 &q->ShapeCode, &q->Code, &q->ErpCode, &q->OrderCode, &q->Remark})
      line += " " + std::to_string(t->size()) + ":" + *t;
    for (double v : {q->Thickness, q->Length, q->Width, q->GridL, q->GridW, q->WarpLPlus, q->WarpWPlus,
                     q->WarpLMinus, q->WarpWMinus})
      line += " " + FloatLine(v);
    pieces[line] += q->Quantity;
  }
  std::set<std::string> kinds;
  for (const TBigPeiceRecordNode* e = control_.OrderStock; e; e = e->Next)
    kinds.insert(StockKindKey({e->FromRemainder, e->Type, e->Factory, e->ThickNess, e->SheetLength, e->SheetWidth,
                               e->Tx1, e->Ty1, e->Tx2, e->Ty2, 0}));
  std::string text;
  for (const auto& [line, count] : pieces) text += line + " " + std::to_string(count) + "\n";
  for (const std::string& kind : kinds) text += "S " + kind + "\n";
  return "sha256:" + HexText(Sha256(text));
}

std::string TStock_Deduction::BookingWorkSheet() const {
  // After Open, the work sheet the opened result is known to belong to
  // (possibly none); else the run's.
  if (control_.ResultFileIO && !control_.ResultFileIO->ShownFile().empty())
    return control_.ResultFileIO->ShownWorkSheet();
  return control_.WorkSheetFile;
}

// ---------------------------------------------------------------------------
// Deduction

bool TStock_Deduction::DeductCommand() {
  TUse_Module* module = app_.Use_Module.get();
  Services& services = *app_.services;
  // The result window also shows the input printout before any run: the
  // command is there, but there is no solution whose sheets could be booked.
  // Said, so that the operator does not take the silence for a booking.
  if (!control_.CurrentSolution) {
    services.MessageBox(kDeductTitle, kDeductNoResultText);
    return false;
  }
  if (!services.Question(kDeductTitle, kDeductQuestion)) return false;
  // Without the database there is no store to book against: said, not skipped.
  if (!module) {
    services.MessageBox(kDeductTitle, kDeductNoDatabaseText);
    return false;
  }
  const std::string workSheet = BookingWorkSheet();
  TStoreCursor wareHouseCursor(module->ADOWareHouseTable), remainCursor(module->ADORemainTable);

  // The entries of the run's stock table the solution uses, with their keys
  // in the register and the sheets to take of each (by place in the list).
  std::vector<std::string> keys;
  std::vector<int> wants, used;
  int sheets = 0;
  for (const TBigPeiceRecordNode* e = control_.RunStock; e; e = e->Next) {
    const int u = std::max(e->Used, 0);
    keys.push_back(u > 0 ? StockKindKey({e->FromRemainder, e->Type, e->Factory, e->ThickNess, e->SheetLength,
                                         e->SheetWidth, e->Tx1, e->Ty1, e->Tx2, e->Ty2, u})
                         : std::string());
    used.push_back(u);
    sheets += u;
  }
  const std::string result = ResultIdentity();
  const std::string content = ContentIdentity();
  TBookingRegister booked(module->ADOConnection);
  // What the register holds is read, the operator asked, and the stores and
  // the register written in one write transaction that first reads the
  // register again: another program may have booked the same cutting while
  // the question was open, and then the operator is asked again about that.
  std::optional<TTransaction> tx;
  bool whole = true;  // this booking sets out to take every sheet the result uses
  std::string error;
  for (;;) {
    wants = used;
    whole = true;
    std::int64_t newest = 0;
    std::vector<TKindBooking> earlier;
    if (!booked.NewestRowFor(content, workSheet, control_.OrderName, result, TBookingRegister::kStockBooked,
                             newest) ||
        !booked.StockBookings(result, earlier)) {
      services.MessageBox(kDeductTitle, kDeductNotStoredText + booked.LastError());
      return false;
    }
    if (!earlier.empty()) {
      // The same result (from this file or any copy of it) was booked before.
      // What an earlier booking could not take is offered alone; taking every
      // sheet again has to be asked for in those words.
      // A kind the list holds twice (rows of other prices) shares what is
      // missing of it among its entries, none given more than it uses.
      std::vector<int> open;
      for (const TKindBooking& k : earlier) open.push_back(std::max(k.Wanted - k.Taken, 0));
      std::vector<int> missing(used.size(), 0);
      int stillMissing = 0;
      for (size_t i = 0; i < keys.size(); ++i)
        for (size_t j = 0; j < earlier.size(); ++j)
          if (used[i] > 0 && earlier[j].Stock == keys[i]) {
            missing[i] = std::min(open[j], used[i]);
            open[j] -= missing[i];
            stillMissing += missing[i];
          }
      if (stillMissing > 0) {
        const int answer =
            services.QuestionYesNoCancel(kDeductTitle, DeductMissingQuestion(stillMissing), TDefaultAnswer::Cancel);
        if (answer < 0) return false;
        if (answer > 0) {
          wants = missing;
          whole = false;
        } else if (!services.Question(kDeductTitle, DeductWholeAgainQuestion(sheets), TDefaultAnswer::No)) {
          return false;
        }
      } else if (!services.Question(kDeductTitle, kDeductAgainQuestion, TDefaultAnswer::No)) {
        return false;
      }
    } else {
      // Another result of the same cutting (the same pieces and stock as
      // entered, from whichever run, file, name, folder or program) was
      // booked: the operator may be booking the order twice, and is told
      // when and what that result took. Any other order books unasked.
      std::vector<TEarlierBooking> others;
      if (!booked.OtherResultsOfContent(content, workSheet, control_.OrderName, result,
                                        TBookingRegister::kStockBooked, others)) {
        services.MessageBox(kDeductTitle, kDeductNotStoredText + booked.LastError());
        return false;
      }
      if (!others.empty()) {
        if (!services.Question(kDeductTitle, DeductOtherRunQuestion(others, workSheet), TDefaultAnswer::No))
          return false;
      } else if (!workSheet.empty() && AlreadyDeducted(workSheet)) {
        // The register row was marked by a booking that left no record of its
        // result (made before results were recorded): the path is all there is
        // to go by. A path whose bookings are recorded was booked for another result.
        bool recorded = false;
        if (!booked.WorkSheetBooked(workSheet, recorded)) {
          services.MessageBox(kDeductTitle, kDeductNotStoredText + booked.LastError());
          return false;
        }
        if (!recorded && !services.Question(kDeductTitle, kDeductAgainQuestion, TDefaultAnswer::No)) return false;
      }
    }
    if (BeginWrite(module->ADOConnection, booked, {content, workSheet, control_.OrderName, result,
                                                   TBookingRegister::kStockBooked, newest},
                   tx, error))
      break;
    // Booked meanwhile: asked again with what was taken.
  }
  Shortfalls.clear();
  StoreChanged = false;
  taken_.assign(used.size(), 0);
  // Both stores and the register row are booked as one transaction: a
  // database that refuses a write leaves all three as they were, and the
  // operator is told once, not for every row.
  if (error.empty()) {
    gatherFailure_ = true;
    firstFailure_.clear();
    Deduct(module->ADOWareHouseTable, control_.RunStock, false, &wants);
    if (firstFailure_.empty()) Deduct(module->ADORemainTable, control_.RunStock, true, &wants);
    // The register says "deducted" only when the stores really changed: a
    // booking that found nothing to take must not hide that from the next one.
    if (firstFailure_.empty() && StoreChanged) {
      if (!workSheet.empty()) MarkDeducted(workSheet);
      // What this booking set out to take and took of each kind, so that a
      // later booking of the same result knows what is still missing.
      std::vector<TKindBooking> kinds;
      for (size_t i = 0; i < keys.size(); ++i)
        if (used[i] > 0) kinds.push_back({keys[i], whole ? used[i] : 0, taken_[i]});
      if (firstFailure_.empty() &&
          !booked.AddStockBooking(result, control_.OrderName, workSheet, kinds, services.Now(), content))
        firstFailure_ = booked.LastError();
    }
    gatherFailure_ = false;
    error = firstFailure_;
    if (error.empty() && !tx->Commit()) error = module->ADOConnection.LastError();
  }
  tx.reset();
  if (!error.empty()) {
    // Rolled back: the tables show again what the database holds.
    for (TDataSet* t : {&module->ADOWareHouseTable, &module->ADORemainTable, &module->ADOManagerTable}) {
      TControlsGuard quiet(*t);
      t->Open();
    }
    Shortfalls.clear();
    StoreChanged = false;
    services.MessageBox(kDeductTitle, kDeductNotStoredText + error);
    return false;
  }
  ReportShortfalls();
  return true;
}

void TStock_Deduction::DeductWarehouseStock(TBigPeiceRecordNode* list) {
  if (TUse_Module* module = app_.Use_Module.get()) Deduct(module->ADOWareHouseTable, list, false);
}

void TStock_Deduction::DeductRemainderStock(TBigPeiceRecordNode* list) {
  if (TUse_Module* module = app_.Use_Module.get()) Deduct(module->ADORemainTable, list, true);
}

void TStock_Deduction::Deduct(TDataSet& t, TBigPeiceRecordNode* list, bool fromRemainder,
                              const std::vector<int>* wants) {
  // The sheets to take of the entry at `index`.
  auto want = [wants](const TBigPeiceRecordNode* e, size_t index) {
    return wants ? (index < wants->size() ? (*wants)[index] : 0) : e->Used;
  };
  bool needed = false;
  size_t index = 0;
  for (const TBigPeiceRecordNode* e = list; e && !needed; e = e->Next, ++index)
    needed = want(e, index) > 0 && e->FromRemainder == fromRemainder;
  // The counts are taken from what the database holds now, not from what was
  // read when the store was loaded: another program may have booked since,
  // and a count read earlier, written back, would undo its booking. Inside
  // the booking's write transaction nobody changes them until it ends.
  if (needed ? !t.Open() : !t.Active() && !t.Open()) {
    if (!needed) return;
    // A store that cannot be read books nothing; that is a failure, not silence.
    const std::string why = t.LastError().empty() ? std::string("数据表无法打开") : t.LastError();
    if (gatherFailure_) {
      if (firstFailure_.empty()) firstFailure_ = why;
    } else {
      app_.services->MessageBox("数据库错误", why);
    }
    return;
  }
  TControlsGuard quiet(t);
  t.SetFilter({});
  t.SetFiltered(true);
  bool anySheet = false;  // a store without a single sheet is named as such
  for (t.First(); !t.Eof() && !anySheet; t.Next()) anySheet = t.AsFloat("Length") > 0 && t.AsFloat("Width") > 0;
  index = 0;
  for (const TBigPeiceRecordNode* e = list; e; e = e->Next, ++index) {
    const int wanted = want(e, index);
    if (wanted <= 0 || e->FromRemainder != fromRemainder) continue;
    int a = wanted;
    bool matched = false;
    // The sheets come from the store's rows at the entry's price first (the
    // lot the entry was taken from, where one glass is held at two prices),
    // then from the other rows of the glass.
    for (int pass = 0; pass < 2 && a > 0; ++pass) {
      for (t.First(); !t.Eof() && a > 0; t.Next()) {
        const double L = t.AsFloat("Length"), W = t.AsFloat("Width");
        if (L <= 0 || W <= 0 || !RowHoldsKind(t, *e)) continue;
        if ((t.AsFloat("Price") == e->Price) != (pass == 0)) continue;
        matched = true;
        const int q = std::max(t.AsInteger("Quantity"), 0);
        const int left = std::max(q - a, 0);
        t.Edit();
        t.SetInteger("Quantity", left);
        // The row's totals follow its new count.
        SetStoreFigures(t, L, W, left);
        if (!t.Post()) {
          ReportWriteFailure(t);
          t.Cancel();
          if (gatherFailure_) {
            t.First();
            return;
          }
          continue;
        }
        if (left != q) StoreChanged = true;
        a = q < a ? a - q : 0;
      }
    }
    if (index < taken_.size()) taken_[index] += wanted - a;
    // What the store could not cover is reported with its reason, not
    // silently dropped: a count the store lacks is a different fault from a
    // kind it does not hold (another maker, other trims).
    if (a > 0) {
      const TShortfallReason why = !anySheet ? TShortfallReason::EmptyStore
                                   : matched ? TShortfallReason::Short
                                             : TShortfallReason::NoRow;
      Shortfalls.push_back({fromRemainder, why, e->Type, e->Factory, e->ThickNess, e->SheetLength, e->SheetWidth, a,
                            why == TShortfallReason::Short ? TrimsWhereLotsDiffer(t, *e) : std::string()});
    }
  }
  t.First();
}

void TStock_Deduction::ReportShortfalls() {
  if (Shortfalls.empty()) return;
  std::string text;
  // One block per reason, each under its own heading.
  for (const auto& [reason, heading] : {std::pair{TShortfallReason::EmptyStore, kDeductEmptyStoreText},
                                        std::pair{TShortfallReason::NoRow, kDeductNoRowText},
                                        std::pair{TShortfallReason::Short, kDeductShortText}}) {
    std::string lines;
    for (const TStockShortfall& s : Shortfalls) {
      if (s.Reason != reason) continue;
      lines += "\n" + StockKindText(s.FromRemainder, s.Type, s.Factory, s.ThickNess, s.Length, s.Width);
      if (!s.Trims.empty()) lines += "(" + s.Trims + ")";
      lines += ": " + std::to_string(s.Missing);
    }
    if (lines.empty()) continue;
    if (!text.empty()) text += "\n";
    text += heading + lines;
  }
  if (!StoreChanged) text += std::string("\n") + kDeductNothingText;
  app_.services->MessageBox(kDeductTitle, text);
}

void TStock_Deduction::ReportWriteFailure(const TDataSet& t) {
  if (gatherFailure_) {
    if (firstFailure_.empty()) firstFailure_ = t.LastError();
    return;
  }
  app_.services->MessageBox("数据库错误", "数据无法写入数据库：" + t.LastError());
}

// ---------------------------------------------------------------------------
// The register row

bool TStock_Deduction::AlreadyDeducted(const std::string& workSheet) {
  TUse_Module* module = app_.Use_Module.get();
  if (!module || workSheet.empty()) return false;
  TDataSet& m = module->ADOManagerTable;
  if (!m.Active() && !module->OpenAllTables()) return false;
  auto all = m.Clone();  // the whole register, whatever the grid shows
  return all->Locate({{"FullName", workSheet}}) && all->AsBoolean("M_Dec");
}

void TStock_Deduction::MarkDeducted(const std::string& workSheet) {
  TUse_Module* module = app_.Use_Module.get();
  if (!module || workSheet.empty()) return;
  TDataSet& m = module->ADOManagerTable;
  if (!m.Active() && !module->OpenAllTables()) return;
  auto all = m.Clone();
  if (all->Locate({{"FullName", workSheet}})) {
    all->Edit();
  } else {
    all->Append();
    all->SetInteger("No", ++module->ManagerAppendNo);
    all->SetInteger("SortNo", module->ManagerAppendNo);
    all->SetString("FullName", workSheet);
    all->SetString("Directory", FolderOfPath(workSheet));
    all->SetString("FileName", FileNameStem(workSheet));
    all->SetString("Order", control_.OrderName);
    all->SetBoolean("Optima", true);
  }
  all->SetBoolean("M_Dec", true);
  if (!all->Post()) {
    ReportWriteFailure(*all);
    all->Cancel();
    return;
  }
  module->ManagerPosted = true;
}

// ---------------------------------------------------------------------------
// Remainders

void TStock_Deduction::StoreRemainders() {
  TUse_Module* module = app_.Use_Module.get();
  if (!module || !control_.CurrentSolution) return;
  Services& services = *app_.services;
  TStoreCursor cursor(module->ADORemainTable);
  // The offcuts of a result stored again would stand in the store twice:
  // asked first, whatever file the result was opened from. As the booking,
  // the register is read again inside the write transaction, and a storing
  // another program made meanwhile is asked about before anything is stored.
  const std::string result = ResultIdentity();
  const std::string content = ContentIdentity();
  const std::string workSheet = BookingWorkSheet();
  TBookingRegister booked(module->ADOConnection);
  std::optional<TTransaction> tx;
  std::string error;
  for (;;) {
    std::int64_t newest = 0;
    bool storedBefore = false;
    if (!booked.NewestRowFor(content, workSheet, control_.OrderName, result, TBookingRegister::kOffcutsStored,
                             newest) ||
        !booked.OffcutsStored(result, storedBefore)) {
      services.MessageBox(kStoreRemaindersTitle, kRemaindersNotStoredText + booked.LastError());
      return;
    }
    if (storedBefore && !services.Question(kStoreRemaindersTitle, kRemaindersAgainQuestion, TDefaultAnswer::No))
      return;
    if (!storedBefore) {
      // Another result of the same cutting whose offcuts were stored: told
      // when and how many, as the stock booking does.
      std::vector<TEarlierBooking> others;
      if (!booked.OtherResultsOfContent(content, workSheet, control_.OrderName, result,
                                        TBookingRegister::kOffcutsStored, others)) {
        services.MessageBox(kStoreRemaindersTitle, kRemaindersNotStoredText + booked.LastError());
        return;
      }
      if (!others.empty() && !services.Question(kStoreRemaindersTitle, RemaindersOtherRunQuestion(others, workSheet),
                                                TDefaultAnswer::No))
        return;
    }
    // The remainders go to the store as one transaction: a database that
    // refuses a write leaves the store as it was, and the operator is told
    // once, not for every row. It holds the right to write from its start, so
    // new rows are numbered after the largest number the database holds.
    if (BeginWrite(module->ADOConnection, booked, {content, workSheet, control_.OrderName, result,
                                                   TBookingRegister::kOffcutsStored, newest},
                   tx, error))
      break;
    // Stored meanwhile: asked again with what was stored.
  }
  TpeiceNode* offcuts = CollectOffcuts(control_.CurrentSheets);
  TBigPeiceRecordNode* remainders = CollectRemainders(offcuts);
  FreePeiceNodes(offcuts);
  RemainderDefaults(remainders);
  TDataSet& t = module->ADORemainTable;
  if (error.empty()) {
    TControlsGuard quiet(t);
    if (!t.Open()) {
      // Counted up from what the store holds now (see Deduct).
      error = t.LastError();
    } else {
      {
        TAppendBatch batch(*module, t);
        module->BeginWriteReport();
        gatherFailure_ = true;
        firstFailure_.clear();
        for (const TBigPeiceRecordNode* r = remainders; r; r = r->Next) {
          AddRemainderRow(*r);
          // The rest would be refused the same way, and none of it is kept.
          if (!firstFailure_.empty() || module->WriteFailurePending()) break;
        }
        gatherFailure_ = false;
        const std::string refused = module->TakeWriteReport();
        error = firstFailure_.empty() ? refused : firstFailure_;
      }
      // The register marks the result once something went to the store.
      int count = 0;
      for (const TBigPeiceRecordNode* r = remainders; r; r = r->Next) count += std::max(r->Quantity, 0);
      if (error.empty() && count > 0 &&
          !booked.AddOffcutsStored(result, control_.OrderName, workSheet, count, services.Now(), content))
        error = booked.LastError();
      if (error.empty() && !tx->Commit()) error = module->ADOConnection.LastError();
    }
  }
  if (!error.empty()) {
    // Rolled back: the store shows again what the database holds.
    tx.reset();
    TControlsGuard quiet(t);
    t.Open();
  }
  tx.reset();
  FreeStockNodes(app_.Run.StockNodePool, remainders);
  if (!error.empty()) app_.services->MessageBox(kStoreRemaindersTitle, kRemaindersNotStoredText + error);
}

TpeiceNode* TStock_Deduction::CollectOffcuts(TBigpeiceLink* list) {
  TpeiceNode* all = nullptr;
  for (TBigpeiceLink* g = list; g; g = g->Next) {
    const TBigpeice& S = *g->Sheet;
    TpeiceNode* offcuts = Bigpeice_OffcutList(app_.Run, S);
    SetOffcutCounts(offcuts, S.IdenticalSheets);
    for (TpeiceNode* o = offcuts; o; o = o->Next) o->RunIndex = S.StockKind;
    JoinPeiceLists(all, offcuts);
  }
  return all;
}

void TStock_Deduction::SetOffcutCounts(TpeiceNode* list, int count) {
  for (; list; list = list->Next) list->Quantity = count;
}

TBigPeiceRecordNode* TStock_Deduction::CollectRemainders(const TpeiceNode* offcuts) {
  TBigPeiceRecordNode* list = nullptr;
  const double minL = control_.StoreRemainMinLength, minW = control_.StoreRemainMinWidth;
  for (const TpeiceNode* o = offcuts; o; o = o->Next) {
    double L = o->LayoutLength, W = o->LayoutWidth;
    if (!FitsEitherWay(minL, minW, L, W)) continue;
    if (W > L) std::swap(L, W);
    TBigPeiceRecordNode* n = NewStockNode(app_.Run.StockNodePool);
    ClearStockNode(n);
    n->SheetLength = L;
    n->SheetWidth = W;
    n->Area = L * W;
    n->Quantity = o->Quantity;
    n->RunIndex = n->SourceIndex = o->RunIndex;
    PushStockNode(list, n);
  }
  return list;
}

void TStock_Deduction::RemainderDefaults(TBigPeiceRecordNode* list) {
  const bool step = app_.Run.Settings.StepStockMode;
  int number = 1;
  for (TBigPeiceRecordNode* r = list; r; r = r->Next) {
    if (!step || r->Quantity > 0) r->No = number++;
    // Each remainder is glass of its own sheet group's stock kind.
    const TBigPeiceRecordNode* kind = NthStock(control_.RunStock, r->RunIndex);
    if (!kind) kind = control_.RunStock;
    if (kind) {
      r->Type = kind->Type;
      r->Factory = kind->Factory;
      r->ThickNess = kind->ThickNess;
      r->Price = kind->Price;
    }
    r->Position = control_.RemainPosition;
  }
}

void TStock_Deduction::AddRemainderRow(const TBPeice& r) {
  TUse_Module* module = app_.Use_Module.get();
  if (!module) return;
  TDataSet& t = module->ADORemainTable;
  {
    // Matched over the whole store, not only the rows its filter shows.
    auto all = t.Clone();
    for (all->First(); !all->Eof(); all->Next()) {
      if (all->AsString("Type") != r.Type || all->AsString("Factory") != r.Factory ||
          all->AsFloat("ThickNess") != r.ThickNess)
        continue;
      const double L = all->AsFloat("Length"), W = all->AsFloat("Width");
      if (!((L == r.SheetLength && W == r.SheetWidth) || (L == r.SheetWidth && W == r.SheetLength))) continue;
      const int q = all->AsInteger("Quantity") + r.Quantity;
      all->Edit();
      all->SetInteger("Quantity", q);
      SetStoreFigures(*all, L, W, q);
      if (!all->Post()) {
        ReportWriteFailure(*all);
        all->Cancel();
      }
      module->RemainPosted = true;
      return;
    }
  }
  // A new row after the last; the store numbers it.
  if (!t.Append()) return;
  if (t.State() == TDataSetState::Browse) t.Edit();
  t.SetFloat("Length", r.SheetLength);
  t.SetFloat("Width", r.SheetWidth);
  t.SetInteger("Quantity", r.Quantity);
  t.SetBoolean("Selected", false);
  t.SetString("Type", r.Type);
  t.SetString("Factory", r.Factory);
  t.SetFloat("ThickNess", r.ThickNess);
  t.SetFloat("Price", r.Price);
  t.SetString("Position", r.Position);
  SetStoreFigures(t, r.SheetLength, r.SheetWidth, r.Quantity);
  if (!t.Post()) {
    ReportWriteFailure(t);
    t.Cancel();
    return;
  }
  module->RemainPosted = true;
}

}  // namespace vetrix
