#pragma once
// The work-sheet commands of the File menu: new, open, save, save as and the
// save question at program exit. They keep the work sheet's flags and ask the
// operator through the services; the file itself is read and written by a
// TWorkSheetIo, so the commands do not depend on the window or the file format.
#include <string>
#include <string_view>

namespace vetrix {

class Services;
class TLanguageTable;

// The flags and names of the work sheet being edited.
struct TWorkSheetState {
  bool Modified = false;      // changed since it was made, opened or saved
  bool Saved = false;         // it is the content of FilePath
  bool ResultExists = false;  // a stored result belongs to it
  std::string FilePath;       // its file; empty while it was never saved or opened
  std::string BaseName;       // the file name of FilePath without folder and extension
  std::string WorkFolder;     // folder of the last opened or saved work sheet
  std::string PreviousSheet;  // the work sheet of the previous session
};

// What the commands need of the window and of the work-sheet file.
class TWorkSheetIo {
 public:
  virtual ~TWorkSheetIo() = default;
  // Empties the header, the pieces and the stock sheets (a fresh work sheet).
  virtual void ClearWorkSheet() = 0;
  // The work sheet's name as the header holds it (proposed file name).
  virtual std::string SheetName() const = 0;
  // Writes the work sheet to `path`; false with a message text when it fails,
  // false without one when the operator declined the save.
  virtual bool WriteWorkSheet(const std::string& path, std::string* error) = 0;
  // Whether the last WriteWorkSheet left rows the window shows out of the file.
  virtual bool LeftRowsOut() const { return false; }
  // Reads `path` into the header and the tables; false (tables untouched) when
  // the file is no work sheet, with a message text when there is one to show.
  virtual bool ReadWorkSheet(const std::string& path, std::string* error) = 0;
  // The work sheet's name changed (empty for a new one): the window caption follows.
  virtual void SheetNameChanged(const std::string& baseName) = 0;
  // Whether a stored result belongs to the work sheet changed.
  virtual void ResultExistsChanged(bool exists) = 0;
};

class TWorkSheetCommands {
 public:
  // The language table gives the texts of the save-as title and the exit question.
  // `modified` is the work sheet's modified mark (set by edits of its rows and header).
  TWorkSheetCommands(Services& services, TLanguageTable& language, int& languageIndex,
                     TWorkSheetState& state, bool& modified, TWorkSheetIo& io);

  // A fresh work sheet. With `ask` the operator is asked first whether to save the
  // current one (Yes/No/Cancel); false when he cancelled, or the save was
  // cancelled or failed, and nothing changed.
  bool NewWorkSheet(bool ask);
  // The open dialog, then OpenWorkSheet of the chosen file; false when cancelled or failed.
  bool OpenWithDialog();
  // Reads a work sheet file; "要打开的文件不存在！" for a missing one. A modified
  // work sheet is offered for saving first; Cancel there changes nothing.
  bool OpenWorkSheet(const std::string& path);
  // Saves to FilePath when the work sheet was saved before, else SaveAs.
  bool Save();
  // The save dialog (starting where 打开 starts), then SaveWorkSheet; false
  // when cancelled or failed.
  bool SaveAs();
  // Writes the work sheet; "文件名不能是空！" for an empty path.
  bool SaveWorkSheet(const std::string& path);
  // The save question at exit. True when the program may end: nothing to save,
  // No, or Yes and the save succeeded; false when the operator cancelled the
  // question or the save dialog, or the save failed: the work sheet stays open.
  bool CloseWithPrompt();

  // Filters of the work-sheet file dialogs.
  static constexpr const char* kSaveFilter = "岚晶玻璃优化排版工作单 (*.wst)|*.wst";
  static constexpr const char* kOpenFilter = "岚晶玻璃优化排版工作单(*.wst)|*.wst|全部文件(*.*)|*.*";

 private:
  std::string Text(int id, const char* builtIn) const;
  // "当前工作单未保存！是否要保存？": true to go on (No, or Yes and saved); false
  // when the operator cancelled or the save did not happen.
  bool AskToSave();
  void TakePath(const std::string& path);
  // The folder the open and save dialogs start in: that of the last work sheet opened or
  // saved, else the previous session's, the first still there; when neither is
  // there, the nearest folder above the first that is; "" when none is known.
  std::string OpenFolder() const;

  Services& services_;
  TLanguageTable& language_;
  int& languageIndex_;
  TWorkSheetState& state_;
  bool& modified_;
  TWorkSheetIo& io_;
};

// The result file that belongs to a work sheet: its name with the extension ".ort".
std::string ResultFileOfWorkSheet(const std::string& sheetPath);
// A text as a file name of its own: no folder separators, reserved or control
// characters (each becomes "_"), no leading or trailing blanks and dots.
std::string FileNameProposal(std::string_view name);

}  // namespace vetrix
