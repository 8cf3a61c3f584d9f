#include "platform/XlsxWriter.h"

#include <xlsxwriter.h>
#include <zip.h>

#include <locale.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/TextCodec.h"
#include "platform/TextFile.h"

namespace vetrix {

namespace {

// The library prints numbers with printf, whose decimal separator follows
// the locale: under a comma locale 1.5 would be written "1,5", which no
// spreadsheet reads. The thread writes the workbook in the C locale.
class TCNumbers {
 public:
  TCNumbers() : c_(::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))) {
    if (c_) before_ = ::uselocale(c_);
  }
  ~TCNumbers() {
    if (!c_) return;
    ::uselocale(before_);
    ::freelocale(c_);
  }
  TCNumbers(const TCNumbers&) = delete;
  TCNumbers& operator=(const TCNumbers&) = delete;

 private:
  locale_t c_ = static_cast<locale_t>(nullptr);
  locale_t before_ = LC_GLOBAL_LOCALE;
};

// The library writes a number with 16 significant digits, which do not give
// back every double (12345678.123456789 needs 17): such a cell's text is
// written again in the shortest form that does.
bool SixteenDigitsHold(double value) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 16);
  double back = 0;
  const auto [end, ec] = std::from_chars(buf, res.ptr, back);
  return res.ec == std::errc() && ec == std::errc() && end == res.ptr && back == value;
}

std::string CellName(int row, int column) {
  std::string letters;
  for (int c = column; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(row);
}

// Rewrites the value of every listed number cell in the worksheet part of the
// workbook `bytes` with all the digits its double needs; false when the
// workbook cannot be read or written again.
bool WriteExactNumbers(std::string& bytes, const std::vector<std::pair<std::pair<int, int>, double>>& cells) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!source) return false;
  zip_source_keep(source);
  struct SourceFree {
    zip_source_t* s;
    ~SourceFree() { zip_source_free(s); }
  } sourceFree{source};
  zip_t* zip = zip_open_from_source(source, 0, &error);
  if (!zip) return false;
  const char* part = "xl/worksheets/sheet1.xml";
  zip_stat_t st;
  zip_stat_init(&st);
  const zip_int64_t index = zip_name_locate(zip, part, 0);
  if (index < 0 || zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
    zip_discard(zip);
    return false;
  }
  std::string xml(static_cast<size_t>(st.size), '\0');
  zip_file_t* f = zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0);
  const zip_int64_t n = f ? zip_fread(f, xml.data(), xml.size()) : -1;
  if (f) zip_fclose(f);
  if (n != static_cast<zip_int64_t>(xml.size())) {
    zip_discard(zip);
    return false;
  }
  size_t from = 0;  // the cells come in row and column order, as the file holds them
  for (const auto& [at, value] : cells) {
    const std::string open = "<c r=\"" + CellName(at.first, at.second) + "\"";
    const size_t cell = xml.find(open, from);
    const size_t v = cell == std::string::npos ? cell : xml.find("<v>", cell);
    const size_t end = v == std::string::npos ? v : xml.find("</v>", v);
    if (end == std::string::npos || xml.find("</c>", cell) < v) {
      zip_discard(zip);
      return false;
    }
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    xml.replace(v + 3, end - v - 3, std::string(buf, res.ptr));
    from = v;
  }
  zip_source_t* replaced = zip_source_buffer(zip, xml.data(), xml.size(), 0);
  if (!replaced || zip_file_replace(zip, static_cast<zip_uint64_t>(index), replaced, 0) != 0) {
    if (replaced) zip_source_free(replaced);
    zip_discard(zip);
    return false;
  }
  zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
  if (zip_close(zip) != 0) {
    zip_discard(zip);
    return false;
  }
  if (zip_source_open(source) != 0) return false;
  std::string written;
  char chunk[65536];
  for (zip_int64_t got; (got = zip_source_read(source, chunk, sizeof chunk)) > 0;)
    written.append(chunk, static_cast<size_t>(got));
  zip_source_close(source);
  if (written.empty()) return false;
  bytes = std::move(written);
  return true;
}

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
  // The library writes the workbook into a file in memory, which vanishes with
  // the process however it ends; the bytes then reach the disk as every other
  // file of the program does (whole, or not at all, with the same message).
  const int memory = ::memfd_create("workbook", MFD_CLOEXEC);
  if (memory < 0) return fail(WriteFailureText(Utf8Path(path), false, kXlsxNoMemoryText));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{memory};
  const std::string memoryName = "/proc/self/fd/" + std::to_string(memory);
  const TCNumbers cNumbers;
  lxw_workbook_options options = {};
  options.constant_memory = LXW_FALSE;
  options.tmpdir = nullptr;
  lxw_workbook* book = workbook_new_opt(memoryName.c_str(), &options);
  if (book == nullptr) return fail(WriteFailureText(Utf8Path(path), false, kXlsxNoMemoryText));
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
  const bool earlier = std::filesystem::exists(Utf8Path(path), ec);
  // A text too long for a cell names its cell; anything else that fails before
  // the disk is reached is the memory's doing.
  if (status == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
    return fail(WriteFailureText(Utf8Path(path), earlier,
                                 "第 " + std::to_string(failedCell.first) + " 行第 " +
                                     std::to_string(failedCell.second) + " 列的文字超过 32767 个字符，单元格放不下"));
  if (status != LXW_NO_ERROR || closed != LXW_NO_ERROR)
    return fail(WriteFailureText(Utf8Path(path), earlier, kXlsxNoMemoryText));
  std::string bytes;
  const off_t size = ::lseek(memory, 0, SEEK_END);
  if (size < 0) return fail(WriteFailureText(Utf8Path(path), earlier, kXlsxNoMemoryText));
  bytes.resize(static_cast<size_t>(size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pread(memory, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(WriteFailureText(Utf8Path(path), earlier, kXlsxNoMemoryText));
    done += static_cast<size_t>(n);
  }
  std::vector<std::pair<std::pair<int, int>, double>> exact;
  for (const auto& [at, value] : cells_)
    if (const auto* number = std::get_if<double>(&value); number && std::isfinite(*number) && !SixteenDigitsHold(*number))
      exact.push_back({at, *number});
  if (!exact.empty() && !WriteExactNumbers(bytes, exact))
    return fail(WriteFailureText(Utf8Path(path), earlier, kXlsxNoMemoryText));
  return WriteFileAtomic(Utf8Path(path), bytes, error);
}

}  // namespace vetrix
