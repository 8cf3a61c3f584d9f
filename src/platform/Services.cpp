#include "platform/Services.h"

#include <chrono>
#include <ctime>

namespace vetrix {

double SystemNow() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // Local wall-clock seconds since the Unix epoch, then shifted to 1899-12-30.
  double secs = static_cast<double>(t) + static_cast<double>(local.tm_gmtoff);
  double frac = duration<double>(now.time_since_epoch()).count() - static_cast<double>(t);
  return 25569.0 + (secs + frac) / 86400.0;
}

}  // namespace vetrix
