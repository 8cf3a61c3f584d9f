#pragma once
// The entity outline of a special shape: a header describing the piece (kind,
// customer, quantity, break-off edges, material rectangle, placement on a sheet)
// and seven arrays of drawing entities in the outline's own millimetres.
//
// Every prepared entity keeps its cut data and placed coordinates twice, index
// kUpright and kTurned; readers take the set named by the outline's Turned flag.
// A shape point (x, y) lies in the material rectangle at (u, v) =
// (ShiftX + BreakLeft + x, ShiftY + BreakBottom + y), on the sheet at
// (PosX + u, PosY + v) upright and at (PosX + MaterialWidth - v, PosY + u) turned.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "shapes/MachineSettings.h"
#include "platform/Canvas.h"

namespace vetrix {

inline constexpr int kUpright = 0;
inline constexpr int kTurned = 1;

// A plain pair of coordinates used by the placed and cut fields.
struct TXY {
  double X = 0, Y = 0;
  friend bool operator==(const TXY&, const TXY&) = default;
};

// Upright and turned value of one placed or cut field.
template <class T>
using TPair = std::array<T, 2>;

// A point entity (also the vertices and point runs).
struct TPoint_Record {
  int Id = 0;
  double X = 0, Y = 0, Z = 0;
};

// A list of points; the readers leave Count at 0 and the vector's size counts.
struct TPoint_Array_Record {
  int Count = 0;
  std::vector<TPoint_Record> Points;
};

// Start and end of a line on the sheet or in cutting direction.
struct TLineCoords {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

// A straight line.
struct TLine_Record {
  int Id = 0;                        // entity number, unique in its shape
  TPoint_Record StartPoint;          // stored start (x, y rounded to 0.001 when added)
  TPoint_Record EndPoint;            // stored end
  bool Skip = false;                 // not cut (lies on a sheet cut or material edge)
  TPair<TLineCoords> Placed{};       // start and end on the sheet, upright / turned
  TPair<bool> Break{};               // a contour ends after this element
  TPair<int> CutOrder{};             // position in the cutting order from 1; 0 = not chained
  int Rank = 0;                      // tie-break rank of the chaining
  TPair<double> Direction{};         // direction of the placed line in degrees
  TPair<bool> Forward{};             // cut from start to end
  TPair<TLineCoords> CutPoints{};    // local start and end in cutting direction
  TPair<TLineCoords> SheetCutPoints{};  // the same with the placement added
  bool OnMaterialEdge = false;       // lies on its material rectangle's edge (set by the preparation)
};

struct TLine_Array_Record {
  int Count = 0;
  std::vector<TLine_Record> Lines;
};

// A full circle.
struct TCircle_Record {
  int Id = 0;
  int Rank = 0;
  double Radius = 0, Diameter = 0;
  TPoint_Record Centre;              // only X, Y, Z used
  bool Skip = false;
  TPair<bool> Break{};
  TPair<int> CutOrder{};
  TPair<bool> Forward{};
  double StartRad = 0, EndRad = 0, SweepRad = 0, AbsSweepRad = 0;  // cut start, end, sweep
  double StartDeg = 0, EndDeg = 0, SweepDeg = 0, AbsSweepDeg = 0;  // the same in degrees
  TPair<TXY> PlacedCentre{};         // centre on the sheet
  TPair<TXY> PlacedStart{};          // cut start on the sheet
  TPair<TXY> PlacedEnd{};            // cut end (equal to the start)
  double StartTangent = 0;           // tangent direction at the cut start, degrees
  double StartTangentCopy = 0;       // the same, used as end direction
};

// A circular arc, counter-clockwise from start to end as stored.
struct TCircle_Arc_Record {
  int Id = 0;
  int Rank = 0;
  double Radius = 0, Diameter = 0;
  TPoint_Record Centre;
  double StartRad = 0, EndRad = 0, SweepRad = 0, AbsSweepRad = 0;
  double StartDeg = 0, EndDeg = 0, SweepDeg = 0, AbsSweepDeg = 0;
  bool Clockwise = false;            // EndDeg not above StartDeg; reset from the cut sweep by chaining
  bool Skip = false;
  TPair<TXY> PlacedCentre{};
  TPair<TXY> PlacedStart{}, PlacedEnd{}, PlacedMiddle{};
  TPair<double> StartTangent{}, EndTangent{};      // degrees at the placed start and end
  TPair<double> PlacedStartRad{}, PlacedEndRad{}, PlacedSweepRad{};
  TPair<double> PlacedStartDeg{}, PlacedEndDeg{}, PlacedSweepDeg{};
  TPair<bool> Break{};
  TPair<int> CutOrder{};
  TPair<TXY> CutCentre{};                           // centre of the cut copy (local)
  TPair<double> CutStartTangent{}, CutEndTangent{};
  TPair<bool> Forward{};
  TPair<TXY> CutStart{}, CutEnd{};                  // cut copy, local
  TPair<TXY> SheetCutStart{}, SheetCutEnd{};        // cut copy placed on the sheet
  TPair<double> CutStartRad{}, CutEndRad{}, CutSweepRad{};
  TPair<double> CutStartDeg{}, CutEndDeg{}, CutSweepDeg{};
};

struct TCircle_Arc_Array_Record {
  int Count = 0;
  std::vector<TCircle_Arc_Record> Arcs;
};

// A full or partial ellipse.
struct TEllipse_Record {
  int Id = 0;
  int Rank = 0;
  TPoint_Record Centre;
  TPoint_Record MajorEnd;            // end of the major axis relative to the centre
  double MajorAxis = 0, MinorAxis = 0;  // full axis lengths
  double AxisRatio = 0;              // minor / major
  double StartRad = 0, EndRad = 0, RotationRad = 0, SweepRad = 0, AbsSweepRad = 0;
  double StartDeg = 0, EndDeg = 0, RotationDeg = 0, SweepDeg = 0, AbsSweepDeg = 0;
  bool FullTurn = false;             // the sweep is a whole turn
  bool AxisAligned = false;          // not rotated
  bool Clockwise = false;
  bool Skip = false;
  // Prepared placement.
  TPair<TXY> PlacedCentre{}, PlacedStart{}, PlacedEnd{};
  TPair<double> StartTangent{}, EndTangent{};
  TPair<double> PlacedRotationDeg{}, PlacedStartDeg{}, PlacedEndDeg{}, PlacedSweepDeg{};
  TPair<double> PlacedRotationRad{}, PlacedStartRad{}, PlacedEndRad{}, PlacedSweepRad{};
  // Flattened cut path, upright / turned.
  TPair<TPoint_Array_Record> FlatPoints{};
  TPair<TLine_Array_Record> FlatLines{};
  TPair<TCircle_Arc_Array_Record> FlatArcs{};
  TPair<bool> Break{};
  TPair<int> CutOrder{};
  // Prepared cut copy (local) and its placed form.
  TPair<TXY> CutCentre{}, CutStart{}, CutEnd{};
  TPair<double> CutStartTangent{}, CutEndTangent{};
  TPair<double> CutStartDeg{}, CutEndDeg{}, CutSweepDeg{}, CutRotationDeg{};
  TPair<double> CutStartRad{}, CutEndRad{}, CutSweepRad{}, CutRotationRad{};
  TPair<TXY> SheetCutCentre{}, SheetCutStart{}, SheetCutEnd{};
  TPair<bool> Forward{};
  // Four-centre arc approximation on the sheet: four centres, then four junctions.
  TPair<std::array<TXY, 8>> ArcApproximation{};
};

// A light-weight polyline as read from a drawing (turned into lines after reading).
struct TLWPOLYLINE_Record {
  int Id = 0;
  int CutOrder = 0;
  int Rank = 0;
  int VertexCount = 0;               // as read from the file
  std::vector<TPoint_Record> Vertices;
  std::vector<double> Bulges;        // per vertex: tan(sweep / 4) of the arc to the next vertex
                                     // (positive counter-clockwise, 0 a straight line); may be short
  bool Closed = false;
  bool Skip = false;
};

// A free curve through its fit points.
// The rules by which the run of a free curve has been chosen, as a work sheet
// or result file records it with the curve. A file without the record was
// written under the first two (the local run always; the local run within a
// tenth of a stretch of the spline, kEarlierNearShare), which cannot be told
// apart.
enum TSplineCutRule : int {
  kSplineRuleLocal = 0,      // the local run, whatever it does
  kSplineRuleNearTenth = 1,  // the local run within a tenth of a stretch, else the spline
  kSplineRuleNear = 2,       // a closed curve's local run within kNearShare, else the spline
};
constexpr int kSplineCutRule = kSplineRuleNear;  // the rule curves are cut by now

struct TSpline_Record {
  int Id = 0;
  int Rank = 0;
  int ControlPointCount = 0, FitPointCount = 0;  // as read; not otherwise used
  TPoint_Array_Record ControlPoints;  // kept and copied only
  TPoint_Array_Record FitPoints;      // define the curve
  bool Skip = false;
  TPair<TPoint_Array_Record> PlacedFitPoints{};  // fit points on the sheet
  TPair<TPoint_Array_Record> FlatRun{};          // flattened run on the sheet
  TPair<TXY> FlatRunFirst{}, FlatRunLast{};
  TPair<double> FlatRunStartDirection{}, FlatRunEndDirection{};
  TPair<bool> Break{};
  TPair<int> CutOrder{};
  TPair<TXY> CutRunFirst{}, CutRunLast{};
  TPair<double> CutSegmentStartDirection{}, CutSegmentEndDirection{};
  TPair<TPoint_Array_Record> CutFitPoints{};     // PlacedFitPoints in cutting direction
  TPair<TPoint_Array_Record> CutRun{};           // FlatRun in cutting direction
  TPair<TLine_Array_Record> CutSegments{};       // one line per pair of CutRun points
  TPair<bool> Forward{};
  // The rule the saved cut of the curve was chosen by: what a file records
  // (kSplineRuleLocal for a file without the record), the rule of the
  // program for a curve made or re-cut here.
  int CutRule = kSplineCutRule;
  // The box of the run the curve is cut along, with the fit points and step
  // it was worked out for (worked out again when either changes).
  struct TRunBox {
    std::vector<TPoint_Record> Fit;
    double Step = -1;
    double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
  } RunBox;
};

class TBrimlight_Shape {
 public:
  int Id = 0;                  // number in SpecialShapes and of the order row
  int OutputNo = 0;            // ordinal among the shapes written for the current sheet
  int ProgramLineNo = -1;      // running block number of the machine program
  std::string SourceFile;      // drawing file the outline was read from
  std::string KindName;        // kind name shown in lists and labels
  std::string CustomerName;    // customer of the piece
  std::string ExtraText;       // further text, saved and loaded only
  int Quantity = 1;            // number of pieces
  bool Turned = false;         // the piece lies turned by 90 degrees on its sheet
  double Grinding = 0;         // grinding allowance
  double BreakLeft = 0, BreakBottom = 0, BreakRight = 0, BreakTop = 0;  // break-off edges
  double PosX = 0, PosAux1 = 0, PosAux2 = 0, PosY = 0;  // placement corner; two carried values
  std::array<double, 6> Reserved{};  // zero; saved and loaded
  double Scale = 1.0;          // drawing scale
  double ShiftX = 0, ShiftY = 0;  // shift of the outline inside its material rectangle
  double MaterialLength = 0, MaterialWidth = 0;  // outline extent plus break-off edges
  // How much larger the glass is than the size its file holds, by length and
  // width, where the file was saved when a free curve's glass was the box of
  // its typed points (set by the reader; the run bulging past them).
  TXY GrownOnOpening{};
  double MaterialArea = 0;     // square metres
  double OutlineLength = 0, OutlineWidth = 0;  // extent of the outline
  double OutlineArea = 0;      // square metres
  double MinX = 0, MaxX = 0, MaxY = 0, MinY = 0;  // bounding box of all entities
  TCanvas* Canvas = nullptr;   // drawing surface, not owned
  double SheetLength = 0, SheetWidth = 0;  // size of the sheet being written
  std::array<int, 2> ReservedInts{};       // zero; copied only
  std::array<double, 4> ReservedReals{};   // zero; copied only
  double DrawOffsetX = 0, DrawOffsetY = 0;  // where the outline's origin lies when drawn
  int DatNo = 0;               // number of the last .Dat file written

  std::vector<TPoint_Record> Points;
  std::vector<TLine_Record> Lines;
  std::vector<TCircle_Record> Circles;
  std::vector<TCircle_Arc_Record> Arcs;
  std::vector<TEllipse_Record> Ellipses;
  std::vector<TLWPOLYLINE_Record> Polylines;
  std::vector<TSpline_Record> Splines;
  int NextEntityId = 0;        // last entity id handed out

  // Index of the current orientation: kTurned when Turned, else kUpright.
  int Orientation() const { return Turned ? kTurned : kUpright; }
};

// Gives an outline back the placement and drawing scale it had when the block
// that laid it on a cell (to draw it, or to write it into a machine program)
// ends: that placement belongs to the sheet being drawn or written, not to the
// order, and the result file saved later must not depend on it.
class TShapePlacementKeeper {
 public:
  explicit TShapePlacementKeeper(TBrimlight_Shape& s)
      : s_(s), turned_(s.Turned), x_(s.PosX), y_(s.PosY), scale_(s.Scale),
        offsetX_(s.DrawOffsetX), offsetY_(s.DrawOffsetY) {}
  TShapePlacementKeeper(const TShapePlacementKeeper&) = delete;
  TShapePlacementKeeper& operator=(const TShapePlacementKeeper&) = delete;
  ~TShapePlacementKeeper() {
    s_.Turned = turned_;
    s_.PosX = x_;
    s_.PosY = y_;
    s_.Scale = scale_;
    s_.DrawOffsetX = offsetX_;
    s_.DrawOffsetY = offsetY_;
  }

 private:
  TBrimlight_Shape& s_;
  bool turned_;
  double x_, y_, scale_, offsetX_, offsetY_;
};

// The job's special shapes, owned by the list.
using TSpecialShapes = std::vector<std::unique_ptr<TBrimlight_Shape>>;

// Rounds to 0.001, halves to even.
double RoundMilli(double v);

// Entity adds: each appends a copy with a new id (rules in the source).
void BrimlightShape_AddLine(TBrimlight_Shape& s, const TLine_Record& line);
void BrimlightShape_AddCircle(TBrimlight_Shape& s, const TCircle_Record& circle);
void BrimlightShape_AddArc(TBrimlight_Shape& s, const TCircle_Arc_Record& arc);
void BrimlightShape_AddEllipse(TBrimlight_Shape& s, const TEllipse_Record& ellipse);
void BrimlightShape_AddPolyline(TBrimlight_Shape& s, const TLWPOLYLINE_Record& polyline);
// The curve's point arrays are taken over.
void BrimlightShape_AddSpline(TBrimlight_Shape& s, TSpline_Record spline);

// The largest entity id over all seven arrays; 0 when empty.
int BrimlightShape_MaxEntityId(const TBrimlight_Shape& s);
// Index of the first entity of that kind with the id, or -1.
int BrimlightShape_CircleIndexById(const TBrimlight_Shape& s, int id);
int BrimlightShape_LineIndexById(const TBrimlight_Shape& s, int id);
int BrimlightShape_ArcIndexById(const TBrimlight_Shape& s, int id);
int BrimlightShape_SplineIndexById(const TBrimlight_Shape& s, int id);
int BrimlightShape_EllipseIndexById(const TBrimlight_Shape& s, int id);

// Bounding box of the entities, exactly (infinite when there are none).
struct TBrimlightExtent {
  double MinX, MaxX, MaxY, MinY;
};
TBrimlightExtent BrimlightShape_ExactExtent(TBrimlight_Shape& s, const TMachineSettings& machine);
// Bounding box of the entities into MinX .. MinY, rounded to 0.001 (infinite
// when there are none).
void BrimlightShape_Extents(TBrimlight_Shape& s, const TMachineSettings& machine);
// Moves the outline geometry by (dx, dy).
void BrimlightShape_Translate(TBrimlight_Shape& s, double dx, double dy);
// Finishing step of every new or loaded outline: derived angles, origin at the
// lower-left corner (a placed outline stays where it is), outline and material
// sizes. The outline size it holds stands while its extent agrees with it to
// the rounding of the line ends; otherwise the exact extent is taken.
void BrimlightShape_Normalize(TBrimlight_Shape& s, const TMachineSettings& machine);
// Derived angle fields of every ellipse, then its placement.
void BrimlightShape_EllipseRecompute(TBrimlight_Shape& s, const TMachineSettings& machine);

// A copy with its entities added anew (circles, lines, arcs, ellipses, splines),
// normalised; nullptr for a nullptr source.
std::unique_ptr<TBrimlight_Shape> BrimlightShape_Clone(const TBrimlight_Shape* source,
                                                      const TMachineSettings& machine);
// Empties all entity arrays.
void BrimlightShape_ClearEntities(TBrimlight_Shape& s);

// Drawing on s.Canvas; an index outside its array draws nothing.
void BrimlightShape_ClearCanvas(TBrimlight_Shape& s);
void BrimlightShape_DrawLine(TBrimlight_Shape& s, int i, const TMachineSettings& machine);
void BrimlightShape_DrawCircle(TBrimlight_Shape& s, int i, const TMachineSettings& machine);
void BrimlightShape_DrawArc(TBrimlight_Shape& s, int i, const TMachineSettings& machine);
void BrimlightShape_DrawEllipseWhole(TBrimlight_Shape& s, int i, const TMachineSettings& machine);
void BrimlightShape_DrawEllipse(TBrimlight_Shape& s, int i, const TMachineSettings& machine);
void BrimlightShape_DrawPolyline(TBrimlight_Shape& s, int i);
void BrimlightShape_DrawSpline(TBrimlight_Shape& s, int i, const TMachineSettings& machine);

// The first shape with the id, or nullptr.
TBrimlight_Shape* FindBrimlightShape(const TSpecialShapes& shapes, int id);
// Frees every shape and empties the list.
void BrimlightShapes_FreeAll(TSpecialShapes& shapes);

}  // namespace vetrix
