#pragma once
// An independent judge of where a knife path cuts: every stroke the knife
// makes with the wheel down must run along what the sheet is to be cut on, the
// lines of its layout (straight cuts run along the edges of its cells) or the
// outline of a special shape placed on it. The outlines are placed here from
// the shapes' own records with the placement's own arithmetic (break-off
// edges, inner shift, a turn by 90 degrees about the cell's corner), sharing
// no code with the writers. A stroke that leaves them cuts glass the layout
// does not cut: the wheel kept down across a piece.
#include <string>
#include <vector>

#include "common/GcodeReplay.h"
#include "shapes/Brimlight_Shape.h"

namespace vetrix::test {

struct GlassLines {
  std::vector<double> xs, ys;  // the layout's lines x = const and y = const
  struct Piece {
    double x1, y1, x2, y2;
    double reach = 0;  // how much farther than the tolerance a stroke may lie
  };
  std::vector<Piece> pieces;   // placed lines, and free curves as the run through their fit points
  struct Ring {
    double cx, cy, r;
  };
  std::vector<Ring> rings;     // placed circles and the circles of arcs
  struct Oval {
    double cx, cy, a, b, rotation;  // half axes; rotation in radians
  };
  std::vector<Oval> ovals;     // placed ellipses
};

// Adds the outline of a shape whose cell's lower left corner is (x, y), laid
// turned or not, and the edges of its cell as layout lines.
void AddPlacedShape(GlassLines& g, const TBrimlight_Shape& s, double x, double y, bool turned);

// "" when every stroke lies within `tolerance` mm of the lines; otherwise the
// strokes that leave them, one a line.
std::string StrokesOffGlass(const std::vector<GStroke>& strokes, const GlassLines& g,
                            double tolerance = 0.1);

}  // namespace vetrix::test
