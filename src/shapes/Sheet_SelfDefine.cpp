// Description sheet of a special-shape member: its outline element by element,
// with the coordinates the page drawing placed it at.
#include <algorithm>

#include "shapes/SheetWriter.h"

namespace vetrix {

namespace {
std::string Xy(const TXY& p) { return SheetThree(p.X) + "," + SheetThree(p.Y); }
}  // namespace

void SelfDefine_WriteSheet(TSelf_Define& m, double& y, TPage_Graph& page,
                           const TDesignPageContext& ctx) {
  TSheetWriter w(y, page, ctx);
  w.Start(m, 10);
  // The element list starts at a fixed height of the body grid, or under the
  // header when the header's rows reach below it.
  y = std::min(y, 420.0);
  w.Row();
  w.Pair(0, "材料面积:", 70, SheetAreaMm2(m.Area));
  w.Pair(150, "异形磨边:", 220, SheetPlain(m.Grinding));
  w.Row();
  int n = 0;
  // An element's line; one too wide for the page goes on over the next rows,
  // broken before a point or a value name.
  auto line = [&w](const std::vector<std::string>& parts) {
    w.Wrapped(0, parts);
    w.Row();
  };
  auto point = [](const char* label, const TXY& p) { return label + Xy(p) + ")"; };
  if (m.Shape) {
    const TBrimlight_Shape& s = *m.Shape;
    for (const TLine_Record& l : s.Lines) {
      const TLineCoords& c = l.Placed[kUpright];
      line({SheetWhole(++n) + ")直线:(" + SheetThree(c.X1) + "," + SheetThree(c.Y1) + ")",
            "至(" + SheetThree(c.X2) + "," + SheetThree(c.Y2) + ")"});
    }
    for (const TCircle_Record& c : s.Circles)
      line({SheetWhole(++n) + ")圆-" + point("圆心(", c.PlacedCentre[kUpright]),
            "半径" + SheetThree(c.Radius)});
    for (const TCircle_Arc_Record& a : s.Arcs)
      line({SheetWhole(++n) + ")圆弧:半径" + SheetThree(a.Radius),
            "起始角" + SheetThree(a.PlacedStartDeg[kUpright]),
            "结束角" + SheetThree(a.PlacedEndDeg[kUpright]), point("起始点(", a.PlacedStart[kUpright]),
            point("结束点(", a.PlacedEnd[kUpright])});
    for (const TEllipse_Record& e : s.Ellipses)
      line({SheetWhole(++n) + ")椭圆弧:横径" + SheetThree(e.MajorAxis), "纵径" + SheetThree(e.MinorAxis),
            "起始角" + SheetThree(e.PlacedStartDeg[kUpright]),
            "结束角" + SheetThree(e.PlacedEndDeg[kUpright]), point("起始点(", e.PlacedStart[kUpright]),
            point("结束点(", e.PlacedEnd[kUpright])});
    for (const TSpline_Record& sp : s.Splines) {
      line({SheetWhole(++n) + ")自由曲线"});
      const auto& points = sp.PlacedFitPoints[kUpright].Points;
      if (points.empty()) continue;
      std::vector<std::string> parts;
      int j = 0;
      for (const TPoint_Record& p : points) {
        std::string part = j == 0 ? "  " : "";
        part += SheetWhole(++j) + ">(" + SheetThree(p.X) + "," + SheetThree(p.Y) + ")";
        parts.push_back(std::move(part));
      }
      line(parts);
    }
  }
  w.Close();
}

}  // namespace vetrix
