/*
 * Reads and writes whole files in binary mode, so bytes pass unchanged; a file that cannot be
 * opened reads as empty.
 */
#include "common/FileBytes.h"

#include <fstream>
#include <iterator>

namespace vetrix::test {

std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace vetrix::test
