#pragma once
// The shape library page (异形库) of the input window: fifty numbered buttons
// with a picture of their shape, laid out from the desktop width; each opens the
// dialog in which the operator enters that shape, with the entry's choices set.
#include <QHash>
#include <QImage>
#include <QPushButton>

#include "shapebuild/ShapePalette.h"

namespace vetrix {

// A palette button: the standard button with its shape picture over it.
class TShapeLibraryButton : public QPushButton {
  Q_OBJECT
 public:
  TShapeLibraryButton(int number, QWidget* parent);
  int Number() const { return number_; }
  // Places the button, sets its caption and font and draws its picture anew.
  void Place(const TPaletteGeometry& geometry, double scaleX, double scaleY);
  const QImage& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int number_;
  QImage picture_;  // transparent but for the red outline
};

// Whether entry n (1 … 50) has its dialog; the buttons of the others are hidden.
bool ShapeEntryAvailable(int n);

// Makes BitBtn1 … BitBtn50 on `page`, laid out for a desktop `desktopWidth`
// pixels wide, pictures scaled by the screen factors of the application, each
// button opening its entry from `inputWindow`. Returns the buttons by name.
QHash<QString, QWidget*> BuildShapeLibrary(QWidget& page, QWidget& inputWindow, int desktopWidth);
// Lays the buttons of `page` out again for another desktop width.
void LayOutShapeLibrary(QWidget& page, int desktopWidth);

// The palette of an edition without the shape library: every button disabled
// (the window also stops the repaint timer), then hidden.
void DisableButtons(QWidget& page);
void HideButtons(QWidget& page);
// The palette back after such an edition: each button whose entry has its dialog
// enabled and shown.
void RestoreButtons(QWidget& page);

// Opens entry n: frees the on-demand dialogs, creates and shows the entry's
// dialog, sets the entry's choices in it and hides the input window, which the
// dialog shows again when it closes.
void OpenShapeEntry(int n, QWidget& inputWindow);

}  // namespace vetrix
