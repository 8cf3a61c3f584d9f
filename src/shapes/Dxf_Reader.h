#pragma once
// Reading a DXF drawing into an entity outline: LINE, CIRCLE, ARC, ELLIPSE,
// LWPOLYLINE, POLYLINE (with its VERTEX entities), SPLINE and INSERT (the
// block's entities placed, scaled and turned). A file is text (lines ending in
// any mix of CR and LF; UTF-8 from version AC1021 on, the drawing's code page
// before, \U+XXXX escapes in both) or binary; it is scanned as pairs of a
// group-code line and a value line; an entity starts at the value of a group
// code 0 and ends before the next group code 0. Group codes are compared as
// numbers, whatever their padding. Block definitions are geometry only where
// an INSERT places them; entities in paper space and on layers that are off or
// frozen are not read. Numbers are bounded as they are read and entities
// counted, so that no drawing overflows a conversion or the memory. Entities on
// layer Defpoints, which CAD programs never plot, are not read either; inside
// a block, what lies on layer 0 shows as the INSERT's layer does. Coordinates
// come out in millimetres when the drawing names its unit ($INSUNITS).
#include <string>
#include <utility>
#include <vector>

#include "platform/SaveMemo.h"
#include "shapes/Brimlight_Shape.h"

namespace vetrix {

// What a reading left out or changed, for the operator to read before the
// drawing goes into the order.
struct TDxfReport {
  std::vector<std::pair<std::string, int>> Skipped;  // entity kinds not read, with counts
  std::vector<std::pair<std::string, int>> Hidden;  // entities left out by layer (off or frozen)
  std::vector<std::pair<std::string, int>> Unplotted;  // entities left out on a layer never plotted
  int PaperSpace = 0;      // entities in paper space (title frames, notes), not cut geometry
  int OffPlane = 0;        // entities whose extrusion leaves the drawing plane
  int MissingBlocks = 0;   // INSERTs of undefined blocks, nested too deep or beyond the entity bound
  int BadVertexCounts = 0; // polylines whose vertex count differs from the vertices read
  int Duplicates = 0;      // closed elements drawn again in the same place, read once
  int ZeroSize = 0;        // circles, arcs and ellipses of no size (a block scaled by 0)
  int Invisible = 0;       // entities drawn invisible (60 = 1), not read
  int TinyCircles = 0;     // circles below the join distance in radius, read as holes
  // Curves given by control points whose knots do not fit their degree and
  // control points (their count, or knots running backwards): the file is
  // broken, and the drawing is refused rather than the curve guessed.
  int BrokenSplines = 0;
  // Curves given by control points with weights that are not one for each
  // control point, or not all above zero: refused as broken, as above.
  int BrokenWeights = 0;
  std::vector<std::pair<std::string, int>> BlockUnits;  // blocks placed whose unit ($INSUNITS code) is not the drawing's
  int OpenContours = 0;    // contours whose ends do not meet (counted after reading)
  int OuterOutlines = 0;   // outlines inside no other, named when more than one (set by the import)
  int TouchingHoles = 0;   // holes touching an outline (set by the import)
  int Islands = 0;         // outlines inside a hole (set by the import)
  int Stubs = 0;           // lines running past the corner they meet another at (set by the import)
  int Overruns = 0;        // line ends drawn past their corner, cut back to it
  int Units = 0;           // $INSUNITS of the drawing (0: none given)
  double UnitFactor = 1;   // millimetres per drawing unit (1: none given or millimetres)
  bool AsMillimetres = false;  // the operator had the numbers read as millimetres
  // Ids of each polyline's sides (lines and bulge arcs, placed blocks' too), in
  // the order drawn: the only elements known to follow each other where the
  // outline passes one point twice.
  std::vector<std::vector<int>> PolylineSides;

  // Counts one entity of a kind that was not read.
  void Skip(const std::string& kind);
  // Counts one entity left out because its layer is off or frozen.
  void Hide(const std::string& layer);
  // Counts one entity left out because its layer is never plotted.
  void NotPlotted(const std::string& layer);
};

// The operator's text of a report; "" when nothing was left out or converted.
std::string DxfReport_Message(const TDxfReport& report);
// The unit the drawing declares and what reading made of it; "" for millimetres
// or no unit.
std::string DxfReport_UnitNote(const TDxfReport& report);

// Reads the file named by the shape's SourceFile into the line buffer and the
// shape's entity arrays, polylines turned into lines and arcs. False when the
// file cannot be read (nothing is added then), or, with the message in `error`,
// when the drawing is no drawing, beyond the bounds of BrimlightShape_CheckBounds
// (the unit it declares named) or broken (a curve whose knots do not fit). With `asMillimetres` the numbers are taken as
// millimetres whatever unit the drawing declares (the operator's answer for a
// drawing whose declared unit makes the glass impossibly large).
bool BrimlightShape_ReadDxf(TBrimlight_Shape& s, TSaveMemo& memo, std::string* error = nullptr,
                            TDxfReport* report = nullptr, bool asMillimetres = false);
// Loads the drawing file into the line buffer as text lines (a binary drawing
// turned into them, the text decoded by the drawing's version and code page).
// False when the file cannot be read, or, with the message in `error`, when it
// is no drawing.
bool BrimlightShape_LoadDxf(TSaveMemo& memo, const std::string& path, std::string* error = nullptr);
// Reads the entities of DXF text already in the line buffer.
void BrimlightShape_ReadDxfLines(TBrimlight_Shape& s, const TSaveMemo& memo,
                                 TDxfReport* report = nullptr, bool asMillimetres = false);

// Entity readers: `position` is the line holding the entity's name; each reads its
// entity (LINE, CIRCLE and ARC also further coordinate groups that follow directly),
// adds it and leaves `position` on the last line it consumed, never past the group
// code 0 of the next entity (POLYLINE: of the entity after its SEQEND). True when
// something was added.
bool BrimlightShape_ReadDxfLine(TBrimlight_Shape& s, const TSaveMemo& memo, int& position);
bool BrimlightShape_ReadDxfCircle(TBrimlight_Shape& s, const TSaveMemo& memo, int& position);
bool BrimlightShape_ReadDxfArc(TBrimlight_Shape& s, const TSaveMemo& memo, int& position);
bool BrimlightShape_ReadDxfEllipse(TBrimlight_Shape& s, const TSaveMemo& memo, int& position);
bool BrimlightShape_ReadDxfPolyline(TBrimlight_Shape& s, const TSaveMemo& memo, int& position,
                                    TDxfReport* report = nullptr);
bool BrimlightShape_ReadDxfPolyline2d(TBrimlight_Shape& s, const TSaveMemo& memo, int& position);
// A SPLINE of control points alone whose knots do not fit sets `brokenKnots`
// (the curve is read on clamped uniform knots, for the bounds to judge; the
// drawing is refused by BrimlightShape_ReadDxf). `unitMm`: millimetres of a
// drawing unit, for following the curve within the joining tolerance. A curve
// of control points whose weights are not one for each control point, or not
// all above zero, sets `brokenWeights`: it has no curve to cut either.
bool BrimlightShape_ReadDxfSpline(TBrimlight_Shape& s, const TSaveMemo& memo, int& position,
                                  bool* brokenKnots = nullptr, double unitMm = 1,
                                  bool* brokenWeights = nullptr);

// Replaces every polyline by its lines and bulge arcs (closing element included)
// and empties Polylines. `inOrder` gets, for each polyline, the ids of its sides
// in the order drawn.
void BrimlightShape_PolylinesToLines(TBrimlight_Shape& s,
                                     std::vector<std::vector<int>>* inOrder = nullptr);

// Control points and knots of the cubic B-spline through the fit points (x and
// y), parameters by chord length, with the end tangents given (their directions;
// nullptr: estimated from the first and last five points). False when the points
// make no curve.
bool Spline_Interpolate(const std::vector<TPoint_Record>& fit, const TXY* startTangent,
                        const TXY* endTangent, std::vector<TPoint_Record>& control,
                        std::vector<double>& knots);
// The same with the derivatives at the two ends given, by the curve's parameter
// (0 to 1, by chord length).
bool Spline_InterpolateWithDerivatives(const std::vector<TPoint_Record>& fit,
                                       const TXY& startDerivative, const TXY& endDerivative,
                                       std::vector<TPoint_Record>& control,
                                       std::vector<double>& knots);

// Points of the B-spline of degree `degree` with these control points, knots and
// weights (empty: all 1), from the first to the last parameter of its range;
// `maxPoints` points at most spread over its spans, then points added where the
// curve bends away from the line between two of them, up to `refineTo` points
// in all. Empty when the data do not make a curve. `parameters` gets the
// curve's parameter at each point.
std::vector<TPoint_Record> Spline_Evaluate(const std::vector<TPoint_Record>& control,
                                           const std::vector<double>& knots,
                                           const std::vector<double>& weights, int degree,
                                           int maxPoints, int refineTo = 0,
                                           std::vector<double>* parameters = nullptr);

}  // namespace vetrix
