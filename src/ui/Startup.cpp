#include "ui/Startup.h"

#include <QDir>
#include <cerrno>
#include <memory>

#include <clocale>

#include "app/Application.h"
#include "machine/Cut_Machine.h"
#include "machine/ExportRecords.h"
#include "platform/Language.h"
#include "platform/WorkFolder.h"
#include "platform/Services.h"
#include "platform/TextFile.h"
#include "orderdata/Use_Module.h"
#include "results/Label_Cad.h"
#include "ui/InputData.h"
#include "ui/texts/LanguageSwitch.h"

namespace vetrix {

namespace {

// The running program's claim on its working folder, kept until the process ends.
std::unique_ptr<TWorkFolderLock>& FolderLock() {
  static std::unique_ptr<TWorkFolderLock> lock;
  return lock;
}

// The files and folders of the working folder the program looks for by name.
std::vector<std::filesystem::path> WorkFolderNames(const std::filesystem::path& folder) {
  return {"Vetrix.ini",
          "Machine.ini",
          kLayoutFileName,
          "language.ini",
          std::filesystem::relative(TUse_Module::DatabaseFile(folder), folder),
          std::filesystem::path(u8"Data/优化结束.wav"),
          std::filesystem::relative(MachineExportRecordFolder(folder), folder),
          std::filesystem::path(u8"Help") / kHelpDocument};
}

}  // namespace

bool PrepareApplication(const QString& programDir, Services* services, QString* error) {
  // The application object has set the process locale from the desktop. The
  // libraries we write files with (the workbook writer, the C library's
  // printf family) would then write numbers with the desktop's decimal comma,
  // which other programs cannot read: numbers in files always take the point.
  // What the operator sees goes through QLocale, which this does not touch.
  std::setlocale(LC_NUMERIC, "C");
  std::filesystem::path seed = (programDir + "/data").toStdString();
  if (!std::filesystem::is_directory(seed)) seed = VETRIX_SOURCE_DATA_DIR;
  std::filesystem::path folder = DefaultWorkFolder();
  auto fail = [&](const std::string& text) {
    if (error) *error = QString::fromStdString(text);
    return false;
  };
  // The messages of the start-up speak the language the windows will show.
  App().LanguageIndex = SystemLanguageIndex();
  App().ProgramTexts.Reset();
  App().ProgramTexts.LoadLanguageFile(seed / "language.ini", nullptr);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (std::error_code none; !std::filesystem::is_directory(folder, none))
    return fail("工作文件夹无法建立：" + folder.string() + "\n" + FileErrorText(ec ? ec.value() : ENOTDIR));
  // One program writes a working folder at a time: two would number the same
  // store rows twice and overwrite each other's settings and work sheets.
  // An earlier claim of this process (a start-up run again) is given up first.
  FolderLock().reset();
  auto lock = std::make_unique<TWorkFolderLock>(folder);
  // A folder named in a message stands on a line of its own: a message box
  // that wraps a sentence would otherwise break the path after its first "/".
  if (lock->State() == TWorkFolderLock::TState::Taken)
    return fail(App().MessageText(kFolderInUseTextId, "工作文件夹正被另一个运行中的本程序使用：") + "\n" +
                folder.string() + "\n" +
                App().MessageText(kOneProgramTextId, "同一个工作文件夹同一时间只能由一个程序使用，本程序不能启动。"));
  FolderLock() = std::move(lock);
  // Files named alike but for their letter case are found before the folder
  // is seeded: a seeded file would stand under the program's name beside them.
  const std::vector<std::string> clashes = WorkFolderNameClashes(folder, WorkFolderNames(folder));
  // A folder that takes no new files still opens: what it holds is shown and
  // used, and the operator learns that nothing will be kept.
  std::string notWritten;
  if (!FolderTakesNewFiles(folder)) {
    notWritten =
        App().MessageText(kFolderReadOnlyTextId, "工作文件夹是只读的，程序的设置不会保存：") + "\n" +
        folder.string();
  } else if (std::string seedError; !PrepareWorkFolder(folder, seed, &seedError)) {
    notWritten = seedError;
  }
  App().Init(folder, services);
  App().SettingsNotKept = !notWritten.empty();
  // A machine export that was cut off part-way (the program killed, the power
  // gone) is completed before anything else, so no table finds a mix of sets.
  if (const std::string unfinished = CompleteInterruptedExports(MachineExportRecordFolder(folder));
      !unfinished.empty() && services)
    services->MessageBox(kFileOutputTitle, unfinished);
  // Files the folder lacks and cannot take are read where the program keeps them.
  if (!std::filesystem::exists(WorkFolderFile(folder, "language.ini")) && std::filesystem::exists(seed / "language.ini"))
    App().Language.SetSource(seed / "language.ini", services);
  for (const std::string& text : clashes)
    if (services) services->MessageBox(App().MessageText(kFolderTitleTextId, "工作文件夹"), text);
  if (!notWritten.empty() && services)
    services->MessageBox(App().MessageText(kFolderTitleTextId, "工作文件夹"), notWritten);
  // Qt's own dialogs speak the program's language from the start.
  LoadQtTranslations(App().LanguageIndex);
  return true;
}

}  // namespace vetrix
