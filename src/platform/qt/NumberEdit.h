#pragma once
// The Qt side of the number edit boxes: a key filter that asks the plain filter
// functions (platform/EditHelpers) about every typed key, and the small up/down
// button that stands beside a box and steps its value.
#include <QLineEdit>
#include <QObject>
#include <QWidget>

#include "platform/EditHelpers.h"

namespace vetrix {

class Services;

// Event filter of one number box: accepted keys go in, refused keys are dropped,
// with a beep through the services where the filter says so. Keys without text
// (arrows, Delete, Home) and shortcuts with Ctrl or Alt pass untouched.
class TNumberKeyFilter : public QObject {
  Q_OBJECT
 public:
  TNumberKeyFilter(NumberKind kind, Services* services, QLineEdit* edit);
  NumberKind kind() const { return kind_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  NumberKind kind_;
  Services* services_;
};

// True when `c` is the decimal separator of the session's locale and not '.'
// (the ',' of de_DE, fr_FR, ru_RU ...): a number box takes it as the decimal
// point and holds '.' in its text.
bool IsLocaleDecimalSeparator(QChar c);

// Puts a key filter of the given kind on the box (owned by the box), and holds
// every other way in (paste by keys or menu, a dropped text) to the same rule: a
// text the keys could not have typed does not go in, with the warning beep. One
// cell copied from a spreadsheet goes in without its line end.
TNumberKeyFilter* InstallNumberFilter(QLineEdit* edit, NumberKind kind, Services* services);
// The whole text the box refused last (a paste or a drop into it), as it
// would have read: the box's inputRejected follows the refusal.
QString RefusedNumberText(const QLineEdit& edit);

// A two-arrow button: a press on the upper half is "up", on the lower half "down".
class TSpinButton : public QWidget {
  Q_OBJECT
 public:
  explicit TSpinButton(QWidget* parent = nullptr);
  QSize sizeHint() const override { return {17, 24}; }

 signals:
  void upClick();
  void downClick();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int pressed_ = 0;  // 1 upper half held, -1 lower half held, 0 none
};

// How the down button of a box steps.
enum class SpinRule {
  Floor,       // decimals, a result below 0.0001 becomes 0
  Signed,      // decimals, no lower bound
  IntFloor,    // whole numbers, not below 0
  IntSigned,   // whole numbers, no lower bound
};

// Connects the button to the box: up adds `step`, down subtracts it by `rule`.
// The new text is set on the box, so its change handler runs.
void AttachSpin(TSpinButton* spin, QLineEdit* edit, double step, SpinRule rule);

// Places the button 2 pixels right of the box, with the box's top and height.
void PlaceSpinBeside(TSpinButton* spin, const QLineEdit* edit, int width = 17,
                     int extraHeight = 0);

}  // namespace vetrix
