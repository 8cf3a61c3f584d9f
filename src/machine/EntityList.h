#pragma once
// The entity-list program (.NC): the used sheets of a solution in one file as
// numbered lists of geometric entities. Per sheet a sheet line, the straight
// cuts as LINE entities and the outline of each special shape as LINE, CIRCLE,
// ARC, ELLIPSE and SPLINE entities in cut order, each group between remark
// lines; the table plans its own moves, so no feeds, pressures or travels.
#include <string>
#include <vector>

#include "machine/PathProgram.h"

namespace vetrix {

// The entity lines "*<n>*<entity>*<field>*...*": lengths and coordinates
// rounded to hundredths ("0.00"), angles to thousandths ("0.000").
std::string NcTextRemark(int n, const std::string& text);
std::string NcTextLine(int n, double x1, double y1, double x2, double y2);
std::string NcTextCircle(int n, double cx, double cy, double radius);
std::string NcTextArc(int n, double cx, double cy, double radius, double startDeg, double endDeg);
std::string NcTextEllipse(int n, double cx, double cy, double majorAxis, double minorAxis,
                          double startDeg, double endDeg, double rotationDeg);
std::string NcTextSpline(int n, const std::vector<TPoint_Record>& points);

// Appends the lines of one sheet: its sheet line, then entity lines numbered
// from 1. Contour points off the sheet set job.Flags.SheetGuardError.
void Bigpeice_WriteNcSheet(const TBigpeice& sheet, TMachineJob& job, TextSink& out);

}  // namespace vetrix
