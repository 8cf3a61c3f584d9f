/*
 * Holds the shared helpers of the export tests. Folders are read into a Holding, a map from entry
 * name to bytes, link target or listing, and temporaries and the folder's notes are left out.
 * Formats wraps each set-writing row of the formats table as a Run. The operator's files are
 * seeded beside the exports. ExportKilledAt forks a child whose file-step hook counts steps in the
 * globals killAt and steps and exits at the chosen one, and the journal and message readers parse
 * what the records and the operator's messages then hold.
 */
#include "machine/ExportTestKit.h"

namespace vetrix::exporttest {

// True for a name that starts with a dot and whose last ".tmp" is followed by at least one
// character, all digits: ".A.NC.tmp42" is temporary, ".A.NC.tmp" is not.
bool IsTemporary(const std::string& name) {
  const size_t at = name.rfind(".tmp");
  return !name.empty() && name[0] == '.' && at != std::string::npos && at + 4 < name.size() &&
         name.find_first_not_of("0123456789", at + 4) == std::string::npos;
}

// Expects a name IsTemporary accepts. It drops the leading dot and everything from the last
// ".tmp", then any ".<n>" that follows a 32-hex mark, then the mark itself: ".A.NC.<mark>.3.tmp9"
// gives "A.NC".
std::string ProgramOfTemporary(const std::string& name) {
  std::string rest = name.substr(1, name.rfind(".tmp") - 1);
  auto endsInAMark = [](const std::string& s) {
    const size_t dot = s.rfind('.');
    return dot != std::string::npos && s.size() - dot - 1 == 32 &&
           s.find_first_not_of("0123456789abcdef", dot + 1) == std::string::npos;
  };
  // Digits are dropped only when a mark stands before them, so a plain "A.12" keeps its ".12".
  if (const size_t dot = rest.rfind('.'); dot != std::string::npos && dot + 1 < rest.size() &&
                                          rest.find_first_not_of("0123456789", dot + 1) == std::string::npos &&
                                          endsInAMark(rest.substr(0, dot)))
    rest.resize(dot);
  if (endsInAMark(rest)) rest.resize(rest.rfind('.'));
  return rest;
}

// Entries are keyed by name, so a Holding is ordered by name whatever order the folder lists them
// in.
Holding HoldingOf(const fs::path& folder) {
  Holding held;
  for (const std::string& name : test::FolderNames(folder)) {
    // The folder's own note of its exports is no program.
    if (IsTemporary(name) || name == kExportFolderNoteName || name == kExportFolderSpareNoteName) continue;
    const fs::path p = folder / name;
    // symlink_status does not follow the link, so a link to nowhere is still recorded instead of
    // throwing.
    const auto st = fs::symlink_status(p);
    if (fs::is_symlink(st)) {
      held[name] = "link to " + fs::read_symlink(p).string();
    } else if (fs::is_directory(st)) {
      held[name] = "folder:";
      for (const std::string& inside : test::FolderNames(p)) held[name] += " " + inside;
    } else {
      // An unreadable file reads as "?". Only the owner's write bit decides the read-only mark.
      held[name] = ReadFileBytes(p).value_or("?");
      if ((st.permissions() & fs::perms::owner_write) == fs::perms::none) held[name] += " (read-only)";
    }
  }
  return held;
}

// On a name both hold, b's entry replaces a's.
Holding operator+(Holding a, const Holding& b) {
  for (const auto& [name, bytes] : b) a[name] = bytes;
  return a;
}

std::vector<std::string> NamesOf(const Holding& h) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : h) names.push_back(name);
  return names;
}

// The names come in the map's order, which is why they are sorted.
std::vector<std::string> Gone(const Holding& earlier, const Holding& later) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : earlier)
    if (!later.count(name)) names.push_back(name);
  return names;
}

std::vector<Format> Formats() {
  std::vector<Format> formats;
  for (const test::TExportFormat& m : test::ExportFormats()) {
    // Rows without setKind are never offered to these tests.
    if (!m.setKind) continue;  // these tests are of sets
    Run run = [&m](TCut_Machine& w, const fs::path& f, const std::string& o, TBigpeiceLink* s, TMachineJob j,
                   int& counter) {
      // The line's own words are not what these tests are about.
      if (m.naming == test::TSetNaming::Outlines)
        w.BotteroLine = [](TBigpeice& sheet, const TSpecialShapes&, TMachineOutFlags&, int) {
          sheet.BotteroText = "[P" + std::to_string(sheet.SheetNo) + "R" +
                              std::to_string(static_cast<int>(sheet.SheetLength)) + "]";
        };
      return m.run(w, m.file ? (f / m.file(o)).string() : f.string(), o, s, j, counter, false, 0, 0);
    };
    formats.push_back({m.what, m.naming == test::TSetNaming::Folder, run, m.program, &m});
  }
  return formats;
}

Holding PutOperatorFiles(const fs::path& folder, const Format& f) {
  fs::create_directories(folder);
  auto file = [&](const std::string& name, const std::string& bytes = "operator's") {
    // Each file holds its own name after the given text, so no two seeded files have the same
    // bytes.
    ASSERT_TRUE(WriteFileAtomic(folder / name, bytes + " " + name)) << name;
  };
  for (const char* name : {"notes-001.NC", "plan2.NC", "cam-123.NC", "已切-002.gla", "已切-002.Cp!", "song.mp3",
                           "data.bz2", "说明1", "backup-2024", "合同2024", "报价单_v2", "Thumbs.db", "旧.Cp~",
                           "99.Dat", "B7.bot"})
    file(name);
  file("已切" + f.program("A", 2));                 // a program renamed as cut
  file(f.program("A", 9));                          // the order's own pattern, never written here
  for (int n = 1; n <= 3; ++n) file(f.program("订单R-17", n), "another program's");
  file(f.program("a", 2));                          // another case
  file(f.program("AA", 2));
  file(f.program("A", 2) + ".bak");
  file(f.program("A", 2) + "~");
  file("Copy of " + f.program("A", 2));
  file("." + f.program("A", 2));                    // hidden
  file(f.program("RO", 1));
  // The permissions change before HoldingOf, so this entry's bytes carry " (read-only)".
  fs::permissions(folder / f.program("RO", 1), fs::perms::owner_read | fs::perms::group_read);
  fs::create_directory(folder / f.program("A", 5));  // a folder named as a program
  file(f.program("A", 5) + "/inside-001.NC");
  // Both links are relative: A 6 resolves to song.mp3 inside the folder, A 7 points at nothing.
  fs::create_symlink("song.mp3", folder / f.program("A", 6));
  fs::create_symlink("nowhere", folder / f.program("A", 7));
  return HoldingOf(folder);
}

Holding Fresh(const Format& f, const fs::path& where, const std::string& order, TBigpeiceLink* sheets,
              const TMachineJob& job, int counter) {
  FakeServices services;
  TCut_Machine writer(services);
  TMachineJob bare = job;
  // With no record folder, the reference export finds no earlier records and writes the set as if
  // new.
  bare.RecordFolder.clear();
  const fs::path folder = where / "set";
  // The counter is this function's own copy, so the caller's numbering does not move.
  EXPECT_TRUE(f.run(writer, folder, order, sheets, bare, counter)) << services.LastMessage();
  return HoldingOf(folder);
}

std::string RemovedMessage(const std::vector<std::string>& names) { return EarlierFilesRemovedText(names); }

std::vector<std::string> OrdersOwnLookAlikes(const Format& f) {
  // Folder-named sets and Bottero have none. Otherwise it is the A 9 program that PutOperatorFiles
  // writes.
  if (f.folderIsTheSet || std::string(f.what) == "Bottero") return {};
  return {f.program("A", 9)};
}

std::string LookAlikesMessage(const fs::path& folder, const Format& f, std::vector<std::string> names) {
  for (const std::string& name : OrdersOwnLookAlikes(f)) names.push_back(name);
  std::sort(names.begin(), names.end());
  // Ends with a newline so it can be searched for as a whole line of AllMessages.
  return names.empty() ? std::string() : ProgramsNotProvenText(folder.string(), names) + "\n";
}

std::string AllMessages(const FakeServices& services) {
  std::string all;
  for (const auto& m : services.Messages()) all += m.text + "\n";
  return all;
}

int killAt = 0, steps = 0;

void EndAtTheChosenStep(const fs::path&) {
  // _exit skips destructors and exit handlers, so the child leaves the folder exactly as the step
  // left it.
  if (++steps == killAt) ::_exit(77);
}

int ExportKilledAt(int k, const Format& f, TCut_Machine& writer, const fs::path& folder, TBigpeiceLink* sheets,
                   const TMachineJob& job, int counter) {
  const pid_t child = ::fork();
  if (child == 0) {
    // These globals and the hook change only in the child's memory, so the parent's counts and
    // hook are untouched.
    killAt = k;
    steps = 0;
    SetFileStepCall(&EndAtTheChosenStep);
    ::_exit(f.run(writer, folder, "A", sheets, job, counter) ? 0 : 1);
  }
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  // 77 when the child died at step k. When k is past the export's last step, the export's own 0 or
  // 1 comes back.
  return WEXITSTATUS(status);
}

bool NamedAfterTheOrderAlone(const Format& f) {
  return f.entry->naming == test::TSetNaming::OrderAlone && !f.entry->variant;
}

std::vector<Format> KindsOfSets() {
  std::vector<Format> kinds;
  for (const Format& f : Formats())
    if (f.entry->kindOfSet) kinds.push_back(f);
  return kinds;
}

bool Named(const std::string& message, const std::string& name) {
  for (const std::string& line : SplitLines(message))
    if (line == name || line.rfind(name + "：", 0) == 0) return true;
  return false;
}

std::vector<std::string> NamesListedAfter(const std::string& message, const std::string& text) {
  std::vector<std::string> names;
  bool in = false;
  for (const std::string& line : SplitLines(message)) {
    // The line that opens the list is tested first, so its own colon does not close it.
    if (line.rfind(text, 0) == 0) in = true;
    else if (line.empty() || line.find("：") != std::string::npos) in = false;
    else if (in) names.push_back(line);
  }
  return names;
}

Holding TemporariesIn(const fs::path& folder) {
  Holding held;
  for (const std::string& name : test::FolderNames(folder))
    if (IsTemporary(name)) held[name] = ReadFileBytes(folder / name).value_or("?");
  return held;
}

void ExpectNothingLeftOver(const fs::path& folder, const fs::path& records) {
  for (const std::string& name : test::FolderNames(folder))
    EXPECT_FALSE(IsTemporary(name)) << "a temporary file is left: " << name;
  for (const std::string& name : test::FolderNames(records))
    if (!IsTemporary(name))
      EXPECT_EQ(fs::path(name).extension(), ".txt") << "left among the records: " << name;
}

bool JournalIn(const fs::path& records) {
  for (const std::string& name : test::FolderNames(records))
    if (fs::path(name).extension() == ".journal") return true;
  return false;
}

bool IsPlaceTag(std::string_view tag) { return tag == "place" || tag == "place-unnoted" || tag == "place-his"; }

std::optional<std::string> PlaceLineRest(const std::string& line) {
  const size_t tab = line.find('\t');
  // The tag is the text before the first tab; a line with no tab is no place line.
  if (tab == std::string::npos || !IsPlaceTag(std::string_view(line).substr(0, tab))) return std::nullopt;
  return line.substr(tab + 1);
}

std::map<std::string, std::string> JournalPlaces(const fs::path& records) {
  std::map<std::string, std::string> places;
  for (const std::string& name : test::FolderNames(records)) {
    if (fs::path(name).extension() != ".journal") continue;
    std::set<std::string> placed;
    std::string set;
    for (const std::string& line : SplitLines(ReadFileBytes(records / name).value_or(""))) {
      std::vector<std::string> f;
      // A line is split at every tab, so f always holds at least one field, even for an empty
      // line.
      for (size_t at = 0;;) {
        const size_t tab = line.find('\t', at);
        f.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos) break;
        at = tab + 1;
      }
      // Field 5 of a place line is the program put in place. A "set" line names the set for the
      // "file" lines after it. A file line counts only when its last field was placed earlier in
      // the same journal.
      if (IsPlaceTag(f[0]) && f.size() > 5) placed.insert(f[5]);
      else if (f[0] == "set" && f.size() > 2) set = f[2];
      else if (f[0] == "file" && !set.empty() && placed.count(f.back())) places[f.back()] = set;
    }
  }
  return places;
}

std::map<std::string, std::set<std::string>> JournalNames(const fs::path& records, std::string_view kind) {
  std::map<std::string, std::set<std::string>> names;
  for (const std::string& name : test::FolderNames(records)) {
    if (fs::path(name).extension() != ".journal") continue;
    for (const std::string& line : SplitLines(ReadFileBytes(records / name).value_or(""))) {
      // Only lines before the "record" line are read.
      if (line == "record") break;
      // The name is the text after the last tab, or the whole line where there is none.
      if (line.rfind(kind, 0) == 0) names[name].insert(line.substr(line.rfind('\t') + 1));
    }
  }
  return names;
}

std::map<std::string, std::set<std::string>> JournalRemovals(const fs::path& records) {
  return JournalNames(records, "remove");
}

std::map<std::string, std::set<std::string>> JournalChanged(const fs::path& records) {
  // The tab is part of the prefix, so only lines whose first field is exactly "changed" match.
  return JournalNames(records, "changed\t");
}

// Nothing in this file reads or sets pullAt or pullAtNames.
int pullAt = 0;

std::set<std::string> pullAtNames;

Holding PutStickOperatorFiles(const fs::path& folder, const Format& f) {
  fs::create_directories(folder);
  for (const std::string& name :
       {std::string("notes-001.NC"), std::string("song.mp3"), std::string("说明1"), std::string("99.Dat"),
        "已切" + f.program("A", 2), f.program("A", 9), f.program("订单R-17", 1), f.program("AA", 2),
        f.program("A", 2) + ".bak", "Copy of " + f.program("A", 2), "." + f.program("A", 2)})
    EXPECT_TRUE(WriteFileAtomic(folder / name, "operator's " + name)) << name;
  return HoldingOf(folder);
}

std::vector<std::string> NamesUnder(const std::string& message, const std::string& heading) {
  std::vector<std::string> names;
  bool in = false;
  for (const std::string& line : SplitLines(message)) {
    // (A heading ends with its colon, or is followed by the folder on its line.)
    const bool isHeading =
        (line.size() >= 3 && line.compare(line.size() - 3, 3, "：") == 0) || line.find("：/") != std::string::npos;
    if (isHeading) {
      in = line.find(heading) != std::string::npos;
      continue;
    }
    // A listed line "A.NC：why" gives "A.NC".
    if (in) names.push_back(line.substr(0, line.find("：")));
  }
  return names;
}

std::string FalseReasonIn(const std::string& message) {
  // The first of these texts found is returned, in this order; the result is empty when none is
  // found.
  for (const char* wrong : {"系统错误", kProgramKeptText, kEarlierProgramsKeptText, kEarlierProgramsChangedText})
    if (message.find(wrong) != std::string::npos) return wrong;
  return {};
}

void LoseTheNote(NoteLost how, const Format& f, TCut_Machine& writer, const fs::path& folder, Orders& orders,
                 const TMachineJob& job, const TMachineJob& other) {
  // With the note deleted by hand, nothing more happens.
  ASSERT_TRUE(fs::remove(folder / kExportFolderNoteName));
  if (how == NoteLost::Deleted) return;
  // The first export dies at its second file step and the other working folder's at its first.
  // Only then are the interrupted exports of `job`'s records completed.
  EXPECT_EQ(ExportKilledAt(2, f, writer, folder, &orders.one, job, 0), 77);
  EXPECT_EQ(ExportKilledAt(1, f, writer, folder, &orders.two[0], other, 0), 77);
  CompleteInterruptedExports(job.RecordFolder);
}

std::vector<Format> StickFormats() {
  std::vector<Format> kinds;
  for (const Format& f : Formats())
    if (f.entry->kindOfSet || NamedAfterTheOrderAlone(f)) kinds.push_back(f);
  return kinds;
}

std::vector<std::string> StillStanding(const fs::path& folder, const Format& f, const Holding& earlier,
                                       const Holding& newSet) {
  std::vector<std::string> names;
  const Holding now = HoldingOf(folder);
  for (const auto& [name, bytes] : earlier)
    if (now.count(name) && now.at(name) == bytes && !newSet.count(name) &&
        !(std::string(f.what) == "Bottero" && name.ends_with(".Dat")))
      names.push_back(name);
  return names;
}

}  // namespace vetrix::exporttest
