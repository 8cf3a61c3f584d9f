#include "optimiser/List_Records.h"

#include <array>
#include <cstdint>
#include <cmath>
#include <string>
#include <variant>

#include "platform/Convert.h"
#include "platform/Limits.h"
#include "platform/ValueRules.h"
#include "platform/MemoLines.h"
#include "platform/NumberText.h"

namespace vetrix {

namespace {

// One field of a record line by line: which member, and so how it is written and read.
template <class R>
using TFieldRef = std::variant<int R::*, double R::*, bool R::*, std::string R::*>;

template <class R>
void WriteField(TSaveMemo& memo, const R& r, const TFieldRef<R>& f) {
  std::visit(
      [&](auto member) {
        const auto& v = r.*member;
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, int>)
          memo.Add(IntLine(v));
        else if constexpr (std::is_same_v<V, double>)
          memo.Add(FloatLine(v));
        else if constexpr (std::is_same_v<V, bool>)
          memo.Add(BoolLine(v));
        else
          memo.Add(SingleLineText(v));
      },
      f);
}

// A whole number of a record. A count written "1.0" or "1e0" is 1 here as at
// every other door a count comes in by; other text that is no whole number
// reads as 0, as before.
int RecordInt(const std::string& line) {
  int v = 0;
  if (TryTextToInt(line, v)) return v;
  double d = 0;
  return ReadValue(TValueKind::Count, line, d) == TValueFault::None ? static_cast<int>(d) : 0;
}

template <class R>
void ReadField(const TSaveMemo& memo, int& index, R& r, const TFieldRef<R>& f) {
  const std::string& line = NextMemoLine(memo, index);
  std::visit(
      [&](auto member) {
        auto& v = r.*member;
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, int>)
          v = RecordInt(line);
        else if constexpr (std::is_same_v<V, double>)
          v = FileTextToFloat(line);
        else if constexpr (std::is_same_v<V, bool>)
          v = TextToBool(line);
        else
          v = line;
      },
      f);
}

// The 31 lines of a stock kind, in file order.
const std::array<TFieldRef<TBPeice>, 31> kStockFields = {{
    &TBPeice::No,           &TBPeice::RunIndex,      &TBPeice::SourceIndex,
    &TBPeice::Type,         &TBPeice::Extra1,        &TBPeice::Quantity,
    &TBPeice::Area,         &TBPeice::UsableArea,    &TBPeice::SheetLength,
    &TBPeice::SheetWidth,   &TBPeice::UsableLength,  &TBPeice::UsableWidth,
    &TBPeice::BreakLength,  &TBPeice::BreakWidth,    &TBPeice::ThickNess,
    &TBPeice::BreakDistance, &TBPeice::Tx1,          &TBPeice::Ty1,
    &TBPeice::Tx2,          &TBPeice::Ty2,           &TBPeice::Price,
    &TBPeice::Extra2,       &TBPeice::Position,      &TBPeice::Factory,
    &TBPeice::Selected,     &TBPeice::FromRemainder, &TBPeice::Used,
    &TBPeice::UsedArea,     &TBPeice::UsedMoney,     &TBPeice::PalCode,
    &TBPeice::Description,
}};

// The 74 lines of a piece, in file order.
const std::array<TFieldRef<TPeice>, 74> kPeiceFields = {{
    &TPeice::No, &TPeice::RunIndex, &TPeice::SourceIndex,
    &TPeice::StockType, &TPeice::Custmer, &TPeice::StockFactory,
    &TPeice::Thickness, &TPeice::LayoutLength, &TPeice::LayoutWidth, &TPeice::LayoutArea,
    &TPeice::Quantity,
    &TPeice::Length, &TPeice::Width, &TPeice::NetArea, &TPeice::TotalArea,
    &TPeice::Mark,
    &TPeice::Across, &TPeice::Along, &TPeice::SheetCount,
    &TPeice::AreaFactor, &TPeice::FactorAmount, &TPeice::OffcutArea,
    &TPeice::Selected, &TPeice::ExtraFlag, &TPeice::Rotate,
    &TPeice::Code, &TPeice::Hob, &TPeice::ExtraText, &TPeice::Shape,
    &TPeice::ShapeID,
    &TPeice::BX1, &TPeice::BY1, &TPeice::BX2, &TPeice::BY2, &TPeice::Xmove, &TPeice::Ymove,
    &TPeice::Remark,
    &TPeice::GridL, &TPeice::GridW, &TPeice::WarpLPlus, &TPeice::WarpWPlus,
    &TPeice::WarpLMinus, &TPeice::WarpWMinus, &TPeice::AuxLength, &TPeice::AuxWidth,
    &TPeice::TurnX1, &TPeice::TurnY1, &TPeice::TurnX2, &TPeice::TurnY2,
    &TPeice::TurnAcross, &TPeice::TurnAlong,
    &TPeice::TurnLength, &TPeice::TurnWidth, &TPeice::TurnNetLength, &TPeice::TurnNetWidth,
    &TPeice::TurnBlockLength, &TPeice::TurnBlockWidth,
    &TPeice::PlaceX1, &TPeice::PlaceY1, &TPeice::PlaceX2, &TPeice::PlaceY2,
    &TPeice::PlaceAcross, &TPeice::PlaceAlong,
    &TPeice::PlaceLength, &TPeice::PlaceWidth, &TPeice::PlaceNetLength, &TPeice::PlaceNetWidth,
    &TPeice::PlaceBlockLength, &TPeice::PlaceBlockWidth,
    &TPeice::DxfPath, &TPeice::ShapeCode, &TPeice::ErpCode, &TPeice::StockCode,
    &TPeice::OrderCode,
}};

// The 7 lines of a customer entry, in file order.
const std::array<TFieldRef<TCustmer_No>, 7> kCustomerFields = {{
    &TCustmer_No::No, &TCustmer_No::Custmer, &TCustmer_No::Hob, &TCustmer_No::RunIndex,
    &TCustmer_No::SourceIndex, &TCustmer_No::PerSheet, &TCustmer_No::Total,
}};

template <class R, size_t N>
void WriteRecord(TSaveMemo& memo, const R& r, const std::array<TFieldRef<R>, N>& fields) {
  for (const auto& f : fields) WriteField(memo, r, f);
}

template <class R, size_t N>
void ReadRecord(const TSaveMemo& memo, int& index, R& r,
                const std::array<TFieldRef<R>, N>& fields) {
  for (const auto& f : fields) ReadField(memo, index, r, f);
}

// Steps 1 and 2 of every list reader: true when a record follows; otherwise the
// line that ended the list (normally "#######") is consumed. Given `fault`, a
// line that is neither marker is named as where the layout broke after record
// `record`.
bool NextRecordFollows(const TSaveMemo& memo, int& index, TRecordLayoutFault* fault = nullptr, int record = 0) {
  if (fault && fault->broken) return false;
  if (!HasNextLine(memo, index)) {
    // After a record the next one or the list's end is still to come: a
    // file that ends here lost the rest of the list.
    if (record > 0) NameListCutShort(fault, record, memo.Count());
    return false;
  }
  const std::string& line = NextMemoLine(memo, index);
  if (line == kRecordMarker) return true;
  if (line != kListEndMarker) NameRecordLayoutFault(fault, record, index + 1, line, false);
  return false;
}

// Given `fault`: false, naming record `record`, when its `lines` lines after
// `index` run past the end of the file.
bool RecordFits(const TSaveMemo& memo, int index, size_t lines, int record, TRecordLayoutFault* fault) {
  if (!fault || index + static_cast<int>(lines) < memo.Count()) return true;
  NameRecordLayoutFault(fault, record, memo.Count(), "", true);
  return false;
}

// Values this close to zero are written as 0 (and kept as 0).
constexpr double kStockZero = 0.0001;

// Sets the numbers of a stock record that the list writes as 0 to 0. The
// reader does the same, so that what is read is what the next save writes:
// a sheet length of 0.00004 read as it stands would give the result's sheets
// that length on one load and 0 on the next.
void ZeroTinyStockNumbers(TBPeice& r) {
  for (const auto& f : kStockFields)
    if (auto m = std::get_if<double TBPeice::*>(&f)) {
      double& v = r.**m;
      if (std::fabs(v) <= kStockZero) v = 0;
    }
}

}  // namespace

void WriteStockListText(TSaveMemo& memo, TBigPeiceRecordNode* head) {
  for (TBigPeiceRecordNode* p = head; p; p = p->Next) {
    ZeroTinyStockNumbers(*p);
    memo.Add(kRecordMarker);
    WriteRecord(memo, static_cast<const TBPeice&>(*p), kStockFields);
  }
  memo.Add(kListEndMarker);
}

void WriteCustomerListText(TSaveMemo& memo, const TCustmer_No_Node* head) {
  if (!head) {
    TCustmer_No placeholder;
    placeholder.SourceIndex = -1;
    memo.Add(kRecordMarker);
    WriteRecord(memo, placeholder, kCustomerFields);
  }
  for (const TCustmer_No_Node* c = head; c; c = c->Next) {
    memo.Add(kRecordMarker);
    WriteRecord(memo, static_cast<const TCustmer_No&>(*c), kCustomerFields);
  }
  memo.Add(kListEndMarker);
}

void WritePeiceText(TSaveMemo& memo, const TPeice& p) {
  WriteRecord(memo, p, kPeiceFields);
  WriteCustomerListText(memo, p.Customers);
}

void WritePeiceListText(TSaveMemo& memo, const TpeiceNode* head) {
  for (const TpeiceNode* p = head; p; p = p->Next) {
    memo.Add(kRecordMarker);
    WritePeiceText(memo, *p);
  }
  memo.Add(kListEndMarker);
}

TBigPeiceRecordNode* ReadStockListText(const TSaveMemo& memo, int& index, TStockNodePool& pool,
                                       TRecordLayoutFault* fault) {
  TBigPeiceRecordNode* head = nullptr;
  TBigPeiceRecordNode* last = nullptr;
  int place = 0;
  while (NextRecordFollows(memo, index, fault, place)) {
    if (!RecordFits(memo, index, kStockFields.size(), ++place, fault)) break;
    TBigPeiceRecordNode* node = NewStockNode(pool);
    ClearStockNode(node);  // pooled nodes keep their old contents; Left and SheetValue stay 0
    ReadRecord(memo, index, static_cast<TBPeice&>(*node), kStockFields);
    ZeroTinyStockNumbers(*node);
    // Trims and break distances below zero are no values: read as unreadable ones.
    for (double* v : {&node->Tx1, &node->Ty1, &node->Tx2, &node->Ty2, &node->BreakDistance})
      if (*v < 0) *v = 0;
    node->Prev = last;
    node->Next = nullptr;
    if (last)
      last->Next = node;
    else
      head = node;
    last = node;
  }
  return head;
}

namespace {

// The customer list of piece `record`, which ends inside that record's text.
TCustmer_No_Node* ReadCustomers(const TSaveMemo& memo, int& index, TRecordLayoutFault* fault, int record) {
  TCustmer_No_Node* head = nullptr;
  for (;;) {
    if (fault && !fault->broken && !HasNextLine(memo, index))
      NameRecordLayoutFault(fault, record, memo.Count(), "", true);
    if (!NextRecordFollows(memo, index, fault, record)) break;
    if (!RecordFits(memo, index, kCustomerFields.size(), record, fault)) break;
    auto* node = NewCustomerNode();
    ReadRecord(memo, index, static_cast<TCustmer_No&>(*node), kCustomerFields);
    if (node->SourceIndex < 0) {
      delete node;  // the placeholder of a piece without customers
      continue;
    }
    AppendCustomerNode(head, node);
  }
  return head;
}

}  // namespace

TCustmer_No_Node* ReadCustomerListText(const TSaveMemo& memo, int& index) {
  return ReadCustomers(memo, index, nullptr, 0);
}

void ReadPeiceText(const TSaveMemo& memo, int& index, TPeice& target, TRecordLayoutFault* fault, int record) {
  target = TPeice();
  ReadRecord(memo, index, target, kPeiceFields);
  // Grinding and break-apart edges below zero are no values: read as unreadable
  // ones. (Tolerances keep their sign here; the run checks refuse one below zero.)
  for (double* v : {&target.GridL, &target.GridW, &target.BX1, &target.BY1, &target.BX2,
                    &target.BY2})
    if (*v < 0) *v = 0;
  target.Customers = ReadCustomers(memo, index, fault, record);
}

TpeiceNode* ReadPeiceListText(const TSaveMemo& memo, int& index, TRecordLayoutFault* fault) {
  TpeiceNode* head = nullptr;
  TpeiceNode* last = nullptr;
  int place = 0;
  while (NextRecordFollows(memo, index, fault, place)) {
    if (!RecordFits(memo, index, kPeiceFields.size(), ++place, fault)) break;
    TpeiceNode* node = NewPeiceNode();
    ReadPeiceText(memo, index, *node, fault, place);
    node->Prev = last;
    node->Next = nullptr;
    if (last)
      last->Next = node;
    else
      head = node;
    last = node;
  }
  return head;
}

namespace {

// The first field of a record beyond its bound, as "长度 1e+300", or "".
struct TBoundCheck {
  std::string fault;
  void Size(const char* name, double v, TValueKind kind = TValueKind::Size) {
    if (fault.empty() && CheckValue(kind, v) != TValueFault::None)
      fault = std::string(name) + " " + FloatToText(v);
  }
  // A layout size: a size with its grinding. A piece of 600 ground by the
  // most a grinding may be is laid out as 100600, and its record is saved so.
  void Layout(const char* name, double v) {
    if (fault.empty() && !(v >= 0 && v <= kMaxLayoutSizeMm)) fault = std::string(name) + " " + FloatToText(v);
  }
  void Count(const char* name, std::int64_t n) {
    if (fault.empty() && CheckValue(TValueKind::Count, static_cast<double>(n)) != TValueFault::None)
      fault = std::string(name) + " " + std::to_string(n);
  }
};

std::string BoundsMessage(const char* list, int record, const std::string& fault) {
  return std::string("文件中") + list + "的第 " + std::to_string(record) + " 条记录" + fault +
         "，文件不能打开！";
}

// "超出范围（长度 1e+300；尺寸 0 到 100000 mm，数量 0 到 1000000）" of the first bound fault.
std::string BeyondText(const std::string& fault) {
  return "超出范围（" + fault + "；尺寸 0 到 " + FloatToText(kMaxSizeMm) + " mm，数量 0 到 " +
         std::to_string(kMaxCount) + "）";
}

template <class Node, class Fault>
std::string FirstRecordFault(const Node* head, const char* list, Fault fault) {
  int record = 0;
  for (const Node* n = head; n; n = n->Next) {
    ++record;
    if (std::string f = fault(*n); !f.empty()) return BoundsMessage(list, record, f);
  }
  return "";
}

}  // namespace

std::string StockRecordFault(const TBPeice& n) {
  // Trims that take more than the sheet leave no usable size: named as such
  // before the usable size below 0 that follows from them.
  if (std::string trims = SheetTrimsFault(n.SheetLength, n.SheetWidth, n.Tx1, n.Tx2, n.Ty1, n.Ty2);
      !trims.empty())
    return trims;
  TBoundCheck c;
  c.Count("编号", n.No);
  c.Count("数量", n.Quantity);
  c.Count("已用", n.Used);
  c.Size("长度", n.SheetLength);
  c.Size("宽度", n.SheetWidth);
  c.Size("可用长度", n.UsableLength);
  c.Size("可用宽度", n.UsableWidth);
  c.Size("厚度", n.ThickNess);
  c.Size("掰边位", n.BreakDistance);
  for (double t : {n.Tx1, n.Ty1, n.Tx2, n.Ty2}) c.Size("飞边", t);
  c.Size("价格", n.Price, TValueKind::Price);
  return c.fault.empty() ? "" : BeyondText(c.fault);
}

std::string PeiceRecordFault(const TPeice& p) {
  TBoundCheck c;
  c.Count("编号", p.No);
  c.Count("数量", p.Quantity);
  c.Count("块数", std::int64_t{p.Across} * p.Along);
  c.Count("张数", p.SheetCount);
  c.Size("长度", p.Length);
  c.Size("宽度", p.Width);
  c.Layout("排版长度", p.LayoutLength);
  c.Layout("排版宽度", p.LayoutWidth);
  c.Size("厚度", p.Thickness);
  for (double g : {p.GridL, p.GridW}) c.Size("磨边", g);
  for (double w : {p.WarpLPlus, p.WarpWPlus, p.WarpLMinus, p.WarpWMinus})
    c.Size("公差", w, TValueKind::SignedSize);
  for (double b : {p.BX1, p.BY1, p.BX2, p.BY2}) c.Size("掰边", b);
  for (double m : {p.Xmove, p.Ymove}) c.Size("偏移", m, TValueKind::SignedSize);
  for (const TCustmer_No_Node* k = p.Customers; k && c.fault.empty(); k = k->Next) {
    c.Count("每张块数", k->PerSheet);
    c.Count("总块数", k->Total);
  }
  return c.fault.empty() ? "" : BeyondText(c.fault);
}

std::string CheckStockListBounds(const TBigPeiceRecordNode* head) {
  return FirstRecordFault(head, "原材料", [](const TBPeice& n) { return StockRecordFault(n); });
}

std::string CheckPeiceListBounds(const TpeiceNode* head) {
  return FirstRecordFault(head, "订单材料", [](const TPeice& p) { return PeiceRecordFault(p); });
}

void FreePeiceNodesWithCustomers(TpeiceNode*& head) {
  for (TpeiceNode* p = head; p; p = p->Next) FreeCustomerNodes(p->Customers);
  FreePeiceNodes(head);
}

}  // namespace vetrix
