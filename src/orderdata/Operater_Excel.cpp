// Excel workbooks of the order side: the piece table and the two stores
// exported as .xlsx files and read back from the first sheet of a workbook.
// A workbook is read whole before anything changes, so one that cannot be
// read leaves the tables as they were; imported pieces fill empty piece rows
// or are appended, and store rows are always appended. Piece rows copied from
// a spreadsheet and pasted from the clipboard take the same column layout.
#include <filesystem>
#include <string_view>

#include "orderdata/InputWindowLink.h"
#include "orderdata/Operater.h"
#include "orderdata/Session.h"
#include "orderdata/Use_Module.h"
#include "orderdata/WorkSheetCommands.h"
#include "platform/Convert.h"
#include "platform/DataSet.h"
#include "platform/Limits.h"
#include "platform/NumberText.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "platform/XlsxReader.h"
#include "platform/XlsxWriter.h"

namespace vetrix {

namespace {

// Rows of an import sheet that are examined, and the run of bad rows that ends it.
constexpr int kLastSheetRow = 1000;
constexpr int kBadRowsInARow = 10;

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

// Calls `good` for each good row from `first` until row 1000 or the eleventh bad row in a row.
template <class F>
void WalkGoodRows(const TXlsxSheet& sheet, int first, int lengthColumn, int widthColumn,
                  int quantityColumn, F good) {
  int bad = 0;
  for (int row = first; row <= kLastSheetRow; ++row) {
    const double length = TextToFloat(sheet.Text(row, lengthColumn));
    const double width = TextToFloat(sheet.Text(row, widthColumn));
    const int quantity = TextToInt(sheet.Text(row, quantityColumn));
    if (GoodRow(length, width, quantity)) {
      bad = 0;
      good(row, length, width, quantity);
    } else if (++bad > kBadRowsInARow) {
      break;
    }
  }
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

constexpr const char* kPieceHeaders[] = {"长度", "宽度", "数量", "客户名称", "订单号",
                                         "代码", "铁架号", "备注", "异形", "面积"};
// Text fields of columns D to I of the own piece layout.
constexpr const char* kPieceTextFields[] = {"Custmer", "OrderCode", "Code", "Hob", "Remark", "Shape"};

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
  request.filter = kExcelFilter;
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
    app_.services->MessageBox(kExcelErrorTitle, std::string(kExcelMissingText) + "\n" + error);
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
      book.Text(row, 1, l);
      book.Text(row, 2, w);
      book.Text(row, 3, q);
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
      }
    }
    for (const TExcelPiece& p : rows) {
      t.First();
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
      if (!t.Post()) t.Cancel();
    }
    t.SetSort("No");
    t.First();
  }
  app_.OrderImported = true;
  app_.PeiceTableReady = true;
  module_.UpdateOrderTotals();
}

bool TOperater::ReadPiecesExcel(const std::string& path) {
  const std::optional<TXlsxSheet> sheet = ReadSheet(*app_.services, path);
  if (!sheet) return false;
  std::vector<TExcelPiece> rows;
  WalkGoodRows(*sheet, 1, 1, 2, 3, [&](int row, double l, double w, int q) {
    TExcelPiece p{l, w, q, {}};
    int c = 4;
    for (const char* f : kPieceTextFields) p.Texts.emplace_back(f, sheet->Text(row, c++));
    rows.push_back(std::move(p));
  });
  StoreExcelPieces(rows);
  return true;
}

bool TOperater::ReadLabelledExcel(const std::string& path) {
  const std::optional<TXlsxSheet> sheet = ReadSheet(*app_.services, path);
  if (!sheet) return false;
  const std::string name = LabelValue(sheet->Text(2, 1));
  const std::string note = LabelValue(sheet->Text(2, 8));
  std::vector<TExcelPiece> rows;
  WalkGoodRows(*sheet, 5, 4, 5, 8, [&](int row, double l, double w, int q) {
    rows.push_back({l, w, q,
                    {{"Custmer", sheet->Text(row, 2)}, {"Code", sheet->Text(row, 3)},
                     {"Remark", sheet->Text(row, 9)}, {"ErpCode", sheet->Text(row, 12)},
                     {"Hob", ""}, {"Shape", ""}}});
  });
  StoreExcelPieces(rows);
  WorkSheetName = name;
  Note = note;
  app_.SheetHeader.SheetName = name;
  app_.SheetHeader.SheetNote = note;
  if (window_ != nullptr) window_->ShowSheetHeader();
  return true;
}

// ---------------------------------------------------------------- clipboard

void NextTabField(std::string_view line, int& pos, std::string& field) {
  field.clear();
  size_t i = pos > 1 ? static_cast<size_t>(pos - 1) : 0;
  while (i < line.size() && line[i] != '\t') field += line[i++];
  pos = static_cast<int>(i) + 2;
}

namespace {

// The lines of a text, whatever ends them (CR LF, LF or CR).
std::vector<std::string_view> TextLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The line numbers of a message: the first twenty, then "...".
std::string LineList(const std::vector<int>& numbers) {
  std::string s;
  for (size_t i = 0; i < numbers.size() && i < 20; ++i) s += (i ? ", " : "") + std::to_string(numbers[i]);
  if (numbers.size() > 20) s += ", ...";
  return s;
}

}  // namespace

bool TOperater::PastePieces() {
  Services& services = *app_.services;
  // Bytes that are not UTF-8 become U+FFFD here, so that what is pasted is
  // what a save writes and what the file gives back.
  const std::string text = ValidUtf8(services.ClipboardText());
  if (text.size() > kMaxPasteBytes) {
    services.MessageBox(kPasteTitle, kPasteTooLargeText);
    return false;
  }
  // A copied range may or may not start with its heading line: every line is
  // read, and a heading is left out as a line without sizes. Only lines after
  // the first are worth naming when they are left out.
  std::vector<TExcelPiece> rows;
  std::vector<int> skipped;
  const std::vector<std::string_view> lines = TextLines(text);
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
    const double length = TextToFloat(fields[0]), width = TextToFloat(fields[1]);
    const int quantity = TextToInt(fields[2]);
    if (!GoodRow(length, width, quantity) || !SizeInBounds(length) || !SizeInBounds(width) ||
        !CountInBounds(quantity)) {
      if (l > 0) skipped.push_back(static_cast<int>(l) + 1);
      continue;
    }
    if (static_cast<int>(rows.size()) == kMaxPasteLines) {
      services.MessageBox(kPasteTitle, kPasteTooLargeText);
      return false;
    }
    TExcelPiece p{length, width, quantity, {}};
    int c = 3;
    for (const char* f : kPieceTextFields) p.Texts.emplace_back(f, fields[c++]);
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
  if (!skipped.empty()) services.MessageBox(kPasteTitle, kPasteSkippedText + LineList(skipped));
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
      book.Text(row, 1, l);
      book.Text(row, 2, w);
      book.Text(row, 3, q);
      const double length = TextToFloat(l), width = TextToFloat(w);
      const int quantity = TextToInt(q);
      if (!GoodRow(length, width, quantity)) continue;
      const double area = length * width * quantity / 1000000.0;
      c = 4;
      for (const char* f : {"Type", "ThickNess", "Factory", "Position", "Price"}) book.Text(row, c++, t.AsString(f));
      book.Number(row, 9, area);
      book.Number(row, 10, area * TextToFloat(t.AsString("Price")));
      c = 11;
      for (const char* f : kStoreTrimFields) book.Text(row, c++, t.AsString(f));
    }
    t.First();
  }
  return SaveExcel(book, path);
}

bool TOperater::ReadStoreExcel(TDataSet& t, const std::string& path) {
  const std::optional<TXlsxSheet> sheet = ReadSheet(*app_.services, path);
  if (!sheet) return false;
  TControlsGuard quiet(t);
  t.SetSort("");
  WalkGoodRows(*sheet, 1, 1, 2, 3, [&](int row, double l, double w, int q) {
    t.Last();
    // The new row is numbered and posted at once; its values are an edit of it.
    if (!t.Append() || !t.Edit()) return;
    t.SetFloat("Length", l);
    t.SetFloat("Width", w);
    t.SetInteger("Quantity", q);
    t.SetString("Type", sheet->Text(row, 4));
    t.SetFloat("ThickNess", TextToFloat(sheet->Text(row, 5)));
    t.SetString("Factory", sheet->Text(row, 6));
    t.SetString("Position", sheet->Text(row, 7));
    const double price = TextToFloat(sheet->Text(row, 8));
    t.SetFloat("Price", price);
    // A sheet's area and money may disagree with its sizes and price (or be
    // missing): the store's totals are built from them, so they are computed.
    const double area = l * w * q / 1000000.0;
    t.SetFloat("Area", area);
    t.SetFloat("Money", area * price);
    int c = 11;
    for (const char* f : kStoreTrimFields) t.SetFloat(f, TextToFloat(sheet->Text(row, c++)));
    t.SetBoolean("Selected", false);
    if (!t.Post()) t.Cancel();
  });
  t.SetSort("No");
  t.First();
  return true;
}

}  // namespace vetrix
