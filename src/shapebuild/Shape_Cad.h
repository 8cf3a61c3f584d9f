#pragma once
// What every shape builder shares: reading the order block of its dialog, the
// preview (Design), the preview scale and the hand-over to the order. A builder
// is one small class on TPrimitive_Cad (one parametric shape) or TContour_Cad
// (an outline of lines, arcs, circles, ellipses and curves); it adds only its
// own fields, checks and geometry.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Limits.h"
#include "shapebuild/BuilderTable.h"
#include "shapebuild/ScreenMetrics.h"
#include "shapebuild/ShapeForm.h"
#include "shapes/BasicShape.h"

namespace vetrix {

class Services;
class TShape_Operater;
class TCombin_Shape;
struct TMachineSettings;

// Messages and titles of the frame.
inline constexpr std::string_view kMsgZeroSize = "长度或宽度不能为0，请重新输入！";
inline constexpr std::string_view kTitleShapeCheck = "异形有效性检查";
inline constexpr std::string_view kMsgAddToOrder = "将异形加入订单,继续进行？";
inline constexpr std::string_view kTitleAddToOrder = "异形加入订单";
inline constexpr std::string_view kMsgBadShape = "图形不正确,请重新输入！";
inline constexpr std::string_view kTitleBadShape = "加入异形订单";
inline constexpr std::string_view kTitleFieldCheck = "数据有效性检查";

// What a builder uses besides its dialog.
struct TBuilderEnv {
  Services& services;                 // messages and the add-to-order question
  const TMachineSettings& machine;    // read by the outline normalisation
  TShape_Operater* shapeOperater;     // takes finished outlines into the order
  TPixelBox preview;                  // the preview box of the dialogs
  // Shows the design page of a combination in the result view; the number is the
  // shape kind's number in the shape library. None: the report does nothing.
  std::function<void(TCombin_Shape&, int)> showDesignPage = nullptr;
};

// Designer names of the order-block edits a builder reads (most dialogs use the
// defaults; the circle dialog numbers them differently).
struct TOrderFieldNames {
  const char* Customer = "Edit25";
  const char* Quantity = "Edit13";
  const char* Grinding = "Edit23";
};

// The order block's values as a builder reads them.
struct TOrderFields {
  std::string Customer;  // free text
  int Count = 0;         // quantity
  double Grinding = 0;   // grinding allowance of the shape
  double Left = 0, Bottom = 0, Right = 0, Top = 0;  // break-off edges
};

// Where a builder's Design departs from the frame.
struct TDesignRules {
  TOrderFieldNames Names;             // edits of the order block
  bool FullViewport = false;          // map onto W x H instead of (W - 1) x (H - 1)
  bool RoundShrink = false;           // the shorter image side is rounded, not ceiled
  bool RequirePositiveGlass = false;  // a shape without glass length and width is dropped
  bool EmptyOutlineGoesOn = false;    // contour: an empty outline goes on to the size check
  bool PlainZeroSizeMessage = false;  // contour: the size message comes without a title
};

// Makes a and b whole by the least power of ten (at most 10^6) and returns it.
int Cad_ScaleFactor(double& a, double& b);
// The box of an image of width x height centred in the preview box.
TPixelBox Cad_CenterImage(int width, int height, const TPixelBox& box);

class TShape_Cad {
 public:
  virtual ~TShape_Cad();
  TShape_Cad(const TShape_Cad&) = delete;
  TShape_Cad& operator=(const TShape_Cad&) = delete;

  // Builds the shape from the dialog, previews it, holds it and writes the glass
  // labels. False when nothing was built (the previous shape stays held).
  virtual bool Design();
  // Designs again and, after the question, hands the shape to the order. Nothing
  // happens when the design fails.
  virtual void AddToOrder() = 0;
  // Designs again and shows the shape's design page with its description sheet.
  // Nothing happens when the design fails; the drawing import has no such page.
  virtual void Report() {}

  // The shape of the last successful Design; nullptr when none is held.
  TBasicShape* HeldShape() const { return held_.get(); }
  // The builder's row of the builder table.
  const TBuilderInfo& Info() const { return info_; }

 protected:
  TShape_Cad(std::string_view builderClass, TShapeForm& form, TBuilderEnv& env,
             TDesignRules rules = {});

  // A new shape from the dialog, or nullptr after the builder's message.
  virtual std::unique_ptr<TBasicShape> Build() = 0;
  // Draws the shape on its canvas (shape.Canvas, shape.Scale set).
  virtual void DrawShape(TBasicShape& shape) = 0;

  // The order block read from the dialog (bad text reads as 0).
  TOrderFields ReadOrderFields() const;
  // Writes the order block's values into a shape.
  static void WriteOrderFields(TBasicShape& s, const TOrderFields& f);
  // Dialog values by designer name. An empty field reads 0. Text that is no
  // number, a value beyond the bounds of a size (a count) and a negative value
  // in a field whose keys take no sign read 0 and refuse the design: the first
  // such field of a design is named to the operator instead of any later
  // message of the builder.
  double Float(std::string_view name) const;
  // A count field; `lowest` and `highest` are the counts the builder takes
  // (its own checks refuse the others), told as the field's range when a
  // value beyond the bounds of a count is refused.
  int Int(std::string_view name, int lowest = 0, int highest = static_cast<int>(kMaxCount)) const;
  // A radius field, by the one bound of a builder's radius (ShapeRadius_Check):
  // beyond it, it reads 0 and refuses the design, named `caption` as the
  // builder calls the radius ("圆弧半径"); no number and below 0 as Float.
  double Radius(std::string_view name, std::string_view caption) const;
  // The grinding allowance of the dialog's grinding field: the glass is ground
  // away around the finished piece, so the cut outline grows by the
  // allowance's size whatever the sign typed (as every shape of the library
  // is an outer shape).
  double GrindingAllowance() const;
  bool Checked(std::string_view name) const;
  // A message without title, and one with a title; a refused field is told instead.
  void Message(std::string_view text) const;
  void Message(std::string_view title, std::string_view text) const;
  // The copy count of a ganged row: a count below 1 refuses the field (the row
  // would hold no shape); reads at least 1.
  int GangCount(std::string_view name) const;
  // A ganged row cut to the copies the shape allows: the field `name` shows
  // `fits` and the operator is told why, ending "组拼数量已改为<fits>。".
  void WriteBackGangCount(std::string_view name, int fits, std::string_view why) const;
  // Refuses a field of the design with the text after its caption.
  void RefuseField(std::string_view name, std::string_view what) const;
  // Refuses a field of the design with the whole message.
  void RefuseNamed(const std::string& message) const;
  // The quantity check and the add-to-order question; true to go on.
  bool ConfirmAddToOrder();
  // Normalises the outline and hands it to the order (the pointer becomes empty).
  void HandOver(std::unique_ptr<TBrimlight_Shape>& outline);

  TShapeForm& form_;
  TBuilderEnv& env_;
  const TBuilderInfo& info_;
  TDesignRules rules_;
  std::unique_ptr<TBasicShape> held_;  // the shape of the last successful Design

 private:
  // Shows the refusal of a field if one is waiting; true when there was one.
  bool TellFieldRefusal() const;

  mutable std::string fieldRefusal_;  // the first refused field's message of this design
  mutable bool refusalTold_ = false;
};

}  // namespace vetrix
