#pragma once
// The access-code dialog ("系统密码验证") of the machine parameter windows. It is
// opened by the parameter window's 密   码 button and answers that window only:
// OK hands the typed text over through `codeEntered` and closes.
#include <QDialog>
#include <QHash>
#include <span>

#include "platform/qt/TextApplier.h"

class QLineEdit;

namespace vetrix {

class TLanguageTable;

class TPasswordDlg : public QDialog {
  Q_OBJECT
 public:
  // `language` may be null; its column `languageIndex` gives the window texts.
  TPasswordDlg(TLanguageTable* language, int languageIndex, QWidget* parent = nullptr);

  // A control by its designer name (Label1, Password, OKBtn, CancelBtn).
  QWidget* Control(const char* name) const { return controls_.value(QString::fromUtf8(name)); }

  // The dialog's language texts.
  static std::span<const TTextEntry> TextEntries();

  void OKBtnClick();
  void CancelBtnClick();

 signals:
  // OK was pressed with this text in the Password field.
  void codeEntered(const QString& code);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLineEdit* Password() const;
  TLanguageTable* language_;
  int languageIndex_;
  QHash<QString, QWidget*> controls_;
};

}  // namespace vetrix
