#include "platform/Language.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "platform/Convert.h"
#include "platform/IniFile.h"
#include "platform/Services.h"
#include "platform/SettingsText.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"

namespace vetrix {
namespace {

// The installed language.ini and the working folder's are read at every
// start: the tables of the last two files read into an empty table are
// kept, so that a file of some 800 lines read again unchanged is not
// decided line by line again.
struct KeptTable {
  std::string bytes;
  std::vector<Tlanguage_Lines> lines;
  std::vector<std::string> notes;
};
std::mutex keptGuard;
KeptTable kept[2];  // the latest first

// The separator of a line a spreadsheet saved after splitting it into cells
// at its "*" (a text import with "*" as the delimiter): the id, then the
// name and the texts, each cell ended by a tab (saved as text) or a comma
// (saved as CSV), with no "*" left; 0 for any other line. Such a line is
// never read: the spreadsheet may have changed a cell as it took it in (a
// number's form, a text it took for a date).
char SpreadsheetSeparator(std::string_view line) {
  if (line.find('*') != std::string_view::npos) return 0;
  size_t at = 0;
  char separator = 0;
  if (!line.empty() && (line[0] == '\t' || line[0] == ',')) separator = line[at++];
  size_t end = at;
  while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
  if (end == at || end == line.size() || (line[end] != '\t' && line[end] != ',')) return 0;
  if (separator != 0 && line[end] != separator) return 0;
  return line[end];
}

// The operator's lines for a file of which lines were not read: those a
// spreadsheet saved (`separator` the one it used), and a file of which no
// line at all could be taken.
void NameLinesNotRead(const std::vector<size_t>& spreadsheet, char separator, bool noneTaken,
                      std::vector<std::string>& notes) {
  if (!spreadsheet.empty())
    notes.insert(notes.begin(), std::string("language.ini 像是被电子表格程序按“*”分列后保存的：第") +
                                    LineNumbersText(spreadsheet) + "行的“*”已变成" +
                                    (separator == ',' ? "逗号" : "制表符") +
                                    "，这些行没有读，它们的文字没有使用：显示程序内置的文字");
  else if (noneTaken)
    notes.insert(notes.begin(),
                 "language.ini 中没有一行是“*编号*名称*简体*繁体*English*”的形式，一行也没有读：显示程序内置的文字");
}

}  // namespace

void NextStarField(std::string_view line, int& pos, std::string& field) {
  field.clear();
  ++pos;
  const int len = static_cast<int>(line.size());
  while (pos <= 1000) {
    if (pos <= len) {
      char c = line[static_cast<size_t>(pos - 1)];
      if (c == '*') return;
      field += c;
    }
    ++pos;
  }
}

void TLanguageTable::SetSource(std::filesystem::path file, Services* services) {
  file_ = std::move(file);
  services_ = services;
}

void TLanguageTable::EnsureLoaded() {
  if (!loaded_ && !file_.empty()) LoadLanguageFile(file_, services_);
}

void TLanguageTable::Reset() {
  LanguageLines.clear();
  notes_.clear();
  loaded_ = false;
  attempted_ = false;
}

bool TLanguageTable::LoadLanguageFile(const std::filesystem::path& file, Services* services) {
  attempted_ = true;
  // Edited by hand like the other settings files: its encoding is decided for
  // the whole file, so a GB18030 text that happens to be UTF-8 too (片) stays itself.
  auto bytes = ReadFileBytes(file);
  if (!bytes) {
    if (services) services->MessageBox("导入语言文件", "语言文件不存在！");
    return false;
  }
  const bool fresh = LanguageLines.empty();
  if (fresh) {
    std::lock_guard<std::mutex> lock(keptGuard);
    for (const KeptTable& k : kept)
      if (!k.bytes.empty() && k.bytes == *bytes) {
        LanguageLines = k.lines;
        notes_ = k.notes;
        loaded_ = true;
        return true;
      }
  }
  const TSettingsText read = DecodeSettingsFile(*bytes);
  LoadLines(read.lines, &read.bytes);
  if (fresh) {
    std::lock_guard<std::mutex> lock(keptGuard);
    kept[1] = std::move(kept[0]);
    kept[0] = KeptTable{std::move(*bytes), LanguageLines, notes_};
  }
  return true;
}

void TLanguageTable::LoadLines(const std::vector<std::string>& lines, const std::vector<TSettingsLineBytes>* bytes) {
  loaded_ = true;
  notes_.clear();
  std::vector<size_t> replaced;  // lines an editor spoilt
  std::vector<size_t> misread;   // lines an editor read in another encoding
  std::string misreadExample;
  std::vector<size_t> spreadsheet;  // lines a spreadsheet saved
  char separator = 0;
  bool anyText = false, anyTaken = false;
  std::string field;
  for (size_t number = 1; number <= lines.size(); ++number) {
    // A mark at a line's start (PowerShell's >> onto a Unicode file, a line
    // pasted from another file) is no character of the text.
    std::string_view line = lines[number - 1];
    while (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    anyText = anyText || line.find_first_not_of(" \t") != std::string_view::npos;
    if (const char s = SpreadsheetSeparator(line)) {
      spreadsheet.push_back(number);
      separator = s;
      continue;
    }
    int pos = 1;
    NextStarField(line, pos, field);
    int id = TextToInt(field);
    if (id == 0 && field != "0") continue;
    if (id < 0 || id > kMaxId) continue;
    NextStarField(line, pos, field);  // the name: read and dropped
    std::vector<Tlanguage_Data> texts;
    const int len = static_cast<int>(line.size());
    while (pos <= len - 1) {
      NextStarField(line, pos, field);
      texts.push_back(Tlanguage_Data{static_cast<int>(texts.size()), field, !SettingsReadingDoubtful(field)});
    }
    const TSettingsLineBytes* held = bytes && number <= bytes->size() ? &(*bytes)[number - 1] : nullptr;
    if (held && held->guessed)
      for (Tlanguage_Data& t : texts)
        if (std::any_of(t.Text.begin(), t.Text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
          t.Usable = false;
    if (texts.size() < 2) continue;
    // A text that is the bytes of hanzi read through another code page (an
    // editor took the file for text of a Western Windows and saved what it
    // showed): the file is named once, the program's own text shown.
    // The line's bytes are looked at as UTF-8 too, where they were read
    // otherwise: the misread text's bytes may read as hanzi in GB18030.
    std::vector<std::string> asUtf8;
    if (held && held->form == TLineForm::Eight && held->bytes != line && IsValidUtf8(held->bytes)) {
      int at = 1;
      NextStarField(held->bytes, at, field);
      NextStarField(held->bytes, at, field);
      while (at <= static_cast<int>(held->bytes.size()) - 1) {
        NextStarField(held->bytes, at, field);
        asUtf8.push_back(field);
      }
    }
    bool misreadLine = false;
    for (size_t k = 0; k < texts.size(); ++k) {
      Tlanguage_Data& t = texts[k];
      if (!t.Usable) continue;
      std::optional<std::string> meant = SettingsTextMisread(t.Text);
      const std::string* seen = &t.Text;
      if (!meant && k < asUtf8.size()) meant = SettingsTextMisread(*(seen = &asUtf8[k]));
      if (!meant) continue;
      t.Usable = false;
      misreadLine = true;
      if (misreadExample.empty()) misreadExample = "第" + std::to_string(number) + "行的“" + *seen + "”原是“" + *meant + "”";
    }
    if (misreadLine) misread.push_back(number);
    if (!misreadLine && std::any_of(texts.begin(), texts.end(), [](const Tlanguage_Data& t) { return !t.Usable; })) {
      const bool editor = held ? held->form == TLineForm::Eight && held->bytes.find("\xEF\xBF\xBD") != std::string::npos
                               : line.find("\xEF\xBF\xBD") != std::string::npos;
      if (editor) {
        replaced.push_back(number);
      } else {
        for (const Tlanguage_Data& t : texts)
          if (!t.Usable)
            notes_.push_back("language.ini 第" + std::to_string(number) + "行的文字“" + t.Text +
                             "”读不准（字节可能是另一种编码的），没有使用：显示程序内置的文字");
      }
    }
    anyTaken = true;
    if (static_cast<int>(LanguageLines.size()) < id + 1) LanguageLines.resize(static_cast<size_t>(id) + 1);
    LanguageLines[static_cast<size_t>(id)] = Tlanguage_Lines{id, std::move(texts)};
  }
  NameLinesNotRead(spreadsheet, separator, anyText && !anyTaken, notes_);
  if (!misread.empty())
    notes_.insert(notes_.begin(), "language.ini 被一个按另一种编码打开它的编辑器保存过：第" + LineNumbersText(misread) +
                                      "行的文字已不是写下的文字（" + misreadExample +
                                      "），这些文字没有使用：显示程序内置的文字");
  if (!replaced.empty())
    notes_.insert(notes_.begin(), "language.ini 被一个按 UTF-8 打开的编辑器保存过：第" + LineNumbersText(replaced) +
                                      "行的文字已变成“\xEF\xBF\xBD”，这些文字没有使用：显示程序内置的文字");
}

std::string TLanguageTable::Lookup(int column, int id) const {
  const std::string* text = Find(column, id);
  return text ? *text : std::string();
}

const std::string* TLanguageTable::Find(int column, int id) const {
  if (id < 0 || id >= Count() || column < 0) return nullptr;
  const auto& texts = LanguageLines[static_cast<size_t>(id)].Texts;
  if (column >= static_cast<int>(texts.size())) return nullptr;
  const Tlanguage_Data& text = texts[static_cast<size_t>(column)];
  return text.Usable ? &text.Text : nullptr;
}

std::string TLanguageTable::LanguageText(int column, int id) {
  // One load attempt per table: a missing file is reported once, not at every look-up.
  if (!loaded_ && !attempted_ && !file_.empty()) LoadLanguageFile(file_, services_);
  return Lookup(column, id);
}

int SystemLanguageIndex(int systemLanguageId) {
  if (systemLanguageId == 2052) return 0;
  if (systemLanguageId == 1028) return 1;
  return 2;
}

int SystemLanguageIndex() {
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  for (const char* n : names) {
    const char* v = std::getenv(n);
    if (!v || !*v) continue;
    std::string_view s(v);
    if (s.rfind("zh_CN", 0) == 0 || s.rfind("zh_SG", 0) == 0) return SystemLanguageIndex(2052);
    if (s.rfind("zh_TW", 0) == 0 || s.rfind("zh_HK", 0) == 0) return SystemLanguageIndex(1028);
    return SystemLanguageIndex(1033);
  }
  // No locale set: the program's own default, Simplified Chinese.
  return SystemLanguageIndex(2052);
}

}  // namespace vetrix
