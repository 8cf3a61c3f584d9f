#pragma once
// The special-shape section of the work sheet and result files: every outline
// of the special-shape list with its header, one field per line, and its
// entities as "*"-separated lines ("*CIRCLE*", "*LINE*", "*CIRCLEARC*",
// "*SPLINE*" with its "*SPLINEDATA*" lines, "*ELLIPSE*").
#include <string>
#include <vector>

#include "platform/MemoLines.h"
#include "platform/SaveMemo.h"
#include "shapes/MachineSettings.h"
#include "shapes/Brimlight_Shape.h"

namespace vetrix {

// Appends the whole section for the shapes: one block per shape, then "#######".
void BrimlightShapes_SaveToMemo(const TSpecialShapes& shapes, TSaveMemo& memo);
// Appends the entity blocks of one shape in ascending entity id, then its "#######".
void BrimlightShape_SaveEntities(const TBrimlight_Shape& s, TSaveMemo& memo);

// Replaces the shapes with those read from the lines after `position` (the line in
// front of the section); leaves `position` on the line that ended the section.
// Every loaded shape is normalised. A shape beyond the bounds of
// BrimlightShape_CheckBounds, or with a number that does not read, refuses the whole section (false with the message,
// and `shapes` stays as it was), unless `leftOut` is given: then that shape alone
// is left out and named there, and the others are read.
struct TShapeLeftOut {
  int Id = 0;         // the shape's id in the file
  std::string Fault;  // the check's message, naming the shape
};
// Given `layout`, a shape whose record does not end where its layout says (a
// line more or less in it: no "#######" after its entities, no "&&&&&&" or
// "#######" after a shape) is named there, and nothing is read: false, the
// shapes as they were.
bool BrimlightShapes_LoadFromMemo(TSpecialShapes& shapes, const TSaveMemo& memo, int& position,
                                  const TMachineSettings& machine, std::string* error = nullptr,
                                  std::vector<TShapeLeftOut>* leftOut = nullptr,
                                  TRecordLayoutFault* layout = nullptr);
// Reads entity blocks into the shape; leaves `position` on the line that ended them
// (normally the shape's "#######"). The entities get new ids in file order.
// `damaged`, when given, tells whether a number field held text that is no
// number (read as 0).
void BrimlightShape_LoadEntities(TBrimlight_Shape& s, const TSaveMemo& memo, int& position,
                                 bool* damaged = nullptr);

// A shape whose free curves this version cuts otherwise than the rule its
// file records cut them: by how far the new cut lies from the old one at most.
// Where the earlier rules cannot be told apart, the farther of their cuts.
struct TCurveRecut {
  int Id = 0;          // the shape's id
  std::string Name;    // its kind name, else its id
  double Moved = 0;    // mm; 0: cut as before
};
// The shapes of the list whose curves are now cut more than the narrowest cut
// away from where the rule their file records cut them; recut curves then
// record the present rule, so that saving writes what is cut now. Curves cut as before
// keep what they recorded (a file saved again is the same bytes).
std::vector<TCurveRecut> BrimlightShapes_RecutCurves(TSpecialShapes& shapes,
                                                    const TMachineSettings& machine);
// The glass of the shape as it stood when its free curves were measured by
// their typed points, not by the run they are cut along (break-off edges
// included): the size an earlier version laid such a piece out at.
TXY BrimlightShape_GlassOfTypedPoints(TBrimlight_Shape& s, const TMachineSettings& machine);
// Where a file places a shape on `placeLength` x `placeWidth` (a layout's
// place, an order row's glass): whether its free curves' cut outgrows that
// place, and then the glass it needs (`needs`, the larger of the place and the
// shape's glass each way). A curve outgrows its place where its glass now is
// larger than the place by more than the narrowest cut and than the glass of
// its typed points or its saved record: a record an earlier version sized to
// the run while the row or layout kept the box of the typed points outgrows it
// as one sized to the points does.
bool BrimlightShape_OutgrowsPlace(TBrimlight_Shape& s, const TMachineSettings& machine,
                                  double placeLength, double placeWidth, TXY& needs);
// The start of the line naming shape `s`, whose cut outgrows the place
// `placeLength` x `placeWidth` a file gives it, as `where` calls that place
// ("图形 <id>（<name>）的切割线超出<where> <length> × <width>"): a work sheet
// and a result file name one change alike.
std::string OutgrownShapeLine(const TBrimlight_Shape& s, const std::string& where,
                              double placeLength, double placeWidth);
// The message naming the recut shapes, then the lines `outgrown` gives for the
// shapes whose cut outgrows their place: where a curve is cut otherwise than
// the file was saved with, under the heading that says so; else, as no other
// version's cut is then to blame, under `outgrownHeading`. Empty when there is
// nothing to name.
std::string CurveRecutText(const std::vector<TCurveRecut>& recut,
                           const std::vector<std::string>& outgrown,
                           const std::string& outgrownHeading);

}  // namespace vetrix
