#!/usr/bin/python3
"""Writes drawings of an arched pane (1000 x 500, its top arched 150 mm over
the corners: a bulge of 0.3) beside other panes, each a closed polyline, the
drawing turned by D degrees about the origin:

- arched_neighbour_over_050_turnedD.dxf (D 90, 180, 37): a 600 x 300 pane
  drawn 0.5 mm over the arched pane's straight right side (D 0 is written by
  make_slip_limits.py).
- arched_over_050_turnedD.dxf (D 0, 90, 180, 37): the arched pane's right
  side drawn 0.5 mm over a taller 600 x 800 pane, so that the corner the arc
  ends at lies inside it.
- arched_hole_near_border_050_turned0.dxf: the arched pane with a
  599.5 x 300 hole 0.5 mm inside its right side.
- pane_over_arc_050_turned0.dxf: a 400 x 250 pane standing on the arc's
  crown, drawn 0.5 mm into it.

Run by hand with Debian's python3-ezdxf: /usr/bin/python3 make_arched_slips.py
The .dxf files are committed; the tests never run this.
"""
import math
import os

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))


def rectangle(x0, y0, x1, y1):
    return [(x0, y0, 0), (x1, y0, 0), (x1, y1, 0), (x0, y1, 0)]


def arched(dx=0.0):
    return [(0, 0, 0), (1000 + dx, 0, 0), (1000 + dx, 500, 0.3), (0, 500, 0)]


def turned(ring, degrees):
    if degrees % 90 == 0:
        for _ in range(degrees // 90):
            ring = [(-y, x, b) for x, y, b in ring]
        return ring
    a = math.radians(degrees)
    return [(x * math.cos(a) - y * math.sin(a), x * math.sin(a) + y * math.cos(a), b) for x, y, b in ring]


DRAWINGS = {
    "arched_neighbour_over_050": ((90, 180, 37), [arched(), rectangle(999.5, 0, 1600, 300)]),
    "arched_over_050": ((0, 90, 180, 37), [arched(0.5), rectangle(1000, 0, 1600, 800)]),
    "arched_hole_near_border_050": ((0,), [arched(), rectangle(400, 100, 999.5, 400)]),
    "pane_over_arc_050": ((0,), [arched(), rectangle(300, 649.5, 700, 900)]),
}
for name, (turns, rings) in DRAWINGS.items():
    for degrees in turns:
        doc = ezdxf.new("R2000", units=4)
        msp = doc.modelspace()
        for ring in rings:
            msp.add_lwpolyline([(x, y, 0, 0, b) for x, y, b in turned(ring, degrees)], format="xyseb",
                               close=True)
        doc.saveas(os.path.join(HERE, "%s_turned%d.dxf" % (name, degrees)))
