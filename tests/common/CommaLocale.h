#pragma once
// Sets the process locale to one that writes numbers with a decimal comma
// (as the Qt application object does from LANG=de_DE.UTF-8). When the system has no such locale, one is generated
// with localedef into the build folder; when that fails too, active() is false
// and why() says what is missing, so that the test can skip with that message.
// The locale set before is restored afterwards; LOCPATH is the test
// program's own again as soon as the locale is set.
#include <string>

namespace vetrix::test {

class CommaLocale {
 public:
  CommaLocale();
  ~CommaLocale();
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;
  // True while the process locale uses ',' as its decimal point.
  bool active() const { return active_; }
  // Why no comma locale could be set.
  const std::string& why() const { return why_; }

 private:
  // LOCPATH back to what the test program found.
  void RestoreLocPath() const;
  bool active_ = false;
  std::string why_;
  std::string before_ = "C";  // the locale set before, restored at the end
  std::string locPath_;       // LOCPATH before, restored at the end
};

}  // namespace vetrix::test

// Skips the test with the reason when no comma locale could be set.
#define VETRIX_REQUIRE_COMMA_LOCALE(guard) \
  if (!(guard).active()) GTEST_SKIP() << "no comma-decimal locale: " << (guard).why()
