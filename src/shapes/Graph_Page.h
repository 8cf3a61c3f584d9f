#pragma once
// The page record: one printable page as lists of numbered drawing items
// (texts, lines, rectangles, circles, arcs, ellipses, free curves), built once
// by a page builder and rendered as often as needed into a drawing control
// (TPageDrawing) that the screen view, the printer and the WMF writer replay.
//
// Items hold drawing pixels at 96 dpi: builders lay pages out in millimetres and
// convert every coordinate with MmToScreenPixels before adding it. Y points up
// from the foot of the page, except on label pages ("InputSizes_Label"), where
// it points down from the top.
#include <string>
#include <string_view>
#include <vector>

#include "platform/PageCanvas.h"
#include "platform/PageDrawing.h"
#include "platform/PageSettings.h"

namespace vetrix {

// Page kinds.
inline constexpr std::string_view PageKindSum = "Sum_Page";
inline constexpr std::string_view PageKindCutGraph = "Cut_Graph";
inline constexpr std::string_view PageKindSizeList = "InputSizes_List";
inline constexpr std::string_view PageKindPatterns = "Patterns_List";
inline constexpr std::string_view PageKindPreview = "Pre_View";
inline constexpr std::string_view PageKindLabel = "InputSizes_Label";

// Millimetres to drawing pixels (96 dpi), each rounded to 1e-6.
void MmToScreenPixels(double& x, double& y);

using TPoint_Cad = TPagePoint;

// Every item carries ItemNo, its running number on the page, and ShapeId, the
// id of the drawing shape made for it at the last render (0 before).

struct TText_Cad {
  int ItemNo = 0;
  int ShapeId = 0;
  std::string Text;          // UTF-8
  double Angle = 0;          // rotation in radians, clockwise (4.7: along a vertical edge, reading up)
  TPageFont Font;            // the item's own copy of the font
  double X = 0, Y = 0;       // box corner: the text hangs from here
  double BoxWidth = 0, BoxHeight = 0;
};

struct TLine_Cad {
  int ItemNo = 0;
  int ShapeId = 0;
  TPoint_Cad StartPoint, EndPoint;
  TPagePen Pen;
};

// One segment of a free curve or a sampled ellipse.
struct TLine_Data_Cad {
  int ItemNo = 0;
  int ShapeId = 0;
  TPoint_Cad StartPoint, EndPoint;
};

struct TRectangle_Cad {
  int ItemNo = 0;
  int ShapeId = 0;
  TPagePen Pen;
  TPageBrush Brush;
  bool Highlight = false;    // filled with the highlight colour on screen
  TPoint_Cad Corner1, Corner2;  // opposite corners
};

struct TCircleCad {
  int ItemNo = 0;
  int ShapeId = 0;
  TPagePen Pen;
  TPageBrush Brush;
  bool Highlight = false;
  double Radius = 0;
  TPoint_Cad Centre;
  TPoint_Cad Corner1, Corner2;  // centre minus and plus the radius
};

struct TArc_Cad {
  int ItemNo = 0;
  int ShapeId = 0;
  TPagePen Pen;
  double Radius = 0;
  long double StartAngle = 0, EndAngle = 0;
  TPoint_Cad Centre;
  TPoint_Cad StartPoint, MidPoint, EndPoint;  // the arc is drawn through these three
};

struct TEllipseCad {
  int ItemNo = 0;
  int ShapeId = 0;
  TPagePen Pen;
  TPageBrush Brush;
  bool Highlight = false;
  double AxisX = 0, AxisY = 0;
  long double StartAngle = 0, EndAngle = 0;  // degrees
  TPoint_Cad Centre;
  TPoint_Cad Corner1, Corner2;  // box of the unrotated ellipse
  bool Full = false;            // the whole ellipse
  bool Unrotated = false;       // axes parallel to the page
  std::vector<TLine_Data_Cad> Segments;  // the outline, drawn unless Full and Unrotated
};

struct TSPline_Cad {
  int ItemNo = 0;
  std::vector<TLine_Data_Cad> Segments;
  TPagePen Pen;
};

class TPage_Graph {
 public:
  std::string PageKind;                  // one of the PageKind... texts
  TPageDrawing* DrawControl = nullptr;   // where Render draws; not owned
  int PageNo = 0;                        // 1-based page number
  int PanelTop = 0;                      // where the last render placed the drawing control
  int PanelLeft = 0;
  double PageScale = 1.0;                // factor on every coordinate at render time
  std::vector<TText_Cad> Texts;
  std::vector<TLine_Cad> Lines;
  std::vector<TRectangle_Cad> Rectangles;
  std::vector<TCircleCad> Circles;
  std::vector<TArc_Cad> Arcs;
  std::vector<TEllipseCad> Ellipses;
  std::vector<TSPline_Cad> Curves;
  std::string PageNoText;                // "<n>" of the last render
  int ItemCounter = 0;                   // number of the last item added

  // Add operations: the item is copied and gets the next running number, shared
  // by all lists (1, 2, 3, ... in the order of adding).
  void AddText(const std::string& text, const TPageFont& font, double x, double y, double angle,
               double boxWidth, double boxHeight);
  void AddLine(const TLine_Cad& item);
  void AddRectangle(const TRectangle_Cad& item);
  void AddCircle(const TCircleCad& item);
  void AddArc(const TArc_Cad& item);
  void AddEllipse(const TEllipseCad& item);
  void AddSpline(const TSPline_Cad& item);

  // Draws the page as page `pageNo` into DrawControl: clears it, sets its Y
  // direction, places the page number (not on a label sheet), then rectangles,
  // texts, lines, circles, arcs, ellipses and curves (later ones on top).
  // Without a drawing control only the page-number item is placed.
  void Render(int pageNo, const TPageSettings& settings);

  // Steps of Render.
  void ClearDrawing();
  void PlacePanel(const TPageSettings& settings);
  void DrawPageNumber(int pageNo, const TPageSettings& settings);
  void DrawRectangles(const TPageSettings& settings);
  void DrawTexts();
  void DrawLines();
  void DrawCircles(const TPageSettings& settings);
  void DrawArcs();
  void DrawEllipses(const TPageSettings& settings);
  void DrawSplines();

  // v x PageScale rounded to 1e-6.
  double ScaleValue(double v) const;
  // A point rounded to 1e-6 and scaled.
  TPoint_Cad ScalePoint(TPoint_Cad p) const;

  // The page-number text item; nullptr before the first render.
  const TText_Cad* PageNumberItem() const;

 private:
  void DrawEllipseShape(TEllipseCad& item, const TPageSettings& settings);
  int pageNoItem_ = -1;  // index of the page-number item in Texts
};

}  // namespace vetrix
