#include "common/SimulatedDay.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace sim {
namespace {

std::optional<long long> EnvNumber(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  char* end = nullptr;
  const long long n = std::strtoll(v, &end, 10);
  if (end == v || *end) return std::nullopt;
  return n;
}

}  // namespace

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Budget ReadBudget(double defaultSeconds, int defaultSteps, int defaultDays) {
  Budget b;
  b.seconds = defaultSeconds;
  b.steps = defaultSteps;
  b.days = defaultDays;
  if (auto v = EnvNumber("VETRIX_SIM_SEED")) {
    b.seed = static_cast<std::uint64_t>(*v);
  } else {
    b.seed = static_cast<std::uint64_t>(
                 std::chrono::system_clock::now().time_since_epoch().count()) %
             1000000007ULL;
  }
  if (auto v = EnvNumber("VETRIX_SIM_DAY")) b.day = static_cast<int>(*v);
  if (auto v = EnvNumber("VETRIX_SIM_SECONDS")) b.seconds = static_cast<double>(*v);
  if (auto v = EnvNumber("VETRIX_SIM_DAYS")) b.days = static_cast<int>(*v);
  if (auto v = EnvNumber("VETRIX_SIM_STEPS")) b.steps = static_cast<int>(*v);
  if (auto v = EnvNumber("VETRIX_SIM_VERBOSE")) b.verbose = *v != 0;
  if (auto v = EnvNumber("VETRIX_SIM_ALL")) b.all = static_cast<int>(*v);
  return b;
}

std::mt19937_64 DayRandom(std::uint64_t seed, int day) {
  std::seed_seq seq{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                    static_cast<std::uint32_t>(day), 0x5eedu};
  return std::mt19937_64(seq);
}

std::string Report(const std::string& name, std::uint64_t seed, int day,
                   const std::vector<std::string>& steps, const Failure& failure) {
  std::ostringstream o;
  o << name << ": an invariant broke. Replay: VETRIX_SIM_SEED=" << seed
    << " VETRIX_SIM_DAY=" << day << "\nShortest sequence found (" << steps.size()
    << " actions):\n";
  for (std::size_t i = 0; i < steps.size(); ++i) o << "  " << (i + 1) << ". " << steps[i] << "\n";
  if (failure.step >= 0)
    o << "After action " << (failure.step + 1) << ": ";
  else
    o << "At the start: ";
  o << failure.message << "\n";
  return o.str();
}

void PrintStart(const std::string& name, const Budget& b) {
  std::printf("%s: seed %llu (replay with VETRIX_SIM_SEED=%llu), %g s, %d actions a day%s\n",
              name.c_str(), static_cast<unsigned long long>(b.seed),
              static_cast<unsigned long long>(b.seed), b.seconds, b.steps,
              b.day >= 0 ? ", one day only" : "");
  std::fflush(stdout);
}

std::string FailureKind(const std::string& message) {
  // Digits and paths (a day's temporary folder) differ between failures of
  // one kind; the words around them say what broke.
  std::string kind;
  bool inPath = false;
  for (char c : message.substr(0, message.find('\n'))) {
    if (c == '/' && (kind.empty() || kind.back() == ' ' || kind.back() == '"')) inPath = true;
    if (inPath && (c == ' ' || c == '"' || c == ',')) inPath = false;
    if (inPath || (c >= '0' && c <= '9')) continue;
    kind += c;
  }
  return kind;
}

bool TimeUp(const Budget& b, double startedAt) { return Now() - startedAt >= b.seconds; }

}  // namespace sim
