#pragma once
// What the machine exports wrote into which folder. The record is kept in the
// working folder, never beside the programs, where a table could take a list
// for a program. An export of a set into a folder that holds the same set's
// earlier files removes only those the record names, that still hold what was
// written and that the new set does not write: every other file stays,
// whatever its name. A set is one export kind and the name it is exported
// under (the order, or the chosen file name; nothing where the folder itself
// is the set).
//
// The files of an export are put in place through a journal kept beside the
// records, written before the first file is put in place and removed after
// the record is brought up to date: a program killed part-way has its set
// completed at the next start or before the next export into that folder, so
// a table never finds the new files of a set beside the old ones.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vetrix {

class TFileSet;

// The folder of the records in a working folder.
std::filesystem::path MachineExportRecordFolder(const std::filesystem::path& workFolder);

// One set of programs in a folder.
struct TExportSetName {
  std::string kind;  // the export kind ("IVACO", "CATCH", ...)
  std::string key;   // the name exported under; empty: the folder's set
};

// How putting a set in place ended.
struct TExportOutcome {
  bool done = false;
  std::string error;                 // the operator's message when not done
  // Not done, but the set is on its way: its journal is written and it will be
  // completed at the next start or export into the folder.
  bool pending = false;
  std::vector<std::string> removed;  // names of the earlier files removed, sorted
};

// Completes the export into `folder` that was interrupted, if there is one.
// Empty when there was none or it is complete now, else the message.
std::string CompleteInterruptedExport(const std::filesystem::path& recordFolder,
                                      const std::filesystem::path& folder);
// Completes every interrupted export (at start). Empty, or the messages of
// those that could not be completed.
std::string CompleteInterruptedExports(const std::filesystem::path& recordFolder);

// Puts the written files of a set in place in `folder` and removes the set's
// earlier files that the new set does not write. A read-only earlier file stops
// it before anything changes (the set given up), as a read-only file of the
// same name does.
TExportOutcome PlaceExportSet(const std::filesystem::path& recordFolder, const std::filesystem::path& folder,
                              const TExportSetName& set, TFileSet& files);

// The operator's message of the earlier files an export removed: how many,
// and the first 20 by name.
std::string EarlierFilesRemovedText(const std::vector<std::string>& names);

// Why an interrupted export into a folder could not be completed (followed by the folder).
inline constexpr const char* kExportNotCompletedText = "上次中断的机器码输出没有完成：";

}  // namespace vetrix
