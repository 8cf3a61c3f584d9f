#include "shapes/Graph_Page.h"

#include <cmath>
#include <numbers>

#include "platform/Convert.h"

namespace vetrix {

namespace {
constexpr double kRadToDeg = 180.0 / std::numbers::pi;

double Micro(double v) {
  RoundMicro(v);
  return v;
}

// Texts are placed at the top left of their box and wrap at its width.
constexpr TPageTextStyle kTextStyle{TTextHAlign::Left, TTextVAlign::Top, true};
}  // namespace

void MmToScreenPixels(double& x, double& y) {
  const double f = PagePixelsPerInch / 25.4;
  x = RoundHalfEven(x * f * 1e6) / 1e6;
  y = RoundHalfEven(y * f * 1e6) / 1e6;
}

void TPage_Graph::AddText(const std::string& text, const TPageFont& font, double x, double y,
                          double angle, double boxWidth, double boxHeight) {
  TText_Cad t;
  t.ItemNo = ++ItemCounter;
  t.Text = text;
  t.Angle = angle;
  t.Font = font;
  t.X = x;
  t.Y = y;
  t.BoxWidth = boxWidth;
  t.BoxHeight = boxHeight;
  Texts.push_back(std::move(t));
}

void TPage_Graph::AddLine(const TLine_Cad& item) {
  Lines.push_back(item);
  Lines.back().ItemNo = ++ItemCounter;
}

void TPage_Graph::AddRectangle(const TRectangle_Cad& item) {
  Rectangles.push_back(item);
  Rectangles.back().ItemNo = ++ItemCounter;
}

void TPage_Graph::AddCircle(const TCircleCad& item) {
  Circles.push_back(item);
  Circles.back().ItemNo = ++ItemCounter;
}

void TPage_Graph::AddArc(const TArc_Cad& item) {
  Arcs.push_back(item);
  Arcs.back().ItemNo = ++ItemCounter;
}

void TPage_Graph::AddEllipse(const TEllipseCad& item) {
  Ellipses.push_back(item);
  Ellipses.back().ItemNo = ++ItemCounter;
}

void TPage_Graph::AddSpline(const TSPline_Cad& item) {
  Curves.push_back(item);
  Curves.back().ItemNo = ++ItemCounter;
}

double TPage_Graph::ScaleValue(double v) const { return Micro(v * PageScale); }

TPoint_Cad TPage_Graph::ScalePoint(TPoint_Cad p) const {
  return {ScaleValue(Micro(p.X)), ScaleValue(Micro(p.Y))};
}

const TText_Cad* TPage_Graph::PageNumberItem() const {
  if (pageNoItem_ < 0 || pageNoItem_ >= static_cast<int>(Texts.size())) return nullptr;
  return &Texts[static_cast<size_t>(pageNoItem_)];
}

void TPage_Graph::Render(int pageNo, const TPageSettings& settings) {
  if (DrawControl)
    DrawControl->XYMode = PageKind == PageKindLabel ? TXYMode::Mode0 : TXYMode::Mode1;
  ClearDrawing();
  PlacePanel(settings);
  // A label sheet is cut into labels: a page number would print on one of them.
  if (PageKind != PageKindLabel) DrawPageNumber(pageNo, settings);
  DrawRectangles(settings);
  DrawLines();
  DrawCircles(settings);
  DrawArcs();
  DrawEllipses(settings);
  DrawSplines();
  // Texts last: a filled outline (a special shape's white ellipse) would
  // otherwise cover the numbers and sizes written inside it.
  DrawTexts();
}

void TPage_Graph::ClearDrawing() {
  if (!DrawControl) return;
  DrawControl->Clear();
  DrawControl->Zoom = 1.0;
}

void TPage_Graph::PlacePanel(const TPageSettings& settings) {
  PanelTop = 50;
  PanelLeft = settings.PageLeft;
  if (DrawControl) {
    DrawControl->Top = PanelTop;
    DrawControl->Left = PanelLeft;
  }
}

void TPage_Graph::DrawPageNumber(int pageNo, const TPageSettings& settings) {
  TPageFont font;
  font.Name = settings.FontName;
  font.Size = settings.ScreenSizeClass > 0 ? 16 : 12;
  font.Color = PageBlack;
  double x = settings.PageWidth / 2 - 10;
  // A cut drawing's lowest layouts reach down to 20 mm: its number stands
  // under them, where the other pages keep it clear of their rows.
  double y = PageKind == PageKindCutGraph ? 13 : 35;
  MmToScreenPixels(x, y);
  PageNoText = "<" + std::to_string(pageNo) + ">";
  TText_Cad* item = nullptr;
  if (pageNoItem_ >= 0 && pageNoItem_ < static_cast<int>(Texts.size())) {
    item = &Texts[static_cast<size_t>(pageNoItem_)];
  } else {
    AddText(PageNoText, font, x, y, 0, settings.PageTextBoxX, settings.PageTextBoxY);
    pageNoItem_ = static_cast<int>(Texts.size()) - 1;
    return;
  }
  // Each render replaces the number of the one before.
  item->Text = PageNoText;
  item->Font = font;
  item->X = x;
  item->Y = y;
  item->Angle = 0;
  item->BoxWidth = settings.PageTextBoxX;
  item->BoxHeight = settings.PageTextBoxY;
}

void TPage_Graph::DrawRectangles(const TPageSettings& settings) {
  if (!DrawControl) return;
  for (TRectangle_Cad& r : Rectangles) {
    TPageBrush brush = r.Brush;
    if (r.Highlight) {
      brush.Style = TPageBrushStyle::Solid;
      brush.Color = settings.ScreenColours ? settings.PageHighlightColor : PageWhite;
    }
    r.ShapeId = DrawControl->AddRectangle(ScalePoint(r.Corner1), ScalePoint(r.Corner2), r.Pen,
                                          brush);
  }
  DrawControl->Refresh();
}

void TPage_Graph::DrawTexts() {
  if (!DrawControl) return;
  for (TText_Cad& t : Texts) {
    double w = t.BoxWidth < 10 ? 1000 : t.BoxWidth;
    double h = t.BoxHeight < 10 ? 1000 : t.BoxHeight;
    double angle = 0;
    if (t.Angle > 1e-4) {
      // A page text turns clockwise by its angle about its anchor, so that 4.7
      // sets it along a vertical edge reading upward from the anchor: the side
      // lengths, trim marks and offcut sizes start just below the point they
      // name and run up beside it. It gets a small box of its own.
      w = h = 100;
      angle = std::fmod(360.0 - std::fmod(t.Angle * kRadToDeg, 360.0), 360.0);
    }
    const TPoint_Cad corner = ScalePoint({t.X, t.Y});
    t.ShapeId = DrawControl->AddText(t.Text, t.Font, corner, ScaleValue(w), ScaleValue(h), angle,
                                     kTextStyle);
  }
  DrawControl->Refresh();
}

void TPage_Graph::DrawLines() {
  if (!DrawControl) return;
  for (TLine_Cad& l : Lines)
    l.ShapeId = DrawControl->AddLine(ScalePoint(l.StartPoint), ScalePoint(l.EndPoint), l.Pen);
  DrawControl->Refresh();
}

void TPage_Graph::DrawCircles(const TPageSettings& settings) {
  if (!DrawControl) return;
  for (TCircleCad& c : Circles) {
    TPageBrush brush = c.Brush;
    if (c.Highlight) brush = {settings.PageHighlightColor, TPageBrushStyle::Solid};
    c.ShapeId =
        DrawControl->AddEllipse(ScalePoint(c.Corner1), ScalePoint(c.Corner2), c.Pen, brush);
  }
  DrawControl->Refresh();
}

void TPage_Graph::DrawArcs() {
  if (!DrawControl) return;
  for (TArc_Cad& a : Arcs) {
    // The id is kept so that black-and-white printing finds the arc as well.
    a.ShapeId = DrawControl->AddArc(ScalePoint(a.StartPoint), ScalePoint(a.EndPoint),
                                    ScalePoint(a.MidPoint), a.Pen);
  }
  DrawControl->Refresh();
}

void TPage_Graph::DrawEllipseShape(TEllipseCad& item, const TPageSettings& settings) {
  TPageBrush brush = item.Brush;
  if (item.Highlight) brush = {settings.PageHighlightColor, TPageBrushStyle::Solid};
  item.ShapeId = DrawControl->AddEllipse(ScalePoint(item.Corner1), ScalePoint(item.Corner2),
                                         item.Pen, brush);
}

void TPage_Graph::DrawEllipses(const TPageSettings& settings) {
  if (!DrawControl) return;
  for (TEllipseCad& e : Ellipses) {
    if (e.Full && e.Unrotated) {
      DrawEllipseShape(e, settings);
      continue;
    }
    for (TLine_Data_Cad& s : e.Segments)
      s.ShapeId = DrawControl->AddLine(ScalePoint(s.StartPoint), ScalePoint(s.EndPoint), e.Pen);
  }
  DrawControl->Refresh();
}

void TPage_Graph::DrawSplines() {
  if (!DrawControl) return;
  for (TSPline_Cad& c : Curves)
    for (TLine_Data_Cad& s : c.Segments)
      s.ShapeId = DrawControl->AddLine(ScalePoint(s.StartPoint), ScalePoint(s.EndPoint), c.Pen);
  DrawControl->Refresh();
}

}  // namespace vetrix
