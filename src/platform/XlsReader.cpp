// The first worksheet of an Excel 97-2003 workbook (.xls, BIFF8 in a compound
// file), read through libfreexl into the same sheet and bounds as an .xlsx.
#include <freexl.h>

#include <string>

#include "platform/NumberText.h"
#include "platform/XlsxReader.h"

namespace vetrix {

namespace {

class TFreeXl {
 public:
  explicit TFreeXl(const std::filesystem::path& path) { status_ = freexl_open(path.c_str(), &handle_); }
  ~TFreeXl() {
    if (handle_) freexl_close(handle_);
  }
  TFreeXl(const TFreeXl&) = delete;
  TFreeXl& operator=(const TFreeXl&) = delete;
  bool ok() const { return status_ == FREEXL_OK && handle_ != nullptr; }
  const void* get() const { return handle_; }

 private:
  const void* handle_ = nullptr;
  int status_ = FREEXL_OK;
};

// Characters beyond `maxChars` are cut, as the .xlsx reader cuts them.
void CutUtf8(std::string& text, std::size_t maxChars) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (chars == maxChars) {
      text.resize(i);
      return;
    }
    ++chars;
  }
}

}  // namespace

bool LooksLikeXls(const std::string& firstBytes) {
  static const char kCompoundFile[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
  return firstBytes.size() >= 8 && firstBytes.compare(0, 8, kCompoundFile, 8) == 0;
}

TXlsxReadResult ReadXlsFirstSheet(const std::filesystem::path& path, const TXlsxLimits& limits) {
  TXlsxReadResult result;
  auto fail = [&result](TXlsxStatus status, std::string message) {
    result.Status = status;
    result.Message = std::move(message);
    result.Sheet = TXlsxSheet();
    return std::move(result);
  };
  TFreeXl book(path);
  if (!book.ok()) return fail(TXlsxStatus::NotWorkbook, path.string() + " 不是Excel工作簿");
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (freexl_select_active_worksheet(book.get(), 0) != FREEXL_OK ||
      freexl_worksheet_dimensions(book.get(), &rows, &columns) != FREEXL_OK)
    return fail(TXlsxStatus::NotWorkbook, "找不到第一个工作表");
  if (rows > static_cast<unsigned>(limits.MaxRow) || columns > limits.MaxColumn)
    return fail(TXlsxStatus::TooLarge, "工作表超过 " + std::to_string(limits.MaxRow) + " 行或 " +
                                           std::to_string(limits.MaxColumn) + " 列");
  for (unsigned int r = 0; r < rows; ++r)
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue v;
      if (freexl_get_cell_value(book.get(), r, c, &v) != FREEXL_OK) continue;
      std::string text;
      switch (v.type) {
        case FREEXL_CELL_INT: text = std::to_string(v.value.int_value); break;
        case FREEXL_CELL_DOUBLE: text = FloatToText(v.value.double_value); break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
          if (v.value.text_value) text = v.value.text_value;
          break;
        default: continue;
      }
      if (text.empty()) continue;
      if (result.Sheet.CellCount() >= limits.MaxCells)
        return fail(TXlsxStatus::TooLarge, "单元格超过 " + std::to_string(limits.MaxCells) + " 个");
      CutUtf8(text, limits.MaxTextLength);
      result.Sheet.Set(static_cast<int>(r) + 1, static_cast<int>(c) + 1, std::move(text));
    }
  return result;
}

}  // namespace vetrix
