#include "platform/IniFile.h"

#include <algorithm>
#include <cctype>

#include "platform/NumberText.h"
#include "platform/TextFile.h"

namespace vetrix {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Ini names compare without regard to ASCII case, as the settings files always have.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

TIniFile::TIniFile(std::filesystem::path path, std::vector<std::string> knownKeys)
    : path_(std::move(path)), knownKeys_(std::move(knownKeys)) {
  Load();
}

bool TIniFile::KnownKey(std::string_view line) const {
  line = Trim(line);
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos || eq == 0) return false;
  const std::string_view key = Trim(line.substr(0, eq));
  return std::any_of(knownKeys_.begin(), knownKeys_.end(),
                     [key](const std::string& k) { return SameName(k, key); });
}

bool TIniFile::Load() {
  sections_.clear();
  auto bytes = ReadFileBytes(path_);
  if (!bytes) return false;
  LoadFromBytes(*bytes);
  return true;
}

void TIniFile::LoadFromBytes(std::string_view bytes) {
  // A line that is text both ways is almost always UTF-8; it is GB18030 only
  // when that reading names a key of the file and the UTF-8 one does not.
  LoadLines(DecodeSettingsLines(bytes, [this](std::string_view utf8, std::string_view gb) {
    return KnownKey(gb) && !KnownKey(utf8);
  }));
}

void TIniFile::LoadFromText(std::string_view text) { LoadLines(SplitLines(text)); }

void TIniFile::LoadLines(const std::vector<std::string>& lines) {
  sections_.clear();
  sections_.push_back(Section{});
  for (const std::string& raw : lines) {
    std::string_view line = Trim(raw);
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      sections_.push_back(Section{std::string(Trim(line.substr(1, line.size() - 2))), {}});
      continue;
    }
    size_t eq = line.find('=');
    if (!line.empty() && line.front() != ';' && eq != std::string_view::npos && eq > 0) {
      sections_.back().entries.push_back(
          Entry{std::string(Trim(line.substr(0, eq))), std::string(line.substr(eq + 1))});
    } else {
      sections_.back().entries.push_back(Entry{"", raw});
    }
  }
}

std::string TIniFile::ToText() const {
  std::string out;
  for (const auto& s : sections_) {
    if (!s.name.empty()) out += "[" + s.name + "]\r\n";
    for (const auto& e : s.entries) {
      if (e.key.empty())
        out += e.value;
      else
        out += e.key + "=" + e.value;
      out += "\r\n";
    }
  }
  return out;
}

bool TIniFile::Save(std::string* error) const {
  std::vector<std::string> lines = SplitLines(ToText());
  return WriteTextLines(path_, lines, error);
}

const TIniFile::Entry* TIniFile::Find(std::string_view section, std::string_view key) const {
  const Entry* found = nullptr;
  for (const auto& s : sections_) {
    if (s.name.empty() || !SameName(s.name, section)) continue;
    for (const auto& e : s.entries)
      if (!e.key.empty() && SameName(e.key, key)) found = &e;
  }
  return found;
}

TIniFile::Section& TIniFile::SectionFor(std::string_view section) {
  for (auto& s : sections_)
    if (!s.name.empty() && SameName(s.name, section)) return s;
  if (sections_.empty()) sections_.push_back(Section{});
  sections_.push_back(Section{std::string(section), {}});
  return sections_.back();
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view def) const {
  const Entry* e = Find(section, key);
  return e ? e->value : std::string(def);
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
  const Entry* e = Find(section, key);
  if (!e) return def;
  int v = 0;
  return TryTextToInt(e->value, v) ? v : def;
}

double TIniFile::ReadFloat(std::string_view section, std::string_view key, double def) const {
  const Entry* e = Find(section, key);
  if (!e) return def;
  double v = 0;
  return TryTextToFloat(e->value, v) ? v : def;
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
  return Find(section, key) != nullptr;
}

void TIniFile::WriteString(std::string_view section, std::string_view key,
                           std::string_view value) {
  // A value must stay on its line.
  std::string v(value);
  std::replace(v.begin(), v.end(), '\r', ' ');
  std::replace(v.begin(), v.end(), '\n', ' ');
  // The line the key is read from takes the value.
  if (const Entry* found = Find(section, key)) {
    const_cast<Entry*>(found)->value = v;
    return;
  }
  Section& s = SectionFor(section);
  // New keys go after the last key of the section, before trailing blank lines.
  auto pos = s.entries.end();
  while (pos != s.entries.begin() && std::prev(pos)->key.empty() &&
         Trim(std::prev(pos)->value).empty())
    --pos;
  s.entries.insert(pos, Entry{std::string(key), v});
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
  WriteString(section, key, FloatToText(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key) {
  for (auto& s : sections_) {
    if (s.name.empty() || !SameName(s.name, section)) continue;
    s.entries.erase(std::remove_if(s.entries.begin(), s.entries.end(),
                                   [&](const Entry& e) {
                                     return !e.key.empty() && SameName(e.key, key);
                                   }),
                    s.entries.end());
  }
}

}  // namespace vetrix
