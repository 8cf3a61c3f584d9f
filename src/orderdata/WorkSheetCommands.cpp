#include "orderdata/WorkSheetCommands.h"

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/Convert.h"
#include "platform/Language.h"
#include "platform/Services.h"

namespace vetrix {

namespace {
constexpr int kYes = 1;
constexpr int kNo = 0;
}  // namespace

TWorkSheetCommands::TWorkSheetCommands(Services& services, TLanguageTable& language,
                                       int& languageIndex, TWorkSheetState& state,
                                       bool& modified, TWorkSheetIo& io)
    : services_(services), language_(language), languageIndex_(languageIndex), state_(state),
      modified_(modified), io_(io) {}

std::string TWorkSheetCommands::Text(int id, const char* builtIn) const {
  std::string t = language_.LanguageText(languageIndex_, id);
  return t.empty() ? builtIn : t;
}

std::string ResultFileOfWorkSheet(const std::string& sheetPath) {
  return ChangeFileExtension(sheetPath, ".ort");
}

std::string FileNameProposal(std::string_view name) {
  std::string out;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    const bool reserved =
        u < 0x20 || u == 0x7f || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
    out += reserved ? '_' : c;
  }
  // No leading or trailing blanks and dots: "." and ".." name no file of their own.
  const size_t first = out.find_first_not_of(" .");
  if (first == std::string::npos) return {};
  const size_t last = out.find_last_not_of(" .");
  return out.substr(first, last - first + 1);
}

bool TWorkSheetCommands::AskToSave() {
  int a = services_.QuestionYesNoCancel("提示", "当前工作单未保存！是否要保存？");
  if (a == kNo) return true;
  if (a != kYes) return false;
  // A save that is cancelled or fails keeps the work sheet: the command stops.
  return Save();
}

void TWorkSheetCommands::TakePath(const std::string& path) {
  state_.FilePath = path;
  state_.BaseName = FileNameStem(path);
  state_.WorkFolder = FolderOfPath(path);
  io_.SheetNameChanged(state_.BaseName);
}

bool TWorkSheetCommands::NewWorkSheet(bool ask) {
  if (ask && !AskToSave()) return false;
  io_.ClearWorkSheet();
  state_.ResultExists = false;
  state_.Saved = false;
  modified_ = false;
  state_.FilePath.clear();
  state_.BaseName.clear();
  io_.SheetNameChanged("");
  io_.ResultExistsChanged(false);
  return true;
}

std::string TWorkSheetCommands::OpenFolder() const {
  std::vector<std::string> folders;
  if (!state_.WorkFolder.empty()) folders.push_back(state_.WorkFolder);
  if (!state_.PreviousSheet.empty()) folders.push_back(FolderOfPath(state_.PreviousSheet));
  std::error_code ec;
  for (const std::string& f : folders)
    if (std::filesystem::is_directory(std::filesystem::u8path(f), ec)) return f;
  if (folders.empty()) return "";
  // Gone (deleted, or on a stick pulled out): the nearest folder above it that
  // is still there, rather than whatever folder the file dialog used last.
  std::filesystem::path p = std::filesystem::u8path(folders.front());
  while (p.has_relative_path() && p.has_parent_path() && p.parent_path() != p) {
    p = p.parent_path();
    if (std::filesystem::is_directory(p, ec)) {
      const std::u8string s = p.u8string();
      return std::string(s.begin(), s.end());
    }
  }
  return "";
}

bool TWorkSheetCommands::OpenWithDialog() {
  FileDialogRequest r;
  r.title = "打开文件...";
  r.filter = kOpenFilter;
  r.filterIndex = 1;
  // Among the work sheets: the folder one was last opened or saved in, before
  // that the previous session's; not the folder another dialog used last.
  r.initialFolder = OpenFolder();
  auto chosen = services_.OpenFileName(r);
  if (!chosen) return false;
  return OpenWorkSheet(*chosen);
}

bool TWorkSheetCommands::OpenWorkSheet(const std::string& path) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(std::filesystem::u8path(path), ec)) {
    services_.MessageBox("打开文件", "要打开的文件不存在！");
    return false;
  }
  // A modified work sheet is offered for saving first, as a new one would be.
  if (modified_ && !AskToSave()) return false;
  std::string error;
  if (!io_.ReadWorkSheet(path, &error)) {
    if (!error.empty()) services_.MessageBox("打开文件", error);
    return false;
  }
  TakePath(path);
  state_.Saved = true;
  modified_ = false;
  state_.ResultExists =
      !state_.BaseName.empty() &&
      std::filesystem::is_regular_file(std::filesystem::u8path(ResultFileOfWorkSheet(path)), ec);
  io_.ResultExistsChanged(state_.ResultExists);
  return true;
}

bool TWorkSheetCommands::Save() {
  if (state_.Saved && !state_.FilePath.empty()) return SaveWorkSheet(state_.FilePath);
  return SaveAs();
}

bool TWorkSheetCommands::SaveAs() {
  FileDialogRequest r;
  r.title = Text(766, "另存为") + "...";
  r.filter = kSaveFilter;
  r.filterIndex = 1;
  r.fileName = FileNameProposal(io_.SheetName());
  r.defaultExt = "wst";
  // Among the work sheets, as 打开: also for the first save of a new one.
  r.initialFolder = OpenFolder();
  auto chosen = ChooseSaveFile(services_, r);
  if (!chosen) return false;
  if (!SaveWorkSheet(*chosen)) return false;
  TakePath(*chosen);
  return true;
}

bool TWorkSheetCommands::SaveWorkSheet(const std::string& path) {
  if (path.empty()) {
    services_.MessageBox("保存文件", "文件名不能是空！");
    return false;
  }
  std::string error;
  if (!io_.WriteWorkSheet(path, &error)) {
    // The flags stay as they were: the work sheet is still unsaved. Without a
    // text the operator declined the save himself: nothing to tell him.
    if (!error.empty()) services_.MessageBox("保存文件", error);
    return false;
  }
  state_.Saved = true;
  // Rows the save left out are still shown and in no file: the work sheet
  // stays changed, so that leaving it asks rather than losing them unasked.
  modified_ = io_.LeftRowsOut();
  return true;
}

bool TWorkSheetCommands::CloseWithPrompt() {
  if (!modified_) return true;
  if (state_.Saved && state_.FilePath.empty()) return true;
  int a = services_.QuestionYesNoCancel(Text(768, "关闭程序"),
                                        Text(767, "订单还没有保存,请保存!"));
  if (a == kNo) return true;
  if (a != kYes) return false;
  if (!state_.FilePath.empty()) return SaveWorkSheet(state_.FilePath);
  return SaveAs();
}

}  // namespace vetrix
