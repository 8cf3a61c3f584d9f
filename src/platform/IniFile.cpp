// How a settings file (Machine.ini, Vetrix.ini, Lable.ini, language.ini) is
// read, in plain words. Each rule names the tests that hold it
// (IniFile.* and TextCodec.* in tests/platform/text_file_test.cpp,
// SettingsFiles.* in tests/ui/settings_files_test.cpp and
// settings_day_test.cpp, LanguageTable.* in tests/platform/language_test.cpp,
// LableIni.* in tests/results/label_cad_test.cpp, MachineSettings.* in
// tests/machine/machine_settings_test.cpp).
//
//  1. The bytes are cut into lines, each of one writer (DecodeSettingsFile,
//     SettingsText.cpp; how near a reading is to text, SettingsReadings.cpp):
//     UTF-16 after its mark, or where a zero byte shows
//     an ASCII unit (a stretch without one is 8-bit text:
//     IniFile.LinesThatAreNoSettingReadAlikeWhateverTheExitWritesAroundThem);
//     else 8-bit text. A mark pasted at the start of a UTF-16 line is a
//     character of that line; the marks PowerShell writes before each line
//     it appends to 8-bit text, after its line end or glued onto it, are no
//     text of the file (WithoutAppendedMarks).
//     SettingsFiles.APowerShellLineGluedOntoAnotherWritersLastLineIsReadWholeAndKeptWhole,
//     IniFile.EveryLineIsReadInItsOwnEncodingAndRewrittenInTheFilesEncoding,
//     SettingsFiles.APowerShellLineWithItsMarkOnAGbFileIsTakenAndTheMarkNotWrittenBack,
//     SettingsFiles.APowerShellLineWithItsMarkAfterOneGluedOntoUtf8IsTakenAndTheMarkNotWrittenBack.
//     a. A UTF-16 line runs while its units are text people write (Greek,
//        Cyrillic and the other scripts 8-bit text never makes, the euro
//        sign, the C1 controls a Latin-1 reading shows:
//        SettingsFiles.AKeyTypedIntoAMisreadFileSavedAsUnicodeIsNamedNotLost),
//        a Korean line or one holding U+FFFD whole:
//        SettingsFiles.FilesOfOtherEditorsKeepTheirBytesAndWhatCannotBeReadIsNamed,
//        SettingsFiles.KoreanUtf16LinesAndUtf8LinesBesideAnEchoedKeyKeepTheirBytes,
//        SettingsFiles.AFileWhoseRewriteWouldReadOtherwiseIsLeftAsItIsAndNamed.
//        A zero byte then CR LF ends 8-bit text, no big-endian line:
//        IniFile.ALineEndingInANulReadsBackTheSameAfterTheExit,
//        SettingsFiles.AFileWhoseRewriteWouldReadOtherwiseIsLeftAsItIsAndNamed.
//     b. A line glued onto another writer's without a line end is cut where
//        the other writer's text names a key of the file, else where both
//        read nearest to text (a comment's mark begins a line; a small letter
//        then a capital is no hanzi's pair of bytes); where the end of a key
//        of the program is a guess, the two are one line, named; so too where
//        the other writer's text begins with ASCII that reads as hanzi of the
//        UTF-16 text and goes on with a hanzi ("; 聽" then "Uw备注", or "; 聽啷"
//        then "备注"), or where a hanzi of PowerShell's line without its
//        mark reads as a GBK hanzi between hanzi of both ("; 標籤寬度" then
//        "郏县=1", 郏 being 蠍 of GBK): the exit writes no line end inside either:
//        SettingsFiles.AGbkLineOntoBigEndianUnicodeEndingInAHanziOfAsciiLettersIsKeptAsOneLine,
//        IniFile.TheEncodingIsDecidedForTheWholeFile,
//        SettingsFiles.Utf16LinesGluedOntoOrCutFromAnotherEncodingKeepTheirBytes,
//        SettingsFiles.EveryWritersLinesReadAsWrittenThroughTwoStartsAndExits.
//        PowerShell's little-endian line glued onto big-endian text begins
//        where it reads whole to its own CR LF: where it names a key of the
//        program, else where it begins as a line does (a digit or the ideographic
//        space read as "0" stays the big-endian text's), nearest to text
//        (LittleEndianAfterBig):
//        SettingsFiles.APowerShellLineGluedOntoAnotherWritersLastLineIsReadWholeAndKeptWhole,
//        SettingsFiles.APowerShellLineGluedOntoBigEndianTextEndingInAUnitThatReadsAsAsciiKeepsBothWhole.
//     c. PowerShell's little-endian line appended after 8-bit text: it
//        begins where its text names a key of the file, though its first
//        hanzi read as ASCII (机 is ":g":
//        SettingsFiles.APowerShellLineGluedOntoAnotherWritersLastLineIsReadWholeAndKeptWhole);
//        its key's
//        byte 0A or 0D is no line end, though the file is cut inside its last
//        unit, a stray NUL is no such line, and it
//        wins over a big-endian reading starting later:
//        SettingsFiles.APowerShellKeyHoldingALineEndByteGluedOntoANumberIsReadAsWritten,
//        SettingsFiles.AWindowsPowerShellLineCutInsideItsLastCharacterIsReadAsThatLine,
//        SettingsFiles.AStrayNulAtTheEndOfAnEightBitFileIsNoPowerShellLine,
//        SettingsFiles.AUtf16FileCutInsideAUnitNamesItsLastLineAndKeepsTheValueInForce.
//     d. A file cut inside its last UTF-16 unit marks the character cut off:
//        SettingsFiles.AUtf16FileCutInsideAUnitNamesItsLastLineAndKeepsTheValueInForce,
//        SettingsFiles.ABigEndianUnicodeLineBegunByAMarkAndCutInsideAUnitIsNamedAsWritten.
//  2. An 8-bit line is read in UTF-8, GB18030 or Big5 (a last line cut inside
//     a character too: IniFile.TheEncodingIsDecidedForTheWholeFile). Each
//     reading is weighed by how far it is from text people write (Distance,
//     SettingsReadings.cpp), the sum of one vote for each character: a
//     control character (AsciiVote); a C1 control, a letter of a script no
//     writer uses here, a Greek or Russian word of fewer than three letters
//     (LetterVote); a sign of maths, kana, Hangul, private use (BlockVote); a
//     rare hanzi, a hanzi between ASCII letters, a letter left over after a
//     hanzi (HanziVote); Simplified and Traditional forms in one word
//     (MixedFormsVote)
//     (IniFile.LinesThatAreNoSettingReadAlikeWhateverTheExitWritesAroundThem,
//     SettingsFiles.FilesOfOtherEditorsKeepTheirBytesAndWhatCannotBeReadIsNamed,
//     SettingsFiles.LanguageTextsBesideALineEchoedOntoAFileOfBig5ReadAsWritten).
//     A line chooses the reading that names a key of the file
//     (IniFile.AKeyHoldingAnInvisibleCharacterIsTheProgramsKey), else the
//     nearest, none where two tie (LableIni.AFileTheSaveRefusesWholeIsNamedSoAtTheStart).
//     The file is UTF-8 by its mark, by valid UTF-8 throughout that reads as
//     text, or by more lines choosing it (IniFile.TheEncodingIsDecidedForTheWholeFile;
//     a line only the program owns tells nothing:
//     SettingsFiles.KoreanUtf16LinesAndUtf8LinesBesideAnEchoedKeyKeepTheirBytes);
//     Big5 where lines the program does not own prove it
//     (LableIni.AFileTheSaveRefusesWholeIsNamedSoAtTheStart); else GB18030.
//     Proven UTF-8 holds for every line that reads as text in it; in a file
//     of Big5 a line reads in Big5 where that is as near
//     (SettingsFiles.LanguageTextsBesideALineEchoedInAnotherEncodingReadAsWritten).
//     A line an editor that read the file as UTF-8 kept whole, or one that
//     GB18030 and Big5 read alike near, is read by the words the file's
//     other lines hold, else named
//     (SettingsFiles.ALanguageTextTwoEncodingsReadAsHanziIsReadByTheFilesWordsOrNamed,
//     LableIni.AFileTheSaveRefusesWholeIsNamedSoAtTheStart). In a file of
//     UTF-8 that another line shows to hold Big5, a line reading as text in
//     GB18030 and in Big5 alike is named (ReadsAsTextOfEitherWindows: the
//     same test).
//     SettingsFiles.EachFileIsReadInTheEncodingItWasEditedInAndRewrittenWithEveryKey.
//  3. A line is "[section]" or "key=value", split at its first = (or the ＝
//     an input method types): a value is never cut. Blanks around a key or
//     value go, the ideographic space with them; full-width letters and
//     digits of a key of the program read as ASCII; characters nobody sees
//     inside a key (zero-width space and joiners, a byte-order mark pasted
//     mid-file, a no-break space around it) are no part of it.
//     IniFile.AValueIsNeverCutAndEveryKeyOfTheProgramIsReadOrNamed,
//     IniFile.AKeyHoldingAnInvisibleCharacterIsTheProgramsKey.
//  4. Every line is kept, in its order, with its bytes; the exit writes the
//     program's keys in the file's encoding and every other line as it was.
//     IniFile.TheRewrittenFileReadsBackTheSame,
//     SettingsFiles.EveryWritersLinesReadAsWrittenThroughTwoStartsAndExits.
//     A file an editor saved while the program ran gets only the values the
//     operator changed in the program, onto the file as it stands, at that
//     save and every later one; a key it gave again, or wrote so that it is
//     not read, is named at that exit as at the next start. Every window's
//     start and exit go through one owner (TSettingsFileOwner,
//     SettingsFileOwner.cpp), which takes what the window would write
//     unchanged as the values left untouched.
//     SettingsFileOwner.AnEditorsSaveWhileTheWindowIsOpenStandsBesideTheOperatorsChange,
//     SettingsFiles.AKeyTheProgramCannotReadWrittenWhileItRunsIsNamedAtTheExitAndKept,
//     SettingsFiles/EditWhileRunning.*,
//     LabelLayoutDialog.AnEditorsSaveWhileTheDialogIsOpenStandsAfterTheProgramCloses.
//  5. A key of the program given twice is read from its last usable line;
//     the others are named. A key under another section, in Traditional
//     characters, or on a line whose reading may not be what was written
//     (a value typed on a Windows of another country: the pages of
//     kOtherCodePages, SettingsReadings.h, the one table of them; a hanzi,
//     kana or Hangul between two Latin letters, SettingsReadingDoubtful) is
//     named, kept, and not read. SettingsFiles.EveryLineIsReadAsWrittenOrNamedAndTheExitKeepsItReadable,
//     SettingsFiles.AValueTypedOnAWindowsOfAnotherCountryIsNamedNotTakenAsHanzi,
//     SettingsFiles.AHanziKanaOrHangulBetweenTwoLatinLettersIsNamedNotTaken;
//     language.ini's texts so: LanguageTable.TextsThatMayNotReadAsWrittenAreNamedAndNotUsed.
//  6. A file in which the program's own names cannot be read as the program
//     wrote them is spoilt, whatever editor or code page did it: a section or
//     key holding U+FFFD, or whose characters are the program's name turned
//     into "?" or read through another encoding (its GB18030 or UTF-8 bytes
//     taken for text of any code page an editor on a Windows or desktop
//     reads in: EditorsCodePages; a byte or pair the page lacks as "?";
//     MisreadForms), or whose bytes are the program's with "?" for each
//     pair a double-byte page lacked where an editor saved it back in that
//     page, pairs taken on the page's own alignment (MisreadBytes; these
//     three in MisreadNames.cpp). It is named
//     at the start with the defaults in force, and the exit leaves it as it
//     is: no second copy of the program's keys beside the spoilt ones.
//     language.ini's texts misread so are named and not shown; English with a
//     unit's sign where people put it (620°C, (°C), Temp°C, 380 µm, L×W) is as written:
//     LanguageTable.TextsWithAUnitsSignReadAsWrittenInEveryEncodingAMisreadingIsStillNamed.
//     SettingsFiles.AFileSpoiltByAUtf8EditorAndSavedInGbkIsNamedAndLeftAsItIs,
//     SettingsFiles.AFileAnEditorReadInAWesternCodePageIsNamedAndLeftAsItIs,
//     SettingsFiles.AFileAnEditorReadInAnyOtherCodePageIsNamedAndLeftAsItIs,
//     SettingsFiles.VetrixIniSavedByABig5NotepadIsNamedAndLeftAsItIs,
//     IniFile.KeysReadAsBig5WithAMarkForEachPairWindowsLacksAreNamed,
//     IniFile.KeysSavedBackInAJapanesePageWithPairsLostAcrossHanziAreNamed,
//     SettingsFiles.AFileAnEditorReadInAJapaneseOrKoreanPageAndSavedInItIsNamedAndLeftAsItIs,
//     IniFile.TextsMisreadThroughAnotherCodePageAreToldFromTheirOwnText.
//     U+FFFD saved in GB18030 and read so in an 8-bit page („1¤7) is U+FFFD
//     still (ReplacementIn):
//     SettingsFiles.AFileSpoiltByAUtf8EditorThenMisreadInAWesternPageIsNamedAndLeftAsItIs.
//     The note quotes only lines of the file for the values in force:
//     SettingsFiles.AFileAnEditorMisreadWhileTheProgramRanIsLeftAndItsNoteQuotesOnlyItsOwnLines.
//  7. A file whose rewrite would read back otherwise (several encodings
//     mixed) is named and not rewritten.
//     SettingsFiles.AFileWhoseRewriteWouldReadOtherwiseIsLeftAsItIsAndNamed.
//  8. An unreadable access code line keeps the machine parameters locked,
//     and so does one cut short (inside its key or its code); the start
//     names the line with the lock. This rule lives with the machine's
//     settings, not here: ReadMachineIni and MachineIniCodeLine in
//     src/machine/MachineIni.cpp.
//     MachineSettings.ACodeLineThatCannotBeReadLocksAndMendedByHandIsInForce,
//     MachineSettings.ACodeLineCutShortKeepsTheParametersLockedAndIsNamed,
//     SettingsFiles.ACodeLineThatCannotBeReadIsNamedWithTheLockAndHowToSetTheCodeAgain,
//     SettingsFiles.AMachineIniCutInsideItsCodeLineKeepsTheParametersLockedAndSaysSo.
//  Every rule above runs through plant days of many writers in turn:
//  SimulatedDay.SettingsFiles.
#include "platform/IniFile.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <tuple>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/MisreadNames.h"
#include "platform/NumberText.h"
#include "platform/SettingsText.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"

namespace vetrix {
namespace {

using namespace ini_file;

constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";  // U+3000
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";       // U+FFFD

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

// Where a key line's key ends in its bytes, before they are decoded: its
// first = or the ＝ an input method types, in UTF-8 or GB18030. = is never a
// byte of another character; ＝ is looked for at a character's start (the
// second byte of one GB18030 character and the first of the next never pass
// for it).
size_t SeparatorBytes(std::string_view bytes, size_t& width) {
  const size_t ascii = bytes.find('=');
  const bool utf8 = IsValidUtf8(bytes);
  const std::string_view wide = utf8 ? kWideEquals : std::string_view("\xA3\xBD");
  auto digit = [&](size_t at) { return at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9'; };
  for (size_t i = 0; i < std::min(ascii, bytes.size());) {
    if (bytes.substr(i, wide.size()) == wide) {
      width = wide.size();
      return i;
    }
    const auto c = static_cast<unsigned char>(bytes[i]);
    i += c < 0x80 ? 1 : utf8 ? (c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4) : digit(i + 1) && digit(i + 3) ? 4 : 2;
  }
  width = 1;
  return ascii;
}

bool IsComment(std::string_view line) { return !line.empty() && (line.front() == ';' || line.front() == '#'); }

// Whether the bytes of a line hold the replacement character itself, as an
// editor that showed a character it could not read saves it (in UTF-8,
// GB18030 or UTF-16), not bytes that only read as it.
bool HoldsReplacement(const TSettingsLineBytes& line) {
  const std::string& b = line.bytes;
  if (line.form == TLineForm::Eight)
    return b.find("\xEF\xBF\xBD") != std::string::npos || b.find("\x84\x31\xA4\x37") != std::string::npos;
  const std::string_view unit = line.form == TLineForm::Utf16Le ? "\xFD\xFF" : "\xFF\xFD";
  for (size_t i = 0; i + 1 < b.size(); i += 2)
    if (b.compare(i, 2, unit) == 0) return true;
  return false;
}

// Whether a UTF-16 line holds the replacement character once, as its last
// unit after text: what a file cut inside the last unit of that line reads as
// and is written back with (a start during a save), not what an editor that
// could not read the line's characters saves (it replaces each run of them;
// a line of U+FFFD alone is the character it could not show).
bool EndsInCutUnit(const TSettingsLineBytes& line) {
  if (line.form == TLineForm::Eight || line.bytes.size() < 4) return false;
  const std::string_view unit = line.form == TLineForm::Utf16Le ? "\xFD\xFF" : "\xFF\xFD";
  const std::string& b = line.bytes;
  if (b.compare(b.size() - 2, 2, unit) != 0) return false;
  for (size_t i = 0; i + 3 < b.size(); i += 2)
    if (b.compare(i, 2, unit) == 0) return false;
  return true;
}

// The full-width letters, digits and signs (U+FF01 to U+FF5E) a Chinese input
// method types in full-width mode, as their ASCII forms.
std::string FoldWidth(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const auto b1 = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
    const auto b2 = i + 2 < s.size() ? static_cast<unsigned char>(s[i + 2]) : 0;
    if (static_cast<unsigned char>(s[i]) == 0xEF && ((b1 == 0xBC && b2 >= 0x81 && b2 <= 0xBF) ||
                                                      (b1 == 0xBD && b2 >= 0x80 && b2 <= 0x9E))) {
      out += static_cast<char>(b1 == 0xBC ? b2 - 0x60 : b2 - 0x20);
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Characters nobody sees that a line pasted out of a chat or a web page
// brings along: the zero-width space, non-joiner and joiner, the word joiner
// and the byte-order mark (a file's mark pasted into the middle of another).
constexpr std::string_view kInvisible[] = {"\xE2\x80\x8B", "\xE2\x80\x8C", "\xE2\x80\x8D", "\xE2\x81\xA0",
                                           "\xEF\xBB\xBF"};
constexpr std::string_view kNoBreakSpace = "\xC2\xA0";  // U+00A0

// A line without the invisible characters before its first visible one.
std::string_view SkipInvisible(std::string_view line) {
  for (bool again = true; again;) {
    again = false;
    for (std::string_view c : kInvisible)
      if (line.substr(0, c.size()) == c) line.remove_prefix(c.size()), line = Trim(line), again = true;
  }
  return line;
}

// A name (key or section) as its reader sees it: without the invisible
// characters anywhere in it and the no-break spaces around it.
std::string NameForm(std::string_view name) {
  std::string out(name);
  for (std::string_view c : kInvisible)
    for (size_t at = out.find(c); at != std::string::npos; at = out.find(c, at)) out.erase(at, c.size());
  std::string_view v = Trim(out);
  for (bool again = true; again;) {
    again = false;
    if (v.substr(0, 2) == kNoBreakSpace) v.remove_prefix(2), v = Trim(v), again = true;
    if (v.size() >= 2 && v.substr(v.size() - 2) == kNoBreakSpace) v.remove_suffix(2), v = Trim(v), again = true;
  }
  return std::string(v);
}

// A key line's key as its reader sees it (NameForm), or nullopt for a line
// that is none (a comment, a section, no separator, nothing before it).
std::optional<std::string> KeyOf(std::string_view line) {
  line = SkipInvisible(line);
  if (line.empty() || line.front() == ';') return std::nullopt;
  size_t width = 0;
  const size_t eq = Separator(line, width);
  if (eq == std::string_view::npos) return std::nullopt;
  std::string key = NameForm(line.substr(0, eq));
  if (key.empty()) return std::nullopt;
  return key;
}

// The Traditional forms of the characters of the program's keys and section
// (標籤寬度 for 标签宽度), each with its Simplified form.
constexpr std::pair<std::string_view, std::string_view> kTraditional[] = {
    {"長", "长"}, {"邊", "边"}, {"優", "优"}, {"內", "内"}, {"異", "异"}, {"線", "线"}, {"個", "个"},
    {"頁", "页"}, {"連", "连"}, {"續", "续"}, {"單", "单"}, {"匯", "汇"}, {"彙", "汇"}, {"總", "总"},
    {"圖", "图"}, {"標", "标"}, {"籤", "签"}, {"簽", "签"}, {"額", "额"}, {"雙", "双"}, {"無", "无"},
    {"質", "质"}, {"訂", "订"}, {"貨", "货"}, {"數", "数"}, {"過", "过"}, {"庫", "库"}, {"實", "实"},
    {"際", "际"}, {"類", "类"}, {"設", "设"}, {"開", "开"}, {"啟", "启"}, {"啓", "启"}, {"顯", "显"},
    {"號", "号"}, {"戶", "户"}, {"餘", "余"}, {"計", "计"}, {"鐵", "铁"}, {"碼", "码"}, {"時", "时"},
    {"間", "间"}, {"輸", "输"}, {"後", "后"}, {"橫", "横"}, {"豎", "竖"}, {"寬", "宽"}, {"順", "顺"},
    {"頂", "顶"}, {"斷", "断"}, {"選", "选"}, {"進", "进"}, {"語", "语"}, {"擇", "择"}, {"機", "机"},
    {"網", "网"}, {"聯", "联"}, {"係", "系"}, {"繫", "系"}, {"經", "经"}, {"銷", "销"}, {"編", "编"},
    {"錄", "录"}, {"壓", "压"}, {"補", "补"}, {"圓", "圆"}, {"動", "动"}, {"償", "偿"}, {"參", "参"},
    {"縱", "纵"}, {"紙", "纸"}, {"離", "离"},
};

// The name with its Traditional characters in their Simplified forms.
std::string SimplifiedForm(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    const std::string_view ch = name.substr(i, n);
    const auto* hit = std::find_if(std::begin(kTraditional), std::end(kTraditional),
                                   [ch](const auto& p) { return p.first == ch; });
    out += hit != std::end(kTraditional) ? hit->second : ch;
    i += n;
  }
  return out;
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

// A file read as Big5 before (and saved as UTF-8) holds characters of
// GBK's second area, whose trail byte is an ASCII letter or sign: read as
// UTF-8, the lead byte is U+FFFD ("?" in code page 936) and that letter
// stays after it ([??t?y?f]). Not a letter the name itself goes on with.
bool GbkTrailLetterAfterMark(std::string_view text, size_t at, std::string_view name, size_t n) {
  if (at >= text.size()) return false;
  const auto c = static_cast<unsigned char>(text[at]);
  if (c < 0x40 || c > 0x7E || c == '?') return false;
  return n >= name.size() || std::tolower(c) != std::tolower(static_cast<unsigned char>(name[n]));
}

// Whether `text` is `name` as a GB18030 text read as UTF-8 and saved in a code
// page without U+FFFD leaves it: every run of non-ASCII characters of `name`
// a run of "?" (each two-byte hanzi gives one or two replacement characters,
// two of them read together at least one), the ASCII between them as it was.
// A file spoilt so once already and saved again as ANSI holds its U+FFFD
// (and the other characters outside code page 936) in GB18030's four bytes,
// which the second such save leaves as "?" digit "?" digit ("?1?7" for
// U+FFFD): each of those one character of the first spoiling, which leaves
// at most two for a hanzi, each of them saved as ANSI in at most two bytes.
// Every further round of the two saves does to each "?" what the second did
// ("?1?7" becomes "?1?71?1?77"), doubling the most a hanzi leaves again.
bool QuestionMarksStandFor(std::string_view text, std::string_view name) {
  auto digit = [&](size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
  // The end of one character of the first spoiling from `at` (a "?"), and
  // how many rounds after that spoiling made it what it is: "?" alone or, as
  // each round writes it, one such character, a digit, another, a digit.
  // Looked into no deeper than the rounds a name is taken from (a line of
  // "?1?1?1..." is no cause to go as deep as it is long).
  constexpr int kRounds = 8;
  std::function<size_t(size_t, int&, int)> unit = [&](size_t at, int& rounds, int depth) {
    size_t end = at + 1;
    rounds = 0;
    while (depth <= kRounds && digit(end) && end + 1 < text.size() && text[end + 1] == '?') {
      int inner = 0;
      const size_t next = unit(end + 1, inner, depth + 1);
      if (!digit(next)) break;
      end = next + 1;
      rounds = std::max(rounds, inner) + 1;
    }
    return end;
  };
  size_t t = 0, n = 0;
  bool marks = false;
  while (n < name.size()) {
    const auto c = static_cast<unsigned char>(name[n]);
    if (c < 0x80) {
      if (t >= text.size() || std::tolower(static_cast<unsigned char>(text[t])) != std::tolower(c) || c == '?')
        return false;
      ++t, ++n;
      continue;
    }
    size_t hanzi = 0;
    while (n < name.size() && static_cast<unsigned char>(name[n]) >= 0x80) {
      const auto lead = static_cast<unsigned char>(name[n]);
      n += lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      ++hanzi;
    }
    size_t run = 0;
    int rounds = 0;
    for (; t < text.size() && text[t] == '?'; ++run) {
      int r = 0;
      t = unit(t, r, 0);
      rounds = std::max(rounds, r);
      if (GbkTrailLetterAfterMark(text, t, name, n)) ++t;
    }
    if (rounds > kRounds || run < (hanzi + 1) / 2 || run > (size_t{2} << rounds) * hanzi) return false;
    marks = true;
  }
  return marks && t == text.size();
}

// The bytes without the byte-order marks Windows PowerShell 5.1 writes with
// `>>` before the UTF-16 LE text it appends to a file of 8-bit text: FF FE
// right after an 8-bit line end (LF or CR LF), or glued onto a last line of
// 8-bit text saved without its line end (no zero byte since the line's
// start), UTF-16 text after it. It is no text of the
// file: read, it would be a line of its own ("��") that every rewrite wrote
// back. (FF is no byte of UTF-8 or GB18030 text; among UTF-16 text the two
// bytes are a character, and the mark at the file's start is its own.)
// A glued mark is where the two writers' lines meet, whatever their bytes
// read as on either side (郏 is "\xCF\x90", 蠍 in GBK): a line end stands in
// its place, as the exit writes one there.
std::string_view WithoutAppendedMarks(std::string_view bytes, std::string& kept) {
  size_t at = bytes.find("\xFF\xFE", 1);
  if (at == std::string_view::npos) return bytes;
  kept.clear();
  size_t from = 0;
  for (; at != std::string_view::npos; at = bytes.find("\xFF\xFE", at + 2)) {
    const char before = bytes[at - 1];
    const bool eightBitEnd = before == '\n' && (at < 2 || bytes[at - 2] != '\0');
    const size_t lineEnd = bytes.find_last_of("\r\n", at - 1);
    const size_t lineStart = lineEnd == std::string_view::npos ? 0 : lineEnd + 1;
    const bool gluedOnEightBit = lineStart < at && !bytes.starts_with("\xFF\xFE") && !bytes.starts_with("\xFE\xFF") &&
                                 bytes.substr(lineStart, at - lineStart).find('\0') == std::string_view::npos;
    // A second append comes after the first one's UTF-16 line end (LF 00)
    // in a file of 8-bit text; in a file of UTF-16 the two bytes are the
    // character U+FEFF of a line and stay.
    const bool appendedUtf16End = before == '\0' && at >= 2 && bytes[at - 2] == '\n' &&
                                  !bytes.starts_with("\xFF\xFE") && !bytes.starts_with("\xFE\xFF");
    if ((!eightBitEnd && !appendedUtf16End && !gluedOnEightBit) || bytes.find('\0', at + 2) == std::string_view::npos)
      continue;
    kept.append(bytes.substr(from, at - from));
    if (!eightBitEnd && !appendedUtf16End) kept.append("\r\n");
    from = at + 2;
  }
  if (from == 0) return bytes;
  kept.append(bytes.substr(from));
  return kept;
}

}  // namespace

TIniFile::TIniFile(std::filesystem::path path, std::vector<std::string> knownKeys, ValueReads valueReads)
    : path_(std::move(path)), knownKeys_(std::move(knownKeys)), valueReads_(std::move(valueReads)) {
  Load();
}

bool TIniFile::KnownName(std::string_view key) const {
  return std::any_of(knownKeys_.begin(), knownKeys_.end(),
                     [key](const std::string& k) { return SameName(k, key); });
}

bool TIniFile::NamesKnown(std::string_view line) const {
  line = SkipInvisible(Trim(line));
  // The program's names in Traditional characters count: a Big5 line names them so.
  if (auto section = SectionName(line)) return SameName(SimplifiedForm(NameForm(*section)), kProgramSection);
  auto key = KeyOf(line);
  return key && (KnownName(FoldWidth(*key)) || KnownName(SimplifiedForm(FoldWidth(*key))));
}

bool TIniFile::Load() {
  sections_.clear();
  unread_.clear();
  spoiled_.clear();
  encoding_ = SystemSettingsEncoding();
  mark_ = false;
  merged_ = false;
  readBytes_ = ReadFileBytes(path_);
  if (!readBytes_) return false;
  LoadFromBytes(*readBytes_);
  return true;
}

std::vector<size_t> TIniFile::GluedKeyBytes(std::string_view line, const std::vector<std::string>& gbKeys,
                                            std::optional<std::pair<size_t, std::string>>* named) const {
  std::vector<size_t> cuts;
  if (knownKeys_.empty()) return cuts;
  // A key appended from a terminal of the other encoding is glued on in its
  // own bytes, so the line is looked at before it is decoded: a known key in
  // either encoding, followed by = (or ＝).
  static const std::string wideGb = Utf8ToGb18030(kWideEquals);
  // A key after characters nobody sees at the line's start (a mark pasted
  // there, in either encoding) begins the line: nothing is glued onto them.
  size_t lead = 0;
  for (bool again = true; again;) {
    again = false;
    for (std::string_view c : kInvisible)
      for (const std::string& form : {std::string(c), Utf8ToGb18030(c)})
        if (line.substr(lead, form.size()) == form) lead += form.size(), again = true;
  }
  for (size_t from = lead;;) {
    const std::string_view rest = line.substr(from);
    size_t best = std::string_view::npos, bestEnd = 0;
    bool bestGb = false;
    std::string bestKey;
    for (size_t i = 0; i < knownKeys_.size(); ++i) {
      const std::string& k = knownKeys_[i];
      const std::string& gb = gbKeys[i];
      for (const auto& [key, wide, isGb] : {std::tuple<std::string_view, std::string_view, bool>{k, kWideEquals, false},
                                            std::tuple<std::string_view, std::string_view, bool>{gb, wideGb, true}}) {
        for (size_t at = rest.find(key, 1); at != std::string_view::npos && at < best; at = rest.find(key, at + 1)) {
          const std::string_view after = rest.substr(at + key.size());
          const size_t eq = after.substr(0, 1) == "=" ? 1 : after.substr(0, wide.size()) == wide ? wide.size() : 0;
          if (eq == 0) continue;
          best = at;
          bestEnd = at + key.size() + eq;
          bestGb = isGb && gb != k;
          bestKey = k;
          break;
        }
      }
    }
    if (best == std::string_view::npos) return cuts;
    std::string_view before = rest.substr(0, best);
    while (!before.empty() && (before.back() == ' ' || before.back() == '\t')) before.remove_suffix(1);
    const std::string_view value = rest.substr(bestEnd);
    // Where it was glued on, the line shows it: after a section header, which
    // holds nothing after it; where the key's bytes are of another encoding
    // than the text before it; after a whole value that is one word (a
    // number, a flag, a code), which nothing but a glued key continues.
    const bool section = before.size() >= 2 && before.front() == '[' && before.back() == ']';
    bool hasWide = false;
    for (unsigned char c : before) hasWide = hasWide || c >= 0x80;
    // Text before a GB18030 key shows another writer where it reads as
    // UTF-8, not where its GB18030 bytes only happen to be valid UTF-8 (as
    // "; 叶石 片" of the program's own file is).
    const bool encodings =
        bestGb ? hasWide && IsValidUtf8(before) && !IsValidUtf8(rest) &&
                     DecodeSettingsLines(before) == std::vector<std::string>{std::string(before)}
               : !IsValidUtf8(before);
    // A key line typed with the input method's ＝ is a key line as one typed with =.
    size_t sepWidth = 0;
    const size_t sep = SeparatorBytes(before, sepWidth);
    const bool keyLine = !before.empty() && before.front() != ';' && before.front() != '#' && sep != 0 &&
                         sep != std::string_view::npos;
    bool word = false;
    if (keyLine) {
      const std::string_view v = before.substr(sep + sepWidth);
      word = !v.empty() && std::all_of(v.begin(), v.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-' || c == ':';
      });
    }
    if (section || encodings || word) {
      from += best;
      cuts.push_back(from);
      continue;
    }
    // Anywhere else "key=" inside a line is its own text (a folder named
    // `/mnt/直线切割速度=1/`) and a value is never cut; where a number follows,
    // as an echoed setting would be, the line is named.
    const std::string_view number = Trim(value);
    const size_t digit = number.substr(0, 1) == "-" || number.substr(0, 1) == "+" ? 1 : 0;
    // A number, alone or with the next glued key after it (99标签宽度=51);
    // not the start of a file name (1/, 2.wst).
    size_t run = digit;
    while (run < number.size() && (std::isdigit(static_cast<unsigned char>(number[run])) || number[run] == '.')) ++run;
    const bool numeric = run > digit && std::isdigit(static_cast<unsigned char>(number[digit])) &&
                         (run == number.size() || static_cast<unsigned char>(number[run]) >= 0x80);
    const bool comment = !before.empty() && (before.front() == ';' || before.front() == '#');
    if (named && (comment || numeric)) *named = std::make_pair(from + best, bestKey);
    return cuts;
  }
}

void TIniFile::LoadFromBytes(std::string_view bytes) {
  std::string unmarked;
  bytes = WithoutAppendedMarks(bytes, unmarked);
  std::vector<size_t> numbers;
  std::string split;
  std::optional<std::pair<size_t, std::string>> named;
  size_t namedLine = 0;
  bool utf16Last = false;  // the last line is UTF-16 text: looked at once decoded
  if (!knownKeys_.empty()) {
    // `echo key=value >> file` onto a file saved without its last line end
    // glues the key onto that line: the file's last line.
    const size_t bom = bytes.substr(0, 3) == "\xEF\xBB\xBF"                                    ? 3
                       : bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF" ? 2
                                                                                                : 0;
    auto endAt = [&](size_t stop) {  // the line end that ends at `stop`, and where it starts
      if (stop > bom && bytes[stop - 1] == '\n')
        return stop - 1 > bom && bytes[stop - 2] == '\r' ? stop - 2 : stop - 1;
      if (stop > bom && bytes[stop - 1] == '\r') return stop - 1;
      return stop;
    };
    const size_t lastEnd = endAt(bytes.size());
    size_t lastStart = lastEnd;
    while (lastStart > bom && bytes[lastStart - 1] != '\n' && bytes[lastStart - 1] != '\r') --lastStart;
    bool decodedUtf16 = false;
    if (bytes.substr(lastStart, lastEnd - lastStart).find('\0') == std::string_view::npos &&
        bytes.find('\0', bom) != std::string_view::npos) {
      // Among UTF-16 text a byte 0A or 0D may be half of a character (上 is
      // "\x4E\x0A" in big-endian), no line end: the last line is the one
      // the decoder finds.
      const TSettingsText whole = DecodeSettingsFile(bytes, [this](std::string_view line) { return NamesKnown(line); });
      if (!whole.bytes.empty()) {
        const TSettingsLineBytes& last = whole.bytes.back();
        if (last.form != TLineForm::Eight) decodedUtf16 = true;
        else if (last.bytes.size() <= lastEnd - bom && bytes.substr(lastEnd - last.bytes.size(), last.bytes.size()) == last.bytes)
          lastStart = lastEnd - last.bytes.size();
      }
    }
    const std::string_view lastLine = bytes.substr(lastStart, lastEnd - lastStart);
    const std::string_view lastBreak = bytes.substr(lastEnd);
    std::vector<std::string> gbKeys;
    for (const std::string& k : knownKeys_) gbKeys.push_back(Utf8ToGb18030(k));
    utf16Last = decodedUtf16 || lastLine.find('\0') != std::string_view::npos;
    const std::vector<size_t> cuts = !utf16Last
                                         ? GluedKeyBytes(lastLine, gbKeys, &named)
                                         : std::vector<size_t>{};
    // A line of UTF-16 among 8-bit text is cut where the encodings meet when decoded;
    // the lines before the last are counted as read.
    const size_t lines = cuts.empty() && !named ? 0 : DecodeSettingsFile(bytes.substr(0, lastStart)).lines.size();
    namedLine = lines + 1;
    if (!cuts.empty()) {
      // Each part on a line of its own, with the line number of the file.
      for (size_t n = 1; n <= lines; ++n) numbers.push_back(n);
      split.assign(bytes.substr(0, lastStart));
      size_t start = 0;
      for (size_t cut : cuts) {
        split.append(lastLine, start, cut - start).append("\n");
        numbers.push_back(lines + 1);
        start = cut;
      }
      split.append(lastLine.substr(start)).append(lastBreak);
      numbers.push_back(lines + 1);
      bytes = split;
    }
  }
  TSettingsText read = DecodeSettingsFile(bytes, [this](std::string_view line) { return NamesKnown(line); });
  std::vector<std::string>& decoded = read.lines;
  std::vector<TSettingsLineBytes>& lineBytes = read.bytes;
  encoding_ = read.encoding;
  mark_ = read.mark;
  if (utf16Last && !decoded.empty()) {
    // A UTF-16 last line (PowerShell's >> onto Notepad's "Unicode" file saved
    // without its last line end) is looked at as text.
    std::vector<std::string> gbKeys;
    for (const std::string& k : knownKeys_) gbKeys.push_back(Utf8ToGb18030(k));
    const std::string last = decoded.back();
    const std::vector<size_t> cuts = GluedKeyBytes(last, gbKeys, &named);
    namedLine = decoded.size();
    if (!cuts.empty()) {
      decoded.pop_back();
      const TLineForm form = lineBytes.back().form;
      lineBytes.pop_back();
      for (size_t n = 1; n <= decoded.size(); ++n) numbers.push_back(n);
      auto part = [&](std::string text) {
        lineBytes.push_back({form == TLineForm::Eight ? text : Utf8ToUtf16(text, form == TLineForm::Utf16Be), form});
        decoded.push_back(std::move(text));
      };
      size_t start = 0;
      for (size_t cut : cuts) {
        part(last.substr(start, cut - start));
        start = cut;
      }
      part(last.substr(start));
      numbers.resize(decoded.size(), namedLine);
    }
  }
  // A file of ASCII only says nothing of its encoding: the system's.
  if (!mark_ && std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '\0'; }))
    encoding_ = SystemSettingsEncoding();
  LoadLines(decoded, numbers.empty() ? nullptr : &numbers, &lineBytes);
  if (named && !decoded.empty()) {
    if (!sections_.back().entries.empty() && sections_.back().entries.back().line == namedLine)
      sections_.back().entries.back().staysLast = true;
    const std::string line(Trim(decoded.back()));
    unread_.push_back({namedLine, line, IsComment(line) ? NotRead::KeyInComment : NotRead::KeyInValue, named->second, 0});
    std::stable_sort(unread_.begin(), unread_.end(),
                     [](const UnreadLine& a, const UnreadLine& b) { return a.number < b.number; });
  }
}

void TIniFile::LoadFromText(std::string_view text) { LoadLines(SplitLines(text)); }

void TIniFile::LoadLines(const std::vector<std::string>& lines, const std::vector<size_t>* numbers,
                         const std::vector<TSettingsLineBytes>* bytes) {
  sections_.clear();
  unread_.clear();
  spoiled_.clear();
  misread_.clear();
  spoiledShown_ = kReplacement;
  sections_.push_back(Section{});
  for (size_t i = 0; i < lines.size(); ++i)
    AddLine(lines[i], numbers && i < numbers->size() ? (*numbers)[i] : i + 1,
            bytes && i < bytes->size() ? &(*bytes)[i] : nullptr);
  if (knownKeys_.empty()) return;
  NameMisreadLines();
  if (spoiled_.empty()) NameQuestionMarkedFile();
  TakeKeysBeforeTheSection();
  NameKeysGivenAgain();
  // A key of the program under another section is never read: named, so
  // that a header an editor spoilt ("[程序??]" from a Big5 save) does not
  // put every default in force in silence. (Under the section's name in
  // Traditional characters the header itself is named.)
  for (const Section& s : sections_)
    if (!s.name.empty() && !SameName(SimplifiedForm(s.name), kProgramSection))
      for (const Entry& e : s.entries)
        if (!e.key.empty() && !e.named && KnownName(e.key))
          unread_.push_back({e.line, e.key + "=" + e.value, NotRead::OtherSection, s.name, 0});
  std::stable_sort(unread_.begin(), unread_.end(),
                   [](const UnreadLine& a, const UnreadLine& b) { return a.number < b.number; });
}

// U+FFFD as an editor showed it that read, in its own 8-bit page, a file
// Notepad had saved in GB18030 after a UTF-8 editor spoilt it (U+FFFD is
// 84 31 A4 37 there: „1¤7 in Windows-1252), and saved what it showed: the
// character that stands where a hanzi was lost, all the same.
const std::vector<std::string>& MisreadReplacements() {
  static const std::vector<std::string> forms = [] {
    std::vector<std::string> out;
    for (const CodePage& page : EditorsCodePages()) {
      std::string text;
      if (page.doubleByte || !CharsetToUtf8(Utf8ToGb18030(kReplacement), page.name.c_str(), text)) continue;
      if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(std::move(text));
    }
    return out;
  }();
  return forms;
}

// What stands in a line for a hanzi an editor lost: U+FFFD or one of its
// misread forms; empty where the line holds none.
std::string_view ReplacementIn(std::string_view line) {
  if (line.find(kReplacement) != std::string_view::npos) return kReplacement;
  for (const std::string& form : MisreadReplacements())
    if (line.find(form) != std::string_view::npos) return form;
  return {};
}

void TIniFile::AddLine(std::string_view raw, size_t number, const TSettingsLineBytes* bytes) {
  const std::string_view line = SkipInvisible(Trim(raw));
  const std::optional<TSettingsLineBytes> held = bytes ? std::optional(*bytes) : std::nullopt;
  // A section or key whose characters an editor replaced by U+FFFD: the
  // file is named as a whole (SpoiledLines), not line by line.
  // Its misread forms looked for in the bytes too: a form holding a control
  // character (Latin-1 shows 84 as U+0084) keeps the file from reading as
  // the UTF-8 it is.
  const bool eightBit = held && held->form == TLineForm::Eight && IsValidUtf8(held->bytes);
  std::string_view replacement = ReplacementIn(line);
  const bool inBytes = replacement.empty() && eightBit && !ReplacementIn(held->bytes).empty();
  if (inBytes) replacement = ReplacementIn(held->bytes);
  const bool replaced = !replacement.empty();
  // Whether the key of a key line holds it.
  auto keyHolds = [&](std::string_view key) {
    if (!inBytes) return key.find(replacement) != std::string_view::npos;
    const std::string_view b = held->bytes;
    return b.substr(0, b.find('=')).find(replacement) != std::string_view::npos;
  };
  auto spoil = [&] {
    if (spoiled_.empty()) spoiledShown_ = replacement;
    spoiled_.push_back(number);
  };
  if (auto section = SectionName(line)) {
    const std::string name = NameForm(*section);
    if (!knownKeys_.empty() && replaced) spoil();
    else if (!knownKeys_.empty() && !SameName(name, kProgramSection) && SameName(SimplifiedForm(name), kProgramSection))
      unread_.push_back({number, std::string(line), NotRead::OtherForm, std::string(kProgramSection), 0});
    sections_.push_back(Section{name, {}, number, held});
    return;
  }
  if (auto key = KeyOf(line)) {
    size_t width = 0;
    const size_t eq = Separator(line, width);
    std::string_view value = line.substr(eq + width);
    while (value.substr(0, 3) == kIdeographicSpace) value.remove_prefix(3);
    // A key of the program typed in full-width letters or digits is read as
    // the program's key and written back in its form; any other key keeps
    // the text it was written with.
    const std::string folded = FoldWidth(*key);
    const bool known = KnownName(folded);
    Entry entry{known ? folded : *key, std::string(value), number, false, known ? std::string() : std::string(raw), held};
    if (!knownKeys_.empty() && replaced && !known && keyHolds(*key)) spoil();
    // A key of the program whose line may not read as written (bytes of
    // another code page, a character cut off, a replacement character) is
    // never put in force on a guess: named, kept as it is.
    // Looked at as read and as the exit writes it (＝ and the blanks an input
    // method types after it read as = and nothing): a line doubtful in either
    // form is named at every start, never put in force at one and named at
    // the next.
    if (!knownKeys_.empty() && known &&
        (SettingsReadingDoubtful(line) || SettingsReadingDoubtful(folded + "=" + std::string(value)))) {
      entry.named = true;
      unread_.push_back({number, std::string(line), NotRead::Doubtful, folded, 0});
    } else if (!knownKeys_.empty() && known && held && held->joined) {
      // Nor one whose end among another writer's text is a guess.
      entry.named = true;
      unread_.push_back({number, std::string(line), NotRead::Joined, folded, 0});
    }
    // A key of the program in Traditional characters is not the program's
    // key: read, it would put in force a line the rewrite then leaves beside
    // the program's own.
    if (!knownKeys_.empty() && !known) {
      const std::string simplified = SimplifiedForm(folded);
      if (KnownName(simplified)) {
        entry.named = true;
        unread_.push_back({number, std::string(line), NotRead::OtherForm, simplified, 0});
      }
    }
    sections_.back().entries.push_back(std::move(entry));
    return;
  }
  if (!line.empty() && !IsComment(line)) {
    // A line that ends the file cut inside a character (a start during an
    // editor's save) reads with U+FFFD too, though no editor put one down:
    // that line is named as a line, and the file is rewritten as any other;
    // so is the line of UTF-16 the exit wrote back so.
    if (!knownKeys_.empty() && replaced && (!held || (HoldsReplacement(*held) && !EndsInCutUnit(*held)))) spoil();
    else unread_.push_back({number, std::string(line), NotRead::NoSetting, {}, 0});
  }
  sections_.back().entries.push_back(Entry{"", std::string(raw), number, false, {}, held});
}

void TIniFile::NameMisreadLines() {
  // A section or key whose characters are the bytes the program wrote, read
  // by an editor in another encoding and saved so (MisreadForms), is the
  // program's name that no reading gives back: every such line is spoilt.
  // Looked at as the line was read, and as its bytes read in UTF-8 and in
  // GB18030 (a file saved back in Big5 reads with "?" where a hanzi was).
  auto texts = [](const std::string& asRead, const std::optional<TSettingsLineBytes>& bytes, bool section) {
    std::vector<std::u32string> out{Utf8CodePoints(asRead)};
    if (bytes && bytes->form == TLineForm::Eight) {
      const std::string& b = bytes->bytes;
      for (const std::string& text : {IsValidUtf8(b) ? b : std::string(), IsValidGb18030(b) ? Gb18030ToUtf8(b) : std::string()}) {
        const std::string_view line = SkipInvisible(Trim(text));
        std::optional<std::string> name;
        if (!section) name = KeyOf(line);
        else if (auto n = SectionName(line)) name = NameForm(*n);
        if (name) out.push_back(Utf8CodePoints(*name));
      }
    }
    out.erase(std::remove_if(out.begin(), out.end(),
                             [](const std::u32string& t) {
                               return std::all_of(t.begin(), t.end(), [](char32_t c) { return c < 0x80; });
                             }),
              out.end());
    return out;
  };
  std::vector<std::string> names = knownKeys_;
  names.emplace_back(kProgramSection);
  // The forms by their first character (those begun by a lost byte apart),
  // so a line is matched only against forms it may be.
  auto lower = [](char32_t c) { return c < 0x80 ? static_cast<char32_t>(std::tolower(static_cast<int>(c))) : c; };
  std::unordered_map<char32_t, std::vector<std::pair<size_t, const std::u32string*>>> byFirst;
  std::vector<std::pair<size_t, const std::u32string*>> lostFirst;
  auto standsFor = [&](const std::vector<std::u32string>& read) -> std::string {
    if (read.empty()) return {};
    if (byFirst.empty() && lostFirst.empty())
      for (size_t i = 0; i < names.size(); ++i)
        for (const std::u32string& form : MisreadForms(names[i])) {
          const char32_t f = form.front();
          (f >= kLostByte && f < kMaybeLost ? lostFirst : byFirst[lower(f >= kMaybeLost ? f - kMaybeLost : f)])
              .emplace_back(i, &form);
          if (f >= kMaybeLost) lostFirst.emplace_back(i, &form);
        }
    size_t found = names.size();
    for (const std::u32string& t : read) {
      auto look = [&](const std::vector<std::pair<size_t, const std::u32string*>>& forms) {
        for (const auto& [i, form] : forms)
          if (i < found && MatchesForm(t, *form)) found = i;
      };
      if (t.empty()) continue;
      if (auto at = byFirst.find(lower(t.front())); at != byFirst.end()) look(at->second);
      look(lostFirst);
    }
    return found < names.size() ? names[found] : std::string();
  };
  // A name saved back in the double-byte page it was read in, by its bytes
  // (MisreadBytes): such a line may read with U+FFFD, so it is looked at
  // whether or not it is spoilt already.
  std::unordered_map<std::string, size_t> byBytes;
  auto standsForBytes = [&](const std::optional<TSettingsLineBytes>& bytes, bool section) -> std::string {
    if (!bytes || bytes->form != TLineForm::Eight || bytes->bytes.find('?') == std::string::npos) return {};
    std::string_view name = Trim(bytes->bytes);
    if (section) {
      if (name.size() < 2 || name.front() != '[' || name.back() != ']') return {};
      name = Trim(name.substr(1, name.size() - 2));
    } else {
      const size_t eq = name.find('=');
      if (eq == std::string_view::npos) return {};
      name = Trim(name.substr(0, eq));
    }
    if (byBytes.empty())
      for (size_t i = names.size(); i-- > 0;)
        for (const std::string& form : MisreadBytes(names[i])) byBytes[form] = i;
    const auto at = byBytes.find(std::string(name));
    return at == byBytes.end() ? std::string() : names[at->second];
  };
  auto spoilt = [&](size_t line) { return std::find(spoiled_.begin(), spoiled_.end(), line) != spoiled_.end(); };
  for (const Section& s : sections_) {
    if (!s.name.empty() && s.line != 0 && !SameName(SimplifiedForm(s.name), kProgramSection)) {
      std::string n = spoilt(s.line) ? std::string() : standsFor(texts(s.name, s.bytes, true));
      if (n.empty()) n = standsForBytes(s.bytes, true);
      if (!n.empty()) misread_.push_back({s.line, "[" + s.name + "]", "[" + n + "]"});
    }
    for (const Entry& e : s.entries) {
      if (e.line == 0 || e.named || (!e.key.empty() && KnownName(e.key))) continue;
      std::string n = e.key.empty() || spoilt(e.line) ? std::string() : standsFor(texts(e.key, e.bytes, false));
      if (n.empty()) n = standsForBytes(e.bytes, false);
      if (!n.empty()) misread_.push_back({e.line, e.key.empty() ? e.value : e.key, n});
    }
  }
  for (const Misread& m : misread_) spoiled_.push_back(m.line);
  std::sort(spoiled_.begin(), spoiled_.end());
  spoiled_.erase(std::unique(spoiled_.begin(), spoiled_.end()), spoiled_.end());
}

std::string TIniFile::SpoiledText(std::string_view fileName) const {
  if (misread_.empty()) return SettingsFileSpoiledText(fileName, spoiled_, spoiledShown_);
  const Misread& first = misread_.front();
  std::string text = std::string(fileName) + " 被一个按另一种编码打开它的编辑器保存过：第" + LineNumbersText(spoiled_) +
                     "行的设置名已不是程序写的文字（第" + std::to_string(first.line) + "行的“" + first.text + "”原是“" +
                     first.name + "”），读不出是哪个设置。这些行的设置都没有生效，程序用的是默认值";
  std::string others;
  for (const Misread& m : misread_)
    // Only a line of the file gives a value: not one the program set since.
    if (const Entry* e = Find(kProgramSection, m.name);
        e && e->line != 0 && others.find("“" + m.name + "”") == std::string::npos)
      others += (others.empty() ? "" : "、") + std::string("“") + m.name + "”用的是第" + std::to_string(e->line) + "行的值";
  if (!others.empty()) text += "（" + others + "）";
  return text + "；退出时不改写这个文件，这些行原样保留。请把这些行改回程序的写法，或删除这个文件，由程序退出时重新写出";
}

void TIniFile::NameQuestionMarkedFile() {
  // The same editor's save in a code page without U+FFFD (code page 936,
  // "convert to ANSI") puts "?" in place of every hanzi: [???????],
  // ????????=3. Read line by line, each would be a key of the plant's own
  // and every setting would fall back to its default, and the exit would
  // write the program's keys a second time beside them. It is told by the
  // program's section where its header stands as "?" only, with no header of
  // the program's own, and a key of the program in the same form under it
  // holding a value the program can use: a comment of "?" or a plant's own
  // key holding one never makes a file so.
  if (std::any_of(sections_.begin(), sections_.end(),
                  [](const Section& s) { return !s.name.empty() && SameName(SimplifiedForm(s.name), kProgramSection); }))
    return;
  auto questionMarked = [this](const Section& s) {
    return !s.name.empty() && QuestionMarksStandFor(s.name, kProgramSection) &&
           std::any_of(s.entries.begin(), s.entries.end(), [this](const Entry& e) {
             return !e.key.empty() && std::any_of(knownKeys_.begin(), knownKeys_.end(), [&](const std::string& k) {
                      return QuestionMarksStandFor(e.key, k) && (!valueReads_ || valueReads_(k, e.value));
                    });
           });
  };
  const auto first = std::find_if(sections_.begin(), sections_.end(), questionMarked);
  if (first == sections_.end()) return;
  // Nor does a file holding a key of the program with its hanzi whole before
  // that section: the program's own lines, beside a plant's section of "?".
  // One after it is a line typed after the save that spoilt the file (a line
  // added goes to the end): the file stays spoilt, and the key, in a section
  // that is not the program's, is named as such and not read.
  for (auto s = sections_.begin(); s != first; ++s)
    for (const Entry& e : s->entries)
      if (!e.key.empty() && KnownName(e.key) &&
          std::any_of(e.key.begin(), e.key.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return;
  for (auto s = first; s != sections_.end(); ++s) {
    if (!questionMarked(*s)) continue;
    spoiled_.push_back(s->line);
    for (const Entry& e : s->entries)
      if (!e.key.empty() && e.key.find('?') != std::string::npos) spoiled_.push_back(e.line);
  }
  if (!spoiled_.empty()) spoiledShown_ = "?";
}

void TIniFile::TakeKeysBeforeTheSection() {
  // A file begun by `echo key=value > file` has its keys before any header:
  // every key of the program belongs to its one section, so they are read
  // there and written under its header.
  auto& loose = sections_.front().entries;
  auto taken = [this](const Entry& e) { return !e.key.empty() && !e.named && KnownName(e.key); };
  if (std::none_of(loose.begin(), loose.end(), taken)) return;
  auto program = std::find_if(sections_.begin() + 1, sections_.end(),
                              [](const Section& s) { return SameName(s.name, kProgramSection); });
  if (program == sections_.end()) {
    // No header of it: the lines before the first header are the section, in
    // their order, under a header at the top.
    sections_.front().name = kProgramSection;
    return;
  }
  // Its header further down: the keys go to the top of the section.
  const auto keys = std::stable_partition(loose.begin(), loose.end(), [&](const Entry& e) { return !taken(e); });
  program->entries.insert(program->entries.begin(), std::make_move_iterator(keys), std::make_move_iterator(loose.end()));
  loose.erase(keys, loose.end());
}

void TIniFile::NameKeysGivenAgain() {
  // The last line of a key is the one in force; the earlier ones would only
  // mislead a later hand edit, so they are named and not written back. Where
  // the reader can tell, the last line of a value it can use is in force: a
  // later line it cannot use (`12000mm/min`) is named and kept, so that the
  // only usable line is never lost.
  auto fold = [](std::string key) {
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
  };
  auto counts = [&](const Entry& e) { return !e.key.empty() && !e.named && KnownName(e.key); };
  struct Pick {
    size_t place = 0, line = 0;
    std::string value;
  };
  std::unordered_map<std::string, Pick> inForce, last;
  std::vector<std::pair<Entry*, size_t>> keyLines;  // with their place among the key lines
  for (auto& s : sections_)
    if (SameName(s.name, kProgramSection))
      for (Entry& e : s.entries)
        if (counts(e)) {
          const Pick p{keyLines.size(), e.line, e.value};
          keyLines.emplace_back(&e, p.place);
          last[fold(e.key)] = p;
          if (!valueReads_ || valueReads_(e.key, e.value)) inForce[fold(e.key)] = p;
        }
  for (const auto& [key, p] : last) inForce.try_emplace(key, p);
  std::vector<const Entry*> dropped;
  for (auto& [e, place] : keyLines) {
    const Pick& f = inForce[fold(e->key)];
    if (place == f.place) continue;
    const std::string text = e->key + "=" + e->value;
    if (place > f.place) {
      e->named = true;
      unread_.push_back({e->line, text, NotRead::Unusable, f.value, f.line});
    } else {
      dropped.push_back(e);
      unread_.push_back({e->line, text, NotRead::GivenAgain, {}, f.line});
    }
  }
  for (auto& s : sections_)
    s.entries.erase(std::remove_if(s.entries.begin(), s.entries.end(),
                                   [&](const Entry& e) {
                                     return std::find(dropped.begin(), dropped.end(), &e) != dropped.end();
                                   }),
                    s.entries.end());
}

std::string TIniFile::ToText() const {
  std::string out;
  for (const auto& s : sections_) {
    if (!s.name.empty()) out += "[" + s.name + "]\r\n";
    for (const auto& e : s.entries) {
      if (e.key.empty())
        out += e.value;
      else if (!e.raw.empty())
        out += e.raw;
      else
        out += e.key + "=" + e.value;
      out += "\r\n";
    }
  }
  return out;
}

std::string TIniFile::FileBytes() const {
  const bool sixteen = encoding_ == TSettingsEncoding::Utf16Le || encoding_ == TSettingsEncoding::Utf16Be;
  const bool big = encoding_ == TSettingsEncoding::Utf16Be;
  const TLineForm own = !sixteen ? TLineForm::Eight : big ? TLineForm::Utf16Be : TLineForm::Utf16Le;
  std::string out;
  if (mark_)
    out = encoding_ == TSettingsEncoding::Utf16Le   ? "\xFF\xFE"
          : encoding_ == TSettingsEncoding::Utf16Be ? "\xFE\xFF"
          : encoding_ == TSettingsEncoding::Utf8Bom ? "\xEF\xBB\xBF"
                                                    : "";
  auto put = [&out](std::string_view bytes, TLineForm form) {
    out += bytes;
    out += form == TLineForm::Eight     ? std::string_view("\r\n")
           : form == TLineForm::Utf16Le ? std::string_view("\r\0\n\0", 4)
                                        : std::string_view("\0\r\0\n", 4);
  };
  auto own_line = [&](const std::string& text) {
    if (sixteen) put(Utf8ToUtf16(text, big), own);
    else if (encoding_ == TSettingsEncoding::Gb18030) put(Utf8ToGb18030(text), own);
    else put(ValidUtf8(text), own);
  };
  for (const auto& s : sections_) {
    if (!s.name.empty()) {
      if (s.bytes && !SameName(s.name, kProgramSection)) put(s.bytes->bytes, s.bytes->form);
      else own_line("[" + s.name + "]");
    }
    for (const auto& e : s.entries) {
      const bool owned = !e.key.empty() && e.raw.empty() && !e.named;
      if (!owned && e.bytes) put(e.bytes->bytes, e.bytes->form);
      else if (e.key.empty()) own_line(e.value);
      else if (!e.raw.empty()) own_line(e.raw);
      else own_line(e.key + "=" + e.value);
    }
  }
  return out;
}

bool TIniFile::WritesBackAlike() const {
  const std::string bytes = FileBytes();
  TIniFile again({}, knownKeys_, valueReads_);
  again.LoadFromBytes(bytes);
  if (again.ToText() != ToText() || again.FileBytes() != bytes) return false;
  // The same texts may still put other lines in force (a line named at one
  // start and read at the next): each line's part is compared too.
  auto parts = [](const TIniFile& f) {
    std::vector<std::tuple<std::string, std::string, bool, bool>> out;
    for (const Section& s : f.sections_) {
      if (!s.name.empty()) out.emplace_back("[", s.name, false, false);
      for (const Entry& e : s.entries) out.emplace_back(e.key, e.value, e.named, e.staysLast);
    }
    return out;
  };
  return parts(again) == parts(*this);
}

std::vector<std::pair<std::string, std::string>> TIniFile::ProgramValues() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& s : sections_) {
    if (s.name.empty() || !SameName(s.name, kProgramSection)) continue;
    for (const auto& e : s.entries) {
      if (e.key.empty() || e.named) continue;
      const auto have = std::find_if(out.begin(), out.end(), [&](const auto& kv) { return SameName(kv.first, e.key); });
      if (have == out.end()) out.emplace_back(e.key, e.value);
      else have->second = e.value;
    }
  }
  return out;
}

void TIniFile::KeepAsUntouched(const TIniFile& written) { untouched_ = written.ProgramValues(); }

bool TIniFile::Save(std::string* error, std::vector<std::string>* told) {
  // What an editor or a shell saved since the file was read is on disk now:
  // the exit's values go onto that file, not the one read at the start.
  // Once an editor's values were kept under the program's (merged_), the
  // program's values of the keys the operator did not change differ from the
  // file's: every later save goes onto the disk too, or it would write them
  // over the editor's.
  if (untouched_) {
    const std::optional<std::string> now = ReadFileBytes(path_);
    if (now && (now != readBytes_ || merged_)) return SaveOnto(*now, error, told);
  }
  return SaveWhole(error);
}

bool TIniFile::SaveOnto(std::string_view onDisk, std::string* error, std::vector<std::string>* told) {
  TIniFile now({}, knownKeys_, valueReads_), asRead({}, knownKeys_, valueReads_);
  now.path_ = path_;
  now.LoadFromBytes(onDisk);
  if (readBytes_) asRead.LoadFromBytes(*readBytes_);
  const std::string name = path_.filename().string();
  for (const auto& kv : ProgramValues()) {
    const std::string& key = kv.first;
    const std::string& value = kv.second;
    const auto kept = std::find_if(untouched_->begin(), untouched_->end(),
                                   [&](const auto& kv) { return SameName(kv.first, key); });
    const Entry* disk = now.Find(kProgramSection, key);
    const Entry* read = asRead.Find(kProgramSection, key);
    if (kept != untouched_->end() && kept->second == value) {
      // Not changed in the program: the disk's line stands, and a key the
      // file had neither then nor now is written as every exit writes it.
      if (!disk && !read) now.WriteString(kProgramSection, key, value);
      continue;
    }
    if (told && disk && disk->value != value && (!read || read->value != disk->value))
      told->push_back(SettingsValueChangedTwiceText(name, key, disk->value, value));
    now.WriteString(kProgramSection, key, value);
  }
  // A key given again on disk meanwhile (a line appended for one the file
  // held) leaves its earlier lines out of the rewrite, as every start names
  // them: named here, where no start did. So is a key of the program written
  // meanwhile that is kept and not read: in Traditional characters (a
  // Notepad of a Traditional Windows), or under a section that is not the
  // program's (typed whole after an editor spoilt the file).
  const bool spoilt = !now.spoiled_.empty();
  auto namedAtStart = [&](const UnreadLine& line) {
    return std::any_of(asRead.unread_.begin(), asRead.unread_.end(),
                       [&](const UnreadLine& u) { return u.why == line.why && u.text == line.text; });
  };
  if (told)
    for (const UnreadLine& line : now.unread_)
      if ((line.why == NotRead::GivenAgain && !spoilt) ||
          ((line.why == NotRead::OtherForm || line.why == NotRead::OtherSection) && !namedAtStart(line)))
        told->push_back(SettingsLineNotReadText(name, line));
  if (spoilt) {
    if (error) *error = now.SpoiledText(name);
    return false;
  }
  if (!now.SaveWhole(error)) return false;
  // The file as written is what this holds now.
  now.untouched_ = ProgramValues();
  *this = std::move(now);
  merged_ = true;
  return true;
}

bool TIniFile::SaveWhole(std::string* error) {
  if (!spoiled_.empty()) return true;
  if (!WritesBackAlike()) {
    if (error) *error = SettingsFileNotWrittenBackText(path_.filename().string(), true);
    return false;
  }
  std::string bytes = FileBytes();
  if (!WriteFileAtomic(path_, bytes, error)) return false;
  readBytes_ = std::move(bytes);
  if (untouched_) untouched_ = ProgramValues();
  return true;
}

const TIniFile::Entry* TIniFile::Find(std::string_view section, std::string_view key) const {
  const Entry* found = nullptr;
  for (const auto& s : sections_) {
    if (s.name.empty() || !SameName(s.name, section)) continue;
    for (const auto& e : s.entries)
      if (!e.key.empty() && !e.named && SameName(e.key, key)) found = &e;
  }
  return found;
}

TIniFile::Section& TIniFile::SectionFor(std::string_view section) {
  for (auto& s : sections_)
    if (!s.name.empty() && SameName(s.name, section)) return s;
  if (sections_.empty()) sections_.push_back(Section{});
  // A line that stays last keeps its section last: the new section goes
  // before it, or, in a file without any header, is the lines it has.
  const auto& tail = sections_.back().entries;
  if (!tail.empty() && tail.back().staysLast) {
    if (sections_.size() == 1) {
      sections_.front().name = section;
      return sections_.front();
    }
    return *sections_.insert(sections_.end() - 1, Section{std::string(section), {}});
  }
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

size_t TIniFile::KeyLine(std::string_view section, std::string_view key) const {
  const Entry* e = Find(section, key);
  return e ? e->line : 0;
}

void TIniFile::WriteString(std::string_view section, std::string_view key,
                           std::string_view value) {
  // A value must stay on its line.
  std::string v(value);
  std::replace(v.begin(), v.end(), '\r', ' ');
  std::replace(v.begin(), v.end(), '\n', ' ');
  // The line the key is read from takes the value.
  if (const Entry* found = Find(section, key)) {
    Entry* e = const_cast<Entry*>(found);
    if (e->value != v) e->raw.clear(), e->bytes.reset();
    e->value = v;
    return;
  }
  Section& s = SectionFor(section);
  // New keys go after the last key of the section, before trailing blank
  // lines and before a line that stays last.
  auto pos = s.entries.end();
  if (pos != s.entries.begin() && std::prev(pos)->staysLast) --pos;
  while (pos != s.entries.begin() && std::prev(pos)->key.empty() &&
         Trim(std::prev(pos)->value).empty())
    --pos;
  s.entries.insert(pos, Entry{std::string(key), v, 0, false, {}});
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
  const std::string head = std::string(fileName) + " 第" + std::to_string(line.number) + "行“" + line.text + "”";
  switch (line.why) {
    case TIniFile::NotRead::OtherForm:
      return head + "不是设置，没有读入：程序的设置写作“" + line.key + "”";
    case TIniFile::NotRead::GivenAgain:
      return head + "没有读入：第" + std::to_string(line.inForce) + "行又给出这个设置，保存时只留第" +
             std::to_string(line.inForce) + "行";
    case TIniFile::NotRead::KeyInValue:
      return head + "整行读作一个设置：值里的“" + line.key + "=”是值的一部分；若是另加的设置，请放在单独一行";
    case TIniFile::NotRead::KeyInComment:
      return head + "是注释，没有读入：其中的“" + line.key + "=”若是另加的设置，请放在单独一行";
    case TIniFile::NotRead::Unusable:
      return head + "没有读入：这个值不能用，第" + std::to_string(line.inForce) + "行的“" + line.key + "”仍然有效";
    case TIniFile::NotRead::OtherSection:
      return head + "没有读入：它在“[" + line.key + "]”段里，程序的设置在“[" + std::string(TIniFile::kProgramSection) +
             "]”段";
    case TIniFile::NotRead::Doubtful:
      return head + "读不准（字节不是本文件的编码，或文件在一个字的中间断开），没有读入：“" + line.key +
             "”不按这一行设置，用的是它原有的值（没有别的行时是默认值）；这一行原样保留";
    case TIniFile::NotRead::Joined:
      return head + "读不准（两种编码的文字连在同一行里，分不清这个设置在哪里结束），没有读入：“" + line.key +
             "”不按这一行设置，用的是它原有的值（没有别的行时是默认值）；这一行原样保留。请用编辑器重新写好这个设置，让它单独占一行";
    case TIniFile::NotRead::NoSetting: break;
  }
  return head + "不是设置，没有读入";
}

std::string SettingsFileNotWrittenBackText(std::string_view fileName, bool atExit) {
  const std::string why = std::string(fileName) +
                          " 的行用了几种编码（或有的行在一个字的中间断开），程序写回后，下次启动读出的设置和文字会和现在不同";
  if (atExit)
    return why + "，所以退出时没有改写这个文件，文件原样保留；这次若改过存在这个文件里的设置，改动没有保存。"
                 "请用编辑器把整个文件存成同一种编码（ANSI 或 UTF-8），再改设置";
  return why + "，所以退出时不会改写这个文件，文件原样保留；这次若改动存在这个文件里的设置，改动不会保存。"
               "请先用编辑器把整个文件存成同一种编码（ANSI 或 UTF-8），再改设置";
}

std::string SettingsValueChangedTwiceText(std::string_view fileName, std::string_view key,
                                          std::string_view onDisk, std::string_view written) {
  return std::string(fileName) + " 的“" + std::string(key) + "”在程序运行时被改成了“" + std::string(onDisk) +
         "”，程序里也改过：退出时写入的是程序里的“" + std::string(written) + "”";
}

std::string LineNumbersText(const std::vector<size_t>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size();) {
    size_t j = i;
    while (j + 1 < lines.size() && lines[j + 1] == lines[j] + 1) ++j;
    out += (out.empty() ? "" : "、") + std::to_string(lines[i]);
    if (j > i) out += "–" + std::to_string(lines[j]);
    i = j + 1;
  }
  return out;
}

std::string SettingsFileSpoiledText(std::string_view fileName, const std::vector<size_t>& lines,
                                    std::string_view shown) {
  return std::string(fileName) + " 被一个按 UTF-8 打开的编辑器保存过：第" + LineNumbersText(lines) +
         "行的汉字已变成“" + std::string(shown) + "”，读不出是哪个设置。这些行的设置都没有生效，程序用的是默认值；"
         "退出时不改写这个文件，这些行原样保留。请用原来的编码（ANSI）重新写好这些行，或删除这个文件，由程序退出时重新写出";
}
}  // namespace vetrix
