/*
 * Compares test output byte for byte with files under the test data directory, or rewrites the
 * file from the output when VETRIX_UPDATE_GOLDEN is exactly "1". Both functions build their paths
 * through DataPath, so reading and writing use the same file.
 */
#include "common/Golden.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include "common/TestPaths.h"

namespace vetrix::test {

namespace {
std::filesystem::path DataPath(const std::string& relativePath) {
  return std::filesystem::path(VETRIX_TEST_DATA_DIR) / relativePath;
}
}  // namespace

std::string ReadDataFile(const std::string& relativePath) {
  // An unopened stream yields no characters, so a missing or unreadable file reads as an empty
  // string.
  std::ifstream in(DataPath(relativePath), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string CompareGolden(const std::string& relativePath, const std::string& bytes) {
  const char* update = std::getenv("VETRIX_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::filesystem::create_directories(DataPath(relativePath).parent_path());
    std::ofstream out(DataPath(relativePath), std::ios::binary);
    out << bytes;
    return {};
  }
  // Existence is checked first because ReadDataFile gives an empty string for a missing file,
  // which would otherwise match an empty output.
  if (!std::filesystem::exists(DataPath(relativePath)))
    return "golden file " + relativePath + " is missing";
  std::string golden = ReadDataFile(relativePath);
  if (golden == bytes) return {};
  size_t i = 0;
  while (i < golden.size() && i < bytes.size() && golden[i] == bytes[i]) ++i;
  size_t line = 1;
  for (size_t k = 0; k < i; ++k)
    if (bytes[k] == '\n') ++line;
  return relativePath + " differs at byte " + std::to_string(i) + " (line " +
         std::to_string(line) + "): golden " + std::to_string(golden.size()) +
         " bytes, output " + std::to_string(bytes.size()) + " bytes";
}

}  // namespace vetrix::test
