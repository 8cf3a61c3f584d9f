/*
 * Holds the one application object, made on the first call to App(), and points it at a working
 * folder and services, reloading the language table from that folder's language.ini.
 */
#include "app/Application.h"

#include "optimiser/Cut_Best.h"
#include "platform/WorkFolder.h"
#include "results/Graph_Control.h"

namespace vetrix {

TApplication::TApplication() = default;
TApplication::~TApplication() = default;

void TApplication::Init(std::filesystem::path folder, Services* svc) {
  workFolder = std::move(folder);
  services = svc;
  Language.Reset();
  Language.SetSource(WorkFolderFile(workFolder, "language.ini"), services);
}

TApplication& App() {
  static TApplication app;
  return app;
}

}  // namespace vetrix
