/*
 * Builds the knife strokes and shape cells of one sheet from its strip layout.
 * Bigpeice_PrepareCutPath drives it: Bigpeice_CutSegments gathers trims, piece edges, grids, strip
 * boundaries and last-strip ends, mirrors them to the offcut corner, drops border and zero-length
 * strokes, then merges and orders them. After that the edge distance is applied and the lifts are
 * marked. Shape cells come from the same strips, are mirrored the same way and are ordered from
 * the start of the last stroke. Strips are read in order until the first one not in use, and the
 * rects of a strip until the first unused one.
 */
#include "machine/CutPath.h"

#include <cmath>
#include <limits>
#include <utility>

#include "shapes/Geometry.h"
#include "shapes/MachineFormats.h"

namespace vetrix {

namespace {

// Tolerance in mm under which both ends of a stroke count as one point, so that the stroke is
// dropped.
constexpr double kTol = 1e-4;

// A strip counts only while it exists, has rects and its first rect is used; every loop over
// strips stops at the first one that fails, so later strips are never read.
bool StripInUse(const TBigpeice& s, std::size_t i) {
  return i < s.BestStrips.size() && !s.BestStrips[i].Rects.empty() && s.BestStrips[i].Rects[0].Used;
}

// Calls f on the leading used rects of a strip only; a used rect that follows an unused one is not
// visited.
template <class F>
void ForEachUsedRect(const TBP_Line& strip, F f) {
  for (const TFill_Rectangle& r : strip.Rects) {
    if (!r.Used) break;
    f(r);
  }
}

TCutSegment Seg(double x1, double y1, double x2, double y2) {
  TCutSegment s;
  s.X1 = x1;
  s.Y1 = y1;
  s.X2 = x2;
  s.Y2 = y2;
  s.SegmentFlag = true;  // a lift until the merge finds a continuation
  return s;
}

// A layout-frame stroke in sheet coordinates.
TCutSegment LayoutSeg(const TBigpeice& sheet, double x1, double y1, double x2, double y2) {
  // In a turned layout the layout axes are swapped against the sheet, so x and y trade places:
  // (10, 20)-(10, 500) becomes (20, 10)-(500, 10).
  if (sheet.BestTurned) return Seg(y1, x1, y2, x2);
  return Seg(x1, y1, x2, y2);
}

double Length(const TCutSegment& s) { return PointDistance(s.X1, s.Y1, s.X2, s.Y2); }

// Inserting at the front reverses the order of pushing, so the strokes of the last piece visited
// come first.
void PushFront(TCutSegments& list, const TCutSegment& s) { list.insert(list.begin(), s); }

void Append(TCutSegments& list, const TCutSegments& more) {
  list.insert(list.end(), more.begin(), more.end());
}

}  // namespace

// ---- ordering --------------------------------------------------------------------

TCutSegments Segments_OrderNearest(const TCutSegments& segments, bool twoWay) {
  // The list is copied so that the caller's list is untouched, and it is normalised before any
  // distance is measured.
  TCutSegments rest = segments;
  NormalizeSegments(rest);
  TCutSegments out;
  out.reserve(rest.size());
  // The knife is taken to start at the sheet origin.
  double cx = 0, cy = 0;
  while (!rest.empty()) {
    std::size_t best = 0;
    bool fromEnd = false;
    double bestDist = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < rest.size(); ++i) {
      const TCutSegment& s = rest[i];
      double d = PointDistance(cx, cy, s.X1, s.Y1);
      bool end = false;
      if (twoWay) {
        const double e = PointDistance(cx, cy, s.X2, s.Y2);
        if (e < d) {
          d = e;
          end = true;
        }
      }
      // The strict comparison keeps the earliest stroke when two are equally near.
      if (d < bestDist) {
        bestDist = d;
        best = i;
        fromEnd = end;
      }
    }
    TCutSegment s = rest[best];
    rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(best));
    // A stroke taken from its end is reversed so that it runs from the near end, and the current
    // point moves to its new end.
    if (fromEnd) {
      std::swap(s.X1, s.X2);
      std::swap(s.Y1, s.Y2);
    }
    out.push_back(s);
    cx = s.X2;
    cy = s.Y2;
  }
  return out;
}

void Segments_OrientOneWay(TCutSegments& segments) {
  // A stroke is reversed when either coordinate falls along it: (500, 0)-(100, 0) becomes (100,
  // 0)-(500, 0).
  for (TCutSegment& s : segments)
    if (s.X1 > s.X2 || s.Y1 > s.Y2) {
      std::swap(s.X1, s.X2);
      std::swap(s.Y1, s.Y2);
    }
}

TShapeCells Pieces_OrderNearest(const TShapeCells& cells, double x, double y) {
  TShapeCells rest = cells;
  TShapeCells out;
  out.reserve(rest.size());
  while (!rest.empty()) {
    std::size_t best = 0;
    double bestDist = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < rest.size(); ++i) {
      // Greedy choice: the cell whose lower left corner is nearest the current point is taken
      // next, and its corner becomes the new point; the work grows with the square of the cell
      // count.
      const double d = PointDistance(x, y, rest[i].X1, rest[i].Y1);
      if (d < bestDist) {
        bestDist = d;
        best = i;
      }
    }
    out.push_back(rest[best]);
    x = rest[best].X1;
    y = rest[best].Y1;
    rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(best));
  }
  return out;
}

// ---- building --------------------------------------------------------------------

TCutSegments Bigpeice_StripCuts(const TBigpeice& sheet) {
  TCutSegments edges;
  TCutSegments grids;
  for (std::size_t i = 0; StripInUse(sheet, i); ++i) {
    const TBP_Line& strip = sheet.BestStrips[i];
    ForEachUsedRect(strip, [&](const TFill_Rectangle& r) {
      const TPeice& p = r.Peice;
      const double l = p.PlaceX1, b = p.PlaceY1, rt = p.PlaceX2, t = p.PlaceY2;
      // The four sides of the piece's placed rectangle, running counterclockwise from its lower
      // left corner.
      PushFront(edges, Seg(l, b, rt, b));
      PushFront(edges, Seg(rt, b, rt, t));
      PushFront(edges, Seg(rt, t, l, t));
      PushFront(edges, Seg(l, t, l, b));
      // The stroke at the block's right end runs from its top up to the strip's depth in layout
      // coordinates; nothing is added when the top already reaches that depth and the stroke has
      // no length.
      const TCutSegment end = LayoutSeg(sheet, p.X2, p.Y2, p.X2, p.Y1 + strip.Depth);
      if (Length(end) > 0) PushFront(edges, end);
      int columns = 0, rows = 0;
      PlacedGrid(p, columns, rows);
      TCutSegments grid;
      // The loops make columns + 1 cuts across the length and rows + 1 cuts across the width at
      // the placed pitch; the outer ones coincide with the edges above.
      for (int a = 0; a <= columns; ++a) {
        const double x = l + a * p.PlaceLength;
        PushFront(grid, Seg(x, b, x, t));
      }
      for (int k = 0; k <= rows; ++k) {
        const double y = b + k * p.PlaceWidth;
        PushFront(grid, Seg(l, y, rt, y));
      }
      Append(grids, grid);
    });
  }
  // In the returned list, all edges come before all grid lines.
  Append(edges, grids);
  return edges;
}

TCutSegments Bigpeice_StripBoundaryCuts(const TBigpeice& sheet) {
  TCutSegments out;
  for (std::size_t i = 0; StripInUse(sheet, i); ++i) {
    // The last strip in use gets no boundary cut unless the sheet has a top offcut; without one,
    // its end is cut by Bigpeice_LastStripEndCuts instead.
    if (!StripInUse(sheet, i + 1) && !sheet.TopOffcut) break;
    const TPeice& p = sheet.BestStrips[i].Rects[0].Peice;
    // The cut runs along the top of the strip's first block to the end of the sheet, or along its
    // right side when the layout is turned.
    if (!sheet.BestTurned)
      PushFront(out, Seg(p.PlaceX1, p.PlaceY2, sheet.SheetLength, p.PlaceY2));
    else
      PushFront(out, Seg(p.PlaceX2, p.PlaceY1, p.PlaceX2, sheet.SheetWidth));
  }
  return out;
}

TCutSegments Bigpeice_LastStripEndCuts(const TBigpeice& sheet) {
  TCutSegments out;
  // Only without a top offcut; with one, the last strip is closed by Bigpeice_StripBoundaryCuts.
  if (sheet.TopOffcut) return out;
  std::size_t last = 0;
  bool any = false;
  for (std::size_t i = 0; StripInUse(sheet, i); ++i) {
    last = i;
    any = true;
  }
  if (!any) return out;
  ForEachUsedRect(sheet.BestStrips[last], [&](const TFill_Rectangle& r) {
    const TPeice& p = r.Peice;
    // Across + 1 cuts, one at each layout-length pitch of the block, running from the block's top
    // to the result width; zero-length ones are skipped.
    for (int k = 0; k <= p.Across; ++k) {
      const double x = p.X1 + k * p.LayoutLength;
      const TCutSegment s = LayoutSeg(sheet, x, p.Y2, x, sheet.ResultWidth);
      if (Length(s) > 0) out.push_back(s);
    }
  });
  return out;
}

void Bigpeice_DropBorderSegments(const TBigpeice& sheet, TCutSegments& segments) {
  std::erase_if(segments, [&sheet](const TCutSegment& s) {
    return SegmentOnSheetBorder(sheet, s.X1, s.Y1, s.X2, s.Y2) ||
           (std::fabs(s.X1 - s.X2) < kTol && std::fabs(s.Y1 - s.Y2) < kTol);
  });
}

void Bigpeice_MergeAndOrderSegments(TCutSegments& segments, const TCutPathSettings& settings) {
  NormalizeSegments(segments);
  for (;;) {
    const std::size_t before = segments.size();
    // Merge passes run in batches of ten until a batch leaves the stroke count unchanged.
    for (int k = 0; k < 10; ++k) segments = LineNodes_MergePass(segments);
    if (segments.size() == before) break;
  }
  LineNodes_JoinPass(segments);
  LineNodes_FinishPass(segments);
  // Strokes are oriented one way only when the format asks for it and strokes may not be cut both
  // ways.
  if (MachineFormatOf(settings.MachineType).OneWayOrient && !settings.TwoWayCutting)
    Segments_OrientOneWay(segments);
  segments = Segments_OrderNearest(segments, settings.TwoWayCutting);
}

TCutSegments Bigpeice_CutSegments(const TBigpeice& sheet, const TCutPathSettings& settings) {
  TCutSegments segments;
  // A trim cut is added only for a trim offset above zero.
  if (sheet.Tx1 > 0) segments.push_back(Seg(sheet.Tx1, 0, sheet.Tx1, sheet.SheetWidth));
  if (sheet.Ty1 > 0) segments.push_back(Seg(0, sheet.Ty1, sheet.SheetLength, sheet.Ty1));
  Append(segments, Bigpeice_StripCuts(sheet));
  Append(segments, Bigpeice_StripBoundaryCuts(sheet));
  Append(segments, Bigpeice_LastStripEndCuts(sheet));
  Bigpeice_MirrorSegments(sheet, segments, settings.OffcutCorner);
  // Border and zero-length strokes are dropped before the merge, so that they are not joined into
  // longer strokes, and again after it, so that strokes the merge produced are checked too.
  Bigpeice_DropBorderSegments(sheet, segments);
  Bigpeice_MergeAndOrderSegments(segments, settings);
  Bigpeice_DropBorderSegments(sheet, segments);
  // Every stroke is made a lift here; Bigpeice_PrepareCutPath marks the breaks afterwards through
  // LineNodes_MarkBreaks.
  for (TCutSegment& s : segments) s.SegmentFlag = true;
  LineNodes_SetAngles(segments);
  return segments;
}

void Bigpeice_SetEdgeDistance(const TBigpeice& sheet, TCutSegments& segments, double edgeDistance) {
  // The negated test also returns when the value is NaN.
  if (!(edgeDistance > 0)) return;
  const double L = sheet.SheetLength, W = sheet.SheetWidth;
  for (TCutSegment& s : segments) {
    // With edgeDistance 5 on a 3210 x 2250 sheet, an X of 0 becomes 5 and an X of 3210 becomes
    // 3205; inner coordinates are left unchanged.
    for (double* v : {&s.X1, &s.Y1, &s.X2, &s.Y2})
      if (!(*v > 0)) *v = edgeDistance;
    for (double* v : {&s.X1, &s.X2})
      if (*v >= L) *v = L - edgeDistance;
    for (double* v : {&s.Y1, &s.Y2})
      if (*v >= W) *v = W - edgeDistance;
  }
}

TShapeCells Bigpeice_ShapePieces(const TBigpeice& sheet) {
  TShapeCells out;
  for (std::size_t i = 0; StripInUse(sheet, i); ++i) {
    ForEachUsedRect(sheet.BestStrips[i], [&](const TFill_Rectangle& r) {
      const TPeice& p = r.Peice;
      // Only blocks with a shape ID above zero give cells.
      if (p.ShapeID <= 0) return;
      int columns = 0, rows = 0;
      PlacedGrid(p, columns, rows);
      TShapeCells cells;
      for (int c = 0; c < columns; ++c)
        for (int k = 0; k < rows; ++k) {
          TPeice cell = p;
          // The copy's customer link is cleared, so that no cell shares it with the block.
          cell.Customers = nullptr;
          // Cell (c, k) of a block at PlaceX1 100 with PlaceLength 400 spans X from 100 + 400c to
          // 100 + 400(c + 1), and all three corner sets get the same value.
          cell.X1 = cell.TurnX1 = cell.PlaceX1 = p.PlaceX1 + c * p.PlaceLength;
          cell.Y1 = cell.TurnY1 = cell.PlaceY1 = p.PlaceY1 + k * p.PlaceWidth;
          cell.X2 = cell.TurnX2 = cell.PlaceX2 = p.PlaceX1 + (c + 1) * p.PlaceLength;
          cell.Y2 = cell.TurnY2 = cell.PlaceY2 = p.PlaceY1 + (k + 1) * p.PlaceWidth;
          cell.LayoutLength = cell.PlaceLength = p.PlaceLength;
          cell.LayoutWidth = cell.PlaceWidth = p.PlaceWidth;
          // Inserting at the front reverses the order of the cells within a block.
          cells.insert(cells.begin(), cell);
        }
      out.insert(out.end(), cells.begin(), cells.end());
    });
  }
  return out;
}

namespace {
// The corner numbers follow TCutPathSettings::OffcutCorner: 1 and 2 mirror X, 2 and 3 mirror Y,
// and corner 0 leaves the layout as it is.
bool MirrorsX(int corner) { return corner == 1 || corner == 2; }
bool MirrorsY(int corner) { return corner == 2 || corner == 3; }
}  // namespace

void Bigpeice_MirrorSegments(const TBigpeice& sheet, TCutSegments& segments, int offcutCorner) {
  const double L = sheet.SheetLength, W = sheet.SheetWidth;
  for (TCutSegment& s : segments) {
    if (MirrorsX(offcutCorner)) {
      // On a sheet 3210 long, an X of 100 becomes 3110.
      s.X1 = L - s.X1;
      s.X2 = L - s.X2;
    }
    if (MirrorsY(offcutCorner)) {
      s.Y1 = W - s.Y1;
      s.Y2 = W - s.Y2;
    }
  }
}

void Bigpeice_MirrorCells(const TBigpeice& sheet, TShapeCells& cells, int offcutCorner) {
  const double L = sheet.SheetLength, W = sheet.SheetWidth;
  for (TPeice& c : cells) {
    if (MirrorsX(offcutCorner)) {
      // The ends swap so that X1 stays below X2 after mirroring: a cell spanning 100..500 on a
      // 3210 sheet becomes 2710..3110.
      const double x1 = L - c.X2, x2 = L - c.X1;
      c.X1 = c.TurnX1 = c.PlaceX1 = x1;
      c.X2 = c.TurnX2 = c.PlaceX2 = x2;
    }
    if (MirrorsY(offcutCorner)) {
      const double y1 = W - c.Y2, y2 = W - c.Y1;
      c.Y1 = c.TurnY1 = c.PlaceY1 = y1;
      c.Y2 = c.TurnY2 = c.PlaceY2 = y2;
    }
  }
}

TCutSegments Bigpeice_SplitSegmentsByAxis(const TCutSegments& segments, bool twoWay) {
  TCutSegments h, v;
  for (const TCutSegment& s : segments) {
    // Equality is exact, so a stroke off the axis by any amount falls into neither group and is
    // dropped.
    if (s.Y1 == s.Y2)
      h.push_back(s);
    else if (s.X1 == s.X2)
      v.push_back(s);
  }
  Segments_OrientOneWay(h);
  Segments_OrientOneWay(v);
  TCutSegments out = Segments_OrderNearest(h, twoWay);
  Append(out, Segments_OrderNearest(v, twoWay));
  return out;
}

TCutPath Bigpeice_PrepareCutPath(const TBigpeice& sheet, const TCutPathSettings& settings) {
  TCutPath path;
  path.Segments = Bigpeice_CutSegments(sheet, settings);
  Bigpeice_SetEdgeDistance(sheet, path.Segments, settings.EdgeDistance);
  LineNodes_MarkBreaks(path.Segments);
  double x = 0, y = 0;
  if (!path.Segments.empty()) {
    // The shape cells are ordered from the start of the last stroke, or from (0, 0) when there are
    // no strokes.
    x = path.Segments.back().X1;
    y = path.Segments.back().Y1;
  }
  // Only formats that build shape cells get them; for any other, Shapes stays empty.
  if (MachineBuildsShapeCells(settings.MachineType)) {
    TShapeCells cells = Bigpeice_ShapePieces(sheet);
    Bigpeice_MirrorCells(sheet, cells, settings.OffcutCorner);
    path.Shapes = Pieces_OrderNearest(cells, x, y);
  }
  return path;
}

}  // namespace vetrix
