/*
 * Builds a TCircle_Chord from the dialog. The checked radio button picks one of three input pairs,
 * and bad values are refused with a message. CircleChord_Solve then derives the sizes, after which
 * area and preview scale are set.
 */
#include "shapebuild/Chord_Cad.h"

#include "shapes/RoundShapes.h"
#include "shapes/ShapePreview.h"

namespace vetrix {

TChord_Cad::TChord_Cad(TShapeForm& form, TBuilderEnv& env)
    : TPrimitive_Cad("TChord_Cad", TShapeListKind::Chords, form, env) {}

std::unique_ptr<TBasicShape> TChord_Cad::Build() {
  const TOrderFields f = ReadOrderFields();
  auto c = std::make_unique<TCircle_Chord>();
  WriteOrderFields(*c, f);
  c->TypeName = "圆弦";
  // 竖向 keeps the chord along the glass length, 横向 turns it across.
  c->Horizontal = Checked("RadioButton5");
  c->Vertical = Checked("RadioButton4");

  // Holds the first failed check, so one Message call serves all three kinds.
  const char* refusal = nullptr;
  if (Checked("RadioButton1")) {
    c->Kind = 1;
    c->ChordLength = Float("Edit6");
    c->ArchHeight = Float("Edit7");
    if (c->ChordLength <= 0 || c->ArchHeight <= 0) refusal = "弦长或拱高不能为0，请重新输入！";
  } else if (Checked("RadioButton2")) {
    c->Kind = 2;
    c->Radius = Radius("Edit8", "半径");
    c->ChordLength = Float("Edit9");
    if (c->Radius <= 0 || c->ChordLength <= 0)
      refusal = "半径或弦宽不能为0，请重新输入！";
    else if (c->ChordLength > 2 * c->Radius)
      refusal = "弦宽不能大于直径，请重新输入！";
  } else if (Checked("RadioButton3")) {
    c->Kind = 3;
    c->Radius = Radius("Edit10", "半径");
    c->ArchHeight = Float("Edit11");
    if (c->Radius <= 0 || c->ArchHeight <= 0)
      refusal = "半径或拱高不能为0，请重新输入！";
    else if (c->ArchHeight > 2 * c->Radius)
      refusal = "拱高不能大于直径，请重新输入！";
  } else {
    // With no kind button checked, nothing is built and no message is shown.
    return nullptr;
  }
  if (refusal) {
    Message(refusal);
    return nullptr;
  }

  CircleChord_Solve(*c);
  // The negated test also refuses NaN sizes.
  if (!(c->Length > 0 && c->Width > 0)) {
    Message(kMsgZeroSize);
    return nullptr;
  }
  // The area is that of the material rectangle, not of the segment.
  c->Area = c->MaterialLength * c->MaterialWidth;
  double a = c->MaterialLength, b = c->MaterialWidth;
  c->Scale = Cad_ScaleFactor(a, b);
  return c;
}

void TChord_Cad::DrawShape(TBasicShape& shape) {
  CircleChord_DrawOnCanvas(static_cast<TCircle_Chord&>(shape));
}

}  // namespace vetrix
