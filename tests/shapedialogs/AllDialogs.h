/*
 * Makes each listed shape dialog through one plain function pointer per class, so a test can loop
 * over the table, call each maker with one shared context and get an owned dialog behind the
 * TShapeDialog base. To add a dialog, include its header and add its maker to the table. One
 * header can supply several classes, as CadGridContours.h does for the line, arc and spline
 * dialogs.
 */
#pragma once
// Every shape dialog of the shape library, made by one table, for the tests
// that hold all of them to one rule.
#include <memory>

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

namespace vetrix::test {

// Instantiated once per dialog class. T must be constructible from a const TShapeDialogContext&,
// or the table entry naming it fails to compile.
template <class T>
std::unique_ptr<TShapeDialog> MakeShapeDialog(const TShapeDialogContext& context) {
  // The caller owns the new dialog. Returning it as its base gives every maker the same signature,
  // so all of them fit one pointer type.
  return std::make_unique<T>(context);
}

using TShapeDialogMaker = std::unique_ptr<TShapeDialog> (*)(const TShapeDialogContext&);

// The table can be constexpr because the address of each function template instantiation is a
// constant. Entries run in case-insensitive alphabetical order of class name, which is the order a
// loop over the table visits the dialogs.
inline constexpr TShapeDialogMaker kAllShapeDialogs[] = {
    &MakeShapeDialog<TCadAngle90_5Side>,      &MakeShapeDialog<TCadArcs>,
    &MakeShapeDialog<TCadArris>,              &MakeShapeDialog<TCadChord>,
    &MakeShapeDialog<TCadCircle>,             &MakeShapeDialog<TCadEchelon>,
    &MakeShapeDialog<TCadEllipse>,            &MakeShapeDialog<TCadEllipseArcs>,
    &MakeShapeDialog<TCadHole4Position>,      &MakeShapeDialog<TCadHolesPosition>,
    &MakeShapeDialog<TCadLines>,              &MakeShapeDialog<TCadLinesArcs>,
    &MakeShapeDialog<TCadLinesArcsEllipseS>,  &MakeShapeDialog<TCadLinesArcsSpline>,
    &MakeShapeDialog<TCadLoop>,               &MakeShapeDialog<TCadParallelogram>,
    &MakeShapeDialog<TCadPie>,                &MakeShapeDialog<TCadQuadrangle>,
    &MakeShapeDialog<TCadRectangle1AngleArc>, &MakeShapeDialog<TCadRectangle2AngleArc>,
    &MakeShapeDialog<TCadRectangle4InArc>,    &MakeShapeDialog<TCadRectangleArcAngleChord>,
    &MakeShapeDialog<TCadRectangleChord>,     &MakeShapeDialog<TCadRectangleCutAngle>,
    &MakeShapeDialog<TCadRectangleMidArc>,    &MakeShapeDialog<TCadRectangleOpenAngle>,
    &MakeShapeDialog<TCadRectangleTriangle>,  &MakeShapeDialog<TCadRectangleTwoArc>,
    &MakeShapeDialog<TCADRoundRectangle>,     &MakeShapeDialog<TCadSameSide>,
    &MakeShapeDialog<TCadSpline>,             &MakeShapeDialog<TCadTriangle>,
    &MakeShapeDialog<TCadTriangle90Arc>,      &MakeShapeDialog<TImportGraph>,
};

}  // namespace vetrix::test
