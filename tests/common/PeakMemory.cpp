#include "common/PeakMemory.h"

#include <fstream>
#include <string>

namespace vetrix::test {

namespace {

// A "Name:   123 kB" line of /proc/self/status, in bytes.
std::size_t StatusKb(const char* name) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = std::string(name) + ":";
  while (std::getline(in, line))
    if (line.compare(0, key.size(), key) == 0) return std::stoull(line.substr(key.size())) * 1024;
  return 0;
}

}  // namespace

std::size_t PeakMemoryGrowth(const std::function<void()>& work) {
  // Writing 5 resets the peak resident size to the present one.
  std::ofstream("/proc/self/clear_refs") << "5";
  const std::size_t before = StatusKb("VmRSS");
  work();
  const std::size_t peak = StatusKb("VmHWM");
  return peak > before ? peak - before : 0;
}

}  // namespace vetrix::test
