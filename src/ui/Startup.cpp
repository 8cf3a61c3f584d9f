#include "ui/Startup.h"

#include <QDir>

#include "app/Application.h"
#include "platform/Language.h"
#include "platform/WorkFolder.h"
#include "platform/Services.h"
#include "ui/texts/LanguageSwitch.h"

namespace vetrix {

bool PrepareApplication(const QString& programDir, Services* services, QString* error) {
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
