#pragma once
// How many threads a parallel job of this process should use.

namespace vetrix {

// The cores this process may run on: the CPU affinity mask where the system
// has one, else std::thread::hardware_concurrency; at least 1.
int UsableCoreCount();

// The worker threads of the optimiser: VETRIX_THREADS when it holds a whole
// number from 1 to kMaxWorkerThreads (anything else is passed over), else
// UsableCoreCount(), capped at kMaxWorkerThreads.
int WorkerThreadCount();

// A text is a thread count when it is a whole number from 1 to
// kMaxWorkerThreads with nothing else around it; 0 otherwise.
int ParseThreadCount(const char* text);

inline constexpr int kMaxWorkerThreads = 256;

}  // namespace vetrix
