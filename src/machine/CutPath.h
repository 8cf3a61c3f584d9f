#pragma once
// The cut path of one laid-out sheet: its straight knife strokes, built from the
// staged guillotine layout (trims, strips, blocks and their grids of pieces),
// with strokes on the sheet border dropped, collinear strokes joined, the order
// chosen so that the knife travels little, the ends kept a safety distance
// inside the sheet and the lifts marked; and the special-shape cells of the
// sheet in nearest-next order. Every per-sheet machine writer starts here.
#include <vector>

#include "optimiser/Big_Peice.h"
#include "shapes/MachineFormats.h"
#include "shapes/SegmentMerge.h"

namespace vetrix {

// One straight knife stroke in sheet millimetres (origin at the sheet corner,
// X along the sheet length, Y along its width): a segment node whose
// SegmentAngle is its inclination in degrees [0, 180) and whose SegmentFlag
// marks a lift after it (the next stroke does not continue it). The cut path
// shares the segment list operations of the outline merge.
using TCutSegment = TSegmentNode;
using TCutSegments = TSegmentList;

// A special-shape piece of the sheet: the block's piece record, its corner
// fields (all three sets) holding the cell, its size fields the cell's pitches.
using TShapeCells = std::vector<TPeice>;

// The machine settings the builder reads.
struct TCutPathSettings {
  int MachineType = kEditionBottero;  // machine format; the own file builds no shape cells
  bool TwoWayCutting = true;     // strokes may run either way
  double EdgeDistance = 0;       // knife-down distance from the border, mm; 0 or less: off
  int OffcutCorner = 0;          // corner of the offcuts: 0 top right, 1 top left,
                                 // 2 bottom left, 3 bottom right (the layout mirrored
                                 // the same way as the printed drawing)
};

struct TCutPath {
  TCutSegments Segments;   // the straight strokes in cutting order
  TShapeCells Shapes;      // the special-shape cells in nearest-next order
};

// The entry of every per-sheet writer.
TCutPath Bigpeice_PrepareCutPath(const TBigpeice& sheet, const TCutPathSettings& settings);

// Steps.
TCutSegments Bigpeice_CutSegments(const TBigpeice& sheet, const TCutPathSettings& settings);
TCutSegments Bigpeice_StripCuts(const TBigpeice& sheet);
TCutSegments Bigpeice_StripBoundaryCuts(const TBigpeice& sheet);
TCutSegments Bigpeice_LastStripEndCuts(const TBigpeice& sheet);
void Bigpeice_DropBorderSegments(const TBigpeice& sheet, TCutSegments& segments);
void Bigpeice_MergeAndOrderSegments(TCutSegments& segments, const TCutPathSettings& settings);
void Bigpeice_SetEdgeDistance(const TBigpeice& sheet, TCutSegments& segments, double edgeDistance);
TShapeCells Bigpeice_ShapePieces(const TBigpeice& sheet);
// The layout mirrored so that its offcuts lie at the corner the drawing shows
// them: across the sheet's length for corners 1 and 2, across its width for 2 and 3.
void Bigpeice_MirrorSegments(const TBigpeice& sheet, TCutSegments& segments, int offcutCorner);
void Bigpeice_MirrorCells(const TBigpeice& sheet, TShapeCells& cells, int offcutCorner);

// Horizontal strokes first, then vertical ones, each group one-way and in
// nearest-next order; oblique strokes are dropped; lifts are left as they are.
TCutSegments Bigpeice_SplitSegmentsByAxis(const TCutSegments& segments, bool twoWay);

// Nearest-next order from (0, 0); with `twoWay` a stroke may be taken from its end.
TCutSegments Segments_OrderNearest(const TCutSegments& segments, bool twoWay);
// Every stroke runs from its lower to its higher coordinate.
void Segments_OrientOneWay(TCutSegments& segments);
// Cells in nearest-next order of their lower left corners, from (x, y).
TShapeCells Pieces_OrderNearest(const TShapeCells& cells, double x, double y);

}  // namespace vetrix
