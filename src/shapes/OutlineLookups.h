#pragma once
// Walking a prepared outline by cut order in its current orientation (the turned
// set when Turned is set), and the derived angle fields of its arcs.
#include "shapes/Brimlight_Shape.h"

namespace vetrix {

// Every circle, ellipse, line, arc, polyline and free curve has a cut order of at least 1.
bool BrimlightShape_AllNumbered(const TBrimlight_Shape& s);
// The largest cut order over circles, ellipses, lines, arcs and free curves; 0 when none.
int BrimlightShape_MaxCutOrder(const TBrimlight_Shape& s);
// Index of the first entity of that kind whose cut order is k, or -1.
int BrimlightShape_CircleByCutOrder(const TBrimlight_Shape& s, int k);
int BrimlightShape_ArcByCutOrder(const TBrimlight_Shape& s, int k);
int BrimlightShape_EllipseByCutOrder(const TBrimlight_Shape& s, int k);
int BrimlightShape_LineByCutOrder(const TBrimlight_Shape& s, int k);
int BrimlightShape_SplineByCutOrder(const TBrimlight_Shape& s, int k);
// Whether a writer cuts the element at cut order k: there is one (circle, line,
// arc, free curve, ellipse, the first kind that has it) and it is not marked
// not to be cut. A contour runs on from an element into the next only where
// that one is cut: where it is left out, the knife or the table's next element
// starts somewhere else.
bool BrimlightShape_CutsAt(const TBrimlight_Shape& s, int k);
// Cut order of the entity with the id (circles, ellipses, lines, arcs, free curves); 0 when none.
int BrimlightShape_CutOrderById(const TBrimlight_Shape& s, int id);
// Sweep, absolute sweep, radians and Clockwise of every arc from its degrees.
void BrimlightShape_ArcAngles(TBrimlight_Shape& s);

}  // namespace vetrix
