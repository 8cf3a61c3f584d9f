/*
 * Turns a page set into one string that equal page sets give alike. DumpPages joins the pages in
 * set order, and DumpPage writes a header line and then the items grouped by kind: texts, lines,
 * rectangles, circles, arcs, ellipses, curves. Items are not merged by item number. The small
 * formatters spell numbers, points, colours, pens and brushes the same way for every item kind.
 */
#pragma once
// Every item of every page of a page set as text, one item a line, so that two
// page sets can be compared item by item (a shown result against the same
// result read back from its file).
#include <sstream>
#include <string>

#include "platform/NumberText.h"
#include "results/PageSet.h"

namespace vetrix::testresult {

// Every number goes through FloatToText, so both sides of a comparison show a value with the same
// digits.
inline std::string Num(double v) { return FloatToText(v); }
inline std::string Pt(const TPagePoint& p) { return "(" + Num(p.X) + "," + Num(p.Y) + ")"; }
inline std::string Col(const TPageColor& c) {
  return "#" + std::to_string(c.R) + "." + std::to_string(c.G) + "." + std::to_string(c.B);
}
inline std::string PenText(const TPagePen& p) {
  // The style enum is cast to int so it prints as its number.
  return "pen" + Col(p.Color) + "/" + std::to_string(p.Width) + "/" + std::to_string(static_cast<int>(p.Style));
}
inline std::string BrushText(const TPageBrush& b) {
  return "brush" + Col(b.Color) + "/" + std::to_string(static_cast<int>(b.Style));
}

inline std::string DumpPage(const TPage_Graph& p) {
  std::ostringstream out;
  // The header carries ItemCounter, so a difference in item count shows even if every item line
  // matches.
  out << "page " << p.PageKind << " no " << p.PageNo << " items " << p.ItemCounter << " scale " << Num(p.PageScale)
      << "\n";
  for (const auto& t : p.Texts)
    out << "text " << t.ItemNo << " '" << t.Text << "' " << Num(t.X) << "," << Num(t.Y) << " a" << Num(t.Angle)
        << " box " << Num(t.BoxWidth) << "x" << Num(t.BoxHeight) << " font " << t.Font.Name << "/" << Num(t.Font.Size)
        << Col(t.Font.Color) << (t.Font.Bold ? "b" : "") << "\n";
  for (const auto& l : p.Lines)
    out << "line " << l.ItemNo << " " << Pt(l.StartPoint) << Pt(l.EndPoint) << " " << PenText(l.Pen) << "\n";
  for (const auto& r : p.Rectangles)
    out << "rect " << r.ItemNo << " " << Pt(r.Corner1) << Pt(r.Corner2) << " " << PenText(r.Pen) << " "
        << BrushText(r.Brush) << (r.Highlight ? " hl" : "") << "\n";
  for (const auto& c : p.Circles)
    out << "circle " << c.ItemNo << " " << Pt(c.Centre) << " r" << Num(c.Radius) << " " << PenText(c.Pen) << " "
        << BrushText(c.Brush) << (c.Highlight ? " hl" : "") << "\n";
  for (const auto& a : p.Arcs)
    out << "arc " << a.ItemNo << " " << Pt(a.Centre) << " r" << Num(a.Radius) << " " << Pt(a.StartPoint)
        << Pt(a.MidPoint) << Pt(a.EndPoint) << " " << PenText(a.Pen) << "\n";
  for (const auto& e : p.Ellipses) {
    // The angles are converted to double so they are written through Num like every other number.
    out << "ellipse " << e.ItemNo << " " << Pt(e.Centre) << " " << Num(e.AxisX) << "x" << Num(e.AxisY) << " "
        << Num(static_cast<double>(e.StartAngle)) << ".." << Num(static_cast<double>(e.EndAngle)) << " "
        << PenText(e.Pen) << " segments " << e.Segments.size() << "\n";
    // Segments follow their ellipse, indented, after the count on the ellipse line, so a missing
    // segment shows in both.
    for (const auto& s : e.Segments) out << "  seg " << Pt(s.StartPoint) << Pt(s.EndPoint) << "\n";
  }
  for (const auto& c : p.Curves) {
    out << "curve " << c.ItemNo << " " << PenText(c.Pen) << " segments " << c.Segments.size() << "\n";
    for (const auto& s : c.Segments) out << "  seg " << Pt(s.StartPoint) << Pt(s.EndPoint) << "\n";
  }
  return out.str();
}

inline std::string DumpPages(const TPageSet& set) {
  std::string all;
  // Each page pointer is dereferenced, so the set must hold no null pages.
  for (const auto& p : set.Pages) all += DumpPage(*p);
  return all;
}

}  // namespace vetrix::testresult
