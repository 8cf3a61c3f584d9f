#pragma once
// The services interface on real Qt dialogs.
#include <QPointer>
#include <QWidget>

#include "platform/Services.h"

namespace vetrix {

class QtServices : public Services {
 public:
  // Dialogs are parented to the window given here (may change as windows switch).
  void SetParentWindow(QWidget* w) { parent_ = w; }

  void MessageBox(std::string_view title, std::string_view text) override;
  bool Question(std::string_view title, std::string_view text) override;
  int QuestionYesNoCancel(std::string_view title, std::string_view text) override;
  void Beep() override;
  std::optional<std::string> OpenFileName(const FileDialogRequest& request) override;
  std::optional<std::string> SaveFileName(const FileDialogRequest& request) override;
  std::optional<std::string> ChooseFolder(std::string_view title,
                                          std::string_view initialFolder) override;
  bool ProgressStep() override;
  double Now() override { return SystemNow(); }
  void ShellOpen(std::string_view target) override;
  std::string ClipboardText() override;
  int ScreenWidth() override;
  int ScreenHeight() override;

 private:
  QPointer<QWidget> parent_;
};

// "描述|*.a;*.b|描述|*.c" as the file dialogs of Qt want it: "描述 (*.a *.b);;描述 (*.c)".
QString QtFileFilter(std::string_view filter);

}  // namespace vetrix
