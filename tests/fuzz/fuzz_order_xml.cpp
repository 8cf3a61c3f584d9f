// Order exchange files: the own order XML and the partner order XML, each
// imported into a work sheet of its own. What an import took is written as the
// own order XML and read back to the same rows, and saved as a work sheet that
// opens again the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSheet.h"

namespace {

using vetrix::fuzz::Fail;
using vetrix::fuzz::Sheet;

// The own XML that `s` writes reads back into another worker as the same order.
void CheckWritesAndReadsBack(Sheet& s, const char* door) {
  const auto out = s.folder / "written.xml";
  std::string error;
  if (!s.o.WriteXml(out.string(), &error))
    Fail(std::string(door) + ": the imported order cannot be written as XML: " + error);
  vetrix::fuzz::KeepWritten(out);
  Sheet& back = Sheet::Fresh("xml-back");
  if (!back.o.ReadXml(out.string()))
    Fail(std::string(door) + ": the XML the program wrote is refused: " +
             back.services.LastMessage(),
         s.Order());
  // The own XML has no element for the order code of the partner's pieces.
  if (s.Order(false) != back.Order(false))
    Fail(std::string(door) + ": the written XML reads back to other rows", s.Order(false),
         back.Order(false));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto file = vetrix::fuzz::RunFolder() / "order.xml";
  vetrix::fuzz::WriteFile(file, data, size);
  {
    Sheet& own = Sheet::Fresh("own");
    if (own.o.ReadXml(file.string())) {
      CheckWritesAndReadsBack(own, "own order XML");
      vetrix::fuzz::CheckSavesAndReopens(own, "own order XML");
    }
  }
  {
    Sheet& partner = Sheet::Fresh("partner");
    if (partner.o.ReadPartnerOrder(file.string())) {
      CheckWritesAndReadsBack(partner, "partner order XML");
      vetrix::fuzz::CheckSavesAndReopens(partner, "partner order XML");
    }
  }
  return 0;
}
