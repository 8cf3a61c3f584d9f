#pragma once
// The free-contour dialogs whose shape is typed into string grids: lines
// (自定义直线), arcs (自定义圆弧), free curves (自定义自由曲线, with the import of
// the points from a workbook), lines and arcs, lines, arcs and free curves, elliptic
// arcs, and lines, arcs and elliptic arcs. One dialog class with a table of
// what differs: grids, headings, captions, Enter target, default rows, focus.
#include "shapedialogs/ShapeDialog.h"

namespace vetrix {

// A default cell written at show: grid, column, row, text.
struct TGridDefault {
  const char* Grid;
  int Col, Row;
  const char* Text;
};

// What one grid dialog adds to the frame.
struct TGridDialogSpec {
  TShapeDialogSpec Frame;
  std::span<const TGridDefault> Defaults;  // written at every show
  const char* FocusGrid;                   // focus after show and Clear
  const char* GrindingCaption;             // Label22 ("异形磨边" or "磨边位")
  bool BottomEdgeZero = false;             // the show writes "0", not "20", into Edit4
};

class TCadGridContour : public TShapeDialog {
  Q_OBJECT
 protected:
  TCadGridContour(const TShapeDialogContext& context, const TGridDialogSpec& spec,
                  QWidget* parent);
  void ResetShapeFields() override {}
  void ShowShapeDefaults() override;
  void ShowEdgeDefaults() override;
  void ClearShapeFields() override;

  const TGridDialogSpec& gridSpec_;
};

#define VETRIX_GRID_DIALOG(Name)                                                           \
  class Name : public TCadGridContour {                                                    \
   public:                                                                                 \
    explicit Name(const TShapeDialogContext& context, QWidget* parent = nullptr);          \
                                                                                           \
   protected:                                                                              \
    std::unique_ptr<TShape_Cad> CreateBuilder(TShapeForm& form, TBuilderEnv& env) override; \
  };

VETRIX_GRID_DIALOG(TCadLines)
VETRIX_GRID_DIALOG(TCadArcs)
VETRIX_GRID_DIALOG(TCadLinesArcs)
VETRIX_GRID_DIALOG(TCadLinesArcsSpline)
VETRIX_GRID_DIALOG(TCadEllipseArcs)
VETRIX_GRID_DIALOG(TCadLinesArcsEllipseS)
#undef VETRIX_GRID_DIALOG

// The free-curve dialog: its Button5 "导入数据" fills the point grid from a workbook.
class TCadSpline : public TCadGridContour {
  Q_OBJECT
 public:
  explicit TCadSpline(const TShapeDialogContext& context, QWidget* parent = nullptr);
  // 导入数据: the import of the builder, then the focus into the grid.
  void Button5Click();

 protected:
  std::unique_ptr<TShape_Cad> CreateBuilder(TShapeForm& form, TBuilderEnv& env) override;
};

}  // namespace vetrix
