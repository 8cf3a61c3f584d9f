#pragma once
// Special-shape outlines as page items: every entity of a TBrimlight_Shape is
// placed on its sheet (upright or turned, by the outline's Turned flag), scaled
// by the outline's Scale and moved by its DrawOffsetX/Y (page millimetres), then
// converted to drawing pixels. Used by the sheet layouts of the result pages.
#include "shapes/MachineSettings.h"
#include "shapes/BasicShape.h"
#include "shapes/Brimlight_Shape.h"
#include "shapes/Graph_Page.h"
#include "shapes/PolygonShapes.h"
#include "shapes/RoundShapes.h"

namespace vetrix {

// How an outline is drawn: `screen` gives straight lines a red pen (screen
// pages) instead of a black one (printing); curves are always red.
struct TShapeDrawStyle {
  bool screen = true;
};

// Adds the outline's lines, circles, arcs, ellipses and free curves, in this
// order; polylines are not drawn.
void BrimlightShape_DrawOnPage(TBrimlight_Shape& s, TPage_Graph& page,
                               const TMachineSettings& machine, TShapeDrawStyle style = {});

// One entity each; an index outside its array adds nothing.
void BrimlightShape_DrawLineOnPage(TBrimlight_Shape& s, TPage_Graph& page, int i,
                                   TShapeDrawStyle style);
void BrimlightShape_DrawCircleOnPage(TBrimlight_Shape& s, TPage_Graph& page, int i,
                                     const TMachineSettings& machine);
void BrimlightShape_DrawArcOnPage(TBrimlight_Shape& s, TPage_Graph& page, int i);
void BrimlightShape_DrawEllipseOnPage(TBrimlight_Shape& s, TPage_Graph& page, int i,
                                      const TMachineSettings& machine);
void BrimlightShape_DrawSplineOnPage(TBrimlight_Shape& s, TPage_Graph& page, int i,
                                     const TMachineSettings& machine);

// Members of a combination on its design page. Every member coordinate is
// Scale x (Origin + member value), rounded to whole millimetres, then converted.
void Circle_DrawOnPage(const TCircle& m, TPage_Graph& page);
void Ellipse_DrawOnPage(const TEllipse& m, TPage_Graph& page);
void Quadrangle_DrawOnPage(const TQuadrangle& m, TPage_Graph& page, TShapeDrawStyle style = {});
// Every joined copy, placed by the shape's own placement routine.
void Echelon_DrawOnPage(TEchelon& m, TPage_Graph& page, TShapeDrawStyle style = {});
void Parallelogram_DrawOnPage(TParallelogram& m, TPage_Graph& page, TShapeDrawStyle style = {});
void Triangle_DrawOnPage(Ttriangle& m, TPage_Graph& page, TShapeDrawStyle style = {});
// Kind 0 the rectangle; 1 the sides between the corners and the four corner
// arcs; 2 only the sides between the corners.
void RoundRectangle_DrawOnPage(TRound_Rectangle& m, TPage_Graph& page, TShapeDrawStyle style = {});
// One line per side; nothing below three sides.
void SameSide_DrawOnPage(const TSame_Side& m, TPage_Graph& page, TShapeDrawStyle style = {});
// The chord line and its arc.
void CircleChord_DrawOnPage(TCircle_Chord& m, TPage_Graph& page, TShapeDrawStyle style = {});
// Every copy: two radius lines and the arc.
void Pie_DrawOnPage(TCircle_Pie& m, TPage_Graph& page, TShapeDrawStyle style = {});
// Outer arc, one side, inner arc, other side; a full ring is two circles.
void CircleLoop_DrawOnPage(TCircle_Loop& m, TPage_Graph& page, TShapeDrawStyle style = {});
// The wrapped outline, drawn at the member's origin and scale.
void SelfDefine_DrawOnPage(TSelf_Define& m, TPage_Graph& page, const TMachineSettings& machine,
                           TShapeDrawStyle style = {});

// A description-sheet point scaled to the screen: X := round(X x scaleX),
// Y := round(pageHeight - (pageHeight - Y) x scaleY).
void Sheet_MapPoint(int& x, int& y, double scaleX, double scaleY, double pageHeight);

}  // namespace vetrix
