#pragma once
// The sheet-range dialog of the machine exports ("机器码选择输出范围"): the
// first and last sheet number of the used sheets to export. OK refuses an end
// below the start and otherwise closes and runs the range command it was given.
#include <QDialog>
#include <QHash>
#include <functional>
#include <span>

#include "platform/qt/TextApplier.h"

class QLineEdit;

namespace vetrix {

class Services;
class TLanguageTable;

inline constexpr const char* kRangeRefusedText = "结束图号不应小于开始图号,请重新输入!";

class TMachineOutNo : public QDialog {
  Q_OBJECT
 public:
  // `usedSheets` is the number of used sheets of the solution on show;
  // `rangeCommand` runs the range export of the machine type with (first, last).
  TMachineOutNo(Services& services, int usedSheets, std::function<void(int, int)> rangeCommand,
                QWidget* parent = nullptr);

  QWidget* Control(const char* name) const { return controls_.value(QString::fromUtf8(name)); }
  // The language table and column the dialog takes its texts from at each
  // showing; without a table the built-in texts stay.
  void SetLanguage(TLanguageTable* table, int column);
  // The dialog's language texts.
  static std::span<const TTextEntry> TextEntries();
  void Button1Click();
  void Button2Click();

 signals:
  void closed();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  QLineEdit* Edit(const char* name) const;
  Services& services_;
  int usedSheets_;
  std::function<void(int, int)> rangeCommand_;
  QHash<QString, QWidget*> controls_;
  TLanguageTable* language_ = nullptr;
  int languageColumn_ = 0;
};

}  // namespace vetrix
