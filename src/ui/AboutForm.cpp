#include "ui/AboutForm.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

#include "app/Application.h"
#include "platform/Convert.h"
#include "platform/Services.h"
#include "platform/WorkFolder.h"
#include "platform/qt/FormLayout.h"
#include "results/qt/RemainMinForm.h"
#include "ui/Forms.h"
#include "ui/InputData.h"
#include "ui/MainGraph.h"

namespace vetrix {

namespace {

using K = ControlKind;
// The box's controls at the 344 x 193 design.
constexpr TControlBox kAboutControls[] = {
    {K::Label, "StaticText1", "AboutForm", "", 8, 24, 328, 30, 15, 0},
    {K::Label, "Label2", "AboutForm", "岚晶(Korvenex)", 8, 76, 328, 20, 0, 0},
    {K::Label, "Label3", "AboutForm", "", 8, 104, 328, 20, 0, 0},
    {K::Button, "Button1", "AboutForm", "确    定", 134, 150, 75, 25, 0, 0},
};

}  // namespace

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
  setObjectName("AboutForm");
  setWindowTitle(U("关于岚晶(Korvenex)"));
  // Only the system menu in the title bar.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(344, 193);
  controls_ = BuildControls({{"AboutForm", this}}, kAboutControls);
  for (const char* name : {"StaticText1", "Label2", "Label3"})
    qobject_cast<QLabel*>(Control(name))->setAlignment(Qt::AlignCenter);
  auto* title = qobject_cast<QLabel*>(Control("StaticText1"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);

  auto* link = qobject_cast<QLabel*>(Control("Label3"));
  const QString address = QString::fromStdString(App().WebPages.MakerPage);
  link->setText(address);
  link->setStyleSheet("color: blue");
  link->setCursor(Qt::PointingHandCursor);
  // Without an address there is nothing to show or open.
  link->setVisible(!address.isEmpty());
  link->installEventFilter(this);

  connect(qobject_cast<QPushButton*>(Control("Button1")), &QPushButton::clicked, this, [this] { close(); });
}

TAboutForm::~TAboutForm() {
  // Freed while open, as the next dialog's opener frees it: its window is usable again.
  if (isVisible()) emit closed();
}

void TAboutForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The box shows no text of the language table, but the table is loaded when
  // the box is the first to need it, so a missing file is reported here.
  TLanguageTable& language = App().Language;
  if (!language.Loaded() && !App().workFolder.empty())
    language.LoadLanguageFile(WorkFolderFile(App().workFolder, "language.ini"), App().services);
  qobject_cast<QLabel*>(Control("StaticText1"))->setText(QString::fromUtf8(ApplicationTitle.data(),
                                                                          ApplicationTitle.size()));
  CentreOnDesktop(*this);
}

void TAboutForm::Label3Click() {
  const std::string& address = App().WebPages.MakerPage;
  if (!address.empty() && App().services) App().services->ShellOpen(address);
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Control("Label3") && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    Label3Click();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TAboutForm::done(int result) {
  QDialog::done(result);
  emit closed();
}

void OpenAboutBox(QWidget& from) {
  Forms().FreeDialogForms();
  auto* box = Forms().SetDialog(DialogForm::AboutForm, std::make_unique<TAboutForm>());
  // Either main window may have opened it: both are usable again afterwards.
  QObject::connect(box, &TAboutForm::closed, box, [] {
    if (TDataInput* input = Forms().DataInput.data()) input->setEnabled(true);
    if (TMainGraph* main = Forms().MainGraph.data()) main->setEnabled(true);
    if (QWidget* panel = Forms().PanelGraph.data()) panel->setEnabled(true);
  });
  ShowOwnedBy(*box, from);
  from.setEnabled(false);
}

}  // namespace vetrix
