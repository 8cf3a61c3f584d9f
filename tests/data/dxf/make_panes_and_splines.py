#!/usr/bin/python3
"""Writes drawings of panes that share part of an edge from a common corner, and
of panes whose top is an open B-spline
of many control points (noisy control polygons, inner knots repeated), and one
whose SPLINE has a knot too few for its degree and control points:

- corner_edge_bottoms.dxf: a 500 x 300 pane and a 400 x 150 pane to its right,
  bottoms aligned (closed polylines); corner_edge_bottoms_lines.dxf the same
  drawn as lines; corner_edge_tops.dxf with the tops aligned;
  corner_edge_left_lines.dxf the small pane on the left (lines).
- noisy_spline_N.dxf: a pane whose top is a cubic B-spline of many control
  points off a smooth line by random amounts, some inner knots doubled or
  tripled (a corner where three meet), closed by three lines.
- spline_knot_missing.dxf: such a pane whose SPLINE lacks one knot.
- spline_knot_four_times_joined.dxf: a 1200 wide pane whose top is a cubic
  B-spline with an inner knot taken four times (its degree and one), which
  parts the curve in two; the control points on either side of it are one
  point, so the two parts meet there in a peak. spline_knot_four_times_apart.dxf
  the same with those control points 50 mm apart: the curve is broken there.

Run by hand with Debian's python3-ezdxf: /usr/bin/python3 make_panes_and_splines.py
The .dxf files are committed; the tests never run this.
"""
import os
import random

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))


def rectangle(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def panes(name, rings, lines=False):
    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    for ring in rings:
        if lines:
            for a, b in zip(ring, ring[1:] + ring[:1]):
                msp.add_line(a, b)
        else:
            msp.add_lwpolyline(ring, close=True)
    doc.saveas(os.path.join(HERE, name))


panes("corner_edge_bottoms.dxf", [rectangle(0, 0, 500, 300), rectangle(500, 0, 900, 150)])
panes("corner_edge_bottoms_lines.dxf",
      [rectangle(0, 0, 500, 300), rectangle(500, 0, 900, 150)], lines=True)
panes("corner_edge_tops.dxf", [rectangle(0, 0, 500, 300), rectangle(500, 150, 900, 300)])
panes("corner_edge_left_lines.dxf",
      [rectangle(0, 0, 400, 150), rectangle(400, 0, 900, 300)], lines=True)


def noisy_knots(rng, count, degree, repeats):
    """Clamped knots over count control points, `repeats` inner knots taken
    again once or twice (never more than the degree in all)."""
    inner = count - degree - 1
    values = sorted(rng.uniform(0, 1) for _ in range(inner))
    chosen = rng.sample(range(2, inner - 2), repeats)
    knots = list(values)
    for k in chosen:
        times = rng.choice([1, 2])
        # Replaces the following knots by this one, keeping the count.
        for j in range(1, times + 1):
            if k + j < inner:
                knots[k + j] = knots[k]
    knots.sort()
    return [0.0] * (degree + 1) + knots + [1.0] * (degree + 1)


def noisy_pane(name, seed, count, width, noise, repeats, drop_knot=False):
    rng = random.Random(seed)
    degree = 3
    control = [(0.0, 600.0)]
    for i in range(1, count - 1):
        control.append((width * (i + rng.uniform(-0.3, 0.3)) / (count - 1),
                        600 + rng.uniform(-noise, noise)))
    control.append((float(width), 600.0))
    knots = noisy_knots(rng, count, degree, repeats)
    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    sp = msp.add_open_spline(control, degree=degree, knots=knots)
    assert len(sp.control_points) == count and not sp.fit_points
    msp.add_line((width, 600), (width, 0))
    msp.add_line((width, 0), (0, 0))
    msp.add_line((0, 0), (0, 600))
    path = os.path.join(HERE, name)
    doc.saveas(path)
    if drop_knot:
        # One knot left out, its count told as written: a broken file.
        with open(path) as f:
            lines = f.read().split("\n")
        at = next(i for i in range(0, len(lines) - 1, 2)
                  if lines[i].strip() == "0" and lines[i + 1].strip() == "SPLINE")
        for i in range(at, len(lines) - 1, 2):
            if lines[i].strip() == "72":
                lines[i + 1] = str(int(lines[i + 1]) - 1)
            if lines[i].strip() == "40":
                del lines[i:i + 2]
                break
        with open(path, "w") as f:
            f.write("\n".join(lines))


for seed, (count, width, noise, repeats) in enumerate(
        [(60, 1200, 30, 4), (120, 1600, 25, 8), (200, 2000, 40, 12), (90, 900, 15, 6)], 1):
    noisy_pane("noisy_spline_%d.dxf" % seed, seed, count, width, noise, repeats)
noisy_pane("spline_knot_missing.dxf", 7, 60, 1200, 30, 4, drop_knot=True)


def knot_break_pane(name, gap):
    control = [(0, 600), (120, 610), (240, 640), (360, 660), (480, 700), (600, 750),
               (600, 750 - gap), (720, 700), (840, 660), (960, 640), (1080, 610), (1200, 600)]
    knots = [0, 0, 0, 0, 0.2, 0.35, 0.5, 0.5, 0.5, 0.5, 0.65, 0.8, 1, 1, 1, 1]
    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    msp.add_open_spline(control, degree=3, knots=knots)
    msp.add_line((1200, 600), (1200, 0))
    msp.add_line((1200, 0), (0, 0))
    msp.add_line((0, 0), (0, 600))
    doc.saveas(os.path.join(HERE, name))


knot_break_pane("spline_knot_four_times_joined.dxf", 0)
knot_break_pane("spline_knot_four_times_apart.dxf", 50)
