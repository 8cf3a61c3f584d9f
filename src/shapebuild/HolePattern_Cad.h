#pragma once
// Builders of a rectangular glass that carries round holes placed by their
// centres: any number of holes from a grid (多圆定位), or up to four holes of one
// radius for point fixing (点式定位). The holes are the whole outline; the glass
// around them is carried by the break-off edges, which the builders compute
// from the glass size and write back into the dialog's edge fields.
#include "shapebuild/Contour_Cad.h"

namespace vetrix {

inline constexpr std::string_view kMsgHoleOutside = "定位圆超出玻璃范围!";
inline constexpr std::string_view kTitleHoleOutside = "定位圆位置检查";
inline constexpr std::string_view kMsgHoleRadius = "定位圆半径应大于0!";
inline constexpr std::string_view kTitleHoleRadius = "定位圆半径检查";

// The frame of the two builders: glass size and frame grinding, the check that
// every hole lies on the glass, the edges around the holes.
class THolePattern_Cad : public TContour_Cad {
 public:
  // Clears the edge fields, designs, and on success shows the computed edges.
  bool Design() override;

 protected:
  THolePattern_Cad(std::string_view builderClass, TShapeForm& form, TBuilderEnv& env);

  // The builder's own check before any hole is read; false after its message.
  virtual bool CheckHoleFields() { return true; }
  bool ReadAndCheck(TOrderFields& order) final;
  // Appends one hole as a full circle numbered by the counter.
  static void AddHole(TBrimlight_Shape& outline, int& counter, double x, double y, double r);

 private:
  double left_ = 0, bottom_ = 0, right_ = 0, top_ = 0;  // the computed edges, unrounded
};

// Holes of their own radius from the grid StringGrid1 (X, Y, radius per row).
class THoles_Position_Cad : public THolePattern_Cad {
 public:
  THoles_Position_Cad(TShapeForm& form, TBuilderEnv& env);

 protected:
  void BuildContour(TBrimlight_Shape& outline, int& counter) override;
};

// Up to four holes of the radius in Edit10, each switched on by its check box.
class THole4_Position_Cad : public THolePattern_Cad {
 public:
  THole4_Position_Cad(TShapeForm& form, TBuilderEnv& env);

 protected:
  bool CheckHoleFields() override;
  void BuildContour(TBrimlight_Shape& outline, int& counter) override;
};

}  // namespace vetrix
