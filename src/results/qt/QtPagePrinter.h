#pragma once
// The page set's printer on Qt PrintSupport: the print dialog with page numbers
// and one print job per printing command, pages scaled from page pixels to the
// printer's resolution on a full A4 page without border.
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QWidget>
#include <memory>
#include <optional>

#include "results/PageSet.h"

namespace vetrix {

// The border most printers cannot print on, mm.
inline constexpr double kCommonUnprintableMm = 4;

class QtPagePrinter : public TPagePrinter {
 public:
  QtPagePrinter();
  // Dialogs are parented to this window.
  void SetParentWindow(QWidget* w) { parent_ = w; }
  // The printer, e.g. to send a job to a PDF file.
  QPrinter& Printer() { return *printer_; }

  std::optional<TPrintChoice> PrintDialog(int from, int to, int min, int max) override;
  bool BeginJob() override;
  void PrintPage(const TPageDrawing& drawing) override;
  void EndJob() override;
  bool PrintsToFile() const override;
  // A printer's own unprintable border; a file, printed later on some
  // printer, keeps the border most printers need.
  TPrintBorder UnprintableBorder() const override;
  void UsePaper(double widthMm, double heightMm) override;
  void RestorePaper() override;

 private:
  // A print that could not start may leave the printer taken for active, so it
  // would refuse every later change (a PDF file name): it is made afresh with
  // the same settings.
  void RenewPrinter();

  std::unique_ptr<QPrinter> printer_;
  QPainter painter_;
  QPointer<QWidget> parent_;
  bool firstPage_ = true;
  std::optional<QPageLayout> savedLayout_;  // the page layout UsePaper replaced
};

}  // namespace vetrix
