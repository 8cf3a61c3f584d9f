#pragma once
// The process-wide state of the program: what the original kept in global
// singletons lives here, created once at start-up and reached through App().
// Each subsystem adds its members as it is built.
#include <filesystem>
#include <memory>

#include "optimiser/Language.h"
#include "optimiser/RunTables.h"
#include "platform/SaveMemo.h"

namespace vetrix {

class Services;
class TCut_Best;

struct TApplication {
  TApplication();
  ~TApplication();
  Services* services = nullptr;       // the operator's side (message boxes, clock, ...)
  std::filesystem::path workFolder;   // settings, language.ini, Data/
  int LanguageIndex = 0;              // language column in use: 0, 1 or 2
  TLanguageTable Language;            // the language table of language.ini
  TSaveMemo SaveMemo;                 // the shared line buffer of text files

  // ---- layout optimiser -------------------------------------------------
  TRunState Run;                      // run tables, run settings, flags, pools
  int MachineType = 10001;            // machine type code of the machine output
  std::unique_ptr<TCut_Best> CutBest; // the run driver, made when the data module starts
  // ---- end layout optimiser ---------------------------------------------

  // Points the state at a working folder and a services implementation.
  void Init(std::filesystem::path folder, Services* svc);
  // Text of an id in the current language column.
  std::string Text(int id) { return Language.LanguageText(LanguageIndex, id); }
};

// The one application object.
TApplication& App();

}  // namespace vetrix
