// The settings files through plant days: Machine.ini, Vetrix.ini, Lable.ini
// and language.ini written by the editors and shells plants use, in turn, and
// run through the program's real start and 退出. After every start and exit
// the values the writers set are in force or their lines named at start,
// every line reads back as its writer wrote it or is named, and a second
// start and exit writes the same bytes again.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <iconv.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <random>

#include "RecordFileEdits.h"
#include "StartAndExit.h"
#include "UiFixture.h"
#include "app/Application.h"
#include "common/SimulatedDay.h"
#include "machine/AccessCode.h"
#include "machine/MachineIni.h"
#include "orderdata/SettingsFile.h"
#include "platform/IniFile.h"
#include "platform/Language.h"
#include "platform/SettingsText.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "results/Label_Cad.h"
#include "ui/Forms.h"
#include "ui/InputData.h"
#include "ui/Program.h"
#include "ui/Startup.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

// ---- how each writer puts text into bytes ----------------------------------

// UTF-8 text in an 8-bit code page as a Windows editor saves it: a character
// the page lacks becomes "?". `lossless` tells whether every one was kept.
std::string CodePage(std::string_view utf8, const char* page, bool* lossless = nullptr) {
  std::string out;
  if (lossless) *lossless = true;
  iconv_t cd = iconv_open(page, "UTF-8");
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    std::string ch(utf8.substr(i, n));
    i += n;
    char buf[16];
    char* in = ch.data();
    size_t inLeft = ch.size(), outLeft = sizeof buf;
    char* o = buf;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<size_t>(-1)) {
      out += '?';
      if (lossless) *lossless = false;
    } else {
      out.append(buf, sizeof buf - outLeft);
    }
  }
  iconv_close(cd);
  return out;
}

std::string Utf16(std::string_view utf8, bool bigEndian) { return CodePage(utf8, bigEndian ? "UTF-16BE" : "UTF-16LE"); }

std::string FromCodePage(std::string_view bytes, const char* page) {
  std::string out;
  EXPECT_TRUE(CharsetToUtf8(bytes, page, out));
  return out;
}

enum class Writer {
  Exit,  // not a writer of lines: the program's start and 退出, twice
  NotepadUtf8,
  NotepadUtf8Bom,
  NotepadAnsi,
  NotepadUtf16Le,
  NotepadUtf16Be,
  NotepadBig5,  // Notepad's ANSI on a Traditional Chinese Windows
  CmdEcho,      // echo … >> on a Simplified Chinese Windows: GBK, CR LF
  CmdEchoBig5,  // the same on a Traditional Chinese Windows
  PowerShell5,  // >> of Windows PowerShell 5.1: UTF-16 LE, CR LF
  PowerShell7,  // >> of PowerShell 7: UTF-8, CR LF
  LinuxEcho,    // echo … >>: UTF-8, LF
  LinuxPrintf,  // printf '%s' … >>: UTF-8, no line end
  // >> of Windows PowerShell 5.1 onto a file it does not take for UTF-16:
  // its byte-order mark, then the line in UTF-16 LE, CR LF.
  PowerShell5Mark,
  Utf8Editor,   // an editor that reads the file as UTF-8 (U+FFFD for what is none) and saves it whole
  CmdEcho1250,  // echo … >> on Windows of other countries: their code pages, CR LF
  CmdEcho1251,
  CmdEcho1252,
  CmdEcho1254,
  // Notepad saves as UTF-8 with BOM, a line whose UTF-8 bytes read as GB18030
  // text too among the others (合并 reads 鍚堝苟), then cmd echo >> appends
  // a line in GBK: only the mark proves the file's UTF-8.
  NotepadUtf8BomThenEcho,
  // The program's file as a Chinese Windows keeps it (its code page: Notepad
  // saves as ANSI), then opened and saved by an editor that reads it as UTF-8:
  // its hanzi become U+FFFD.
  AnsiThenUtf8Editor,
  // The same editor's save of such a file in code page 936 ("ANSI"), which
  // has no U+FFFD: each hanzi it could not show becomes "?" ([???????]).
  AnsiThenUtf8EditorInGbk,
  // Notepad saves as Unicode (little- or big-endian), or as Unicode before
  // Windows PowerShell 5.1 >> appends a line, and a start cuts the file
  // inside a unit of its last line (the save not yet done).
  Utf16ThenCut,
  // An editor saves a number setting as the last line without its line end,
  // then Windows PowerShell 5.1 >> appends a key of the program one of whose
  // hanzi holds the byte 0A or 0D in UTF-16 (名 is "\x0D\x54").
  NumberThenPowerShellKey,
  // The program's file as a Chinese Windows keeps it (Notepad saves as
  // ANSI), then opened by an editor that takes its bytes for another
  // encoding's (vim's Latin-1, gedit's Latin-9, Notepad++ or Notepad on a
  // Western Windows, Notepad on a Traditional Chinese one) and saved as
  // UTF-8, or (Big5) in that code page, where each pair it lacks becomes "?".
  AnsiThenMisreadingEditor,
  // Notepad saves language.ini as UTF-8 with BOM, adding names of two rarer
  // hanzi, then cmd echo >> (GBK) adds a name whose GBK bytes are UTF-8 too,
  // of characters no writer puts down (睢祎 is EE A1 B5 74): no line but the
  // mark proves the file's UTF-8.
  NotepadUtf8BomThenEchoedName,
  // Notepad saves Machine.ini with its code line retyped so that the program
  // cannot read it, the other lines as they were: a character of the code
  // lost as U+FFFD (pasted from a message), or the key typed in Traditional
  // characters (參數密碼).
  CodeLineSpoilt,
  Cut,          // not a writer of lines: the file cut at a byte of its last line
};
constexpr int kWriters = static_cast<int>(Writer::Cut) + 1;

const char* OtherPage(Writer w) {
  switch (w) {
    case Writer::CmdEcho1250: return "CP1250";
    case Writer::CmdEcho1251: return "CP1251";
    case Writer::CmdEcho1252: return "CP1252";
    case Writer::CmdEcho1254: return "CP1254";
    default: return nullptr;
  }
}

const char* WriterName(Writer w) {
  switch (w) {
    case Writer::Exit: return "the program's start and 退出, twice";
    case Writer::NotepadUtf8: return "Notepad saves as UTF-8";
    case Writer::NotepadUtf8Bom: return "Notepad saves as UTF-8 with BOM";
    case Writer::NotepadAnsi: return "Notepad saves as ANSI (GB18030)";
    case Writer::NotepadUtf16Le: return "Notepad saves as Unicode (UTF-16 LE)";
    case Writer::NotepadUtf16Be: return "Notepad saves as Unicode big endian";
    case Writer::NotepadBig5: return "Notepad of a Traditional Chinese Windows saves as ANSI (Big5)";
    case Writer::CmdEcho: return "cmd echo >> (GBK, CR LF)";
    case Writer::CmdEchoBig5: return "cmd echo >> on a Traditional Chinese Windows (Big5, CR LF)";
    case Writer::PowerShell5: return "Windows PowerShell 5.1 >> (UTF-16 LE, CR LF)";
    case Writer::PowerShell5Mark: return "Windows PowerShell 5.1 >> with its byte-order mark (FF FE, UTF-16 LE, CR LF)";
    case Writer::PowerShell7: return "PowerShell 7 >> (UTF-8, CR LF)";
    case Writer::LinuxEcho: return "Linux echo >> (UTF-8, LF)";
    case Writer::LinuxPrintf: return "Linux printf >> (UTF-8, no line end)";
    case Writer::Utf8Editor: return "an editor that reads it as UTF-8 saves it";
    case Writer::CmdEcho1250: return "cmd echo >> on a Central European Windows (1250, CR LF)";
    case Writer::CmdEcho1251: return "cmd echo >> on a Cyrillic Windows (1251, CR LF)";
    case Writer::CmdEcho1252: return "cmd echo >> on a Western Windows (1252, CR LF)";
    case Writer::CmdEcho1254: return "cmd echo >> on a Turkish Windows (1254, CR LF)";
    case Writer::NotepadUtf8BomThenEcho: return "Notepad saves as UTF-8 with BOM, then cmd echo >> (GBK, CR LF)";
    case Writer::AnsiThenUtf8Editor: return "Notepad saves as ANSI (GB18030), then an editor that reads it as UTF-8 saves it";
    case Writer::AnsiThenUtf8EditorInGbk:
      return "Notepad saves as ANSI (GB18030), then an editor that reads it as UTF-8 saves it in code page 936";
    case Writer::Utf16ThenCut: return "Notepad saves as Unicode, then the file is cut inside a unit of its last line";
    case Writer::NumberThenPowerShellKey:
      return "a number saved as the last line without its line end, then Windows PowerShell 5.1 >> appends a key";
    case Writer::AnsiThenMisreadingEditor: return "Notepad saves as ANSI (GB18030), then an editor that reads it in another encoding saves it";
    case Writer::NotepadUtf8BomThenEchoedName:
      return "Notepad saves as UTF-8 with BOM, then cmd echo >> (GBK, CR LF) adds a name whose bytes are UTF-8 too";
    case Writer::CodeLineSpoilt: return "Notepad saves Machine.ini with its code line retyped so that it cannot be read";
    case Writer::Cut: return "cut at a byte of its last line:";
  }
  return "";
}

bool Rewrites(Writer w) { return w >= Writer::NotepadUtf8 && w <= Writer::NotepadBig5; }

// The writers whose file only the mark, or the code line, tells apart are
// followed by the program's start and 退出 at once, as a plant starts the
// program after such an edit: a later writer of the same file (an editor that
// saves it again as UTF-8, an echo of another code page) would otherwise
// hide what the start made of it.
bool StartsAfter(Writer w) {
  return w == Writer::NotepadUtf8BomThenEcho || w == Writer::NotepadUtf8BomThenEchoedName || w == Writer::CodeLineSpoilt;
}

// The encoding a writer puts down: 0 UTF-8, 1 GB18030/GBK, 2 Big5, 3 UTF-16 LE, 4 UTF-16 BE.
int Family(Writer w) {
  switch (w) {
    case Writer::NotepadAnsi:
    case Writer::CmdEcho: return 1;
    case Writer::NotepadBig5:
    case Writer::CmdEchoBig5: return 2;
    case Writer::NotepadUtf16Le:
    case Writer::PowerShell5:
    case Writer::PowerShell5Mark: return 3;
    case Writer::NotepadUtf16Be: return 4;
    case Writer::CmdEcho1250: return 5;
    case Writer::CmdEcho1251: return 6;
    case Writer::CmdEcho1252: return 7;
    case Writer::CmdEcho1254: return 8;
    default: return 0;
  }
}

// The bytes a writer puts down for the text (its lines joined by its line ends),
// and the text as it holds it (a character its page lacks as "?").
std::string Encode(Writer w, const std::string& text, std::string* held) {
  *held = text;
  switch (w) {
    case Writer::NotepadUtf8:
    case Writer::PowerShell7:
    case Writer::LinuxEcho:
    case Writer::LinuxPrintf: return text;
    case Writer::NotepadUtf8Bom: return "\xEF\xBB\xBF" + text;
    case Writer::NotepadAnsi: return Utf8ToGb18030(text);
    case Writer::NotepadUtf16Le: return "\xFF\xFE" + Utf16(text, false);
    case Writer::NotepadUtf16Be: return "\xFE\xFF" + Utf16(text, true);
    case Writer::PowerShell5: return Utf16(text, false);
    case Writer::PowerShell5Mark: return "\xFF\xFE" + Utf16(text, false);
    case Writer::CmdEcho1250:
    case Writer::CmdEcho1251:
    case Writer::CmdEcho1252:
    case Writer::CmdEcho1254: {
      const std::string bytes = CodePage(text, OtherPage(w));
      *held = FromCodePage(bytes, OtherPage(w));
      return bytes;
    }
    case Writer::CmdEcho: {
      const std::string bytes = CodePage(text, "CP936");
      *held = FromCodePage(bytes, "CP936");
      return bytes;
    }
    case Writer::NotepadBig5:
    case Writer::CmdEchoBig5: {
      const std::string bytes = CodePage(text, "CP950");
      *held = FromCodePage(bytes, "CP950");
      return bytes;
    }
    case Writer::Exit:
    case Writer::Utf8Editor:
    case Writer::AnsiThenUtf8EditorInGbk:
    case Writer::Utf16ThenCut:
    case Writer::NumberThenPowerShellKey:
    case Writer::AnsiThenMisreadingEditor:
    case Writer::NotepadUtf8BomThenEchoedName:
    case Writer::CodeLineSpoilt:
    case Writer::Cut: break;
  }
  return text;
}

// A line's bytes as its writer's family puts them down (no line end).
std::string FamilyBytes(int family, const std::string& text) {
  switch (family) {
    case 1: return Utf8ToGb18030(text);
    case 2: return CodePage(text, "CP950");
    case 3: return Utf16(text, false);
    case 4: return Utf16(text, true);
    case 5: return CodePage(text, "CP1250");
    case 6: return CodePage(text, "CP1251");
    case 7: return CodePage(text, "CP1252");
    case 8: return CodePage(text, "CP1254");
    default: return text;
  }
}

// The text of a family's bytes, a character cut off or no text marked U+FFFD.
std::string FamilyText(int family, const std::string& bytes) {
  const char* pages[] = {"UTF-8", "GB18030", "CP950", "UTF-16LE", "UTF-16BE", "CP1250", "CP1251", "CP1252", "CP1254"};
  std::string out;
  if (family == 0) return ValidUtf8(bytes);
  if (family == 1) return Gb18030ToUtf8(bytes);
  if (family == 3 || family == 4) {
    // Unit by unit: UTF-16 of ASCII text is bytes below 80 that no 8-bit
    // reading may take for ASCII.
    auto unit = [&](size_t k) {
      const auto lo = static_cast<unsigned char>(bytes[k + (family == 4)]), hi = static_cast<unsigned char>(bytes[k + (family == 3)]);
      return static_cast<char32_t>(hi << 8 | lo);
    };
    size_t k = 0;
    for (; k + 1 < bytes.size(); k += 2) {
      const char32_t u = unit(k);
      if (u >= 0xDC00 && u <= 0xDFFF) break;
      if (u >= 0xD800 && u <= 0xDBFF) {
        if (k + 3 >= bytes.size() || unit(k + 2) < 0xDC00 || unit(k + 2) > 0xDFFF) break;
        AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (unit(k + 2) - 0xDC00));
        k += 2;
        continue;
      }
      AppendUtf8(out, u);
    }
    return k == bytes.size() ? out : out + "\xEF\xBF\xBD";
  }
  for (size_t keep = bytes.size(); keep > 0; --keep)
    if (CharsetToUtf8(bytes.substr(0, keep), pages[family], out)) return keep == bytes.size() ? out : out + "\xEF\xBF\xBD";
  return "\xEF\xBF\xBD";
}

bool Holds(Writer w, const std::string& text) {
  bool lossless = true;
  if (w == Writer::CmdEcho || w == Writer::NotepadUtf8BomThenEcho || w == Writer::AnsiThenUtf8EditorInGbk)
    CodePage(text, "CP936", &lossless);
  if (w == Writer::CmdEchoBig5 || w == Writer::AnsiThenMisreadingEditor) CodePage(text, "CP950", &lossless);
  if (OtherPage(w)) CodePage(text, OtherPage(w), &lossless);
  return lossless;
}

// ---- the files and the lines people write into them ------------------------

enum class File { Machine, Vetrix, Label, Language };
constexpr const char* kFileNames[] = {"Machine.ini", "Vetrix.ini", "Lable.ini", "language.ini"};

// A line of nothing but U+FFFD and blanks: what the bytes of a byte-order
// mark read as when written back as a line of their own. A writer's line of
// another code page read so keeps text of its own (";", letters) beside them.
bool OnlyReplacementCharacters(const std::string& line) {
  bool any = false;
  for (size_t at = 0; at < line.size();) {
    if (line.compare(at, 3, "\xEF\xBF\xBD") == 0) any = true, at += 3;
    else if (line[at] == ' ' || line[at] == '\t') ++at;
    else return false;
  }
  return any;
}

// A line a writer adds, with what it sets when it is a setting the day looks at.
struct Line {
  std::string text;
  std::string key;    // a setting whose value in force is looked at
  std::string value;  // its value
  bool mustName = false;  // a setting of the program in another form: named at start
};

const std::vector<std::string> kComments = {
    "; Vorschub für Floatglas", "; Fläche in m²", "; Größe prüfen", "# 速度 = 每分钟毫米", "; 宽度", "; 系沾",
    "; 標籤寬度", "; 温度 25°C ±2", "; 3×4 µm", "; 參數由廠家調試", "; señal ø 6 mm", "; 叶石 片", "; 标签 尺寸",
    "# Eingestellt von Jürgen", "; 切割 ±0.5 mm",
    // plant phrases: the rarer hanzi, pinyin, units, other countries' Windows
    "; 郏县玻璃厂", "; Lü改后夹层", "; 上热弯改前充氩", "; 钢化 8㎜ 珺玻", "; 祎 夹胶 1.52 mm", "; 绿玻 lǜ bō",
    "; 中空 6+12A+6 ㎜", "; é ± ² µ × ß °", "; Łódź: szkło ±2 mm", "; Скорость 25°", "; Sıcaklık 25°C",
    "; Température 25°", "; Müller, Stärke 8 mm"};
// Plant phrases whose UTF-8 bytes read as GB18030 text too.
const std::vector<std::string> kBothReadings = {"; 合并 掰边", "; 绿玻 lǜ bō", "; 合并", "; 掰边"};
// Rarer hanzi of people's and places' names, with their pinyin: a text of two
// of them in UTF-8 often reads nearer to text in GB18030 than in UTF-8
// (邛崃 reads 閭涘磧), so only the mark proves what the writer wrote.
const std::vector<std::pair<std::string, std::string>> kRareNameHanzi = {
    {"珺", "Jun"}, {"祎", "Yi"}, {"喆", "Zhe"}, {"堃", "Kun"}, {"玥", "Yue"}, {"淼", "Miao"}, {"婧", "Jing"},
    {"婕", "Jie"}, {"翊", "Yi"}, {"煜", "Yu"}, {"晟", "Sheng"}, {"昶", "Chang"}, {"炜", "Wei"}, {"烨", "Ye"},
    {"琰", "Yan"}, {"瑄", "Xuan"}, {"钰", "Yu"}, {"锴", "Kai"}, {"澍", "Shu"}, {"浠", "Xi"}, {"泓", "Hong"},
    {"滢", "Ying"}, {"芮", "Rui"}, {"茜", "Qian"}, {"岚", "Lan"}, {"峤", "Qiao"}, {"嵘", "Rong"}, {"邛", "Qiong"},
    {"崃", "Lai"}, {"郏", "Jia"}, {"邳", "Pi"}, {"郯", "Tan"}, {"涿", "Zhuo"}, {"嵊", "Sheng"}, {"溧", "Li"},
    {"衢", "Qu"}, {"濉", "Sui"}, {"睢", "Sui"}, {"亳", "Bo"}, {"郫", "Pi"}, {"氩", "Ya"}, {"氪", "Ke"}};
const std::vector<std::string> kUnknownKeys = {
    "Bearbeiter=Jürgen Müller", "备注 ＝ 夜班", "备注=夜班　", "旧的键=甲 片", "操作員=陳大文", "Température=25°C",
    "公式=a=b+c", "面积=3×4 m²", "Größe=µm²", "班組=早班", "郏县=1", "Stärke=8 mm"};
const std::vector<std::string> kFolders = {"D:\\机器", "/mnt/直线切割速度=1/", "C:\\Bearbeitung\\Müller",
                                           "/home/陳/程式", "E:\\数据=新"};

// Where a key line's key ends: its first = or the ＝ a Chinese input method
// types; `width` is the separator's length in bytes.
size_t KeyEnd(const std::string& line, size_t* width = nullptr) {
  const size_t ascii = line.find('='), wide = line.find("＝");
  const bool isWide = wide != std::string::npos && (ascii == std::string::npos || wide < ascii);
  if (width) *width = isWide ? 3 : 1;
  return isWide ? wide : ascii;
}

// A setting of the program as a plant types it: mostly with =, some (by the
// value's bytes, so that a seed draws the same days as before) with the ＝ of
// a Chinese input method.
Line Setting(const std::string& key, const std::string& value) {
  unsigned sum = 0;
  for (const char c : value) sum += static_cast<unsigned char>(c);
  return {key + (sum % 4 == 0 ? "＝" : "=") + value, key, value};
}

// Characters nobody sees that a setting pasted out of a chat or a web page
// brings along: a zero-width space inside its key, a no-break space before
// its =, a byte-order mark at its start, a zero-width joiner after its key.
Line Pasted(Line l, unsigned how) {
  const size_t eq = KeyEnd(l.text);
  switch (how % 4) {
    case 0: l.text.insert(3, "\u200B"); break;  // after the key's first hanzi
    case 1: l.text.insert(eq, "\u00A0"); break;
    case 2: l.text.insert(0, "\uFEFF"); break;
    default: l.text.insert(eq, "\u200D"); break;
  }
  return l;
}

// A key as its reader sees it: without those characters.
std::string SeenKey(std::string key) {
  for (const char* c : {"\u200B", "\u200C", "\u200D", "\u2060", "\uFEFF", "\u00A0"})
    for (size_t at = key.find(c); at != std::string::npos; at = key.find(c)) key.erase(at, std::string_view(c).size());
  return key;
}

Line DrawLine(File file, std::mt19937_64& rng) {
  auto pick = [&](const std::vector<std::string>& from) { return from[rng() % from.size()]; };
  auto number = [&](int lo, int hi) { return std::to_string(lo + static_cast<int>(rng() % (hi - lo + 1))); };
  if (file == File::Language) {
    const std::string id = number(9001, 9030);
    if (rng() % 4 == 0)  // a line of Latin texts only
      return {"*" + id + "*Sim.Text*" + pick({"Glass", "Schnitt"}) + "*Glas*" +
                  pick({"Température", "Größe", "Fläche m²", "Łódź", "Sıcaklık"}) + "*",
              id, ""};
    const std::string simp =
        pick({"玻璃", "切割", "标签", "系沾", "宽度", "参数", "郏县", "珺", "祎", "Lü改后夹层", "绿玻 lǜ bō", "打磨 dǎ mó"});
    const std::string trad = pick({"玻璃", "切割", "標籤", "寬度", "參數"});
    const std::string eng = pick({"Glass", "Größe", "Fläche m²", "Jürgen", "±0.5 mm"});
    return {"*" + id + "*Sim.Text*" + simp + "*" + trad + "*" + eng + "*", id, simp + "*" + trad + "*" + eng};
  }
  const int kind = static_cast<int>(rng() % 10);
  if (kind < 3) {
    if (file == File::Machine) {
      if (rng() % 2) {
        const std::string v = number(1000, 99999);
        return Setting("直线切割速度", v);
      }
      const std::string v = pick(kFolders);
      return Setting("机器码目录", v);
    }
    if (file == File::Vetrix) {
      const std::string v = number(10, 99);
      return Setting("优化时间限制", v);
    }
    const std::string v = number(20, 99);
    return Setting("标签宽度", v);
  }
  if (kind == 3) {
    const char* traditional = file == File::Machine ? "直線切割速度=" : file == File::Vetrix ? "優化時間限制=" : "標籤寬度=";
    Line l{traditional + number(20, 99), {}, {}};
    l.mustName = true;
    return l;
  }
  if (kind < 6) return {pick(kComments), {}, {}};
  if (kind == 6) {
    // A phrase of random hanzi (PowerShell 5.1 puts down each as UTF-16: one
    // of four has a unit holding the byte 0A, as 上 U+4E0A).
    std::string text = "; ";
    for (int n = 2 + static_cast<int>(rng() % 6); n > 0; --n)
      AppendUtf8(text, rng() % 4 == 0 ? 0x4E0A + 0x100 * static_cast<char32_t>(rng() % 0x50)
                                      : 0x4E00 + static_cast<char32_t>(rng() % 0x51A6));
    // Most with the pinyin of a third tone or of ü (ǎ ǐ ǒ ǔ ǚ ǜ).
    if (rng() % 4) text += " " + pick({"lǜ bō", "dǎ mó", "zhuǎn jiǎo", "lǚ kuàng", "xǐ", "bǒ", "nǚ", "kǔ"});
    return {text, {}, {}};
  }
  return {pick(kUnknownKeys), {}, {}};
}

// Language texts with a unit's sign in every column, as a plant types them.
const std::vector<std::string> kSignTexts[3] = {
    {"钢化 620°C", "膜厚 380 µm", "温度 ℃", "公差 ±0.5 mm", "面积 m²", "炉温 (°C)"},
    {"鋼化 620°C", "溫度 (°C)", "膜厚 380 µm", "公差 ±0.5 mm", "溫度 ℃"},
    {"Tempering 620°C", "Temp. (°C)", "Film 380 µm", "Oven 1148°F", "±0.5 mm", "Area m²", "5 µm"}};
std::vector<std::string> SplitStars(const std::string& line) {
  std::vector<std::string> fields;
  size_t from = 0;
  for (size_t at = line.find('*'); at != std::string::npos; from = at + 1, at = line.find('*', from))
    fields.push_back(line.substr(from, at - from));
  fields.push_back(line.substr(from));
  return fields;
}
bool HoldsSign(const std::string& text) {
  for (const char* sign : {"°", "µ", "℃", "±", "²"})
    if (text.find(sign) != std::string::npos) return true;
  return false;
}

// One language text in three that Notepad saves (ANSI, UTF-8, Unicode) or
// a shell of Windows appends holds such signs, its id kept: the
// day's other draws stay as they were.
Line SignTextLine(const Line& drawn, std::uint64_t pick) {
  const std::string simp = kSignTexts[0][(pick >> 8) % kSignTexts[0].size()];
  const std::string trad = kSignTexts[1][(pick >> 16) % kSignTexts[1].size()];
  const std::string eng = kSignTexts[2][(pick >> 24) % kSignTexts[2].size()];
  return {"*" + drawn.key + "*Sim.Text*" + simp + "*" + trad + "*" + eng + "*", drawn.key, simp + "*" + trad + "*" + eng};
}

struct Action {
  Writer writer = Writer::Exit;
  File file = File::Machine;
  bool lastLineEnd = true;  // a Notepad save: ends its last line
  Line line;
  unsigned cutAt = 0;  // Cut: where, of the last line's bytes
  std::uint64_t pick = 0;  // NotepadUtf8BomThenEcho: the names it saves
  // An editor's save or a shell's append onto Machine.ini or Vetrix.ini
  // while the program runs, then its 退出.
  bool whileRunning = false;
  // A Notepad save of Vetrix.ini also switches this option on by hand (its
  // line set to 1), its radio twin left as it was.
  std::string switchedOn;
  // With a cut direction switched on so, a cut priority switched on in the
  // same save (one it allows or one it does not).
  std::string priorityToo;
  // Before the write, the file is brought over from another computer named
  // so (another letter case).
  std::string renamedTo;
  // After a Notepad save without its last line end, Windows PowerShell 5.1
  // >> glues this writer's line onto that line (Exit: none).
  Writer gluedBy = Writer::Exit;
  Line glued;
  // Beside it, a work sheet or result file edited in an editor, then opened
  // and saved by the program.
  std::optional<test::RecordFileEdit> recordEdit;
};

// The options of Vetrix.ini a technician switches on by hand, with their
// buttons and the group of buttons they are one choice of. The cut
// directions are drawn from a source of their own (kCutDirections).
struct HandOption {
  const char* key;
  const char* button;
  int group;
};
constexpr HandOption kHandOptions[] = {
    {"长边切割优先", "RadioButton5", 0}, {"短边切割优先", "RadioButton6", 0}, {"边料靠上", "RadioButton1", 1},
    {"边料靠左", "RadioButton3", 2},     {"1个每页", "RadioButton11", 3},    {"2个每页", "RadioButton12", 3},
    {"6个每页", "RadioButton44", 3},     {"12个每页", "RadioButton27", 3},   {"单页", "RadioButton15", 4},
    {"彩色", "RadioButton16", 5},        {"材料总金额", "RadioButton18", 6}, {"切割尺寸", "RadioButton29", 7},
    {"不超过库存", "RadioButton31", 8},  {"每类型各一", "RadioButton33", 9}, {"设定类型数", "RadioButton34", 9},
    {"开启全优化", "RadioButton35", 10}, {"输入格式", "RadioButton37", 11}, {"短前长后", "RadioButton39", 11},
    {"序号顺序", "RadioButton42", 12}};
// The cut directions switched on by hand: each allows one cut priority
// alone, which the start's click of its button takes and the exit writes
// (that key 1, the other priorities 0).
constexpr HandOption kCutDirections[] = {{"长边方向切割", "RadioButton22", 13}, {"短边方向切割", "RadioButton23", 13}};
constexpr const char* kCutPriorities[] = {"长边切割优先", "短边切割优先", "最大边料优先"};
std::string PriorityOf(const std::string& direction) { return direction == "长边方向切割" ? "长边切割优先" : "短边切割优先"; }
bool IsCutPriority(const std::string& key) {
  return std::find(std::begin(kCutPriorities), std::end(kCutPriorities), key) != std::end(kCutPriorities);
}

const HandOption* HandOptionOf(const std::string& key) {
  for (const HandOption& o : kHandOptions)
    if (key == o.key) return &o;
  for (const HandOption& o : kCutDirections)
    if (key == o.key) return &o;
  return nullptr;
}

// The names a folder brought over from another computer gives the files
// (an archiver or a copy through a FAT stick that changes letter case).
const std::vector<std::string> kOtherCaseNames[4] = {{"machine.ini", "MACHINE.INI", "Machine.INI"},
                                                      {"vetrix.ini", "VETRIX.INI", "VETRIX.ini"},
                                                      {"lable.ini", "LABLE.INI", "Lable.INI"},
                                                      {"Language.ini", "LANGUAGE.INI", "language.INI"}};

// The language texts Notepad saves with the mark: the phrase, then eight
// names of two rarer hanzi (Simplified and Traditional alike, the pinyin in
// English), a list of the plant's people as they are typed in.
std::vector<std::string> MarkedTexts(const Action& a) {
  const std::string phrase = kBothReadings[a.cutAt % kBothReadings.size()].substr(2);
  std::vector<std::string> texts = {phrase + "*玻璃*Glass"};
  std::mt19937_64 pick(a.pick);
  for (int n = 0; n < 8; ++n) {
    const auto& first = kRareNameHanzi[pick() % kRareNameHanzi.size()];
    const auto& second = kRareNameHanzi[pick() % kRareNameHanzi.size()];
    const std::string name = first.first + second.first;
    texts.push_back(name + "*" + name + "*" + first.second + " " + second.second);
  }
  return texts;
}

// Names of two rarer hanzi whose GBK bytes are UTF-8 too, of characters no
// writer puts down (a private use character, one of a plane not in use).
const std::vector<std::pair<std::string, std::string>> kNamesOfUtf8Bytes = {
    {"睢祎", "Sui Yi"}, {"睢珺", "Sui Jun"}, {"睢玥", "Sui Yue"}, {"睢瑄", "Sui Xuan"}, {"翊喆", "Yi Zhe"}};

// The language text NotepadUtf8BomThenEchoedName echoes: such a name.
Line EchoedNameLine(const Action& a) {
  const auto& [name, pinyin] = kNamesOfUtf8Bytes[(a.pick >> 50) % kNamesOfUtf8Bytes.size()];
  return Line{"*9041*Sim.Text*" + name + "*" + name + "*" + pinyin + "*", "9041", name + "*" + name + "*" + pinyin};
}

// The stored form of the code the plant set for itself.
std::string PlantCode() { return AccessCodeHash("7f3a", "246810"); }

// The plant's code line as CodeLineSpoilt retypes it: its key in Traditional
// characters (one in four), or a character of the code (in its salt or
// digest) lost, which nothing but the line itself tells.
std::string SpoiltCodeLine(const Action& a, const std::string& code) {
  if (a.pick % 4 == 0) return "參數密碼=" + code;
  std::string spoilt = code;
  spoilt.replace(7 + a.cutAt % (code.size() - 7), 1, "\xEF\xBF\xBD");
  return "参数密码=" + spoilt;
}

// The line Notepad's ANSI save adds before the UTF-8 editor saves the file: a
// plant phrase, in language.ini as the text of its own id.
Line AnsiSaveLine(const Action& a) {
  const std::string phrase = kComments[a.cutAt % kComments.size()];
  if (a.file != File::Language) return Line{phrase, {}, {}};
  const std::string text = phrase.substr(2);
  return Line{"*9040*Sim.Text*" + text + "*" + text + "*Glass*", "9040", text + "*" + text + "*Glass"};
}

// How the editors of AnsiThenMisreadingEditor take the file's bytes and save them.
struct Misreading {
  const char* name;
  const char* page;
  bool inPage;  // saved in that page, not as UTF-8
};
constexpr Misreading kMisreadings[] = {
    {"vim in a UTF-8 locale reads it as Latin-1 and saves it as UTF-8", "ISO-8859-1", false},
    {"gedit on an English desktop reads it as Latin-9 and saves it as UTF-8", "ISO-8859-15", false},
    {"Notepad++ on a Western Windows reads it as Windows-1252 and converts it to UTF-8", "CP1252", false},
    {"Notepad on a Traditional Chinese Windows reads it as Big5 and saves it as UTF-8", "CP950", false},
    {"Notepad on a Traditional Chinese Windows reads it as Big5 and saves it as ANSI", "CP950", true},
};

// Two in three of the misreading editors' saves keep the file in the code
// page they read it in (the last of the list): only such a save loses the
// bytes the page lacks, so that the program's keys cannot be read back in
// whichever file; the four that save as UTF-8 spoil it alike.
const Misreading& MisreadingOf(const Action& a) {
  constexpr size_t n = std::size(kMisreadings);
  return kMisreadings[a.pick % 3 ? n - 1 : (a.pick / 3) % (n - 1)];
}

// NumberThenPowerShellKey: the number the editor saves last, and the key
// PowerShell appends (of Vetrix.ini or Lable.ini: Machine.ini has no key
// holding such a byte). A label file is in force with the template of a label
// file, which the same save sets; the flags keep the other button of their
// pair as it is, as the exit writes the pair.
Line NumberLine(const Action& a) {
  const unsigned n = a.cutAt % 80;
  return a.file == File::Label ? Setting("标签宽度", std::to_string(20 + n)) : Setting("优化时间限制", std::to_string(10 + n % 90));
}
Line GluedKeyLine(const Action& a) {
  if (a.file == File::Label) {
    const std::string v = std::to_string(5 + a.pick % 20);
    return {"页上边距=" + v, "页上边距", v};
  }
  static const std::pair<const char*, const char*> kKeys[] = {
      {"标签文件名", "客户.lab"}, {"标签文件名", "玻璃标签 2.lab"}, {"数量不限制", "0"}, {"不超过库存", "0"}};
  const auto& [key, value] = kKeys[a.pick % std::size(kKeys)];
  return {std::string(key) + "=" + value, key, value};
}

std::string DescribeWrite(const Action& a);
std::string Describe(const Action& a) {
  const std::string moved = a.renamedTo.empty() ? ""
                            : "the working folder is brought over with " + std::string(kFileNames[static_cast<int>(a.file)]) +
                                  " named " + a.renamedTo + ", then ";
  return moved + DescribeWrite(a) + (StartsAfter(a.writer) ? ", then " + std::string(WriterName(Writer::Exit)) : "") +
         (a.recordEdit ? "; beside it " + test::DescribeRecordFileEdit(*a.recordEdit) : "");
}
std::string DescribeWrite(const Action& a) {
  if (a.writer == Writer::Exit) return WriterName(a.writer);
  if (a.writer == Writer::Cut)
    return std::string(kFileNames[static_cast<int>(a.file)]) + " " + WriterName(a.writer) + " " + std::to_string(a.cutAt);
  if (a.writer == Writer::AnsiThenUtf8Editor)
    return std::string("Notepad saves ") + kFileNames[static_cast<int>(a.file)] + " as ANSI (GB18030), adding: " +
           AnsiSaveLine(a).text + ", then an editor that reads it as UTF-8 saves it, adding: " + a.line.text;
  if (a.writer == Writer::AnsiThenUtf8EditorInGbk)
    return std::string("Notepad saves ") + kFileNames[static_cast<int>(a.file)] + " as ANSI (GB18030), adding: " +
           AnsiSaveLine(a).text + ", then an editor that reads it as UTF-8 saves it in code page 936, adding: " + a.line.text;
  if (a.writer == Writer::AnsiThenMisreadingEditor)
    return std::string("Notepad saves ") + kFileNames[static_cast<int>(a.file)] + " as ANSI (GB18030), adding: " +
           AnsiSaveLine(a).text + ", then " + MisreadingOf(a).name +
           (a.lastLineEnd ? " (last line ended)" : " (no line end after the last line)") + ", adding: " + a.line.text;
  if (a.writer == Writer::Utf16ThenCut) {
    const char* save = a.pick % 3 == 1 ? " as Unicode big endian" : " as Unicode";
    std::string s = std::string("Notepad saves ") + kFileNames[static_cast<int>(a.file)] + save;
    if (a.pick % 3 == 2)
      s = std::string("Windows PowerShell 5.1 >> adds to ") + kFileNames[static_cast<int>(a.file)] + ": " + a.line.text;
    else
      s += std::string(a.lastLineEnd ? " (last line ended)" : " (no line end after the last line)") + ", adding: " + a.line.text;
    return s + ", then the file is cut inside a unit of its last line (" + std::to_string(a.cutAt) + ")";
  }
  if (a.writer == Writer::NumberThenPowerShellKey)
    return std::string(a.pick % 2 ? "Notepad saves as UTF-8 " : "Notepad saves as ANSI (GB18030) ") +
           kFileNames[static_cast<int>(a.file)] + ", adding: " +
           (GluedKeyLine(a).key == "标签文件名" ? Setting("标签模板", "5").text + " and " : "") + NumberLine(a).text +
           " (no line end after it), then Windows PowerShell 5.1 >> adds: " + GluedKeyLine(a).text;
  if (a.writer == Writer::NotepadUtf8BomThenEchoedName) {
    std::string texts;
    for (const std::string& t : MarkedTexts(a)) texts += (texts.empty() ? "" : " | ") + t;
    return "Notepad saves language.ini as UTF-8 with BOM, adding: " + texts + ", then cmd echo >> (GBK, CR LF) adds: " +
           EchoedNameLine(a).text;
  }
  if (a.writer == Writer::CodeLineSpoilt)
    return "Notepad saves Machine.ini as UTF-8 with the plant's code line retyped as " + SpoiltCodeLine(a, PlantCode()) +
           ", adding: " + a.line.text;
  if (a.writer == Writer::NotepadUtf8BomThenEcho) {
    std::string texts;
    for (const std::string& t : MarkedTexts(a)) texts += (texts.empty() ? "" : " | ") + t;
    return std::string("Notepad saves ") + kFileNames[static_cast<int>(a.file)] + " as UTF-8 with BOM, adding: " +
           texts + ", then cmd echo >> (GBK, CR LF) adds: " + a.line.text;
  }
  std::string s = std::string(a.whileRunning ? "while the program runs, " : "") + WriterName(a.writer) + " " +
                  kFileNames[static_cast<int>(a.file)];
  if (Rewrites(a.writer)) s += a.lastLineEnd ? " (last line ended)" : " (no line end after the last line)";
  const std::string hand = (a.switchedOn.empty() ? "" : " and switching " + a.switchedOn + "=1 by hand, its twin left as it was") +
                           (a.priorityToo.empty() ? "" : ", and " + a.priorityToo + "=1 beside it");
  const std::string glued = a.gluedBy == Writer::Exit ? "" : ", then " + std::string(WriterName(a.gluedBy)) + " adds: " + a.glued.text;
  return s + ", adding: " + a.line.text + hand + glued + (a.whileRunning ? ", then 退出" : "");
}

// What a plant also does by hand with an action's file, drawn from its own
// source (the day's other draws stay as they were): one Notepad save of
// Vetrix.ini in three switches an option on beside its twin; one write in
// thirty finds the file brought over named in another letter case.
void DrawByHand(Action& a) {
  if (a.writer == Writer::Exit) return;
  std::mt19937_64 hand(a.pick ^ 0x5eed0f4a2d1ULL);
  if (Rewrites(a.writer) && a.file == File::Vetrix && hand() % 3 == 0)
    a.switchedOn = kHandOptions[hand() % std::size(kHandOptions)].key;
  // One such save in four of those that switch nothing else switches a cut
  // direction on.
  std::mt19937_64 cut(a.pick ^ 0xc07d12ec7ULL);
  if (Rewrites(a.writer) && a.file == File::Vetrix && a.switchedOn.empty() && cut() % 4 == 0)
    a.switchedOn = kCutDirections[cut() % std::size(kCutDirections)].key;
  if (!a.switchedOn.empty() && HandOptionOf(a.switchedOn)->group == kCutDirections[0].group && cut() % 2)
    a.priorityToo = kCutPriorities[cut() % 2];
  if (hand() % 30 == 0) {
    const std::vector<std::string>& names = kOtherCaseNames[static_cast<int>(a.file)];
    a.renamedTo = names[hand() % names.size()];
  }
  // Windows PowerShell 5.1 >> onto the last line a Notepad save left without
  // its line end: little-endian onto big-endian Unicode (one in two), with
  // its mark onto 8-bit text (one in four). A key of the file or another
  // writer's key; the exit must write no line end inside either line.
  if (!Rewrites(a.writer) || a.lastLineEnd || a.file == File::Language) return;
  const bool bigEndian = a.writer == Writer::NotepadUtf16Be;
  if (!(bigEndian ? hand() % 2 == 0 : Family(a.writer) <= 2 && hand() % 4 == 0)) return;
  a.gluedBy = bigEndian ? Writer::PowerShell5 : Writer::PowerShell5Mark;
  const std::string n = std::to_string(10 + hand() % 90);
  const Line own = a.file == File::Machine  ? Setting("直线切割速度", n + "000")
                   : a.file == File::Vetrix ? Setting("优化时间限制", n)
                                            : Setting("标签宽度", n);
  a.glued = hand() % 2 ? own : Line{kUnknownKeys[hand() % kUnknownKeys.size()], {}, {}};
}

// One write in four comes with an edit of a work sheet or a result file,
// drawn from a source of its own (the day's other draws stay as they were).
void DrawRecordFileEdit(Action& a) {
  if (a.writer == Writer::Exit) return;
  std::mt19937_64 files(a.pick ^ 0x3c0ffee5eedULL);
  if (files() % 4 == 0) a.recordEdit = test::DrawRecordFileEdit(files);
}

Action Draw(std::mt19937_64& rng, const std::vector<Action>& before) {
  Action a;
  if (rng() % 10 < 2) return a;  // the program's start and 退出
  a.file = static_cast<File>(rng() % 4);
  for (;;) {
    // The writers that spoil a file by its encoding alone are drawn more
    // often: the UTF-8 editor saving a file of the system's ANSI twice, and
    // the editor that reads it in another encoding sixteen times, as it has
    // five ways and three files, its saves in a code page lose other bytes
    // than those as UTF-8, and a day plays few actions. Those that leave the
    // mark the deciding fact, four times as often, and the code line's, six
    // times (it stands alone only in a Machine.ini no other writer spoilt
    // that day): a fault there shows only in the start that follows them
    // (StartsAfter).
    const int w = 1 + static_cast<int>(rng() % (kWriters + 26));
    a.writer = w < kWriters            ? static_cast<Writer>(w)
               : w == kWriters         ? Writer::AnsiThenUtf8Editor
               : w <= kWriters + 15    ? Writer::AnsiThenMisreadingEditor
               : w <= kWriters + 18    ? Writer::NotepadUtf8BomThenEcho
               : w <= kWriters + 21    ? Writer::NotepadUtf8BomThenEchoedName
                                       : Writer::CodeLineSpoilt;
    // Its phrase is kept by its bytes in the other files whatever it reads
    // as: language.ini shows it.
    if (a.writer == Writer::NotepadUtf8BomThenEcho || a.writer == Writer::NotepadUtf8BomThenEchoedName)
      a.file = File::Language;
    if (a.writer == Writer::CodeLineSpoilt) a.file = File::Machine;
    // The files whose keys a save in "?" spoils, and those with keys holding
    // a line end byte.
    if ((a.writer == Writer::AnsiThenUtf8EditorInGbk || a.writer == Writer::AnsiThenMisreadingEditor) &&
        a.file == File::Language)
      a.file = static_cast<File>(rng() % 3);
    if (a.writer == Writer::NumberThenPowerShellKey && (a.file == File::Machine || a.file == File::Language))
      a.file = rng() % 2 ? File::Vetrix : File::Label;
    // The editor that reads a file in another encoding goes to the file it
    // has spoilt least that day: its fault shows file by file, and a day
    // plays few actions.
    if (a.writer == Writer::AnsiThenMisreadingEditor) {
      int times[3] = {0, 0, 0};
      for (const Action& b : before)
        if (b.writer == a.writer) ++times[static_cast<int>(b.file)];
      const int least = *std::min_element(times, times + 3);
      while (times[static_cast<int>(a.file)] > least) a.file = static_cast<File>(rng() % 3);
    }
    a.line = DrawLine(a.file, rng);
    // One setting in six pasted with a character nobody sees.
    if (!a.line.key.empty() && a.file != File::Language && rng() % 6 == 0) {
      a.line = Pasted(a.line, static_cast<unsigned>(rng()));
    }
    if (Holds(a.writer, a.line.text)) break;
  }
  a.lastLineEnd = rng() % 2;
  a.cutAt = static_cast<unsigned>(rng() % 1000);
  a.pick = rng();
  const bool typesSigns = a.writer == Writer::NotepadUtf8 || a.writer == Writer::NotepadAnsi ||
                         a.writer == Writer::NotepadUtf16Le || a.writer == Writer::NotepadUtf16Be ||
                         a.writer == Writer::CmdEcho || a.writer == Writer::PowerShell5;
  if (typesSigns && a.file == File::Language && !a.line.key.empty() && (a.pick >> 44) % 3 == 0)
    if (Line signs = SignTextLine(a.line, a.pick); Holds(a.writer, signs.text)) a.line = signs;
  // Its saves of a file go in turn as UTF-8 and in the page it read the
  // file in: only the latter loses the pairs the page lacks.
  if (a.writer == Writer::AnsiThenMisreadingEditor) {
    int inPage = 0;
    for (const Action& b : before)
      if (b.writer == a.writer && b.file == a.file) inPage += MisreadingOf(b).inPage ? 1 : -1;
    if (inPage != 0) a.pick = a.pick - a.pick % 3 + (inPage < 0 ? 1 : 0);
  }
  // Half the editors' saves and PowerShell's appends onto the files the exit
  // writes happen while the program runs.
  a.whileRunning = (Rewrites(a.writer) || a.writer == Writer::PowerShell5 || a.writer == Writer::PowerShell5Mark) &&
                   (a.file == File::Machine || a.file == File::Vetrix) && (a.pick >> 40) % 2;
  DrawByHand(a);
  DrawRecordFileEdit(a);
  return a;
}

// ---- the program's start and exit ------------------------------------------

struct Seen {
  std::vector<std::string> said;
  double speed = 0, pressure = 0;
  std::string folder, timeLimit, labelWidth, hash;
  std::map<int, std::string> texts;  // language ids looked at: their three columns
  std::map<std::string, bool> handOptions;  // the options switched by hand: whether their button is checked
};

Seen StartLookAndExit(test::UiFixture& f, const std::vector<int>& ids) {
  Seen seen;
  seen.said = test::StartAndExit(f, [&] {
    seen.speed = App().Machine.LineSpeed;
    seen.folder = App().Machine.MachineFolder;
    seen.pressure = App().Machine.LinePressure;
    seen.hash = App().Machine.AccessCodeHash;
    seen.timeLimit = Forms().DataInput->Control<QLineEdit>("Edit8")->text().toStdString();
    seen.labelWidth = TLabel_Cad::LoadSettings(TLabel_Cad::LayoutFile(App().workFolder)).LabelWidth;
    auto look = [&](const HandOption& o) { seen.handOptions[o.key] = Forms().DataInput->Control<QRadioButton>(o.button)->isChecked(); };
    std::for_each(std::begin(kHandOptions), std::end(kHandOptions), look);
    std::for_each(std::begin(kCutDirections), std::end(kCutDirections), look);
    App().Language.EnsureLoaded();
    for (int id : ids) {
      std::string all;
      for (int column = 0; column < 3; ++column) all += (column ? "*" : "") + App().Language.Lookup(column, id);
      seen.texts[id] = all;
    }
  });
  return seen;
}

std::string TrimBlanks(std::string s) {
  for (;;) {
    if (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    else if (s.size() >= 3 && s.compare(s.size() - 3, 3, "\xE3\x80\x80") == 0) s.resize(s.size() - 3);
    else break;
  }
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.erase(0, 1);
  return s;
}

bool Named(const std::vector<std::string>& said, const std::string& text) {
  // A note quotes a line as the program reads it: without the characters nobody sees.
  std::string t = TrimBlanks(SeenKey(text));
  // A note may quote a key line as the program reads it: = for the input method's ＝.
  std::string read = t;
  size_t width = 1;
  if (const size_t eq = KeyEnd(read, &width); eq != std::string::npos) read.replace(eq, width, "=");
  // A line two writers glued is quoted whole as it stands, those characters
  // and all: the note is read without them too.
  return std::any_of(said.begin(), said.end(), [&](const std::string& m) {
    const std::string seen = SeenKey(m);
    return seen.find(t) != std::string::npos || seen.find(read) != std::string::npos;
  });
}

// The kind of a failure: what broke, without the lines and values it quotes
// (a pasted key not read is one fault whichever key it was).
std::string Kind(const std::string& message) {
  std::string plain = message.substr(0, message.find('\n'));
  for (size_t open = plain.find("“"); open != std::string::npos; open = plain.find("“", open)) {
    const size_t close = plain.find("”", open);
    if (close == std::string::npos) break;
    plain.erase(open, close + std::string_view("”").size() - open);
  }
  return sim::FailureKind(plain);
}

// The kinds of failure the run has reported: a day plays on past them.
std::vector<std::string>& PassedOver() {
  static std::vector<std::string> kinds;
  return kinds;
}

// One day's world: a working folder and, for each file, the lines its writers
// meant it to hold (UTF-8), in order.
struct World {
  test::UiFixture f;
  std::vector<std::string> lines[4];
  std::vector<Line> settings[4];  // the settings lines written, in order
  std::vector<int> ids;
  // Language texts Notepad saved with the mark just now: the mark proves
  // them, so they read as written and are named as no doubtful reading.
  // (Not yet where lines an editor turned into U+FFFD stand beside them: the
  // start then takes every text of the file for a doubtful reading; replay:
  // seed 562183234 day 3 of the settings day of this change.)
  std::set<int> proven;
  int lastFamily[4] = {0, 0, 0, 0};  // the program writes a new folder's files in UTF-8
  // Each line's bytes in the file (no line end) and its writer's family (-1
  // for an 8-bit line the program wrote: in the file's encoding).
  std::vector<std::string> lineBytes[4];
  std::vector<int> lineFamily[4];
  std::map<std::string, std::pair<std::string, std::string>> parts;  // glued lines: their two writers' parts
  bool gluedNow = false;  // the last line written continued the file's last line
  // Lines of the program an editor that read them in another encoding
  // spoilt, with the encoding it saved them in.
  std::map<std::string, std::string> spoiled[4];
  // Files cut inside a unit (a start during a save): the program's start is
  // what reads them next, and no writer adds to them until its exit has
  // written them whole (it never writes Lable.ini or language.ini).
  bool cutOpen[4] = {false, false, false, false};
  // The files' names in the working folder (brought over in another case).
  std::string names[4] = {kFileNames[0], kFileNames[1], kFileNames[2], kFileNames[3]};
  // The options of Vetrix.ini switched on by hand, in turn.
  std::vector<std::string> byHand;
  // The day's work sheet and result file, edited beside the settings files.
  test::RecordFiles records;

  std::filesystem::path Path(File file) const { return f.Home() / names[static_cast<int>(file)]; }

  // Whether the start said `text` of file i, named as the folder holds it or
  // by the program's name of it (one file either way).
  bool SaidOf(const std::vector<std::string>& said, int i, const std::string& text) const {
    return Named(said, names[i] + text) || Named(said, kFileNames[i] + text);
  }

  // The file brought over from another computer named in another case.
  void Rename(const Action& a) {
    const int i = static_cast<int>(a.file);
    std::error_code ec;
    std::filesystem::rename(Path(a.file), f.Home() / a.renamedTo, ec);
    if (!ec) names[i] = a.renamedTo;
  }

  // Whether the line is one of `key`, as its reader sees the key.
  static bool SetsKey(const std::string& line, const std::string& key) {
    const size_t eq = KeyEnd(line);
    return eq != std::string::npos && TrimBlanks(SeenKey(line.substr(0, eq))) == key;
  }

  // The editor's save switches the option on: its one line "key=0" set to 1
  // (a file holding the key on several lines, or spoilt, is left so).
  static bool SwitchOnByHand(const std::string& key, std::vector<std::string>& all) {
    if (key.empty()) return false;
    const auto keyed = [&](const std::string& l) { return SetsKey(l, key); };
    if (std::count_if(all.begin(), all.end(), keyed) != 1) return false;
    const auto at = std::find_if(all.begin(), all.end(), keyed);
    if (*at != key + "=0") return false;
    *at = key + "=1";
    return true;
  }

  bool Prepare() {
    if (!f.ok) return false;
    // The program's own files: language.ini of the installation, Lable.ini of
    // the label dialog, Machine.ini and Vetrix.ini of a first exit.
    TLabel_Cad::SaveSettings(Path(File::Label), TLabelLayoutTexts{});
    StartLookAndExit(f, {});
    // The plant set its own access code: the shipped one is never in force
    // again, whatever an editor does to the file.
    std::string machine = *ReadFileBytes(Path(File::Machine));
    const size_t code = machine.find(kDefaultAccessCodeHash);
    if (code == std::string::npos) return false;
    machine.replace(code, std::string_view(kDefaultAccessCodeHash).size(), kPlantCode);
    if (!WriteFileAtomic(Path(File::Machine), machine)) return false;
    for (int i = 0; i < 4; ++i) TakeFile(i, *ReadFileBytes(Path(static_cast<File>(i))));
    return true;
  }
  inline static const std::string kPlantCode = PlantCode();

  static std::vector<std::string> KeysOf(int i) {
    return i == 0 ? MachineIniKeys() : i == 1 ? SettingsFileKeys() : i == 2 ? TLabel_Cad::LayoutKeys() : std::vector<std::string>{};
  }

  // The lines of a file the program wrote, as it reads them.
  static TSettingsText ReadWritten(int i, const std::string& bytes) {
    const std::vector<std::string> keys = KeysOf(i);
    return DecodeSettingsFile(bytes, [&](std::string_view line) {
      const std::string l = TrimBlanks(std::string(line));
      if (l == "[程序参数]") return true;
      const size_t eq = l.find('=');
      return eq != std::string::npos && std::find(keys.begin(), keys.end(), l.substr(0, eq)) != keys.end();
    });
  }
  void TakeFile(int i, const std::string& bytes) { TakeFile(i, ReadWritten(i, bytes)); }
  void TakeFile(int i, const TSettingsText& read) {
    lines[i] = read.lines;
    lineBytes[i].clear();
    lineFamily[i].clear();
    for (const TSettingsLineBytes& b : read.bytes) {
      lineBytes[i].push_back(b.bytes);
      lineFamily[i].push_back(b.form == TLineForm::Utf16Le ? 3 : b.form == TLineForm::Utf16Be ? 4 : -1);
    }
    lastFamily[i] = -1;
  }

  // Whether a line is the program's own: its section header, a key of its.
  bool Owned(int i, const std::string& line) const {
    const std::string l = TrimBlanks(line);
    if (l == "[程序参数]") return true;
    const size_t eq = KeyEnd(l);
    const std::vector<std::string> keys = KeysOf(i);
    return eq != std::string::npos &&
           std::find(keys.begin(), keys.end(), TrimBlanks(SeenKey(l.substr(0, eq)))) != keys.end();
  }

  // The editor that takes the file's bytes for another encoding's: it shows
  // them so (a byte Windows-1252 lacks as the control character of its
  // value, a pair Big5 lacks as "?"), adds the action's line and saves the
  // file whole, as UTF-8 or in its page. A file of UTF-16, or of UTF-8 (which
  // these editors know), it reads as it is.
  void SaveAsMisreadingEditor(const Action& a) {
    gluedNow = false;
    const int i = static_cast<int>(a.file);
    const auto path = Path(a.file);
    const std::string bytes = *ReadFileBytes(path);
    if (bytes.find('\0') != std::string::npos || IsValidUtf8(bytes)) return;
    const Misreading& m = MisreadingOf(a);
    const bool big5 = std::string_view(m.page) == "CP950";
    std::string text;
    for (size_t k = 0; k < bytes.size();) {
      const auto b = static_cast<unsigned char>(bytes[k]);
      const size_t n = big5 && b >= 0x80 && k + 1 < bytes.size() && static_cast<unsigned char>(bytes[k + 1]) >= 0x40 ? 2 : 1;
      std::string one;
      if (b < 0x80) text += bytes[k];
      else if (CharsetToUtf8(bytes.substr(k, n), m.page, one) && !(big5 && PrivateUse(one))) text += one;
      else if (big5) text += '?';
      else AppendUtf8(text, b);
      k += n;
    }
    std::vector<std::string> all = SplitLines(text);
    all.push_back(a.line.text);
    text = JoinLinesCrlf(all);
    if (!a.lastLineEnd) text.resize(text.size() - 2);
    const std::string saved = m.inPage ? CodePage(text, "CP950") : text;
    const std::vector<std::string> meant = lines[i], heldBytes = lineBytes[i];
    lines[i] = SplitLines(text);
    lineBytes[i].clear();
    for (const std::string& l : lines[i]) lineBytes[i].push_back(m.inPage ? CodePage(l, "CP950") : l);
    for (size_t k = 0; k < meant.size() && k < heldBytes.size() && k < lines[i].size(); ++k) {
      if (lineBytes[i][k] == heldBytes[k]) lines[i][k] = meant[k];
      else if (Owned(i, meant[k])) spoiled[i].emplace(lines[i][k], m.inPage ? "Big5" : "UTF-8");
    }
    lineFamily[i].assign(lines[i].size(), m.inPage ? 2 : 0);
    for (Line& l : settings[i])
      if (std::find(lines[i].begin(), lines[i].end(), l.text) == lines[i].end()) l.key.clear(), l.mustName = false;
    settings[i].push_back(a.line);
    lastFamily[i] = m.inPage ? 2 : 0;
    EXPECT_TRUE(WriteFileAtomic(path, saved));
  }
  // Windows' Big5 has none of the private use characters (U+E000–U+F8FF) iconv's adds.
  static bool PrivateUse(const std::string& one) {
    const auto a = static_cast<unsigned char>(one[0]), b = static_cast<unsigned char>(one[1]);
    return one.size() == 3 && (a == 0xEE || (a == 0xEF && b < 0xA4));
  }

  // The editor that reads the file as UTF-8: it shows what is no UTF-8 as
  // U+FFFD, adds the action's line and saves the file whole, as UTF-8 or in
  // code page 936, where each U+FFFD becomes "?" (a file of UTF-16 it does
  // not open).
  void SaveAsUtf8Editor(const Action& a, bool inGbk) {
    gluedNow = false;
    const int i = static_cast<int>(a.file);
    const auto path = Path(a.file);
    const std::string bytes = *ReadFileBytes(path);
    if (bytes.find('\0') != std::string::npos) return;
    const bool bom = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
    std::vector<std::string> all = SplitLines(ValidUtf8(bom ? bytes.substr(3) : bytes));
    all.push_back(a.line.text);
    std::string text = JoinLinesCrlf(all);
    if (!a.lastLineEnd) text.resize(text.size() - 2);
    std::string saved = (bom ? "\xEF\xBB\xBF" : "") + text;
    if (inGbk) saved = CodePage(text, "CP936"), text = FromCodePage(saved, "CP936");
    const std::vector<std::string> meant = lines[i], heldBytes = lineBytes[i];
    lines[i] = SplitLines(text);
    lineBytes[i].clear();
    for (const std::string& l : lines[i]) lineBytes[i].push_back(inGbk ? CodePage(l, "CP936") : l);
    // A line saved with the bytes it had still means what its writer wrote
    // (片 of GB18030 is "Ƭ" in UTF-8, and an ASCII line stays in code page 936).
    for (size_t k = 0; k < meant.size() && k < heldBytes.size() && k < lines[i].size(); ++k) {
      if (lineBytes[i][k] == heldBytes[k]) lines[i][k] = meant[k];
      else if (Owned(i, meant[k])) spoiled[i].emplace(lines[i][k], inGbk ? "code page 936" : "UTF-8");
    }
    lineFamily[i].assign(lines[i].size(), inGbk ? 1 : 0);
    for (Line& l : settings[i])
      if (std::find(lines[i].begin(), lines[i].end(), l.text) == lines[i].end()) l.key.clear(), l.mustName = false;
    settings[i].push_back(a.line);
    if (a.file == File::Language) ids.push_back(std::stoi(a.line.key));
    lastFamily[i] = inGbk ? 1 : 0;
    EXPECT_TRUE(WriteFileAtomic(path, saved));
  }

  // The file cut to `bytes` inside the first character of its last line:
  // the line is no line of the file, nor is what it set.
  void CutToNothing(const Action& a, const std::string& bytes) {
    const int i = static_cast<int>(a.file);
    for (size_t k = settings[i].size(); k-- > 0;)
      if (settings[i][k].text == lines[i].back()) {
        settings[i].erase(settings[i].begin() + static_cast<std::ptrdiff_t>(k));
        break;
      }
    lines[i].pop_back();
    lineBytes[i].pop_back();
    lineFamily[i].pop_back();
    EXPECT_TRUE(WriteFileAtomic(Path(a.file), bytes));
    cutOpen[i] = true;
  }

  // The file cut inside a unit of its last line, a line of UTF-16 (the
  // program starts while the save is under way).
  void CutInsideAUnit(const Action& a) {
    const int i = static_cast<int>(a.file);
    if (lines[i].empty()) return;
    const int family = lineFamily[i].back();
    if (family != 3 && family != 4) return;
    // A line Windows PowerShell 5.1 appended onto 8-bit text.
    const bool onEightBitText =
        std::any_of(lineFamily[i].begin(), lineFamily[i].end(), [&](int f) { return f != family; });
    const std::string last = lineBytes[i].back();
    if (last.size() < 2) return;
    const std::string bytes = *ReadFileBytes(Path(a.file));
    size_t tail = std::string::npos;
    for (const std::string& end : {family == 3 ? std::string("\r\0\n\0", 4) : std::string("\0\r\0\n", 4), std::string()})
      if (bytes.size() >= last.size() + end.size() &&
          bytes.compare(bytes.size() - last.size() - end.size(), std::string::npos, last + end) == 0) {
        tail = last.size() + end.size();
        break;
      }
    if (tail == std::string::npos) return;
    const std::string kept = last.substr(0, 2 * (a.cutAt % (last.size() / 2)) + 1);
    // Appended to 8-bit text, what is left of the line is told from 8-bit
    // text by its units of ASCII (their zero bytes) beside other text only:
    // two of them, or one beside a hanzi (班組=), and only where it is
    // shaped as a line of these files (a key's "=", a comment's ";" or "#",
    // a section's "[", a text's "*"); less is read as the 8-bit text it may
    // as well be (a NUL in a number, "9Y" of 夹, "Grö" of Größe=µm²).
    if (onEightBitText) {
      const std::string left = FamilyText(family, kept.substr(0, kept.size() - 1));
      const auto ascii = std::count_if(left.begin(), left.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
      const bool hanzi = std::any_of(left.begin(), left.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0xE4 && static_cast<unsigned char>(c) <= 0xE9;
      });
      const size_t lead = left.find_first_not_of(" \t");
      const bool shaped = left.find('=') != std::string::npos || left.find("\xEF\xBC\x9D") != std::string::npos ||
                          (lead != std::string::npos && std::string_view(";#[*").find(left[lead]) != std::string_view::npos);
      if (!shaped || (ascii < 2 && !(ascii == 1 && hanzi))) return;
    }
    if (kept.size() == 1) {
      // Cut inside its first unit: nothing of the line was written, and
      // nothing of it is read.
      CutToNothing(a, bytes.substr(0, bytes.size() - tail) + kept);
      return;
    }
    const std::string text = FamilyText(family, kept);  // ends in U+FFFD: the cut unit is no character
    for (Line& l : settings[i])
      if (l.text == lines[i].back()) {
        l.text = text;
        size_t width = 1;
        // A key of the program whose value was cut is named, its value not in force.
        l.mustName = !l.key.empty() && KeyEnd(text, &width) == l.key.size() && text.rfind(l.key, 0) == 0;
        l.key.clear();
      }
    lines[i].back() = text;
    // The lone byte of the cut unit cannot stand in a file of UTF-16 before
    // the units the exit writes after it: the exit writes U+FFFD in its place.
    lineBytes[i].back() = FamilyBytes(family, text);
    EXPECT_TRUE(WriteFileAtomic(Path(a.file), bytes.substr(0, bytes.size() - tail) + kept));
    cutOpen[i] = true;
  }

  void Write(const Action& a) {
    if (cutOpen[static_cast<int>(a.file)]) return;
    if (a.gluedBy != Writer::Exit) {
      Action save = a, shell = a;
      save.gluedBy = shell.gluedBy = Writer::Exit;
      Write(save);
      shell.writer = a.gluedBy;
      shell.line = a.glued;
      shell.switchedOn.clear();
      shell.priorityToo.clear();
      Write(shell);
      return;
    }
    // Notepad's ANSI save, then the editor that reads the file as UTF-8
    // saves it (in UTF-8, or in code page 936).
    if (a.writer == Writer::AnsiThenUtf8Editor || a.writer == Writer::AnsiThenUtf8EditorInGbk) {
      Action save = a, edit = a;
      save.writer = Writer::NotepadAnsi;
      save.line = AnsiSaveLine(a);
      Write(save);
      edit.writer = Writer::Utf8Editor;
      if (a.writer == Writer::AnsiThenUtf8EditorInGbk) SaveAsUtf8Editor(edit, true);
      else Write(edit);
      return;
    }
    if (a.writer == Writer::AnsiThenMisreadingEditor) {
      Action save = a;
      save.writer = Writer::NotepadAnsi;
      save.line = AnsiSaveLine(a);
      Write(save);
      SaveAsMisreadingEditor(a);
      return;
    }
    if (a.writer == Writer::Utf16ThenCut) {
      Action save = a;
      save.writer = a.pick % 3 == 1 ? Writer::NotepadUtf16Be : Writer::NotepadUtf16Le;
      if (a.pick % 3 == 2) {
        // PowerShell appends a line to the file as it is (of 8-bit text or
        // of UTF-16).
        Action shell = a;
        shell.writer = Writer::PowerShell5;
        Write(shell);
      } else {
        Write(save);
      }
      CutInsideAUnit(a);
      return;
    }
    if (a.writer == Writer::NumberThenPowerShellKey) {
      Action save = a, shell = a;
      save.writer = a.pick % 2 ? Writer::NotepadUtf8 : Writer::NotepadAnsi;
      if (GluedKeyLine(a).key == "标签文件名") {
        save.line = Setting("标签模板", "5");
        Write(save);
      }
      save.line = NumberLine(a);
      save.lastLineEnd = false;
      Write(save);
      shell.writer = Writer::PowerShell5;
      shell.line = GluedKeyLine(a);
      Write(shell);
      return;
    }
    if (a.writer == Writer::NotepadUtf8BomThenEcho) {
      Action save = a, echo = a;
      save.writer = Writer::NotepadUtf8Bom;
      // Its last line ended: the echo is a line of its own, and the file
      // no UTF-8 throughout.
      save.lastLineEnd = true;
      int id = 9031;
      for (const std::string& text : MarkedTexts(a)) {
        save.line = Line{"*" + std::to_string(id) + "*Sim.Text*" + text + "*", std::to_string(id), text};
        proven.insert(id);
        ++id;
        Write(save);
      }
      echo.writer = Writer::CmdEcho;
      Write(echo);
      return;
    }
    if (a.writer == Writer::NotepadUtf8BomThenEchoedName) {
      Action both = a;
      both.writer = Writer::NotepadUtf8BomThenEcho;
      both.line = EchoedNameLine(a);
      Write(both);
      return;
    }
    if (a.writer == Writer::CodeLineSpoilt) {
      const auto code = std::find(lines[0].begin(), lines[0].end(), "参数密码=" + kPlantCode);
      if (code == lines[0].end()) return;
      *code = SpoiltCodeLine(a, kPlantCode);
      Action save = a;
      save.writer = Writer::NotepadUtf8;
      Write(save);
      return;
    }
    gluedNow = false;
    const int i = static_cast<int>(a.file);
    const auto path = Path(a.file);
    std::string bytes = *ReadFileBytes(path);
    std::string held;
    if (a.writer == Writer::Cut) {
      // Cut inside the last line of UTF-8 or GB18030 text, its line end gone.
      if (lines[i].empty() || (lineFamily[i].back() != 0 && lineFamily[i].back() != 1)) return;
      const std::string last = lineBytes[i].back();
      if (last.size() < 2) return;
      size_t tail = std::string::npos;
      for (std::string end : {"\r\n", "\n", ""})
        if (bytes.size() >= last.size() + end.size() &&
            bytes.compare(bytes.size() - last.size() - end.size(), std::string::npos, last + end) == 0) {
          tail = last.size() + end.size();
          break;
        }
      if (tail == std::string::npos) return;
      const std::string kept = last.substr(0, 1 + a.cutAt % (last.size() - 1));
      // An 8-bit line appended to a file of UTF-16 (cmd's echo onto
      // Notepad's "Unicode") cut after its first byte leaves a lone byte
      // after the file's last line end: half a unit of a save under way for
      // every reader, whoever wrote it, so nothing of the line is read.
      const std::string before = bytes.substr(0, bytes.size() - tail);
      const bool unicode = before.rfind("\xFF\xFE", 0) == 0 || before.rfind("\xFE\xFF", 0) == 0;
      const std::string end16 = before.rfind("\xFF\xFE", 0) == 0 ? std::string("\r\0\n\0", 4) : std::string("\0\r\0\n", 4);
      if (kept.size() == 1 && unicode && before.size() >= 4 && before.compare(before.size() - 4, 4, end16) == 0) {
        CutToNothing(a, before + kept);
        return;
      }
      const std::string text = FamilyText(lineFamily[i].back(), kept);
      for (Line& l : settings[i])
        if (l.text == lines[i].back()) {
          l.text = text;
          const bool whole = text.find("\xEF\xBF\xBD") == std::string::npos;
          size_t width = 1;
          const bool keyLine = !l.key.empty() && KeyEnd(text, &width) == l.key.size() && text.rfind(l.key, 0) == 0;
          if (keyLine && whole) l.value = text.substr(l.key.size() + width);
          else l.mustName = keyLine && !whole, l.key.clear();
        }
      lines[i].back() = text;
      lineBytes[i].back() = kept;
      EXPECT_TRUE(WriteFileAtomic(path, bytes.substr(0, bytes.size() - tail) + kept));
      return;
    }
    if (a.writer == Writer::Utf8Editor) {
      SaveAsUtf8Editor(a, false);
      return;
    }
    if (Rewrites(a.writer) && Family(a.writer) == 2 && a.file != File::Language) {
      // A Traditional Windows saving Simplified text turns it into "?" (the
      // section header too): only a file its page holds whole is played.
      bool lossless = true;
      for (const std::string& l : lines[i]) CodePage(l + a.line.text, "CP950", &lossless);
      if (!lossless) return;
    }
    std::vector<std::string> switched;
    if (Rewrites(a.writer)) {
      std::vector<std::string> all = lines[i];
      for (const std::string& key : {a.switchedOn, a.priorityToo})
        if (SwitchOnByHand(key, all)) switched.push_back(key);
      all.push_back(a.line.text);
      std::string text = JoinLinesCrlf(all);
      if (!a.lastLineEnd) text.resize(text.size() - 2);
      bytes = Encode(a.writer, text, &held);
      lines[i] = SplitLines(held);
      lineBytes[i].clear();
      for (const std::string& l : lines[i]) lineBytes[i].push_back(FamilyBytes(Family(a.writer), l));
      lineFamily[i].assign(lines[i].size(), Family(a.writer));
      // What the writer could not hold is gone from the settings it set.
      for (Line& s : settings[i])
        if (std::find(lines[i].begin(), lines[i].end(), s.text) == lines[i].end()) s.key.clear(), s.mustName = false;
      for (const std::string& key : switched) {
        settings[i].push_back(Line{key + "=1", key, "1"});
        byHand.push_back(key);
      }
    } else {
      const char* end = a.writer == Writer::LinuxEcho ? "\n" : a.writer == Writer::LinuxPrintf ? "" : "\r\n";
      // Onto a last line without its line end, text of the same encoding
      // continues that line; the parts are what a reader may find.
      const bool glued = !bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r' &&
                         !(bytes.size() >= 2 && bytes[bytes.size() - 1] == '\0' &&
                           (bytes[bytes.size() - 2] == '\n' || bytes[bytes.size() - 2] == '\r')) &&
                         !(bytes.size() >= 2 && bytes[bytes.size() - 2] == '\0' &&
                           (bytes.back() == '\n' || bytes.back() == '\r'));
      // Text of another 8-bit encoding (or the other UTF-16 order) glued onto
      // a line leaves a line no reader can cut by its bytes: not played
      // (UTF-16 and 8-bit text glued together are).
      // Nor onto a line cut inside a character: the bytes glued on may
      // complete it otherwise.
      if (glued && !lines[i].empty() && lines[i].back().find("\xEF\xBF\xBD") != std::string::npos) return;
      // PowerShell's mark is played onto 8-bit text, after its line end or
      // glued onto its last line: onto UTF-16 it writes none.
      if (a.writer == Writer::PowerShell5Mark && SettingsFileIsUtf16(bytes)) return;
      const auto eight = [](int family) { return family <= 2 || family >= 5; };
      // Nor is a line of a Western, Central European, Cyrillic or Turkish
      // code page glued onto one of UTF-16: any byte of those pages is a
      // character, so no reader can tell where the UTF-16 text ends.
      // PowerShell's little-endian line glued onto Notepad's big-endian text
      // is played: its line reads whole to its own CR LF.
      const bool otherOrder = Family(a.writer) == 3 && lastFamily[i] == 4;
      if (glued && (lastFamily[i] < 0 ||
                    (Family(a.writer) != lastFamily[i] && eight(Family(a.writer)) == eight(lastFamily[i]) && !otherOrder) ||
                    (OtherPage(a.writer) && lastFamily[i] != Family(a.writer))))
        return;
      bytes += Encode(a.writer, a.line.text + end, &held);
      const std::string text = SplitLines(held).front();
      if (glued && !lines[i].empty() && lastFamily[i] == Family(a.writer)) {
        for (Line& l : settings[i])
          if (l.text == lines[i].back()) l.key.clear(), l.mustName = false;
        parts[lines[i].back() + text] = {lines[i].back(), text};
        lines[i].back() += text;
        lineBytes[i].back() += FamilyBytes(Family(a.writer), text);
        gluedNow = true;
      } else {
        lines[i].push_back(text);
        lineBytes[i].push_back(FamilyBytes(Family(a.writer), text));
        lineFamily[i].push_back(Family(a.writer));
      }
    }
    lastFamily[i] = Family(a.writer);
    if (lines[i].back().size() >= a.line.text.size() &&
        lines[i].back().compare(lines[i].back().size() - a.line.text.size(), std::string::npos, a.line.text) == 0) {
      settings[i].push_back(a.line);
      // A setting glued onto a line of the same writer is that line's text:
      // the bytes hold one line, which reads back whole (a value is never
      // cut on a guess); a setting of the program glued after a number, a
      // code or a header, or in another encoding, the fixed cases check.
      if (gluedNow) settings[i].back().mustName = false, settings[i].back().key.clear();
      if (a.file == File::Language) ids.push_back(std::stoi(a.line.key));
    }
    EXPECT_TRUE(WriteFileAtomic(path, bytes));
  }

  // The program started, the writer's save or append while it runs, then
  // its 退出: every line the writer's file holds that is not the program's
  // stands after the exit with its bytes (the program's own lines are looked
  // at by the start and exits that follow).
  std::optional<std::string> WriteWhileRunning(const Action& a) {
    const int i = static_cast<int>(a.file);
    std::string written;
    std::vector<std::string> said = test::StartAndExit(f, [&] {
      Write(a);
      written = *ReadFileBytes(Path(a.file));
    });
    const std::string after = *ReadFileBytes(Path(a.file));
    if (after != written)
      for (size_t k = 0; k < lines[i].size(); ++k) {
        if (Owned(i, lines[i][k]) || parts.count(lines[i][k])) continue;
        const int family = lineFamily[i][k];
        const std::string end = family == 3 ? std::string("\r\0\n\0", 4) : family == 4 ? std::string("\0\r\0\n", 4) : "\r\n";
        if (after.find(lineBytes[i][k] + end) == std::string::npos && written.find(lineBytes[i][k] + end) != std::string::npos) {
          std::string all;
          for (const auto& m : said) all += "\n    " + m;
          if (auto m = New(std::string(kFileNames[i]) + ": the line “" + lines[i][k] +
                 "” saved while the program ran is gone after its exit;\n  said:" + all)) return m;
        }
      }
    return Exit(said);
  }

  // The start and exit twice, and what must hold after them; `earlier`: what
  // the exit before them said.
  std::optional<std::string> Exit(const std::vector<std::string>& earlier = {}) {
    std::string before[4];
    for (int i = 0; i < 4; ++i) before[i] = *ReadFileBytes(Path(static_cast<File>(i)));
    Seen seen = StartLookAndExit(f, ids);
    seen.said.insert(seen.said.begin(), earlier.begin(), earlier.end());
    std::string first[4];
    for (int i = 0; i < 4; ++i) first[i] = *ReadFileBytes(Path(static_cast<File>(i)));
    // Machine.ini and Vetrix.ini as the program reads what its exit wrote.
    const TSettingsText written[2] = {ReadWritten(0, first[0]), ReadWritten(1, first[1])};
    StartLookAndExit(f, ids);
    for (int i = 0; i < 4; ++i)
      if (*ReadFileBytes(Path(static_cast<File>(i))) != first[i])
        if (auto m = New(std::string(kFileNames[i]) + ": the second exit wrote other bytes than the first")) return m;
    std::string said;
    for (const auto& m : seen.said) said += "\n    " + m;
    // The files of these writers are written back: a file the exit leaves
    // as it is, for fear its rewrite would read otherwise, is a reader that
    // cannot tell these writers' lines apart.
    for (int i = 0; i < 3; ++i)
      if (Named(seen.said, SettingsFileNotWrittenBackText(names[i], false)) ||
          Named(seen.said, SettingsFileNotWrittenBackText(kFileNames[i], false)))
        if (auto m = New(std::string(kFileNames[i]) + ": left unwritten, its rewrite would read otherwise;\n  said:" + said)) return m;
    // The plant's code stays in force or the parameters stay locked, said at
    // the start; the shipped code never stands in for a code not read.
    if (seen.hash == kDefaultAccessCodeHash)
      if (auto m = New(std::string("Machine.ini: the shipped access code is in force, not the plant's;\n  said:") + said)) return m;
    if (seen.hash == kLockedAccessCodeHash && !Named(seen.said, "参数保持锁定"))
      if (auto m = New(std::string("Machine.ini: the parameters are locked without a word;\n  said:") + said)) return m;
    // While a line of the program an editor spoilt stands in a file, the
    // exit writes no copy of the program's lines beside it.
    for (int i = 0; i < 3; ++i) {
      const std::string savedIn = SpoiltSavedIn(i);
      if (savedIn.empty() || first[i] == before[i]) continue;
      const auto owned = [&](const std::vector<std::string>& all) {
        return std::count_if(all.begin(), all.end(), [&](const std::string& l) { return Owned(i, l); });
      };
      if (owned(i < 2 ? written[i].lines : ReadWritten(i, first[i]).lines) > owned(lines[i]))
        if (auto m = New(std::string(kFileNames[i]) + ": the exit wrote the program's lines again beside the lines an editor spoilt (saved in " +
                         savedIn + ")"))
          return m;
    }
    // Such a file is named as one an editor spoilt, not as stray lines.
    for (int i = 0; i < 3; ++i)
      if (const std::string savedIn = SpoiltSavedIn(i);
          !savedIn.empty() && !SaidOf(seen.said, i, " 被一个按 UTF-8 打开的编辑器保存过") &&
          !SaidOf(seen.said, i, " 被一个按另一种编码打开它的编辑器保存过"))
        if (auto m = New(std::string(kFileNames[i]) + ": the lines of the program an editor spoilt (saved in " + savedIn +
                         ") are not named as such;\n  said:" + said))
          return m;
    // Every line the program does not own keeps its very bytes, a line end
    // of its own form after it.
    for (int i = 0; i < 4; ++i)
      for (size_t k = 0; k < lines[i].size() && first[i] != before[i]; ++k) {
        if (Owned(i, lines[i][k]) || parts.count(lines[i][k])) continue;
        const int family = lineFamily[i][k];
        const std::string end = family == 3 ? std::string("\r\0\n\0", 4) : family == 4 ? std::string("\0\r\0\n", 4) : "\r\n";
        if (first[i].find(lineBytes[i][k] + end) == std::string::npos)
          if (auto m = New(std::string(kFileNames[i]) + ": the line “" + lines[i][k] + "” was not written back with its bytes")) return m;
      }
    // Each file's lines as the program holds them after the exit: the written
    // files as the program reads them, Lable.ini as its next save writes it.
    std::vector<std::string> after[4];
    for (int i : {0, 1}) after[i] = written[i].lines;
    after[2] = SplitLines(TIniFile(Path(File::Label), TLabel_Cad::LayoutKeys(), TLabel_Cad::LayoutValueReads).ToText());
    const bool directionInForce = !DirectionInForce().empty();
    for (int i = 0; i < 3; ++i) {
      for (const std::string& line : lines[i]) {
        if (!Owned(i, line) && !parts.count(line)) continue;  // its bytes are looked at above
        if (i == 1 && directionInForce && CutPriorityLine(line)) continue;  // JudgeHandOptions looks at them
        const bool setting = std::any_of(settings[i].begin(), settings[i].end(),
                                         [&](const Line& s) { return s.text == line && !s.key.empty(); });
        if (setting) continue;
        // A line of a key of the program is written in the program's form:
        // = (for the input method's ＝), its value without the full-width
        // blanks before it and the blanks that end it.
        auto programForm = [&](std::string l) {
          size_t width = 1;
          const size_t eq = KeyEnd(l, &width);
          if (eq == std::string::npos) return l;
          const std::string key = TrimBlanks(SeenKey(l.substr(0, eq)));
          const std::vector<std::string> keys = i == 0   ? MachineIniKeys()
                                                : i == 1 ? SettingsFileKeys()
                                                         : TLabel_Cad::LayoutKeys();
          if (std::find(keys.begin(), keys.end(), key) == keys.end()) return l;
          std::string value = l.substr(eq + width);
          while (value.rfind("\u3000", 0) == 0) value.erase(0, 3);
          l = key + "=" + value;
          for (bool cut = true; cut;) {
            cut = false;
            for (std::string_view blank : {" ", "\t", "\u3000"})
              if (l.size() > eq + blank.size() && l.compare(l.size() - blank.size(), blank.size(), blank) == 0)
                l.resize(l.size() - blank.size()), cut = true;
          }
          return l;
        };
        auto present = [&](const std::string& l) {
          return std::find(after[i].begin(), after[i].end(), l) != after[i].end() ||
                 std::find(after[i].begin(), after[i].end(), programForm(l)) != after[i].end();
        };
        const auto glue = parts.find(line);
        // A part glued on in its turn (three settings printf'd one after
        // another) is kept where its own parts are.
        std::function<bool(const std::string&)> kept = [&](const std::string& part) {
          if (present(part) || Named(seen.said, part) ||
              std::any_of(settings[i].begin(), settings[i].end(),
                          [&](const Line& s) { return s.text == part && !s.key.empty(); }))
            return true;
          const auto inner = parts.find(part);
          return inner != parts.end() && kept(inner->second.first) && kept(inner->second.second);
        };
        if (glue != parts.end() && kept(glue->second.first) && kept(glue->second.second)) continue;
        // A glued line that is not the program's, nor any of its parts, is
        // owed its bytes alone: standing whole in the file with a line end
        // after them (a file the exit leaves as it is keeps them so), it is
        // kept, however its text reads.
        std::function<bool(const std::string&)> plantsAlone = [&](const std::string& part) {
          if (Owned(i, part)) return false;
          const auto inner = parts.find(part);
          return inner == parts.end() || (plantsAlone(inner->second.first) && plantsAlone(inner->second.second));
        };
        if (glue != parts.end() && plantsAlone(line)) {
          const auto at = std::find(lines[i].begin(), lines[i].end(), line) - lines[i].begin();
          const int family = lineFamily[i][at];
          const std::string end = family == 3 ? std::string("\r\0\n\0", 4) : family == 4 ? std::string("\0\r\0\n", 4) : "\r\n";
          if (first[i].find(lineBytes[i][at] + end) != std::string::npos) continue;
        }
        if (!present(line) && !Named(seen.said, line))
          if (auto m = New(std::string(kFileNames[i]) + ": the line “" + line + "” does not read back and was not named; read:\n    " +
                 [&] {
                   std::string all;
                   for (const auto& l : after[i]) all += l + " | ";
                   return all;
                 }() + "\n  said:" + said)) return m;
      }
      // The last setting of each key is in force, or named; a setting of the
      // program in another form is named.
      std::map<std::string, const Line*> last;
      for (const Line& s : settings[i])
        if (!s.key.empty()) last[s.key] = &s;
      for (const Line& s : settings[i]) {
        if (s.mustName && !Named(seen.said, s.text))
          if (auto m = New(std::string(kFileNames[i]) + ": the line “" + s.text + "” is not read and not named;\n  said:" + said)) return m;
      }
      for (const auto& [key, s] : last) {
        if (i == 1 && directionInForce && IsCutPriority(key)) continue;
        // Other keys as the file holds them after the exit (the exit writes
        // Vetrix.ini's values in force; Lable.ini is read as the label
        // dialog reads it).
        auto held = [&, key = key] {
          const TIniFile read = i == 2 ? TIniFile(Path(File::Label), TLabel_Cad::LayoutKeys(), TLabel_Cad::LayoutValueReads)
                                       : TIniFile(Path(static_cast<File>(i)), KeysOf(i));
          return read.ReadString(TIniFile::kProgramSection, key, "(none)");
        };
        const std::string got = key == "直线切割速度" ? FloatText(seen.speed)
                                : key == "机器码目录"  ? seen.folder
                                : key == "优化时间限制" ? seen.timeLimit
                                : key == "标签宽度"    ? seen.labelWidth
                                                        : held();
        if (got != s->value && !Named(seen.said, s->text))
          if (auto m = New(std::string(kFileNames[i]) + ": “" + s->text + "” was written, " + got +
                 " is in force, and the line was not named;\n  said:" + said)) return m;
      }
    }
    // language.ini: the table as its lines say, every text of it.
    TLanguageTable meant;
    meant.LoadLines(lines[3]);
    // A text the start named by its line is not looked at.
    auto lineNamed = [&](int id) {
      for (size_t k = lines[3].size(); k > 0; --k)
        if (lines[3][k - 1].rfind("*" + std::to_string(id) + "*", 0) == 0)
          return Named(seen.said, "language.ini 第" + std::to_string(k) + "行");
      return false;
    };
    const bool replaced = std::any_of(lines[3].begin(), lines[3].end(),
                                      [](const std::string& l) { return l.find("\xEF\xBF\xBD") != std::string::npos; });
    if (replaced) proven.clear();
    const bool misreadNamed = std::any_of(seen.said.begin(), seen.said.end(), [](const std::string& m) {
      return m.find("language.ini 被一个按另一种编码打开它的编辑器保存过") != std::string::npos;
    });
    // A unit's sign where people put it (620°C, 380 µm) is text as written,
    // not an editor's misreading: judged by the line as written, which the
    // program's own reading of it above cannot tell.
    if (spoiled[3].empty() && !replaced && misreadNamed)
      for (const std::string& l : lines[3]) {
        const std::vector<std::string> fields = SplitStars(l);
        if (fields.size() < 6 || fields[2] != "Sim.Text") continue;
        const int id = std::atoi(fields[1].c_str());
        const auto last = std::find_if(lines[3].rbegin(), lines[3].rend(),
                                       [&](const std::string& o) { return o.rfind("*" + fields[1] + "*", 0) == 0; });
        if (&*last != &l) continue;  // a later line gives this text
        for (int column = 0; column < 3; ++column) {
          const std::string& want = fields[3 + static_cast<size_t>(column)];
          const std::string got = App().Language.Lookup(column, id);
          if (HoldsSign(want) && got != want && !lineNamed(id))
            if (auto m = New("language.ini: text " + std::to_string(id) + " column " + std::to_string(column) + " “" +
                   want + "” was taken for a misreading, it reads “" + got + "”;\n  said:" + said)) return m;
        }
      }
    for (int id = 0; id < meant.Count() || id < App().Language.Count(); ++id)
      for (int column = 0; column < 3; ++column) {
        const std::string want = meant.Lookup(column, id), got = App().Language.Lookup(column, id);
        if (want != got && proven.count(id))
          if (auto m = New("language.ini: text " + std::to_string(id) + " column " + std::to_string(column) + " reads “" + got +
                 "”, its line says “" + want + "” under the file's UTF-8 mark;\n  said:" + said)) return m;
        if (want != got && !Named(seen.said, want) && !lineNamed(id))
          if (auto m = New("language.ini: text " + std::to_string(id) + " column " + std::to_string(column) + " reads “" + got +
                 "”, its line says “" + want + "”;\n  said:" + said)) return m;
      }
    proven.clear();
    // What the exit wrote reads back whole: no line of U+FFFD stands in it
    // that no writer wrote (bytes of a byte-order mark written back as a
    // line of their own). A file the program said it leaves as it is holds
    // only what its writers wrote: a mark there is theirs.
    auto leftAsItIs = [&](int i) {
      return std::any_of(seen.said.begin(), seen.said.end(), [&](const std::string& m) {
        return (m.find(kFileNames[i]) != std::string::npos || m.find(names[i]) != std::string::npos) &&
               (m.find("退出时不改写这个文件") != std::string::npos ||
                m.find("退出时不会改写这个文件") != std::string::npos ||
                m.find("退出时没有改写这个文件") != std::string::npos);
      });
    };
    for (int i : {0, 1})
      for (const std::string& line : leftAsItIs(i) ? std::vector<std::string>{} : written[i].lines)
        if (OnlyReplacementCharacters(line) &&
            std::none_of(lines[i].begin(), lines[i].end(),
                         [&](const std::string& l) { return l.find(line) != std::string::npos; }))
          if (auto m = New(std::string(kFileNames[i]) + ": the exit wrote the line “" + line + "”, which no writer wrote;\n  said:" +
                 said)) return m;
    if (auto m = JudgeHandOptions(seen, said)) return m;
    if (auto m = JudgeNames()) return m;
    // The program's rewrite is what the files now hold.
    for (int i : {0, 1}) {
      if (first[i] != before[i]) cutOpen[i] = false;
      TakeFile(i, written[i]);
      for (Line& s : settings[i]) s.key.clear(), s.mustName = false;
    }
    return std::nullopt;
  }

  // An option switched on by hand beside its twin is in force, or, where
  // the technician switched on several of one choice, the start names them;
  // the exit writes none of them back.
  // By group, the options switched on by hand whose line stands as set.
  std::map<int, std::vector<std::string>> Standing() const {
    std::map<int, std::vector<std::string>> standing;
    for (const std::string& key : byHand) {
      const auto keyed = [&](const std::string& l) { return SetsKey(l, key); };
      auto& group = standing[HandOptionOf(key)->group];
      if (std::count_if(lines[1].begin(), lines[1].end(), keyed) == 1 &&
          std::find(lines[1].begin(), lines[1].end(), key + "=1") != lines[1].end() &&
          std::find(group.begin(), group.end(), key) == group.end())
        group.push_back(key);
    }
    return standing;
  }

  // The cut direction switched on by hand that is in force ("": none).
  std::string DirectionInForce() const {
    const auto standing = Standing();
    const auto group = standing.find(kCutDirections[0].group);
    return group != standing.end() && group->second.size() == 1 ? group->second.front() : "";
  }

  // Whether a line of Vetrix.ini is one of the cut priorities, which a cut
  // direction in force sets.
  static bool CutPriorityLine(const std::string& line) {
    const size_t eq = KeyEnd(line);
    return eq != std::string::npos && IsCutPriority(TrimBlanks(SeenKey(line.substr(0, eq))));
  }

  std::optional<std::string> JudgeHandOptions(const Seen& seen, const std::string& said) const {
    const std::map<int, std::vector<std::string>> standing = Standing();
    const TIniFile after(Path(File::Vetrix), KeysOf(1));
    // A cut direction in force takes the cut priority it allows; a priority
    // switched on by hand that it does not allow is named with the one it
    // takes, and the priorities' lines stay as the technician left them.
    const std::string direction = DirectionInForce();
    const auto priorities = standing.find(HandOptionOf(kCutPriorities[0])->group);
    const bool priorityByHand = priorities != standing.end() && !priorities->second.empty();
    if (!direction.empty() && priorityByHand)
      for (const std::string& key : priorities->second)
        if (key != PriorityOf(direction) && (!Named(seen.said, "“" + key + "=1”") ||
                                             !Named(seen.said, "只能用“" + PriorityOf(direction) + "”，用的是它")))
          if (auto m = New("Vetrix.ini: “" + key + "=1” switched on by hand beside “" + direction +
                           "=1”, which does not allow it, is not named;\n  said:" + said))
            return m;
    if (!direction.empty() && !priorityByHand)
      for (const char* key : kCutPriorities) {
        const std::string want = key == PriorityOf(direction) ? "1" : "0";
        const std::string got = after.ReadString(TIniFile::kProgramSection, key, "(none)");
        if (got != want)
          if (auto m = New("Vetrix.ini: with “" + direction + "=1” in force the exit wrote “" + key + "=" + got + "”;\n  said:" + said))
            return m;
      }
    for (const auto& [group, keys] : standing) {
      for (const std::string& key : keys)
        if (after.ReadString(TIniFile::kProgramSection, key, "(none)") != "1")
          if (auto m = New("Vetrix.ini: the exit wrote “" + key + "=" + after.ReadString(TIniFile::kProgramSection, key, "(none)") +
                           "” over the option switched on by hand;\n  said:" + said))
            return m;
      const bool notAllowed = priorityByHand && !direction.empty() && group == priorities->first &&
                              keys.size() == 1 && keys.front() != PriorityOf(direction);
      if (keys.size() == 1 && !seen.handOptions.at(keys.front()) && !notAllowed)
        if (auto m = New("Vetrix.ini: “" + keys.front() + "=1” switched on by hand beside its twin is not in force;\n  said:" + said))
          return m;
      if (keys.size() > 1)
        for (const std::string& key : keys)
          if (!Named(seen.said, "“" + key + "=1”") || !Named(seen.said, "是同一个选项的几个选择"))
            if (auto m = New("Vetrix.ini: options of one choice switched on by hand are not named at the start (“" + key +
                             "=1”);\n  said:" + said))
              return m;
    }
    return std::nullopt;
  }

  // Each file stands under the one name the folder gives it: the exit
  // writes no file of the program's name beside one named in another case.
  std::optional<std::string> JudgeNames() const {
    const auto lower = [](std::string n) {
      for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return n;
    };
    for (int i = 0; i < 4; ++i) {
      std::string found;
      for (const auto& e : std::filesystem::directory_iterator(f.Home()))
        if (lower(e.path().filename().string()) == lower(kFileNames[i])) found += (found.empty() ? "" : ", ") + e.path().filename().string();
      if (found != names[i])
        if (auto m = New(std::string(kFileNames[i]) + ": the folder holds " + (found.empty() ? "none" : found) + " where it held " +
                         names[i] + " alone"))
          return m;
    }
    return std::nullopt;
  }

  // The encodings the editors saved the spoilt lines of the program that
  // stand in a file in (empty: none stands): a save in a code page loses
  // other bytes than one in UTF-8, so each is a fault of its own.
  std::string SpoiltSavedIn(int i) const {
    std::set<std::string> in;
    for (const std::string& l : lines[i])
      if (const auto at = spoiled[i].find(l); at != spoiled[i].end()) in.insert(at->second);
    std::string all;
    for (const std::string& e : in) all += (all.empty() ? "" : ", ") + e;
    return all;
  }

  // What broke, unless the run has reported a failure of its kind already:
  // then the day plays on.
  static std::optional<std::string> New(const std::string& message) {
    if (std::find(PassedOver().begin(), PassedOver().end(), Kind(message)) != PassedOver().end()) return std::nullopt;
    return message;
  }

  static std::string FloatText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
  }
};

std::optional<sim::Failure> Play(const std::vector<Action>& seq, bool verbose) {
  World world;
  if (!world.Prepare()) return sim::Failure{-1, "the working folder could not be made"};
  for (size_t i = 0; i < seq.size(); ++i) {
    if (verbose) std::printf("  %zu. %s\n", i + 1, Describe(seq[i]).c_str());
    if (!seq[i].renamedTo.empty()) world.Rename(seq[i]);
    if (seq[i].recordEdit)
      if (auto broke = world.records.Play(*seq[i].recordEdit))
        if (auto m = World::New(*broke)) return sim::Failure{static_cast<int>(i), *m};
    if (seq[i].whileRunning) {
      if (auto broke = world.WriteWhileRunning(seq[i])) return sim::Failure{static_cast<int>(i), *broke};
      continue;
    }
    if (seq[i].writer != Writer::Exit) {
      world.Write(seq[i]);
      if (!StartsAfter(seq[i].writer)) continue;
    }
    if (auto broke = world.Exit()) return sim::Failure{static_cast<int>(i), *broke};
  }
  // Every day ends with the program's start and exit.
  if (auto broke = world.Exit()) return sim::Failure{static_cast<int>(seq.size()) - 1, *broke};
  return std::nullopt;
}

// The cases plants met, each through the start and 退出 twice: the values in
// force, what the start says, each line's text after the exit, and the same
// bytes from the second exit.
TEST(SettingsFiles, EveryWritersLinesReadAsWrittenThroughTwoStartsAndExits) {
  auto gb = [](const std::vector<std::string>& lines) { return TextLinesBytes(lines); };
  auto le = [](std::string_view text) { return Utf16(text, false); };
  auto big5 = [](std::string_view text) { return CodePage(text, "CP950"); };
  const std::string hash = kDefaultAccessCodeHash;
  std::string ownEnd = gb({"[程序参数]", "机器码目录=D:\\机器", "参数密码=" + hash});
  ownEnd.resize(ownEnd.size() - 2);  // saved by an editor without its last line end
  // language.ini of the installation saved whole by a Traditional Chinese Windows.
  const std::string installed = *ReadFileBytes(std::filesystem::path(VETRIX_TEST_DATA_DIR) / "../../data/language.ini");
  const std::string traditional = big5(Gb18030ToUtf8(installed));
  TLanguageTable meant;
  meant.LoadLines(SplitLines(FromCodePage(traditional, "CP950")));
  std::vector<int> ids;
  for (int id = 0; id < meant.Count(); ++id)
    if (meant.Find(1, id)) ids.push_back(id);
  const std::string speed = "Machine.ini: ";
  struct Case {
    const char* name;
    const char* file;
    std::string bytes;
    std::function<void(const Seen&)> look;
    std::vector<std::string> said;     // at the first start
    std::vector<std::string> written;  // lines of the first exit (the file itself for language.ini)
    bool saidOnce = false;             // what was said is mended by the first exit
  };
  auto speedIs = [](double v) { return [v](const Seen& s) { EXPECT_EQ(s.speed, v); }; };
  const Case cases[] = {
      {"Latin letters in a file of UTF-8", "Machine.ini",
       JoinLinesCrlf({"[程序参数]", "; Vorschub für Floatglas", "; Fläche in m²", "Bearbeiter=Jürgen Müller",
                      "; Größe prüfen", "直线切割速度=12000"}),
       speedIs(12000), {},
       {"[程序参数]", "; Vorschub für Floatglas", "; Fläche in m²", "Bearbeiter=Jürgen Müller", "; Größe prüfen",
        "直线切割速度=12000"}},
      {"Latin letters after a UTF-8 byte-order mark", "Vetrix.ini",
       "\xEF\xBB\xBF" + JoinLinesCrlf({"[程序参数]", "; Größe prüfen", "; señal ø 6 mm", "优化时间限制=25"}),
       [](const Seen& s) { EXPECT_EQ(s.timeLimit, "25"); }, {},
       {"[程序参数]", "; Größe prüfen", "; señal ø 6 mm", "优化时间限制=25"}},
      {"a PowerShell 5.1 line appended to a short file of the program", "Machine.ini",
       gb({"[程序参数]", "机器码目录=D:\\机器"}) + le("直线切割速度=12000\r\n"),
       [](const Seen& s) {
         EXPECT_EQ(s.speed, 12000);
         EXPECT_EQ(s.folder, "D:\\机器");
       },
       {}, {"[程序参数]", "机器码目录=D:\\机器", "直线切割速度=12000"}},
      {"a PowerShell 5.1 comment appended to a longer file", "Machine.ini",
       gb({"[程序参数]", "; 叶石 片", "机器码目录=D:\\机器", "直线切割压力=0.9", "备注=夜班", "直线切割速度=12000"}) +
           le("; Vorschub für Floatglas\r\n"),
       speedIs(12000), {},
       {"[程序参数]", "; 叶石 片", "机器码目录=D:\\机器", "直线切割压力=0.9", "备注=夜班", "直线切割速度=12000",
        "; Vorschub für Floatglas"}},
      {"Notepad's Unicode without its last line end, then cmd echo >>", "Machine.ini",
       "\xFF\xFE" + le("[程序参数]\r\n直线切割压力=0.9") + Utf8ToGbk("直线切割速度=12000\r\n"),
       [](const Seen& s) {
         EXPECT_EQ(s.pressure, 0.9);
         EXPECT_EQ(s.speed, 12000);
       },
       {}, {"[程序参数]", "直线切割压力=0.9", "直线切割速度=12000"}},
      {"cmd echo >> onto the code line saved without its line end", "Machine.ini",
       ownEnd + Utf8ToGbk("直线切割速度=12000\r\n"),
       [&](const Seen& s) {
         EXPECT_EQ(s.hash, hash);
         EXPECT_EQ(s.speed, 12000);
       },
       {}, {"[程序参数]", "机器码目录=D:\\机器", "参数密码=" + hash, "直线切割速度=12000"}},
      {"Notepad's UTF-8 without its last line end, then cmd echo >>", "Machine.ini",
       "[程序参数]\r\n直线切割压力=0.9" + Utf8ToGbk("直线切割速度=12000\r\n"),
       [](const Seen& s) {
         EXPECT_EQ(s.pressure, 0.9);
         EXPECT_EQ(s.speed, 12000);
       },
       {}, {"[程序参数]", "直线切割压力=0.9", "直线切割速度=12000"}},
      {"a short UTF-8 comment echoed onto the program's file", "Machine.ini",
       gb({"[程序参数]", "直线切割速度=12000"}) + "; 系沾\n; 宽度\n", speedIs(12000), {},
       {"[程序参数]", "直线切割速度=12000", "; 系沾", "; 宽度"}},
      {"short UTF-8 comments whose GB18030 reading holds Traditional or rarer hanzi", "Machine.ini",
       gb({"[程序参数]", "直线切割速度=12000"}) + "; 模价\n; 便龄\n; 偷败\n; 沸梳\n; 境磴\n", speedIs(12000), {},
       {"[程序参数]", "直线切割速度=12000", "; 模价", "; 便龄", "; 偷败", "; 沸梳", "; 境磴"}},
      {"a cmd comment whose GBK bytes are valid UTF-8, echoed onto Notepad's UTF-8 file", "Machine.ini",
       JoinLinesCrlf({"[程序参数]", "直线切割速度=12000"}) + Utf8ToGbk("; 谢悉\r\n; 泻希\r\n"), speedIs(12000), {},
       {"[程序参数]", "直线切割速度=12000", "; 谢悉", "; 泻希"}},
      {"emoji, Russian and Korean in a file of UTF-8", "Machine.ini",
       JoinLinesCrlf({"[程序参数]", "; 速度 🚀", "; ❤️ 夜班", "; Скорость резки", "; 속도", "直线切割速度=12000"}),
       speedIs(12000), {},
       {"[程序参数]", "; 速度 🚀", "; ❤️ 夜班", "; Скорость резки", "; 속도", "直线切割速度=12000"}},
      {"emoji after a UTF-8 byte-order mark", "Vetrix.ini",
       "\xEF\xBB\xBF" + JoinLinesCrlf({"[程序参数]", "; 😀", "; 注意⚠️", "优化时间限制=25"}),
       [](const Seen& s) { EXPECT_EQ(s.timeLimit, "25"); }, {},
       {"[程序参数]", "; 😀", "; 注意⚠️", "优化时间限制=25"}},
      {"a Notepad Unicode file with units and an emoji of a joiner", "Machine.ini",
       "\xFF\xFE" + le("[程序参数]\r\n; 面积 ㎡ ㎜\r\n; 切割👨\u200d🔧\r\n直线切割速度=12000\r\n"), speedIs(12000), {},
       {"[程序参数]", "; 面积 ㎡ ㎜", "; 切割👨\u200d🔧", "直线切割速度=12000"}},
      {"units in the program's own encoding", "Machine.ini", gb({"[程序参数]", "; ㎡ ㎜", "直线切割速度=12000"}),
       speedIs(12000), {}, {"[程序参数]", "; ㎡ ㎜", "直线切割速度=12000"}},
      {"a Latin comment saved without its line end, then PowerShell 5.1 >>", "Lable.ini",
       gb({"[程序参数]", "纸宽=215"}) + "# Eingestellt von Jürgen" + le("操作員=陳大文\r\n"),
       [](const Seen& s) { EXPECT_EQ(s.labelWidth, "30"); }, {},
       {"[程序参数]", "纸宽=215", "# Eingestellt von Jürgen", "操作員=陳大文"}},
      {"a Latin comment saved without its line end, then a PowerShell 5.1 key", "Machine.ini",
       gb({"[程序参数]", "直线切割速度=12000"}) + "; Fläche in m²" + le("班組=早班\r\n"), speedIs(12000), {},
       {"[程序参数]", "直线切割速度=12000", "; Fläche in m²", "班組=早班"}},
      {"a comment ending in µm saved without its line end, then a PowerShell 5.1 line", "Vetrix.ini",
       JoinLinesCrlf({"[程序参数]", "优化时间限制=25"}) + "; 3×4 µm" + le("旧的键=甲 片\r\n"),
       [](const Seen& s) { EXPECT_EQ(s.timeLimit, "25"); }, {},
       {"[程序参数]", "优化时间限制=25", "; 3×4 µm", "旧的键=甲 片"}},
      {"a key under a section header an editor spoilt", "Lable.ini", gb({"[程序??]", "标签宽度=40"}),
       [](const Seen& s) { EXPECT_EQ(s.labelWidth, "30"); },
       {"Lable.ini: Lable.ini 被一个按另一种编码打开它的编辑器保存过：第1行的设置名已不是程序写的文字（第1行的“[程序??]”原是“[程序参数]”），"
        "读不出是哪个设置。这些行的设置都没有生效，程序用的是默认值；退出时不改写这个文件，这些行原样保留。"
        "请把这些行改回程序的写法，或删除这个文件，由程序退出时重新写出\n"
        "Lable.ini 第2行“标签宽度=40”没有读入：它在“[程序??]”段里，程序的设置在“[程序参数]”段"},
       {"[程序??]", "标签宽度=40"}},
      {"a Traditional key echoed by cmd onto Notepad's big-endian Unicode without its last line end", "Vetrix.ini",
       "\xFE\xFF" + Utf16("[程序参数]\r\n优化时间限制=25\r\n; 參數由廠家調試", true) + Utf8ToGbk("優化時間限制=21\r\n"),
       [](const Seen& s) { EXPECT_EQ(s.timeLimit, "25"); },
       {"Vetrix.ini: Vetrix.ini 第4行“優化時間限制=21”不是设置，没有读入：程序的设置写作“优化时间限制”"},
       {"[程序参数]", "优化时间限制=25", "; 參數由廠家調試", "優化時間限制=21"}},
      {"a Big5 comment echoed onto Notepad's Unicode file without its last line end", "Lable.ini",
       "\xFF\xFE" + le("[程序参数]\r\n纸宽=210\r\n標籤寬度=44") + big5("; 系沾\r\n"),
       [](const Seen& s) { EXPECT_EQ(s.labelWidth, "30"); },
       {"Lable.ini: Lable.ini 第3行“標籤寬度=44”不是设置，没有读入：程序的设置写作“标签宽度”"},
       {"[程序参数]", "纸宽=210", "標籤寬度=44", "; 系沾"}},
      {"a PowerShell 5.1 line whose first character reads as ASCII letters, after a number without its line end",
       "Machine.ini", std::string("\xEF\xBB\xBF[程序参数]\r\n直线切割速度=44969") + le("公式=a=b+c\r\n"), speedIs(44969), {},
       {"[程序参数]", "直线切割速度=44969", "公式=a=b+c"}},
      {"the section and a key of a Big5 Windows", "Machine.ini", big5("[程序參數]\r\n直線切割速度=12000\r\n"),
       speedIs(100000),
       {speed + "Machine.ini 第1行“[程序參數]”不是设置，没有读入：程序的设置写作“程序参数”\n"
                "Machine.ini 第2行“直線切割速度=12000”不是设置，没有读入：程序的设置写作“直线切割速度”"},
       {"[程序參數]", "直線切割速度=12000"}},
      {"a Big5 key appended to Lable.ini", "Lable.ini", gb({"[程序参数]", "纸宽=215"}) + big5("標籤寬度=40\r\n"),
       [](const Seen& s) { EXPECT_EQ(s.labelWidth, "30"); },
       {"Lable.ini: Lable.ini 第3行“標籤寬度=40”不是设置，没有读入：程序的设置写作“标签宽度”"},
       {"[程序参数]", "纸宽=215", "標籤寬度=40"}},
      {"language.ini saved whole in Big5", "language.ini", traditional,
       [&](const Seen& s) {
         size_t wrong = 0;
         for (int id : ids)
           if (s.texts.at(id) != meant.Lookup(0, id) + "*" + meant.Lookup(1, id) + "*" + meant.Lookup(2, id)) ++wrong;
         EXPECT_EQ(wrong, 0u) << "of " << ids.size();
         EXPECT_GT(ids.size(), 800u);
       },
       {}, {}},
      {"a key given again with a value that is no number", "Machine.ini",
       gb({"[程序参数]", "直线切割速度=15000", "直线切割速度=12000mm/min"}), speedIs(15000),
       {speed + "Machine.ini 第3行“直线切割速度=12000mm/min”没有读入：这个值不能用，第2行的“15000”仍然有效"},
       {"[程序参数]", "直线切割速度=15000", "直线切割速度=12000mm/min"}},
      {"a key of Vetrix.ini given again with a value that is no number", "Vetrix.ini",
       gb({"[程序参数]", "优化时间限制=25", "优化时间限制=25秒"}),
       [](const Seen& s) { EXPECT_EQ(s.timeLimit, "25"); },
       {"Vetrix.ini: Vetrix.ini 第3行“优化时间限制=25秒”没有读入：这个值不能用，第2行的“25”仍然有效"},
       {"[程序参数]", "优化时间限制=25", "优化时间限制=25秒"}},
      {"a key of Lable.ini given again with a value that is no number", "Lable.ini",
       gb({"[程序参数]", "标签宽度=40", "标签宽度=40mm"}), [](const Seen& s) { EXPECT_EQ(s.labelWidth, "40"); },
       {"Lable.ini: Lable.ini 第3行“标签宽度=40mm”没有读入：这个值不能用，第2行的“40”仍然有效"},
       {"[程序参数]", "标签宽度=40", "标签宽度=40mm"}},
      {"lines the program does not own", "Machine.ini",
       gb({"[程序参数]", "# 速度 = 每分钟毫米", "备注 ＝ 夜班", "班次=夜班　", "直线切割速度=12000"}), speedIs(12000), {},
       {"[程序参数]", "# 速度 = 每分钟毫米", "备注 ＝ 夜班", "班次=夜班　", "直线切割速度=12000"}},
      {"a Linux line holding a key and = appended to a CR LF file", "Machine.ini",
       gb({"[程序参数]", "直线切割速度=12000"}) + "机器码目录=/mnt/直线切割速度=1/\n",
       [](const Seen& s) {
         EXPECT_EQ(s.speed, 12000);
         EXPECT_EQ(s.folder, "/mnt/直线切割速度=1/");
       },
       {}, {"[程序参数]", "直线切割速度=12000", "机器码目录=/mnt/直线切割速度=1/"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    const auto file = f.Home() / c.file;
    ASSERT_TRUE(WriteFileAtomic(file, c.bytes));
    const Seen first = StartLookAndExit(f, ids);
    EXPECT_EQ(first.said, c.said);
    c.look(first);
    const std::string written = *ReadFileBytes(file);
    if (std::string(c.file) != "language.ini") {
      // Lable.ini is written by the label dialog: its lines as that writes them.
      const bool label = std::string(c.file) == "Lable.ini";
      const std::vector<std::string> lines =
          label ? SplitLines(TIniFile(file, TLabel_Cad::LayoutKeys(), TLabel_Cad::LayoutValueReads).ToText())
                : World::ReadWritten(std::string(c.file) == "Machine.ini" ? 0 : 1, written).lines;
      auto at = lines.begin();
      for (const std::string& line : c.written) {
        at = std::find(at, lines.end(), line);
        EXPECT_NE(at, lines.end()) << "no line " << line << " in\n" << Gb18030ToUtf8(written);
        if (at == lines.end()) break;
      }
    } else {
      EXPECT_EQ(written, c.bytes);
    }
    const Seen second = StartLookAndExit(f, ids);
    EXPECT_EQ(second.said, c.saidOnce ? std::vector<std::string>{} : c.said);
    c.look(second);
    EXPECT_EQ(*ReadFileBytes(file), written);
  }
}

// An editor that read the bytes as UTF-8 and saved them: each part that is
// no UTF-8 became U+FFFD.
std::string SavedByUtf8Editor(std::string_view bytes, bool lf) {
  std::string text = ValidUtf8(bytes);
  if (!lf) return text;
  std::string out;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

// The hanzi of the second level of GB2312 whose GB18030 bytes read as Big5
// make a common hanzi (of GB2312's first level or Big5's): a reader that
// weighs the two readings by how common their hanzi are takes them for Big5.
std::vector<std::string> HanziBig5ReadsAsCommon() {
  std::vector<std::string> out;
  for (int lead = 0xD8; lead <= 0xF7; ++lead)
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      const std::string gb{static_cast<char>(lead), static_cast<char>(trail)};
      std::string hanzi, big5;
      if (!CharsetToUtf8(gb, "GB18030", hanzi) || !CharsetToUtf8(gb, "CP950", big5)) continue;
      const std::string back = Utf8ToGb18030(big5);
      const unsigned b0 = static_cast<unsigned char>(back[0]), b1 = back.size() == 2 ? static_cast<unsigned char>(back[1]) : 0u;
      const bool gbFirst = back.size() == 2 && b0 >= 0xB0 && b0 <= 0xD7 && b1 >= 0xA1;
      const unsigned code = static_cast<unsigned>(lead) << 8 | static_cast<unsigned>(trail);
      if (gbFirst || (code >= 0xA440 && code <= 0xC67E)) out.push_back(hanzi);
    }
  return out;
}

// The files as editors of other encodings leave them, each through the start
// and 退出 twice: the values in force or their lines named, every line the
// program does not own kept with its very bytes, the access code locked or
// the plant's own, and the same bytes from the second exit.
TEST(SettingsFiles, FilesOfOtherEditorsKeepTheirBytesAndWhatCannotBeReadIsNamed) {
  auto gb = [](const std::vector<std::string>& lines) { return TextLinesBytes(lines); };
  const std::string plantHash = AccessCodeHash("7f3a", "246810");
  const std::vector<std::string> machine = {"[程序参数]", "机器码编号=3", "机器码目录=D:\\机器", "直线切割速度=15000",
                                            "直线切割压力=0.7", "参数密码=" + plantHash};
  const std::string machineGb = gb(machine);
  auto replace = [](std::string text, std::string_view from, std::string_view to) {
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const std::string installed = *ReadFileBytes(std::filesystem::path(VETRIX_TEST_DATA_DIR) / "../../data/language.ini");
  const std::string spoiledLanguage = SavedByUtf8Editor(installed, false);
  const std::string big5Language = CodePage(Gb18030ToUtf8(installed), "CP950");
  const std::string spoiled = replace(SavedByUtf8Editor(machineGb, false), "=0.7", "=0.8");
  const std::string spoiledLf = replace(SavedByUtf8Editor(machineGb, true), "=0.7", "=0.8");
  const std::string machineSaid = "Machine.ini: Machine.ini 被一个按 UTF-8 打开的编辑器保存过：第1–6行的汉字已变成“\xEF\xBF\xBD”";
  const std::vector<std::string> rare = HanziBig5ReadsAsCommon();
  std::string rareLines, rareLanguage;
  std::vector<std::string> rareBytes;  // each line of them as it must stay
  for (size_t i = 0; i < rare.size(); ++i) {
    for (const std::string& line : {"; " + rare[i], rare[i] + "=1", "[" + rare[i] + "]"})
      rareLines += line + "\r\n", rareBytes.push_back(Utf8ToGb18030(line + "\r\n"));
    rareLanguage += "*" + std::to_string(9100 + i) + "*Rare*" + rare[i] + "*" + rare[i] + "*" + rare[i] + "*\r\n";
  }
  // A Windows of another country: cmd echo of its code page.
  auto page = [](std::string_view text, const char* cp) { return CodePage(text, cp); };
  const std::string otherPages = page("; Größe prüfen 3×4 µm²\r\n", "CP1252") + page("; Łódź: szkło ±2 mm\r\n", "CP1250") +
                                 page("; Скорость 25°\r\n", "CP1251") + page("; Sıcaklık 25°C\r\n", "CP1254") +
                                 page("; é ± ² µ × ß °\r\n", "CP1252");
  const std::string otherCountries16 = "; Швидкість різання\r\n; Ђорђе\r\n; Tốc độ cắt\r\n; Ταχύτητα\r\n; Preis 12 €\r\n";
  // Each line of UTF-8 text as UTF-16 with its line end.
  auto lines16 = [](const std::string& text, bool bigEndian) {
    std::vector<std::string> out;
    for (const std::string& line : SplitLines(text)) out.push_back(Utf16(line + "\r\n", bigEndian));
    return out;
  };
  struct Case {
    const char* name;
    const char* file;
    std::string bytes;
    std::function<void(const Seen&)> look;
    std::vector<std::string> said;      // texts the start says (at every start)
    std::vector<std::string> keptBytes;  // byte runs the written file holds as they were
    bool unchanged = false;             // the exit leaves the file as it was
  };
  const std::string lockedSaid = "Machine.ini 中机器参数的密码读不出，参数保持锁定";
  auto defaults = [](const Seen& s) {
    EXPECT_EQ(s.speed, 100000);
    EXPECT_EQ(s.hash, kLockedAccessCodeHash);
    EXPECT_EQ(s.folder, "");
  };
  std::vector<Case> cases = {
      {"Machine.ini saved by a UTF-8 editor, CR LF", "Machine.ini", spoiled, defaults, {machineSaid}, {}, true},
      {"Machine.ini saved by a UTF-8 editor, LF", "Machine.ini", spoiledLf, defaults, {machineSaid}, {}, true},
      {"Vetrix.ini saved by a UTF-8 editor, CR LF", "Vetrix.ini",
       SavedByUtf8Editor(gb({"[程序参数]", "优化时间限制=25", "标签模板=5", "标签文件名=客户标签.lab"}), false),
       [](const Seen& s) { EXPECT_EQ(s.timeLimit, "10"); },
       {"Vetrix.ini: Vetrix.ini 被一个按 UTF-8 打开的编辑器保存过：第1–4行"}, {}, true},
      {"Vetrix.ini saved by a UTF-8 editor, LF", "Vetrix.ini",
       SavedByUtf8Editor(gb({"[程序参数]", "优化时间限制=25", "标签模板=5", "标签文件名=客户标签.lab"}), true),
       [](const Seen& s) { EXPECT_EQ(s.timeLimit, "10"); },
       {"Vetrix.ini: Vetrix.ini 被一个按 UTF-8 打开的编辑器保存过：第1–4行"}, {}, true},
      {"Lable.ini saved by a UTF-8 editor, CR LF", "Lable.ini",
       SavedByUtf8Editor(gb({"[程序参数]", "标签宽度=45", "纸宽=215"}), false),
       [](const Seen& s) { EXPECT_EQ(s.labelWidth, "30"); },
       {"Lable.ini: Lable.ini 被一个按 UTF-8 打开的编辑器保存过：第1–3行"}, {}, true},
      {"Lable.ini saved by a UTF-8 editor, LF", "Lable.ini",
       SavedByUtf8Editor(gb({"[程序参数]", "标签宽度=45", "纸宽=215"}), true),
       [](const Seen& s) { EXPECT_EQ(s.labelWidth, "30"); },
       {"Lable.ini: Lable.ini 被一个按 UTF-8 打开的编辑器保存过：第1–3行"}, {}, true},
      // Notepad showed a character a cut broke as U+FFFD and saved the file as
      // Unicode: the replacement character is one of its UTF-16 units.
      {"Lable.ini holding a replacement character saved as Unicode big endian", "Lable.ini",
       "\xFE\xFF" + Utf16("[程序参数]\r\n纸宽=215\r\n\xEF\xBF\xBD\r\n标签宽度=54", true),
       [](const Seen& s) { EXPECT_EQ(s.labelWidth, "54"); },
       {"Lable.ini: Lable.ini 被一个按 UTF-8 打开的编辑器保存过：第3行"}, {}, true},
      {"language.ini saved by a UTF-8 editor, CR LF", "language.ini", spoiledLanguage,
       [](const Seen& s) {
         // The English texts stand; the Chinese ones are the built-in texts.
         const std::string english = s.texts.at(1);
         EXPECT_EQ(english.substr(0, 2), "**") << english;
         EXPECT_GT(english.size(), 2u);
       },
       {"language.ini: language.ini 被一个按 UTF-8 打开的编辑器保存过"}, {}, true},
      {"language.ini saved by a UTF-8 editor, LF", "language.ini", SavedByUtf8Editor(installed, true),
       [](const Seen& s) {
         // The English texts stand; the Chinese ones are the built-in texts.
         const std::string english = s.texts.at(1);
         EXPECT_EQ(english.substr(0, 2), "**") << english;
         EXPECT_GT(english.size(), 2u);
       },
       {"language.ini: language.ini 被一个按 UTF-8 打开的编辑器保存过"}, {}, true},
      // A GB18030 language.ini whose one line (睢祎, EE A1 B5 74) the UTF-8
      // editor kept as it was: UTF-8 reads it as a private-use character, no
      // text, and Big5 nearer (謘睏); it is the file's own GB18030. So is 婕祎
      // (E6 BC B5 74), which reads 漵t in UTF-8 and 瞍睏 in Big5: the lines
      // the editor kept (片 is no Big5) show GB18030 alone.
      {"names of rarer hanzi a UTF-8 editor kept in a GB18030 language.ini", "language.ini",
       SavedByUtf8Editor(installed + Utf8ToGb18030("*9001*Sim*睢祎*睢祎*Sui Yi*\r\n*9002*Sim*婕祎*婕祎*Jie Yi*\r\n"), false),
       [](const Seen& s) {
         EXPECT_EQ(s.texts.at(9001), "睢祎*睢祎*Sui Yi");
         EXPECT_EQ(s.texts.at(9002), "婕祎*婕祎*Jie Yi");
       },
       {"language.ini: language.ini 被一个按 UTF-8 打开的编辑器保存过"}, {}, true},
      // Names the UTF-8 editor kept whose GB18030 bytes are UTF-8 text too
      // (氩珺 is EB B2 AC 42, 벬B; 浠玥 is E4 BB AB 68, 仫h), beside a line
      // typed in that editor: which the kept ones are cannot be told, so they
      // are named, and the typed one reads as typed.
      {"names of rarer hanzi a UTF-8 editor kept whose bytes are UTF-8 text too", "language.ini",
       SavedByUtf8Editor(installed + Utf8ToGb18030("*9001*Sim*氩珺*氩珺*Ya Jun*\r\n*9002*Sim*浠玥*浠玥*Xi Yue*\r\n"), false) +
           "*9003*Sim*标签*標籤*Fläche m²*\r\n",
       [](const Seen& s) {
         EXPECT_EQ(s.texts.at(9001), "**Ya Jun");
         EXPECT_EQ(s.texts.at(9002), "**Xi Yue");
         EXPECT_EQ(s.texts.at(9003), "标签*標籤*Fläche m²");
       },
       {"language.ini: language.ini 被一个按 UTF-8 打开的编辑器保存过", "language.ini 第818行的文字“벬B”读不准",
        "language.ini 第819行的文字“仫h”读不准"},
       {}, true},
      // The UTF-8 editor's save, then Notepad's save as UTF-8 (the lines the
      // editor kept in their UTF-8 now) with a name of rarer hanzi, then a
      // GBK line echoed: the echoed line is no sign of the file's encoding,
      // so the name is named as a kept one would be (钰氩, not 閽版癌 without
      // a word), and the echoed line reads as written.
      {"a name of rarer hanzi after a UTF-8 editor's and Notepad's saves, then a GBK line echoed", "language.ini",
       [&] {
         std::string resaved;
         for (const std::string& line : SplitLines(installed))
           resaved += (IsValidUtf8(line) ? Gb18030ToUtf8(line) : ValidUtf8(line)) + "\r\n";
         return resaved;
       }() + "*9001*Sim*钰氩*钰氩*Yu Ya*\r\n" + Utf8ToGbk("*9002*Sim*参数*切割*Jürgen*\r\n"),
       [](const Seen& s) {
         EXPECT_EQ(s.texts.at(9001), "**Yu Ya");
         EXPECT_EQ(s.texts.at(9002), "参数*切割*Jürgen");
       },
       {"language.ini: language.ini 被一个按 UTF-8 打开的编辑器保存过", "language.ini 第818行的文字“钰氩”读不准"}, {}, true},
      // 郫郏 (DB AF DB A3) reads 菛菇 in Big5; the GB18030 lines the editor
      // kept (片 is no Big5) and a Big5 line echoed after its save show both
      // encodings, so the kept name cannot be told and is named.
      {"a name a UTF-8 editor kept that reads in GB18030 and Big5 alike, a Big5 line echoed after", "language.ini",
       SavedByUtf8Editor(installed + Utf8ToGb18030("*9001*Sim*郫郏*郫郏*Pi Jia*\r\n"), false) +
           CodePage("*9002*Sim*切割*寬度*Glass*\r\n", "CP950"),
       [](const Seen& s) {
         EXPECT_EQ(s.texts.at(9001), "**Pi Jia");
         EXPECT_EQ(s.texts.at(9002), "切割*寬度*Glass");
       },
       {"language.ini: language.ini 被一个按 UTF-8 打开的编辑器保存过", "language.ini 第818行的文字“菛菇”读不准"}, {}, true},
      // A language.ini a Traditional Chinese Notepad saved (芮颖 became 芮?,
      // CD BA 3F), then the UTF-8 editor: no kept line shows Big5, and 芮?
      // reads 秃? in GB18030 as well.
      {"a Big5 name a UTF-8 editor kept alone in language.ini", "language.ini",
       SavedByUtf8Editor(big5Language + CodePage("*9001*Sim*芮颖*芮颖*Rui Ying*\r\n", "CP950"), false),
       [](const Seen& s) { EXPECT_EQ(s.texts.at(9001), "**Rui Ying"); },
       {"language.ini: language.ini 被一个按 UTF-8 打开的编辑器保存过", "language.ini 第818行的文字“秃?”读不准"}, {}, true},
      {"lines in the code pages 1250, 1251, 1252 and 1254 echoed onto the program's file", "Machine.ini",
       machineGb + otherPages + Utf8ToGb18030("机器码目录=C:\\Bearbeitung\\M") + "\xFC" + "ller\r\n",
       [&](const Seen& s) {
         EXPECT_EQ(s.folder, "D:\\机器");
         EXPECT_EQ(s.hash, plantHash);
       },
       {"Machine.ini: Machine.ini 第12行“机器码目录=C:\\Bearbeitung\\M黮ler”读不准"},
       {otherPages, Utf8ToGb18030("机器码目录=C:\\Bearbeitung\\M") + "\xFC" + "ller\r\n"}},
      {"an English language text in code page 1252", "language.ini",
       installed + Utf8ToGb18030("*9001*Sim.Text*温度*溫度*temp") + "\xE9" + "rature*\r\n",
       [](const Seen& s) { EXPECT_EQ(s.texts.at(9001), "温度*溫度*"); },
       {"language.ini: language.ini 第"}, {}, true},
      {"the rarer hanzi alone in comments, short keys and sections", "Machine.ini", machineGb + Utf8ToGb18030(rareLines),
       [&](const Seen& s) { EXPECT_EQ(s.hash, plantHash); }, {}, rareBytes},
      {"pinyin comments echoed by cmd", "Vetrix.ini",
       gb({"[程序参数]", "优化时间限制=25"}) + Utf8ToGbk("; Lü改后夹层\r\n; 绿玻 lǜ bō\r\n"),
       [](const Seen& s) { EXPECT_EQ(s.timeLimit, "25"); }, {}, {Utf8ToGbk("; Lü改后夹层\r\n; 绿玻 lǜ bō\r\n")}},
      {"the rarer hanzi and pinyin as language texts", "language.ini",
       installed + Utf8ToGb18030(rareLanguage + "*9001*Sim*郏县*珺*祎*\r\n*9002*Sim*Lü改后夹层*綠*Lü*\r\n"),
       [&](const Seen& s) {
         EXPECT_EQ(s.texts.at(9001), "郏县*珺*祎");
         EXPECT_EQ(s.texts.at(9002), "Lü改后夹层*綠*Lü");
         for (size_t i = 0; i < rare.size(); ++i)
           EXPECT_EQ(s.texts.at(static_cast<int>(9100 + i)), rare[i] + "*" + rare[i] + "*" + rare[i]);
       },
       {}, {}, true},
      // cmd echo of a Simplified Chinese Windows onto the UTF-8 file of a new
      // working folder: 珺 and 祎 are no GB2312, and these lines read as
      // Big5 too (拾*產薛, 睏*產薛).
      {"GBK lines of hanzi outside GB2312 echoed onto a UTF-8 language.ini", "language.ini",
       Gb18030ToUtf8(installed) + Utf8ToGbk("*9001*Sim*珺*玻璃*Jun*\r\n*9002*Sim*祎*玻璃*Yi*\r\n"),
       [](const Seen& s) {
         EXPECT_EQ(s.texts.at(9001), "珺*玻璃*Jun");
         EXPECT_EQ(s.texts.at(9002), "祎*玻璃*Yi");
       },
       {}, {}, true},
      // The same onto Notepad's UTF-8 file with a mark holding a name whose
      // UTF-8 bytes read nearer as Big5 (氪淼 reads 瘞芣滂): the mark proves
      // it UTF-8, so it shows no writer of Big5.
      {"a GBK line echoed onto language.ini of UTF-8 with a mark holding a name of rarer hanzi", "language.ini",
       "\xEF\xBB\xBF" + Gb18030ToUtf8(installed) + "*9002*Sim*氪淼*氪淼*Ke Miao*\r\n" +
           Utf8ToGbk("*9003*Sim*郏县*玻璃*Glass*\r\n"),
       [](const Seen& s) {
         EXPECT_EQ(s.texts.at(9002), "氪淼*氪淼*Ke Miao");
         EXPECT_EQ(s.texts.at(9003), "郏县*玻璃*Glass");
       },
       {}, {}, true},
      // Then cmd of a Traditional Chinese Windows echoes a Big5 line: the GBK
      // line, whose Big5 reading is hanzi too (菇瓮), may be of either.
      {"a GBK and a Big5 line echoed onto language.ini of UTF-8 with a mark", "language.ini",
       "\xEF\xBB\xBF" + Gb18030ToUtf8(installed) + Utf8ToGbk("*9001*Sim*郏县*玻璃*Glass*\r\n") +
           CodePage("*9002*Sim*玻璃*寬度*Glass*\r\n", "CP950"),
       [](const Seen& s) {
         EXPECT_EQ(s.texts.at(9001), "**Glass");
         EXPECT_EQ(s.texts.at(9002), "玻璃*寬度*Glass");
       },
       {"language.ini: language.ini 第818行的文字“菇瓮”读不准"}, {}, true},
      // Notepad saved the file whole as UTF-8 (the GBK line it read right
      // too), then cmd of a Turkish Windows echoed a line: that line tells
      // nothing of the file's own lines, whose rarer hanzi (珺崃, which reads
      // 鐝哄磧 in GB18030) stay UTF-8; the Turkish text itself is named.
      {"a Turkish line echoed onto language.ini of UTF-8 holding a name of rarer hanzi", "language.ini",
       Gb18030ToUtf8(installed) + "*9001*Sim*珺崃*珺崃*Jun Lai*\r\n*9002*Sim*切割*切割*±0.5 mm*\r\n" +
           CodePage("*9003*Sim*Glass*Glas*Sıcaklık*\r\n", "CP1254"),
       [](const Seen& s) {
         EXPECT_EQ(s.texts.at(9001), "珺崃*珺崃*Jun Lai");
         EXPECT_EQ(s.texts.at(9002), "切割*切割*±0.5 mm");
       },
       {"language.ini: language.ini 第820行的文字“S齝akl齥”读不准"}, {}, true},
      // The same of a Traditional Chinese Windows onto a GB18030 file: its
      // GB18030 reading (謘*ち澄) holds kana.
      {"a Big5 line echoed onto a GB18030 language.ini", "language.ini",
       installed + CodePage("*9001*Sim*珺*切割*Jun*\r\n", "CP950"),
       [](const Seen& s) { EXPECT_EQ(s.texts.at(9001), "珺*切割*Jun"); }, {}, {}, true},
      // 婧玥 in GB18030 is E6 BA AB 68, which UTF-8 reads 溫h; 珺滢 reads 拾鬿
      // in Big5, and 珺 (of Big5's second level, not GB2312's) is no
      // Traditional form beside the Simplified 滢; 崃玥 reads 徶則 in Big5,
      // and 玥, of Big5's first level, not GB2312's, beside the Simplified 崃
      // is a name, not a mix of forms.
      {"names of rarer hanzi in language.ini of GB18030", "language.ini",
       installed + Utf8ToGb18030("*9001*Sim*婧玥*婧玥*Jing Yue*\r\n*9002*Sim*珺滢*珺滢*Jun Ying*\r\n"
                                 "*9003*Sim*崃玥*崃玥*Lai Yue*\r\n"),
       [](const Seen& s) {
         EXPECT_EQ(s.texts.at(9001), "婧玥*婧玥*Jing Yue");
         EXPECT_EQ(s.texts.at(9002), "珺滢*珺滢*Jun Ying");
         EXPECT_EQ(s.texts.at(9003), "崃玥*崃玥*Lai Yue");
       },
       {}, {}, true},
      // Φ of GB18030 (A6 B5) reads 朴 in Big5, Δ (A6 A4) reads 忖: a Greek
      // letter standing as a sign among ASCII is text.
      {"Greek letters as signs in language.ini of GB18030", "language.ini",
       installed + Utf8ToGb18030("*9001*Sim*Φ6*Φ6*D6*\r\n*9002*Sim*Δ=2 mm*Δ=2 mm*Delta*\r\n*9003*Sim*厚 3 μm*厚 3 μm*3 μm*\r\n"),
       [](const Seen& s) {
         EXPECT_EQ(s.texts.at(9001), "Φ6*Φ6*D6");
         EXPECT_EQ(s.texts.at(9002), "Δ=2 mm*Δ=2 mm*Delta");
         EXPECT_EQ(s.texts.at(9003), "厚 3 μm*厚 3 μm*3 μm");
       },
       {}, {}, true},
      {"pinyin with tone marks in language.ini of UTF-8 with a mark, a GBK line echoed after it", "language.ini",
       "\xEF\xBB\xBF" + Gb18030ToUtf8(installed) + "*9001*Sim*绿玻 lǜ bō*綠*lǜ*\r\n" +
           Utf8ToGbk("*9002*Sim*玻璃*玻璃*Glass*\r\n"),
       [](const Seen& s) { EXPECT_EQ(s.texts.at(9001), "绿玻 lǜ bō*綠*lǜ"); },
       // The GBK line reads alike in several encodings, none the file's: named.
       {"language.ini: language.ini 第819行的文字“玻璃”读不准"}, {}, true},
      {"language.ini of UTF-8 with a mark and a GBK line, saved by Notepad as Unicode", "language.ini",
       "\xFF\xFE" + Utf16(Gb18030ToUtf8(installed) + "*9001*Sim*绿玻 lǜ bō*綠*lǜ*\r\n*9002*Sim*玻璃*玻璃*Glass*\r\n", false),
       [](const Seen& s) { EXPECT_EQ(s.texts.at(9001), "绿玻 lǜ bō*綠*lǜ"); }, {}, {}, true},
      {"language.ini of UTF-8 with a mark and a GBK line, saved by Notepad as Unicode big endian", "language.ini",
       "\xFE\xFF" + Utf16(Gb18030ToUtf8(installed) + "*9001*Sim*绿玻 lǜ bō*綠*lǜ*\r\n*9002*Sim*玻璃*玻璃*Glass*\r\n", true),
       [](const Seen& s) { EXPECT_EQ(s.texts.at(9001), "绿玻 lǜ bō*綠*lǜ"); }, {}, {}, true},
      // The label dialog's file saved by an editor that read it as UTF-8 (the
      // bytes of 签 that are UTF-8 read ǩ), then by Notepad as Unicode with a
      // key typed after under the spoilt header: every line read as one line,
      // the spoilt ones and the key named.
      {"Lable.ini saved by a UTF-8 editor, then by Notepad as Unicode", "Lable.ini",
       "\xFF\xFE" + Utf16(SavedByUtf8Editor(gb({"[程序参数]", "标签宽度=45", "纸宽=215"}), false) + "标签宽度=54\r\n", false),
       [](const Seen& s) { EXPECT_EQ(s.labelWidth, "30"); },
       {"Lable.ini: Lable.ini 被一个按 UTF-8 打开的编辑器保存过：第1–3行", "Lable.ini 第4行“标签宽度=54”没有读入"}, {}, true},
      {"Lable.ini saved by a UTF-8 editor, then by Notepad as Unicode big endian", "Lable.ini",
       "\xFE\xFF" + Utf16(SavedByUtf8Editor(gb({"[程序参数]", "标签宽度=45", "纸宽=215"}), false) + "标签宽度=54\r\n", true),
       [](const Seen& s) { EXPECT_EQ(s.labelWidth, "30"); },
       {"Lable.ini: Lable.ini 被一个按 UTF-8 打开的编辑器保存过：第1–3行", "Lable.ini 第4行“标签宽度=54”没有读入"}, {}, true},
      {"a Windows PowerShell 5.1 line of pinyin with a caron onto a new folder's UTF-8 file", "Vetrix.ini",
       JoinLinesCrlf({"[程序参数]", "优化时间限制=25"}) + Utf16("; 绿玻 lǜ bō\r\n", false),
       [](const Seen& s) { EXPECT_EQ(s.timeLimit, "25"); }, {}, {Utf16("; 绿玻 lǜ bō\r\n", false)}},
      // A Traditional Chinese Notepad saved the program's Machine.ini: the
      // characters Big5 lacks became "?" ([程序??], ??密?=…): the plant's
      // code is not read, and the parameters stay locked, not opened by the
      // shipped code.
      {"Machine.ini saved by a Traditional Chinese Notepad", "Machine.ini", CodePage(JoinLinesCrlf(machine), "CP950"),
       [](const Seen& s) { EXPECT_EQ(s.hash, kLockedAccessCodeHash); }, {lockedSaid}, {}},
      // A Traditional Chinese Notepad saved language.ini whole: names of the
      // rarer hanzi of Big5 (郯芮 reads 阻秃 in GB18030) read as written.
      {"language.ini saved whole as Big5, names of rarer hanzi", "language.ini",
       big5Language + CodePage("*9001*Sim*郯芮*郯芮*Tan Rui*\r\n*9002*Sim*婧珺*婧珺*Jing Jun*\r\n", "CP950"),
       [](const Seen& s) {
         EXPECT_EQ(s.texts.at(9001), "郯芮*郯芮*Tan Rui");
         EXPECT_EQ(s.texts.at(9002), "婧珺*婧珺*Jing Jun");
       },
       {}, {}, true},
      // A GBK line only GB18030 reads (標 is no Big5) shows a writer of GBK:
      // its lines keep their GB18030 reading.
      {"language.ini of Big5 with GBK lines echoed after it", "language.ini",
       big5Language + Utf8ToGbk("*9001*Sim*标签*標籤*Label*\r\n*9002*Sim*阻秃*阻秃*Zu Tu*\r\n"),
       [](const Seen& s) { EXPECT_EQ(s.texts.at(9002), "阻秃*阻秃*Zu Tu"); }, {}, {}, true},
      // A line before the first such GBK line that reads as hanzi in both
      // may be the Big5 save's or one a GBK echo left before it: "?氪" (钰,
      // which Big5 lacks, as "?") reads "?者" in GB18030. Named, not shown.
      {"language.ini of Big5, a line reading as GBK too before a GBK line echoed after it", "language.ini",
       big5Language + CodePage("*9001*Sim*钰氪*钰氪*Yu Ke*\r\n", "CP950") + Utf8ToGbk("*9002*Sim*郏县*標籤*Jürgen*\r\n"),
       [](const Seen& s) {
         EXPECT_EQ(s.texts.at(9001), "**Yu Ke");
         EXPECT_EQ(s.texts.at(9002), "郏县*標籤*Jürgen");
       },
       {"language.ini: language.ini 第818行的文字“?"}, {}, true},
      // Notepad's "Unicode" of a Windows of another country: letters no
      // 8-bit writer's bytes read as (Ukrainian і ї є, Serbian ђ, Vietnamese
      // ố, Greek) and the euro sign.
      {"Machine.ini saved by Notepad as Unicode with comments of other countries", "Machine.ini",
       "\xFF\xFE" + Utf16(JoinLinesCrlf(machine) + otherCountries16, false),
       [&](const Seen& s) {
         EXPECT_EQ(s.speed, 15000);
         EXPECT_EQ(s.hash, plantHash);
       },
       {}, lines16(otherCountries16, false)},
      {"Machine.ini saved by Notepad as Unicode big endian with comments of other countries", "Machine.ini",
       "\xFE\xFF" + Utf16(JoinLinesCrlf(machine) + otherCountries16, true),
       [&](const Seen& s) {
         EXPECT_EQ(s.speed, 15000);
         EXPECT_EQ(s.hash, plantHash);
       },
       {}, lines16(otherCountries16, true)},
      // GBK's ± a Big5 Notepad read as ㊣, saved as Unicode big endian: 32 A3,
      // "2" and a lead byte as 8-bit text. The file is UTF-16 on from it too.
      {"Machine.ini saved by Notepad as Unicode big endian after a Big5 reading made ± ㊣", "Machine.ini",
       "\xFE\xFF" + Utf16("; 切割 ㊣0.5 mm\r\n" + JoinLinesCrlf(machine), true),
       [&](const Seen& s) {
         EXPECT_EQ(s.speed, 15000);
         EXPECT_EQ(s.folder, "D:\\机器");
         EXPECT_EQ(s.hash, plantHash);
       },
       {}, lines16("; 切割 ㊣0.5 mm\r\n", true)},
      {"Windows PowerShell 5.1 lines of Ukrainian and a price in euro appended to the program's file", "Vetrix.ini",
       gb({"[程序参数]", "优化时间限制=25"}) + Utf16("; Швидкість різання\r\n; Preis 12 €\r\n", false),
       [](const Seen& s) { EXPECT_EQ(s.timeLimit, "25"); }, {},
       lines16("; Швидкість різання\r\n; Preis 12 €\r\n", false)},
      {"a Windows PowerShell 5.1 line whose UTF-16 holds the byte 0A", "Machine.ini",
       machineGb + Utf16("; 上热弯改前充氩\r\n", false) + Utf16("; 上下片\r\n", false),
       [&](const Seen& s) { EXPECT_EQ(s.hash, plantHash); }, {},
       {Utf16("; 上热弯改前充氩\r\n", false) + Utf16("; 上下片\r\n", false)}},
      // 上 is "\x4E\x0A" in big-endian: no line end before the key.
      {"a UTF-8 key printed onto a big-endian Machine.ini whose last comment holds the byte 0A", "Machine.ini",
       "\xFE\xFF" + Utf16(JoinLinesCrlf({"[程序参数]", "直线切割速度=15000", "参数密码=" + plantHash}) + "; 上热弯改前充氩", true) +
           "机器码目录=E:\\数据=新",
       [&](const Seen& s) {
         EXPECT_EQ(s.folder, "E:\\数据=新");
         EXPECT_EQ(s.hash, plantHash);
       },
       {}, {Utf16("; 上热弯改前充氩", true) + std::string("\0\r\0\n", 4)}},
  };
  // The 25 of the 3,008 hanzi of the second level that Big5 reads as a common one (郏 among them).
  EXPECT_EQ(rare.size(), 25u);
  // A file cut inside its last character while the program starts.
  const std::string vetrix = gb({"[程序参数]", "优化时间限制=25", "标签模板=5"});
  for (const std::string& last : {std::string("户"), std::string("𠀀")}) {
    const std::string whole = Utf8ToGb18030("标签文件名=客" + last);
    for (size_t cut = 1; cut < Utf8ToGb18030(last).size(); ++cut) {
      const std::string bytes = vetrix + whole.substr(0, whole.size() - cut);
      cases.push_back({"a GB18030 file cut inside its last character", "Vetrix.ini", bytes,
                       [](const Seen& s) { EXPECT_EQ(s.timeLimit, "25"); },
                       {"Vetrix.ini: Vetrix.ini 第4行“标签文件名=客"}, {whole.substr(0, whole.size() - cut)}});
    }
  }
  for (size_t cut = 1; cut < 3; ++cut) {
    const std::string whole = "标签文件名=客户";
    cases.push_back({"a UTF-8 file cut inside its last character", "Vetrix.ini",
                     JoinLinesCrlf({"[程序参数]", "优化时间限制=25", "标签模板=5"}) + whole.substr(0, whole.size() - cut),
                     [](const Seen& s) { EXPECT_EQ(s.timeLimit, "25"); },
                     {"Vetrix.ini: Vetrix.ini 第4行“标签文件名=客"}, {whole.substr(0, whole.size() - cut)}});
  }
  // The program's own key cut inside a character: the cut line is named as
  // a line (no editor spoilt the file) and the exit writes the file again.
  for (const bool utf8 : {true, false}) {
    const std::vector<std::string> lines = {machine.begin(), machine.end()};
    const std::string head = utf8 ? JoinLinesCrlf(lines) : gb(lines);
    const std::string last = utf8 ? std::string("Y向第一刀修正") : Utf8ToGb18030("Y向第一刀修正");
    for (size_t cut = 1; cut < (utf8 ? 3u : 2u); ++cut)
      cases.push_back({utf8 ? "a UTF-8 file cut inside a character of its last key"
                            : "a GB18030 file cut inside a character of its last key",
                       "Machine.ini", head + last.substr(0, last.size() - cut),
                       [&](const Seen& s) {
                         EXPECT_EQ(s.speed, 15000);
                         EXPECT_EQ(s.hash, plantHash);
                       },
                       {"Machine.ini: Machine.ini 第7行“Y向第一刀修"}, {last.substr(0, last.size() - cut) + "\r\n"}});
  }
  std::vector<int> ids = {1, 9001, 9002, 9003};
  for (size_t i = 0; i < rare.size(); ++i) ids.push_back(static_cast<int>(9100 + i));
  auto saysAll = [](const std::vector<std::string>& said, const std::vector<std::string>& want) {
    for (const std::string& w : want)
      EXPECT_TRUE(std::any_of(said.begin(), said.end(), [&](const std::string& m) { return m.find(w) != std::string::npos; }))
          << "no message holds “" << w << "”";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    const auto file = f.Home() / c.file;
    ASSERT_TRUE(WriteFileAtomic(file, c.bytes));
    const Seen first = StartLookAndExit(f, ids);
    saysAll(first.said, c.said);
    if (c.said.empty()) EXPECT_EQ(first.said, std::vector<std::string>{});
    if (std::string(c.file) == "Machine.ini" && c.unchanged) saysAll(first.said, {lockedSaid});
    c.look(first);
    const std::string written = *ReadFileBytes(file);
    if (c.unchanged) EXPECT_EQ(written, c.bytes);
    for (const std::string& kept : c.keptBytes) EXPECT_NE(written.find(kept), std::string::npos) << "lost: " << kept;
    // The next start says the same (a broken character no longer at the
    // file's end may show otherwise).
    const Seen second = StartLookAndExit(f, ids);
    saysAll(second.said, c.said);
    EXPECT_EQ(second.said.size(), first.said.size());
    c.look(second);
    EXPECT_EQ(*ReadFileBytes(file), written);
  }
}

// Korean text in UTF-16 (Notepad's "Unicode", Windows PowerShell 5.1's >>)
// and a UTF-8 file whose only line of another encoding is a key echoed from
// cmd, each through the start and 退出 twice: every line the program does not
// own kept with its bytes, the settings in force, and the same bytes from the
// second exit. Hangul units are also what GBK bytes after a space make in
// UTF-16; a line of rarer hanzi beside Latin letters in UTF-8 also reads as
// GB18030 cut short.
TEST(SettingsFiles, KoreanUtf16LinesAndUtf8LinesBesideAnEchoedKeyKeepTheirBytes) {
  const std::string plantHash = AccessCodeHash("7f3a", "246810");
  const std::string machine = JoinLinesCrlf({"[程序参数]", "机器码编号=3", "机器码目录=D:\\机器", "直线切割速度=15000",
                                             "直线切割压力=0.7", "参数密码=" + plantHash});
  struct Case {
    const char* name;
    const char* file;
    std::string bytes;
    std::vector<std::string> keptBytes;  // byte runs the written file holds as they were
    bool quiet = true;                   // nothing is said at the start (else: the file is not left unwritten)
  };
  const Case cases[] = {
      {"a Korean comment in Machine.ini saved by Notepad as Unicode", "Machine.ini",
       "\xFF\xFE" + Utf16(machine + "; 속도 확인\r\n", false), {Utf16("; 속도 확인\r\n", false)}},
      {"a Korean comment appended by Windows PowerShell 5.1", "Machine.ini",
       TextLinesBytes(SplitLines(machine)) + Utf16("; 유리 두께\r\n", false), {Utf16("; 유리 두께\r\n", false)}},
      {"a Korean key, its first letter Hangul, appended by Windows PowerShell 5.1", "Machine.ini",
       TextLinesBytes(SplitLines(machine)) + Utf16("두께=8 mm\r\n", false) + Utf16("유리 두께=6\r\n", false),
       {Utf16("두께=8 mm\r\n", false) + Utf16("유리 두께=6\r\n", false)}},
      {"a Korean comment last in Notepad's big-endian Unicode without its line end", "Machine.ini",
       "\xFE\xFF" + Utf16(machine + "; 속도 확인", true), {Utf16("; 속도 확인", true)}},
      // The second line is what a GB18030 file read `Température=25°C` of
      // code page 1252 as, saved by Notepad as UTF-8; the key after it was
      // echoed by cmd in GBK. The exit writes the file in UTF-8, the key too.
      {"a GBK key echoed onto a UTF-8 file holding rarer hanzi beside Latin letters", "Vetrix.ini",
       JoinLinesCrlf({"[程序参数]", "优化时间限制=10", "Temp閞ature=25癈", "Température=25°C"}) +
           Utf8ToGbk("优化时间限制=25\r\n"),
       {"Temp閞ature=25癈\r\nTempérature=25°C\r\n"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    const auto file = f.Home() / c.file;
    ASSERT_TRUE(WriteFileAtomic(file, c.bytes));
    const Seen first = StartLookAndExit(f, {});
    if (c.quiet) EXPECT_EQ(first.said, std::vector<std::string>{});
    for (const std::string& m : first.said)
      EXPECT_EQ(m.find(SettingsFileNotWrittenBackText(c.file, false)), std::string::npos) << m;
    if (std::string(c.file) == "Machine.ini") {
      EXPECT_EQ(first.hash, plantHash);
      EXPECT_EQ(first.speed, 15000);
    } else {
      EXPECT_EQ(first.timeLimit, "25");
    }
    const std::string written = *ReadFileBytes(file);
    for (const std::string& kept : c.keptBytes) EXPECT_NE(written.find(kept), std::string::npos) << "lost: " << kept;
    StartLookAndExit(f, {});
    EXPECT_EQ(*ReadFileBytes(file), written);
  }
}

// A line of UTF-16 glued onto the last line of another encoding saved
// without its line end, or 8-bit text glued onto a UTF-16 line so, through
// the start and 退出 twice: the cut between the two writers where their texts
// read as written (letters of a hanzi's UTF-16 units, 公 "lQ", 片 "rG", 器
// "hV", left to neither writer's text on a guess), every line the program does
// not own kept with its bytes, the values in force or their lines named, the
// access code the plant's, and the same bytes and words from the second exit.
// Where nothing in the file tells where a key of the program ends (机器 is
// "g:Vh" in big-endian, as it may begin the next writer's line), the key is
// named with what stands in its place and the line kept as it is.
TEST(SettingsFiles, Utf16LinesGluedOntoOrCutFromAnotherEncodingKeepTheirBytes) {
  const std::string plantHash = AccessCodeHash("7f3a", "246810");
  const std::vector<std::string> machineLines = {"[程序参数]", "机器码编号=3", "机器码目录=D:\\旧", "直线切割速度=15000",
                                                 "直线切割压力=0.7", "参数密码=" + plantHash};
  const std::string machine = JoinLinesCrlf(machineLines);
  std::vector<std::string> noFolderLines = machineLines;
  noFolderLines.erase(noFolderLines.begin() + 2);
  const std::string noFolder = JoinLinesCrlf(noFolderLines);
  const std::string vetrix = JoinLinesCrlf({"[程序参数]", "优化时间限制=25"});
  const std::string label = JoinLinesCrlf({"[程序参数]", "纸宽=215", "标签宽度=45"});
  const std::string le = std::string("\r\0\n\0", 4), beEnd = std::string("\0\r\0\n", 4);
  struct Case {
    const char* name;
    const char* file;
    std::string bytes;
    std::function<void(const Seen&)> look;
    std::vector<std::string> keptBytes;  // byte runs the written file holds as they were
    std::vector<std::string> said;       // texts the start says (at each start); none: nothing is said
    bool rewritten = true;               // the exit writes the file (it never writes Lable.ini)
  };
  auto timeLimit = [](const Seen& s) { EXPECT_EQ(s.timeLimit, "25"); };
  auto folder = [&](std::string inForce) {
    return [&, inForce](const Seen& s) {
      EXPECT_EQ(s.folder, inForce);
      EXPECT_EQ(s.hash, plantHash);
      EXPECT_EQ(s.speed, 15000);
    };
  };
  auto labelWidth = [](const Seen& s) { EXPECT_EQ(s.labelWidth, "45"); };
  const std::string gbComment = Utf8ToGbk("; 簊鈊屃 kǔ");
  const std::string notForce = "”不按这一行设置，用的是它原有的值";
  std::vector<Case> cases = {
      // A UTF-8 editor saved without its last line end, then Windows
      // PowerShell 5.1 appended a key whose first hanzi 公 is "lQ".
      {"a Windows PowerShell 5.1 key beginning with 公 glued onto a key of hanzi", "Vetrix.ini",
       vetrix + "班組=早班" + Utf16("公式=a=b+c\r\n", false), timeLimit,
       {"班組=早班\r\n", Utf16("公式=a=b+c", false) + le}},
      {"a Windows PowerShell 5.1 key beginning with 公 glued onto a comment ending in pinyin", "Machine.ini",
       machine + "; 绿玻 lǜ bō" + Utf16("公式=a=b+c\r\n", false), folder("D:\\旧"),
       {"; 绿玻 lǜ bō\r\n", Utf16("公式=a=b+c", false) + le}},
      // Notepad's Unicode without its last line end, then an 8-bit line.
      {"a PowerShell 7 line onto Notepad's big-endian Unicode ending in 片", "Vetrix.ini",
       "\xFE\xFF" + Utf16(vetrix + "旧的键=甲 片", true) + "旧的键=甲 片\r\n", timeLimit,
       {Utf16("旧的键=甲 片", true) + beEnd, "旧的键=甲 片\r\n"}},
      {"a cmd comment onto Notepad's big-endian Unicode ending in 焯", "Machine.ini",
       "\xFE\xFF" + Utf16(machine + "; 媷馓焯", true) + Utf8ToGbk("; Lü改后夹层\r\n"), folder("D:\\旧"),
       {Utf16("; 媷馓焯", true) + beEnd, Utf8ToGbk("; Lü改后夹层\r\n")}},
      {"a cmd key onto Notepad's little-endian Unicode whose folder ends in 机器", "Machine.ini",
       "\xFF\xFE" + Utf16(noFolder + "机器码目录=D:\\机器", false) + Utf8ToGbk("班組=早班\r\n"), folder("D:\\机器"),
       {Utf16("机器码目录=D:\\机器", false) + le, Utf8ToGbk("班組=早班\r\n")}},
      {"a Linux echo onto Notepad's big-endian Unicode whose folder ends in 机器", "Machine.ini",
       "\xFE\xFF" + Utf16(machine + "机器码目录=D:\\机器", true) + "面积=3×4 m²\n", folder("D:\\旧"),
       {Utf16("机器码目录=D:\\机器", true) + "面积=3×4 m²\r\n"},
       {"Machine.ini: Machine.ini 第7行“机器码目录=D:\\机器面积=3×4 m²”读不准", "“机器码目录" + notForce}},
      // 数 is "pe": the folder may as well end in "pe".
      {"a Windows PowerShell 5.1 key beginning with 数 glued onto the folder key", "Machine.ini",
       machine + "机器码目录=D:\\机器" + Utf16("数量=5\r\n", false), folder("D:\\旧"),
       {"机器码目录=D:\\机器" + Utf16("数量=5", false) + le},
       {"Machine.ini: Machine.ini 第7行“机器码目录=D:\\机器数量=5”读不准", "“机器码目录" + notForce}},
  };
  // A GBK comment echoed onto Lable.ini, the file cut after a character of
  // it (a start during the save), then Windows PowerShell 5.1 appends the
  // label width in Traditional characters: "; " reads as the unit ※.
  for (const size_t cut : {2u, 4u})
    cases.push_back({cut == 2 ? "a Windows PowerShell 5.1 key in Traditional characters onto a GBK comment cut after \"; \""
                              : "a Windows PowerShell 5.1 key in Traditional characters onto a GBK comment cut after its first hanzi",
                     "Lable.ini",
                     label + gbComment.substr(0, cut) + Utf16("標籤寬度=38\r\n", false), labelWidth,
                     {label + gbComment.substr(0, cut) + Utf16("標籤寬度=38\r\n", false)},
                     {"Lable.ini 第5行“標籤寬度=38”不是设置，没有读入：程序的设置写作“标签宽度”"}, false});
  auto saysAll = [](const std::vector<std::string>& said, const std::vector<std::string>& want) {
    for (const std::string& w : want)
      EXPECT_TRUE(std::any_of(said.begin(), said.end(), [&](const std::string& m) { return m.find(w) != std::string::npos; }))
          << "no message holds “" << w << "”";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    const auto file = f.Home() / c.file;
    ASSERT_TRUE(WriteFileAtomic(file, c.bytes));
    const Seen first = StartLookAndExit(f, {});
    if (c.said.empty()) EXPECT_EQ(first.said, std::vector<std::string>{});
    saysAll(first.said, c.said);
    c.look(first);
    const std::string written = *ReadFileBytes(file);
    if (c.rewritten) EXPECT_NE(written, c.bytes) << "the file was left unwritten";
    for (const std::string& kept : c.keptBytes) EXPECT_NE(written.find(kept), std::string::npos) << "lost: " << kept;
    const Seen second = StartLookAndExit(f, {});
    EXPECT_EQ(second.said, first.said);
    c.look(second);
    EXPECT_EQ(*ReadFileBytes(file), written);
  }
}

// A line of cmd's GBK beginning with a hanzi, echoed onto Notepad's
// big-endian Unicode saved without its last line end whose last hanzi is a
// pair of ASCII letters in UTF-16 (啷 is "Uw", 呢 "Tb"), through the start and
// 退出 twice. Whether those letters end the comment or begin the cmd line
// ("Uw备注") the bytes cannot tell: the two are one line, as an editor shows
// them, and the exit writes no line end inside either writer's text.
TEST(SettingsFiles, AGbkLineOntoBigEndianUnicodeEndingInAHanziOfAsciiLettersIsKeptAsOneLine) {
  const std::string plantHash = AccessCodeHash("7f3a", "246810");
  const std::string machine = JoinLinesCrlf({"[程序参数]", "机器码编号=3", "机器码目录=D:\\旧", "直线切割速度=15000",
                                             "直线切割压力=0.7", "参数密码=" + plantHash});
  for (const char* comment : {"; 聽啷", "; 好呢"}) {
    SCOPED_TRACE(comment);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    const auto file = f.Home() / "Machine.ini";
    const std::string glued = Utf16(comment, true) + Utf8ToGbk("备注 ＝ 夜班\r\n");
    ASSERT_TRUE(WriteFileAtomic(file, "\xFE\xFF" + Utf16(machine, true) + glued));
    const Seen first = StartLookAndExit(f, {});
    EXPECT_EQ(first.said, std::vector<std::string>{});
    EXPECT_EQ(first.folder, "D:\\旧");
    EXPECT_EQ(first.hash, plantHash);
    const std::string written = *ReadFileBytes(file);
    EXPECT_NE(written.find(glued), std::string::npos);
    const Seen second = StartLookAndExit(f, {});
    EXPECT_EQ(second.said, first.said);
    EXPECT_EQ(*ReadFileBytes(file), written);
  }
}

// A language.ini of the case's bytes through the start and 退出 twice: each
// text of the case reads as its writer wrote it, nothing said, and the same
// bytes from the second exit.
struct LanguageTextsCase {
  const char* name;
  std::string bytes;
  std::map<int, std::string> texts;  // ids and their three columns
};
void ExpectLanguageTextsReadAsWritten(const std::vector<LanguageTextsCase>& cases) {
  for (const LanguageTextsCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    const auto file = f.Home() / "language.ini";
    ASSERT_TRUE(WriteFileAtomic(file, c.bytes));
    std::vector<int> ids;
    for (const auto& [id, text] : c.texts) ids.push_back(id);
    const Seen first = StartLookAndExit(f, ids);
    EXPECT_EQ(first.said, std::vector<std::string>{});
    for (const auto& [id, text] : c.texts) EXPECT_EQ(first.texts.at(id), text) << id;
    const std::string written = *ReadFileBytes(file);
    const Seen second = StartLookAndExit(f, ids);
    EXPECT_EQ(second.texts, first.texts);
    EXPECT_EQ(*ReadFileBytes(file), written);
  }
}

// language.ini a Traditional Chinese Notepad saved as Big5 and a line cmd
// echoed onto it in GBK, through the start and 退出 twice: every text reads
// as its writer wrote it, nothing said, and the same bytes from the second
// exit; the file's own Big5 lines, and the GBK line on the installed file,
// read so too.
TEST(SettingsFiles, LanguageTextsBesideALineEchoedOntoAFileOfBig5ReadAsWritten) {
  const std::string installed = *ReadFileBytes(std::filesystem::path(VETRIX_TEST_DATA_DIR) / "../../data/language.ini");
  const std::string big5 = CodePage(Gb18030ToUtf8(installed), "CP950");
  // ± ‰ of GBK read as ㊣ ㏑ in Big5; Big5's own ± reads as a sign of maths in GB18030.
  const std::vector<LanguageTextsCase> cases = {
      {"a GBK line echoed onto language.ini a Traditional Chinese Notepad saved as Big5",
       big5 + Utf8ToGbk("*9020*Sim.Text*参数*玻璃*±0.5 mm*\r\n"),
       {{9020, "参数*玻璃*±0.5 mm"}}},
      {"a Traditional Chinese Notepad's line, then a GBK line echoed onto its file of Big5",
       big5 + CodePage("*9001*Sim.Text*珺*切割*Jürgen*\r\n", "CP950") + Utf8ToGbk("*9020*Sim.Text*参数*玻璃*±0.5 mm*\r\n"),
       {{9001, "珺*切割*J?rgen"}, {9020, "参数*玻璃*±0.5 mm"}}},
      {"a GBK line of ‰ echoed onto language.ini saved as Big5",
       big5 + Utf8ToGbk("*9022*Sim.Text*含水‰*含水‰*Water ‰*\r\n"),
       {{9022, "含水‰*含水‰*Water ‰"}}},
      {"a Big5 line of ± on language.ini saved as Big5", big5 + CodePage("*9021*Sim.Text*參數*玻璃*±0.5 mm*\r\n", "CP950"),
       {{9021, "參數*玻璃*±0.5 mm"}}},
      {"a GBK line echoed onto the installed language.ini", installed + Utf8ToGbk("*9020*Sim.Text*参数*玻璃*±0.5 mm*\r\n"),
       {{9020, "参数*玻璃*±0.5 mm"}}},
  };
  ExpectLanguageTextsReadAsWritten(cases);
}

// language.ini of UTF-8 or Big5 and a line cmd echoed onto it in GBK, as
// above. On a UTF-8 file the GBK line is that line's own: names of rarer
// hanzi beside pinyin in the file's own lines stay UTF-8 (钰氩, not 閽版癌).
// On a Big5 file a GBK line of hanzi alone reads as hanzi in Big5 too (玻璃
// as 產薛), as a Big5 line of rarer hanzi does in GB18030 (郯芮 as 阻秃): the
// words of the file's other lines tell them, and the Big5 line beside it
// stays Big5.
TEST(SettingsFiles, LanguageTextsBesideALineEchoedInAnotherEncodingReadAsWritten) {
  const std::string installed = *ReadFileBytes(std::filesystem::path(VETRIX_TEST_DATA_DIR) / "../../data/language.ini");
  const std::vector<LanguageTextsCase> cases = {
      {"a GBK line of hanzi alone echoed onto language.ini a Traditional Chinese Notepad saved as Big5",
       CodePage(Gb18030ToUtf8(installed), "CP950") + CodePage("*9023*Sim.Text*郏县*切割*Fläche m²*\r\n", "CP950") +
           CodePage("*9024*Sim.Text*郯芮*郯芮*Tan Rui*\r\n", "CP950") + Utf8ToGbk("*9002*Sim.Text*玻璃*玻璃*Glass*\r\n"),
       {{9024, "郯芮*郯芮*Tan Rui"}, {9002, "玻璃*玻璃*Glass"}}},
      {"a GBK line echoed onto a UTF-8 language.ini holding names of rarer hanzi beside pinyin",
       Gb18030ToUtf8(installed) + "*9035*Sim.Text*钰氩*钰氩*Yu Ya*\r\n*9036*Sim.Text*氪氩*氪氩*Ke Ya*\r\n" +
           Utf8ToGbk("*9010*Sim.Text*参数*切割*Jürgen*\r\n"),
       {{9035, "钰氩*钰氩*Yu Ya"}, {9036, "氪氩*氪氩*Ke Ya"}, {9010, "参数*切割*Jürgen"}}},
  };
  ExpectLanguageTextsReadAsWritten(cases);
}

// language.ini holding a line whose bytes read as hanzi in two encodings,
// through the start and 退出 twice. A Big5 line cmd echoed onto a file of
// GB18030 or UTF-8 reads as its writer wrote it where the file's other lines
// hold its words (終點 of the Traditional texts, not 沧翴). Hanzi typed in UTF-8 into a
// file an editor that read it as UTF-8 saved, whose bytes are rarer hanzi in
// GB18030 too (堃瑄 reads 鍫冪憚), are byte for byte a line that editor kept:
// named with what they read as, the built-in texts shown. The file keeps its
// bytes, and the second start says and shows the same. The same writer's
// lines on Machine.ini, a comment and a plant's own key, keep their bytes
// whatever they read as, the settings in force as they were.
TEST(SettingsFiles, ALanguageTextTwoEncodingsReadAsHanziIsReadByTheFilesWordsOrNamed) {
  const std::string installed = *ReadFileBytes(std::filesystem::path(VETRIX_TEST_DATA_DIR) / "../../data/language.ini");
  const std::string editorNote = "language.ini: language.ini 被一个按 UTF-8 打开的编辑器保存过";
  const std::string plantHash = AccessCodeHash("7f3a", "246810");
  const std::string machine = TextLinesBytes({"[程序参数]", "机器码编号=3", "机器码目录=D:\\机器", "直线切割速度=15000",
                                              "参数密码=" + plantHash});
  struct Case {
    const char* name;
    std::string bytes;
    std::string texts;               // of id 9030, its three columns
    std::vector<std::string> said;   // each held by a message; none when empty
    std::vector<std::string> machineEchoes = {};  // lines the writer added to Machine.ini, their bytes
  };
  const std::vector<std::string> big5Echoes = {CodePage("; 參數由廠家調試", "CP950"), CodePage("操作員=張偉", "CP950")};
  // The texts a UTF-8 editor kept as the letters their GB18030 bytes read as
  // (片 as Ƭ, 位 as λ), typed again as they were meant.
  const auto retyped = [](std::string text) {
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"\xC6\xAC", "片"}, {"B\xCE\xBB", "B位"}})
      for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) text.replace(at, from.size(), to);
    return text;
  };
  const Case cases[] = {
      {"a Big5 line echoed onto the installed language.ini of GB18030",
       installed + CodePage("*9030*Sim.Text*終點X*終點X*End X*\r\n", "CP950"), "終點X*終點X*End X", {}, big5Echoes},
      {"a Big5 line echoed onto the installed language.ini a new working folder holds in UTF-8",
       Gb18030ToUtf8(installed) + CodePage("*9030*Sim.Text*終點X*終點X*End X*\r\n", "CP950"), "終點X*終點X*End X", {},
       big5Echoes},
      {"a Big5 line echoed onto a GBK language.ini whose Traditional column holds its words",
       Utf8ToGbk("*9001*Sim.Text*终点*終點*End point*\r\n") + CodePage("*9030*Sim.Text*終點X*終點X*End X*\r\n", "CP950"),
       "終點X*終點X*End X", {}, big5Echoes},
      {"a name typed in UTF-8 into language.ini a UTF-8 editor saved, CR LF",
       SavedByUtf8Editor(installed, false) + "*9030*Sim.Text*堃瑄*堃瑄*Kun Xuan*\r\n", "**Kun Xuan",
       {editorNote, "language.ini 第818行的文字“鍫冪憚”读不准"}},
      {"a name typed in UTF-8 into language.ini a UTF-8 editor saved, LF",
       SavedByUtf8Editor(installed, true) + "*9030*Sim.Text*婕翊*婕翊*Jie Yi*\n", "**Jie Yi",
       {editorNote, "language.ini 第818行的文字“濠曠繆”读不准"}},
      // cmd's GBK echo of a name (睢瑄 reads 謘泉 in Big5) onto language.ini
      // a UTF-8 editor spoilt and Notepad saved as UTF-8 with BOM with names
      // of rarer hanzi, then a Big5 line a Traditional Chinese Windows
      // echoed: which Windows echoed the name nothing tells.
      {"a GBK name echoed onto a spoilt language.ini of UTF-8 with BOM beside a Big5 line echoed after it",
       "\xEF\xBB\xBF" + retyped(SavedByUtf8Editor(installed + Utf8ToGb18030("*9040*Sim.Text*3×4 µm*3×4 µm*Glass*\r\n"), false)) +
           "*9027*Sim.Text*Glass*Glas*Température*\r\n*9031*Sim.Text*绿玻 lǜ bō*玻璃*Glass*\r\n"
           "*9032*Sim.Text*炜濉*炜濉*Wei Sui*\r\n*9033*Sim.Text*嵊昶*嵊昶*Sheng Chang*\r\n"
           "*9034*Sim.Text*郫邳*郫邳*Pi Pi*\r\n*9035*Sim.Text*婧茜*婧茜*Jing Qian*\r\n*9036*Sim.Text*浠琰*浠琰*Xi Yan*\r\n"
           "*9037*Sim.Text*峤睢*峤睢*Qiao Sui*\r\n*9038*Sim.Text*祎邛*祎邛*Yi Qiong*\r\n*9039*Sim.Text*锴茜*锴茜*Kai Qian*\r\n" +
           Utf8ToGbk("*9030*Sim.Text*睢瑄*睢瑄*Sui Xuan*\r\n") + CodePage("*9024*Sim.Text*玻璃*切割*±0.5 mm*\r\n", "CP950"),
       "**Sui Xuan", {editorNote, "language.ini 第829行的文字“謘泉”读不准"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    const auto file = f.Home() / "language.ini";
    ASSERT_TRUE(WriteFileAtomic(file, c.bytes));
    std::string echoes;
    for (const std::string& line : c.machineEchoes) echoes += line + "\r\n";
    if (!echoes.empty()) ASSERT_TRUE(WriteFileAtomic(f.Home() / "Machine.ini", machine + echoes));
    const Seen first = StartLookAndExit(f, {9030});
    EXPECT_EQ(first.texts.at(9030), c.texts);
    const std::string machineWritten = echoes.empty() ? "" : *ReadFileBytes(f.Home() / "Machine.ini");
    if (!echoes.empty()) {
      EXPECT_EQ(first.folder, "D:\\机器");
      EXPECT_EQ(first.hash, plantHash);
      for (const std::string& line : c.machineEchoes)
        EXPECT_NE(machineWritten.find(line + "\r\n"), std::string::npos) << "lost: " << FromCodePage(line, "CP950");
    }
    if (c.said.empty()) EXPECT_EQ(first.said, std::vector<std::string>{});
    for (const std::string& w : c.said)
      EXPECT_TRUE(std::any_of(first.said.begin(), first.said.end(),
                              [&](const std::string& m) { return m.find(w) != std::string::npos; }))
          << "no message holds “" << w << "”";
    EXPECT_EQ(*ReadFileBytes(file), c.bytes);
    const Seen second = StartLookAndExit(f, {9030});
    EXPECT_EQ(second.said, first.said);
    EXPECT_EQ(second.texts, first.texts);
    EXPECT_EQ(*ReadFileBytes(file), c.bytes);
    if (!echoes.empty()) EXPECT_EQ(*ReadFileBytes(f.Home() / "Machine.ini"), machineWritten);
  }
}

// A file of UTF-16 (Notepad's "Unicode") cut inside a unit of its last line
// while the program starts (in a value, a comment, a key's name, its "=", the
// line's first unit), through the start and 退出 twice: the cut line is named
// with the value that stays in force (the cut value, 12000 as 1200 or 54 as
// 5, is never put in force), a line cut before its value as no setting, no
// line the file does not hold is named (the lone byte of the cut unit); the
// exit writes the cut line back in UTF-16, its broken character marked (a
// line cut inside its first unit holds none: it is gone), every unit in step,
// and the second start and exit say and write the same.
TEST(SettingsFiles, AUtf16FileCutInsideAUnitNamesItsLastLineAndKeepsTheValueInForce) {
  const std::string plantHash = AccessCodeHash("7f3a", "246810");
  const std::string machine = JoinLinesCrlf({"[程序参数]", "机器码编号=3", "机器码目录=D:\\机器", "直线切割速度=15000",
                                             "直线切割压力=0.7", "参数密码=" + plantHash});
  const std::string label = JoinLinesCrlf({"[程序参数]", "纸宽=215", "标签宽度=45"});
  const std::string installed = *ReadFileBytes(std::filesystem::path(VETRIX_TEST_DATA_DIR) / "../../data/language.ini");
  // The bytes of UTF-16 text after its mark, its last byte cut off.
  auto cut = [](std::string_view mark, const std::string& text, bool bigEndian) {
    const std::string bytes = std::string(mark) + Utf16(text, bigEndian);
    return bytes.substr(0, bytes.size() - 1);
  };
  struct Case {
    const char* name;
    const char* file;
    std::string bytes;
    std::function<void(const Seen&)> look;
    std::string said;  // a text the start says; none: nothing is said
    std::string back;  // the bytes the exit writes for the cut line, its line end with them; none: the exit leaves the file
  };
  // The cut line as the exit writes it: its text before the broken unit, then U+FFFD.
  auto back = [](const char* kept, bool bigEndian) { return Utf16(std::string(kept) + "\uFFFD\r\n", bigEndian); };
  auto machineStays = [&](const Seen& s) {
    EXPECT_EQ(s.speed, 15000);
    EXPECT_EQ(s.folder, "D:\\机器");
    EXPECT_EQ(s.hash, plantHash);
  };
  const std::string notInForce = "”不按这一行设置";
  const Case cases[] = {
      {"Machine.ini of Unicode cut inside the last digit of the speed", "Machine.ini",
       cut("\xFF\xFE", machine + "直线切割速度=12000", false), machineStays, "“直线切割速度" + notInForce,
       back("直线切割速度=1200", false)},
      {"Machine.ini of Unicode big endian cut inside the last digit of the speed", "Machine.ini",
       cut("\xFE\xFF", machine + "直线切割速度=12000", true), machineStays, "“直线切割速度" + notInForce,
       back("直线切割速度=1200", true)},
      {"Machine.ini of Unicode cut inside the last hanzi of a comment", "Machine.ini",
       cut("\xFF\xFE", machine + "; 上热弯", false), machineStays, "", back("; 上热", false)},
      // 改为八号 is "9e:NkQ\xF7S": its last units read as pairs of ASCII bytes.
      {"Machine.ini of Unicode cut inside the last hanzi of a comment whose hanzi read as ASCII", "Machine.ini",
       cut("\xFF\xFE", machine + "; 改为八号", false), machineStays, "", back("; 改为八", false)},
      {"Machine.ini of Unicode big endian, a Windows PowerShell key appended cut inside its last hanzi", "Machine.ini",
       [&] {
         const std::string bytes = "\xFE\xFF" + Utf16(machine, true) + Utf16("机器码目录=D:\\新机器", false);
         return bytes.substr(0, bytes.size() - 1);
       }(),
       machineStays, "“机器码目录" + notInForce, back("机器码目录=D:\\新机", false)},
      {"Machine.ini of Unicode cut inside the = of the speed", "Machine.ini",
       cut("\xFF\xFE", machine + "直线切割速度=", false), machineStays, "“直线切割速度\uFFFD”不是设置",
       back("直线切割速度", false)},
      {"Machine.ini of Unicode big endian cut inside the = of the speed (its zero byte left)", "Machine.ini",
       cut("\xFE\xFF", machine + "直线切割速度=", true), machineStays, "“直线切割速度\uFFFD”不是设置",
       back("直线切割速度", true)},
      {"Machine.ini of Unicode cut inside a hanzi of the speed's key", "Machine.ini",
       cut("\xFF\xFE", machine + "直线切割速", false), machineStays, "“直线切割\uFFFD”不是设置", back("直线切割", false)},
      // A UTF-8 line before it (PowerShell 7's >>): the cut line written back
      // with U+FFFD stays a line apart from it.
      {"Machine.ini of Unicode, a UTF-8 line after it, then a Windows PowerShell comment cut inside a letter",
       "Machine.ini",
       [&] {
         const std::string bytes = "\xFF\xFE" + Utf16(machine, false) + "Stärke=8 mm\r\n" + Utf16("; 中空 6+12A", false);
         return bytes.substr(0, bytes.size() - 1);
       }(),
       machineStays, "", back("; 中空 6+12", false)},
      // Nothing of the line was written: nothing of it is read.
      {"Machine.ini of Unicode cut inside the first unit of its last line", "Machine.ini",
       cut("\xFF\xFE", machine + "直", false), machineStays, "",
       Utf16("参数密码=" + plantHash + "\r\n", false)},
      {"Lable.ini of Unicode cut inside the last digit of the label width", "Lable.ini",
       cut("\xFF\xFE", label + "标签宽度=54", false), [](const Seen& s) { EXPECT_EQ(s.labelWidth, "45"); },
       "“标签宽度" + notInForce, ""},
      {"language.ini of Unicode cut inside the last hanzi of a text", "language.ini",
       cut("\xFF\xFE", Gb18030ToUtf8(installed) + "*9001*Sim*玻璃*玻璃*Glass*\r\n*9002*Sim*切割*切割", false),
       [](const Seen& s) {
         EXPECT_EQ(s.texts.at(9001), "玻璃*玻璃*Glass");
         EXPECT_EQ(s.texts.at(9002), "切割**");
       },
       "language.ini 第819行", ""},
      // Windows PowerShell 5.1's >> onto the shipped language.ini of
      // GB18030: its text, cut so, is no 8-bit line.
      {"language.ini of GB18030, a Windows PowerShell text appended cut inside its last hanzi", "language.ini",
       [&] {
         const std::string bytes = installed + Utf8ToGb18030("*9001*Sim*玻璃*玻璃*Glass*\r\n") +
                                   Utf16("*9002*Sim*切割*切割", false);
         return bytes.substr(0, bytes.size() - 1);
       }(),
       [](const Seen& s) {
         EXPECT_EQ(s.texts.at(9001), "玻璃*玻璃*Glass");
         EXPECT_EQ(s.texts.at(9002), "切割**");
       },
       "language.ini 第819行", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    const auto file = f.Home() / c.file;
    ASSERT_TRUE(WriteFileAtomic(file, c.bytes));
    const Seen first = StartLookAndExit(f, {9001, 9002});
    c.look(first);
    if (c.said.empty())
      EXPECT_EQ(first.said, std::vector<std::string>{});
    else
      EXPECT_TRUE(std::any_of(first.said.begin(), first.said.end(),
                              [&](const std::string& m) { return m.find(c.said) != std::string::npos; }))
          << "no message holds “" << c.said << "”";
    const std::string written = *ReadFileBytes(file);
    if (c.back.empty()) {
      EXPECT_EQ(written, c.bytes);
    } else {
      EXPECT_NE(written.find(c.back), std::string::npos) << "the cut line is not written back as read";
      EXPECT_EQ(written.size() % 2, 0u) << "a unit of UTF-16 the exit wrote is out of step";
    }
    const Seen second = StartLookAndExit(f, {9001, 9002});
    c.look(second);
    EXPECT_EQ(second.said, first.said);
    EXPECT_EQ(*ReadFileBytes(file), written);
  }
}

// A line Windows PowerShell 5.1 appended (>>, UTF-16 LE) onto the program's
// 8-bit file (GB18030 and UTF-8, CR LF and LF), the file cut before the
// line's line end, after the first byte of its last unit or of the one
// before, through the start and 退出 twice: the line reads as PowerShell's,
// its broken character marked, and is written back so in UTF-16. A key's
// line is named as that key's line that is not in force, the value before
// it staying in force (a cut line of one ASCII unit, "=" alone, is told by
// its key); a comment or a plant's own key is read without a word. The
// parameter code stays the plant's, and the second start and exit say and
// write the same.
TEST(SettingsFiles, AWindowsPowerShellLineCutInsideItsLastCharacterIsReadAsThatLine) {
  const std::string plantHash = AccessCodeHash("7f3a", "246810");
  const std::vector<std::string> machine = {"[程序参数]", "机器码编号=3", "机器码目录=D:\\机器", "直线切割速度=15000",
                                            "参数密码=" + plantHash};
  auto lf = [](std::string crLf) {
    for (size_t at; (at = crLf.find("\r\n")) != std::string::npos;) crLf.erase(at, 1);
    return crLf;
  };
  struct File {
    const char* name;
    std::string bytes;
  };
  const File files[] = {{"GB18030, CR LF", TextLinesBytes(machine)},
                        {"UTF-8, CR LF", JoinLinesCrlf(machine)},
                        {"GB18030, LF", lf(TextLinesBytes(machine))},
                        {"UTF-8, LF", lf(JoinLinesCrlf(machine))}};
  struct Case {
    const char* appended;
    size_t cut;        // bytes cut off its end
    const char* kept;  // its text before the broken character
    std::string said;  // a text the start says; none: nothing is said
  };
  const Case cases[] = {{"机器码目录=D:\\新机器", 1, "机器码目录=D:\\新机", "“机器码目录”不按这一行设置"},
                        {"直线切割速度=1", 1, "直线切割速度=", "“直线切割速度”不按这一行设置"},
                        {"; 改为八号", 1, "; 改为八", ""},
                        {"; 客户标签", 3, "; 客户", ""},
                        // Its one unit of ASCII beside hanzi: 班組=.
                        {"班組=早班", 3, "班組=", ""},
                        // A joiner pasted into the key: its unit is "\x0D\x20", no line end.
                        {"直线切割速度\u200D=1747", 1, "直线切割速度\u200D=174", "“直线切割速度”不按这一行设置"}};
  for (const File& file : files)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(file.name) + ": " + c.appended);
      const std::string appended = Utf16(c.appended, false);
      test::UiFixture f;
      ASSERT_TRUE(f.ok);
      const auto path = f.Home() / "Machine.ini";
      ASSERT_TRUE(WriteFileAtomic(path, file.bytes + appended.substr(0, appended.size() - c.cut)));
      const Seen first = StartLookAndExit(f, {});
      EXPECT_EQ(first.folder, "D:\\机器");
      EXPECT_EQ(first.speed, 15000);
      EXPECT_EQ(first.hash, plantHash);
      if (c.said.empty())
        EXPECT_EQ(first.said, std::vector<std::string>{});
      else
        EXPECT_TRUE(std::any_of(first.said.begin(), first.said.end(),
                                [&](const std::string& m) { return m.find(c.said) != std::string::npos; }))
            << (first.said.empty() ? "nothing said" : first.said.front());
      const std::string written = *ReadFileBytes(path);
      const std::string line = Utf16(std::string(c.kept) + "\uFFFD\r\n", false);
      EXPECT_NE(written.find(line), std::string::npos) << "the line is not written back as read";
      const Seen second = StartLookAndExit(f, {});
      EXPECT_EQ(second.folder, "D:\\机器");
      EXPECT_EQ(second.speed, 15000);
      EXPECT_EQ(second.said, first.said);
      EXPECT_EQ(*ReadFileBytes(path), written);
    }
}

// An 8-bit file whose last line, without its line end, holds a stray NUL
// with digits around it, through the start and 退出 twice: its bytes read as
// UTF-16 cut inside a unit (15000<NUL>1<NUL>2 as "1500" and "01" with half a
// unit), but nothing shaped as a line of these files begins there, so it is
// no PowerShell line: the value before the NUL stays as written and in
// force, and the file keeps its bytes.
TEST(SettingsFiles, AStrayNulAtTheEndOfAnEightBitFileIsNoPowerShellLine) {
  const std::vector<std::string> machine = {"[程序参数]", "机器码编号=3", "机器码目录=D:\\机器", "直线切割压力=0.6"};
  auto unended = [](const std::string& bytes) { return bytes.substr(0, bytes.size() - 2); };
  struct Case {
    const char* file;
    std::string bytes;
    double speed, pressure;
  };
  const std::string nul(1, '\0');
  const Case cases[] = {
      {"GB18030", unended(TextLinesBytes(machine)) + Utf8ToGb18030("\r\n直线切割速度=15000" + nul + "1" + nul + "2"),
       15000, 0.6},
      {"UTF-8", unended(JoinLinesCrlf(machine)) + "\n直线切割速度=12500" + nul + "7" + nul + "3", 12500, 0.6},
      {"GB18030, a number before", TextLinesBytes({"[程序参数]", "直线切割速度=14000"}) +
                                       Utf8ToGb18030("直线切割压力=0.75" + nul + "8" + nul + "9"),
       14000, 0.75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    const auto path = f.Home() / "Machine.ini";
    ASSERT_TRUE(WriteFileAtomic(path, c.bytes));
    const Seen first = StartLookAndExit(f, {});
    EXPECT_EQ(first.speed, c.speed);
    EXPECT_EQ(first.pressure, c.pressure);
    const std::string written = *ReadFileBytes(path);
    const std::string stray = c.bytes.substr(c.bytes.find('\0'));
    EXPECT_NE(written.find(stray), std::string::npos) << "the bytes from the NUL on are not written back";
    const Seen second = StartLookAndExit(f, {});
    EXPECT_EQ(second.speed, c.speed);
    EXPECT_EQ(second.pressure, c.pressure);
    EXPECT_EQ(second.said, first.said);
    EXPECT_EQ(*ReadFileBytes(path), written);
  }
}

// The program's file of GB18030 that an editor read as UTF-8 (its hanzi shown
// as U+FFFD) and then saved in code page 936, which has no replacement
// character: every hanzi of its sections and keys is "?" ([???????]), through
// the start and 退出 twice. The file is named, not its settings put at their
// defaults without a word; the exit leaves it as it is rather than writing a
// second copy of the program's keys beside the spoilt ones; the parameters
// stay locked. A comment of "?", a plant's own key or section of "?" beside
// the program's whole lines make no such file: read, not named. Nor does a
// key of the program typed whole at its end after the save make it one: the
// file is named and left so, and the key, standing in the "?" section, is
// named as not read; its default stays in force. A file spoilt so twice, with
// Notepad's ANSI save between (each U+FFFD of the first spoiling "?1?7"), is
// named too.
TEST(SettingsFiles, AFileSpoiltByAUtf8EditorAndSavedInGbkIsNamedAndLeftAsItIs) {
  const std::string plantHash = AccessCodeHash("7f3a", "246810");
  auto spoilt = [](const std::vector<std::string>& lines) {
    return CodePage(SavedByUtf8Editor(TextLinesBytes(lines), false), "CP936");
  };
  auto spoiltTwice = [](const std::vector<std::string>& lines) {
    const std::string ansi = Utf8ToGb18030(SavedByUtf8Editor(TextLinesBytes(lines), false));
    return CodePage(SavedByUtf8Editor(ansi, false), "CP936");
  };
  // The two saves once more before the last: "?1?71?1?77" where U+FFFD stood.
  auto spoiltThrice = [](const std::vector<std::string>& lines) {
    const std::string ansi = Utf8ToGb18030(SavedByUtf8Editor(TextLinesBytes(lines), false));
    return CodePage(SavedByUtf8Editor(Utf8ToGb18030(SavedByUtf8Editor(ansi, false)), false), "CP936");
  };
  // Read as Big5 before (a Traditional Notepad saving it as UTF-8): a pair
  // of its characters whose GBK trail byte is ASCII leaves that letter after
  // its "?" ([??t?y?f]).
  auto spoiltAfterBig5 = [](const std::vector<std::string>& lines) {
    const std::string ansi = Utf8ToGb18030(FromCodePage(TextLinesBytes(lines), "CP950"));
    return CodePage(SavedByUtf8Editor(ansi, false), "CP936");
  };
  struct Case {
    const char* file;
    std::string bytes;
    std::function<void(const Seen&)> look;
    bool spoilt = true;
    std::string typed;  // a key typed whole after the save, named as not read
  };
  const Case cases[] = {
      {"Machine.ini",
       spoilt({"[程序参数]", "机器码编号=3", "机器码目录=D:\\机器", "直线切割速度=15000", "直线切割压力=0.7",
               "参数密码=" + plantHash}),
       [](const Seen& s) { EXPECT_EQ(s.hash, kLockedAccessCodeHash); }},
      {"Vetrix.ini", spoilt({"[程序参数]", "优化时间限制=25", "标签模板=5", "标签文件名=客户标签.lab"}), [](const Seen&) {}},
      {"Lable.ini", spoilt({"[程序参数]", "标签宽度=45", "纸宽=215"}), [](const Seen&) {}},
      {"Vetrix.ini", TextLinesBytes({"; ???????", "[程序参数]", "优化时间限制=25", "???=5", "备注?=5", "[????]", "??=5"}),
       [](const Seen& s) { EXPECT_EQ(s.timeLimit, "25"); }, false},
      {"Lable.ini", TextLinesBytes({"; ???????", "标签宽度=45", "[????]", "??=9"}),
       [](const Seen& s) { EXPECT_EQ(s.labelWidth, "45"); }, false},
      {"Vetrix.ini",
       spoilt({"[程序参数]", "优化时间限制=25", "标签模板=5", "标签文件名=客户标签.lab"}) +
           TextLinesBytes({"优化时间限制=40"}),
       [](const Seen& s) { EXPECT_EQ(s.timeLimit, "10"); }, true, "优化时间限制=40"},
      {"Machine.ini",
       spoilt({"[程序参数]", "机器码编号=3", "机器码目录=D:\\机器", "直线切割速度=15000", "参数密码=" + plantHash}) +
           TextLinesBytes({"直线切割速度=12000"}),
       [](const Seen& s) {
         EXPECT_EQ(s.speed, 100000);
         EXPECT_EQ(s.hash, kLockedAccessCodeHash);
       },
       true, "直线切割速度=12000"},
      {"Lable.ini", spoiltTwice({"[程序参数]", "标签宽度=45", "纸宽=215", "页上边距=12"}) + TextLinesBytes({"标签宽度=46"}),
       [](const Seen& s) { EXPECT_EQ(s.labelWidth, "30"); }, true, "标签宽度=46"},
      {"Machine.ini",
       spoiltThrice({"[程序参数]", "机器码编号=3", "直线切割速度=15000", "直线切割压力=0.7", "参数密码=" + plantHash}),
       [](const Seen& s) {
         EXPECT_EQ(s.speed, 100000);
         EXPECT_EQ(s.hash, kLockedAccessCodeHash);
       }},
      {"Vetrix.ini", spoiltAfterBig5({"[程序参数]", "优化时间限制=25", "标签模板=5", "开启全优化=1", "得最优效果=0"}),
       [](const Seen& s) { EXPECT_EQ(s.timeLimit, "10"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    const auto file = f.Home() / c.file;
    ASSERT_TRUE(WriteFileAtomic(file, c.bytes));
    const Seen first = StartLookAndExit(f, {});
    c.look(first);
    const std::string head = std::string(c.file) + ": " + c.file + " ";
    EXPECT_EQ(std::any_of(first.said.begin(), first.said.end(),
                          [&](const std::string& m) { return m.rfind(head, 0) == 0; }),
              c.spoilt)
        << (c.spoilt ? "nothing names " : "named as spoilt: ") << c.file;
    // The operator is told what the editor left where the hanzi stood.
    if (c.spoilt)
      EXPECT_TRUE(std::any_of(first.said.begin(), first.said.end(),
                              [&](const std::string& m) { return m.rfind(head, 0) == 0 && m.find("“?”") != std::string::npos; }));
    if (!c.typed.empty())
      EXPECT_TRUE(std::any_of(first.said.begin(), first.said.end(), [&](const std::string& m) {
        return m.find("“" + c.typed + "”没有读入") != std::string::npos;
      })) << c.typed << " is not named as not read";
    const std::string written = *ReadFileBytes(file);
    if (c.spoilt) EXPECT_EQ(written, c.bytes) << "the exit wrote the file";
    else
      for (const char* line : {"; ???????", "???=5", "备注?=5", "[????]", "??=5", "??=9"})
        if (c.bytes.find(Utf8ToGb18030(line)) != std::string::npos)
          EXPECT_NE(written.find(Utf8ToGb18030(line)), std::string::npos) << line;
    const Seen second = StartLookAndExit(f, {});
    c.look(second);
    EXPECT_EQ(second.said, first.said);
    EXPECT_EQ(*ReadFileBytes(file), written);
  }
}

// A file a UTF-8 editor spoilt, then saved by Notepad as ANSI (U+FFFD is
// 84 31 A4 37 in GB18030) and read by an editor in a Western page that saved
// what it showed as UTF-8 („1¤7 where each hanzi stood): named at every
// start as spoilt, with what stands for the hanzi, and left as it is, no
// copy of the program's lines written beside it.
TEST(SettingsFiles, AFileSpoiltByAUtf8EditorThenMisreadInAWesternPageIsNamedAndLeftAsItIs) {
  const std::pair<const char*, std::vector<std::string>> files[] = {
      {"Machine.ini", {"[程序参数]", "机器码编号=3", "直线切割速度=15000", "直线切割压力=0.7"}},
      {"Vetrix.ini", {"[程序参数]", "优化时间限制=25", "标签模板=5"}},
      {"Lable.ini", {"[程序参数]", "标签宽度=45", "纸宽=215"}},
  };
  // What the editor shows of each byte: a byte its page lacks as the
  // control character of its value, as Windows shows it.
  auto shownIn = [](const std::string& bytes, const char* page) {
    std::string text;
    for (const char c : bytes) {
      std::string one;
      if (static_cast<unsigned char>(c) < 0x80) text += c;
      else if (CharsetToUtf8(std::string(1, c), page, one)) text += one;
      else AppendUtf8(text, static_cast<unsigned char>(c));
    }
    return text;
  };
  for (const char* page : {"CP1252", "ISO-8859-1", "ISO-8859-15"})
    for (const auto& [name, lines] : files) {
      SCOPED_TRACE(std::string(name) + " " + page);
      const std::string ansi = Utf8ToGb18030(SavedByUtf8Editor(TextLinesBytes(lines), false));
      const std::string bytes = shownIn(ansi, page);
      const std::string shown = shownIn(Utf8ToGb18030("\uFFFD"), page);
      test::UiFixture f;
      ASSERT_TRUE(f.ok);
      const auto file = f.Home() / name;
      ASSERT_TRUE(WriteFileAtomic(file, bytes));
      const Seen first = StartLookAndExit(f, {});
      const std::string head = std::string(name) + ": " + name + " 被一个按 UTF-8 打开的编辑器保存过：第";
      EXPECT_TRUE(std::any_of(first.said.begin(), first.said.end(), [&](const std::string& m) {
        return m.rfind(head, 0) == 0 && m.find("已变成“" + shown + "”") != std::string::npos;
      })) << (first.said.empty() ? "" : first.said.front());
      EXPECT_EQ(*ReadFileBytes(file), bytes);
      const Seen second = StartLookAndExit(f, {});
      EXPECT_EQ(second.said, first.said);
      EXPECT_EQ(*ReadFileBytes(file), bytes);
    }
}

// The same file, a character U+FFFD in one line only (a code pasted from a
// message) before Notepad's ANSI save, so that the Western page shows its
// bytes with a control character (84 in Latin-1 and Latin-9), saved at last
// by Notepad as Unicode with a key of the program typed whole after it: the
// file is named as misread, the key, standing in the misread section, named
// as not read, and the file left as it is.
TEST(SettingsFiles, AKeyTypedIntoAMisreadFileSavedAsUnicodeIsNamedNotLost) {
  const std::vector<std::string> lines = {"[程序参数]", "机器码编号=3", "直线切割速度=18880", "直线切割压力=0.7",
                                          "参数密码=sha256:7f3a:e7af8d6bcae57ca2b06fb0\uFFFDc14c8f", "; 中空 6+12A+6 ㎜"};
  for (const char* page : {"ISO-8859-15", "ISO-8859-1"}) {
    SCOPED_TRACE(page);
    std::string text;
    for (const char c : Utf8ToGb18030(JoinLinesCrlf(lines) + "\r\n")) {
      std::string one;
      if (static_cast<unsigned char>(c) < 0x80) text += c;
      else {
        ASSERT_TRUE(CharsetToUtf8(std::string(1, c), page, one));
        text += one;
      }
    }
    const std::string bytes = "\xFF\xFE" + Utf16(text + "直线切割速度=98178\r\n", false);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    const auto file = f.Home() / "Machine.ini";
    ASSERT_TRUE(WriteFileAtomic(file, bytes));
    const Seen seen = StartLookAndExit(f, {});
    EXPECT_EQ(seen.speed, 100000);
    EXPECT_TRUE(Named(seen.said, "Machine.ini 被一个按另一种编码打开它的编辑器保存过"));
    EXPECT_TRUE(Named(seen.said, "“直线切割速度=98178”没有读入")) << (seen.said.empty() ? "" : seen.said.front());
    EXPECT_EQ(*ReadFileBytes(file), bytes);
  }
}

// A key of the program written while the program runs where it is not
// read: in Traditional characters by the Notepad of a Traditional Chinese
// Windows (Big5), so again after a Notepad save as Unicode, or appended by
// PowerShell after an editor spoilt the file ("?" where each hanzi stood):
// the exit names it, as every start after does, keeps it and does not put
// it in force.
TEST(SettingsFiles, AKeyTheProgramCannotReadWrittenWhileItRunsIsNamedAtTheExitAndKept) {
  const std::string traditional = "優化時間限制=40", typed = "优化时间限制=40";
  auto big5Line = [&](const std::string& b) { return b + CodePage(traditional + "\r\n", "CP950"); };
  struct Case {
    const char* name;
    std::function<std::string(const std::string&)> save;
    std::string key;
    const char* timeLimit;  // at the next start
  };
  const Case cases[] = {
      {"Big5 line added", big5Line, traditional, "25"},
      {"then saved as Unicode",
       [&](const std::string& b) {
         return "\xFF\xFE" + Utf16(JoinLinesCrlf(DecodeSettingsLines(big5Line(b))) + "\r\n", false);
       },
       traditional, "25"},
      {"typed after a spoiling save",
       [&](const std::string& b) {
         return CodePage(SavedByUtf8Editor(b, false), "CP936") + Utf16(typed + "\r\n", false);
       },
       typed, "10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    const auto file = f.Home() / "Vetrix.ini";
    ASSERT_TRUE(WriteFileAtomic(file, Utf8ToGb18030("[程序参数]\r\n优化时间限制=25\r\n")));
    test::StartAndExit(f);
    const std::vector<std::string> said =
        test::StartAndExit(f, [&] { ASSERT_TRUE(WriteFileAtomic(file, c.save(*ReadFileBytes(file)))); });
    EXPECT_TRUE(Named(said, "“" + c.key + "”")) << (said.empty() ? "" : said.front());
    const Seen next = StartLookAndExit(f, {});
    EXPECT_EQ(next.timeLimit, c.timeLimit);
    EXPECT_TRUE(Named(next.said, "“" + c.key + "”"));
  }
}

// A key of the program that Windows PowerShell 5.1 appended (>>, UTF-16)
// onto a file whose last line, a number, was saved without its line end,
// where a hanzi of the key holds the byte 0A or 0D in UTF-16 (名 is "\x0D\x54",
// 上 "\x0A\x4E", 不 "\x0D\x4E"), through the start and 退出 twice: as with a
// key without such a byte, the number stays in force, the appended key is
// read, and the second start and exit say and write the same. Taking the
// byte for a line end reads the number's line with the hanzi before it
// (优化时间限制=25pe蠎), so its value falls back to the default and the key
// is named as lines "T" and "=客户.lab"; where the number's line is read as a
// key, the exit writes the default over the plant's value and drops the bytes
// of PowerShell's line before that byte.
TEST(SettingsFiles, APowerShellKeyHoldingALineEndByteGluedOntoANumberIsReadAsWritten) {
  auto unended = [](const std::vector<std::string>& lines) {
    const std::string bytes = TextLinesBytes(lines);
    return bytes.substr(0, bytes.size() - 2);
  };
  const std::string vetrix = unended({"[程序参数]", "标签模板=5", "优化时间限制=25"});
  const std::string label = unended({"[程序参数]", "纸宽=215", "标签宽度=45"});
  struct Case {
    const char* file;
    std::string before;  // the file saved without its last line end
    std::string key, value;  // appended by PowerShell
  };
  const Case cases[] = {
      {"Vetrix.ini", vetrix, "标签文件名", "客户.lab"},
      {"Vetrix.ini", vetrix, "数量不限制", "0"},
      {"Lable.ini", label, "页上边距", "12"},
      // The byte in the key's first hanzi, right after the number.
      {"Vetrix.ini", vetrix, "不超过库存", "1"},
      // Lines ended by LF alone: the real line ends stay line ends.
      {"Vetrix.ini", Utf8ToGb18030("[程序参数]\n标签模板=5\n优化时间限制=25"), "标签文件名", "客户.lab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    const auto file = f.Home() / c.file;
    const std::string appended = Utf16(c.key + "=" + c.value + "\r\n", false);
    ASSERT_TRUE(WriteFileAtomic(file, c.before + appended));
    const bool label = std::string(c.file) == "Lable.ini";
    auto look = [&](const Seen& s) {
      if (label) EXPECT_EQ(s.labelWidth, "45");
      else EXPECT_EQ(s.timeLimit, "25");
      const TIniFile read = label ? TIniFile(file, TLabel_Cad::LayoutKeys(), TLabel_Cad::LayoutValueReads)
                                  : TIniFile(file, SettingsFileKeys());
      EXPECT_EQ(read.ReadString(TIniFile::kProgramSection, c.key, "(none)"), c.value);
    };
    const Seen first = StartLookAndExit(f, {});
    look(first);
    const std::string written = *ReadFileBytes(file);
    const Seen second = StartLookAndExit(f, {});
    look(second);
    EXPECT_EQ(second.said, first.said);
    EXPECT_EQ(*ReadFileBytes(file), written);
  }
}

// A folder typed into the program's Machine.ini on a Windows of another
// country (its Notepad keeps the other lines' bytes and writes the value in its
// code page): the GB18030 reading of such a value is hanzi (`D:\羊尻腩` for
// `D:\Стекло`), never put in force; the line is named and kept, the folder
// before it stays. Chinese folders whose bytes come nearest to such text
// (`中文` reads `ЦРОД` in 1251, `祎` reads `µt`) are in force as written.
TEST(SettingsFiles, AValueTypedOnAWindowsOfAnotherCountryIsNamedNotTakenAsHanzi) {
  const std::string plantHash = AccessCodeHash("7f3a", "246810");
  const std::string head = TextLinesBytes({"[程序参数]", "机器码编号=3"});
  const std::string folderLine = TextLinesBytes({"机器码目录=D:\\机器"});
  const std::string tail = TextLinesBytes({"直线切割速度=15000", "参数密码=" + plantHash});
  struct Case {
    const char* page;  // nullptr: the program's own encoding
    std::string value;
    bool replaces;       // the line typed over the folder's line, else added after the others
    std::string inForce;  // the folder after the start
    const char* separator = "=";  // as typed: the input method's ＝, or = and its full-width blank
  };
  const Case cases[] = {
      {"CP1252", "D:\\Über\\Glas", true, ""},
      {"CP1250", "C:\\Kraków\\szkło", false, "D:\\机器"},
      {"CP1251", "D:\\Стекло\\Заказы", true, ""},
      {"CP1251", "Мастер", false, "D:\\机器"},
      {"CP1254", "E:\\Üretim\\Kesim", false, "D:\\机器"},
      {"CP1254", "D:\\Şişecam", true, ""},
      {nullptr, "D:\\中文", true, "D:\\中文"},
      {nullptr, "E:\\银泓", true, "E:\\银泓"},
      {nullptr, "D:\\玻璃\\祎", true, "D:\\玻璃\\祎"},
      {nullptr, "F:\\客户 3×4 µm", true, "F:\\客户 3×4 µm"},
      // The key typed with a Chinese input method before the value was: the
      // value reads alike whatever the separator.
      {"CP1252", "D:\\Über\\Glas", true, "", "＝"},
      {"CP1251", "D:\\Стекло\\Заказы", false, "D:\\机器", "=　"},
      {nullptr, "D:\\中文", true, "D:\\中文", "＝"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.page ? c.page : "GB18030") + " " + c.separator + c.value);
    const std::string line = Utf8ToGb18030(std::string("机器码目录") + c.separator) +
                             (c.page ? CodePage(c.value, c.page) : Utf8ToGb18030(c.value)) + "\r\n";
    const std::string bytes = head + (c.replaces ? line + tail : folderLine + tail + line);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    const auto file = f.Home() / "Machine.ini";
    ASSERT_TRUE(WriteFileAtomic(file, bytes));
    const Seen first = StartLookAndExit(f, {});
    EXPECT_EQ(first.folder, c.inForce);
    EXPECT_EQ(first.hash, plantHash);
    const std::string number = std::to_string(c.replaces ? 3 : 6);
    const std::vector<std::string> said =
        c.page ? std::vector<std::string>{"Machine.ini: Machine.ini 第" + number + "行“" +
                                          Gb18030ToUtf8(line.substr(0, line.size() - 2)) + "”读不准"}
               : std::vector<std::string>{};
    EXPECT_EQ(first.said.size(), said.size()) << (first.said.empty() ? "" : first.said.front());
    if (!said.empty() && first.said.size() == said.size())
      EXPECT_EQ(first.said.front().rfind(said.front(), 0), 0u) << first.said.front();
    const std::string written = *ReadFileBytes(file);
    if (c.page) EXPECT_NE(written.find(line), std::string::npos) << "the line typed is not kept with its bytes";
    const Seen second = StartLookAndExit(f, {});
    EXPECT_EQ(second.folder, c.inForce);
    EXPECT_EQ(second.said, first.said);
    EXPECT_EQ(*ReadFileBytes(file), written);
  }
}

// A value whose reading puts a hanzi, kana or Hangul between two Latin
// letters (`M眉ller` is `Müller` in UTF-8 taken for GBK and saved so) is no
// text anybody typed: the start names the line and leaves the folder as it
// was; the exit keeps the line. Hanzi beside hanzi, after a blank, or before
// or after a Latin word on one side only are text as plants write it and in
// force as written.
TEST(SettingsFiles, AHanziKanaOrHangulBetweenTwoLatinLettersIsNamedNotTaken) {
  struct Case {
    std::string value;
    bool doubtful;
  };
  const Case cases[] = {
      {"D:\\M眉ller\\Glas", true},
      {"D:\\订单\\ab中cd", true},
      {"D:\\Kノln", true},
      {"D:\\M뤌ller", true},
      {"D:\\玻璃中文", false},
      {"D:\\ab 中cd", false},
      {"D:\\玻璃Glas", false},
      {"D:\\Glas中文", false},
      {"D:\\A区 B栋", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string line = "机器码目录=" + c.value;
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    const auto file = f.Home() / "Machine.ini";
    ASSERT_TRUE(WriteFileAtomic(file, TextLinesBytes({"[程序参数]", "直线切割速度=15000", line})));
    const Seen first = StartLookAndExit(f, {});
    EXPECT_EQ(first.speed, 15000);
    EXPECT_EQ(first.folder, c.doubtful ? "" : c.value);
    const std::vector<std::string> said =
        c.doubtful ? std::vector<std::string>{"Machine.ini: Machine.ini 第3行“" + line +
                                              "”读不准（字节不是本文件的编码，或文件在一个字的中间断开），没有读入：“机器码目录”"
                                              "不按这一行设置，用的是它原有的值（没有别的行时是默认值）；这一行原样保留"}
                   : std::vector<std::string>{};
    EXPECT_EQ(first.said, said);
    const std::string written = *ReadFileBytes(file);
    EXPECT_NE(written.find(Utf8ToGb18030(line) + "\r\n"), std::string::npos) << "the line is not kept with its bytes";
    const Seen second = StartLookAndExit(f, {});
    EXPECT_EQ(second.folder, first.folder);
    EXPECT_EQ(second.said, said);
    EXPECT_EQ(*ReadFileBytes(file), written);
  }
}

// Machine.ini whose only code line cannot be read: the start names that line
// where it says what stands in its place (the parameters locked, not the
// shipped code) and how the plant sets its code again; no note tells of a
// default for it.
TEST(SettingsFiles, ACodeLineThatCannotBeReadIsNamedWithTheLockAndHowToSetTheCodeAgain) {
  const std::string plantHash = AccessCodeHash("7f3a", "246810");
  std::string broken = plantHash;
  broken.replace(20, 3, "\xEF\xBF\xBD");  // a character an editor could not show
  struct Case {
    const char* name;
    std::vector<std::string> lines;  // UTF-8; the last holds the code
  };
  const Case cases[] = {
      {"a replacement character in the code", {"[程序参数]", "直线切割速度=12000", "参数密码=" + broken}},
      {"the key in Traditional characters", {"[程序参数]", "直线切割速度=12000", "參數密碼=" + plantHash}},
      {"the code under another section", {"[程序参数]", "直线切割速度=12000", "参数密码=" + plantHash}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    std::vector<std::string> lines = c.lines;
    if (std::string(c.name) == "the code under another section") lines.insert(lines.begin() + 2, "[旧参数]");
    ASSERT_TRUE(WriteFileAtomic(f.Home() / "Machine.ini", JoinLinesCrlf(lines)));
    for (int start = 0; start < 2; ++start) {
      // The exit writes the program's keys first: the line moves.
      const std::vector<std::string> held = SplitLines(*ReadFileBytes(f.Home() / "Machine.ini"));
      const size_t codeLine =
          std::find(held.begin(), held.end(), c.lines.back()) - held.begin() + 1;
      ASSERT_LE(codeLine, held.size());
      const Seen seen = StartLookAndExit(f, {});
      EXPECT_EQ(seen.hash, kLockedAccessCodeHash);
      EXPECT_EQ(seen.speed, 12000);
      std::vector<std::string> notes;
      for (const std::string& m : seen.said)
        if (m.rfind("Machine.ini: ", 0) == 0) notes = SplitLines(m.substr(13));
      const std::string named = "第" + std::to_string(codeLine) + "行“" + c.lines.back() + "”";
      const auto note = std::find_if(notes.begin(), notes.end(),
                                     [&](const std::string& n) { return n.find(named) != std::string::npos; });
      ASSERT_NE(note, notes.end()) << "no note names " << named << " in " << (notes.empty() ? "" : notes.front());
      EXPECT_NE(note->find("参数保持锁定（不用程序自带的密码）"), std::string::npos) << *note;
      EXPECT_NE(note->find("要重新设定密码，请在“[程序参数]”段写入一行“参数密码=sha256:<盐>:<摘要>”"), std::string::npos)
          << *note;
      for (const std::string& n : notes) EXPECT_EQ(n.find("默认值"), std::string::npos) << n;
      EXPECT_EQ(notes.size(), 1u);
    }
  }
}

// A new working folder: the program's settings files open right in the
// system's editors (UTF-8 here), the lines of language.ini as installed.
TEST(SettingsFiles, ANewWorkingFoldersFilesAreWrittenInTheSystemsEncoding) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  TLabel_Cad::SaveSettings(TLabel_Cad::LayoutFile(f.Home()), TLabelLayoutTexts{});
  StartLookAndExit(f, {});
  const std::string installed = *ReadFileBytes(std::filesystem::path(VETRIX_TEST_DATA_DIR) / "../../data/language.ini");
  for (const char* name : {"Machine.ini", "Vetrix.ini", "Lable.ini", "language.ini"}) {
    SCOPED_TRACE(name);
    const std::string bytes = *ReadFileBytes(f.Home() / name);
    EXPECT_TRUE(IsValidUtf8(bytes));
    if (std::string(name) == "language.ini")
      EXPECT_EQ(SplitLines(bytes), SplitLines(Gb18030ToUtf8(installed)));
    else
      EXPECT_EQ(SplitLines(bytes).front(), "[程序参数]");
  }
  // Read back by the program as written.
  EXPECT_EQ(StartLookAndExit(f, {}).said, std::vector<std::string>{});
}

// Notepad's big-endian Unicode file whose last line, pasted with a
// byte-order mark at its start, is cut inside a unit (a start during the
// save): the line is named as it was written, the mark a character of its
// UTF-16 text, not read as 8-bit text (“��g:Vhxv…”).
TEST(SettingsFiles, ABigEndianUnicodeLineBegunByAMarkAndCutInsideAUnitIsNamedAsWritten) {
  test::UiFixture f;
  ASSERT_TRUE(f.ok);
  const std::string line = "\uFEFF机器码目录＝C:\\";
  const std::string bytes = "\xFE\xFF" + Utf16("[程序参数]\r\n直线切割速度=12000\r\n" + line, true) + std::string(1, '\0');
  ASSERT_TRUE(WriteFileAtomic(f.Home() / "Machine.ini", bytes));
  const Seen seen = StartLookAndExit(f, {});
  EXPECT_EQ(seen.speed, 12000);
  EXPECT_TRUE(Named(seen.said, line + "\xEF\xBF\xBD")) << (seen.said.empty() ? "" : seen.said.front());
}

// Windows PowerShell 5.1's >> glued onto another writer's last line saved
// without its line end: onto Notepad's big-endian "Unicode" file its UTF-16
// LE line, whose first letters read as big-endian hanzi (St is 匀琀); onto
// UTF-8 or GB18030 text its line begun by its byte-order mark, at the start
// or while the program runs. Each line reads as its writer wrote it, in
// force or kept with its bytes, and the exit ends the other writer's line
// before it, not inside it: the next start and exit read and write the same.
TEST(SettingsFiles, APowerShellLineGluedOntoAnotherWritersLastLineIsReadWholeAndKeptWhole) {
  const std::string mark = "\xFF\xFE";
  struct Case {
    const char* name;
    const char* fileName;
    std::string file;      // the file before the append
    std::string appended;  // PowerShell's bytes
    bool whileRunning;
    std::string Seen::*value;            // the value looked at at the next start
    const char* inForce;                 // its value
    std::vector<std::string> keptBytes;  // each in the file after the exit
  } cases[] = {
      {"onto big-endian Unicode", "Vetrix.ini", "\xFE\xFF" + Utf16("[程序参数]\r\n优化时间限制=25\r\nGröße=µm²", true),
       Utf16("Stärke=8 mm\r\n", false), false, &Seen::timeLimit, "25",
       {Utf16("Größe=µm²\r\n", true), Utf16("Stärke=8 mm\r\n", false)}},
      // The big-endian text ends in an ideographic space, "0" in
      // little-endian, or in an ASCII unit that reads as U+3000 or 最 there
      // ("\0" "0", "\0" "g").
      {"a text ending in an ideographic space on big-endian Unicode", "Vetrix.ini",
       "\xFE\xFF" + Utf16("[程序参数]\r\n优化时间限制=25\r\n备注=夜班　", true), Utf16("Stärke=8 mm\r\n", false), false,
       &Seen::timeLimit, "25", {Utf16("备注=夜班　\r\n", true), Utf16("Stärke=8 mm\r\n", false)}},
      {"a number ending in 0 on big-endian Unicode", "Vetrix.ini", "\xFE\xFF" + Utf16("[程序参数]\r\n优化时间限制=60", true),
       Utf16("备注=夜班\r\n", false), false, &Seen::timeLimit, "60", {Utf16("备注=夜班\r\n", false)}},
      {"a key after a word ending in g on big-endian Unicode", "Vetrix.ini",
       "\xFE\xFF" + Utf16("[程序参数]\r\n; lǚ kuàng", true), Utf16("优化时间限制=70\r\n", false), false, &Seen::timeLimit,
       "70", {Utf16("; lǚ kuàng\r\n", true)}},
      {"begun by U+FEFF, onto UTF-8", "Vetrix.ini", "[程序参数]\r\n; 祎 夹胶 1.52 mm",
       Utf16("\uFEFF优化时间限制=16\r\n", false), false, &Seen::timeLimit, "16", {"; 祎 夹胶 1.52 mm\r\n"}},
      {"marked, onto UTF-8 while the program runs", "Vetrix.ini", "[程序参数]\r\n; 祎 夹胶 1.52 mm",
       mark + Utf16("优化时间限制=16\r\n", false), true, &Seen::timeLimit, "16", {"; 祎 夹胶 1.52 mm\r\n"}},
      {"marked, onto GB18030", "Vetrix.ini", Utf8ToGb18030("[程序参数]\r\n; 中空 夹胶 1.52 mm"),
       mark + Utf16("优化时间限制=16\r\n", false), false, &Seen::timeLimit, "16",
       {Utf8ToGb18030("; 中空 夹胶 1.52 mm\r\n")}},
      // 郏 is "\xCF\x90" in little-endian, 蠍 of GBK: the mark, not the
      // readings, tells where the number ends.
      {"marked, its first hanzi a GBK pair, onto a number of GB18030", "Vetrix.ini",
       Utf8ToGb18030("[程序参数]\r\n优化时间限制=25"), mark + Utf16("郏县=1\r\n", false), false, &Seen::timeLimit, "25",
       {Utf16("郏县=1\r\n", false)}},
      // Without its mark: the hanzi either reading makes of 郏 stands
      // between hanzi of both writers, so where one line ends is a guess,
      // and the two are one line of the file, kept as they were.
      {"its first hanzi a GBK pair, onto a Traditional comment of GB18030", "Machine.ini",
       Utf8ToGb18030("[程序参数]\r\n机器码目录=D:\\机器\r\n; 標籤寬度"), Utf16("郏县=1\r\n", false), true, &Seen::folder,
       "D:\\机器", {Utf8ToGb18030("; 標籤寬度") + Utf16("郏县=1\r\n", false)}},
      // 机 is ":g" in little-endian: no end of the comment's hanzi.
      {"a key whose first hanzi reads as ASCII, onto GB18030", "Machine.ini",
       Utf8ToGb18030("[程序参数]\r\n# 速度 = 每分钟毫米"), Utf16("机器码目录=/home/陳/程式\r\n", false), true,
       &Seen::folder, "/home/陳/程式", {Utf8ToGb18030("# 速度 = 每分钟毫米\r\n")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    const auto file = f.Home() / c.fileName;
    ASSERT_TRUE(WriteFileAtomic(file, c.whileRunning ? c.file : c.file + c.appended));
    const std::vector<std::string> said = test::StartAndExit(f, [&] {
      if (c.whileRunning) ASSERT_TRUE(WriteFileAtomic(file, *ReadFileBytes(file) + c.appended));
    });
    EXPECT_EQ(said, std::vector<std::string>{});
    const std::string written = *ReadFileBytes(file);
    for (const std::string& kept : c.keptBytes) EXPECT_NE(written.find(kept), std::string::npos);
    const Seen seen = StartLookAndExit(f, {});
    EXPECT_EQ(seen.*c.value, c.inForce);
    EXPECT_EQ(seen.said, std::vector<std::string>{});
    EXPECT_TRUE(*ReadFileBytes(file) == written);
  }
}

// Windows PowerShell 5.1's >> onto Notepad's big-endian "Unicode" file saved
// without its last line end, whose last character's bytes read as an ASCII
// unit in little-endian (the ideographic space is "0", 一 "N", 最 "g", ─ "%"),
// through the start and 退出 twice: PowerShell's line begins with its key,
// or where a line begins (not with "0" or "%"), and the other line keeps its
// last character. The exit ends Notepad's line before PowerShell's, not
// inside either, and the next start and exit read and write the same.
TEST(SettingsFiles, APowerShellLineGluedOntoBigEndianTextEndingInAUnitThatReadsAsAsciiKeepsBothWhole) {
  struct Case {
    const char* last;      // Notepad's last line, without its line end
    const char* appended;  // PowerShell's line
    double Seen::*value;   // looked at at each start
    double inForce;        // its value
  } cases[] = {
      {"备注=夜班\u3000", "直线切割压力=0.8", &Seen::pressure, 0.8},
      {"备注=统一", "直线切割压力=0.8", &Seen::pressure, 0.8},
      {"备注=最", "直线切割压力=0.8", &Seen::pressure, 0.8},
      {"备注=A─", "直线切割压力=0.8", &Seen::pressure, 0.8},
      {"备注=夜班\u3000", "Stärke=8 mm", &Seen::speed, 15000},
      {"备注=A─", "Stärke=8 mm", &Seen::speed, 15000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.last) + " | " + c.appended);
    test::UiFixture f;
    ASSERT_TRUE(f.ok);
    const auto file = f.Home() / "Machine.ini";
    const std::string ours = Utf16(std::string(c.appended) + "\r\n", false);
    ASSERT_TRUE(WriteFileAtomic(file, "\xFE\xFF" + Utf16("[程序参数]\r\n直线切割速度=15000\r\n", true) +
                                          Utf16(c.last, true) + ours));
    const Seen first = StartLookAndExit(f, {});
    EXPECT_EQ(first.said, std::vector<std::string>{});
    EXPECT_EQ(first.*c.value, c.inForce);
    const std::string written = *ReadFileBytes(file);
    // The program writes its own key in the file's encoding; a line it does
    // not know keeps its bytes.
    const std::string kept = Utf16(std::string(c.last) + "\r\n", true);
    EXPECT_NE(written.find(c.value == &Seen::pressure ? kept : kept + ours), std::string::npos);
    const Seen second = StartLookAndExit(f, {});
    EXPECT_EQ(second.said, first.said);
    EXPECT_EQ(second.*c.value, c.inForce);
    EXPECT_EQ(*ReadFileBytes(file), written);
  }
}

// The days the suite replays (seed, first day, last day).
const std::vector<sim::Replay> kReplayedDays = {
    // Regressions of the reader and the exit (a mark no longer proving UTF-8,
    // an unreadable access code line no longer locking, the exit writing over
    // a newer file).
    {11, 0, 0}, {12, 0, 0}, {13, 0, 1}, {14, 2, 2}, {15, 0, 0}, {16, 0, 1},
    // A mark no longer proving UTF-8; a Big5 reading taken for GB18030.
    {202, 3, 3}, {706, 0, 0}, {7002, 12, 12}, {404, 4, 4},
    // An append while the program runs lost at the exit; an ANSI file read
    // as Latin-1 and saved as UTF-8; a mark-begun line of a Unicode file.
    {303, 0, 1}, {403, 1, 1}, {474837701, 3, 3},
    // Lines other writers glued on cut by the exit; a file spoilt by two
    // misreading editors in turn taken as sound.
    {11006, 4, 4}, {11006, 16, 16}, {11009, 9, 9}, {11009, 26, 26}, {15535797, 9, 9},
    {187311158, 18, 18}, {243416917, 3, 3}, {243416917, 5, 5},
    // A unit's sign before a Latin letter (380 µm) taken for a misreading.
    {5101, 17, 17},
    // A key typed whole after a save in "?" taken as proof the file is sound.
    {8401, 4, 4},
    // A radio twin read after the option a technician switched on by hand
    // (11006/4 catches it too).
    {12501, 25, 25},
    // The exit writing a line end inside another writer's line: PowerShell's
    // little-endian line glued onto big-endian Unicode (11006/4 and 8401/4
    // catch it too), its mark glued onto a UTF-8 line; its line without a
    // mark whose first hanzi reads as a GBK hanzi glued onto a comment of
    // GB18030; its line after a line end whose key holds a joiner (a byte
    // 0D) cut inside its last unit.
    {12604, 28, 28}, {12601, 0, 0}, {354970150, 20, 20}, {825032120, 40, 40},
    // A GBK name echoed onto a file of UTF-8 read in Big5, unnamed, once a
    // Big5 line was echoed after it.
    {7301, 31, 31},
    // Machine.ini spoilt by a UTF-8 editor, saved as ANSI, then misread in a
    // Western page and saved as UTF-8, not named as spoilt.
    {669427285, 2, 2},
    // Vetrix.ini misread as Big5 before a UTF-8 editor spoilt it and saved it
    // in code page 936 ([??t?y?f]): not named, its lines written again.
    {801391454, 34, 34},
    // A Big5 language.ini with a GBK line echoed after it: a line before that
    // one reading as hanzi in both (?氪 as ?者) shown in GB18030 without a word.
    {782268224, 13, 13},
    // GBK's ± read as Big5 (㊣), then saved as Unicode big endian: read as
    // 8-bit text from there, its keys neither read nor named.
    {45911729, 14, 14}, {668848055, 16, 16},
    // Work sheets and result files: a piece list read without its record
    // count (a line more or less opened shifted, one record named; 202/3,
    // 404/4, 303/0 and 11006/4 catch it), a record list cut short read
    // without a word (12/0, 13/1, 11006/4 and 11006/16 catch it); a list
    // cut short after a whole record opened without a word; a lost list end
    // named in a later list.
    {12560, 83, 83}, {12561, 30, 30}, {12560, 134, 134},
    // A cut priority switched on by hand that the cut direction in force
    // does not allow: named as used, then written over by the exit.
    {12560, 35, 35}, {12561, 37, 37},
    // PowerShell's key glued onto big-endian Unicode ending in the
    // ideographic space, which reads as "0" in little-endian: the exit
    // wrote the space into PowerShell's line.
    {12561, 149, 149},
    // PowerShell's marked line glued onto GB18030 text, its first hanzi a
    // GBK pair (郏 is 蠍): the exit cut it after that hanzi.
    {550756327, 0, 0},
    // cmd's echo onto Notepad's "Unicode" cut after its first byte, whose
    // lone byte the day took for a line of its own.
    {366805426, 28, 28},
    // A pasted key PowerShell glued onto a Traditional key of a spoilt file,
    // named with the two as one line, its joiner quoted: the day missed it.
    {611339451, 16, 16},
    // PowerShell's line glued onto big-endian Unicode ending in an ASCII
    // unit that reads as U+3000 or 最 in little-endian ("=60", "kuàng").
    {347225100, 16, 16}, {670254855, 9, 9}, {571877507, 21, 21},
    // The same, ending in an ideographic space ("\x30" "\0", 0 in little-endian).
    {60613963, 26, 26},
};

TEST(SimulatedDay, SettingsFiles) {
  std::vector<sim::Budget> budgets = sim::ReadBudgets(kReplayedDays, 12);
  // A faulty version usually fails every day at the first of its faults (a
  // pasted key, an edit made while the program runs): the run goes on past
  // the kinds it has reported, so the others show within the days too.
  if (!std::getenv("VETRIX_SIM_ALL"))
    for (sim::Budget& b : budgets) b.all = 20;
  sim::Simulator<Action> s{"SimulatedDay.SettingsFiles", Draw, Describe, Play, Kind,
                           [](const std::vector<std::string>& kinds) { PassedOver() = kinds; }};
  const sim::RunResult r = sim::RunAll(s, budgets);
  PassedOver().clear();
  std::printf("SimulatedDay.SettingsFiles: %d days, %d actions played\n", r.daysPlayed, r.stepsPlayed);
  ASSERT_FALSE(r.report.has_value()) << *r.report;
}




}  // namespace
}  // namespace vetrix
