#include "platform/WorkFolder.h"

#include <cstdlib>
#include <system_error>

namespace vetrix {

std::filesystem::path DefaultWorkFolder() {
  if (const char* home = std::getenv("VETRIX_HOME"); home && *home) return home;
  const char* user = std::getenv("HOME");
  std::filesystem::path base = (user && *user) ? user : ".";
  return base / ".local" / "share" / "vetrix";
}

bool PrepareWorkFolder(const std::filesystem::path& folder,
                       const std::filesystem::path& seedFolder, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder)) {
    if (error) *error = folder.string() + ": " + ec.message();
    return false;
  }
  if (seedFolder.empty() || !std::filesystem::is_directory(seedFolder, ec)) return true;
  for (auto it = std::filesystem::recursive_directory_iterator(seedFolder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    auto rel = std::filesystem::relative(it->path(), seedFolder, ec);
    if (ec) break;
    auto target = folder / rel;
    if (it->is_directory()) {
      std::filesystem::create_directories(target, ec);
    } else if (!std::filesystem::exists(target)) {
      std::filesystem::copy_file(it->path(), target, ec);
    }
    if (ec) {
      if (error) *error = target.string() + ": " + ec.message();
      return false;
    }
  }
  return true;
}

}  // namespace vetrix
