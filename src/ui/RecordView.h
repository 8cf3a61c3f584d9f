#pragma once
// The record views of the work sheet: one row of the piece table (要切割尺寸数据)
// or of the stock-sheet table (切割原片数据) at a time, every field in a box of
// its own. The boxes show and edit the table's current row itself, so moving
// in the view moves the grids of the input window too, and an edit in the view
// is an edit of that row, posted when the box is left, before a move and when
// the view closes.
#include <QDialog>
#include <QHash>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/EditHelpers.h"

class QLineEdit;

namespace vetrix {

class TDataSet;
class Services;

// How a field is shown.
enum class RecordControl {
  Text,      // a label: shown, never edited
  Edit,      // an edit box
  ReadOnly,  // an edit box that cannot be changed
  Number,    // an edit box taking a number of `kind`
  Check,     // a check box with the caption
};

// One field of a view.
struct TRecordField {
  const char* field;    // field of the table, also the control's name with "DB" before it
  const char* caption;  // the label before the box, or the check box's caption
  RecordControl control;
  NumberKind kind = NumberKind::Decimal;  // for Number
};

// One view: its form variable's name, caption and fields.
struct TRecordViewSpec {
  const char* formName;
  const char* caption;
  std::vector<TRecordField> fields;
};

// The piece view (table UsePeice) and the stock-sheet view (table Metal).
const TRecordViewSpec& PeiceDataSpec();
const TRecordViewSpec& MaterialDataSpec();

class TRecordView : public QDialog {
  Q_OBJECT
 public:
  // A view of `table`'s current row (the table must outlive the view).
  TRecordView(const TRecordViewSpec& spec, TDataSet& table, Services* services, QWidget* parent = nullptr);
  ~TRecordView() override;

  // Why a number typed into `field` of the row is refused by a rule of the
  // row beyond the field's own ("" to take it): the refusal is shown with
  // kValueCheckTitle and the box shows the row's value again.
  std::function<std::string(const TDataSet&, int index, std::string_view field, double value)>
      FieldFault;

  // A control by its name: "Button1".."Button6", "DB" + field, or a label.
  QWidget* Control(const char* name) const { return controls_.value(QString::fromUtf8(name)); }
  // The box of a field.
  QWidget* FieldControl(const char* field) const;

  // Every box whose text differs from the row is written into it and posted
  // (as leaving a box does; the input window's way out asks it too). False
  // when a value was refused (the box shows the row's value again).
  bool UpdateRecord();

  // 最前面, 前一个, 后一个, 最后面: the table moves after the edits are posted.
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();

 signals:
  // The view closed: the input window is enabled again.
  void closed();

 protected:
  void done(int result) override;

 private:
  void BuildForm();
  // The current row into the boxes.
  void ShowRow();
  // Why a number box refused a pasted or dropped text, said to the operator.
  void SayRefused(const TRecordField& f, const QLineEdit& box);
  void Move(void (TDataSet::*move)());

  const TRecordViewSpec& spec_;
  TDataSet& table_;
  Services* services_;
  QHash<QString, QWidget*> controls_;
  int observer_ = 0;
  bool writing_ = false;  // the view is posting: the table's notices are its own
  bool showing_ = false;  // the row is being put into the boxes: no text of the operator's
};

}  // namespace vetrix
