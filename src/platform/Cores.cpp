/*
 * Works out how many worker threads a parallel job gets. The VETRIX_THREADS setting wins when
 * ParseThreadCount accepts it; otherwise the count of usable cores is taken, capped at
 * kMaxWorkerThreads.
 */
#include "platform/Cores.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#elif defined(_WIN32)
#include <windows.h>
#endif

namespace vetrix {

int UsableCoreCount() {
  int n = 0;
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) n = CPU_COUNT(&set);
#elif defined(_WIN32)
  DWORD_PTR process = 0, system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) {
    // Clearing the lowest set bit on each pass counts the set bits of the mask: 0b1011 takes three
    // passes.
    for (; process; process &= process - 1) ++n;
  }
#endif
  // hardware_concurrency may return 0, in which case the max below gives 1.
  if (n <= 0) n = static_cast<int>(std::thread::hardware_concurrency());
  return std::max(n, 1);
}

int ParseThreadCount(const char* text) {
  // The first character must be a digit, because strtol would also accept leading blanks and a
  // sign.
  if (!text || *text < '0' || *text > '9') return 0;
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!end || *end != '\0' || v < 1 || v > kMaxWorkerThreads) return 0;
  return static_cast<int>(v);
}

int WorkerThreadCount() {
  if (const int n = ParseThreadCount(std::getenv("VETRIX_THREADS")); n > 0) return n;
  return std::min(UsableCoreCount(), kMaxWorkerThreads);
}

}  // namespace vetrix
