#!/usr/bin/python3
"""Writes panes_over_NNN_stepped_turnedD.dxf: a 600 x 300 pane beside a
1000 x 500 one, bottoms aligned, drawn 0.NNN mm over it (NNN 050, 100, 500,
990 thousandths), each pane a closed polyline, the drawing turned by D
degrees (0, 15, 37, 200) about the taller pane's lower-left corner.

Run by hand with Debian's python3-ezdxf: /usr/bin/python3 make_stepped_panes.py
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


for over in (50, 100, 500, 990):
    d = over / 1000
    for degrees in (0, 15, 37, 200):
        doc = ezdxf.new("R2000", units=4)
        msp = doc.modelspace()
        for ring in (rectangle(0, 0, 1000, 500), rectangle(1000 - d, 0, 1600, 300)):
            msp.add_lwpolyline(turned(ring, degrees), close=True)
        doc.saveas(os.path.join(HERE, "panes_over_%03d_stepped_turned%d.dxf" % (over, degrees)))
