/*
 * Lays out the design page of a combination and splits it into printed pages.
 * Combin_BuildDesignPage writes the title, measures the extent, stores the scale and origin in the
 * combination, draws the members in id order, and then writes each member's sheet downward from
 * SheetY. Sheets are written through TSheetWriter, which uses a pixel grid from origin 30, and
 * TSheetMmRows, which uses millimetre positions. Both place label and value pairs through a flow
 * that moves a text right or wraps it to a new row, and both lower a y shared by reference.
 * Combin_BuildDesignPages then moves texts and rules below the foot line onto continuation pages.
 */
#include "shapes/DesignPage.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "platform/Convert.h"
#include "platform/NumberText.h"
#include "platform/ValueRules.h"
#include "shapes/Geometry.h"
#include "shapes/SheetWriter.h"
#include "shapes/Shape_OnPage.h"

namespace vetrix {

// Only the converted x is kept; the y of 0 is passed only because the conversion takes a point.
double SheetMmToPixels(double mm) {
  double x = mm, y = 0;
  MmToScreenPixels(x, y);
  return x;
}

// ---- value formats ----

std::string SheetWhole(int v) { return std::to_string(v); }
std::string SheetPlain(double v) { return FloatToText(v); }
std::string SheetTwo(double v) { return FloatToText(RoundTo(v, 2)); }
std::string SheetThree(double v) { return FloatToText(RoundTo(v, 3)); }
std::string SheetAngle(double radians) { return SheetTwo(RadToDeg(radians)); }
// Divides square millimetres by 1,000,000 to give square metres, so 2,500,000 becomes 2.5.
std::string SheetAreaMm2(double area) { return SheetTwo(area / 1000000.0); }
std::string SheetPoint(std::string_view label, double x, double y) {
  // Only the closing parenthesis is appended, so the label has to bring the opening one itself.
  return std::string(label) + SheetTwo(x) + "," + SheetTwo(y) + ")";
}

// The test is on the magnitude, so a grinding of -0.5 counts as well; anything under 0.0001 either
// way does not.
bool SheetHasTotals(const TBasicShape& s) { return std::fabs(s.Grinding) >= 0.0001; }

// ---- body writer ----

namespace {
// Texts keep this far from the right edge of the page, millimetres.
constexpr double kSheetRightMargin = 5;
double SheetRight(const TDesignPageContext& ctx) {
  return SheetMmToPixels(ctx.Page.PageWidth - kSheetRightMargin);
}
}  // namespace

TSheetWriter::TSheetWriter(double& yRef, TPage_Graph& page, const TDesignPageContext& ctx, bool enlarge)
    : y(yRef), page_(page), ctx_(ctx), flow_(SheetRight(ctx)) {
  font_.Name = ctx.Page.FontName;
  font_.Color = PageBlack;
  // Size 16 is used only when the caller asks for enlarging and the screen size class is positive;
  // otherwise it is 12.
  font_.Size = enlarge && ctx.Page.ScreenSizeClass > 0 ? 16 : 12;
}

void TSheetWriter::Start(const TBasicShape& s, double gap) {
  // The start gap comes off before the header, and the header then lowers y further by its own
  // rows.
  y -= gap;
  Shape_WriteSheetHeader(s, y, page_, ctx_);
}

void TSheetWriter::Row() {
  y -= kSheetRowStep;
  flow_.NewLine();
}

// The body grid is laid out in page pixels from its origin 30: the same on
// paper whatever screen shows the page.
double TSheetWriter::X(double offset) const { return 30 + offset; }

void TSheetWriter::Add(double x, std::string_view text) {
  // x and y are rounded half-even to whole pixels; y is the running position shared with the
  // caller.
  page_.AddText(std::string(text), font_, RoundHalfEven(x), RoundHalfEven(y), 0,
                ctx_.Page.PageTextBoxX, ctx_.Page.PageTextBoxY);
}

void TSheetWriter::Text(double offset, std::string_view text) {
  const double width = TextAdvanceEstimate(text, font_.Size);
  // Wrapping happens only when the row already holds a text, so an overlong text on an empty row
  // is placed as it is rather than wrapping forever.
  if (!flow_.Empty() && !flow_.Fits(X(offset), width)) Wrap(offset);
  Add(flow_.Place(X(offset), width), text);
}

void TSheetWriter::Pair(double labelOffset, std::string_view label, double valueOffset,
                        std::string_view value) {
  const double lw = TextAdvanceEstimate(label, font_.Size);
  const double vw = TextAdvanceEstimate(value, font_.Size);
  // The pair moves to a new row together when its value would not fit.
  const double labelAt = flow_.Next(X(labelOffset));
  // The value starts at its grid offset, or just past the label's end plus kTextGap when the label
  // reaches further.
  const double valueAt = std::max(X(valueOffset), labelAt + lw + kTextGap);
  // The fit is judged by where the value ends, so label and value never end up split across two
  // rows.
  if (!flow_.Empty() && valueAt + vw > flow_.Right()) Wrap(labelOffset);
  Add(flow_.Place(X(labelOffset), lw), label);
  Add(flow_.Place(X(valueOffset), vw), value);
}

void TSheetWriter::Wrap(double offset) {
  // The y step is taken here, and the flow resumes from the left of the block at the text's own
  // offset.
  y -= kSheetRowStep;
  flow_.WrapTo(X(0), X(offset));
}

void TSheetWriter::Wrapped(double offset, const std::vector<std::string>& parts) {
  // The lines are cut to the room between the offset and the right edge, and every line after the
  // first gets a fresh Row.
  const double width = flow_.Right() - X(offset);
  bool first = true;
  for (const std::string& line : WrapParts(parts, font_.Size, width)) {
    if (!first) Row();
    first = false;
    Text(offset, line);
  }
}

void TSheetWriter::JoinRow(std::string_view area, double grinding, double joinSpacing,
                           int joinCount) {
  Row();
  // The offsets are grid pixels; each value's offset sits 70 right of its label's.
  Pair(0, "材料面积:", 70, area);
  Pair(150, "异形磨边:", 220, SheetPlain(grinding));
  Pair(295, "拼合间距:", 365, SheetPlain(joinSpacing));
  Pair(425, "拼合数量:", 495, SheetWhole(joinCount));
}

void TSheetWriter::Close() { Sheet_DrawFrame(y, page_, ctx_); }

// ---- header and closing line ----

TSheetMmRows::TSheetMmRows(double& yRef, TPage_Graph& page, const TDesignPageContext& ctx)
    : y(yRef), page_(page), ctx_(ctx), flow_(SheetRight(ctx)) {
  font_.Name = ctx.Page.FontName;
  font_.Size = 14;
  font_.Color = PageBlack;
}

void TSheetMmRows::Row() {
  // Rows are 5 mm apart, converted, unlike the grid writer's fixed row step.
  y -= SheetMmToPixels(5);
  flow_.NewLine();
}

void TSheetMmRows::Pair(double labelMm, const std::string& label, double valueMm,
                        const std::string& value) {
  const double lw = TextAdvanceEstimate(label, font_.Size);
  const double vw = TextAdvanceEstimate(value, font_.Size);
  double lx = SheetMmToPixels(labelMm), vx = SheetMmToPixels(valueMm);
  const double labelAt = flow_.Next(lx);
  // A pair that no longer fits on the row starts a new row at the left of the block.
  if (!flow_.Empty() && std::max(vx, labelAt + lw + kTextGap) + vw > flow_.Right()) {
    y -= SheetMmToPixels(5);
    // A wrapped pair resumes from 10 mm, the header's first label column.
    flow_.WrapTo(SheetMmToPixels(10), lx);
  }
  auto add = [&](double x, const std::string& t) {
    // Unlike TSheetWriter, the positions are not rounded to whole pixels.
    page_.AddText(t, font_, x, y, 0, ctx_.Page.PageTextBoxX, ctx_.Page.PageTextBoxY);
  };
  add(flow_.Place(lx, lw), label);
  add(flow_.Place(vx, vw), value);
}

void Shape_WriteSheetHeader(const TBasicShape& s, double& y, TPage_Graph& page,
                            const TDesignPageContext& ctx) {
  TSheetMmRows rows(y, page, ctx);
  rows.Pair(10, "序号:", 22, SheetWhole(s.Id));
  rows.Pair(30, "异形种类:", 55, s.TypeName);
  rows.Pair(70, "客户名称:", 93, s.Customer);
  rows.Pair(120, "数量:", 133, SheetWhole(s.Count));
  rows.Row();
  // The glass sizes as the order row holds them: the extent of a curved
  // outline has more decimals than the row keeps, and the sheet is read
  // against the order.
  rows.Pair(10, "材料长度:", 35, SheetPlain(HeldSize(s.MaterialLength)));
  rows.Pair(55, "材料宽度:", 78, SheetPlain(HeldSize(s.MaterialWidth)));
  rows.Pair(95, "掰边左:", 113, SheetPlain(s.TrimLeft));
  rows.Pair(122, "掰边上:", 140, SheetPlain(s.TrimTop));
  rows.Pair(148, "掰边右:", 166, SheetPlain(s.TrimRight));
  rows.Pair(175, "掰边下:", 192, SheetPlain(s.TrimBottom));
}

void Sheet_DrawFrame(double& y, TPage_Graph& page, const TDesignPageContext& ctx) {
  y -= kSheetRowStep;
  // Both ends take this one rounded y, so the rule is exactly horizontal.
  const double lineY = RoundHalfEven(y);
  // The line spans the page less 20 mm on each side, under the sheet's last row.
  TLine_Cad line;
  line.StartPoint = {SheetMmToPixels(20), lineY};
  line.EndPoint = {SheetMmToPixels(ctx.Page.PageWidth - 20), lineY};
  line.Pen = TPagePen{PageBlack, 1, TPagePenStyle::Solid};
  page.AddLine(line);
}

// ---- member order ----

namespace {

// Calls f(member, list kind) for the first member of id `id` in the member order.
template <class F>
void WithMember(TCombin_Shape& c, int id, F&& f) {
  // Once a member has been handled, the later lists are passed over, so an id present in two lists
  // is used only from the first list in Combin_ForEachList order.
  bool found = false;
  Combin_ForEachList(c, [&](auto& list) {
    if (found) return;
    using L = std::remove_reference_t<decltype(list)>;
    for (auto& node : list.Nodes) {
      // Nodes with no object are skipped and the search goes on.
      if (node.Id != id || !node.Obj) continue;
      found = true;
      // The list kind is passed as a compile-time constant so that the if constexpr chains can
      // pick the matching call for the member's type.
      f(*node.Obj, std::integral_constant<TShapeListKind, L::Kind>{});
      return;
    }
  });
}

template <class T, TShapeListKind K>
void DrawMember(T& m, std::integral_constant<TShapeListKind, K>, TPage_Graph& page,
                const TDesignPageContext& ctx) {
  // Circles and ellipses are drawn without this style.
  const TShapeDrawStyle style{ctx.Page.ScreenColours};
  if constexpr (K == TShapeListKind::Circles) Circle_DrawOnPage(m, page);
  else if constexpr (K == TShapeListKind::Ellipses) Ellipse_DrawOnPage(m, page);
  else if constexpr (K == TShapeListKind::Trapezoids) Echelon_DrawOnPage(m, page, style);
  else if constexpr (K == TShapeListKind::Quadrangles) Quadrangle_DrawOnPage(m, page, style);
  else if constexpr (K == TShapeListKind::Parallelograms) Parallelogram_DrawOnPage(m, page, style);
  else if constexpr (K == TShapeListKind::RoundRectangles) RoundRectangle_DrawOnPage(m, page, style);
  else if constexpr (K == TShapeListKind::Triangles) Triangle_DrawOnPage(m, page, style);
  else if constexpr (K == TShapeListKind::Chords) CircleChord_DrawOnPage(m, page, style);
  else if constexpr (K == TShapeListKind::Polygons) SameSide_DrawOnPage(m, page, style);
  else if constexpr (K == TShapeListKind::Pies) Pie_DrawOnPage(m, page, style);
  else if constexpr (K == TShapeListKind::Loops) CircleLoop_DrawOnPage(m, page, style);
  else if constexpr (K == TShapeListKind::SelfDefines) SelfDefine_DrawOnPage(m, page, ctx.Machine, style);
}

template <class T, TShapeListKind K>
void WriteMember(T& m, std::integral_constant<TShapeListKind, K>, double& y, TPage_Graph& page,
                 const TDesignPageContext& ctx) {
  if constexpr (K == TShapeListKind::Circles) Circle_WriteSheet(m, y, page, ctx);
  else if constexpr (K == TShapeListKind::Ellipses) Ellipse_WriteSheet(m, y, page, ctx);
  else if constexpr (K == TShapeListKind::Trapezoids) Echelon_WriteSheet(m, y, page, ctx);
  else if constexpr (K == TShapeListKind::Quadrangles) Quadrangle_WriteSheet(m, y, page, ctx);
  else if constexpr (K == TShapeListKind::Parallelograms) Parallelogram_WriteSheet(m, y, page, ctx);
  else if constexpr (K == TShapeListKind::RoundRectangles) RoundRectangle_WriteSheet(m, y, page, ctx);
  else if constexpr (K == TShapeListKind::Triangles) Triangle_WriteSheet(m, y, page, ctx);
  else if constexpr (K == TShapeListKind::Chords) CircleChord_WriteSheet(m, y, page, ctx);
  else if constexpr (K == TShapeListKind::Polygons) SameSide_WriteSheet(m, y, page, ctx);
  else if constexpr (K == TShapeListKind::Pies) Pie_WriteSheet(m, y, page, ctx);
  else if constexpr (K == TShapeListKind::Loops) CircleLoop_WriteSheet(m, y, page, ctx);
  else if constexpr (K == TShapeListKind::SelfDefines) SelfDefine_WriteSheet(m, y, page, ctx);
}

}  // namespace

void Combin_DrawOnPage(TCombin_Shape& c, TPage_Graph& page, const TDesignPageContext& ctx) {
  // The loop runs up to the largest id; an id found in no list draws nothing.
  const int n = Combin_MaxMemberId(c);
  for (int id = 1; id <= n; ++id)
    WithMember(c, id, [&](auto& m, auto kind) {
      // Every draw overwrites the member's own trims, origin and scale with the combination's
      // values.
      m.TrimLeft = c.TrimLeft;
      m.TrimBottom = c.TrimBottom;
      m.TrimRight = c.TrimRight;
      m.TrimTop = c.TrimTop;
      m.OriginX = c.OriginX;
      m.OriginY = c.OriginY;
      m.Scale = c.Scale;
      DrawMember(m, kind, page, ctx);
    });
}

void Combin_WriteSheets(TCombin_Shape& c, TPage_Graph& page, const TDesignPageContext& ctx) {
  const int n = Combin_MaxMemberId(c);
  for (int id = 1; id <= n; ++id)
    WithMember(c, id, [&](auto& m, auto kind) { WriteMember(m, kind, c.SheetY, page, ctx); });
}

// ---- the page ----

std::unique_ptr<TPage_Graph> Combin_BuildDesignPage(TCombin_Shape& c, const TDesignPageContext& ctx) {
  auto page = std::make_unique<TPage_Graph>();
  const double pageWidth = ctx.Page.PageWidth;
  const double pageHeight = ctx.Page.PageHeight;

  TPageFont title;
  title.Name = ctx.Page.FontName;
  title.Size = 18;
  title.Color = PageBlack;
  double tx = 70, ty = pageHeight - 15;
  MmToScreenPixels(tx, ty);
  page->AddText(ProductShortName() + "玻璃异形辅助设计", title, tx, ty, 0, ctx.Page.PageTextBoxX,
                ctx.Page.PageTextBoxY);

  double length = 0, width = 0;
  Combin_GetExtent(c, length, width);
  c.MaterialLength = length;
  c.MaterialWidth = width;
  // The extent is stored before it is checked, so a zero extent is still written back; the negated
  // test also turns NaN away.
  if (!(length > 0) || !(width > 0)) return nullptr;

  // The drawing takes half the page height, or the page width less 20 mm when
  // it is the longer one.
  const double across = pageWidth - 20;
  // Compares twice the page's aspect with the drawing's. On a 210 x 297 page the across room is
  // 190 and the limit about 1.28. A 1000 x 500 drawing (ratio 2) gets 190/1000 = 0.19, while a 500
  // x 500 drawing gets 148.5/500 = 0.297.
  const double scale = across / pageHeight * 2 > length / width ? (pageHeight / 2) / width
                                                                : across / length;
  c.Scale = scale;
  // Centres the drawing across the page, in drawing units: with 210, 1000 and 0.19 this gives
  // 20/0.19/2, about 52.6, which leaves 10 mm of paper on each side.
  const double x0 = (pageWidth - length * scale) / scale / 2;
  const double x1 = length + x0;
  // The top of the frame lies 25 mm below the page top, turned into drawing units by dividing by
  // the scale.
  const double y1 = (pageHeight - 25) / scale;
  const double y0 = y1 - width;
  c.OriginX = x0;
  c.OriginY = y0;

  TRectangle_Cad frame;
  double fx1 = x0 * scale, fy1 = y0 * scale, fx2 = x1 * scale, fy2 = y1 * scale;
  MmToScreenPixels(fx1, fy1);
  MmToScreenPixels(fx2, fy2);
  frame.Corner1 = {fx1, fy1};
  frame.Corner2 = {fx2, fy2};
  frame.Pen = TPagePen{PageBlack, 1, TPagePenStyle::Solid};
  frame.Brush = TPageBrush{};
  frame.Highlight = false;
  page->AddRectangle(frame);

  Combin_Update(c);
  Combin_DrawOnPage(c, *page, ctx);
  // The sheets begin at the foot of the frame, y0 times the scale in millimetres, converted to
  // pixels.
  c.SheetY = SheetMmToPixels(y0 * scale);
  Combin_WriteSheets(c, *page, ctx);
  return page;
}

std::vector<std::unique_ptr<TPage_Graph>> Combin_BuildDesignPages(TCombin_Shape& c,
                                                                  const TDesignPageContext& ctx) {
  std::vector<std::unique_ptr<TPage_Graph>> pages;
  std::unique_ptr<TPage_Graph> first = Combin_BuildDesignPage(c, ctx);
  if (!first) return pages;
  pages.push_back(std::move(first));
  // Page pixels from the foot: rows below `foot` move to the next page, which
  // holds `span` of them from its top down to the same line.
  const double foot = SheetMmToPixels(kSheetFootLine);
  // span is the pixel height that a continuation page holds, between its top line and the foot
  // line.
  const double span = SheetMmToPixels(ctx.Page.PageHeight - kSheetContinuationTop) - foot;
  auto pageFor = [&](double y) -> std::size_t {
    // pageFor gives page 0 at or above the foot and ceil(depth below the foot / span) below it.
    // With a foot of 170 and a span of 900, y = 100 goes to page 1 and y = -800 to page 2.
    if (y >= foot) return 0;
    return static_cast<std::size_t>(std::ceil((foot - y) / span));
  };
  auto target = [&](std::size_t k) -> TPage_Graph& {
    while (pages.size() <= k) pages.push_back(std::make_unique<TPage_Graph>());
    return *pages[k];
  };
  TPage_Graph& page = *pages.front();
  std::vector<TText_Cad> texts;
  for (TText_Cad& t : page.Texts) {
    const std::size_t k = pageFor(t.Y);
    if (k == 0) {
      texts.push_back(std::move(t));
      continue;
    }
    // Adding k spans puts the text at the same place on its new page: y = 100 on page 1 becomes
    // 1000.
    target(k).AddText(t.Text, t.Font, t.X, t.Y + static_cast<double>(k) * span, t.Angle, t.BoxWidth,
                      t.BoxHeight);
  }
  page.Texts = std::move(texts);
  // A rule under a list goes with the last row it closes: it never starts a
  // page of its own, which would print a sheet holding nothing but the rule.
  std::vector<double> rowYs;
  // The y of every text is gathered back in first-page coordinates, undoing the shift, so that
  // rules can be compared with them.
  for (const TText_Cad& t : page.Texts) rowYs.push_back(t.Y);
  for (std::size_t k = 1; k < pages.size(); ++k)
    for (const TText_Cad& t : pages[k]->Texts) rowYs.push_back(t.Y - static_cast<double>(k) * span);
  auto lineOnPage = [&](double y) {
    std::size_t k = pageFor(y);
    const double* lastAbove = nullptr;
    for (const double& rowY : rowYs)
      if (rowY > y && (!lastAbove || rowY < *lastAbove)) lastAbove = &rowY;
    // The rule moves no further than that row's page, even when its own y lies lower.
    if (lastAbove) k = std::min(k, pageFor(*lastAbove));
    return k;
  };
  // Kept with a row near the foot, a rule would run through the page number:
  // it is drawn higher, still under the row it closes.
  const double ruleFloor = SheetMmToPixels(kSheetRuleFloor);
  std::vector<TLine_Cad> lines;
  for (TLine_Cad& l : page.Lines) {
    // The page is chosen by the rule's lower end.
    const std::size_t k = lineOnPage(std::min(l.StartPoint.Y, l.EndPoint.Y));
    TLine_Cad moved = l;
    double shift = static_cast<double>(k) * span;
    const double top = std::max(l.StartPoint.Y, l.EndPoint.Y) + shift;
    // Raises the shifted rule until its top reaches ruleFloor when it would sit lower.
    if (top < ruleFloor) shift += ruleFloor - top;
    moved.StartPoint.Y += shift;
    moved.EndPoint.Y += shift;
    if (k == 0)
      lines.push_back(std::move(moved));
    else
      target(k).AddLine(moved);
  }
  // The first page keeps only the rules that stay on it.
  page.Lines = std::move(lines);
  return pages;
}

}  // namespace vetrix
