/*
 * Holds the row readers that turn grid cells into outline elements. Each reader visits rows 1 to
 * Rows, converts the cells with TextToFloat and passes over rows it cannot use. The line, arc and
 * elliptic-arc readers advance the caller's counter only for a row they accept, so numbers run
 * without gaps across grids. Arc and elliptic-arc rows are first shown to Grid_CheckAngles, and a
 * row with bad angles is then dropped by the reader's own test.
 */
#include "shapebuild/GridRows.h"

#include <cmath>
#include <string>

#include "platform/Convert.h"
#include "platform/Services.h"
#include "shapes/Geometry.h"
#include "shapes/ShapeBounds.h"

namespace vetrix {

namespace {
constexpr double kTol = 1e-4;

std::string Cell(const TGridRows& g, int col, int row) { return g.Form.Cell(g.Grid, col, row); }
}  // namespace

// Warns but never refuses; the readers drop bad rows themselves. For start 370 and end 10, both
// warnings show.
void Grid_CheckAngles(Services& services, double start, double end) {
  if (start < 0 || start > 360 || end < 0) services.MessageBox(kTitleAngleCheck, kMsgAngleInvalid);
  if (start - end > kTol) services.MessageBox(kTitleAngleCheck, kMsgAngleOrder);
}

void Grid_AddLines(const TGridRows& g, TBrimlight_Shape& o, int& counter) {
  for (int row = 1; row <= g.Rows; ++row) {
    // If any of the four cells is empty, v stays all zero, so the ends coincide and the row is
    // skipped at the next test without a message.
    double v[4] = {0, 0, 0, 0};
    bool filled = true;
    std::string text[4];
    for (int c = 0; c < 4; ++c) {
      text[c] = Cell(g, c + 1, row);
      filled = filled && !text[c].empty();
    }
    if (filled)
      for (int c = 0; c < 4; ++c) v[c] = TextToFloat(text[c]);
    if (std::fabs(v[0] - v[2]) <= kTol && std::fabs(v[1] - v[3]) <= kTol) continue;
    ++counter;
    TLine_Record l;
    l.Id = counter;
    l.StartPoint = {counter, v[0], v[1], 0};
    l.EndPoint = {counter, v[2], v[3], 0};
    BrimlightShape_AddLine(o, l);
  }
}

void Grid_AddArcs(const TGridRows& g, bool endTo360, Services& services, TBrimlight_Shape& o,
                  int& counter) {
  for (int row = 1; row <= g.Rows; ++row) {
    // Only the radius cell decides whether a row is read; other cells are converted as they stand.
    if (Cell(g, 3, row).empty()) continue;
    double v[5];
    for (int c = 0; c < 5; ++c) v[c] = TextToFloat(Cell(g, c + 1, row));
    const double r = v[2], a = v[3], b = v[4];
    // The radius has the bound of every builder's radius; a row beyond it is
    // named and not taken.
    if (r > 0) {
      if (const std::string fault = ShapeRadius_Check(r, "半径"); !fault.empty()) {
        services.MessageBox(kTitleRadiusCheck, "第" + std::to_string(row) + "行" + fault);
        continue;
      }
    }
    Grid_CheckAngles(services, a, b);
    // Start 350 and end 10 gives a sweep of -340 and is dropped. Start 300 and end 420 passes here
    // with a sweep of 120; with endTo360 it is dropped on the next line.
    if (r <= kTol || b - a <= kTol || a < 0 || a > 360 || b < 0) continue;
    if (endTo360 && b > 360) continue;
    ++counter;
    TCircle_Arc_Record arc;
    arc.Id = counter;
    arc.Radius = r;
    arc.Diameter = 2 * r;
    arc.Centre = {0, v[0], v[1], 0};
    arc.StartRad = DegToRad(a);
    arc.EndRad = DegToRad(b);
    // The sweep is positive here, so the absolute sweep equals it.
    arc.SweepRad = DegToRad(b - a);
    arc.AbsSweepRad = DegToRad(std::fabs(b - a));
    arc.StartDeg = a;
    arc.EndDeg = b;
    arc.SweepDeg = b - a;
    arc.AbsSweepDeg = std::fabs(b - a);
    BrimlightShape_AddArc(o, arc);
  }
}

void Grid_AddEllipseArcs(const TGridRows& g, Services& services, TBrimlight_Shape& o,
                         int& counter) {
  for (int row = 1; row <= g.Rows; ++row) {
    if (Cell(g, 3, row).empty() || Cell(g, 4, row).empty()) continue;
    double v[7];
    for (int c = 0; c < 7; ++c) v[c] = TextToFloat(Cell(g, c + 1, row));
    const double h = v[2], w = v[3], a = v[4], b = v[5], turn = v[6];
    Grid_CheckAngles(services, a, b);
    if (h <= kTol || w <= kTol || b - a <= kTol || a < 0 || a > 360 || b < 0) continue;
    ++counter;
    TEllipse_Record e;
    e.Id = counter;
    e.Centre = {0, v[0], v[1], 0};
    e.MajorEnd = {0, h, w, 0};
    e.MajorAxis = h;
    e.MinorAxis = w;
    // h exceeds 0.0001 here, so the ratio is finite; axes 200 and 100 give 0.5.
    e.AxisRatio = w / h;
    e.StartRad = DegToRad(a);
    e.EndRad = DegToRad(b);
    e.RotationRad = DegToRad(turn);
    e.StartDeg = a;
    e.EndDeg = b;
    e.RotationDeg = turn;
    // A full turn is start 0 and end 360, or any sweep within 0.0001 of 360.
    e.FullTurn = std::fabs(b - a - 360) < kTol;
    e.AxisAligned = std::fabs(turn) < kTol;
    BrimlightShape_AddEllipse(o, e);
  }
}

int Grid_AddCurves(const TGridRows& g, int curves, Services& services, TBrimlight_Shape& o) {
  int added = 0;
  for (int n = 1; n <= curves; ++n) {
    TSpline_Record curve;
    for (int row = 1; row <= g.Rows; ++row) {
      const std::string x = Cell(g, 2 * n - 1, row), y = Cell(g, 2 * n, row);
      if (x.empty() || y.empty()) continue;  // a gap does not end the curve
      curve.FitPoints.Points.push_back({0, TextToFloat(x), TextToFloat(y), 0});
    }
    const size_t points = curve.FitPoints.Points.size();
    // A curve with no points is passed over without a word.
    if (points >= 3) {
      BrimlightShape_AddSpline(o, std::move(curve));
      ++added;
    } else if (points > 0) {
      services.MessageBox(kTitleCurveCheck, kMsgCurvePoints);
    }
  }
  return added;
}

}  // namespace vetrix
