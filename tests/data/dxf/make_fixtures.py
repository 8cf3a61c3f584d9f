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
# Every drawing says it is drawn in millimetres ($INSUNITS = 4) unless it is about
# units: ezdxf's own default is metres.
expected = []


def note(*fields):
    expected.append(" ".join(str(f) for f in fields))


def outline_extent(msp):
    """Extent as the outline measures it: every entity exactly, but a curve given by
    fit points by its fit points (the outline's curve through them is not ezdxf's)."""
    read = ("LINE", "CIRCLE", "ARC", "ELLIPSE", "LWPOLYLINE", "SPLINE")
    box = ezdxf.bbox.extents(e for e in msp if e.dxftype() in read
                             and not (e.dxftype() == "SPLINE" and e.fit_points))
    xs = [box.extmin.x, box.extmax.x]
    ys = [box.extmin.y, box.extmax.y]
    for sp in msp.query("SPLINE"):
        for p in sp.fit_points:
            xs.append(p[0])
            ys.append(p[1])
    return (round(min(xs), 4), round(min(ys), 4), round(max(xs), 4), round(max(ys), 4))


def bbox_of(entities, factor=1.0):
    """ezdxf's own extent of entities (block references placed), times a unit factor."""
    box = ezdxf.bbox.extents(entities)
    return tuple(round(v * factor, 4)
                 for v in (box.extmin.x, box.extmin.y, box.extmax.x, box.extmax.y))


def save(doc, name):
    doc.saveas(os.path.join(HERE, name))
    check = ezdxf.readfile(os.path.join(HERE, name))
    assert len(check.modelspace()) > 0
    note("file", name)


def r2000_edge():
    """Words that are entity names as layer names and texts, a closed polyline with
    the line-type generation bit (70 = 129), a circle with a thickness, and a curve
    given by fit points alone (73 = 0) directly followed by another entity."""
    doc = ezdxf.new("R2000", units=4)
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
    doc = ezdxf.new("R12", units=4)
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
    doc = ezdxf.new("R2000", units=4)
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


# Drawings as CAD programs write them. Each note "bbox" is ezdxf's own extent of
# the cut geometry (model space, blocks placed, in millimetres); "closed" says that
# every contour closes; "skipped", "paperspace", "units" what the import reports.

TAN_QUARTER_RIGHT = math.tan(math.radians(90) / 4)  # bulge of a 90 degree corner


def r2010_arched_window():
    """800 wide, straight sides 600, a half-round top: one closed polyline whose
    third vertex carries bulge 1 (a half circle to the fourth)."""
    doc = ezdxf.new("R2010", units=4)
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0, 0), (800, 0, 0), (800, 600, 1), (0, 600, 0)],
                       format="xyb", close=True)
    save(doc, "r2010_arched_window.dxf")
    note("lines 3")
    note("arcs 1")
    note("closed")
    note("bbox", *bbox_of(msp))


def r2010_rounded_rectangle():
    """900 x 500 with corners of radius 50, as one closed polyline with bulges."""
    doc = ezdxf.new("R2010", units=4)
    msp = doc.modelspace()
    b = TAN_QUARTER_RIGHT
    msp.add_lwpolyline([(50, 0, 0), (850, 0, b), (900, 50, 0), (900, 450, b), (850, 500, 0),
                        (50, 500, b), (0, 450, 0), (0, 50, b)], format="xyb", close=True)
    save(doc, "r2010_rounded_rectangle.dxf")
    note("lines 4")
    note("arcs 4")
    note("closed")
    note("bbox", *bbox_of(msp))


def r12_polyline():
    """An R12 POLYLINE with VERTEX entities: 600 x 400 with the top bowed out by a
    bulge of 0.25, and a text the import leaves out."""
    doc = ezdxf.new("R12", units=4)
    msp = doc.modelspace()
    msp.add_polyline2d([(0, 0, 0), (600, 0, 0), (600, 400, 0.25), (0, 400, 0)],
                       format="xyb", close=True)
    msp.add_text("W-01", dxfattribs={"insert": (10, 10)})
    save(doc, "r12_polyline.dxf")
    with open(os.path.join(HERE, "r12_polyline.dxf")) as f:
        text = f.read()
    assert "VERTEX" in text and "SEQEND" in text and "LWPOLYLINE" not in text
    note("lines 3")
    note("arcs 1")
    note("closed")
    note("skipped TEXT 1")
    note("bbox", *bbox_of(msp.query("POLYLINE")))


def unpadded_no_z():
    """Group codes without padding and points without z (30/31), as small programs
    write them: a 300 x 200 rectangle of four lines and a hole of radius 25."""
    pairs = [("0", "SECTION"), ("2", "ENTITIES")]
    corners = [(0, 0), (300, 0), (300, 200), (0, 200)]
    for i in range(4):
        (x1, y1), (x2, y2) = corners[i], corners[(i + 1) % 4]
        pairs += [("0", "LINE"), ("8", "0"), ("10", x1), ("20", y1), ("11", x2), ("21", y2)]
    pairs += [("0", "CIRCLE"), ("8", "0"), ("10", 150), ("20", 100), ("40", 25)]
    pairs += [("0", "ENDSEC"), ("0", "EOF")]
    name = "unpadded_no_z.dxf"
    with open(os.path.join(HERE, name), "w") as f:
        for code, value in pairs:
            f.write("%s\n%s\n" % (code, value))
    doc = ezdxf.readfile(os.path.join(HERE, name))
    msp = doc.modelspace()
    assert len(msp.query("LINE")) == 4 and len(msp.query("CIRCLE")) == 1
    note("file", name)
    note("lines 4")
    note("circles 1")
    note("closed")
    note("bbox", *bbox_of(msp))


def extruded_arc():
    """Arcs, circles and ellipses seen from below (extrusion 0, 0, -1), as mirroring
    in CAD programs leaves them: a quarter disc from an arc whose OCS centre is
    (-300, 100), a hole in it, and a half ellipse closed by a line."""
    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    down = {"extrusion": (0, 0, -1)}
    msp.add_arc((-300, 100), 100, 180, 270, dxfattribs=down)
    msp.add_line((400, 100), (300, 100))
    msp.add_line((300, 100), (300, 0))
    msp.add_circle((-350, 40), 10, dxfattribs=down)
    msp.add_ellipse((300, 300), major_axis=(100, 0, 0), ratio=0.5, start_param=0,
                    end_param=math.pi, dxfattribs=down)
    msp.add_line((200, 300), (400, 300))
    save(doc, "extruded_arc.dxf")
    arc = msp.query("ARC")[0]
    start, end = arc.start_point, arc.end_point  # in world coordinates
    note("arcs 1")
    note("arc_ends", round(start.x, 4), round(start.y, 4), round(end.x, 4), round(end.y, 4))
    note("circle_at 350 40")
    note("closed")
    note("bbox", *bbox_of(msp))


def control_spline():
    """Curves given by control points and knots only: a cubic arch closed by a line,
    and a rational quadratic quarter circle closed by two lines. The curve notes are
    points ezdxf computes on each curve."""
    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    arch = msp.add_open_spline([(0, 0), (100, 200), (300, 200), (400, 0)], degree=3)
    msp.add_line((400, 0), (0, 0))
    w = math.sqrt(0.5)
    quarter = msp.add_rational_spline([(600, 0), (700, 0), (700, 100)], [1, w, 1], degree=2)
    msp.add_line((700, 100), (600, 100))
    msp.add_line((600, 100), (600, 0))
    save(doc, "control_spline.dxf")
    note("splines 2")
    for sp in (arch, quarter):
        assert not sp.fit_points
        pts = list(sp.construction_tool().approximate(24))
        note("curve", *(round(c, 4) for p in pts for c in (p.x, p.y)))
    note("closed")
    note("bbox", *bbox_of(msp))


def block_holes():
    """A 1000 x 600 pane with a block of four holes (base point in its middle)
    inserted four times: plain, turned 90 degrees, turned 45 and scaled 1.5, and
    mirrored by an x scale of -1. The block's own circles are not geometry."""
    doc = ezdxf.new("R2000", units=4)
    blk = doc.blocks.new("HOLES4", base_point=(30, 20))
    for c in [(0, 0), (60, 0), (0, 40), (60, 50)]:
        blk.add_circle(c, 8)
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (1000, 0), (1000, 600), (0, 600)], close=True)
    inserts = [((150, 150), 0, 1, 1), ((850, 150), 90, 1, 1), ((200, 430), 45, 1.5, 1.5),
               ((850, 450), 0, -1, 1)]
    for (x, y), rot, sx, sy in inserts:
        msp.add_blockref("HOLES4", (x, y),
                         dxfattribs={"rotation": rot, "xscale": sx, "yscale": sy})
    save(doc, "block_holes.dxf")
    note("circles 16")
    for ins in msp.query("INSERT"):
        for e in ins.virtual_entities():
            c = e.ocs().to_wcs(e.dxf.center)  # a mirrored circle comes with its OCS centre
            note("circle_at", round(c.x, 4), round(c.y, 4), round(e.dxf.radius, 4))
    note("closed")
    note("bbox", *bbox_of(msp))


def inches():
    """A drawing in inches ($INSUNITS = 1): 40 x 20 with a hole of radius 2."""
    doc = ezdxf.new("R2000", units=4)
    doc.header["$INSUNITS"] = 1
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (40, 0), (40, 20), (0, 20)], close=True)
    msp.add_circle((10, 10), 2)
    save(doc, "inches.dxf")
    note("units 1 25.4")
    note("circle_at 254 254 50.8")
    note("closed")
    note("bbox", *bbox_of(msp, 25.4))


def paper_frame():
    """A 500 x 300 pane in model space and a title frame with its text in paper
    space (group 67 = 1), plus a model-space dimension the import leaves out."""
    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (500, 0), (500, 300), (0, 300)], close=True)
    msp.add_text("PANE A", dxfattribs={"insert": (20, 20)})
    psp = doc.layout("Layout1")
    psp.add_lwpolyline([(0, 0), (420, 0), (420, 297), (0, 297)], close=True)
    psp.add_line((0, 40), (420, 40))
    psp.add_text("TITLE", dxfattribs={"insert": (10, 10)})
    save(doc, "paper_frame.dxf")
    with open(os.path.join(HERE, "paper_frame.dxf")) as f:
        lines = f.read().split("\n")
    assert " 67" in lines
    note("lines 4")
    note("skipped TEXT 1")
    note("paperspace 3")
    note("closed")
    note("bbox", *bbox_of(msp.query("LWPOLYLINE")))


def pane_1000x500():
    """A pane of 1000 x 500 with a hole, for the import through the dialog."""
    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (1000, 0), (1000, 500), (0, 500)], close=True)
    msp.add_circle((250, 250), 50)
    save(doc, "pane_1000x500.dxf")
    note("lines 4")
    note("circles 1")
    note("closed")
    note("bbox", *bbox_of(msp))


def ellipse_through_zero():
    """An elliptic arc that runs counter-clockwise through parameter 0: from
    5.5 rad on to 0.5 rad (73.5 degrees), rotated by 20 degrees."""
    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    a = math.radians(20)
    major = (50 * math.cos(a), 50 * math.sin(a), 0)
    msp.add_ellipse((100, 80), major_axis=major, ratio=0.4, start_param=5.5, end_param=0.5)
    save(doc, "ellipse_through_zero.dxf")
    note("lines 0")
    note("ellipses 1")
    note("bbox", *bbox_of(msp))


r12_basic()
r2000_all("r2000_all.dxf", crlf=False)
r2000_all("r2000_all_crlf.dxf", crlf=True)
r2000_edge()
r2010_arched_window()
r2010_rounded_rectangle()
r12_polyline()
unpadded_no_z()
extruded_arc()
control_spline()
block_holes()
inches()
paper_frame()
pane_1000x500()
ellipse_through_zero()
with open(os.path.join(HERE, "expected.txt"), "w") as f:
    f.write("\n".join(expected) + "\n")
print("\n".join(expected))
