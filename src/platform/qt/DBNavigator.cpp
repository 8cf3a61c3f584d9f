#include "platform/qt/DBNavigator.h"

#include <QToolButton>

namespace vetrix {

namespace {
struct ButtonLook {
  const char* glyph;  // drawn on the button
  const char* hint;   // tool tip
};
constexpr ButtonLook kLooks[TDBNavigator::Count] = {
    {"|◀", "最前面"}, {"◀", "前一个"},   {"▶", "后一个"},   {"▶|", "最后面"},
    {"+", "插入数据"}, {"−", "删除数据"}, {"▲", "编辑数据"}, {"✓", "保存数据"},
    {"✗", "取消编辑"}, {"↻", "刷新数据"},
};
}  // namespace

TDBNavigator::TDBNavigator(QWidget* parent) : QWidget(parent) {
  for (int i = 0; i < Count; ++i) {
    auto* b = new QToolButton(this);
    b->setText(QString::fromUtf8(kLooks[i].glyph));
    b->setToolTip(QString::fromUtf8(kLooks[i].hint));
    b->setFocusPolicy(Qt::NoFocus);
    buttons_[i] = b;
    connect(b, &QToolButton::clicked, this, [this, i] { emit clicked(i); });
  }
  Arrange();
}

void TDBNavigator::SetVisibleButtons(unsigned mask) {
  visible_ = mask;
  Arrange();
}

void TDBNavigator::SetButtonEnabled(Button b, bool enabled) { buttons_[b]->setEnabled(enabled); }

void TDBNavigator::resizeEvent(QResizeEvent*) { Arrange(); }

void TDBNavigator::Arrange() {
  int shown = 0;
  for (int i = 0; i < Count; ++i) shown += (visible_ >> i) & 1;
  if (shown == 0) return;
  int x = 0, k = 0;
  for (int i = 0; i < Count; ++i) {
    const bool on = (visible_ >> i) & 1;
    buttons_[i]->setVisible(on);
    if (!on) continue;
    ++k;
    const int right = width() * k / shown;
    buttons_[i]->setGeometry(x, 0, right - x, height());
    x = right;
  }
}

}  // namespace vetrix
