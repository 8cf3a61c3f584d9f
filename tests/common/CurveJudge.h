#pragma once
// An independent judge of free curves typed through points: the glass the
// points describe is known by its own formula (a circle, an ellipse, an arch of
// a circle, a sine wave), and the run the program cuts is measured against it
// both ways (every point of the run near the glass, every point of the glass
// near the run). Whether a closed run is one simple ring is asked of shapely
// (Debian's python3-shapely), many rings in one call.
#include <string>
#include <utility>
#include <vector>

namespace vetrix::test {

using XY = std::pair<double, double>;

// The glass's edge the typed points lie on.
struct DescribedCurve {
  enum Kind { Circle, Ellipse, Sine } kind = Circle;
  double cx = 0, cy = 0;  // centre (circle, ellipse)
  double a = 0, b = 0;    // radius (a) or semi-axes along x and y
  // Sine: y = cy + a * sin(2 pi x / b) for x from x0 to x1.
  double x0 = 0, x1 = 0;
  // Only for a circle: the part of it between these angles (radians), counter-
  // clockwise from `from`; both 0: the whole circle.
  double from = 0, to = 0;
};

// The distance of a point from the curve.
double DistanceToCurve(const DescribedCurve& c, XY p);
// Points along the curve (its part for an arc), `count` of them.
std::vector<XY> CurveSamples(const DescribedCurve& c, int count);
// The larger of the two one-way distances: the farthest run point from the
// curve and the farthest sample of the curve from the run's points.
double CurveRunDistance(const DescribedCurve& c, const std::vector<XY>& run);

// For each closed ring (its last point joined back to its first): "" when it
// is one simple ring without crossings (shapely's is_valid of the polygon it
// bounds), otherwise shapely's reason. One python run for all rings.
std::vector<std::string> ShapelyRingFaults(const std::vector<std::vector<XY>>& rings);

// What the python script prints when run with the arguments (each quoted).
std::string RunPython(const std::string& script, const std::vector<std::string>& args);

// How far a run lies from the first SPLINE of a DXF file as ezdxf evaluates it
// (Debian's python3-ezdxf): the larger of the farthest run point from the
// curve and the farthest point of the curve from the run. The curve must go
// on in x (the run is matched to it along x). Negative when ezdxf fails.
// One python run judges every (file, run) pair, each file's curve evaluated once.
std::vector<double> DxfSplineRunDistances(
    const std::vector<std::pair<std::string, std::vector<XY>>>& runs);

}  // namespace vetrix::test
