#pragma once
// Builder of the rectangle whose corners can each be cut off by a straight
// chamfer (矩形倒角): up to eight line elements, grown by the grinding allowance.
#include "shapebuild/RectangleCorners_Cad.h"

namespace vetrix {

class TRectangleCutAngle_Cad : public TRectangleCorners_Cad {
 public:
  TRectangleCutAngle_Cad(TShapeForm& form, TBuilderEnv& env);

 protected:
  void BuildContour(TBrimlight_Shape& outline, int& counter) override;
};

// The corner fields of the chamfer and notch dialogs: top-left, top-right,
// bottom-left, bottom-right.
inline constexpr std::array<TCornerFields, 4> kCornerDialogFields{{
    {"Edit8", "Edit9", "CheckBox2"},
    {"Edit11", "Edit12", "CheckBox3"},
    {"Edit14", "Edit15", "CheckBox4"},
    {"Edit16", "Edit17", "CheckBox5"},
}};

// The side message of the chamfer and notch builders.
inline constexpr std::string_view kCornerSideMessage = "开角在一边的总长不能超过矩形的长度，请重新输入！";

}  // namespace vetrix
