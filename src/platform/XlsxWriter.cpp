#include "platform/XlsxWriter.h"

#include <xlsxwriter.h>

#include <filesystem>
#include <random>
#include <system_error>

#include "platform/TextCodec.h"
#include "platform/TextFile.h"

namespace vetrix {

namespace {

std::filesystem::path Utf8Path(const std::string& s) {
  return std::filesystem::path(std::u8string(s.begin(), s.end()));
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

std::string EncodeXlsxEscapes(std::string_view text) {
  const std::string valid = ValidUtf8(text);
  std::string out;
  out.reserve(valid.size());
  for (size_t i = 0; i < valid.size(); ++i) {
    const char c = valid[i];
    if (c == '_' && i + 6 < valid.size() && valid[i + 1] == 'x' && IsHex(valid[i + 2]) &&
        IsHex(valid[i + 3]) && IsHex(valid[i + 4]) && IsHex(valid[i + 5]) && valid[i + 6] == '_') {
      out += "_x005F_";  // the underscore itself, so the rest stays literal
    } else if (c == '\xEF' && i + 2 < valid.size() && valid[i + 1] == '\xBF' &&
               (valid[i + 2] == '\xBE' || valid[i + 2] == '\xBF')) {
      out += valid[i + 2] == '\xBE' ? "_xFFFE_" : "_xFFFF_";
      i += 2;
    } else if (c == '\0') {
      // No text of the program holds a NUL (the reader leaves "_x0000_" out),
      // and libxlsxwriter takes C strings: the text would end there.
    } else {
      out += c;
    }
  }
  return out;
}

void TXlsxBook::Text(int row, int column, std::string text) {
  if (row < 1 || column < 1 || row > kMaxRow || column > kMaxColumn) return;
  cells_[{row, column}] = std::move(text);
}

void TXlsxBook::Number(int row, int column, double value) {
  if (row < 1 || column < 1 || row > kMaxRow || column > kMaxColumn) return;
  cells_[{row, column}] = value;
}

bool TXlsxBook::Save(const std::string& path, std::string* error) const {
  auto fail = [error](const std::string& what) {
    if (error) *error = what;
    return false;
  };
  const std::filesystem::path target = Utf8Path(path);
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  // The workbook is written beside the target and renamed over it, so a failed
  // write never leaves a half file under the chosen name.
  std::random_device rd;
  const std::filesystem::path tmp =
      folder / ("." + target.filename().string() + ".tmp" + std::to_string(rd() % 1000000));
  lxw_workbook_options options = {};
  options.constant_memory = LXW_FALSE;
  options.tmpdir = nullptr;
  const std::string folderText = folder.string();
  lxw_workbook* book = workbook_new_opt(tmp.c_str(), &options);
  if (book == nullptr) return fail(path + "\n" + kXlsxNoMemoryText);
  lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
  lxw_error status = sheet ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
  std::pair<int, int> failedCell{0, 0};
  for (const auto& [at, value] : cells_) {
    if (status != LXW_NO_ERROR) break;
    failedCell = at;
    const auto row = static_cast<lxw_row_t>(at.first - 1);
    const auto col = static_cast<lxw_col_t>(at.second - 1);
    if (const auto* text = std::get_if<std::string>(&value)) {
      // An empty text leaves the cell blank, as a spreadsheet keeps it.
      // libxlsxwriter writes control characters as escapes itself.
      if (!text->empty())
        status = worksheet_write_string(sheet, row, col, EncodeXlsxEscapes(*text).c_str(), nullptr);
    } else {
      status = worksheet_write_number(sheet, row, col, std::get<double>(value), nullptr);
    }
  }
  const lxw_error closed = workbook_close(book);
  std::error_code ec;
  if (status != LXW_NO_ERROR || closed != LXW_NO_ERROR) {
    std::filesystem::remove(tmp, ec);
    // Say why in the operator's words: a text too long for a cell names its
    // cell; anything that fails when the file is made is the folder's doing.
    if (status == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
      return fail(path + "\n第 " + std::to_string(failedCell.first) + " 行第 " + std::to_string(failedCell.second) +
                  " 列的文字超过 32767 个字符，单元格放不下");
    if (status != LXW_NO_ERROR) return fail(path + "\n" + kXlsxNoMemoryText);
    return fail(path + "\n文件夹不存在、不能写入或已满：" + folderText);
  }
  std::filesystem::rename(tmp, target, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    return fail(path + "\n文件不能替换（可能正被其他程序打开）：" + FileErrorText(ec.value()));
  }
  return true;
}

}  // namespace vetrix
