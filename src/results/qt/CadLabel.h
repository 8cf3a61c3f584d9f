#pragma once
// The label layout dialog ("标签辅助设计"): page margins, paper size and
// orientation, label size and gaps, label text spacing and size and the largest
// label columns and rows of a label sheet, kept in Lable.ini, with a sample
// label drawn by its design button. Shown maximised without being modal; the
// input window hides while it shows and comes back when `closed` is emitted.
// Lable.ini is written when the dialog is left and when it is destroyed, with
// what its boxes hold.
#include <QDialog>
#include <QHash>
#include <filesystem>
#include <memory>
#include <span>

#include "platform/SettingsFileOwner.h"
#include "platform/qt/TextApplier.h"
#include "results/Label_Cad.h"

class QLineEdit;

namespace vetrix {

struct TSession;

class TCadLabel : public QDialog {
  Q_OBJECT
 public:
  // `layoutFile` is Lable.ini; the screen size in pixels is what the windows
  // scale to (their design is 800 x 600).
  // `labelSampleMode` 0 or 2 shows the remark line on the sample label.
  TCadLabel(TSession& app, int screenWidth, int screenHeight, std::filesystem::path layoutFile,
            int labelSampleMode, QWidget* parent = nullptr);
  ~TCadLabel() override;

  // A control by its designer name.
  QWidget* Control(const char* name) const { return controls_.value(QString::fromUtf8(name)); }
  // The working object while the dialog lives (made afresh by every show).
  TLabel_Cad* Label_Cad() const { return labelCad_.get(); }
  // The dialog's language texts.
  static std::span<const TTextEntry> TextEntries();
  // What the boxes hold, as Lable.ini keeps it.
  TLabelLayoutTexts DialogTexts() const;

  // 设 计, 清  空 and 退  出.
  void Button3Click();
  void Button1Click();
  void Button2Click();

 signals:
  // The dialog closed: the input window shows again.
  void closed();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  QLineEdit* Edit(const char* name) const;
  void ShowTexts(const TLabelLayoutTexts& texts);
  void ApplyLanguage();
  void ScaleToScreen();
  // What the boxes hold into Lable.ini; a message when it cannot be written.
  void SaveLayout();

  TSession& app_;
  int screenWidth_;
  int screenHeight_;
  int labelSampleMode_;
  std::filesystem::path layoutFile_;
  TIniFile layoutIni_;  // Lable.ini as the dialog was shown
  // Started at each show, with what the boxes hold; written when the dialog goes.
  TSettingsFileOwner layoutOwner_{[this](TIniFile& ini) { TLabel_Cad::WriteSettings(ini, DialogTexts()); }};
  std::unique_ptr<TLabel_Cad> labelCad_;
  QHash<QString, QWidget*> controls_;
};

}  // namespace vetrix
