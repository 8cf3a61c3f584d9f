#pragma once
// The machine formats the export tests play, in one table: how each export
// is run, what it names its programs, the kind its set is recorded under, and
// the properties the tests choose formats by.
#include <functional>
#include <string>
#include <vector>

#include "machine/Cut_Machine.h"

namespace vetrix::test {

// How a format names the programs of a set.
enum class TSetNaming {
  OrderNumbered,  // the order and the sheet's number (IVACO, the NC formats)
  OrderAlone,     // the order and a running number (CATCH, MorningSun)
  ChosenName,     // the name chosen for the file (Champion, G-code)
  Outlines,       // a line file of the chosen name, outline files numbered on beside it (Bottero)
  Folder,         // the folder (Eagle)
  OneFile,        // every sheet into the one file chosen, and no set (the entity list)
};

struct TExportFormat {
  const char* what;
  TSetNaming naming;
  // The kind its set is recorded under, written out as the records and
  // folder notes on disk hold it rather than taken from the program, so that
  // a changed text shows; null: it writes no set and keeps no record.
  const char* setKind = nullptr;
  // One of the five whose sets differ in kind: programs by the order in two
  // name forms (IVACO, N-numbered NC), by the chosen name, with outline
  // files beside them, and the folder's set.
  bool kindOfSet = false;
  // The same set as the format before it, with other cuts (CATCH's straight cuts).
  bool variant = false;
  // It exports a range of sheet numbers when asked.
  bool takesARange = false;
  // The file the export is given for a chosen name, where it takes a file
  // rather than a folder; null: it takes the folder.
  std::string (*file)(const std::string& name) = nullptr;
  // Exports the sheets of `order` to `target` (the folder, or the file in it
  // the `file` names); `range`, `first` and `last` reach the formats that take a range.
  std::function<bool(TCut_Machine&, const std::string& target, const std::string& order, TBigpeiceLink* sheets,
                     TMachineJob job, int& counter, bool range, int first, int last)>
      run;
  // A program's name of this format for an order (or chosen name) and a
  // number; empty where it writes no set.
  std::function<std::string(const std::string& order, int n)> program;
  // The first file it writes for an order (or chosen name); null: its first
  // program, program(order, 1).
  std::string (*writtenFirst)(const std::string& order) = nullptr;
};

// Every format, in the order the tests play them; those that write no set
// come last.
const std::vector<TExportFormat>& ExportFormats();

}  // namespace vetrix::test
