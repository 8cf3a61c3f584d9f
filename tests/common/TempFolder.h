#pragma once
// A fresh temporary folder for one test, removed with everything in it afterwards.
#include <filesystem>
#include <string>
#include <vector>

namespace vetrix::test {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  // The folder.
  const std::filesystem::path& path() const { return path_; }
  // A path inside the folder.
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// The names of the entries of a folder (hidden ones too), sorted.
std::vector<std::string> FolderNames(const std::filesystem::path& folder);

}  // namespace vetrix::test
