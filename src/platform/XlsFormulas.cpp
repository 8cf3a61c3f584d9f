#include "platform/XlsFormulas.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "platform/NumberText.h"
#include "platform/TextCodec.h"
#include "platform/XlsxReader.h"

namespace vetrix {

namespace {

std::uint16_t U16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    (static_cast<unsigned char>(b[at + 1]) << 8));
}
std::uint32_t U32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(U16(b, at)) | (static_cast<std::uint32_t>(U16(b, at + 2)) << 16);
}

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;

// A compound file (the container of an .xls): sectors chained by an
// allocation table, a directory of named streams, and small streams kept in
// a mini stream of 64-byte sectors. Every index is checked against the file;
// every chain is bounded by the number of sectors, so a loop ends.
class TCompoundFile {
 public:
  explicit TCompoundFile(std::string_view file) : file_(file) {}

  bool Open() {
    static constexpr std::string_view kSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (file_.size() < 512 || file_.substr(0, 8) != kSignature) return false;
    const std::uint16_t shift = U16(file_, 30);
    if (shift != 9 && shift != 12) return false;
    if (U16(file_, 32) != 6) return false;
    sector_ = std::size_t{1} << shift;
    if (file_.size() < sector_) return false;
    sectors_ = (file_.size() - sector_) / sector_;
    // The allocation table's sectors: 109 named in the header, the rest in a
    // chain of sectors that each name (sector size / 4 - 1) and the next one.
    const std::uint32_t fatSectors = U32(file_, 44);
    if (fatSectors > sectors_) return false;
    std::vector<std::uint32_t> fatList;
    for (std::size_t i = 0; i < 109 && fatList.size() < fatSectors; ++i) fatList.push_back(U32(file_, 76 + 4 * i));
    std::uint32_t difat = U32(file_, 68);
    for (std::size_t steps = 0; fatList.size() < fatSectors; ++steps) {
      if (difat >= sectors_ || steps > sectors_) return false;
      const std::string_view s = Sector(difat);
      const std::size_t per = sector_ / 4 - 1;
      for (std::size_t i = 0; i < per && fatList.size() < fatSectors; ++i) fatList.push_back(U32(s, 4 * i));
      difat = U32(s, 4 * per);
    }
    for (std::uint32_t f : fatList) {
      if (f >= sectors_) return false;
      const std::string_view s = Sector(f);
      for (std::size_t i = 0; i < sector_ / 4; ++i) fat_.push_back(U32(s, 4 * i));
    }
    std::string directory;
    if (!Chain(fat_, U32(file_, 48), directory)) return false;
    for (std::size_t at = 0; at + 128 <= directory.size(); at += 128) {
      const std::string_view e(directory.data() + at, 128);
      TEntry entry;
      const std::uint16_t nameBytes = U16(e, 64);
      for (std::size_t i = 0; i + 1 < nameBytes && i + 1 < 64; i += 2) {
        const std::uint16_t c = U16(e, i);
        if (c == 0) break;
        entry.Name += static_cast<char>(c < 0x80 && c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c < 0x80 ? c : '?');
      }
      entry.Type = static_cast<unsigned char>(e[66]);
      entry.Start = U32(e, 116);
      entry.Size = U32(e, 120);
      entries_.push_back(std::move(entry));
    }
    if (entries_.empty() || entries_[0].Type != 5) return false;
    cutoff_ = U32(file_, 56);
    return true;
  }

  // The stream of that name (lower case); false when there is none or it is damaged.
  bool Stream(std::string_view name, std::string& out) {
    for (const TEntry& e : entries_) {
      if (e.Type != 2 || e.Name != name) continue;
      if (e.Size >= cutoff_) return Chain(fat_, e.Start, out) && Cut(out, e.Size);
      // A small stream lives in the mini stream, the root entry's chain.
      if (!miniRead_) {
        miniRead_ = true;
        std::string table;
        miniOk_ = Chain(fat_, entries_[0].Start, mini_) && Cut(mini_, entries_[0].Size) &&
                  Chain(fat_, U32(file_, 60), table);
        for (std::size_t i = 0; miniOk_ && i + 4 <= table.size(); i += 4) miniFat_.push_back(U32(table, i));
      }
      if (!miniOk_) return false;
      out.clear();
      const std::size_t count = mini_.size() / 64;
      std::uint32_t s = e.Start;
      for (std::size_t steps = 0; s != kEndOfChain; ++steps) {
        if (s >= count || s >= miniFat_.size() || steps > count) return false;
        out.append(mini_, std::size_t{s} * 64, 64);
        s = miniFat_[s];
      }
      return Cut(out, e.Size);
    }
    return false;
  }

 private:
  struct TEntry {
    std::string Name;
    unsigned Type = 0;
    std::uint32_t Start = kEndOfChain;
    std::uint32_t Size = 0;
  };

  std::string_view Sector(std::uint32_t n) const { return file_.substr((std::size_t{n} + 1) * sector_, sector_); }

  bool Chain(const std::vector<std::uint32_t>& table, std::uint32_t s, std::string& out) const {
    out.clear();
    for (std::size_t steps = 0; s != kEndOfChain; ++steps) {
      if (s == kFreeSector || s >= sectors_ || s >= table.size() || steps > sectors_) return false;
      out.append(Sector(s));
      s = table[s];
    }
    return true;
  }

  static bool Cut(std::string& s, std::uint32_t size) {
    if (s.size() < size) return false;
    s.resize(size);
    return true;
  }

  std::string_view file_;
  std::size_t sector_ = 512;
  std::size_t sectors_ = 0;
  std::uint32_t cutoff_ = 4096;
  std::vector<std::uint32_t> fat_;
  std::vector<TEntry> entries_;
  bool miniRead_ = false, miniOk_ = false;
  std::string mini_;
  std::vector<std::uint32_t> miniFat_;
};

// One record of the workbook stream.
struct TRecord {
  std::uint16_t Type = 0;
  std::string_view Data;
};

class TRecords {
 public:
  explicit TRecords(std::string_view stream, std::size_t at = 0) : s_(stream), at_(at) {}
  // The next record; false at the end or when a record runs past the stream.
  bool Next(TRecord& r) {
    if (at_ + 4 > s_.size()) return false;
    const std::size_t length = U16(s_, at_ + 2);
    if (at_ + 4 + length > s_.size()) return false;
    r.Type = U16(s_, at_);
    r.Data = s_.substr(at_ + 4, length);
    at_ += 4 + length;
    return true;
  }
  // The next record without moving on.
  bool Peek(TRecord& r) const {
    TRecords copy = *this;
    return copy.Next(r);
  }

 private:
  std::string_view s_;
  std::size_t at_;
};

constexpr std::uint16_t kBof = 0x0809, kEof = 0x000A, kFormula = 0x0006, kString = 0x0207,
                        kContinue = 0x003C, kXf = 0x00E0, kFormat = 0x041E, kBoundSheet = 0x0085,
                        kDateMode = 0x0022, kFilePass = 0x002F;

// Characters of a text record part: 8-bit (the high byte 0) or UTF-16.
void AppendChars(std::string_view data, bool wide, std::size_t count, std::string& out) {
  for (std::size_t i = 0; i < count; ++i) {
    char32_t c = wide ? U16(data, 2 * i) : static_cast<unsigned char>(data[i]);
    if (wide && c >= 0xD800 && c <= 0xDBFF && i + 1 < count) {
      const char32_t low = U16(data, 2 * i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
    if (c != 0) AppendUtf8(out, c);
  }
}

// The text of a formula's result (the STRING record after it, continued in
// CONTINUE records whose first byte says again whether the characters are wide).
bool StringResult(TRecord r, TRecords& records, std::string& out) {
  if (r.Data.size() < 3) return false;
  std::size_t left = U16(r.Data, 0);
  bool wide = (r.Data[2] & 1) != 0;
  std::string_view data = r.Data.substr(3);
  for (;;) {
    const std::size_t here = std::min(left, data.size() / (wide ? 2 : 1));
    AppendChars(data, wide, here, out);
    left -= here;
    if (left == 0) return true;
    TRecord next;
    if (!records.Peek(next) || next.Type != kContinue || next.Data.empty()) return false;
    records.Next(next);
    wide = (next.Data[0] & 1) != 0;
    data = next.Data.substr(1);
  }
}

const char* ErrorCode(unsigned code) {
  switch (code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
    default: return "#N/A";
  }
}

}  // namespace

bool ReadXlsFormulaCells(std::string_view file, std::size_t maxCells, std::vector<TXlsFormulaCell>& cells,
                         std::string& error) {
  cells.clear();
  error = "工作簿的公式单元格无法读取";
  TCompoundFile compound(file);
  std::string stream;
  // Excel 97 on keeps its workbook in "Workbook" (BIFF8), Excel 5 and 95 in "Book" (BIFF5).
  if (!compound.Open() || (!compound.Stream("workbook", stream) && !compound.Stream("book", stream)))
    return false;

  // The workbook globals: the calendar, the number formats and cell formats
  // (to tell dates), and where the first sheet starts.
  TRecords records(stream);
  TRecord r;
  if (!records.Next(r) || r.Type != kBof || r.Data.size() < 2) return false;
  const std::uint16_t version = U16(r.Data, 0);
  if (version != 0x0600 && version != 0x0500) return false;
  const bool biff8 = version == 0x0600;
  bool from1904 = false;
  std::unordered_map<int, std::string> formats;
  std::vector<int> xfFormats;
  std::size_t firstSheet = 0;
  bool sheetFound = false;
  for (;;) {
    if (!records.Next(r)) return false;
    if (r.Type == kEof) break;
    if (r.Type == kFilePass) return false;
    if (r.Type == kDateMode && r.Data.size() >= 2) from1904 = U16(r.Data, 0) == 1;
    if (r.Type == kXf && r.Data.size() >= 4) xfFormats.push_back(U16(r.Data, 2));
    if (r.Type == kFormat && r.Data.size() >= (biff8 ? 5u : 3u)) {
      // BIFF8: a 16-bit count and a flag byte; BIFF5: an 8-bit count of 8-bit characters.
      const std::size_t count = biff8 ? U16(r.Data, 2) : static_cast<unsigned char>(r.Data[2]);
      const bool wide = biff8 && (r.Data[4] & 1) != 0;
      const std::string_view chars = r.Data.substr(biff8 ? 5 : 3);
      std::string code;
      AppendChars(chars, wide, std::min(count, chars.size() / (wide ? 2 : 1)), code);
      formats[U16(r.Data, 0)] = std::move(code);
    }
    if (r.Type == kBoundSheet && r.Data.size() >= 4 && !sheetFound) {
      firstSheet = U32(r.Data, 0);
      sheetFound = true;
    }
  }
  if (!sheetFound) return false;
  std::vector<bool> dateXf;
  for (int id : xfFormats) {
    const auto code = formats.find(id);
    dateXf.push_back(IsDateNumberFormat(id, code == formats.end() ? std::string_view() : code->second));
  }

  // The first sheet's formula records; embedded substreams (charts) are passed by.
  TRecords sheet(stream, firstSheet);
  if (!sheet.Next(r) || r.Type != kBof) return false;
  int depth = 1;
  while (depth > 0) {
    if (!sheet.Next(r)) return false;
    if (r.Type == kBof) ++depth;
    if (r.Type == kEof) --depth;
    if (depth != 1 || r.Type != kFormula || r.Data.size() < 20) continue;
    if (cells.size() >= maxCells) {
      error = "单元格超过 " + std::to_string(maxCells) + " 个";
      return false;
    }
    TXlsFormulaCell cell;
    cell.Row = U16(r.Data, 0) + 1;
    cell.Column = U16(r.Data, 2) + 1;
    const std::size_t xf = U16(r.Data, 4);
    const std::string_view result = r.Data.substr(6, 8);
    if (U16(result, 6) != 0xFFFF) {
      double v = 0;
      std::uint64_t bits = static_cast<std::uint64_t>(U32(result, 0)) | (static_cast<std::uint64_t>(U32(result, 4)) << 32);
      static_assert(sizeof v == sizeof bits);
      std::memcpy(&v, &bits, sizeof v);
      cell.Date = xf < dateXf.size() && dateXf[xf];
      cell.Text = cell.Date ? SerialDateText(v, from1904) : FloatToText(v);
    } else {
      switch (static_cast<unsigned char>(result[0])) {
        case 0: {  // a text, in the STRING record that follows (after shared or array formula records)
          TRecord next;
          while (sheet.Peek(next) && next.Type != kString && next.Type != kFormula && next.Type != kEof &&
                 next.Type != kBof && (next.Type == 0x04BC || next.Type == 0x0221 || next.Type == 0x0236))
            sheet.Next(next);
          // (A BIFF5 text is in the workbook's code page, which is not read:
          // its row is named rather than read wrong.)
          if (biff8 && sheet.Peek(next) && next.Type == kString) {
            sheet.Next(next);
            if (!StringResult(next, sheet, cell.Text)) cell.NoResult = true;
          } else {
            cell.NoResult = true;
          }
          break;
        }
        case 1: cell.Text = result[2] != 0 ? "TRUE" : "FALSE"; break;
        case 2: cell.Text = ErrorCode(static_cast<unsigned char>(result[2])); break;
        case 3: break;  // an empty text
        default: cell.NoResult = true;
      }
    }
    cells.push_back(std::move(cell));
  }
  error.clear();
  return true;
}

}  // namespace vetrix
