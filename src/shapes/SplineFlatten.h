#pragma once
// Free-curve flattening: the fit points of a curve become a dense point run by
// Akima's local cubic interpolation, each interval worked in the rotated frame
// in which the curve is a strictly increasing function of x; the run is cleaned
// for the machine in use and cut into line segments. Where that interpolation
// strays from the points (few points round a curve, noisy points), the run is
// a cubic spline through the points instead: periodic for a closed curve,
// natural for an open one, parametrised by chord length.
#include <array>
#include <vector>

#include "shapes/MachineSettings.h"
#include "shapes/Brimlight_Shape.h"

namespace vetrix {

// One row per interval of a point run.
struct TSpline_Coefficient {
  double Slope = 0;   // slope of the interval
  double C0 = 0;      // y at its start
  double C1 = 0;      // tangent at its start
  double C2 = 0, C3 = 0;
  double X = 0;       // x at its start
  double Y = 0;       // spare copy of y
  double AngleDeg = 0;  // inclination of the interval
};
using TSpline_Coefficient_Array = std::vector<TSpline_Coefficient>;

using TPointRun = std::vector<TPoint_Record>;

// Places and flattens free curve i for both orientations (every placed and cut field).
void BrimlightShape_PlaceSpline(TBrimlight_Shape& s, int index, const TMachineSettings& machine);
// The flattened run of the points with the given step along the rotated x axis;
// the step grows for a long curve so that the run stays under kMaxFlatPoints.
void Spline_Flatten(const TPointRun& points, TPointRun& run, double step);

// Where the run strays from the straight line between two of the typed points,
// a and the point after it, by more than half that line's length (farther than
// a half circle over it would bulge): the index of a, or -1 when the run keeps
// near its points everywhere. Each stretch of the run begins with its typed
// point itself; a stretch the run leaves out is passed over.
int Spline_StrayStretch(const TPointRun& points, const TPointRun& run);
// True when two segments of the run that do not follow each other cross or
// come within 0.005 of each other (a loop, or the run doubling back over
// itself); steps shorter than that are passed over.
bool Spline_RunCrossesItself(const TPointRun& run);
// The run of the cubic spline through the points (chord-length parameters;
// periodic when the last point closes the curve on its first, natural
// otherwise), each interval sampled at about `step` along it and beginning on
// its typed point, the last point typed ending it. Empty for fewer than three
// points or two equal points in a row.
TPointRun Spline_SmoothRun(const TPointRun& points, double step);
// How far, as a share of the line between two typed points, the local run of
// a closed curve may lie from the spline through the same points and still be
// cut as it is (an open curve's within kEarlierNearShare). The spline through
// six or more points spread evenly round a circle keeps within 0.41 % of the
// radius of it; a local run kept within this of the spline then keeps within
// 0.81 % (a stretch of six points is the radius). Farther off the local run
// bulges where the points do not (six even points round a circle: 8 % of the
// radius beyond it).
constexpr double kNearShare = 0.004;
// The share of a stretch the local run is kept within under
// kSplineRuleNearTenth, and an open curve's under kSplineRuleNear.
constexpr double kEarlierNearShare = 0.1;
// Where the run lies farther than `share` of a stretch from the smooth run
// along the same stretch: the index of the stretch's first point, or -1. Each
// stretch of either run begins with its typed point itself.
int Spline_FarStretch(const TPointRun& points, const TPointRun& run, const TPointRun& smooth,
                      double share = kNearShare);
// The local run of `points` as the flattening made it, kept where it stays
// near its points (within half a stretch of the line between them, within
// `share` of a stretch of the spline through them) and does not cross or
// double back over itself; otherwise the spline's run, sampled at `step`.
// The share the program keeps by: kNearShare for a closed curve,
// kEarlierNearShare for an open one.
constexpr double kShareByClosing = -1;
void Spline_KeepOrSmooth(const TPointRun& points, TPointRun& run, double step,
                         double share = kShareByClosing);
// The local run of the points alone, before any choice (see Spline_Flatten).
void Spline_LocalRun(const TPointRun& points, TPointRun& run, double step);
// The run the points are cut along under `rule`.
void Spline_FlattenByRule(const TPointRun& points, TPointRun& run, double step, int rule);
// The larger of the two one-way distances between two runs (each point of
// one to the segments of the other): how far the outline cut along one lies
// from the outline cut along the other.
double Spline_RunDistance(const TPointRun& a, const TPointRun& b);
// The flattening step of the machine: finer for the machines that cut short
// steps.
double Spline_MachineStep(const TMachineSettings& machine);

// Steps of the flattening.
double Spline_BestRotation(const TPointRun& p, const TPoint_Record& c);
TPointRun Spline_MonotonicRun(const TPointRun& p, int i, double theta);
int Spline_RunIndex(const TPointRun& r, const TPoint_Record& point);
TSpline_Coefficient_Array Spline_Coefficients(const TPointRun& r);
TPointRun Spline_SampleInterval(const TPointRun& r, int f, double step);
TPointRun Spline_EndPoint(const TPointRun& r);
void Spline_RotatePoint(double& x, double& y, double cx, double cy, double theta);
void Spline_RotateRun(TPointRun& run, double cx, double cy, double theta);
void Spline_AppendRun(TPointRun& out, const TPointRun& run);
bool Spline_IsIncreasing(const TPointRun& r);
double Spline_RunExtent(const TPointRun& r);
int Spline_PointIndex(const TPointRun& p, const TPoint_Record& c);
// Each point (x, y) becomes (MaterialWidth - y, x).
void Spline_TurnRun(const TBrimlight_Shape& s, const TPointRun& run, TPointRun& out);
// A copy of the run, in order or reversed.
void Spline_CopyRun(const TPointRun& run, bool inOrder, TPointRun& out);

// Clean-up and segments. The run is cleaned in place.
void Polyline_ToLineArray(TPoint_Array_Record& run, TLine_Array_Record& out,
                          const TMachineSettings& machine);
void Polyline_DropClosePoints(TPointRun& run, double minDistance);
void Polyline_DropCollinearPoints(TPointRun& run);

}  // namespace vetrix
