#pragma once
// The row navigator beside a data grid: a strip of small buttons (first, prior,
// next, last, insert, delete, edit, post, cancel, refresh) with their hints. It
// only reports the button pressed; the data-grid layer moves its dataset.
#include <QWidget>
#include <array>
#include <functional>

class QToolButton;

namespace vetrix {

class TDataSet;

class TDBNavigator : public QWidget {
  Q_OBJECT
 public:
  // The buttons in their order on the strip.
  enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh, Count };

  explicit TDBNavigator(QWidget* parent = nullptr);
  // Shows the given buttons only (bit n for Button n), spread over the width.
  void SetVisibleButtons(unsigned mask);
  unsigned VisibleButtons() const { return visible_; }
  // Enables or disables one button.
  void SetButtonEnabled(Button b, bool enabled);
  // The button widget.
  QToolButton* button(Button b) const { return buttons_[b]; }
  // Moves and edits `dataSet` (null: none) and follows its state; the delete
  // button deletes without a question of its own (the table's hooks ask).
  void SetDataSet(TDataSet* dataSet);
  ~TDBNavigator() override;
  // Asked before a button moves or edits the dataset; false leaves it alone
  // (a cell still being typed refused its value).
  std::function<bool()> BeforePress;

 signals:
  void clicked(int button);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Arrange();
  void Press(int button);
  void UpdateButtons();
  TDataSet* ds_ = nullptr;
  int observer_ = 0;
  std::array<QToolButton*, Count> buttons_{};
  unsigned visible_ = (1u << Count) - 1;
};

}  // namespace vetrix
