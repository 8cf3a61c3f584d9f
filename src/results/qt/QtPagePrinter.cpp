/*
 * Wraps one QPrinter for the report pages, set up as an A4 portrait page with no margins. A job
 * runs in this order: PrintDialog returns the chosen pages, BeginJob opens the painter, PrintPage
 * is called once for each page, and EndJob closes it. UsePaper and RestorePaper switch to a given
 * paper size and back, and the layout in use before the first switch is kept.
 */
#include "results/qt/QtPagePrinter.h"

#include <QPrintDialog>

#include "platform/qt/QtPageCanvas.h"

namespace vetrix {

QtPagePrinter::QtPagePrinter() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  printer_->setPageSize(QPageSize(QPageSize::A4));
  printer_->setPageOrientation(QPageLayout::Portrait);
  printer_->setFullPage(true);
}

// Builds a new printer that copies the old one's destination, page layout, copy count, colour mode
// and document name. BeginJob calls it when the painter cannot start.
void QtPagePrinter::RenewPrinter() {
  const QPrinter& old = *printer_;
  auto fresh = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (old.outputFormat() == QPrinter::NativeFormat && !old.printerName().isEmpty())
    fresh->setPrinterName(old.printerName());
  fresh->setOutputFormat(old.outputFormat());
  if (!old.outputFileName().isEmpty()) fresh->setOutputFileName(old.outputFileName());
  fresh->setPageLayout(old.pageLayout());
  fresh->setFullPage(true);
  fresh->setCopyCount(old.copyCount());
  fresh->setColorMode(old.colorMode());
  fresh->setDocName(old.docName());
  printer_ = std::move(fresh);
}

std::optional<TPrintChoice> QtPagePrinter::PrintDialog(int from, int to, int min, int max) {
  // The range is cleared before the dialog takes its bounds, and the proposed pages are set only
  // once those bounds are in place.
  printer_->setFromTo(0, 0);
  QPrintDialog dialog(printer_.get(), parent_);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setMinMax(min, max);
  printer_->setFromTo(from, to);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  TPrintChoice choice;
  // For a range of 2 to 5 entered in the dialog, From is 2 and To is 5. All pages, like any other
  // choice that is not a range or a selection, returns the caller's from and to. A selection
  // leaves From and To unset.
  switch (printer_->printRange()) {
    case QPrinter::PageRange:
      choice.Choice = TPrintChoice::PageRange;
      choice.From = printer_->fromPage();
      choice.To = printer_->toPage();
      break;
    case QPrinter::Selection: choice.Choice = TPrintChoice::Selection; break;
    default:
      choice.Choice = TPrintChoice::AllPages;
      choice.From = from;
      choice.To = to;
      break;
  }
  // The pages are chosen here; the printer itself prints what it is given.
  printer_->setPrintRange(QPrinter::AllPages);
  printer_->setFromTo(0, 0);
  return choice;
}

bool QtPagePrinter::BeginJob() {
  printer_->setFullPage(true);
  // Resetting firstPage_ makes the first PrintPage of the job skip newPage. When begin fails, the
  // printer is renewed and false is returned.
  firstPage_ = true;
  if (painter_.begin(printer_.get())) return true;
  RenewPrinter();
  return false;
}

void QtPagePrinter::PrintPage(const TPageDrawing& drawing) {
  if (!painter_.isActive()) return;
  if (!firstPage_) printer_->newPage();
  firstPage_ = false;
  // Page drawings are scaled from PagePixelsPerInch up to the printer's resolution.
  QtPageCanvas canvas(painter_, printer_->resolution() / PagePixelsPerInch, {}, false);
  drawing.Replay(canvas);
}

void QtPagePrinter::EndJob() {
  if (painter_.isActive()) painter_.end();
}

bool QtPagePrinter::PrintsToFile() const {
  // Without a printer of the system the job can only go into a file.
  return printer_->outputFormat() != QPrinter::NativeFormat || printer_->printerName().isEmpty() ||
         !printer_->outputFileName().isEmpty();
}

TPrintBorder QtPagePrinter::UnprintableBorder() const {
  // Output to a file gets the common border on all four sides; a system printer reports its own
  // minimum margins in millimetres.
  if (PrintsToFile())
    return {kCommonUnprintableMm, kCommonUnprintableMm, kCommonUnprintableMm, kCommonUnprintableMm};
  QPageLayout layout = printer_->pageLayout();
  layout.setUnits(QPageLayout::Millimeter);
  const QMarginsF m = layout.minimumMargins();
  return {m.left(), m.top(), m.right(), m.bottom()};
}

void QtPagePrinter::UsePaper(double widthMm, double heightMm) {
  // The layout is saved only on the first call, so RestorePaper returns to the layout in use
  // before the first switch.
  if (!savedLayout_) savedLayout_ = printer_->pageLayout();
  // Paper wider than high is described upright and turned, as printers take it.
  const bool landscape = widthMm > heightMm;
  // A sheet of 297 x 210 mm becomes a 210 x 297 page turned to landscape.
  const QSizeF upright = landscape ? QSizeF(heightMm, widthMm) : QSizeF(widthMm, heightMm);
  printer_->setPageSize(QPageSize(upright, QPageSize::Millimeter));
  printer_->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer_->setFullPage(true);
}

void QtPagePrinter::RestorePaper() {
  // This does nothing when no UsePaper call has happened since the last restore. Resetting the
  // saved layout makes the next UsePaper save the layout again.
  if (!savedLayout_) return;
  printer_->setPageLayout(*savedLayout_);
  printer_->setFullPage(true);
  savedLayout_.reset();
}

}  // namespace vetrix
