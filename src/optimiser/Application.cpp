#include "optimiser/Application.h"

namespace vetrix {

void TApplication::Init(std::filesystem::path folder, Services* svc) {
  workFolder = std::move(folder);
  services = svc;
  Language.Reset();
  Language.SetSource(workFolder / "language.ini", services);
}

TApplication& App() {
  static TApplication app;
  return app;
}

}  // namespace vetrix
