#pragma once
// The dialog of the smallest offcut whose sizes the layouts show ("显示余料最小
// 尺寸"). Shown without being modal; the result window disables itself and the
// page panel until `closed` is emitted. All its logic is TDispRemainMinModel's.
#include <QDialog>
#include <QHash>

#include "results/DispRemainMinModel.h"

class QLineEdit;

namespace vetrix {

class TDispRemainMin : public QDialog {
  Q_OBJECT
 public:
  TDispRemainMin(TSession& app, TGraph_Control& control, QWidget* parent = nullptr);

  TDispRemainMinModel Model;
  QWidget* Control(const char* name) const { return controls_.value(QString::fromUtf8(name)); }

  void Button1Click();
  void Button2Click();

 signals:
  void closed();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  QLineEdit* Edit(const char* name) const;
  QHash<QString, QWidget*> controls_;
};

}  // namespace vetrix
