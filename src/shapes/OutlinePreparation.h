#pragma once
// Preparation of outlines for cutting: collinear lines merged, entities
// renumbered, every element chained into cut sequences for the upright and the
// turned piece (cut order, direction, break flags), and lines on the material
// rectangle's edges marked not to be cut. Machine writers then place the outline
// per laid-out piece and mark lines on the sheet's straight cuts.
#include "shapes/MachineSettings.h"
#include "shapes/Brimlight_Shape.h"
#include "shapes/SegmentMerge.h"

namespace vetrix {

// Ends of an element in the current orientation.
struct TElementEnds {
  TXY Start{-1e18, -1e18}, End{-1e18, -1e18};
  double StartDirection = -1e18, EndDirection = -1e18;
};

// Prepares the outlines at indexes 0 .. highIndex. The machine settings are only
// read: the circle cut-in angle in force is worked out where it is used.
void BrimlightShapes_PrepareOutput(TSpecialShapes& shapes, int highIndex,
                                   const TMachineSettings& machine);
void BrimlightShape_PrepareContours(TBrimlight_Shape& s, const TMachineSettings& machine);
void BrimlightShape_RenumberEntities(TBrimlight_Shape& s);
void BrimlightShape_ClearSkipFlags(TBrimlight_Shape& s);
void BrimlightShape_SkipLinesOnMaterialEdges(TBrimlight_Shape& s);
// For each placed piece: lines on the sheet's straight cuts or edges are not cut.
// The marks of an earlier placement are dropped first (the material-edge marks stay).
void BrimlightShape_SkipLinesOnCuts(TBrimlight_Shape& s, const TSegmentList& segments);
void BrimlightShape_SkipLinesOnSegments(TBrimlight_Shape& s, const TSegmentList& segments);
void BrimlightShape_SkipLinesOnSheetEdges(TBrimlight_Shape& s);
// Draws every element on the shape's canvas.
void BrimlightShape_DrawOnCanvas(TBrimlight_Shape& s, const TMachineSettings& machine);

// Chaining.
void BrimlightShape_ChainContours(TBrimlight_Shape& s, const TMachineSettings& machine);
void BrimlightShape_PlaceAtOrigin(TBrimlight_Shape& s, const TMachineSettings& machine);
void BrimlightShape_BuildCutChain(TBrimlight_Shape& s, const TMachineSettings& machine);
void BrimlightShape_ClearCutOrder(TBrimlight_Shape& s);
void BrimlightShape_SetKindRanks(TBrimlight_Shape& s);
// The unchained element to cut next from (x, y) reached in `direction`; -1 when none.
int BrimlightShape_FindNextElement(const TBrimlight_Shape& s, int currentId, double x, double y,
                                   double direction, bool& forward,
                                   const TMachineSettings& machine);
void BrimlightShape_ChainElement(TBrimlight_Shape& s, int id, int position, bool forward,
                                 const TMachineSettings& machine);
void BrimlightShape_RefreshCutCopies(TBrimlight_Shape& s, int id, const TMachineSettings& machine);
void BrimlightShape_ChooseCutDirection(TBrimlight_Shape& s, const TMachineSettings& machine);
bool BrimlightShape_MostArcsReversed(TBrimlight_Shape& s, int orientation);
bool BrimlightShape_ArcReversed(TBrimlight_Shape& s, int orientation, int arcIndex);
void BrimlightShape_ToggleDirection(TBrimlight_Shape& s, int orientation,
                                    const TMachineSettings& machine);
void BrimlightShape_SetJointFlags(TBrimlight_Shape& s, const TMachineSettings& machine);
void BrimlightShape_SetJointFlag(TBrimlight_Shape& s, int position, bool value, int orientation);
// Ends in stored direction (by entity id) and in cut direction (by cut order).
TElementEnds BrimlightShape_ElementEndsByKey(const TBrimlight_Shape& s, int id);
TElementEnds BrimlightShape_ElementEnds(const TBrimlight_Shape& s, int position);

}  // namespace vetrix
