#include "results/qt/CadLabel.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

#include "optimiser/Data_Define.h"
#include "orderdata/Session.h"
#include "platform/Services.h"
#include "platform/qt/FormLayout.h"
#include "platform/qt/NumberEdit.h"
#include "platform/qt/TextApplier.h"
#include "results/RemainMinModel.h"
#include "results/qt/RemainMinForm.h"

namespace vetrix {

namespace {

using K = ControlKind;

// The form at its 800 x 600 design; the sample picture takes the shape
// dialogs' preview box when the design button draws, so the settings stand
// to the right of it.
constexpr TControlBox kControls[] = {
    {K::Image, "Image1", "CadLabel", "", 100, 112, 200, 200, 0, 0},
    {K::Label, "Label1", "CadLabel", "页左边距", 420, 24, 60, 16, 0, 0},
    {K::Edit, "Edit1", "CadLabel", "", 486, 20, 80, 22, 0, 0},
    {K::Spin, "SpinButton1", "CadLabel", "", 568, 20, 17, 22, 0, 0},
    {K::Label, "Label2", "CadLabel", "页上边距", 600, 24, 60, 16, 0, 0},
    {K::Edit, "Edit2", "CadLabel", "", 666, 20, 80, 22, 0, 0},
    {K::Spin, "SpinButton2", "CadLabel", "", 748, 20, 17, 22, 0, 0},
    {K::Label, "Label3", "CadLabel", "页右边距", 420, 58, 60, 16, 0, 0},
    {K::Edit, "Edit3", "CadLabel", "", 486, 54, 80, 22, 0, 0},
    {K::Spin, "SpinButton3", "CadLabel", "", 568, 54, 17, 22, 0, 0},
    {K::Label, "Label4", "CadLabel", "页下边距", 600, 58, 60, 16, 0, 0},
    {K::Edit, "Edit4", "CadLabel", "", 666, 54, 80, 22, 0, 0},
    {K::Spin, "SpinButton4", "CadLabel", "", 748, 54, 17, 22, 0, 0},
    {K::GroupBox, "RadioGroup1", "CadLabel", "打印方向", 420, 88, 150, 120, 0, 0},
    {K::Radio, "RadioButton1", "RadioGroup1", "纵向", 25, 35, 100, 20, 0, kChecked},
    {K::Radio, "RadioButton2", "RadioGroup1", "横向", 25, 85, 100, 20, 0, 0},
    {K::GroupBox, "GroupBox1", "CadLabel", "纸张大小", 580, 88, 190, 120, 0, 0},
    {K::Label, "Label9", "GroupBox1", "宽度(mm)", 10, 34, 64, 16, 0, 0},
    {K::Edit, "Edit7", "GroupBox1", "", 76, 30, 80, 22, 0, 0},
    {K::Spin, "SpinButton7", "GroupBox1", "", 158, 30, 17, 22, 0, 0},
    {K::Label, "Label5", "GroupBox1", "高度(mm)", 10, 80, 64, 16, 0, 0},
    {K::Edit, "Edit8", "GroupBox1", "", 76, 76, 80, 22, 0, 0},
    {K::Spin, "SpinButton8", "GroupBox1", "", 158, 76, 17, 22, 0, 0},
    {K::GroupBox, "GroupBox3", "CadLabel", "标签大小(mm)", 420, 216, 350, 90, 0, 0},
    {K::Label, "Label8", "GroupBox3", "宽   度", 10, 28, 56, 16, 0, 0},
    {K::Edit, "Edit9", "GroupBox3", "", 66, 24, 80, 22, 0, 0},
    {K::Spin, "SpinButton9", "GroupBox3", "", 148, 24, 17, 22, 0, 0},
    {K::Label, "Label10", "GroupBox3", "高   度", 180, 28, 56, 16, 0, 0},
    {K::Edit, "Edit10", "GroupBox3", "", 236, 24, 80, 22, 0, 0},
    {K::Spin, "SpinButton10", "GroupBox3", "", 318, 24, 17, 22, 0, 0},
    {K::Label, "Label11", "GroupBox3", "横间距", 10, 62, 56, 16, 0, 0},
    {K::Edit, "Edit11", "GroupBox3", "", 66, 58, 80, 22, 0, 0},
    {K::Spin, "SpinButton11", "GroupBox3", "", 148, 58, 17, 22, 0, 0},
    {K::Label, "Label12", "GroupBox3", "纵间距", 180, 62, 56, 16, 0, 0},
    {K::Edit, "Edit12", "GroupBox3", "", 236, 58, 80, 22, 0, 0},
    {K::Spin, "SpinButton12", "GroupBox3", "", 318, 58, 17, 22, 0, 0},
    {K::GroupBox, "GroupBox2", "CadLabel", "标签内容", 420, 314, 350, 90, 0, 0},
    {K::Label, "Label20", "GroupBox2", "行间距", 10, 28, 56, 16, 0, 0},
    {K::Edit, "Edit21", "GroupBox2", "", 66, 24, 80, 22, 0, 0},
    {K::Spin, "SpinButton21", "GroupBox2", "", 148, 24, 17, 22, 0, 0},
    {K::Label, "Label21", "GroupBox2", "字间距", 180, 28, 56, 16, 0, 0},
    {K::Edit, "Edit22", "GroupBox2", "", 236, 24, 80, 22, 0, kDisabled},
    {K::Spin, "SpinButton22", "GroupBox2", "", 318, 24, 17, 22, 0, kDisabled},
    {K::Label, "Label14", "GroupBox2", "字大小", 10, 62, 56, 16, 0, 0},
    {K::Edit, "Edit13", "GroupBox2", "", 66, 58, 80, 22, 0, 0},
    {K::Spin, "SpinButton13", "GroupBox2", "", 148, 58, 17, 22, 0, 0},
    {K::Label, "Label6", "GroupBox2", "字   体", 180, 62, 56, 16, 0, 0},
    {K::Button, "Button4", "GroupBox2", "字体设置", 236, 56, 99, 26, 0, kDisabled},
    {K::GroupBox, "GroupBox4", "CadLabel", "标签最大行列", 420, 412, 350, 56, 0, 0},
    {K::Label, "Label7", "GroupBox4", "列  数", 10, 28, 56, 16, 0, 0},
    {K::Edit, "Edit5", "GroupBox4", "", 66, 24, 80, 22, 0, 0},
    {K::Spin, "SpinButton5", "GroupBox4", "", 148, 24, 17, 22, 0, 0},
    {K::Label, "Label13", "GroupBox4", "行  数", 180, 28, 56, 16, 0, 0},
    {K::Edit, "Edit6", "GroupBox4", "", 236, 24, 80, 22, 0, 0},
    {K::Spin, "SpinButton6", "GroupBox4", "", 318, 24, 17, 22, 0, 0},
    // The report button has no report behind it: shown, but not offered.
    {K::Button, "Button3", "CadLabel", "设 计", 420, 500, 80, 28, 0, 0},
    {K::Button, "Button1", "CadLabel", "清  空", 510, 500, 80, 28, 0, 0},
    {K::Button, "Button7", "CadLabel", "报 表", 600, 500, 80, 28, 0, kDisabled},
    {K::Button, "Button2", "CadLabel", "退  出", 690, 500, 80, 28, 0, 0},
};

// One box: its text in Lable.ini, its key filter and how its spin button
// steps. Every box holds a number: Lable.ini takes no other text back (a
// value that is no number keeps the value held), so no box lets one in.
struct TBox {
  const char* edit;
  const char* spin;
  std::string TLabelLayoutTexts::*text;
  bool filtered;
  NumberKind kind;
  SpinRule rule;
};
constexpr TBox kBoxes[] = {
    {"Edit1", "SpinButton1", &TLabelLayoutTexts::LeftMargin, true, NumberKind::Decimal, SpinRule::Floor},
    {"Edit2", "SpinButton2", &TLabelLayoutTexts::TopMargin, true, NumberKind::Decimal, SpinRule::Floor},
    {"Edit3", "SpinButton3", &TLabelLayoutTexts::RightMargin, true, NumberKind::Decimal, SpinRule::Floor},
    {"Edit4", "SpinButton4", &TLabelLayoutTexts::BottomMargin, true, NumberKind::Decimal, SpinRule::Floor},
    {"Edit7", "SpinButton7", &TLabelLayoutTexts::PaperWidth, true, NumberKind::Decimal, SpinRule::Floor},
    {"Edit8", "SpinButton8", &TLabelLayoutTexts::PaperHeight, true, NumberKind::Decimal, SpinRule::Floor},
    {"Edit9", "SpinButton9", &TLabelLayoutTexts::LabelWidth, true, NumberKind::Decimal, SpinRule::Floor},
    {"Edit10", "SpinButton10", &TLabelLayoutTexts::LabelHeight, true, NumberKind::Decimal, SpinRule::Floor},
    {"Edit11", "SpinButton11", &TLabelLayoutTexts::LabelGapX, true, NumberKind::Decimal, SpinRule::Floor},
    {"Edit12", "SpinButton12", &TLabelLayoutTexts::LabelGapY, true, NumberKind::Decimal, SpinRule::Floor},
    {"Edit21", "SpinButton21", &TLabelLayoutTexts::LineSpacing, true, NumberKind::SignedInteger, SpinRule::IntSigned},
    {"Edit22", "SpinButton22", &TLabelLayoutTexts::CharSpacing, true, NumberKind::Decimal, SpinRule::Floor},
    {"Edit13", "SpinButton13", &TLabelLayoutTexts::TextSize, true, NumberKind::Integer, SpinRule::IntFloor},
    {"Edit5", "SpinButton5", &TLabelLayoutTexts::MaxColumns, true, NumberKind::Integer, SpinRule::IntFloor},
    {"Edit6", "SpinButton6", &TLabelLayoutTexts::MaxRows, true, NumberKind::Integer, SpinRule::IntFloor},
};

// Enter moves on along this chain; Enter in the last box stays.
constexpr const char* kEnterChain[] = {"Edit1", "Edit2",  "Edit3",  "Edit4",  "Edit7",
                                       "Edit8", "Edit9",  "Edit10", "Edit11", "Edit12",
                                       "Edit21", "Edit13", "Edit5", "Edit6"};

// The dialog's language texts; it shares four ids with the shape dialogs' buttons.
constexpr TTextEntry kTexts[] = {
    {235, "Button3"},   {236, "Button1"},     {238, "Button7"},      {239, "Button2"},
    {337, ""},          {338, "Label1"},      {339, "Label3"},       {340, "Label2"},
    {341, "Label4"},    {342, "RadioGroup1"}, {343, "RadioButton1"}, {344, "RadioButton2"},
    {345, "GroupBox1"}, {346, "Label9"},      {347, "Label5"},       {348, "GroupBox3"},
    {349, "Label8"},    {350, "Label10"},     {351, "Label11"},      {352, "Label12"},
    {353, "GroupBox2"}, {354, "Label20"},     {355, "Label21"},      {356, "Label14"},
    {357, "Label6"},    {358, "Button4"},     {359, "GroupBox4"},    {360, "Label7"},
    {361, "Label13"},
};

constexpr const char* kTitle = "标签辅助设计";

// A whole number typed into the label offsets; a fraction or nothing is 0.
int WholeOffset(double v) {
  if (!std::isfinite(v) || v != std::trunc(v) || std::fabs(v) > 2147483647.0) return 0;
  return static_cast<int>(v);
}

// Scales a design pixel value, halves to the even neighbour.
int Scaled(int value, double factor) { return static_cast<int>(std::nearbyint(value * factor)); }

// Enter in a box moves the focus to the next box of the chain.
class TEnterChain : public QObject {
 public:
  TEnterChain(QWidget* next, QObject* parent) : QObject(parent), next_(next) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return QObject::eventFilter(watched, event);
    if (next_) next_->setFocus();
    return true;
  }

 private:
  QWidget* next_;
};

}  // namespace

TCadLabel::TCadLabel(TSession& app, int screenWidth, int screenHeight, std::filesystem::path layoutFile,
                     int labelSampleMode, QWidget* parent)
    : QDialog(parent),
      app_(app),
      screenWidth_(screenWidth),
      screenHeight_(screenHeight),
      labelSampleMode_(labelSampleMode),
      layoutFile_(std::move(layoutFile)) {
  setObjectName("CadLabel");
  setModal(false);
  setWindowTitle(QString::fromUtf8(kTitle));
  resize(800, 600);
  controls_ = BuildControls({{"CadLabel", this}}, kControls);
  for (const TBox& b : kBoxes) {
    QLineEdit* edit = Edit(b.edit);
    if (b.filtered) InstallNumberFilter(edit, b.kind, app_.services);
    if (auto* spin = qobject_cast<TSpinButton*>(Control(b.spin))) AttachSpin(spin, edit, 1.0, b.rule);
  }
  for (size_t i = 0; i + 1 < std::size(kEnterChain); ++i)
    Edit(kEnterChain[i])->installEventFilter(new TEnterChain(Edit(kEnterChain[i + 1]), this));
  // Enter in the last box and in the character spacing does nothing; it does
  // not close the dialog either.
  for (const char* name : {"Edit6", "Edit22"}) Edit(name)->installEventFilter(new TEnterChain(nullptr, this));
  for (const char* name : {"Button1", "Button2", "Button3", "Button4", "Button7"})
    if (auto* b = qobject_cast<QPushButton*>(Control(name))) {
      b->setAutoDefault(false);
      b->setDefault(false);
    }
  ReturnPressesButtons(*this, controls_, {"Button1", "Button2", "Button3", "Button4", "Button7"});
  connect(qobject_cast<QPushButton*>(Control("Button3")), &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(qobject_cast<QPushButton*>(Control("Button1")), &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(qobject_cast<QPushButton*>(Control("Button2")), &QPushButton::clicked, this, [this] { Button2Click(); });
  ScaleToScreen();
}

TCadLabel::~TCadLabel() {
  // The settings are kept when the dialog goes, with what its boxes hold.
  if (!labelCad_) return;
  SaveLayout();
  labelCad_.reset();
}

void TCadLabel::SaveLayout() {
  // Only the boxes changed since the dialog was shown go onto a Lable.ini
  // saved meanwhile by an editor.
  std::string error;
  std::vector<std::string> told;
  if (!layoutOwner_.Exit(&error, &told)) told.push_back(error);
  std::string text;
  for (const std::string& t : told) text += (text.empty() ? "" : "\n") + t;
  if (!text.empty() && app_.services) app_.services->MessageBox(kTitle, text);
}

QLineEdit* TCadLabel::Edit(const char* name) const { return qobject_cast<QLineEdit*>(Control(name)); }

TLabelLayoutTexts TCadLabel::DialogTexts() const {
  TLabelLayoutTexts t;
  for (const TBox& b : kBoxes) t.*b.text = Edit(b.edit)->text().toStdString();
  t.Portrait = qobject_cast<QRadioButton*>(Control("RadioButton1"))->isChecked();
  t.Landscape = qobject_cast<QRadioButton*>(Control("RadioButton2"))->isChecked();
  return t;
}

void TCadLabel::ShowTexts(const TLabelLayoutTexts& t) {
  for (const TBox& b : kBoxes) Edit(b.edit)->setText(QString::fromStdString(t.*b.text));
  // The keys are taken in file order, each ticking or clearing its button:
  // both true leaves 横向, both false leaves neither.
  auto* portrait = qobject_cast<QRadioButton*>(Control("RadioButton1"));
  auto* landscape = qobject_cast<QRadioButton*>(Control("RadioButton2"));
  UncheckRadios(Control("RadioGroup1"));
  if (t.Landscape) CheckRadio(landscape);
  else if (t.Portrait) CheckRadio(portrait);
}

void TCadLabel::ApplyLanguage() {
  // Where the language file has no text for an entry, the built-in one stays.
  app_.Language.EnsureLoaded();
  ApplyTexts(*this, kTexts, app_.Language, app_.LanguageIndex);
}

std::span<const TTextEntry> TCadLabel::TextEntries() { return kTexts; }

void TCadLabel::ScaleToScreen() {
  if (screenWidth_ <= 800 && screenHeight_ <= 600) return;
  const double sx = screenWidth_ / 800.0, sy = screenHeight_ / 600.0;
  // Every control grows from its own design size: the sizes are taken before
  // any is set, since a group box passes its new font on to the controls in it.
  QHash<QWidget*, int> points;
  for (QWidget* w : controls_) points.insert(w, w->font().pointSize());
  for (QWidget* w : controls_) {
    if (qobject_cast<TSpinButton*>(w)) continue;
    const QRect g = w->geometry();
    int top = Scaled(g.top(), sy);
    if (w->objectName() == QLatin1String("Label3") || w->objectName() == QLatin1String("Label4")) top -= 3;
    w->setGeometry(Scaled(g.left(), sx), top, Scaled(g.width(), sx), Scaled(g.height(), sy));
    if (w->objectName() == QLatin1String("Image1")) continue;
    QFont f = w->font();
    f.setPointSize(points.value(w) + 4);
    w->setFont(f);
  }
  for (const TBox& b : kBoxes) {
    QLineEdit* edit = Edit(b.edit);
    auto* spin = qobject_cast<TSpinButton*>(Control(b.spin));
    if (!spin) continue;
    const bool shorter = spin->objectName() == QLatin1String("SpinButton7");
    spin->setGeometry(edit->x() + edit->width() + 2, edit->y(), Scaled(spin->width(), sx),
                      edit->height() - (shorter ? 10 : 0));
  }
}

void TCadLabel::showEvent(QShowEvent* event) {
  if (auto* image = qobject_cast<QLabel*>(Control("Image1"))) image->clear();
  // Every show starts from Lable.ini; an older working object goes without
  // writing, since its boxes were just replaced.
  labelCad_ = std::make_unique<TLabel_Cad>();
  layoutIni_ = TLabel_Cad::LayoutIni(layoutFile_);
  ShowTexts(TLabel_Cad::LoadSettings(layoutIni_));
  layoutOwner_.Start(layoutIni_);
  ApplyLanguage();
  QDialog::showEvent(event);
}

void TCadLabel::Button3Click() {
  auto* image = qobject_cast<QLabel*>(Control("Image1"));
  if (!image || !labelCad_) return;
  const double sx = screenWidth_ / 800.0, sy = screenHeight_ / 600.0;
  image->setGeometry(Scaled(100, sx), Scaled(112, sy), Scaled(200, sx), Scaled(200, sy));
  const TSampleLabel s =
      labelCad_->Design(DialogTexts(), WholeOffset(app_.DisplaySettings.LabelOffsetX),
                        WholeOffset(app_.DisplaySettings.LabelOffsetY), labelSampleMode_);
  QPixmap picture(image->size());
  picture.fill(Qt::white);
  QPainter p(&picture);
  QFont font(QString::fromStdString(DefaultFontName()));
  if (s.FontSize > 0) font.setPointSize(s.FontSize);
  p.setFont(font);
  p.setPen(Qt::black);
  const double pxPerMmX = logicalDpiX() / 25.4, pxPerMmY = logicalDpiY() / 25.4;
  const QFontMetrics metrics(font);
  const int step = static_cast<int>(std::nearbyint(s.LineSpacing * pxPerMmY)) +
                   metrics.boundingRect(QString::fromUtf8("字符")).height();
  const int x = static_cast<int>(std::nearbyint(s.X * pxPerMmX));
  const int y = static_cast<int>(std::nearbyint(s.Y * pxPerMmY));
  for (size_t i = 0; i < s.Lines.size(); ++i)
    p.drawText(x, y + static_cast<int>(i) * step + metrics.ascent(), QString::fromStdString(s.Lines[i]));
  p.end();
  image->setPixmap(picture);
}

void TCadLabel::Button1Click() {
  for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Edit9",
                           "Edit10", "Edit11", "Edit12", "Edit13"})
    Edit(name)->setText("0");
  CheckRadio(qobject_cast<QRadioButton*>(Control("RadioButton1")));
  Edit("Edit1")->setFocus();
}

void TCadLabel::Button2Click() { close(); }

void TCadLabel::done(int result) {
  // The layout takes effect as the dialog is left (退  出 or the close box):
  // the label sheets printed next are laid out on it.
  if (labelCad_ && isVisible()) SaveLayout();
  QDialog::done(result);
  emit closed();
}

}  // namespace vetrix
