#include "ui/RecordView.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/DataSet.h"
#include "platform/NumberText.h"
#include "platform/Services.h"
#include "platform/ValueRules.h"
#include "platform/qt/FormLayout.h"
#include "platform/qt/NumberEdit.h"
#include "results/qt/RemainMinForm.h"

namespace vetrix {

namespace {

using R = RecordControl;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The view's size, and the grid its fields are laid out on: two columns of
// label and box, a line every 40 pixels, the buttons along the bottom.
constexpr int kWidth = 639, kHeight = 547;
constexpr int kColumnLeft[] = {24, 330};
constexpr int kLabelWidth = 84, kBoxWidth = 190, kLineHeight = 40, kTop = 28;
constexpr int kButtonTop = 470, kButtonWidth = 90, kButtonGap = 12;

constexpr const char* kButtons[][2] = {{"Button1", "最前面"}, {"Button2", "前一个"}, {"Button3", "后一个"},
                                       {"Button4", "最后面"}, {"Button5", "确   定"}, {"Button6", "退   出"}};

}  // namespace

const TRecordViewSpec& PeiceDataSpec() {
  static const TRecordViewSpec spec{
      "PeiceData",
      "要切割尺寸数据",
      {{"No", "序号", R::Text},
       {"Selected", "选用", R::Check},
       {"Rotate", "可旋转", R::Check},
       {"Custmer", "客户名称", R::Edit},
       {"Length", "长     度", R::Number, NumberKind::Decimal},
       {"Width", "宽     度", R::Number, NumberKind::Decimal},
       {"Quantity", "数     量", R::Number, NumberKind::Integer},
       {"Shape", "异     形", R::Text},
       {"Code", "代     码", R::Edit},
       {"Hob", "铁     架", R::Edit},
       {"Remark", "备      注", R::Edit},
       {"Grid_L", "长磨边", R::Number, NumberKind::Decimal},
       {"Grid_W", "宽磨边", R::Number, NumberKind::Decimal},
       {"WarpL+", "长正偏差", R::ReadOnly},
       {"WarpL-", "长负偏差", R::ReadOnly},
       {"WarpW+", "宽正偏差", R::ReadOnly},
       {"WarpW-", "宽负偏差", R::ReadOnly}}};
  return spec;
}

const TRecordViewSpec& MaterialDataSpec() {
  static const TRecordViewSpec spec{
      "MaterialData",
      "切割原片数据",
      {{"No", "序号", R::Text},
       {"Selected", "选用", R::Check},
       {"Type", "类     型", R::Edit},
       {"Length", "长     度", R::Number, NumberKind::Decimal},
       {"Width", "宽     度", R::Number, NumberKind::Decimal},
       {"Quantity", "数     量", R::Number, NumberKind::Integer},
       {"Price", "价     格", R::Number, NumberKind::Decimal},
       {"ThickNess", "厚     度", R::Number, NumberKind::Decimal},
       {"Factory", "厂     家", R::Edit},
       {"TX1", "修边X1", R::Number, NumberKind::Decimal},
       {"TY1", "修边Y1", R::Number, NumberKind::Decimal},
       {"TX2", "修边X2", R::Number, NumberKind::Decimal},
       {"TY2", "修边Y2", R::Number, NumberKind::Decimal},
       {"Position", "位    置", R::Edit},
       {"M_Stay", "余     料", R::Check}}};
  return spec;
}

TRecordView::TRecordView(const TRecordViewSpec& spec, TDataSet& table, Services* services, QWidget* parent)
    : QDialog(parent), spec_(spec), table_(table), services_(services) {
  BuildForm();
  ShowRow();
  // The grids may move the row or change it while the view is open.
  observer_ = table_.AddObserver([this](TDataChange change) {
    if (!writing_ && change != TDataChange::State) ShowRow();
  });
  CentreOnDesktop(*this);
}

TRecordView::~TRecordView() {
  // Freed while open (another dialog's opener frees every dialog): what was
  // typed stays in the row, and the input window does not stay disabled.
  if (isVisible()) {
    UpdateRecord();
    emit closed();
  }
  // The boxes go after this body: a box losing the focus on its way must not
  // post into a view that is gone.
  for (QObject* child : children()) QObject::disconnect(child, nullptr, this, nullptr);
  table_.RemoveObserver(observer_);
}

QWidget* TRecordView::FieldControl(const char* field) const {
  return Control(("DB" + std::string(field)).c_str());
}

void TRecordView::BuildForm() {
  setObjectName(spec_.formName);
  setWindowTitle(U(spec_.caption));
  setFixedSize(kWidth, kHeight);
  int index = 0;
  for (const TRecordField& f : spec_.fields) {
    const int left = kColumnLeft[index % 2], top = kTop + (index / 2) * kLineHeight;
    ++index;
    const QString name = U("DB") + U(f.field);
    QWidget* box = nullptr;
    if (f.control == R::Check) {
      auto* check = new QCheckBox(U(f.caption), this);
      check->setGeometry(left + kLabelWidth, top, kBoxWidth, 24);
      connect(check, &QCheckBox::clicked, this, [this] { UpdateRecord(); });
      box = check;
    } else {
      auto* label = new QLabel(U(f.caption), this);
      label->setObjectName(U("Label_") + U(f.field));
      label->setGeometry(left, top, kLabelWidth, 24);
      controls_.insert(label->objectName(), label);
      if (f.control == R::Text) {
        auto* text = new QLabel(this);
        text->setFrameShape(QFrame::Panel);
        text->setFrameShadow(QFrame::Sunken);
        box = text;
      } else {
        auto* edit = new QLineEdit(this);
        edit->setReadOnly(f.control == R::ReadOnly);
        if (f.control == R::Number) {
          InstallNumberFilter(edit, f.kind, services_);
          connect(edit, &QLineEdit::inputRejected, this, [this, &f, edit] { SayRefused(f, *edit); });
        }
        connect(edit, &QLineEdit::editingFinished, this, [this] { UpdateRecord(); });
        box = edit;
      }
      box->setGeometry(left + kLabelWidth, top, kBoxWidth, 24);
    }
    box->setObjectName(name);
    controls_.insert(name, box);
  }
  int left = (kWidth - 6 * kButtonWidth - 5 * kButtonGap) / 2;
  for (const auto& [name, caption] : kButtons) {
    auto* b = new QPushButton(U(caption), this);
    b->setObjectName(U(name));
    b->setGeometry(left, kButtonTop, kButtonWidth, 28);
    b->setAutoDefault(false);
    controls_.insert(b->objectName(), b);
    left += kButtonWidth + kButtonGap;
  }
  connect(qobject_cast<QPushButton*>(Control("Button1")), &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(qobject_cast<QPushButton*>(Control("Button2")), &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(qobject_cast<QPushButton*>(Control("Button3")), &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(qobject_cast<QPushButton*>(Control("Button4")), &QPushButton::clicked, this, [this] { Button4Click(); });
  // 确   定 and 退   出 both close; the edits are posted either way.
  for (const char* name : {"Button5", "Button6"})
    connect(qobject_cast<QPushButton*>(Control(name)), &QPushButton::clicked, this, [this] { close(); });
}

void TRecordView::SayRefused(const TRecordField& f, const QLineEdit& box) {
  if (showing_ || !services_) return;
  // Said in the words of the field's rule, as a grid's cell says it; a text
  // the rule would read but the keys could not type is no number of the box.
  const std::string text = RefusedNumberText(box).toStdString();
  const TValueRule* rule = FieldValueRule(f.field);
  double v = 0;
  TValueFault fault = rule ? ReadCellValue(*rule, text, v) : TValueFault::NotNumber;
  if (fault == TValueFault::None) fault = TValueFault::NotNumber;
  std::string name = f.caption;
  std::erase(name, ' ');
  services_->MessageBox(kValueCheckTitle,
                        ValueFaultText(name, text, rule ? rule->Kind : TValueKind::Figure, fault) + "，请重新输入！");
}

void TRecordView::ShowRow() {
  showing_ = true;
  const bool row = table_.Active() && !table_.IsEmpty();
  for (const TRecordField& f : spec_.fields) {
    QWidget* box = FieldControl(f.field);
    box->setEnabled(row);
    if (auto* check = qobject_cast<QCheckBox*>(box)) {
      check->setChecked(row && table_.AsBoolean(f.field));
      continue;
    }
    const QString text = row ? Q(table_.AsString(f.field)) : QString();
    if (auto* edit = qobject_cast<QLineEdit*>(box)) {
      if (edit->text() != text) edit->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(box)) {
      label->setText(text);
    }
  }
  showing_ = false;
}

bool TRecordView::UpdateRecord() {
  if (writing_ || !table_.Active() || table_.IsEmpty()) return true;
  struct TChange {
    const TRecordField* field;
    std::string text;
  };
  std::vector<TChange> changes;
  for (const TRecordField& f : spec_.fields) {
    if (f.control == R::Text || f.control == R::ReadOnly) continue;
    QWidget* box = FieldControl(f.field);
    if (auto* check = qobject_cast<QCheckBox*>(box)) {
      if (check->isChecked() != table_.AsBoolean(f.field))
        changes.push_back({&f, check->isChecked() ? "True" : "False"});
    } else if (auto* edit = qobject_cast<QLineEdit*>(box)) {
      const std::string text = edit->text().toStdString();
      if (text != table_.AsString(f.field)) changes.push_back({&f, text});
    }
  }
  // A number is judged by the rule of its field, as a grid cell judges it: a
  // value the rule refuses (a price above its bound, a size beyond the
  // largest) is refused here, not left for the work sheet's save to refuse.
  bool refused = false;
  std::string why;  // the first refusal, as its message says it
  std::erase_if(changes, [&refused, &why](const TChange& c) {
    const TValueRule* rule = c.field->control == R::Number ? FieldValueRule(c.field->field) : nullptr;
    double v = 0;
    const TValueFault fault = rule ? ReadCellValue(*rule, c.text, v) : TValueFault::None;
    if (fault == TValueFault::None) return false;
    if (!refused) {
      // The caption spaced out for the form ("价     格") names the field.
      std::string name = c.field->caption;
      std::erase(name, ' ');
      why = ValueFaultText(name, c.text, rule->Kind, fault);
    }
    refused = true;
    return true;
  });
  auto sayRefused = [this, &refused, &why] {
    if (refused && services_) services_->MessageBox(kValueCheckTitle, why + "，请重新输入！");
  };
  bool ok = true;
  if (FieldFault) {
    std::string fault;
    std::erase_if(changes, [&](const TChange& c) {
      double v = 0;
      if (c.field->control != R::Number || !TryTextToFloat(c.text, v) || !fault.empty())
        return false;
      fault = FieldFault(table_, table_.RecIndex(), c.field->field, v);
      return !fault.empty();
    });
    if (!fault.empty()) {
      ok = false;
      if (services_) services_->MessageBox(kValueCheckTitle, fault + "，请重新输入！");
    }
  }
  if (changes.empty()) {
    if (refused && services_) services_->Beep();
    sayRefused();
    if (!ok || refused) ShowRow();
    return ok && !refused;
  }
  writing_ = true;
  if (table_.Edit()) {
    for (const TChange& c : changes) {
      const bool set = c.field->control == R::Check ? table_.SetBoolean(c.field->field, c.text == "True")
                                                    : table_.SetString(c.field->field, c.text);
      if (!set) ok = false;
    }
    if (!table_.Post()) {
      if (services_) services_->MessageBox("数据库错误", "数据无法写入数据库：" + table_.LastError());
      table_.Cancel();
      ok = false;
    }
  } else {
    ok = false;
  }
  writing_ = false;
  ok = ok && !refused;
  // A value the field cannot hold is refused with the warning sound; the box
  // shows what the row holds.
  if (!ok && services_) services_->Beep();
  sayRefused();
  ShowRow();
  return ok;
}

void TRecordView::Move(void (TDataSet::*move)()) {
  UpdateRecord();
  if (!table_.Active()) return;
  (table_.*move)();
  ShowRow();
}

void TRecordView::Button1Click() { Move(&TDataSet::First); }
void TRecordView::Button2Click() { Move(&TDataSet::Prior); }
void TRecordView::Button3Click() { Move(&TDataSet::Next); }
void TRecordView::Button4Click() { Move(&TDataSet::Last); }

void TRecordView::done(int result) {
  UpdateRecord();
  QDialog::done(result);
  emit closed();
}

}  // namespace vetrix
