#pragma once
// The dialog of the smallest remainder that is stored or exported, with the
// storage position of new remainders ("入库余料最小尺寸"). Shown without being
// modal; the result window sets the mode first and disables itself and the
// page panel until `closed` is emitted. All its logic is TRemainMinModel's.
#include <QDialog>
#include <QHash>
#include <functional>

#include "results/RemainMinModel.h"

class QLineEdit;

namespace vetrix {

class TRemainMin : public QDialog {
  Q_OBJECT
 public:
  TRemainMin(TSession& app, TGraph_Control& control, QWidget* parent = nullptr);

  TRemainMinModel Model;  // RemainMode is set here before the dialog is shown
  // Before 确   定 does anything; false keeps the dialog open and does nothing.
  std::function<bool()> BeforeConfirm;
  // A control by its designer name.
  QWidget* Control(const char* name) const { return controls_.value(QString::fromUtf8(name)); }

  // 确   定 and 取   消.
  void Button1Click();
  void Button2Click();

 signals:
  // The dialog closed: the result window and the page panel are enabled again.
  void closed();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  QLineEdit* Edit(const char* name) const;
  QHash<QString, QWidget*> controls_;
};

}  // namespace vetrix
