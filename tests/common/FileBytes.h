#pragma once
// A file's bytes as they are on disk, and a file written with exactly the
// bytes given: no text mode, no encoding.
#include <filesystem>
#include <string>

namespace vetrix::test {

// The whole file; empty when it cannot be read.
std::string FileBytes(const std::filesystem::path& file);
// Writes (or replaces) the file with `bytes`.
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);

}  // namespace vetrix::test
