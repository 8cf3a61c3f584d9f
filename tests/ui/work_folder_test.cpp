// The working folder as programs share it: one program at a time writes it,
// and a folder the program may not write still opens, saying what is not kept.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QTextLayout>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/Application.h"
#include "common/TempFolder.h"
#include "machine/Cut_Machine.h"
#include "machine/ExportRecords.h"
#include "machine/MachineSheets.h"
#include "common/FakeServices.h"
#include "platform/TextFile.h"
#include "platform/WorkFolder.h"
#include "ui/InputData.h"
#include "ui/Program.h"
#include "ui/Startup.h"
#include "ui/UiFixture.h"

namespace vetrix {
namespace {

namespace fs = std::filesystem;

// The names in an export folder other than the folder's own note of its exports.
std::vector<std::string> ProgramNames(const fs::path& folder) {
  std::vector<std::string> names = test::FolderNames(folder);
  std::erase(names, std::string(kExportFolderNoteName));
  return names;
}

// True when some process holds the folder's lock (asked as a third party).
bool Claimed(const fs::path& folder) {
  const int fd = ::open((folder / TWorkFolderLock::kFileName).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return taken;
}

// Waits until `done` holds, up to a minute (a loaded machine starts a program slowly).
template <class F>
bool WaitFor(F done) {
  for (int i = 0; i < 600; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return done();
}

// The program as a user starts it, on the working folder `home`.
void Start(QProcess& p, const fs::path& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("VETRIX_HOME", QString::fromStdString(home.string()));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  p.setProcessEnvironment(env);
  p.start(VETRIX_PROGRAM_FILE, {});
}

// The session's language while it lives (LC_ALL), which the start-up's
// messages and the windows follow; the one before is put back.
class SessionLocale {
 public:
  explicit SessionLocale(const char* locale) : before_(qgetenv("LC_ALL")), had_(qEnvironmentVariableIsSet("LC_ALL")) {
    qputenv("LC_ALL", locale);
  }
  ~SessionLocale() {
    if (had_)
      qputenv("LC_ALL", before_);
    else
      qunsetenv("LC_ALL");
    App().LanguageIndex = 0;
  }

 private:
  QByteArray before_;
  bool had_;
};

// The lines a message box shows `text` in, as Qt's box wraps it at the width
// it gives its text.
std::vector<QString> ShownLines(const QString& text) {
  QMessageBox box(QMessageBox::Critical, QString(), text, QMessageBox::Ok);
  box.show();
  test::Settle();
  std::vector<QString> lines;
  const auto* label = box.findChild<QLabel*>("qt_msgbox_label");
  if (label == nullptr) {
    ADD_FAILURE() << "the message box shows no text label";
    return lines;
  }
  for (const QString& paragraph : text.split('\n')) {
    QTextLayout layout(paragraph, label->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(label->contentsRect().width());
      lines.push_back(paragraph.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
  }
  box.hide();
  return lines;
}

// `text` as it reads where the working folder `home` is at a path of a
// plant's usual length: the box's wrapping is judged on that, whatever the
// length of the folder the test made its working folder in.
QString AtAPlantsPath(std::string text, const fs::path& home) {
  static const std::string plantHome = "/home/operator/vetrix-work";
  for (size_t at = text.find(home.string()); at != std::string::npos;
       at = text.find(home.string(), at + plantHome.size()))
    text.replace(at, home.string().size(), plantHome);
  return QString::fromStdString(text);
}

std::string BusyText(const fs::path& home) {
  return "工作文件夹正被另一个运行中的本程序使用：\n" + home.string() +
         "\n同一个工作文件夹同一时间只能由一个程序使用，本程序不能启动。";
}

TEST(WorkFolder, ASecondProgramOnTheFolderSaysSoAndStartsNothingUntilTheFirstIsGone) {
  SessionLocale chinese("zh_CN.UTF-8");  // the programs started inherit it
  test::TempFolder tmp;
  const fs::path home = tmp / "home";
  QProcess first;
  Start(first, home);
  ASSERT_TRUE(first.waitForStarted(60000));
  ASSERT_TRUE(WaitFor([&] { return Claimed(home); }));

  // The second program says why it does not start, and does not.
  QProcess second;
  Start(second, home);
  ASSERT_TRUE(second.waitForStarted(60000));
  std::string said;
  WaitFor([&] {
    QCoreApplication::processEvents();
    second.waitForReadyRead(100);
    said += second.readAllStandardError().toStdString();
    return said.find(BusyText(home) + "\n") != std::string::npos || second.state() == QProcess::NotRunning;
  });
  EXPECT_NE(said.find(BusyText(home) + "\n"), std::string::npos) << said;
  second.kill();
  second.waitForFinished(60000);

  // A start in this process on the same folder is refused the same way.
  FakeServices fake;
  QString error;
  qputenv("VETRIX_HOME", QByteArray::fromStdString(home.string()));
  EXPECT_FALSE(PrepareApplication(QApplication::applicationDirPath(), &fake, &error));
  EXPECT_EQ(error.toStdString(), BusyText(home));
  EXPECT_TRUE(fake.Messages().empty());

  // A program that ends without a word (killed) leaves no claim behind: the
  // next start takes the folder.
  first.kill();
  first.waitForFinished(60000);
  QProcess third;
  Start(third, home);
  ASSERT_TRUE(third.waitForStarted(60000));
  EXPECT_TRUE(WaitFor([&] { return Claimed(home); }));
  third.kill();
  third.waitForFinished(60000);
  EXPECT_FALSE(Claimed(home));
  EXPECT_TRUE(PrepareApplication(QApplication::applicationDirPath(), &fake, &error)) << error.toStdString();
  qunsetenv("VETRIX_HOME");
}

// While it lives, this process acts as a user without special rights (the
// owner of every file of a test may otherwise write where nobody may), and
// the folder's tree takes no writes.
class ReadOnlyTree {
 public:
  explicit ReadOnlyTree(const fs::path& top) : top_(top) {
    for (auto it = fs::recursive_directory_iterator(top_); it != fs::recursive_directory_iterator(); ++it)
      paths_.push_back(it->path());
    paths_.push_back(top_);
    for (const fs::path& p : paths_)
      fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
    if (::geteuid() == 0) dropped_ = ::setegid(65534) == 0 && ::seteuid(65534) == 0;
  }
  ~ReadOnlyTree() {
    if (dropped_) {
      (void)::seteuid(0);
      (void)::setegid(0);
    }
    for (const fs::path& p : paths_) fs::permissions(p, fs::perms::owner_write, fs::perm_options::add);
  }
  bool Ok() const { return ::geteuid() != 0; }

 private:
  fs::path top_;
  std::vector<fs::path> paths_;
  bool dropped_ = false;
};

// A read-only working folder, whole or lacking what a start would put in it,
// still opens: the operator is told that the settings are not kept, the
// program speaks its own language, and the input window is there to use.
TEST(WorkFolder, AReadOnlyFolderStartsAndSaysItsSettingsAreNotKept) {
  struct Case {
    const char* name;
    std::vector<const char*> missing;  // files of a complete folder that are not there ("*": none is)
    const char* databaseMessage;       // what the database module then says, before the file's name
  };
  const Case cases[] = {
      {"complete", {}, "数据库文件是只读的，可以查看，但修改不能保存："},
      {"without language.ini", {"language.ini"}, "数据库文件是只读的，可以查看，但修改不能保存："},
      {"without the end sound", {"Data/优化结束.wav"}, "数据库文件是只读的，可以查看，但修改不能保存："},
      {"empty", {"*"}, "数据库文件无法打开："},
  };
  SessionLocale chinese("zh_CN.UTF-8");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder tmp;
    fs::permissions(tmp.path(), fs::perms::others_exec | fs::perms::others_read, fs::perm_options::add);
    const fs::path home = tmp / "home";
    // A complete folder: the one a first start leaves.
    qputenv("VETRIX_HOME", QByteArray::fromStdString(home.string()));
    {
      FakeServices first;
      QString error;
      ASSERT_TRUE(PrepareApplication(QApplication::applicationDirPath(), &first, &error)) << error.toStdString();
      TProgram once;
      test::Settle();
    }
    for (const char* f : c.missing) {
      if (std::string_view(f) == "*") {
        for (const auto& e : fs::directory_iterator(home)) fs::remove_all(e.path());
      } else {
        ASSERT_TRUE(fs::remove_all(home / fs::path(reinterpret_cast<const char8_t*>(f))));
      }
    }
    FakeServices fake;
    {
      ReadOnlyTree readOnly(home);
      ASSERT_TRUE(readOnly.Ok());
      QString error;
      ASSERT_TRUE(PrepareApplication(QApplication::applicationDirPath(), &fake, &error)) << error.toStdString();
      App().LanguageIndex = 0;
      {
        TProgram program;
        test::Settle();
        EXPECT_TRUE(program.DataInput()->isVisible());
        EXPECT_EQ(App().Language.LanguageText(0, 560), "优化确认");
      }
      const auto messages = fake.Messages();
      ASSERT_GE(messages.size(), 2u);
      EXPECT_EQ(messages[0].title, "工作文件夹");
      EXPECT_EQ(messages[0].text, "工作文件夹是只读的，程序的设置不会保存：\n" + home.string());
      EXPECT_EQ(messages[1].text.rfind(c.databaseMessage, 0), 0u) << messages[1].text;
    }
    qunsetenv("VETRIX_HOME");
  }
}

int exportSteps = 0;
void EndAtTheThirdStep(const fs::path&) {
  if (++exportSteps == 3) ::_exit(77);
}

// An IVACO export of order A into `folder` (three sheets), then one of two
// sheets killed while its new programs went in (the journal and A-001 in
// place, A-002 not reached), with the records in the working folder `home`;
// `fresh` gets the new set as a whole export writes it.
void KillAnExportPartWay(const fs::path& home, const fs::path& folder, const fs::path& fresh) {
  test::ThreeShapesSheet fixture(9);
  TBigpeiceLink three[3], two[2];
  auto lay = [&](TBigpeiceLink* links, int count, double length) {
    for (int k = 0; k < count; ++k) {
      fixture.FillSheet(*links[k].Sheet);
      links[k].Sheet->IdenticalSheets = 1;
      links[k].Sheet->SheetNo = links[k].Sheet->FirstNo = links[k].Sheet->LastNo = k + 1;
      links[k].Sheet->SheetLength = links[k].Sheet->ResultLength = length;
      if (k + 1 < count) links[k].Next = &links[k + 1];
    }
  };
  lay(three, 3, 2440);
  lay(two, 2, 3210);
  TMachineJob job = fixture.job;
  job.RecordFolder = MachineExportRecordFolder(home);
  FakeServices services;
  TCut_Machine writer(services);
  ASSERT_TRUE(writer.ExportIvaco(folder.string(), "A", &three[0], job));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SetFileStepCall(&EndAtTheThirdStep);
    ::_exit(writer.ExportIvaco(folder.string(), "A", &two[0], job) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(WEXITSTATUS(status), 77);
  EXPECT_EQ(ProgramNames(folder).size(), 4u);  // and A-002's temporary file
  TMachineJob bare = fixture.job;
  ASSERT_TRUE(writer.ExportIvaco(fresh.string(), "A", &two[0], bare));
  three[0].Next = three[1].Next = two[0].Next = nullptr;
}

// The program's start in the working folder `home`; the messages it showed.
std::vector<FakeServices::Record> StartIn(const fs::path& home) {
  qputenv("VETRIX_HOME", QByteArray::fromStdString(home.string()));
  FakeServices start;
  QString error;
  EXPECT_TRUE(PrepareApplication(QApplication::applicationDirPath(), &start, &error)) << error.toStdString();
  qunsetenv("VETRIX_HOME");
  return start.Messages();
}

void ExpectTheSameFiles(const fs::path& folder, const fs::path& fresh) {
  EXPECT_EQ(ProgramNames(folder), ProgramNames(fresh));
  for (const std::string& name : ProgramNames(fresh))
    EXPECT_EQ(ReadFileBytes(folder / name), ReadFileBytes(fresh / name)) << name;
}

// A machine export whose program was killed while its new programs went in
// (one in place, the next not) is completed when the program starts again:
// the table finds the new set whole, and no journal is left.
TEST(WorkFolder, AMachineExportCutOffPartWayIsCompletedAtTheNextStart) {
  test::TempFolder tmp;
  const fs::path home = tmp / "home", folder = tmp / "programs", fresh = tmp / "fresh";
  KillAnExportPartWay(home, folder, fresh);
  const auto messages = StartIn(home);
  EXPECT_TRUE(messages.empty()) << messages.back().text;
  ExpectTheSameFiles(folder, fresh);
  for (const std::string& name : test::FolderNames(MachineExportRecordFolder(home)))
    EXPECT_EQ(fs::path(name).extension(), ".txt") << "a journal is left: " << name;
}

// The folder of such an export is away when the program starts (the stick
// pulled, the folder renamed): the start tells the operator which programs
// are not in place and which earlier ones are still there, and changes nothing; the start after it is back completes
// the set.
TEST(WorkFolder, AMachineExportWhoseFolderIsAwayAtTheStartIsNamedThenCompletedWhenItIsBack) {
  test::TempFolder tmp;
  const fs::path home = tmp / "home", folder = tmp / "programs", fresh = tmp / "fresh";
  KillAnExportPartWay(home, folder, fresh);
  fs::rename(folder, tmp / "away");
  const auto away = StartIn(home);
  ASSERT_EQ(away.size(), 1u);
  EXPECT_EQ(away[0].title, kFileOutputTitle);
  EXPECT_EQ(away[0].text, kExportNotCompletedText + fs::weakly_canonical(folder).string() + "\n" +
                              kExportFolderAwayText + "\nA-001.gla\nA-002.gla\n" +
                              kEarlierNotRemovedText + "\nA-003.gla");
  EXPECT_EQ(ProgramNames(tmp / "away").size(), 4u);
  fs::rename(tmp / "away", folder);
  const auto back = StartIn(home);
  EXPECT_TRUE(back.empty()) << back.back().text;
  ExpectTheSameFiles(folder, fresh);
}

// The start-up's messages speak the language the windows will show, the
// session's: the folder another program uses, the read-only folder and the
// read-only database. Also when the folder's language.ini was copied by an
// older version that lacks these texts.
TEST(WorkFolder, StartUpMessagesSpeakTheLanguageTheWindowsShow) {
  struct Case {
    const char* locale;
    int column;
    bool olderLanguageFile;
    const char* inUse;
    const char* oneProgram;
    const char* folderTitle;
    const char* folderReadOnly;
    const char* databaseTitle;
    const char* databaseReadOnly;
  };
  const Case cases[] = {
      {"zh_CN.UTF-8", 0, false, "工作文件夹正被另一个运行中的本程序使用：",
       "同一个工作文件夹同一时间只能由一个程序使用，本程序不能启动。", "工作文件夹",
       "工作文件夹是只读的，程序的设置不会保存：", "数据库错误", "数据库文件是只读的，可以查看，但修改不能保存："},
      {"zh_TW.UTF-8", 1, false, "工作文件夾正被另一個運行中的本程序使用：",
       "同一個工作文件夾同一時間只能由一個程序使用，本程序不能啟動。", "工作文件夾",
       "工作文件夾是只讀的，程序的設置不會保存：", "數據庫錯誤", "數據庫文件是只讀的，可以查看，但修改不能保存："},
      {"en_US.UTF-8", 2, false, "The working folder is in use by another running copy of this program:",
       "A working folder can be used by one program at a time; this program does not start.", "Working folder",
       "The working folder is read-only; the program's settings will not be saved:", "Database error",
       "The database file is read-only: it can be viewed, but changes cannot be saved:"},
      {"en_US.UTF-8", 2, true, "The working folder is in use by another running copy of this program:",
       "A working folder can be used by one program at a time; this program does not start.", "Working folder",
       "The working folder is read-only; the program's settings will not be saved:", "Database error",
       "The database file is read-only: it can be viewed, but changes cannot be saved:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + (c.olderLanguageFile ? ", older language.ini" : ""));
    SessionLocale session(c.locale);
    test::TempFolder tmp;
    fs::permissions(tmp.path(), fs::perms::others_exec | fs::perms::others_read, fs::perm_options::add);
    const fs::path home = tmp / "home";
    qputenv("VETRIX_HOME", QByteArray::fromStdString(home.string()));
    {
      // Another program holds the folder.
      fs::create_directories(home);
      TWorkFolderLock other(home);
      ASSERT_EQ(other.State(), TWorkFolderLock::TState::Held);
      FakeServices fake;
      QString error;
      EXPECT_FALSE(PrepareApplication(QApplication::applicationDirPath(), &fake, &error));
      EXPECT_EQ(error.toStdString(), c.inUse + std::string("\n") + home.string() + "\n" + c.oneProgram);
      // The box the program shows it in keeps the folder whole, on a line of
      // its own.
      EXPECT_THAT(ShownLines(AtAPlantsPath(error.toStdString(), home)),
                  ::testing::Contains(AtAPlantsPath(home.string(), home)))
          << error.toStdString();
    }
    {
      FakeServices first;
      QString error;
      ASSERT_TRUE(PrepareApplication(QApplication::applicationDirPath(), &first, &error)) << error.toStdString();
      EXPECT_EQ(App().LanguageIndex, c.column);
      TProgram once;
      test::Settle();
    }
    if (c.olderLanguageFile) {
      // The texts up to those of the start-up, as an older version copied them.
      auto lines = ReadTextLines(home / "language.ini");
      ASSERT_TRUE(lines);
      std::vector<std::string> older;
      for (const std::string& l : *lines)
        if (std::atoi(l.c_str() + 1) < kFolderTitleTextId) older.push_back(l);
      ASSERT_LT(older.size(), lines->size());
      ASSERT_TRUE(WriteTextLines(home / "language.ini", older));
    }
    FakeServices fake;
    {
      ReadOnlyTree readOnly(home);
      ASSERT_TRUE(readOnly.Ok());
      QString error;
      ASSERT_TRUE(PrepareApplication(QApplication::applicationDirPath(), &fake, &error)) << error.toStdString();
      TProgram program;
      test::Settle();
    }
    const auto messages = fake.Messages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0].title, c.folderTitle);
    EXPECT_EQ(messages[0].text, c.folderReadOnly + std::string("\n") + home.string());
    EXPECT_THAT(ShownLines(AtAPlantsPath(messages[0].text, home)),
                ::testing::Contains(AtAPlantsPath(home.string(), home)));
    EXPECT_EQ(messages[1].title, c.databaseTitle);
    EXPECT_EQ(messages[1].text, c.databaseReadOnly + std::string("\n") + TUse_Module::DatabaseFile(home).string());
    EXPECT_THAT(ShownLines(AtAPlantsPath(messages[1].text, home)),
                ::testing::Contains(AtAPlantsPath(TUse_Module::DatabaseFile(home).string(), home)));
    qunsetenv("VETRIX_HOME");
  }
}

}  // namespace
}  // namespace vetrix
