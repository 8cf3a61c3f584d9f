#include "shapebuild/Primitive_Cad.h"

#include <type_traits>

#include "platform/NumberText.h"
#include "platform/Services.h"
#include "shapes/ShapeBounds.h"
#include "shapes/CombinToOutline.h"

namespace vetrix {

namespace {
// Moves the shape into member list `kind` of the combination as member 1.
void PutMember(TCombin_Shape& c, TShapeListKind kind, std::unique_ptr<TBasicShape>& shape) {
  Combin_ForEachList(c, [&](auto& list) {
    using L = std::remove_reference_t<decltype(list)>;
    using T = typename L::Object;
    if (L::Kind != kind || !shape) return;
    ShapeList_Add(list, 1, std::unique_ptr<T>(static_cast<T*>(shape.release())));
  });
}
// Takes member 1 of list `kind` back out of the combination.
void TakeMember(TCombin_Shape& c, TShapeListKind kind, std::unique_ptr<TBasicShape>& shape) {
  Combin_ForEachList(c, [&](auto& list) {
    using L = std::remove_reference_t<decltype(list)>;
    if (L::Kind != kind) return;
    for (auto& node : list.Nodes)
      if (node.Id == 1 && node.Obj) shape.reset(node.Obj.release());
  });
}
}  // namespace

TPrimitive_Cad::TPrimitive_Cad(std::string_view builderClass, TShapeListKind list,
                               TShapeForm& form, TBuilderEnv& env, TDesignRules rules)
    : TShape_Cad(builderClass, form, env, rules), list_(list) {}

bool TPrimitive_Cad::Design() {
  if (!TShape_Cad::Design() || !held_) return false;
  TCombin_Shape combin;
  const int keptId = held_->Id;
  held_->Id = 1;
  PutMember(combin, list_, held_);
  std::unique_ptr<TBrimlight_Shape> outline = Combin_ToBrimlightShape(combin);
  TakeMember(combin, list_, held_);
  Combin_ReleaseMembers(combin);
  held_->Id = keptId;
  if (!outline) return true;  // AddToOrder tells it
  BrimlightShape_Normalize(*outline, env_.machine);
  // Ganged copies may share their edges; only the bounds are judged here.
  if (const std::string fault = BrimlightShape_CheckBounds(*outline); !fault.empty()) {
    env_.services.MessageBox(kTitleShapeCheck, fault);
    held_.reset();
    form_.SetText("Label6", "0");
    form_.SetText("Label8", "0");
    if (info_.Area != TAreaUnit::None) form_.SetText("Label24", "0");
    return false;
  }
  // One rounding for the dialog and the row: the labels show the row's sizes.
  form_.SetText("Label6", FloatToText(RoundTo(outline->MaterialLength, kSizeDecimals)));
  form_.SetText("Label8", FloatToText(RoundTo(outline->MaterialWidth, kSizeDecimals)));
  return true;
}

void TPrimitive_Cad::AddToOrder() {
  // A failed design adds nothing, not even the shape of an earlier one.
  if (!Design() || !held_) return;
  if (!ConfirmAddToOrder()) return;
  TCombin_Shape combin;
  PutMember(combin, list_, held_);
  std::unique_ptr<TBrimlight_Shape> outline = Combin_ToBrimlightShape(combin);
  if (outline) {
    HandOver(outline);
    Combin_ReleaseMembers(combin);
  } else {
    TakeMember(combin, list_, held_);
    Combin_ReleaseMembers(combin);
    env_.services.MessageBox(kTitleBadShape, kMsgBadShape);
  }
}

void TPrimitive_Cad::Report() {
  if (!Design() || !held_ || !env_.showDesignPage) return;
  held_->Id = 1;  // the only member of its combination
  TCombin_Shape combin;
  PutMember(combin, list_, held_);
  env_.showDesignPage(combin, info_.ShapeKindCode);
  TakeMember(combin, list_, held_);
  Combin_ReleaseMembers(combin);
}

}  // namespace vetrix
