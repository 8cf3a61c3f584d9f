#include "shapebuild/Contour_Cad.h"

#include "platform/NumberText.h"
#include "platform/Services.h"
#include "shapebuild/GridRows.h"
#include "shapebuild/OutlineArc.h"
#include "shapebuild/OutlineCrossing.h"
#include "shapes/Combin_Shape.h"
#include "shapes/OutlinePreparation.h"

namespace vetrix {

bool Outline_IsEmpty(const TBrimlight_Shape& o) {
  return o.Circles.empty() && o.Lines.empty() && o.Arcs.empty() && o.Ellipses.empty() &&
         o.Splines.empty();
}

TContour_Cad::TContour_Cad(std::string_view builderClass, TShapeForm& form, TBuilderEnv& env,
                           TDesignRules rules)
    : TShape_Cad(builderClass, form, env, rules) {}

std::unique_ptr<TBasicShape> TContour_Cad::Build() {
  TOrderFields order = ReadOrderFields();
  if (!ReadAndCheck(order)) return nullptr;
  auto define = std::make_unique<TSelf_Define>();
  define->TypeName = info_.TypeName;
  WriteOrderFields(*define, order);
  auto outline = std::make_unique<TBrimlight_Shape>();
  int counter = 0;
  BuildContour(*outline, counter);
  if (Outline_IsEmpty(*outline) && !rules_.EmptyOutlineGoesOn) return nullptr;
  // Sizes whose edges run into each other give no glass to cut.
  if (Crosses(*outline)) {
    Message(kTitleShapeCheck, kMsgOutlineCrossing);
    return nullptr;
  }
  // A free curve is cut along the run its points are flattened into: one
  // that runs far from the points typed is named where it does, not cut.
  if (const std::string stray = Outline_StrayCurveMessage(*outline); !stray.empty()) {
    Message(kTitleCurveCheck, stray);
    return nullptr;
  }
  define->Shape = std::move(outline);
  SelfDefine_Update(*define, env_.machine);
  if (define->Length > 0 && define->Width > 0) {
    define->Area = define->MaterialLength * define->MaterialWidth;
    // The preview's scale follows the decimals of the sizes as the order row
    // holds them (0.01 mm): the exact extent has a full double's decimals and
    // would drive the scale to its top, where a long arc's circle no longer
    // fits the canvas's integer coordinates.
    double a = RoundTo(define->MaterialLength, 2), b = RoundTo(define->MaterialWidth, 2);
    define->Scale = Cad_ScaleFactor(a, b);
    return define;
  }
  if (rules_.PlainZeroSizeMessage)
    Message(kMsgZeroSize);
  else
    Message(kTitleShapeCheck, kMsgZeroSize);
  return nullptr;
}

bool TContour_Cad::Crosses(const TBrimlight_Shape& outline) const {
  return Outline_Crosses(outline);
}

void TContour_Cad::DrawShape(TBasicShape& shape) {
  auto& define = static_cast<TSelf_Define&>(shape);
  if (!define.Shape) return;
  TBrimlight_Shape& o = *define.Shape;
  const double keptScale = o.Scale;
  o.Canvas = define.Canvas;
  o.Scale = define.Scale;
  o.Turned = false;
  o.PosX = o.PosY = 0;
  o.DrawOffsetX = o.DrawOffsetY = 0;
  BrimlightShape_DrawOnCanvas(o, env_.machine);
  o.Canvas = nullptr;
  o.Scale = keptScale;
}

void TContour_Cad::AddToOrder() {
  // A failed design adds nothing, not even the outline of an earlier one.
  if (!Design() || !held_) return;
  if (!ConfirmAddToOrder()) return;
  auto& define = static_cast<TSelf_Define&>(*held_);
  std::unique_ptr<TBrimlight_Shape> outline = std::move(define.Shape);
  if (outline)
    HandOver(outline);
  else
    env_.services.MessageBox(kTitleBadShape, kMsgBadShape);
}

void TContour_Cad::Report() {
  if (!Design() || !held_ || !env_.showDesignPage) return;
  held_->Id = 1;  // the only member of its combination
  TCombin_Shape combin;
  ShapeList_Add(combin.SelfDefines, 1,
                std::unique_ptr<TSelf_Define>(static_cast<TSelf_Define*>(held_.release())));
  env_.showDesignPage(combin, info_.ShapeKindCode);
  held_.reset(combin.SelfDefines.Nodes.front().Obj.release());
  Combin_ReleaseMembers(combin);
}

bool TArcContour_Cad::ReadAndCheck(TOrderFields&) {
  for (const TValueCheck& c : ValueChecks())
    if (c.Fails) {
      Message("数据有效性检查", c.Text);
      return false;
    }
  TBrimlight_Shape trial;
  int counter = 0;
  bool arcFailed = false;
  Contour(trial, counter, arcFailed);
  if (arcFailed) {
    Message(kTitleShapeCheck, kMsgArcGrinding);
    return false;
  }
  if (Grinding() == 0 && !Crosses(trial)) return true;
  TBrimlight_Shape net;
  int netCounter = 0;
  bool netFailed = false;
  netOnly_ = true;
  const bool built = Contour(net, netCounter, netFailed) && !netFailed;
  netOnly_ = false;
  // Sizes whose edges run into each other describe no glass, whatever the
  // grinding makes of them: an inward allowance can move the crossing part
  // away and leave an outline of glass nobody typed.
  if (built && Crosses(net)) {
    Message(kTitleShapeCheck, kMsgOutlineCrossing);
    return false;
  }
  // An inward allowance that grinds away the glass between an arc and an edge
  // (a hollow nearer to an edge than twice the grinding) moves them through
  // each other: that is the grinding's fault where the glass itself is sound,
  // and is named so.
  if (built && Crosses(trial)) {
    Message(kTitleShapeCheck, kMsgArcGrinding);
    return false;
  }
  return true;
}

void TArcContour_Cad::BuildContour(TBrimlight_Shape& outline, int& counter) {
  bool arcFailed = false;
  Contour(outline, counter, arcFailed);
}

}  // namespace vetrix
