#pragma once
// The switches that the order tables, the work sheet worker, the input window
// and the result side share while the program runs.

namespace vetrix {

// What may be undone in the order grids.
enum class TPeiceGridState { Nothing = 0, Delete = 1, Paste = 2 };

struct TOrderFlags {
  bool StartupPending = false;   // program starting: no totals, no modified mark, no question
  bool NoDeleteConfirm = false;  // deletes without a question (and, in the work-sheet tables, without numbering)
  bool OrderImported = false;    // the order totals may run
  bool PeiceTableReady = false;  // the totals copy of the piece table must be cloned again
  TPeiceGridState PeiceGridState = TPeiceGridState::Nothing;  // undo offered by the grids
  int RotationMode = 0;          // 0 all pieces turn, 1 none, 2 per piece
};

}  // namespace vetrix
