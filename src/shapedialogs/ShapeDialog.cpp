#include "shapedialogs/ShapeDialog.h"

#include <algorithm>

#include <QCheckBox>
#include <cstdlib>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include "app/Application.h"
#include "results/Graph_Control.h"
#include "shapes/MachineSettings.h"
#include "platform/Language.h"
#include "platform/NumberText.h"
#include "platform/Services.h"
#include "platform/qt/NumberEdit.h"
#include "platform/qt/ScreenFit.h"
#include "platform/qt/TextApplier.h"
#include "shapedialogs/ShapeGrid.h"

namespace vetrix {

namespace {
// The word for a curve in the point grids' headers.
constexpr int kCurveWordId = 835;
constexpr const char* kEdges[] = {"Edit1", "Edit2", "Edit3", "Edit4"};
constexpr const char* kEdgeSpins[] = {"SpinButton1", "SpinButton2", "SpinButton3", "SpinButton4"};

// The order block at its 800 x 600 design boxes.
std::vector<TControlBox> OrderBlockTable(const TOrderBlock& o) {
  using K = ControlKind;
  std::vector<TControlBox> table = {
      {K::Button, o.DesignButton, "", o.DesignCaption, 10, 8, 90, 41, 14, 0},
      {K::Button, o.ClearButton, "", o.ClearCaption, 104, 8, 90, 41, 14, 0},
      {K::Button, "Button1", "", "加入订单", 201, 8, 90, 41, 12, 0},
      {K::Button, o.ReportButton, "", o.ReportCaption, 296, 8, 90, 41, 14, kHidden},
      {K::Button, o.ExitButton, "", o.ExitCaption, 296, 8, 90, 41, 14, 0},
      {K::Image, "Image1", "", "", 102, 120, 200, 200, 0, 0},
      {K::Label, "Label1", "", "左掰边", 12, 186, 81, 24, 14, 0},
      {K::Edit, "Edit1", "", "0", 10, 213, 50, 32, 14, 0},
      {K::Spin, "SpinButton1", "", "", 60, 213, 25, 32, 0, 0},
      {K::Label, "Label2", "", "上掰边", 122, 72, 77, 24, 14, 0},
      {K::Edit, "Edit2", "", "0", 202, 72, 50, 32, 14, 0},
      {K::Spin, "SpinButton2", "", "", 252, 72, 25, 32, 0, 0},
      {K::Label, "Label3", "", "右掰边", 319, 186, 81, 24, 14, 0},
      {K::Edit, "Edit3", "", "0", 317, 213, 50, 32, 14, 0},
      {K::Spin, "SpinButton3", "", "", 367, 213, 25, 32, 0, 0},
      {K::Label, "Label4", "", "下掰边", 114, 362, 81, 24, 14, 0},
      {K::Edit, "Edit4", "", "0", 194, 357, 50, 32, 14, 0},
      {K::Spin, "SpinButton4", "", "", 244, 357, 25, 32, 0, 0},
      {K::GroupBox, "Panel1", "", "", 8, 412, 129, 113, 14, 0},
      {K::CheckBox, "CheckBox1", "Panel1", o.AllEdgesCaption, 4, 16, 121, 25, 18, 0},
      {K::Edit, "Edit5", "Panel1", "0", 6, 56, 91, 32, 0, kDisabled},
      {K::Spin, "SpinButton5", "Panel1", "", 97, 56, 25, 32, 0, kDisabled},
      {K::Label, o.GlassLengthCaption, "", "玻璃长:", 18, 325, 81, 24, 14, 0},
      {K::Label, o.GlassLength, "", "0", 98, 325, 209, 24, 14, 0},
      {K::Label, o.GlassWidthCaption, "", "玻璃宽:", 314, 256, 81, 24, 14, 0},
      {K::Label, o.GlassWidth, "", "0", 314, 288, 92, 24, 14, 0},
      {K::Label, o.AreaLabel, "", "面   积", 151, 397, 74, 24, 14, 0},
      {K::Label, "Label24", "", "0", 250, 397, 157, 24, 14, 0},
      {K::Label, o.CustomerLabel, "", "客户名称", 151, 434, 113, 24, 14, 0},
      {K::Edit, o.CustomerEdit, "", "", 252, 429, 133, 32, 14, 0},
      {K::Label, o.QuantityLabel, "", "数   量", 151, 470, 57, 24, 14, 0},
      {K::Edit, o.QuantityEdit, "", "1", 252, 469, 106, 32, 14, 0},
      {K::Spin, o.QuantitySpin, "", "", 358, 469, 25, 32, 0, 0},
      {K::Label, o.GrindingLabel, "", "异形磨边", 152, 512, 98, 24, 14, 0},
      {K::Edit, o.GrindingEdit, "", "0", 252, 508, 106, 32, 14, 0},
      {K::Spin, o.GrindingSpin, "", "", 358, 508, 25, 32, 0, 0},
  };
  for (TControlBox& c : table) {
    if (*c.parent == 0) c.top -= o.Raise;  // the panel's controls move with the panel
    if (std::string_view(c.name) == "Button1") c.left = o.AddLeft;
    if (std::string_view(c.name) == o.ExitButton) c.left = o.ExitLeft;
  }
  return table;
}

// Which edit a spin button belongs to: SpinButton7 -> Edit7.
QString EditOfSpin(const QString& spin) {
  QString edit = spin;
  edit.replace(QStringLiteral("SpinButton"), QStringLiteral("Edit"));
  return edit;
}

const TMachineSettings& DefaultMachine() {
  static const TMachineSettings machine;
  return machine;
}
}  // namespace

TShapeDialogContext ShapeDialogContextFromApp() {
  TApplication& app = App();
  TShapeDialogContext c;
  c.services = app.services;
  c.language = &app.Language;
  c.languageIndex = &app.LanguageIndex;
  c.screen = app.Screen;
  c.shapeOperater = app.ShapeOperaterObj.get();
  c.machine = &app.Machine;
  c.showDesignPage = [](TCombin_Shape& combin, int code) {
    TApplication& a = App();
    if (!a.GraphControl) return;
    const TDesignPageContext page{a.PageSettings, a.Machine};
    Combin_ShowPreview(a.GraphControl->PageSet, combin, page, code);
  };
  return c;
}

TShapeDialog::TShapeDialog(const TShapeDialogContext& context, const TShapeDialogSpec& spec,
                           QWidget* parent)
    : QDialog(parent), context_(context), spec_(spec) {
  setObjectName(QString::fromUtf8(spec.FormName));
  setWindowTitle(QString::fromUtf8(spec.Title));
  resize(800, 600);
  env_ = std::make_unique<TBuilderEnv>(TBuilderEnv{
      *context_.services, context_.machine ? *context_.machine : DefaultMachine(),
      context_.shapeOperater, context_.screen.PreviewBox(), context_.showDesignPage});
  BuildForm();
  BuildTextEntries();
}

TShapeDialog::~TShapeDialog() {
  // FormDestroy: the builder goes with its dialog.
  builder_.reset();
}

void TShapeDialog::BuildForm() {
  const std::vector<TControlBox> order = OrderBlockTable(spec_.Order);
  QHash<QString, QWidget*> parents{{QString(), this}};
  controls_ = BuildControls(parents, order);
  for (const auto& c : order) orderControls_.push_back(controls_.value(U(c.name)));
  parents = controls_;
  parents.insert(QString(), this);
  QHash<QString, QWidget*> shape = BuildControls(parents, spec_.Controls);
  for (const auto& c : spec_.Controls) shapeControls_.push_back(shape.value(U(c.name)));
  for (auto it = shape.begin(); it != shape.end(); ++it) controls_.insert(it.key(), it.value());
  for (const TGridSpec& g : spec_.Grids) {
    auto* grid = new TShapeGrid(*g.Kind, g.Rows, context_.services, this);
    grid->setObjectName(U(g.Name));
    grid->setGeometry(g.Left, g.Top, g.Width, g.Height);
    controls_.insert(grid->objectName(), grid);
    shapeControls_.push_back(grid);
  }

  for (const char* red : {spec_.Order.GlassLength, spec_.Order.GlassWidth, "Label24"}) {
    QWidget* w = Control(red);
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    w->setPalette(p);
  }
  for (auto* b : findChildren<QPushButton*>()) b->setAutoDefault(false);

  // Number fields: the order block's and the shape's.
  const TOrderBlock& o = spec_.Order;
  std::vector<TNumberField> fields;
  for (int i = 0; i < 4; ++i) fields.push_back({kEdges[i], kEdgeSpins[i], o.EdgeKind});
  fields.push_back({"Edit5", "SpinButton5", o.EdgeKind});
  fields.push_back({o.QuantityEdit, o.QuantitySpin, o.QuantityKind});
  fields.push_back({o.GrindingEdit, o.GrindingSpin, o.GrindingKind});
  fields.insert(fields.end(), spec_.Fields.begin(), spec_.Fields.end());
  for (const TNumberField& f : fields) {
    QLineEdit* edit = Edit(f.Edit);
    if (!edit) continue;
    InstallNumberFilter(edit, f.Kind.Filter, context_.services);
    fieldKinds_.insert(edit->objectName(), f.Kind.Filter);
    if (auto* spin = qobject_cast<TSpinButton*>(Control(f.Spin))) {
      const TFieldKind kind = f.Kind;
      connect(spin, &TSpinButton::upClick, this, [this, edit, kind] { Step(edit, kind, true); });
      connect(spin, &TSpinButton::downClick, this, [this, edit, kind] { Step(edit, kind, false); });
    }
  }
  // Enter never reaches a button: every edit takes it, and moves on by the chain.
  for (auto* edit : findChildren<QLineEdit*>()) edit->installEventFilter(this);

  auto* image = qobject_cast<QLabel*>(Control("Image1"));
  image->setScaledContents(false);
  canvas_.Resize(image->size());
  RefreshPicture();

  connect(qobject_cast<QPushButton*>(Control(spec_.Order.DesignButton)), &QPushButton::clicked,
          this, &TShapeDialog::Button3Click);
  connect(qobject_cast<QPushButton*>(Control("Button1")), &QPushButton::clicked, this,
          &TShapeDialog::Button1Click);
  connect(qobject_cast<QPushButton*>(Control(spec_.Order.ClearButton)), &QPushButton::clicked, this,
          &TShapeDialog::Button4Click);
  connect(qobject_cast<QPushButton*>(Control(spec_.Order.ReportButton)), &QPushButton::clicked, this,
          &TShapeDialog::ReportClick);
  connect(qobject_cast<QPushButton*>(Control(spec_.Order.ExitButton)), &QPushButton::clicked, this,
          &QWidget::close);
  connect(Check("CheckBox1"), &QCheckBox::toggled, this, &TShapeDialog::UpdateTrimEdits);
  connect(Edit("Edit5"), &QLineEdit::textChanged, this, [this](const QString& text) {
    for (const char* e : kEdges) Edit(e)->setText(text);
  });
}

void TShapeDialog::FinishCreate() {
  ResetOrderBlock();
  SetEdit("Label24", "0");
  if (spec_.ShapeScaledFirst) {
    ScaleShapeControls();
    ScaleOrderControls();
  } else {
    ScaleOrderControls();
    ScaleShapeControls();
  }
  // The window grows with its controls: shown in its normal size it holds
  // all of them.
  if (context_.screen.Scaled())
    resize(ScalePixel(800, context_.screen.ScaleX()), ScalePixel(600, context_.screen.ScaleY()));
  // A longer caption of the edges-alike box ("四边掰边一致") is wider than the
  // box at its 18 points: it is drawn smaller until it fits (the box's panel
  // has its neighbours close on the right).
  if (auto* box = Check("CheckBox1")) FitCaption(box);
  // Maximised, the window gets the screen less the title bar, borders and task
  // bars, which the controls scaled to the whole screen would pass at the
  // foot: where the window is smaller than they need they are drawn in towards
  // its top left corner (their scaled boxes kept while it has room).
  std::vector<QWidget*> fitted;
  for (QWidget* w : std::as_const(controls_))
    if (w) fitted.push_back(w);
  pageFit_ = new TPageFit({this}, fitted, this);
  if (spec_.KeepBuilder) builder_ = CreateBuilder(*this, *env_);
}

void TShapeDialog::ResetOrderBlock(bool atShow) {
  const TOrderBlock& o = spec_.Order;
  for (const char* e : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5"}) SetEdit(e, "0");
  if (!(atShow && o.ShowKeepsQuantity)) SetEdit(o.QuantityEdit, "1");
  if (!(atShow && o.ShowKeepsGrinding)) SetEdit(o.GrindingEdit, "0");
  if (!(atShow && o.ShowKeepsCustomer)) SetEdit(o.CustomerEdit, "");
  SetEdit(o.GlassLength, "0");
  SetEdit(o.GlassWidth, "0");
}

// ------------------------------------------------------------------ handlers

void TShapeDialog::Button3Click() {
  if (builder_) builder_->Design();
  RefreshPicture();
}

void TShapeDialog::Button1Click() {
  if (builder_) builder_->AddToOrder();
  RefreshPicture();
}

void TShapeDialog::ReportClick() {
  if (builder_) builder_->Report();
  RefreshPicture();
}

void TShapeDialog::Button4Click() {
  ResetOrderBlock();
  SetEdit("Label24", "0");
  if (auto* box = Check("CheckBox1")) box->setChecked(false);
  for (const TGridSpec& g : spec_.Grids) Grid_ClearCells(*Grid(g.Name));
  ClearShapeFields();
}

void TShapeDialog::UpdateTrimEdits() {
  const bool alike = Check("CheckBox1")->isChecked();
  for (int i = 0; i < 4; ++i) {
    Control(kEdges[i])->setEnabled(!alike);
    Control(kEdgeSpins[i])->setEnabled(!alike);
  }
  Control("Edit5")->setEnabled(alike);
  Control("SpinButton5")->setEnabled(alike);
}

void TShapeDialog::Step(QLineEdit* edit, const TFieldKind& kind, bool up) {
  const std::string text = edit->text().toStdString();
  // The strict steps refuse text that is no number (an empty field counts as 0)
  // and leave it in the field, naming the field as the design would.
  if ((up ? kind.StrictUp : kind.StrictDown) && !text.empty()) {
    double value = 0;
    if (!TryTextToFloat(text, value)) {
      context_.services->MessageBox(
          "", "“" + Caption(edit->objectName().toStdString()) + "”不是有效的数值，请重新输入！");
      return;
    }
  }
  std::string out;
  if (up) {
    out = kind.UpWhole ? EditSpinUpInt(text, static_cast<int>(kind.UpStep))
                       : EditSpinUp(text, kind.UpStep);
  } else {
    switch (kind.Down) {
      case TDownRule::Floor: out = EditSpinDown(text, kind.DownStep); break;
      case TDownRule::Signed: out = EditSpinDownSigned(text, kind.DownStep); break;
      case TDownRule::IntFloor: out = EditSpinDownInt(text, static_cast<int>(kind.DownStep)); break;
    }
  }
  edit->setText(QString::fromStdString(out));
}

// ------------------------------------------------------------------ show, close, keys

void TShapeDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  // FormShow.
  canvas_.FillClipRect(kWhite);
  RefreshPicture();
  ResetOrderBlock(true);
  ResetShapeFields();
  UpdateTrimEdits();
  UpdateModeControls();
  if (!spec_.KeepBuilder || !builder_) {
    builder_.reset();
    builder_ = CreateBuilder(*this, *env_);
  }
  std::string curve = "曲线";
  if (context_.language) {
    context_.language->EnsureLoaded();
    const int column = context_.languageIndex ? *context_.languageIndex : 0;
    if (const std::string* word = context_.language->Find(column, kCurveWordId)) curve = *word;
  }
  for (const TGridSpec& g : spec_.Grids) Grid(g.Name)->InitGridHeaders(context_.screen.ScaleX(), curve);
  ApplyCaptions();
  for (const TGridSpec& g : spec_.Grids) Grid(g.Name)->FitHeaderCells();
  ShowShapeDefaults();
  ShowEdgeDefaults();
}

void TShapeDialog::ShowEdgeDefaults() {
  for (const char* e : kEdges) SetEdit(e, "20");
}

void TShapeDialog::closeEvent(QCloseEvent* event) {
  // FormClose: the dialog only hides; the input window comes back.
  QDialog::closeEvent(event);
  if (context_.showInput) context_.showInput();
}

void TShapeDialog::keyPressEvent(QKeyEvent* event) {
  // Escape leaves the dialog as its 退  出 button does (the input window comes
  // back); Enter never presses a button, it walks the fields.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    close();
    return;
  }
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
      event->key() == Qt::Key_Enter) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TShapeDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
  const QString from = watched->objectName();
  for (const TEnterStep& s : spec_.EnterChain) {
    if (from != U(s.From)) continue;
    if (s.When && !Checked(s.When)) continue;
    if (s.When2 && !Checked(s.When2)) continue;
    if (QWidget* to = Control(s.To)) to->setFocus(Qt::OtherFocusReason);
    break;
  }
  return true;
}

// ------------------------------------------------------------------ captions and scaling

void TShapeDialog::BuildTextEntries() {
  const TOrderBlock& o = spec_.Order;
  const TCaptionId frame[] = {
      {235, o.DesignButton}, {236, o.ClearButton}, {237, "Button1"}, {238, o.ReportButton},
      {239, o.ExitButton}, {240, "Label1"},  {241, "Label3"},       {242, "Label2"},
      {243, "Label4"},  {244, o.GlassLengthCaption}, {245, o.GlassWidthCaption},
      {246, "CheckBox1"},
      {247, o.AreaLabel}, {248, o.CustomerLabel}, {249, o.QuantityLabel}, {250, o.GrindingLabel},
  };
  // "StringGrid1:2" names the header cell of column 2 of the grid.
  auto entry = [this](const TCaptionId& c) {
    const std::string_view name(c.Control);
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos) return TTextEntry{c.Id, c.Control};
    textNames_.emplace_back(name.substr(0, colon));
    return TTextEntry{c.Id, textNames_.back().c_str(), TTextProperty::HeaderCell,
                      std::atoi(std::string(name.substr(colon + 1)).c_str())};
  };
  // A control that the dialog captions with an id of its own takes no
  // common text: the common text would only stand where the table stops short.
  auto ownsControl = [this](const char* control) {
    for (const TCaptionId& c : spec_.Captions)
      if (std::string_view(c.Control) == control) return true;
    return false;
  };
  for (const auto& c : frame)
    if (!ownsControl(c.Control)) textEntries_.push_back(entry(c));
  for (const auto& c : spec_.Captions) textEntries_.push_back(entry(c));
}

void TShapeDialog::ApplyCaptions() {
  if (!context_.language) return;
  const int column = context_.languageIndex ? *context_.languageIndex : 0;
  context_.language->EnsureLoaded();
  ApplyTexts(*this, textEntries_, *context_.language, column);
}

void TShapeDialog::ScaleControls(const std::vector<QWidget*>& controls) {
  const TScreenMetrics& s = context_.screen;
  if (!s.Scaled()) return;
  const double sx = s.ScaleX(), sy = s.ScaleY();
  // Edits first: each spin button is placed beside its scaled edit.
  for (QWidget* w : controls) {
    if (qobject_cast<TSpinButton*>(w)) continue;
    const QRect g = w->geometry();
    int top = ScalePixel(g.top(), sy);
    const QString name = w->objectName();
    if (name == QLatin1String("Label3") || name == QLatin1String("Label4")) top -= 3;
    w->setGeometry(ScalePixel(g.left(), sx), top, ScalePixel(g.width(), sx),
                   ScalePixel(g.height(), sy));
    // The picture keeps its font; controls inside a group take the group's.
    if (name == QLatin1String("Image1") || w->parentWidget() != this) continue;
    QFont f = w->font();
    f.setPointSize(f.pointSize() + 4);
    w->setFont(f);
  }
  for (QWidget* w : controls) {
    auto* spin = qobject_cast<TSpinButton*>(w);
    if (!spin) continue;
    QWidget* edit = Control(EditOfSpin(spin->objectName()));
    if (!edit) continue;
    bool shorter = false;
    for (const char* n : spec_.ShortSpins) shorter = shorter || spin->objectName() == U(n);
    spin->setGeometry(edit->x() + edit->width() + 2, edit->y(),
                      ScalePixel(spin->width(), sx), edit->height() - (shorter ? 10 : 0));
  }
}

void TShapeDialog::ScaleOrderControls() { ScaleControls(orderControls_); }
void TShapeDialog::ScaleShapeControls() { ScaleControls(shapeControls_); }

// ------------------------------------------------------------------ the form side

std::string TShapeDialog::Text(std::string_view name) const {
  QWidget* w = Control(QString::fromUtf8(name.data(), static_cast<int>(name.size())));
  QString t;
  if (auto* e = qobject_cast<QLineEdit*>(w))
    t = e->text();
  else if (auto* l = qobject_cast<QLabel*>(w))
    t = l->text();
  else if (auto* b = qobject_cast<QAbstractButton*>(w))
    t = b->text();
  else if (auto* g = qobject_cast<QGroupBox*>(w))
    t = g->title();
  return t.toStdString();
}

void TShapeDialog::SetText(std::string_view name, const std::string& text) {
  // "StringGrid1:2": the header cell of column 2.
  if (const size_t colon = name.find(':'); colon != std::string_view::npos) {
    const std::string grid(name.substr(0, colon));
    if (TShapeGrid* g = Grid(grid.c_str()))
      g->SetCell(std::atoi(std::string(name.substr(colon + 1)).c_str()), 0, text);
    return;
  }
  QWidget* w = Control(QString::fromUtf8(name.data(), static_cast<int>(name.size())));
  const QString t = QString::fromStdString(text);
  if (auto* e = qobject_cast<QLineEdit*>(w))
    e->setText(t);
  else if (auto* l = qobject_cast<QLabel*>(w))
    l->setText(t);
  else if (auto* b = qobject_cast<QAbstractButton*>(w))
    b->setText(t);
  else if (auto* g = qobject_cast<QGroupBox*>(w))
    g->setTitle(t);
}

bool TShapeDialog::Checked(std::string_view name) const {
  auto* b = qobject_cast<QAbstractButton*>(
      Control(QString::fromUtf8(name.data(), static_cast<int>(name.size()))));
  return b && b->isChecked();
}

bool TShapeDialog::Signed(std::string_view name) const {
  const auto it = fieldKinds_.find(QString::fromUtf8(name.data(), static_cast<int>(name.size())));
  if (it == fieldKinds_.end()) return true;
  return *it != NumberKind::Integer && *it != NumberKind::Decimal;
}

std::string TShapeDialog::Caption(std::string_view name) const {
  QWidget* edit = Control(QString::fromUtf8(name.data(), static_cast<int>(name.size())));
  if (!edit) return std::string(name);
  // The caption stands left of the field on its line (a label, radio button or
  // check box), else above it; a field alone in its group takes the group's title.
  auto textOf = [](QWidget* w) -> QString {
    if (auto* l = qobject_cast<QLabel*>(w)) return l->pixmap().isNull() ? l->text() : QString();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    return {};
  };
  auto isCaption = [&](QWidget* w) {
    const QString t = textOf(w).trimmed();
    if (t.isEmpty() || w == edit) return false;
    double v = 0;
    return !TryTextToFloat(t.toStdString(), v);  // the value labels show numbers
  };
  auto box = [this](QWidget* w) { return QRect(w->mapTo(this, QPoint(0, 0)), w->size()); };
  // A caption stands left of a field when its middle is level with the field
  // and lies left of it (a scaled caption may run a few pixels into the field).
  auto leftOf = [](const QRect& r, const QRect& field) {
    const int mid = r.center().y();
    return mid >= field.top() && mid <= field.bottom() && r.center().x() < field.left();
  };
  const QRect e = box(edit);
  QWidget* best = nullptr;
  int bestGap = 1 << 30;
  const QList<QWidget*> all = findChildren<QWidget*>();
  for (QWidget* w : all) {
    if (!isCaption(w) || qobject_cast<QPushButton*>(w) || !w->isVisibleTo(this)) continue;
    const QRect r = box(w);
    if (leftOf(r, e)) {
      const int gap = std::max(0, e.left() - r.right());
      if (gap < bestGap) best = w, bestGap = gap;
    }
  }
  if (!best)
    for (QWidget* w : all) {
      if (!isCaption(w) || qobject_cast<QPushButton*>(w) || !w->isVisibleTo(this)) continue;
      const QRect r = box(w);
      if (r.bottom() <= e.top() && r.right() >= e.left() && r.left() <= e.right()) {
        const int gap = e.top() - r.bottom();
        if (gap < bestGap) best = w, bestGap = gap;
      }
    }
  if (best) {
    auto bare = [&](QWidget* w) {
      QString t = textOf(w).trimmed();
      while (t.endsWith(QLatin1Char(':')) || t.endsWith(QChar(0xFF1A))) t.chop(1);
      return t;
    };
    auto squeezed = [](QString t) { return t.remove(QLatin1Char(' ')); };
    QString t = bare(best);
    // Whether a caption names a field that can be typed in now.
    auto captionsEnabledField = [&](QWidget* caption) {
      const QRect r = box(caption);
      for (QLineEdit* f : findChildren<QLineEdit*>())
        if (f->isVisibleTo(this) && f->isEnabled() && leftOf(r, box(f))) return true;
      return false;
    };
    // A caption in a group that another caption of a field in use repeats
    // ("数量" of a gang beside "数   量", "圆心X" of each of four holes) is
    // told with the title of its group.
    auto* group = qobject_cast<QGroupBox*>(best->parentWidget());
    if (group && !group->title().isEmpty())
      for (QWidget* w : all)
        if (w != best && isCaption(w) && w->isVisibleTo(this) &&
            squeezed(bare(w)) == squeezed(t) && captionsEnabledField(w)) {
          t = group->title() + t;
          break;
        }
    // Blanks only space a caption out on the form.
    return squeezed(t).toStdString();
  }
  if (auto* g = qobject_cast<QGroupBox*>(edit->parentWidget()); g && !g->title().isEmpty())
    return g->title().toStdString();
  return std::string(name);
}

void TShapeDialog::CheckRadio(std::string_view name) {
  vetrix::CheckRadio(qobject_cast<QRadioButton*>(
      Control(QString::fromUtf8(name.data(), static_cast<int>(name.size())))));
}

void TShapeDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  RefreshPicture();  // the preview follows its box, drawn in or not
}

void TShapeDialog::PlaceImage(int left, int top, int width, int height) {
  // The builder's box is one of the scaled layout: drawn in with the others.
  if (pageFit_)
    pageFit_->Place(Control("Image1"), QRect(left, top, width, height));
  else
    Control("Image1")->setGeometry(left, top, width, height);
  canvas_.Resize({width, height});
  RefreshPicture();
}

void TShapeDialog::RefreshPicture() {
  auto* image = qobject_cast<QLabel*>(Control("Image1"));
  if (!image) return;
  // A preview drawn in with the window shows the whole picture at its size.
  const QImage& picture = canvas_.Image();
  if (picture.size() == image->size() || picture.isNull() || image->width() < 1 || image->height() < 1)
    image->setPixmap(QPixmap::fromImage(picture));
  else
    image->setPixmap(QPixmap::fromImage(
        picture.scaled(image->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

std::string TShapeDialog::Cell(std::string_view grid, int col, int row) const {
  const TShapeGrid* g = Grid(std::string(grid).c_str());
  return g ? g->Cell(col, row) : std::string();
}

void TShapeDialog::SetCell(std::string_view grid, int col, int row, const std::string& text) {
  TShapeGrid* g = Grid(std::string(grid).c_str());
  if (g && col >= 1 && row >= 1 && col < g->ColCount() && row < g->RowCount())
    g->SetCell(col, row, text);
}

void TShapeDialog::ClearCells(std::string_view grid) {
  if (TShapeGrid* g = Grid(std::string(grid).c_str())) Grid_ClearCells(*g);
}

TShapeGrid* TShapeDialog::Grid(const char* name) const {
  return qobject_cast<TShapeGrid*>(Control(name));
}

QLineEdit* TShapeDialog::Edit(const char* name) const {
  return qobject_cast<QLineEdit*>(Control(name));
}
QRadioButton* TShapeDialog::Radio(const char* name) const {
  return qobject_cast<QRadioButton*>(Control(name));
}
QCheckBox* TShapeDialog::Check(const char* name) const {
  return qobject_cast<QCheckBox*>(Control(name));
}
void TShapeDialog::SetEdit(const char* name, const char* text) {
  SetText(name, text);
}
void TShapeDialog::SetEnabled(std::initializer_list<const char*> names, bool enabled) {
  for (const char* n : names)
    if (QWidget* w = Control(n)) w->setEnabled(enabled);
}

}  // namespace vetrix
