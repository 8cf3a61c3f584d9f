#pragma once
// Registers finished special shapes with the work sheet: each shape gets the
// next id, joins the special-shape list and is ordered as one piece row.
#include <memory>
#include <string>
#include <string_view>

#include "shapes/Brimlight_Shape.h"

namespace vetrix {

struct TSession;
class TUse_Module;
class TDataSet;

class TShape_Operater {
 public:
  // Works on the application's special shapes and the module's piece table.
  TShape_Operater(TSession& app, TUse_Module& module);

  // Takes the shape over (the caller's pointer becomes empty): id = the largest
  // id of the list + 1, its piece row written, the shape appended to the list.
  void AddShape(std::unique_ptr<TBrimlight_Shape>& shape);
  // The largest id of the shapes; 0 when there is none.
  static int MaxShapeId(const TSpecialShapes& shapes);
  // Writes the shape's piece row into the first spare row (one holding
  // nothing the operator typed, RowsTyped), else into a new row.
  void AddShapePiece(const TBrimlight_Shape& shape);
  // "" when `value` may go into `field` of row `index` of the piece table `t`,
  // otherwise why not: the length and width of a special shape's row are the
  // shape's glass size (ShapeRow_CheckSize). Other fields and rows of no
  // shape of `shapes` take any value here.
  static std::string RowSizeFault(const TSpecialShapes& shapes, const TDataSet& t, int index,
                                  std::string_view field, double value);

 private:
  TSession& app_;
  TUse_Module& module_;
};

}  // namespace vetrix
