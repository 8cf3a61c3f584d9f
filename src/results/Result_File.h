#pragma once
// The result file (.ort): a whole optimisation result as text, one value per
// line, so that it can be shown, printed and exported again without a run.
// Written after every run and by Save / Save As, read by Open and when the run
// driver asks for a redisplay. Built and parsed in the shared line buffer.
//
// Layout: an eleven-line header, the stock lists as entered and as prepared,
// the piece lists as entered and as prepared, the special shapes, then the
// ranked solutions with their sheet groups, strips and rectangles.
#include <string>

#include "optimiser/Solution.h"
#include "platform/SaveMemo.h"

namespace vetrix {

struct TSession;
class TGraph_Control;
class TResultWindowLink;

class TResult_File {
 public:
  // Works on the controller's result and the application's line buffer, pools,
  // special shapes and services; `window` disables the improve button on load.
  TResult_File(TSession& app, TGraph_Control& control, TResultWindowLink& window);

  // Lets the controller write the file after a run and read it on a redisplay.
  void Connect();

  // Writes the result on show to `path`; false (with a message) when the file
  // could not be written.
  bool SaveResultFile(const std::string& path);
  // Reads `path` and shows it. A file that cannot be read, is no result file,
  // breaks off or holds no solution is refused with a message before anything
  // shown is cleared: false. A solution with a sheet record beyond the bounds
  // is left out and named, the others are shown; a record beyond the bounds in
  // the lists or shapes every solution shares refuses the file, as does a file
  // whose every solution is left out.
  bool LoadResultFile(const std::string& path);

  // Save: writes to the file the result on show came from (the run's result
  // file, or the file opened last). Nothing without a result.
  void Save();
  // Save As: asks for a name (".ort" added to a bare one) and writes there;
  // the file Save writes to stays the same.
  void SaveAs();
  // Open: asks for a result file and loads it.
  void OpenDialog();

  // The file that Save writes to: set by a run's result file and by a load.
  const std::string& ShownFile() const { return shownFile_; }
  // The work sheet the result on show belongs to: the run's work sheet (also
  // for a copy of the run's result opened again), or the work sheet beside
  // an opened result file (same name, ".wst"); empty when none is known.
  const std::string& ShownWorkSheet() const { return shownWorkSheet_; }

  // ---- writers (append to the line buffer) ----
  void WriteHeader();
  void WriteSolutions(TSolutionLink* list);
  void WriteSheets(TBigpeiceLink* list);
  void WriteSheetToResultText(TBigpeice& sheet);

  // ---- readers (the index names the last line consumed) ----
  // True when the header is followed by its empty line.
  static bool HeaderValid(const TSaveMemo& memo);
  void ReadHeader(int& index);
  TSolutionLink* ReadSolutions(int& index);
  TBigpeiceLink* ReadSheets(int& index);
  void ReadSheetFromResultText(int& index, TBigpeice& sheet);

 private:
  TSession& app_;
  TGraph_Control& control_;
  TResultWindowLink& window_;
  // The result's header and order content: the same for the run's result and
  // every copy of it.
  std::string RunKey() const;

  std::string shownFile_;
  std::string shownWorkSheet_;
  std::string runWorkSheet_;  // the work sheet of the last run's result
  std::string runKey_;        // RunKey of the last run's result
};

// The result file's eleven header lines for the controller's result.
void WriteResultHeader(TSaveMemo& memo, const TGraph_Control& control);

// Texts of the result file's dialogs and messages.
inline constexpr const char* kResultFileFilter = "岚晶玻璃优化排版结果 (*.ort)|*.ort";
inline constexpr const char* kSaveAsTitle = "另存为...";
inline constexpr const char* kOpenTitle = "打开文件...";
inline constexpr const char* kOpenMessageTitle = "打开文件";
inline constexpr const char* kOpenMissingText = "要打开的文件不存在！";
inline constexpr const char* kOpenUnreadableText = "文件无法读取：";
inline constexpr const char* kOpenNotResultText = "此文件不是优化结果文件,不能打开！";
inline constexpr const char* kOpenDamagedText = "此优化结果文件不完整,不能打开！";
inline constexpr const char* kSaveMessageTitle = "保存文件";

}  // namespace vetrix
