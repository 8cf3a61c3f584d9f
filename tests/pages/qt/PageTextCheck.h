#pragma once
// Texts of a rendered page measured with the fonts that print them: each text's
// lines as boxes of their advance width and their em height (the ideographs'
// ink band around the baseline), in page pixels, Y down from the top. The
// faults of a page are texts that leave the page and texts over one another.
#include <QFontMetricsF>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/PageDrawing.h"
#include "platform/RecordingPageCanvas.h"
#include "platform/qt/QtPageCanvas.h"

namespace vetrix::test {

struct MeasuredText {
  std::string Text;          // the whole text
  std::string Line;          // the line this box holds
  QRectF Box;                // advance width x em band, page pixels
  double Points = 0;         // its size
  bool Turned = false;       // set along a vertical edge
};

// Every line of every text drawn on the page.
inline std::vector<MeasuredText> MeasureTexts(const TPageDrawing& drawing) {
  TRecordingPageCanvas canvas;
  drawing.Replay(canvas);
  std::vector<MeasuredText> out;
  for (const TRecordingPageCanvas::Call& c : canvas.Of("text")) {
    const QFont font = ToQFont(c.Font, 96);
    const QFontMetricsF m(font);
    const double em = PointsToPagePixels(c.Font.Size);
    // The lines as the canvas draws them: broken at line breaks and, in a
    // wrapping box, where the box ends.
    struct Line {
      QString text;
      double width, baseline;
    };
    std::vector<Line> lines;
    double down = 0;
    for (const QString& para : QString::fromStdString(c.Text).split('\n')) {
      QTextLayout layout(para, font);
      QTextOption option;
      option.setWrapMode(c.Style.WordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
      layout.setTextOption(option);
      layout.beginLayout();
      bool any = false;
      for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
        any = true;
        l.setLineWidth(c.Width);
        l.setPosition(QPointF(0, down));
        lines.push_back({para.mid(l.textStart(), l.textLength()), l.naturalTextWidth(), down + l.ascent()});
        down += m.lineSpacing();
      }
      layout.endLayout();
      if (!any) down += m.lineSpacing();
    }
    for (const Line& ln : lines) {
      const QString& line = ln.text;
      if (line.trimmed().isEmpty()) continue;
      const double width = ln.width;
      double left = 0;
      if (c.Style.HAlign == TTextHAlign::Right) left = c.Width - width;
      if (c.Style.HAlign == TTextHAlign::Centre) left = (c.Width - width) / 2;
      const double baseline = ln.baseline;
      double top = baseline - 0.86 * em;
      if (c.Style.VAlign != TTextVAlign::Top) {
        const double block = down;
        const double shift = c.Style.VAlign == TTextVAlign::Bottom ? c.Height - block
                                                                   : (c.Height - block) / 2;
        top += shift;
      }
      QRectF box(left, top, width, 0.98 * em);
      // The box turns with the text about its corner (angle counter-clockwise
      // as seen on the page, Y down).
      const double a = c.Angle * 3.14159265358979323846 / 180.0;
      const double ca = std::cos(a), sa = std::sin(a);
      double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
      for (const QPointF& p : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
        const double x = c.Points[0].X + p.x() * ca + p.y() * sa;
        const double y = c.Points[0].Y - p.x() * sa + p.y() * ca;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
      out.push_back({c.Text, line.toStdString(), QRectF(QPointF(x0, y0), QPointF(x1, y1)), c.Font.Size,
                     std::abs(std::sin(a)) > 0.5});
    }
  }
  return out;
}

// A text as a fault names it: the line, and the whole text when it has more.
inline std::string Name(const MeasuredText& t) {
  std::string s = "'" + t.Line + "'";
  if (t.Line != t.Text) s += " (of '" + t.Text + "')";
  return s;
}

// What is wrong with the texts of a page: a text that leaves the page, two
// texts whose boxes meet (less than a pixel apart side by side, or overlapping).
inline std::vector<std::string> TextFaults(const TPageDrawing& drawing) {
  const std::vector<MeasuredText> texts = MeasureTexts(drawing);
  const QRectF page(0, 0, drawing.WidthPixels(), drawing.HeightPixels());
  std::vector<std::string> faults;
  auto n = [](double v) { return std::to_string(static_cast<int>(std::lround(v))); };
  for (const MeasuredText& t : texts) {
    const QRectF& b = t.Box;
    if (b.left() < page.left() - 0.5 || b.right() > page.right() + 0.5 || b.top() < page.top() - 0.5 ||
        b.bottom() > page.bottom() + 0.5)
      faults.push_back(Name(t) + " leaves the page (" + n(b.left()) + "," + n(b.top()) + ")-(" +
                       n(b.right()) + "," + n(b.bottom()) + ")");
  }
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (std::size_t j = i + 1; j < texts.size(); ++j) {
      const QRectF& a = texts[i].Box;
      const QRectF& b = texts[j].Box;
      const double across = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
      const double down = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
      if (down > 0.5 && across > -0.75)
        faults.push_back(Name(texts[i]) + " meets " + Name(texts[j]) + " (" + n(across) + " px)");
    }
  return faults;
}

}  // namespace vetrix::test
