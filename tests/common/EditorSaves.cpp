/*
 * Makes the bytes editors write. Bytes below 0x80 pass unchanged; each other byte is converted
 * alone through the code page, and a byte it lacks becomes the character of its value.
 */
#include "common/EditorSaves.h"

#include "platform/TextCodec.h"

namespace vetrix::test {

std::string ReadInCodePage(const std::string& bytes, const char* page) {
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    std::string one;
    if (b < 0x80) out += c;
    else if (CharsetToUtf8(std::string(1, c), page, one)) out += one;
    else AppendUtf8(out, b);
  }
  return out;
}

std::string Utf8EditorSave(const std::string& bytes) { return ValidUtf8(bytes); }

std::string UnicodeSave(const std::string& utf8, bool bigEndian) {
  return (bigEndian ? "\xFE\xFF" : "\xFF\xFE") + Utf8ToUtf16(utf8, bigEndian);
}

}  // namespace vetrix::test
