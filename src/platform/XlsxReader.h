#pragma once
// Reads the cell values of the first worksheet of an .xlsx workbook (a zip of
// XML parts): shared strings, inline strings, formula string results, booleans
// and numbers, texts with their "_xHHHH_" escapes decoded. Sizes are bounded
// where they enter (the file, every part read, the number of cells and the
// length of a text); the sheet and its shared strings are read as a stream,
// so memory grows with the values, not with the markup. A part that is not
// UTF-8 or not well-formed XML is refused, as is one with a DTD, so no entity
// is ever expanded. Of the cell formats only one thing is kept: which numbers
// are shown as dates (they are read as their date text). A formula cell is
// read by the result stored with it; one stored without a result is marked.
// Every other sheet is ignored.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace vetrix {

// Upper bounds of what a read accepts.
struct TXlsxLimits {
  std::uintmax_t MaxFileBytes = 64u << 20;   // the .xlsx file itself
  std::size_t MaxPartBytes = 128u << 20;     // one unpacked XML part
  std::size_t MaxCells = 2'000'000;          // cells with a value in the sheet
  std::size_t MaxTextLength = 32767;         // characters kept of one text (longer texts are cut)
  int MaxRow = 1'048'576;                    // the largest row and column a workbook may hold
  int MaxColumn = 16'384;
};

// The values of one worksheet, addressed (row, column) from 1; column 1 is A.
class TXlsxSheet {
 public:
  // The cell's value as text: a number in the general form with up to 15
  // significant digits, or the 16 or 17 that give back the very double the
  // workbook holds ('.' as separator), a boolean as "TRUE" / "FALSE",
  // an error as its code (#N/A); "" for an empty or missing cell.
  std::string Text(int row, int column) const;
  // Puts a value (used by the reader).
  void Set(int row, int column, std::string text);
  // The number of cells that hold a value.
  std::size_t CellCount() const { return cells_.size(); }
  // The largest row number that holds a value (0 for an empty sheet).
  int LastRow() const { return lastRow_; }
  // True for a number cell shown as a date or time: its text is the date
  // ("yyyy-mm-dd", with " hh:nn:ss" for a time of day), not a number.
  bool IsDate(int row, int column) const;
  // Marks a cell as a date (used by the reader).
  void MarkDate(int row, int column);
  // True for a formula cell that the file holds without its result (the
  // workbook was written by a program that does not calculate): its value is
  // unknown, and its text is "".
  bool NoResult(int row, int column) const;
  // Marks a cell as a formula without a result (used by the reader).
  void MarkNoResult(int row, int column);

 private:
  static std::uint64_t Key(int row, int column) {
    return (static_cast<std::uint64_t>(row) << 20) | static_cast<std::uint64_t>(column);
  }
  std::unordered_map<std::uint64_t, std::string> cells_;
  std::unordered_set<std::uint64_t> dates_;
  std::unordered_set<std::uint64_t> noResult_;
  int lastRow_ = 0;
};

enum class TXlsxStatus {
  Ok,
  CannotOpen,   // the file is missing or cannot be read
  NotWorkbook,  // not a zip, or no workbook / worksheet inside, or broken XML
  TooLarge,     // a limit of TXlsxLimits was passed
};

struct TXlsxReadResult {
  TXlsxStatus Status = TXlsxStatus::Ok;
  std::string Message;  // what went wrong (empty when Status is Ok)
  TXlsxSheet Sheet;     // the first worksheet's values (empty unless Status is Ok)
};

// A text of a workbook with its escapes decoded: "_xHHHH_" stands for the
// UTF-16 code unit HHHH (a surrogate pair for two), so "_x000D_" is a CR and
// "_x005F_x0041_" the literal text "_x0041_".
std::string DecodeXlsxEscapes(std::string_view text);

// Reads the first worksheet of the workbook at `path`: an .xlsx, or an Excel
// 97-2003 .xls (a compound file, told by its first bytes) under the same bounds.
TXlsxReadResult ReadXlsxFirstSheet(const std::filesystem::path& path,
                                   const TXlsxLimits& limits = {});
// A date cell's value (a day count of the workbook's calendar: from 1900,
// with its day 60 that never was, or from 1904) as its text: "yyyy-mm-dd",
// "hh:nn:ss" below day 1 of the 1900 calendar, both with a blank between for
// a day and a time.
// A value outside 0 .. 9999-12-31 keeps its number text.
std::string SerialDateText(double serial, bool from1904);
// True for a number format that shows a date or a time: a built-in one by its
// id, or a custom `code` (id 164 on) with a date or time part.
bool IsDateNumberFormat(int id, std::string_view code);

// The .xls part (platform/XlsReader.cpp, through libfreexl).
bool LooksLikeXls(const std::string& firstBytes);
TXlsxReadResult ReadXlsFirstSheet(const std::filesystem::path& path, const TXlsxLimits& limits = {});

}  // namespace vetrix
