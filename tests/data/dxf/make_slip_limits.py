#!/usr/bin/python3
"""Writes drawings where a side lies under a millimetre inside another outline
but is no slip onto a neighbour, each turned by 0 and 37 degrees:
hole_near_border_050_turnedD.dxf: a 1000 x 500 pane with a 599.5 x 300 hole
0.5 mm inside its right side;
stacked_over_050_turnedD.dxf (D also 15 and 200): a 1000 x 500 pane, and
beside it a 600 x 300 pane with a 600 x 150 one stacked on it, corners shared,
both drawn 0.5 mm over the taller pane; stacked_exact_turned0.dxf: the same
drawn exactly beside it, unturned; arched_neighbour_over_050_turned0.dxf: a
1000 x 500 pane arched 150 mm over its top (a bulge of 0.3), a 600 x 300 pane
drawn 0.5 mm over its right side, unturned.

Run by hand with Debian's python3-ezdxf: /usr/bin/python3 make_slip_limits.py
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


for degrees in (0, 37):
    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    for ring in (rectangle(0, 0, 1000, 500), rectangle(400, 100, 999.5, 400)):
        msp.add_lwpolyline(turned(ring, degrees), close=True)
    doc.saveas(os.path.join(HERE, "hole_near_border_050_turned%d.dxf" % degrees))

for degrees in (0, 15, 37, 200):
    for name, over in (("stacked_over_050", 0.5), ("stacked_exact", 0)):
        if not over and degrees:
            continue
        doc = ezdxf.new("R2000", units=4)
        msp = doc.modelspace()
        for ring in (rectangle(0, 0, 1000, 500), rectangle(1000 - over, 0, 1600, 300),
                     rectangle(1000 - over, 300, 1600, 450)):
            msp.add_lwpolyline(turned(ring, degrees), close=True)
        doc.saveas(os.path.join(HERE, "%s_turned%d.dxf" % (name, degrees)))

doc = ezdxf.new("R2000", units=4)
msp = doc.modelspace()
msp.add_lwpolyline([(0, 0, 0, 0, 0), (1000, 0, 0, 0, 0), (1000, 500, 0, 0, 0.3), (0, 500, 0, 0, 0)],
                   format="xyseb", close=True)
msp.add_lwpolyline(rectangle(999.5, 0, 1600, 300), close=True)
doc.saveas(os.path.join(HERE, "arched_neighbour_over_050_turned0.dxf"))
