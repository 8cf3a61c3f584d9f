#pragma once
// Settings files of the form "[section]" / "key=value". Read line by line as
// UTF-8 or GB18030 (DecodeSettingsLines), written in GB18030 with CR LF. Keys
// keep their order; keys the program does not know survive a rewrite. A key
// given twice in a section is read from its last line (a line appended to the
// file by hand is the newer word), and a write changes that line.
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
  // `knownKeys` are the keys the program reads from the file: a line that is
  // text in both encodings is read in the one that makes its key one of them.
  explicit TIniFile(std::filesystem::path path, std::vector<std::string> knownKeys = {});

  // Reads (again) from the file given at construction; false when it cannot be read.
  bool Load();
  // Parses settings text (for tests and in-memory use).
  void LoadFromText(std::string_view text);
  // Parses the bytes of a settings file, decoded as Load decodes them.
  void LoadFromBytes(std::string_view bytes);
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
  void LoadLines(const std::vector<std::string>& lines);
  bool KnownKey(std::string_view line) const;

  std::filesystem::path path_;
  std::vector<std::string> knownKeys_;
  std::vector<Section> sections_;  // section with empty name: lines before the first header
};

}  // namespace vetrix
