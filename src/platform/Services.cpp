#include "platform/Services.h"

#include <cctype>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace vetrix {

namespace {
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}
}  // namespace

std::string WithDefaultExtension(const std::string& name, std::string_view ext) {
  if (ext.empty() || name.empty()) return name;
  const std::size_t slash = name.find_last_of("/\\");
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = name.rfind('.');
  // A dot that opens the name (".ort") starts no extension; a dot inside a name
  // ("v1.2", "a.b") is part of it unless the format's extension follows.
  if (dot != std::string::npos && dot > start && SameLetters(std::string_view(name).substr(dot + 1), ext))
    return name;
  return name + "." + std::string(ext);
}

std::optional<std::string> AskSaveFileName(Services& services, const FileDialogRequest& request) {
  // The dialog gets the whole name with its extension: given "v1.2" it would
  // take ".2" for the extension and put the filter's in its place.
  FileDialogRequest shown = request;
  shown.fileName = WithDefaultExtension(request.fileName, request.defaultExt);
  std::optional<std::string> chosen = services.SaveFileName(shown);
  if (!chosen || chosen->empty()) return std::nullopt;
  return WithDefaultExtension(*chosen, request.defaultExt);
}

std::optional<std::string> ChooseSaveFile(Services& services, const FileDialogRequest& request) {
  const std::optional<std::string> chosen = AskSaveFileName(services, request);
  if (!chosen) return std::nullopt;
  const std::string& name = *chosen;
  std::error_code ec;
  const auto u8 = std::u8string(name.begin(), name.end());
  if (std::filesystem::exists(std::filesystem::path(u8), ec) &&
      !services.Question("同名文件覆盖确认", "文件已存在，是否覆盖？"))
    return std::nullopt;
  return name;
}

double SystemNow() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // Local wall-clock seconds since the Unix epoch, then shifted to 1899-12-30.
  double secs = static_cast<double>(t) + static_cast<double>(local.tm_gmtoff);
  double frac = duration<double>(now.time_since_epoch()).count() - static_cast<double>(t);
  return 25569.0 + (secs + frac) / 86400.0;
}

}  // namespace vetrix
