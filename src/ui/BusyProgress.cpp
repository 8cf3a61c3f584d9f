#include "ui/BusyProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace vetrix {

namespace {
constexpr double kSecond = 1.0 / 86400;   // of the services' day-count clock
constexpr double kShowAfter = kSecond;     // commands shorter than this show nothing
constexpr double kPaintEvery = 0.1 * kSecond;
}  // namespace

TBusyProgress::TBusyProgress(Services* services, QWidget* parent)
    : services_(services), parent_(parent) {
  if (services_ == nullptr || services_->ProgressView() != nullptr) return;
  services_->SetProgressView(this);
  installed_ = true;
}

TBusyProgress::~TBusyProgress() {
  if (installed_ && services_->ProgressView() == this) services_->SetProgressView(nullptr);
}

void TBusyProgress::StepProgress() {
  const double now = services_->Now();
  if (!started_) {
    // The clock is read from the first step on: a short command reads it never.
    started_ = true;
    start_ = now;
    return;
  }
  if (!dialog_) {
    if (now - start_ < kShowAfter) return;
    dialog_ = std::make_unique<QProgressDialog>(parent_);
    dialog_->setObjectName("BusyProgress");
    dialog_->setWindowTitle(parent_ != nullptr ? parent_->windowTitle() : QString());
    dialog_->setCancelButton(nullptr);
    dialog_->setRange(0, 0);  // no end known: the bar shows that work goes on
    dialog_->setMinimumDuration(0);
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->show();
  } else if (now - lastShown_ < kPaintEvery) {
    return;
  }
  lastShown_ = now;
  dialog_->setValue(0);
  // Paints the dialog; the operator's keys and clicks wait for the command's end.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace vetrix
