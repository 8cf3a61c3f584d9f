#pragma once
// Settings files of the form "[section]" / "key=value". Read as
// DecodeSettingsFile reads them; written in the file's own encoding (a file
// that does not exist yet, or holds ASCII only, in the system's:
// SystemSettingsEncoding) with CR LF. Every line survives a rewrite in its order, comments and keys the program
// does not know included. A line is split at its first = only: a value is
// never cut. The full-width ＝ ［ ］ and the ideographic spaces a Chinese
// input method types read as = [ ] and blanks, and its full-width letters and
// digits in a key of the program as ASCII.
//
// Lines the program does not own (comments, blank lines, keys and sections it
// does not know, lines it named and did not read) are written back with the
// very bytes they had, whatever reading they got; a key of the program is
// written in its own form, in the file's encoding.
//
// A file whose sections or keys an editor spoilt (U+FFFD where its characters
// stood: a UTF-8 editor's save of a GB18030 file) cannot be told key by key:
// SpoiledLines names those lines, and Save leaves the file as it is, so that
// neither the spoilt lines are lost nor the program's keys written a second
// time beside them. So is a file the same editor saved in a code page that
// has no U+FFFD, where "?" stands for each of those characters: the
// program's section header and its keys all "?" ([???????], ????????=3). A
// key of the program typed whole after such a save stands in that section:
// named, not read, and the file stays spoilt.
//
// With the program's keys given: a key of the program given twice in its
// section is read from its last line (a line appended to the file by hand is
// the newer word), the earlier ones are named and left out of the rewrite;
// where the file's reader says which values it can use, from its last line of
// a usable value, a later line it cannot use being named and kept; a
// key of the program before the first section header belongs to the program's
// section and is written under it; a key that is the program's written in
// Traditional characters is named and kept, not read.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/SettingsText.h"
#include "platform/TextFile.h"

namespace vetrix {

class TIniFile {
 public:
  // The one section every settings file of the program uses.
  static constexpr std::string_view kProgramSection = "程序参数";

  TIniFile() = default;
  // Reads the file when it exists; a missing file gives an empty settings set.
  // `knownKeys` are the keys the program reads from the file: they decide
  // the encoding where the bytes leave it open, and a known key glued onto
  // the file's last line (a file saved without its last line end, then
  // `echo >>`) is read as a line of its own.
  // `valueReads`, when given, tells whether the program can use a value of
  // one of its keys (a number within its bounds for a number key).
  using ValueReads = std::function<bool(std::string_view key, std::string_view value)>;
  explicit TIniFile(std::filesystem::path path, std::vector<std::string> knownKeys = {},
                    ValueReads valueReads = {});

  // Reads (again) from the file given at construction; false when it cannot be read.
  bool Load();
  // Parses settings text (for tests and in-memory use).
  void LoadFromText(std::string_view text);
  // Parses the bytes of a settings file, decoded as Load decodes them.
  void LoadFromBytes(std::string_view bytes);
  // Writes the whole file (its encoding, CR LF); false with a message when it
  // fails. A spoilt file (SpoiledLines) is left as it is; so is a file whose
  // bytes would not read back to the same lines (WritesBackAlike), with a
  // message saying so.
  // Once its owner started it (TSettingsFileOwner), a file saved on disk since Load read it
  // (an editor's save, a shell's append while the program runs) is not
  // written over: the values of the program's keys set since, where they
  // differ from the untouched ones, are written onto the file as it stands
  // now; every other line keeps what is on disk. Where the disk changed a
  // value the program changed too, `told` gets a line saying which value was
  // written; so it does for a key of the program the disk holds now that is
  // not read and no start named (given again, in Traditional characters,
  // under another section). Once saved, a later save writes only what is set after, onto
  // what is on disk then, and keeps the disk's values under the ones the
  // program did not change (a dialog that saves its boxes twice).
  bool Save(std::string* error = nullptr, std::vector<std::string>* told = nullptr);
  // The bytes Save writes.
  std::string FileBytes() const;
  // Whether the bytes Save writes read back, at the next start, to the very
  // lines held now (texts, the settings in force) and are written again
  // unchanged. A file of several encodings mixed line by line can be read so
  // that the program's own lines, written in the file's encoding, make its
  // other lines read otherwise: such a file is not rewritten, so that
  // neither a setting nor a line changes behind the operator's back.
  bool WritesBackAlike() const;
  // The lines (their numbers, from 1) of sections, keys and other settings
  // lines holding U+FFFD: an editor that read the file as UTF-8 saved them.
  const std::vector<size_t>& SpoiledLines() const { return spoiled_; }
  // What stands in those lines for the characters lost: U+FFFD, or "?".
  const std::string& SpoiledCharacter() const { return spoiledShown_; }
  // The operator's line naming the spoilt lines (SpoiledLines) of the file
  // of that name: what spoilt them, that the defaults stand in their place
  // (or the line a setting is read from instead) and that the exit leaves
  // the file as it is.
  std::string SpoiledText(std::string_view fileName) const;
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
  // The number (from 1) of the line in the file read that a key's value in
  // force comes from; 0 when there is none or the program added it.
  size_t KeyLine(std::string_view section, std::string_view key) const;

  // Setters keep the key's place when it exists, else append it to its section.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  void WriteFloat(std::string_view section, std::string_view key, double value);
  void WriteBool(std::string_view section, std::string_view key, bool value);
  void DeleteKey(std::string_view section, std::string_view key);

  const std::filesystem::path& path() const { return path_; }

  // The lines read that are not read as a setting, in file order: their line
  // numbers in the file (from 1), their texts and why. A line that is neither
  // a section, a key, a comment nor empty, and a key of the program in another
  // form, are kept in the file as they were; a key given again later is left
  // out of the rewrite.
  // KeyInValue: a line read whole whose value holds a key of the program, =
  // and a number (as a setting echoed onto a line without its line end
  // would); KeyInComment: a comment holding a key of the program and = (a
  // setting echoed onto it). Unusable: a key's later line whose value the program cannot use,
  // kept; an earlier line's value is in force. OtherSection: a key of the
  // program under another section, kept. Doubtful: a key of the program whose
  // line may not read as written (SettingsReadingDoubtful), kept. Joined: a
  // key of the program whose line another writer's text follows without a
  // line end, where it ends a tie between readings (TSettingsLineBytes::joined), kept.
  enum class NotRead { NoSetting, OtherForm, GivenAgain, KeyInValue, KeyInComment, Unusable, OtherSection, Doubtful, Joined };
  struct UnreadLine {
    size_t number;
    std::string text;
    NotRead why = NotRead::NoSetting;
    std::string key;     // OtherForm, Doubtful, Joined: the program's key; KeyInValue: the key in the value; Unusable:
                         // the value in force; OtherSection: the section's name
    size_t inForce = 0;  // GivenAgain, Unusable: the line read instead
  };
  const std::vector<UnreadLine>& UnreadLines() const { return unread_; }

 private:
  friend class TSettingsFileOwner;
  // The values of the program's section `written` holds are what the program
  // writes where the operator changed nothing (the values read, written as
  // the program writes them): the values Save takes as changed are the others.
  // Only the owner of the file's start and exit takes them.
  void KeepAsUntouched(const TIniFile& written);

  struct Entry {
    std::string key;     // empty for a line that is not key=value (comment, blank)
    std::string value;   // the whole line when key is empty
    size_t line = 0;     // its number in the file read; 0 for a line the program added
    bool named = false;  // a key line named at start: kept, never read
    std::string raw;     // a key line as read, written back while its value stays
    std::optional<TSettingsLineBytes> bytes;  // its bytes in the file, while it stays as read
    // The file's last line, named for a key echoed onto it: it stays the last
    // line, so that the next start names it again.
    bool staysLast = false;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
    size_t line = 0;
    std::optional<TSettingsLineBytes> bytes;  // the header's bytes in the file
  };
  const Entry* Find(std::string_view section, std::string_view key) const;
  Section& SectionFor(std::string_view section);
  // `numbers`, when given, holds each line's number in the file.
  void LoadLines(const std::vector<std::string>& lines, const std::vector<size_t>* numbers = nullptr,
                 const std::vector<TSettingsLineBytes>* bytes = nullptr);
  // Where keys in either encoding (`gbKeys`: the known keys in GB18030) are
  // glued on: after a section header, and after a whole key line when `afterKey`.
  // `named`: where a known key and a number follow inside a line that is not
  // cut (the line is named), and the key.
  std::vector<size_t> GluedKeyBytes(std::string_view line, const std::vector<std::string>& gbKeys,
                                    std::optional<std::pair<size_t, std::string>>* named) const;
  void AddLine(std::string_view raw, size_t number, const TSettingsLineBytes* bytes);
  // Known keys before the first section header into the program's section.
  void TakeKeysBeforeTheSection();
  // A file whose program section and keys are "?" in place of their hanzi:
  // its lines into spoiled_.
  void NameQuestionMarkedFile();
  // Known keys given twice: all but the last left out and named.
  void NameKeysGivenAgain();
  // Sections and keys that are the program's names misread in another
  // encoding: their lines into spoiled_ and misread_.
  void NameMisreadLines();
  struct Misread {
    size_t line;
    std::string text;  // the name as it stands
    std::string name;  // the program's name it stands for
  };
  std::vector<Misread> misread_;
  bool KnownName(std::string_view key) const;
  bool NamesKnown(std::string_view line) const;

  // The keys of the program's section and the values in force, in file order.
  std::vector<std::pair<std::string, std::string>> ProgramValues() const;
  // Save onto `onDisk`, the bytes the file holds now, other than those read.
  bool SaveOnto(std::string_view onDisk, std::string* error, std::vector<std::string>* told);
  bool SaveWhole(std::string* error);

  std::filesystem::path path_;
  std::optional<std::string> readBytes_;  // the bytes Load read; none when there was no file
  // KeepAsUntouched: the values the exit writes where nothing was changed.
  std::optional<std::vector<std::pair<std::string, std::string>>> untouched_;
  // A save went onto a file saved on disk since it was read: the values held
  // are the disk's where the program changed nothing.
  bool merged_ = false;
  std::vector<std::string> knownKeys_;
  ValueReads valueReads_;
  std::vector<Section> sections_;  // section with empty name: lines before the first header
  std::vector<UnreadLine> unread_;
  std::vector<size_t> spoiled_;
  std::string spoiledShown_ = "\xEF\xBF\xBD";
  TSettingsEncoding encoding_ = SystemSettingsEncoding();
  bool mark_ = false;  // a byte-order mark begins the file
};

}  // namespace vetrix

namespace vetrix {
// The operator's line naming a line of a settings file that is no setting.
std::string SettingsLineNotReadText(std::string_view fileName, const TIniFile::UnreadLine& line);
// The operator's line naming a settings file an editor spoilt: its lines, that
// their settings are not in force (the defaults stand in their place) and that
// the exit leaves the file as it is. `shown`: what stands for the hanzi lost
// (TIniFile::SpoiledCharacter).
std::string SettingsFileSpoiledText(std::string_view fileName, const std::vector<size_t>& lines,
                                    std::string_view shown = "\xEF\xBF\xBD");
// The operator's line naming a settings file whose rewrite would not read
// back to the same lines: at the start (`atExit` false: the exit will leave
// it as it is) and at the exit (the settings changed were not kept in it).
std::string SettingsFileNotWrittenBackText(std::string_view fileName, bool atExit);
// The operator's line naming a value changed both in the file on disk while
// the program ran and in the program: the program's value was written.
std::string SettingsValueChangedTwiceText(std::string_view fileName, std::string_view key,
                                          std::string_view onDisk, std::string_view written);
// Line numbers as ranges: "1–3、5、7–9".
std::string LineNumbersText(const std::vector<size_t>& lines);
}  // namespace vetrix
