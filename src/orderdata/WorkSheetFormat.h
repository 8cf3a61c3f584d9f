#pragma once
// The work-sheet file as the input window's File commands reach it: the header
// travels as a struct, the pieces and stock sheets stay in their tables.
#include <string>

#include "orderdata/InputSettings.h"

namespace vetrix {

class TWorkSheetFormat {
 public:
  virtual ~TWorkSheetFormat() = default;
  // Writes the header and the tables to `path`; false with a message text on
  // failure, false without one when the operator declined the save.
  virtual bool Write(const std::string& path, const TSheetHeader& header, std::string* error) = 0;
  // Whether the last Write left rows the tables show out of the file (rows
  // begun but not complete, the operator saving without them).
  virtual bool LeftRowsOut() const { return false; }
  // Reads `path` into `header` (and the other settings the file holds) and keeps
  // its lists for Show; false (nothing changed) when it is no work sheet, with a
  // message text when there is one to show.
  virtual bool Read(const std::string& path, TSheetHeader& header, std::string* error) = 0;
  // Puts the lists of the work sheet just read into the tables; called once the
  // window shows the header read, so that the header's change handlers cannot
  // overwrite the rows of the file.
  virtual void Show() {}
  // Empties the tables and the special shapes of a new work sheet.
  virtual void Clear() {}
};

}  // namespace vetrix
