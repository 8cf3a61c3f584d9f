/*
 * Maps each numbered palette entry to the shape dialog it opens and the choices preset in that
 * dialog, then builds, lays out, enables and opens the palette buttons. kDialogs ties each
 * DialogForm to a factory, and kEntries ties each button number to a form and its presets. EntryOf
 * and MakerOf look these up, and ShapeEntryAvailable joins them, so a button shows only when its
 * dialog can be made. A click goes to OpenShapeEntry, which frees the on-demand dialogs, creates
 * the dialog into its slot in Forms(), shows it maximized, applies the presets and hides the input
 * window. The dialog's showInput shows that window again if it still exists.
 */
#include "ui/ShapeLibrary.h"

#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <memory>
#include <span>

#include "app/Application.h"
#include "platform/qt/FormLayout.h"
#include "platform/qt/QtCanvas.h"
#include "shapedialogs/CADRoundRectangle.h"
#include "shapedialogs/CadAngle90_5Side.h"
#include "shapedialogs/CadArris.h"
#include "shapedialogs/CadChord.h"
#include "shapedialogs/CadCircle.h"
#include "shapedialogs/CadEchelon.h"
#include "shapedialogs/CadEllipse.h"
#include "shapedialogs/CadGridContours.h"
#include "shapedialogs/CadHolePatterns.h"
#include "shapedialogs/CadLoop.h"
#include "shapedialogs/CadParallelogram.h"
#include "shapedialogs/CadPie.h"
#include "shapedialogs/CadQuadrangle.h"
#include "shapedialogs/CadRectangle1AngleArc.h"
#include "shapedialogs/CadRectangle2AngleArc.h"
#include "shapedialogs/CadRectangle4InArc.h"
#include "shapedialogs/CadRectangleArcAngleChord.h"
#include "shapedialogs/CadRectangleChord.h"
#include "shapedialogs/CadRectangleCorners.h"
#include "shapedialogs/CadRectangleMidArc.h"
#include "shapedialogs/CadRectangleTriangle.h"
#include "shapedialogs/CadRectangleTwoArc.h"
#include "shapedialogs/CadSameSide.h"
#include "shapedialogs/CadTriangle.h"
#include "shapedialogs/CadTriangle90Arc.h"
#include "shapedialogs/ImportGraph.h"
#include "ui/Forms.h"

namespace vetrix {

namespace {

using TDialogMaker = std::unique_ptr<TShapeDialog> (*)(const TShapeDialogContext&);

// One instantiation per dialog class gives every dialog a factory of the same plain
// function-pointer type, so kDialogs can be a constexpr table.
template <class T>
std::unique_ptr<TShapeDialog> Make(const TShapeDialogContext& context) {
  return std::make_unique<T>(context);
}

// The shape dialogs that exist, by their form variable.
struct TDialogRow {
  DialogForm Form;
  TDialogMaker Maker;
};

// A form with no row here has no maker. Its palette buttons stay hidden, and OpenShapeEntry
// ignores them. DialogForm::Count, the DXF import, has no row and is handled apart.
constexpr TDialogRow kDialogs[] = {
    {DialogForm::CadCircle, &Make<TCadCircle>},
    {DialogForm::CadEllipse, &Make<TCadEllipse>},
    {DialogForm::CADRoundRectangle, &Make<TCADRoundRectangle>},
    {DialogForm::CadRectangleTwoArc, &Make<TCadRectangleTwoArc>},
    {DialogForm::CadParallelogram, &Make<TCadParallelogram>},
    {DialogForm::CadEchelon, &Make<TCadEchelon>},
    {DialogForm::CadLines, &Make<TCadLines>},
    {DialogForm::CadTriangle, &Make<TCadTriangle>},
    {DialogForm::CadPie, &Make<TCadPie>},
    {DialogForm::CadLoop, &Make<TCadLoop>},
    {DialogForm::CadArris, &Make<TCadArris>},
    {DialogForm::CadQuadrangle, &Make<TCadQuadrangle>},
    {DialogForm::CadChord, &Make<TCadChord>},
    {DialogForm::CadArcs, &Make<TCadArcs>},
    {DialogForm::CadSameSide, &Make<TCadSameSide>},
    {DialogForm::CadRectangleTriangle, &Make<TCadRectangleTriangle>},
    {DialogForm::CadRectangleCutAngle, &Make<TCadRectangleCutAngle>},
    {DialogForm::CadSpline, &Make<TCadSpline>},
    {DialogForm::CadRectangleChord, &Make<TCadRectangleChord>},
    {DialogForm::CadRectangle1AngleArc, &Make<TCadRectangle1AngleArc>},
    {DialogForm::CadRectangle2AngleArc, &Make<TCadRectangle2AngleArc>},
    {DialogForm::CadRectangleArcAngleChord, &Make<TCadRectangleArcAngleChord>},
    {DialogForm::CadRectangle4InArc, &Make<TCadRectangle4InArc>},
    {DialogForm::CadRectangleOpenAngle, &Make<TCadRectangleOpenAngle>},
    {DialogForm::CadLinesArcs, &Make<TCadLinesArcs>},
    {DialogForm::CadLinesArcsSpline, &Make<TCadLinesArcsSpline>},
    {DialogForm::CadEllipseArcs, &Make<TCadEllipseArcs>},
    {DialogForm::CadLinesArcsEllipseS, &Make<TCadLinesArcsEllipseS>},
    {DialogForm::CadTriangle90Arc, &Make<TCadTriangle90Arc>},
    {DialogForm::CadRectangleMidArc, &Make<TCadRectangleMidArc>},
    {DialogForm::CadAngle90_5Side, &Make<TCadAngle90_5Side>},
    {DialogForm::CadHolesPosition, &Make<TCadHolesPosition>},
    {DialogForm::CadHole4Position, &Make<TCadHole4Position>},
};

// A linear search of kDialogs that returns null for a form without a row, DialogForm::Count among
// them.
TDialogMaker MakerOf(DialogForm form) {
  for (const TDialogRow& d : kDialogs)
    if (d.Form == form) return d.Maker;
  return nullptr;
}

// A choice an entry makes in its dialog as the operator would: a radio button
// checked (Text null) or a text written into an edit.
struct TPreset {
  // The name is looked up through TShapeDialog::Control when the presets are applied.
  const char* Control;
  const char* Text = nullptr;
};

// One palette entry: its dialog and its choices. The DXF import (entry 1) has
// no slot among the shape dialogs: DialogForm::Count.
struct TShapeEntry {
  DialogForm Form;
  std::span<const TPreset> Presets = {};
  bool PresetsBeforeHide = false;  // set while the input window still shows
};

// The presets are applied in array order, so kCircle checks RadioButton3 and then RadioButton1.
constexpr TPreset kCircle[] = {{"RadioButton3"}, {"RadioButton1"}};
constexpr TPreset kPieAcross[] = {{"RadioButton3"}};
constexpr TPreset kPieRound[] = {{"RadioButton5"}};
constexpr TPreset kPieDown[] = {{"RadioButton4"}};
// The half-circle and quarter-circle entries make the same two radio choices in the pie dialog and
// differ only in the text written into Edit7: "180" against "90".
constexpr TPreset kHalfCircle[] = {{"RadioButton1"}, {"RadioButton3"}, {"Edit7", "180"}};
constexpr TPreset kQuarterCircle[] = {{"RadioButton1"}, {"RadioButton3"}, {"Edit7", "90"}};
constexpr TPreset kWholeRing[] = {{"Edit8", "360"}};

using F = DialogForm;
// Indexed by button number minus one. Several numbers share a form, such as 5 and 6
// (CadRectangleTwoArc), and then open the same dialog with the same presets. Entries 16 and 18
// both open CadLoop, but only 16 writes "360" into Edit8.
const TShapeEntry kEntries[kPaletteButtons] = {
    {F::Count},  // 1: the DXF import
    {F::CadCircle, kCircle, true},
    {F::CadEllipse},
    {F::CADRoundRectangle},
    {F::CadRectangleTwoArc},
    {F::CadRectangleTwoArc},
    {F::CadParallelogram},
    {F::CadParallelogram},
    {F::CadEchelon},
    {F::CadEchelon},
    {F::CadLines},  // 11
    {F::CadPie, kPieAcross},
    {F::CadPie, kPieRound},
    {F::CadTriangle},
    {F::CadTriangle},
    {F::CadLoop, kWholeRing},
    {F::CadArris},
    {F::CadLoop},
    {F::CadQuadrangle},
    {F::CadChord},
    {F::CadArcs},  // 21
    {F::CadSameSide},
    {F::CadPie, kPieDown},
    {F::CadRectangleTriangle},
    {F::CadPie, kHalfCircle},
    {F::CadPie, kQuarterCircle},
    {F::CadRectangleCutAngle},
    {F::CadRectangleCutAngle},
    {F::CadRectangleCutAngle},
    {F::CadRectangleCutAngle},
    {F::CadSpline},  // 31
    {F::CadRectangleChord},
    {F::CadRectangleChord},
    {F::CadRectangle1AngleArc},
    {F::CadRectangle1AngleArc},
    {F::CadRectangle2AngleArc},
    {F::CadRectangle2AngleArc},
    {F::CadRectangleArcAngleChord},
    {F::CadRectangle4InArc},
    {F::CadRectangleOpenAngle},
    {F::CadLinesArcs},  // 41
    {F::CadLinesArcsSpline},
    {F::CadHolesPosition},
    {F::CadHole4Position},
    {F::CadEllipseArcs},
    {F::CadLinesArcsEllipseS},
    {F::CadTriangle90Arc},
    {F::CadTriangle90Arc},
    {F::CadRectangleMidArc},
    {F::CadAngle90_5Side},
};

// Numbers are 1-based: n = 1 gives kEntries[0], the DXF import, and n = 0 or n above
// kPaletteButtons gives null.
const TShapeEntry* EntryOf(int n) {
  if (n < 1 || n > kPaletteButtons) return nullptr;
  return &kEntries[n - 1];
}

// A preset with null Text goes to CheckRadio. A text preset is written only when the named control
// casts to a QLineEdit and is skipped otherwise.
void ApplyPresets(TShapeDialog& d, std::span<const TPreset> presets) {
  for (const TPreset& p : presets) {
    if (!p.Text) {
      CheckRadio(qobject_cast<QRadioButton*>(d.Control(p.Control)));
    } else if (auto* e = qobject_cast<QLineEdit*>(d.Control(p.Control))) {
      e->setText(QString::fromUtf8(p.Text));
    }
  }
}

}  // namespace

// The object name "BitBtn<n>" is the key under which BuildShapeLibrary returns the button.
TShapeLibraryButton::TShapeLibraryButton(int number, QWidget* parent)
    : QPushButton(parent), number_(number) {
  setObjectName(QStringLiteral("BitBtn%1").arg(number));
}

// The picture is remade as a fresh transparent image the size of the new box on each call, so an
// older picture never shows through after a relayout. The painter stays open until the function
// returns.
void TShapeLibraryButton::Place(const TPaletteGeometry& geometry, double scaleX, double scaleY) {
  const TPixelBox box = geometry.Button(number_);
  setGeometry(box.Left, box.Top, box.Width, box.Height);
  QFont f = font();
  f.setPointSize(PaletteFontPoints(number_));
  setFont(f);
  setText(QString::fromStdString(PaletteCaption(number_)));
  picture_ = QImage(box.Width, box.Height, QImage::Format_ARGB32_Premultiplied);
  picture_.fill(Qt::transparent);
  QPainter painter(&picture_);
  QtCanvas canvas(painter);
  PaletteDrawPicture(canvas, number_, scaleX, scaleY, box.Width, box.Height);
  update();
}

// The standard button is painted first, and the picture is then drawn over it at the origin, so
// the caption shows only where the picture is transparent.
void TShapeLibraryButton::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
  QPainter(this).drawImage(0, 0, picture_);
}

// The DXF import counts as available without a maker. Any other entry needs a row in kDialogs.
bool ShapeEntryAvailable(int n) {
  const TShapeEntry* e = EntryOf(n);
  return e && (e->Form == DialogForm::Count || MakerOf(e->Form));
}

// Each click handler holds a QPointer to the input window, so a click after that window is
// destroyed is ignored. The button is the connection's context, so the handler goes away with the
// button.
QHash<QString, QWidget*> BuildShapeLibrary(QWidget& page, QWidget& inputWindow, int desktopWidth) {
  QHash<QString, QWidget*> buttons;
  QPointer<QWidget> input(&inputWindow);
  for (int n = 1; n <= kPaletteButtons; ++n) {
    auto* b = new TShapeLibraryButton(n, &page);
    // An entry whose dialog is not there yet shows no button.
    b->setVisible(ShapeEntryAvailable(n));
    QObject::connect(b, &QPushButton::clicked, b, [n, input] {
      if (input) OpenShapeEntry(n, *input);
    });
    buttons.insert(b->objectName(), b);
  }
  LayOutShapeLibrary(page, desktopWidth);
  return buttons;
}

// Only direct children of type TShapeLibraryButton are placed, with the application's current
// screen scale factors.
void LayOutShapeLibrary(QWidget& page, int desktopWidth) {
  const TPaletteGeometry g = PaletteGeometry(desktopWidth);
  const TScreenMetrics& screen = App().Screen;
  for (auto* b : page.findChildren<TShapeLibraryButton*>(Qt::FindDirectChildrenOnly))
    b->Place(g, screen.ScaleX(), screen.ScaleY());
}

void DisableButtons(QWidget& page) {
  for (auto* b : page.findChildren<TShapeLibraryButton*>(Qt::FindDirectChildrenOnly)) b->setEnabled(false);
}

void HideButtons(QWidget& page) {
  for (auto* b : page.findChildren<TShapeLibraryButton*>(Qt::FindDirectChildrenOnly)) b->setVisible(false);
}

// Visibility is worked out again from ShapeEntryAvailable rather than turned on for all, so
// entries without a dialog stay hidden.
void RestoreButtons(QWidget& page) {
  for (auto* b : page.findChildren<TShapeLibraryButton*>(Qt::FindDirectChildrenOnly)) {
    b->setEnabled(true);
    b->setVisible(ShapeEntryAvailable(b->Number()));
  }
}

// Entries without a dialog do nothing. For the others, MakerOf is non-null past this check, so the
// factory call below cannot go through a null pointer.
void OpenShapeEntry(int n, QWidget& inputWindow) {
  if (!ShapeEntryAvailable(n)) return;
  const TShapeEntry& entry = *EntryOf(n);
  Forms().FreeDialogForms();
  TShapeDialogContext context = ShapeDialogContextFromApp();
  QPointer<QWidget> input(&inputWindow);
  context.showInput = [input] {
    if (input) input->show();
  };
  // The DXF import keeps its own slot: a new dialog replaces the old one there.
  TShapeDialog* d = entry.Form == DialogForm::Count
                        ? ImportGraph_Renew(Forms().ImportGraph, context)
                        : Forms().SetDialog(entry.Form, MakerOf(entry.Form)(context));
  d->showMaximized();
  // Only entry 2, the circle, sets PresetsBeforeHide, so its choices are made while the input
  // window still shows. Every other entry's choices are made after the hide.
  if (entry.PresetsBeforeHide) ApplyPresets(*d, entry.Presets);
  inputWindow.hide();
  if (!entry.PresetsBeforeHide) ApplyPresets(*d, entry.Presets);
}

}  // namespace vetrix
