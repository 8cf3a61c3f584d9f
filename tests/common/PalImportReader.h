#pragma once
// An independent reader of the partner layout file (PalImport.xml): it parses
// the file with its own XML parser set-up and its own decoding of the declared
// encoding, knowing nothing of the writer, and gives every layout with its
// items as numbers.
#include <filesystem>
#include <string>
#include <vector>

namespace vetrix::test {

struct PalItem {
  std::string customer, orderCode, userCode;
  double width = 0, height = 0;  // laid-out sizes ("Width", "Height")
  double mbx1 = 0, mbx2 = 0, mby1 = 0, mby2 = 0;  // grinding per side
  double posX = 0, negX = 0, posY = 0, negY = 0;  // tolerances
  int num = 0;
};

struct PalLayout {
  std::string sheetType;
  double width = 0, height = 0;  // the sheet
  int num = 0;                   // identical sheets
  std::vector<PalItem> items;
};

struct PalImport {
  bool ok = false;
  std::string error;
  std::vector<PalLayout> layouts;
};

PalImport ReadPalImport(const std::filesystem::path& file);

// The finished length and width an item describes: its laid-out sizes less the
// grinding of both sides.
inline double FinishedWidth(const PalItem& i) { return i.width - i.mbx1 - i.mbx2; }
inline double FinishedHeight(const PalItem& i) { return i.height - i.mby1 - i.mby2; }

}  // namespace vetrix::test
