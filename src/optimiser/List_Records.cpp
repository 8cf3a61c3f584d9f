#include "optimiser/List_Records.h"

#include <array>
#include <cmath>
#include <string>
#include <variant>

#include "platform/Convert.h"
#include "platform/MemoLines.h"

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

template <class R>
void ReadField(const TSaveMemo& memo, int& index, R& r, const TFieldRef<R>& f) {
  const std::string& line = NextMemoLine(memo, index);
  std::visit(
      [&](auto member) {
        auto& v = r.*member;
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, int>)
          v = TextToInt(line);
        else if constexpr (std::is_same_v<V, double>)
          v = TextToFloat(line);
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
// line that ended the list (normally "#######") is consumed.
bool NextRecordFollows(const TSaveMemo& memo, int& index) {
  if (!HasNextLine(memo, index)) return false;
  return NextMemoLine(memo, index) == kRecordMarker;
}

// Values this close to zero are written as 0 (and kept as 0).
constexpr double kStockZero = 0.0001;

}  // namespace

void WriteStockListText(TSaveMemo& memo, TBigPeiceRecordNode* head) {
  for (TBigPeiceRecordNode* p = head; p; p = p->Next) {
    for (const auto& f : kStockFields)
      if (auto m = std::get_if<double TBPeice::*>(&f)) {
        double& v = p->**m;
        if (std::fabs(v) <= kStockZero) v = 0;
      }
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

TBigPeiceRecordNode* ReadStockListText(const TSaveMemo& memo, int& index, TStockNodePool& pool) {
  TBigPeiceRecordNode* head = nullptr;
  TBigPeiceRecordNode* last = nullptr;
  while (NextRecordFollows(memo, index)) {
    TBigPeiceRecordNode* node = NewStockNode(pool);
    ClearStockNode(node);  // pooled nodes keep their old contents; Left and SheetValue stay 0
    ReadRecord(memo, index, static_cast<TBPeice&>(*node), kStockFields);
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

TCustmer_No_Node* ReadCustomerListText(const TSaveMemo& memo, int& index) {
  TCustmer_No_Node* head = nullptr;
  while (NextRecordFollows(memo, index)) {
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

void ReadPeiceText(const TSaveMemo& memo, int& index, TPeice& target) {
  target = TPeice();
  ReadRecord(memo, index, target, kPeiceFields);
  target.Customers = ReadCustomerListText(memo, index);
}

TpeiceNode* ReadPeiceListText(const TSaveMemo& memo, int& index) {
  TpeiceNode* head = nullptr;
  TpeiceNode* last = nullptr;
  while (NextRecordFollows(memo, index)) {
    TpeiceNode* node = NewPeiceNode();
    ReadPeiceText(memo, index, *node);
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

void FreePeiceNodesWithCustomers(TpeiceNode*& head) {
  for (TpeiceNode* p = head; p; p = p->Next) FreeCustomerNodes(p->Customers);
  FreePeiceNodes(head);
}

}  // namespace vetrix
