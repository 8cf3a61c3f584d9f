#pragma once
// Booking a result against the stores: the sheets the solution on show uses are
// subtracted from the stock store (WareHouse) and the remainder store
// (StayMaterial), and the reusable offcuts of its sheets are added to the
// remainder store. The booking register (orderdata/BookingRegister.h) keeps
// what each booking of a result took and whether its offcuts were stored,
// known by the result itself (what it holds, wherever its file lies), so that
// no copy of a result is booked or stored twice unnoticed; the work sheet's
// register row shows that its result was deducted (M_Dec).
#include <functional>
#include <string>
#include <vector>

#include "optimiser/Data_Define.h"
#include "orderdata/BookingRegister.h"

namespace vetrix {

struct TSession;
struct TBigpeiceLink;
class TDataSet;
class TGraph_Control;
class TUse_Module;

// Why the sheets of a stock kind were not (all) deducted.
enum class TShortfallReason {
  Short,       // the matching rows hold fewer sheets than were used
  NoRow,       // no row holds the kind (type, maker, thickness, size and trims)
  EmptyStore,  // the store holds no sheet at all
};

// A stock kind of the solution that the store could not cover in full.
struct TStockShortfall {
  bool FromRemainder = false;  // the remainder store (else the stock store)
  TShortfallReason Reason = TShortfallReason::Short;
  std::string Type;            // glass type
  std::string Factory;         // maker
  double ThickNess = 0;        // thickness, mm
  double Length = 0, Width = 0;  // sheet size, mm
  int Missing = 0;             // sheets that were not deducted
  // The kind's trims where the store holds another lot of its glass and size
  // with other trims (a short kind only); empty otherwise.
  std::string Trims;
};

class TStock_Deduction {
 public:
  TStock_Deduction(TSession& app, TGraph_Control& control);

  // The result window's command 材料仓库减数: says so when no solution is on
  // show; asks first; when the result on show (from whatever file) was
  // booked before, asks again: after a booking that could not take every
  // sheet, whether to take only the sheets still missing, and only when that
  // is declined whether to take all of them again; when another result of
  // the same order content (ContentIdentity) was booked, asks after naming
  // when and what it took; reads the register again in the booking's write
  // transaction and asks again when another program booked meanwhile;
  // deducts from both stores, taking from what they hold at that moment,
  // records the booking and marks the register row when a store row changed,
  // and reports the sheets the stores could not cover and why.
  // True when the booking was written (even if it changed nothing).
  bool DeductCommand();
  // The entries of the list with a use count from the stock store / from the
  // remainder store are subtracted from the matching rows of that store.
  void DeductWarehouseStock(TBigPeiceRecordNode* list);
  void DeductRemainderStock(TBigPeiceRecordNode* list);
  // What the last deductions could not cover (cleared by DeductCommand).
  std::vector<TStockShortfall> Shortfalls;
  // A store row's count changed in the last deductions (cleared by DeductCommand).
  bool StoreChanged = false;

  // The register row of a work sheet says its result was deducted.
  bool AlreadyDeducted(const std::string& workSheet);
  // The identity of the result and solution on show in the booking register:
  // a digest of its header, the order's stock and pieces as entered and the
  // sheet patterns of the layout on show.
  std::string ResultIdentity() const;
  // The identity of the cutting the result on show was made for: a digest
  // of the order's pieces and stock kinds as entered, the same for every
  // run, layout, file and name of that order, and different for any order
  // of other pieces or stock.
  std::string ContentIdentity() const;
  // The work sheet a booking of the result on show is recorded under: the
  // run's, or after Open the one the opened result is known to belong to
  // (empty when none is known: no work sheet is named after the result file).
  std::string BookingWorkSheet() const;
  // Sets M_Dec on the work sheet's register row (a row is added when the
  // register has none).
  void MarkDeducted(const std::string& workSheet);

  // Stores the offcuts of the solution on show as remainders (TRemainMin,
  // mode 0), as one transaction: a write the database refuses leaves the store
  // as it was and is told once. When the result's offcuts were stored before,
  // asks first; when those of another result of the same order content were,
  // asks after naming when and how many; reads the register again in the
  // write transaction and asks again when another program stored meanwhile;
  // the register records the storing.
  void StoreRemainders();
  // The offcuts of every sheet group in list order, each counted for the
  // group's identical sheets and carrying the group's stock kind in RunIndex.
  TpeiceNode* CollectOffcuts(TBigpeiceLink* list);
  static void SetOffcutCounts(TpeiceNode* list, int count);
  // A remainder node (larger side first) for every offcut that reaches the
  // store minimums either way round; the list runs from the last offcut to the
  // first. Nodes from the stock node pool; RunIndex is the offcut's stock kind.
  TBigPeiceRecordNode* CollectRemainders(const TpeiceNode* offcuts);
  // Numbers the remainders and gives each the type, maker, thickness and price
  // of its own stock kind, and the storage position.
  void RemainderDefaults(TBigPeiceRecordNode* list);
  // Adds the remainder's count to the matching remainder store row, or appends one.
  void AddRemainderRow(const TBPeice& remainder);

  // The remainder exports of the export side, run by TRemainMin in modes 1
  // and 2 once the minimums are taken; empty until that side sets them.
  std::function<void()> ExportRemainderXml;
  std::function<void()> ExportRemainderXls;

 private:
  // `wants`, when given, holds the sheets to take of each entry (by its
  // place in the list) instead of its use count; what was taken of each entry
  // is added to taken_.
  void Deduct(TDataSet& table, TBigPeiceRecordNode* list, bool fromRemainder,
              const std::vector<int>* wants = nullptr);
  void ReportShortfalls();
  void ReportWriteFailure(const TDataSet& table);

  TSession& app_;
  TGraph_Control& control_;
  bool gatherFailure_ = false;  // a write failure is kept for one message at the end
  std::string firstFailure_;    // the first write failure while gathering
  std::vector<int> taken_;      // sheets taken of each entry of the list by the last deductions
};

// Texts of the stock deduction.
inline constexpr const char* kDeductTitle = "方案采用材料库减数";
inline constexpr const char* kDeductQuestion = "从材料库中减去此方案使用的材料数量,继续进行？";
inline constexpr const char* kDeductAgainQuestion = "此工作单的优化结果已经从材料库中减过数,再减一次？";
// After a booking that could not take every sheet: take the `missing` ones
// still missing (yes), ask about all again (no), or nothing (cancel).
std::string DeductMissingQuestion(int missing);
// Asked before all `sheets` sheets of a booked result are taken again.
std::string DeductWholeAgainQuestion(int sheets);
// Asked before a result is booked of whose order content another result was
// booked: when and what that one took. Booked under the work sheet
// `workSheet` (the one this booking is made for), it is "this work sheet's
// other result"; otherwise each line names the work sheet and order it was
// booked for.
std::string DeductOtherRunQuestion(const std::vector<TEarlierBooking>& earlier, const std::string& workSheet);
// The same before the offcuts are stored: when and how many were stored.
std::string RemaindersOtherRunQuestion(const std::vector<TEarlierBooking>& earlier, const std::string& workSheet);
// "材料仓库 白玻 甲 5mm 2440x1830": the store, type, maker, thickness and size of a kind.
std::string StockKindText(bool fromRemainder, const std::string& type, const std::string& factory,
                          double thickness, double length, double width);
inline constexpr const char* kDeductNotStoredText = "数据无法写入数据库,材料库存没有改动：";
inline constexpr const char* kDeductShortText = "以下材料库存数量不够,未能全部减数：";
inline constexpr const char* kDeductNoRowText =
    "以下材料在仓库中没有类型、厂家、厚度、尺寸和修边都相同的材料,没有减数：";
inline constexpr const char* kDeductEmptyStoreText = "仓库中没有任何材料,以下材料没有减数：";
inline constexpr const char* kDeductNothingText = "材料库存没有改动,工作单没有记为已减数。";
inline constexpr const char* kDeductNoDatabaseText = "材料库无法打开,没有减数。";
inline constexpr const char* kDeductNoResultText = "没有优化方案,没有减数。";
// Texts of storing the remainders (余料入库), worded as the deduction's.
inline constexpr const char* kStoreRemaindersTitle = "余料入库";
inline constexpr const char* kRemaindersNotStoredText = "数据无法写入数据库,余料仓库没有改动：";
inline constexpr const char* kRemaindersAgainQuestion = "此工作单的优化结果的余料已经入库过,再入库一次？";
inline constexpr const char* kStockStoreName = "材料仓库";
inline constexpr const char* kRemainStoreName = "余料仓库";

}  // namespace vetrix
