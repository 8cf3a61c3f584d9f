/*
 * Checks that ParseThreadCount accepts only plain decimal text from 1 to 256 and returns 0 for
 * anything else. Also checks that WorkerThreadCount uses a valid environment value, and otherwise
 * uses the usable cores capped at kMaxWorkerThreads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/Cores.h"

namespace vetrix {
namespace {

TEST(Cores, ThreadCountTexts) {
  struct Case {
    const char* text;
    int count;
  };
  const Case cases[] = {
      {"1", 1},   {"8", 8},     {"256", 256}, {"0", 0},  {"257", 0}, {"-2", 0}, {"+4", 0},
      {" 4", 0},  {"4 ", 0},    {"4x", 0},    {"", 0},   {"1e1", 0}, {"99999999999999999999", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseThreadCount(c.text), c.count) << '"' << c.text << '"';
  EXPECT_EQ(ParseThreadCount(nullptr), 0);
}

TEST(Cores, WorkerThreadsFollowTheEnvironmentOrTheUsableCores) {
  const char* was = std::getenv("VETRIX_THREADS");
  const std::optional<std::string> saved = was ? std::optional<std::string>(was) : std::nullopt;
  const int cores = UsableCoreCount();
  EXPECT_GE(cores, 1);
  setenv("VETRIX_THREADS", "3", 1);
  EXPECT_EQ(WorkerThreadCount(), 3);
  // A value that is no thread count is passed over.
  setenv("VETRIX_THREADS", "many", 1);
  EXPECT_EQ(WorkerThreadCount(), std::min(cores, kMaxWorkerThreads));
  unsetenv("VETRIX_THREADS");
  EXPECT_EQ(WorkerThreadCount(), std::min(cores, kMaxWorkerThreads));
  if (saved) setenv("VETRIX_THREADS", saved->c_str(), 1);
}

}  // namespace
}  // namespace vetrix
