// Every shape of the shape library, designed in its dialog as the operator
// does it (the dialog's own values, the radii typed up to their bound, a drawing
// whose top is a nearly straight arc), added to the order, saved in a work
// sheet and opened again: every outline comes back where it was designed, and
// with it the glass size.
#include <gtest/gtest.h>

#include <QRadioButton>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/FileBytes.h"
#include "common/ShapeDrift.h"
#include "results/ResultRun.h"
#include "results/Result_File.h"
#include "orderdata/Operater.h"
#include "shapedialogs/AllDialogs.h"
#include "shapedialogs/DialogFixture.h"
#include "shapes/ShapeBounds.h"
#include "shapes/Shape_Records.h"
#include "common/TestPaths.h"

namespace vetrix::test {
namespace {

// What the operator changes in a dialog before adding its shape: the radios
// clicked, then the keys typed into fields, then the grid cells typed over.
struct Design {
  std::vector<const char*> radios;
  std::vector<std::pair<const char*, std::string>> keys;
  std::vector<TypedCell> cells = {};
};

const std::string kBound = "100000";

// The dialogs whose radius is typed, with the radius at the bound; every other
// dialog adds the shape of its own values.
Design DesignOf(const std::string& dialog) {
  if (dialog == "CadTriangle90Arc") return {{}, {{"Edit8", kBound}}};
  if (dialog == "CadRectangleChord") return {{"RadioButton4"}, {{"Edit8", kBound}}};
  if (dialog == "CadRectangleTwoArc") return {{"RadioButton4"}, {{"Edit8", kBound}}};
  if (dialog == "CadRectangleArcAngleChord") return {{"RadioButton4"}, {{"Edit8", kBound}}};
  if (dialog == "CadRectangleMidArc") return {{}, {{"Edit10", kBound}}};
  if (dialog == "CadRectangle1AngleArc") return {{}, {{"Edit10", kBound}}};
  if (dialog == "CadRectangle2AngleArc") return {{}, {{"Edit10", kBound}}};
  if (dialog == "CadRectangle4InArc") return {{}, {{"Edit10", kBound}, {"Edit20", kBound}}};
  // A segment by its radius and rise: 6,324 mm long and 50 mm high.
  if (dialog == "CadChord") return {{"RadioButton3"}, {{"Edit10", kBound}, {"Edit11", "50"}}};
  if (const std::vector<TypedCell> cells = UncrossedRows(dialog); !cells.empty()) return {{}, {}, cells};
  return {};
}

class ShapeRoundTripTest : public DialogFixture {
 protected:
  void ClickRadio(TShapeDialog& d, const char* name) {
    auto* r = qobject_cast<QRadioButton*>(d.Control(name));
    ASSERT_NE(r, nullptr) << name;
    QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(8, 10));
    ASSERT_TRUE(r->isChecked()) << name;
  }
  // Opens the dialog, designs as given (by default as DesignOf says) and adds
  // the shape to the order.
  void Add(TShapeDialogMaker make, const Design* given = nullptr,
           const std::string& drawing = {}) {
    std::unique_ptr<TShapeDialog> d = make(context);
    d->show();
    const std::string name = d->objectName().toStdString();
    SCOPED_TRACE(name);
    if (!drawing.empty()) {
      services.fileAnswers.push_back(drawing);
      Click(*d, "Button3");  // 读入DXF
    }
    const Design design = given ? *given : DesignOf(name);
    for (const char* r : design.radios) ClickRadio(*d, r);
    for (const auto& [edit, keys] : design.keys) Type(*d, edit, keys.c_str());
    TypeCells(*d, design.cells);
    const size_t before = app.SpecialShapes.size();
    services.Clear();
    Click(*d, "Button1");  // 加入订单
    EXPECT_EQ(app.SpecialShapes.size(), before + 1) << services.LastMessage();
  }
};

TEST_F(ShapeRoundTripTest, EveryShapeComesBackFromTheWorkSheetAsDesigned) {
  for (TShapeDialogMaker make : kAllShapeDialogs) {
    if (make == &MakeShapeDialog<TImportGraph>) continue;  // needs a drawing: below
    Add(make);
  }
  // The flat segment whose ends opened by 4.78 mm: 16,945.7 long, 6.55 high.
  const Design flat{{"RadioButton1"}, {{"Edit6", "16945.7"}, {"Edit7", "6.55"}}};
  Add(&MakeShapeDialog<TCadChord>, &flat);
  // A 6000 x 1000 pane whose top side is a polyline side of bulge 0.0002 (0.6 mm high).
  Add(&MakeShapeDialog<TImportGraph>, nullptr,
      std::string(VETRIX_TEST_DATA_DIR) + "/dxf/nearly_straight_top.dxf");
  ASSERT_EQ(app.SpecialShapes.size(), std::size(kAllShapeDialogs) + 1);

  const std::string path = (tmp / "shapes.wst").string();
  ASSERT_NO_FATAL_FAILURE(SaveWorkSheet(path));

  OtherProgram second;
  ASSERT_NO_FATAL_FAILURE(second.Open(path));
  EXPECT_TRUE(second.services.Messages().empty()) << second.services.LastMessage();
  EXPECT_EQ(ShapesDrift(app.SpecialShapes, second.app.SpecialShapes, 0.001), "");
}

// A work sheet opened in a program of its own and saved again under `to`.
void OpenAndSave(const std::string& from, const std::string& to) {
  OtherProgram p;
  ASSERT_NO_FATAL_FAILURE(p.Open(from));
  EXPECT_TRUE(p.services.Messages().empty()) << p.services.LastMessage();
  std::string error;
  ASSERT_TRUE(p.o.SaveWorkSheet(to, &error)) << error;
}

// Every shape of the library with an inward (negative) grinding and values
// of many digits (typed break-off edges, worked-out points), saved in a work
// sheet, opened and saved again: the second file is the first byte for byte,
// and so is a third. The same for a result file written after a run whose
// pieces are those shapes. Before, the grinding came back as 0, values
// written to 15 digits were read back rounded to 9 decimals, and a shape
// whose lowest point lay on a half-thousandth moved 0.001 mm on each opening.
TEST_F(ShapeRoundTripTest, EveryShapeWithInwardGrindingSavesTheSameFileAfterReopening) {
  int inward = 0;
  std::string keptInward;
  for (TShapeDialogMaker make : kAllShapeDialogs) {
    std::unique_ptr<TShapeDialog> probe = make(context);
    const std::string name = probe->objectName().toStdString();
    probe.reset();
    Design design = DesignOf(name);
    const char* grinding = name == "CadCircle" ? "Edit8" : "Edit23";
    design.keys.push_back({grinding, "-1.52199999999999"});
    design.keys.push_back({"Edit1", "20.123456789012"});
    design.keys.push_back({"Edit2", "7.33333333333333"});
    const size_t before = app.SpecialShapes.size();
    if (make == &MakeShapeDialog<TImportGraph>)
      Add(make, &design, std::string(VETRIX_TEST_DATA_DIR) + "/dxf/nearly_straight_top.dxf");
    else
      Add(make, &design);
    ASSERT_EQ(app.SpecialShapes.size(), before + 1) << name;
    if (app.SpecialShapes.back()->Grinding < 0) {
      ++inward;
      keptInward += name + " ";
    }
  }
  // Every builder grinds by the size of the allowance typed and keeps that
  // size with the shape.
  EXPECT_EQ(keptInward, "");
  EXPECT_EQ(inward, 0);

  const std::string first = (tmp / "first.wst").string(), second = (tmp / "second.wst").string(),
                    third = (tmp / "third.wst").string();
  ASSERT_NO_FATAL_FAILURE(SaveWorkSheet(first));
  OpenAndSave(first, second);
  OpenAndSave(second, third);
  const std::string bytes = FileBytes(first);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(FileBytes(second), bytes);
  EXPECT_EQ(FileBytes(third), bytes);
  EXPECT_NE(bytes.find("\r\n1.522\r\n"), std::string::npos) << "the grinding's size is saved";

  // A result whose pieces are the shapes: written after the run, opened,
  // written again.
  testresult::ResultRun r;
  r.control->ResultFileIO->Connect();
  for (const auto& shape : app.SpecialShapes)
    r.app.SpecialShapes.push_back(BrimlightShape_Clone(shape.get(), r.app.Machine));
  std::vector<testresult::Line> lines;
  for (const auto& shape : app.SpecialShapes)
    lines.push_back({std::ceil(shape->MaterialLength), std::ceil(shape->MaterialWidth), 1});
  r.Order(lines, {}, {{100000, 100000, 100}});
  auto byShape = [&](double length, double width) {
    for (const auto& shape : app.SpecialShapes)
      if (std::ceil(shape->MaterialLength) == length && std::ceil(shape->MaterialWidth) == width)
        return shape->Id;
    return 0;
  };
  for (TpeiceNode* list : {r.pieces, r.inputPieces})
    for (TpeiceNode* n = list; n; n = n->Next) n->ShapeID = byShape(n->Length, n->Width);
  for (TPeice& p : r.app.Run.PeiceTable) p.ShapeID = byShape(p.Length, p.Width);
  r.FillSolution("切割机");
  r.control->ShowResults(r.solutions);
  const std::filesystem::path written = r.folder / "订单A.ort";
  ASSERT_TRUE(std::filesystem::exists(written));
  const std::string result = FileBytes(written);
  TResult_File& io = *r.control->ResultFileIO;
  const std::filesystem::path again = r.folder / "again.ort", thrice = r.folder / "thrice.ort";
  ASSERT_TRUE(io.LoadResultFile(written.string())) << r.services.LastMessage();
  ASSERT_TRUE(io.SaveResultFile(again.string()));
  ASSERT_TRUE(io.LoadResultFile(again.string())) << r.services.LastMessage();
  ASSERT_TRUE(io.SaveResultFile(thrice.string()));
  EXPECT_EQ(r.app.SpecialShapes.size(), app.SpecialShapes.size());
  EXPECT_EQ(FileBytes(again), result);
  EXPECT_EQ(FileBytes(thrice), result);
}

// The radius of every dialog that types one has the one bound, and a radius
// beyond it is named as the dialog names it: the arched tops took 1,000,000.
TEST_F(ShapeRoundTripTest, ARadiusBeyondTheBoundIsRefusedInEveryDialogThatTypesOne) {
  const struct {
    TShapeDialogMaker make;
    const char* radio;
    const char* edit;
    const char* name;
  } cases[] = {
      {&MakeShapeDialog<TCadTriangle90Arc>, nullptr, "Edit8", "圆弧半径"},
      {&MakeShapeDialog<TCadRectangleChord>, "RadioButton4", "Edit8", "圆弧半径"},
      {&MakeShapeDialog<TCadRectangleTwoArc>, "RadioButton4", "Edit8", "圆弧半径"},
      {&MakeShapeDialog<TCadRectangleArcAngleChord>, "RadioButton4", "Edit8", "圆弧半径"},
      {&MakeShapeDialog<TCadRectangleMidArc>, nullptr, "Edit10", "圆弧半径"},
      {&MakeShapeDialog<TCadRectangle1AngleArc>, nullptr, "Edit10", "圆弧半径"},
      {&MakeShapeDialog<TCadRectangle2AngleArc>, nullptr, "Edit10", "圆弧半径"},
      {&MakeShapeDialog<TCadRectangle4InArc>, nullptr, "Edit17", "左下角角径"},
      {&MakeShapeDialog<TCadChord>, "RadioButton3", "Edit10", "半径"},
  };
  for (const auto& c : cases)
    for (const char* radius : {"100000.5", "1000000", "2000000"}) {
      std::unique_ptr<TShapeDialog> d = c.make(context);
      d->show();
      SCOPED_TRACE(d->objectName().toStdString() + " " + radius);
      if (c.radio) ClickRadio(*d, c.radio);
      Type(*d, c.edit, radius);
      services.Clear();
      Click(*d, "Button3");  // 设  计
      EXPECT_EQ(services.LastMessage(),
                "“" + std::string(c.name) + "”超出允许的范围（0 到 100000），请重新输入！");
      EXPECT_EQ(Text(*d, "Label6"), "0");
      Click(*d, "Button1");  // 加入订单
      EXPECT_TRUE(app.SpecialShapes.empty());
      EXPECT_EQ(ShapeRows(), "");
    }
}

}  // namespace
}  // namespace vetrix::test
