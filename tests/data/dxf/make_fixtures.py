#!/usr/bin/python3
"""Writes the DXF fixtures of the DXF reader tests and prints what they hold.

Run by hand with Debian's python3-ezdxf: /usr/bin/python3 make_fixtures.py
The .dxf files and expected.txt it writes are committed; the tests never run it.
"""
import math
import os

import ezdxf
import ezdxf.bbox

HERE = os.path.dirname(os.path.abspath(__file__))
expected = []


def note(*fields):
    expected.append(" ".join(str(f) for f in fields))


def outline_extent(msp):
    """Extent as the outline measures it: every entity but the splines exactly,
    the splines by their fit points (a curve given only by control points has none)."""
    read = ("LINE", "CIRCLE", "ARC", "ELLIPSE", "LWPOLYLINE")
    box = ezdxf.bbox.extents(e for e in msp if e.dxftype() in read)
    xs = [box.extmin.x, box.extmax.x]
    ys = [box.extmin.y, box.extmax.y]
    for sp in msp.query("SPLINE"):
        for p in sp.fit_points:
            xs.append(p[0])
            ys.append(p[1])
    return (round(min(xs), 4), round(min(ys), 4), round(max(xs), 4), round(max(ys), 4))


def r2000_edge():
    """Words that are entity names as layer names and texts, a closed polyline with
    the line-type generation bit (70 = 129), a circle with a thickness, and a curve
    given by fit points alone (73 = 0) directly followed by another entity."""
    doc = ezdxf.new("R2000")
    doc.layers.add("LINE")
    doc.layers.add("ARC")
    msp = doc.modelspace()
    msp.add_text("CIRCLE", dxfattribs={"layer": "LINE"})
    msp.add_line((0, 0), (10, 0), dxfattribs={"layer": "ARC"})
    pl = msp.add_lwpolyline([(0, 20), (40, 20), (40, 60), (0, 60)], close=True)
    pl.dxf.flags = 129
    msp.add_circle((100, 100), 5, dxfattribs={"thickness": 2})
    msp.add_spline(fit_points=[(200, 0), (210, 10), (220, 0)])
    msp.add_line((20, 0), (30, 5))
    name = "r2000_edge.dxf"
    doc.saveas(os.path.join(HERE, name))
    with open(os.path.join(HERE, name)) as f:
        lines = f.read().split("\n")
    i = lines.index("SPLINE")
    assert lines[lines.index(" 73", i) + 1].strip() == "0", "fit-point curve must carry 73 = 0"
    assert lines[lines.index(" 70", lines.index("LWPOLYLINE")) + 1].strip() == "129"
    note("file", name)
    note("lines", 2 + 4)
    note("line 0 0 10 0")
    note("line 20 0 30 5")
    note("polyline lines 0 20 40 20 40 60 0 60")
    note("circles 1")
    note("circle 100 100 5")
    note("arcs 0")
    note("ellipses 0")
    note("splines 1")
    note("spline fit 3 control 0")
    note("fit 200 0 210 10 220 0")
    note("extent", *outline_extent(msp))


def r12_basic():
    doc = ezdxf.new("R12")
    msp = doc.modelspace()
    msp.add_line((0, 0), (100, 0))
    msp.add_line((100, 0), (100, 50.25))
    msp.add_circle((50, 25), 10)
    # An arc crossing 0 degrees: 350 -> 10.
    msp.add_arc((200, 0), 30, 350, 10)
    doc.saveas(os.path.join(HERE, "r12_basic.dxf"))
    note("file r12_basic.dxf")
    note("lines 2")
    note("line 0 0 100 0")
    note("line 100 0 100 50.25")
    note("circles 1")
    note("circle 50 25 10")
    note("arcs 1")
    note("arc 200 0 30 -10 10")
    box = ezdxf.bbox.extents(msp)
    note("extent", round(box.extmin.x, 4), round(box.extmin.y, 4),
         round(box.extmax.x, 4), round(box.extmax.y, 4))


def r2000_all(name, crlf):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_line((0, 0), (120, 0))
    msp.add_circle((60, 40), 15)
    msp.add_arc((60, 40), 25, 300, 60)
    # Ellipse arc rotated by 30 degrees, major half-axis 40, ratio 0.5, params 0 .. pi.
    a = math.radians(30)
    major = (40 * math.cos(a), 40 * math.sin(a), 0)
    msp.add_ellipse((200, 100), major_axis=major, ratio=0.5, start_param=0, end_param=math.pi)
    msp.add_lwpolyline([(0, 100), (50, 100), (50, 150), (0, 150)], close=True)
    msp.add_spline(fit_points=[(300, 0), (320, 20), (340, 0), (360, 20)])
    sp = msp.add_open_spline(control_points=[(400, 0), (410, 30), (430, 30), (440, 0)], degree=3)
    doc.saveas(os.path.join(HERE, name))
    with open(os.path.join(HERE, name)) as f:
        lines = f.read().split("\n")
    i = lines.index("SPLINE")
    assert lines[lines.index(" 73", i) + 1].strip() == "0", "fit-point curve must carry 73 = 0"
    if crlf:
        path = os.path.join(HERE, name)
        with open(path, "rb") as f:
            data = f.read().replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
        with open(path, "wb") as f:
            f.write(data)
    note("file", name)
    note("lines", 1 + 4)  # the closed polyline becomes four lines
    note("line 0 0 120 0")
    note("circles 1")
    note("circle 60 40 15")
    note("arcs 1")
    note("arc 60 40 25 -60 60")
    note("ellipses 1")
    note("ellipse 200 100", round(major[0], 6), round(major[1], 6), 0.5,
         round(0 - math.pi, 6), round(math.pi - math.pi, 6))
    note("splines 2")
    note("spline fit 4 control 0")
    note("fit 300 0 320 20 340 0 360 20")
    note("spline fit 0 control 4")
    note("control 400 0 410 30 430 30 440 0")
    # The polyline's four lines follow every other entity.
    note("polyline lines 0 100 50 100 50 150 0 150")
    note("extent", *outline_extent(msp))


r12_basic()
r2000_all("r2000_all.dxf", crlf=False)
r2000_all("r2000_all_crlf.dxf", crlf=True)
r2000_edge()
with open(os.path.join(HERE, "expected.txt"), "w") as f:
    f.write("\n".join(expected) + "\n")
print("\n".join(expected))
