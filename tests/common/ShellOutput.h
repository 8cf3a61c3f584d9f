#pragma once
// What an outside program prints, for the tests that judge files with one
// (pdftotext, pdfinfo, pdftoppm).
#include <cstdio>
#include <string>

namespace vetrix::test {

// The standard output of `command`, run by the shell; empty when it cannot run.
inline std::string ShellOutput(const std::string& command) {
  std::string out;
  if (FILE* f = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    pclose(f);
  }
  return out;
}

}  // namespace vetrix::test
