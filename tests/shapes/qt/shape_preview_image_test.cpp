/*
 * Draws each preview case onto a 400 by 300 picture and checks its pixels, once through a QtCanvas
 * on a QPainter and once through the TImageCanvas picture canvas. Each PreviewCase lambda builds a
 * shape, solves or updates it, places it with Prepare and draws it. It then fills two lists in
 * logical units: points that must lie on the outline and points that must stay white. Both tests
 * map logical units one to one onto pixels with SetPreviewMappingAt and clear the canvas with
 * Shape_ClearCanvas before drawing. DarkNear then flips y, because image rows run downwards. The
 * first test also saves every picture as a PNG under the test output directory.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/qt/ImageCanvas.h"
#include "platform/qt/QtCanvas.h"
#include "shapes/Brimlight_Shape.h"
#include "shapes/PolygonShapes.h"
#include "shapes/RoundShapes.h"
#include "shapes/ShapePreview.h"
#include "common/TestPaths.h"

namespace vetrix {
namespace {

// kH is also used to flip logical y into image rows when pixels are checked.
constexpr int kW = 400, kH = 300;  // preview box in pixels, one logical unit each
constexpr double kPi = std::numbers::pi;

struct Point {
  double X, Y;  // logical units, y upwards from the bottom-left corner
};

// One kind: sets up and draws its shape on the canvas, and says where its
// outline must be and where the inside must stay white.
struct PreviewCase {
  // Used both by PrintTo and as the generated test name, so it may hold only letters, digits and
  // underscores.
  const char* name;
  // The outline list must come back non-empty, because both tests assert that; the inside list may
  // stay empty, as it does for the triangle, trapezoid, parallelogram, hexagon and quadrangle
  // cases.
  std::function<void(TCanvas&, std::vector<Point>& outline, std::vector<Point>& inside)> draw;
};
// Lets gtest report a failing parameter by its case name instead of its raw bytes.
void PrintTo(const PreviewCase& c, std::ostream* os) { *os << c.name; }

// Works for any shape type with these members; scale 1 keeps shape units equal to logical units,
// so expected points can be taken straight from the solved fields plus the 20 offset.
template <class S>
void Prepare(S& s, TCanvas& dc) {
  s.Scale = 1;
  s.OriginX = 20;  // the shapes stand 20 units off the box's left and bottom edges
  s.OriginY = 20;
  s.Canvas = &dc;
}

// Every expected point adds 20 to the shape's own coordinates to match the origin set by Prepare,
// except where a case sets the origin itself.
const PreviewCase kCases[] = {
    {"circle",
     [](TCanvas& dc, auto& on, auto& in) {
       TCircle c;
       c.Radius = 100;
       Circle_Update(c);
       Prepare(c, dc);
       Circle_DrawOnCanvas(c);
       // The four outline points sit on the axes at radius 100 from the centre; the centre must
       // stay white because only the outline is drawn.
       const double cx = 20 + c.TotalCentreX, cy = 20 + c.TotalCentreY;
       on = {{cx + 100, cy}, {cx - 100, cy}, {cx, cy + 100}, {cx, cy - 100}};
       in = {{cx, cy}};
     }},
    {"ellipse",
     [](TCanvas& dc, auto& on, auto& in) {
       TEllipse e;
       e.XAxis = 300;
       e.YAxis = 160;
       Ellipse_Update(e);
       Prepare(e, dc);
       Ellipse_DrawOnCanvas(e);
       const double cx = 20 + e.TotalCentreX, cy = 20 + e.TotalCentreY;
       // XAxis and YAxis are full axes, so the outline points lie 150 and 80 from the centre.
       on = {{cx + 150, cy}, {cx - 150, cy}, {cx, cy + 80}, {cx, cy - 80}};
       in = {{cx, cy}};
     }},
    {"ellipse_turned",
     [](TCanvas& dc, auto& on, auto& in) {
       TEllipse e;
       e.XAxis = 240;
       e.YAxis = 120;
       e.Rotation = 90;
       Ellipse_Update(e);
       Prepare(e, dc);
       // Turned about the centre of the unturned ellipse, it reaches below
       // that one's box: higher up in the preview.
       e.OriginY = 100;
       Ellipse_DrawOnCanvas(e);
       // cy adds 100, not 20, to match the OriginY set just above.
       const double cx = 20 + e.TotalCentreX, cy = 100 + e.TotalCentreY;
       // Turned a quarter: the long axis stands upright.
       on = {{cx, cy + 120}, {cx, cy - 120}, {cx + 60, cy}, {cx - 60, cy}};
       in = {{cx, cy}};
     }},
    {"circle_segment",
     [](TCanvas& dc, auto& on, auto& in) {
       TCircle_Chord c;
       c.Kind = 1;
       c.ChordLength = 300;
       c.ArchHeight = 100;
       CircleChord_Solve(c);
       Prepare(c, dc);
       CircleChord_DrawOnCanvas(c);
       // The chord lies TotalArchHeight below the top of the circle at cy + R. The crown point is
       // (cx, cy + R), and with a chord of 300 the half chord is 150, so x = cx − 100 still lies
       // on the chord line. The inside point is halfway between chord and crown.
       const double cx = 20 + c.TotalCentreX, cy = 20 + c.TotalCentreY, R = c.TotalRadius;
       const double chordY = cy + R - c.TotalArchHeight;
       on = {{cx, chordY}, {cx, cy + R}, {cx - 100, chordY}};
       in = {{cx, chordY + c.TotalArchHeight / 2}};
     }},
    {"sector",
     [](TCanvas& dc, auto& on, auto& in) {
       TCircle_Pie p;
       p.Kind = 1;
       p.Radius = 200;
       p.PieAngleDeg = 90;
       p.JoinCount = 1;
       Pie_Solve(p);
       Prepare(p, dc);
       Pie_DrawOnCanvas(p);
       double cx = 0, cy = 0, start = 0;
       // Index 1 asks for the first copy, the only one with JoinCount 1; it returns the apex and
       // start angle in shape units, and the 20 offset is added after.
       Pie_Points(p, 1, cx, cy, start);
       cx += 20;
       cy += 20;
       // mid bisects the sector. The outline points are the apex, the middle of the arc and the
       // middle of the start edge; the inside point lies at half radius on the bisector.
       const double mid = start + p.PieAngle / 2, r = p.TotalRadius;
       on = {{cx, cy}, {cx + r * std::cos(mid), cy + r * std::sin(mid)},
             {cx + r / 2 * std::cos(start), cy + r / 2 * std::sin(start)}};
       in = {{cx + r / 2 * std::cos(mid), cy + r / 2 * std::sin(mid)}};
     }},
    {"annular_sector",
     [](TCanvas& dc, auto& on, auto& in) {
       TCircle_Loop l;
       l.Radius = 200;
       l.InnerRadius = 100;
       l.LoopAngle = 120;
       CircleLoop_Solve(l);
       Prepare(l, dc);
       CircleLoop_DrawOnCanvas(l);
       const TCircle_Arc& a = l.OuterArc;
       const double cx = 20 + a.MatCentreX, cy = 20 + a.MatCentreY;
       // The expected points are on the bisector at the outer and inner radius and at radius 150,
       // between 100 and 200, on both straight edges. The inside point is at 150 on the bisector.
       const double mid = a.Rotation + a.ArcAngle / 2;
       auto at = [&](double r, double t) { return Point{cx + r * std::cos(t), cy + r * std::sin(t)}; };
       on = {at(l.OuterArc.TotalRadius, mid), at(l.InnerArc.TotalRadius, mid), at(150, a.Rotation),
             at(150, a.Rotation + a.ArcAngle)};
       in = {at(150, mid)};
     }},
    {"rounded_rectangle",
     [](TCanvas& dc, auto& on, auto& in) {
       TRound_Rectangle r;
       r.Kind = 1;
       r.RectLength = 300;
       r.RectWidth = 200;
       r.CornerRadius = 40;
       RoundRectangle_Update(r);
       Prepare(r, dc);
       RoundRectangle_DrawOnCanvas(r);
       // Midpoints of the four sides of the 300 by 200 rectangle placed at (20, 20); its centre is
       // (170, 120).
       on = {{20 + 150, 20}, {20 + 150, 220}, {20, 20 + 100}, {320, 20 + 100}};
       // The corner is cut away: the box corner stays white.
       in = {{170, 120}, {22, 22}};
     }},
    {"triangle",
     [](TCanvas& dc, auto& on, auto& in) {
       Ttriangle t;
       t.Kind = 1;
       t.SideA = 200;
       Triangle_Solve(t);
       Prepare(t, dc);
       Triangle_DrawOnCanvas(t);
       const Point a{20 + t.BaseStartX, 20 + t.BaseStartY}, b{20 + t.BaseEndX, 20 + t.BaseEndY},
           c{20 + t.ApexX, 20 + t.ApexY};
       // The expected points are the midpoints of the base and of the second side, plus the apex
       // itself.
       on = {{(a.X + b.X) / 2, (a.Y + b.Y) / 2}, {(b.X + c.X) / 2, (b.Y + c.Y) / 2}, c};
     }},
    {"trapezoid",
     [](TCanvas& dc, auto& on, auto& in) {
       TEchelon e;
       e.Kind = 0;
       e.UpperBase = 200;
       e.LowerBase = 300;
       e.Height = 150;
       e.JoinCount = 1;
       Echelon_Solve(e);
       Prepare(e, dc);
       Echelon_DrawOnCanvas(e);
       // Midpoints of the bottom, top and right sides, each shifted by the 20 origin.
       on = {{20 + (e.LeftBottomX + e.RightBottomX) / 2, 20 + (e.LeftBottomY + e.RightBottomY) / 2},
             {20 + (e.LeftTopX + e.RightTopX) / 2, 20 + (e.LeftTopY + e.RightTopY) / 2},
             {20 + (e.RightTopX + e.RightBottomX) / 2, 20 + (e.RightTopY + e.RightBottomY) / 2}};
     }},
    {"parallelogram",
     [](TCanvas& dc, auto& on, auto& in) {
       TParallelogram p;
       p.Kind = 2;
       p.Base = 200;
       p.Side = 120;
       p.BaseHeight = 100;
       p.JoinCount = 1;
       Parallelogram_Solve(p);
       Prepare(p, dc);
       Parallelogram_DrawOnCanvas(p);
       // Midpoints of the bottom and left sides.
       on = {{20 + (p.LeftBottomX + p.RightBottomX) / 2, 20 + (p.LeftBottomY + p.RightBottomY) / 2},
             {20 + (p.LeftTopX + p.LeftBottomX) / 2, 20 + (p.LeftTopY + p.LeftBottomY) / 2}};
     }},
    {"regular_polygon",
     [](TCanvas& dc, auto& on, auto& in) {
       TSame_Side s;
       s.SideCount = 6;
       s.Kind = 1;
       s.CircumRadius = 120;
       SameSide_Solve(s);
       Prepare(s, dc);
       SameSide_DrawOnCanvas(s);
       // The midpoint of each side comes from consecutive vertices; % 6 wraps the last side from
       // vertex 5 back to vertex 0.
       for (int i = 0; i < 6; ++i) {
         double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
         SameSide_Vertices(s, i, x0, y0);
         SameSide_Vertices(s, (i + 1) % 6, x1, y1);
         on.push_back({20 + (x0 + x1) / 2, 20 + (y0 + y1) / 2});
       }
     }},
    {"general_quadrangle",
     [](TCanvas& dc, auto& on, auto& in) {
       TEchelon q;
       // Here Prepare comes before the corners are set, and Echelon_DrawPolygon draws the corners
       // as given, with no solve.
       Prepare(q, dc);
       q.LeftBottomX = 0, q.LeftBottomY = 0, q.RightBottomX = 320, q.RightBottomY = 30;
       q.RightTopX = 260, q.RightTopY = 220, q.LeftTopX = 40, q.LeftTopY = 180;
       Echelon_DrawPolygon(q);
       // Side midpoints: (0,0)–(320,30) gives (160,15), (320,30)–(260,220) gives (290,125),
       // (260,220)–(40,180) gives (150,200) and (40,180)–(0,0) gives (20,90), each shifted by 20.
       on = {{20 + 160, 20 + 15}, {20 + 290, 20 + 125}, {20 + 150, 20 + 200}, {20 + 20, 20 + 90}};
     }},
    {"ellipse_segment",
     [](TCanvas& dc, auto& on, auto& in) {
       TEllipse_Chord e;
       e.CentreX = 200;
       e.CentreY = 150;
       e.XAxis = 300;
       e.YAxis = 200;
       e.ChordLevel = 150;
       e.Canvas = &dc;
       EllipseChord_DrawOnCanvas(e);  // in canvas units as they stand
       // 250 is the centre's y plus half of YAxis 200. The other three points lie on the chord
       // line at y 150, with 60 and 340 inside its ends at 50 and 350 (200 ± half of 300).
       on = {{200, 250}, {200, 150}, {60, 150}, {340, 150}};
       in = {{200, 200}, {200, 100}};
     }},
    {"self_defined",
     [](TCanvas& dc, auto& on, auto& in) {
       TSelf_Define m;
       m.Shape = std::make_unique<TBrimlight_Shape>();
       TCircle_Arc_Record a;
       // An arc of radius 300 from 0 to π about (0, 300), and a 600 long line from (0, 0) to (0,
       // 600).
       a.Centre = {0, 300, 0, 0};
       a.Radius = 300;
       a.StartRad = 0;
       a.EndRad = kPi;
       a.StartDeg = 0;
       a.EndDeg = 180;
       TLine_Record l;
       l.StartPoint = {0, 0, 0, 0};
       l.EndPoint = {0, 600, 0, 0};
       BrimlightShape_AddArc(*m.Shape, a);
       BrimlightShape_AddLine(*m.Shape, l);
       m.Canvas = &dc;
       // With scale 0.5, the expected points show the 600 line as 300 pixels along y 20 from x 20
       // to 320 and the arc as radius 150.
       m.Scale = 0.5;
       m.OriginX = 40;
       m.OriginY = 40;
       SelfDefine_DrawOnCanvas(m, TMachineSettings{});
       // Half a circle of 150 on a 300 line from (20, 20).
       on = {{20 + 150, 20}, {20, 20}, {320, 20}, {20 + 150, 20 + 150},
             {20 + 150 + 150 * std::cos(kPi / 4), 20 + 150 * std::sin(kPi / 4)}};
       in = {{20 + 150, 20 + 75}};
     }},
};

// Holds no state; it only binds the test bodies to PreviewCase parameters.
class ShapePreviewImage : public ::testing::TestWithParam<PreviewCase> {};

// Dark within one pixel of the logical point (y upwards from the bottom).
bool DarkNear(const QImage& img, Point p) {
  // Logical y runs upwards, so y 20 becomes row 280. Coordinates are rounded to the nearest pixel,
  // and the 3 by 3 search tolerates one pixel of drift in either direction.
  const int x = static_cast<int>(std::lround(p.X)), y = kH - static_cast<int>(std::lround(p.Y));
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (img.rect().contains(x + dx, y + dy) && qGray(img.pixel(x + dx, y + dy)) < 128) return true;
  return false;
}

TEST_P(ShapePreviewImage, OutlineLiesWhereTheShapeSaysAndTheInsideStaysWhite) {
  QImage img(kW, kH, QImage::Format_RGB32);
  img.fill(Qt::black);  // the clear below must whiten it
  std::vector<Point> on, in;
  {
    // Closing this block destroys the canvas and the painter, which ends painting before the image
    // is saved and read.
    QPainter painter(&img);
    QtCanvas dc(painter);
    // Logical and pixel sizes are both 400 by 300, so one logical unit is one pixel.
    SetPreviewMappingAt(dc, kW, kH, kW, kH);
    // The circle is never drawn; it only carries the canvas into Shape_ClearCanvas.
    TCircle blank;
    blank.Canvas = &dc;
    Shape_ClearCanvas(blank);
    GetParam().draw(dc, on, in);
  }
  const QString dir = QString(VETRIX_TEST_OUTPUT_DIR) + "/shape-previews";
  QDir().mkpath(dir);
  // A failed save stops the test before any pixel check.
  ASSERT_TRUE(img.save(dir + "/" + GetParam().name + ".png"));
  // Guards against a case that sets no outline points and so would pass with no checks at all.
  ASSERT_FALSE(on.empty());
  for (const Point& p : on) EXPECT_TRUE(DarkNear(img, p)) << "outline at " << p.X << "," << p.Y;
  for (const Point& p : in) {
    // Inside points must be exactly white at the rounded pixel, with no neighbourhood tolerance.
    const int x = static_cast<int>(std::lround(p.X)), y = kH - static_cast<int>(std::lround(p.Y));
    EXPECT_EQ(img.pixel(x, y), qRgb(255, 255, 255)) << "inside at " << p.X << "," << p.Y;
  }
  // The corner pixel is white only if the clear replaced the black fill.
  EXPECT_EQ(img.pixel(kW - 1, 0), qRgb(255, 255, 255));  // cleared corner
}

// The dialogs draw their previews on a picture canvas: the same figures land
// on the same pixels (arcs, chords and sectors the same way round).
TEST_P(ShapePreviewImage, ThePictureCanvasDrawsTheSameOutline) {
  // The canvas owns its own image, so no painter scope is needed. There is no black fill first, so
  // the cleared-corner check is left out.
  TImageCanvas dc(QSize(kW, kH));
  std::vector<Point> on, in;
  SetPreviewMappingAt(dc, kW, kH, kW, kH);
  TCircle blank;
  blank.Canvas = &dc;
  Shape_ClearCanvas(blank);
  GetParam().draw(dc, on, in);
  const QImage& img = dc.Image();
  ASSERT_FALSE(on.empty());
  for (const Point& p : on) EXPECT_TRUE(DarkNear(img, p)) << "outline at " << p.X << "," << p.Y;
  for (const Point& p : in) {
    const int x = static_cast<int>(std::lround(p.X)), y = kH - static_cast<int>(std::lround(p.Y));
    EXPECT_EQ(img.pixel(x, y), qRgb(255, 255, 255)) << "inside at " << p.X << "," << p.Y;
  }
}

// Creates one test of each kind per case, named after the case.
INSTANTIATE_TEST_SUITE_P(Kinds, ShapePreviewImage, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vetrix
