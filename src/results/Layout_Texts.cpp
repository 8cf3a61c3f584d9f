#include "results/Layout_Texts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "results/Layout_TextsPlacer.h"
#include "shapes/Shape_OnPage.h"

namespace vetrix {

namespace layout_texts {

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
bool MeetsWithGap(const TInkBox& ink, const TInkBox& other, double gap, bool bothTurned) {
  const double sideways = std::min(ink.Right, other.Right) - std::max(ink.Left, other.Left);
  const double upward = std::min(ink.Top, other.Top) - std::max(ink.Bottom, other.Bottom);
  const double across = bothTurned ? upward : sideways, down = bothTurned ? sideways : upward;
  return down > 0 && across > -gap;
}

// True when the line runs through the ink or passes it closer than the
// clearance: the text would be read as standing on both sides of a cut.
bool CutThroughInk(const TCutLine& c, const TInkBox& ink, bool turned) {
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

// How far a text without a block of its own may move to stand clear, mm.
constexpr double kFarthestSlideMm = 20;

// A cell (page mm) and a number at the smallest size, drawing units.
struct TCellFit {
  double Width, Height, Length, Band;
};
TCellFit CellFit(const std::string& text, double widthMm, double heightMm) {
  double w = widthMm, h = heightMm, unused = 0;
  MmToScreenPixels(w, unused);
  MmToScreenPixels(h, unused);
  const TInkBox ink = PageTextInk(text, kSmallestNumberPoints, 0, 0, false);
  return {w, h, ink.Right - ink.Left, ink.Top - ink.Bottom};
}

// Boxes sorted into square buckets over a region, so that a search that
// tries many places asks only the boxes near each: a crowded sheet holds
// thousands of lines and texts, and testing each at every place tried kept
// the page busy for minutes.
class TBoxBuckets {
 public:
  TBoxBuckets(const TInkBox& region, double size) : region_(region), size_(size) {
    cols_ = std::max(1, static_cast<int>(std::ceil((region.Right - region.Left) / size)));
    rows_ = std::max(1, static_cast<int>(std::ceil((region.Top - region.Bottom) / size)));
    buckets_.resize(static_cast<std::size_t>(cols_) * rows_);
  }
  // Files box `id`; one wholly outside the region is only asked for by a
  // search that leaves the region.
  void Add(const TInkBox& box, std::size_t id) {
    boxes_.push_back(box);
    ids_.push_back(id);
    const std::size_t k = boxes_.size() - 1;
    if (box.Right < region_.Left || box.Left > region_.Right || box.Top < region_.Bottom || box.Bottom > region_.Top)
      return;
    int c1, r1, c2, r2;
    Span(box, c1, r1, c2, r2);
    for (int r = r1; r <= r2; ++r)
      for (int c = c1; c <= c2; ++c) buckets_[static_cast<std::size_t>(r) * cols_ + c].push_back(k);
  }
  // Calls `f(id)` for every box filed whose buckets meet `query` (every
  // box where the query leaves the region), each once, until `f` returns
  // true; returns whether one did.
  template <class F>
  bool Any(const TInkBox& query, F&& f) const {
    if (query.Left < region_.Left || query.Right > region_.Right || query.Bottom < region_.Bottom ||
        query.Top > region_.Top) {
      for (std::size_t k = 0; k < boxes_.size(); ++k) {
        if (f(ids_[k])) return true;
      }
      return false;
    }
    if (++stamp_ == 0) {
      std::fill(seen_.begin(), seen_.end(), 0u);
      stamp_ = 1;
    }
    seen_.resize(boxes_.size(), 0u);
    int c1, r1, c2, r2;
    Span(query, c1, r1, c2, r2);
    for (int r = r1; r <= r2; ++r)
      for (int c = c1; c <= c2; ++c)
        for (const std::size_t k : buckets_[static_cast<std::size_t>(r) * cols_ + c]) {
          if (seen_[k] == stamp_) continue;
          seen_[k] = stamp_;
          if (f(ids_[k])) return true;
        }
    return false;
  }

 private:
  void Span(const TInkBox& b, int& c1, int& r1, int& c2, int& r2) const {
    auto at = [](double v, double from, double size, int n) {
      return std::clamp(static_cast<int>(std::floor((v - from) / size)), 0, n - 1);
    };
    // A hair wider: a box that only touches a bucket's edge is still filed there.
    c1 = at(b.Left - 1e-6, region_.Left, size_, cols_);
    c2 = at(b.Right + 1e-6, region_.Left, size_, cols_);
    r1 = at(b.Bottom - 1e-6, region_.Bottom, size_, rows_);
    r2 = at(b.Top + 1e-6, region_.Bottom, size_, rows_);
  }
  TInkBox region_;
  double size_;
  int cols_ = 1, rows_ = 1;
  std::vector<std::vector<std::size_t>> buckets_;
  std::vector<TInkBox> boxes_;
  std::vector<std::size_t> ids_;
  mutable std::vector<unsigned> seen_;
  mutable unsigned stamp_ = 0;
};

std::optional<TPlacer::TSpot> TPlacer::FindSpot(const TText_Cad& t, bool within,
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

std::optional<TPlacer::TSpot> TPlacer::NumberInside(const TText_Cad& t, const TInkBox& box,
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

bool TPlacer::AcrossRoomMiddle(const TInkBox& ink) const {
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

double TPlacer::NumberReach(const TText_Cad& t, const TInkBox& box) {
  const bool tall = box.Top - box.Bottom > box.Right - box.Left;
  const TInkBox ink = PageTextInk(t.Text, kSmallestNumberPoints, 0, 0, false);
  const double size = tall ? ink.Top - ink.Bottom : ink.Right - ink.Left;
  return std::max(0.0, ((tall ? box.Top - box.Bottom : box.Right - box.Left) - 3 - size) / 2 - 0.5);
}

TPlacer::TSpot TPlacer::NumberCentred(const TText_Cad& t, const TInkBox& box, bool turned) {
  const TInkBox ink = PageTextInk(t.Text, kSmallestNumberPoints, 0, 0, turned);
  return TSpot{(box.Left + box.Right) / 2 - (ink.Left + ink.Right) / 2,
               (box.Bottom + box.Top) / 2 - (ink.Bottom + ink.Top) / 2, kSmallestNumberPoints, turned, false};
}

std::optional<TPlacer::TSpot> TPlacer::NumberOnPiece(const TText_Cad& t, const TInkBox& box,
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

TPlacer::TSpot TPlacer::NumberLeastCrowded(const TText_Cad& t, const TInkBox& box,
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

bool TPlacer::CrossesLeader(const TCutLine& leg) const {
  // Two dotted leaders closer than this anywhere read as one: side by side
  // the eye cannot tell which number each leads to, and where one passes
  // the end of another it may follow on along the wrong one.
  double apart = 1, unused = 0;
  MmToScreenPixels(apart, unused);
  auto toSegment = [](double px, double py, const TCutLine& s) {
    const double dx = s.x2 - s.x1, dy = s.y2 - s.y1, length = dx * dx + dy * dy;
    const double t = length > 0 ? std::clamp(((px - s.x1) * dx + (py - s.y1) * dy) / length, 0.0, 1.0) : 0.0;
    return std::hypot(px - s.x1 - t * dx, py - s.y1 - t * dy);
  };
  auto near = [&](const TCutLine& l) {
    return SegmentsMeet(leg, l) ||
           std::min({toSegment(leg.x1, leg.y1, l), toSegment(leg.x2, leg.y2, l), toSegment(l.x1, l.y1, leg),
                     toSegment(l.x2, l.y2, leg)}) < apart;
  };
  return std::any_of(leaders_.begin(), leaders_.end(), near);
}

TPlacer::TLegRoom TPlacer::LegRoom(double cx, double cy, const std::vector<TPlaced>& placed,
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
  // A leg keeps a millimetre and half a unit off every other leader, so
  // that the eye can tell the leaders apart.
  double leaderApart = 1, unused = 0;
  MmToScreenPixels(leaderApart, unused);
  leaderApart += 0.5;
  for (const TPlaced& p : placed)
    if (InksMeet(p.Ink, area))
      block(p.Ink.Left - clear, p.Ink.Bottom - clear, p.Ink.Right + clear, p.Ink.Top + clear);
  for (const TCutLine& l : leaders_) {
    const int n = static_cast<int>(std::ceil(2 * std::hypot(l.x2 - l.x1, l.y2 - l.y1))) + 1;
    for (int k = 0; k <= n; ++k) {
      const double x = l.x1 + (l.x2 - l.x1) * k / n, y = l.y1 + (l.y2 - l.y1) * k / n;
      block(x - leaderApart, y - leaderApart, x + leaderApart, y + leaderApart);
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

std::optional<std::pair<TPlacer::TSpot, std::vector<TCutLine>>> TPlacer::LedNumber(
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
  // The pieces, lines and texts near each place tried, found through
  // buckets over the room the search may reach.
  static const int farthest = [] {
    int r = 0;
    for (const auto& [i, j] : offsets) r = std::max({r, std::abs(i), std::abs(j)});
    return r;
  }();
  // The widest gap a led number keeps from a text of its line.
  double widestGap = kLeaderGap + kTextGap;
  for (const TPlaced& p : placed) widestGap = std::max(widestGap, GapTo(p, kSmallestNumberPoints, true));
  const double margin = widestGap + 2 * kLineClearance + 4;
  const double spread = farthest * kStep + std::max(halfW, halfH) + margin;
  const TInkBox region{std::min({cx - spread, area.Left - margin, layoutBox_.Left - margin}),
                       std::min({cy - spread, area.Bottom - margin, layoutBox_.Bottom - margin}),
                       std::max({cx + spread, area.Right + margin, layoutBox_.Right + margin}),
                       std::max({cy + spread, area.Top + margin, layoutBox_.Top + margin})};
  constexpr double kBucket = 16;
  TBoxBuckets nearPieces(region, kBucket), nearCuts(region, kBucket), nearTexts(region, kBucket);
  for (std::size_t k = 0; k < pieces.size(); ++k) nearPieces.Add(pieces[k], k);
  for (std::size_t k = 0; k < cuts_.size(); ++k) {
    const TCutLine& c = cuts_[k];
    nearCuts.Add({std::min(c.x1, c.x2), std::min(c.y1, c.y2), std::max(c.x1, c.x2), std::max(c.y1, c.y2)}, k);
  }
  for (std::size_t k = 0; k < placed.size(); ++k) nearTexts.Add(placed[k].Ink, k);
  const std::size_t workPerPlace = pieces.size() + cuts_.size() + 2 * placed.size() + 1;
  auto passesTexts = [&](const TCutLine& leg) {
    constexpr double c = 2 * kLineClearance + 0.5;
    const TInkBox reach{std::min(leg.x1, leg.x2) - c, std::min(leg.y1, leg.y2) - c, std::max(leg.x1, leg.x2) + c,
                        std::max(leg.y1, leg.y2) + c};
    return !nearTexts.Any(reach, [&](std::size_t k) { return CutThroughInk(leg, placed[k].Ink); });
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
    const TInkBox besideWider{wider.Left - kTextGap - 0.5, wider.Bottom - 0.5, wider.Right + kTextGap + 0.5,
                              wider.Top + 0.5};
    if (nearPieces.Any(besideWider, [&](std::size_t k) { return InksMeet(wider, pieces[k]); })) continue;
    const TInkBox clear{ink.Left - kLineClearance - 0.5, ink.Bottom - kLineClearance - 0.5,
                        ink.Right + kLineClearance + 0.5, ink.Top + kLineClearance + 0.5};
    if (nearCuts.Any(clear, [&](std::size_t k) { return CutThroughInk(cuts_[k], ink); })) continue;
    const TInkBox gapped{ink.Left - widestGap - 0.5, wider.Bottom - 0.5, ink.Right + widestGap + 0.5, wider.Top + 0.5};
    if (nearTexts.Any(gapped, [&](std::size_t k) {
          const TPlaced& p = placed[k];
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

TPlacer::TSpot TPlacer::NumberSpot(const TText_Cad& t, const TInkBox& box,
                                               const std::vector<TPlaced>& placed, int side) const {
  if (auto inside = NumberInside(t, box, placed)) return *inside;
  if (auto on = NumberOnPiece(t, box, placed, side)) return *on;
  return NumberLeastCrowded(t, box, placed);
}

TPlacer::TSpot TPlacer::BlockNumberSpot(const TText_Cad& t, const std::vector<TInkBox>& boxes,
                                                    const std::vector<TPlaced>& placed, int side, bool run) const {
  for (const TInkBox& box : boxes)
    if (auto inside = NumberInside(t, box, placed)) return *inside;
  TInkBox whole = boxes.front();
  bool oneColumn = true, oneRow = true;
  for (const TInkBox& box : boxes) {
    oneColumn = oneColumn && std::abs(box.Left - whole.Left) < 1e-6 && std::abs(box.Right - whole.Right) < 1e-6;
    oneRow = oneRow && std::abs(box.Bottom - whole.Bottom) < 1e-6 && std::abs(box.Top - whole.Top) < 1e-6;
  }
  for (const TInkBox& box : boxes)
    whole = {std::min(whole.Left, box.Left), std::min(whole.Bottom, box.Bottom), std::max(whole.Right, box.Right),
             std::max(whole.Top, box.Top)};
  // A run of one line's cells among other lines' runs: across the lines of
  // one of its cells, in the cell's middle, first. Along the run it would
  // stand across the lines between its cells, over the neighbouring runs'
  // numbers; in a cell it stays on its run, and may be split over the
  // run's cells where it finds no free room.
  if (run)
    for (const TInkBox& box : boxes)
      if (auto on = NumberOnPiece(t, box, placed, side)) return *on;
  // A block of one row or one column: anywhere along it, across its middle.
  const bool tall = whole.Top - whole.Bottom > whole.Right - whole.Left;
  if (tall ? oneColumn : oneRow)
    if (auto on = NumberOnPiece(t, whole, placed, side)) return *on;
  if (!run)
    for (const TInkBox& box : boxes)
      if (auto on = NumberOnPiece(t, box, placed, side)) return *on;
  return NumberLeastCrowded(t, boxes.front(), placed);
}

// The parts a number is read by: the number itself, its rack in brackets,
// the count of the pieces it stands for ("25", "(H5)", "x6"); none where
// the text is not such a number.
std::vector<std::string> NumberParts(const std::string& text) {
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits == 0) return {};
  std::vector<std::string> parts{text.substr(0, digits)};
  std::size_t at = digits;
  if (at < text.size() && text[at] == '(') {
    const std::size_t close = text.find(')', at);
    if (close == std::string::npos) return {};
    parts.push_back(text.substr(at, close + 1 - at));
    at = close + 1;
  }
  if (at < text.size()) {
    if (text[at] != 'x') return {};
    parts.push_back(text.substr(at));
  }
  return parts;
}

std::vector<TText_Cad> TPlacer::NumberOverCells(const TText_Cad& t, const std::vector<TInkBox>& cells,
                                                const std::vector<TPlaced>& placed) const {
  const std::vector<std::string> tokens = NumberParts(t.Text);
  if (tokens.size() < 2 || cells.size() < 2) return {};
  // The cells themselves, without the edge lines their boxes take in.
  constexpr double edge = 1.5, near = 1;
  std::vector<TInkBox> inner;
  for (const TInkBox& c : cells) inner.push_back({c.Left + edge, c.Bottom + edge, c.Right - edge, c.Top - edge});
  for (const bool turned : {false, true}) {
    const double along = turned ? inner.front().Top - inner.front().Bottom : inner.front().Right - inner.front().Left;
    const double across = turned ? inner.front().Right - inner.front().Left : inner.front().Top - inner.front().Bottom;
    // A part stands clear of the cell's lines by the clearance a number
    // keeps, a turned one across them twice as far.
    auto fits = [&](const std::string& part) {
      const TInkBox ink = PageTextInk(part, kSmallestNumberPoints, 0, 0, false);
      const double clear = 2 * (kLineClearance + 0.25);
      return ink.Right - ink.Left + clear <= along &&
             ink.Top - ink.Bottom + (turned ? 2 * clear : clear) <= across;
    };
    // The parts, as few as fit a cell each: neighbouring parts together
    // where they fit so; a rack too long for a cell split between its
    // characters. The number and the count are never split: a number read
    // in two halves would name two pieces.
    std::vector<std::string> parts;
    bool split = true;
    for (std::size_t k = 0; k < tokens.size() && split; ++k) {
      const std::string& token = tokens[k];
      if (!parts.empty() && fits(parts.back() + token)) {
        parts.back() += token;
        continue;
      }
      if (fits(token)) {
        parts.push_back(token);
        continue;
      }
      if (token.front() != '(') {
        split = false;
        break;
      }
      // In two at most: a part between the brackets would read as a text
      // of its own.
      const std::size_t before = parts.size();
      std::string piece;
      for (std::size_t c = 0; c < token.size();) {
        std::size_t n = 1;
        while (c + n < token.size() && (static_cast<unsigned char>(token[c + n]) & 0xC0) == 0x80) ++n;
        const std::string glyph = token.substr(c, n);
        if (!piece.empty() && !fits(piece + glyph)) {
          parts.push_back(piece);
          piece.clear();
        }
        piece += glyph;
        if (!fits(piece)) split = false;
        c += n;
      }
      parts.push_back(piece);
      if (parts.size() - before > 2) split = false;
    }
    if (!split || parts.size() > cells.size()) continue;
    // The run's rows (or columns), each cell in reading order.
    std::vector<std::size_t> order(cells.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    auto lineOf = [&](std::size_t k) { return turned ? inner[k].Left : -inner[k].Top; };
    auto posOf = [&](std::size_t k) { return turned ? inner[k].Bottom : inner[k].Left; };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      if (std::abs(lineOf(a) - lineOf(b)) > near) return lineOf(a) < lineOf(b);
      return posOf(a) < posOf(b);
    });
    auto follows = [&](std::size_t a, std::size_t b) {
      return std::abs(lineOf(a) - lineOf(b)) <= near &&
             std::abs(turned ? inner[b].Bottom - inner[a].Top : inner[b].Left - inner[a].Right) <= near;
    };
    double left = 1e18, bottom = 1e18, right = -1e18, top = -1e18;
    for (const TInkBox& c : inner) {
      left = std::min(left, c.Left);
      bottom = std::min(bottom, c.Bottom);
      right = std::max(right, c.Right);
      top = std::max(top, c.Top);
    }
    // Each stretch of as many neighbouring cells as there are parts, the
    // nearest the run's middle first.
    std::vector<std::pair<double, std::size_t>> starts;
    for (std::size_t k = 0; k + parts.size() <= order.size(); ++k) {
      bool together = true;
      for (std::size_t j = k + 1; j < k + parts.size() && together; ++j) together = follows(order[j - 1], order[j]);
      if (!together) continue;
      const TInkBox& a = inner[order[k]];
      const TInkBox& b = inner[order[k + parts.size() - 1]];
      starts.push_back({std::hypot((a.Left + b.Right - left - right) / 2, (a.Bottom + b.Top - bottom - top) / 2), k});
    }
    std::stable_sort(starts.begin(), starts.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first - 1e-9; });
    // Each part in the middle of its cell, all moved alike across the row
    // (the column) where a leader runs through the middle: they read along
    // one line.
    std::vector<double> shifts{0};
    for (double d = 0.5; d <= across / 2; d += 0.5) {
      shifts.push_back(d);
      shifts.push_back(-d);
    }
    for (const auto& [unused, k] : starts)
      for (const double shift : shifts) {
        std::vector<TText_Cad> out;
        std::vector<TPlaced> others = placed;
        for (std::size_t j = 0; j < parts.size(); ++j) {
          const TInkBox& cell = inner[order[k + j]];
          TText_Cad part = t;
          part.Text = parts[j];
          part.Font.Size = kSmallestNumberPoints;
          part.Angle = turned ? kVertical : 0;
          const TInkBox own = PageTextInk(part.Text, kSmallestNumberPoints, 0, 0, turned);
          part.X = (cell.Left + cell.Right - own.Left - own.Right) / 2 + (turned ? shift : 0);
          part.Y = (cell.Bottom + cell.Top - own.Bottom - own.Top) / 2 + (turned ? 0 : shift);
          const TInkBox ink = PageTextInk(part.Text, kSmallestNumberPoints, part.X, part.Y, turned);
          const bool clear =
              InkWithin(ink, cell) &&
              std::none_of(cuts_.begin(), cuts_.end(),
                           [&](const TCutLine& c) { return CutThroughInk(c, ink, turned); }) &&
              std::none_of(others.begin(), others.begin() + static_cast<std::ptrdiff_t>(placed.size()),
                           [&](const TPlaced& p) {
                             return MeetsWithGap(ink, p.Ink, GapTo(p, kSmallestNumberPoints, true), turned && p.Turned);
                           });
          if (!clear) break;
          others.push_back({ink, true, turned});
          out.push_back(part);
        }
        if (out.size() != parts.size()) continue;
        // No leader runs between its parts: it would strike the number
        // through.
        TInkBox span = others[placed.size()].Ink;
        for (std::size_t j = placed.size(); j < others.size(); ++j)
          span = {std::min(span.Left, others[j].Ink.Left), std::min(span.Bottom, others[j].Ink.Bottom),
                  std::max(span.Right, others[j].Ink.Right), std::max(span.Top, others[j].Ink.Top)};
        if (std::none_of(leaders_.begin(), leaders_.end(), [&](const TCutLine& c) { return CutThroughInk(c, span); }))
          return out;
      }
  }
  return {};
}

}  // namespace layout_texts

std::string SharedNumberText(const std::string& number, std::size_t pieces) {
  return number + "x" + std::to_string(pieces);
}

bool TLayoutTexts::Place(const TInkBox& sheet, const TInkBox& layoutBox) {
  return layout_texts::TPlacer(page_, firstText_, laid_, lines_, sheet, layoutBox).Place();
}

bool TLayoutTexts::NumberFitsCell(const std::string& text, double widthMm, double heightMm) {
  const auto [w, h, length, band] = layout_texts::CellFit(text, widthMm, heightMm);
  using layout_texts::kLineClearance;
  const double clear = 2 * (kLineClearance + 0.25), clearTurned = 2 * (2 * kLineClearance + 0.25);
  return (length + clear <= w && band + clear <= h) || (band + clearTurned <= w && length + clear <= h);
}

bool TLayoutTexts::NumbersStaggerInCells(const std::string& text, double widthMm, double heightMm) {
  const auto [w, h, length, band] = layout_texts::CellFit(text, widthMm, heightMm);
  const double gap = layout_texts::kNumberGapEms * PointsToPagePixels(kSmallestNumberPoints);
  const bool tall = h > w;
  const double along = tall ? h : w, across = tall ? w : h;
  const double size = tall ? band : length, wide = tall ? length : band;
  return along - 4 >= 2 * size + (tall ? 0 : gap) && 2 * across >= wide + (tall ? gap : 0);
}

}  // namespace vetrix
