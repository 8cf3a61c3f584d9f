#include "ui/Startup.h"

#include <QDir>

#include <clocale>

#include "app/Application.h"
#include "platform/Language.h"
#include "platform/WorkFolder.h"
#include "platform/Services.h"
#include "ui/texts/LanguageSwitch.h"

namespace vetrix {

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
  std::string msg;
  if (!PrepareWorkFolder(folder, seed, &msg)) {
    if (error) *error = QString::fromStdString(msg);
    return false;
  }
  App().Init(folder, services);
  App().LanguageIndex = SystemLanguageIndex();
  // Qt's own dialogs speak the program's language from the start.
  LoadQtTranslations(App().LanguageIndex);
  return true;
}

}  // namespace vetrix
