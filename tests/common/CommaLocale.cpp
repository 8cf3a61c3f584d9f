#include "common/CommaLocale.h"

#include <stdlib.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#include <filesystem>
#include <system_error>
#include "common/TestPaths.h"

namespace vetrix::test {
namespace {

bool DecimalCommaNow() {
  const std::lconv* lc = std::localeconv();
  return lc && lc->decimal_point && std::strcmp(lc->decimal_point, ",") == 0;
}

bool TrySet(const char* name) {
  if (!std::setlocale(LC_ALL, name)) return false;
  if (DecimalCommaNow()) return true;
  std::setlocale(LC_ALL, "C");
  return false;
}

}  // namespace

CommaLocale::CommaLocale() {
  if (const char* now = std::setlocale(LC_ALL, nullptr)) before_ = now;
  if (const char* path = std::getenv("LOCPATH")) locPath_ = path;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "ru_RU.UTF-8", "fr_FR.UTF-8"})
    if (TrySet(name)) {
      active_ = true;
      return;
    }
  // Generate de_DE.UTF-8 once into the build folder; test programs running at
  // the same time each write their own copy and rename it into place.
  namespace fs = std::filesystem;
  const fs::path root = fs::path(VETRIX_TEST_OUTPUT_DIR) / "locales";
  const fs::path target = root / "de_DE.UTF-8";
  std::error_code ec;
  if (!fs::exists(target / "LC_NUMERIC", ec)) {
    fs::create_directories(root, ec);
    const fs::path part = root / ("de_DE.UTF-8.part" + std::to_string(::getpid()));
    const std::string cmd = "localedef -i de_DE -f UTF-8 '" + part.string() + "' >/dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    if (fs::exists(part / "LC_NUMERIC", ec)) {
      fs::rename(part, target, ec);
      if (ec) fs::remove_all(part, ec);  // another program was first
    } else {
      fs::remove_all(part, ec);
      why_ = "localedef -i de_DE -f UTF-8 failed (exit " + std::to_string(rc) + ")";
      return;
    }
  }
  // The C library reads LOCPATH when the locale is set, and keeps what it
  // loaded. The programs a test starts must not inherit it: the folder holds
  // this one locale, and a shell or Python started there under the session's
  // own locale (zh_CN.UTF-8, say) complains on every line it runs.
  ::setenv("LOCPATH", root.c_str(), 1);
  active_ = TrySet("de_DE.UTF-8");
  RestoreLocPath();
  if (!active_) why_ = "the generated de_DE.UTF-8 in " + root.string() + " could not be set";
}

void CommaLocale::RestoreLocPath() const {
  if (locPath_.empty())
    ::unsetenv("LOCPATH");
  else
    ::setenv("LOCPATH", locPath_.c_str(), 1);
}

CommaLocale::~CommaLocale() {
  // Back to what was set before (the "C" locale, or the comma locale of a
  // whole run under VETRIX_COMMA_LOCALE).
  RestoreLocPath();
  std::setlocale(LC_ALL, before_.c_str());
}

}  // namespace vetrix::test
