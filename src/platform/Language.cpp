#include "platform/Language.h"

#include <cstdlib>

#include "platform/Convert.h"
#include "platform/Services.h"
#include "platform/TextFile.h"

namespace vetrix {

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
  loaded_ = false;
  attempted_ = false;
}

bool TLanguageTable::LoadLanguageFile(const std::filesystem::path& file, Services* services) {
  attempted_ = true;
  // Edited by hand like the other settings files: its encoding is decided for
  // the whole file, so a GB18030 text that happens to be UTF-8 too (片) stays itself.
  auto lines = ReadSettingsLines(file);
  if (!lines) {
    if (services) services->MessageBox("导入语言文件", "语言文件不存在！");
    return false;
  }
  LoadLines(*lines);
  return true;
}

void TLanguageTable::LoadLines(const std::vector<std::string>& lines) {
  loaded_ = true;
  std::string field;
  for (const std::string& line : lines) {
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
      texts.push_back(Tlanguage_Data{static_cast<int>(texts.size()), field});
    }
    if (texts.size() < 2) continue;
    if (static_cast<int>(LanguageLines.size()) < id + 1) LanguageLines.resize(static_cast<size_t>(id) + 1);
    LanguageLines[static_cast<size_t>(id)] = Tlanguage_Lines{id, std::move(texts)};
  }
}

std::string TLanguageTable::Lookup(int column, int id) const {
  const std::string* text = Find(column, id);
  return text ? *text : std::string();
}

const std::string* TLanguageTable::Find(int column, int id) const {
  if (id < 0 || id >= Count() || column < 0) return nullptr;
  const auto& texts = LanguageLines[static_cast<size_t>(id)].Texts;
  if (column >= static_cast<int>(texts.size())) return nullptr;
  return &texts[static_cast<size_t>(column)].Text;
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
