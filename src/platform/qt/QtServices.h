#pragma once
// The services interface on real Qt dialogs.
#include <QLocale>
#include <QPointer>
#include <QWidget>

#include "platform/Services.h"

namespace vetrix {

class QtServices : public Services {
 public:
  // Message boxes, questions and file dialogs belong to the window the
  // operator works in when they are asked, which is in front and active again
  // when they close; the window given here stands in while no window of the
  // program is active.
  void SetParentWindow(QWidget* w) { parent_ = w; }

  void MessageBox(std::string_view title, std::string_view text) override;
  bool Question(std::string_view title, std::string_view text,
                TDefaultAnswer byDefault = TDefaultAnswer::Yes) override;
  int QuestionYesNoCancel(std::string_view title, std::string_view text,
                          TDefaultAnswer byDefault = TDefaultAnswer::Yes) override;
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
  TScreenArea AvailableArea() override;

 private:
  QPointer<QWidget> parent_;
  QPointer<QWidget> lastOwner_;  // the window the last box or dialog belonged to
};

// The language the file dialogs speak where Qt writes by the desktop's locale
// instead of its translations (the sizes and types of the files listed): the
// program's language, not the desktop's. Until set, the desktop's.
void SetFileDialogLocale(const QLocale& locale);

// "描述|*.a;*.b|描述|*.c" as the file dialogs of Qt want it: "描述 (*.a *.b);;描述 (*.c)".
QString QtFileFilter(std::string_view filter);

}  // namespace vetrix
