#pragma once
// What the result controller needs of the result window, its page panel and
// the start dialog, on the windows as they stand: the result window shows and
// keeps itself open with results, the start dialog fills its bar and goes.
// The page drawings are kept here until the page panel paints them.
#include <QPointer>

#include "platform/PageDrawing.h"
#include "results/PageSet.h"
#include "results/ResultWindowLink.h"

namespace vetrix {

class TMainGraphLink : public TResultWindowLink, public TPageSetWindow {
 public:
  // TResultWindowLink
  void SetKeepOpen(bool keep) override;
  void FillProgress() override;
  void ShowResultView() override;

  // TPageSetWindow
  TPageDrawing& ViewControl() override { return view_; }
  TPageDrawing& PrintControl() override { return print_; }
  void SetViewVisible(bool) override {}
  void ViewChanged() override {}
  void SetNavigation(bool, bool, bool, bool) override {}
  void SetZoomButtons(bool, bool) override {}
  void PrepareZoom() override {}
  int DesktopWidth() override;
  double ScaleY() override { return 1.0; }
  void SetReturnFormCode(int) override {}

 private:
  TPageDrawing view_, print_;
};

}  // namespace vetrix
