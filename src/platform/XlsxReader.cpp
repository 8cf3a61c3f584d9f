#include "platform/XlsxReader.h"

#include <zip.h>

#include <memory>
#include <pugixml.hpp>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/NumberText.h"

namespace vetrix {

std::string TXlsxSheet::Text(int row, int column) const {
  if (row < 1 || column < 1) return {};
  auto it = cells_.find(Key(row, column));
  return it == cells_.end() ? std::string() : it->second;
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

// Parses a part; a document type declaration is refused, so no entity is
// declared and none can be expanded.
TFailure ParsePart(const std::string& name, const std::string& bytes, pugi::xml_document& doc) {
  const pugi::xml_parse_result r =
      doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_doctype);
  if (!r) return NotWorkbook(name + ": " + r.description());
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_doctype) return NotWorkbook(name + ": 不接受 DTD");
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

// The text of a string item (<si> or <is>): its <t>, or the <t> of its runs;
// phonetic runs (<rPh>) are not part of the text.
std::string StringItemText(pugi::xml_node item) {
  std::string text;
  for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
    const std::string_view n = LocalName(c.name());
    if (n == "t") text += c.text().get();
    else if (n == "r") text += Child(c, "t").text().get();
  }
  return text;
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

// The text of a number cell as the rest of the program writes numbers.
std::string NumberText(std::string_view raw) {
  double v = 0;
  if (TryTextToFloat(raw, v)) return FloatToText(v);
  return std::string(raw);
}

TFailure ReadCells(const pugi::xml_document& sheetDoc, const std::vector<std::string>& shared,
                   const TXlsxLimits& limits, TXlsxSheet& sheet) {
  pugi::xml_node data = Child(Child(sheetDoc, "worksheet"), "sheetData");
  int row = 0;
  for (pugi::xml_node r = data.first_child(); r; r = r.next_sibling()) {
    if (LocalName(r.name()) != "row") continue;
    const int stated = r.attribute("r").as_int(0);
    row = stated > 0 ? stated : row + 1;
    int column = 0;
    for (pugi::xml_node c = r.first_child(); c; c = c.next_sibling()) {
      if (LocalName(c.name()) != "c") continue;
      int cellRow = row, cellColumn = column + 1;
      if (const char* ref = c.attribute("r").value(); *ref) {
        if (!ParseCellReference(ref, cellRow, cellColumn))
          return NotWorkbook(std::string("单元格地址无效：") + ref);
      }
      column = cellColumn;
      if (cellRow > limits.MaxRow || cellColumn > limits.MaxColumn)
        return TooLarge("单元格超出工作表范围");
      const std::string_view type = c.attribute("t").value();
      const pugi::xml_node v = Child(c, "v");
      std::string text;
      if (type == "s") {
        const long index = v ? v.text().as_llong(-1) : -1;
        if (index >= 0 && static_cast<size_t>(index) < shared.size()) text = shared[index];
      } else if (type == "inlineStr") {
        text = StringItemText(Child(c, "is"));
      } else if (type == "b") {
        if (v) text = v.text().as_int(0) != 0 ? "TRUE" : "FALSE";
      } else if (type == "str" || type == "e" || type == "d") {
        text = v.text().get();
      } else if (v) {
        text = NumberText(v.text().get());
      }
      if (text.empty()) continue;
      CutText(text, limits.MaxTextLength);
      if (sheet.CellCount() >= limits.MaxCells)
        return TooLarge("单元格超过 " + std::to_string(limits.MaxCells) + " 个");
      sheet.Set(cellRow, cellColumn, std::move(text));
    }
  }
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
    pugi::xml_document doc;
    if (TFailure f = LoadPart(zip, sharedPart, limits, doc, found)) return f;
    for (pugi::xml_node si : Child(doc, "sst").children()) {
      if (LocalName(si.name()) != "si") continue;
      if (shared.size() >= limits.MaxCells)
        return TooLarge("共享文本超过 " + std::to_string(limits.MaxCells) + " 个");
      std::string text = StringItemText(si);
      CutText(text, limits.MaxTextLength);
      shared.push_back(std::move(text));
    }
  }

  pugi::xml_document sheetDoc;
  if (TFailure f = LoadPart(zip, sheetPart, limits, sheetDoc, found)) return f;
  if (!found) return NotWorkbook("找不到第一个工作表");
  return ReadCells(sheetDoc, shared, limits, sheet);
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
