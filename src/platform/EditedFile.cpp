#include "platform/EditedFile.h"

#include <vector>

#include "platform/IniFile.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"

namespace vetrix {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Notepad's "Unicode" and "Unicode big endian" saves: the text after the mark.
std::optional<std::string> UnicodeText(std::string_view bytes) {
  if (bytes.substr(0, 2) == "\xFF\xFE") return Utf16ToUtf8(bytes.substr(2), false);
  if (bytes.substr(0, 2) == "\xFE\xFF") return Utf16ToUtf8(bytes.substr(2), true);
  return std::nullopt;
}

bool Ascii(std::string_view bytes) {
  for (const char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// The lines, from 1, where an editor put the replacement character for
// characters it could not read.
std::vector<size_t> ReplacedLines(const std::vector<std::string>& lines) {
  std::vector<size_t> out;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(kReplacement) != std::string::npos) out.push_back(i + 1);
  return out;
}

int HanziCount(const std::string& utf8) {
  int n = 0;
  for (const char32_t c : Utf8CodePoints(utf8)) n += (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF);
  return n;
}

// The lines, from 1, that are hanzi saved as the letters of another code
// page, and the first of them with what it was. Each line is judged alone, by
// its own bytes, so that a line the program saves again with the same bytes
// is judged the same when opened again. One hanzi read back from two letters
// is as often a sound text's chance (a sign before a letter: 620°C, 380 µm;
// the few GB18030 texts whose bytes are UTF-8 too); two in one line are not.
std::vector<size_t> MisreadLines(const std::vector<std::string>& lines, std::string& example) {
  std::vector<size_t> out;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::optional<std::string> meant = SettingsTextMisread(lines[i]);
    if (!meant || HanziCount(*meant) < 2) continue;
    out.push_back(i + 1);
    if (example.empty()) example = "第" + std::to_string(i + 1) + "行的“" + lines[i] + "”原是“" + *meant + "”";
  }
  return out;
}

// Why the text an editor saved is not the text written, or "": `lines` are
// the text as that editor saved it.
std::string SpoiltText(const std::vector<std::string>& lines, std::string_view kind, std::string_view path,
                       bool replacementsAreTheEditors) {
  const std::string tail = "，没有打开。请在编辑器中把这些文字改回原来的文字，或改用编辑器保存之前的文件：" + std::string(path);
  if (replacementsAreTheEditors)
    if (const std::vector<size_t> replaced = ReplacedLines(lines); !replaced.empty())
      return "此" + std::string(kind) + "被一个按 UTF-8 打开的编辑器保存过：第" + LineNumbersText(replaced) +
             "行的文字已变成“" + std::string(kReplacement) + "”，原来的文字已经丢失" + tail;
  std::string example;
  if (const std::vector<size_t> misread = MisreadLines(lines, example); !misread.empty())
    return "此" + std::string(kind) + "被一个按另一种编码打开它的编辑器保存过：第" + LineNumbersText(misread) +
           "行的文字已不是写下的文字（" + example + "）" + tail;
  return "";
}

}  // namespace

TEditedFileText DecodeEditedRecordFile(std::string_view bytes, std::string_view kind, std::string_view path) {
  TEditedFileText out;
  // A Unicode save keeps every character: its replacement characters, if
  // any, were text before it.
  if (std::optional<std::string> unicode = UnicodeText(bytes)) {
    out.refusal = SpoiltText(SplitLines(*unicode), kind, path, false);
    if (out.refusal.empty()) out.text = std::move(unicode);
    return out;
  }
  // What an editor that misread the file saved is UTF-8 (with a mark or
  // without): each line whose bytes read as UTF-8 is looked at as such,
  // whatever reading the file gets. Line by line, so that a byte elsewhere
  // that is no UTF-8 hides nothing, and a line the program saves again with
  // the same bytes is judged the same when opened again.
  std::string_view body = bytes;
  if (body.substr(0, kUtf8Mark.size()) == kUtf8Mark) body.remove_prefix(kUtf8Mark.size());
  std::vector<std::string> lines = SplitLines(body);
  for (std::string& line : lines)
    if (Ascii(line) || !IsValidUtf8(line)) line.clear();
  out.refusal = SpoiltText(lines, kind, path, true);
  if (!out.refusal.empty()) return out;
  std::string doubt;
  out.text = DecodeEditedFileText(bytes, &doubt);
  if (!out.text)
    out.refusal = "此" + std::string(kind) + "的文字按 ANSI（GB18030）和按 UTF-8 都能读出，分不清是按哪一种保存的，没有打开：" +
                  doubt + "。请用编辑器把它另存为 ANSI 或“UTF-8 带 BOM”后再打开：" + std::string(path);
  return out;
}

std::string DecodeEditedRecordFileHead(std::string_view bytes) {
  if (std::optional<std::string> unicode = UnicodeText(bytes)) return *unicode;
  return DecodeFileText(bytes);
}

}  // namespace vetrix
