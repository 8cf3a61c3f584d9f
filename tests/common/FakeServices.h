#pragma once
// A Services implementation for tests and headless runs: records everything the
// core says and answers from a script (defaults: OK, Yes, no file chosen).
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/Services.h"

namespace vetrix {

class FakeServices : public Services {
 public:
  // One thing the core showed or asked.
  struct Record {
    std::string kind;   // "message", "question", "yesnocancel", "open", "save", "folder", "shell"
    std::string title;  // title, or the dialog request's title
    std::string text;   // message text, or the request's file name / filter
    TDefaultAnswer byDefault = TDefaultAnswer::Yes;  // a question's button that Return presses
  };

  void MessageBox(std::string_view title, std::string_view text) override;
  bool Question(std::string_view title, std::string_view text,
                TDefaultAnswer byDefault = TDefaultAnswer::Yes) override;
  int QuestionYesNoCancel(std::string_view title, std::string_view text,
                          TDefaultAnswer byDefault = TDefaultAnswer::Yes) override;
  void Beep() override { ++beeps; }
  std::optional<std::string> OpenFileName(const FileDialogRequest& request) override;
  std::optional<std::string> SaveFileName(const FileDialogRequest& request) override;
  std::optional<std::string> ChooseFolder(std::string_view title,
                                          std::string_view initialFolder) override;
  bool ProgressStep() override;
  double Now() override;
  void ShellOpen(std::string_view target) override;
  std::string ClipboardText() override { return clipboard; }
  int ScreenWidth() override { return screenWidth; }
  int ScreenHeight() override { return screenHeight; }
  TScreenArea AvailableArea() override { return {0, 0, screenWidth, screenHeight - taskBarHeight}; }

  // Only the message boxes, in order.
  std::vector<Record> Messages() const;
  // The text of the last message box; empty when there was none.
  std::string LastMessage() const;
  void Clear() { records.clear(); }

  std::vector<Record> records;                       // everything, in order
  std::vector<FileDialogRequest> fileRequests;       // every file dialog request
  std::deque<bool> questionAnswers;                  // answers to Question; empty: true
  std::deque<int> yesNoCancelAnswers;                // answers to QuestionYesNoCancel; empty: 1
  std::deque<std::optional<std::string>> fileAnswers;  // open/save/folder answers; empty: cancel
  std::string clipboard;                             // what ClipboardText returns
  int beeps = 0;                                     // Beep calls
  int progressSteps = 0;                             // ProgressStep calls
  int stopAfterSteps = -1;                           // ProgressStep returns false from this count on
  double clock = 45000.0;                            // what Now returns (a day count)
  double clockStepPerCall = 0.0;                     // added to the clock after each Now
  double secondsPerQuestion = 0.0;                   // the clock moves on this much while a question is open
  int screenWidth = 800, screenHeight = 600;         // the primary screen's size
  int taskBarHeight = 0;                             // rows at the screen's foot that windows leave free
};

}  // namespace vetrix
