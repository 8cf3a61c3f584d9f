#pragma once
// The table of every shape builder: its dialog, the kind name the built shape
// carries, the shape's number in the input window's shape library and the unit
// in which the shape holds its area.
#include <span>
#include <string_view>

namespace vetrix {

// Unit of a built shape's area.
enum class TAreaUnit {
  SquareMetres,      // the area label shows it rounded to 0.01
  SquareMillimetres, // shown divided by 1 000 000
  None,              // the builder writes no area label
};

struct TBuilderInfo {
  const char* Builder;   // builder class, "TCircle_Cad"
  const char* Dialog;    // dialog class, "TCadCircle"
  const char* TypeName;  // kind name of the built shape (contour builders write it)
  int ShapeKindCode;     // number in the input window's shape library
  TAreaUnit Area;        // unit of the shape's area
};

// All builders, in the library's table order.
std::span<const TBuilderInfo> BuilderTable();
// The row of a builder class; nullptr for an unknown one.
const TBuilderInfo* FindBuilderInfo(std::string_view builder);

}  // namespace vetrix
