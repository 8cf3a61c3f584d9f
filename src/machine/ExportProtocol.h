#pragma once
// The course every machine export takes, kept in one place
// (TCut_Machine::RunExport): the export noted as begun, the machine settings
// checked and the folder made (Begin), the format's files written as one set,
// the set put in place (with the records, where the job keeps them), then the
// messages of the checks. Whatever stops it on the way, the export's
// temporary files go, the note that it began goes after them, and the flags
// are those of this export. A format gives only what is its own: where its
// files go, the set they are, and its writer.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "machine/ExportRecords.h"
#include "optimiser/Big_Peice.h"

namespace vetrix {

class TFileSet;

// The export kinds of the sets, as records and folder notes keep them on
// disk: an earlier export's programs are found again by these texts, so a
// kind's text never changes, and a new format takes a text of its own.
inline constexpr const char* kSetKindIvaco = "IVACO";
inline constexpr const char* kSetKindCatch = "CATCH";  // both forms write one set
inline constexpr const char* kSetKindMorningSun = "MorningSun";
inline constexpr const char* kSetKindNcNumbered = "N-numbered NC";
inline constexpr const char* kSetKindNcComma = "comma NC";
inline constexpr const char* kSetKindChampion = "Champion";
inline constexpr const char* kSetKindGcode = "G-code";
inline constexpr const char* kSetKindEagle = "Eagle";
inline constexpr const char* kSetKindBottero = "Bottero";

// The sheets an export writes: the used ones; with a range, those whose
// number lies in [first, last].
struct TSheetChoice {
  bool range = false;
  int first = 0, last = 0;
  bool Takes(const TBigpeice& sheet) const;
};

// A name given in UTF-8 (the program's names are, whatever the locale) as a
// path, and a path as UTF-8.
std::filesystem::path PathOfUtf8(const std::string& utf8);
std::string Utf8OfPath(const std::filesystem::path& path);

// What a format's export is: where its files go and the set they are.
struct TExportPlan {
  std::filesystem::path folder;  // made when missing
  // The set of the folder its files are; none: they are put in place as they
  // are, and no record of them is kept.
  std::optional<TExportSetName> set;
  std::string reportPrefix;  // leads the messages of the checks
};

// A format's own writing: its files written into the export's set; false
// (after the message) when the export stops.
using TExportWriter = std::function<bool(TFileSet& files)>;

}  // namespace vetrix
