#!/usr/bin/python3
"""Writes drawings whose outlines share an edge or part of one, each outline a
closed polyline: two 1000 x 500 panes side by side sharing their 500 mm edge;
a 1000 x 500 pane and an 800 x 300 pane sharing 300 mm of the first one's right
edge; a 1000 x 600 pane with a 200 x 150 rectangular hole whose bottom side lies
on the pane's bottom edge; two 1000 x 500 panes sharing their edge, each with
a round hole; three 600 x 500 panes in a row, the middle one with a square
hole.

Run by hand with Debian's python3-ezdxf: /usr/bin/python3 make_shared_edges.py
The .dxf files are committed; the tests never run this.
"""
import os

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))


def drawing(name, *rings, holes=()):
    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    for ring in rings:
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
