#include "platform/XlsxReader.h"

#include <fstream>

#include <zip.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <pugixml.hpp>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/Convert.h"
#include "platform/NumberText.h"
#include "platform/TextCodec.h"
#include "platform/XmlStream.h"

namespace vetrix {

std::string TXlsxSheet::Text(int row, int column) const {
  if (row < 1 || column < 1) return {};
  auto it = cells_.find(Key(row, column));
  return it == cells_.end() ? std::string() : it->second;
}

bool TXlsxSheet::IsDate(int row, int column) const {
  return row >= 1 && column >= 1 && dates_.count(Key(row, column)) != 0;
}

void TXlsxSheet::MarkDate(int row, int column) {
  if (row >= 1 && column >= 1) dates_.insert(Key(row, column));
}

bool TXlsxSheet::NoResult(int row, int column) const {
  return row >= 1 && column >= 1 && noResult_.count(Key(row, column)) != 0;
}

void TXlsxSheet::MarkNoResult(int row, int column) {
  if (row < 1 || column < 1) return;
  noResult_.insert(Key(row, column));
  if (row > lastRow_) lastRow_ = row;
}

void TXlsxSheet::Set(int row, int column, std::string text) {
  if (row < 1 || column < 1) return;
  if (text.empty()) {
    cells_.erase(Key(row, column));
    return;
  }
  cells_[Key(row, column)] = std::move(text);
  if (row > lastRow_) lastRow_ = row;
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of an escape "_xHHHH_" at `at`, or -1 when there is none.
long EscapeAt(std::string_view s, size_t at) {
  if (at + 7 > s.size() || s[at] != '_' || s[at + 1] != 'x' || s[at + 6] != '_') return -1;
  long v = 0;
  for (size_t k = at + 2; k < at + 6; ++k) {
    const int d = HexDigit(s[k]);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

}  // namespace

std::string DecodeXlsxEscapes(std::string_view text) {
  if (text.find("_x") == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    long unit = EscapeAt(text, i);
    if (unit < 0) {
      out += text[i++];
      continue;
    }
    i += 7;
    unsigned long cp = static_cast<unsigned long>(unit);
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      const long low = EscapeAt(text, i);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<unsigned long>(low) - 0xDC00);
        i += 7;
      } else {
        cp = 0xFFFD;
      }
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    // A NUL has no place in a text of the program.
    if (cp != 0) AppendUtf8(out, static_cast<char32_t>(cp));
  }
  return out;
}

namespace {

struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

// A failure on the way: the status and its message.
struct TFailure {
  TXlsxStatus Status = TXlsxStatus::Ok;
  std::string Message;
  explicit operator bool() const { return Status != TXlsxStatus::Ok; }
};

TFailure NotWorkbook(std::string what) { return {TXlsxStatus::NotWorkbook, std::move(what)}; }
TFailure TooLarge(std::string what) { return {TXlsxStatus::TooLarge, std::move(what)}; }

// The name without a namespace prefix ("x:c" -> "c").
std::string_view LocalName(const char* name) {
  std::string_view n(name);
  const size_t colon = n.find(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

pugi::xml_node Child(pugi::xml_node node, std::string_view local) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && LocalName(c.name()) == local) return c;
  return {};
}

// The relationship id of a <sheet>: the attribute "id" of the relationships namespace.
std::string RelationshipId(pugi::xml_node sheet) {
  for (pugi::xml_attribute a = sheet.first_attribute(); a; a = a.next_attribute()) {
    std::string_view n(a.name());
    if (n.find(':') != std::string_view::npos && LocalName(a.name()) == "id") return a.value();
  }
  return {};
}

// Reads one part of the archive whole; an absent part gives `found` false.
TFailure ReadPart(zip_t* zip, const std::string& name, const TXlsxLimits& limits,
                  std::string& out, bool& found) {
  found = false;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat(zip, name.c_str(), 0, &st) != 0) return {};
  found = true;
  if ((st.valid & ZIP_STAT_SIZE) && st.size > limits.MaxPartBytes)
    return TooLarge(name + " 超过 " + std::to_string(limits.MaxPartBytes) + " 字节");
  zip_file_t* f = zip_fopen(zip, name.c_str(), 0);
  if (f == nullptr) return NotWorkbook(name + " 无法解压");
  out.clear();
  std::vector<char> buf(1 << 16);
  TFailure result;
  for (;;) {
    const zip_int64_t n = zip_fread(f, buf.data(), buf.size());
    if (n < 0) {
      result = NotWorkbook(name + " 无法解压");
      break;
    }
    if (n == 0) break;
    // The stated size may lie; the bytes actually unpacked are what is bounded.
    if (out.size() + static_cast<size_t>(n) > limits.MaxPartBytes) {
      result = TooLarge(name + " 超过 " + std::to_string(limits.MaxPartBytes) + " 字节");
      break;
    }
    out.append(buf.data(), static_cast<size_t>(n));
  }
  zip_fclose(f);
  return result;
}

// Most elements, attributes and texts of a part that is read as a tree (the
// workbook and the relationships); the sheet and its texts are read as a stream.
constexpr std::size_t kMaxTreeNodes = 1'000'000;

// The text of a part as UTF-8 (a byte-order mark dropped); a part whose bytes
// are not UTF-8 is refused: a bad byte read into a text would end up in files
// that no longer read back.
TFailure Utf8Part(const std::string& name, std::string& bytes) {
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  if (!IsValidUtf8(bytes)) return NotWorkbook(name + ": 文本不是 UTF-8 编码");
  return {};
}

// Parses a part after a full check of it; a document type declaration is
// refused, so no entity is declared and none can be expanded.
TFailure ParsePart(const std::string& name, std::string& bytes, pugi::xml_document& doc) {
  if (TFailure f = Utf8Part(name, bytes)) return f;
  std::string problem;
  if (!CheckXmlText(bytes, kMaxTreeNodes, problem)) return NotWorkbook(name + ": " + problem);
  const pugi::xml_parse_result r =
      doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!r) return NotWorkbook(name + ": " + r.description());
  return {};
}

TFailure LoadPart(zip_t* zip, const std::string& name, const TXlsxLimits& limits,
                  pugi::xml_document& doc, bool& found) {
  std::string bytes;
  if (TFailure f = ReadPart(zip, name, limits, bytes, found)) return f;
  if (!found) return {};
  return ParsePart(name, bytes, doc);
}

// The folder part of a part name, with its trailing '/' ("xl/workbook.xml" -> "xl/").
std::string FolderOf(const std::string& part) {
  const size_t slash = part.rfind('/');
  return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship target as a part name: absolute ("/xl/...") or relative to `folder`.
std::string ResolveTarget(const std::string& folder, std::string target) {
  std::string path = !target.empty() && target[0] == '/' ? target.substr(1) : folder + target;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string seg = path.substr(start, end - start);
    if (seg == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!seg.empty() && seg != ".") {
      parts.push_back(seg);
    }
    start = end + 1;
  }
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : "/") + p;
  return out;
}

// The relationships of a part: the target of the first relationship whose type
// ends in `typeEnd`, or (with `id`) of the relationship of that id.
struct TRelationships {
  pugi::xml_document doc;
  std::string folder;
  std::string TargetOfType(std::string_view typeEnd) const {
    for (pugi::xml_node r : Child(doc, "Relationships").children()) {
      std::string_view type = r.attribute("Type").value();
      if (type.size() >= typeEnd.size() && type.substr(type.size() - typeEnd.size()) == typeEnd)
        return ResolveTarget(folder, r.attribute("Target").value());
    }
    return {};
  }
  std::string TargetOfId(std::string_view id) const {
    for (pugi::xml_node r : Child(doc, "Relationships").children())
      if (std::string_view(r.attribute("Id").value()) == id)
        return ResolveTarget(folder, r.attribute("Target").value());
    return {};
  }
};

TFailure LoadRelationships(zip_t* zip, const std::string& part, const TXlsxLimits& limits,
                           TRelationships& rels) {
  const std::string folder = FolderOf(part);
  rels.folder = folder;
  const std::string name = folder + "_rels/" + part.substr(folder.size()) + ".rels";
  bool found = false;
  return LoadPart(zip, name, limits, rels.doc, found);
}

// Keeps at most `maxChars` characters (UTF-8 code points) of a text.
void CutText(std::string& text, size_t maxChars) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (chars == maxChars) {
      text.resize(i);
      return;
    }
    ++chars;
  }
}

// "B12" -> column 2, row 12; false when the reference is no cell reference.
bool ParseCellReference(std::string_view ref, int& row, int& column) {
  size_t i = 0;
  long col = 0;
  while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z') {
    col = col * 26 + (ref[i] - 'A' + 1);
    if (col > 1'000'000) return false;
    ++i;
  }
  if (i == 0 || i == ref.size()) return false;
  long r = 0;
  for (; i < ref.size(); ++i) {
    if (ref[i] < '0' || ref[i] > '9') return false;
    r = r * 10 + (ref[i] - '0');
    if (r > 100'000'000) return false;
  }
  row = static_cast<int>(r);
  column = static_cast<int>(col);
  return true;
}

// A whole number ("12", " 3 "); false for anything else.
bool TryTextToInt64(std::string_view text, long long& out) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The text of a number cell as the rest of the program writes numbers, with
// every digit that gives back the very double the workbook holds.
std::string NumberText(std::string_view raw) {
  double v = 0;
  if (TryTextToFloat(raw, v)) return RoundTripText(v);
  return std::string(raw);
}

// Collects the text of a string item (<si> or <is>) as a stream passes it: its
// <t>, or the <t> of its runs; phonetic runs (<rPh>) are not part of the text.
// Fed every node from the item's start element on; `itemDepth` is the depth
// of that element.
class TStringItem {
 public:
  void Start(int itemDepth) {
    depth_ = itemDepth;
    text_.clear();
    inT_ = false;
    tDepth_ = 0;
  }
  void Feed(const TXmlStream& xml) {
    if (xml.Kind() == TXmlStream::TKind::Element) {
      const int d = xml.Depth();
      const std::string_view n = xml.LocalName();
      if (n == "r" && d == depth_ + 1) inRun_ = !xml.IsEmptyElement();
      if (n == "t" && !xml.IsEmptyElement() &&
          (d == depth_ + 1 || (inRun_ && d == depth_ + 2))) {
        inT_ = true;
        tDepth_ = d;
      }
    } else if (xml.Kind() == TXmlStream::TKind::EndElement) {
      if (inT_ && xml.Depth() == tDepth_) inT_ = false;
      if (xml.Depth() == depth_ + 1 && xml.LocalName() == "r") inRun_ = false;
    } else if (xml.Kind() == TXmlStream::TKind::Text && inT_) {
      text_ += xml.Value();
    }
  }
  std::string Take() { return std::move(text_); }

 private:
  int depth_ = 0;
  bool inRun_ = false;
  bool inT_ = false;
  int tDepth_ = 0;
  std::string text_;
};

// The shared strings, read as a stream: what is kept grows with the texts
// only, never with the markup around them.
TFailure ReadSharedStrings(const std::string& name, std::string& bytes, const TXlsxLimits& limits,
                           std::vector<std::string>& shared) {
  if (TFailure f = Utf8Part(name, bytes)) return f;
  TXmlStream xml(bytes);
  TStringItem item;
  bool inItem = false;
  while (xml.Next()) {
    if (!inItem) {
      if (xml.Kind() == TXmlStream::TKind::Element && xml.Depth() == 1 && xml.LocalName() == "si") {
        if (shared.size() >= limits.MaxCells)
          return TooLarge("共享文本超过 " + std::to_string(limits.MaxCells) + " 个");
        item.Start(1);
        if (xml.IsEmptyElement()) {
          shared.emplace_back();
        } else {
          inItem = true;
        }
      }
      continue;
    }
    if (xml.Kind() == TXmlStream::TKind::EndElement && xml.Depth() == 1) {
      std::string text = DecodeXlsxEscapes(item.Take());
      CutText(text, limits.MaxTextLength);
      shared.push_back(std::move(text));
      inItem = false;
      continue;
    }
    item.Feed(xml);
  }
  if (xml.Failed()) return NotWorkbook(name + ": " + xml.Error());
  return {};
}

}  // namespace

// The built-in date and time formats, and custom codes with a date or time
// letter outside quotes, brackets and escapes.
bool IsDateNumberFormat(int id, std::string_view code) {
  if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
      (id >= 50 && id <= 58))
    return true;
  if (id < 164) return false;
  std::string plain;
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '"') {
      i = code.find('"', i + 1);
      if (i == std::string_view::npos) break;
    } else if (c == '[') {
      i = code.find(']', i + 1);
      if (i == std::string_view::npos) break;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else {
      plain += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
  }
  for (size_t at; (at = plain.find("general")) != std::string::npos;) plain.erase(at, 7);
  return plain.find_first_of("ymdhs") != std::string::npos;
}

std::string SerialDateText(double serial, bool from1904) {
  // 9999-12-31 is day 2958465 of the 1900 calendar.
  if (!(serial >= 0 && serial < 2958466)) return FloatToText(serial);
  // The 1900 calendar counts a 29 February 1900: before it, its day 1 is
  // 1900-01-01, two days after the program's day 0 (1899-12-30).
  const double days = from1904 ? serial + 1462 : serial < 61 ? serial + 1 : serial;
  const double whole = std::floor(serial);
  if (serial < 1 && !from1904) return TimeToText(days);  // the 1900 calendar has no day 0
  if (serial == whole) return DateToText(days);
  return DateToText(days) + " " + TimeToText(days);
}

namespace {

// For every cell style (the "s" of a cell), whether it shows a date.
std::vector<bool> DateStyles(const pugi::xml_document& styles) {
  pugi::xml_node sheet = Child(styles, "styleSheet");
  std::unordered_map<int, std::string> codes;
  for (pugi::xml_node f : Child(sheet, "numFmts").children())
    if (LocalName(f.name()) == "numFmt")
      codes[f.attribute("numFmtId").as_int(-1)] = f.attribute("formatCode").value();
  std::vector<bool> dates;
  for (pugi::xml_node xf : Child(sheet, "cellXfs").children()) {
    if (LocalName(xf.name()) != "xf") continue;
    const int id = xf.attribute("numFmtId").as_int(0);
    const auto code = codes.find(id);
    dates.push_back(IsDateNumberFormat(id, code == codes.end() ? std::string_view() : code->second));
  }
  return dates;
}

// The cells of the sheet, read as a stream: <worksheet><sheetData><row><c>.
TFailure ReadCells(const std::string& name, std::string& bytes,
                   const std::vector<std::string>& shared, const std::vector<bool>& dateStyles,
                   bool from1904, const TXlsxLimits& limits, TXlsxSheet& sheet) {
  if (TFailure f = Utf8Part(name, bytes)) return f;
  TXmlStream xml(bytes);
  using K = TXmlStream::TKind;
  bool inData = false, dataSeen = false;
  int row = 0, column = 0;
  // The cell being read.
  bool inCell = false;
  int cellRow = 0, cellColumn = 0;
  std::string type, value;
  bool dateStyle = false;  // the cell's style shows a date
  bool formula = false;    // the cell holds a formula (<f>)
  bool vSeen = false;      // the cell holds a value (<v>), perhaps empty
  bool inV = false, inIs = false;
  TStringItem inlineText;
  auto finishCell = [&]() -> TFailure {
    inCell = false;
    // A formula stored without its result (a number cell with an empty value,
    // or none at all) has no value to read: it is marked, never taken for "".
    if (formula && (!vSeen || (value.empty() && type != "str" && type != "inlineStr"))) {
      if (sheet.CellCount() >= limits.MaxCells)
        return TooLarge("单元格超过 " + std::to_string(limits.MaxCells) + " 个");
      sheet.MarkNoResult(cellRow, cellColumn);
      return {};
    }
    std::string text;
    bool date = type == "d";  // an ISO date text
    if (type == "s") {
      long long index = -1;
      if (!value.empty() && TryTextToInt64(value, index) && index >= 0 &&
          static_cast<unsigned long long>(index) < shared.size())
        text = shared[static_cast<size_t>(index)];
    } else if (type == "inlineStr") {
      text = DecodeXlsxEscapes(inlineText.Take());
    } else if (type == "b") {
      long long b = 0;
      if (!value.empty()) text = TryTextToInt64(value, b) && b != 0 ? "TRUE" : "FALSE";
    } else if (type == "str") {
      text = DecodeXlsxEscapes(value);
    } else if (type == "e" || type == "d") {
      text = value;
    } else if (!value.empty()) {
      date = dateStyle;
      double serial = 0;
      text = date && TryTextToFloat(value, serial) ? SerialDateText(serial, from1904) : NumberText(value);
    }
    if (text.empty()) return {};
    CutText(text, limits.MaxTextLength);
    if (sheet.CellCount() >= limits.MaxCells)
      return TooLarge("单元格超过 " + std::to_string(limits.MaxCells) + " 个");
    sheet.Set(cellRow, cellColumn, std::move(text));
    if (date) sheet.MarkDate(cellRow, cellColumn);
    return {};
  };
  while (xml.Next()) {
    const K kind = xml.Kind();
    const int depth = xml.Depth();
    if (!inData) {
      if (kind == K::Element && depth == 0 && xml.LocalName() != "worksheet")
        return NotWorkbook(name + ": 不是工作表");
      if (kind == K::Element && depth == 1 && xml.LocalName() == "sheetData" && !dataSeen) {
        dataSeen = true;
        inData = !xml.IsEmptyElement();
      }
      continue;
    }
    if (kind == K::EndElement && depth == 1) {
      inData = false;
      continue;
    }
    if (!inCell) {
      if (kind != K::Element) continue;
      if (depth == 2 && xml.LocalName() == "row") {
        long long stated = 0;
        const std::string r = xml.Attribute("r");
        if (!r.empty() && (!TryTextToInt64(r, stated) || stated < 1 || stated > limits.MaxRow))
          stated = 0;
        row = stated > 0 ? static_cast<int>(stated) : row + 1;
        column = 0;
      } else if (depth == 3 && xml.LocalName() == "c") {
        cellRow = row;
        cellColumn = column + 1;
        const std::string ref = xml.Attribute("r");
        if (!ref.empty() && !ParseCellReference(ref, cellRow, cellColumn))
          return NotWorkbook("单元格地址无效：" + ref);
        column = cellColumn;
        if (cellRow > limits.MaxRow || cellColumn > limits.MaxColumn)
          return TooLarge("单元格超出工作表范围");
        type = xml.Attribute("t");
        long long style = 0;
        dateStyle = TryTextToInt64(xml.Attribute("s"), style) && style >= 0 &&
                    static_cast<unsigned long long>(style) < dateStyles.size() &&
                    dateStyles[static_cast<size_t>(style)];
        value.clear();
        formula = vSeen = false;
        inV = inIs = false;
        inlineText.Start(4);
        inCell = true;
        if (xml.IsEmptyElement())
          if (TFailure f = finishCell()) return f;
      }
      continue;
    }
    // Inside a cell.
    if (kind == K::EndElement && depth == 3) {
      if (TFailure f = finishCell()) return f;
      continue;
    }
    if (kind == K::Element && depth == 4) {
      const std::string_view n = xml.LocalName();
      inV = n == "v" && !xml.IsEmptyElement();
      inIs = n == "is" && !xml.IsEmptyElement();
      if (n == "v") vSeen = true;
      if (n == "f") formula = true;
      continue;
    }
    if (kind == K::EndElement && depth == 4) {
      inV = inIs = false;
      continue;
    }
    if (inV && kind == K::Text && depth == 5) {
      value += xml.Value();
    } else if (inIs) {
      inlineText.Feed(xml);
    }
  }
  if (xml.Failed()) return NotWorkbook(name + ": " + xml.Error());
  return {};
}

TFailure ReadWorkbook(zip_t* zip, const TXlsxLimits& limits, TXlsxSheet& sheet) {
  // The package's relationships name the workbook part.
  TRelationships packageRels;
  if (TFailure f = LoadRelationships(zip, "", limits, packageRels)) return f;
  std::string workbookPart = packageRels.TargetOfType("/officeDocument");
  if (workbookPart.empty()) workbookPart = "xl/workbook.xml";

  pugi::xml_document workbook;
  bool found = false;
  if (TFailure f = LoadPart(zip, workbookPart, limits, workbook, found)) return f;
  if (!found) return NotWorkbook("找不到工作簿");
  pugi::xml_node sheets = Child(Child(workbook, "workbook"), "sheets");
  const std::string_view calendar = Child(Child(workbook, "workbook"), "workbookPr").attribute("date1904").value();
  const bool from1904 = calendar == "1" || calendar == "true";
  pugi::xml_node first = Child(sheets, "sheet");
  if (!first) return NotWorkbook("工作簿中没有工作表");

  TRelationships workbookRels;
  if (TFailure f = LoadRelationships(zip, workbookPart, limits, workbookRels)) return f;
  std::string sheetPart = workbookRels.TargetOfId(RelationshipId(first));
  if (sheetPart.empty()) sheetPart = FolderOf(workbookPart) + "worksheets/sheet1.xml";
  std::string sharedPart = workbookRels.TargetOfType("/sharedStrings");
  if (sharedPart.empty()) sharedPart = FolderOf(workbookPart) + "sharedStrings.xml";

  std::vector<std::string> shared;
  {
    std::string bytes;
    if (TFailure f = ReadPart(zip, sharedPart, limits, bytes, found)) return f;
    if (found)
      if (TFailure f = ReadSharedStrings(sharedPart, bytes, limits, shared)) return f;
  }

  std::vector<bool> dateStyles;
  {
    std::string stylesPart = workbookRels.TargetOfType("/styles");
    if (stylesPart.empty()) stylesPart = FolderOf(workbookPart) + "styles.xml";
    pugi::xml_document doc;
    if (TFailure f = LoadPart(zip, stylesPart, limits, doc, found)) return f;
    if (found) dateStyles = DateStyles(doc);
  }

  std::string bytes;
  if (TFailure f = ReadPart(zip, sheetPart, limits, bytes, found)) return f;
  if (!found) return NotWorkbook("找不到第一个工作表");
  return ReadCells(sheetPart, bytes, shared, dateStyles, from1904, limits, sheet);
}

}  // namespace

TXlsxReadResult ReadXlsxFirstSheet(const std::filesystem::path& path, const TXlsxLimits& limits) {
  TXlsxReadResult result;
  auto fail = [&result](TFailure f) {
    result.Status = f.Status;
    result.Message = std::move(f.Message);
    result.Sheet = TXlsxSheet();
    return std::move(result);
  };
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    return fail({TXlsxStatus::CannotOpen, "文件无法读取：" + path.string()});
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return fail({TXlsxStatus::CannotOpen, "文件无法读取：" + path.string()});
  if (size > limits.MaxFileBytes)
    return fail(TooLarge(path.string() + " 超过 " + std::to_string(limits.MaxFileBytes) + " 字节"));
  {
    std::ifstream probe(path, std::ios::binary);
    char head[8] = {};
    probe.read(head, sizeof head);
    if (LooksLikeXls(std::string(head, static_cast<std::size_t>(probe.gcount()))))
      return ReadXlsFirstSheet(path, limits);
  }
  int error = 0;
  ZipPtr zip(zip_open(path.c_str(), ZIP_RDONLY, &error));
  if (!zip) {
    if (error == ZIP_ER_OPEN || error == ZIP_ER_READ)
      return fail({TXlsxStatus::CannotOpen, "文件无法读取：" + path.string()});
    return fail(NotWorkbook(path.string() + " 不是Excel工作簿"));
  }
  if (TFailure f = ReadWorkbook(zip.get(), limits, result.Sheet)) return fail(std::move(f));
  return result;
}

}  // namespace vetrix
