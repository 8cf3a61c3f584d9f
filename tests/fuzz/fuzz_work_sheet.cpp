// Work sheets (.wst): opened into the tables of a database of their own, as the
// input window opens them. What opened saves, and the saved file opens again
// to the same header, sheets and pieces without leaving anything out, with its
// special shapes where they were (every outline point and glass size within
// 0.001 mm); written as the own order file it reads back to the same sheets
// and pieces (the order code and the special shapes, which that file does not
// carry, aside). The reopened work sheet saved again is the same file.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "common/ShapeDrift.h"
#include "fuzz/FuzzSheet.h"

namespace {

using vetrix::fuzz::Fail;
using vetrix::fuzz::Sheet;

std::string Bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The pieces as the own order file carries them: no order code, no shape.
std::string XmlPieces(Sheet& s) {
  return Sheet::Rows(s.m.ADOUsePeiceTable,
                     {"Selected", "Custmer", "Length", "Width", "Quantity", "Code", "ErpCode",
                      "Hob", "Rotate", "Remark", "Grid_L", "Grid_W", "WarpL+", "WarpL-", "WarpW+",
                      "WarpW-"});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Sheet& s = Sheet::Fresh("open");
  const auto path = s.folder / "fuzz.wst";
  vetrix::fuzz::WriteFile(path, data, size);
  std::string error;
  if (!s.o.OpenWorkSheet(path.string(), &error)) return 0;
  // Saved and opened again: the same, and nothing left out the second time.
  const auto saved = s.folder / "saved.wst";
  if (!s.o.SaveWorkSheet(saved.string(), &error))
    Fail("an opened work sheet cannot be saved: " + error, s.Order());
  vetrix::fuzz::KeepWritten(saved);
  Sheet& again = Sheet::Fresh("reopen");
  if (!again.o.OpenWorkSheet(saved.string(), &error))
    Fail("the saved work sheet does not open again: " + error, s.Order());
  if (!again.services.Messages().empty())
    Fail("the saved work sheet opens without some of its records", s.Order(),
         again.services.LastMessage());
  if (s.Order() != again.Order()) Fail("the reopened work sheet differs", s.Order(), again.Order());
  if (s.app.SpecialShapes.size() != again.app.SpecialShapes.size())
    Fail("the reopened work sheet has another number of special shapes");
  const std::string drift =
      vetrix::test::ShapesDrift(s.app.SpecialShapes, again.app.SpecialShapes, 0.001);
  if (!drift.empty()) Fail("a special shape of the reopened work sheet moved: " + drift);
  // Saved once more, the reopened work sheet is the file it was opened from,
  // byte for byte: every value reads back as the double that was written.
  const auto resaved = s.folder / "resaved.wst";
  if (!again.o.SaveWorkSheet(resaved.string(), &error))
    Fail("the reopened work sheet cannot be saved: " + error);
  const std::string first = Bytes(saved), second = Bytes(resaved);
  if (first != second) Fail("the reopened work sheet saves another file", first, second);
  // Written as the own order file and read back.
  const auto xml = s.folder / "written.xml";
  if (!s.o.WriteXml(xml.string(), &error)) Fail("an opened work sheet cannot be written as XML: " + error);
  Sheet& back = Sheet::Fresh("xml-back");
  if (!back.o.ReadXml(xml.string()))
    Fail("the written order file is refused: " + back.services.LastMessage(), s.Order());
  const std::string before = s.Header() + "\n" + s.Stock() + XmlPieces(s),
                    after = back.Header() + "\n" + back.Stock() + XmlPieces(back);
  if (before != after) Fail("the written order file reads back another order", before, after);
  return 0;
}
