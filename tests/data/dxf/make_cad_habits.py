#!/usr/bin/python3
"""Writes drawings as CAD users leave them:

- overrun_pinwheel_NNN.dxf: a 1000 x 800 pane of four LINEs, each running NNN
  hundredths of a millimetre past one of its corners, the next line ending on
  it there (5, 10, 100, 1000: 0.05 to 10 mm); _turned37 the 1 mm one turned
  by 37 degrees about the origin.
- overrun_one_corner_100.dxf: the top and right lines both run 1 mm past the
  top right corner, crossing there; _turned37 turned by 37 degrees.
- overrun_every_corner_100.dxf: each of the four lines 1 mm past both its ends.
- overrun_one_line_100.dxf: only the top line runs 1 mm past the corner; the
  right line ends on it.
- fanlight_lines.dxf: a half disc of radius 172 under two ring segments of
  90 degrees to radius 937, each pane drawn with its own LINEs and ARCs (the
  segments' radial side between them drawn twice); _turned237 turned by
  237.23 degrees.
- lines_crossing_near_a_side.dxf: a 1000 x 800 pane (a closed polyline) with
  two LINEs from its bottom to its top that cross 4 mm under the top, each
  ending on the top side: no line runs past a corner there.
- fanlight.dxf: a half disc of radius 400 under three ring segments of 60
  degrees each from radius 400 to 1000, each pane a closed polyline with
  bulges, so that each segment shares a third of the half disc's arc and its
  radial sides with its neighbours; _turned37 turned by 37 degrees.
- arcs_over_030.dxf: an arched pane (1000 x 500, its top arched 150 mm over
  the corners) under a 1000 x 400 pane whose bottom is the same arc 0.3 mm
  lower, so that the two overlap in a sliver along it (nearly concentric arcs):
  as LINEs and ARCs; _bulges as closed polylines with bulges; _polyNN as closed
  polylines, each arc drawn as NN straight segments. arcs_concentric_over_030
  the upper pane's arc concentric with the lower one, 0.3 mm smaller, as
  closed polylines with bulges.
- arcs_clear_030_poly64.dxf: the upper pane 0.3 mm above the arched one, its
  arc as 64 segments; arcs_shared_poly64.dxf: the two panes sharing the arc,
  each drawing it with the same 64 segments.

Run by hand with Debian's python3-ezdxf: /usr/bin/python3 make_cad_habits.py
The .dxf files are committed; the tests never run this.
"""
import math
import os

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))


def new():
    doc = ezdxf.new("R2000", units=4)
    return doc, doc.modelspace()


def turn(p, degrees):
    a = math.radians(degrees)
    return (p[0] * math.cos(a) - p[1] * math.sin(a), p[0] * math.sin(a) + p[1] * math.cos(a))


def overrun(name, lines, degrees=0):
    doc, msp = new()
    for a, b in lines:
        msp.add_line(turn(a, degrees), turn(b, degrees))
    doc.saveas(os.path.join(HERE, name))


def one_corner(o):
    return [((0, 0), (1000, 0)), ((1000, 0), (1000, 800 + o)),
            ((1000 + o, 800), (0, 800)), ((0, 800), (0, 0))]


def pinwheel(o):
    return [((0, 0), (1000 + o, 0)), ((1000, 0), (1000, 800 + o)),
            ((1000, 800), (-o, 800)), ((0, 800), (0, -o))]


for hundredths in (5, 10, 100, 1000):
    overrun("overrun_pinwheel_%03d.dxf" % hundredths, pinwheel(hundredths / 100))
overrun("overrun_pinwheel_100_turned37.dxf", pinwheel(1), 37)
overrun("overrun_one_corner_100.dxf", one_corner(1))
overrun("overrun_one_corner_100_turned37.dxf", one_corner(1), 37)
overrun("overrun_every_corner_100.dxf",
        [((-1, 0), (1001, 0)), ((1000, -1), (1000, 801)),
         ((1001, 800), (-1, 800)), ((0, 801), (0, -1))])
overrun("overrun_one_line_100.dxf",
        [((0, 0), (1000, 0)), ((1000, 0), (1000, 800)),
         ((1001, 800), (0, 800)), ((0, 800), (0, 0))])
doc, msp = new()
msp.add_lwpolyline([(0, 0), (1000, 0), (1000, 800), (0, 800)], close=True)
msp.add_line((100, 0), (502, 800))
msp.add_line((900, 0), (498, 800))
doc.saveas(os.path.join(HERE, "lines_crossing_near_a_side.dxf"))


def polar(r, degrees, centre=(0.0, 0.0)):
    a = math.radians(degrees)
    return (centre[0] + r * math.cos(a), centre[1] + r * math.sin(a))


def fanlight(name, degrees=0):
    doc, msp = new()
    b180, b60 = math.tan(math.radians(45)), math.tan(math.radians(15))
    rings = [[(-400, 0, 0), (400, 0, b180)]]
    for a0 in (0, 60, 120):
        a1 = a0 + 60
        rings.append([polar(400, a0) + (0,), polar(1000, a0) + (b60,),
                      polar(1000, a1) + (0,), polar(400, a1) + (-b60,)])
    for ring in rings:
        points = [turn((x, y), degrees) + (0, 0, b) for x, y, b in ring]
        msp.add_lwpolyline(points, format="xyseb", close=True)
    doc.saveas(os.path.join(HERE, name))


fanlight("fanlight.dxf")
fanlight("fanlight_turned37.dxf", 37)

# The arched pane's top: the arc through (1000, 500), (500, 650) and (0, 500).
BULGE = 0.3
R = 1000 * (1 + BULGE ** 2) / (4 * BULGE)
CENTRE = (500, 650 - R)
A0 = math.degrees(math.atan2(500 - CENTRE[1], 500))
A1 = 180 - A0


def arched_pair(name, drop, segments=0, concentric=False, arcs=False):
    """The arched pane and the pane above, whose bottom arc lies `drop` mm lower."""
    doc, msp = new()
    if arcs:
        msp.add_line((0, 0), (1000, 0))
        msp.add_line((1000, 0), (1000, 500))
        msp.add_line((0, 500), (0, 0))
        msp.add_arc(CENTRE, R, A0, A1)
        msp.add_line((0, 500 - drop), (0, 900))
        msp.add_line((0, 900), (1000, 900))
        msp.add_line((1000, 900), (1000, 500 - drop))
        msp.add_arc((CENTRE[0], CENTRE[1] - drop), R, A0, A1)
    elif segments:
        top = [polar(R, A0 + (A1 - A0) * k / segments, CENTRE) for k in range(segments + 1)]
        msp.add_lwpolyline([(0, 0), (1000, 0)] + top[:-1], close=True)
        msp.add_lwpolyline([(x, y - drop) for x, y in reversed(top)] + [(1000, 900), (0, 900)], close=True)
    else:
        lower = [(0, 0, 0), (1000, 0, 0), (1000, 500, BULGE), (0, 500, 0)]
        if concentric:
            # The concentric arc of radius R - drop meets the sides lower down.
            y = CENTRE[1] + math.sqrt((R - drop) ** 2 - 500 ** 2)
            sweep = 2 * math.degrees(math.asin(500 / (R - drop)))
            upper = [(0, y, -math.tan(math.radians(sweep / 4))), (1000, y, 0), (1000, 900, 0), (0, 900, 0)]
        else:
            upper = [(0, 500 - drop, -BULGE), (1000, 500 - drop, 0), (1000, 900, 0), (0, 900, 0)]
        for ring in (lower, upper):
            msp.add_lwpolyline([(x, y, 0, 0, b) for x, y, b in ring], format="xyseb", close=True)
    doc.saveas(os.path.join(HERE, name))


arched_pair("arcs_over_030.dxf", 0.3, arcs=True)
arched_pair("arcs_over_030_bulges.dxf", 0.3)
arched_pair("arcs_concentric_over_030.dxf", 0.3, concentric=True)
for n in (16, 64):
    arched_pair("arcs_over_030_poly%d.dxf" % n, 0.3, segments=n)
arched_pair("arcs_clear_030_poly64.dxf", -0.3, segments=64)
arched_pair("arcs_shared_poly64.dxf", 0, segments=64)


def fanlight_lines(name, degrees=0.0):
    doc, msp = new()
    r1, r2 = 172, 937
    msp.add_line(turn((-r1, 0), degrees), turn((r1, 0), degrees))
    msp.add_arc((0, 0), r1, degrees, degrees + 180)
    for a0 in (0, 90):
        a1 = a0 + 90
        for a in (a0, a1):
            msp.add_line(turn(polar(r1, a), degrees), turn(polar(r2, a), degrees))
        msp.add_arc((0, 0), r1, degrees + a0, degrees + a1)
        msp.add_arc((0, 0), r2, degrees + a0, degrees + a1)
    doc.saveas(os.path.join(HERE, name))


fanlight_lines("fanlight_lines.dxf")
fanlight_lines("fanlight_lines_turned237.dxf", 237.23)
