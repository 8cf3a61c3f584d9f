#pragma once
// The frame of the machine programs that describe a sheet as a knife path of
// points: the straight cuts of the sheet's cut path, then the outlines of its
// special shapes element by element in their cut order. What a format writes
// for a move, a cut, an arc or a lift is a small table of words (TPathWords);
// the walk over the sheet is one and the same for every such format.
#include <string>

#include "machine/CutPath.h"
#include "machine/MachineOut.h"
#include "shapes/MachineSettings.h"
#include "optimiser/Big_Peice.h"
#include "platform/Sink.h"
#include "shapes/Brimlight_Shape.h"

namespace vetrix {

// What one export reads besides its sheets. The settings are the export's own
// copy: what an export sets for itself never reaches the saved settings.
struct TMachineJob {
  TMachineSettings Machine;        // machine settings in force for this export
  double EdgeDistance = 0;         // knife-down distance from the sheet border, mm
  int OffcutCorner = 0;            // corner of the offcuts, as in the printed drawing (0-3)
  TSpecialShapes* Shapes = nullptr;  // the job's special shapes (prepared for output)
  TMachineOutFlags Flags;          // what the export found wrong
};

// The cut path settings of a job.
TCutPathSettings CutPathSettingsOf(const TMachineJob& job);

// The words of one point-path format. Coordinates are sheet millimetres; each
// word formats its own numbers.
class TPathWords {
 public:
  virtual ~TPathWords() = default;
  virtual void Header(TextSink&) {}
  virtual void Footer(TextSink&) {}
  // Knife up before a travel.
  virtual void ToolUp(TextSink&) {}
  // Knife down before a cut; `first` for the first straight cut of the sheet.
  virtual void ToolDown(TextSink&, bool /*first*/) {}
  // Travel without cutting.
  virtual void Move(TextSink& out, double x, double y) = 0;
  // Straight cut to (x, y).
  virtual void Cut(TextSink& out, double x, double y) = 0;
  // Arc from (sx, sy) about (cx, cy) to (x, y); sweep in degrees, positive counter-clockwise.
  virtual void Arc(TextSink& out, double sx, double sy, double cx, double cy, double x, double y,
                   double sweep) = 0;
  // Full circle from and back to (sx, sy) about (cx, cy).
  virtual void Circle(TextSink& out, double sx, double sy, double cx, double cy) = 0;
  // True: an element that starts with a lift is always preceded by knife up,
  // travel and knife down, even when the knife stands at its start already.
  // False: the travel is written only when the knife stands elsewhere.
  virtual bool TravelOnEveryLift() const = 0;
};

// Writes the program of one laid-out sheet into `out`: header, straight cuts,
// special shapes, footer. Points off the sheet set job.Flags.SheetGuardError.
void Bigpeice_WritePathProgram(const TBigpeice& sheet, TMachineJob& job, TPathWords& words,
                               TextSink& out);

}  // namespace vetrix
