// Excel workbooks of the order side: the piece table and the two stores
// exported as .xlsx files and read back from the first sheet of a workbook.
// A workbook is read whole before anything changes, so one that cannot be
// read leaves the tables as they were; imported pieces fill empty piece rows
// or are appended, and store rows are always appended. Piece rows copied from
// a spreadsheet and pasted from the clipboard take the same column layout.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string_view>

#include "orderdata/InputWindowLink.h"
#include "orderdata/Operater.h"
#include "orderdata/Session.h"
#include "orderdata/Use_Module.h"
#include "orderdata/WorkSheetCommands.h"
#include "platform/Convert.h"
#include "platform/DataSet.h"
#include "platform/Database.h"
#include "platform/Limits.h"
#include "platform/NumberText.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "platform/ValueRules.h"
#include "platform/XlsxReader.h"
#include "platform/XlsxWriter.h"

namespace vetrix {

namespace {

bool GoodRow(double length, double width, int quantity) { return length > 0 && width > 0 && quantity > 0; }

// The value of a labelled header cell: the text after the first ":" or, when
// there is none, after the first full-width "："; a text with neither colon is
// the value itself.
std::string LabelValue(const std::string& cell) {
  size_t at = cell.find(':');
  if (at != std::string::npos) return cell.substr(at + 1);
  constexpr std::string_view kWideColon = "：";
  at = cell.find(kWideColon);
  if (at != std::string::npos) return cell.substr(at + kWideColon.size());
  return cell;
}

// A number column of an import sheet: the field it fills and its column.
struct TNumberColumn {
  const char* Field;
  int Column;
};

// The numbers of a good sheet row, in the order of its columns.
using TSheetRowNumbers = std::vector<double>;

// The rows an import leaves out: those whose numbers break the value rules,
// and those with a formula that the file holds without its result.
struct TLeftOutRows {
  std::vector<int> Faulty;
  std::vector<int> NoResult;
};

// A count as the spreadsheet shows its cell, to 15 significant digits: a
// formula's 0.57 * 100 is held as 56.99999999999999, shown and meant as 57.
// Other numbers keep every digit the cell holds.
std::string CountCellText(std::string text) {
  double v = 0;
  if (TryTextToFloat(text, v) && std::isfinite(v)) return FloatToText(v);
  return text;
}

// Walks the rows from `first` to the sheet's last one. A row whose number
// columns all follow the value rules goes to `good`; any other is left out,
// except blank rows (nothing in the first three columns: length, width,
// quantity) and headings (rows before the first good one without a number in
// those three). A row with a formula without its result in any column the
// import reads (`columns` or `textColumns`) is left out as such.
template <class F>
void WalkRows(const TXlsxSheet& sheet, int first, const std::vector<TNumberColumn>& columns,
              const std::vector<int>& textColumns, TLeftOutRows& leftOut, F good) {
  TSheetRowNumbers values(columns.size());
  bool anyGood = false;
  for (int row = first; row <= sheet.LastRow(); ++row) {
    bool blank = true, numberInKeys = false, ok = true, unknown = false;
    for (int column : textColumns)
      if (sheet.NoResult(row, column)) unknown = true;
    for (size_t i = 0; i < columns.size(); ++i) {
      const TNumberColumn& c = columns[i];
      const TValueRule& rule = *FieldValueRule(c.Field);
      const std::string text = rule.Kind == TValueKind::Count ? CountCellText(sheet.Text(row, c.Column))
                                                              : sheet.Text(row, c.Column);
      const bool key = i < 3;
      if (sheet.NoResult(row, c.Column)) {
        unknown = true;
        if (key) blank = false;
        continue;
      }
      if (key && !text.empty()) blank = false;
      const TValueFault fault = sheet.IsDate(row, c.Column)
                                    ? TValueFault::Date
                                    : ReadFieldValue(rule, text, values[i]);
      if (key && fault != TValueFault::NotNumber && fault != TValueFault::Empty) numberInKeys = true;
      if (fault != TValueFault::None) ok = false;
    }
    if (unknown) {
      if (!blank) leftOut.NoResult.push_back(row);
    } else if (ok) {
      anyGood = true;
      good(row, values);
    } else if (!blank && (anyGood || numberInKeys)) {
      leftOut.Faulty.push_back(row);
    }
  }
}

// The message lines of the rows an import left out.
std::string LeftOutText(const char* list, const TLeftOutRows& rows) {
  std::string text = ImportLeftOutText(list, rows.Faulty);
  for (size_t i = 0; i < rows.NoResult.size(); ++i) {
    text += text.empty() ? "" : "\n";
    if (i == 20) {
      text += "...";
      break;
    }
    text += "第 " + std::to_string(rows.NoResult[i]) + " 行：公式没有计算结果";
  }
  return text;
}

// A piece row that an import may fill: its length, width or quantity is empty.
bool EmptySize(const TDataSet& t) {
  for (const char* f : {"Length", "Width", "Quantity"})
    if (t.AsString(f).empty()) return true;
  return false;
}

std::filesystem::path Utf8Path(const std::string& s) {
  return std::filesystem::path(std::u8string(s.begin(), s.end()));
}

// A field's value into its cell: a number as a number cell, so that a
// spreadsheet adds it up, anything else as the text it is. The imports read
// both kinds of cell.
void FieldCell(TXlsxBook& book, int row, int column, const std::string& text) {
  double value = 0;
  if (TryTextToFloat(text, value))
    book.Number(row, column, value);
  else
    book.Text(row, column, text);
}

constexpr const char* kPieceHeaders[] = {"长度", "宽度", "数量", "客户名称", "订单号",
                                         "代码", "铁架号", "备注", "异形", "面积"};
// Text fields of columns D to I of the own piece layout.
constexpr const char* kPieceTextFields[] = {"Custmer", "OrderCode", "Code", "Hob", "Remark", "Shape"};

// A text of an imported piece as the order takes it. The shape text marks the
// special shape a piece is cut as, and a row or line carries no shape record:
// the piece comes in as a rectangle, its shape text empty, as every door that
// brings pieces without their shapes takes them; `dropped` is set when a shape
// name was given, so that the row is named to the operator.
std::string ImportedText(std::string_view field, std::string text, bool& dropped) {
  if (field != "Shape") return text;
  if (text.find_first_not_of(" \t\r\n") != std::string::npos) dropped = true;
  return std::string();
}

// The store sheet's header row.
constexpr const char* kStoreHeaders[] = {"Length", "Width",    "Quantity", "Type",   "ThickNess",
                                         "Factory", "Position", "Price",    "Area",   "Money",
                                         "修边X1",  "修边Y1",   "修边X2",   "修边Y2"};
constexpr const char* kStoreTrimFields[] = {"TX1", "TY1", "TX2", "TY2"};  // columns K to N

}  // namespace

// ---------------------------------------------------------------- files

std::string TOperater::AskExcelFile(bool save, const std::string& fileName) {
  FileDialogRequest request;
  request.title = save ? kXmlSaveTitle : kXmlOpenTitle;
  request.filter = save ? kExcelFilter : kExcelOpenFilter;
  request.filterIndex = 1;
  request.initialFolder = app_.WorkSheet.WorkFolder;
  request.fileName = fileName;
  request.defaultExt = "xlsx";
  Services& s = *app_.services;
  const std::optional<std::string> name = save ? ChooseSaveFile(s, request) : s.OpenFileName(request);
  return name.value_or(std::string());
}

bool TOperater::SaveExcel(const TXlsxBook& book, const std::string& path) {
  std::string error;
  if (!book.Save(path, &error)) {
    app_.services->MessageBox(kExcelErrorTitle, error);
    return false;
  }
  // The workbook is shown in the desktop's spreadsheet program for the operator.
  app_.services->ShellOpen(path);
  return true;
}

namespace {

// The first sheet of a workbook; a file that is none is reported.
std::optional<TXlsxSheet> ReadSheet(Services& services, const std::string& path) {
  TXlsxReadResult r = ReadXlsxFirstSheet(Utf8Path(path));
  if (r.Status != TXlsxStatus::Ok) {
    services.MessageBox("", std::string(kExcelNotWorkbookText) + "\n" + r.Message);
    return std::nullopt;
  }
  return std::move(r.Sheet);
}

}  // namespace

// ---------------------------------------------------------------- pieces

bool TOperater::ExportPiecesToExcel() {
  const std::string name = app_.SheetHeader.SheetName;
  const std::string path = AskExcelFile(true, FileNameProposal(name + ".xlsx"));
  if (path.empty()) return false;
  TXlsxBook book;
  book.Text(1, 1, name);
  int c = 1;
  for (const char* h : kPieceHeaders) book.Text(2, c++, h);
  TDataSet& t = module_.ADOUsePeiceTable;
  {
    TControlsGuard quiet(t);
    int row = 3;
    for (t.First(); !t.Eof(); t.Next(), ++row) {
      const std::string l = t.AsString("Length"), w = t.AsString("Width"), q = t.AsString("Quantity");
      FieldCell(book, row, 1, l);
      FieldCell(book, row, 2, w);
      FieldCell(book, row, 3, q);
      const double length = TextToFloat(l), width = TextToFloat(w);
      const int quantity = TextToInt(q);
      if (!GoodRow(length, width, quantity)) continue;
      c = 4;
      for (const char* f : kPieceTextFields) book.Text(row, c++, t.AsString(f));
      book.Number(row, 10, length * width * quantity / 1000000.0);
    }
    t.First();
  }
  return SaveExcel(book, path);
}

bool TOperater::ImportPiecesFromExcel() {
  const std::string path = AskExcelFile(false, "");
  return !path.empty() && ReadPiecesExcel(path);
}

bool TOperater::ImportLabelledExcel() {
  const std::string path = AskExcelFile(false, "");
  return !path.empty() && ReadLabelledExcel(path);
}

// One good sheet row of an import into the piece table.
struct TOperater::TExcelPiece {
  double Length = 0, Width = 0;
  int Quantity = 0;
  std::vector<std::pair<const char*, std::string>> Texts;  // the text fields the layout names
};

void TOperater::StoreExcelPieces(const std::vector<TExcelPiece>& rows) {
  TDataSet& t = module_.ADOUsePeiceTable;
  {
    TControlsGuard quiet(t);
    TAppendBatch batch(module_, t);
    t.SetSort("");
    // Room for every good row at once (and ten spare rows), so the filling
    // pass seldom appends one by one.
    const int good = static_cast<int>(rows.size());
    if (good > t.RecordCount()) {
      const int add = good - t.RecordCount() + 10;
      t.Last();
      for (int i = 0; i < add; ++i) {
        t.Append();
        t.Post();
        // A spare row is a new row of the order: it holds the defaults when
        // the operator types into it later.
        if (t.Edit()) {
          FillNewPieceRow(t);
          if (!t.Modified() || !t.Post()) t.Cancel();
        }
      }
    }
    // The rows are filled in table order: the search for the next empty row
    // goes on from the row just filled.
    t.First();
    for (const TExcelPiece& p : rows) {
      while (!t.Eof() && !EmptySize(t)) t.Next();
      if (t.Eof()) {
        t.Last();
        t.Append();  // the new row is numbered and posted at once
      }
      t.Edit();
      t.SetFloat("Length", p.Length);
      t.SetFloat("Width", p.Width);
      t.SetInteger("Quantity", p.Quantity);
      for (const auto& [field, text] : p.Texts) t.SetString(field, text);
      FillNewPieceRow(t);
      if (!t.Post()) t.Cancel();
      t.Next();
    }
    t.SetSort("No");
    t.First();
  }
  app_.OrderImported = true;
  app_.PeiceTableReady = true;
  module_.UpdateOrderTotals();
}

namespace {
const std::vector<TNumberColumn> kPieceColumns = {{"Length", 1}, {"Width", 2}, {"Quantity", 3}};
const std::vector<TNumberColumn> kLabelledColumns = {{"Length", 4}, {"Width", 5}, {"Quantity", 8}};
}  // namespace

bool TOperater::ReportImport(const char* title, const std::string& taken,
                             const std::string& leftOut, bool tookAny) {
  std::string text = tookAny ? taken : kImportNothingText;
  if (!leftOut.empty()) text += "\n" + leftOut;
  app_.services->MessageBox(title, text);
  return tookAny;
}

bool TOperater::ReadPiecesExcel(const std::string& path) {
  const std::optional<TXlsxSheet> sheet = ReadSheet(*app_.services, path);
  if (!sheet) return false;
  std::vector<TExcelPiece> rows;
  TLeftOutRows leftOut;
  std::vector<int> shapeDropped;
  WalkRows(*sheet, 1, kPieceColumns, {4, 5, 6, 7, 8, 9}, leftOut, [&](int row, const TSheetRowNumbers& v) {
    TExcelPiece p{v[0], v[1], static_cast<int>(v[2]), {}};
    int c = 4;
    bool dropped = false;
    for (const char* f : kPieceTextFields) p.Texts.emplace_back(f, ImportedText(f, sheet->Text(row, c++), dropped));
    if (dropped) shapeDropped.push_back(row);
    rows.push_back(std::move(p));
  });
  if (!rows.empty()) StoreExcelPieces(rows);
  std::string notes = LeftOutText(kPieceListName, leftOut);
  if (!rows.empty() && !shapeDropped.empty())
    notes += (notes.empty() ? "" : "\n") + ImportShapeDroppedText(kPieceListName, shapeDropped);
  return ReportImport(kImportTitle, ImportTakenText({{static_cast<int>(rows.size()), kPieceListName}}), notes,
                      !rows.empty());
}

bool TOperater::ReadLabelledExcel(const std::string& path) {
  const std::optional<TXlsxSheet> sheet = ReadSheet(*app_.services, path);
  if (!sheet) return false;
  const std::string name = OrderText(LabelValue(sheet->Text(2, 1)));
  const std::string note = OrderText(LabelValue(sheet->Text(2, 8)));
  std::vector<TExcelPiece> rows;
  TLeftOutRows leftOut;
  WalkRows(*sheet, 5, kLabelledColumns, {2, 3, 9, 12}, leftOut, [&](int row, const TSheetRowNumbers& v) {
    rows.push_back({v[0], v[1], static_cast<int>(v[2]),
                    {{"Custmer", sheet->Text(row, 2)}, {"Code", sheet->Text(row, 3)},
                     {"Remark", sheet->Text(row, 9)}, {"ErpCode", sheet->Text(row, 12)},
                     {"Hob", ""}, {"Shape", ""}}});
  });
  // A workbook without a piece changes nothing, its name and note included.
  if (!rows.empty()) {
    StoreExcelPieces(rows);
    WorkSheetName = name;
    Note = note;
    app_.SheetHeader.SheetName = name;
    app_.SheetHeader.SheetNote = note;
    if (window_ != nullptr) window_->ShowSheetHeader();
  }
  return ReportImport(kImportTitle, ImportTakenText({{static_cast<int>(rows.size()), kPieceListName}}),
                      LeftOutText(kPieceListName, leftOut), !rows.empty());
}

// ---------------------------------------------------------------- clipboard

namespace {

bool EndsCell(std::string_view text, size_t i) {
  return i == text.size() || text[i] == '\t' || text[i] == '\r' || text[i] == '\n';
}

// Where the cell of `text` that starts at `start` ends when it is quoted as a
// spreadsheet writes a cell holding a TAB, a line break or a quote: from a
// quote up to the lone quote that closes it ("" inside stands for one quote),
// which a TAB, a line end or the end of the text follows. npos when the cell
// is not quoted so (no quote first, or none closing it there): it is then
// taken as it stands, up to the next TAB or line end.
size_t QuotedCellEnd(std::string_view text, size_t start) {
  if (start >= text.size() || text[start] != '"') return std::string_view::npos;
  for (size_t i = start + 1; i < text.size(); ++i) {
    if (text[i] != '"') continue;
    if (i + 1 < text.size() && text[i + 1] == '"') {
      ++i;
      continue;
    }
    return EndsCell(text, i + 1) ? i + 1 : std::string_view::npos;
  }
  return std::string_view::npos;
}

// The cell of `text` that starts at `start`, into `cell` when given; returns
// where it ends (at the TAB or line end after it, or the end of the text).
size_t ReadCell(std::string_view text, size_t start, std::string* cell) {
  if (cell) cell->clear();
  if (const size_t end = QuotedCellEnd(text, start); end != std::string_view::npos) {
    if (cell)
      for (size_t i = start + 1; i + 1 < end; ++i) {
        *cell += text[i];
        if (text[i] == '"') ++i;  // the second quote of a doubled one
      }
    return end;
  }
  size_t i = start;
  while (!EndsCell(text, i)) ++i;
  if (cell) cell->assign(text.substr(start, i - start));
  return i;
}

}  // namespace

void NextTabField(std::string_view line, int& pos, std::string& field) {
  const size_t end = ReadCell(line, pos > 1 ? static_cast<size_t>(pos - 1) : 0, &field);
  pos = static_cast<int>(end) + 2;
}

std::vector<std::string_view> ClipboardRows(std::string_view text) {
  std::vector<std::string_view> rows;
  size_t start = 0;
  for (size_t i = 0; i < text.size();) {
    i = ReadCell(text, i, nullptr);
    if (i == text.size()) break;
    if (text[i] == '\t') {
      ++i;
      continue;
    }
    rows.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = ++i;
  }
  if (start < text.size()) rows.push_back(text.substr(start));
  return rows;
}

namespace {

// The line numbers of a message: the first twenty, then "...".
std::string LineList(const std::vector<int>& numbers) {
  std::string s;
  for (size_t i = 0; i < numbers.size() && i < 20; ++i) s += (i ? ", " : "") + std::to_string(numbers[i]);
  if (numbers.size() > 20) s += ", ...";
  return s;
}

}  // namespace

std::string ImportTakenText(std::initializer_list<std::pair<int, const char*>> lists) {
  std::string s;
  for (const auto& [rows, list] : lists) {
    if (rows == 0) continue;
    s += (s.empty() ? "导入了 " : "、") + std::to_string(rows) + " 行" + list;
  }
  if (s.empty() && lists.size() > 0) s = std::string("导入了 0 行") + lists.begin()->second;
  return s + "。";
}

std::string ImportShapeDroppedText(const char* list, const std::vector<int>& rows) {
  if (rows.empty()) return "";
  return std::string(list) + "有 " + std::to_string(rows.size()) + " 行的异形没有导入,按矩形导入：" + LineList(rows);
}

std::string ImportLeftOutText(const char* list, const std::vector<int>& rows) {
  if (rows.empty()) return "";
  return std::string(list) + "以下行的数值不正确或超出范围" + ValueBoundsText() + ",没有导入：" +
         LineList(rows);
}

bool TOperater::PastePieces() {
  Services& services = *app_.services;
  // Bytes that are not UTF-8 become U+FFFD here, so that what is pasted is
  // what a save writes and what the file gives back.
  const std::string text = ValidUtf8(services.ClipboardText());
  if (text.size() > kMaxPasteBytes) {
    services.MessageBox(kPasteTitle, kPasteTooLargeText);
    return false;
  }
  // The text is read as spreadsheets write a copied range: a row per line, a
  // cell holding a TAB, a line break or a quote quoted, so a row is named by
  // its place in the range. A range may or may not start with its heading
  // row: every row is read, and a heading is left out as a row without sizes.
  // Only rows after the first are worth naming when they are left out.
  std::vector<TExcelPiece> rows;
  std::vector<int> skipped, shapeDropped;
  const std::vector<std::string_view> lines = ClipboardRows(text);
  std::vector<std::string> fields;
  std::string field;
  for (size_t l = 0; l < lines.size(); ++l) {
    const std::string_view line = lines[l];
    if (line.empty()) continue;
    fields.clear();
    const int n = static_cast<int>(line.size());
    for (int pos = 1; static_cast<int>(fields.size()) < kMaxPasteFields && pos <= n;) {
      NextTabField(line, pos, field);
      fields.push_back(field);
    }
    fields.resize(kMaxPasteFields);
    double values[3] = {0, 0, 0};
    bool good = true;
    for (int i = 0; i < 3; ++i)
      good = good && ReadFieldValue(*FieldValueRule(kPieceColumns[i].Field), fields[i], values[i]) ==
                         TValueFault::None;
    if (!good) {
      if (l > 0) skipped.push_back(static_cast<int>(l) + 1);
      continue;
    }
    const double length = values[0], width = values[1];
    const int quantity = static_cast<int>(values[2]);
    if (static_cast<int>(rows.size()) == kMaxPasteLines) {
      services.MessageBox(kPasteTitle, kPasteTooLargeText);
      return false;
    }
    TExcelPiece p{length, width, quantity, {}};
    int c = 3;
    bool dropped = false;
    for (const char* f : kPieceTextFields) p.Texts.emplace_back(f, ImportedText(f, fields[c++], dropped));
    if (dropped) shapeDropped.push_back(static_cast<int>(l) + 1);
    rows.push_back(std::move(p));
  }
  if (rows.empty()) {
    services.MessageBox(kPasteTitle, kPasteNothingText);
    return false;
  }
  // The pasted pieces replace the order's: the operator agrees first when
  // there is an order to lose.
  TDataSet& t = module_.ADOUsePeiceTable;
  bool holdsPieces = false;
  {
    TControlsGuard quiet(t);
    const TBookmark at = t.GetBookmark();
    for (t.First(); !t.Eof() && !holdsPieces; t.Next())
      holdsPieces = !t.IsNull("Length") || !t.IsNull("Width") || !t.IsNull("Quantity");
    t.GotoBookmark(at);
  }
  if (holdsPieces && !services.Question(kPasteTitle, kPasteReplaceText)) return false;
  app_.OrderImported = false;
  EmptyPieceRows();
  StoreExcelPieces(rows);
  module_.RefreshOrderTotals();
  std::string notes = skipped.empty() ? std::string() : kPasteSkippedText + LineList(skipped);
  if (!shapeDropped.empty())
    notes += (notes.empty() ? "" : "\n") + ImportShapeDroppedText(kPieceListName, shapeDropped);
  if (!notes.empty()) services.MessageBox(kPasteTitle, notes);
  return true;
}

// ---------------------------------------------------------------- stores

bool TOperater::ExportWareHouseToExcel() { return ExportStoreToExcel(module_.ADOWareHouseTable, "材料仓库.xlsx"); }
bool TOperater::ExportRemainsToExcel() { return ExportStoreToExcel(module_.ADORemainTable, "余料仓库.xlsx"); }

bool TOperater::ImportWareHouseFromExcel() {
  const std::string path = AskExcelFile(false, "");
  return !path.empty() && ReadWareHouseExcel(path);
}
bool TOperater::ImportRemainsFromExcel() {
  const std::string path = AskExcelFile(false, "");
  return !path.empty() && ReadRemainsExcel(path);
}
bool TOperater::ReadWareHouseExcel(const std::string& path) { return ReadStoreExcel(module_.ADOWareHouseTable, path); }
bool TOperater::ReadRemainsExcel(const std::string& path) { return ReadStoreExcel(module_.ADORemainTable, path); }

bool TOperater::ExportStoreToExcel(TDataSet& t, const std::string& fileName) {
  const std::string path = AskExcelFile(true, fileName);
  if (path.empty()) return false;
  TXlsxBook book;
  int c = 1;
  for (const char* h : kStoreHeaders) book.Text(1, c++, h);
  {
    TControlsGuard quiet(t);
    int row = 2;
    for (t.First(); !t.Eof(); t.Next(), ++row) {
      const std::string l = t.AsString("Length"), w = t.AsString("Width"), q = t.AsString("Quantity");
      FieldCell(book, row, 1, l);
      FieldCell(book, row, 2, w);
      FieldCell(book, row, 3, q);
      const double length = TextToFloat(l), width = TextToFloat(w);
      const int quantity = TextToInt(q);
      if (!GoodRow(length, width, quantity)) continue;
      const double area = length * width * quantity / 1000000.0;
      book.Text(row, 4, t.AsString("Type"));
      FieldCell(book, row, 5, t.AsString("ThickNess"));
      book.Text(row, 6, t.AsString("Factory"));
      book.Text(row, 7, t.AsString("Position"));
      FieldCell(book, row, 8, t.AsString("Price"));
      book.Number(row, 9, area);
      book.Number(row, 10, area * TextToFloat(t.AsString("Price")));
      c = 11;
      for (const char* f : kStoreTrimFields) FieldCell(book, row, c++, t.AsString(f));
    }
    t.First();
  }
  return SaveExcel(book, path);
}

bool TOperater::ReadStoreExcel(TDataSet& t, const std::string& path) {
  const std::optional<TXlsxSheet> sheet = ReadSheet(*app_.services, path);
  if (!sheet) return false;
  static const std::vector<TNumberColumn> kColumns = {
      {"Length", 1}, {"Width", 2}, {"Quantity", 3}, {"ThickNess", 5}, {"Price", 8},
      {"TX1", 11},   {"TY1", 12},  {"TX2", 13},     {"TY2", 14}};
  TLeftOutRows leftOut;
  int taken = 0;
  TControlsGuard quiet(t);
  // The rows go to the database as one transaction: one write to the disk
  // instead of one for every row, and a failure leaves the store as it was.
  // It holds the right to write from its start, so the numbers of the new
  // rows follow the largest the database holds, whoever wrote it.
  std::string error;
  {
    std::optional<TTransaction> tx;
    tx.emplace(module_.ADOConnection, TTransaction::TLock::Write);
    if (!tx->Active()) error = module_.ADOConnection.LastError();
    TAppendBatch batch(module_, t);
    t.SetSort("");
    module_.BeginWriteReport();
    WalkRows(*sheet, 1, kColumns, {4, 6, 7}, leftOut, [&](int row, const TSheetRowNumbers& v) {
      // The first write the database refuses ends the import: the rest would
      // be refused the same way, and none of it is kept.
      if (!error.empty() || module_.WriteFailurePending()) return;
      const double l = v[0], w = v[1];
      const int q = static_cast<int>(v[2]);
      // Trims (TX1, TY1, TX2, TY2) that take more than the sheet leave it nothing to cut.
      if (!SheetTrimsFit(l, w, v[5], v[7], v[6], v[8])) {
        leftOut.Faulty.push_back(row);
        return;
      }
      t.Last();
      // The new row is numbered and posted at once; its values are an edit of it.
      if (!t.Append() || module_.WriteFailurePending() || !t.Edit()) {
        if (!module_.WriteFailurePending()) error = t.LastError();
        return;
      }
      t.SetFloat("Length", l);
      t.SetFloat("Width", w);
      t.SetInteger("Quantity", q);
      t.SetString("Type", sheet->Text(row, 4));
      t.SetFloat("ThickNess", v[3]);
      t.SetString("Factory", sheet->Text(row, 6));
      t.SetString("Position", sheet->Text(row, 7));
      const double price = v[4];
      t.SetFloat("Price", price);
      // A sheet's area and money may disagree with its sizes and price (or be
      // missing): the store's totals are built from them, so they are computed.
      const double area = l * w * q / 1000000.0;
      t.SetFloat("Area", area);
      t.SetFloat("Money", area * price);
      for (int i = 0; i < 4; ++i) t.SetFloat(kStoreTrimFields[i], v[5 + i]);
      t.SetBoolean("Selected", false);
      if (t.Post()) {
        ++taken;
      } else {
        error = t.LastError();
        t.Cancel();
      }
    });
    // The numbering of an appended row writes it at once; its failure is
    // gathered here instead of told row by row.
    if (std::string refused = module_.TakeWriteReport(); error.empty()) error = refused;
    if (error.empty() && !tx->Commit()) error = module_.ADOConnection.LastError();
    if (!error.empty()) {
      // Rolled back: the table shows again what the database holds.
      tx.reset();
      t.Open();
    }
  }
  if (!error.empty()) {
    t.SetSort("No");
    t.First();
    app_.services->MessageBox(kImportTitle, kImportNotStoredText + error);
    return false;
  }
  std::sort(leftOut.Faulty.begin(), leftOut.Faulty.end());
  t.SetSort("No");
  t.First();
  return ReportImport(kImportTitle, ImportTakenText({{taken, kStoreListName}}),
                      LeftOutText(kStoreListName, leftOut), taken > 0);
}

}  // namespace vetrix
