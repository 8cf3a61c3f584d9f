#pragma once
// The drawing surface of printable pages: an immediate-mode canvas with our own
// colour, pen, brush, font and point types, so that the core never sees Qt.
// Backends: QtPageCanvas (screen, image, printer, PDF), the WMF writer and the
// recording canvas of the tests.
//
// Canvas coordinates are page pixels at 96 dpi (an A4 page is about 794 x 1123),
// origin at the top left corner, Y pointing down. Angles are degrees measured
// counter-clockwise as seen on the page, 0 pointing right.
#include <cstdint>
#include <string>
#include <vector>

namespace vetrix {

// Pixels per inch of the page coordinate system.
inline constexpr double PagePixelsPerInch = 96.0;

// An RGB colour.
struct TPageColor {
  std::uint8_t R = 0;
  std::uint8_t G = 0;
  std::uint8_t B = 0;
  bool operator==(const TPageColor&) const = default;
};

inline constexpr TPageColor PageBlack{0, 0, 0};
inline constexpr TPageColor PageWhite{255, 255, 255};
inline constexpr TPageColor PageRed{255, 0, 0};
inline constexpr TPageColor PageBlue{0, 0, 255};

enum class TPagePenStyle : std::uint8_t { Solid, Dash, Dot, DashDot, DashDotDot, Clear };

// How lines and outlines are stroked.
struct TPagePen {
  TPageColor Color = PageBlack;             // stroke colour
  int Width = 1;                            // width in page pixels (0 and 1: hairline)
  TPagePenStyle Style = TPagePenStyle::Solid;
  bool operator==(const TPagePen&) const = default;
};

enum class TPageBrushStyle : std::uint8_t { Solid, Clear };

// How closed shapes are filled; Clear is the hollow brush (no fill).
struct TPageBrush {
  TPageColor Color = PageWhite;             // fill colour
  TPageBrushStyle Style = TPageBrushStyle::Solid;
  bool operator==(const TPageBrush&) const = default;
};

// A hollow brush: closed shapes are outlined only.
inline constexpr TPageBrush PageHollowBrush{PageWhite, TPageBrushStyle::Clear};

// A text font. Size is in points (1/72 inch on the printed page).
struct TPageFont {
  std::string Name = "宋体";                 // face name
  double Size = 12;                         // points
  TPageColor Color = PageBlack;             // text colour
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool operator==(const TPageFont&) const = default;
};

// A point in page pixels.
struct TPagePoint {
  double X = 0;
  double Y = 0;
  bool operator==(const TPagePoint&) const = default;
};

enum class TTextHAlign : std::uint8_t { Left, Centre, Right };
enum class TTextVAlign : std::uint8_t { Top, Centre, Bottom };

// Placement of a text in its box.
struct TPageTextStyle {
  TTextHAlign HAlign = TTextHAlign::Left;
  TTextVAlign VAlign = TTextVAlign::Top;
  bool WordWrap = true;                     // break lines at the box width
  bool operator==(const TPageTextStyle&) const = default;
};

// Points per page pixel and back.
inline double PointsToPagePixels(double points) { return points * PagePixelsPerInch / 72.0; }

class TPageCanvas {
 public:
  virtual ~TPageCanvas() = default;

  // Starts a page of the given size in page pixels; every page is framed by
  // BeginPage/EndPage.
  virtual void BeginPage(double width, double height) = 0;
  virtual void EndPage() = 0;

  // A text in the box whose top left corner is `corner`, `width` x `height`
  // pixels; the box (and text) is turned by `angle` degrees about the corner.
  // Line breaks in the text start new lines.
  virtual void Text(const std::string& text, const TPageFont& font, TPagePoint corner,
                    double width, double height, double angle,
                    const TPageTextStyle& style) = 0;
  // A straight line.
  virtual void Line(TPagePoint from, TPagePoint to, const TPagePen& pen) = 0;
  // An open run of connected lines (a free curve); fewer than two points draw nothing.
  virtual void Polyline(const std::vector<TPagePoint>& points, const TPagePen& pen) = 0;
  // A closed, filled polygon.
  virtual void Polygon(const std::vector<TPagePoint>& points, const TPagePen& pen,
                       const TPageBrush& brush) = 0;
  // An axis-parallel rectangle between two opposite corners.
  virtual void Rectangle(TPagePoint corner1, TPagePoint corner2, const TPagePen& pen,
                         const TPageBrush& brush) = 0;
  // The ellipse inscribed in the box between two opposite corners (a circle
  // when the box is square).
  virtual void Ellipse(TPagePoint corner1, TPagePoint corner2, const TPagePen& pen,
                       const TPageBrush& brush) = 0;
  // An arc of the ellipse inscribed in the box, from `startAngle` turning by
  // `sweepAngle` degrees (positive: counter-clockwise).
  virtual void Arc(TPagePoint corner1, TPagePoint corner2, double startAngle,
                   double sweepAngle, const TPagePen& pen) = 0;

  // A circle around `centre`.
  void Circle(TPagePoint centre, double radius, const TPagePen& pen, const TPageBrush& brush) {
    Ellipse({centre.X - radius, centre.Y - radius}, {centre.X + radius, centre.Y + radius}, pen,
            brush);
  }
};

}  // namespace vetrix
