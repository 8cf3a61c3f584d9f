#include "results/Sheet_Drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <optional>
#include <vector>

#include "platform/NumberText.h"
#include "results/PageSet.h"
#include "shapes/Geometry.h"
#include "shapes/Shape_OnPage.h"
#include "shapes/TextFlow.h"

namespace vetrix {

namespace {

constexpr double kVertical = 4.7;  // angle of a text set along a vertical edge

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

// A text already placed on the layout: its ink, and whether it is a piece number.
struct TPlaced {
  TInkBox Ink;
  bool Number = false;
  bool Turned = false;  // set along a vertical edge
};

// Room a piece number keeps from any other text of its line, in ems of the
// larger of the two: a reader (and a PDF reader, which starts a new word a
// tenth of an em after a glyph) sees two numbers, or a number and a size,
// as one where less than a space stands between them.
constexpr double kNumberGapEms = 0.5;

// Em of a placed ink's text: its band is 1.1 em across.
double InkEm(const TInkBox& ink, bool turned) {
  return (turned ? ink.Right - ink.Left : ink.Top - ink.Bottom) / 1.1;
}

// The side gap a text of `points` (a piece number or not) keeps from `other`.
double GapTo(const TPlaced& other, double points, bool number) {
  if (!number && !other.Number) return kTextGap;
  const double em = std::max(PointsToPagePixels(points), InkEm(other.Ink, other.Turned));
  return std::max(kTextGap, kNumberGapEms * em);
}

// True when `ink` shares a line with `other` and stands less than `gap` beside
// it. Two texts set along vertical edges are read along a line up the page:
// one above the other, they run together as two upright ones side by side do.
bool MeetsWithGap(const TInkBox& ink, const TInkBox& other, double gap, bool bothTurned = false) {
  const double sideways = std::min(ink.Right, other.Right) - std::max(ink.Left, other.Left);
  const double upward = std::min(ink.Top, other.Top) - std::max(ink.Bottom, other.Bottom);
  const double across = bothTurned ? upward : sideways, down = bothTurned ? sideways : upward;
  return down > 0 && across > -gap;
}

// What a text of the drawing is, in the order its place is settled: a text
// keeps its position unless a text settled before it stands there.
enum class TRole {
  Fixed,     // header and piece list: where the layout puts them
  Side,      // side lengths and trim marks: moved clear, never left out
  Number,    // piece numbers, the link to the piece list: every placed piece
             // carries one, within its piece, smaller or turned where it is
             // small, across its lines where even that has no room; where
             // there it would read as one with a neighbour's, in free room
             // on the sheet or beside it with a dotted leader to its piece
  Size,      // block sizes: within their block, left out where it has no room
  Offcut,    // offcut sizes: near their offcut, left out where there is no room
  Customer,  // customers and order numbers: within their block, smaller or
             // cut short, else left out
};

// A line the layout draws (sheet outline, piece edges, cuts, strips, trims),
// page drawing units.
struct TCutLine {
  double x1, y1, x2, y2;
};

// How far a text keeps off a line, drawing units: the printed glyphs stand
// up to about this much beside the ink the layout reckons with, a turned
// text across its lines up to twice as much.
constexpr double kLineClearance = 0.5;

// True when the line runs through the ink or passes it closer than the
// clearance: the text would be read as standing on both sides of a cut.
bool CutThroughInk(const TCutLine& c, const TInkBox& ink, bool turned = false) {
  const double across = turned ? 2 * kLineClearance : kLineClearance;
  const double left = ink.Left - across, right = ink.Right + across;
  const double bottom = ink.Bottom - kLineClearance, top = ink.Top + kLineClearance;
  if (left >= right || bottom >= top) return false;
  double t0 = 0, t1 = 1;
  const double dx = c.x2 - c.x1, dy = c.y2 - c.y1;
  const double p[] = {-dx, dx, -dy, dy};
  const double q[] = {c.x1 - left, right - c.x1, c.y1 - bottom, top - c.y1};
  for (int i = 0; i < 4; ++i) {
    if (std::abs(p[i]) < 1e-12) {
      if (q[i] <= 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 >= t1) return false;
  }
  return true;
}

// The text without its last character, "…" in its place.
std::string CutShort(const std::string& text) {
  static const std::string kEllipsis = "…";
  std::string body = text;
  if (body.size() >= kEllipsis.size() && body.compare(body.size() - kEllipsis.size(), kEllipsis.size(), kEllipsis) == 0)
    body.resize(body.size() - kEllipsis.size());
  if (body.empty()) return {};
  std::size_t end = body.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(body[end]) & 0xC0) == 0x80) --end;
  body.resize(end);
  while (!body.empty() && body.back() == ' ') body.pop_back();
  return body.empty() ? std::string() : body + kEllipsis;
}

// The smallest size a text of a drawn layout is shrunk to.
constexpr double kSmallestLayoutPoints = 6;
// The smallest size of a piece number: every placed piece carries its
// number, as small as still reads where its piece is small.
constexpr double kSmallestNumberPoints = 5;
// The smallest size of a piece list, which is read at the cutting table.
constexpr double kSmallestListPoints = 7;
// Texts of a cut drawing end this far above the foot, clear of the page number, mm.
constexpr double kPageNumberClearMm = 14;
// Texts of a layout stay this far within the paper's sides, mm.
constexpr double kPrintableEdgeMm = 5;
// How far a text without a block of its own may move to stand clear, mm.
constexpr double kFarthestSlideMm = 20;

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
    TLaidText t{page_.Texts.size() - 1, role, false, {}};
    t.Box = TextBoxWithin(within);
    t.Within = within != nullptr;
    t.Tight = role == TRole::Number && within && !NumberFitsCell(text, *within);
    laid_.push_back(t);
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
  // A cell (page mm) and a number at the smallest size, drawing units.
  struct TCellFit {
    double Width, Height, Length, Band;
  };
  static TCellFit CellFit(const std::string& text, const TBox& cell) {
    double w = cell.x2 - cell.x1, h = cell.y2 - cell.y1, unused = 0;
    MmToScreenPixels(w, unused);
    MmToScreenPixels(h, unused);
    const TInkBox ink = PageTextInk(text, kSmallestNumberPoints, 0, 0, false);
    return {w, h, ink.Right - ink.Left, ink.Top - ink.Bottom};
  }
  // True when `text` at the smallest number size fits a cell of `cell`
  // (page mm) clear of its edges, upright or turned.
  bool NumberFitsCell(const std::string& text, const TBox& cell) const {
    const auto [w, h, length, band] = CellFit(text, cell);
    const double clear = 2 * (kLineClearance + 0.25), clearTurned = 2 * (2 * kLineClearance + 0.25);
    return (length + clear <= w && band + clear <= h) || (band + clearTurned <= w && length + clear <= h);
  }
  // True when numbers `text` at the smallest size, one to a cell of
  // `cell`'s size, keep their gaps where neighbours' stand alternately
  // towards the one end of their cells and the other: two lines fit along
  // the cell, and every other cell's numbers keep their gap across it.
  bool NumbersStaggerInCells(const std::string& text, const TBox& cell) const {
    const auto [w, h, length, band] = CellFit(text, cell);
    const double gap = kNumberGapEms * PointsToPagePixels(kSmallestNumberPoints);
    const bool tall = h > w;
    const double along = tall ? h : w, across = tall ? w : h;
    const double size = tall ? band : length, wide = tall ? length : band;
    return along - 4 >= 2 * size + (tall ? 0 : gap) && 2 * across >= wide + (tall ? gap : 0);
  }
  struct TLaidText {
    std::size_t Index;  // in the page's texts
    TRole Role;
    bool Within;        // kept within Box (drawing units)
    TInkBox Box;
    // A block's one number: the other cells of the block (drawing units,
    // each as Box is kept) where it may stand instead.
    std::vector<TInkBox> OtherCells = {};
    // Of a block's cell: neighbouring cells' numbers without room in their
    // cells stand alternately towards one end of the cell and the other.
    int Side = 0;
    // A number its piece cannot hold clear of its lines: placed before the
    // numbers that have room, which can stand aside from it.
    bool Tight = false;
  };
  // True when a cell of `a` and one of `b` lie side by side across a cut,
  // sharing a stretch of it.
  static bool CellsTouch(const TLaidText& a, const TLaidText& b) {
    // The cells themselves, without the edge lines their boxes take in.
    constexpr double edge = 1.5, near = 1;
    auto cellsOf = [](const TLaidText& l) {
      std::vector<TInkBox> cells{l.Box};
      cells.insert(cells.end(), l.OtherCells.begin(), l.OtherCells.end());
      for (TInkBox& c : cells) c = {c.Left + edge, c.Bottom + edge, c.Right - edge, c.Top - edge};
      return cells;
    };
    auto beside = [&](double aLow, double aHigh, double bLow, double bHigh, double aFrom, double aTo, double bFrom,
                      double bTo) {
      const bool meet = std::abs(aHigh - bLow) <= near || std::abs(bHigh - aLow) <= near;
      return meet && std::min(aTo, bTo) - std::max(aFrom, bFrom) > near;
    };
    for (const TInkBox& p : cellsOf(a))
      for (const TInkBox& q : cellsOf(b))
        if (beside(p.Left, p.Right, q.Left, q.Right, p.Bottom, p.Top, q.Bottom, q.Top) ||
            beside(p.Bottom, p.Top, q.Bottom, q.Top, p.Left, p.Right, q.Left, q.Right))
          return true;
    return false;
  }
  struct TSpot {
    double X, Y, Points;
    bool Turned = false;
    bool Inside = true;  // a number within its piece, clear of its lines
    bool Clear = true;   // a number clear of the other texts
  };
  // The place nearest to the text's own, at the largest size down to
  // `smallest`, where it meets no placed text and no line and, within a
  // block, stays in it; never meeting `keepOut` where given.
  std::optional<TSpot> FindSpot(const TText_Cad& t, bool within, const TInkBox& box,
                                const std::vector<TPlaced>& placed,
                                double smallest = kSmallestLayoutPoints,
                                const TInkBox* keepOut = nullptr, bool number = false) const;
  // A piece number's place: inside its piece, upright or turned along a tall
  // narrow piece, whichever is larger; else at the smallest size with its
  // middle on the piece, clear of the other texts; else where it comes
  // nearest to that.
  TSpot NumberSpot(const TText_Cad& t, const TInkBox& box, const std::vector<TPlaced>& placed,
                   int side = 0) const;
  // Within the piece, clear of its lines, upright or turned.
  std::optional<TSpot> NumberInside(const TText_Cad& t, const TInkBox& box, const std::vector<TPlaced>& placed) const;
  // At the smallest size with its middle on the piece, clear of other texts.
  std::optional<TSpot> NumberOnPiece(const TText_Cad& t, const TInkBox& box,
                                     const std::vector<TPlaced>& placed, int side = 0) const;
  // Where no place on the piece keeps the gap: the one that comes nearest
  // to it, its middle on the piece.
  TSpot NumberLeastCrowded(const TText_Cad& t, const TInkBox& box, const std::vector<TPlaced>& placed) const;
  // Where a number too crowded on its piece (`box`) stands instead: in
  // free room within `area` nearest to the piece, upright at the smallest
  // size, off every piece (`pieces`), clear of lines and of the other texts;
  // with the leader from the piece's centre to it, which passes no text.
  // With `legs`, where no straight leader passes the texts: a leader of up
  // to three legs along the page's axes through the free room `legs` found.
  struct TLegRoom {
    double Left = 0, Bottom = 0;  // the first point, one drawing unit apart from the next
    int Cols = 0, Rows = 0;
    // For each point and heading (right, up, left, down): the fewest bends
    // of a leader reaching it so, 255 where none of up to two does; and the
    // state it came from.
    std::vector<std::uint8_t> Bends;
    std::vector<std::int32_t> From;
  };
  std::optional<std::pair<TSpot, std::vector<TCutLine>>> LedNumber(const TText_Cad& t, const TInkBox& box,
                                                                   const std::vector<TPlaced>& placed,
                                                                   const std::vector<TInkBox>& pieces,
                                                                   const TInkBox& area,
                                                                   const TLegRoom* legs = nullptr) const;
  // The room within `area` a leader of up to three legs along the page's
  // axes reaches from (cx, cy) without passing a text or another leader.
  TLegRoom LegRoom(double cx, double cy, const std::vector<TPlaced>& placed, const TInkBox& area) const;
  // True when the leg crosses a leader drawn before.
  bool CrossesLeader(const TCutLine& leg) const;
  // At the smallest size at the piece's centre.
  static TSpot NumberCentred(const TText_Cad& t, const TInkBox& box, bool turned);
  // How far a number at the smallest size moves along the piece (`box`, its
  // edge lines held 1.5 pixels round) either way with its ink on the piece.
  static double NumberReach(const TText_Cad& t, const TInkBox& box);
  // True when the ink's middle stands in the middle of the narrow side of
  // the room the lines leave round it: a number across lines is read as
  // that room's, not as a neighbour's.
  bool AcrossRoomMiddle(const TInkBox& ink) const;
  // A block's one number: in the first of its cells (`boxes`) that holds
  // it clear, else with its middle on the first where it meets no text.
  TSpot BlockNumberSpot(const TText_Cad& t, const std::vector<TInkBox>& boxes,
                        const std::vector<TPlaced>& placed, int side) const;
  // The outline a special shape just drew (page items from the given counts
  // on) as lines that texts keep off.
  void AddShapeCuts(std::size_t lines, std::size_t circles, std::size_t arcs, std::size_t ellipses,
                    std::size_t curves);
  void PlaceTexts();
  void AddLineMm(double x1, double y1, double x2, double y2, const TPagePen& pen) {
    TLine_Cad l;
    MmToScreenPixels(x1, y1);
    MmToScreenPixels(x2, y2);
    l.StartPoint = {x1, y1};
    l.EndPoint = {x2, y2};
    l.Pen = pen;
    page_.AddLine(l);
    cuts_.push_back({x1, y1, x2, y2});
  }
  // A rectangle's edges as lines that texts keep off.
  void AddCutBox(const TPoint_Cad& a, const TPoint_Cad& b) {
    cuts_.push_back({a.X, a.Y, b.X, a.Y});
    cuts_.push_back({b.X, a.Y, b.X, b.Y});
    cuts_.push_back({b.X, b.Y, a.X, b.Y});
    cuts_.push_back({a.X, b.Y, a.X, a.Y});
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
  std::vector<TLaidText> laid_;
  std::vector<TCutLine> cuts_;  // lines of this layout a text keeps off
  // Tests of a led number's place against the layout's inks so far: a sheet
  // crowded with tiny pieces of many kinds could otherwise keep the page (and
  // the screen showing it) busy for a minute.
  mutable std::size_t leaderWork_ = 0;
  std::vector<TCutLine> leaders_;  // legs of the leaders drawn so far
  bool numbersApart_ = true;       // every piece number placed apart or led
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
  PlaceTexts();
  return numbersApart_;
}

std::optional<TSheetPainter::TSpot> TSheetPainter::FindSpot(const TText_Cad& t, bool within,
                                                            const TInkBox& box,
                                                            const std::vector<TPlaced>& placed,
                                                            double smallest,
                                                            const TInkBox* keepOut, bool number) const {
  const bool turned = t.Angle > 1e-4;
  double far = kFarthestSlideMm, unused = 0;
  MmToScreenPixels(far, unused);
  // Only the texts within the search's reach can stand in the way.
  TInkBox reach = box;
  if (!within) {
    const TInkBox at = PageTextInk(t.Text, t.Font.Size, t.X, t.Y, turned);
    const double margin = far + 4 * PointsToPagePixels(t.Font.Size);
    reach = {at.Left - margin, at.Bottom - margin, at.Right + margin, at.Top + margin};
  }
  // A piece number's neighbours stand up to a gap outside the reach.
  const double em = PointsToPagePixels(t.Font.Size);
  const TInkBox wider{reach.Left - em, reach.Bottom, reach.Right + em, reach.Top};
  std::vector<const TPlaced*> near;
  for (const TPlaced& p : placed)
    if (InksMeet(wider, p.Ink)) near.push_back(&p);
  std::vector<const TCutLine*> nearCuts;
  for (const TCutLine& c : cuts_)
    if (CutThroughInk(c, reach) || InkWithin({std::min(c.x1, c.x2), std::min(c.y1, c.y2), std::max(c.x1, c.x2),
                                              std::max(c.y1, c.y2)},
                                             reach))
      nearCuts.push_back(&c);
  for (double points = t.Font.Size; points >= smallest - 1e-9; points -= 1) {
    const double step = 0.55 * PointsToPagePixels(points);  // half a line
    // Lines across the text's direction: its own, then one further down (to
    // the right when turned), one up, and so on; within a block as far as
    // the block reaches, elsewhere three lines either way.
    const double extent = turned ? box.Right - box.Left : box.Top - box.Bottom;
    const int lines = within ? static_cast<int>(std::ceil(extent / step)) + 1 : 6;
    // Last, within a block, the line through its middle: in a piece hardly
    // higher than the text the half-line steps may pass over the one place
    // where it fits between the edges.
    for (int n = 0; n <= 2 * lines + (within ? 1 : 0); ++n) {
      const int k = n == 0 ? 0 : n % 2 ? (n + 1) / 2 : -(n / 2);
      double x = turned ? t.X + k * step : t.X;
      double y = turned ? t.Y : t.Y - k * step;
      TInkBox ink = PageTextInk(t.Text, points, x, y, turned);
      if (n > 2 * lines) {
        x = turned ? t.X + (box.Left + box.Right - ink.Left - ink.Right) / 2 : t.X;
        y = turned ? t.Y : t.Y + (box.Bottom + box.Top - ink.Bottom - ink.Top) / 2;
        ink = PageTextInk(t.Text, points, x, y, turned);
      }
      if (turned ? ink.Left < box.Left || ink.Right > box.Right
                 : ink.Bottom < box.Bottom || ink.Top > box.Top) {
        continue;
      }
      // Along the text: pulled back into its block where it would pass its end.
      if (within) {
        if (turned && ink.Top > box.Top) y -= std::min(ink.Top - box.Top, ink.Bottom - box.Bottom);
        if (!turned && ink.Right > box.Right) x -= std::min(ink.Right - box.Right, ink.Left - box.Left);
        // A text set before its block's start (a number in a narrow piece)
        // starts within it.
        ink = PageTextInk(t.Text, points, x, y, turned);
        if (turned && ink.Bottom < box.Bottom) y += box.Bottom - ink.Bottom;
        if (!turned && ink.Left < box.Left) x += box.Left - ink.Left;
      }
      const double start = turned ? y : x;
      bool back = false;  // stepped back once before a line ahead of the text
      for (int guard = 0; guard < 400; ++guard) {
        ink = PageTextInk(t.Text, points, x, y, turned);
        if ((turned ? ink.Top > box.Top : ink.Right > box.Right) ||
            (turned ? ink.Bottom < box.Bottom : ink.Left < box.Left))
          break;
        if (!within && (turned ? y : x) - start > far) break;
        if (keepOut && ink.Right > keepOut->Left && ink.Left < keepOut->Right && ink.Top > keepOut->Bottom &&
            ink.Bottom < keepOut->Top)
          break;
        // A line through the text: on past it when it crosses the text's
        // direction, to the next line when it runs along it.
        const TCutLine* cut = nullptr;
        for (const TCutLine* c : nearCuts)
          if (CutThroughInk(*c, ink, turned)) {
            cut = c;
            break;
          }
        if (cut) {
          const bool upright = std::abs(cut->x1 - cut->x2) < 1e-6;
          const bool level = std::abs(cut->y1 - cut->y2) < 1e-6;
          if (turned ? !level : !upright) break;
          // A line ahead of the text's middle (its block's far edge): back
          // before it once, else on past it.
          const double at = turned ? cut->y1 : cut->x1;
          const double middle = turned ? (ink.Bottom + ink.Top) / 2 : (ink.Left + ink.Right) / 2;
          if (within && !back && at > middle) {
            back = true;
            if (turned) y -= ink.Top - at + kLineClearance + 0.25;
            else x -= ink.Right - at + kLineClearance + 0.25;
            continue;
          }
          if (turned) y += std::max(cut->y1, cut->y2) - ink.Bottom + kLineClearance + 0.25;
          else x += std::max(cut->x1, cut->x2) - ink.Left + kLineClearance + 0.25;
          continue;
        }
        const TPlaced* hit = nullptr;
        double gap = kTextGap;
        for (const TPlaced* p : near) {
          gap = GapTo(*p, points, number);
          if (MeetsWithGap(ink, p->Ink, gap, turned && p->Turned)) {
            hit = p;
            break;
          }
        }
        if (!hit) return TSpot{x, y, points};
        // On past the text in the way by what it needs.
        if (turned) y += hit->Ink.Top - ink.Bottom + 0.25;
        else x += hit->Ink.Right + gap + 0.25 - ink.Left;
      }
    }
  }
  return std::nullopt;
}

std::optional<TSheetPainter::TSpot> TSheetPainter::NumberInside(const TText_Cad& t, const TInkBox& box,
                                                                const std::vector<TPlaced>& placed) const {
  std::optional<TSpot> upright = FindSpot(t, true, box, placed, kSmallestNumberPoints, nullptr, true);
  // Turned, it reads upward from the foot of the piece's middle.
  TText_Cad up = t;
  up.Angle = kVertical;
  const double em = PointsToPagePixels(t.Font.Size);
  up.X = (box.Left + box.Right) / 2 - 0.6 * em;
  up.Y = (box.Bottom + box.Top) / 2 - TextAdvanceEstimate(t.Text, t.Font.Size) / 2;
  std::optional<TSpot> turned;
  // Only along a piece taller than wide, and only where it reads larger.
  if (box.Top - box.Bottom > box.Right - box.Left && (!upright || upright->Points < t.Font.Size))
    turned = FindSpot(up, true, box, placed, kSmallestNumberPoints, nullptr, true);
  if (turned && (!upright || turned->Points > upright->Points + 1e-9)) {
    turned->Turned = true;
    return turned;
  }
  return upright;
}

bool TSheetPainter::AcrossRoomMiddle(const TInkBox& ink) const {
  const double cx = (ink.Left + ink.Right) / 2, cy = (ink.Bottom + ink.Top) / 2;
  // How far from the middle along (dx, dy) the nearest line lies.
  auto room = [&](double dx, double dy) {
    double nearest = 1e9;
    for (const TCutLine& c : cuts_) {
      const double ex = c.x2 - c.x1, ey = c.y2 - c.y1, fx = c.x1 - cx, fy = c.y1 - cy;
      const double den = dx * ey - dy * ex;
      if (std::abs(den) < 1e-12) continue;
      const double t = (fx * ey - fy * ex) / den, u = (fx * dy - fy * dx) / den;
      if (t >= 0 && u >= 0 && u <= 1) nearest = std::min(nearest, t);
    }
    return nearest;
  };
  const double left = room(-1, 0), right = room(1, 0), down = room(0, -1), up = room(0, 1);
  double mm = 1, unused = 0;
  MmToScreenPixels(mm, unused);
  return left + right < up + down ? std::abs(left - right) <= 0.8 * mm : std::abs(up - down) <= 0.8 * mm;
}

double TSheetPainter::NumberReach(const TText_Cad& t, const TInkBox& box) {
  const bool tall = box.Top - box.Bottom > box.Right - box.Left;
  const TInkBox ink = PageTextInk(t.Text, kSmallestNumberPoints, 0, 0, false);
  const double size = tall ? ink.Top - ink.Bottom : ink.Right - ink.Left;
  return std::max(0.0, ((tall ? box.Top - box.Bottom : box.Right - box.Left) - 3 - size) / 2 - 0.5);
}

TSheetPainter::TSpot TSheetPainter::NumberCentred(const TText_Cad& t, const TInkBox& box, bool turned) {
  const TInkBox ink = PageTextInk(t.Text, kSmallestNumberPoints, 0, 0, turned);
  return TSpot{(box.Left + box.Right) / 2 - (ink.Left + ink.Right) / 2,
               (box.Bottom + box.Top) / 2 - (ink.Bottom + ink.Top) / 2, kSmallestNumberPoints, turned, false};
}

std::optional<TSheetPainter::TSpot> TSheetPainter::NumberOnPiece(const TText_Cad& t, const TInkBox& box,
                                                                 const std::vector<TPlaced>& placed,
                                                                 int side) const {
  // Across the piece's narrow side at its middle, along its length at its
  // centre, else moved along it as far as its middle stays on the piece,
  // upright or turned; wherever it keeps its gap from every text of its line
  // (a number across a line is better than none, a number over another's
  // reads as neither). A cell's number given a side tries first half a line
  // towards that end, so that its neighbours' stand apart from it.
  const bool tall = box.Top - box.Bottom > box.Right - box.Left;
  // Along the piece no line within it runs through its middle: it stands
  // within one cell of a block.
  const double first = (tall ? box.Bottom : box.Left) + 2.5, last = (tall ? box.Top : box.Right) - 2.5;
  auto crossedAlong = [&](const TInkBox& ink) {
    const double h = (ink.Right - ink.Left) * 0.2, v = (ink.Top - ink.Bottom) * 0.2;
    const TInkBox middle{ink.Left + h, ink.Bottom + v, ink.Right - h, ink.Top - v};
    return std::any_of(cuts_.begin(), cuts_.end(), [&](const TCutLine& c) {
      const bool across = tall ? std::abs(c.y1 - c.y2) < 1e-6 : std::abs(c.x1 - c.x2) < 1e-6;
      if (!across) return false;
      const double at = tall ? c.y1 : c.x1;
      if (at <= first || at >= last) return false;
      const double from = tall ? std::min(c.x1, c.x2) : std::min(c.y1, c.y2);
      const double to = tall ? std::max(c.x1, c.x2) : std::max(c.y1, c.y2);
      return tall ? at > middle.Bottom && at < middle.Top && to > middle.Left && from < middle.Right
                  : at > middle.Left && at < middle.Right && to > middle.Bottom && from < middle.Top;
    });
  };
  // A piece that holds the number clear of its lines lets no line within it
  // (a special shape's outline) cross it.
  const TInkBox smallest = PageTextInk(t.Text, kSmallestNumberPoints, 0, 0, false);
  const double length = smallest.Right - smallest.Left, band = smallest.Top - smallest.Bottom;
  const double w = box.Right - box.Left - 3, h = box.Top - box.Bottom - 3;
  const bool roomy = (length + 1.5 <= w && band + 1.5 <= h) || (band + 2.5 <= w && length + 1.5 <= h);
  const TInkBox inner{box.Left + 2.5, box.Bottom + 2.5, box.Right - 2.5, box.Top - 2.5};
  auto crossed = [&](const TInkBox& ink, bool turned) {
    return roomy && std::any_of(cuts_.begin(), cuts_.end(), [&](const TCutLine& c) {
             const TInkBox line{std::min(c.x1, c.x2), std::min(c.y1, c.y2), std::max(c.x1, c.x2), std::max(c.y1, c.y2)};
             return InkWithin(line, inner) && CutThroughInk(c, ink, turned);
           });
  };
  auto meets = [&](const TSpot& spot) {
    const TInkBox ink = PageTextInk(t.Text, spot.Points, spot.X, spot.Y, spot.Turned);
    return !AcrossRoomMiddle(ink) || crossedAlong(ink) || crossed(ink, spot.Turned) ||
           std::any_of(placed.begin(), placed.end(),
                       [&](const TPlaced& p) {
                         return MeetsWithGap(ink, p.Ink, GapTo(p, spot.Points, true), spot.Turned && p.Turned);
                       });
  };
  const double size = tall ? band : length;
  const double reach = NumberReach(t, box);
  auto at = [&](double offset, bool turn) {
    TSpot spot = NumberCentred(t, box, turn);
    (tall ? spot.Y : spot.X) += offset;
    return spot;
  };
  if (side != 0 && reach > 0)
    if (const TSpot spot = at(side * std::min(reach, size / 2 + 0.5), false); !meets(spot)) return spot;
  for (bool turn : {false, true})
    if (const TSpot spot = at(0, turn); !meets(spot)) return spot;
  const double step = 0.25 * PointsToPagePixels(kSmallestNumberPoints);
  for (int k = 1; k * step <= reach; ++k)
    for (int sign : {-1, 1})
      for (bool turn : {false, true})
        if (const TSpot spot = at(sign * k * step, turn); !meets(spot)) return spot;
  return std::nullopt;
}

TSheetPainter::TSpot TSheetPainter::NumberLeastCrowded(const TText_Cad& t, const TInkBox& box,
                                                       const std::vector<TPlaced>& placed) const {
  const bool tall = box.Top - box.Bottom > box.Right - box.Left;
  const double reach = NumberReach(t, box);
  // How far short of its gap the nearest text of its line stands.
  auto shortfall = [&](const TSpot& spot) {
    const TInkBox at = PageTextInk(t.Text, spot.Points, spot.X, spot.Y, spot.Turned);
    double worst = 0;
    for (const TPlaced& p : placed) {
      const bool up = spot.Turned && p.Turned;  // both read along a line up the page
      const double down = up ? std::min(at.Right, p.Ink.Right) - std::max(at.Left, p.Ink.Left)
                             : std::min(at.Top, p.Ink.Top) - std::max(at.Bottom, p.Ink.Bottom);
      if (down <= 0) continue;
      const double apart = up ? std::max(p.Ink.Bottom - at.Top, at.Bottom - p.Ink.Top)
                              : std::max(p.Ink.Left - at.Right, at.Left - p.Ink.Right);
      worst = std::max(worst, GapTo(p, spot.Points, true) - apart);
    }
    return worst;
  };
  TSpot best = NumberCentred(t, box, false);
  double least = shortfall(best);
  const double step = 0.25 * PointsToPagePixels(kSmallestNumberPoints);
  for (int k = -static_cast<int>(reach / step); k * step <= reach; ++k)
    for (bool turn : {false, true}) {
      TSpot spot = NumberCentred(t, box, turn);
      (tall ? spot.Y : spot.X) += k * step;
      if (const double s = shortfall(spot); s < least - 1e-9) {
        least = s;
        best = spot;
      }
    }
  best.Clear = false;
  return best;
}

namespace {

// True when the two segments cross or touch.
bool SegmentsMeet(const TCutLine& a, const TCutLine& b) {
  auto side = [](double x1, double y1, double x2, double y2, double x, double y) {
    const double d = (x2 - x1) * (y - y1) - (y2 - y1) * (x - x1);
    return d > 1e-9 ? 1 : d < -1e-9 ? -1 : 0;
  };
  const int a1 = side(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1), a2 = side(a.x1, a.y1, a.x2, a.y2, b.x2, b.y2);
  const int b1 = side(b.x1, b.y1, b.x2, b.y2, a.x1, a.y1), b2 = side(b.x1, b.y1, b.x2, b.y2, a.x2, a.y2);
  if (a1 * a2 > 0 || b1 * b2 > 0) return false;
  if (a1 != 0 || a2 != 0 || b1 != 0 || b2 != 0) return true;
  // On one line: whether they overlap.
  return std::max(std::min(a.x1, a.x2), std::min(b.x1, b.x2)) <= std::min(std::max(a.x1, a.x2), std::max(b.x1, b.x2)) &&
         std::max(std::min(a.y1, a.y2), std::min(b.y1, b.y2)) <= std::min(std::max(a.y1, a.y2), std::max(b.y1, b.y2));
}

}  // namespace

bool TSheetPainter::CrossesLeader(const TCutLine& leg) const {
  return std::any_of(leaders_.begin(), leaders_.end(), [&](const TCutLine& l) { return SegmentsMeet(leg, l); });
}

TSheetPainter::TLegRoom TSheetPainter::LegRoom(double cx, double cy, const std::vector<TPlaced>& placed,
                                               const TInkBox& area) const {
  // Points a drawing unit apart, one of them the piece's centre, so that the
  // legs run straight along its row and column.
  TLegRoom room;
  room.Left = cx - std::floor(cx - area.Left);
  room.Bottom = cy - std::floor(cy - area.Bottom);
  room.Cols = static_cast<int>(std::floor(area.Right - room.Left)) + 1;
  room.Rows = static_cast<int>(std::floor(area.Top - room.Bottom)) + 1;
  if (room.Cols <= 0 || room.Rows <= 0) return room;
  const std::size_t points = static_cast<std::size_t>(room.Cols) * static_cast<std::size_t>(room.Rows);
  leaderWork_ += 8 * points + placed.size();
  // A leg keeps half a unit off every text and leader.
  std::vector<bool> blocked(points, false);
  auto block = [&](double x1, double y1, double x2, double y2) {
    const int c1 = std::max(0, static_cast<int>(std::ceil(x1 - room.Left)));
    const int c2 = std::min(room.Cols - 1, static_cast<int>(std::floor(x2 - room.Left)));
    const int r1 = std::max(0, static_cast<int>(std::ceil(y1 - room.Bottom)));
    const int r2 = std::min(room.Rows - 1, static_cast<int>(std::floor(y2 - room.Bottom)));
    for (int r = r1; r <= r2; ++r)
      for (int c = c1; c <= c2; ++c) blocked[static_cast<std::size_t>(r) * room.Cols + c] = true;
  };
  constexpr double clear = kLineClearance + 0.5;
  for (const TPlaced& p : placed)
    if (InksMeet(p.Ink, area))
      block(p.Ink.Left - clear, p.Ink.Bottom - clear, p.Ink.Right + clear, p.Ink.Top + clear);
  for (const TCutLine& l : leaders_) {
    const int n = static_cast<int>(std::ceil(2 * std::hypot(l.x2 - l.x1, l.y2 - l.y1))) + 1;
    for (int k = 0; k <= n; ++k) {
      const double x = l.x1 + (l.x2 - l.x1) * k / n, y = l.y1 + (l.y2 - l.y1) * k / n;
      block(x - 1, y - 1, x + 1, y + 1);
    }
  }
  // Fewest bends first: a step on costs none, a turn one.
  room.Bends.assign(4 * points, 255);
  room.From.assign(4 * points, -1);
  static constexpr int dc[] = {1, 0, -1, 0}, dr[] = {0, 1, 0, -1};
  std::vector<std::int32_t> now, next;
  const std::size_t start = static_cast<std::size_t>(std::lround(cy - room.Bottom)) * room.Cols +
                            static_cast<std::size_t>(std::lround(cx - room.Left));
  for (int d = 0; d < 4; ++d) {
    room.Bends[4 * start + d] = 0;
    now.push_back(static_cast<std::int32_t>(4 * start + d));
  }
  for (std::uint8_t bends = 0; bends <= 2 && !now.empty(); ++bends) {
    // Along each heading as far as the room lets it, every point reached
    // turning for the next leg.
    for (std::size_t i = 0; i < now.size(); ++i) {
      const std::int32_t state = now[i];
      const int d = state % 4, at = state / 4;
      const int c = at % room.Cols + dc[d], r = at / room.Cols + dr[d];
      if (c < 0 || r < 0 || c >= room.Cols || r >= room.Rows) continue;
      const std::size_t to = static_cast<std::size_t>(r) * room.Cols + c;
      if (blocked[to] || room.Bends[4 * to + d] != 255) continue;
      room.Bends[4 * to + d] = bends;
      room.From[4 * to + d] = state;
      now.push_back(static_cast<std::int32_t>(4 * to + d));
    }
    if (bends == 2) break;
    next.clear();
    for (const std::int32_t state : now) {
      const int d = state % 4, at = state / 4;
      for (const int turn : {(d + 1) % 4, (d + 3) % 4}) {
        const std::size_t s = 4 * static_cast<std::size_t>(at) + turn;
        if (room.Bends[s] != 255) continue;
        room.Bends[s] = static_cast<std::uint8_t>(bends + 1);
        room.From[s] = state;
        next.push_back(static_cast<std::int32_t>(s));
      }
    }
    now.swap(next);
  }
  return room;
}

std::optional<std::pair<TSheetPainter::TSpot, std::vector<TCutLine>>> TSheetPainter::LedNumber(
    const TText_Cad& t, const TInkBox& box, const std::vector<TPlaced>& placed, const std::vector<TInkBox>& pieces,
    const TInkBox& area, const TLegRoom* legs) const {
  const double cx = (box.Left + box.Right) / 2, cy = (box.Bottom + box.Top) / 2;
  const TInkBox own = PageTextInk(t.Text, kSmallestNumberPoints, 0, 0, false);
  const double halfW = (own.Right - own.Left) / 2, halfH = (own.Top - own.Bottom) / 2;
  // The room kept round the number's ink, and where the leader stops short
  // of it: close enough to be read as touching it.
  constexpr double kLeaderGap = 1.5, kLeaderEnd = 0.5;
  // The places tried, a drawing unit apart, nearest first, up to three
  // times as far as a text slides.
  constexpr double kStep = 1;
  static const std::vector<std::pair<int, int>> offsets = [] {
    double farthest = 3 * kFarthestSlideMm, unused = 0;
    MmToScreenPixels(farthest, unused);
    const int n = static_cast<int>(farthest / kStep);
    std::vector<std::pair<int, int>> all;
    for (int i = -n; i <= n; ++i)
      for (int j = -n; j <= n; ++j)
        if (i * i + j * j <= n * n) all.emplace_back(i, j);
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
      return a.first * a.first + a.second * a.second < b.first * b.first + b.second * b.second;
    });
    return all;
  }();
  // Enough for every led number of a day's orders many times over.
  constexpr std::size_t kLeaderWorkPerLayout = 300'000'000;
  const std::size_t workPerPlace = pieces.size() + cuts_.size() + 2 * placed.size() + 1;
  auto passesTexts = [&](const TCutLine& leg) {
    return std::none_of(placed.begin(), placed.end(), [&](const TPlaced& p) { return CutThroughInk(leg, p.Ink); });
  };
  // The legs `legs` found to the point of heading `heading` at (c, r) from
  // the piece's centre, the last ending at (ex, ey).
  auto legsTo = [&](int c, int r, int heading, double ex, double ey) {
    std::vector<TCutLine> found;
    if (c < 0 || r < 0 || c >= legs->Cols || r >= legs->Rows) return found;
    std::int32_t state = 4 * (r * legs->Cols + c) + heading;
    if (legs->Bends[static_cast<std::size_t>(state)] == 255) return found;
    std::vector<std::pair<double, double>> corners{{ex, ey}};
    for (std::int32_t from = legs->From[static_cast<std::size_t>(state)]; from >= 0;
         state = from, from = legs->From[static_cast<std::size_t>(state)])
      if (from / 4 == state / 4)  // turned here
        corners.emplace_back(legs->Left + state / 4 % legs->Cols, legs->Bottom + state / 4 / legs->Cols);
    corners.emplace_back(cx, cy);
    for (std::size_t k = corners.size() - 1; k > 0; --k)
      found.push_back({corners[k].first, corners[k].second, corners[k - 1].first, corners[k - 1].second});
    return found;
  };
  // The places a piece takes, worked out for all of them at once: most of
  // the room round a crowded piece is pieces, and a search that finds no
  // place would otherwise test every piece at every place. A place near
  // the edge of one is left to the test below.
  static const int reach = [] {
    int r = 0;
    for (const auto& [i, j] : offsets) r = std::max({r, std::abs(i), std::abs(j)});
    return r;
  }();
  const int side = 2 * reach + 1;
  std::vector<int> onPiece(static_cast<std::size_t>(side + 1) * (side + 1), 0);
  {
    constexpr double eps = 1e-6;
    auto index = [&](int i, int j) { return static_cast<std::size_t>(j + reach) * (side + 1) + (i + reach); };
    for (const TInkBox& p : pieces) {
      if (p.Right <= p.Left || p.Top <= p.Bottom) continue;
      // InksMeet(wider, p) for the number's ink, its room round it, at (cx + i, cy + j).
      const double gx = halfW + kLeaderGap, gy = halfH + kLeaderGap;
      const int i1 = std::max(-reach, static_cast<int>(std::ceil((p.Left - gx - kTextGap - cx) / kStep + eps)));
      const int i2 = std::min(reach, static_cast<int>(std::floor((p.Right + gx + kTextGap - cx) / kStep - eps)));
      const int j1 = std::max(-reach, static_cast<int>(std::ceil((p.Bottom - gy - cy) / kStep + eps)));
      const int j2 = std::min(reach, static_cast<int>(std::floor((p.Top + gy - cy) / kStep - eps)));
      if (i1 > i2 || j1 > j2) continue;
      ++onPiece[index(i1, j1)];
      --onPiece[index(i2 + 1, j1)];
      --onPiece[index(i1, j2 + 1)];
      ++onPiece[index(i2 + 1, j2 + 1)];
    }
    for (int j = 0; j <= side; ++j)
      for (int i = 0; i <= side; ++i) {
        int& v = onPiece[static_cast<std::size_t>(j) * (side + 1) + i];
        if (i > 0) v += onPiece[static_cast<std::size_t>(j) * (side + 1) + i - 1];
        if (j > 0) v += onPiece[static_cast<std::size_t>(j - 1) * (side + 1) + i];
        if (i > 0 && j > 0) v -= onPiece[static_cast<std::size_t>(j - 1) * (side + 1) + i - 1];
      }
  }
  for (const auto& [i, j] : offsets) {
    const double mx = cx + i * kStep, my = cy + j * kStep;
    const TInkBox ink{mx - halfW, my - halfH, mx + halfW, my + halfH};
    if (!InkWithin(ink, area)) continue;
    if (onPiece[static_cast<std::size_t>(j + reach) * (side + 1) + (i + reach)] > 0) continue;
    if (leaderWork_ > kLeaderWorkPerLayout) return std::nullopt;
    leaderWork_ += workPerPlace;
    const TInkBox wider{ink.Left - kLeaderGap, ink.Bottom - kLeaderGap, ink.Right + kLeaderGap,
                        ink.Top + kLeaderGap};
    // Off every piece: on one it would read as that piece's number.
    if (std::any_of(pieces.begin(), pieces.end(), [&](const TInkBox& p) { return InksMeet(wider, p); })) continue;
    if (std::any_of(cuts_.begin(), cuts_.end(), [&](const TCutLine& c) { return CutThroughInk(c, ink); })) continue;
    if (std::any_of(placed.begin(), placed.end(), [&](const TPlaced& p) {
          return MeetsWithGap(ink, p.Ink, GapTo(p, kSmallestNumberPoints, true)) || InksMeet(wider, p.Ink);
        }))
      continue;
    const TSpot spot{mx - (own.Left + own.Right) / 2, my - (own.Bottom + own.Top) / 2, kSmallestNumberPoints};
    if (!legs) {
      // From the piece's centre to the nearest point of the room round the ink.
      const TCutLine leader{cx, cy, std::clamp(cx, ink.Left - kLeaderEnd, ink.Right + kLeaderEnd),
                            std::clamp(cy, ink.Bottom - kLeaderEnd, ink.Top + kLeaderEnd)};
      if (passesTexts(leader) && !CrossesLeader(leader)) return std::pair{spot, std::vector<TCutLine>{leader}};
      continue;
    }
    // Into the middle of one of the number's sides, heading at it.
    const int c = static_cast<int>(std::lround(mx - legs->Left)), r = static_cast<int>(std::lround(my - legs->Bottom));
    const int reachLeft = static_cast<int>(std::floor(wider.Left - legs->Left)),
              reachRight = static_cast<int>(std::ceil(wider.Right - legs->Left)),
              reachFoot = static_cast<int>(std::floor(wider.Bottom - legs->Bottom)),
              reachTop = static_cast<int>(std::ceil(wider.Top - legs->Bottom));
    const std::vector<TCutLine> ways[] = {
        legsTo(reachLeft, r, 0, ink.Left - kLeaderEnd, my), legsTo(c, reachFoot, 1, mx, ink.Bottom - kLeaderEnd),
        legsTo(reachRight, r, 2, ink.Right + kLeaderEnd, my), legsTo(c, reachTop, 3, mx, ink.Top + kLeaderEnd)};
    const std::vector<TCutLine>* best = nullptr;
    for (const std::vector<TCutLine>& way : ways) {
      if (way.empty() || (best && best->size() <= way.size())) continue;
      // The room was found a unit at a time: each leg is tried as drawn.
      if (std::all_of(way.begin(), way.end(), [&](const TCutLine& leg) {
            return passesTexts(leg) && !CrossesLeader(leg) &&
                   (&leg == &way.back() || !CutThroughInk(leg, ink));
          }))
        best = &way;
    }
    if (best) return std::pair{spot, *best};
  }
  return std::nullopt;
}

TSheetPainter::TSpot TSheetPainter::NumberSpot(const TText_Cad& t, const TInkBox& box,
                                               const std::vector<TPlaced>& placed, int side) const {
  if (auto inside = NumberInside(t, box, placed)) return *inside;
  if (auto on = NumberOnPiece(t, box, placed, side)) return *on;
  return NumberLeastCrowded(t, box, placed);
}

TSheetPainter::TSpot TSheetPainter::BlockNumberSpot(const TText_Cad& t, const std::vector<TInkBox>& boxes,
                                                    const std::vector<TPlaced>& placed, int side) const {
  for (const TInkBox& box : boxes)
    if (auto inside = NumberInside(t, box, placed)) return *inside;
  // A block of one row or one column: anywhere along it, across its middle.
  TInkBox whole = boxes.front();
  bool oneColumn = true, oneRow = true;
  for (const TInkBox& box : boxes) {
    oneColumn = oneColumn && std::abs(box.Left - whole.Left) < 1e-6 && std::abs(box.Right - whole.Right) < 1e-6;
    oneRow = oneRow && std::abs(box.Bottom - whole.Bottom) < 1e-6 && std::abs(box.Top - whole.Top) < 1e-6;
  }
  for (const TInkBox& box : boxes)
    whole = {std::min(whole.Left, box.Left), std::min(whole.Bottom, box.Bottom), std::max(whole.Right, box.Right),
             std::max(whole.Top, box.Top)};
  const bool tall = whole.Top - whole.Bottom > whole.Right - whole.Left;
  if (tall ? oneColumn : oneRow)
    if (auto on = NumberOnPiece(t, whole, placed, side)) return *on;
  for (const TInkBox& box : boxes)
    if (auto on = NumberOnPiece(t, box, placed, side)) return *on;
  return NumberLeastCrowded(t, boxes.front(), placed);
}

void TSheetPainter::PlaceTexts() {
  std::vector<TPlaced> placed;
  auto inkOf = [](const TText_Cad& t) {
    return PageTextInk(t.Text, t.Font.Size, t.X, t.Y, t.Angle > 1e-4);
  };
  for (std::size_t i = 0; i < firstText_; ++i)
    placed.push_back({inkOf(page_.Texts[i]), false, page_.Texts[i].Angle > 1e-4});
  // A text without a block of its own stays on the page within the layout's
  // own part of it: from its header down to 5 mm under the sheet (where the
  // header of the layout below may start) and from 6 mm left of the sheet
  // to 10 mm right of it.
  double left = std::max(kPrintableEdgeMm, x0_ - 6), bottom = std::max(0.0, y0_ - 5);
  double right = std::min(c_.Page.PageWidth - kPrintableEdgeMm, x0_ + L_ * s_ + 10);
  double top = std::min(c_.Page.PageHeight, y0_ + SheetHeaderRise(o_.LayoutsPerPage) + 1);
  MmToScreenPixels(left, bottom);
  MmToScreenPixels(right, top);
  const TInkBox layoutBox{left, bottom, right, top};
  std::vector<TLaidText> order = laid_;
  std::stable_sort(order.begin(), order.end(),
                   [](const TLaidText& a, const TLaidText& b) { return a.Role < b.Role; });
  std::vector<std::size_t> leftOut;
  // Any other text keeps its place unless a text settled before it stands
  // there.
  auto placeOther = [&](const TLaidText& l) {
    TText_Cad& t = page_.Texts[l.Index];
    if (l.Role != TRole::Fixed) {
      const TInkBox& box = l.Within ? l.Box : layoutBox;
      // Side lengths and trim marks stand outside the sheet, never on a piece.
      std::optional<TSpot> spot =
          FindSpot(t, l.Within, box, placed, kSmallestLayoutPoints, l.Role == TRole::Side ? &sheetInk_ : nullptr);
      // A name that has no room even at the smallest size is cut short.
      if (!spot && l.Role == TRole::Customer && l.Within) {
        TText_Cad shorter = t;
        shorter.Font.Size = kSmallestLayoutPoints;
        for (shorter.Text = CutShort(t.Text); !spot && !shorter.Text.empty();
             shorter.Text = CutShort(shorter.Text))
          if ((spot = FindSpot(shorter, true, box, placed))) t.Text = shorter.Text;
      }
      // Side lengths and trim marks stay where they are; any other text
      // without room is left out: off its piece it would name another one.
      if (spot) {
        t.X = spot->X;
        t.Y = spot->Y;
        t.Font.Size = spot->Points;
      } else if (l.Role != TRole::Side) {
        leftOut.push_back(l.Index);
        return;
      }
    }
    placed.push_back({inkOf(t), false, t.Angle > 1e-4});
  };
  auto numbers = std::find_if(order.begin(), order.end(), [](const TLaidText& l) { return l.Role == TRole::Number; });
  for (auto l = order.begin(); l != numbers; ++l) placeOther(*l);
  const auto numbersEnd =
      std::find_if(numbers, order.end(), [](const TLaidText& l) { return l.Role != TRole::Number; });
  // The numbers, those their pieces cannot hold first. A number that finds
  // no place clear of the others is placed among the first the next time
  // round, and the numbers placed again.
  const std::vector<TText_Cad> asAdded = page_.Texts;
  const std::vector<TPlaced> beforeNumbers = placed;
  // Of the last round: the numbers that found no place clear of the others.
  std::vector<const TLaidText*> crowded;
  for (int round = 0; round < 4; ++round) {
    crowded.clear();
    std::stable_sort(numbers, numbersEnd, [](const TLaidText& a, const TLaidText& b) { return a.Tight && !b.Tight; });
    placed = beforeNumbers;
    // Numbers without room in their pieces stand alternately towards the
    // one end of their pieces and the other, so that neighbours' keep apart.
    int alternate = 1;
    bool again = false;
    for (auto l = numbers; l != numbersEnd; ++l) {
      TText_Cad& t = page_.Texts[l->Index];
      t = asAdded[l->Index];
      std::vector<TInkBox> cells{l->Box};
      cells.insert(cells.end(), l->OtherCells.begin(), l->OtherCells.end());
      const int side = l->Side != 0 ? l->Side : alternate;
      const TSpot spot =
          cells.size() > 1 ? BlockNumberSpot(t, cells, placed, side) : NumberSpot(t, l->Box, placed, side);
      if (!spot.Inside) alternate = -alternate;
      if (!spot.Clear && !l->Tight) again = l->Tight = true;
      if (!spot.Clear) crowded.push_back(&*l);
      t.X = spot.X;
      t.Y = spot.Y;
      t.Font.Size = spot.Points;
      if (spot.Turned) t.Angle = kVertical;
      placed.push_back({inkOf(t), true, t.Angle > 1e-4});
    }
    if (!again) break;
  }
  // Of those, the ones that stand short of their gap from a text of their
  // line, or over it, would be read with it as one: they are set apart in
  // free room, each joined to its piece by a leader. The gap is reckoned
  // from the glyphs' ink, and a reader (or a PDF reader, which splits a
  // line's words at the wider of its spaces) runs a pair of numbers whose
  // ink stands even a little short of it together where their neighbours
  // stand further apart.
  constexpr double kCrowdedGapShare = 1.0;
  // Numbers left out: of a block that carries its number once.
  std::vector<bool> dropped(page_.Texts.size(), false);
  // True when number `l` stands short of its gap from `other`.
  auto crowds = [&](const TLaidText* l, const TPlaced& other) {
    const TText_Cad& t = page_.Texts[l->Index];
    return MeetsWithGap(inkOf(t), other.Ink, GapTo(other, t.Font.Size, true) * kCrowdedGapShare,
                        t.Angle > 1e-4 && other.Turned);
  };
  auto placedNumber = [&](const TLaidText& o) {
    return TPlaced{inkOf(page_.Texts[o.Index]), true, page_.Texts[o.Index].Angle > 1e-4};
  };
  auto crowdsNumber = [&](const TLaidText* l, const TLaidText& o) {
    return &o != l && !dropped[o.Index] && crowds(l, placedNumber(o));
  };
  auto stillCrowded = [&](const TLaidText* l) {
    return std::any_of(numbers, numbersEnd, [&](const TLaidText& o) { return crowdsNumber(l, o); }) ||
           std::any_of(beforeNumbers.begin(), beforeNumbers.end(), [&](const TPlaced& p) { return crowds(l, p); });
  };
  std::erase_if(crowded, [&](const TLaidText* l) { return !stillCrowded(l); });
  // A number across the lines of its room keeps its gaps, but a line may
  // run through a digit and make it read as another: it too is set apart
  // with a leader where it finds free room, after the crowded ones (which
  // need the room more), and stays across its lines where it finds none.
  const std::size_t cutsOfLayout = cuts_.size();
  auto acrossLines = [&](const TLaidText* l) {
    const TText_Cad& t = page_.Texts[l->Index];
    const bool turned = t.Angle > 1e-4;
    const TInkBox ink = inkOf(t);
    // The ink itself, without the clearance a line keeps off it.
    const double along = turned ? 2 * kLineClearance : kLineClearance;
    const TInkBox bare{ink.Left + along, ink.Bottom + kLineClearance, ink.Right - along, ink.Top - kLineClearance};
    return std::any_of(cuts_.begin(), cuts_.begin() + static_cast<std::ptrdiff_t>(cutsOfLayout),
                       [&](const TCutLine& c) { return CutThroughInk(c, bare, turned); });
  };
  std::vector<bool> acrossOnly(page_.Texts.size(), false);
  for (auto l = numbers; l != numbersEnd; ++l)
    if (std::find(crowded.begin(), crowded.end(), &*l) == crowded.end() && acrossLines(&*l)) {
      acrossOnly[l->Index] = true;
      crowded.push_back(&*l);
    }
  std::vector<TInkBox> pieces;
  for (const TLaidText& l : laid_)
    if (l.Role == TRole::Number) {
      pieces.push_back(l.Box);
      pieces.insert(pieces.end(), l.OtherCells.begin(), l.OtherCells.end());
    }
  // Sets each crowded number apart with a leader where it finds a place;
  // returns those that found none.
  auto leadOut = [&] {
    std::vector<const TLaidText*> unled;
    placed = beforeNumbers;
    for (auto l = numbers; l != numbersEnd; ++l)
      if (!dropped[l->Index] && std::find(crowded.begin(), crowded.end(), &*l) == crowded.end())
        placed.push_back(placedNumber(*l));
    for (std::size_t k = 0; k < crowded.size(); ++k) {
      const TLaidText* l = crowded[k];
      TText_Cad& t = page_.Texts[l->Index];
      // A leader passes no text: nor the crowded numbers still to be set
      // apart, which stay where they are if they find no place.
      std::vector<TPlaced> texts = placed;
      for (std::size_t j = k + 1; j < crowded.size(); ++j) texts.push_back(placedNumber(*crowded[j]));
      // On the sheet (its waste or an offcut) where there is room, as the
      // other numbers are; else in the margin round it.
      auto led = LedNumber(t, l->Box, texts, pieces, sheetInk_);
      if (!led) led = LedNumber(t, l->Box, texts, pieces, layoutBox);
      // Where every straight way out passes other texts (an inner strip of
      // many narrow ones), a leader that turns once or twice.
      if (!led) {
        const TLegRoom legs =
            LegRoom((l->Box.Left + l->Box.Right) / 2, (l->Box.Bottom + l->Box.Top) / 2, texts, layoutBox);
        led = LedNumber(t, l->Box, texts, pieces, sheetInk_, &legs);
        if (!led) led = LedNumber(t, l->Box, texts, pieces, layoutBox, &legs);
      }
      if (!led && acrossOnly[l->Index]) {
        // Across its lines as before: better than none.
      } else if (!led) {
        numbersApart_ = false;
        unled.push_back(l);
      } else {
        t = asAdded[l->Index];
        t.X = led->first.X;
        t.Y = led->first.Y;
        t.Font.Size = led->first.Points;
        for (const TCutLine& leg : led->second) {
          TLine_Cad leader;
          leader.StartPoint = {leg.x1, leg.y1};
          leader.EndPoint = {leg.x2, leg.y2};
          leader.Pen = TPagePen{PageBlack, 1, TPagePenStyle::Dot};
          page_.AddLine(leader);
          cuts_.push_back(leg);
          leaders_.push_back(leg);
        }
      }
      placed.push_back(placedNumber(*l));
    }
    return unled;
  };
  // The numbers of the crowd being set apart.
  std::vector<bool> crowdedNow(page_.Texts.size(), false);
  for (const TLaidText* l : crowded) crowdedNow[l->Index] = !acrossOnly[l->Index];
  std::vector<TText_Cad> settled = page_.Texts;
  const std::size_t linesBefore = page_.Lines.size(), cutsBefore = cuts_.size(), leadersBefore = leaders_.size();
  std::vector<const TLaidText*> unled = crowded.empty() ? std::vector<const TLaidText*>{} : leadOut();
  // A number with no place apart on a piece that touches equal pieces
  // across a cut (in a row or a column) would read as one long number with
  // theirs, or be lost among them: it and the crowded numbers of the equal
  // pieces that touch it, and of those that touch them, form one block,
  // which carries its number only where it stands apart, as a block of
  // equal pieces too small for their numbers does; one alone goes to an
  // equal neighbour that stands apart. The block keeps, nearest its middle
  // first, the numbers that stand apart from the ones it keeps (first those
  // apart from every other text); then the crowded numbers are set apart
  // anew, a block's number anywhere in the block.
  auto sameNumber = [&](const TLaidText* l, const TLaidText& o) {
    return &o != l && !dropped[o.Index] && settled[o.Index].Text == settled[l->Index].Text;
  };
  auto touchesEqual = [&](const TLaidText* l) {
    return std::any_of(numbers, numbersEnd, [&](const TLaidText& o) { return sameNumber(l, o) && CellsTouch(*l, o); });
  };
  // Each round may leave numbers with no place that the last one did not.
  for (int round = 0; round < 6 && std::any_of(unled.begin(), unled.end(), touchesEqual); ++round) {
    page_.Lines.resize(linesBefore);
    cuts_.resize(cutsBefore);
    leaders_.resize(leadersBefore);
    for (auto l = numbers; l != numbersEnd; ++l) page_.Texts[l->Index] = settled[l->Index];
    for (const TLaidText* l : unled) {
      if (dropped[l->Index] || !touchesEqual(l)) continue;
      std::vector<TLaidText*> block;
      for (auto o = numbers; o != numbersEnd; ++o)
        if (&*o == l) block.push_back(&*o);
      // Through the crowded ones; a number alone in its crowd goes to an
      // equal neighbour that stands apart.
      for (int apart = 0; apart < 2 && block.size() == 1; ++apart)
        for (std::size_t k = 0; k < block.size(); ++k)
          for (auto o = numbers; o != numbersEnd; ++o)
            if (sameNumber(l, *o) && (apart || crowdedNow[o->Index]) &&
                std::find(block.begin(), block.end(), &*o) == block.end() && CellsTouch(*block[k], *o))
              block.push_back(&*o);
      double left = 1e18, bottom = 1e18, right = -1e18, top = -1e18;
      for (const TLaidText* b : block) {
        left = std::min(left, b->Box.Left);
        bottom = std::min(bottom, b->Box.Bottom);
        right = std::max(right, b->Box.Right);
        top = std::max(top, b->Box.Top);
      }
      auto far = [&](const TLaidText* b) {
        const TInkBox ink = placedNumber(*b).Ink;
        return std::hypot((ink.Left + ink.Right - left - right) / 2, (ink.Bottom + ink.Top - bottom - top) / 2);
      };
      auto crowdedOutside = [&](const TLaidText* b) {
        return std::any_of(numbers, numbersEnd,
                           [&](const TLaidText& o) {
                             return std::find(block.begin(), block.end(), &o) == block.end() && crowdsNumber(b, o);
                           }) ||
               std::any_of(beforeNumbers.begin(), beforeNumbers.end(), [&](const TPlaced& p) { return crowds(b, p); });
      };
      // Each number's order, worked out once: a strict order on exact keys.
      std::vector<std::pair<std::pair<bool, double>, TLaidText*>> ranked;
      for (TLaidText* b : block) ranked.push_back({{crowdedOutside(b), far(b)}, b});
      std::stable_sort(ranked.begin(), ranked.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      for (std::size_t k = 0; k < ranked.size(); ++k) block[k] = ranked[k].second;
      // The numbers kept stand apart from each other; each left out gives
      // its pieces to a kept one whose pieces it touches.
      std::vector<TLaidText*> kept;
      std::vector<TLaidText*> given;
      for (TLaidText* b : block) {
        const bool apart = std::none_of(kept.begin(), kept.end(), [&](const TLaidText* k) {
          return crowds(b, placedNumber(*k)) || crowds(k, placedNumber(*b));
        });
        (apart ? kept : given).push_back(b);
      }
      for (TLaidText* b : given) {
        dropped[b->Index] = true;
        leftOut.push_back(b->Index);
      }
      // Those touching a kept one's pieces first, then those touching
      // them, and so on.
      for (bool gave = true; gave && !given.empty();) {
        gave = false;
        for (auto b = given.begin(); b != given.end();) {
          auto to = std::find_if(kept.begin(), kept.end(), [&](const TLaidText* c) { return CellsTouch(**b, *c); });
          if (to == kept.end()) {
            ++b;
            continue;
          }
          (*to)->OtherCells.push_back((*b)->Box);
          (*to)->OtherCells.insert((*to)->OtherCells.end(), (*b)->OtherCells.begin(), (*b)->OtherCells.end());
          b = given.erase(b);
          gave = true;
        }
      }
      for (TLaidText* b : given) {
        kept.front()->OtherCells.push_back(b->Box);
        kept.front()->OtherCells.insert(kept.front()->OtherCells.end(), b->OtherCells.begin(), b->OtherCells.end());
      }
    }
    // A block's number still crowded where it stood: anywhere in the block.
    for (auto l = numbers; l != numbersEnd; ++l) {
      if (dropped[l->Index] || l->OtherCells.empty() || !stillCrowded(&*l)) continue;
      std::vector<TPlaced> others = beforeNumbers;
      for (auto o = numbers; o != numbersEnd; ++o)
        if (o != l && !dropped[o->Index]) others.push_back(placedNumber(*o));
      std::vector<TInkBox> cells{l->Box};
      cells.insert(cells.end(), l->OtherCells.begin(), l->OtherCells.end());
      TText_Cad& t = page_.Texts[l->Index];
      t = asAdded[l->Index];
      const TSpot spot = BlockNumberSpot(t, cells, others, l->Side != 0 ? l->Side : 1);
      t.X = spot.X;
      t.Y = spot.Y;
      t.Font.Size = spot.Points;
      if (spot.Turned) t.Angle = kVertical;
      settled[l->Index] = t;
    }
    crowded.clear();
    for (auto l = numbers; l != numbersEnd; ++l) {
      crowdedNow[l->Index] = !dropped[l->Index] && stillCrowded(&*l);
      if (crowdedNow[l->Index]) crowded.push_back(&*l);
    }
    for (auto l = numbers; l != numbersEnd; ++l) {
      acrossOnly[l->Index] = !dropped[l->Index] && !crowdedNow[l->Index] && acrossLines(&*l);
      if (acrossOnly[l->Index]) crowded.push_back(&*l);
    }
    unled = leadOut();
  }
  // One that still runs into another number, or a side length, is left
  // out: printed there, the two would read as a number of neither.
  for (const TLaidText* l : unled)
    if (!dropped[l->Index] && stillCrowded(l)) {
      dropped[l->Index] = true;
      leftOut.push_back(l->Index);
    }
  if (!unled.empty()) {
    placed = beforeNumbers;
    for (auto l = numbers; l != numbersEnd; ++l)
      if (!dropped[l->Index]) placed.push_back(placedNumber(*l));
  }
  for (auto l = numbersEnd; l != order.end(); ++l) placeOther(*l);
  std::sort(leftOut.rbegin(), leftOut.rend());
  for (std::size_t i : leftOut) page_.Texts.erase(page_.Texts.begin() + static_cast<std::ptrdiff_t>(i));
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
      cuts_.push_back({pts[i].X, pts[i].Y, pts[i + 1].X, pts[i + 1].Y});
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
    cuts_.push_back({l.StartPoint.X, l.StartPoint.Y, l.EndPoint.X, l.EndPoint.Y});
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
        numbers.push_back({t, x, ny, cell, (row + col) % 2 ? -1 : 1});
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
        numbers.push_back({t, x, ny, cell, (row + col) % 2 ? -1 : 1});
      }
    }
  }
  // Cells of one number too small to hold it even at the smallest size: the
  // block carries it once, in the cell nearest its middle that holds it
  // clear of the others' texts. Over every cell the numbers would run into
  // each other and read as one long number; once, with the block's count in
  // its size text, it names every piece of the block.
  const bool once = numbers.size() > 1 &&
                    std::all_of(numbers.begin(), numbers.end(),
                                [&](const TCellNumber& n) { return n.Text == numbers.front().Text; }) &&
                    !NumberFitsCell(numbers.front().Text, numbers.front().Cell) &&
                    !NumbersStaggerInCells(numbers.front().Text, numbers.front().Cell);
  if (once) {
    const TBox whole = PageBox(bx1, by1, bx2, by2);
    const double mx = (whole.x1 + whole.x2) / 2, my = (whole.y1 + whole.y2) / 2;
    auto far = [&](const TCellNumber& n) {
      return std::hypot((n.Cell.x1 + n.Cell.x2) / 2 - mx, (n.Cell.y1 + n.Cell.y2) / 2 - my);
    };
    std::stable_sort(numbers.begin(), numbers.end(),
                     [&](const TCellNumber& m, const TCellNumber& n) { return far(m) < far(n) - 1e-9; });
    const TCellNumber& middle = numbers.front();
    AddText(middle.Text, f, (middle.Cell.x1 + middle.Cell.x2) / 2, (middle.Cell.y1 + middle.Cell.y2) / 2, 0, 0,
            TRole::Number, &middle.Cell);
    for (std::size_t i = 1; i < numbers.size(); ++i) laid_.back().OtherCells.push_back(TextBoxWithin(&numbers[i].Cell));
  } else {
    for (const TCellNumber& n : numbers) {
      AddText(n.Text, f, n.X, n.Y, 0, 0, TRole::Number, &n.Cell);
      laid_.back().Side = n.Side;
    }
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
