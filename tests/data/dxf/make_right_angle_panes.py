#!/usr/bin/python3
"""Writes drawings of panes drawn as separate closed polylines that share
sides, turned by a right angle or not at all, so that every side runs along
an axis and shared corners lie exactly on the sides they meet:

- t_joint_turnedD.dxf: a 1000 x 300 bar with a 200 x 600 stem standing on
  the middle of its top.
- offset_t_turnedD.dxf: a 1000 x 300 bar with a 300 x 600 stem on it, flush
  with the bar's right end.
- lower_pane_turnedD.dxf: a 600 x 300 pane beside a 1000 x 500 one, from
  their common bottom corner.
- ring_of_four_panes_turnedD.dxf: four panes in a ring round an empty
  500 x 500 square.
- stacked_exact_turnedD.dxf, stacked_over_050_turnedD.dxf: a 1000 x 500
  pane, and beside it a 600 x 300 pane with a 600 x 150 one stacked on it,
  corners shared, drawn exactly beside it or 0.5 mm over it.
- stacked_apart_turnedD.dxf: the same two panes stacked 100 mm up the taller
  pane's side, neither at its corner.
- stacked_crossing_turnedD.dxf: the same with the lower of the two drawn
  20 mm into the taller pane (a true overlap).
D is 0, 90, 180 and 270; the stacked drawings at 0 are written by
make_slip_limits.py. stacked_crossing is written turned by 15, 37 and 200
degrees as well, its corners then off the millimetre grid.

Run by hand with Debian's python3-ezdxf: /usr/bin/python3 make_right_angle_panes.py
The .dxf files are committed; the tests never run this.
"""
import math
import os

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))


def rectangle(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def turned(ring, degrees):
    if degrees % 90:
        a = math.radians(degrees)
        return [(x * math.cos(a) - y * math.sin(a), x * math.sin(a) + y * math.cos(a)) for x, y in ring]
    # Exact quarter turns: no sine rounding off the millimetre grid.
    for _ in range(degrees // 90):
        ring = [(-y, x) for x, y in ring]
    return ring


def stacked(over, up=0.0, into=0.0):
    return [rectangle(0, 0, 1000, 500), rectangle(1000 - over - into, up, 1600, up + 300),
            rectangle(1000 - over, up + 300, 1600, up + 450)]


DRAWINGS = {
    "t_joint": [rectangle(0, 0, 1000, 300), rectangle(400, 300, 600, 900)],
    "offset_t": [rectangle(0, 0, 1000, 300), rectangle(700, 300, 1000, 900)],
    "lower_pane": [rectangle(0, 0, 1000, 500), rectangle(1000, 0, 1600, 300)],
    "ring_of_four_panes": [rectangle(0, 0, 1000, 250), rectangle(750, 250, 1000, 750),
                           rectangle(0, 750, 1000, 1000), rectangle(0, 250, 250, 750)],
    "stacked_exact": stacked(0),
    "stacked_over_050": stacked(0.5),
    "stacked_apart": stacked(0, up=100),
    "stacked_crossing": stacked(0, into=20),
}
for name, rings in DRAWINGS.items():
    for degrees in (0, 90, 180, 270) + ((15, 37, 200) if name == "stacked_crossing" else ()):
        path = os.path.join(HERE, "%s_turned%d.dxf" % (name, degrees))
        if name.startswith(("stacked_exact", "stacked_over")) and degrees == 0:
            continue
        doc = ezdxf.new("R2000", units=4)
        msp = doc.modelspace()
        for ring in rings:
            msp.add_lwpolyline(turned(ring, degrees), close=True)
        doc.saveas(path)
