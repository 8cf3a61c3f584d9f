/*
 * Reads a layout XML file into PalImport. The raw bytes are first made UTF-8, then parsed by
 * pugixml. Each Layout under Export/Layouts, with its OrderItems, becomes a PalLayout of PalItems.
 * A decoding or parse failure returns at once with the message in error. A bad number is noted and
 * reading goes on, so the layouts come back with the error and ok stays false.
 */
#include "common/PalImportReader.h"

#include <iconv.h>

#include <charconv>
#include <system_error>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>

namespace vetrix::test {
namespace {

// The bytes in UTF-8, decoded by glibc's iconv from the encoding the
// declaration names (the file says GB2312; GB18030 decodes all of it).
bool ToUtf8(const std::string& bytes, std::string& out, std::string& error) {
  // Only the text before the first "?>" counts as the declaration; with no "?>" it is empty, names
  // no encoding, and the bytes pass unchanged.
  const std::size_t end = bytes.find("?>");
  const std::string decl = bytes.substr(0, end == std::string::npos ? 0 : end);
  // A declared UTF-8, or no encoding named, keeps the bytes as they are; any other named encoding
  // is decoded as GB18030.
  if (decl.find("encoding=\"UTF-8\"") != std::string::npos || decl.find("encoding") == std::string::npos) {
    out = bytes;
    return true;
  }
  iconv_t cd = iconv_open("UTF-8", "GB18030");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    error = "iconv cannot decode GB18030";
    return false;
  }
  // A copy is taken because iconv wants a non-const char* source, which it advances as it reads.
  std::string in = bytes;
  // The buffer gives room for four UTF-8 bytes per input byte, plus 16 spare; what goes unused is
  // cut off afterwards.
  out.assign(in.size() * 4 + 16, '\0');
  char* src = in.data();
  std::size_t srcLeft = in.size();
  char* dst = out.data();
  std::size_t dstLeft = out.size();
  const std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  // On failure srcLeft holds what was left unread, so in.size() - srcLeft is the offset of the
  // first byte iconv could not convert.
  if (rc == static_cast<std::size_t>(-1)) {
    error = "not GB18030 at byte " + std::to_string(in.size() - srcLeft);
    return false;
  }
  // dstLeft is the unused tail of the buffer; trimming it leaves only the converted text.
  out.resize(out.size() - dstLeft);
  return true;
}

// Reads a child element's text as a double. ok is only ever set to false, so one flag gathers
// failures over all fields. An empty element, or trailing text as in "12mm", counts as malformed.
// from_chars leaves v unchanged on failure, so 0 is returned.
double Number(pugi::xml_node n, const char* name, bool& ok) {
  // from_chars reads '.' whatever the locale (the tests run under a comma one too).
  const std::string t = n.child(name).text().get();
  double v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || end != t.data() + t.size()) ok = false;
  return v;
}

}  // namespace

PalImport ReadPalImport(const std::filesystem::path& file) {
  PalImport r;
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string text;
  if (!ToUtf8(bytes, text, r.error)) return r;
  pugi::xml_document doc;
  // The text is UTF-8 by now, so the parser is told so instead of trusting the declaration, which
  // may still name GB2312.
  const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) {
    r.error = parsed.description();
    return r;
  }
  bool ok = true;
  // A missing Export or Layouts node yields no children, so such a file reads as ok with no
  // layouts.
  for (pugi::xml_node l : doc.child("Export").child("Layouts").children("Layout")) {
    PalLayout layout;
    layout.sheetType = l.attribute("SheetType").value();
    layout.width = Number(l, "Width", ok);
    layout.height = Number(l, "Height", ok);
    // Num is read as a double and cast, which truncates toward zero: 2.9 becomes 2.
    layout.num = static_cast<int>(Number(l, "Num", ok));
    for (pugi::xml_node i : l.child("OrderItems").children("OrderItem")) {
      PalItem item;
      item.customer = i.child("CustomerName").text().get();
      item.orderCode = i.child("OrderCode").text().get();
      item.userCode = i.child("UserCode").text().get();
      item.width = Number(i, "Width", ok);
      item.height = Number(i, "Height", ok);
      item.num = static_cast<int>(Number(i, "Num", ok));
      item.mbx1 = Number(i, "MBX1", ok);
      item.mbx2 = Number(i, "MBX2", ok);
      item.mby1 = Number(i, "MBY1", ok);
      item.mby2 = Number(i, "MBY2", ok);
      item.posX = Number(i, "PosX", ok);
      item.negX = Number(i, "NegX", ok);
      item.posY = Number(i, "PosY", ok);
      item.negY = Number(i, "NegY", ok);
      layout.items.push_back(item);
    }
    r.layouts.push_back(layout);
  }
  // The flag covers every number of every layout and item; the layouts read so far stay in r
  // beside the error.
  if (!ok) {
    r.error = "a number field is empty or malformed";
    return r;
  }
  r.ok = true;
  return r;
}

}  // namespace vetrix::test
