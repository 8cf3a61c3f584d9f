#!/usr/bin/python3
"""Writes drawings as CAD users draw them, where the panes' sides or a curve's
numbers are not quite what a generator would write: two 1000 x 500 panes side
by side 0.03 mm apart, and 0.01 mm over each other; two 1000 x 500 panes
sharing a side that bulges 75 mm into the second, drawn with each pane (as
ARCs beside lines, and as bulged closed polylines); four panes in a ring
round an empty 500 x 500 square with a 400 x 400 pane inside it; a cubic
SPLINE of 12 control points whose first weight is 0, and one whose weights
are two fewer than its control points.

Run by hand with Debian's python3-ezdxf: /usr/bin/python3 make_hand_drawn.py
The .dxf files are committed; the tests never run this.
"""
import math
import os
import random

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))


def save(name, fill):
    doc = ezdxf.new("R2000", units=4)
    fill(doc.modelspace())
    doc.saveas(os.path.join(HERE, name))


def rectangle(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def polylines(*rings):
    def fill(msp):
        for ring in rings:
            msp.add_lwpolyline(ring, close=True)
    return fill


save("panes_hair_apart.dxf", polylines(rectangle(0, 0, 1000, 500), rectangle(1000.03, 0, 2000, 500)))
save("panes_hair_over.dxf", polylines(rectangle(0, 0, 1000, 500), rectangle(999.99, 0, 2000, 500)))


# The common side: an arc from (1000, 0) to (1000, 500) bulging 75 mm to the right.
SAG = 75.0
RADIUS = (250 ** 2 + SAG ** 2) / (2 * SAG)
CENTRE = (1000 + SAG - RADIUS, 250)
HALF = math.degrees(math.asin(250 / RADIUS))


def arcs_and_lines(msp):
    for _ in range(2):
        msp.add_arc(CENTRE, RADIUS, -HALF, HALF)
    for a, b in [((0, 0), (1000, 0)), ((0, 0), (0, 500)), ((0, 500), (1000, 500)),
                 ((1000, 0), (2000, 0)), ((2000, 0), (2000, 500)), ((2000, 500), (1000, 500))]:
        msp.add_line(a, b)


def bulged(msp):
    bulge = SAG / 250
    msp.add_lwpolyline([(0, 0, 0), (1000, 0, bulge), (1000, 500, 0), (0, 500, 0)], format="xyb",
                       close=True)
    msp.add_lwpolyline([(1000, 0, 0), (2000, 0, 0), (2000, 500, 0), (1000, 500, -bulge)],
                       format="xyb", close=True)


save("panes_sharing_an_arc.dxf", arcs_and_lines)
save("panes_sharing_a_bulge.dxf", bulged)

RING = [rectangle(0, 0, 1000, 250), rectangle(750, 250, 1000, 750),
        rectangle(0, 750, 1000, 1000), rectangle(0, 250, 250, 750)]
save("ring_with_a_pane_inside.dxf", polylines(*RING, rectangle(300, 300, 700, 700)))


def spline(name, weights):
    random.seed(4)
    control = [(100 * i, 300 + random.uniform(-150, 150)) for i in range(12)]
    knots = [0.0] * 4 + [1.0, 2, 3, 4, 5, 6, 7, 8] + [9.0] * 4

    def fill(msp):
        sp = msp.add_spline()
        sp.dxf.degree = 3
        sp.control_points = control
        sp.knots = knots
        sp.weights = weights
        sp.dxf.flags = 8 | 4
    save(name, fill)


random.seed(5)
WEIGHTS = [random.uniform(0.3, 4) for _ in range(12)]
spline("spline_weight_zero.dxf", [0.0] + WEIGHTS[1:])
spline("spline_weights_short.dxf", WEIGHTS[:-2])
