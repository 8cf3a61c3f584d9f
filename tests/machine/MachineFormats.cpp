/*
 * Gathers every machine export format the tests run into one table, built once and shared by
 * reference. Each entry pairs the format's naming scheme and selection flags with a run adapter, a
 * program-name function and, for some, first-file or chosen-name functions. The run adapters share
 * one signature so tests can loop over formats alike, and each forwards only the arguments its
 * TCut_Machine export accepts. Formats that record no set sit last, with a null set kind and no
 * program function.
 */
#include "machine/MachineFormats.h"

#include "machine/Catch.h"
#include "machine/Champion.h"
#include "machine/Eagle.h"
#include "machine/Ivaco.h"
#include "machine/MorningSun.h"
#include "machine/NcNumbered.h"
#include "machine/PathFormats.h"
#include "shapes/MachineFormats.h"

namespace vetrix::test {

// The table is a function-local static, so it is built on the first call and every later call
// returns the same vector; references into it stay valid for the rest of the run.
const std::vector<TExportFormat>& ExportFormats() {
  using N = TSetNaming;
  // Fields follow TExportFormat's declaration order: name, naming, set kind, kindOfSet, variant,
  // takesARange, file, run, program, then writtenFirst where given. kindOfSet is true for exactly
  // five entries (IVACO, N-numbered NC, Champion, Bottero, Eagle), as the header describes.
  // Adapters whose export takes no order, range or counter simply ignore those parameters. For
  // example, G-code with order "A" and n = 2 yields "A_2_1_2440_1830.g", and Bottero with "B7" and
  // 13 yields "B713.Dat".
  static const std::vector<TExportFormat> formats = {
      {"IVACO", N::OrderNumbered, "IVACO", true, false, true, nullptr,
       [](TCut_Machine& w, const std::string& t, const std::string& o, TBigpeiceLink* s, TMachineJob j, int&,
          bool range, int first, int last) { return w.ExportIvaco(t, o, s, j, range, first, last); },
       [](const std::string& o, int n) { return IvacoFileName(o, n); }},
      {"CATCH", N::OrderAlone, "CATCH", false, false, false, nullptr,
       [](TCut_Machine& w, const std::string& t, const std::string& o, TBigpeiceLink* s, TMachineJob j, int&, bool,
          int, int) { return w.ExportCatch(t, o, s, j); },
       [](const std::string& o, int n) { return CatchFileName(o, n); }},
      {"CATCH, straight cuts", N::OrderAlone, "CATCH", false, true, false, nullptr,
       [](TCut_Machine& w, const std::string& t, const std::string& o, TBigpeiceLink* s, TMachineJob j, int&, bool,
          int, int) { return w.ExportCatchVariant(t, o, s, j); },
       [](const std::string& o, int n) { return CatchFileName(o, n); }},
      {"MorningSun", N::OrderAlone, "MorningSun", false, false, false, nullptr,
       [](TCut_Machine& w, const std::string& t, const std::string& o, TBigpeiceLink* s, TMachineJob j, int&, bool,
          int, int) { return w.ExportMorningSun(t, o, s, j); },
       [](const std::string& o, int n) { return MorningSunFileName(o, n); }},
      {"N-numbered NC", N::OrderNumbered, "N-numbered NC", true, false, false, nullptr,
       [](TCut_Machine& w, const std::string& t, const std::string& o, TBigpeiceLink* s, TMachineJob j, int&, bool,
          int, int) { return w.ExportNcNumbered(t, o, s, j); },
       [](const std::string& o, int n) { return NcNumberedFileName(o, n); }},
      {"comma NC", N::OrderNumbered, "comma NC", false, false, false, nullptr,
       [](TCut_Machine& w, const std::string& t, const std::string& o, TBigpeiceLink* s, TMachineJob j, int&, bool,
          int, int) { return w.ExportNcComma(t, o, s, j); },
       [](const std::string& o, int n) { return NcCommaFileName(o, n); }},
      {"Champion", N::ChosenName, "Champion", true, false, true, [](const std::string& name) { return name + ".Sia"; },
       [](TCut_Machine& w, const std::string& t, const std::string&, TBigpeiceLink* s, TMachineJob j, int&,
          bool range, int first, int last) { return w.ExportChampion(t, s, j, range, first, last); },
       [](const std::string& o, int n) { return ChampionFileName(o, n); }},
      // Its programs' names hold the sheet's size: these are of 2440 x 1830 sheets.
      {"G-code", N::ChosenName, "G-code", false, false, false, [](const std::string& name) { return name; },
       [](TCut_Machine& w, const std::string& t, const std::string&, TBigpeiceLink* s, TMachineJob j, int&, bool,
          int, int) { return w.ExportGcode(t, s, j); },
       [](const std::string& o, int n) { return o + "_" + std::to_string(n) + "_1_2440_1830.g"; }},
      // Its programs here are the outline files (the line file is the chosen name).
      {"Bottero", N::Outlines, "Bottero", true, false, true, [](const std::string& name) { return name + ".bot"; },
       [](TCut_Machine& w, const std::string& t, const std::string&, TBigpeiceLink* s, TMachineJob j, int& counter,
          bool range, int first, int last) { return w.ExportBottero(t, s, j, counter, range, first, last); },
       [](const std::string& o, int n) { return o + std::to_string(n) + ".Dat"; },
       [](const std::string& name) { return name + ".bot"; }},
      {"Eagle", N::Folder, "Eagle", true, false, true, nullptr,
       [](TCut_Machine& w, const std::string& t, const std::string& o, TBigpeiceLink* s, TMachineJob j, int&,
          bool range, int first, int last) { return w.ExportEagle(t, o, s, j, range, first, last); },
       [](const std::string& o, int n) { return EagleFileName(o, n); },
       [](const std::string& o) { return o + ".Cp~"; }},  // its index
      // It writes only for its own machine type: the job is set to it.
      {"entity list", N::OneFile, nullptr, false, false, false, [](const std::string& name) { return name + ".NC"; },
       [](TCut_Machine& w, const std::string& t, const std::string&, TBigpeiceLink* s, TMachineJob j, int&, bool,
          int, int) {
         // The job arrives by value, so forcing the NC machine type changes only the copy handed
         // to ExportNc; the caller's job keeps its own type.
         j.Machine.MachineType = kMachineNc;
         return w.ExportNc(t, s, j);
       },
       nullptr, [](const std::string& name) { return name + ".NC"; }},
  };
  // Callers must not rely on copies; they iterate this one shared vector in the order the tests
  // play the formats.
  return formats;
}

}  // namespace vetrix::test
