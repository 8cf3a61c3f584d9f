// The first worksheet of an Excel 97-2003 workbook (.xls, BIFF8 in a compound
// file), read through libfreexl into the same sheet and bounds as an .xlsx.
#include <fcntl.h>
#include <freexl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/NumberText.h"
#include "platform/XlsFormulas.h"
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

namespace {

struct TCellAt {
  int Row;
  int Column;
};

// The whole file, when it is no larger than `limit`.
bool ReadFileBytes(const std::filesystem::path& path, std::uintmax_t limit, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.clear();
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > limit) return false;
  }
  return in.eof();
}

// Reads in this process; `cells` gets the place of every value set.
TXlsxReadResult ReadXlsHere(const std::filesystem::path& path, const TXlsxLimits& limits,
                            std::vector<TCellAt>* cells) {
  TXlsxReadResult result;
  auto fail = [&result, cells](TXlsxStatus status, std::string message) {
    result.Status = status;
    result.Message = std::move(message);
    result.Sheet = TXlsxSheet();
    cells->clear();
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
      bool date = false;
      switch (v.type) {
        case FREEXL_CELL_INT: text = std::to_string(v.value.int_value); break;
        case FREEXL_CELL_DOUBLE: text = RoundTripText(v.value.double_value); break;
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
          date = true;
          [[fallthrough]];
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
          if (v.value.text_value) text = v.value.text_value;
          break;
        default: continue;
      }
      if (text.empty()) continue;
      if (result.Sheet.CellCount() >= limits.MaxCells)
        return fail(TXlsxStatus::TooLarge, "单元格超过 " + std::to_string(limits.MaxCells) + " 个");
      CutUtf8(text, limits.MaxTextLength);
      result.Sheet.Set(static_cast<int>(r) + 1, static_cast<int>(c) + 1, std::move(text));
      if (date) result.Sheet.MarkDate(static_cast<int>(r) + 1, static_cast<int>(c) + 1);
      cells->push_back({static_cast<int>(r) + 1, static_cast<int>(c) + 1});
    }
  // The library passes formula cells by: they are read by the result stored
  // in their records. A workbook whose records cannot be read is refused
  // rather than read without its formulas.
  std::string bytes;
  std::vector<TXlsFormulaCell> formulas;
  std::string problem;
  if (!ReadFileBytes(path, limits.MaxFileBytes, bytes))
    return fail(TXlsxStatus::CannotOpen, "文件无法读取：" + path.string());
  if (!ReadXlsFormulaCells(bytes, limits.MaxCells, formulas, problem))
    return fail(TXlsxStatus::NotWorkbook, problem);
  for (TXlsFormulaCell& f : formulas) {
    if (f.Row > limits.MaxRow || f.Column > limits.MaxColumn) continue;
    if (!f.NoResult && f.Text.empty()) continue;
    if (result.Sheet.CellCount() >= limits.MaxCells)
      return fail(TXlsxStatus::TooLarge, "单元格超过 " + std::to_string(limits.MaxCells) + " 个");
    if (f.NoResult) {
      result.Sheet.MarkNoResult(f.Row, f.Column);
    } else {
      CutUtf8(f.Text, limits.MaxTextLength);
      if (result.Sheet.Text(f.Row, f.Column).empty()) cells->push_back({f.Row, f.Column});
      result.Sheet.Set(f.Row, f.Column, std::move(f.Text));
      if (f.Date) result.Sheet.MarkDate(f.Row, f.Column);
    }
    if (f.NoResult) cells->push_back({f.Row, f.Column});
  }
  return result;
}

// The result travels from the reading process as: status, message, then each
// cell as row, column, kind, text (numbers as 4-byte values, texts with their
// length; the kind 1 for a date, 2 for a formula without result, else 0).
void PutNumber(std::string& out, std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }
void PutText(std::string& out, const std::string& text) {
  PutNumber(out, static_cast<std::uint32_t>(text.size()));
  out += text;
}
bool TakeNumber(std::string_view& in, std::uint32_t& v) {
  if (in.size() < 4) return false;
  std::memcpy(&v, in.data(), 4);
  in.remove_prefix(4);
  return true;
}
bool TakeText(std::string_view& in, std::string& text) {
  std::uint32_t n = 0;
  if (!TakeNumber(in, n) || in.size() < n) return false;
  text.assign(in.data(), n);
  in.remove_prefix(n);
  return true;
}

std::string Packed(const TXlsxReadResult& r, const std::vector<TCellAt>& cells) {
  std::string out;
  PutNumber(out, static_cast<std::uint32_t>(r.Status));
  PutText(out, r.Message);
  PutNumber(out, static_cast<std::uint32_t>(cells.size()));
  for (const TCellAt& c : cells) {
    PutNumber(out, static_cast<std::uint32_t>(c.Row));
    PutNumber(out, static_cast<std::uint32_t>(c.Column));
    PutNumber(out, r.Sheet.NoResult(c.Row, c.Column) ? 2u : r.Sheet.IsDate(c.Row, c.Column) ? 1u : 0u);
    PutText(out, r.Sheet.Text(c.Row, c.Column));
  }
  return out;
}

bool Unpacked(std::string_view in, TXlsxReadResult& r) {
  std::uint32_t status = 0, count = 0;
  if (!TakeNumber(in, status) || status > static_cast<std::uint32_t>(TXlsxStatus::TooLarge) ||
      !TakeText(in, r.Message) || !TakeNumber(in, count))
    return false;
  r.Status = static_cast<TXlsxStatus>(status);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t row = 0, column = 0, kind = 0;
    std::string text;
    if (!TakeNumber(in, row) || !TakeNumber(in, column) || !TakeNumber(in, kind) || !TakeText(in, text))
      return false;
    if (row > 1'048'576 || column > 16'384) return false;
    const int at = static_cast<int>(row), col = static_cast<int>(column);
    if (kind == 2) {
      r.Sheet.MarkNoResult(at, col);
      continue;
    }
    r.Sheet.Set(at, col, std::move(text));
    if (kind == 1) r.Sheet.MarkDate(at, col);
  }
  return in.empty();
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// How long the reading process may take before it is stopped.
constexpr auto kReadTime = std::chrono::seconds(120);

}  // namespace

// libfreexl has ended the whole process on a damaged workbook (it frees a
// pointer it never allocated), so it reads in a child process: a workbook the
// library cannot survive is refused like any other that is no workbook, and
// the program goes on with the operator's work.
TXlsxReadResult ReadXlsFirstSheet(const std::filesystem::path& path, const TXlsxLimits& limits) {
  TXlsxReadResult refused;
  refused.Status = TXlsxStatus::NotWorkbook;
  refused.Message = path.string() + " 不是Excel工作簿";
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return refused;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return refused;
  }
  if (pid == 0) {
    ::close(fds[0]);
    std::vector<TCellAt> cells;
    const TXlsxReadResult r = ReadXlsHere(path, limits, &cells);
    const bool sent = WriteAll(fds[1], Packed(r, cells));
    ::_exit(sent ? 0 : 1);
  }
  ::close(fds[1]);
  std::string bytes;
  char buffer[65536];
  const auto until = std::chrono::steady_clock::now() + kReadTime;
  bool complete = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fds[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    if (n == 0) {
      complete = true;
      break;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  if (!complete) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  TXlsxReadResult result;
  if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !Unpacked(bytes, result))
    return refused;
  return result;
}

}  // namespace vetrix
