#include "platform/IniFile.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/NumberText.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"

namespace vetrix {
namespace {

constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";  // U+3000

// Blanks around a line, a key or a value: spaces, tabs and the ideographic
// space a Chinese input method types.
std::string_view Trim(std::string_view s) {
  for (;;) {
    if (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    else if (s.substr(0, 3) == kIdeographicSpace) s.remove_prefix(3);
    else break;
  }
  for (;;) {
    if (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    else if (s.size() >= 3 && s.substr(s.size() - 3) == kIdeographicSpace) s.remove_suffix(3);
    else break;
  }
  return s;
}

// The full-width forms a Chinese input method types for = [ ].
constexpr std::string_view kWideEquals = "\xEF\xBC\x9D";   // U+FF1D
constexpr std::string_view kWideOpen = "\xEF\xBC\xBB";     // U+FF3B
constexpr std::string_view kWideClose = "\xEF\xBC\xBD";    // U+FF3D

// The separator of a key line: the first = or ＝; npos when there is none.
// `width` is its length in bytes.
size_t Separator(std::string_view line, size_t& width) {
  const size_t ascii = line.find('='), wide = line.find(kWideEquals);
  if (wide != std::string_view::npos && (ascii == std::string_view::npos || wide < ascii)) {
    width = kWideEquals.size();
    return wide;
  }
  width = 1;
  return ascii;
}

// The name of a section line ([name] or ［name］), or nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  size_t open = 0, close = 0;
  if (line.substr(0, 1) == "[") open = 1;
  else if (line.substr(0, 3) == kWideOpen) open = 3;
  if (!line.empty() && line.back() == ']') close = 1;
  else if (line.size() >= 3 && line.substr(line.size() - 3) == kWideClose) close = 3;
  if (open == 0 || close == 0 || line.size() < open + close) return std::nullopt;
  return Trim(line.substr(open, line.size() - open - close));
}

bool IsComment(std::string_view line) { return !line.empty() && (line.front() == ';' || line.front() == '#'); }

// A key line's key, or nullopt for a line that is none (a comment, a section,
// no separator, nothing before it).
std::optional<std::string_view> KeyOf(std::string_view line) {
  if (line.empty() || line.front() == ';') return std::nullopt;
  size_t width = 0;
  const size_t eq = Separator(line, width);
  if (eq == std::string_view::npos) return std::nullopt;
  const std::string_view key = Trim(line.substr(0, eq));
  if (key.empty()) return std::nullopt;
  return key;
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

bool TIniFile::KnownName(std::string_view key) const {
  return std::any_of(knownKeys_.begin(), knownKeys_.end(),
                     [key](const std::string& k) { return SameName(k, key); });
}

bool TIniFile::NamesKnown(std::string_view line) const {
  line = Trim(line);
  if (auto section = SectionName(line)) return SameName(*section, kProgramSection);
  auto key = KeyOf(line);
  return key && KnownName(*key);
}

bool TIniFile::Load() {
  sections_.clear();
  unread_.clear();
  auto bytes = ReadFileBytes(path_);
  if (!bytes) return false;
  LoadFromBytes(*bytes);
  return true;
}

std::vector<size_t> TIniFile::GluedKeyBytes(std::string_view line, const std::vector<std::string>& gbKeys) const {
  std::vector<size_t> cuts;
  if (knownKeys_.empty()) return cuts;
  // A key appended from a terminal of the other encoding is glued on in its
  // own bytes, so the line is looked at before it is decoded: a known key in
  // either encoding, followed by = (or ＝), after a whole line before it.
  static const std::string wideGb = Utf8ToGb18030(kWideEquals);
  for (size_t from = 0;;) {
    const std::string_view rest = line.substr(from);
    size_t best = std::string_view::npos;
    for (size_t i = 0; i < knownKeys_.size(); ++i) {
      const std::string& k = knownKeys_[i];
      const std::string& gb = gbKeys[i];
      for (const auto& [key, wide] : {std::pair<std::string_view, std::string_view>{k, kWideEquals},
                                      std::pair<std::string_view, std::string_view>{gb, wideGb}}) {
        for (size_t at = rest.find(key, 1); at != std::string_view::npos && at < best; at = rest.find(key, at + 1)) {
          const std::string_view after = rest.substr(at + key.size());
          if (after.substr(0, 1) != "=" && after.substr(0, wide.size()) != wide) continue;
          std::string_view before = rest.substr(0, at);
          while (!before.empty() && (before.back() == ' ' || before.back() == '\t')) before.remove_suffix(1);
          const bool section = before.size() >= 2 && before.front() == '[' && before.back() == ']';
          const bool keyLine = !before.empty() && before.front() != ';' && before.front() != '#' &&
                               before.find('=') != std::string_view::npos && before.front() != '=';
          if (section || keyLine) best = at;
          break;
        }
      }
    }
    if (best == std::string_view::npos) return cuts;
    from += best;
    cuts.push_back(from);
  }
}

void TIniFile::LoadFromBytes(std::string_view bytes) {
  const bool utf16 = bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF";
  std::vector<size_t> numbers;
  std::string split;
  if (!utf16 && !knownKeys_.empty()) {
    // Lines with a key glued on are cut into two before the file is decoded;
    // each part keeps the line number of the file.
    const bool bom = bytes.substr(0, 3) == "\xEF\xBB\xBF";
    if (bom) split = "\xEF\xBB\xBF";
    const std::vector<std::string> raw = SplitLines(bom ? bytes.substr(3) : bytes);
    std::vector<std::string> gbKeys;
    for (const std::string& k : knownKeys_) gbKeys.push_back(Utf8ToGb18030(k));
    for (size_t n = 0; n < raw.size(); ++n) {
      size_t start = 0;
      for (size_t cut : GluedKeyBytes(raw[n], gbKeys)) {
        split.append(raw[n], start, cut - start).append("\n");
        numbers.push_back(n + 1);
        start = cut;
      }
      split.append(raw[n], start).append("\n");
      numbers.push_back(n + 1);
    }
    bytes = split;
  }
  LoadLines(DecodeSettingsFile(bytes, [this](std::string_view line) { return NamesKnown(line); }).lines,
            numbers.empty() ? nullptr : &numbers);
}

void TIniFile::LoadFromText(std::string_view text) { LoadLines(SplitLines(text)); }

size_t TIniFile::GluedKeyAt(std::string_view line) const {
  // Only after a whole line: a section, or a key with its value (never inside
  // a comment, which may hold a key put out of use).
  const bool afterSection = line.front() == '[' || line.substr(0, 3) == kWideOpen;
  if (!afterSection && !KeyOf(line)) return std::string_view::npos;
  size_t width = 0;
  const size_t from = afterSection ? 1 : Separator(line, width) + width;
  size_t best = std::string_view::npos;
  for (const std::string& k : knownKeys_) {
    for (size_t at = line.find(k, from); at != std::string_view::npos && at < best; at = line.find(k, at + 1)) {
      const std::string_view rest = Trim(line.substr(at + k.size()));
      if (rest.substr(0, 1) != "=" && rest.substr(0, 3) != kWideEquals) continue;
      const std::string_view before = Trim(line.substr(0, at));
      if (afterSection ? SectionName(before).has_value() : KeyOf(before).has_value()) best = at;
      break;
    }
  }
  return best;
}

void TIniFile::LoadLines(const std::vector<std::string>& lines, const std::vector<size_t>* numbers) {
  sections_.clear();
  unread_.clear();
  sections_.push_back(Section{});
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t n = numbers && i < numbers->size() ? (*numbers)[i] - 1 : i;
    const std::string& text = lines[i];
    std::string_view rest = text;
    // A file whose last line had no line end, with a key appended to it
    // (`echo key=value >> file`), holds two settings on one line: each is
    // read, and written back on its own line.
    for (;;) {
      const std::string_view trimmed = Trim(rest);
      const size_t glued = trimmed.empty() ? std::string_view::npos : GluedKeyAt(trimmed);
      if (glued == std::string_view::npos) break;
      AddLine(Trim(trimmed.substr(0, glued)), n + 1);
      rest = trimmed.substr(glued);
    }
    AddLine(rest, n + 1);
  }
}

void TIniFile::AddLine(std::string_view raw, size_t number) {
  const std::string_view line = Trim(raw);
  if (auto section = SectionName(line)) {
    sections_.push_back(Section{std::string(*section), {}});
    return;
  }
  if (auto key = KeyOf(line)) {
    size_t width = 0;
    const size_t eq = Separator(line, width);
    std::string_view value = line.substr(eq + width);
    while (value.substr(0, 3) == kIdeographicSpace) value.remove_prefix(3);
    sections_.back().entries.push_back(Entry{std::string(*key), std::string(value)});
    return;
  }
  if (!line.empty() && !IsComment(line)) unread_.push_back({number, std::string(line)});
  sections_.back().entries.push_back(Entry{"", std::string(raw)});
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

namespace vetrix {
std::string SettingsLineNotReadText(std::string_view fileName, const TIniFile::UnreadLine& line) {
  return std::string(fileName) + " 第" + std::to_string(line.number) + "行“" + line.text + "”不是设置，没有读入";
}
}  // namespace vetrix
