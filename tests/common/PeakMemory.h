#pragma once
// How far the memory a piece of work holds rises above what the process held
// before it: the peak resident size (reset first) less the resident size at the start.
#include <cstddef>
#include <functional>

namespace vetrix::test {

// Runs `work` and returns its peak growth in bytes; 0 when the system cannot tell.
std::size_t PeakMemoryGrowth(const std::function<void()>& work);

}  // namespace vetrix::test
