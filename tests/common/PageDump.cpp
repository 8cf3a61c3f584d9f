/*
 * Turns a page into text with one line per item, keyed by the item's number. Each line carries the
 * kind, points in millimetres, and pens, brushes and texts. DumpPage gathers the items kind by
 * kind into a map, so the output follows the numbers whatever the kind; an item whose number
 * repeats replaces the one before it. A header line with the page kind and item counter comes
 * first.
 */
#include "common/PageDump.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/NumberText.h"
#include "common/TestPaths.h"

namespace vetrix::test {

namespace {

// Pixels to millimetres as px * 25.4 / PagePixelsPerInch, rounded to two places; a length of
// PagePixelsPerInch pixels gives 25.4.
std::string Mm(double px) { return FloatToText(RoundTo(px * 25.4 / PagePixelsPerInch, 2)); }
std::string Pt(const TPoint_Cad& p) { return Mm(p.X) + "," + Mm(p.Y); }
// The three named colours print by name, any other as R/G/B, such as 0/128/0 for the sample arc's
// green.
std::string Colour(TPageColor c) {
  if (c == PageBlack) return "black";
  if (c == PageWhite) return "white";
  if (c == PageRed) return "red";
  return std::to_string(c.R) + "/" + std::to_string(c.G) + "/" + std::to_string(c.B);
}
std::string Pen(const TPagePen& p) { return "pen=" + Colour(p.Color) + "/" + std::to_string(p.Width); }
std::string Brush(const TPageBrush& b) {
  // A Clear brush prints "none" whatever its colour.
  return "brush=" + (b.Style == TPageBrushStyle::Clear ? std::string("none") : Colour(b.Color));
}

}  // namespace

std::string DumpPage(const TPage_Graph& page) {
  std::map<int, std::string> lines;
  for (const TText_Cad& t : page.Texts) {
    // A 1000 by 1000 box is left out of the line; any other size is written rounded to two places.
    std::string box = t.BoxWidth == 1000 && t.BoxHeight == 1000
                          ? std::string()
                          : " box=" + FloatToText(RoundTo(t.BoxWidth, 2)) + "x" +
                                FloatToText(RoundTo(t.BoxHeight, 2));
    std::string angle = t.Angle != 0 ? " angle=" + FloatToText(t.Angle) : std::string();
    // The font colour is written only when it is not black, and the angle only when it is not
    // zero, so most lines stay short.
    lines[t.ItemNo] = "text " + Pt({t.X, t.Y}) + " size=" + FloatToText(t.Font.Size) +
                      (t.Font.Color == PageBlack ? "" : " " + Colour(t.Font.Color)) + angle + box +
                      " \"" + t.Text + "\"";
  }
  for (const TLine_Cad& l : page.Lines)
    lines[l.ItemNo] = "line " + Pt(l.StartPoint) + " " + Pt(l.EndPoint) + " " + Pen(l.Pen);
  for (const TRectangle_Cad& r : page.Rectangles)
    lines[r.ItemNo] = "rect " + Pt(r.Corner1) + " " + Pt(r.Corner2) + " " + Pen(r.Pen) + " " +
                      Brush(r.Brush) + (r.Highlight ? " highlight" : "");
  for (const TCircleCad& c : page.Circles)
    lines[c.ItemNo] = "circle " + Pt(c.Corner1) + " " + Pt(c.Corner2) + " r=" +
                      FloatToText(RoundTo(c.Radius, 2)) + " " + Pen(c.Pen);
  for (const TArc_Cad& a : page.Arcs)
    lines[a.ItemNo] = "arc " + Pt(a.StartPoint) + " " + Pt(a.MidPoint) + " " + Pt(a.EndPoint) +
                      " " + Pen(a.Pen);
  for (const TEllipseCad& e : page.Ellipses)
    lines[e.ItemNo] = "ellipse " + Pt(e.Corner1) + " " + Pt(e.Corner2) +
                      (e.Full ? " full" : "") + (e.Unrotated ? " unrotated" : "") +
                      " segments=" + std::to_string(e.Segments.size()) + " " + Pen(e.Pen);
  for (const TSPline_Cad& s : page.Curves) {
    std::string t = "curve segments=" + std::to_string(s.Segments.size());
    // A curve with no segments has no end points to show, so only its count of 0 is written.
    if (!s.Segments.empty())
      t += " " + Pt(s.Segments.front().StartPoint) + " " + Pt(s.Segments.back().EndPoint);
    lines[s.ItemNo] = t + " " + Pen(s.Pen);
  }
  // "items" is the page's own ItemCounter, printed as it stands rather than counted from the lines
  // below.
  std::string out = "kind=" + page.PageKind + " items=" + std::to_string(page.ItemCounter) + "\n";
  // std::map walks its keys in ascending order, which gives the lines their order by item number.
  for (const auto& [no, text] : lines) out += std::to_string(no) + " " + text + "\n";
  return out;
}

}  // namespace vetrix::test
