#pragma once
// A simulated plant day: seeded random sequences of what operators, other
// programs and machines do to a part of the program that keeps state, with
// what must always hold checked after every step.
//
// A simulator gives three things: how to draw one action from the random
// source, how to describe an action for a person, and how to play a whole
// sequence on a fresh world (checking the invariants after every step). The
// runner plays the days it is given; on a failure it shrinks the sequence to
// the shortest it can find that still fails and reports it, with the seed and
// day that replay it.
//
// In the suite each simulator replays a fixed list of seeds kept beside it,
// each for a fixed range of days, so one version of the program gets one
// verdict whatever the machine's speed or load. New seeds are searched for
// outside the suite (tools/explore_days.sh): a day they find failing joins the
// list once the fault is mended.
//
// Environment (all optional):
//   VETRIX_SIM_SECONDS  explore: play new days of one seed for this long (the
//                       seed drawn from the clock unless VETRIX_SIM_SEED names it)
//   VETRIX_SIM_SEED     play this seed alone: the days its list gives it, or
//                       VETRIX_SIM_DAYS days (always printed)
//   VETRIX_SIM_DAY      play only this day of the seed (replay of a report)
//   VETRIX_SIM_DAYS     the number of days of the seed played
//   VETRIX_SIM_STEPS    the actions a day (default: the simulator's own; a
//                       day replays only with the actions a day it was found with)
//   VETRIX_SIM_VERBOSE  1: print every action as it is played
//   VETRIX_SIM_ALL      N > 0: play on after a failure and report up to N
//                       failures of different kinds (by the first line of what
//                       broke), to survey what a version of the program gets
//                       wrong rather than stop at the first fault (a simulator
//                       whose days can play on past a fault does so by default)

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace sim {

// What a play of a sequence found: nothing (all held), or the first step at
// which an invariant broke and what broke.
struct Failure {
  int step = -1;        // index of the action after which the check failed (-1: at the start)
  std::string message;  // what did not hold
};

// Days of one seed the suite replays: firstDay to lastDay, both played.
struct Replay {
  std::uint64_t seed = 0;
  int firstDay = 0;
  int lastDay = 0;
};

// The budget of one run of a simulator: one seed, a range of its days.
struct Budget {
  std::uint64_t seed = 0;
  int day = -1;            // >= 0: play only that day (a report replayed)
  int firstDay = 0;        // the days played, both ends included
  int lastDay = 0;
  double seconds = 0;      // > 0: stop starting days once this time is up (exploring)
  int steps = 40;          // actions drawn a day
  bool verbose = false;    // print every action as it is played
  int all = 0;             // > 0: collect up to this many failures of different kinds
};

// The runs the environment asks for over the simulator's fixed list of days
// and its actions a day: the list itself, one seed, or one seed explored for
// a time.
std::vector<Budget> ReadBudgets(const std::vector<Replay>& replayed, int defaultSteps);

// The random source of one day of a run: the same seed and day draw the same.
std::mt19937_64 DayRandom(std::uint64_t seed, int day);

// The result of a run: empty when everything held; else the report to fail a
// test with (seed, day, the shortest sequence found, what broke).
struct RunResult {
  int daysPlayed = 0;
  int stepsPlayed = 0;
  std::optional<std::string> report;
};

template <class Action>
struct Simulator {
  std::string name;  // printed with the seed, e.g. "SimulatedDay.ExportFolders"
  // Draws the next action of a day (the actions drawn so far are given, for
  // simulators whose draw depends on the day's history).
  std::function<Action(std::mt19937_64&, const std::vector<Action>&)> draw;
  // A line saying what the action does, written as a person would read it.
  std::function<std::string(const Action&)> describe;
  // Plays the sequence on a fresh world, checking after every step.
  std::function<std::optional<Failure>(const std::vector<Action>&, bool verbose)> play;
  // Optional: the kind of a failure (default: FailureKind), for a simulator
  // whose messages quote text that differs between failures of one kind.
  std::function<std::string(const std::string&)> kind = {};
  // Optional: told before each play the kinds of failure the run has already
  // reported (Budget::all); a simulator that can play a day on past a check
  // that failed so reports the first failure of another kind, so that a
  // fault found on every day does not hide the others.
  std::function<void(const std::vector<std::string>&)> passOver = {};
};

// The kind of a failure, for telling failures apart: the first line of what
// broke, without its digits (sizes, names of numbered programs and seeds
// differ between failures of one kind).
std::string FailureKind(const std::string& message);

template <class Action>
std::string KindOf(const Simulator<Action>& s, const std::string& message) {
  return s.kind ? s.kind(message) : FailureKind(message);
}

// Removes actions while the sequence still fails in the same way (a failure
// of the same kind), so the shortest sequence shows the fault first found
// rather than another one a shorter sequence happens to reach. Bounded by
// `maxPlays` plays and, when given, the time `until` (of Now()).
double Now();
template <class Action>
std::vector<Action> Shrink(const Simulator<Action>& s, std::vector<Action> seq,
                           Failure& failure, int maxPlays = 400, double until = 0) {
  int plays = 0;
  if (until > 0 && Now() >= until) maxPlays = 0;
  if (failure.step >= 0 && failure.step + 1 < static_cast<int>(seq.size()))
    seq.resize(static_cast<std::size_t>(failure.step) + 1);
  for (std::size_t chunk = seq.size() / 2; chunk >= 1 && plays < maxPlays;) {
    bool removed = false;
    for (std::size_t at = 0; at + chunk <= seq.size() && plays < maxPlays;) {
      std::vector<Action> trial(seq.begin(), seq.begin() + static_cast<std::ptrdiff_t>(at));
      trial.insert(trial.end(), seq.begin() + static_cast<std::ptrdiff_t>(at + chunk), seq.end());
      ++plays;
      if (until > 0 && Now() >= until) maxPlays = 0;
      auto f = s.play(trial, false);
      if (f && KindOf(s, f->message) == KindOf(s, failure.message)) {
        seq = std::move(trial);
        failure = *f;
        if (failure.step >= 0 && failure.step + 1 < static_cast<int>(seq.size()))
          seq.resize(static_cast<std::size_t>(failure.step) + 1);
        removed = true;
      } else {
        at += chunk;
      }
    }
    if (!removed) {
      if (chunk == 1) break;
      chunk /= 2;
    }
  }
  return seq;
}

// Formats the report of a failing sequence.
std::string Report(const std::string& name, std::uint64_t seed, int day,
                   const std::vector<std::string>& steps, const Failure& failure);

// Prints the line every run starts with (name, seed, budget).
void PrintStart(const std::string& name, const Budget& b);

// Whether an exploring run's time is up (a run of counted days has none).
bool TimeUp(const Budget& b, double startedAt);

// Plays the budget's days; stops at the first failure and shrinks it
// (with Budget::all, goes on and collects failures of different kinds).
template <class Action>
RunResult Run(const Simulator<Action>& s, const Budget& b) {
  PrintStart(s.name, b);
  RunResult r;
  const double start = Now();
  const int first = b.firstDay;
  const int last = b.lastDay;
  std::vector<std::string> kinds;
  // With Budget::all, the failures of new kinds, shrunk once the days are played.
  struct Found {
    int day;
    std::vector<Action> seq;
    Failure failure;
  };
  std::vector<Found> found;
  if (b.all > 0 && s.passOver) s.passOver(kinds);
  for (int day = first; day <= last && static_cast<int>(kinds.size()) < std::max(b.all, 1); ++day) {
    if (day > first && TimeUp(b, start)) break;
    auto rng = DayRandom(b.seed, day);
    std::vector<Action> seq;
    for (int i = 0; i < b.steps; ++i) seq.push_back(s.draw(rng, seq));
    ++r.daysPlayed;
    r.stepsPlayed += static_cast<int>(seq.size());
    auto f = s.play(seq, b.verbose);
    if (f && b.all <= 0) {
      Failure failure = *f;
      auto shortest = Shrink(s, seq, failure);
      std::vector<std::string> lines;
      for (const auto& a : shortest) lines.push_back(s.describe(a));
      r.report = Report(s.name, b.seed, day, lines, failure);
      return r;
    }
    // A failure of a kind already reported is not shrunk again: surveying,
    // the budget goes to finding kinds not yet seen. Where the simulator can
    // play on past a failure, later days do; the replay of one day plays it
    // again past each kind it shows, as the run found its later kinds past
    // those of earlier days.
    while (f && std::find(kinds.begin(), kinds.end(), KindOf(s, f->message)) == kinds.end()) {
      kinds.push_back(KindOf(s, f->message));
      found.push_back({day, seq, *f});
      if (s.passOver) s.passOver(kinds);
      if (!s.passOver || b.day < 0 || static_cast<int>(kinds.size()) >= b.all) break;
      f = s.play(seq, false);
    }
  }
  // The first failure found is shrunk in full, those after it within as
  // much time again as the days took (their seed and day replay them; how
  // far they shrink changes the report, never the verdict).
  std::string reports;
  const double shrinkUntil = Now() + std::max(Now() - start, 1.0);
  for (std::size_t k = 0; k < found.size(); ++k) {
    if (s.passOver) s.passOver(std::vector<std::string>(kinds.begin(), kinds.begin() + static_cast<std::ptrdiff_t>(k)));
    Failure failure = found[k].failure;
    auto shortest = Shrink(s, found[k].seq, failure, 400, k == 0 ? 0 : shrinkUntil);
    std::vector<std::string> lines;
    for (const auto& a : shortest) lines.push_back(s.describe(a));
    const std::string report = Report(s.name, b.seed, found[k].day, lines, failure);
    reports += report + "\n";
    std::printf("%s", (report + "\n").c_str());
    std::fflush(stdout);
  }
  if (!found.empty()) r.report = reports;
  return r;
}

// Plays the runs in turn, stopping at the first that fails unless failures
// are being collected (Budget::all).
template <class Action>
RunResult RunAll(const Simulator<Action>& s, const std::vector<Budget>& budgets) {
  RunResult total;
  for (const Budget& b : budgets) {
    const RunResult r = Run(s, b);
    total.daysPlayed += r.daysPlayed;
    total.stepsPlayed += r.stepsPlayed;
    if (!r.report) continue;
    total.report = total.report.value_or("") + *r.report;
    if (b.all <= 0) break;
  }
  return total;
}

}  // namespace sim
