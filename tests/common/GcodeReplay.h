#pragma once
// An independent reader of the G-code programs the machine writers produce: it
// knows nothing of the writers, replays G00/G01/G02/G03 with the knife words
// and reports every stroke the knife cuts. It refuses what a controller would
// refuse: an unknown word, a malformed number, an arc whose end is not on its
// circle, a cut with the knife up or a travel with the knife down.
#include <string>
#include <vector>

namespace vetrix::test {

// One stroke with the knife down.
struct GStroke {
  bool arc = false;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // start and end
  double cx = 0, cy = 0;                  // arc centre
  bool clockwise = false;
  double sweep = 0;                       // arc sweep, radians, positive counter-clockwise
  double length = 0;
};

struct GReplay {
  bool ok = true;
  std::string error;      // the first fault, with its line number
  std::vector<GStroke> strokes;
  double cutLength = 0;   // summed stroke lengths
  int travels = 0;        // G00 moves
};

// The knife words of a dialect: standard (M03/M13/M09/M50 down, M14/M10/M04/M51
// up), that of the MorningSun tables (M10 down, M03 up, G50 the sheet size) or
// that of the CATCH tables (S4 or M10 down, S0 or M11 up, M3 and M5 switch the
// table, parenthesised table parameters, direction words C and feeds F; arc
// centres I and J absolute, motion words of one or two digits), or that of the
// Champion tables (M10 down and M11 up, each with a pressure P; ramps a, feeds
// F and directions C; arc centres I and J absolute, a full circle without X and
// Y; comment lines after ';', parenthesised table commands, assignments, and
// the park move to the table's own place E1/E2 with the knife up).
enum class GDialect { Standard, MorningSun, Catch, Champion };

// Replays a program (LF or CR LF line ends). The knife starts up at (0, 0).
GReplay ReplayGcode(const std::string& text, GDialect dialect = GDialect::Standard);

// Every point of every stroke lies on the sheet [0, L] x [0, W] (within tol).
// Empty when it does, else the first stroke that leaves it.
std::string StrokesOutsideSheet(const GReplay& r, double L, double W, double tol = 1e-6);

// An axis-parallel piece rectangle on the sheet.
struct GPiece {
  double x1, y1, x2, y2;
};

// Whether the straight strokes separate every piece: every edge of every piece
// is cut along its whole length, or lies on the sheet border (a stroke may stop
// `edgeGap` short of the border), and no straight stroke runs through a piece.
// Empty when so, else what is wrong.
std::string SeparationFaults(const std::vector<GStroke>& strokes, const std::vector<GPiece>& pieces,
                             double L, double W, double edgeGap = 0, double tol = 1e-3);

// Replays a comma-separated NC program: records "x,y,angle,flag", each a move
// from the point before to (x, y), cutting where the flag is 1, along an arc
// where the angle (degrees, positive clockwise) is not 0. The knife starts at
// (0, 0).
GReplay ReplayCommaNc(const std::string& text);

// Stretches the knife cuts more than once: two straight strokes along one line
// or two arcs of one circle (nearer than the narrowest cut) sharing more than
// `tol` mm, one line each; empty when every stretch is cut once.
std::string StrokesCutTwice(const std::vector<GStroke>& strokes, double tol = 0.1);

}  // namespace vetrix::test
