#pragma once
// The frame of the machine programs that describe a sheet as a knife path:
// the straight cuts of the sheet's cut path, then the outline of every special
// shape on it, element by element in cut order. The walk, the knife position,
// the directions and the sheet checks are the frame's; what a format writes
// for a travel, a cut, an arc or the begin of a shape is its table of words
// (TPathWords). The knife never cuts on from where it stands to an element
// that starts elsewhere: it travels there first.
#include <cmath>
#include <filesystem>
#include <string>

#include "machine/CutPath.h"
#include "machine/MachineOut.h"
#include "optimiser/Big_Peice.h"
#include "platform/Sink.h"
#include "shapes/Brimlight_Shape.h"
#include "shapes/MachineSettings.h"

namespace vetrix {

// What one export reads besides its sheets. The settings are the export's own
// copy: what an export sets for itself never reaches the saved settings.
struct TMachineJob {
  TMachineSettings Machine;        // machine settings in force for this export
  double EdgeDistance = 0;         // knife-down distance from the sheet border, mm
  int OffcutCorner = 0;            // corner of the offcuts, as in the printed drawing (0-3)
  TSpecialShapes* Shapes = nullptr;  // the job's special shapes (prepared for output)
  TMachineOutFlags Flags;          // what the export found wrong
  // Where the records of what exports wrote are kept (MachineExportRecordFolder
  // of the working folder). Empty: no record is kept and no earlier file is
  // removed; the files are still put in place whole.
  std::filesystem::path RecordFolder;
};

// The cut path settings of a job.
TCutPathSettings CutPathSettingsOf(const TMachineJob& job);

// One straight knife movement: from where the knife stands to (X, Y), in the
// direction Angle (degrees; the inclination for straight cuts, the running
// contour direction for shapes).
struct TPathMove {
  double FromX = 0, FromY = 0;
  double X = 0, Y = 0;
  double Angle = 0;
  bool First = false;      // the first straight cut of the sheet
  double LastAngle = 0;    // direction of the previous contour move (shape travels)
};

// An arc or a full circle of a shape outline.
struct TPathArc {
  double StartX = 0, StartY = 0;   // where the knife stands
  double CentreX = 0, CentreY = 0;
  double X = 0, Y = 0;             // end (the start again for a circle)
  double Radius = 0;
  double Sweep = 0;                // degrees, positive counter-clockwise; 360 for a circle
  double StartAngle = 0;           // contour direction at the start
  double EndAngle = 0;             // StartAngle + Sweep
};

// A whole ellipse that is not rotated, as four circular arcs, each starting
// where the one before ends; the first starts at Start.
struct TPathFourArcs {
  double FromX = 0, FromY = 0;     // where the knife stands
  double StartX = 0, StartY = 0;
  struct Piece {
    double CentreX = 0, CentreY = 0;
    double StartX = 0, StartY = 0;
    double X = 0, Y = 0;           // end
  } Arcs[4];
};

// An elliptic arc of a shape outline that is not rotated.
struct TPathEllipse {
  double StartX = 0, StartY = 0;
  double CentreX = 0, CentreY = 0;
  double X = 0, Y = 0;             // end
  double MajorAxis = 0, MinorAxis = 0;  // full axis lengths
  double RotationDeg = 0;          // rotation in the current orientation
  double Sweep = 0;                // degrees, positive counter-clockwise
};

class TPathWords {
 public:
  virtual ~TPathWords() = default;
  // The name (without folder) of the file the next sheet is written to.
  virtual void SetFileName(const std::string&) {}
  // Before and after the sheet's program.
  virtual void Header(TextSink&, const TBigpeice&) {}
  virtual void Footer(TextSink&) {}
  // The continuity point and direction before the first straight cut: a first
  // cut that starts there in that direction needs no travel.
  virtual double FirstContinuityX() const { return 0; }
  virtual double FirstContinuityY() const { return 0; }
  virtual double FirstContinuityAngle() const { return 0; }
  // A straight cut whose start lies this close to the last end (dx, dy) and
  // runs on in the same direction needs no travel.
  virtual bool ContinuesAt(double dx, double dy) const {
    return std::fabs(dx) <= 1e-4 && std::fabs(dy) <= 1e-4;
  }
  // A piece of a flattened curve whose start lies farther than this from the
  // knife (in X or Y) is reached by a travel.
  virtual double PieceGap() const { return 1e-4; }
  // True: an ellipse that is not rotated is written as one elliptic arc.
  virtual bool EllipticArcs() const { return false; }
  virtual void EllipticArc(TextSink&, const TPathEllipse&) {}
  // True: a whole ellipse that is not rotated is written as four circular
  // arcs, always after a travel to its start; returns the direction at its end.
  virtual bool FourArcEllipses() const { return false; }
  virtual double FourArcEllipse(TextSink&, const TPathFourArcs&) { return 0; }
  // True: the element after an ellipse starts with a lift only when the
  // ellipse's contour breaks there. False: always.
  virtual bool EllipseHandsOnItsBreak() const { return false; }
  // False when a number did not fit its field: the file must not be written.
  virtual bool Fits() const { return true; }
  // Straight cuts.
  virtual void StraightTravel(TextSink& out, const TPathMove& m) = 0;
  virtual void StraightCut(TextSink& out, const TPathMove& m) = 0;
  virtual void StraightCutsEnd(TextSink&) {}
  // Before each element of a shape's outline, ahead of its travel.
  virtual void ElementBegin(TextSink&, bool /*circle*/) {}
  // A shape's outline.
  virtual void ShapeBegin(TextSink&, int /*id*/) {}
  virtual void ShapeEnd(TextSink&, int /*id*/) {}
  // Knife up, travel to the element's start, knife down.
  virtual void ShapeTravel(TextSink& out, const TPathMove& m) = 0;
  virtual void ShapeCut(TextSink& out, const TPathMove& m) = 0;
  virtual void Arc(TextSink& out, const TPathArc& a) = 0;
  virtual void Circle(TextSink& out, const TPathArc& a) = 0;
  // A flattened ellipse or free curve, piece by piece.
  virtual void CurveBegin(TextSink&, bool /*ellipse*/) {}
  virtual void CurveEnd(TextSink&, bool /*ellipse*/) {}
  virtual void PieceTravel(TextSink& out, const TPathMove& m) { ShapeTravel(out, m); }
  virtual void PieceCut(TextSink& out, const TPathMove& m) { ShapeCut(out, m); }
  // True: an element that starts a contour is always preceded by a travel,
  // even when the knife stands at its start already. False: only when the
  // knife stands elsewhere.
  virtual bool TravelOnEveryLift() const = 0;
};

// Places a special shape in its cell of the sheet for writing: turned when the
// cell lies the other way round, at the cell's lower left corner, with the
// sheet's size for the sheet checks, and its lines on the sheet's straight
// cuts (or on its material edge) marked not to be cut.
void BrimlightShape_PlaceInCell(TBrimlight_Shape& s, const TPeice& cell, const TBigpeice& sheet,
                                const TCutSegments& segments);

// Writes the program of one laid-out sheet into `out`: header, straight cuts,
// special shapes, footer. Points off the sheet set job.Flags.SheetGuardError.
void Bigpeice_WritePathProgram(const TBigpeice& sheet, TMachineJob& job, TPathWords& words,
                               TextSink& out);

}  // namespace vetrix
