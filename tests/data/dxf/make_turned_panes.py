#!/usr/bin/python3
"""Writes drawings of panes drawn as separate closed polylines that share
sides, the drawing turned by an angle about the origin as CAD turns it (the
corners then land off the millimetre grid, and a side one pane shares with
part of another's is no longer exactly on its line):

- ring_of_four_panes_turnedNN.dxf: four panes in a ring round an empty
  500 x 500 square (1000 x 1000 in all).
- offset_t_turnedNN.dxf: a 1000 x 300 bar with a 300 x 600 stem on it, flush
  with the bar's right end.
- lower_pane_turnedNN.dxf: a 600 x 300 pane beside a 1000 x 500 one, from
  their common bottom corner.

Run by hand with Debian's python3-ezdxf: /usr/bin/python3 make_turned_panes.py
The .dxf files are committed; the tests never run this.
"""
import math
import os

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))


def rectangle(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def turned(ring, degrees):
    a = math.radians(degrees)
    return [(x * math.cos(a) - y * math.sin(a), x * math.sin(a) + y * math.cos(a)) for x, y in ring]


def save(name, rings):
    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    for ring in rings:
        msp.add_lwpolyline(ring, close=True)
    doc.saveas(os.path.join(HERE, name))


DRAWINGS = {
    "ring_of_four_panes": [rectangle(0, 0, 1000, 250), rectangle(750, 250, 1000, 750),
                           rectangle(0, 750, 1000, 1000), rectangle(0, 250, 250, 750)],
    "offset_t": [rectangle(0, 0, 1000, 300), rectangle(700, 300, 1000, 900)],
    "lower_pane": [rectangle(0, 0, 1000, 500), rectangle(1000, 0, 1600, 300)],
}
for name, rings in DRAWINGS.items():
    for degrees in (5, 15, 37, 53, 60, 200):
        save("%s_turned%d.dxf" % (name, degrees), [turned(r, degrees) for r in rings])
