#pragma once
// Hand-made sheet parts for the machine writer tests: a block of equal pieces
// placed on a sheet, straight outline elements, outlines of every element kind,
// and a sheet carrying three special shapes.
#include <memory>

#include "machine/PathProgram.h"
#include "optimiser/Big_Peice.h"
#include "shapes/Brimlight_Shape.h"
#include "shapes/Geometry.h"
#include "shapes/OutlinePreparation.h"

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

// A special shape with 5 mm margins and no elements yet.
inline std::unique_ptr<TBrimlight_Shape> Outline(int id) {
  auto s = std::make_unique<TBrimlight_Shape>();
  s->BreakLeft = s->BreakBottom = s->BreakRight = s->BreakTop = 5;
  s->Id = id;
  return s;
}

// A door glass 600 x 1000 with its corners rounded by 50 and two round holes
// of radius 20 in the middle, on break-off edges of `edge`: without edges its
// four straight sides lie on the edges of its glass, which a sheet's straight
// cuts make.
inline std::unique_ptr<TBrimlight_Shape> Door(int id, double edge) {
  auto s = std::make_unique<TBrimlight_Shape>();
  s->BreakLeft = s->BreakBottom = s->BreakRight = s->BreakTop = edge;
  constexpr double L = 600, W = 1000, r = 50;
  BrimlightShape_AddLine(*s, Line(r, 0, L - r, 0));
  BrimlightShape_AddLine(*s, Line(L, r, L, W - r));
  BrimlightShape_AddLine(*s, Line(L - r, W, r, W));
  BrimlightShape_AddLine(*s, Line(0, W - r, 0, r));
  const double corners[4][3] = {{L - r, r, -90}, {L - r, W - r, 0}, {r, W - r, 90}, {r, r, 180}};
  for (const auto& c : corners) {
    TCircle_Arc_Record a;
    a.Centre.X = c[0];
    a.Centre.Y = c[1];
    a.Radius = r;
    a.StartDeg = c[2];
    a.EndDeg = c[2] + 90;
    a.StartRad = DegToRad(a.StartDeg);
    a.EndRad = DegToRad(a.EndDeg);
    BrimlightShape_AddArc(*s, a);
  }
  AddHole(*s, L / 2, 390, 20);
  AddHole(*s, L / 2, 610, 20);
  BrimlightShape_Normalize(*s, TMachineSettings{});
  s->Id = id;
  return s;
}

// A whole ellipse 80 x 40, not rotated, in the box from the origin.
inline void AddOval(TBrimlight_Shape& s) {
  TEllipse_Record e;
  e.Centre.X = 40;
  e.Centre.Y = 20;
  e.MajorEnd.X = 40;
  e.MajorAxis = 80;
  e.MinorAxis = 40;
  e.AxisRatio = 0.5;
  e.StartDeg = 0;
  e.EndDeg = 360;
  e.EndRad = DegToRad(360);
  e.SweepDeg = e.AbsSweepDeg = 360;
  e.FullTurn = true;
  e.AxisAligned = true;
  BrimlightShape_AddEllipse(s, e);
}

// A free curve through four points from the origin, closed by two lines.
inline void AddFreeCurve(TBrimlight_Shape& s) {
  TSpline_Record sp;
  for (auto [x, y] : {std::pair{0.0, 0.0}, {20.0, 15.0}, {40.0, 20.0}, {60.0, 30.0}})
    sp.FitPoints.Points.push_back({0, x, y, 0});
  BrimlightShape_AddSpline(s, sp);
  BrimlightShape_AddLine(s, Line(60, 30, 60, 0));
  BrimlightShape_AddLine(s, Line(60, 0, 0, 0));
}

// Sheet 3 of 2440 x 1830 x 6 mm, two identical sheets numbered 3 and 4, one
// strip carrying a slot with a hole (1), a whole ellipse (2) and a free curve
// (3), each in a block of its own material size; shapes prepared for the type.
struct ThreeShapesSheet {
  explicit ThreeShapesSheet(int machineType) {
    job.Machine.MachineType = machineType;
    auto slot = Outline(1);
    AddSlotContour(*slot);
    AddHole(*slot, 60, 50, 20);
    auto oval = Outline(2);
    AddOval(*oval);
    auto curve = Outline(3);
    AddFreeCurve(*curve);
    for (auto* shape : {&slot, &oval, &curve}) {
      const int id = (*shape)->Id;
      BrimlightShape_Normalize(**shape, job.Machine);
      (*shape)->Id = id;
      shapes.push_back(std::move(*shape));
    }
    job.Shapes = &shapes;
    BrimlightShapes_PrepareOutput(shapes, 2, job.Machine);
    FillSheet(s);
  }
  // Lays the sheet out on `s` (a sheet cannot be copied).
  void FillSheet(TBigpeice& s) const {
    s.SheetNo = 3;
    s.FirstNo = 3;
    s.LastNo = 4;
    s.IdenticalSheets = 2;
    s.Thickness = 6;
    s.Used = true;
    s.SheetLength = s.ResultLength = 2440;
    s.SheetWidth = s.ResultWidth = 1830;
    s.TopOffcut = true;
    s.BestStrips.resize(2);
    s.BestStrips[0].Depth = 110;
    double x = 0;
    for (int k = 0; k < 3; ++k) {
      const TBrimlight_Shape& a = *shapes[static_cast<std::size_t>(k)];
      s.BestStrips[0].Rects.push_back(Block(x, 0, x + a.MaterialLength, a.MaterialWidth,
                                            a.MaterialLength, a.MaterialWidth, k + 1));
      x += a.MaterialLength;
    }
    s.BestStrips[0].Rects.push_back(TFill_Rectangle{});
    s.BestStrips[1].Rects = {TFill_Rectangle{}};
  }
  // The program of the sheet in the given words.
  std::string Program(TPathWords& words) {
    StringSink out;
    Bigpeice_WritePathProgram(s, job, words, out);
    return out.text();
  }
  TSpecialShapes shapes;
  TMachineJob job;
  TBigpeice s;
};

}  // namespace vetrix::test
