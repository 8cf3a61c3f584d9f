#pragma once
// A shape dialog as its builder sees it: controls looked up by their designer
// names ("Edit6", "RadioButton1", "Label24"), so a builder reads the text at the
// moment it runs and tests drive a builder without any window.
#include <string>
#include <string_view>

#include "platform/Canvas.h"

namespace vetrix {

class TShapeForm {
 public:
  virtual ~TShapeForm() = default;
  // Text of an edit, label or button; "" for a name the form does not have.
  virtual std::string Text(std::string_view name) const = 0;
  // Writes the text of an edit or label.
  virtual void SetText(std::string_view name, const std::string& text) = 0;
  // Whether a number field takes a sign by its keys (a field that does not is
  // never read negative); true for an unknown name.
  virtual bool Signed(std::string_view name) const { return true; }
  // The caption that names a field to the operator (its label, radio button or
  // group); the designer name when the form knows none.
  virtual std::string Caption(std::string_view name) const { return std::string(name); }
  // Whether a radio button or check box is checked; false for an unknown name.
  virtual bool Checked(std::string_view name) const = 0;
  // Checks a radio button as the operator would (its group's others clear and
  // its click handler runs); nothing for an unknown name.
  virtual void CheckRadio(std::string_view name) {}
  // Text of a grid cell (column, row; row 0 is the header); "" outside the grid.
  virtual std::string Cell(std::string_view grid, int col, int row) const {
    return {};
  }
  // Writes a grid cell; nothing outside the grid.
  virtual void SetCell(std::string_view grid, int col, int row, const std::string& text) {}
  // Empties every cell of a grid below its header row and right of its row numbers.
  virtual void ClearCells(std::string_view grid) {}
  // Moves and sizes the preview image (`Image1`). A change of size gives a new,
  // white picture; a move alone keeps the picture.
  virtual void PlaceImage(int left, int top, int width, int height) = 0;
  // The canvas of the preview picture.
  virtual TCanvas& ImageCanvas() = 0;
};

}  // namespace vetrix
