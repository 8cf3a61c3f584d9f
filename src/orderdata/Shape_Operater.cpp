#include "orderdata/Shape_Operater.h"

#include <algorithm>
#include <vector>
#include <variant>

#include "orderdata/Session.h"
#include "orderdata/Tables.h"
#include "orderdata/Use_Module.h"
#include "platform/DataSet.h"
#include "platform/Limits.h"
#include "platform/ValueRules.h"
#include "shapes/ShapeBounds.h"

namespace vetrix {

TShape_Operater::TShape_Operater(TSession& app, TUse_Module& module)
    : app_(app), module_(module) {}

int TShape_Operater::MaxShapeId(const TSpecialShapes& shapes) {
  int id = 0;
  for (const auto& s : shapes)
    if (s) id = std::max(id, s->Id);
  return id;
}

void TShape_Operater::AddShape(std::unique_ptr<TBrimlight_Shape>& shape) {
  if (!shape) return;
  shape->Id = MaxShapeId(app_.SpecialShapes) + 1;
  AddShapePiece(*shape);
  app_.SpecialShapes.push_back(std::move(shape));
  shape.reset();
}

void TShape_Operater::AddShapePiece(const TBrimlight_Shape& shape) {
  TDataSet& t = module_.ADOUsePeiceTable;
  if (!t.Active()) module_.OpenAllTables();
  TControlsGuard quiet(t);
  // A row of its own: a spare row, else a new one at the end. A row the
  // operator has begun, or parked with a count of 0, keeps what he typed.
  t.First();
  const std::vector<char> typed = RowsTyped(t, true);
  while (!t.Eof() && typed[static_cast<std::size_t>(t.RecIndex())]) t.Next();
  if (t.Eof()) {
    t.Last();
    t.Append();
  }
  t.Edit();
  t.SetBoolean("Selected", true);
  t.SetString("Custmer", shape.CustomerName);
  t.SetFloat("Length", shape.MaterialLength);
  t.SetFloat("Width", shape.MaterialWidth);
  t.SetInteger("Quantity", shape.Quantity);
  // The six reals after the placement values carry the grinding of length and
  // width and the four tolerances.
  const char* perSide[] = {"Grid_L", "Grid_W", "WarpL+", "WarpW+", "WarpL-", "WarpW-"};
  for (int i = 0; i < 6; ++i) t.SetFloat(perSide[i], shape.Reserved[static_cast<size_t>(i)]);
  t.SetString("Shape", shape.KindName);
  t.SetInteger("ShapeID", shape.Id);
  t.SetFloat("BX1", shape.BreakLeft);
  t.SetFloat("BY1", shape.BreakBottom);
  t.SetFloat("BX2", shape.BreakRight);
  t.SetFloat("BY2", shape.BreakTop);
  t.SetFloat("Xmove", shape.ShiftX);
  t.SetFloat("Ymove", shape.ShiftY);
  t.SetString("Remark", shape.ExtraText);
  if (!t.Post()) t.Cancel();
  module_.RefreshOrderTotals();
}

std::string TShape_Operater::RowSizeFault(const TSpecialShapes& shapes, const TDataSet& t,
                                          int index, std::string_view field, double value) {
  if (field != "Length" && field != "Width") return "";
  const int id = t.FieldIndex("ShapeID");
  if (id < 0) return "";
  const TFieldValue v = t.ValueAt(index, id);
  std::int64_t n = 0;
  if (const auto* i = std::get_if<std::int64_t>(&v)) n = *i;
  if (n <= 0 || n > kMaxCount) return "";
  const TBrimlight_Shape* shape = FindBrimlightShape(shapes, static_cast<int>(n));
  if (shape == nullptr) return "";
  // What the row holds already is no change: a shape opened from a file has
  // its extent worked out anew from its elements as saved, and may differ
  // from the size its row was given when it was designed.
  const TFieldValue held = t.ValueAt(index, t.FieldIndex(field));
  if (const auto* d = std::get_if<double>(&held); d && HeldSize(*d) == HeldSize(value)) return "";
  return ShapeRow_CheckSize(*shape, field == "Length" ? TShapeSide::Length : TShapeSide::Width,
                            value, true);
}

}  // namespace vetrix
