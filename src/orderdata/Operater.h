#pragma once
// The work sheet worker: the work sheet's values and the lists a run is built
// from. This part turns the work sheet's tables (Metal, UsePeice) into the
// stock-sheet list and the piece list, derives the lists of the selected
// sheets and pieces, writes lists back into the tables, and spreads the input
// window's defaults (grinding, tolerances, rotation mode) into the piece rows.
// It also reads and writes the work sheet file (.wst): a header of fourteen
// lines closed by an empty one, then the stock sheets, the pieces and the
// special shapes, each section closed by "#######".
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "optimiser/Data_Define.h"
#include "orderdata/WorkSheetFormat.h"
#include "orderdata/ResultRegister.h"
#include "platform/ValueRules.h"

namespace vetrix {

struct TSession;
class TDataSet;
class TInputWindowLink;
class TUse_Module;
class TXlsxBook;

// The figures of a run that the register's run-figures row keeps (from the
// result statistics); a figure below 0 is stored empty.
struct TResultFigures {
  double P_Area = 0;     // area of the pieces, m²
  double M_Area = 0;     // area of the stock sheets used, m²
  double Percent = 0;    // utilisation
  double S_Percent = 0;  // total utilisation
  double L_Percent = 0;  // utilisation of the last sheet
  double Waste = 0;      // total loss
  int M_Quantity = 0;    // stock sheets of the solution
  double M_Money = 0;    // money of the stock sheets
  double M_Weight = 0;   // weight of the stock sheets
  double O_Time = 0;     // optimisation time (day fraction)
  double C_Time = 0;     // cutting time (day fraction)
  int P_Type = 0;        // piece kinds
  int P_Quantity = 0;    // pieces
};

// The nodes a list writes into the tables: sizes (as the tables hold them) and
// quantity above 0. Others are left out (a merged-away piece has quantity 0).
inline bool StoredPiece(const TPeice& n) {
  return HeldAboveZero(n.Length) && HeldAboveZero(n.Width) && n.Quantity > 0;
}
inline bool StoredSheet(const TBPeice& n) {
  return HeldAboveZero(n.SheetLength) && HeldAboveZero(n.SheetWidth) && n.Quantity > 0;
}

class TOperater : public TResultRegister, public TWorkSheetFormat {
 public:
  // Works on the module's tables and the application's settings; `window` may be null.
  TOperater(TSession& app, TUse_Module& module, TInputWindowLink* window = nullptr);
  ~TOperater() override;
  TOperater(const TOperater&) = delete;
  TOperater& operator=(const TOperater&) = delete;

  // Builds StockList (every given Metal row, table order, kinds numbered) and
  // RunStockList (copies of the selected ones); the first selected sheet gives
  // UsableLength, UsableWidth, Thickness and SheetType.
  void LoadStockList();
  // Builds PieceList (every given UsePeice row) and RunPieceList (copies of the
  // selected ones, RunIndex 0, 1, 2 ...).
  void LoadPieceList();
  // "图形结果": the lists and order values of the work sheet as it stands go
  // to the run driver, which rebuilds its run data without a search and has
  // the result controller reload the work sheet's result file and show it.
  void ShowResults();
  // Writes the list's pieces into the rows in stored order, numbered from 1;
  // the rows left over are emptied to spare rows with the default grinding and
  // tolerances. Rows are appended when the list is longer than the table.
  void StorePieceList(const TpeiceNode* list);
  // Writes the list's sheets into the Metal rows (numbers kept); the rows left
  // over are emptied and unselected.
  void StoreStockList(const TBigPeiceRecordNode* list);
  // Adds up pieces of equal shape and equal size (also turned); the later one
  // gets quantity and sizes 0. Returns the list.
  TpeiceNode* MergeEqualPieces(TpeiceNode* list);
  // "尺寸归类": the piece rows with equal shape and size (also turned) added up
  // and written back, numbered from 1. Only rows of the same selection merge, so
  // no row is lost and the run keeps exactly the selected quantities.
  void GroupEqualSizes();

  // The defaults of a new piece row (the row in edit): the header's default
  // grinding for a plain (not special-shape) row without grinding, and with
  // tolerances on the default tolerances for a row without any. Every way a
  // piece row is made (typed, inserted, pasted, imported from a workbook)
  // takes them from here.
  void FillNewPieceRow(TDataSet& t) const;
  // The default grinding of the header into every plain (not special-shape) row.
  void ApplyDefaultGrinding();
  // The plus / minus tolerance of the settings into every row.
  void ApplyPlusTolerance();
  void ApplyMinusTolerance();
  // Empties the four tolerances of every row.
  void ClearPieceTolerances();
  // Mode 2: the Rotate column becomes editable; modes 0 and 1: read-only, and
  // every row gets Rotate := (mode != 1).
  void ApplyRotationMode();
  // The rotation radio buttons changed (the settings struct holds the mode).
  void RotationModeChanged();
  // The stock-node pool with 100 fresh nodes.
  void MakeStockNodePool();

  // --- the work sheet's tables and register rows ---
  // Empties the tables of a new work sheet: every piece row and sheet row
  // becomes a numbered spare row, the totals go to 0, the stores' selections
  // are cleared, the stock store's filter is switched off.
  void ClearWorkSheetTables();
  // Writes the register row of a saved work sheet: its row found by fullName
  // (or the first row without one) is updated, else a row is appended.
  void RecordHistory(const std::string& fullName, const std::string& folder,
                     const std::string& fileName);
  // Writes the run figures of the work sheet at `path` (only while the run's
  // settings were taken): its row, or the first row without a path, or a new one.
  void RecordResult(const std::string& path, const TResultFigures& figures);
  // The result controller's call: the statistics of the result shown as run figures.
  void RecordResult(const std::string& path, const TResultStatistics& statistics,
                    double optimiseTime, double cuttingTime) override;

  // --- the work sheet file ---
  // Writes the work sheet to `path` (header, stock sheets and pieces rebuilt from
  // the tables, special shapes), sends the tables' pending rows to the database
  // and writes the register row; false with a message text when the file cannot
  // be written.
  bool SaveWorkSheet(const std::string& path, std::string* error);
  // Reads `path` and shows it in the tables (no window needed); false (nothing
  // changed) when it is no work sheet or cannot be read.
  bool OpenWorkSheet(const std::string& path, std::string* error);
  // The lists just read into the tables; the work sheet counts as saved and unmodified.
  void ShowWorkSheet();
  // A new work sheet: empty tables, no special shapes.
  void NewWorkSheet();
  // Appends the fifteen header lines to the line buffer.
  void WriteHeader(const TSheetHeader& header);
  // TWorkSheetFormat: the File commands of the input window.
  bool Write(const std::string& path, const TSheetHeader& header, std::string* error) override;
  bool LeftRowsOut() const override { return rowsLeftOut_; }
  bool Read(const std::string& path, TSheetHeader& header, std::string* error) override;
  void Show() override { ShowWorkSheet(); }
  void Clear() override { NewWorkSheet(); }

  // --- order exchange files (XML) ---
  // "导出" / "XML(&X)": the save dialog, the overwrite question, then WriteXml.
  // False when cancelled or the file could not be written (with a message).
  bool ExportXml();
  // Writes the work sheet (header, stock sheets and pieces as the tables hold
  // them) to `path` as an order exchange file; false with a message text.
  bool WriteXml(const std::string& path, std::string* error);
  // The header values and the two lists, fresh from the settings and the tables.
  void ReadFormForXml();
  // "导入" / "XML(&X)": the open dialog, then ReadXml.
  bool ImportXml();
  // Reads an order exchange file into the header, the lists and the tables.
  // A missing, unreadable or malformed file is reported and changes nothing: false.
  bool ReadXml(const std::string& path);
  // "导入" / "派尔(&P)": the open dialog, then ReadPartnerOrder.
  bool ImportPartnerOrder();
  // Reads a partner order file: its sheets into Metal, its items into UsePeice,
  // the first item's order code and description as name and note. A missing or
  // malformed file, or a sheet or item without its two attributes, is reported
  // and changes nothing: false.
  bool ReadPartnerOrder(const std::string& path);

  // --- Excel workbooks (.xlsx) of the piece table and the two stores ---
  // "导出" / "Excel(&E)": the piece table into a workbook (A1 the work sheet's
  // name, row 2 the headers, one row per table row from row 3), saved under the
  // chosen name and opened for the operator. False when cancelled or not written.
  bool ExportPiecesToExcel();
  // "导入" / "Excel": the open dialog, then ReadPiecesExcel.
  bool ImportPiecesFromExcel();
  // "导入" / "澄远(&H)": the open dialog, then ReadLabelledExcel.
  bool ImportLabelledExcel();
  // The good rows of the first sheet (own column layout, rows 1 to 1000, ending
  // at the eleventh bad row in a row) into empty piece rows, else appended rows.
  // A file that is no readable workbook is reported and changes nothing: false.
  bool ReadPiecesExcel(const std::string& path);
  // The same for a customer's layout: name and note from the labelled cells A2
  // and H2, pieces from row 5 on.
  bool ReadLabelledExcel(const std::string& path);
  // "导出材料" / "导出余料": the store into a workbook (row 1 the headers).
  bool ExportWareHouseToExcel();
  bool ExportRemainsToExcel();
  // "导入材料" / "导入余料": the open dialog, then the reader.
  bool ImportWareHouseFromExcel();
  bool ImportRemainsFromExcel();
  // The good rows of a store sheet appended to the store, unselected, with
  // their area and money computed from the sizes and the price.
  bool ReadWareHouseExcel(const std::string& path);
  bool ReadRemainsExcel(const std::string& path);

  // --- piece rows from the clipboard ---
  // "粘贴" of the order page: TAB-separated lines of the clipboard (a range
  // copied from a spreadsheet) become the order's pieces, one line a piece, in
  // the column layout of the Excel import (length, width, quantity, customer,
  // order number, code, rack, remark, shape; at most 15 fields a line). A line
  // whose length, width or quantity is not above 0 or beyond the program's
  // bounds is left out (a heading line so), and named unless it is the first.
  // The order's rows are replaced only when there is a piece to paste and,
  // if they hold any piece, after the operator agrees. False when nothing changed.
  bool PastePieces();
  // Every piece row emptied, selected and numbered from 1 in stored order; the
  // last piece number becomes the number of rows. Nothing of the piece a row
  // held stays (its rotation aside), so a piece written into the row later
  // carries no code, shape or file of the one before.
  void EmptyPieceRows();

  // --- store rows into the work sheet ---
  // "选用" of the remainder store: every selected remainder row becomes a stock
  // row of the work sheet (the first row without sizes, else a new one); a type
  // or thickness that differs from a filled stock row is asked about, and
  // Cancel ends the copying (rows copied so far stay). A row whose numbers
  // break the value rules stays in the store, named by its number.
  void UseSelectedRemains();
  // "重选" of the common sizes: no row selected.
  void ClearSmallPeiceSelection();
  // "选用" of the common sizes: every selected complete row becomes a piece row
  // (the first row without a complete size, else a new one) with the defaults
  // of a new piece row (FillNewPieceRow).
  void UseSelectedSmallPeices();
  // "合并" of the common sizes, after the question: equal sizes (also turned)
  // added up into one row, renumbered from 1, the rows left over emptied.
  void MergeSmallPeiceRows();
  // Every complete common-size row as a plain piece (no shape), in table order.
  TpeiceNode* LoadSmallPeiceList();
  // Writes a piece list into the common-size rows, numbered from 1, unselected;
  // the rows left over are emptied.
  void StoreSmallPeiceList(const TpeiceNode* list);

  // --- store maintenance of the stock store (WareHouse) and the remainder
  // store (StayMaterial) ---
  // "重选": no row of the store selected; the cursor ends on the first row.
  void ClearWareHouseSelection();
  void ClearRemainSelection();
  // "合并", after the question: rows of the same sheet kind (type, thickness,
  // sizes and trims, also turned) become the first such row with the counts
  // added up; the merged rows stand at the top in table order, the rows left
  // over are emptied (never deleted), then every row's Area and Money are
  // computed again. Cancel changes nothing.
  void MergeWareHouseRows();
  void MergeRemainRows();
  // Every row whose Length, Width and Quantity are filled in and positive as a
  // stock node (from the stock node pool), in table order, numbered from 1.
  TBigPeiceRecordNode* LoadWareHouseNodes();
  TBigPeiceRecordNode* LoadRemainNodes();
  // Writes the nodes with positive sizes and count onto the rows from the first
  // on and empties the rows left over.
  void StoreWareHouseNodes(const TBigPeiceRecordNode* list);
  void StoreRemainNodes(const TBigPeiceRecordNode* list);
  // Area := Length x Width x Quantity / 1e6 and Money := Area x Price on every
  // row (0 for a row without sizes), unrounded; the table ends sorted by No on
  // its first row.
  void RecalcWareHouseRows();
  void RecalcRemainRows();

  // --- checks before a run: each reports a problem (message or question) and
  // puts the cursor on the field to correct; false stops the run ---
  // The selected sheets exist and their trims leave material; every row complete.
  bool CheckStockSheets();
  // Both default grinding values are below the smallest stock side.
  bool CheckGrinding();
  // The break-apart distance is below half the smallest stock side.
  bool CheckBreakEdge();
  // Every selected piece fits a sheet and its grinding is plausible.
  bool CheckOrderPieces();
  // A selected piece row with a length, width or count that is not above 0
  // cannot be run: it is named in a message (and focused) instead of being
  // left out without a word. Rows with none of the three are empty rows.
  bool CheckPieceRowsUsable();
  // The numbers (No) of the piece and sheet rows that hold a value the
  // operator put there (not one a new piece row takes over from the row
  // above) but are no complete row (sizes and quantity above 0): the lists
  // leave them out, so a saved work sheet would lose them.
  std::vector<int> IncompletePieceRows();
  std::vector<int> IncompleteStockRows();
  // The first of those rows (pieces before sheets) under the cursor, its
  // grid's keyboard in its first cell still to be typed.
  void FocusIncompleteRow();
  // 客户归类 and 尺寸归类 build the piece rows anew from the complete ones, so
  // a row begun (or parked with a count of 0) would go: where there is one,
  // it is named under `title`, the keyboard goes to it and true is returned.
  bool BegunPieceRowsStopRegrouping(const char* title);
  // The message naming the first complete piece row, else sheet row, with a
  // typed count or size beyond the program's bounds; "" when there is none.
  // Such a row cannot be written as typed, nor opened again.
  std::string RowBeyondBoundsText();
  // The smart material choice has exactly two sheets to span.
  bool CheckSmartChoice();
  // Smallest length or width of the selected sheets (0 when there is none).
  double MinStockSide() const;
  // True when the piece fits some selected sheet (turned only when it may turn).
  bool PieceFitsStock(const TPeice& piece) const;

  // --- the work sheet's values ---
  std::string WorkSheetName;  // name of the work sheet ("工作单")
  std::string Note;           // its note ("注释")
  double WorkDate = 0;        // production date, days since 1899-12-30 (0: none)
  std::string MachineName;    // the cutting machine the work sheet was saved with
  double BreakDistance = 0;   // smallest break-apart distance, mm (rounded to 0.01)
  std::string SheetType;      // glass type of the work sheet
  double UsableLength = 0;    // usable size of the first selected sheet, mm
  double UsableWidth = 0;
  double Thickness = 0;       // thickness of the first selected sheet
  double DefaultGrid_L = 0;   // default grinding of length and width, mm
  double DefaultGrid_W = 0;
  double WarpPlus = 0;        // default plus and minus tolerance, mm
  double WarpMinus = 0;

  // --- the lists (owned; stock nodes belong to the run's stock-node pool) ---
  TBigPeiceRecordNode* StockList = nullptr;
  TBigPeiceRecordNode* RunStockList = nullptr;
  TpeiceNode* PieceList = nullptr;
  TpeiceNode* RunPieceList = nullptr;

 private:
  void WriteResultFigures(class TDataSet& t, const std::string& path, const TResultFigures& f);
  // Sends the pending rows of the two work-sheet tables to the database.
  void UpdateWorkSheetTables();
  // The store maintenance on one store table; `remainder` marks StayMaterial.
  void ClearStoreSelection(class TDataSet& t);
  void MergeStoreRows(class TDataSet& t, bool remainder, const char* question);
  TBigPeiceRecordNode* LoadStoreNodes(class TDataSet& t, bool remainder);
  void StoreStoreNodes(class TDataSet& t, const TBigPeiceRecordNode* list);
  void RecalcStoreRows(class TDataSet& t);

  // The lists just read become the work sheet's: header into the window first
  // (its change handlers act on the old rows), then the rows, then the totals.
  void TakeImportedOrder(TBigPeiceRecordNode* stock, TpeiceNode* pieces);
  // The Excel exchange: file dialogs, the store sheet, the piece rows.
  struct TExcelPiece;
  std::string AskExcelFile(bool save, const std::string& fileName);
  bool SaveExcel(const TXlsxBook& book, const std::string& path);
  bool ExportStoreToExcel(class TDataSet& t, const std::string& fileName);
  bool ReadStoreExcel(class TDataSet& t, const std::string& path);
  void StoreExcelPieces(const std::vector<TExcelPiece>& rows);

  // Reports a file that could not be loaded; true when it was loaded.
  bool XmlLoaded(const struct TXmlLoadResult& result);
  // Ends an import with what it took and what it left out, by row; an import
  // that took nothing says so instead. Returns `tookAny`.
  bool ReportImport(const char* title, const std::string& taken, const std::string& leftOut,
                    bool tookAny);
  // True when the order holds a piece or stock row with a size or count given.
  bool OrderHoldsRows();

  TSession& app_;
  TUse_Module& module_;
  TInputWindowLink* window_;
  // The records of the file just read that the tables leave out, said once
  // the rows are shown; empty when every record was taken.
  std::string skippedOnOpen_;
  // The last save wrote the work sheet without rows the operator began.
  bool rowsLeftOut_ = false;
  bool ownXmlImported_ = false;  // the open dialog's filter is the own format's from now on
};

// Texts of the order exchange files.
inline constexpr const char* kXmlExportTitle = "Xml数据交换文件...";
inline constexpr const char* kXmlFilter = "数据文件 (*.xml)|*.xml";
inline constexpr const char* kPartnerFilter = "派尔文件(*.xml)|*.xml";
inline constexpr const char* kXmlOpenTitle = "打开文件...";
inline constexpr const char* kXmlMessageTitle = "打开文件";
inline constexpr const char* kXmlMissingText = "要打开的文件不存在！";
inline constexpr const char* kXmlMalformedText = "此文件不是有效的XML文件,不能导入：";
// The production date in the header of the work sheet `path` (day count); 0
// when the file is missing or no work sheet.
double WorkSheetDate(const std::string& path);

inline constexpr const char* kFileOverwriteTitle = "同名文件覆盖确认";
inline constexpr const char* kFileOverwriteText = "文件已存在，是否覆盖？";
inline constexpr const char* kXmlSaveTitle = "保存文件";
// Texts of the clipboard paste.
inline constexpr const char* kPasteTitle = "粘贴尺寸数据";
inline constexpr const char* kPasteReplaceText = "粘贴的尺寸将替换工作单中全部要切割尺寸,继续进行？";
inline constexpr const char* kPasteNothingText = "剪贴板中没有可以粘贴的尺寸数据！";
inline constexpr const char* kPasteTooLargeText = "剪贴板中的数据太多,不能粘贴！";
inline constexpr const char* kPasteSkippedText = "以下行的长度、宽度或数量不正确,没有粘贴：";
// The most text and the most lines a paste takes: as many pieces as an Excel import.
inline constexpr size_t kMaxPasteBytes = 1 << 20;
inline constexpr int kMaxPasteLines = 1000;
// Fields taken from one pasted line; text after the fifteenth is ignored.
inline constexpr int kMaxPasteFields = 15;

// The field of `line` (one row of a spreadsheet's clipboard text) that starts
// at the 1-based position `pos`, up to the next TAB or the line end, into
// `field`; `pos` is left after that TAB (or past the end). A field quoted as
// spreadsheets quote a cell ("a""b<TAB>c") is read as the cell it holds
// (a"b<TAB>c), TABs and line breaks in it included.
void NextTabField(std::string_view line, int& pos, std::string& field);
// The rows of a spreadsheet's clipboard text, each as its text (CR LF, LF or
// CR end a row, the last one's end is no row of its own; a line break inside
// a quoted cell belongs to its cell).
std::vector<std::string_view> ClipboardRows(std::string_view text);

// Texts that end an import.
inline constexpr const char* kImportTitle = "导入数据";
inline constexpr const char* kImportNothingText = "文件中没有可以导入的尺寸数据,工作单没有改变！";
inline constexpr const char* kImportNotStoredText = "导入的数据没有写入数据库,仓库没有改变：";
inline constexpr const char* kPieceListName = "订单材料";
inline constexpr const char* kStockListName = "原材料";
inline constexpr const char* kStoreListName = "库存材料";
// "导入了 7 行订单材料、2 行原材料。" of the lists with rows taken.
std::string ImportTakenText(std::initializer_list<std::pair<int, const char*>> lists);
// "订单材料以下行的数值不正确或超出范围（…）,没有导入：3, 5"; "" for no rows.
std::string ImportLeftOutText(const char* list, const std::vector<int>& rows);
// "订单材料有 2 行的异形没有导入,按矩形导入：3, 5": the rows (or lines, or
// records) that named a special shape whose outline cannot come with them, so
// that they came in as rectangles; "" for no rows. Every door that brings
// pieces says it in these words.
std::string ImportShapeDroppedText(const char* list, const std::vector<int>& rows);
inline constexpr const char* kSmallPeiceListName = "常用尺寸";
inline constexpr const char* kUseSmallPeiceTitle = "选用常用尺寸";
// An import that would replace the order's rows asks first.
inline constexpr const char* kImportReplaceText = "导入的数据将替换工作单中全部要切割尺寸和原材料,继续进行？";
// An XML file with none of the elements its import reads.
inline constexpr const char* kXmlNoOrderText = "此文件中没有可以导入的订单数据,不能导入：";

// Texts of the Excel exchange.
inline constexpr const char* kExcelFilter = "Excel文件(*.xlsx)|*.xlsx;*.XLSX";
// The open dialog also lists Excel 97-2003 workbooks, which the reader takes too.
inline constexpr const char* kExcelOpenFilter = "Excel文件(*.xlsx;*.xls)|*.xlsx;*.XLSX;*.xls;*.XLS";
inline constexpr const char* kExcelErrorTitle = "数据导出错误";
inline constexpr const char* kExcelNotWorkbookText = "请选择EXCEL(.XLS)电子表格文件!";

}  // namespace vetrix
