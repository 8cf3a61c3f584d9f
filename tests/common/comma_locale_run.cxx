// With VETRIX_COMMA_LOCALE=1 in the environment, a test program runs all its
// tests under a comma-decimal locale (CTest's comma_locale.* runs of the
// golden-file tests). Linked into every test program; a .cxx so that the
// benchmarks, which take tests/common/*.cpp, stay free of GoogleTest.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/CommaLocale.h"

namespace vetrix::test {
namespace {

class CommaLocaleRun : public ::testing::Environment {
 public:
  void SetUp() override {
    guard_ = std::make_unique<CommaLocale>();
    if (!guard_->active()) ADD_FAILURE() << "no comma-decimal locale: " << guard_->why();
  }
  void TearDown() override { guard_.reset(); }

 private:
  std::unique_ptr<CommaLocale> guard_;
};

const bool kCommaLocaleRun = [] {
  const char* on = std::getenv("VETRIX_COMMA_LOCALE");
  if (on && std::strcmp(on, "1") == 0) ::testing::AddGlobalTestEnvironment(new CommaLocaleRun);
  return true;
}();

}  // namespace

}  // namespace vetrix::test
