#pragma once
// The CATCH programs: one file without extension per used sheet, in two forms.
// The first cuts the straight cuts and the outlines of the special shapes, with
// a knife direction word (C) on moves and arcs and a feed word (F) on cuts and
// arcs; the second cuts the straight cuts only, those along X first and then
// those along Y, with knife and delay lines and no direction words.
#include <memory>
#include <string>

#include "machine/PathProgram.h"

namespace vetrix {

// The words of the first form.
std::unique_ptr<TPathWords> MakeCatchWords(const TMachineSettings& machine);
// The second form's program of one sheet. Points off the sheet set
// job.Flags.SheetGuardError.
void Bigpeice_WriteCatchVariantSheet(const TBigpeice& sheet, TMachineJob& job, TextSink& out);

// The line builders. X, Y, I and J with three decimals; C, and the F of the
// straight cuts, rounded to hundredths and written with three decimals; the F
// of an arc a whole number. Every part but the last of an arc ends in a blank.
std::string CatchMove(double x, double y, double c);
std::string CatchCut(double x, double y, double f);
std::string CatchCutAngle(double x, double y, double c, double f);
// I and J are the centre (sheet coordinates). C is first brought next to the
// reference, on the side the arc turns to ("G2": not above it, else not below).
std::string CatchArc(const std::string& word, double i, double j, double x, double y,
                     double reference, double c, double f);
std::string CatchVariantMove(double x, double y);
// The angle plus 180 as often as it lies below the reference (by more than
// rounding noise).
double AngleNotBelow(double angle, double reference);

// "<stem><n>": no extension (A121, A122 ...).
std::string CatchFileName(const std::string& stem, int n);

}  // namespace vetrix
