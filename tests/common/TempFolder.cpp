#include "common/TempFolder.h"

#include <stdlib.h>

#include <system_error>

namespace vetrix::test {

TempFolder::TempFolder() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "vetrix-test-XXXXXX").string();
  char* made = ::mkdtemp(tmpl.data());
  path_ = made ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
}

TempFolder::~TempFolder() {
  std::error_code ec;
  if (path_ != std::filesystem::temp_directory_path()) std::filesystem::remove_all(path_, ec);
}

}  // namespace vetrix::test
