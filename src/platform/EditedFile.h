#pragma once
// The program's own record files that people open and save in a text editor
// (work sheets, result files): one rule for how their bytes read, and for
// naming what an editor spoilt instead of taking it as text.
#include <optional>
#include <string>
#include <string_view>

namespace vetrix {

// The text of a record file as an editor may have saved it:
// - a Unicode save (UTF-16 little- or big-endian after its byte-order mark)
//   reads as written;
// - otherwise as DecodeEditedFileText decides between GB18030 and UTF-8.
// Refused, with the reason, where the text is no longer what was written: an
// editor that read the file as UTF-8 put U+FFFD where its hanzi stood (their
// bytes are gone), or one that read it in a Western, Central European,
// Cyrillic or Turkish code page saved the hanzi as that page's letters
// ("订单" as "¶©µ¥"); or where nothing proves whether GB18030 or UTF-8 was
// meant. `kind` names the file in the reason ("工作单"), `path` ends it.
struct TEditedFileText {
  std::optional<std::string> text;  // UTF-8; nullopt when refused
  std::string refusal;
};
TEditedFileText DecodeEditedRecordFile(std::string_view bytes, std::string_view kind, std::string_view path);

// Such a file's bytes (or its first bytes) for a look at its layout before
// its texts are judged: a Unicode save as written, anything else as
// DecodeFileText.
std::string DecodeEditedRecordFileHead(std::string_view bytes);

}  // namespace vetrix
