#pragma once
// Byte-exact golden files under tests/data. With VETRIX_UPDATE_GOLDEN=1 in the
// environment the golden file is (re)written from the output instead; the new
// file must then be read through before it is committed.
#include <string>

namespace vetrix::test {

// Empty when `bytes` equal the golden file's bytes; otherwise what differs.
std::string CompareGolden(const std::string& relativePath, const std::string& bytes);
// The bytes of a file under tests/data.
std::string ReadDataFile(const std::string& relativePath);

}  // namespace vetrix::test
