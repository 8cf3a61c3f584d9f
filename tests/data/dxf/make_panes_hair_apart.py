#!/usr/bin/python3
"""Writes drawings of two panes side by side, each a closed polyline, whose
common side is drawn twice a hair apart (a few hundredths of a millimetre, as
where one pane was snapped to a grid and the other not), under the distance at
which ends join:

- lower_pane_hair_apart_by_020.dxf: a 600 x 300 pane 0.02 mm beside a
  1000 x 500 one, from their common bottom.
- lower_pane_hair_apart_by_010_turned37.dxf: the same 0.01 mm apart, turned by
  37 degrees about the origin as CAD turns it.
- panes_hair_apart_by_040_turned157.dxf: two 1000 x 500 panes 0.04 mm apart,
  turned by 157 degrees.
- panes_sharing_a_bulge_hair_apart_by_020.dxf: two 1000 x 500 panes sharing a
  side that bulges 75 mm into the second, each a bulged polyline, the second
  0.02 mm to the right; and _030_turned37: 0.03 mm, turned by 37 degrees.

Run by hand with Debian's python3-ezdxf: /usr/bin/python3 make_panes_hair_apart.py
The .dxf files are committed; the tests never run this.
"""
import os

import ezdxf

from dxf_rings import rectangle, turned

HERE = os.path.dirname(os.path.abspath(__file__))


def save(name, rings, degrees=0, bulges=None):
    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    for k, ring in enumerate(rings):
        points = turned(ring, degrees)
        if bulges:
            msp.add_lwpolyline([p + (b,) for p, b in zip(points, bulges[k])], format="xyb", close=True)
        else:
            msp.add_lwpolyline(points, close=True)
    doc.saveas(os.path.join(HERE, name))


save("lower_pane_hair_apart_by_020.dxf", [rectangle(0, 0, 1000, 500), rectangle(1000.02, 0, 1600.02, 300)])
save("lower_pane_hair_apart_by_010_turned37.dxf",
     [rectangle(0, 0, 1000, 500), rectangle(1000.01, 0, 1600.01, 300)], 37)
save("panes_hair_apart_by_040_turned157.dxf",
     [rectangle(0, 0, 1000, 500), rectangle(1000.04, 0, 2000.04, 500)], 157)

# The bulge from a pane's bottom right corner up to its top right one: 75 mm
# over a 500 mm chord.
BULGE = 75.0 / 250
for apart, degrees in ((0.02, 0), (0.03, 37)):
    name = "panes_sharing_a_bulge_hair_apart_by_%03d%s.dxf" % (round(apart * 1000), "_turned%d" % degrees if degrees else "")
    save(name, [rectangle(0, 0, 1000, 500), rectangle(1000 + apart, 0, 2000, 500)], degrees,
         [(0, BULGE, 0, 0), (0, 0, 0, -BULGE)])
