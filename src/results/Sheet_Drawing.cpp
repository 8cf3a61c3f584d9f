#include "results/Sheet_Drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <optional>
#include <vector>

#include "platform/NumberText.h"
#include "results/Layout_Texts.h"
#include "results/PageSet.h"
#include "shapes/Geometry.h"
#include "shapes/Shape_OnPage.h"
#include "shapes/TextFlow.h"

namespace vetrix {

namespace {

constexpr double kVertical = kTurnedTextAngle;

bool StripInUse(const TBigpeice& g, std::size_t i) {
  return i < g.BestStrips.size() && !g.BestStrips[i].Rects.empty() && g.BestStrips[i].Rects[0].Used;
}

// Index of the last strip in use; -1 when none.
int LastUsedStrip(const TBigpeice& g) {
  int last = -1;
  for (std::size_t i = 0; StripInUse(g, i); ++i) last = static_cast<int>(i);
  return last;
}

struct TBox {
  double x1, y1, x2, y2;  // lower left, upper right
};

using TRole = TLayoutTexts::TRole;
using TCutLine = TLayoutTexts::TLine;

// The smallest size of a piece list, which is read at the cutting table.
constexpr double kSmallestListPoints = 7;
// Texts of a cut drawing end this far above the foot, clear of the page number, mm.
constexpr double kPageNumberClearMm = 14;
// Texts of a layout stay this far within the paper's sides, mm.
constexpr double kPrintableEdgeMm = 5;

class TSheetPainter {
 public:
  TSheetPainter(TBigpeice& g, TPage_Graph& page, double x0, double y0, const TSheetDrawOptions& o,
                TSheetDrawContext& c)
      : g_(g), page_(page), x0_(x0), y0_(y0), o_(o), c_(c), s_(o.CutGraphScale),
        twelve_(o.LayoutsPerPage == 12) {
    L_ = g.SheetLength;
    W_ = g.SheetWidth;
    if (g.StockKind >= 0 && g.StockKind < static_cast<int>(c.Run.StockTable.size())) {
      const TBPeice& k = c.Run.StockTable[static_cast<std::size_t>(g.StockKind)];
      if (k.SheetLength > 0 && k.SheetWidth > 0) {
        L_ = k.SheetLength;
        W_ = k.SheetWidth;
      }
    }
    // Offcuts at another corner than the top right: the layout is mirrored so
    // that its leftovers lie where the operator wants them.
    mirrorX_ = o.OffcutCorner == 1 || o.OffcutCorner == 2;
    mirrorY_ = o.OffcutCorner == 2 || o.OffcutCorner == 3;
  }

  // Returns false when a piece number found no place apart from the other
  // texts, nor one led to its piece, and stands crowded.
  bool Draw();

 private:
  TPageFont Font(double size, TPageColor color = PageBlack) const {
    TPageFont f;
    f.Name = c_.Page.FontName;
    f.Size = size;
    f.Color = color;
    return f;
  }
  std::string Text(int id) { return c_.Language.LanguageText(c_.LanguageIndex, id); }
  // Advance of a text in a font, page millimetres.
  static double MmOf(const std::string& text, const TPageFont& font) {
    return TextAdvanceEstimate(text, font.Size) * 25.4 / PagePixelsPerInch;
  }

  // Page millimetres to a text item; `box` > 0 gives a square text box of that
  // many drawing units instead of the page's text box. Its place is settled
  // once the layout is drawn (PlaceTexts), within `within` (page mm) if given.
  void AddText(const std::string& text, const TPageFont& font, double x, double y,
               double angle = 0, double box = 0, TRole role = TRole::Fixed,
               const TBox* within = nullptr) {
    MmToScreenPixels(x, y);
    page_.AddText(text, font, x, y, angle, box > 0 ? box : c_.Page.PageTextBoxX,
                  box > 0 ? box : c_.Page.PageTextBoxY);
    TLayoutTexts::TText t{page_.Texts.size() - 1, role, false, {}};
    t.Box = TextBoxWithin(within);
    t.Within = within != nullptr;
    t.Tight = role == TRole::Number && within && !NumberFitsCell(text, *within);
    texts_.Texts().push_back(t);
  }
  // The box (drawing units) a text kept within `within` (page mm) stays in.
  TInkBox TextBoxWithin(const TBox* within) const {
    if (!within) return {};
    double x1 = within->x1, y1 = within->y1, x2 = within->x2, y2 = within->y2;
    MmToScreenPixels(x1, y1);
    MmToScreenPixels(x2, y2);
    // The block's edge lines belong to it.
    constexpr double edge = 1.5;
    TInkBox box{x1 - edge, y1 - edge, x2 + edge, y2 + edge};
    // A block at the page's side keeps its texts on the printable part.
    double left = kPrintableEdgeMm, right = c_.Page.PageWidth - kPrintableEdgeMm, unused = 0;
    MmToScreenPixels(left, unused);
    MmToScreenPixels(right, unused);
    box.Left = std::max(box.Left, left);
    box.Right = std::min(box.Right, right);
    return box;
  }
  // True when `text` at the smallest number size fits a cell of `cell`
  // (page mm) clear of its edges, upright or turned.
  static bool NumberFitsCell(const std::string& text, const TBox& cell) {
    return TLayoutTexts::NumberFitsCell(text, cell.x2 - cell.x1, cell.y2 - cell.y1);
  }
  // True when numbers `text` at the smallest size, one to a cell of
  // `cell`'s size, keep their gaps where neighbours' stand alternately
  // towards the one end of their cells and the other.
  static bool NumbersStaggerInCells(const std::string& text, const TBox& cell) {
    return TLayoutTexts::NumbersStaggerInCells(text, cell.x2 - cell.x1, cell.y2 - cell.y1);
  }
  // The outline a special shape just drew (page items from the given counts
  // on) as lines that texts keep off.
  void AddShapeCuts(std::size_t lines, std::size_t circles, std::size_t arcs, std::size_t ellipses,
                    std::size_t curves);
  // Places the layout's texts once it is drawn; false when a piece number
  // stands crowded.
  bool PlaceTexts();
  void AddLineMm(double x1, double y1, double x2, double y2, const TPagePen& pen) {
    TLine_Cad l;
    MmToScreenPixels(x1, y1);
    MmToScreenPixels(x2, y2);
    l.StartPoint = {x1, y1};
    l.EndPoint = {x2, y2};
    l.Pen = pen;
    page_.AddLine(l);
    texts_.AddLine({x1, y1, x2, y2});
  }
  // A rectangle's edges as lines that texts keep off.
  void AddCutBox(const TPoint_Cad& a, const TPoint_Cad& b) {
    texts_.AddLine({a.X, a.Y, b.X, a.Y});
    texts_.AddLine({b.X, a.Y, b.X, b.Y});
    texts_.AddLine({b.X, b.Y, a.X, b.Y});
    texts_.AddLine({a.X, b.Y, a.X, a.Y});
  }

  // Sheet frame to the sheet as drawn (mirrored for another offcut corner).
  double Mx(double x) const { return mirrorX_ ? L_ - x : x; }
  double My(double y) const { return mirrorY_ ? W_ - y : y; }
  // Page millimetres of a sheet-frame point.
  double Px(double x) const { return x0_ + Mx(x) * s_; }
  double Py(double y) const { return y0_ + My(y) * s_; }
  // Page box of a sheet-frame box.
  TBox PageBox(double x1, double y1, double x2, double y2) const {
    const double a = Px(x1), b = Px(x2), c = Py(y1), d = Py(y2);
    return {std::min(a, b), std::min(c, d), std::max(a, b), std::max(c, d)};
  }
  // A layout-frame box in the sheet frame.
  TBox LayoutToSheet(double x1, double y1, double x2, double y2) const {
    if (g_.BestTurned) Bigpeice_TransposeCorners(x1, y1, x2, y2);
    return {x1, y1, x2, y2};
  }
  void SheetLine(double x1, double y1, double x2, double y2, const TPagePen& pen) {
    AddLineMm(Px(x1), Py(y1), Px(x2), Py(y2), pen);
  }

  void DrawPieceList(double x, double y);
  void DrawSheetPieces();
  void DrawPlacedPiece(TFill_Rectangle& r);
  void DrawPieceBlock(TFill_Rectangle& r);
  void DrawShape(const TPeice& p, double cx1, double cy1, double cx2, double cy2);
  void DrawStripCuts(const TBP_Line& strip, const TFill_Rectangle& r, bool lastStrip);
  void DrawOffcutSizes(const TBP_Line& strip, const TFill_Rectangle& r, bool lastInStrip,
                       bool firstOfLastStrip);
  void OffcutLabel(int region, double lx1, double ly1, double width, double height);
  void DrawTrimMarks();
  void DrawStripLines();

  TBigpeice& g_;
  TPage_Graph& page_;
  double x0_, y0_;
  const TSheetDrawOptions& o_;
  TSheetDrawContext& c_;
  double s_;
  bool twelve_;
  double L_ = 0, W_ = 0;
  bool mirrorX_ = false, mirrorY_ = false;
  double numberCeiling_ = 1e9;  // highest top of a piece number in the block drawn (mm)
  double numberReach_ = -1e9;   // right end of the block's customer and order number (mm)
  std::size_t firstText_ = 0;   // the page's texts before this layout's
  TLayoutTexts texts_{page_};   // this layout's texts and the lines they keep off
  TInkBox sheetInk_{};          // the sheet outline, drawing units
};

bool TSheetPainter::Draw() {
  g_.DrawValues[0] = x0_;
  g_.DrawValues[1] = y0_;
  firstText_ = page_.Texts.size();
  TPageFont header = Font(twelve_ ? 11 : 15);
  const double hx = x0_ - 3;
  const double hy = y0_ + SheetHeaderRise(o_.LayoutsPerPage);
  // A header wider than its layout's column of the page goes on over a second
  // line (before its utilisation), and the piece list follows under it.
  const std::string head = SheetHeaderText(g_, o_.PatternCount, Text(719), Text(672));
  const int per = o_.LayoutsPerPage;
  // The rightmost column ends at the printable edge of the page.
  double column = std::min(twelve_ ? 68.0 : per <= 2 ? 147.0 : 101.0, c_.Page.PageWidth - 5 - hx), unused = 0;
  MmToScreenPixels(column, unused);
  const std::size_t cut = head.rfind(' ');
  // A header that passes its column even on two lines is drawn smaller, so
  // that it stops short of the next layout's header.
  const std::string widest = cut == std::string::npos ? head : head.substr(0, cut);
  while (header.Size > 8 && TextAdvanceEstimate(widest, header.Size) > column) header.Size -= 0.5;
  double listY = hy;
  if (TextAdvanceEstimate(head, header.Size) > column && cut != std::string::npos) {
    AddText(head.substr(0, cut), header, hx, hy);
    listY = hy - (header.Size * 25.4 / 72 + 0.5);
    AddText(head.substr(cut + 1), header, hx, listY);
  } else {
    AddText(head, header, hx, hy);
  }
  DrawPieceList(hx, listY);
  // A list above the layout ends above the side length over the sheet: a
  // drawing that would reach the list is drawn smaller (down to half its
  // size) within its slot. At one or two a page the list mostly stands
  // beside the sheet: only a sheet that would run into the list over it is.
  if (W_ > 0) {
    const bool wide = o_.LayoutsPerPage >= 4;
    const double sideRoom = wide ? 7 : 0;
    double sheetRight = x0_ + L_ * s_, unused = 0;
    MmToScreenPixels(sheetRight, unused);
    double lowest = 1e18;
    for (std::size_t i = firstText_; i < page_.Texts.size(); ++i) {
      const TText_Cad& t = page_.Texts[i];
      const TInkBox ink = PageTextInk(t.Text, t.Font.Size, t.X, t.Y, t.Angle > 1e-4);
      if (wide || ink.Left < sheetRight) lowest = std::min(lowest, ink.Bottom);
    }
    const double room = lowest * 25.4 / PagePixelsPerInch - 0.5 - sideRoom - y0_;
    if (W_ * s_ > room) s_ = std::max(room / W_, s_ / 2);
    // At one or two a page a list beside the sheet that reaches down to the
    // width along the sheet's side keeps clear of it: the width stands
    // outside the sheet, between it and the list, so a sheet that leaves no
    // room for it there is drawn smaller.
    if (!wide && L_ > 0) {
      double listLeft = 1e18, listFoot = 1e18;
      for (std::size_t i = firstText_; i < page_.Texts.size(); ++i) {
        const TText_Cad& t = page_.Texts[i];
        const TInkBox ink = PageTextInk(t.Text, t.Font.Size, t.X, t.Y, t.Angle > 1e-4);
        if (ink.Left < sheetRight) continue;
        listLeft = std::min(listLeft, ink.Left);
        listFoot = std::min(listFoot, ink.Bottom);
      }
      double top = y0_ + W_ * s_ / 2 - 5 + MmOf(FloatToText(W_), header) + 1;
      MmToScreenPixels(unused, top);
      if (listFoot < top) {
        const double side = (listLeft - kTextGap - 0.5) * 25.4 / PagePixelsPerInch -
                            (1.15 * header.Size * 25.4 / 72 + 0.5) - x0_;
        if (L_ * s_ > side) s_ = std::max(side / L_, s_ / 2);
      }
    }
  }

  TRectangle_Cad outline;
  MmToScreenPixels(outline.Corner1.X = x0_, outline.Corner1.Y = y0_);
  double ox = x0_ + L_ * s_, oy = y0_ + W_ * s_;
  MmToScreenPixels(ox, oy);
  outline.Corner2 = {ox, oy};
  outline.Pen = TPagePen{};
  outline.Brush = TPageBrush{PageBlack, TPageBrushStyle::Solid};
  outline.Highlight = true;
  page_.AddRectangle(outline);
  AddCutBox(outline.Corner1, outline.Corner2);
  sheetInk_ = {std::min(outline.Corner1.X, outline.Corner2.X), std::min(outline.Corner1.Y, outline.Corner2.Y),
               std::max(outline.Corner1.X, outline.Corner2.X), std::max(outline.Corner1.Y, outline.Corner2.Y)};

  TPageFont side = header;
  side.Color = c_.Page.ScreenColours ? PageRed : PageBlack;
  AddText(FloatToText(L_), side, x0_ + L_ * s_ / 2 - 5, y0_ + W_ * s_ + 7, 0, 0, TRole::Side);
  AddText(FloatToText(W_), side, x0_ + L_ * s_, y0_ + W_ * s_ / 2 - 5, kVertical, 0, TRole::Side);

  DrawSheetPieces();
  DrawTrimMarks();
  DrawStripLines();
  return PlaceTexts();
}

bool TSheetPainter::PlaceTexts() {
  // A text without a block of its own stays on the page within the layout's
  // own part of it: from its header down to 5 mm under the sheet (where the
  // header of the layout below may start) and from 6 mm left of the sheet
  // to 10 mm right of it.
  double left = std::max(kPrintableEdgeMm, x0_ - 6), bottom = std::max(0.0, y0_ - 5);
  double right = std::min(c_.Page.PageWidth - kPrintableEdgeMm, x0_ + L_ * s_ + 10);
  double top = std::min(c_.Page.PageHeight, y0_ + SheetHeaderRise(o_.LayoutsPerPage) + 1);
  MmToScreenPixels(left, bottom);
  MmToScreenPixels(right, top);
  return texts_.Place(sheetInk_, {left, bottom, right, top});
}


void TSheetPainter::DrawPieceList(double x, double y) {
  FreePeiceNodes(g_.PeiceList);
  TpeiceNode* list = Bigpeice_MergedPieceList(c_.Run, g_);
  SortPeicesByNumber(list);
  const int per = o_.LayoutsPerPage;
  auto px = [](double mm) {
    double unused = 0;
    MmToScreenPixels(mm, unused);
    return mm;
  };
  auto mm = [](double pixels) { return pixels * 25.4 / PagePixelsPerInch; };
  auto lineOf = [](double size) { return std::min(5.0, 1.15 * size * 25.4 / 72 + 0.3); };
  const double partSize = per == 6 ? 14 : per == 12 ? 10 : 12;
  // Lines 5 mm apart at the list's own size, closer when it is drawn smaller.
  auto stepOf = [&](double size) { return size == partSize ? 5 : lineOf(size); };
  std::vector<std::string> entries;
  for (const TpeiceNode* p = list; p; p = p->Next)
    entries.push_back(PieceListEntry(*p, per == 4 && o_.PrintCode, o_.PrintGrinding));
  if (per == 1 || per == 2) {
    // Beside the layout, one entry a line, down to the header of the layout
    // below (or the page number); a long list is drawn smaller, never
    // smaller than reads at the cutting table, and no entry passes the
    // printable edge of the page.
    const double left = x + 150, right = c_.Page.PageWidth - 5;
    double floor = kPageNumberClearMm;
    for (int k = 1; const auto slot = LayoutSlot(per, k); ++k)
      if (slot->Y < y0_ - 1) floor = std::max(floor, slot->Y + SheetHeaderRise(per) + 1);
    const double base = c_.Page.ScreenSizeClass > 0 ? 14 : 12;
    double size = base;
    // The first `count` entries, with a closing "...(+n)" when entries are
    // left out: the size list lists them all.
    auto shown = [&](std::size_t count) {
      std::vector<std::string> lines(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(count));
      if (count < entries.size()) lines.push_back("...(+" + std::to_string(entries.size() - count) + ")");
      return lines;
    };
    auto fits = [&](double points, std::size_t count) {
      const std::vector<std::string> lines = shown(count);
      double widest = 0;
      for (const std::string& e : lines) widest = std::max(widest, mm(TextAdvanceEstimate(e, points)));
      const double foot = y - static_cast<double>(lines.size() - 1) * lineOf(points) - 1.15 * points * 25.4 / 72;
      return left + widest <= right && foot >= floor;
    };
    while (size > kSmallestListPoints && !fits(size, entries.size())) size -= 0.5;
    std::size_t count = entries.size();
    while (count > 0 && !fits(size, count)) --count;
    const TPageFont f = Font(size);
    const double step = size == base ? 5 : lineOf(size);
    for (const std::string& e : shown(count)) {
      AddText(e, f, left, y);
      y -= step;
    }
    return;
  }
  // The layout's column of the page; the rightmost ends at the printable edge.
  const double width = std::min(per == 12 ? 68.0 : 101.0, c_.Page.PageWidth - 5 - x);
  // Two entries to a line while the first leaves room for the second in its
  // layout's column of the page (a long entry takes the line for itself), or
  // three where they fit.
  // The first line keeps clear of the header above it.
  const double headerLine = (twelve_ ? 11 : 15) * 25.4 / 72 + 0.5;
  // Lays the first `count` entries out at `size` in `columns` columns, lines
  // `lineStep` apart, with a closing "..." when entries are left out; adds
  // their texts when `add` is set; returns the foot of its last line's ink.
  auto layOut = [&](double size, double lineStep, int columns, std::size_t count, bool add) {
    const TPageFont f = Font(size);
    const double step = columns == 2 ? (per == 12 ? 25 : 40) : width / columns;
    TTextFlow flow(px(x + width));
    double at = y - std::max(headerLine, lineStep) + lineStep;
    int col = 0;
    std::vector<std::string> shown(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(count));
    if (count < entries.size()) shown.push_back("...(+" + std::to_string(entries.size() - count) + ")");
    for (const std::string& entry : shown) {
      const double w = TextAdvanceEstimate(entry, size);
      if (col > 0 && !flow.Fits(px(x + col * step), w)) col = 0;
      if (col == 0) {
        at -= lineStep;
        flow.NewLine();
      }
      const double asked = px(x + col * step);
      const double placed = flow.Place(asked, w);
      if (add) AddText(entry, f, placed == asked ? x + col * step : mm(placed), at);
      col = (col + 1) % columns;
    }
    return at - 1.15 * size * 25.4 / 72;
  };
  // Entries that fit three to a line: all at the size.
  auto fitsThree = [&](double size) {
    for (const std::string& e : entries)
      if (mm(TextAdvanceEstimate(e, size)) + 1 > width / 3) return false;
    return true;
  };
  // The list ends above the side length of the layout drawn at the page's
  // scale or up to a tenth smaller, so that the layouts of a page are drawn
  // alike: a list that would pass there goes three to a line, then is drawn
  // smaller, its lines closer (at the largest size that fits either way). Only a list too long for that at the smallest size
  // ends above the layout drawn smaller still (by what it needs, down to
  // half its size); at 12 a page a sheet
  // of more than kCrowdedKinds piece kinds keeps its full size, as its block
  // numbers would run into each other at half of it. A list longer than its
  // slot holds at the smallest size ends in "...(+n)", the count of the
  // entries left out: the size list lists them all.
  constexpr std::size_t kCrowdedKinds = 12;
  const bool fullSize = twelve_ && entries.size() > kCrowdedKinds;
  const double above = y0_ + W_ * s_ * 0.9 + 7 + 0.5;
  for (double size = partSize; size >= kSmallestListPoints - 1e-9; size -= 1)
    for (int columns : {2, 3}) {
      if (columns == 3 && !fitsThree(size)) continue;
      if (layOut(size, stepOf(size), columns, entries.size(), false) >= above) {
        layOut(size, stepOf(size), columns, entries.size(), true);
        return;
      }
    }
  // Too long for that: at its smallest, the drawing under it as large as
  // it leaves room for.
  const double lowest = y0_ + W_ * s_ / (fullSize ? 1 : 2) + 7 + 0.5;
  const int columns = fitsThree(kSmallestListPoints) ? 3 : 2;
  std::size_t count = entries.size();
  while (count > 0 && layOut(kSmallestListPoints, lineOf(kSmallestListPoints), columns, count, false) < lowest)
    --count;
  layOut(kSmallestListPoints, lineOf(kSmallestListPoints), columns, count, true);
}

void TSheetPainter::DrawSheetPieces() {
  const int last = LastUsedStrip(g_);
  for (std::size_t i = 0; StripInUse(g_, i); ++i) {
    TBP_Line& strip = g_.BestStrips[i];
    std::size_t n = 0;
    while (n < strip.Rects.size() && strip.Rects[n].Used) ++n;
    for (std::size_t k = 0; k < n; ++k) {
      TFill_Rectangle& r = strip.Rects[k];
      DrawPlacedPiece(r);
      DrawStripCuts(strip, r, static_cast<int>(i) == last);
      DrawOffcutSizes(strip, r, k + 1 == n, k == 0 && static_cast<int>(i) == last);
    }
  }
}

// "l", "lxa", "lxa(a*l)": one side of a block's size text.
std::string SideText(double shown, int count, double cut, bool totals) {
  std::string t = FloatToText(shown);
  if (count > 1) {
    t += "x" + std::to_string(count);
    if (totals) t += "(" + FloatToText(RoundTo(count * cut, 1)) + ")";
  }
  return t;
}

void TSheetPainter::DrawPlacedPiece(TFill_Rectangle& r) {
  TPeice& p = r.Peice;
  const TBox b = PageBox(p.PlaceX1, p.PlaceY1, p.PlaceX2, p.PlaceY2);
  TRectangle_Cad block;
  double ax = b.x1, ay = b.y1, bx = b.x2, by = b.y2;
  MmToScreenPixels(ax, ay);
  MmToScreenPixels(bx, by);
  block.Corner1 = {ax, ay};
  block.Corner2 = {bx, by};
  block.Pen = TPagePen{};
  block.Brush = TPageBrush{};
  page_.AddRectangle(block);
  AddCutBox(block.Corner1, block.Corner2);

  const TPageFont f = Font(twelve_ ? 8 : 10);
  int across = 0, along = 0;
  PlacedGrid(p, across, along);
  if (o_.ShowSizes) {
    const double l = o_.OrderSizesShown ? p.PlaceNetLength : p.PlaceLength;
    const double w = o_.OrderSizesShown ? p.PlaceNetWidth : p.PlaceWidth;
    AddText(SideText(l, across, p.PlaceLength, o_.ShowSizeTotals), f, b.x1 + (twelve_ ? 3 : 5),
            b.y1 + (twelve_ ? 3 : 4), 0, 0, TRole::Size, &b);
    // The width runs up along the block's left edge, 3 mm out of it.
    const TBox leftEdge = {b.x1 - 3.5, b.y1, b.x2, b.y2};
    AddText(SideText(w, along, p.PlaceWidth, o_.ShowSizeTotals), f, b.x1 - 3,
            b.y1 + (twelve_ ? 3 : 4), kVertical, 100, TRole::Size, &leftEdge);
  }
  // The block's customer and order number stand at its top left; the piece
  // numbers keep below them where they would reach them.
  numberCeiling_ = 1e9;
  numberReach_ = -1e9;
  if (!p.Customers && (o_.ShowCustomer || o_.PrintOrderNo)) {
    numberCeiling_ = b.y2 - (o_.PrintOrderNo ? 10 : 5) - (f.Size * 25.4 / 72 + 0.3);
    numberReach_ = b.x1 + 5 + std::max(o_.ShowCustomer ? MmOf(p.Custmer, f) : 0.0,
                                       o_.PrintOrderNo ? MmOf(p.OrderCode, f) : 0.0);
  }
  if (across > 1 || along > 1) {
    DrawPieceBlock(r);
  } else {
    if (o_.ShowNumbers) {
      std::string t = std::to_string(p.No);
      double x = b.x1 + (b.x2 - b.x1) / 2 - 2;
      if (o_.ShowRack && !p.Hob.empty()) {
        t += "(" + p.Hob + ")";
        x -= 2;
      }
      double y = b.y1 + (b.y2 - b.y1) / 2 + 2;
      if (x < numberReach_ + 0.3) y = std::min(y, numberCeiling_);
      AddText(t, f, x, y, 0, 0, TRole::Number, &b);
    }
    DrawShape(p, p.PlaceX1, p.PlaceY1, p.PlaceX2, p.PlaceY2);
  }
  if (!p.Customers) {
    if (o_.ShowCustomer) AddText(p.Custmer, f, b.x1 + 5, b.y2 - 5, 0, 0, TRole::Customer, &b);
    if (o_.PrintOrderNo) AddText(p.OrderCode, f, b.x1 + 5, b.y2 - 10, 0, 0, TRole::Customer, &b);
  }
}

void TSheetPainter::DrawShape(const TPeice& p, double cx1, double cy1, double cx2, double cy2) {
  if (p.ShapeID <= 0) return;
  TBrimlight_Shape* shape = FindBrimlightShape(c_.Shapes, p.ShapeID);
  if (!shape) return;
  // The drawing lays the outline on this cell for as long as it draws it: the
  // placement it sets is the page's, not the order's, and a result saved later
  // must not depend on which page was drawn last.
  const TShapePlacementKeeper keep(*shape);
  shape->Turned = OrientationDiffers(p.PlaceLength, p.PlaceWidth, shape->MaterialLength,
                                     shape->MaterialWidth);
  // The cell's lower left corner on the sheet as drawn.
  shape->PosX = std::min(Mx(cx1), Mx(cx2));
  shape->PosY = std::min(My(cy1), My(cy2));
  shape->DrawOffsetX = x0_;
  shape->DrawOffsetY = y0_;
  shape->Scale = s_;
  const std::size_t lines = page_.Lines.size(), circles = page_.Circles.size(), arcs = page_.Arcs.size(),
                    ellipses = page_.Ellipses.size(), curves = page_.Curves.size();
  BrimlightShape_DrawOnPage(*shape, page_, c_.Machine, TShapeDrawStyle{c_.Page.ScreenColours});
  AddShapeCuts(lines, circles, arcs, ellipses, curves);
}

void TSheetPainter::AddShapeCuts(std::size_t lines, std::size_t circles, std::size_t arcs,
                                 std::size_t ellipses, std::size_t curves) {
  // A curve as chords of at most about 5 degrees, or of every `every`th
  // point of a finely drawn one: within a hair of the curve at a layout's
  // scale, and few enough to test every text against.
  auto chords = [this](const std::vector<TPoint_Cad>& pts) {
    for (std::size_t i = 0; i + 1 < pts.size(); ++i)
      texts_.AddLine({pts[i].X, pts[i].Y, pts[i + 1].X, pts[i + 1].Y});
  };
  auto thinned = [&](const std::vector<TLine_Data_Cad>& segments) {
    if (segments.empty()) return;
    const std::size_t every = std::max<std::size_t>(1, segments.size() / 72);
    std::vector<TPoint_Cad> pts{segments.front().StartPoint};
    for (std::size_t i = every - 1; i < segments.size(); i += every) pts.push_back(segments[i].EndPoint);
    pts.push_back(segments.back().EndPoint);
    chords(pts);
  };
  auto around = [&](TPoint_Cad c, double rx, double ry, double from, double sweep) {
    const int n = std::max(4, static_cast<int>(std::ceil(std::abs(sweep) / (std::numbers::pi / 36))));
    std::vector<TPoint_Cad> pts;
    for (int k = 0; k <= n; ++k) {
      const double a = from + sweep * k / n;
      pts.push_back({c.X + rx * std::cos(a), c.Y + ry * std::sin(a)});
    }
    chords(pts);
  };
  for (std::size_t i = lines; i < page_.Lines.size(); ++i) {
    const TLine_Cad& l = page_.Lines[i];
    texts_.AddLine({l.StartPoint.X, l.StartPoint.Y, l.EndPoint.X, l.EndPoint.Y});
  }
  for (std::size_t i = circles; i < page_.Circles.size(); ++i) {
    const TCircleCad& c = page_.Circles[i];
    around({(c.Corner1.X + c.Corner2.X) / 2, (c.Corner1.Y + c.Corner2.Y) / 2},
           std::abs(c.Corner2.X - c.Corner1.X) / 2, std::abs(c.Corner2.Y - c.Corner1.Y) / 2, 0,
           2 * std::numbers::pi);
  }
  for (std::size_t i = arcs; i < page_.Arcs.size(); ++i) {
    // Through its three points: from the start by the middle to the end.
    const TArc_Cad& a = page_.Arcs[i];
    const double ax = a.StartPoint.X, ay = a.StartPoint.Y, bx = a.MidPoint.X, by = a.MidPoint.Y;
    const double cx = a.EndPoint.X, cy = a.EndPoint.Y;
    const double d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
    if (std::abs(d) < 1e-9) {
      chords({a.StartPoint, a.MidPoint, a.EndPoint});
      continue;
    }
    const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    const TPoint_Cad m{(a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by)) / d,
                       (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / d};
    const double r = std::hypot(ax - m.X, ay - m.Y);
    const double t0 = std::atan2(ay - m.Y, ax - m.X);
    auto ccw = [&](double t) {  // angle from the start, counter-clockwise, 0 .. 2 pi
      double v = t - t0;
      while (v < 0) v += 2 * std::numbers::pi;
      while (v >= 2 * std::numbers::pi) v -= 2 * std::numbers::pi;
      return v;
    };
    const double toMid = ccw(std::atan2(by - m.Y, bx - m.X)), toEnd = ccw(std::atan2(cy - m.Y, cx - m.X));
    around(m, r, r, t0, toMid <= toEnd ? toEnd : toEnd - 2 * std::numbers::pi);
  }
  for (std::size_t i = ellipses; i < page_.Ellipses.size(); ++i) {
    const TEllipseCad& e = page_.Ellipses[i];
    if (e.Full && e.Unrotated)
      around({(e.Corner1.X + e.Corner2.X) / 2, (e.Corner1.Y + e.Corner2.Y) / 2},
             std::abs(e.Corner2.X - e.Corner1.X) / 2, std::abs(e.Corner2.Y - e.Corner1.Y) / 2, 0,
             2 * std::numbers::pi);
    else
      thinned(e.Segments);
  }
  for (std::size_t i = curves; i < page_.Curves.size(); ++i) thinned(page_.Curves[i].Segments);
}

void TSheetPainter::DrawPieceBlock(TFill_Rectangle& r) {
  TPeice& p = r.Peice;
  int a = 0, b = 0;
  PlacedGrid(p, a, b);
  const double l = p.PlaceLength, w = p.PlaceWidth;
  const double bx1 = p.PlaceX1, by1 = p.PlaceY1, bx2 = p.PlaceX2, by2 = p.PlaceY2;
  SortCustomerNodes(p.Customers);
  ResetCustomerTotals(p.Customers);
  for (int t = 1; t <= b - 1; ++t) SheetLine(bx1, by1 + t * w, bx2, by1 + t * w, TPagePen{});
  for (int t = 1; t <= a - 1; ++t) SheetLine(bx1 + t * l, by1, bx1 + t * l, by2, TPagePen{});

  const TPageFont f = Font(twelve_ ? 8 : 11);
  struct TCellNumber {
    std::string Text;
    double X, Y;
    TBox Cell;
    int Side;
    int Row, Col;
  };
  std::vector<TCellNumber> numbers;
  TCustmer_No_Node* entry = p.Customers;
  for (int row = 1; row <= b; ++row) {
    for (int col = 1; col <= a; ++col) {
      const double cx1 = bx1 + (col - 1) * l, cy1 = by1 + (row - 1) * w;
      const double cx2 = cx1 + l, cy2 = cy1 + w;
      const TBox cell = PageBox(cx1, cy1, cx2, cy2);
      double nx = (cell.x1 + cell.x2) / 2;
      double ny = (cell.y1 + cell.y2) / 2 + 2;
      if (!o_.ShowSizeTotals)
        nx -= 2;
      else if (!twelve_)
        ny += 2;
      if (!o_.ShowNumbers) continue;
      if (p.Customers) {
        while (entry && entry->PerSheet <= 0) entry = entry->Next;
        if (!entry) continue;
        std::string t = std::to_string(entry->No);
        double x = nx;
        if (o_.ShowRack && !entry->Hob.empty()) {
          t += "(" + entry->Hob + ")";
          x -= 3;
        }
        // The customer and the order number stand at the cell's top left, one
        // line each; the number keeps below them where it would reach them.
        const double line = f.Size * 25.4 / 72 + 0.3;
        const double customerY = cell.y2 - 2;
        const double orderY = std::min(cell.y2 - 4, customerY - (o_.ShowCustomer ? line : 0));
        double reach = cell.x1 + 5;
        if (o_.ShowCustomer) reach = std::max(reach, cell.x1 + 5 + MmOf(entry->Custmer, f));
        if (o_.PrintOrderNo) reach = std::max(reach, cell.x1 + 5 + MmOf(entry->OrderCode, f));
        if ((o_.ShowCustomer || o_.PrintOrderNo) && x < reach + 0.3) {
          const double top = o_.PrintOrderNo ? orderY : customerY;
          ny = std::min(ny, top - line);
        }
        numbers.push_back({t, x, ny, cell, (row + col) % 2 ? -1 : 1, row, col});
        if (o_.ShowCustomer)
          AddText(entry->Custmer, f, cell.x1 + 5, customerY, 0, 0, TRole::Customer, &cell);
        if (o_.PrintOrderNo)
          AddText(entry->OrderCode, f, cell.x1 + 5, orderY, 0, 0, TRole::Customer, &cell);
        --entry->PerSheet;
      } else {
        std::string t = std::to_string(p.No);
        double x = nx;
        if (o_.ShowRack && !p.Hob.empty()) {
          t += "(" + p.Hob + ")";
          x -= 3;
        }
        if (x < numberReach_ + 0.3) ny = std::min(ny, numberCeiling_);
        numbers.push_back({t, x, ny, cell, (row + col) % 2 ? -1 : 1, row, col});
      }
    }
  }
  // Cells too small to hold their number even at the smallest size: each
  // run of touching cells of one number (the whole block where all its
  // pieces are of one order line; a run of each line's cells where several
  // lines share the block) carries it once, in the cell nearest the run's
  // middle. Over every cell the numbers would run into each other and read
  // as one long number; once, with the run's count in its text, it names
  // every piece of the run.
  auto shared = [&](const TCellNumber& n) {
    return numbers.size() > 1 && !NumberFitsCell(n.Text, n.Cell) && !NumbersStaggerInCells(n.Text, n.Cell);
  };
  std::vector<std::size_t> run(numbers.size());
  for (std::size_t i = 0; i < numbers.size(); ++i) run[i] = i;
  auto root = [&](std::size_t i) {
    while (run[i] != i) i = run[i] = run[run[i]];
    return i;
  };
  for (std::size_t i = 0; i < numbers.size(); ++i)
    for (std::size_t j = i + 1; j < numbers.size(); ++j) {
      const TCellNumber &m = numbers[i], &n = numbers[j];
      const bool beside = (m.Row == n.Row && std::abs(m.Col - n.Col) == 1) ||
                          (m.Col == n.Col && std::abs(m.Row - n.Row) == 1);
      if (beside && m.Text == n.Text && shared(m)) run[root(j)] = root(i);
    }
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (root(i) != i) continue;
    std::vector<const TCellNumber*> cells;
    for (std::size_t j = 0; j < numbers.size(); ++j)
      if (root(j) == i) cells.push_back(&numbers[j]);
    if (cells.size() == 1) {
      const TCellNumber& n = *cells.front();
      AddText(n.Text, f, n.X, n.Y, 0, 0, TRole::Number, &n.Cell);
      texts_.Texts().back().Side = n.Side;
      continue;
    }
    double x1 = 1e18, y1 = 1e18, x2 = -1e18, y2 = -1e18;
    for (const TCellNumber* n : cells) {
      x1 = std::min(x1, n->Cell.x1);
      y1 = std::min(y1, n->Cell.y1);
      x2 = std::max(x2, n->Cell.x2);
      y2 = std::max(y2, n->Cell.y2);
    }
    const double mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
    auto far = [&](const TCellNumber* n) {
      return std::hypot((n->Cell.x1 + n->Cell.x2) / 2 - mx, (n->Cell.y1 + n->Cell.y2) / 2 - my);
    };
    std::stable_sort(cells.begin(), cells.end(),
                     [&](const TCellNumber* m, const TCellNumber* n) { return far(m) < far(n) - 1e-9; });
    const TCellNumber& middle = *cells.front();
    AddText(middle.Text, f, (middle.Cell.x1 + middle.Cell.x2) / 2, (middle.Cell.y1 + middle.Cell.y2) / 2, 0, 0,
            TRole::Number, &middle.Cell);
    for (std::size_t k = 1; k < cells.size(); ++k)
      texts_.Texts().back().OtherCells.push_back(TextBoxWithin(&cells[k]->Cell));
    texts_.Texts().back().Run = std::any_of(numbers.begin(), numbers.end(),
                                            [&](const TCellNumber& n) { return n.Text != middle.Text; });
  }
  if (p.ShapeID > 0)
    for (int row = 1; row <= b; ++row)
      for (int col = 1; col <= a; ++col) {
        const double cx1 = bx1 + (col - 1) * l, cy1 = by1 + (row - 1) * w;
        DrawShape(p, cx1, cy1, cx1 + l, cy1 + w);
      }
  ScaleCustomerCounts(p.Customers, g_.IdenticalSheets);
}

void TSheetPainter::DrawStripCuts(const TBP_Line& strip, const TFill_Rectangle& r, bool lastStrip) {
  const TPeice& p = r.Peice;
  const double H = strip.Depth;
  // A layout-frame line: x and y exchanged on a transposed group.
  auto cut = [&](double x1, double y1, double x2, double y2) {
    if (g_.BestTurned) {
      std::swap(x1, y1);
      std::swap(x2, y2);
    }
    if (PointDistance(x1, y1, x2, y2) > 0) SheetLine(x1, y1, x2, y2, TPagePen{});
  };
  cut(p.X2, p.Y2, p.X2, p.Y1 + H);
  if (!g_.TopOffcut && lastStrip)
    for (int k = 1; k <= p.Across - 1; ++k)
      cut(p.X1 + k * p.LayoutLength, p.Y2, p.X1 + k * p.LayoutLength, p.Y1 + H);
}

void TSheetPainter::OffcutLabel(int region, double lx1, double ly1, double width, double height) {
  if (!(width > 0 && height > 0)) return;
  if (!FitsEitherWay(o_.DisplayRemainMinLength, o_.DisplayRemainMinWidth, width, height)) return;
  double h = RoundTo(width, 2), v = RoundTo(height, 2);
  const TBox sheet = LayoutToSheet(lx1, ly1, lx1 + width, ly1 + height);
  if (g_.BestTurned) std::swap(h, v);
  const TBox b = PageBox(sheet.x1, sheet.y1, sheet.x2, sheet.y2);
  double hx = 5, hy = 4, vx = -2, vy = 4;
  if (twelve_) {
    switch (region) {
      case 1: hx = 3; hy = 2; vx = -2; vy = 4; break;
      case 2: hx = g_.BestTurned ? 2 : 3; hy = 3; vx = -3; vy = 2; break;
      default: hx = 2; hy = 3; vx = -3; vy = 3; break;
    }
  }
  const TPageFont f = Font(twelve_ ? 8 : 12);
  // Within the offcut they measure: elsewhere they would size another part.
  AddText(FloatToText(h), f, b.x1 + hx, b.y1 + hy, 0, 0, TRole::Offcut, &b);
  AddText(FloatToText(v), f, b.x1 + vx, b.y1 + vy, kVertical, 0, TRole::Offcut, &b);
}

void TSheetPainter::DrawOffcutSizes(const TBP_Line& strip, const TFill_Rectangle& r,
                                    bool lastInStrip, bool firstOfLastStrip) {
  if (!o_.ShowOffcutSizes) return;
  const TPeice& p = r.Peice;
  const double H = strip.Depth;
  OffcutLabel(1, p.X1, p.Y2, p.X2 - p.X1, p.Y1 + H - p.Y2);
  if (lastInStrip) OffcutLabel(2, p.X2, p.Y1, g_.ResultLength - p.X2, p.Y2 - p.Y1);
  if (firstOfLastStrip) OffcutLabel(3, p.X1, p.Y2, g_.ResultUsableLength, g_.ResultWidth - p.Y2);
}

void TSheetPainter::DrawTrimMarks() {
  const TPagePen pen{PageRed, 2, TPagePenStyle::Solid};
  const TPageFont f = Font(8);
  const double tx = g_.Tx1, ty = g_.Ty1;
  if (tx > 0) {
    SheetLine(tx, 0, tx, W_, pen);
    // Within the printable area where the trim lies near the sheet's left edge.
    AddText(">" + FloatToText(tx) + "<", f, std::max(Px(tx) - 5, x0_ - 3), y0_ + W_ * s_ + 5, 0, 0,
            TRole::Side);
  }
  if (ty > 0) {
    SheetLine(0, ty, L_, ty, pen);
    AddText(">" + FloatToText(ty) + "<", f, x0_ + L_ * s_, Py(ty) - 5, kVertical, 0, TRole::Side);
  }
}

void TSheetPainter::DrawStripLines() {
  const TPagePen pen{PageRed, 2, TPagePenStyle::Solid};
  const int last = LastUsedStrip(g_);
  for (int i = 0; i <= last; ++i) {
    const TPeice& p = g_.BestStrips[static_cast<std::size_t>(i)].Rects[0].Peice;
    double x1, y1, x2, y2;
    if (!g_.BestTurned) {
      x1 = p.PlaceX1; y1 = p.PlaceY2; x2 = g_.SheetLength; y2 = p.PlaceY2;
    } else {
      x1 = p.PlaceX2; y1 = p.PlaceY1; x2 = p.PlaceX2; y2 = g_.SheetWidth;
    }
    if (SegmentOnSheetBorder(g_, x1, y1, x2, y2)) continue;
    if (i < last || g_.TopOffcut) SheetLine(x1, y1, x2, y2, pen);
  }
}

}  // namespace

double SheetHeaderRise(int layoutsPerPage) {
  switch (layoutsPerPage) {
    case 4: return 99;
    // The top row's header stays within the printable area of the page.
    case 6: return 76;
    case 12: return 60;
    default: return 120;
  }
}

std::string SheetHeaderText(const TBigpeice& g, int patternCount, const std::string& caption719,
                            const std::string& caption672) {
  std::string t = caption719 + "(" + std::to_string(g.SheetNo) + "/" + std::to_string(patternCount) +
                  ")[" + std::to_string(g.FirstNo);
  if (g.LastNo > g.FirstNo) t += "-" + std::to_string(g.LastNo);
  t += "]" + FloatToText(g.SheetLength) + "x" + FloatToText(g.SheetWidth) + "=" +
       std::to_string(g.IdenticalSheets) + caption672 + " " +
       FloatToText(RoundTo(g.NetUtilisation * 100, 2)) + "%";
  return t;
}

std::string PieceListEntry(const TPeice& p, bool withCode, bool printGrinding) {
  std::string t = std::to_string(p.No) + ")";
  if (withCode && !p.Code.empty()) t += "[" + p.Code + "]";
  // With grinding shown, the finished size and its allowance add up to the cut size.
  auto side = [printGrinding](double cut, double finished, double grinding) {
    if (printGrinding && grinding > 0)
      return "{" + FloatToText(RoundTo(finished, 1)) + "+" + FloatToText(RoundTo(grinding, 1)) + "}";
    return FloatToText(RoundTo(cut, 1));
  };
  t += side(p.LayoutLength, p.Length, p.GridL) + "x" + side(p.LayoutWidth, p.Width, p.GridW) + "=" +
       std::to_string(p.Quantity);
  return t;
}

bool DrawSheetLayout(TBigpeice& group, TPage_Graph& page, double x0, double y0,
                     const TSheetDrawOptions& options, TSheetDrawContext& context) {
  return TSheetPainter(group, page, x0, y0, options, context).Draw();
}

}  // namespace vetrix
