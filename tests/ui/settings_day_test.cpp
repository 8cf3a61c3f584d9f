// The settings files through plant days: Machine.ini, Vetrix.ini, Lable.ini
// and language.ini written by the editors and shells plants use, in turn, and
// run through the program's real start and 退出. After every start and exit
// the values the writers set are in force or their lines named at start,
// every line reads back as its writer wrote it or is named, and a second
// start and exit writes the same bytes again.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTimer>
#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <random>

#include "StartAndExit.h"
#include "UiFixture.h"
#include "app/Application.h"
#include "common/SimulatedDay.h"
#include "machine/AccessCode.h"
#include "machine/MachineIni.h"
#include "orderdata/SettingsFile.h"
#include "platform/IniFile.h"
#include "platform/Language.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "results/Label_Cad.h"
#include "ui/Forms.h"
#include "ui/InputData.h"
#include "ui/Program.h"
#include "ui/Startup.h"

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
};
constexpr int kWriters = static_cast<int>(Writer::LinuxPrintf) + 1;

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
    case Writer::PowerShell7: return "PowerShell 7 >> (UTF-8, CR LF)";
    case Writer::LinuxEcho: return "Linux echo >> (UTF-8, LF)";
    case Writer::LinuxPrintf: return "Linux printf >> (UTF-8, no line end)";
  }
  return "";
}

bool Rewrites(Writer w) { return w >= Writer::NotepadUtf8 && w <= Writer::NotepadBig5; }

// The encoding a writer puts down: 0 UTF-8, 1 GB18030/GBK, 2 Big5, 3 UTF-16 LE, 4 UTF-16 BE.
int Family(Writer w) {
  switch (w) {
    case Writer::NotepadAnsi:
    case Writer::CmdEcho: return 1;
    case Writer::NotepadBig5:
    case Writer::CmdEchoBig5: return 2;
    case Writer::NotepadUtf16Le:
    case Writer::PowerShell5: return 3;
    case Writer::NotepadUtf16Be: return 4;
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
    case Writer::Exit: break;
  }
  return text;
}

bool Holds(Writer w, const std::string& text) {
  bool lossless = true;
  if (w == Writer::CmdEcho) CodePage(text, "CP936", &lossless);
  if (w == Writer::CmdEchoBig5) CodePage(text, "CP950", &lossless);
  return lossless;
}

// ---- the files and the lines people write into them ------------------------

enum class File { Machine, Vetrix, Label, Language };
constexpr const char* kFileNames[] = {"Machine.ini", "Vetrix.ini", "Lable.ini", "language.ini"};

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
    "# Eingestellt von Jürgen", "; 切割 ±0.5 mm"};
const std::vector<std::string> kUnknownKeys = {
    "Bearbeiter=Jürgen Müller", "备注 ＝ 夜班", "备注=夜班　", "旧的键=甲 片", "操作員=陳大文", "Température=25°C",
    "公式=a=b+c", "面积=3×4 m²", "Größe=µm²", "班組=早班"};
const std::vector<std::string> kFolders = {"D:\\机器", "/mnt/直线切割速度=1/", "C:\\Bearbeitung\\Müller",
                                           "/home/陳/程式", "E:\\数据=新"};

Line DrawLine(File file, std::mt19937_64& rng) {
  auto pick = [&](const std::vector<std::string>& from) { return from[rng() % from.size()]; };
  auto number = [&](int lo, int hi) { return std::to_string(lo + static_cast<int>(rng() % (hi - lo + 1))); };
  if (file == File::Language) {
    const std::string id = number(9001, 9030);
    const std::string simp = pick({"玻璃", "切割", "标签", "系沾", "宽度", "参数"});
    const std::string trad = pick({"玻璃", "切割", "標籤", "寬度", "參數"});
    const std::string eng = pick({"Glass", "Größe", "Fläche m²", "Jürgen", "±0.5 mm"});
    return {"*" + id + "*Sim.Text*" + simp + "*" + trad + "*" + eng + "*", id, simp + "*" + trad + "*" + eng};
  }
  const int kind = static_cast<int>(rng() % 10);
  if (kind < 3) {
    if (file == File::Machine) {
      if (rng() % 2) {
        const std::string v = number(1000, 99999);
        return {"直线切割速度=" + v, "直线切割速度", v};
      }
      const std::string v = pick(kFolders);
      return {"机器码目录=" + v, "机器码目录", v};
    }
    if (file == File::Vetrix) {
      const std::string v = number(10, 99);
      return {"优化时间限制=" + v, "优化时间限制", v};
    }
    const std::string v = number(20, 99);
    return {"标签宽度=" + v, "标签宽度", v};
  }
  if (kind == 3) {
    const char* traditional = file == File::Machine ? "直線切割速度=" : file == File::Vetrix ? "優化時間限制=" : "標籤寬度=";
    Line l{traditional + number(20, 99), {}, {}};
    l.mustName = true;
    return l;
  }
  if (kind < 7) return {pick(kComments), {}, {}};
  return {pick(kUnknownKeys), {}, {}};
}

struct Action {
  Writer writer = Writer::Exit;
  File file = File::Machine;
  bool lastLineEnd = true;  // a Notepad save: ends its last line
  Line line;
};

std::string Describe(const Action& a) {
  if (a.writer == Writer::Exit) return WriterName(a.writer);
  std::string s = std::string(WriterName(a.writer)) + " " + kFileNames[static_cast<int>(a.file)];
  if (Rewrites(a.writer)) s += a.lastLineEnd ? " (last line ended)" : " (no line end after the last line)";
  return s + ", adding: " + a.line.text;
}

Action Draw(std::mt19937_64& rng, const std::vector<Action>& before) {
  Action a;
  if (rng() % 10 < 3) return a;
  a.file = static_cast<File>(rng() % 4);
  for (;;) {
    a.writer = static_cast<Writer>(1 + rng() % (kWriters - 1));
    a.line = DrawLine(a.file, rng);
    if (!Holds(a.writer, a.line.text)) continue;
    break;
  }
  a.lastLineEnd = rng() % 2;
  return a;
}

// ---- the program's start and exit ------------------------------------------

struct Seen {
  std::vector<std::string> said;
  double speed = 0, pressure = 0;
  std::string folder, timeLimit, labelWidth, hash;
  std::map<int, std::string> texts;  // language ids looked at: their three columns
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
  const std::string t = TrimBlanks(text);
  return std::any_of(said.begin(), said.end(), [&](const std::string& m) { return m.find(t) != std::string::npos; });
}

// One day's world: a working folder and, for each file, the lines its writers
// meant it to hold (UTF-8), in order.
struct World {
  test::UiFixture f;
  std::vector<std::string> lines[4];
  std::vector<Line> settings[4];  // the settings lines written, in order
  std::vector<int> ids;
  int lastFamily[4] = {1, 1, 1, 1};                              // the program writes GB18030
  std::map<std::string, std::pair<std::string, std::string>> parts;  // glued lines: their two writers' parts
  bool gluedNow = false;  // the last line written continued the file's last line

  std::filesystem::path Path(File file) const { return f.Home() / kFileNames[static_cast<int>(file)]; }

  bool Prepare() {
    if (!f.ok) return false;
    // The program's own files: language.ini of the installation, Lable.ini of
    // the label dialog, Machine.ini and Vetrix.ini of a first exit.
    TLabel_Cad::SaveSettings(Path(File::Label), TLabelLayoutTexts{});
    StartLookAndExit(f, {});
    for (int i = 0; i < 4; ++i) lines[i] = SplitLines(Gb18030ToUtf8(*ReadFileBytes(Path(static_cast<File>(i)))));
    return true;
  }

  void Write(const Action& a) {
    gluedNow = false;
    const int i = static_cast<int>(a.file);
    const auto path = Path(a.file);
    std::string bytes = *ReadFileBytes(path);
    std::string held;
    if (Rewrites(a.writer) && Family(a.writer) == 2 && a.file != File::Language) {
      // A Traditional Windows saving Simplified text turns it into "?" (the
      // section header too): only a file its page holds whole is played.
      bool lossless = true;
      for (const std::string& l : lines[i]) CodePage(l + a.line.text, "CP950", &lossless);
      if (!lossless) return;
    }
    if (Rewrites(a.writer)) {
      std::vector<std::string> all = lines[i];
      all.push_back(a.line.text);
      std::string text = JoinLinesCrlf(all);
      if (!a.lastLineEnd) text.resize(text.size() - 2);
      bytes = Encode(a.writer, text, &held);
      lines[i] = SplitLines(held);
      // What the writer could not hold is gone from the settings it set.
      for (Line& s : settings[i])
        if (std::find(lines[i].begin(), lines[i].end(), s.text) == lines[i].end()) s.key.clear(), s.mustName = false;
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
      if (glued && Family(a.writer) != lastFamily[i] && (Family(a.writer) <= 2) == (lastFamily[i] <= 2)) return;
      bytes += Encode(a.writer, a.line.text + end, &held);
      const std::string text = SplitLines(held).front();
      if (glued && !lines[i].empty() && lastFamily[i] == Family(a.writer)) {
        for (Line& l : settings[i])
          if (l.text == lines[i].back()) l.key.clear(), l.mustName = false;
        parts[lines[i].back() + text] = {lines[i].back(), text};
        lines[i].back() += text;
        gluedNow = true;
      } else {
        lines[i].push_back(text);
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

  // The start and exit twice, and what must hold after them.
  std::optional<std::string> Exit() {
    const Seen seen = StartLookAndExit(f, ids);
    std::string first[4];
    for (int i = 0; i < 4; ++i) first[i] = *ReadFileBytes(Path(static_cast<File>(i)));
    StartLookAndExit(f, ids);
    for (int i = 0; i < 4; ++i)
      if (*ReadFileBytes(Path(static_cast<File>(i))) != first[i])
        return std::string(kFileNames[i]) + ": the second exit wrote other bytes than the first";
    std::string said;
    for (const auto& m : seen.said) said += "\n    " + m;
    // Each file's lines as the program holds them after the exit: the written
    // files decoded as written (GB18030), Lable.ini as its next save writes it.
    std::vector<std::string> after[4];
    for (int i : {0, 1}) {
      const std::string text = Gb18030ToUtf8(first[i]);
      if (Utf8ToGb18030(text) != first[i] || text.find('\0') != std::string::npos)
        return std::string(kFileNames[i]) + ": the exit wrote no clean GB18030";
      after[i] = SplitLines(text);
    }
    after[2] = SplitLines(TIniFile(Path(File::Label), TLabel_Cad::LayoutKeys(), TLabel_Cad::LayoutValueReads).ToText());
    for (int i = 0; i < 3; ++i) {
      for (const std::string& line : lines[i]) {
        const bool setting = std::any_of(settings[i].begin(), settings[i].end(),
                                         [&](const Line& s) { return s.text == line && !s.key.empty(); });
        if (setting) continue;
        // A line of a key of the program is written in the program's form:
        // its value without the blanks that end it.
        auto programForm = [&](std::string l) {
          const size_t eq = l.find('=');
          if (eq == std::string::npos) return l;
          const std::string key = l.substr(0, eq);
          const std::vector<std::string> keys = i == 0   ? MachineIniKeys()
                                                : i == 1 ? SettingsFileKeys()
                                                         : TLabel_Cad::LayoutKeys();
          if (std::find(keys.begin(), keys.end(), key) == keys.end()) return l;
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
        if (!present(line) && !Named(seen.said, line))
          return std::string(kFileNames[i]) + ": the line “" + line + "” does not read back and was not named; read:\n    " +
                 [&] {
                   std::string all;
                   for (const auto& l : after[i]) all += l + " | ";
                   return all;
                 }() + "\n  said:" + said;
      }
      // The last setting of each key is in force, or named; a setting of the
      // program in another form is named.
      std::map<std::string, const Line*> last;
      for (const Line& s : settings[i])
        if (!s.key.empty()) last[s.key] = &s;
      for (const Line& s : settings[i]) {
        if (s.mustName && !Named(seen.said, s.text))
          return std::string(kFileNames[i]) + ": the line “" + s.text + "” is not read and not named;\n  said:" + said;
      }
      for (const auto& [key, s] : last) {
        const std::string got = key == "直线切割速度" ? FloatText(seen.speed)
                                : key == "机器码目录"  ? seen.folder
                                : key == "优化时间限制" ? seen.timeLimit
                                                        : seen.labelWidth;
        if (got != s->value && !Named(seen.said, s->text))
          return std::string(kFileNames[i]) + ": “" + s->text + "” was written, " + got +
                 " is in force, and the line was not named;\n  said:" + said;
      }
    }
    // language.ini: the table as its lines say, every text of it.
    TLanguageTable meant;
    meant.LoadLines(lines[3]);
    for (int id = 0; id < meant.Count() || id < App().Language.Count(); ++id)
      for (int column = 0; column < 3; ++column) {
        const std::string want = meant.Lookup(column, id), got = App().Language.Lookup(column, id);
        if (want != got && !Named(seen.said, want))
          return "language.ini: text " + std::to_string(id) + " column " + std::to_string(column) + " reads “" + got +
                 "”, its line says “" + want + "”";
      }
    // The program's rewrite is what the files now hold.
    for (int i : {0, 1}) {
      lines[i] = after[i];
      lastFamily[i] = 1;
      for (Line& s : settings[i]) s.key.clear(), s.mustName = false;
    }
    return std::nullopt;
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
    if (seq[i].writer != Writer::Exit) {
      world.Write(seq[i]);
      continue;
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
       {"Lable.ini: Lable.ini 第2行“标签宽度=40”没有读入：它在“[程序??]”段里，程序的设置在“[程序参数]”段"},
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
          SplitLines(label ? TIniFile(file, TLabel_Cad::LayoutKeys(), TLabel_Cad::LayoutValueReads).ToText() : Gb18030ToUtf8(written));
      if (!label) EXPECT_EQ(Utf8ToGb18030(Gb18030ToUtf8(written)), written);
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

TEST(SimulatedDay, SettingsFiles) {
  const sim::Budget budget = sim::ReadBudget(25, 12);
  sim::Simulator<Action> s{"SimulatedDay.SettingsFiles", Draw, Describe, Play};
  const sim::RunResult r = sim::Run(s, budget);
  std::printf("SimulatedDay.SettingsFiles: %d days, %d actions played\n", r.daysPlayed, r.stepsPlayed);
  ASSERT_FALSE(r.report.has_value()) << *r.report;
}

}  // namespace
}  // namespace vetrix
