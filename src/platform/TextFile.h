#pragma once
// Whole-file reads and writes. A write goes to a temporary file in the target's
// folder and is renamed over the target, so a failed write leaves the old file intact.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vetrix {

// The raw bytes of a file; nullopt when it cannot be read.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path);

// At most the first `limit` bytes of a file; nullopt when it cannot be read.
std::optional<std::string> ReadFileHead(const std::filesystem::path& path, size_t limit);

// Writes the bytes whole (temporary file, then rename, then the folder synced).
// A symbolic link is saved through to the file it names; an existing file keeps
// its access rights, a hard-linked one its links; a file without write access is
// refused. Temporary files that killed saves of this file left are removed.
// On failure returns false, the old file intact, and when `error` is given the
// message for the operator (WriteFailureText).
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                     std::string* error = nullptr);

// Files written whole together, or not at all: each file added is written under
// its temporary name (as WriteFileAtomic writes one file); Commit puts them all
// in place only when every one was written. After a failure, and when the set
// ends without Commit, no temporary file of it is left and every earlier file
// of those names is as it was.
// A file of a set written under its temporary name and not yet in place.
struct TStagedFile {
  std::filesystem::path path;    // as the writer named it
  std::filesystem::path target;  // where the bytes go (a symbolic link followed)
  std::filesystem::path tmp;     // the temporary file holding them
  uint64_t size = 0;             // the bytes' count and check (FileCheck)
  uint64_t check = 0;
};

// A check of a file's bytes (FNV-1a, 64 bits): tells a file that still holds
// what was written from one changed since.
uint64_t FileCheck(std::string_view bytes);

// What a set does with a name that is a symbolic link, and with a file that
// has other names (a hard link).
enum class TLinkRule {
  // Saved through to the file the link names, and into a hard-linked file
  // itself (settings and documents the operator keeps behind a link).
  Follow,
  // A link at the name is his own file: the set is refused, naming it, and
  // nothing is written where it points; a hard-linked file gets a new file of
  // its own under the name, the other names keep what they hold (programs for
  // a machine, which must never reach a file outside their folder).
  Refuse,
};

// Whose temporary file may stand at the temporary name of a file of a set.
enum class TTempRule {
  // The file's own saves': one a killed save left goes before the file is
  // written again.
  ClearStale,
  // A folder several writers put files of the same names into (a machine's
  // folder two working folders export into, whatever computer or process):
  // one standing there may be another's, waiting to be put in place. It is
  // left as it is, and the file is written under a free name of the same
  // process (".<name>.<n>.tmp<process id>").
  LeaveOthers,
};

class TFileSet {
 public:
  explicit TFileSet(TLinkRule links = TLinkRule::Follow, TTempRule temps = TTempRule::ClearStale);
  ~TFileSet();
  TFileSet(const TFileSet&) = delete;
  TFileSet& operator=(const TFileSet&) = delete;
  // Writes the bytes under the file's temporary name; false (the whole set
  // given up, Error() saying why) when it cannot be written.
  bool Add(const std::filesystem::path& path, std::string_view bytes);
  // Marks a file of an earlier save that the new files take the place of:
  // Commit removes it once every file of the set is in place, unless the set
  // writes a file of that name itself. A set given up removes nothing.
  void RemoveOnCommit(const std::filesystem::path& path);
  // Puts every file in place, then removes the files marked for it; false with
  // Error() when a file cannot be put in place (nothing is removed then) or a
  // marked file cannot be removed (the new files are in place then).
  bool Commit();
  // The operator's message of the failure (WriteFailureText); empty before one.
  const std::string& Error() const { return error_; }
  // The files written so far, in the order added.
  std::vector<TStagedFile> Files() const;
  // The files of a set given up that were written under their temporary
  // names before the one that failed (gone with the set), each as the caller
  // named it, with whether a file stood at its name (kept as it was).
  struct TGivenUp {
    std::filesystem::path path;
    bool existed = false;
  };
  const std::vector<TGivenUp>& GivenUp() const { return givenUp_; }
  // Hands the written files over to be put in place by PlaceStagedFile: the
  // set forgets them (their temporary files stay) and is done.
  std::vector<TStagedFile> Release();

 private:
  struct Staged;
  bool Fail(const std::string& text);
  void Discard();
  std::vector<Staged> staged_;
  std::vector<std::filesystem::path> removals_;
  std::vector<TGivenUp> givenUp_;
  std::string error_;
  bool failed_ = false;
  TLinkRule links_;
  TTempRule temps_;
};

// Puts a file written under its temporary name in place of its target: a
// rename, or for a hard-linked target a write into the file itself (so that its
// other names see the new text), after which the temporary file goes. 0, or
// the system's error number when it could not be done (the target as it was,
// the temporary file kept). With TLinkRule::Refuse always a rename.
int PlaceStagedFile(const std::filesystem::path& tmp, const std::filesystem::path& target,
                    TLinkRule links = TLinkRule::Follow);
// Removes a file (not a folder); 0, or the system's error number.
int RemoveFileStep(const std::filesystem::path& path);
// Makes the entries of a folder (files renamed, made or removed) durable.
void SyncFolder(const std::filesystem::path& folder);

// Called before every step that changes what a folder holds: each file put in
// place (PlaceStagedFile, which every whole-file write goes through) and each
// file removed (RemoveFileStep). Tests end the process here to play a program
// killed at that moment; nullptr: nothing is called.
using FileStepCall = void (*)(const std::filesystem::path& file);
void SetFileStepCall(FileStepCall call);

// The operator's message of a file that could not be written, the same from
// every writer: that it was not saved, that the earlier file of that name is
// kept as it was (only when there was one), the file, and on the next line why.
std::string WriteFailureText(const std::filesystem::path& file, bool earlierKept, int err);
std::string WriteFailureText(const std::filesystem::path& file, bool earlierKept, std::string_view reason);
// The reason given for an existing file nobody may write.
inline constexpr const char* kFileReadOnlyText = "文件是只读的，不能覆盖";
// The reason given for a link standing at the name of a file that is not written through links.
inline constexpr const char* kFileIsLinkText = "同名的是一个链接，不能覆盖";
// The start of the message of an earlier file that should have gone and could not.
inline constexpr const char* kFileNotRemovedText = "先前输出的文件没有删除：";

// The reason given where the folder cannot be reached (a stick pulled, a
// share or its driver gone).
inline constexpr const char* kFolderUnreachableText = "文件夹无法访问（U盘已拔出或连接已断开）";

// The operator's words for a system error number of a file operation: a full
// disk, a missing folder, no rights ...
std::string FileErrorText(int err);

// Every writer's temporary file of a target: ".<name>.tmp<process id>" in the
// target's folder, so that a later save can tell a killed save's file (its
// process gone) from one under way.
std::filesystem::path TempFileOf(const std::filesystem::path& target);
// Removes the temporary files of the target that saves killed part-way left.
void RemoveStaleTempFiles(const std::filesystem::path& target);

// The call that writes a file's bytes, the system's write unless replaced.
// Tests put a failing one here to play a full disk; nullptr puts the system's back.
using FileWriteCall = ssize_t (*)(int fd, const void* data, size_t size);
void SetFileWriteCall(FileWriteCall call);

// Splits text at CR, LF or CRLF. A line break at the very end adds no empty line.
std::vector<std::string> SplitLines(std::string_view text);

// Joins lines, each followed by CR LF.
std::string JoinLinesCrlf(const std::vector<std::string>& lines);

// Reads one of the program's text files (UTF-8 after a BOM, else GB18030) into UTF-8 lines.
std::optional<std::vector<std::string>> ReadTextLines(const std::filesystem::path& path);

// The settings files (Machine.ini, Vetrix.ini, Lable.ini, language.ini) are
// edited by hand, with whatever editor or terminal is at hand, often by
// several in turn. The file is cut into the runs its writers left: UTF-16
// (after its byte-order mark, or known by its bytes: the zero byte of every
// ASCII character, which no 8-bit text holds; a zero byte whose UTF-16
// reading stops short of a line end is a NUL of 8-bit text; Korean, whose
// Hangul units 8-bit bytes make too, where its words stand between units of
// ASCII and the line ends in UTF-16's CR LF) and 8-bit text; a writer's line
// glued onto another's last line without a line end is cut where the
// encodings meet. An 8-bit line is read in UTF-8, GB18030 or Big5:
// - what proves an encoding holds: a UTF-8 byte-order mark, or 8-bit text
//   valid UTF-8 throughout, is UTF-8 for every line that reads as text in it
//   (accented letters and signs included); so is a file most of whose lines
//   read in UTF-8 where only keys of the program are of another encoding
//   (echoed in GBK: the exit writes them in UTF-8); a line a Windows of
//   another country echoed (`Sıcaklık` of code page 1254), which no Chinese
//   reading makes text of, disproves no UTF-8, nor do a few lines that are no
//   UTF-8 at all (cmd's echo in GBK) beside more than twice as many, three at
//   least, of well-formed multi-byte UTF-8, in a file most of whose lines read
//   in UTF-8; a line one encoding alone reads is read in that one;
// - where several read a line, the reading that names a key or section of
//   the file, else the reading nearest to text as people write it (common
//   hanzi; accented letters among plain ones; not "f眉r", not the rarer hanzi
//   that another encoding's bytes make: 系沾 in UTF-8 reads 绯绘簿 as GB18030;
//   in a GB18030 reading GB2312's second level and Simplified and
//   Traditional forms mixed in one word count as rare),
//   else the file's encoding: the one most of its lines read in alone,
//   GB18030 where they say nothing; Big5 only where more of the lines the
//   program does not own read as text in Big5 alone than in GB18030 or
//   UTF-8 (the program's lines, which the exit writes in GB18030, say
//   nothing of it).
// In a file of GB18030, a line GB18030 and Big5 both read as hanzi is read in
// GB18030 wherever its GB18030 reading is as near to text as its Big5 one,
// each counting every hanzi its encoding holds (pinyin beside hanzi
// included: `; 郏县`, `; Lü改后夹层`); so is such a line that is no UTF-8 in a
// file of UTF-8 that no line shows to hold Big5 (cmd's echo of a Simplified
// Chinese Windows: `珺*玻璃`). A line GB18030 and Big5 both read as hanzi
// alike near to text, each counting every hanzi its encoding holds, and not
// read as UTF-8, is read in the one whose reading holds a pair of hanzi the
// file's other lines hold where the other's holds none (cmd's GBK `玻璃` in a
// file of Big5, not `產薛`; a Big5 `終點` beside the Traditional texts of a
// file of GB18030 or UTF-8, not `沧翴`).
// A line an editor that read the file as UTF-8 saved (U+FFFD, the
// replacement character, where its characters stood) is read in UTF-8, the
// replacement characters shown; a line it kept whole whose UTF-8 reading is
// hanzi and ASCII alone, read in another encoding, is a guess (hanzi typed
// in that editor: `堃瑄` reads `鍫冪憚` in GB18030). The file's last
// character cut off leaves its last line read in its encoding with the
// broken character marked.
// Each line keeps its bytes as they stand in the file, so that a writer
// gives back the lines it does not own as they were, whatever reading they got.
enum class TSettingsEncoding { Utf8, Utf8Bom, Utf16Le, Utf16Be, Gb18030 };
// True when a decoded line names a key or section of the file.
using SettingsLineKnown = std::function<bool(std::string_view line)>;
// How a line's bytes stand in the file.
enum class TLineForm { Eight, Utf16Le, Utf16Be };
struct TSettingsLineBytes {
  std::string bytes;  // the line's bytes, its line end left out
  TLineForm form = TLineForm::Eight;
  // Its reading is a guess: no encoding reads it, or several read it alike
  // and the file's own does not.
  bool guessed = false;
  // Two writers' lines met without a line end, and where the first ends is
  // a tie between readings: the two are this one line, its bytes of both
  // forms (its line end in the second's form).
  bool joined = false;
};
struct TSettingsText {
  std::vector<std::string> lines;  // UTF-8
  std::vector<TSettingsLineBytes> bytes;  // each line's bytes in the file
  TSettingsEncoding encoding = TSettingsEncoding::Gb18030;
  bool mark = false;  // the file begins with a byte-order mark
};
// True when a line's reading may not be what its writer wrote: it holds the
// replacement character U+FFFD (an editor's, or the mark of a character cut
// off), a character no writer of these files puts down (a control character,
// private use), a hanzi, kana or Hangul between two Latin letters (`M黮ler`
// is `Müller` of a Western Windows read as GB18030), or hanzi whose GB18030
// bytes are text of a Western, Central European, Cyrillic or Turkish Windows
// code page (`D:\锑耱屦` is `D:\Мастер`; of a key's line, its value).
bool SettingsReadingDoubtful(std::string_view utf8);
// Where a text is the bytes of hanzi (GB18030 or UTF-8) read through a
// Western, Central European, Cyrillic or Turkish code page or Latin-9, as an
// editor that took the file for one of those saves it (确认 as "È·ÈÏ"): the
// text as its writer wrote it. Text that page's people write (Größe, Łódź,
// Скорость) is never so.
std::optional<std::string> SettingsTextMisread(std::string_view utf8);
// The encoding the system's text editors read and write (the locale's
// character set: GB18030 for a GB18030, GBK or GB2312 locale, else UTF-8):
// the settings files a new working folder receives are written in it.
TSettingsEncoding SystemSettingsEncoding();
// UTF-8 lines as the bytes of a settings file of the encoding, CR LF after each.
std::string SettingsFileBytes(const std::vector<std::string>& lines, TSettingsEncoding encoding);
TSettingsText DecodeSettingsFile(std::string_view bytes, const SettingsLineKnown& known = nullptr);
// Whether DecodeSettingsFile reads the bytes as UTF-16 (by their byte-order
// mark, or without one by their bytes).
bool SettingsFileIsUtf16(std::string_view bytes);
// The lines of DecodeSettingsFile.
std::vector<std::string> DecodeSettingsLines(std::string_view bytes, const SettingsLineKnown& known = nullptr);
// Reads a settings file into UTF-8 lines, as DecodeSettingsFile; nullopt when it cannot be read.
std::optional<std::vector<std::string>> ReadSettingsLines(const std::filesystem::path& path,
                                                          const SettingsLineKnown& known = nullptr);

// UTF-8 lines as the bytes of one of the program's text files: GB18030, CR LF.
std::string TextLinesBytes(const std::vector<std::string>& lines);

// Writes UTF-8 lines as a GB18030 file with CR LF line ends, whole.
bool WriteTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines,
                       std::string* error = nullptr);

}  // namespace vetrix
