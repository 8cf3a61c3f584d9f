// The course every machine export takes: each ends the note that it began,
// leaves no note of its own in a folder it stopped in, and keeps the flags of
// its own run; the kinds its sets are recorded under stay the texts that
// records already on disk hold, and a record and a journal this version wrote
// (kept in tests/data) are read and carried out as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "common/TestPaths.h"
#include "machine/Cut_Machine.h"
#include "machine/ExportRecords.h"
#include "machine/MachineFormats.h"
#include "machine/MachineSheets.h"
#include "common/FakeServices.h"
#include "platform/TextFile.h"

namespace vetrix {
namespace {

namespace fs = std::filesystem;

// One sheet of the shape fixture, exported as order "A".
struct Sheet {
  test::ThreeShapesSheet fixture{9};
  TBigpeiceLink link;
  Sheet() {
    fixture.FillSheet(*link.Sheet);
    link.Sheet->IdenticalSheets = 1;
    link.Sheet->SheetNo = link.Sheet->FirstNo = link.Sheet->LastNo = 1;
  }
  TMachineJob JobRecordedIn(const fs::path& work) const {
    TMachineJob job = fixture.job;
    job.RecordFolder = MachineExportRecordFolder(work);
    return job;
  }
};

// An export of the formats' table (MachineFormats.h): order "A" into
// `folder`, or into the file of that name there where it takes a file.
bool ExportA(const test::TExportFormat& e, TCut_Machine& writer, const fs::path& folder, TBigpeiceLink* sheets,
             TMachineJob job) {
  int counter = 0;
  const std::string target = e.file ? (folder / e.file("A")).string() : folder.string();
  return e.run(writer, target, "A", sheets, job, counter, false, 0, 0);
}

// The first file it writes into the folder.
std::string FirstFile(const test::TExportFormat& e) {
  return e.writtenFirst ? e.writtenFirst("A") : e.program("A", 1);
}

std::vector<std::string> StagingNotesIn(const fs::path& records) {
  std::vector<std::string> notes;
  for (const std::string& name : test::FolderNames(records))
    if (fs::path(name).extension() == ".staging") notes.push_back(name);
  return notes;
}

// An export, run to its end and stopped by a link at its first file's name,
// leaves no note that it began among the records; where it keeps no record,
// or where it stopped, the folder is given no note of its own either.
TEST(MachineExportProtocol, EveryExportEndsTheNoteThatItBegan) {
  Sheet sheet;
  for (const test::TExportFormat& e : test::ExportFormats()) {
    SCOPED_TRACE(e.what);
    test::TempFolder tmp;
    const TMachineJob job = sheet.JobRecordedIn(tmp / "work");
    FakeServices services;
    TCut_Machine writer(services);

    const fs::path done = tmp / "done";
    ASSERT_TRUE(ExportA(e, writer, done, &sheet.link, job)) << services.LastMessage();
    EXPECT_EQ(StagingNotesIn(job.RecordFolder), std::vector<std::string>{});
    if (!e.setKind) EXPECT_EQ(test::FolderNames(done), std::vector<std::string>{FirstFile(e)});

    const fs::path stopped = tmp / "stopped";
    fs::create_directories(stopped);
    fs::create_symlink("nowhere", stopped / FirstFile(e));
    EXPECT_FALSE(ExportA(e, writer, stopped, &sheet.link, job));
    EXPECT_EQ(StagingNotesIn(job.RecordFolder), std::vector<std::string>{});
    EXPECT_EQ(test::FolderNames(stopped), std::vector<std::string>{FirstFile(e)});
  }
}

// An export stopped after it began has the flags of its own run, not those
// an earlier export left.
TEST(MachineExportProtocol, AStoppedExportKeepsTheFlagsOfItsOwnRun) {
  Sheet sheet;
  for (const test::TExportFormat& e : test::ExportFormats()) {
    SCOPED_TRACE(e.what);
    test::TempFolder tmp;
    FakeServices services;
    TCut_Machine writer(services);
    writer.Flags.MachineCodeError = writer.Flags.SheetGuardError = true;  // as an earlier export left them
    fs::create_directories(tmp / "set");
    fs::create_symlink("nowhere", tmp / "set" / FirstFile(e));
    EXPECT_FALSE(ExportA(e, writer, tmp / "set", &sheet.link, sheet.fixture.job));
    EXPECT_FALSE(writer.Flags.MachineCodeError);
    EXPECT_FALSE(writer.Flags.SheetGuardError);
  }
}

// The fields of the record's lines that start with `tag`.
std::vector<std::vector<std::string>> LinesTagged(const std::string& text, const std::string& tag) {
  std::vector<std::vector<std::string>> found;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    std::vector<std::string> fields;
    for (size_t from = at;;) {
      const size_t tab = text.find('\t', from);
      if (tab == std::string::npos || tab >= end) {
        fields.push_back(text.substr(from, end - from));
        break;
      }
      fields.push_back(text.substr(from, tab - from));
      from = tab + 1;
    }
    if (fields[0] == tag) found.push_back(fields);
    at = end + 1;
  }
  return found;
}

// Records and folder notes already on disk name each set by its kind's text:
// an export writes it as they hold it, or its earlier programs would be
// known no more.
TEST(MachineExportProtocol, EachKindIsWrittenAsTheRecordsOnDiskHoldIt) {
  Sheet sheet;
  for (const test::TExportFormat& e : test::ExportFormats()) {
    if (!e.setKind) continue;
    SCOPED_TRACE(e.what);
    test::TempFolder tmp;
    const TMachineJob job = sheet.JobRecordedIn(tmp / "work");
    FakeServices services;
    TCut_Machine writer(services);
    ASSERT_TRUE(ExportA(e, writer, tmp / "set", &sheet.link, job)) << services.LastMessage();
    std::string record;
    for (const std::string& name : test::FolderNames(job.RecordFolder))
      if (fs::path(name).extension() == ".txt") record += ReadFileBytes(job.RecordFolder / name).value_or("");
    const std::string note = ReadFileBytes(tmp / "set" / kExportFolderNoteName).value_or("");
    for (const std::string& text : {record, note}) {
      const auto sets = LinesTagged(text, "set");
      ASSERT_EQ(sets.size(), 1u) << text;
      EXPECT_EQ(sets[0][1], e.setKind) << text;
    }
  }
}

// Two sheets of one strip each, of two depths, without shapes: the order "A"
// of the kept record and journal below.
struct TwoStripSheets {
  test::ThreeShapesSheet fixture{9};
  TBigpeiceLink two[2];
  TwoStripSheets() {
    fixture.job.Shapes = nullptr;
    for (int k = 0; k < 2; ++k) {
      TBigpeice& s = *two[k].Sheet;
      s.Used = true;
      s.SheetNo = s.FirstNo = s.LastNo = k + 1;
      s.IdenticalSheets = 1;
      s.Thickness = 6;
      s.SheetLength = s.ResultLength = 2440;
      s.SheetWidth = s.ResultWidth = 1830;
      s.TopOffcut = true;
      const double depth = 10 + 5 * k;
      s.BestStrips.resize(2);
      s.BestStrips[0].Depth = depth;
      s.BestStrips[0].Rects = {test::Block(0, 0, 2440, depth, 2440, depth), TFill_Rectangle{}};
      s.BestStrips[1].Rects = {TFill_Rectangle{}};
    }
    two[0].Next = &two[1];
  }
  ~TwoStripSheets() { two[0].Next = nullptr; }
};

// The record, folder note, journal and programs an IVACO export of this
// version left: the order "A" of two sheets exported into a folder, then
// exported again with its second sheet alone and cut off once its journal
// was written (the journal names its folder "@FOLDER@" here). Kept as they
// were written, so that every later version reads them.
const fs::path kKept = fs::path(VETRIX_TEST_DATA_DIR) / "machine" / "export_records";

// The kept folder and records copied to `tmp`: "plant/set" and the working
// folder "work"; without `journal`, as they stood before the export cut off.
void PutKept(const test::TempFolder& tmp, bool journal, fs::path& folder, fs::path& records) {
  folder = tmp / "plant" / "set";
  records = MachineExportRecordFolder(tmp / "work");
  fs::create_directories(folder);
  fs::create_directories(records);
  for (const std::string& name : test::FolderNames(kKept / "plant"))
    if (journal || name.find(".tmp") == std::string::npos) fs::copy_file(kKept / "plant" / name, folder / name);
  for (const std::string& name : test::FolderNames(kKept / "work")) {
    std::string bytes = ReadFileBytes(kKept / "work" / name).value_or("");
    if (fs::path(name).extension() == ".journal") {
      if (!journal) continue;
      const std::string mark = "@FOLDER@";
      bytes.replace(bytes.find(mark), mark.size(), fs::weakly_canonical(folder).string());
    }
    ASSERT_TRUE(WriteFileAtomic(records / name, bytes));
  }
}

std::string Bytes(const fs::path& file) { return ReadFileBytes(file).value_or("(none)"); }

// The lines of the kept record's set, each as a record names a program of
// an export before the last ("earlier", the export's id, then its fields).
std::vector<std::string> KeptProgramsAsEarlier(const std::string& record) {
  std::vector<std::string> lines;
  const auto sets = LinesTagged(record, "set");
  for (const auto& f : LinesTagged(record, "file"))
    lines.push_back("earlier\t" + sets.at(0).at(3) + "\t" + f[1] + "\t" + f[2] + "\t" + f[3] + "\t" + f[4]);
  return lines;
}

std::vector<std::string> Joined(const std::vector<std::vector<std::string>>& lines) {
  std::vector<std::string> joined;
  for (const auto& f : lines) {
    std::string line = f[0];
    for (size_t k = 1; k < f.size(); ++k) line += "\t" + f[k];
    joined.push_back(line);
  }
  return joined;
}

const char* const kKeptRecord = "3c8c90492e0a0a56.txt";

// The order exported again from the kept record and note: the record's set
// is known (its kind, name, export, and each program's size, check and
// stamp), its programs stay in the new record as the export before, and the
// one not written again stands as a copy of the file written, so it stays
// and is named.
TEST(MachineExportKeptFiles, ARecordOfThisVersionKnowsItsSetInALaterOne) {
  test::TempFolder tmp;
  fs::path folder, records;
  ASSERT_NO_FATAL_FAILURE(PutKept(tmp, false, folder, records));
  TwoStripSheets sheets;
  TMachineJob job = sheets.fixture.job;
  job.RecordFolder = records;
  FakeServices services;
  TCut_Machine writer(services);
  ASSERT_TRUE(writer.ExportIvaco(folder.string(), "A", &sheets.two[1], job)) << services.LastMessage();
  EXPECT_EQ(services.LastMessage(), EarlierProgramsKeptText(folder.string(), {"A-002.gla"}));
  EXPECT_EQ(services.Messages().size(), 1u);
  EXPECT_EQ(test::FolderNames(folder), (std::vector<std::string>{kExportFolderNoteName, "A-001.gla", "A-002.gla"}));
  EXPECT_EQ(Bytes(folder / "A-002.gla"), Bytes(kKept / "plant" / "A-002.gla"));
  EXPECT_EQ(test::FolderNames(records), std::vector<std::string>{kKeptRecord});
  EXPECT_EQ(Joined(LinesTagged(Bytes(records / kKeptRecord), "earlier")),
            KeptProgramsAsEarlier(Bytes(kKept / "work" / kKeptRecord)));
}

// The kept journal carried out at a later version's start: the new program
// takes its place, the earlier one it was to remove stands as a copy of the
// file written, so it stays and is named; the record and the folder's note
// become those the journal holds.
TEST(MachineExportKeptFiles, AJournalOfThisVersionIsCarriedOutByALaterOne) {
  test::TempFolder tmp;
  fs::path folder, records;
  ASSERT_NO_FATAL_FAILURE(PutKept(tmp, true, folder, records));
  EXPECT_EQ(CompleteInterruptedExports(records),
            EarlierProgramsKeptText(fs::weakly_canonical(folder).string(), {"A-002.gla"}));
  EXPECT_EQ(test::FolderNames(folder), (std::vector<std::string>{kExportFolderNoteName, "A-001.gla", "A-002.gla"}));
  EXPECT_EQ(Bytes(folder / "A-001.gla"), Bytes(kKept / "plant" / ".A-001.gla.tmp29287"));
  EXPECT_EQ(Bytes(folder / "A-002.gla"), Bytes(kKept / "plant" / "A-002.gla"));
  EXPECT_EQ(Bytes(folder / kExportFolderNoteName),
            "vetrix export folder 1\nid\tded06e105547311f2c2136915e42a33d\n"
            "set\tIVACO\tA\td2949cefb7e648e54a4dd38012a2ec75\nfile\t594\t7bb2a31d342744cb\tA-001.gla\n");
  EXPECT_EQ(test::FolderNames(records), std::vector<std::string>{kKeptRecord});
  const std::string record = Bytes(records / kKeptRecord);
  EXPECT_EQ(Joined(LinesTagged(record, "set")),
            std::vector<std::string>{"set\tIVACO\tA\td2949cefb7e648e54a4dd38012a2ec75"});
  EXPECT_EQ(Joined(LinesTagged(record, "kept")),
            std::vector<std::string>{"kept\t594\t7bb2a31d342744cb\t1797496950.530759953,65024,10985578,"
                                     "1797496950.529965981\tA-002.gla"});
  EXPECT_EQ(Joined(LinesTagged(record, "earlier")),
            KeptProgramsAsEarlier(Bytes(kKept / "work" / kKeptRecord)));
}

}  // namespace
}  // namespace vetrix
