// The drawing import dialog on screen: its show, "读入DXF" through the file
// dialog, edges and Design, Clear, the order hand-over, the drawing kept while
// hidden, a new dialog per opening, and the fixtures read through it.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <sstream>

#include "shapebuild/Import_Cad.h"
#include "shapedialogs/DialogFixture.h"
#include "shapedialogs/ImportGraph.h"
#include "common/TestPaths.h"

namespace vetrix::test {
namespace {

std::string Fixture(const std::string& name) {
  return std::string(VETRIX_TEST_DATA_DIR) + "/dxf/" + name;
}

class ImportDialogTest : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    dialog = std::make_unique<TImportGraph>(context);
    dialog->show();
  }
  // Chooses the file in the file dialog of "读入DXF".
  void Read(const std::string& path) {
    services.fileAnswers.push_back(path);
    Click(d(), "Button3");
  }
  const TBrimlight_Shape* Drawing() {
    auto* cad = dynamic_cast<TImport_Cad*>(d().Builder());
    return cad ? cad->Drawing() : nullptr;
  }
  TImportGraph& d() { return *dialog; }
  std::unique_ptr<TImportGraph> dialog;
};

TEST_F(ImportDialogTest, ReadsAPaneAddsEdgesAndHandsItToTheOrder) {
  EXPECT_EQ(d().windowTitle(), QString::fromUtf8("导入图形辅助设计"));
  EXPECT_EQ(d().objectName(), "ImportGraph");
  EXPECT_EQ(Text(d(), "Button3"), "读入DXF");
  EXPECT_EQ(Text(d(), "Button7"), "设  计");
  EXPECT_EQ(Text(d(), "Label9"), "玻璃长:");
  EXPECT_EQ(Text(d(), "Label5"), "图形长度:");
  EXPECT_FALSE(d().Control("Button5")->isVisible());
  EXPECT_FALSE(d().Control("Edit23")->isEnabled());
  EXPECT_EQ(Text(d(), "Edit1"), "0");  // the edges start at 0
  EXPECT_EQ(Text(d(), "Edit13"), "1");
  EXPECT_EQ(Text(d(), "Label10"), "0");

  Read(Fixture("pane_1000x500.dxf"));
  ASSERT_EQ(services.fileRequests.size(), 1u);
  EXPECT_EQ(services.fileRequests[0].title, "打开文件...");
  EXPECT_EQ(services.fileRequests[0].filter, "DXF文件(*.DXF)|*.DXF;*.dxf");
  EXPECT_EQ(services.fileRequests[0].defaultExt, "DXF");
  EXPECT_TRUE(services.Messages().empty());
  EXPECT_EQ(Text(d(), "Label10"), "1000");
  EXPECT_EQ(Text(d(), "Label14"), "500");
  EXPECT_EQ(Text(d(), "Label24"), "0.5");
  EXPECT_EQ(Text(d(), "Edit6"), "1000");
  EXPECT_EQ(Text(d(), "Edit7"), "500");
  EXPECT_EQ(d().Control("Image1")->geometry(), QRect(100, 162, 201, 101));
  EXPECT_EQ(d().Picture().size(), QSize(201, 101));

  for (const char* e : {"Edit1", "Edit2", "Edit3", "Edit4"}) Type(d(), e, "20");
  EditOf(d(), "Edit25")->setText(QString::fromUtf8("华东"));
  Click(d(), "Button7");
  EXPECT_EQ(Text(d(), "Label10"), "1040");
  EXPECT_EQ(Text(d(), "Label14"), "540");
  EXPECT_EQ(Text(d(), "Label24"), "0.56");
  // The red outline is on the picture, inside its white margin of the edges.
  const QImage& picture = d().Picture();
  int red = 0;
  for (int x = 0; x < picture.width(); ++x) red += picture.pixelColor(x, 50) == QColor(Qt::red);
  EXPECT_GE(red, 2);
  EXPECT_EQ(picture.pixelColor(1, 50), QColor(Qt::white));
  SavePicture(d(), "ImportGraph.png");

  Click(d(), "Button1");
  const std::string name = Fixture("pane_1000x500.dxf");
  EXPECT_EQ(ShapeRows(), name + ":1040x540x1/1 ");
  ASSERT_EQ(app.SpecialShapes.size(), 1u);
  EXPECT_EQ(app.SpecialShapes[0]->CustomerName, "华东");
  Click(d(), "Button1");
  EXPECT_EQ(ShapeRows(), name + ":1040x540x1/1 " + name + ":1040x540x1/2 ");
}

TEST_F(ImportDialogTest, ClearThenDesignKeepsTheDrawingAndItsPicture) {
  Read(Fixture("pane_1000x500.dxf"));
  const QImage before = d().Picture();
  Click(d(), "Button4");
  for (const char* e : {"Edit1", "Edit5", "Edit6", "Edit7", "Edit8", "Edit9", "Label10",
                        "Label14", "Label24"})
    EXPECT_EQ(Text(d(), e), "0") << e;
  EXPECT_EQ(d().focusWidget(), d().Control("Edit6"));
  EXPECT_EQ(d().Picture(), before);
  Click(d(), "Button7");
  EXPECT_EQ(services.LastMessage(), "长度或宽度不能为0，请重新输入！");
  EXPECT_EQ(d().Picture(), before);
  ASSERT_NE(Drawing(), nullptr);
  Click(d(), "Button1");
  EXPECT_EQ(ShapeRows(), "");
}

TEST_F(ImportDialogTest, HiddenAndShownAgainKeepsTheDrawingWithZeroFields) {
  Read(Fixture("pane_1000x500.dxf"));
  const TBrimlight_Shape* held = Drawing();
  ASSERT_NE(held, nullptr);
  Click(d(), "Button2");
  EXPECT_EQ(inputShown, 1);
  d().show();
  EXPECT_EQ(Drawing(), held);
  EXPECT_EQ(Text(d(), "Edit6"), "0");
  EXPECT_EQ(Text(d(), "Label10"), "0");
  EXPECT_EQ(Text(d(), "Edit1"), "0");
  // Design reads the zero sizes back: refused, nothing divided by zero.
  Click(d(), "Button7");
  EXPECT_EQ(services.LastMessage(), "长度或宽度不能为0，请重新输入！");
}

TEST_F(ImportDialogTest, EnterWalksTheChainAndNoFileChosenChangesNothing) {
  const std::pair<const char*, const char*> steps[] = {
      {"Edit1", "Edit2"},  {"Edit4", "Edit25"}, {"Edit5", "Edit25"}, {"Edit13", "Edit6"},
      {"Edit7", "Edit8"},  {"Edit8", "Edit9"},  {"Edit9", "Edit9"},
  };
  for (const auto& [from, to] : steps) {
    QWidget* w = d().Control(from);
    w->setEnabled(true);
    w->setFocus();
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_EQ(d().focusWidget(), d().Control(to)) << from;
  }
  Click(d(), "Button3");  // the file dialog is cancelled
  EXPECT_EQ(Drawing(), nullptr);
  EXPECT_TRUE(services.Messages().empty());
  // Shifts go below zero, sizes do not.
  Spin(d(), "SpinButton8", false);
  EXPECT_EQ(Text(d(), "Edit8"), "-1");
  Spin(d(), "SpinButton6", false);
  EXPECT_EQ(Text(d(), "Edit6"), "0");
}

TEST_F(ImportDialogTest, ANewDialogForEachOpeningAndTheOldOneFreedFirst) {
  std::unique_ptr<QWidget> slot;
  TImportGraph* first = ImportGraph_Renew(slot, context);
  QPointer<QObject> watch(first);
  bool freedFirst = false;
  QObject::connect(first, &QObject::destroyed, [&freedFirst] { freedFirst = true; });
  TImportGraph* second = ImportGraph_Renew(slot, context);
  EXPECT_TRUE(freedFirst);
  EXPECT_TRUE(watch.isNull());
  EXPECT_EQ(slot.get(), second);
  second->show();
  auto* cad = dynamic_cast<TImport_Cad*>(second->Builder());
  ASSERT_NE(cad, nullptr);
  EXPECT_EQ(cad->Drawing(), nullptr);
}

// The fixtures read through the dialog show the sizes the generator printed.
TEST_F(ImportDialogTest, FixturesComeInWithTheGeneratorsSizes) {
  std::ifstream in(std::string(VETRIX_TEST_DATA_DIR) + "/dxf/expected.txt");
  std::string line, file;
  int files = 0;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "file") words >> file;
    if (key != "extent" && key != "bbox") continue;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    words >> x0 >> y0 >> x1 >> y1;
    SCOPED_TRACE(file);
    Read(Fixture(file));
    ASSERT_NE(Drawing(), nullptr);
    const double tol = key == "bbox" ? 0.2 : 0.01;
    EXPECT_NEAR(std::stod(Text(d(), "Edit6")), x1 - x0, tol);
    EXPECT_NEAR(std::stod(Text(d(), "Edit7")), y1 - y0, tol);
    EXPECT_NEAR(std::stod(Text(d(), "Label10")), x1 - x0, tol);
    ++files;
  }
  EXPECT_EQ(files, 15);
}


// A drawing in millimetres that declares metres: "读入DXF" names the unit and
// asks; No leaves nothing read, Yes reads the numbers as millimetres and says so.
TEST_F(ImportDialogTest, DeclaredMetresAreNamedAndReadAsMillimetresWhenTheOperatorSaysSo) {
  services.questionAnswers = {false};
  Read(Fixture("metres_declared.dxf"));
  EXPECT_EQ(Drawing(), nullptr);
  std::vector<FakeServices::Record> asked;
  for (const auto& r : services.records)
    if (r.kind == "question") asked.push_back(r);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].title, "读入DXF");
  EXPECT_NE(asked[0].text.find("异形图形超出允许的尺寸"), std::string::npos) << asked[0].text;
  EXPECT_NE(asked[0].text.find("图形声明的单位是米（$INSUNITS = 6）"), std::string::npos);
  EXPECT_NE(asked[0].text.find("是否把图形中的数值按毫米读入？"), std::string::npos);
  EXPECT_NE(services.LastMessage().find("米（$INSUNITS = 6）"), std::string::npos)
      << services.LastMessage();

  services.Clear();
  services.questionAnswers = {true};
  Read(Fixture("metres_declared.dxf"));
  ASSERT_NE(Drawing(), nullptr);
  EXPECT_EQ(Text(d(), "Edit6"), "1200");
  EXPECT_EQ(Text(d(), "Edit7"), "800");
  EXPECT_NE(services.LastMessage().find("按毫米读入"), std::string::npos) << services.LastMessage();
}

// Files that give no glass are refused with a message that says why: a DWG
// drawing saved under a DXF name, a text of notes, a drawing of no size.
TEST_F(ImportDialogTest, FilesThatGiveNoGlassAreRefusedWithTheReason) {
  const std::pair<const char*, const char*> cases[] = {
      {"drawing_saved_as_dwg.dxf", "文件不是DXF图形（DWG图形）"},
      {"notes_not_drawing.dxf", "文件不是DXF图形（文本文件）"},
      {"hostile_polyline.dxf", "异形图形超出允许的尺寸"},
      {"nothing_to_cut.dxf", "图形的尺寸为零，不能读入："}};
  for (const auto& [file, message] : cases) {
    SCOPED_TRACE(file);
    services.Clear();
    Read(Fixture(file));
    EXPECT_EQ(Drawing(), nullptr);
    EXPECT_EQ(services.LastMessage().rfind(message, 0), 0u) << services.LastMessage();
  }
}

// Drawings that are not one simple piece, read through "读入DXF": outlines that
// cross (one crossing itself, as a polyline of either form or as one free
// curve, two crossing each other) are refused with the reason a designed
// outline gets; separate panes and a hole touching its pane come in, named
// with their counts; a closed curve that does not cross itself comes in silent,
// and so does a hole whose arc leaves the end of a side back along it (a knife
// tip), while the same hole with an arc dipping under that side is refused.
TEST_F(ImportDialogTest, CrossingOutlinesAreRefusedAndSeveralPanesOrATouchingHoleNamed) {
  struct TCase {
    const char* file;
    bool read;
    std::string says;
  };
  const std::string head = "读入DXF图形时有以下情况，请在加入订单前核对：\n";
  const TCase cases[] = {
      {"bowtie.dxf", false, "图形的边线相互交叉，请重新输入！"},
      {"bowtie_r12.dxf", false, "图形的边线相互交叉，请重新输入！"},
      {"figure_eight_spline.dxf", false, "图形的边线相互交叉，请重新输入！"},
      {"spline_closed_fit.dxf", true, ""},
      {"crossing_rectangles.dxf", false, "图形的边线相互交叉，请重新输入！"},
      {"three_pieces.dxf", true, head + "互不包含的外轮廓（按一块玻璃读入）：3 个"},
      {"touching_hole.dxf", true, head + "与轮廓相接的孔：1 个"},
      {"block_holes.dxf", true, ""},
      {"knife_tip.dxf", true, ""},
      {"knife_tip_crossing.dxf", false, "图形的边线相互交叉，请重新输入！"},
      // Where the outline passes one point twice: across it (an X through a
      // polyline's vertex, its sides straight or arcs; two curves through a
      // fit point of each), refused; back the way it came (two triangles tip
      // to tip), taken as the two panes it is.
      {"crossing_at_vertex.dxf", false, "图形的边线相互交叉，请重新输入！"},
      {"arcs_crossing_at_vertex.dxf", false, "图形的边线相互交叉，请重新输入！"},
      {"splines_crossing_at_fit_point.dxf", false, "图形的边线相互交叉，请重新输入！"},
      {"touching_at_vertex.dxf", true, head + "互不包含的外轮廓（按一块玻璃读入）：2 个"},
      // The same tip drawn as separate lines: their order in the file says
      // nothing of which ends join, so lines stored zigzag across the tip
      // still make two triangles touching there (two panes); lines crossing at the tip
      // are refused, and so are two lines left to join across a polyline
      // whose order runs through the tip (also placed from a block), while a
      // polyline turning at the tip leaves the lines to touch.
      {"touching_at_vertex_lines.dxf", true, head + "互不包含的外轮廓（按一块玻璃读入）：2 个"},
      {"crossing_at_vertex_lines.dxf", false, "图形的边线相互交叉，请重新输入！"},
      {"polyline_through_vertex_lines_across.dxf", false, "图形的边线相互交叉，请重新输入！"},
      {"polyline_in_block_through_vertex.dxf", false, "图形的边线相互交叉，请重新输入！"},
      {"polyline_in_block_touching_at_vertex.dxf", true, head + "互不包含的外轮廓（按一块玻璃读入）：2 个"},
      // An arc drawn out and back over itself: a spur of no width.
      {"arc_spur.dxf", false, "图形的边线相互交叉，请重新输入！"},
      // Circles tangent to an arched pane, inside to its arch and outside to
      // its bottom and its arch: noted, never called crossing.
      {"tangent_circles.dxf", true,
       head + "互不包含的外轮廓（按一块玻璃读入）：3 个\n与轮廓相接的孔：1 个"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.file);
    services.Clear();
    Read(Fixture(c.file));
    EXPECT_EQ(Drawing() != nullptr, c.read);
    if (c.says.empty()) {
      EXPECT_TRUE(services.Messages().empty()) << services.LastMessage();
    } else {
      EXPECT_EQ(services.LastMessage(), c.says);
    }
  }
  // A refused drawing leaves nothing to add, not even the drawing read before it.
  services.Clear();
  Read(Fixture("pane_1000x500.dxf"));
  Read(Fixture("bowtie.dxf"));
  services.questionAnswers = {true};
  Click(d(), "Button1");
  EXPECT_EQ(ShapeRows(), "");
  EXPECT_TRUE(app.SpecialShapes.empty());
}

// What a CAD program neither shows nor plots is left out and named, and what
// it draws is read: layer Defpoints is never plotted; inside a block, what
// lies on layer 0 shows as the INSERT's layer does, whatever layer 0 is set
// to, and what lies on a layer of its own shows when the INSERT's layer is
// only off, not when it is frozen. Panes touching at a corner are named as
// apart ones are, and a hole touching its pane at a vertex as a touching
// hole. An elliptic hole is judged to the depth lines and arcs are: 0.01 mm
// across a side is a crossing, on it a touching hole, 0.01 mm short of it
// nothing to say.
TEST_F(ImportDialogTest, DrawingsAreReadAsCadShowsThemAndJudgedAsCut) {
  const std::string head = "读入DXF图形时有以下情况，请在加入订单前核对：\n";
  const std::string crossing = "图形的边线相互交叉，请重新输入！";
  const struct {
    const char* file;
    std::string says;  // the message, "" for none
    const char* length;  // the glass then ("" when refused)
    const char* width;
    size_t holes;
  } cases[] = {
      {"defpoints_line.dxf", head + "不打印的图层上的图元未读入：Defpoints 1 个", "1000", "600", 0},
      {"defpoints_border.dxf", head + "不打印的图层上的图元未读入：Defpoints 1 个", "1000", "600",
       0},
      {"layer_not_plotted.dxf", head + "不打印的图层上的图元未读入：FRAME 1 个", "1000", "600", 0},
      {"block_layer0_off.dxf", "", "1000", "600", 1},
      {"block_layer0_frozen.dxf", "", "1000", "600", 1},
      {"block_on_off_layer.dxf", head + "关闭或冻结的图层上的图元未读入：PLACED 1 个", "1000",
       "600", 1},
      {"block_on_frozen_layer.dxf",
       std::string(kMsgNoGlass) + Fixture("block_on_frozen_layer.dxf") + "\n" + head +
           "关闭或冻结的图层上的图元未读入：PLACED 1 个",
       "", "", 0},
      {"panes_touching_at_corner.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：2 个", "1800",
       "1100", 0},
      {"hole_touching_at_vertex.dxf", head + "与轮廓相接的孔：1 个", "1000", "600", 0},
      {"ellipse_hole_crossing_001.dxf", crossing, "", "", 0},
      {"ellipse_hole_crossing_002.dxf", crossing, "", "", 0},
      {"ellipse_hole_touching.dxf", head + "与轮廓相接的孔：1 个", "3000", "2600", 0},
      {"ellipse_hole_clear_001.dxf", "", "3000", "2600", 0},
      // Three blocks deep, the hole on layer 0 takes the layer of the INSERT
      // that is off; a block placed on Defpoints draws its pane but not its
      // layer-0 border; Defpoints named in other letters is Defpoints.
      {"block_nested_on_off_layer.dxf", head + "关闭或冻结的图层上的图元未读入：OFF 1 个", "1000",
       "600", 0},
      {"block_on_defpoints.dxf", head + "不打印的图层上的图元未读入：Defpoints 1 个", "1000", "600",
       0},
      {"defpoints_other_case.dxf", head + "不打印的图层上的图元未读入：defpoints 1 个", "1000",
       "600", 0},
      // Panes touching at two corners, or in a ring, are as many panes.
      {"pane_bridging_u.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：2 个", "300", "300", 0},
      {"triangles_touching_in_a_ring.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：3 个", "200",
       "173.2", 0},
      // A curve whose knots do not fit its degree and control points is no
      // curve: the drawing is named broken, not cut along a guess.
      {"spline_knot_missing.dxf",
       "DXF图形已损坏：样条曲线（SPLINE）的节点数与阶数和控制点数不符（1 条），无法确定曲线，"
       "请在CAD程序中修复后重新导入：" +
           Fixture("spline_knot_missing.dxf"),
       "", "", 0},
      // A knot taken as often as the degree and once more parts a curve in
      // two: where the parts meet, it is read as the peak it makes; where
      // they do not, the outline is open there, which is no crossing.
      {"spline_knot_four_times_joined.dxf", "", "1200", "750", 0},
      {"spline_knot_four_times_apart.dxf", head + "未闭合的轮廓：1 个", "1200", "750", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    services.Clear();
    Read(Fixture(c.file));
    if (c.says.empty())
      EXPECT_TRUE(services.Messages().empty()) << services.LastMessage();
    else
      EXPECT_EQ(services.LastMessage(), c.says);
    if (*c.length == 0) {
      EXPECT_EQ(Drawing(), nullptr);
      continue;
    }
    const TBrimlight_Shape* drawn = Drawing();
    EXPECT_NE(drawn, nullptr);
    if (!drawn) continue;
    EXPECT_EQ(Text(d(), "Label10"), c.length);
    EXPECT_EQ(Text(d(), "Label14"), c.width);
    EXPECT_EQ(drawn->Circles.size(), c.holes);
  }
}

// The shifts move the outline inside the glass ordered, never past its
// break-off edges: a 1000 x 500 pane with 20 mm edges is ordered 1040 x 540,
// and shifted 50 mm it would be cut 30 mm into the next piece's cell. A shift
// within the edges is taken and the outline stays inside the glass; one beyond
// them is named, and nothing is added.
TEST_F(ImportDialogTest, AShiftPastTheEdgesIsNamedAndNotOrdered) {
  const struct {
    const char* field;
    const char* shift;
    std::string says;  // "" when taken
  } cases[] = {
      {"Edit8", "50", "图形X移动 50 超出掰边（-20 到 20），图形会切到玻璃尺寸之外，请重新输入！"},
      {"Edit8", "-20.5", "图形X移动 -20.5 超出掰边（-20 到 20），图形会切到玻璃尺寸之外，请重新输入！"},
      {"Edit9", "21", "图形Y移动 21 超出掰边（-20 到 20），图形会切到玻璃尺寸之外，请重新输入！"},
      {"Edit9", "-40", "图形Y移动 -40 超出掰边（-20 到 20），图形会切到玻璃尺寸之外，请重新输入！"},
      {"Edit8", "20", ""},
      {"Edit8", "-20", ""},
      {"Edit9", "-20", ""},
  };
  const std::string name = Fixture("pane_1000x500.dxf");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.shift);
    Read(name);
    for (const char* e : {"Edit1", "Edit2", "Edit3", "Edit4"}) Type(d(), e, "20");
    Type(d(), c.field, c.shift);
    const size_t before = app.SpecialShapes.size();
    services.Clear();
    Click(d(), "Button1");
    if (!c.says.empty()) {
      EXPECT_EQ(services.LastMessage(), c.says);
      EXPECT_EQ(app.SpecialShapes.size(), before);
      continue;
    }
    ASSERT_EQ(app.SpecialShapes.size(), before + 1) << services.LastMessage();
    const TBrimlight_Shape& s = *app.SpecialShapes.back();
    EXPECT_EQ(s.MaterialLength, 1040);
    EXPECT_EQ(s.MaterialWidth, 540);
    // Every corner of the outline, moved as it is cut, lies in the glass.
    for (const TLine_Record& l : s.Lines)
      for (const TPoint_Record& p : {l.StartPoint, l.EndPoint}) {
        const double u = s.ShiftX + s.BreakLeft + p.X, v = s.ShiftY + s.BreakBottom + p.Y;
        EXPECT_GE(u, 0);
        EXPECT_LE(u, s.MaterialLength);
        EXPECT_GE(v, 0);
        EXPECT_LE(v, s.MaterialWidth);
      }
  }
}

// Outlines that share an edge, or part of one, close each other: nothing in
// such a drawing is open. Two panes side by side are named as apart panes are
// (and as panes touching at a corner are), also where the part they share
// runs from a corner they have in common, a hole whose side lies on its
// pane's edge as a hole touching it, a hole inside one of them as a hole; the
// glass is what the outlines enclose.
TEST_F(ImportDialogTest, OutlinesSharingAnEdgeAreNamedAsWhatTheyAre) {
  const std::string head = "读入DXF图形时有以下情况，请在加入订单前核对：\n";
  const struct {
    const char* file;
    std::string says;
    const char* length;
    const char* width;
  } cases[] = {
      {"panes_sharing_an_edge.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：2 个", "2000", "500"},
      {"panes_sharing_part_of_an_edge.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：2 个",
       "1800", "500"},
      {"hole_sharing_an_edge.dxf", head + "与轮廓相接的孔：1 个", "1000", "600"},
      // A hole in such a pane is a hole, wherever a line through it crosses
      // the common sides.
      {"panes_sharing_an_edge_with_holes.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：2 个",
       "2000", "500"},
      {"three_panes_hole_in_the_middle.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：3 个",
       "1800", "500"},
      // A 500 x 300 and a 400 x 150 pane side by side, bottoms or tops aligned.
      {"corner_edge_bottoms.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：2 个", "900", "300"},
      {"corner_edge_bottoms_lines.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：2 个", "900",
       "300"},
      {"corner_edge_tops.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：2 个", "900", "300"},
      {"corner_edge_left_lines.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：2 个", "900", "300"},
      // Four panes in a ring round an empty square, their corners meeting
      // as a cross or, turned like a pinwheel, each on the next one's side:
      // the square they close in is no glass.
      {"ring_of_four_panes.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：4 个", "1000", "1000"},
      {"ring_of_four_panes_lines.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：4 个", "1000",
       "1000"},
      {"pinwheel_of_four_panes.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：4 个", "1000",
       "1000"},
      // A pane on top of another moved half its length along: each one's
      // corner lies on the middle of the other's side.
      {"panes_offset.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：2 个", "1500", "800"},
      // Every side drawn once, so that lines end on the middle of others:
      // three panes in a square; a pane under an arc parted by a line up to
      // the arc (not an open outline); a ring of four round a square, which,
      // its sides drawn once, says nothing of whether the square is glass and
      // is counted as the area it is.
      {"three_panes_sides_once.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：3 个", "1000",
       "1000"},
      {"arched_pane_parted_once.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：2 个", "1000",
       "700"},
      {"ring_sides_once.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：5 个", "1000", "1000"},
      // Two lines from one point on the middle of a side: up to the middles
      // of the other sides, or to the top corners. Two ends meet there, as
      // where a hole touches a side with its corner, but these lines are no
      // outline of their own: three panes, nothing crosses.
      {"panes_v_from_the_bottom.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：3 个", "1000",
       "1000"},
      {"panes_y_from_the_bottom.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：3 个", "1000",
       "1000"},
      {"panes_v_to_the_corners.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：3 个", "1000",
       "1000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    services.Clear();
    Read(Fixture(c.file));
    EXPECT_EQ(services.LastMessage(), c.says);
    ASSERT_NE(Drawing(), nullptr);
    EXPECT_EQ(Text(d(), "Label10"), c.length);
    EXPECT_EQ(Text(d(), "Label14"), c.width);
  }
}

// Drawings as CAD users draw them: panes side by side whose common side is
// drawn twice a hair apart or a hair over (within the joining tolerance) are
// the two panes they are, not a third pane of the hair between them. Panes
// sharing a curved side, drawn with each (two ARCs, or bulges of two
// polylines), are two panes, not an outline crossing itself. A pane inside
// the square a ring of panes closes in is glass inside that gap, not a hole
// of the ring left unnamed. Panes sharing part of an arc (a fanlight, turned
// or not) are as many panes. A curve
// whose weights are missing for some control points, or not above zero, has
// no curve to cut: the drawing is named broken, not cut along weights of 1
// (the first was cut 107 mm off its curve).
TEST_F(ImportDialogTest, DrawingsAsCadUsersDrawThemAreNamedAsWhatTheyAre) {
  const std::string head = "读入DXF图形时有以下情况，请在加入订单前核对：\n";
  auto broken = [](const char* file) {
    return "DXF图形已损坏：样条曲线（SPLINE）的权值数与控制点数不符或权值不大于0（1 条），"
           "无法确定曲线，请在CAD程序中修复后重新导入：" +
           Fixture(file);
  };
  const struct {
    const char* file;
    std::string says;
    const char* length;  // the glass then ("" when refused)
    const char* width;
  } cases[] = {
      {"panes_hair_apart.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：2 个", "2000", "500"},
      {"panes_hair_over.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：2 个", "2000", "500"},
      // Drawn over each other by more than the joining tolerance: the strip
      // both cover is a slip of the drawing, not a third pane.
      {"panes_over_060.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：2 个", "2000", "500"},
      {"panes_over_100.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：2 个", "2000", "500"},
      {"panes_over_200.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：2 个", "2000", "500"},
      {"panes_over_200_lines.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：2 个", "2000", "500"},
      {"panes_over_100_stacked.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：2 个", "1000",
       "900"},
      // The same turned by 45 or 60 degrees: the sides they share, their
      // corners kept to 0.001 off one line, are cut once, nothing crosses.
      {"panes_over_060_turned45.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：2 个", "1767.77",
       "1767.77"},
      {"panes_over_200_turned45.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：2 个", "1767.77",
       "1767.77"},
      {"panes_over_500_turned45.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：2 个", "1767.77",
       "1767.77"},
      {"panes_over_200_turned60.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：2 个", "1433.01",
       "1982.05"},
      {"panes_sharing_an_arc.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：2 个", "2000", "500"},
      {"panes_sharing_a_bulge.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：2 个", "2000", "500"},
      // A fanlight: three ring segments on a half disc, each sharing a third
      // of its arc and its radial sides with its neighbours.
      {"fanlight.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：4 个", "2000", "1000"},
      {"fanlight_turned37.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：4 个", "1798.64", "1601.82"},
      // The same with each pane drawn with its own LINEs and ARCs.
      {"fanlight_lines.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：3 个", "1874", "937"},
      {"fanlight_lines_turned237.dxf", head + "互不包含的外轮廓（按一块玻璃读入）：3 个", "1444.17",
       "1724.88"},
      {"ring_with_a_pane_inside.dxf",
       head + "互不包含的外轮廓（按一块玻璃读入）：4 个\n孔中的轮廓（按玻璃读入）：1 个", "1000", "1000"},
      {"spline_weight_zero.dxf", broken("spline_weight_zero.dxf"), "", ""},
      {"spline_weights_short.dxf", broken("spline_weights_short.dxf"), "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    services.Clear();
    Read(Fixture(c.file));
    EXPECT_EQ(services.LastMessage(), c.says);
    if (*c.length == 0) {
      EXPECT_EQ(Drawing(), nullptr);
      continue;
    }
    EXPECT_NE(Drawing(), nullptr);
    if (!Drawing()) continue;
    EXPECT_EQ(Text(d(), "Label10"), c.length);
    EXPECT_EQ(Text(d(), "Label14"), c.width);
  }
}

// Two panes drawn a little over each other are two panes also where the
// second is lower than the first: 0.05 to 0.99 mm over, the drawing turned by
// any angle. The drawing's extent is that of the two panes.
TEST_F(ImportDialogTest, PanesDrawnALittleOverALowerPaneAreTwo) {
  const std::string two = "读入DXF图形时有以下情况，请在加入订单前核对：\n"
                          "互不包含的外轮廓（按一块玻璃读入）：2 个";
  for (const char* file : {"panes_over_300_stepped.dxf"}) {
    SCOPED_TRACE(file);
    services.Clear();
    Read(Fixture(file));
    EXPECT_EQ(services.LastMessage(), two);
    EXPECT_NE(Drawing(), nullptr);
    EXPECT_EQ(Text(d(), "Label10"), "1600");
    EXPECT_EQ(Text(d(), "Label14"), "500");
  }
  for (const int over : {50, 100, 500, 990})
    for (const int degrees : {0, 15, 37, 200}) {
      char file[64];
      std::snprintf(file, sizeof file, "panes_over_%03d_stepped_turned%d.dxf", over, degrees);
      SCOPED_TRACE(file);
      // The extent of the panes' corners turned as drawn.
      const double a = degrees * std::numbers::pi / 180;
      double xLo = HUGE_VAL, xHi = -HUGE_VAL, yLo = HUGE_VAL, yHi = -HUGE_VAL;
      for (const auto& [x, y] : {std::pair{0.0, 0.0}, {1600.0, 0.0}, {1600.0, 300.0}, {1000.0, 500.0}, {0.0, 500.0}}) {
        xLo = std::min(xLo, x * std::cos(a) - y * std::sin(a));
        xHi = std::max(xHi, x * std::cos(a) - y * std::sin(a));
        yLo = std::min(yLo, x * std::sin(a) + y * std::cos(a));
        yHi = std::max(yHi, x * std::sin(a) + y * std::cos(a));
      }
      services.Clear();
      Read(Fixture(file));
      EXPECT_EQ(services.LastMessage(), two);
      if (!Drawing()) {
        ADD_FAILURE() << "refused";
        continue;
      }
      EXPECT_NEAR(std::stod(Text(d(), "Label10")), xHi - xLo, 0.01);
      EXPECT_NEAR(std::stod(Text(d(), "Label14")), yHi - yLo, 0.01);
    }
}

// A hole drawn half a millimetre inside its pane's side is no pane drawn over
// a neighbour: it keeps the size drawn and stays a hole apart from the side,
// the drawing turned or not.
TEST_F(ImportDialogTest, AHoleNearItsPanesSideKeepsItsSize) {
  for (const int degrees : {0, 37}) {
    const std::string file = "hole_near_border_050_turned" + std::to_string(degrees) + ".dxf";
    SCOPED_TRACE(file);
    const double a = degrees * std::numbers::pi / 180;
    services.Clear();
    Read(Fixture(file));
    const TBrimlight_Shape* drawn = Drawing();
    ASSERT_NE(drawn, nullptr) << services.LastMessage();
    EXPECT_EQ(services.LastMessage().find("与轮廓相接的孔"), std::string::npos) << services.LastMessage();
    // The pane's sides and the hole's, as drawn: 3000 + 2 * (599.5 + 300).
    double sides = 0;
    for (const TLine_Record& l : drawn->Lines)
      sides += std::hypot(l.EndPoint.X - l.StartPoint.X, l.EndPoint.Y - l.StartPoint.Y);
    EXPECT_NEAR(sides, 4799.0, 0.01);
    // The pane's extent, turned as drawn.
    EXPECT_NEAR(std::stod(Text(d(), "Label10")), 1000 * std::cos(a) + 500 * std::sin(a), 0.01);
    EXPECT_NEAR(std::stod(Text(d(), "Label14")), 1000 * std::sin(a) + 500 * std::cos(a), 0.01);
  }
}

// Two panes stacked beside a taller one, their corners shared, both drawn half
// a millimetre over it, are three panes of the sizes drawn less the slip: each
// polyline is an outline of its own although corners of the two meet.
TEST_F(ImportDialogTest, PanesStackedALittleOverATallerPaneAreThree) {
  const std::string three = "读入DXF图形时有以下情况，请在加入订单前核对：\n"
                            "互不包含的外轮廓（按一块玻璃读入）：3 个";
  for (const int degrees : {15, 37, 200}) {
    const std::string file = "stacked_over_050_turned" + std::to_string(degrees) + ".dxf";
    SCOPED_TRACE(file);
    services.Clear();
    Read(Fixture(file));
    const TBrimlight_Shape* drawn = Drawing();
    ASSERT_NE(drawn, nullptr) << services.LastMessage();
    EXPECT_EQ(services.LastMessage(), three);
    // 1000 x 500, 600 x 300 and 600 x 150: the slip taken off the two.
    double sides = 0;
    for (const TLine_Record& l : drawn->Lines)
      sides += std::hypot(l.EndPoint.X - l.StartPoint.X, l.EndPoint.Y - l.StartPoint.Y);
    EXPECT_NEAR(sides, 6300.0, 0.01);
  }
}

// Panes drawn as closed polylines with sides along the axes, turned by
// quarter turns or not at all, so that a corner of one lies exactly on a side
// of another: a stem on the middle of a bar or flush with its end, a lower
// pane from a taller one's corner, a ring of four, two panes stacked beside a
// taller one at its corner or up its side, drawn exactly or half a
// millimetre over it. Each is read as the panes drawn; two stacked panes of
// which one is drawn 20 mm into the taller pane overlap it and are refused as
// crossing.
TEST_F(ImportDialogTest, PanesMeetingAlongTheAxesAreReadAsDrawnAtEveryQuarterTurn) {
  const std::string head = "读入DXF图形时有以下情况，请在加入订单前核对：\n"
                           "互不包含的外轮廓（按一块玻璃读入）：";
  const struct {
    const char* name;
    int panes;  // 0: refused as crossing
    double length, width;  // unturned
  } drawings[] = {
      {"t_joint", 2, 1000, 900},        {"offset_t", 2, 1000, 900},
      {"lower_pane", 2, 1600, 500},     {"ring_of_four_panes", 4, 1000, 1000},
      {"stacked_exact", 3, 1600, 500},  {"stacked_over_050", 3, 1600, 500},
      {"stacked_apart", 3, 1600, 550},  {"stacked_crossing", 0, 0, 0},
  };
  for (const auto& c : drawings)
    for (const int degrees : {0, 90, 180, 270}) {
      const std::string file = std::string(c.name) + "_turned" + std::to_string(degrees) + ".dxf";
      SCOPED_TRACE(file);
      services.Clear();
      Read(Fixture(file));
      if (c.panes == 0) {
        EXPECT_EQ(Drawing(), nullptr);
        EXPECT_EQ(services.LastMessage(), "图形的边线相互交叉，请重新输入！");
        continue;
      }
      if (!Drawing()) {
        ADD_FAILURE() << "refused: " << services.LastMessage();
        continue;
      }
      EXPECT_EQ(services.LastMessage(), head + std::to_string(c.panes) + " 个");
      const bool across = degrees % 180 != 0;
      EXPECT_EQ(std::stod(Text(d(), "Label10")), across ? c.width : c.length);
      EXPECT_EQ(std::stod(Text(d(), "Label14")), across ? c.length : c.width);
    }
}

// Two panes stacked beside a taller one, the lower drawn 20 mm into it and
// the upper exactly beside it: the lower pane's top crosses the taller pane's
// side where the upper pane's corner lies. Refused as crossing at any angle
// the drawing is turned by, as it is unturned: the corner lying there makes
// the crossing no shared corner.
TEST_F(ImportDialogTest, PanesDrawnIntoEachOtherAreRefusedTurnedAsUnturned) {
  for (const int degrees : {15, 37, 200}) {
    const std::string file = "stacked_crossing_turned" + std::to_string(degrees) + ".dxf";
    SCOPED_TRACE(file);
    services.Clear();
    Read(Fixture(file));
    EXPECT_EQ(Drawing(), nullptr);
    EXPECT_EQ(services.LastMessage(), "图形的边线相互交叉，请重新输入！");
  }
}

// An arched pane (1000 x 500, its top arched 150 mm over the corners) and its
// neighbours, drawn half a millimetre over each other at straight sides: a
// lower pane over the arched one's right side, or that side over a taller
// pane (the arc then ends at the corner moved): two panes, at any angle the
// drawing is turned by, the drawing's extent that of the two. A hole as near
// the arched pane's side keeps its size (the pane's three lines and the
// hole's four: 2000 + 2 * (599.5 + 300)). A pane standing on the arc's crown
// drawn into it overlaps the arched pane where no side can be shared: refused
// as crossing. The arc keeps its bulge between its corners, moved or not.
TEST_F(ImportDialogTest, PanesDrawnALittleOverAnArchedPaneAreReadAsDrawn) {
  const std::string two = "读入DXF图形时有以下情况，请在加入订单前核对：\n"
                          "互不包含的外轮廓（按一块玻璃读入）：2 个";
  const struct {
    const char* file;
    const char* says;  // nullptr: refused as crossing
    double length, width;
  } cases[] = {
      {"arched_neighbour_over_050_turned0.dxf", two.c_str(), 1600, 650},
      {"arched_neighbour_over_050_turned90.dxf", two.c_str(), 650, 1600},
      {"arched_neighbour_over_050_turned180.dxf", two.c_str(), 1600, 650},
      {"arched_neighbour_over_050_turned37.dxf", two.c_str(), 1578.724, 1202.495},
      {"arched_over_050_turned0.dxf", two.c_str(), 1600, 800},
      {"arched_over_050_turned90.dxf", two.c_str(), 800, 1600},
      {"arched_over_050_turned180.dxf", two.c_str(), 1600, 800},
      {"arched_over_050_turned37.dxf", two.c_str(), 1578.724, 1601.812},
      {"arched_hole_near_border_050_turned0.dxf", "", 1000, 650},
      {"pane_over_arc_050_turned0.dxf", nullptr, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    services.Clear();
    Read(Fixture(c.file));
    if (!c.says) {
      EXPECT_EQ(Drawing(), nullptr);
      EXPECT_EQ(services.LastMessage(), "图形的边线相互交叉，请重新输入！");
      continue;
    }
    const TBrimlight_Shape* drawn = Drawing();
    if (!drawn) {
      ADD_FAILURE() << "refused: " << services.LastMessage();
      continue;
    }
    EXPECT_EQ(services.LastMessage(), c.says);
    EXPECT_NEAR(std::stod(Text(d(), "Label10")), c.length, 0.01);
    EXPECT_NEAR(std::stod(Text(d(), "Label14")), c.width, 0.01);
    // The arc keeps the bulge drawn over its 1000 mm: a radius of 1000 * 1.09 / 1.2.
    ASSERT_EQ(drawn->Arcs.size(), 1u);
    EXPECT_NEAR(drawn->Arcs[0].Radius, 908.333, 0.001);
    EXPECT_NEAR(drawn->Arcs[0].EndDeg - drawn->Arcs[0].StartDeg, 4 * std::atan(0.3) * 180 / std::numbers::pi, 1e-6);
    if (std::string(c.file).starts_with("arched_hole")) {
      double sides = 0;
      for (const TLine_Record& l : drawn->Lines)
        sides += std::hypot(l.EndPoint.X - l.StartPoint.X, l.EndPoint.Y - l.StartPoint.Y);
      EXPECT_NEAR(sides, 3799.0, 0.01);
    }
  }
}

// Parts of a drawing that are not what they seem are named in the report: an
// invisible construction line is left out and counted; an island inside a
// hole, lines drawn 0.02 mm past their corners, a 3DFACE, a circle of radius
// 0.004 and a block drawn in inches placed in a millimetre drawing are read as
// they stand and named.
TEST_F(ImportDialogTest, PartsThatAreNotPlainGlassAreNamed) {
  const std::string head = "读入DXF图形时有以下情况，请在加入订单前核对：\n";
  const struct {
    const char* file;
    std::string says;
    const char* length;  // the drawing's length then
  } cases[] = {
      {"invisible_line.dxf", head + "不可见的图元未读入：1 个", "600"},
      {"island_in_hole.dxf", head + "孔中的轮廓（按玻璃读入）：1 个", "600"},
      {"overshooting_lines.dxf", head + "越过交点的线头（留在轮廓上）：4 处", "600.04"},
      {"face3d.dxf", head + "未读入的图元：3DFACE 1 个", "600"},
      {"tiny_circle.dxf", head + "半径小于 0.05 mm 的圆（按孔读入）：1 个", "600"},
      {"inch_block.dxf", head + "单位与图形不同的图块，未换算：PANE_IN（英寸）", "10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    services.Clear();
    Read(Fixture(c.file));
    ASSERT_NE(Drawing(), nullptr);
    EXPECT_EQ(services.LastMessage(), c.says);
    EXPECT_EQ(Text(d(), "Edit6"), c.length);
  }
}

// A pane of four LINEs whose ends run 0.05 to 10 mm past their corners, as
// CAD users leave them: each past one corner with the next line ending on it,
// two crossing at one corner, every line past both its corners, one line
// alone, turned or not. The ends are cut back to the corners and named; the
// glass, the drawing and the order row are the 1000 x 800 pane, its sides
// 3600 mm in all.
TEST_F(ImportDialogTest, LinesDrawnPastTheirCornersAreCutBackToThem) {
  const std::string head = "读入DXF图形时有以下情况，请在加入订单前核对：\n越过交点的线头（已剪到交点）：";
  const struct {
    const char* file;
    int ends;
    int degrees;
  } cases[] = {
      {"overrun_pinwheel_005.dxf", 4, 0},   {"overrun_pinwheel_010.dxf", 4, 0},
      {"overrun_pinwheel_100.dxf", 4, 0},   {"overrun_pinwheel_1000.dxf", 4, 0},
      {"overrun_pinwheel_100_turned37.dxf", 4, 37},
      {"overrun_one_corner_100.dxf", 2, 0}, {"overrun_one_corner_100_turned37.dxf", 2, 37},
      {"overrun_every_corner_100.dxf", 8, 0}, {"overrun_one_line_100.dxf", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    services.Clear();
    Read(Fixture(c.file));
    EXPECT_EQ(services.LastMessage(), head + std::to_string(c.ends) + " 处");
    const TBrimlight_Shape* drawn = Drawing();
    if (!drawn) {
      ADD_FAILURE() << "refused";
      continue;
    }
    double sides = 0;
    for (const TLine_Record& l : drawn->Lines)
      sides += std::hypot(l.EndPoint.X - l.StartPoint.X, l.EndPoint.Y - l.StartPoint.Y);
    EXPECT_NEAR(sides, 3600, 0.01);
    const double a = c.degrees * std::numbers::pi / 180;
    const double length = 1000 * std::cos(a) + 800 * std::sin(a);
    const double width = 1000 * std::sin(a) + 800 * std::cos(a);
    EXPECT_NEAR(std::stod(Text(d(), "Label10")), length, 0.01);
    EXPECT_NEAR(std::stod(Text(d(), "Label14")), width, 0.01);
    const size_t before = app.SpecialShapes.size();
    Click(d(), "Button1");
    ASSERT_EQ(app.SpecialShapes.size(), before + 1);
    EXPECT_NEAR(app.SpecialShapes.back()->MaterialLength, length, 0.01);
    EXPECT_NEAR(app.SpecialShapes.back()->MaterialWidth, width, 0.01);
    if (c.degrees == 0)
      EXPECT_NE(ShapeRows().find(Fixture(c.file) + ":1000x800x1/"), std::string::npos) << ShapeRows();
  }
  // Two lines ending on a pane's top side and crossing 4 mm under it run past
  // no corner: nothing is cut back, and the lines crossing are refused.
  services.Clear();
  Read(Fixture("lines_crossing_near_a_side.dxf"));
  EXPECT_EQ(Drawing(), nullptr);
  EXPECT_EQ(services.LastMessage(), "图形的边线相互交叉，请重新输入！");
}

// An arched pane under a pane whose bottom arc lies 0.3 mm lower, so that the
// two overlap in a sliver along the arc (nearly concentric arcs): drawn with
// ARCs, with bulges, as concentric arcs, or with each arc as 16 or 64 short
// segments, the glass overlaps and the drawing is refused as crossing, as a
// pane drawn into an arc is. The same two panes 0.3 mm apart, or sharing the
// arc drawn with the same 64 segments, are the two panes.
TEST_F(ImportDialogTest, PanesOverEachOtherAlongAnArcAreRefusedHoweverTheArcIsDrawn) {
  const std::string two = "读入DXF图形时有以下情况，请在加入订单前核对：\n"
                          "互不包含的外轮廓（按一块玻璃读入）：2 个";
  const struct {
    const char* file;
    bool taken;
  } cases[] = {
      {"arcs_over_030.dxf", false},        {"arcs_over_030_bulges.dxf", false},
      {"arcs_concentric_over_030.dxf", false}, {"arcs_over_030_poly16.dxf", false},
      {"arcs_over_030_poly64.dxf", false}, {"arcs_clear_030_poly64.dxf", true},
      {"arcs_shared_poly64.dxf", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    services.Clear();
    Read(Fixture(c.file));
    if (!c.taken) {
      EXPECT_EQ(Drawing(), nullptr);
      EXPECT_EQ(services.LastMessage(), "图形的边线相互交叉，请重新输入！");
      continue;
    }
    EXPECT_NE(Drawing(), nullptr);
    EXPECT_EQ(services.LastMessage(), two);
    EXPECT_EQ(Text(d(), "Label10"), "1000");
    EXPECT_EQ(Text(d(), "Label14"), "900");
  }
}

}  // namespace
}  // namespace vetrix::test
