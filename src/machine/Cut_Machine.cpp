#include "machine/Cut_Machine.h"

#include <algorithm>
#include <string_view>
#include <system_error>

#include "machine/Bottero.h"
#include "machine/Catch.h"
#include "machine/Champion.h"
#include "machine/Eagle.h"
#include "machine/EntityList.h"
#include "machine/ExportRecords.h"
#include "machine/Ivaco.h"
#include "machine/MachineIni.h"
#include "machine/MorningSun.h"
#include "machine/NcNumbered.h"
#include "platform/Convert.h"
#include "machine/PathFormats.h"
#include "platform/SaveMemo.h"
#include "shapes/Dat_File.h"
#include "platform/NumberText.h"
#include "platform/Services.h"
#include "platform/Sink.h"
#include "platform/TextFile.h"
#include "shapes/OutlinePreparation.h"

namespace vetrix {

namespace {

// Something stands at the name: a file, a folder, a link (one that leads nowhere too).
bool NameTaken(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// The set of an order's programs: named "<order><before><number><after>",
// the number of `width` digits at least.
TExportSetName OrderSet(const char* kind, const std::string& orderName, const char* before, const char* after,
                        int width) {
  const std::string order = SafeFileComponent(orderName);
  return {kind, order, {order + before, after}, width};
}

// "0.00" form of a value already rounded to hundredths.
std::string TwoDecimals(double v) {
  std::string s = FixedPointText(RoundTo(v, 2), 2);
  if (s == "-0.00") s = "0.00";
  return s;
}

}  // namespace

bool TCut_Machine::RangeHasSheets(const TBigpeiceLink* sheets, int first, int last) {
  for (const TBigpeiceLink* s = sheets; s; s = s->Next)
    if (s->Sheet->Used && s->Sheet->SheetNo >= first && s->Sheet->SheetNo <= last) return true;
  services_.MessageBox(kMachineCheckTitle, kNoSheetInRangeText + std::to_string(first) + " - " +
                                               std::to_string(last));
  return false;
}

std::vector<std::string> TCut_Machine::ChampionFiles(const std::string& fileName, const TBigpeiceLink* sheets,
                                                     bool range, int first, int last) {
  const std::filesystem::path chosen = PathOfUtf8(fileName);
  const std::string stem = SafeFileComponent(FileNameStem(Utf8OfPath(chosen.filename())));
  const TSheetChoice choice{range, first, last};
  std::vector<std::string> files;
  int n = 0;
  for (const TBigpeiceLink* s = sheets; s; s = s->Next)
    if (choice.Takes(*s->Sheet))
      files.push_back(Utf8OfPath(chosen.parent_path() / PathOfUtf8(ChampionFileName(stem, ++n))));
  return files;
}

bool TCut_Machine::ExportChampion(const std::string& fileName, const TBigpeiceLink* sheets,
                                  TMachineJob job, bool range, int first, int last) {
  const std::filesystem::path folder = PathOfUtf8(fileName).parent_path();
  const std::string stem = SafeFileComponent(FileNameStem(Utf8OfPath(PathOfUtf8(fileName).filename())));
  if (range && !RangeHasSheets(sheets, first, last)) return false;
  auto words = MakeChampionWords(job.Machine);
  return RunExport(job, {folder, TExportSetName{kSetKindChampion, stem, {stem + "_", ".Sia"}, 1}, "Osia"},
                   [&](TFileSet& files) {
                     return WriteSheets(files, folder, sheets, {range, first, last}, job, *words,
                                        [&](const TBigpeice&, int n) { return ChampionFileName(stem, n); });
                   });
}

bool TCut_Machine::ExportGcode(const std::string& chosenName, const TBigpeiceLink* sheets,
                               TMachineJob job) {
  const std::filesystem::path chosen = PathOfUtf8(chosenName);
  const std::filesystem::path folder = chosen.parent_path();
  const std::string stem = SafeFileComponent(Utf8OfPath(chosen.stem()));
  job.Machine.InterpMinDistance = 0.5;
  auto words = MakeGcodeWords(job.Machine.SegmentedSimultaneous, job.Machine.ContourCutDirection);
  return RunExport(job, {folder, TExportSetName{kSetKindGcode, stem, {stem + "_", "_", "_", "_", ".g"}, 1}, ""},
                   [&](TFileSet& files) {
                     return WriteSheets(files, folder, sheets, {}, job, *words, [&](const TBigpeice& sheet, int k) {
                       return GcodeFileName(stem, k, sheet);
                     });
                   });
}

bool TCut_Machine::ExportNcComma(const std::string& folderName, const std::string& orderName,
                                 const TBigpeiceLink* sheets, TMachineJob job) {
  const std::filesystem::path folder = ExportFolderPath(folderName);
  auto words = MakeNcCommaWords();
  return RunExport(job, {folder, OrderSet(kSetKindNcComma, orderName, "-", ".NC", 3), ""}, [&](TFileSet& files) {
    return WriteSheets(files, folder, sheets, {}, job, *words,
                       [&](const TBigpeice&, int n) { return NcCommaFileName(orderName, n); });
  });
}

bool TCut_Machine::WriteBotteroFiles(TFileSet& files, const std::filesystem::path& file, TBigpeiceLink* sheets,
                                     TMachineJob& job, int& shapeCounter, TSheetChoice choice) {
  const std::filesystem::path folder = file.parent_path();
  if (job.Shapes) {
    TSaveMemo memo;
    for (auto& shape : *job.Shapes) {
      // A number whose outline name is taken in the folder (another order's
      // outline, a file or link of the operator's) is passed over: what
      // stands there is another job's and stays as it is.
      do {
        ++shapeCounter;
      } while (NameTaken(folder / PathOfUtf8(DatFileName(shapeCounter))));
      std::string error;
      if (!BrimlightShape_WriteDatFile(*shape, folder, shapeCounter, memo, job.Machine, files, &error)) {
        if (error == kDatTooManyContours)
          services_.MessageBox(kFileOutputTitle, error);
        else if (!files.Error().empty())
          StagingFailed(files);
        else
          FileFailed(error);
        return false;
      }
    }
  }
  static const TSpecialShapes kNoShapes;
  FileSink out(file);
  for (TBigpeiceLink* n = sheets; n; n = n->Next) {
    TBigpeice& sheet = *n->Sheet;
    if (!choice.Takes(sheet)) continue;
    sheet.BotteroFlag = 1;
    BotteroLine(sheet, job.Shapes ? *job.Shapes : kNoShapes, job.Flags, job.OffcutCorner);
    if (job.Flags.MachineCodeError) {
      services_.MessageBox(kMachineCheckTitle, choice.range ? kBotteroErrorRangeText : kBotteroErrorAllText);
      return false;
    }
    out.line(sheet.BotteroText);
  }
  return Stage(out, files);
}

bool TCut_Machine::ExportBottero(const std::string& fileName, TBigpeiceLink* sheets,
                                 TMachineJob job, int& shapeCounter, bool range, int first,
                                 int last) {
  job.Machine.MachineType = kMachineBottero;
  job.Machine.InterpMinDistance = 3.0;
  const std::filesystem::path file = PathOfUtf8(fileName);
  if (range && !RangeHasSheets(sheets, first, last)) return false;
  // The outlines and the program are one set: none of them is in place unless
  // all are, and the numbers given to the outlines are given back otherwise.
  // Outlines are numbered on by a running counter, no order's own: the set's
  // names follow no pattern of their own.
  const int firstCounter = shapeCounter;
  const TExportPlan plan{file.parent_path(), TExportSetName{kSetKindBottero, Utf8OfPath(file.filename()), {}, 1}, ""};
  if (RunExport(job, plan, [&](TFileSet& files) {
        return WriteBotteroFiles(files, file, sheets, job, shapeCounter, {range, first, last});
      }))
    return true;
  // Outlines that will still be put in place keep their numbers.
  if (!placePending_) shapeCounter = firstCounter;
  return false;
}

bool TCut_Machine::ExportIvaco(const std::string& folderName, const std::string& orderName,
                               const TBigpeiceLink* sheets, TMachineJob job, bool range, int first,
                               int last) {
  const std::filesystem::path folder = ExportFolderPath(folderName);
  job.Machine.InterpMinDistance = 2.0;
  if (range && !RangeHasSheets(sheets, first, last)) return false;
  auto words = MakeIvacoWords();
  return RunExport(job, {folder, OrderSet(kSetKindIvaco, orderName, "-", ".gla", 3), ""}, [&](TFileSet& files) {
    return WriteSheets(files, folder, sheets, {range, first, last}, job, *words,
                       [&](const TBigpeice&, int n) { return IvacoFileName(orderName, n); });
  });
}

bool TCut_Machine::WriteEagleFiles(TFileSet& files, const std::filesystem::path& folder,
                                   const std::string& orderName, const std::string& stem,
                                   const TBigpeiceLink* sheets, TMachineJob& job, TSheetChoice choice) {
  int count = 0;
  for (const TBigpeiceLink* s = sheets; s; s = s->Next)
    if (choice.Takes(*s->Sheet)) count += s->Sheet->IdenticalSheets;
  FileSink index(folder / PathOfUtf8(SafeFileComponent(orderName) + ".Cp~"));
  index.line(std::to_string(count));
  if (!Stage(index, files)) return false;
  int n = 0;
  for (const TBigpeiceLink* s = sheets; s; s = s->Next) {
    const TBigpeice& sheet = *s->Sheet;
    if (!choice.Takes(sheet)) continue;
    std::string text;
    if (!Bigpeice_EagleProgram(sheet, job, text)) {
      job.Flags.MachineCodeError = true;
      services_.MessageBox(kMachineCheckTitle, kMachineCodeErrorText);
      return false;
    }
    for (int copy = 0; copy < sheet.IdenticalSheets; ++copy) {
      FileSink file(folder / PathOfUtf8(EagleFileName(stem, ++n)));
      file.line(text);
      if (!Stage(file, files)) return false;
    }
  }
  return true;
}

bool TCut_Machine::ExportEagle(const std::string& folderName, const std::string& orderName,
                               const TBigpeiceLink* sheets, TMachineJob job, bool range, int first,
                               int last) {
  const std::filesystem::path folder = ExportFolderPath(folderName);
  if (range && !RangeHasSheets(sheets, first, last)) return false;
  const std::string stem = range ? orderName : FileNameStem(Utf8OfPath(folder.filename()));
  const TExportPlan plan{folder, TExportSetName{kSetKindEagle, "", {SafeFileComponent(stem) + "-", ".Cp!"}, 3}, ""};
  return RunExport(job, plan, [&](TFileSet& files) {
    return WriteEagleFiles(files, folder, orderName, stem, sheets, job, {range, first, last});
  });
}

bool TCut_Machine::ExportNcNumbered(const std::string& folderName, const std::string& orderName,
                                    const TBigpeiceLink* sheets, TMachineJob job) {
  const std::filesystem::path folder = ExportFolderPath(folderName);
  auto words = MakeNcNumberedWords(job.Machine);
  return RunExport(job, {folder, OrderSet(kSetKindNcNumbered, orderName, "-", ".NC", 3), ""}, [&](TFileSet& files) {
    return WriteSheets(files, folder, sheets, {}, job, *words,
                       [&](const TBigpeice&, int n) { return NcNumberedFileName(orderName, n); });
  });
}

bool TCut_Machine::ExportMorningSun(const std::string& folderName, const std::string& orderName,
                                    const TBigpeiceLink* sheets, TMachineJob job) {
  const std::filesystem::path folder = ExportFolderPath(folderName);
  auto words = MakeMorningSunWords(job.Machine);
  return RunExport(job, {folder, OrderSet(kSetKindMorningSun, orderName, "", ".NC", 1), ""}, [&](TFileSet& files) {
    return WriteSheets(files, folder, sheets, {}, job, *words,
                       [&](const TBigpeice&, int n) { return MorningSunFileName(orderName, n); });
  });
}

bool TCut_Machine::ExportNc(const std::string& fileName, const TBigpeiceLink* sheets,
                            TMachineJob job) {
  if (job.Machine.MachineType != kMachineNc) return false;
  const std::filesystem::path file = PathOfUtf8(fileName);
  // One file of the operator's choosing, no set of the folder's: it is put in
  // place as it is, and no record is kept of it.
  return RunExport(job, {file.parent_path(), std::nullopt, ""}, [&](TFileSet& files) {
    FileSink out(file);
    for (const TBigpeiceLink* s = sheets; s; s = s->Next)
      if (s->Sheet->Used) Bigpeice_WriteNcSheet(*s->Sheet, job, out);
    out.line("!!!");
    return Stage(out, files);
  });
}

bool TCut_Machine::ExportCatch(const std::string& folderName, const std::string& orderName,
                               const TBigpeiceLink* sheets, TMachineJob job) {
  const std::filesystem::path folder = ExportFolderPath(folderName);
  auto words = MakeCatchWords(job.Machine);
  return RunExport(job, {folder, OrderSet(kSetKindCatch, orderName, "", "", 1), ""}, [&](TFileSet& files) {
    return WriteSheets(files, folder, sheets, {}, job, *words,
                       [&](const TBigpeice&, int n) { return CatchFileName(orderName, n); });
  });
}

bool TCut_Machine::ExportCatchVariant(const std::string& folderName, const std::string& orderName,
                                      const TBigpeiceLink* sheets, TMachineJob job) {
  const std::filesystem::path folder = ExportFolderPath(folderName);
  // This form writes no shapes: their outlines are not prepared.
  job.Shapes = nullptr;
  return RunExport(job, {folder, OrderSet(kSetKindCatch, orderName, "", "", 1), ""}, [&](TFileSet& files) {
    int n = 0;
    for (const TBigpeiceLink* s = sheets; s; s = s->Next) {
      if (!s->Sheet->Used) continue;
      FileSink file(folder / PathOfUtf8(CatchFileName(orderName, ++n)));
      Bigpeice_WriteCatchVariantSheet(*s->Sheet, job, file);
      if (!Stage(file, files)) return false;
    }
    return true;
  });
}

bool TCut_Machine::ExportOwn(const std::string& fileName, double thickness) {
  FileSink file(PathOfUtf8(fileName));
  file.line("*" + TwoDecimals(thickness) + "*");
  file.line("!!!");
  TFileSet files(TLinkRule::Refuse);
  if (file.commit(files) && files.Commit()) return true;
  StagingFailed(files);
  return false;
}

}  // namespace vetrix
