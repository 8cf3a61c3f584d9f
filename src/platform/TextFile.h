#pragma once
// Whole-file reads and writes. A write goes to a temporary file in the target's
// folder and is renamed over the target, so a failed write leaves the old file intact.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vetrix {

// The raw bytes of a file; nullopt when it cannot be read.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path);

// At most the first `limit` bytes of a file; nullopt when it cannot be read.
std::optional<std::string> ReadFileHead(const std::filesystem::path& path, size_t limit);

// Writes the bytes whole (temporary file, then rename, then the folder synced).
// A symbolic link is saved through to the file it names; an existing file keeps
// its access rights, a hard-linked one its links; a file without write access is
// refused. Temporary files that killed saves of this file left are removed.
// On failure returns false, the old file intact, and when `error` is given the
// message for the operator: that the file was not saved, that an earlier one is
// kept as it was, and why.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                     std::string* error = nullptr);

// The operator's words for a system error number of a file operation: a full
// disk, a missing folder, no rights ...
std::string FileErrorText(int err);

// The call that writes a file's bytes, the system's write unless replaced.
// Tests put a failing one here to play a full disk; nullptr puts the system's back.
using FileWriteCall = ssize_t (*)(int fd, const void* data, size_t size);
void SetFileWriteCall(FileWriteCall call);

// Splits text at CR, LF or CRLF. A line break at the very end adds no empty line.
std::vector<std::string> SplitLines(std::string_view text);

// Joins lines, each followed by CR LF.
std::string JoinLinesCrlf(const std::vector<std::string>& lines);

// Reads one of the program's text files (UTF-8 after a BOM, else GB18030) into UTF-8 lines.
std::optional<std::vector<std::string>> ReadTextLines(const std::filesystem::path& path);

// Writes UTF-8 lines as a GB18030 file with CR LF line ends, whole.
bool WriteTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines,
                       std::string* error = nullptr);

}  // namespace vetrix
