/*
 * Makes a uniquely named folder under the system temporary folder with mkdtemp and removes it with
 * all it holds on destruction; FolderNames lists a folder's entries, sorted.
 */
#include "common/TempFolder.h"

#include <stdlib.h>

#include <algorithm>
#include <system_error>

namespace vetrix::test {

TempFolder::TempFolder() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "vetrix-test-XXXXXX").string();
  char* made = ::mkdtemp(tmpl.data());
  // When mkdtemp fails the path falls back to the temporary folder itself, which the destructor
  // then leaves in place.
  path_ = made ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
}

TempFolder::~TempFolder() {
  std::error_code ec;
  if (path_ != std::filesystem::temp_directory_path()) std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace vetrix::test
