#pragma once
// The copy count of a ganged row (triangles, parallelograms, trapezoids,
// sectors) as the builders take it from their dialogs.
#include <string_view>

namespace vetrix {

// More copies than this on one glass is a typing fault; it is refused before a
// row of that many copies is laid out and drawn.
inline constexpr int kMaxGangCount = 1000;
inline constexpr std::string_view kMsgGangCountTooLarge = "组拼数量不能大于1000，请重新输入！";

// A row holds at least one copy: the builders refuse a typed count below 1
// (TShape_Cad::GangCount names the field), and a count that reaches a row in
// another way counts as 1, so the glass and the outline hold the shape.
inline int Cad_GangCount(int typed) { return typed < 1 ? 1 : typed; }

}  // namespace vetrix
