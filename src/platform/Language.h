#pragma once
// The language table: every caption and printed heading that exists in more
// than one language is looked up by text id in language.ini of the working folder.
// Columns: 0 Simplified Chinese, 1 Traditional Chinese, 2 English.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SettingsText.h"
#include "platform/TextFile.h"

namespace vetrix {

class Services;

// One text of a line: its language column and the text (UTF-8).
struct Tlanguage_Data {
  int Column = 0;
  std::string Text;
  // False for a text whose reading may not be what its writer wrote
  // (SettingsReadingDoubtful): the control keeps its built-in text.
  bool Usable = true;
};

// One text id with its texts in file order.
struct Tlanguage_Lines {
  int Id = 0;
  std::vector<Tlanguage_Data> Texts;
};

class TLanguageTable {
 public:
  // Highest id the table accepts; lines with larger or negative ids are ignored.
  static constexpr int kMaxId = 9999;

  // Reads the file into the table. A missing file shows "语言文件不存在！" (title
  // "导入语言文件") once for this attempt and leaves the table as it was.
  bool LoadLanguageFile(const std::filesystem::path& file, Services* services);
  // Fills the table from the file's lines (already decoded). A text whose
  // reading is doubtful (a replacement character an editor saved, bytes of
  // another code page, a reading that is a guess) is not used, and Notes
  // names it. `bytes`, when given, are the lines' bytes in the file
  // (DecodeSettingsFile): they tell an editor's replacement characters from
  // bytes no encoding reads; without them every U+FFFD is taken for an editor's.
  void LoadLines(const std::vector<std::string>& lines, const std::vector<TSettingsLineBytes>* bytes = nullptr);
  // What the last load could not use, one line each for the operator.
  const std::vector<std::string>& Notes() const { return notes_; }
  // The text of an id in a column; "" when the table, the id or the column has none.
  // Loads `file` first when the table was never loaded and no load was tried yet.
  std::string LanguageText(int column, int id);
  // The table's text without any loading.
  std::string Lookup(int column, int id) const;
  // The table's text of an id in a column, or nullptr when the table has none:
  // the id lies beyond the last line, its line is missing, the line is
  // shorter than the column, or the text is not usable. An empty text is a text.
  const std::string* Find(int column, int id) const;
  // True once a file was loaded (the table exists, possibly empty).
  bool Loaded() const { return loaded_; }
  // Number of entries: highest id + 1 (0 when not loaded).
  int Count() const { return static_cast<int>(LanguageLines.size()); }
  // Loads the file given by SetSource when no table was loaded yet, trying
  // again (and reporting a missing file again) at every call until one loads.
  // The windows' text appliers call it each time they run.
  void EnsureLoaded();
  // Forgets the table and the failed attempt, so the next lookup loads again.
  void Reset();
  // File and services used by an implicit load from LanguageText.
  void SetSource(std::filesystem::path file, Services* services);

  std::vector<Tlanguage_Lines> LanguageLines;  // indexed by text id

 private:
  std::vector<std::string> notes_;
  bool loaded_ = false;
  bool attempted_ = false;
  std::filesystem::path file_;
  Services* services_ = nullptr;
};

// 0 for the language id 2052, 1 for 1028, 2 for any other.
int SystemLanguageIndex(int systemLanguageId);
// The column of the session's language (LANG/LC_ALL: zh_CN 0, zh_TW and zh_HK 1, else 2).
int SystemLanguageIndex();

// The next "*"-separated field of a line. `pos` is 1-based and is left on the
// "*" that ends the field; only the first 1000 characters of a line are read.
void NextStarField(std::string_view line, int& pos, std::string& field);

}  // namespace vetrix
