/*
 * Builds one tool button per Button, each with a fixed glyph and a tool tip, and re-emits its
 * click as clicked(index). Attaching a dataset also wires clicked to Press, which makes the
 * matching dataset call once BeforePress agrees. A dataset observer then refreshes which buttons
 * are enabled. Arrange spreads the visible buttons over the widget's width whenever it is resized
 * or the mask changes.
 */
#include "platform/qt/DBNavigator.h"

#include <QToolButton>

#include "platform/DataSet.h"
#include "platform/qt/TextApplier.h"

namespace vetrix {

namespace {
struct ButtonLook {
  const char* name;   // objectName, for the language texts of the hints
  const char* glyph;  // drawn on the button
  const char* hint;   // tool tip
};
// Indexed by Button value, so the entries must stay in the enum's order.
constexpr ButtonLook kLooks[TDBNavigator::Count] = {
    {"First", "|◀", "最前面"},    {"Prior", "◀", "前一个"},    {"Next", "▶", "后一个"},
    {"Last", "▶|", "最后面"},     {"Insert", "+", "插入数据"}, {"Delete", "−", "删除数据"},
    {"Edit", "▲", "编辑数据"},    {"Post", "✓", "保存数据"},   {"Cancel", "✗", "取消编辑"},
    {"Refresh", "↻", "刷新数据"},
};
}  // namespace

TDBNavigator::TDBNavigator(QWidget* parent) : QWidget(parent) {
  for (int i = 0; i < Count; ++i) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromUtf8(kLooks[i].name));
    // The glyph stays whatever the language: a language text is its hint only.
    b->setProperty(kHintOnlyProperty, true);
    b->setText(QString::fromUtf8(kLooks[i].glyph));
    b->setToolTip(QString::fromUtf8(kLooks[i].hint));
    b->setFocusPolicy(Qt::NoFocus);
    buttons_[i] = b;
    // The lambda captures the index, so clicked carries the Button value.
    connect(b, &QToolButton::clicked, this, [this, i] { emit clicked(i); });
  }
  Arrange();
}

// Detaching removes the dataset observer, whose lambda captures this widget.
TDBNavigator::~TDBNavigator() { SetDataSet(nullptr); }

// The old observer goes first, so the old dataset no longer calls into this widget.
// UniqueConnection keeps repeated SetDataSet calls from connecting Press twice, which would run
// every action twice. Setting null leaves the connection in place; Press then returns at its null
// check.
void TDBNavigator::SetDataSet(TDataSet* dataSet) {
  if (ds_) ds_->RemoveObserver(observer_);
  ds_ = dataSet;
  observer_ = 0;
  if (ds_) {
    observer_ = ds_->AddObserver([this](TDataChange) { UpdateButtons(); });
    connect(this, &TDBNavigator::clicked, this, &TDBNavigator::Press, Qt::UniqueConnection);
  }
  UpdateButtons();
}

void TDBNavigator::Press(int button) {
  if (!ds_ || !ds_->Active()) return;
  if (BeforePress && !BeforePress()) return;
  switch (button) {
    case First: ds_->First(); break;
    case Prior: ds_->Prior(); break;
    case Next: ds_->Next(); break;
    case Last: ds_->Last(); break;
    case Insert: ds_->Insert(); break;
    case Delete: ds_->Delete(); break;
    case Edit: ds_->Edit(); break;
    case Post: ds_->Post(); break;
    case Cancel: ds_->Cancel(); break;
    // Makes no dataset call; the press is only reported through clicked.
    case Refresh: break;
  }
}

void TDBNavigator::UpdateButtons() {
  const bool active = ds_ && ds_->Active();
  const bool editing = active && ds_->State() != TDataSetState::Browse;
  // With 5 records at RecIndex 0, atFirst is true and atLast false, so First and Prior are
  // disabled while Next and Last stay on. An inactive or empty dataset disables all four.
  const bool atFirst = !active || ds_->IsEmpty() || ds_->RecIndex() <= 0;
  const bool atLast = !active || ds_->IsEmpty() || ds_->RecIndex() >= ds_->RecordCount() - 1;
  buttons_[First]->setEnabled(!atFirst);
  buttons_[Prior]->setEnabled(!atFirst);
  buttons_[Next]->setEnabled(!atLast);
  buttons_[Last]->setEnabled(!atLast);
  buttons_[Insert]->setEnabled(active);
  buttons_[Delete]->setEnabled(active && !ds_->IsEmpty());
  // Edit is offered only in Browse state; Post and Cancel only while inserting or editing.
  buttons_[Edit]->setEnabled(active && !editing && !ds_->IsEmpty());
  buttons_[Post]->setEnabled(editing);
  buttons_[Cancel]->setEnabled(editing);
  buttons_[Refresh]->setEnabled(active);
}

void TDBNavigator::SetVisibleButtons(unsigned mask) {
  visible_ = mask;
  Arrange();
}

// The next UpdateButtons, run on any dataset change, sets this button again.
void TDBNavigator::SetButtonEnabled(Button b, bool enabled) { buttons_[b]->setEnabled(enabled); }

void TDBNavigator::resizeEvent(QResizeEvent*) { Arrange(); }

// With width 100 and three buttons shown, the right edges are 33, 66 and 100, so the widths are
// 33, 33 and 34 and the last button reaches the edge. A zero mask returns early and leaves the
// buttons as they were.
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
