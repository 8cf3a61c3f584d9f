// Result files (.ort): opened into a result controller with the fakes of the
// result tests, statistics and pages built as after opening in the window.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "results/ResultRun.h"
#include "results/Result_File.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto* run = new vetrix::testresult::ResultRun;
  const auto path = run->folder / "fuzz.ort";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data),
                                              static_cast<std::streamsize>(size));
  run->control->ResultFileIO->LoadResultFile(path.string());
  run->services.records.clear();
  return 0;
}
