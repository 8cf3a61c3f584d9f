#include "shapebuild/Round_Rectangle_Cad.h"

#include "platform/NumberText.h"
#include "shapes/PolygonShapes.h"
#include "shapes/ShapePreview.h"

namespace vetrix {

namespace {
TDesignRules RoundRectangleRules() {
  TDesignRules r;
  r.Names.Quantity = "Edit11";
  r.FullViewport = true;
  r.RoundShrink = true;
  return r;
}
}  // namespace

TRound_Rectangle_Cad::TRound_Rectangle_Cad(TShapeForm& form, TBuilderEnv& env)
    : TPrimitive_Cad("TRound_Rectangle_Cad", TShapeListKind::RoundRectangles, form, env,
                     RoundRectangleRules()) {}

std::unique_ptr<TBasicShape> TRound_Rectangle_Cad::Build() {
  const TOrderFields f = ReadOrderFields();
  const double length = Float("Edit6"), width = Float("Edit7");
  const bool square = Checked("RadioButton1");
  int kind = 0;
  double radius = 0;
  if (!square && Checked("RadioButton2")) {
    kind = 1;
    radius = Radius("Edit8", "角半径");
  }
  if (!(length > 0) || !(width > 0)) {
    Message(kMsgZeroSize);
    return nullptr;
  }
  // The scale comes from the typed sizes and edges; the grinding is not in it.
  double a = length + f.Left + f.Right, b = width + f.Bottom + f.Top;
  const int scale = Cad_ScaleFactor(a, b);

  auto r = std::make_unique<TRound_Rectangle>();
  r->TypeName = "圆角矩形";
  WriteOrderFields(*r, f);
  r->RectLength = length;
  r->RectWidth = width;
  r->Kind = kind;
  r->CornerRadius = r->CornerLength = r->CornerWidth = radius;
  r->Scale = scale;
  RoundRectangle_Update(*r);
  // Square corners have no radius. A radius beyond half the short side would
  // leave arcs that miss the sides; it rounds that side fully and no more,
  // and the operator is told the radius used, which the field then shows.
  if (square) form_.SetText("Edit8", "0");
  if (kind == 1 && r->CornerRadius != radius) {
    Message(kTitleShapeCheck, "“" + form_.Caption("Edit8") + "”" + FloatToText(radius) +
                                  " 超过矩形短边的一半，圆角按半径 " +
                                  FloatToText(r->CornerRadius) + " 设计。");
    form_.SetText("Edit8", FloatToText(r->CornerRadius));
  }
  return r;
}

void TRound_Rectangle_Cad::DrawShape(TBasicShape& shape) {
  RoundRectangle_DrawOnCanvas(static_cast<TRound_Rectangle&>(shape));
}

}  // namespace vetrix
