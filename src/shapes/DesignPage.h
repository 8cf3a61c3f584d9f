#pragma once
// The design page of a combination: a title, the members drawn in a frame that
// fits the top half of the page, and under it one description sheet per member
// (a two-row header common to all kinds, then the kind's rows of dimensions,
// angles and corner coordinates, closed by a line across the page).
//
// Units on the page. The header block and the circle's sheet are laid out in
// page millimetres; the other sheet bodies on a grid whose unit is one page
// pixel (96 dpi), the same on paper whatever screen shows the page. Where a
// text would reach the one after it on its row, the later one moves right (or
// to a new row when the row is full). The running position of the sheets (SheetY, and the y
// every writer takes by reference) is kept in page pixels from the page foot:
// millimetre steps are converted on the way, grid steps (row step 30, the start
// gaps of the grid sheets, the closing line's 30) are taken as they are.
#include <memory>
#include <string>
#include <vector>

#include "platform/PageSettings.h"
#include "shapes/BasicShape.h"
#include "shapes/Combin_Shape.h"
#include "shapes/Graph_Page.h"
#include "shapes/MachineSettings.h"

namespace vetrix {

// What the page builders read besides the combination.
struct TDesignPageContext {
  const TPageSettings& Page;        // page size, text box, font face, screen size class, colours
  const TMachineSettings& Machine;  // read when special-shape outlines are drawn
};

// The design page; none when the combination's extent has no length or width.
// Sheets that run on below the page foot are left there (see the next one).
std::unique_ptr<TPage_Graph> Combin_BuildDesignPage(TCombin_Shape& c, const TDesignPageContext& ctx);

// The design page as printed: the page above, with the sheet rows that would
// reach the page number or run below the foot moved onto continuation pages,
// each taking them from its top. Empty when there is no design page.
std::vector<std::unique_ptr<TPage_Graph>> Combin_BuildDesignPages(TCombin_Shape& c,
                                                                  const TDesignPageContext& ctx);

// Rows of a sheet keep above this line, mm from the page foot: the page number
// stands 35 mm up and hangs below that.
inline constexpr double kSheetFootLine = 45;
// A closing rule kept under the last row of its page stays above this line,
// mm from the page foot, clear of the page number under it.
inline constexpr double kSheetRuleFloor = 38;
// The first row of a continuation page hangs from this far below the page top, mm.
inline constexpr double kSheetContinuationTop = 20;

// Member order of both: ids 1 .. the largest member id; each id is looked up in
// the lists circles, ellipses, trapezoids, quadrangles, parallelograms, rounded
// rectangles, triangles, chords, polygons, sectors, annular sectors and
// special-shape members, and only the first member found is used.
// Draws every member after copying the combination's trims, origin and scale into it.
void Combin_DrawOnPage(TCombin_Shape& c, TPage_Graph& page, const TDesignPageContext& ctx);
// Writes every member's description sheet from the combination's SheetY down.
void Combin_WriteSheets(TCombin_Shape& c, TPage_Graph& page, const TDesignPageContext& ctx);

// The two header rows at y (row 2 five millimetres lower); y is left at row 2.
void Shape_WriteSheetHeader(const TBasicShape& s, double& y, TPage_Graph& page,
                            const TDesignPageContext& ctx);
// Lowers y by 30 and draws the closing line there, 20 mm in from both page edges.
void Sheet_DrawFrame(double& y, TPage_Graph& page, const TDesignPageContext& ctx);

// The sheet writers: each lowers y by its start gap, writes the header and its
// rows, and leaves y at its closing line.
void Echelon_WriteSheet(TEchelon& m, double& y, TPage_Graph& page, const TDesignPageContext& ctx);
void Quadrangle_WriteSheet(TEchelon& m, double& y, TPage_Graph& page, const TDesignPageContext& ctx);
void Parallelogram_WriteSheet(TParallelogram& m, double& y, TPage_Graph& page,
                              const TDesignPageContext& ctx);
void RoundRectangle_WriteSheet(TRound_Rectangle& m, double& y, TPage_Graph& page,
                               const TDesignPageContext& ctx);
void Triangle_WriteSheet(Ttriangle& m, double& y, TPage_Graph& page, const TDesignPageContext& ctx);
void Ellipse_WriteSheet(TEllipse& m, double& y, TPage_Graph& page, const TDesignPageContext& ctx);
void Circle_WriteSheet(TCircle& m, double& y, TPage_Graph& page, const TDesignPageContext& ctx);
void CircleChord_WriteSheet(TCircle_Chord& m, double& y, TPage_Graph& page,
                            const TDesignPageContext& ctx);
void SameSide_WriteSheet(TSame_Side& m, double& y, TPage_Graph& page, const TDesignPageContext& ctx);
void Pie_WriteSheet(TCircle_Pie& m, double& y, TPage_Graph& page, const TDesignPageContext& ctx);
void CircleLoop_WriteSheet(TCircle_Loop& m, double& y, TPage_Graph& page,
                           const TDesignPageContext& ctx);
void SelfDefine_WriteSheet(TSelf_Define& m, double& y, TPage_Graph& page,
                           const TDesignPageContext& ctx);

// Page pixels of a length in page millimetres.
double SheetMmToPixels(double mm);

}  // namespace vetrix
