#!/usr/bin/python3
"""Writes drawings whose outlines share an edge or part of one, each outline a
closed polyline: two 1000 x 500 panes side by side sharing their 500 mm edge;
a 1000 x 500 pane and an 800 x 300 pane sharing 300 mm of the first one's right
edge; a 1000 x 600 pane with a 200 x 150 rectangular hole whose bottom side lies
on the pane's bottom edge; two 1000 x 500 panes sharing their edge, each with
a round hole; three 600 x 500 panes in a row, the middle one with a square
hole; four panes in a ring round an empty 500 x 500 square (1000 x 1000 in
all), as closed polylines or as lines, and turned like a pinwheel.

Run by hand with Debian's python3-ezdxf: /usr/bin/python3 make_shared_edges.py
The .dxf files are committed; the tests never run this.
"""
import os

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))


def drawing(name, *rings, holes=(), lines=False):
    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    for ring in rings:
        if lines:
            for a, b in zip(ring, ring[1:] + ring[:1]):
                msp.add_line(a, b)
        else:
            msp.add_lwpolyline(ring, close=True)
    for centre, radius in holes:
        msp.add_circle(centre, radius)
    doc.saveas(os.path.join(HERE, name))


drawing("panes_sharing_an_edge.dxf",
        [(0, 0), (1000, 0), (1000, 500), (0, 500)],
        [(1000, 0), (2000, 0), (2000, 500), (1000, 500)])
drawing("panes_sharing_part_of_an_edge.dxf",
        [(0, 0), (1000, 0), (1000, 500), (0, 500)],
        [(1000, 100), (1800, 100), (1800, 400), (1000, 400)])
drawing("hole_sharing_an_edge.dxf",
        [(0, 0), (1000, 0), (1000, 600), (0, 600)],
        [(300, 0), (500, 0), (500, 150), (300, 150)])
drawing("panes_sharing_an_edge_with_holes.dxf",
        [(0, 0), (1000, 0), (1000, 500), (0, 500)],
        [(1000, 0), (2000, 0), (2000, 500), (1000, 500)],
        holes=[((500, 250), 100), ((1500, 250), 100)])
drawing("three_panes_hole_in_the_middle.dxf",
        [(0, 0), (600, 0), (600, 500), (0, 500)],
        [(600, 0), (1200, 0), (1200, 500), (600, 500)],
        [(1200, 0), (1800, 0), (1800, 500), (1200, 500)],
        [(800, 150), (1000, 150), (1000, 350), (800, 350)])


def rectangle(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


RING = [rectangle(0, 0, 1000, 250), rectangle(750, 250, 1000, 750),
        rectangle(0, 750, 1000, 1000), rectangle(0, 250, 250, 750)]
drawing("ring_of_four_panes.dxf", *RING)
drawing("ring_of_four_panes_lines.dxf", *RING, lines=True)
drawing("pinwheel_of_four_panes.dxf",
        rectangle(0, 0, 750, 250), rectangle(750, 0, 1000, 750),
        rectangle(250, 750, 1000, 1000), rectangle(0, 250, 250, 1000))
