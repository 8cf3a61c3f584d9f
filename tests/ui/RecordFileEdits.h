#pragma once
// Work sheets and result files edited in the editors plants use, for the
// settings day: each edit is opened through the program's own open and the
// sheet or result on show saved again through its own save. What a sound
// editor saved opens as written, every text to its byte; what an editor
// spoilt (a line more or less in a record, its text read in another code
// page) is named with that reason and the file left as it was; the next save
// never writes a loss.
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/EditorSaves.h"
#include "orderdata/WorkSheetFixture.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "results/TwoSolutionResult.h"

namespace vetrix::test {

enum class RecordEditor {
  NotepadAnsi,       // Notepad's ANSI save on a Chinese Windows (GB18030, CR LF)
  NotepadUtf8,       // Notepad's UTF-8 save, no mark
  NotepadUtf8Mark,   // Notepad's "UTF-8 with BOM"
  NotepadUnicode,    // Notepad's Unicode (UTF-16 LE)
  NotepadUnicodeBe,  // Notepad's Unicode big endian
  Gedit,             // gedit on a Chinese desktop: UTF-8, LF
  VsCode,            // VS Code reads the GB18030 file as UTF-8 (its default) and saves it
  NotepadWestern,    // Notepad on a Western Windows reads it as 1252, saves UTF-8 or Unicode
  GeditEnglish,      // gedit on an English desktop reads it as Latin-9, saves UTF-8, LF
};
constexpr int kRecordEditors = static_cast<int>(RecordEditor::GeditEnglish) + 1;


enum class RecordChange {
  Text,        // a text of a record typed over
  ExcelCell,   // a text replaced by a cell copied from Excel, its line break with it: a line more
  DeleteOnce,  // Delete pressed once too often at a line's end: that line and the next one joined
  CutOff,      // the copy broken off inside a record (a stick pulled out while it was written)
};

struct RecordFileEdit {
  bool result = false;  // the result file, else the work sheet
  RecordEditor editor = RecordEditor::NotepadAnsi;
  RecordChange change = RecordChange::Text;
  bool anyLine = false;  // the line more or less at any line of the lists, not at a text
  unsigned where = 0;    // which of those lines
  unsigned text = 0;     // the text typed
  bool unicode = false;  // NotepadWestern: saved as Unicode
};

// Whether the edit's editor read the file in another encoding than its own.
inline bool MisreadsRecordFile(const RecordFileEdit& e) {
  return e.editor >= RecordEditor::VsCode && e.change != RecordChange::CutOff;
}

// Texts typed into a record: hanzi, Latin letters with signs, units.
inline const std::vector<std::string>& RecordTexts() {
  static const std::vector<std::string> texts = {"王五",        "Müller GmbH", "Tempering 620°C", "Film 380 µm",
                                                 "钢化 5mm 白玻", "客户 No.7",  "Ø 12 孔",         "Größe ±0.5"};
  return texts;
}

inline RecordFileEdit DrawRecordFileEdit(std::mt19937_64& rng) {
  RecordFileEdit e;
  e.result = rng() % 3 == 0;
  e.editor = static_cast<RecordEditor>(rng() % kRecordEditors);
  e.change = static_cast<RecordChange>(rng() % 4);
  e.anyLine = e.change != RecordChange::Text && rng() % 3 == 0;
  e.where = static_cast<unsigned>(rng() % 1000);
  e.text = static_cast<unsigned>(rng() % RecordTexts().size());
  e.unicode = rng() % 2;
  return e;
}

inline std::string DescribeRecordFileEdit(const RecordFileEdit& e) {
  static const char* const kEditors[] = {
      "Notepad saves it as ANSI (GB18030)",
      "Notepad saves it as UTF-8",
      "Notepad saves it as UTF-8 with BOM",
      "Notepad saves it as Unicode",
      "Notepad saves it as Unicode big endian",
      "gedit of a Chinese desktop saves it as UTF-8 with LF line ends",
      "VS Code reads it as UTF-8 (its default) and saves it",
      e.unicode ? "Notepad of a Western Windows reads it as 1252 and saves it as Unicode"
                : "Notepad of a Western Windows reads it as 1252 and saves it as UTF-8",
      "gedit of an English desktop reads it as Latin-9 and saves it as UTF-8 with LF line ends"};
  const std::string text = RecordTexts()[e.text % RecordTexts().size()];
  const std::string place = e.anyLine ? "line " + std::to_string(e.where) + " of its lists"
                                      : "text " + std::to_string(e.where) + " of its records";
  const std::string change = e.change == RecordChange::Text        ? place + " typed over as " + text
                             : e.change == RecordChange::ExcelCell ? place + " replaced by an Excel cell " + text +
                                                                         " with its line break"
                                                                   : "Delete pressed once too often at the end of " + place;
  const std::string file = e.result ? "the result file" : "the work sheet";
  if (e.change == RecordChange::CutOff)
    return file + "'s copy broken off after " + place + " (a stick pulled out while it was written), opened in the program and saved by it";
  return file + " edited (" + change + "), " + kEditors[static_cast<int>(e.editor)] + ", opened in the program and saved by it";
}

// One day's work sheet and result file, each on show in the program and
// saved in its file; the lines each file holds as the program wrote it.
class RecordFiles {
 public:
  // The edit played; what broke, if anything.
  std::optional<std::string> Play(const RecordFileEdit& e) {
    if (!Ready(e.result)) return "the work sheet or the result file could not be made";
    const std::filesystem::path path = e.result ? resultFile_ : sheetFile_;
    std::vector<std::string>& lines = e.result ? resultLines_ : sheetLines_;
    const std::string kind = e.result ? "此优化结果文件" : "此工作单";
    const std::string before = Utf8ToGb18030(JoinLinesCrlf(lines));
    // The editor reads the program's file as its page shows it, edits it and saves.
    std::vector<std::string> read = lines;
    if (e.editor == RecordEditor::VsCode && MisreadsRecordFile(e)) read = SplitLines(Utf8EditorSave(before));
    if (e.editor == RecordEditor::NotepadWestern && MisreadsRecordFile(e)) read = SplitLines(ReadInCodePage(before, "CP1252"));
    if (e.editor == RecordEditor::GeditEnglish && MisreadsRecordFile(e)) read = SplitLines(ReadInCodePage(before, "ISO-8859-15"));
    std::string list;
    const std::vector<std::string> edited = Edited(e, read, lines, list);
    const std::string saved = Saved(e, edited);
    if (!WriteFileAtomic(path, saved)) return "the edited file could not be written";
    std::string said;
    const bool opened = Open(e.result, path, said);
    const std::string after = ReadFileBytes(path).value_or("");
    const bool sound = !MisreadsRecordFile(e) && e.change == RecordChange::Text;
    std::optional<std::string> broke;
    const std::string what = std::string(e.result ? "result file" : "work sheet");
    if (sound && !opened)
      broke = what + ": a sound editor's save was refused: “" + said + "”";
    else if (sound && !said.empty())
      broke = what + ": a sound editor's save opened with a word: “" + said + "”";
    if (!sound && opened)
      broke = what + ": a spoilt save was opened" + (said.empty() ? " without a word" : ": “" + said + "”");
    if (!sound && !opened && after != saved) broke = what + ": the refused file was not left as it was";
    if (!sound && !opened && !broke) {
      // A file broken off is incomplete; a line more or less breaks a
      // record's layout: each named with the list it fell in.
      const bool cut = e.change == RecordChange::CutOff;
      const bool misread = MisreadsRecordFile(e);
      const std::string reason = misread && e.editor == RecordEditor::VsCode ? kind + "被一个按 UTF-8 打开的编辑器保存过"
                                 : misread                                   ? kind + "被一个按另一种编码打开它的编辑器保存过"
                                 : cut && e.result                           ? std::string(kOpenDamagedText)
                                                                             : "文件中" + list + "的第 ";
      // Where the layout broke is what the reader can tell: the list the
      // line went missing from, or a later one that a lost list end let the
      // records run on into.
      // A copy broken off is named with the line the file ends at, inside a
      // record or after a whole one.
      const std::string place = cut ? "（文件在第 " + std::to_string(endLine_) + " 行结束" : "行数不对";
      const bool layout = misread || (cut && e.result) ||
                          (said.find(place) != std::string::npos && NamesListFrom(e.result, list, said));
      if (said.rfind(misread || (cut && e.result) ? reason : "文件中", 0) != 0 || !layout)
        broke = what + ": a spoilt save was refused not for its reason (“" + reason + "”): “" + said + "”";
    }
    // The program's next save writes what is on show: the edit where it
    // opened, the file as it was before where it was refused.
    if (!Save(e.result, path)) return broke.value_or(what + ": the program's save failed");
    const std::string written = ReadFileBytes(path).value_or("");
    const std::vector<std::string> got = SplitLines(Gb18030ToUtf8(written));
    if (!broke && !Kept(sound ? edited : lines, got, sound ? renamed_ : std::pair<std::string, std::string>{}))
      broke = what + ": the next save wrote other lines than " + (sound ? "the editor's" : "the file held before the edit") +
              Difference(sound ? edited : lines, got);
    lines = got;
    return broke;
  }

 private:
  // Whether the program wrote the lines meant: each as meant, but that a
  // customer the editor renamed in the order's list is written under the
  // new name where the layouts name it too (the program keeps one name for
  // one customer).
  static bool Kept(const std::vector<std::string>& meant, const std::vector<std::string>& got,
                   const std::pair<std::string, std::string>& renamed) {
    if (meant.size() != got.size()) return false;
    for (size_t k = 0; k < meant.size(); ++k)
      if (meant[k] != got[k] && !(!renamed.first.empty() && meant[k] == renamed.first && got[k] == renamed.second))
        return false;
    return true;
  }

  // The first line where two texts differ, for the report.
  static std::string Difference(const std::vector<std::string>& want, const std::vector<std::string>& got) {
    size_t k = 0;
    while (k < want.size() && k < got.size() && want[k] == got[k]) ++k;
    const auto at = [k](const std::vector<std::string>& l) { return k < l.size() ? "“" + l[k] + "”" : std::string("(none)"); };
    return "\n  line " + std::to_string(k + 1) + ": " + at(want) + " meant, " + at(got) + " written (" +
           std::to_string(want.size()) + " lines meant, " + std::to_string(got.size()) + " written)";
  }

  bool Ready(bool result) {
    std::string error;
    if (!result && !sheet_) {
      sheet_ = std::make_unique<Sheet>(sheetFolder_ / "db");
      if (!sheet_->ok) return false;
      FillOrder(*sheet_);
      sheetFile_ = sheetFolder_ / "华东门窗0615.wst";
      if (!sheet_->o.SaveWorkSheet(sheetFile_.string(), &error)) return false;
      sheetLines_ = SplitLines(Gb18030ToUtf8(ReadFileBytes(sheetFile_).value_or("")));
    }
    if (result && !run_) {
      run_ = std::make_unique<testresult::ResultRun>();
      int shapeId = 0;
      testresult::MakeTwoSolutionResult(*run_, resultFile_, shapeId);
      if (!std::filesystem::exists(resultFile_)) return false;
      resultLines_ = SplitLines(Gb18030ToUtf8(ReadFileBytes(resultFile_).value_or("")));
    }
    return true;
  }

  // The lists a file's records stand in, in order, and whether each holds
  // pieces (whose records end in a list of their own); the special shapes
  // follow them.
  static std::vector<std::pair<std::string, bool>> Lists(bool result) {
    if (result) return {{"原材料", false}, {"排版用的原材料", false}, {"订单材料", true}, {"排版用的订单材料", true}};
    return {{"原材料", false}, {"订单材料", true}};
  }

  // Whether `said` names, as where a record's layout broke, the list `from`
  // or one after it.
  static bool NamesListFrom(bool result, const std::string& from, const std::string& said) {
    std::vector<std::string> names;
    for (const auto& [name, pieces] : Lists(result)) names.push_back(name);
    names.push_back("异形图形");
    for (auto at = std::find(names.begin(), names.end(), from); at != names.end(); ++at)
      if (said.rfind("文件中" + *at + "的第 ", 0) == 0) return true;
    return false;
  }

  // The list line `k` stands in ("" before the first).
  static std::string ListOf(bool result, const std::vector<std::string>& lines, size_t k) {
    const auto lists = Lists(result);
    size_t list = 0;
    bool begun = false;
    for (size_t i = 0; i < k && i < lines.size(); ++i) {
      if (lines[i] == "&&&&&&") begun = true;
      if (!begun || list >= lists.size() || lines[i] != "#######") continue;
      if (!lists[list].second || (i > 0 && lines[i - 1] == "#######")) ++list;
    }
    if (!begun) return "";
    return list < lists.size() ? lists[list].first : "异形图形";
  }

  // The lines an edit may fall on: the texts of records, or any line of the
  // lists but the file's last.
  static std::vector<size_t> Places(const RecordFileEdit& e, const std::vector<std::string>& lines) {
    static const std::vector<std::string> sheetTexts = {"华东门窗", "李先生", "客厅", "阳台", "信义", "A1"};
    static const std::vector<std::string> resultTexts = {"甲", "乙", "丙", "丁"};
    const std::vector<std::string>& texts = e.result ? resultTexts : sheetTexts;
    std::vector<size_t> places;
    for (size_t k = 0; k + 1 < lines.size(); ++k) {
      const std::string list = ListOf(e.result, lines, k);
      if (list.empty() || (e.result && list != "原材料" && list != "排版用的原材料" && list != "订单材料")) continue;
      // A copy broken off after a list's end holds whole lists: only one
      // broken off inside a record is short of what its file says.
      if (e.change == RecordChange::CutOff && lines[k] == "#######") continue;
      if (e.anyLine || std::find(texts.begin(), texts.end(), lines[k]) != texts.end()) places.push_back(k);
    }
    return places;
  }

  // The editor's lines after the edit; `list` the list it fell in.
  std::vector<std::string> Edited(const RecordFileEdit& e, std::vector<std::string> read,
                                  const std::vector<std::string>& meant, std::string& list) {
    renamed_ = {};
    const std::vector<size_t> places = Places(e, meant);
    if (places.empty()) return read;
    const size_t k = places[e.where % places.size()];
    list = ListOf(e.result, meant, k);
    const std::string text = RecordTexts()[e.text % RecordTexts().size()];
    if (e.change == RecordChange::Text) {
      if (e.result && ListOf(e.result, meant, k) == "订单材料") renamed_ = {meant[k], text};
      read[k] = text;
    }
    if (e.change == RecordChange::ExcelCell) {
      read[k] = text;
      read.insert(read.begin() + static_cast<std::ptrdiff_t>(k) + 1, "");
    }
    if (e.change == RecordChange::CutOff) read.resize(k + 1), endLine_ = k + 1;
    if (e.change == RecordChange::DeleteOnce) {
      read[k] += read[k + 1];
      read.erase(read.begin() + static_cast<std::ptrdiff_t>(k) + 1);
    }
    return read;
  }

  static std::string Saved(const RecordFileEdit& e, const std::vector<std::string>& lines) {
    const std::string crlf = JoinLinesCrlf(lines);
    if (e.change == RecordChange::CutOff) return Utf8ToGb18030(crlf);  // the program's own bytes, broken off
    std::string lf;
    for (const std::string& l : lines) lf += l + "\n";
    switch (e.editor) {
      case RecordEditor::NotepadAnsi: return Utf8ToGb18030(crlf);
      case RecordEditor::NotepadUtf8: return crlf;
      case RecordEditor::NotepadUtf8Mark: return "\xEF\xBB\xBF" + crlf;
      case RecordEditor::NotepadUnicode: return UnicodeSave(crlf, false);
      case RecordEditor::NotepadUnicodeBe: return UnicodeSave(crlf, true);
      case RecordEditor::Gedit: return lf;
      case RecordEditor::VsCode: return crlf;
      case RecordEditor::NotepadWestern: return e.unicode ? UnicodeSave(crlf, false) : crlf;
      case RecordEditor::GeditEnglish: return lf;
    }
    return crlf;
  }

  // The program's open: true when it opened; `said` what it said.
  bool Open(bool result, const std::filesystem::path& path, std::string& said) {
    if (!result) {
      sheet_->services.Clear();
      const bool opened = sheet_->o.OpenWorkSheet(path.string(), &said);
      for (const auto& m : sheet_->services.Messages()) said += (said.empty() ? "" : " | ") + m.text;
      return opened;
    }
    run_->services.Clear();
    const bool opened = run_->control->ResultFileIO->LoadResultFile(path.string());
    for (const auto& m : run_->services.Messages()) said += (said.empty() ? "" : " | ") + m.text;
    return opened;
  }

  // The program's save of what is on show to its file.
  bool Save(bool result, const std::filesystem::path& path) {
    std::string error;
    if (!result) return sheet_->o.SaveWorkSheet(path.string(), &error);
    run_->control->ResultFileIO->Save();
    return run_->control->ResultFileIO->ShownFile() == path.string();
  }

  TempFolder sheetFolder_;
  std::unique_ptr<Sheet> sheet_;
  std::unique_ptr<testresult::ResultRun> run_;
  std::filesystem::path sheetFile_, resultFile_;
  std::vector<std::string> sheetLines_, resultLines_;
  size_t endLine_ = 0;  // a copy broken off: its last line, from 1
  std::pair<std::string, std::string> renamed_;  // a customer of the result's order renamed: old and new name
};

}  // namespace vetrix::test
