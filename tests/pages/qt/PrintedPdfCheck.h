#pragma once
// Pages judged as they come out of the printer: the page drawings are printed
// through the program's printer into a PDF file, each page's words are read
// back with `pdftotext -bbox` and judged against the lines and fills the page
// drew. A fault is a word outside the printable area, two words over one
// another, a word across a rule or a drawn outline, a word under a fill drawn
// after it, a word too small to read, a page number touching a drawing, or a
// page that holds nothing but its number.
#include <QPrinter>
#include <QRectF>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/PageDrawing.h"
#include "platform/RecordingPageCanvas.h"
#include "results/qt/QtPagePrinter.h"
#include "common/TestPaths.h"

namespace vetrix::test {

// A word of a printed page: its box in page pixels (Y down from the top).
struct PdfWord {
  std::string Text;
  QRectF Box;
};

// The words of every page of a PDF file, as pdftotext reads them.
inline std::vector<std::vector<PdfWord>> ReadPdfWords(const std::filesystem::path& pdf) {
  std::string xml;
  const std::string cmd = "pdftotext -bbox '" + pdf.string() + "' - 2>/dev/null";
  if (FILE* f = popen(cmd.c_str(), "r")) {
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) xml.append(buf, n);
    pclose(f);
  }
  std::vector<std::vector<PdfWord>> pages;
  static const QRegularExpression tag(
      R"re(<page |<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
  const double px = PagePixelsPerInch / 72.0;
  for (auto it = tag.globalMatch(QString::fromStdString(xml)); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(0).startsWith("<page")) {
      pages.emplace_back();
      continue;
    }
    if (pages.empty()) continue;
    QString text = m.captured(5);
    text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'");
    text.replace("&amp;", "&");
    pages.back().push_back({text.toStdString(),
                            QRectF(QPointF(m.captured(1).toDouble() * px, m.captured(2).toDouble() * px),
                                   QPointF(m.captured(3).toDouble() * px, m.captured(4).toDouble() * px))});
  }
  return pages;
}

// Room round the paper's edge that a printer cannot print on, mm.
inline constexpr double kUnprintableMm = 4;
// The smallest text that still reads on paper, points; a cut drawing's piece
// list, read at the cutting table, no smaller than kSmallestListPoints; a
// number in a small piece no smaller than kSmallestNumberPoints.
inline constexpr double kSmallestReadablePoints = 6;
inline constexpr double kSmallestListPoints = 7;
inline constexpr double kSmallestNumberPoints = 5;

// What a page is judged by besides its texts' overlaps, fills and number.
struct PageRules {
  // Texts stay clear of every line (tables, frames). A cut drawing's texts
  // are judged by the next rule.
  bool ClearOfLines = true;
  // Texts stay clear of the lines of a cut drawing: the sheet outline, the
  // pieces' edges, cuts, strips and trims, and the outlines of special shapes
  // (curves as well as straight lines). A text across one reads as belonging
  // to both sides. A piece number may cross the lines round it only where
  // there is no room for it: at the smallest size, in the middle of the
  // room the lines leave round it, which holds it neither upright nor turned,
  // and where no free room near its piece could take it led out instead.
  bool ClearOfLayoutLines = false;
  // Texts stay within the printable area.
  bool WithinPrintableArea = true;
  // Texts are large enough to read. Label sheets are written in the text size
  // the operator chose.
  bool ReadableSize = true;
};

namespace pdfcheck {

// A piece number as a cut drawing prints it: "12", with its rack "12(A3)",
// and where equal pieces share it the count of them, "12x4".
inline const QRegularExpression& PieceNumberPattern() {
  static const QRegularExpression pattern(QString::fromUtf8(R"(^(\d{1,5})(\([^()]*\))?(x(\d+))?$)"));
  return pattern;
}

// A part of a piece number split over the cells of its run, after its
// number: its rack or a part of it, its count ("(H5", ")x6", "(H5)", "x6").
inline const QRegularExpression& PieceNumberPartPattern() {
  static const QRegularExpression pattern(QString::fromUtf8(R"(^(\([^()]*\)?|[^()]*\))?(x\d+)?$)"));
  return pattern;
}

struct Segment {
  QPointF a, b;
};
struct Fill {
  std::size_t order;  // place in the drawing's order
  QRectF box;
  bool ellipse;
};
struct TextShape {
  std::size_t order;
  std::string text;
  QPointF corner;
  double em = 0;  // its size, page pixels
};

// True when the segment runs through the inside of the box.
inline bool SegmentCrosses(const Segment& s, const QRectF& r) {
  double t0 = 0, t1 = 1;
  const double dx = s.b.x() - s.a.x(), dy = s.b.y() - s.a.y();
  const double p[] = {-dx, dx, -dy, dy};
  const double q[] = {s.a.x() - r.left(), r.right() - s.a.x(), s.a.y() - r.top(), r.bottom() - s.a.y()};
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

inline void Outline(std::vector<Segment>& out, const std::vector<QPointF>& pts, bool closed) {
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) out.push_back({pts[i], pts[i + 1]});
  if (closed && pts.size() > 2) out.push_back({pts.back(), pts.front()});
}

inline std::vector<QPointF> EllipsePoints(const QRectF& box, double start, double sweep) {
  std::vector<QPointF> pts;
  const int n = std::max(8, static_cast<int>(std::ceil(std::abs(sweep) / 5)));
  for (int i = 0; i <= n; ++i) {
    const double a = (start + sweep * i / n) * 3.14159265358979323846 / 180;
    pts.emplace_back(box.center().x() + box.width() / 2 * std::cos(a),
                     box.center().y() - box.height() / 2 * std::sin(a));
  }
  return pts;
}

// How far from `from` along the unit direction `d` the nearest segment lies
// (`limit` when none is nearer).
inline double RoomTowards(QPointF from, QPointF d, const std::vector<Segment>& segments, double limit) {
  double nearest = limit;
  for (const Segment& s : segments) {
    // from + t d = a + u (b - a), t >= 0, 0 <= u <= 1
    const QPointF e = s.b - s.a, f = s.a - from;
    const double den = d.x() * e.y() - d.y() * e.x();
    if (std::abs(den) < 1e-12) continue;
    const double t = (f.x() * e.y() - f.y() * e.x()) / den;
    const double u = (f.x() * d.y() - f.y() * d.x()) / den;
    if (t >= 0 && u >= 0 && u <= 1) nearest = std::min(nearest, t);
  }
  return nearest;
}

// True when the word is a piece number drawn at the smallest size in the
// middle of the narrow side of the room the lines leave round it, and that
// room holds it neither upright nor turned: a number drawn there across its
// lines, as better than none.
inline bool NumberWithoutRoom(const PdfWord& w, const std::vector<TextShape>& texts,
                              const std::vector<Segment>& segments) {
  if (!PieceNumberPattern().match(QString::fromStdString(w.Text)).hasMatch()) return false;
  bool smallest = false;
  for (const TextShape& t : texts)
    smallest = smallest || (t.text == w.Text && w.Box.adjusted(-2, -2, 2, 2).contains(t.corner) &&
                            std::abs(t.em - kSmallestNumberPoints * PagePixelsPerInch / 72) < 1e-6);
  if (!smallest) return false;
  const QPointF c = w.Box.center();
  const double far = 1000;
  const double left = RoomTowards(c, {-1, 0}, segments, far), right = RoomTowards(c, {1, 0}, segments, far);
  const double up = RoomTowards(c, {0, -1}, segments, far), down = RoomTowards(c, {0, 1}, segments, far);
  // Across the room's narrow side at its middle (along it, it may stand
  // aside from a neighbour's number).
  const double mm = PagePixelsPerInch / 25.4;
  if (left + right < up + down ? std::abs(left - right) > mm : std::abs(up - down) > mm) return false;
  // The word upright or turned: its length along its line and its height.
  const double length = std::max(w.Box.width(), w.Box.height()), band = std::min(w.Box.width(), w.Box.height());
  const double across = left + right, tall = up + down;
  const bool upright = length < across && band < tall, turned = band < across && length < tall;
  return !upright && !turned;
}

// Where a piece number led out of its piece may stand on a page: the cells,
// a pixel square, that a line, a piece (with the room a number keeps off
// it), the unprintable edge or a word (with the gap a number keeps from it)
// takes, summed so that the cells a box meets are counted at once.
class FreeRoom {
 public:
  FreeRoom(double width, double height, const QRectF& printable, const std::vector<Segment>& segments,
           const std::vector<QRectF>& pieces, const std::vector<PdfWord>& words)
      : cols_(static_cast<int>(std::ceil(width)) + 1), rows_(static_cast<int>(std::ceil(height)) + 1),
        taken_(static_cast<std::size_t>(cols_) * rows_, 0), worded_(taken_.size(), 0) {
    constexpr double room = 1.5;  // a led number keeps off every piece
    Mark(taken_, QRectF(0, 0, width, printable.top()));
    Mark(taken_, QRectF(0, printable.bottom(), width, height - printable.bottom()));
    Mark(taken_, QRectF(0, 0, printable.left(), height));
    Mark(taken_, QRectF(printable.right(), 0, width - printable.right(), height));
    for (const QRectF& p : pieces) Mark(taken_, p.adjusted(-room, -room, room, room));
    for (const PdfWord& w : words) Mark(worded_, Kept(w.Box));
    Prefix(taken_);  // differences to counts
    for (const Segment& s : segments) {
      const int n = static_cast<int>(std::ceil(4 * std::hypot(s.b.x() - s.a.x(), s.b.y() - s.a.y()))) + 1;
      for (int k = 0; k <= n; ++k) {
        const QPointF at = s.a + (s.b - s.a) * (static_cast<double>(k) / n);
        const int c = static_cast<int>(std::floor(at.x())), r = static_cast<int>(std::floor(at.y()));
        if (c >= 0 && r >= 0 && c < cols_ && r < rows_) taken_[Cell(r, c)] = 1;
      }
    }
    Prefix(taken_);  // counts to sums
    Prefix(worded_);
    Prefix(worded_);
  }
  // True when a box the size of `word`'s, upright, stands within `area` and
  // `reach` of it, clear of every line, piece and other word.
  bool HasPlaceFor(const PdfWord& word, const QRectF& area, double reach) const {
    const double length = std::max(word.Box.width(), word.Box.height());
    const double band = std::min(word.Box.width(), word.Box.height());
    const QPointF c = word.Box.center();
    const QRectF own = Kept(word.Box);
    const int n = static_cast<int>(reach);
    for (int i = -n; i <= n; ++i)
      for (int j = -n; j <= n; ++j) {
        if (i * i + j * j > n * n) continue;
        const QRectF box(c.x() + i - length / 2, c.y() + j - band / 2, length, band);
        if (!area.contains(box) || Count(taken_, box) > 0) continue;
        // Its own word, which it leaves, apart.
        if (Count(worded_, box) - Common(own, box) > 0) continue;
        return true;
      }
    return false;
  }

 private:
  std::size_t Cell(int r, int c) const { return static_cast<std::size_t>(r) * cols_ + c; }
  // The cells a box meets, clipped to the page.
  bool Range(const QRectF& b, int& c1, int& r1, int& c2, int& r2) const {
    c1 = std::max(0, static_cast<int>(std::floor(b.left())));
    r1 = std::max(0, static_cast<int>(std::floor(b.top())));
    c2 = std::min(cols_ - 1, static_cast<int>(std::floor(b.right())));
    r2 = std::min(rows_ - 1, static_cast<int>(std::floor(b.bottom())));
    return c1 <= c2 && r1 <= r2;
  }
  // A word's box with the gap a number keeps from it.
  static QRectF Kept(const QRectF& b) {
    const double gap = 0.5 * std::min(b.width(), b.height());
    return b.adjusted(-gap, -1.5, gap, 1.5);
  }
  // A box as differences: summed twice, each cell counts the boxes on it.
  void Mark(std::vector<long>& d, const QRectF& b) const {
    int c1, r1, c2, r2;
    if (!Range(b, c1, r1, c2, r2)) return;
    ++d[Cell(r1, c1)];
    if (c2 + 1 < cols_) --d[Cell(r1, c2 + 1)];
    if (r2 + 1 < rows_) --d[Cell(r2 + 1, c1)];
    if (c2 + 1 < cols_ && r2 + 1 < rows_) ++d[Cell(r2 + 1, c2 + 1)];
  }
  // Each cell the sum of those above and before it and itself.
  void Prefix(std::vector<long>& v) const {
    for (int r = 0; r < rows_; ++r)
      for (int c = 0; c < cols_; ++c) {
        long& x = v[Cell(r, c)];
        if (r > 0) x += v[Cell(r - 1, c)];
        if (c > 0) x += v[Cell(r, c - 1)];
        if (r > 0 && c > 0) x -= v[Cell(r - 1, c - 1)];
      }
  }
  long Count(const std::vector<long>& sums, const QRectF& b) const {
    int c1, r1, c2, r2;
    if (!Range(b, c1, r1, c2, r2)) return 0;
    auto at = [&](int r, int c) { return r < 0 || c < 0 ? 0L : sums[Cell(r, c)]; };
    return at(r2, c2) - at(r1 - 1, c2) - at(r2, c1 - 1) + at(r1 - 1, c1 - 1);
  }
  // How many cells the two boxes meet in common.
  long Common(const QRectF& a, const QRectF& b) const {
    int ac1, ar1, ac2, ar2, bc1, br1, bc2, br2;
    if (!Range(a, ac1, ar1, ac2, ar2) || !Range(b, bc1, br1, bc2, br2)) return 0;
    const long w = std::min(ac2, bc2) - std::max(ac1, bc1) + 1, h = std::min(ar2, br2) - std::max(ar1, br1) + 1;
    return w > 0 && h > 0 ? w * h : 0;
  }
  int cols_, rows_;
  std::vector<long> taken_, worded_;
};

}  // namespace pdfcheck

// The faults of one printed page: its words against what its drawing drew.
inline std::vector<std::string> PrintedPageFaults(const TPageDrawing& drawing, const std::vector<PdfWord>& words,
                                                  const PageRules& rules = {}) {
  using namespace pdfcheck;
  TRecordingPageCanvas canvas;
  drawing.Replay(canvas);
  std::vector<std::string> faults;
  std::vector<Segment> segments;
  std::vector<Fill> fills;
  std::vector<TextShape> texts;
  std::vector<QRectF> frames;        // rectangles drawn
  std::vector<QRectF> filledFrames;  // of them, the filled ones: sheets and pieces
  for (std::size_t i = 0; i < canvas.calls.size(); ++i) {
    const TRecordingPageCanvas::Call& c = canvas.calls[i];
    std::vector<QPointF> pts;
    for (const TPagePoint& p : c.Points) pts.emplace_back(p.X, p.Y);
    const bool stroked = c.Pen.Style != TPagePenStyle::Clear;
    QRectF box;
    if (c.Op == "text") {
      texts.push_back({i, c.Text, pts.empty() ? QPointF() : pts[0], c.Font.Size * PagePixelsPerInch / 72});
      static const QRegularExpression listEntry(R"(^\d+\))");
      const QString text = QString::fromStdString(c.Text);
      const double smallest = listEntry.match(text).hasMatch() ? kSmallestListPoints
                              : rules.ClearOfLayoutLines && (PieceNumberPattern().match(text).hasMatch() ||
                                                             PieceNumberPartPattern().match(text).hasMatch())
                                  ? kSmallestNumberPoints
                                  : kSmallestReadablePoints;
      if (rules.ReadableSize && c.Font.Size < smallest - 1e-9)
        faults.push_back("'" + c.Text + "' too small to read (" + std::to_string(c.Font.Size) + " pt)");
      continue;
    } else if (c.Op == "line" || c.Op == "polyline") {
      if (stroked) Outline(segments, pts, false);
      if (!pts.empty()) box = QRectF(pts[0], pts.back()).normalized();
      for (const QPointF& p : pts) box = box.united(QRectF(p, QSizeF(0.01, 0.01)));
    } else if (c.Op == "polygon") {
      if (stroked) Outline(segments, pts, true);
      for (const QPointF& p : pts) box = box.united(QRectF(p, QSizeF(0.01, 0.01)));
      if (c.Brush.Style != TPageBrushStyle::Clear) fills.push_back({i, box, false});
    } else if (c.Op == "rectangle" && pts.size() >= 2) {
      box = QRectF(pts[0], pts[1]).normalized();
      frames.push_back(box);
      if (c.Brush.Style != TPageBrushStyle::Clear) filledFrames.push_back(box);
      if (stroked) Outline(segments, {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()}, true);
      if (c.Brush.Style != TPageBrushStyle::Clear) fills.push_back({i, box, false});
    } else if (c.Op == "ellipse" && pts.size() >= 2) {
      box = QRectF(pts[0], pts[1]).normalized();
      if (stroked) Outline(segments, EllipsePoints(box, 0, 360), false);
      if (c.Brush.Style != TPageBrushStyle::Clear) fills.push_back({i, box, true});
    } else if (c.Op == "arc" && pts.size() >= 2) {
      const std::vector<QPointF> arc = EllipsePoints(QRectF(pts[0], pts[1]).normalized(), c.Angle, c.Sweep);
      if (stroked) Outline(segments, arc, false);
      for (const QPointF& p : arc) box = box.united(QRectF(p, QSizeF(0.01, 0.01)));
    } else {
      continue;
    }
  }

  auto n = [](double v) { return std::to_string(static_cast<int>(std::lround(v))); };
  auto where = [&](const QRectF& b) {
    return "(" + n(b.left()) + "," + n(b.top()) + ")-(" + n(b.right()) + "," + n(b.bottom()) + ")";
  };
  const double mm = PagePixelsPerInch / 25.4;
  // A word's box reaches a hair (a few hundredths of a millimetre) above and
  // before the point its text is drawn at: a text drawn on the edge of the
  // printable area is within it.
  constexpr double hair = 0.5;
  const QRectF printable = QRectF(0, 0, drawing.WidthPixels(), drawing.HeightPixels())
                               .adjusted(kUnprintableMm * mm - hair, kUnprintableMm * mm - hair,
                                         -kUnprintableMm * mm + hair, -kUnprintableMm * mm + hair);
  // A word's box runs from its face's ascent to its descent, more than the
  // ink: the middle of it is what must stay clear.
  // Across its line, a word's band is the narrower side of its box, but a
  // word of one glyph is narrower than its line: its band is its height
  // (turned, the glyph's height is the narrower side all the same).
  auto ink = [](const QRectF& b, bool oneGlyph = false) {
    const double v = (oneGlyph ? b.height() : std::min(b.height(), b.width())) * 0.2;
    const double h = std::min(0.75, b.width() / 4);
    return b.adjusted(h, v, -h, -v);
  };
  // A number across lines without room is excused only where no free room
  // lies near it, as the drawing seeks it for a number led out: off every
  // piece, within the sheet it stands on and the margin round it, up to
  // three times as far as a text slides.
  std::vector<QRectF> sheets, pieces;
  for (const QRectF& f : filledFrames)
    if (std::any_of(filledFrames.begin(), filledFrames.end(),
                    [&](const QRectF& g) { return g != f && f.contains(g); }))
      sheets.push_back(f);
  for (const QRectF& f : filledFrames)
    if (std::any_of(sheets.begin(), sheets.end(), [&](const QRectF& sheet) { return sheet != f && sheet.contains(f); }))
      pieces.push_back(f);
  std::optional<FreeRoom> room;
  auto LeaderPlace = [&](const PdfWord& w) {
    const auto sheet = std::find_if(sheets.begin(), sheets.end(),
                                    [&](const QRectF& r) { return r.contains(w.Box.center()); });
    if (sheet == sheets.end()) return false;
    if (!room) room.emplace(drawing.WidthPixels(), drawing.HeightPixels(), printable, segments, pieces, words);
    return room->HasPlaceFor(w, sheet->adjusted(-6 * mm, -5 * mm, 10 * mm, 5 * mm), 60 * mm);
  };
  int wordsBesideNumber = 0;
  for (const PdfWord& w : words) {
    const QRectF& b = w.Box;
    const bool pageNumber = w.Text.size() > 2 && w.Text.front() == '<' && w.Text.back() == '>';
    if (!pageNumber) ++wordsBesideNumber;
    if (rules.WithinPrintableArea && !printable.contains(b))
      faults.push_back("'" + w.Text + "' outside the printable area " + where(b));
    const QRectF in = ink(b, w.Text.size() == 1);
    for (const Segment& s : segments)
      if (rules.ClearOfLines && SegmentCrosses(s, in)) {
        faults.push_back("'" + w.Text + "' " + where(b) + " crosses a line (" + n(s.a.x()) + "," +
                         n(s.a.y()) + ")-(" + n(s.b.x()) + "," + n(s.b.y()) + ")");
        break;
      }
    if (rules.ClearOfLayoutLines && !rules.ClearOfLines) {
      // pdftotext joins texts that stand close side by side (the numbers of
      // narrow neighbouring pieces, a line between them) into one word: such
      // a word is judged text by text, each over its own characters.
      std::vector<QRectF> parts{in};
      std::vector<const TextShape*> joined;
      for (const TextShape& t : texts)
        if (!t.text.empty() && t.text.size() < w.Text.size() && w.Text.find(t.text) != std::string::npos &&
            b.adjusted(-1, -1, 1, 1).contains(t.corner))
          joined.push_back(&t);
      std::sort(joined.begin(), joined.end(),
                [](const TextShape* x, const TextShape* y) { return x->corner.x() < y->corner.x(); });
      std::string together;
      for (const TextShape* t : joined) together += t->text;
      if (joined.size() > 1 && together == w.Text) {
        const double perByte = (b.right() - joined.back()->corner.x()) / joined.back()->text.size();
        parts.clear();
        for (const TextShape* t : joined) {
          // Its own characters, from its own top down a line's height.
          const double left = std::max(b.left(), t->corner.x());
          const double top = std::max(b.top(), t->corner.y() - 0.1 * t->em);
          const double bottom = std::min(b.bottom(), t->corner.y() + 1.2 * t->em);
          parts.push_back(ink(QRectF(left, top, perByte * t->text.size(), bottom - top), t->text.size() == 1));
        }
      }
      bool crossed = false;
      for (const QRectF& part : parts)
        for (const Segment& s : segments)
          if (!crossed && SegmentCrosses(s, part) &&
              (!NumberWithoutRoom(w, texts, segments) || LeaderPlace(w))) {
            faults.push_back("'" + w.Text + "' " + where(b) + " crosses a line (" + n(s.a.x()) + "," +
                             n(s.a.y()) + ")-(" + n(s.b.x()) + "," + n(s.b.y()) + ")");
            crossed = true;
          }
    }
    if (pageNumber) {
      // Clear of every drawing by a millimetre, and not inside a frame.
      bool touches = false;
      for (const Segment& s : segments) touches = touches || SegmentCrosses(s, b.adjusted(-mm, -mm, mm, mm));
      for (const QRectF& r : frames) touches = touches || r.contains(b.center());
      if (touches) faults.push_back("the page number " + where(b) + " touches a drawing");
    }
    // A fill drawn after the word's own text covers it.
    const QPointF c = in.center();
    for (const Fill& f : fills) {
      bool inside = f.box.contains(c);
      if (inside && f.ellipse) {
        const double dx = (c.x() - f.box.center().x()) / (f.box.width() / 2);
        const double dy = (c.y() - f.box.center().y()) / (f.box.height() / 2);
        inside = dx * dx + dy * dy < 1;
      }
      if (!inside) continue;
      const double reach = b.height() * 3;
      const QRectF near = f.box.adjusted(-reach, -reach, reach, reach);
      for (const TextShape& t : texts)
        if (t.order < f.order && t.text.find(w.Text) != std::string::npos && near.contains(t.corner)) {
          faults.push_back("'" + w.Text + "' " + where(b) + " lies under a fill drawn after it");
          break;
        }
    }
  }
  for (std::size_t i = 0; i < words.size(); ++i)
    for (std::size_t j = i + 1; j < words.size(); ++j) {
      const QRectF a = ink(words[i].Box, words[i].Text.size() == 1), b = ink(words[j].Box, words[j].Text.size() == 1);
      if (a.intersects(b))
        faults.push_back("'" + words[i].Text + "' " + where(words[i].Box) + " over '" + words[j].Text + "' " +
                         where(words[j].Box));
    }
  if (wordsBesideNumber == 0) faults.push_back("the page holds nothing but its number");
  return faults;
}

// Pages printed in one job through the program's printer to a PDF file.
class PrintedJob {
 public:
  explicit PrintedJob(std::string name) : name_(std::move(name)) {}
  // A page to print; `label` names it in the faults.
  void Add(const TPageDrawing& drawing, std::string label, PageRules rules = {}) {
    drawings_.push_back(drawing);
    labels_.push_back(std::move(label));
    rules_.push_back(rules);
  }
  // The PDF file the pages are printed into.
  std::filesystem::path Pdf() const {
    return std::filesystem::path(VETRIX_TEST_OUTPUT_DIR) / "pages" / (name_ + ".pdf");
  }
  // Prints the pages and judges them; a fault starts with its page's label.
  std::vector<std::string> Faults() {
    if (drawings_.empty()) return {};
    const std::filesystem::path pdf = Pdf();
    std::filesystem::create_directories(pdf.parent_path());
    std::filesystem::remove(pdf);
    QtPagePrinter printer;
    printer.Printer().setOutputFormat(QPrinter::PdfFormat);
    printer.Printer().setOutputFileName(QString::fromStdString(pdf.string()));
    const TPageDrawing& first = drawings_.front();
    if (first.PageWidth != 210 || first.PageHeight != 297) printer.UsePaper(first.PageWidth, first.PageHeight);
    if (!printer.BeginJob()) return {name_ + ": the printer did not start"};
    for (const TPageDrawing& d : drawings_) printer.PrintPage(d);
    printer.EndJob();
    const std::vector<std::vector<PdfWord>> pages = ReadPdfWords(pdf);
    if (pages.size() != drawings_.size())
      return {name_ + ": " + std::to_string(pages.size()) + " pages read back of " +
              std::to_string(drawings_.size()) + " printed"};
    std::vector<std::string> out;
    for (std::size_t i = 0; i < pages.size(); ++i)
      for (const std::string& f : PrintedPageFaults(drawings_[i], pages[i], rules_[i]))
        out.push_back(labels_[i] + " (printed): " + f);
    return out;
  }

 private:
  std::string name_;
  std::vector<TPageDrawing> drawings_;
  std::vector<std::string> labels_;
  std::vector<PageRules> rules_;
};

}  // namespace vetrix::test
