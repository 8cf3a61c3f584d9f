#pragma once
// Shows that a long command of the input window is at work: for the command's
// scope it is the services' progress view, and once the steps the core reports
// (a thousand rows each, as a work sheet or an import fills the tables) have
// gone on for more than a second it opens a progress dialog that moves with
// them.
#include <memory>

#include "platform/Services.h"

class QProgressDialog;
class QWidget;

namespace vetrix {

class TBusyProgress : public TProgressView {
 public:
  // Takes the progress steps unless another view (a run's) already does.
  TBusyProgress(Services* services, QWidget* parent);
  ~TBusyProgress() override;
  TBusyProgress(const TBusyProgress&) = delete;
  TBusyProgress& operator=(const TBusyProgress&) = delete;

  void StepProgress() override;

 private:
  Services* services_;
  QWidget* parent_;
  bool installed_ = false;
  bool started_ = false;
  double start_ = 0;       // the services' clock at the first step (days)
  double lastShown_ = 0;   // the clock when the dialog last painted (days)
  std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace vetrix
