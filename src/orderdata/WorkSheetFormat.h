#pragma once
// The work-sheet file as the input window's File commands reach it: the header
// travels as a struct, the pieces and stock sheets stay in their tables.
#include <string>

#include "orderdata/InputSettings.h"

namespace vetrix {

class TWorkSheetFormat {
 public:
  virtual ~TWorkSheetFormat() = default;
  // Writes the header and the tables to `path`; false with a message text on failure.
  virtual bool Write(const std::string& path, const TSheetHeader& header, std::string* error) = 0;
  // Reads `path` into `header` and the tables; false (nothing changed) when it is
  // no work sheet, with a message text when there is one to show.
  virtual bool Read(const std::string& path, TSheetHeader& header, std::string* error) = 0;
};

}  // namespace vetrix
