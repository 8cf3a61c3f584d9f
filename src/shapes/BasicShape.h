#pragma once
// The parametric special shapes: a common base with count, grinding, the four
// break-off edges, size, material size and preview origin, and one class per kind
// with its given and solved values. The classes are plain data with no virtual
// operations but the destructor (a builder hands any kind on as a TBasicShape);
// the solvers are free functions (PolygonShapes.h, RoundShapes.h).
// Total... values describe the ground outline (grinding applied).
#include <memory>
#include <string>

#include "platform/Canvas.h"
#include "shapes/Brimlight_Shape.h"

namespace vetrix {

class TBasicShape {
 public:
  TBasicShape() = default;
  TBasicShape(const TBasicShape&) = default;
  TBasicShape& operator=(const TBasicShape&) = default;
  TBasicShape(TBasicShape&&) = default;
  TBasicShape& operator=(TBasicShape&&) = default;
  // Owners hold a kind through its base: deleting it must free what the kind owns.
  virtual ~TBasicShape() = default;

  int Id = 0;                 // member id inside a combination (1 for a single shape)
  std::string TypeName;       // kind name shown to the user
  int Kind = 0;               // which parameters were given, or the corner kind
  std::string Customer;       // customer name
  int Count = 0;              // quantity
  double Grinding = 0;        // edge grinding allowance
  double OriginX = 0;         // preview origin x
  double PosAux1 = 0, PosAux2 = 0;  // carried into the outline on conversion
  double OriginY = 0;         // preview origin y
  double TrimLeft = 0, TrimBottom = 0, TrimRight = 0, TrimTop = 0;  // break-off edges
  double Length = 0, Width = 0;  // size of the ground shape
  double MaterialLength = 0, MaterialWidth = 0;  // size plus break-off edges
  double Area = 0;            // material area (unit per kind)
  double Scale = 0;           // preview scale
  bool Inner = false;         // inner shape: grinding counts negative
  bool Outer = false;         // outer shape: grinding counts positive
  bool Vertical = false;      // laid turned by 90 degrees
  bool Horizontal = false;    // laid along x
  TCanvas* Canvas = nullptr;  // preview target, not owned
};

// The defaults every shape but the line and the ellipse segment starts with.
void BasicShape_Init(TBasicShape& s);

// Straight side of an annular sector (no base defaults: it takes them from its sector).
class TLine : public TBasicShape {
 public:
  double StartX = 0, StartY = 0, EndX = 0, EndY = 0;
  double LineLength = 0;  // distance of the two ends
};

class TEllipse : public TBasicShape {
 public:
  TEllipse() { BasicShape_Init(*this); }
  double CentreX = 0, CentreY = 0, TotalCentreX = 0, TotalCentreY = 0;
  double XAxis = 0, YAxis = 0, TotalXAxis = 0, TotalYAxis = 0;  // full axis lengths
  double Corner1X = 0, Corner1Y = 0, Corner2X = 0, Corner2Y = 0;
  double Corner3X = 0, Corner3Y = 0, Corner4X = 0, Corner4Y = 0;
  double MatCentreX = 0, MatCentreY = 0;  // centre in material coordinates
  double MajorEndX = 0, MajorEndY = 0, MajorEndZ = 0;
  double AxisRatio = 0;
  double StartAngle = 0, EndAngle = 0, RotationRad = 0;
  double StartAngleDeg = 0, EndAngleDeg = 0;
  double Rotation = 0;        // degrees as entered (radians for arcs and chords)
  bool FullTurn = true;       // whole ellipse
  bool AxisAligned = true;    // not rotated

 protected:
  struct TNoDefaults {};
  explicit TEllipse(TNoDefaults) {}
};

class TCircle : public TEllipse {
 public:
  TCircle() = default;
  double Radius = 0, Diameter = 0, TotalRadius = 0, TotalDiameter = 0;
};

class TCircle_Arc : public TCircle {
 public:
  TCircle_Arc() = default;
  double ArcAngle = 0, ArcChord = 0, TotalArcChord = 0, ArcHeight = 0, TotalArcHeight = 0;
  double ArcStartX = 0, ArcStartY = 0, ArcEndX = 0, ArcEndY = 0;
};

class TCircle_Pie : public TCircle {
 public:
  TCircle_Pie() {
    Vertical = false;
    Horizontal = true;
    Rotated = false;
  }
  double PieAngleDeg = 0, PieStartDeg = 0, PieAngle = 0, PieStart = 0;
  double ChordWidth = 0, JoinSpacing = 0;
  int JoinCount = 0;
  bool Rotated = false;       // copies arranged round the centre
  double TotalChord = 0, PieHeight = 0, PieOffsetLeft = 0, PieOffsetRight = 0;
  double GrindExtra = 0, JoinStep = 0, RingRadius = 0, TotalChordWidth = 0;
  double ArcStartX = 0, ArcStartY = 0, ArcEndX = 0, ArcEndY = 0;
};

class TCircle_Chord : public TCircle {
 public:
  TCircle_Chord() {
    Vertical = false;
    Horizontal = true;
  }
  double ChordAngle = 0, ChordRotation = 0, ChordLength = 0, ArchHeight = 0;
  double TotalChordLength = 0, TotalArchHeight = 0, TotalChordAngle = 0, SignedGrinding = 0;
};

class TCircle_Loop : public TCircle {
 public:
  TCircle_Loop() = default;
  TCircle_Arc InnerArc, OuterArc;  // the two arcs, owned
  TLine SideA, SideB;              // the two straight sides, owned
  double InnerRadius = 0, TotalInnerRadius = 0;
  double LoopAngle = 0;            // degrees as entered, radians after solving
  double LoopRotation = 0, OuterChord = 0, InnerChord = 0;
  double NetBoxLength = 0, NetBoxHeight = 0, TotalBoxLength = 0, TotalBoxHeight = 0;
  double TotalOuterChord = 0, TotalInnerChord = 0;
  double OuterArcEnds[4] = {0, 0, 0, 0};  // end x, end y, start x, start y
  double InnerArcEnds[4] = {0, 0, 0, 0};
};

class TQuadrangle : public TBasicShape {
 public:
  double BottomSide = 0, LeftSide = 0, RightSide = 0, TopSide = 0;
  double LeftDiagonal = 0, RightDiagonal = 0;
  double LeftTopX = 0, LeftTopY = 0, LeftBottomX = 0, LeftBottomY = 0;
  double RightTopX = 0, RightTopY = 0, RightBottomX = 0, RightBottomY = 0;
  double LeftFoot = 0, RightFoot = 0, LeftHeight = 0, RightHeight = 0;
  double TopLeftAngle = 0, BottomLeftAngle = 0, TopRightAngle = 0, BottomRightAngle = 0;
  double GrindLeft = 0, GrindRight = 0, GrindBottom = 0, GrindTop = 0;
  double GrindAcross = 0, GrindTwice = 0;
  double TotalBottomSide = 0, TotalLeftSide = 0, TotalRightSide = 0, TotalTopSide = 0;
  double TotalLeftDiagonal = 0, TotalRightDiagonal = 0, TotalLeftFoot = 0, TotalRightFoot = 0;
  double TotalLeftHeight = 0, TotalRightHeight = 0;

 protected:
  TQuadrangle() { BasicShape_Init(*this); }
};

// Trapezoid with joined copies; also every general quadrangle.
class TEchelon : public TQuadrangle {
 public:
  TEchelon() = default;
  double UpperBase = 0, LowerBase = 0, Height = 0, SlantLeft = 0, SlantRight = 0;
  double JoinStepLeft = 0, JoinStepRight = 0, JoinSpacing = 0;
  int JoinCount = 0;
  double TotalUpperBase = 0, TotalLowerBase = 0, TotalHeight = 0;
  double TotalSlantLeft = 0, TotalSlantRight = 0;
  bool BasesSwapped = false;  // the upper base was entered longer
};

class TParallelogram : public TEchelon {
 public:
  TParallelogram() {
    JoinCount = 0;
    Vertical = false;
    Horizontal = true;
  }
  double Base = 0, Side = 0, BaseHeight = 0;
  double Offset = 0;          // horizontal shift of the top edge, negative to the left
  double TotalBase = 0, TotalSide = 0, TotalBaseHeight = 0, TotalOffset = 0;
  bool LeanLeft = false;
  bool LeanRight = true;
};

class TRectangle : public TParallelogram {
 public:
  double RectLength = 0, RectWidth = 0, RectOffsetX = 0, RectOffsetY = 0;
  double TotalRectLength = 0, TotalRectWidth = 0;
};

class TRound_Rectangle : public TRectangle {
 public:
  // Starts as a trapezoid does: the parallelogram's lean is not set.
  TRound_Rectangle() {
    Kind = 0;
    LeanRight = false;
  }
  double CornerRadius = 0, TotalCornerRadius = 0;
  double CornerLength = 0, CornerWidth = 0, TotalCornerLength = 0, TotalCornerWidth = 0;
  double JointX = 0, JointY = 0;  // last joint point asked for
};

class Ttriangle : public TBasicShape {
 public:
  Ttriangle() {
    BasicShape_Init(*this);
    JoinCount = 1;
    Horizontal = true;
    Vertical = false;
  }
  double BaseStartX = 0, BaseStartY = 0, ApexX = 0, ApexY = 0, BaseEndX = 0, BaseEndY = 0;
  double SideA = 0, SideB = 0, SideC = 0;  // base and the two other sides
  double Height = 0, ApexOffset = 0;
  double HeightOnB = 0, FootOnB = 0, HeightOnC = 0, FootOnC = 0;
  double TotalSideA = 0, TotalSideB = 0, TotalSideC = 0, TotalHeight = 0, TotalApexOffset = 0;
  double TotalHeightOnB = 0, TotalFootOnB = 0, TotalHeightOnC = 0, TotalFootOnC = 0;
  double JoinSpacing = 0;
  int JoinCount = 1;
  double JoinStepA = 0, JoinStepB = 0, GrindA = 0, GrindB = 0, GrindBase = 0;
  double AngleA = 0, AngleB = 0, AngleC = 0;  // at base start, base end, apex
  double Overhang = 0;
};

// Regular polygon.
class TSame_Side : public TBasicShape {
 public:
  TSame_Side() { BasicShape_Init(*this); }
  double CentreX = 0, CentreY = 0;
  int SideCount = 3;
  double SideLength = 0, CircumRadius = 0, InRadius = 0, CentralAngle = 0, StartAngle = 0;
  bool AlignBase = true;      // a side lies horizontal at the bottom
  double TotalSideLength = 0, TotalCircumRadius = 0, TotalInRadius = 0, SignedGrinding = 0;
};

// Ellipse segment, for construction and preview only (no base defaults).
class TEllipse_Chord : public TEllipse {
 public:
  TEllipse_Chord() : TEllipse(TNoDefaults{}) {}
  double ChordLevel = 0;      // y of the chord line
  double ChordTurn = 0;       // angle in radians
};

// A member that wraps a finished entity outline.
class TSelf_Define : public TBasicShape {
 public:
  TSelf_Define() { BasicShape_Init(*this); }
  std::unique_ptr<TBrimlight_Shape> Shape;  // owned; none at first
};

}  // namespace vetrix

namespace vetrix {

// Material sizes from Length and Width (exchanged first when `exchange`), each of
// the four rounded to 0.01. The area is left to the caller.
void BasicShape_MaterialSize(TBasicShape& s, bool exchange);
// Grinding made positive for an outer and negative for an inner shape.
void BasicShape_SignGrinding(TBasicShape& s);

// Copies the member's common fields into its outline, normalises the outline and
// takes its size (material size not rounded).
void SelfDefine_Update(TSelf_Define& member, const TMachineSettings& machine);

}  // namespace vetrix
