#pragma once
// The Bottero program: one line per used laid-out sheet describing the staged
// guillotine layout itself as nested cutting levels (an axis letter per level),
// cut distances in tenths of a millimetre in upper-case hexadecimal, repeat
// counts, check words and references to the .Dat outline files of special
// shapes, which are written beside the program.
#include <string>

#include "machine/MachineOut.h"
#include "optimiser/Big_Peice.h"
#include "shapes/Brimlight_Shape.h"

namespace vetrix {

// Level of an axis letter: X 1, Y 2, Z 3, W 4, Q 5, R 6; 0 for any other text.
int AxisLetterCode(const std::string& letter);
// Letter of a level 1 to 6; empty for any other level.
std::string AxisCodeLetter(int level);
// Upper-case hexadecimal without leading zeros ("0" for 0).
std::string BotteroHex(long long value);
// A distance in tenths of a millimetre, rounded with halves to even.
long long BotteroTenths(double mm);

// Builds the program line of one sheet into sheet.BotteroText (and the strip and
// rectangle letters into the sheet's records). Shapes are looked up for the "S"
// words by the special-shape number of a block. A check word asked for a level
// above 6 writes nothing and sets flags.MachineCodeError. `offcutCorner` (0 top
// right, 1 top left, 2 bottom left, 3 bottom right) mirrors the described
// layout as the printed drawing and the point-path programs are mirrored.
void Bigpeice_BotteroCode(TBigpeice& sheet, const TSpecialShapes& shapes, TMachineOutFlags& flags,
                          int offcutCorner = 0);

}  // namespace vetrix
