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

// A seed drawn from the clock, for exploring: every run plays new days.
std::uint64_t ClockSeed() {
  return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) % 1000000007ULL;
}

// The last day a seed asked for by name plays: the list's for it, else the
// latest any seed of the list plays to.
int LastDayOf(std::uint64_t seed, const std::vector<Replay>& replayed) {
  int latest = 0;
  for (const Replay& r : replayed) {
    if (r.seed == seed) return r.lastDay;
    latest = std::max(latest, r.lastDay);
  }
  return latest;
}

}  // namespace

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::vector<Budget> ReadBudgets(const std::vector<Replay>& replayed, int defaultSteps) {
  Budget b;
  b.steps = static_cast<int>(EnvNumber("VETRIX_SIM_STEPS").value_or(defaultSteps));
  b.verbose = EnvNumber("VETRIX_SIM_VERBOSE").value_or(0) != 0;
  b.all = static_cast<int>(EnvNumber("VETRIX_SIM_ALL").value_or(0));
  const auto seed = EnvNumber("VETRIX_SIM_SEED");
  const auto seconds = EnvNumber("VETRIX_SIM_SECONDS");
  const auto days = EnvNumber("VETRIX_SIM_DAYS");
  const auto day = EnvNumber("VETRIX_SIM_DAY");
  if (!seed && !seconds) {
    std::vector<Budget> runs;
    for (const Replay& r : replayed) {
      b.seed = r.seed;
      b.firstDay = r.firstDay;
      b.lastDay = r.lastDay;
      runs.push_back(b);
    }
    return runs;
  }
  b.seed = seed ? static_cast<std::uint64_t>(*seed) : ClockSeed();
  // Exploring plays on until its time is up; a seed named plays from its
  // first day to the last the list gives it, or the days asked for.
  b.seconds = static_cast<double>(seconds.value_or(0));
  b.lastDay = seconds ? 1000000000 : LastDayOf(b.seed, replayed);
  if (days) b.lastDay = static_cast<int>(*days) - 1;
  if (day) b.day = b.firstDay = b.lastDay = static_cast<int>(*day);
  return {b};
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
  const auto seed = static_cast<unsigned long long>(b.seed);
  if (b.seconds > 0)
    std::printf("%s: seed %llu (replay with VETRIX_SIM_SEED=%llu), %g s, %d actions a day\n", name.c_str(), seed,
                seed, b.seconds, b.steps);
  else
    std::printf("%s: seed %llu, days %d to %d, %d actions a day\n", name.c_str(), seed, b.firstDay, b.lastDay,
                b.steps);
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

bool TimeUp(const Budget& b, double startedAt) { return b.seconds > 0 && Now() - startedAt >= b.seconds; }

}  // namespace sim
