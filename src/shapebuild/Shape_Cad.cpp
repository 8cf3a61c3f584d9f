#include "shapebuild/Shape_Cad.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/Convert.h"
#include "orderdata/Shape_Operater.h"
#include "platform/NumberText.h"
#include "platform/Services.h"
#include "platform/Limits.h"
#include "platform/ValueRules.h"
#include "shapes/Brimlight_Shape.h"
#include "shapes/ShapeBounds.h"

namespace vetrix {

namespace {
constexpr TColor kRed{255, 0, 0};
// Preview extents beyond this many logical units are drawn at a tenth of the
// scale, so that the canvas's integer coordinates never overflow.
constexpr double kMaxPreviewUnits = 1e9;

const TBuilderInfo& InfoOf(std::string_view builderClass) {
  const TBuilderInfo* info = FindBuilderInfo(builderClass);
  if (!info) throw std::logic_error("builder missing from the builder table");
  return *info;
}
}  // namespace

int Cad_ScaleFactor(double& a, double& b) {
  double k = 1;
  if (std::abs(a - std::trunc(a)) > 1e-12) k = std::max(k, DecimalScale(a));
  if (std::abs(b - std::trunc(b)) > 1e-12) k = std::max(k, DecimalScale(b));
  k = std::min(k, 1e6);
  a *= k;
  b *= k;
  return static_cast<int>(k);
}

TPixelBox Cad_CenterImage(int width, int height, const TPixelBox& box) {
  return {static_cast<int>(RoundHalfEven(box.Left + (box.Width - width) / 2.0)),
          static_cast<int>(RoundHalfEven(box.Top + (box.Height - height) / 2.0)), width, height};
}

TShape_Cad::TShape_Cad(std::string_view builderClass, TShapeForm& form, TBuilderEnv& env,
                       TDesignRules rules)
    : form_(form), env_(env), info_(InfoOf(builderClass)), rules_(rules) {}

TShape_Cad::~TShape_Cad() = default;

void TShape_Cad::RefuseField(std::string_view name, std::string_view what) const {
  RefuseNamed("“" + form_.Caption(name) + "”" + std::string(what));
}

void TShape_Cad::RefuseNamed(const std::string& message) const {
  if (fieldRefusal_.empty()) fieldRefusal_ = message;
}

double TShape_Cad::Float(std::string_view name) const {
  // A size field by the program's one rule for sizes; one whose keys take a
  // sign by the rule for signed sizes.
  const bool sign = form_.Signed(name);
  double v = 0;
  switch (ReadValue(sign ? TValueKind::SignedSize : TValueKind::Size, form_.Text(name), v)) {
    case TValueFault::None: return v;
    case TValueFault::NotNumber:
    case TValueFault::Date:
    case TValueFault::NotWhole: RefuseField(name, "不是有效的数值，请重新输入！"); break;
    default:
      RefuseField(name, "超出允许的范围（" + FloatToText(sign ? -kMaxSizeMm : 0) + " 到 " +
                            FloatToText(kMaxSizeMm) + "），请重新输入！");
      break;
  }
  return 0;
}

double TShape_Cad::Radius(std::string_view name, std::string_view caption) const {
  // As every size field: a sign only where the field's keys take one. A
  // negative radius that gets so far is left to the builder's own checks.
  const bool sign = form_.Signed(name);
  double v = 0;
  switch (ReadValue(sign ? TValueKind::SignedSize : TValueKind::Size, form_.Text(name), v)) {
    case TValueFault::None:
      if (v < 0) return v;
      break;
    case TValueFault::NotNumber:
    case TValueFault::Date:
    case TValueFault::NotWhole: RefuseField(name, "不是有效的数值，请重新输入！"); return 0;
    default: v = -1; break;  // below 0 or beyond every size: refused by the radius rule
  }
  const std::string fault = ShapeRadius_Check(v, caption);
  if (fault.empty()) return v;
  RefuseNamed(fault);
  return 0;
}

int TShape_Cad::Int(std::string_view name, int lowest, int highest) const {
  double v = 0;
  switch (ReadValue(TValueKind::Count, form_.Text(name), v)) {
    case TValueFault::None: return static_cast<int>(v);
    case TValueFault::NotNumber:
    case TValueFault::Date:
    case TValueFault::NotWhole: RefuseField(name, "不是有效的整数，请重新输入！"); break;
    default:
      RefuseField(name, "超出允许的范围（" + std::to_string(lowest) + " 到 " +
                            std::to_string(highest) + "），请重新输入！");
      break;
  }
  return 0;
}

int TShape_Cad::GangCount(std::string_view name) const {
  const int n = Int(name, 1);
  if (n < 1) RefuseField(name, "不能小于1，请重新输入！");
  return n < 1 ? 1 : n;
}

void TShape_Cad::WriteBackGangCount(std::string_view name, int fits, std::string_view why) const {
  const std::string count = std::to_string(fits);
  form_.SetText(name, count);
  Message(std::string(why) + "组拼数量已改为" + count + "。");
}

double TShape_Cad::GrindingAllowance() const { return std::fabs(Float(rules_.Names.Grinding)); }

bool TShape_Cad::Checked(std::string_view name) const { return form_.Checked(name); }

bool TShape_Cad::TellFieldRefusal() const {
  if (fieldRefusal_.empty()) return false;
  if (!refusalTold_) env_.services.MessageBox(kTitleFieldCheck, fieldRefusal_);
  refusalTold_ = true;
  return true;
}

void TShape_Cad::Message(std::string_view text) const {
  if (!TellFieldRefusal()) env_.services.MessageBox("", text);
}

void TShape_Cad::Message(std::string_view title, std::string_view text) const {
  if (!TellFieldRefusal()) env_.services.MessageBox(title, text);
}

TOrderFields TShape_Cad::ReadOrderFields() const {
  TOrderFields f;
  f.Customer = form_.Text(rules_.Names.Customer);
  // A quantity below 1 is refused when the shape is added to the order.
  f.Count = Int(rules_.Names.Quantity, 1);
  f.Grinding = GrindingAllowance();
  f.Left = Float("Edit1");
  f.Bottom = Float("Edit4");
  f.Right = Float("Edit3");
  f.Top = Float("Edit2");
  return f;
}

void TShape_Cad::WriteOrderFields(TBasicShape& s, const TOrderFields& f) {
  s.Customer = f.Customer;
  s.Count = f.Count;
  s.Grinding = f.Grinding;
  s.TrimLeft = f.Left;
  s.TrimBottom = f.Bottom;
  s.TrimRight = f.Right;
  s.TrimTop = f.Top;
}

bool TShape_Cad::Design() {
  const TPixelBox box = env_.preview;
  form_.PlaceImage(box.Left, box.Top, box.Width, box.Height);
  {
    TCanvas& canvas = form_.ImageCanvas();
    canvas.ResetMapping();
    canvas.SetBrush({kWhite, TBrushStyle::Solid});
    canvas.FillClipRect(kWhite);
  }
  int w = box.Width, h = box.Height;
  form_.SetText("Label6", "0");
  form_.SetText("Label8", "0");
  // The area of an earlier design does not stand beside glass sizes of 0.
  if (info_.Area != TAreaUnit::None) form_.SetText("Label24", "0");

  fieldRefusal_.clear();
  refusalTold_ = false;
  std::unique_ptr<TBasicShape> shape = Build();
  if (TellFieldRefusal()) return false;
  if (!shape) return false;
  if (rules_.RequirePositiveGlass && !(shape->MaterialLength > 0 && shape->MaterialWidth > 0))
    return false;
  // A shape the order and the work sheet cannot hold is refused here, before it
  // is shown as designed.
  if (const std::string fault = ShapeSize_Check(shape->Length, shape->Width,
                                                shape->MaterialLength, shape->MaterialWidth);
      !fault.empty()) {
    env_.services.MessageBox(kTitleShapeCheck, fault);
    return false;
  }

  double scale = shape->Scale > 0 ? shape->Scale : 1;
  const double longest = std::max(std::abs(shape->MaterialLength), std::abs(shape->MaterialWidth));
  while (longest * scale > kMaxPreviewUnits) scale /= 10;
  shape->Scale = scale;
  const double lpx = RoundHalfEven(shape->MaterialLength * scale);
  const double wpx = RoundHalfEven(shape->MaterialWidth * scale);

  auto shrink = [this](int side, double longer, double shorter) {
    const double v = side - (longer - shorter) / longer * side;
    return static_cast<int>(rules_.RoundShrink ? RoundHalfEven(v) : std::ceil(v));
  };
  if (wpx < lpx)
    h = shrink(h, lpx, wpx);
  else if (wpx > 0)
    w = shrink(w, wpx, lpx);
  form_.PlaceImage(box.Left, box.Top, w, h);

  TCanvas& canvas = form_.ImageCanvas();
  const int vw = rules_.FullViewport ? w : w - 1;
  const int vh = rules_.FullViewport ? h : h - 1;
  canvas.SetIsotropicMapping({0, 0}, {static_cast<int>(lpx), static_cast<int>(wpx)}, {0, h - 1},
                             {vw, -vh});
  canvas.SetPen({kRed, 1});
  shape->Canvas = &canvas;
  canvas.FillClipRect(kWhite);
  DrawShape(*shape);
  shape->Canvas = nullptr;

  held_ = std::move(shape);
  const TPixelBox placed = Cad_CenterImage(w, h, box);
  form_.PlaceImage(placed.Left, placed.Top, w, h);

  // The glass labels show the sizes as the order row will hold them.
  const TBasicShape& s = *held_;
  form_.SetText("Label6", FloatToText(RoundTo(s.MaterialLength, kSizeDecimals)));
  form_.SetText("Label8", FloatToText(RoundTo(s.MaterialWidth, kSizeDecimals)));
  switch (info_.Area) {
    case TAreaUnit::SquareMetres: form_.SetText("Label24", FloatToText(RoundTo(s.Area, 2))); break;
    case TAreaUnit::SquareMillimetres:
      form_.SetText("Label24", FloatToText(RoundTo(s.Area / 1000000, 2)));
      break;
    case TAreaUnit::None: break;
  }
  return true;
}

bool TShape_Cad::ConfirmAddToOrder() {
  if (!held_) {
    env_.services.MessageBox(kTitleBadShape, kMsgBadShape);
    return false;
  }
  // A piece ordered zero times would fill an order row that no run can use.
  if (held_->Count < 1) {
    env_.services.MessageBox(kTitleBadShape, "“" + form_.Caption(rules_.Names.Quantity) +
                                                 "”应在 1 到 " + std::to_string(kMaxCount) +
                                                 " 之间，请重新输入！");
    return false;
  }
  return env_.services.Question(kTitleAddToOrder, kMsgAddToOrder);
}

void TShape_Cad::HandOver(std::unique_ptr<TBrimlight_Shape>& outline) {
  BrimlightShape_Normalize(*outline, env_.machine);
  // The work sheet's reader takes back only what passes this check: an outline
  // that would not open again never reaches the order.
  if (const std::string fault = BrimlightShape_CheckBounds(*outline); !fault.empty()) {
    env_.services.MessageBox(kTitleBadShape, fault);
    outline.reset();
    return;
  }
  if (env_.shapeOperater) env_.shapeOperater->AddShape(outline);
}

}  // namespace vetrix
