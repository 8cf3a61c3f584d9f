#include "platform/XmlFile.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "platform/XmlStream.h"

namespace vetrix {
namespace {

class TIconv {
 public:
  TIconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~TIconv() {
    if (ok()) iconv_close(cd_);
  }
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // Converts as much as it can; stops at the first sequence it cannot take
  // (the input pointer rests on it) and returns false there.
  bool Run(const char*& in, size_t& left, std::string& out) {
    char buf[4096];
    while (left > 0) {
      char* o = buf;
      size_t oleft = sizeof buf;
      const size_t r = iconv(cd_, const_cast<char**>(&in), &left, &o, &oleft);
      out.append(buf, sizeof buf - oleft);
      if (r == static_cast<size_t>(-1) && errno != E2BIG) return false;
    }
    char* o = buf;
    size_t oleft = sizeof buf;
    iconv(cd_, nullptr, nullptr, &o, &oleft);
    out.append(buf, sizeof buf - oleft);
    return true;
  }

 private:
  iconv_t cd_;
};

// The length of the UTF-8 sequence that starts with `c`.
size_t Utf8Length(unsigned char c) { return c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1; }

unsigned CodePoint(std::string_view s) {
  const unsigned char c = static_cast<unsigned char>(s[0]);
  const size_t n = std::min(Utf8Length(c), s.size());
  unsigned cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
  for (size_t i = 1; i < n; ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  return cp;
}

// UTF-8 markup into the code page; a character the code page lacks becomes a
// character reference (only text and attribute values hold such characters).
std::string EncodeMarkup(std::string_view utf8, std::string_view encoding) {
  std::string upper(encoding);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper == "UTF-8") return std::string(utf8);
  TIconv cv(upper.c_str(), "UTF-8");
  if (!cv.ok()) return std::string(utf8);
  std::string out;
  const char* in = utf8.data();
  size_t left = utf8.size();
  while (!cv.Run(in, left, out)) {
    const size_t n = std::min(Utf8Length(static_cast<unsigned char>(*in)), left);
    out += "&#" + std::to_string(CodePoint(std::string_view(in, n))) + ";";
    in += n;
    left -= n;
  }
  return out;
}

std::string WithCrlf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

struct TStringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, size_t size) override {
    text.append(static_cast<const char*>(data), size);
  }
};

TXmlLoadResult Fail(TXmlLoadStatus status, std::string message) { return {status, std::move(message)}; }

// The encoding named in the declaration, upper case; empty when there is none.
std::string DeclaredEncoding(std::string_view bytes) {
  if (bytes.substr(0, 5) != "<?xml") return {};
  const size_t end = bytes.find("?>");
  if (end == std::string_view::npos) return {};
  const std::string_view decl = bytes.substr(0, end);
  const size_t at = decl.find("encoding");
  if (at == std::string_view::npos) return {};
  size_t i = at + 8;
  while (i < decl.size() && (decl[i] == ' ' || decl[i] == '=' || decl[i] == '\t')) ++i;
  if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\'')) return {};
  const char quote = decl[i];
  const size_t close = decl.find(quote, i + 1);
  if (close == std::string_view::npos) return {};
  std::string name(decl.substr(i + 1, close - i - 1));
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// The bytes as UTF-8 through one code page; nullopt with the place of the
// first byte that is not in it.
std::optional<std::string> Decode(std::string_view bytes, const char* from, size_t& badAt) {
  TIconv cv("UTF-8", from);
  if (!cv.ok()) return std::nullopt;
  std::string out;
  const char* in = bytes.data();
  size_t left = bytes.size();
  if (!cv.Run(in, left, out)) {
    badAt = static_cast<size_t>(in - bytes.data());
    return std::nullopt;
  }
  return out;
}

// The bytes as UTF-8, by their byte-order mark or declared encoding. Every
// byte must belong to that encoding: a file whose bytes are in another one
// (UTF-8 saved under a GB2312 declaration) is refused, never read as mojibake.
std::optional<std::string> ToUtf8(std::string_view bytes, std::string& problem) {
  auto starts = [&bytes](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  std::string from;
  std::string declared;
  if (starts("\xEF\xBB\xBF")) {
    bytes.remove_prefix(3);
  } else if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
    from = declared = "UTF-16";
  } else {
    declared = DeclaredEncoding(bytes);
    if (declared == "UTF8") declared = "UTF-8";
    if (declared != "UTF-8") from = declared;
  }
  if (from.empty()) {
    if (!IsValidUtf8(bytes)) {
      problem = "文本不是 UTF-8 编码";
      return std::nullopt;
    }
    return std::string(bytes);
  }
  if (!TIconv("UTF-8", from.c_str()).ok()) {
    problem = "不支持的编码 " + declared;
    return std::nullopt;
  }
  size_t badAt = 0;
  if (std::optional<std::string> text = Decode(bytes, from.c_str(), badAt)) return text;
  // Windows writes the GBK code page under a GB2312 declaration; such a file is
  // taken, unless its bytes are UTF-8 text, which GBK would turn into mojibake.
  const bool gb2312 = declared == "GB2312" || declared == "EUC-CN" || declared == "CSGB2312";
  size_t gbkBadAt = 0;
  if (gb2312 && !IsValidUtf8(bytes))
    if (std::optional<std::string> text = Decode(bytes, "CP936", gbkBadAt)) return text;
  problem = "第 " + std::to_string(badAt + 1) + " 字节不是 " + declared + " 编码";
  return std::nullopt;
}

// The markup as XML 1.0 can hold it. A control character is dropped (XML has
// no way to write one; pugixml would write a reference no reader accepts), as
// are U+FFFE and U+FFFF, and bytes that are not UTF-8 become U+FFFD. A CR in a
// text is written as a reference, so that it is not read as a line end: a
// CR LF pair comes back as it went.
std::string XmlSafeMarkup(std::string_view markup) {
  const std::string valid = ValidUtf8(markup);
  std::string out;
  out.reserve(valid.size());
  for (size_t i = 0; i < valid.size(); ++i) {
    const char c = valid[i];
    if (c == '&' && i + 4 < valid.size() && valid[i + 1] == '#' && std::isdigit(static_cast<unsigned char>(valid[i + 2])) &&
        std::isdigit(static_cast<unsigned char>(valid[i + 3])) && valid[i + 4] == ';') {
      // pugixml writes a control character as two digits; '&' of a text is always "&amp;".
      const int code = (valid[i + 2] - '0') * 10 + (valid[i + 3] - '0');
      if (code == 9 || code == 10 || code == 13) out.append(valid, i, 5);
      i += 4;
    } else if (c == '\r') {
      out += "&#13;";
    } else if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') {
      // never written raw by pugixml; dropped all the same
    } else if (static_cast<unsigned char>(c) == 0xEF && i + 2 < valid.size() &&
               static_cast<unsigned char>(valid[i + 1]) == 0xBF &&
               (static_cast<unsigned char>(valid[i + 2]) == 0xBE || static_cast<unsigned char>(valid[i + 2]) == 0xBF)) {
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string XmlDocumentBytes(const pugi::xml_document& doc, std::string_view encoding) {
  TStringWriter w;
  doc.save(w, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
  const std::string decl =
      "<?xml version=\"1.0\" encoding=\"" + std::string(encoding) + "\"?>\n";
  return WithCrlf(decl + EncodeMarkup(XmlSafeMarkup(w.text), encoding));
}

bool SaveXmlDocument(const std::filesystem::path& path, const pugi::xml_document& doc,
                     std::string_view encoding, std::string* error) {
  return WriteFileAtomic(path, XmlDocumentBytes(doc, encoding), error);
}

TXmlLoadResult ParseXmlBytes(std::string_view bytes, pugi::xml_document& doc) {
  doc.reset();
  std::string problem;
  std::optional<std::string> text = ToUtf8(bytes, problem);
  if (!text) return Fail(TXmlLoadStatus::Malformed, problem);
  // A full check first, by a reader that holds one node at a time: pugixml
  // takes much that is not XML, and the tree it builds is bounded here by what
  // it will hold, not by the size of the file.
  if (!CheckXmlText(*text, kMaxXmlNodes, problem)) return Fail(TXmlLoadStatus::Malformed, problem);
  // The tree points into its own copy of the text; the UTF-8 copy goes first.
  void* buffer = pugi::get_memory_allocation_function()(text->size() + 1);
  if (buffer == nullptr) return Fail(TXmlLoadStatus::Unreadable, "内存不足");
  std::memcpy(buffer, text->data(), text->size());
  const size_t size = text->size();
  text.reset();
  const pugi::xml_parse_result r =
      doc.load_buffer_inplace_own(buffer, size, pugi::parse_default | pugi::parse_ws_pcdata_single,
                                 pugi::encoding_utf8);
  if (!r) {
    doc.reset();
    return Fail(TXmlLoadStatus::Malformed, r.description());
  }
  return {};
}

TXmlLoadResult LoadXmlFile(const std::filesystem::path& path, pugi::xml_document& doc,
                           std::size_t maxBytes) {
  doc.reset();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return Fail(TXmlLoadStatus::Missing, path.string());
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return Fail(TXmlLoadStatus::Unreadable, "文件无法读取：" + path.string());
  if (size > maxBytes)
    return Fail(TXmlLoadStatus::Unreadable,
                "文件太大：" + path.string() + " (" + std::to_string(size) + " 字节)");
  const std::optional<std::string> bytes = ReadFileBytes(path);
  if (!bytes) return Fail(TXmlLoadStatus::Unreadable, "文件无法读取：" + path.string());
  return ParseXmlBytes(*bytes, doc);
}

}  // namespace vetrix
