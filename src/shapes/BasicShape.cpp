/*
 * Sets the common defaults of a special shape, derives material sizes from the size and the
 * break-off edges, and signs the grinding allowance as inner or outer. SelfDefine_Update carries a
 * wrapped member's common fields into its outline and then reads the outline's normalised size
 * back, so it must run again after any of those fields change.
 */
#include "shapes/BasicShape.h"

#include <cmath>
#include <utility>

#include "platform/NumberText.h"

namespace vetrix {

void BasicShape_Init(TBasicShape& s) {
  s.Id = 0;
  s.TypeName.clear();
  s.Customer.clear();
  s.Count = 1;
  s.Grinding = 0;
  s.OriginX = 0;
  s.PosAux1 = 0;
  s.PosAux2 = 0;
  s.OriginY = 0;
  s.TrimLeft = s.TrimBottom = s.TrimRight = s.TrimTop = 0;
  s.Length = s.Width = 0;
  s.MaterialLength = s.MaterialWidth = 0;
  s.Area = 0;
  s.Kind = 0;
  s.Scale = 1.0;
  s.Inner = false;
  s.Outer = true;
  s.Vertical = false;
  s.Horizontal = true;
  s.Canvas = nullptr;
}

void BasicShape_MaterialSize(TBasicShape& s, bool exchange) {
  if (exchange) std::swap(s.Length, s.Width);
  // Material size is computed from the unrounded size, then each value is rounded on its own. For
  // example, Length 100.004 with TrimLeft 0.003 and TrimRight 0 gives MaterialLength 100.01 while
  // Length becomes 100.00.
  s.MaterialLength = s.Length + s.TrimLeft + s.TrimRight;
  s.MaterialWidth = s.Width + s.TrimBottom + s.TrimTop;
  s.Length = RoundTo(s.Length, 2);
  s.Width = RoundTo(s.Width, 2);
  s.MaterialLength = RoundTo(s.MaterialLength, 2);
  s.MaterialWidth = RoundTo(s.MaterialWidth, 2);
}

void BasicShape_SignGrinding(TBasicShape& s) {
  // When both flags are set, Outer wins. When neither is set, the grinding keeps the sign it had.
  if (s.Outer)
    s.Grinding = std::fabs(s.Grinding);
  else if (s.Inner)
    s.Grinding = -std::fabs(s.Grinding);
}

void SelfDefine_Update(TSelf_Define& m, const TMachineSettings& machine) {
  if (!m.Shape) return;
  TBrimlight_Shape& o = *m.Shape;
  o.KindName = m.TypeName;
  o.CustomerName = m.Customer;
  o.Quantity = m.Count;
  o.Grinding = m.Grinding;
  o.BreakLeft = m.TrimLeft;
  o.BreakBottom = m.TrimBottom;
  o.BreakRight = m.TrimRight;
  o.BreakTop = m.TrimTop;
  BrimlightShape_Normalize(o, machine);
  m.Length = o.OutlineLength;
  m.Width = o.OutlineWidth;
  // The exchange happens after the outline size is read, so for a vertical member the left and
  // right edges are added to the outline's width.
  if (m.Vertical) std::swap(m.Length, m.Width);
  m.MaterialLength = m.Length + m.TrimLeft + m.TrimRight;
  m.MaterialWidth = m.Width + m.TrimBottom + m.TrimTop;
}

}  // namespace vetrix
