/*
 * Runs /usr/bin/python3 with the caller's arguments through popen, with 2>&1 folding its
 * complaints into its output, and reads it all in 4096-byte chunks; if popen fails the result is
 * empty.
 */
#include "common/PythonRun.h"

#include <array>
#include <cstdio>

namespace vetrix::test {

std::string PythonOutput(const std::string& arguments) {
  const std::string cmd = "/usr/bin/python3 " + arguments + " 2>&1";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    pclose(p);
  }
  return out;
}

}  // namespace vetrix::test
