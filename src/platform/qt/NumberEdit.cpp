/*
 * Connects Qt line edits to the plain number-edit rules. A typed key goes through
 * TNumberKeyFilter, which reduces it to one char and asks EditKeyPress whether to accept it. A
 * whole-text change such as a paste or drop goes through TNumberValidator, which asks
 * EditTextTypeable. InstallNumberFilter puts both on one edit, with the edit as their parent.
 * TSpinButton paints two arrow halves and emits up or down signals, which AttachSpin turns into
 * EditSpin calls on the box text.
 */
#include "platform/qt/NumberEdit.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QValidator>
#include <algorithm>
#include <cmath>

#include "platform/Services.h"

namespace vetrix {

bool IsLocaleDecimalSeparator(QChar c) {
  const QString point = QLocale().decimalPoint();
  // '.' is excluded so a locale that already uses '.' never takes the separator path. A decimal
  // point longer than one character never matches.
  return c != '.' && point.size() == 1 && point[0] == c;
}

TNumberKeyFilter::TNumberKeyFilter(NumberKind kind, Services* services, QLineEdit* edit)
    : QObject(edit), kind_(kind), services_(services) {}

bool TNumberKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (!edit) return false;
  // Shortcuts pass untouched, so Ctrl+V reaches the edit, and its result then meets the validator.
  if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  char ch = 0;
  bool separator = false;
  if (key->key() == Qt::Key_Backspace) {
    // Backspace is handed to the rule too, so the rule can judge the text that would remain.
    ch = kBackspaceKey;
  } else {
    const QString text = key->text();
    if (text.isEmpty() || !text[0].isPrint()) return false;  // arrows, Delete, Enter, Tab ...
    // Anything outside ASCII is refused like any other letter.
    ch = (text.size() == 1 && text[0].unicode() < 128) ? static_cast<char>(text[0].unicode()) : '\x01';
    // The session's decimal separator goes in as the decimal point.
    if (text.size() == 1 && IsLocaleDecimalSeparator(text[0])) {
      separator = true;
      ch = '.';
    }
  }
  // The rule sees the whole text as it stood before the key, without the cursor position.
  const std::string current = edit->text().toStdString();
  switch (EditKeyPress(kind_, current, ch)) {
    case KeyDecision::Accept:
      // An accepted separator is inserted as '.' by hand and the key is consumed, since letting it
      // pass would put the locale's character into the text. Other accepted keys return false so
      // that QLineEdit types them itself.
      if (separator) {
        edit->insert(QStringLiteral("."));
        return true;
      }
      return false;
    case KeyDecision::DropSilent: return true;
    case KeyDecision::DropBeep:
      if (services_) services_->Beep();
      return true;
  }
  // Reached only for a decision outside the three listed; the key is dropped.
  return true;
}

namespace {
constexpr const char* kRefusedTextProperty = "vetrixRefusedNumberText";

// One cell copied from a spreadsheet comes with the line end the spreadsheet
// puts after it: pasted into a box, the box holds the cell's text without it,
// as a grid's cell does. A text of more lines or cells (a range) is left as
// it is, for the rule of the keys to refuse.
void DropCellLineEnd(QString& input, int& pos) {
  // A tab means several cells, so the text is left for the rule to refuse.
  if (input.contains(QLatin1Char('\t'))) return;
  const qsizetype at = input.indexOf(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
  if (at < 0) return;
  // A "\r\n" counts as one line end of two characters.
  const qsizetype length = input.mid(at, 2) == QStringLiteral("\r\n") ? 2 : 1;
  // A second line end after the first means several lines, so nothing is removed.
  if (input.indexOf(QRegularExpression(QStringLiteral("[\r\n]")), at + length) >= 0) return;
  input.remove(at, length);
  // A cursor after the removed line end moves back by its length but never before it. For example,
  // "12\r\n" with pos 4 becomes "12" with pos 2.
  if (pos > at) pos = static_cast<int>(std::max<qsizetype>(at, pos - length));
}

// The rule of the keys for the whole text of the box: what a paste, a drop or a
// menu command would leave must be a text the keys could have typed.
class TNumberValidator : public QValidator {
 public:
  TNumberValidator(NumberKind kind, Services* services, QObject* parent)
      : QValidator(parent), kind_(kind), services_(services) {}
  State validate(QString& input, int& pos) const override {
    DropCellLineEnd(input, pos);
    const QByteArray bytes = input.toUtf8();
    if (EditTextTypeable(kind_, std::string_view(bytes.constData(), bytes.size())))
      return Acceptable;
    if (services_) services_->Beep();
    // The refused text is kept as a dynamic property on the edit, which RefusedNumberText reads
    // back. This happens only when the validator's parent is a QLineEdit, as InstallNumberFilter
    // makes it.
    if (auto* edit = qobject_cast<QLineEdit*>(parent())) edit->setProperty(kRefusedTextProperty, input);
    return Invalid;
  }

 private:
  NumberKind kind_;
  Services* services_;
};
}  // namespace

// Before any refusal the property is unset, and the result is an empty QString.
QString RefusedNumberText(const QLineEdit& edit) { return edit.property(kRefusedTextProperty).toString(); }

TNumberKeyFilter* InstallNumberFilter(QLineEdit* edit, NumberKind kind, Services* services) {
  auto* f = new TNumberKeyFilter(kind, services, edit);
  edit->installEventFilter(f);
  // The validator replaces any validator the edit had. The filter and the validator are both
  // children of the edit and are deleted with it.
  edit->setValidator(new TNumberValidator(kind, services, edit));
  return f;
}

TSpinButton::TSpinButton(QWidget* parent) : QWidget(parent) {
  // NoFocus keeps keyboard focus in the box while the arrows are clicked.
  setFocusPolicy(Qt::NoFocus);
  resize(17, 24);
}

void TSpinButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The lower half takes the odd pixel: a height of 25 gives halves of 12 and 13.
  const int h = height(), w = width(), half = h / 2;
  const QRect halves[2] = {QRect(0, 0, w, half), QRect(0, half, w, h - half)};
  for (int i = 0; i < 2; ++i) {
    QStyleOptionButton opt;
    opt.initFrom(this);
    opt.rect = halves[i];
    opt.state |= QStyle::State_Raised;
    if ((i == 0 && pressed_ == 1) || (i == 1 && pressed_ == -1)) opt.state |= QStyle::State_Sunken;
    style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = halves[i].adjusted(2, 2, -2, -2);
    style()->drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown,
                           &arrow, &p, this);
  }
}

void TSpinButton::mousePressEvent(QMouseEvent* event) {
  // Other buttons, and presses while disabled, are ignored.
  if (event->button() != Qt::LeftButton || !isEnabled()) return;
  // The half is chosen by the press position, and one signal is emitted per press with no
  // auto-repeat.
  pressed_ = event->position().y() < height() / 2.0 ? 1 : -1;
  update();
  if (pressed_ == 1)
    emit upClick();
  else
    emit downClick();
}

void TSpinButton::mouseReleaseEvent(QMouseEvent*) {
  // Any release clears the held half, wherever the mouse is.
  pressed_ = 0;
  update();
}

void AttachSpin(TSpinButton* spin, QLineEdit* edit, double step, SpinRule rule) {
  const bool whole = rule == SpinRule::IntFloor || rule == SpinRule::IntSigned;
  // Whole-number rules round the step to the nearest integer, half away from zero: 0.5 gives 1 and
  // 0.4 gives 0.
  const int istep = static_cast<int>(std::lround(step));
  // Up needs only the whole or decimal choice, since the lower bounds apply to down alone. The
  // edit is the lambdas' context, so the connections end when the edit is destroyed.
  QObject::connect(spin, &TSpinButton::upClick, edit, [edit, step, istep, whole] {
    const std::string t = edit->text().toStdString();
    edit->setText(QString::fromStdString(whole ? EditSpinUpInt(t, istep) : EditSpinUp(t, step)));
  });
  QObject::connect(spin, &TSpinButton::downClick, edit, [edit, step, istep, rule] {
    const std::string t = edit->text().toStdString();
    std::string out;
    switch (rule) {
      case SpinRule::Floor: out = EditSpinDown(t, step); break;
      case SpinRule::Signed: out = EditSpinDownSigned(t, step); break;
      case SpinRule::IntFloor: out = EditSpinDownInt(t, istep); break;
      case SpinRule::IntSigned: out = EditSpinDownIntSigned(t, istep); break;
    }
    edit->setText(QString::fromStdString(out));
  });
}

void PlaceSpinBeside(TSpinButton* spin, const QLineEdit* edit, int width, int extraHeight) {
  // The button sits 2 pixels right of the box's right edge.
  spin->setGeometry(edit->x() + edit->width() + 2, edit->y(), width, edit->height() + extraHeight);
}

}  // namespace vetrix
