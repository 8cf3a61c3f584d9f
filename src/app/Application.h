#pragma once
// The application object: the program's process-wide state (settings, the
// language table, the order and stock data, the run driver, the result
// controller), created once at start-up and reached through App(). Only the
// windows and the program's wiring reach it; the subsystems below receive the
// members they need as references or parameters.
#include <filesystem>
#include <memory>
#include <string>

#include "orderdata/OptimiseCommand.h"
#include "orderdata/Operater.h"
#include "orderdata/Session.h"
#include "orderdata/Shape_Operater.h"
#include "platform/IniFile.h"
#include "results/Label_Data.h"
#include "shapebuild/ScreenMetrics.h"

namespace vetrix {

class Services;
class TGraph_Control;

// The session's state, plus what only the windows and the wiring use.
struct TApplication : TSession {
  TApplication();
  ~TApplication();
  TIniFile VetrixIni;             // Vetrix.ini: read when the input window is made, written at its end
  TIniFile MachineIni;            // Machine.ini: likewise
  bool SettingsNotKept = false;   // the start said the working folder keeps no settings
  TScreenMetrics Screen;          // the screen the windows scale to, set once by the input window
  // --- Optimise command, settings files and the start dialog ---
  TRunRequest RunRequest;         // what 优  化 collected for the start dialog
  // --- end of optimise command ---
  // --- Order and stock data ---
  std::unique_ptr<TOperater> OperaterObj;   // the work sheet worker, made with the module
  std::unique_ptr<TShape_Operater> ShapeOperaterObj;  // registers finished shapes, made with the module
  // --- end of order and stock data ---
  TLabel_Data LabelData;          // the label template last read (打开标签文件)
  // --- Results (declared last: the controller goes before the run driver and the pools) ---
  std::unique_ptr<TGraph_Control> GraphControl;  // the result controller, made with the result window
  // --- end of results ---

  // Points the state at a working folder and a services implementation.
  void Init(std::filesystem::path folder, Services* svc);
};

// The one application object.
TApplication& App();

}  // namespace vetrix
