// Work sheets (.wst): opened into the tables of a database of their own, as the
// input window opens them.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "common/TempFolder.h"
#include "app/Application.h"
#include "orderdata/Operater.h"
#include "orderdata/Use_Module.h"
#include "platform/FakeServices.h"

namespace {
struct Sheet {
  Sheet() {
    app.services = &services;
    app.workFolder = folder.path();
    m.DataModuleCreate(folder.path());
    o.MakeStockNodePool();
  }
  vetrix::test::TempFolder folder;
  vetrix::FakeServices services;
  vetrix::TApplication app;
  vetrix::TUse_Module m{app};
  vetrix::TOperater o{app, m};
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Sheet* sheet = new Sheet;  // one database for the whole run
  const auto path = sheet->folder / "fuzz.wst";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data),
                                              static_cast<std::streamsize>(size));
  std::string error;
  sheet->o.OpenWorkSheet(path.string(), &error);
  sheet->services.records.clear();
  return 0;
}
