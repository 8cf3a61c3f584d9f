#pragma once
// Whole-file reads and writes. A write goes to a temporary file in the target's
// folder and is renamed over the target, so a failed write leaves the old file intact.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vetrix {

// The raw bytes of a file; nullopt when it cannot be read.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path);

// Writes the bytes whole (temporary file, then rename). On failure returns false
// and, when `error` is given, a description of what went wrong.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                     std::string* error = nullptr);

// Splits text at CR, LF or CRLF. A line break at the very end adds no empty line.
std::vector<std::string> SplitLines(std::string_view text);

// Joins lines, each followed by CR LF.
std::string JoinLinesCrlf(const std::vector<std::string>& lines);

// Reads a text file (UTF-8 with or without BOM, else GBK) into UTF-8 lines.
std::optional<std::vector<std::string>> ReadTextLines(const std::filesystem::path& path);

// Writes UTF-8 lines as a GBK file with CR LF line ends, whole.
bool WriteTextLinesGbk(const std::filesystem::path& path, const std::vector<std::string>& lines,
                       std::string* error = nullptr);

}  // namespace vetrix
