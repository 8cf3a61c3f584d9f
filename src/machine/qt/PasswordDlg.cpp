/*
 * Password-entry dialog with a hidden-echo box plus OK and Cancel, laid out from a control table.
 * Each showing clears the box, focuses it and applies language texts when a table is present. OK
 * closes the dialog and then emits codeEntered with the typed text, while Cancel only rejects.
 */
#include "machine/qt/PasswordDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/Language.h"
#include "platform/qt/FormLayout.h"
#include "platform/qt/TextApplier.h"

namespace vetrix {

namespace {

constexpr TControlBox kControls[] = {
    {ControlKind::Label, "Label1", "PasswordDlg", "请输入密码", 24, 20, 220, 18, 0, 0},
    {ControlKind::Edit, "Password", "PasswordDlg", "", 24, 44, 230, 24, 0, 0},
    {ControlKind::Button, "OKBtn", "PasswordDlg", "确定", 40, 86, 90, 28, 0, 0},
    {ControlKind::Button, "CancelBtn", "PasswordDlg", "取消", 150, 86, 90, 28, 0, 0},
};

// Language ids of the window texts ("" = the title).
constexpr TTextEntry kTextIds[] = {
    {598, ""}, {599, "Label1"}, {600, "OKBtn"}, {601, "CancelBtn"}};

}  // namespace

std::span<const TTextEntry> TPasswordDlg::TextEntries() { return kTextIds; }

TPasswordDlg::TPasswordDlg(TLanguageTable* language, int languageIndex, QWidget* parent)
    : QDialog(parent), language_(language), languageIndex_(languageIndex) {
  setObjectName("PasswordDlg");
  setWindowTitle(U("系统密码验证"));
  setFixedSize(280, 132);
  controls_ = BuildControls({{"PasswordDlg", this}}, kControls);
  // Plain text, so a caption from the language table is never read as rich text.
  qobject_cast<QLabel*>(Control("Label1"))->setTextFormat(Qt::PlainText);
  Password()->setEchoMode(QLineEdit::Password);
  auto* ok = qobject_cast<QPushButton*>(Control("OKBtn"));
  auto* cancel = qobject_cast<QPushButton*>(Control("CancelBtn"));
  // OK is the default button, so Enter in the password box presses it; Cancel never takes that
  // role.
  ok->setDefault(true);
  cancel->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(cancel, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
}

QLineEdit* TPasswordDlg::Password() const { return qobject_cast<QLineEdit*>(Control("Password")); }

void TPasswordDlg::showEvent(QShowEvent* event) {
  Password()->clear();
  Password()->setFocus();
  if (language_) {
    language_->EnsureLoaded();
    ApplyTexts(*this, kTextIds, *language_, languageIndex_);
  }
  QDialog::showEvent(event);
}

void TPasswordDlg::OKBtnClick() {
  // The text is read before accept, so receivers of codeEntered get what was typed and run after
  // the dialog is already hidden.
  const QString code = Password()->text();
  accept();
  emit codeEntered(code);
}

void TPasswordDlg::CancelBtnClick() { reject(); }

}  // namespace vetrix
