// Result files (.ort): opened into a result controller with the fakes of the
// result tests, statistics and pages built as after opening in the window.
// What opened saves, the saved file opens again, and saved once more it is the
// same file byte for byte: the reopened result is the one that was saved.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/FuzzSheet.h"
#include "results/ResultRun.h"
#include "results/Result_File.h"

namespace {

std::string Bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vetrix::fuzz::Fail;
  // Kept for the whole run; its folder goes when the run ends, however it ends.
  static auto* run = [] {
    vetrix::fuzz::KeepTheRunsFoldersInOne();
    return new vetrix::testresult::ResultRun;
  }();
  const auto path = run->folder / "fuzz.ort";
  vetrix::fuzz::WriteFile(path, data, size);
  vetrix::TResult_File& io = *run->control->ResultFileIO;
  const bool opened = io.LoadResultFile(path.string());
  run->services.records.clear();
  if (!opened) return 0;
  const auto saved = run->folder / "saved.ort", again = run->folder / "again.ort";
  if (!io.SaveResultFile(saved.string()))
    Fail("an opened result cannot be saved: " + run->services.LastMessage());
  vetrix::fuzz::KeepWritten(saved);
  if (!io.LoadResultFile(saved.string()))
    Fail("the saved result file does not open again: " + run->services.LastMessage());
  if (!io.SaveResultFile(again.string()))
    Fail("the reopened result cannot be saved: " + run->services.LastMessage());
  const std::string first = Bytes(saved), second = Bytes(again);
  if (first != second) Fail("the reopened result saves another file", first, second);
  run->services.records.clear();
  return 0;
}
