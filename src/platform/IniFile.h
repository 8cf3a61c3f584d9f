#pragma once
// Settings files of the form "[section]" / "key=value", GB18030 on disk. Keys keep
// their order; keys the program does not know survive a rewrite.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vetrix {

class TIniFile {
 public:
  // The one section every settings file of the program uses.
  static constexpr std::string_view kProgramSection = "程序参数";

  TIniFile() = default;
  // Reads the file when it exists; a missing file gives an empty settings set.
  explicit TIniFile(std::filesystem::path path);

  // Reads (again) from the file given at construction; false when it cannot be read.
  bool Load();
  // Parses settings text (for tests and in-memory use).
  void LoadFromText(std::string_view text);
  // Writes the whole file (GB18030, CR LF); false with a message when it fails.
  bool Save(std::string* error = nullptr) const;
  // The file text as it would be written (UTF-8, CR LF).
  std::string ToText() const;

  // Look-ups return the caller's default when the key is missing or unreadable.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def) const;
  int ReadInteger(std::string_view section, std::string_view key, int def) const;
  double ReadFloat(std::string_view section, std::string_view key, double def) const;
  // "1" or any other non-zero integer is true, "0" false.
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;
  bool ValueExists(std::string_view section, std::string_view key) const;

  // Setters keep the key's place when it exists, else append it to its section.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  void WriteFloat(std::string_view section, std::string_view key, double value);
  void WriteBool(std::string_view section, std::string_view key, bool value);
  void DeleteKey(std::string_view section, std::string_view key);

  const std::filesystem::path& path() const { return path_; }

 private:
  struct Entry {
    std::string key;    // empty for a line that is not key=value (comment, blank)
    std::string value;  // the whole line when key is empty
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };
  const Entry* Find(std::string_view section, std::string_view key) const;
  Section& SectionFor(std::string_view section);

  std::filesystem::path path_;
  std::vector<Section> sections_;  // section with empty name: lines before the first header
};

}  // namespace vetrix
