// Every shape of the shape library, designed in its dialog with the values it
// opens with (the import dialog reading drawings of a rounded rectangle, an
// arched window and a free curve), every dialog that gangs copies on one glass
// (a few copies apart, a dozen touching, each way it gangs them), and drawings
// of panes with holes, of several panes and of curves, on glass without
// break-off edges (its
// straight sides lie on the sheet's cuts and edges, which the programs leave
// out) and with edges of 10 mm (every side is cut), laid on a sheet upright
// and turned, and written by every format that leaves out the sides the
// straight cuts make. Each program is read back by an independent reader of
// its format and judged against the geometry: an Eagle element marked as
// continued is followed by one that starts where it ends; the knife of the
// MorningSun, N-numbered NC, CATCH, Champion, G-code and IVACO programs never cuts off the
// glass's lines (the wheel kept down across a piece); the .Dat file's table
// lists only closed contours, and every row of a closed outline is in one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "common/DatContours.h"
#include "common/EagleRecords.h"
#include "common/GcodeReplay.h"
#include "common/IvacoReplay.h"
#include "common/StrokesOnGlass.h"
#include "machine/Catch.h"
#include "machine/Champion.h"
#include "machine/Cut_Machine.h"
#include "machine/Eagle.h"
#include "machine/Ivaco.h"
#include "machine/MachineSheets.h"
#include "machine/MorningSun.h"
#include "machine/NcNumbered.h"
#include "machine/PathFormats.h"
#include "optimiser/Big_Peice.h"
#include "platform/TextFile.h"
#include "shapedialogs/AllDialogs.h"
#include "shapedialogs/DialogFixture.h"
#include "shapes/OutlinePreparation.h"
#include "common/TestPaths.h"

namespace vetrix::test {
namespace {

class EveryShapeMachineTest : public DialogFixture {
 protected:
  // Opens the dialog, types the break-off edges, keeps its other values
  // (typing over the grid rows that cross) and adds the shape to the order.
  // `more` types what else the case needs and names it.
  void Add(TShapeDialogMaker make, const std::string& edge, const std::string& drawing = {},
           const std::function<void(TShapeDialog&, std::string&)>& more = {}) {
    std::unique_ptr<TShapeDialog> d = make(context);
    d->show();
    std::string name = d->objectName().toStdString() + drawing;
    if (!drawing.empty()) {
      services.fileAnswers.push_back(std::string(VETRIX_TEST_DATA_DIR) + "/dxf/" + drawing);
      Click(*d, "Button3");  // 读入DXF
    }
    if (more) ASSERT_NO_FATAL_FAILURE(more(*d, name));
    SCOPED_TRACE(name);
    for (const char* edit : {"Edit1", "Edit2", "Edit3", "Edit4"})
      if (QLineEdit* e = EditOf(*d, edit); e && e->isEnabled()) Type(*d, edit, edge.c_str());
    TypeCells(*d, UncrossedRows(name));
    const size_t before = app.SpecialShapes.size();
    services.Clear();
    Click(*d, "Button1");  // 加入订单
    ASSERT_EQ(app.SpecialShapes.size(), before + 1) << services.LastMessage();
    names_.push_back(name + " on edges of " + edge);
  }

  // One sheet carrying the shape alone, in a cell of its glass size at the
  // sheet's corner, laid the other way round when `turned`.
  static void Sheet(TBigpeice& s, const TBrimlight_Shape& shape, bool turned) {
    const double across = turned ? shape.MaterialWidth : shape.MaterialLength;
    const double along = turned ? shape.MaterialLength : shape.MaterialWidth;
    s.SheetNo = s.FirstNo = s.LastNo = 1;
    s.IdenticalSheets = 1;
    s.Thickness = 6;
    s.Used = true;
    s.SheetLength = s.ResultLength = std::ceil(across) + 300;
    s.SheetWidth = s.ResultWidth = std::ceil(along) + 300;
    s.TopOffcut = true;
    s.BestStrips.resize(2);
    s.BestStrips[0].Depth = along;
    s.BestStrips[0].Rects = {Block(0, 0, across, along, across, along, shape.Id), TFill_Rectangle{}};
    s.BestStrips[1].Rects = {TFill_Rectangle{}};
  }

  // Every dialog that gangs copies of its shape on one glass (found by its
  // 组拼 box), with the values it opens with: a dozen copies touching and three
  // copies 20 mm apart, each way of its 组拼方向 box, on both edges.
  void AddEveryGang() {
    for (const char* edge : {"0", "10"})
      for (TShapeDialogMaker make : kAllShapeDialogs)
        for (const std::pair<const char*, const char*> gang : {std::pair{"12", "0"}, std::pair{"3", "20"}}) {
          const char* count = gang.first;
          const char* spacing = gang.second;
          std::unique_ptr<TShapeDialog> probe = make(context);
          const QList<QGroupBox*> boxes = probe->findChildren<QGroupBox*>();
          if (std::none_of(boxes.begin(), boxes.end(),
                           [](QGroupBox* b) { return b->title() == QString::fromUtf8("组拼"); }))
            continue;
          const size_t ways = std::max<size_t>(1, RadiosIn(*probe, "组拼方向").size());
          for (size_t way = 0; way < ways; ++way)
            ASSERT_NO_FATAL_FAILURE(Add(make, edge, {}, [&](TShapeDialog& d, std::string& name) {
              if (const std::vector<QRadioButton*> r = RadiosIn(d, "组拼方向"); !r.empty()) {
                QTest::mouseClick(r[way], Qt::LeftButton, {}, QPoint(8, r[way]->height() / 2));
                ASSERT_TRUE(r[way]->isChecked());
                name += " " + r[way]->text().toStdString();
              }
              Type(d, "Edit21", count);
              Type(d, "Edit22", spacing);
              name += std::string(" ganged ") + count + " apart " + spacing;
            }));
        }
  }

  // Drawings of panes with holes (round, elliptic, a block of them), of
  // several panes, of a side bowed by an arc of 18.8 m and of a free curve
  // drawn against the way round the outline is cut, on both edges.
  void AddDrawings() {
    for (const char* edge : {"0", "10"})
      for (const char* drawing :
           {"panes_sharing_an_edge_with_holes.dxf", "block_holes.dxf", "ellipse_hole_clear_001.dxf",
            "three_panes_hole_in_the_middle.dxf", "ring_of_four_panes.dxf", "segmental_window.dxf",
            "spline_top_drawn_left_to_right.dxf"})
        ASSERT_NO_FATAL_FAILURE(Add(&MakeShapeDialog<TImportGraph>, edge, drawing));
  }

  // Every shape of the library on glass with the break-off edge typed.
  void AddEveryShape() {
    for (const char* edge : {"0", "10"})
      for (TShapeDialogMaker make : kAllShapeDialogs) {
        if (make != &MakeShapeDialog<TImportGraph>) {
          ASSERT_NO_FATAL_FAILURE(Add(make, edge));
          continue;
        }
        for (const char* drawing :
             {"r2010_rounded_rectangle.dxf", "r2010_arched_window.dxf", "spline_fit_only.dxf"})
          ASSERT_NO_FATAL_FAILURE(Add(make, edge, drawing));
      }
  }

  // Runs `judge` on every shape laid upright and turned (where that differs),
  // the shapes prepared for the machine type; the faults, each under the name
  // of its shape.
  template <class Judge>
  std::string EveryPlacement(int machineType, Judge judge) {
    TMachineJob job;
    job.Machine = app.Machine;
    job.Machine.MachineType = machineType;
    job.Shapes = &app.SpecialShapes;
    BrimlightShapes_PrepareOutput(app.SpecialShapes, static_cast<int>(app.SpecialShapes.size()) - 1,
                                  job.Machine);
    std::string faults;
    for (size_t k = 0; k < app.SpecialShapes.size(); ++k) {
      const TBrimlight_Shape& shape = *app.SpecialShapes[k];
      for (bool turned : {false, true}) {
        if (turned && !OrientationDiffers(shape.MaterialLength, shape.MaterialWidth,
                                          shape.MaterialWidth, shape.MaterialLength))
          continue;
        TBigpeice s;
        Sheet(s, shape, turned);
        GlassLines glass;
        AddPlacedShape(glass, shape, 0, 0, turned);
        glass.xs.push_back(s.SheetLength);
        glass.ys.push_back(s.SheetWidth);
        const std::string f = judge(s, job, glass);
        if (!f.empty()) faults += names_[k] + (turned ? " turned" : "") + ":\n" + f;
      }
    }
    return faults;
  }

  // Every knife path of the words, read back by `read`, cuts only along the
  // glass's lines.
  std::string PathFaults(int machineType, std::unique_ptr<TPathWords> (*words)(const TMachineSettings&),
                         GReplay (*read)(const std::string&)) {
    return EveryPlacement(machineType, [&](TBigpeice& s, TMachineJob& job, const GlassLines& glass) {
      StringSink out;
      Bigpeice_WritePathProgram(s, job, *words(job.Machine), out);
      const GReplay r = read(out.text());
      if (!r.ok) return "unreadable: " + r.error + "\n";
      return StrokesOffGlass(r.strokes, glass);
    });
  }

  // Every Eagle element marked continued is followed by one that starts where it ends.
  std::string EagleFaults() {
    return EveryPlacement(5, [](TBigpeice& s, TMachineJob& job, const GlassLines&) -> std::string {
      std::string text;
      if (!Bigpeice_EagleProgram(s, job, text)) return "a number left its field\n";
      const EagleReading r = ReadEagle(text);
      if (!r.ok) return "unreadable: " + r.error + "\n";
      return EagleContinuationFaults(r);
    });
  }

  // The outlines as the Bottero export writes them, one .Dat file a shape:
  // its table lists every closed contour and nothing else.
  std::string DatFaults() {
    TMachineJob job;
    job.Machine = app.Machine;
    job.Machine.MachineType = 1;
    job.Shapes = &app.SpecialShapes;
    TBigpeiceLink sheet;
    Sheet(*sheet.Sheet, *app.SpecialShapes[0], false);
    std::filesystem::create_directories(tmp.path() / "dat");
    TCut_Machine writer(services);
    int counter = 0;
    services.Clear();
    if (!writer.ExportBottero((tmp.path() / "dat" / "B.bot").string(), &sheet, job, counter))
      return "not written: " + services.LastMessage() + "\n";
    if (counter != static_cast<int>(app.SpecialShapes.size()))
      return std::to_string(counter) + " .Dat files written\n";
    std::string faults;
    for (size_t k = 0; k < app.SpecialShapes.size(); ++k) {
      const std::string text =
          ReadFileBytes(tmp.path() / "dat" / (std::to_string(k + 1) + ".Dat")).value_or("");
      const DatReading r = ReadDat(text);
      const std::string f = r.ok ? DatContourFaults(r) : "unreadable: " + r.error + "\n";
      if (!f.empty()) faults += names_[k] + ":\n" + f;
    }
    return faults;
  }

  std::vector<std::string> names_;
};

TEST_F(EveryShapeMachineTest, EagleContinuesOnlyWhereTheNextElementStarts) {
  ASSERT_NO_FATAL_FAILURE(AddEveryShape());
  EXPECT_EQ(EagleFaults(), "");
}

// The formats that write a knife path, each read back by its own reader.
struct PathFormat {
  const char* name;
  int machineType;
  std::unique_ptr<TPathWords> (*words)(const TMachineSettings&);
  GReplay (*read)(const std::string&);
};
void PrintTo(const PathFormat& f, std::ostream* os) { *os << f.name; }

const PathFormat kPathFormats[] = {
    {"MorningSun", 11, &MakeMorningSunWords,
     [](const std::string& t) { return ReplayGcode(t, GDialect::MorningSun); }},
    {"NNumberedNc", 12, &MakeNcNumberedWords,
     [](const std::string& t) { return ReplayGcode(t, GDialect::Standard); }},
    {"Catch", 7, &MakeCatchWords, [](const std::string& t) { return ReplayGcode(t, GDialect::Catch); }},
    {"Champion", 4, &MakeChampionWords,
     [](const std::string& t) { return ReplayGcode(t, GDialect::Champion); }},
    {"Gcode", 9, [](const TMachineSettings&) { return MakeGcodeWords(false, true); },
     [](const std::string& t) { return ReplayGcode(t, GDialect::Standard); }},
    // One line ended by CR LF, as the file is written.
    {"Ivaco", 3, [](const TMachineSettings&) { return MakeIvacoWords(); },
     [](const std::string& t) {
       const GlaFile f = ReadGla(t.substr(0, t.size() - 1) + "\r\n");
       GReplay r;
       r.ok = f.ok;
       r.error = f.error;
       r.strokes = GlaStrokes(f);
       return r;
     }},
};

class EveryShapeKnifePath : public EveryShapeMachineTest,
                            public ::testing::WithParamInterface<PathFormat> {};

TEST_P(EveryShapeKnifePath, CutsOnlyAlongTheGlass) {
  ASSERT_NO_FATAL_FAILURE(AddEveryShape());
  const PathFormat& f = GetParam();
  EXPECT_EQ(PathFaults(f.machineType, f.words, f.read), "");
}

INSTANTIATE_TEST_SUITE_P(Formats, EveryShapeKnifePath, ::testing::ValuesIn(kPathFormats),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EveryShapeMachineTest, DatFilesListEveryClosedContourAndNothingElse) {
  ASSERT_NO_FATAL_FAILURE(AddEveryShape());
  EXPECT_EQ(DatFaults(), "");
}

// Ganged rows and drawings, judged by every format that leaves out edges: the
// Eagle continuation flags, the .Dat contour table and every knife path.
TEST_F(EveryShapeMachineTest, GangsAndDrawingsEagleContinuesOnlyWhereTheNextElementStarts) {
  ASSERT_NO_FATAL_FAILURE(AddEveryGang());
  ASSERT_NO_FATAL_FAILURE(AddDrawings());
  EXPECT_EQ(EagleFaults(), "");
}

TEST_F(EveryShapeMachineTest, GangsAndDrawingsDatFilesListEveryClosedContourAndNothingElse) {
  ASSERT_NO_FATAL_FAILURE(AddEveryGang());
  ASSERT_NO_FATAL_FAILURE(AddDrawings());
  EXPECT_EQ(DatFaults(), "");
}

TEST_P(EveryShapeKnifePath, GangsAndDrawingsCutOnlyAlongTheGlass) {
  ASSERT_NO_FATAL_FAILURE(AddEveryGang());
  ASSERT_NO_FATAL_FAILURE(AddDrawings());
  const PathFormat& f = GetParam();
  EXPECT_EQ(PathFaults(f.machineType, f.words, f.read), "");
}

// Drawings of panes that share arcs or sides, each pane its own closed
// outline (two panes side by side sharing an ARC or a polyline's bulge; a
// fanlight whose ring segments share parts of the half disc's arc, turned or
// not, as polylines or LINEs and ARCs; two panes sharing an arc drawn with
// the same 64 segments; a lower pane beside a taller one, and a ring of four,
// turned in CAD so that their common corners lie a thousandth off one line;
// two panes whose common side, straight or bulging, each draws 0.01 to 0.04
// mm from the other's, turned or not), and a pane of LINEs each run 1 mm
// past a corner. In the G-code and the comma-separated NC program every
// stretch is cut once (never an arc run there and back with the knife down,
// nor a side scored twice a hair apart), and only along the glass; the pane
// of LINEs is ordered on the glass it is cut from.
TEST_F(EveryShapeMachineTest, DrawingsOfPanesSharingArcsAndSidesCutEachStretchOnce) {
  for (const char* edge : {"0", "10"})
    for (const char* drawing : {"panes_sharing_an_arc.dxf", "panes_sharing_a_bulge.dxf", "fanlight.dxf",
                                "fanlight_turned37.dxf", "fanlight_lines.dxf", "arcs_shared_poly64.dxf",
                                "lower_pane_turned37.dxf", "ring_of_four_panes_turned37.dxf",
                                "panes_hair_apart.dxf", "lower_pane_hair_apart_by_020.dxf",
                                "lower_pane_hair_apart_by_010_turned37.dxf", "panes_hair_apart_by_040_turned157.dxf",
                                "panes_sharing_a_bulge_hair_apart_by_020.dxf",
                                "panes_sharing_a_bulge_hair_apart_by_030_turned37.dxf", "overrun_pinwheel_100.dxf"})
      ASSERT_NO_FATAL_FAILURE(Add(&MakeShapeDialog<TImportGraph>, edge, drawing));
  for (size_t k = 0; k < names_.size(); ++k)
    if (names_[k].find("overrun_pinwheel") != std::string::npos) {
      const double edge = names_[k].ends_with("of 10") ? 10 : 0;
      EXPECT_EQ(app.SpecialShapes[k]->MaterialLength, 1000 + 2 * edge) << names_[k];
      EXPECT_EQ(app.SpecialShapes[k]->MaterialWidth, 800 + 2 * edge) << names_[k];
    }
  const PathFormat formats[] = {
      kPathFormats[4],
      {"CommaNc", 13, [](const TMachineSettings&) { return MakeNcCommaWords(); },
       [](const std::string& t) { return ReplayCommaNc(t); }},
  };
  ASSERT_STREQ(formats[0].name, "Gcode");
  for (const PathFormat& f : formats) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(EveryPlacement(f.machineType,
                             [&](TBigpeice& s, TMachineJob& job, const GlassLines& glass) -> std::string {
                               StringSink out;
                               Bigpeice_WritePathProgram(s, job, *f.words(job.Machine), out);
                               const GReplay r = f.read(out.text());
                               if (!r.ok) return "unreadable: " + r.error + "\n";
                               return StrokesOffGlass(r.strokes, glass) + StrokesCutTwice(r.strokes);
                             }),
              "");
  }
}

}  // namespace
}  // namespace vetrix::test
