#pragma once
// The one way the core reaches the operator and the machine around it: message
// boxes, questions, file choices, the progress step, the clock, the shell,
// the clipboard.
// The Qt side implements it with real dialogs; tests use FakeServices.
#include <optional>
#include <string>
#include <string_view>

namespace vetrix {

// What a file dialog shows and starts from.
struct FileDialogRequest {
  std::string title;          // dialog caption
  std::string filter;         // "描述|*.ext|描述|*.ext" pairs, as the exports give them
  int filterIndex = 1;        // 1-based index of the filter shown first
  std::string initialFolder;  // folder the dialog opens in; empty: the current one
  std::string fileName;       // proposed file name
  std::string defaultExt;     // extension added to a bare name, without the dot
  // A folder to write into is asked for by its name: the name typed is the
  // answer, a folder that exists already as well as a new one.
  bool folder = false;
};

// The button of a question that Return presses. A question whose "yes"
// changes the stores again (a result booked before) is asked with No: two
// Returns in a row must not book twice.
enum class TDefaultAnswer { Yes, No, Cancel };

// A rectangle of the screen in pixels.
struct TScreenArea {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

// The window that shows a running job's progress (the start dialog during a
// run). The services forward every progress step to it.
class TProgressView {
 public:
  virtual ~TProgressView() = default;
  // One step: the bar moves on and the elapsed time is brought up to date.
  virtual void StepProgress() = 0;
  // The operator asked to stop the run (the progress step answers stop).
  virtual bool StopRequested() const { return false; }
  // Days the job stood still while the view asked the operator a question
  // (the job waits for the answer): not part of the job's own time.
  virtual double HeldDays() const { return 0; }
};

class Services {
 public:
  virtual ~Services() = default;
  // The view that receives the progress steps; null while no job shows its progress.
  void SetProgressView(TProgressView* view) { progressView_ = view; }
  TProgressView* ProgressView() const { return progressView_; }
  // A modal message with an OK button; an empty title shows the application's.
  virtual void MessageBox(std::string_view title, std::string_view text) = 0;
  // An OK/Cancel question; true for OK. Return presses OK, or Cancel where
  // `byDefault` is No or Cancel.
  virtual bool Question(std::string_view title, std::string_view text,
                        TDefaultAnswer byDefault = TDefaultAnswer::Yes) = 0;
  // A Yes/No/Cancel question: 1 yes, 0 no, -1 cancel; Return presses `byDefault`.
  virtual int QuestionYesNoCancel(std::string_view title, std::string_view text,
                                  TDefaultAnswer byDefault = TDefaultAnswer::Yes) = 0;
  // The system's short warning sound (a refused key).
  virtual void Beep() = 0;
  // File choices; nullopt when the operator cancels.
  virtual std::optional<std::string> OpenFileName(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> SaveFileName(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> ChooseFolder(std::string_view title,
                                                  std::string_view initialFolder) = 0;
  // One step of the running job's progress (the start dialog's bar and clock).
  // Returns false when the operator asked to stop.
  virtual bool ProgressStep() = 0;
  // The current date and time as a day count with fraction (days since 1899-12-30).
  virtual double Now() = 0;
  // The clock a running job measures its own time by: Now() less the time the
  // progress view held the job with a question.
  double RunClock() { return Now() - (progressView_ ? progressView_->HeldDays() : 0.0); }
  // Opens a document or web address with the desktop's program for it.
  virtual void ShellOpen(std::string_view target) = 0;
  // The text on the system clipboard (UTF-8); empty when it holds no text.
  virtual std::string ClipboardText() = 0;
  // Width and height of the primary screen in pixels.
  virtual int ScreenWidth() = 0;
  virtual int ScreenHeight() = 0;
  // The part of the primary screen that windows may take (without task bars
  // and docks); the whole screen unless told otherwise.
  virtual TScreenArea AvailableArea() { return {0, 0, ScreenWidth(), ScreenHeight()}; }

 private:
  TProgressView* progressView_ = nullptr;
};

// The save dialog's name made final: the request's default extension is added
// to a name without one ("abc" -> "abc.ort", "v1.2" -> "v1.2.ort"), to the name
// proposed and to the name chosen. nullopt when the dialog is cancelled or the
// name is empty. Every save dialog asks through this; a writer that asks its
// own overwrite questions (machine programs, pictures per page) calls it alone.
std::optional<std::string> AskSaveFileName(Services& services, const FileDialogRequest& request);

// AskSaveFileName, then an existing file of the final name is only replaced
// when the operator agrees to the overwrite question ("文件已存在，是否覆盖？").
// nullopt when the dialog is cancelled, the name is empty or the overwrite is
// refused.
std::optional<std::string> ChooseSaveFile(Services& services, const FileDialogRequest& request);

// The name with ".ext" added unless it already ends in ".ext" (letters in any
// case): "v1.2" becomes "v1.2.wst", "gui_order" "gui_order.xml".
std::string WithDefaultExtension(const std::string& name, std::string_view ext);

// Days since 1899-12-30 from the system clock, local time.
double SystemNow();

}  // namespace vetrix
