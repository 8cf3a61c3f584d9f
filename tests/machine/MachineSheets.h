#pragma once
// Hand-made sheet parts for the machine writer tests: a block of equal pieces
// placed on a sheet, and a straight outline element.
#include "optimiser/Big_Peice.h"
#include "shapes/Brimlight_Shape.h"
#include "shapes/Geometry.h"

namespace vetrix::test {

// A block from (x1, y1) to (x2, y2) filled with pieces of pieceX by pieceY,
// placed as laid out; `shape` is the special-shape id of its pieces (0: none).
inline TFill_Rectangle Block(double x1, double y1, double x2, double y2, double pieceX, double pieceY,
                             int shape = 0) {
  TFill_Rectangle r;
  r.Used = true;
  TPeice& p = r.Peice;
  p.X1 = p.PlaceX1 = x1;
  p.Y1 = p.PlaceY1 = y1;
  p.X2 = p.PlaceX2 = x2;
  p.Y2 = p.PlaceY2 = y2;
  p.LayoutLength = p.PlaceLength = pieceX;
  p.LayoutWidth = p.PlaceWidth = pieceY;
  p.Across = p.PlaceAcross = static_cast<int>((x2 - x1) / pieceX + 0.5);
  p.Along = p.PlaceAlong = static_cast<int>((y2 - y1) / pieceY + 0.5);
  p.ShapeID = shape;
  return r;
}

// A line from (x1, y1) to (x2, y2).
inline TLine_Record Line(double x1, double y1, double x2, double y2) {
  TLine_Record l;
  l.StartPoint.X = x1;
  l.StartPoint.Y = y1;
  l.EndPoint.X = x2;
  l.EndPoint.Y = y2;
  return l;
}

// The contour of a slot 200 x 100: a straight end at x = 0, a round end of
// radius 50 about (150, 50), drawn counter-clockwise from the origin.
inline void AddSlotContour(TBrimlight_Shape& s) {
  BrimlightShape_AddLine(s, Line(0, 0, 150, 0));
  TCircle_Arc_Record a;
  a.Centre.X = 150;
  a.Centre.Y = 50;
  a.Radius = 50;
  a.StartDeg = -90;
  a.EndDeg = 90;
  a.StartRad = DegToRad(-90);
  a.EndRad = DegToRad(90);
  BrimlightShape_AddArc(s, a);
  BrimlightShape_AddLine(s, Line(150, 100, 0, 100));
  BrimlightShape_AddLine(s, Line(0, 100, 0, 0));
}

// A round hole of radius r about (x, y).
inline void AddHole(TBrimlight_Shape& s, double x, double y, double r) {
  TCircle_Record c;
  c.Centre.X = x;
  c.Centre.Y = y;
  c.Radius = r;
  c.Diameter = 2 * r;
  BrimlightShape_AddCircle(s, c);
}

}  // namespace vetrix::test
