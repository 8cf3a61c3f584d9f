#pragma once
// A dialog's grinding set as the operator sets it, and the outline a dialog
// adds taken as one ring: shared by the tests that judge ground outlines.
#include <QLabel>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "shapedialogs/DialogFixture.h"

namespace vetrix::test {

// The grinding edit of a dialog: the edit right of the label "异形磨边".
inline QLineEdit* GrindingEdit(TShapeDialog& d) {
  for (QLabel* l : d.findChildren<QLabel*>()) {
    if (l->text() != QString::fromUtf8("异形磨边")) continue;
    QLineEdit* best = nullptr;
    for (QLineEdit* e : d.findChildren<QLineEdit*>())
      if (e->parentWidget() == l->parentWidget() && std::abs(e->y() - l->y()) < 12 &&
          e->x() > l->x() && (!best || e->x() < best->x()))
        best = e;
    return best;
  }
  return nullptr;
}

// Sets the grinding as the operator does: a negative one, which the field
// takes no minus key for, by stepping down from what is typed with the spin
// button beside it. "" when done.
inline std::string SetGrinding(TShapeDialog& d, QLineEdit* e, double g) {
  e->clear();
  QTest::keyClicks(e, QString::fromStdString(Typed5(std::max(g, 0.0))));
  TSpinButton* spin = nullptr;
  for (TSpinButton* s : d.findChildren<TSpinButton*>())
    if (s->parentWidget() == e->parentWidget() && std::abs(s->y() - e->y()) < 8 && s->x() > e->x() &&
        (!spin || s->x() < spin->x()))
      spin = s;
  if (g < 0 && !spin) return "no spin button beside the grinding";
  for (int k = 0; k < 100 && e->text().toDouble() > g + 1e-9; ++k) {
    const QString before = e->text();
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(spin->width() / 2, spin->height() - 2));
    if (e->text() == before) return "below zero";  // the dialog grinds outward only
  }
  if (std::fabs(e->text().toDouble() - g) > 1e-9 || e->text().isEmpty())
    return "the grinding reads " + e->text().toStdString() + ", not " + Typed5(g);
  return "";
}

// Python shared by the judges of ground outlines (shapely): fit_ground_cut(cut,
// n, g) lays the cut outline where it best holds the finished glass n grown by
// the grinding g on every edge (taken in on every edge for a negative g), and
// returns the glass the grinding needs, the cut laid there, and the needed
// glass taken in and grown by 0.05 mm: a cut that holds it lies between the two.
inline constexpr const char* kFitGroundCut = R"(
from shapely.affinity import translate
def fit_ground_cut(cut, n, g):
    need = n.buffer(g, join_style=1 if g > 0 else 2, mitre_limit=1000, resolution=64) if g else n
    # The cut lies where its builder put it: moved onto the ground glass.
    like = n.buffer(g, join_style=2, mitre_limit=1000) if g else n
    dx = (like.bounds[0] + like.bounds[2] - cut.bounds[0] - cut.bounds[2]) / 2
    dy = (like.bounds[1] + like.bounds[3] - cut.bounds[1] - cut.bounds[3]) / 2
    inner = need.buffer(-0.05, join_style=2, mitre_limit=1000)
    outer = need.buffer(0.05, join_style=2, mitre_limit=1000)
    def miss(x, y):
        c = translate(cut, x, y)
        return inner.difference(c).area + (c.difference(outer).area if g < 0 else 0)
    best = miss(dx, dy); step = 1.0
    while step > 1e-4 and best > 1e-7:
        moved = False
        for ex, ey in ((step, 0), (-step, 0), (0, step), (0, -step)):
            m = miss(dx + ex, dy + ey)
            if m < best: best, dx, dy, moved = m, dx + ex, dy + ey, True
        if not moved: step /= 2
    return need, translate(cut, dx, dy), inner, outer
)";

// The outline as one ring: its lines and arcs walked end to end, or a whole
// circle or ellipse, in steps of at most half a degree; empty when it is
// neither.
inline std::vector<std::pair<double, double>> RingOf(const TBrimlight_Shape& o) {
  constexpr double kPi = std::numbers::pi;
  if (o.Lines.empty() && o.Arcs.empty() && o.Circles.size() == 1 && o.Ellipses.empty()) {
    const TCircle_Record& c = o.Circles[0];
    std::vector<std::pair<double, double>> r;
    for (int k = 0; k < 720; ++k)
      r.push_back({c.Centre.X + c.Radius * std::cos(k * kPi / 360),
                   c.Centre.Y + c.Radius * std::sin(k * kPi / 360)});
    return r;
  }
  if (o.Lines.empty() && o.Arcs.empty() && o.Circles.empty() && o.Ellipses.size() == 1 &&
      o.Ellipses[0].FullTurn) {
    const TEllipse_Record& e = o.Ellipses[0];
    const double a = e.MajorAxis / 2, b = e.MinorAxis / 2, t = e.RotationRad;
    std::vector<std::pair<double, double>> r;
    for (int k = 0; k < 720; ++k) {
      const double u = a * std::cos(k * kPi / 360), v = b * std::sin(k * kPi / 360);
      r.push_back({e.Centre.X + u * std::cos(t) - v * std::sin(t),
                   e.Centre.Y + u * std::sin(t) + v * std::cos(t)});
    }
    return r;
  }
  if (!o.Circles.empty() || !o.Ellipses.empty() || !o.Splines.empty()) return {};
  return OutlineRingPoints(o);
}

}  // namespace vetrix::test
