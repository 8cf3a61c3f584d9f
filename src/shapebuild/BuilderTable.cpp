/*
 * Holds the fixed builder table as a constexpr array. Callers can read all of it as a span or look
 * up one row by builder class name.
 */
#include "shapebuild/BuilderTable.h"

#include <array>

namespace vetrix {

namespace {
constexpr TAreaUnit M2 = TAreaUnit::SquareMetres;
constexpr TAreaUnit MM2 = TAreaUnit::SquareMillimetres;

// There are 34 rows, and their order is the order BuilderTable returns. Builder names and
// ShapeKindCode values are each distinct. TImport_Cad is the only row with an empty TypeName, and
// TRound_Rectangle_Cad is the only row with TAreaUnit::None.
constexpr std::array kBuilders = {
    TBuilderInfo{"TCircle_Cad", "TCadCircle", "圆", 2, M2},
    TBuilderInfo{"TEllipse_Cad", "TCadEllipse", "椭圆", 3, M2},
    TBuilderInfo{"TRound_Rectangle_Cad", "TCADRoundRectangle", "无圆角矩形", 4, TAreaUnit::None},
    TBuilderInfo{"Ttriangle_Cad", "TCadTriangle", "三角形", 14, MM2},
    TBuilderInfo{"TPie_Cad", "TCadPie", "扇形", 12, MM2},
    TBuilderInfo{"TChord_Cad", "TCadChord", "圆弦", 20, MM2},
    TBuilderInfo{"TSameSide_Cad", "TCadSameSide", "边形", 22, MM2},
    TBuilderInfo{"TParallelogram_Cad", "TCadParallelogram", "平行四边形", 7, MM2},
    TBuilderInfo{"TEchelon_Cad", "TCadEchelon", "梯形", 9, M2},
    TBuilderInfo{"TQuadrangle_Cad", "TCadQuadrangle", "普通四边形", 19, M2},
    TBuilderInfo{"TLoop_Cad", "TCadLoop", "部分环", 18, MM2},
    TBuilderInfo{"TImport_Cad", "TImportGraph", "", 1, M2},
    TBuilderInfo{"TLines_Cad", "TCadLines", "自定义直线", 11, MM2},
    TBuilderInfo{"TArcs_Cad", "TCadArcs", "自定义圆弧", 21, MM2},
    TBuilderInfo{"TSplines_Cad", "TCadSpline", "自由曲线", 31, MM2},
    TBuilderInfo{"TLines_Arcs_Cad", "TCadLinesArcs", "自定义线、弧", 41, MM2},
    TBuilderInfo{"TLines_Arcs_Splines_Cad", "TCadLinesArcsSpline", "自定义线、弧、曲线", 42, MM2},
    TBuilderInfo{"THoles_Position_Cad", "TCadHolesPosition", "多圆定位", 43, MM2},
    TBuilderInfo{"THole4_Position_Cad", "TCadHole4Position", "点式定位", 44, MM2},
    TBuilderInfo{"TArris_Cad", "TCadArris", "棱形", 17, MM2},
    TBuilderInfo{"TRectangleTriangle_Cad", "TCadRectangleTriangle", "矩形三角", 24, MM2},
    TBuilderInfo{"TRectangleCutAngle_Cad", "TCadRectangleCutAngle", "矩形倒角", 30, MM2},
    TBuilderInfo{"TRectangleOpenAngle_Cad", "TCadRectangleOpenAngle", "矩形开角", 40, MM2},
    TBuilderInfo{"TAngle90_5Side_Cad", "TCadAngle90_5Side", "直角5边", 50, MM2},
    TBuilderInfo{"TRectangle_Mid_Arc_Cad", "TCadRectangleMidArc", "矩形中弧", 49, MM2},
    TBuilderInfo{"TRectangle_Chord_Cad", "TCadRectangleChord", "矩形圆弦", 32, MM2},
    TBuilderInfo{"TRectangle_TwoArc_Cad", "TCadRectangleTwoArc", "圆头矩形", 5, MM2},
    TBuilderInfo{"TRectangle1AngleArc_Cad", "TCadRectangle1AngleArc", "矩形圆角", 34, MM2},
    TBuilderInfo{"TTriangle90Arc_Cad", "TCadTriangle90Arc", "三角圆弧", 47, MM2},
    TBuilderInfo{"TRectangle2AngleArc_Cad", "TCadRectangle2AngleArc", "双圆角矩形", 36, MM2},
    TBuilderInfo{"TRectangleArcAngleChord_Cad", "TCadRectangleArcAngleChord", "圆角矩形圆弦", 38,
                 MM2},
    TBuilderInfo{"TRectangle4InArc_Cad", "TCadRectangle4InArc", "圆角矩形", 39, MM2},
    TBuilderInfo{"TEllipse_Arcs_Cad", "TCadEllipseArcs", "自定义椭圆弧", 45, MM2},
    TBuilderInfo{"TLines_Arcs_Ellipses_Cad", "TCadLinesArcsEllipseS", "自定义线、弧、椭圆", 46, MM2},
};
}  // namespace

// The span views the static array, so it and any row pointer stay valid for the whole run.
std::span<const TBuilderInfo> BuilderTable() { return kBuilders; }

// A linear search over the rows, comparing names exactly and case-sensitively, so "TTriangle_Cad"
// does not find the row named "Ttriangle_Cad". Returns nullptr when no row matches, including for
// an empty name, since no row's Builder is empty.
const TBuilderInfo* FindBuilderInfo(std::string_view builder) {
  for (const auto& b : kBuilders)
    if (builder == b.Builder) return &b;
  return nullptr;
}

}  // namespace vetrix
