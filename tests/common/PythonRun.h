#pragma once
// Runs Debian's /usr/bin/python3, the outside judge of several tests, and
// gives what it printed.
#include <string>

namespace vetrix::test {

// What /usr/bin/python3 prints (its output and its complaints) when run with
// `arguments`, a command-line tail whose paths and texts the caller has quoted.
std::string PythonOutput(const std::string& arguments);

}  // namespace vetrix::test
