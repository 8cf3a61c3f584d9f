// The drawing import: a DXF file read into the held outline, its glass labels and
// preview, the edges and sizes of Design, the messages, and independent copies
// handed to the order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "shapebuild/BuilderFixture.h"
#include "shapebuild/Import_Cad.h"
#include "common/TestPaths.h"

namespace vetrix::test {
namespace {

std::string Fixture(const char* name) {
  return std::string(VETRIX_TEST_DATA_DIR) + "/dxf/" + name;
}

class ImportCadTest : public BuilderFixture {
 protected:
  TImport_Cad cad{form, env};
};

TEST_F(ImportCadTest, ReadingAPaneShowsItsSizesAndPreview) {
  form.Set({{"Edit1", "7"}, {"Edit13", "3"}, {"Edit25", "old"}, {"Edit8", "5"}});
  cad.OpenFile(Fixture("pane_1000x500.dxf"));
  ASSERT_NE(cad.Drawing(), nullptr);
  EXPECT_TRUE(services.Messages().empty());
  // The dialog was reset before reading: no edges, one piece, no customer.
  EXPECT_EQ(form.Text("Edit1"), "0");
  EXPECT_EQ(form.Text("Edit13"), "1");
  EXPECT_EQ(form.Text("Edit25"), "");
  EXPECT_EQ(form.Text("Edit8"), "0");
  EXPECT_EQ(form.Text("Label10"), "1000");
  EXPECT_EQ(form.Text("Label14"), "500");
  EXPECT_EQ(form.Text("Label24"), "0.5");
  EXPECT_EQ(form.Text("Edit6"), "1000");
  EXPECT_EQ(form.Text("Edit7"), "500");
  EXPECT_DOUBLE_EQ(cad.PreviewScale(), 200.0 / 1000);
  // 200 x 200 box: the height shrinks to half, plus the extra pixel each way.
  EXPECT_EQ(form.image, (TPixelBox{100, 162, 201, 101}));
  EXPECT_EQ(form.canvas.CallsNamed("Isotropic").back(), "Isotropic 0,0,200,100,0,100,200,-100");
  EXPECT_EQ(form.canvas.CallsNamed("LineTo").size(), 4u);
  EXPECT_EQ(form.canvas.CallsNamed("Ellipse").size(), 1u);
  EXPECT_EQ(cad.Drawing()->KindName, Fixture("pane_1000x500.dxf"));
  EXPECT_EQ(cad.Drawing()->Canvas, nullptr);
}

TEST_F(ImportCadTest, EdgesAndTypedSizesChangeTheGlassNotTheDrawing) {
  cad.OpenFile(Fixture("pane_1000x500.dxf"));
  ASSERT_NE(cad.Drawing(), nullptr);
  const TLine_Record first = cad.Drawing()->Lines[0];
  form.Set({{"Edit1", "20"}, {"Edit2", "20"}, {"Edit3", "20"}, {"Edit4", "20"}});
  ASSERT_TRUE(cad.Design());
  EXPECT_EQ(form.Text("Label10"), "1040");
  EXPECT_EQ(form.Text("Label14"), "540");
  EXPECT_EQ(form.Text("Label24"), "0.56");
  EXPECT_EQ(cad.Drawing()->Lines[0].StartPoint.X, first.StartPoint.X);
  EXPECT_EQ(cad.Drawing()->Lines[0].EndPoint.Y, first.EndPoint.Y);
  // A typed drawing length widens the glass until the order takes the file's size.
  form.Set({{"Edit6", "2000"}});
  ASSERT_TRUE(cad.Design());
  EXPECT_EQ(form.Text("Label10"), "2040");
  EXPECT_DOUBLE_EQ(cad.PreviewScale(), 200.0 / 2040);
  cad.AddToOrder();
  EXPECT_EQ(ShapeRows(), Fixture("pane_1000x500.dxf") + ":1040x540x1/1 ");
}

TEST_F(ImportCadTest, TwoAddsGiveTwoIndependentOutlines) {
  cad.OpenFile(Fixture("pane_1000x500.dxf"));
  form.Set({{"Edit25", "客户"}, {"Edit13", "2"}});
  cad.AddToOrder();
  cad.AddToOrder();
  EXPECT_EQ(Questions(), 2);
  ASSERT_EQ(app.SpecialShapes.size(), 2u);
  TBrimlight_Shape& a = *app.SpecialShapes[0];
  TBrimlight_Shape& b = *app.SpecialShapes[1];
  EXPECT_NE(a.Id, b.Id);
  EXPECT_EQ(a.CustomerName, "客户");
  EXPECT_EQ(b.Quantity, 2);
  EXPECT_EQ(a.Canvas, nullptr);
  a.Lines[0].StartPoint.X = 777;
  EXPECT_NE(b.Lines[0].StartPoint.X, 777);
  EXPECT_NE(cad.Drawing()->Lines[0].StartPoint.X, 777);
  const std::string name = Fixture("pane_1000x500.dxf");
  EXPECT_EQ(ShapeRows(), name + ":1000x500x2/1 " + name + ":1000x500x2/2 ");
}

TEST_F(ImportCadTest, ClearedSizesThenDesignKeepTheDrawingAndAddNothing) {
  cad.OpenFile(Fixture("pane_1000x500.dxf"));
  ASSERT_NE(cad.Drawing(), nullptr);
  const double scale = cad.PreviewScale();
  // What Clear leaves: every size and edge "0".
  form.Set({{"Edit1", "0"}, {"Edit2", "0"}, {"Edit3", "0"}, {"Edit4", "0"}, {"Edit6", "0"},
            {"Edit7", "0"}, {"Label10", "0"}});
  EXPECT_FALSE(cad.Design());
  EXPECT_EQ(services.LastMessage(), "长度或宽度不能为0，请重新输入！");
  EXPECT_DOUBLE_EQ(cad.PreviewScale(), scale);
  EXPECT_EQ(form.Text("Label10"), "0");
  ASSERT_NE(cad.Drawing(), nullptr);
  cad.AddToOrder();
  EXPECT_EQ(Questions(), 0);
  EXPECT_EQ(ShapeRows(), "");
}

TEST_F(ImportCadTest, MessagesOfTheImport) {
  // Without a drawing: Design does nothing; AddToOrder asks, then says it is not ready.
  EXPECT_FALSE(cad.Design());
  cad.AddToOrder();
  ASSERT_EQ(services.records.size(), 2u);
  EXPECT_EQ(services.records[0].kind, "question");
  EXPECT_EQ(services.records[0].text, "将异形加入订单,继续进行？");
  EXPECT_EQ(services.records[1].title, "加入异形订单");
  EXPECT_EQ(services.records[1].text, "图形还没有准备好,请重新输入！");

  // A missing file leaves the held drawing.
  cad.OpenFile(Fixture("pane_1000x500.dxf"));
  services.Clear();
  cad.OpenFile(Fixture("no_such_drawing.dxf"));
  ASSERT_EQ(services.Messages().size(), 1u);
  EXPECT_EQ(services.Messages()[0].title, "打开文件");
  EXPECT_EQ(services.Messages()[0].text, "要打开的文件不存在！");
  EXPECT_NE(cad.Drawing(), nullptr);

  // What the reading left out comes in one message after the preview.
  services.Clear();
  cad.OpenFile(Fixture("paper_frame.dxf"));
  ASSERT_NE(cad.Drawing(), nullptr);
  ASSERT_EQ(services.Messages().size(), 1u);
  EXPECT_EQ(services.Messages()[0].title, "读入DXF");
  EXPECT_EQ(services.Messages()[0].text,
            "读入DXF图形时有以下情况，请在加入订单前核对：\n"
            "未读入的图元：TEXT 1 个\n"
            "图纸空间的图元未读入：3 个");
  EXPECT_EQ(form.Text("Label10"), "500");

  // A drawing without extent: no drawing, the reset fields, and the report.
  services.Clear();
  const std::string empty = tmp.path().string() + "/text_only.dxf";
  std::ofstream(empty) << "  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  1\nA\n  0\nENDSEC\n  0\nEOF\n";
  form.Set({{"Edit2", "9"}});
  cad.OpenFile(empty);
  EXPECT_EQ(cad.Drawing(), nullptr);
  EXPECT_EQ(form.Text("Edit2"), "0");
  // It says that nothing of it makes glass, then what was left out.
  EXPECT_EQ(services.LastMessage(),
            "图形的尺寸为零，不能读入：" + empty +
                "\n读入DXF图形时有以下情况，请在加入订单前核对：\n未读入的图元：TEXT 1 个");
}

TEST_F(ImportCadTest, ADrawingInInchesComesInMillimetres) {
  cad.OpenFile(Fixture("inches.dxf"));
  ASSERT_NE(cad.Drawing(), nullptr);
  EXPECT_EQ(form.Text("Edit6"), "1016");
  EXPECT_EQ(form.Text("Edit7"), "508");
  EXPECT_EQ(services.LastMessage(),
            "读入DXF图形时有以下情况，请在加入订单前核对：\n图形单位已换算：英寸 → 毫米（× 25.4）");
}


// Panes drawn as separate closed polylines sharing sides, the drawing turned
// in CAD (make_turned_panes.py): a ring of four bars, a bar with a stem flush
// with its end, a lower pane beside a taller one from their common corner.
// Turned, a side one pane shares with part of another's lies off that side's
// line by the rounding of the corners; they are read as the panes they are,
// at every angle, the size that of the turned drawing.
TEST_F(ImportCadTest, PanesSharingSidesAreReadAsPanesWhateverTheDrawingIsTurnedBy) {
  struct Rect {
    double x0, y0, x1, y1;
  };
  const struct {
    const char* name;
    std::vector<Rect> panes;
  } drawings[] = {
      {"ring_of_four_panes", {{0, 0, 1000, 250}, {750, 250, 1000, 750}, {0, 750, 1000, 1000}, {0, 250, 250, 750}}},
      {"offset_t", {{0, 0, 1000, 300}, {700, 300, 1000, 900}}},
      {"lower_pane", {{0, 0, 1000, 500}, {1000, 0, 1600, 300}}},
  };
  for (const auto& d : drawings)
    for (const int degrees : {5, 15, 37, 53, 60, 200}) {
      const std::string file = std::string(d.name) + "_turned" + std::to_string(degrees) + ".dxf";
      SCOPED_TRACE(file);
      // The turned drawing's extent, worked out here from its corners.
      const double a = degrees * std::numbers::pi / 180;
      double xLo = HUGE_VAL, xHi = -HUGE_VAL, yLo = HUGE_VAL, yHi = -HUGE_VAL;
      for (const Rect& r : d.panes)
        for (const auto& [x, y] : {std::pair{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}}) {
          xLo = std::min(xLo, x * std::cos(a) - y * std::sin(a));
          xHi = std::max(xHi, x * std::cos(a) - y * std::sin(a));
          yLo = std::min(yLo, x * std::sin(a) + y * std::cos(a));
          yHi = std::max(yHi, x * std::sin(a) + y * std::cos(a));
        }
      services.Clear();
      cad.OpenFile(Fixture(file.c_str()));
      EXPECT_EQ(services.LastMessage(), "读入DXF图形时有以下情况，请在加入订单前核对：\n互不包含的外轮廓（按一块玻璃读入）：" +
                                            std::to_string(d.panes.size()) + " 个");
      if (cad.Drawing() == nullptr) {
        ADD_FAILURE() << "refused";
        continue;
      }
      EXPECT_NEAR(std::stod(form.Text("Label10")), xHi - xLo, 0.01);
      EXPECT_NEAR(std::stod(form.Text("Label14")), yHi - yLo, 0.01);
    }
}

}  // namespace
}  // namespace vetrix::test
