#!/usr/bin/python3
"""Writes the DXF fixtures of the DXF reader tests and prints what they hold.

Run by hand with Debian's python3-ezdxf: /usr/bin/python3 make_fixtures.py
The .dxf files and expected.txt it writes are committed; the tests never run it.
"""
import math
import os

import ezdxf
import ezdxf.bbox
import ezdxf.path

HERE = os.path.dirname(os.path.abspath(__file__))
# Every drawing says it is drawn in millimetres ($INSUNITS = 4) unless it is about
# units: ezdxf's own default is metres.
expected = []


def note(*fields):
    expected.append(" ".join(str(f) for f in fields))


def outline_extent(msp):
    """Extent of every entity the outline reads, curves as ezdxf makes them (a
    curve of fit points alone is the cubic through them)."""
    read = ("LINE", "CIRCLE", "ARC", "ELLIPSE", "LWPOLYLINE", "SPLINE")
    box = ezdxf.bbox.extents((e for e in msp if e.dxftype() in read), fast=False)
    return (round(box.extmin.x, 4), round(box.extmin.y, 4), round(box.extmax.x, 4),
            round(box.extmax.y, 4))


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


# ---------------------------------------------------------------------------
# Drawings compared with ezdxf's own geometry. For each, compare.txt gets a block
# "file NAME", then "size W H" (extent of the cut geometry), "area A" (the areas
# of its closed loops added up), "perimeter P" and any notes of the case, and
# outlines/NAME.txt the loops ezdxf makes of it, one "loop x y x y ..." per line,
# flattened within 0.001 mm. A drawing the import must refuse gets "refused" and
# the start of its message instead.

compared = []


def cnote(*fields):
    compared.append(" ".join(str(f) for f in fields))


def hidden_layers(doc):
    """Names of the layers that are frozen and of those that are off (DXF
    layer names are matched without case)."""
    frozen, off = set(), set()
    for layer in doc.layers:
        if layer.is_frozen():
            frozen.add(layer.dxf.name.upper())
        if layer.is_off():
            off.add(layer.dxf.name.upper())
    return frozen, off


def cut_entities(doc, layout=None, hidden=None, depth=0, insert_layer=None):
    """The entities that cut glass: model space, blocks placed, what CAD
    programs neither show nor plot left out. A block's entities on layer 0
    take the INSERT's layer; a block placed on a layer that is off (or on
    Defpoints, never plotted) still draws what lies on layers of its own, on a
    frozen layer nothing."""
    if hidden is None:
        hidden = hidden_layers(doc)
    frozen, off = hidden
    layout = doc.modelspace() if layout is None else layout
    for e in layout:
        layer = e.dxf.get("layer", "0").upper()
        if layer == "0" and insert_layer is not None:
            layer = insert_layer
        if layer in frozen:
            continue
        if e.dxftype() == "INSERT":
            # A scale of 0 squashes the block to nothing (ezdxf would take it as 1).
            if 0 in (e.dxf.get("xscale", 1), e.dxf.get("yscale", 1)):
                continue
            yield from cut_entities(doc, e.virtual_entities(), hidden, depth + 1, layer)
        elif layer in off or layer == "DEFPOINTS":
            continue
        elif e.dxftype() in ("LINE", "ARC", "CIRCLE", "ELLIPSE", "LWPOLYLINE", "POLYLINE",
                             "SPLINE"):
            yield e


def flattened(e):
    try:
        p = ezdxf.path.make_path(e)
    except ValueError:  # ezdxf's word for an ellipse without an axis: no size
        return []
    return [(v.x, v.y) for v in p.flattening(distance=0.0005, segments=16)]


def loops_of(doc, join=0.01):
    """Each cut entity flattened; exact duplicates of closed ones dropped; then
    chained end to end into loops (ends within `join` mm meet)."""
    pieces = []
    seen = set()
    for e in cut_entities(doc):
        pts = flattened(e)
        if len(pts) < 2:
            continue
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        if max(xs) - min(xs) < 0.001 and max(ys) - min(ys) < 0.001:
            continue  # no size: cuts nothing
        closed = math.hypot(pts[0][0] - pts[-1][0], pts[0][1] - pts[-1][1]) < join
        if closed and shoelace(pts) < 0.001:
            continue  # a circle squashed flat: cuts nothing
        if closed:
            key = tuple(sorted((round(x, 4), round(y, 4)) for x, y in pts))
            if key in seen:
                continue
            seen.add(key)
        pieces.append(pts)
    pieces = merged_lines(pieces)
    loops = []
    while pieces:
        loop = pieces.pop(0)
        grown = True
        while grown and math.hypot(loop[0][0] - loop[-1][0], loop[0][1] - loop[-1][1]) >= join:
            grown = False
            for i, q in enumerate(pieces):
                if math.hypot(q[0][0] - loop[-1][0], q[0][1] - loop[-1][1]) < join:
                    loop += q[1:]
                elif math.hypot(q[-1][0] - loop[-1][0], q[-1][1] - loop[-1][1]) < join:
                    loop += list(reversed(q))[1:]
                else:
                    continue
                pieces.pop(i)
                grown = True
                break
        loops.append(loop)
    return loops


def merged_lines(pieces):
    """Straight pieces along one axis-parallel line that overlap or meet become
    one, as a cut does not go over the same edge twice."""
    groups = {}
    rest = []
    for p in pieces:
        if len(p) == 2 and abs(p[0][1] - p[1][1]) < 1e-9:
            key = ("h", round(p[0][1], 6))
            groups.setdefault(key, []).append(sorted((p[0][0], p[1][0])))
        elif len(p) == 2 and abs(p[0][0] - p[1][0]) < 1e-9:
            key = ("v", round(p[0][0], 6))
            groups.setdefault(key, []).append(sorted((p[0][1], p[1][1])))
        else:
            rest.append(p)
    for (kind, c), spans in groups.items():
        spans.sort()
        merged = [list(spans[0])]
        for a, b in spans[1:]:
            if a < merged[-1][1] - 1e-9:  # overlaps (pieces that only meet stay)
                merged[-1][1] = max(merged[-1][1], b)
            else:
                merged.append([a, b])
        for a, b in merged:
            rest.append([(a, c), (b, c)] if kind == "h" else [(c, a), (c, b)])
    return rest


def shoelace(loop):
    return abs(sum(loop[i][0] * loop[i + 1][1] - loop[i + 1][0] * loop[i][1]
                   for i in range(len(loop) - 1))) / 2


def compare_fixture(name, doc, *notes, join=0.01, loops=None):
    """Writes name (unless doc is None: the file is there already) and what ezdxf
    makes of it (ends within `join` mm meet), or the loops given (worked out by a
    reference evaluator where ezdxf's own curve is not the exact one)."""
    path = os.path.join(HERE, name)
    if doc is not None:
        doc.saveas(path)
    doc = ezdxf.readfile(path)
    if loops is None:
        loops = loops_of(doc, join)
    pts = [p for loop in loops for p in loop]
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    cnote("file", name)
    cnote("size", round(max(xs) - min(xs), 4), round(max(ys) - min(ys), 4))
    closed = [l for l in loops
              if math.hypot(l[0][0] - l[-1][0], l[0][1] - l[-1][1]) < max(join, 0.01)]
    cnote("area", round(sum(shoelace(l) for l in closed), 3))
    cnote("perimeter", round(sum(math.hypot(l[i + 1][0] - l[i][0], l[i + 1][1] - l[i][1])
                                 for l in loops for i in range(len(l) - 1)), 3))
    cnote("loops", len(loops))
    for n in notes:
        cnote(*n)
    os.makedirs(os.path.join(HERE, "outlines"), exist_ok=True)
    with open(os.path.join(HERE, "outlines", name[:-4] + ".txt"), "w") as f:
        for loop in loops:
            f.write("loop " + " ".join("%.4f %.4f" % p for p in loop) + "\n")


def refused_fixture(name, text, *notes):
    """A drawing written as raw text that the import must refuse."""
    with open(os.path.join(HERE, name), "w") as f:
        f.write(text)
    cnote("file", name)
    cnote("refused")
    for n in notes:
        cnote(*n)


def raw_pairs(pairs):
    return "".join("%s\n%s\n" % (c, v) for c, v in pairs)


def hostile_coordinates():
    """Coordinates far beyond any glass, as a damaged or hostile file holds them:
    a POLYLINE whose vertex has y = 1e20, and a SPLINE of control points with an
    x of 1e21. Reading must bound them before converting anything."""
    refused_fixture("hostile_polyline.dxf",
                    raw_pairs([(0, "POLYLINE"), (0, "VERTEX"), (20, "1e20"), (0, "VERTEX")]),
                    ("message", "异形图形超出允许的尺寸"))
    refused_fixture("hostile_spline.dxf",
                    raw_pairs([(0, "SECTION"), (2, "ENTITIES"), (0, "SPLINE"), (71, 3),
                               (73, 4), (74, 0), (10, 0), (20, 0), (10, "1e21"), (20, 10),
                               (10, 20), (20, 10), (10, 30), (20, 0), (0, "ENDSEC"),
                               (0, "EOF")]),
                    ("message", "异形图形超出允许的尺寸"))


def zero_size():
    """A 600 x 400 pane with a block of one hole (radius 20) placed twice: at
    (150, 200) as drawn and at (450, 200) with an x scale of 0, and an ellipse
    whose axis and ratio are 0. The squashed hole and the ellipse cut nothing."""
    doc = ezdxf.new("R2000", units=4)
    blk = doc.blocks.new("HOLE")
    blk.add_circle((0, 0), 20)
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (600, 0), (600, 400), (0, 400)], close=True)
    msp.add_blockref("HOLE", (150, 200))
    msp.add_blockref("HOLE", (450, 200))
    e = msp.add_ellipse((300, 300), major_axis=(10, 0, 0), ratio=0.5)
    name = "zero_size.dxf"
    doc.saveas(os.path.join(HERE, name))
    # ezdxf will not write an ellipse without an axis: the file gets one by hand.
    with open(os.path.join(HERE, name)) as f:
        text = f.read()
    start = text.index("ELLIPSE\n")
    i = text.index("\n 11\n10.0\n", start)
    text = text[:i] + "\n 11\n0.0\n" + text[i + len("\n 11\n10.0\n"):]
    j = text.index("\n 40\n0.5\n", start)
    text = text[:j] + "\n 40\n0.0\n" + text[j + len("\n 40\n0.5\n"):]
    # Nor a block reference of scale 0: the second one gets its 41 by hand.
    k = text.index("INSERT\n", text.index("INSERT\n", text.index("ENTITIES")) + 1)
    k = text.index("\n 30\n", k)
    k = text.index("\n", k + 5) + 1
    text = text[:k] + " 41\n0.0\n" + text[k:]
    with open(os.path.join(HERE, name), "w") as f:
        f.write(text)
    check = ezdxf.readfile(os.path.join(HERE, name))
    assert [i.dxf.xscale for i in check.modelspace().query("INSERT")] == [1, 0]
    compare_fixture(name, None, ("zerosize", 2))


def slot(msp_or_block, cx, cy, length, width):
    """A slot (two half-round ends) as one closed polyline centred at (cx, cy)."""
    r = width / 2
    a = length / 2 - r
    msp_or_block.add_lwpolyline([(cx - a, cy - r, 0), (cx + a, cy - r, 1), (cx + a, cy + r, 0),
                                 (cx - a, cy + r, 1)], format="xyb", close=True)


def named_blocks(doc):
    """Four blocks whose names differ only in characters outside ASCII: two hinge
    slots (铰链上, 铰链下) and two holes (孔1, 存1), each inserted once in a
    1200 x 800 pane."""
    blocks = {"铰链上": lambda b: slot(b, 0, 0, 60, 20), "铰链下": lambda b: slot(b, 0, 0, 40, 16),
              "孔1": lambda b: b.add_circle((0, 0), 10), "存1": lambda b: b.add_circle((0, 0), 25)}
    for name, draw in blocks.items():
        draw(doc.blocks.new(name))
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (1200, 0), (1200, 800), (0, 800)], close=True)
    for name, at in zip(blocks, [(100, 700), (100, 100), (600, 400), (900, 400)]):
        msp.add_blockref(name, at)
    return doc


def encodings():
    doc = named_blocks(ezdxf.new("R2010", units=4))
    compare_fixture("r2010_utf8_blocks.dxf", doc)
    with open(os.path.join(HERE, "r2010_utf8_blocks.dxf"), "rb") as f:
        assert "铰链上".encode("utf-8") in f.read()
    doc = ezdxf.new("R2000", units=4)
    doc.encoding = "cp936"
    doc = named_blocks(doc)
    path = os.path.join(HERE, "r2000_gbk_blocks.dxf")
    doc.saveas(path)
    # ezdxf writes the GBK bytes but names its default code page: named by hand.
    with open(path, "rb") as f:
        data = f.read().replace(b"$DWGCODEPAGE\n  3\nANSI_1252", b"$DWGCODEPAGE\n  3\nANSI_936")
    with open(path, "wb") as f:
        f.write(data)
    compare_fixture("r2000_gbk_blocks.dxf", None)
    with open(os.path.join(HERE, "r2000_gbk_blocks.dxf"), "rb") as f:
        data = f.read()
        assert "铰链上".encode("gbk") in data and b"ANSI_936" in data
    doc = named_blocks(ezdxf.new("R2000", units=4))
    compare_fixture("r2000_escaped_blocks.dxf", doc)
    with open(os.path.join(HERE, "r2000_escaped_blocks.dxf"), "rb") as f:
        assert b"\\U+94f0" in f.read().replace(b"\\U+94F0", b"\\U+94f0")


def large_arcs():
    """Edges bowed by arcs of large radius: a 1500 x 815 segmental window (sides
    800) whose
    top is an ARC of radius 18800; a 3000 x 605 panel whose top edge is a polyline
    side of bulge 0.00333 (radius 225 m); a 1000 x 500 rectangle polyline with a
    bulge of 1e-9 on one side."""
    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    R = 18800.0
    h = math.sqrt(R * R - 750 * 750)
    a = math.degrees(math.asin(750 / R))
    msp.add_line((0, 800), (0, 0))
    msp.add_line((0, 0), (1500, 0))
    msp.add_line((1500, 0), (1500, 800))
    msp.add_arc((750, 800 - h), R, 90 - a, 90 + a)
    compare_fixture("segmental_window.dxf", doc)
    doc = ezdxf.new("R2000", units=4)
    doc.modelspace().add_lwpolyline([(0, 0, 0), (3000, 0, 0), (3000, 600, 10 / 3000),
                                     (0, 600, 0)], format="xyb", close=True)
    compare_fixture("curved_panel.dxf", doc)
    doc = ezdxf.new("R2000", units=4)
    doc.modelspace().add_lwpolyline([(0, 0, 0), (1000, 0, 1e-9), (1000, 500, 0), (0, 500, 0)],
                                    format="xyb", close=True)
    compare_fixture("tiny_bulge.dxf", doc)


def nearly_straight_top():
    """A 6000 x 1000 pane whose top side is a polyline side of bulge 0.0002: an
    arc of radius 7,500 m, 0.6 mm high over the 6 m."""
    doc = ezdxf.new("R2000", units=4)
    doc.modelspace().add_lwpolyline([(0, 0, 0), (6000, 0, 0), (6000, 1000, 0.0002),
                                     (0, 1000, 0)], format="xyb", close=True)
    # Read by the work sheet round trip of the shape dialogs, not by the reader tests.
    doc.saveas(os.path.join(HERE, "nearly_straight_top.dxf"))


def lwpolyline_without_flags():
    """An open LWPOLYLINE (three sides of 700 x 400) without its optional group 70,
    closed by a LINE."""
    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 400), (0, 0), (700, 0), (700, 400)])
    msp.add_line((700, 400), (0, 400))
    name = "lwpolyline_no_flags.dxf"
    doc.saveas(os.path.join(HERE, name))
    with open(os.path.join(HERE, name)) as f:
        text = f.read()
    start = text.index("LWPOLYLINE\n", text.index("ENTITIES"))
    i = text.index("\n 70\n0\n", start)
    text = text[:i] + "\n" + text[i + len("\n 70\n0\n"):]
    with open(os.path.join(HERE, name), "w") as f:
        f.write(text)
    assert " 70\n" not in text[start:text.index("\nLINE\n", start)]
    compare_fixture(name, None)


def hidden_layers_fixture():
    """A 900 x 700 pane on layer GLASS with a hole; a 1300 x 1200 frame on layer
    FRAME, which is off, and a circle on layer NOTES, which is frozen."""
    doc = ezdxf.new("R2000", units=4)
    doc.layers.add("GLASS")
    doc.layers.add("FRAME").off()
    doc.layers.add("NOTES").freeze()
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (900, 0), (900, 700), (0, 700)], close=True,
                       dxfattribs={"layer": "GLASS"})
    msp.add_circle((450, 350), 40, dxfattribs={"layer": "GLASS"})
    msp.add_lwpolyline([(-200, -200), (1100, -200), (1100, 1000), (-200, 1000)], close=True,
                       dxfattribs={"layer": "FRAME"})
    msp.add_circle((1000, 900), 300, dxfattribs={"layer": "NOTES"})
    compare_fixture("hidden_layers.dxf", doc, ("says", "关闭或冻结的图层上的图元未读入：FRAME"))


def drawn_twice():
    """An 800 x 600 pane of LINEs whose bottom edge is drawn as two overlapping
    lines, with a hole of radius 30 drawn twice in the same place."""
    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    msp.add_line((0, 0), (500, 0))
    msp.add_line((300, 0), (800, 0))
    msp.add_line((800, 0), (800, 600))
    msp.add_line((800, 600), (0, 600))
    msp.add_line((0, 600), (0, 0))
    msp.add_circle((400, 300), 30)
    msp.add_circle((400, 300), 30)
    compare_fixture("drawn_twice.dxf", doc, ("open", 0), ("says", "重复画出的封闭图元只读入一次：1"))


def file_forms():
    """The same 500 x 300 pane with a hole as a binary drawing (R2000 and R12) and
    as text whose lines end CR CR LF; and files that are no drawing."""
    def pane(version):
        doc = ezdxf.new(version, units=4)
        msp = doc.modelspace()
        msp.add_line((0, 0), (500, 0))
        msp.add_line((500, 0), (500, 300))
        msp.add_line((500, 300), (0, 300))
        msp.add_line((0, 300), (0, 0))
        msp.add_circle((250, 150), 40)
        return doc
    pane("R2000").saveas(os.path.join(HERE, "binary_r2000.dxf"), fmt="bin")
    compare_fixture("binary_r2000.dxf", None)
    pane("R12").saveas(os.path.join(HERE, "binary_r12.dxf"), fmt="bin")
    compare_fixture("binary_r12.dxf", None)
    # ezdxf reads the drawing before its line ends are made CR CR LF (it
    # cannot read them so).
    compare_fixture("crcrlf.dxf", pane("R2000"))
    path = os.path.join(HERE, "crcrlf.dxf")
    with open(path, "rb") as f:
        data = f.read().replace(b"\r\n", b"\n").replace(b"\n", b"\r\r\n")
    with open(path, "wb") as f:
        f.write(data)
    refused_fixture("drawing_saved_as_dwg.dxf", "AC1018\x00\x00\x00\x00\x00\x06\x01" + "\x00" * 20,
                    ("message", "文件不是DXF图形（DWG图形）"))
    # A drawing with nothing that cuts glass: a text and a circle of radius 0.
    with open(os.path.join(HERE, "nothing_to_cut.dxf"), "w") as f:
        f.write(raw_pairs([(0, "SECTION"), (2, "ENTITIES"), (0, "TEXT"), (1, "NOTE"),
                           (0, "CIRCLE"), (10, 5), (20, 5), (40, 0), (0, "ENDSEC"),
                           (0, "EOF")]))
    refused_fixture("notes_not_drawing.dxf", "glass 1000 x 500\nhole 50\n",
                    ("message", "文件不是DXF图形（文本文件）"))


def declared_metres():
    """A 1200 x 800 pane with a hole, drawn in millimetres in a drawing that
    declares metres ($INSUNITS = 6, ezdxf's own default for new drawings)."""
    doc = ezdxf.new("R2000", units=6)
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (1200, 0), (1200, 800), (0, 800)], close=True)
    msp.add_circle((600, 400), 50)
    compare_fixture("metres_declared.dxf", doc, ("declared", "米（$INSUNITS = 6）"))


ARCH = [(0, 0), (100, 500), (300, 800), (500, 500), (600, 0)]


def splines():
    """Curves as CAD programs write them, each closed by a LINE: an arch through
    five fit points with its control points and knots beside them; the same arch
    from its fit points alone; the same with end tangents given; and a curve of
    10 m through five fit points."""
    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    sp = msp.add_spline(fit_points=ARCH)
    tool = sp.construction_tool()
    sp.control_points = list(tool.control_points)
    sp.knots = list(tool.knots())
    msp.add_line((600, 0), (0, 0))
    compare_fixture("spline_fit_and_control.dxf", doc)
    with open(os.path.join(HERE, "spline_fit_and_control.dxf")) as f:
        lines = f.read().split("\n")
    i = lines.index("SPLINE")
    assert int(lines[lines.index(" 73", i) + 1]) > 0 and int(lines[lines.index(" 74", i) + 1]) == 5

    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    msp.add_spline(fit_points=ARCH)
    msp.add_line((600, 0), (0, 0))
    compare_fixture("spline_fit_only.dxf", doc)

    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    sp = msp.add_spline(fit_points=ARCH)
    sp.dxf.start_tangent = (0.3, 1, 0)
    sp.dxf.end_tangent = (0.3, -1, 0)
    msp.add_line((600, 0), (0, 0))
    compare_fixture("spline_fit_tangents.dxf", doc)

    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    msp.add_spline(fit_points=[(0, 0), (2500, 400), (5000, 0), (7500, -400), (10000, 0)])
    msp.add_line((10000, 0), (10000, -1000))
    msp.add_line((10000, -1000), (0, -1000))
    msp.add_line((0, -1000), (0, 0))
    compare_fixture("spline_10m.dxf", doc)


def de_boor(ctrl, knots, degree, t, weights=None):
    """The point of a (rational) B-spline at parameter t, by de Boor's algorithm."""
    n = len(ctrl)
    w = weights or [1.0] * n
    span = degree
    while span < n - 1 and not t < knots[span + 1]:
        span += 1
    d = [[ctrl[span - degree + j][0] * w[span - degree + j],
          ctrl[span - degree + j][1] * w[span - degree + j], w[span - degree + j]]
         for j in range(degree + 1)]
    for r in range(1, degree + 1):
        for j in range(degree, r - 1, -1):
            i = span - degree + j
            den = knots[i + degree - r + 1] - knots[i]
            a = (t - knots[i]) / den if den > 0 else 0.0
            d[j] = [(1 - a) * d[j - 1][k] + a * d[j][k] for k in range(3)]
    return (d[degree][0] / d[degree][2], d[degree][1] / d[degree][2])


def bspline_points(ctrl, knots, degree, weights=None, per_span=200):
    """Points of a B-spline over its range, every knot of the range among them."""
    pts = []
    n = len(ctrl)
    for i in range(degree, n):
        a, b = knots[i], knots[i + 1]
        if b <= a:
            continue
        for k in range(per_span + (1 if i == n - 1 else 0)):
            pts.append(de_boor(ctrl, knots, degree, a + (b - a) * k / per_span, weights))
    last = knots[n]
    pts[-1] = de_boor(ctrl, knots, degree, last - 1e-12 * (1 + abs(last)), weights)
    return pts


def periodic_cubic_points(fit, per_span=200):
    """The closed C2 cubic through the fit points (parameters by chord length),
    the curve a closed fit-point spline stands for: derivatives from the cyclic
    system of the spline's continuity, each span a cubic Hermite piece."""
    q = list(fit)
    n = len(q)
    h = [math.hypot(q[(i + 1) % n][0] - q[i][0], q[(i + 1) % n][1] - q[i][1]) for i in range(n)]
    # h[i - 1] m[i - 1]-side and h[i] m[i + 1]-side terms, dense elimination.
    a = [[0.0] * n for _ in range(n)]
    rhs = [[0.0, 0.0] for _ in range(n)]
    for i in range(n):
        hl, hr = h[i - 1], h[i]
        a[i][(i - 1) % n] += hr
        a[i][i] += 2 * (hl + hr)
        a[i][(i + 1) % n] += hl
        for k in range(2):
            rhs[i][k] = 3 * (hr * (q[i][k] - q[i - 1][k]) / hl +
                             hl * (q[(i + 1) % n][k] - q[i][k]) / hr)
    for c in range(n):
        best = max(range(c, n), key=lambda r: abs(a[r][c]))
        a[c], a[best] = a[best], a[c]
        rhs[c], rhs[best] = rhs[best], rhs[c]
        for r in range(n):
            if r != c and a[r][c] != 0:
                f = a[r][c] / a[c][c]
                a[r] = [x - f * y for x, y in zip(a[r], a[c])]
                rhs[r] = [x - f * y for x, y in zip(rhs[r], rhs[c])]
    m = [[rhs[i][k] / a[i][i] for k in range(2)] for i in range(n)]
    pts = []
    for i in range(n):
        p0, p1, d0, d1, L = q[i], q[(i + 1) % n], m[i], m[(i + 1) % n], h[i]
        for k in range(per_span):
            s = k / per_span
            h00, h10 = 2 * s ** 3 - 3 * s ** 2 + 1, s ** 3 - 2 * s ** 2 + s
            h01, h11 = -2 * s ** 3 + 3 * s ** 2, s ** 3 - s ** 2
            pts.append(tuple(h00 * p0[c] + h10 * L * d0[c] + h01 * p1[c] + h11 * L * d1[c]
                             for c in range(2)))
    pts.append(pts[0])
    return pts


def loop_of_lines(corners):
    return [tuple(map(float, c)) for c in corners] + [tuple(map(float, corners[0]))]


def joins_and_curves():
    """A 1000 x 500 rectangle of four lines with gaps of 0.03 mm at its corners
    (ends that join); a panel whose top is a SPLINE of degree 1 (corners, no
    rounding) beside one of degree 1 with weights and unclamped knots; and a
    pane with a hole drawn as a closed curve of fit points alone."""
    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    corners = [(0, 0), (1000, 0), (1000, 500), (0, 500)]
    for i in range(4):
        (x0, y0), (x1, y1) = corners[i], corners[(i + 1) % 4]
        length = math.hypot(x1 - x0, y1 - y0)
        ux, uy = (x1 - x0) / length, (y1 - y0) / length
        msp.add_line((x0, y0), (x1 - 0.03 * ux, y1 - 0.03 * uy))
    compare_fixture("gaps_003.dxf", doc, ("open", 0), join=0.05)

    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    top = [(0, 0), (150, 300), (450, 300), (600, 0)]
    knots = [0, 0, 1, 2, 3, 3]
    msp.add_open_spline(top, degree=1, knots=knots)
    msp.add_line((600, 0), (0, 0))
    second = [(800, 0), (950, 250), (1250, 250), (1400, 0)]
    weights = [1, 3, 0.5, 2]
    knots2 = [0, 1, 2, 3, 4, 5]
    msp.add_rational_spline(second, weights, degree=1, knots=knots2)
    msp.add_line((1400, 0), (800, 0))
    ref = [bspline_points(top, knots, 1) + [(0.0, 0.0)],
           bspline_points(second, knots2, 1, weights) + [(800.0, 0.0)]]
    compare_fixture("spline_degree1.dxf", doc, loops=ref)
    with open(os.path.join(HERE, "spline_degree1.dxf")) as f:
        lines = f.read().split("\n")
    i = lines.index("SPLINE")
    assert lines[lines.index(" 71", i) + 1].strip() == "1"

    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (1000, 0), (1000, 600), (0, 600)], close=True)
    blob = [(300, 150), (600, 120), (800, 300), (620, 470), (350, 430), (200, 300)]
    sp = msp.add_spline(fit_points=blob)
    sp.closed = True
    ref = [loop_of_lines([(0, 0), (1000, 0), (1000, 600), (0, 600)]),
           periodic_cubic_points(blob)]
    compare_fixture("spline_closed_fit.dxf", doc, ("open", 0), loops=ref)
    with open(os.path.join(HERE, "spline_closed_fit.dxf")) as f:
        lines = f.read().split("\n")
    i = lines.index("SPLINE")
    assert int(lines[lines.index(" 70", i) + 1]) & 1 == 1
    assert lines[lines.index(" 73", i) + 1].strip() == "0"


def not_one_piece():
    """Drawings that are not one simple piece: a bow-tie (an outline crossing
    itself), two rectangles crossing each other, three separate panes each with
    a hole, and a pane whose hole touches its edge. Read through the import, not
    compared: the first two are refused, the others named in its report."""
    def save(doc, name):
        doc.saveas(os.path.join(HERE, name))

    doc = ezdxf.new("R2000", units=4)
    doc.modelspace().add_lwpolyline([(0, 0), (600, 400), (600, 0), (0, 400)], close=True)
    save(doc, "bowtie.dxf")
    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (500, 0), (500, 300), (0, 300)], close=True)
    msp.add_lwpolyline([(300, 200), (800, 200), (800, 600), (300, 600)], close=True)
    save(doc, "crossing_rectangles.dxf")
    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    for k in range(3):
        x = 700 * k
        msp.add_lwpolyline([(x, 0), (x + 500, 0), (x + 500, 400), (x, 400)], close=True)
        msp.add_circle((x + 250, 200), 60)
    save(doc, "three_pieces.dxf")
    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (600, 0), (600, 400), (0, 400)], close=True)
    msp.add_circle((100, 200), 100)
    msp.add_circle((400, 200), 50)
    save(doc, "touching_hole.dxf")
    # One closed curve through eight points of a figure eight: it crosses
    # itself near (300, 150), with no other element in the drawing.
    doc = ezdxf.new("R2000", units=4)
    eight = []
    for k in range(8):
        t = (k + 0.5) * math.pi / 4
        eight.append((300 + 300 * math.cos(t), 150 + 300 * math.sin(t) * math.cos(t)))
    sp = doc.modelspace().add_spline(fit_points=eight)
    sp.closed = True
    save(doc, "figure_eight_spline.dxf")
    # The bow-tie as an old-style POLYLINE of R12.
    doc = ezdxf.new("R12", units=4)
    doc.modelspace().add_polyline2d([(0, 0), (600, 400), (600, 0), (0, 400)], close=True)
    save(doc, "bowtie_r12.dxf")


def proper_crossings(points):
    """Pairs of segments of a closed ring of points that cross away from the
    vertices they share (touching is not counted: this judges the knife tip)."""
    def side(a, b, c):
        return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
    segs = list(zip(points, points[1:]))
    found = []
    for i in range(len(segs)):
        for j in range(i + 2, len(segs)):
            if i == 0 and j == len(segs) - 1:
                continue
            (a, b), (c, d) = segs[i], segs[j]
            if side(a, b, c) * side(a, b, d) < 0 and side(c, d, a) * side(c, d, b) < 0:
                found.append((i, j))
    return found


def knife_tip():
    """A pane with a hole whose quarter arc leaves the end of the hole's bottom
    side back along it (a tip of 0 degrees at (100, 0)): the arc meets the side
    only there. Beside it the same hole with a fuller arc, which dips under the
    side and crosses it near (87.5, 0). ezdxf's flattening of each hole judges
    it."""
    for name, bulge, crossing in (("knife_tip.dxf", -math.tan(math.pi / 8), False),
                                  ("knife_tip_crossing.dxf", -0.5, True)):
        doc = ezdxf.new("R2000", units=4)
        msp = doc.modelspace()
        msp.add_lwpolyline([(-100, -50), (200, -50), (200, 100), (-100, 100)], close=True)
        hole = msp.add_lwpolyline([(0, 0, 0), (100, 0, bulge), (50, 50, 0)], format="xyb",
                                  close=True)
        ring = [tuple(v)[:2] for v in ezdxf.path.make_path(hole).flattening(0.001)]
        assert math.dist(ring[0], ring[-1]) < 1e-9
        assert bool(proper_crossings(ring)) == crossing, name
        doc.saveas(os.path.join(HERE, name))


def ring_crosses_at_vertex(ring):
    """Whether a closed ring of points passes one of its points twice with the
    two passes' directions interleaving around it (an X through a vertex)."""
    pts = ring[:-1] if math.dist(ring[0], ring[-1]) < 1e-9 else ring
    n = len(pts)
    at = {}
    for i, p in enumerate(pts):
        at.setdefault((round(p[0], 6), round(p[1], 6)), []).append(i)

    def ang(a, b):
        return math.atan2(b[1] - a[1], b[0] - a[0]) % (2 * math.pi)
    for idx in at.values():
        passes = [(ang(pts[i], pts[i - 1]), ang(pts[i], pts[(i + 1) % n])) for i in idx]
        for i in range(len(passes)):
            for j in range(i + 1, len(passes)):
                a1, a2 = passes[i]
                span = (a2 - a1) % (2 * math.pi)
                sides = [((b - a1) % (2 * math.pi)) < span for b in passes[j]]
                if sides[0] != sides[1]:
                    return True
    return False


def shared_points_and_named_parts():
    """Drawings judged through the import and not compared: outlines that pass
    one point twice (an X through a polyline's vertex and two free curves
    crossing at a fit point, refused; two triangles touching tip to tip,
    taken), an arc run back over itself, circles tangent to an arched pane
    inside and outside, and parts the import names: an invisible construction
    line, an island in a hole, lines drawn 0.02 mm past their corners, a
    3DFACE, a circle of radius 0.004 and a block drawn in inches placed in a
    millimetre drawing."""
    def save(doc, name):
        doc.saveas(os.path.join(HERE, name))
        return ezdxf.readfile(os.path.join(HERE, name))

    for name, ring, crossing in (
            ("crossing_at_vertex.dxf",
             [(0, 0), (300, 200), (600, 350), (600, 50), (300, 200), (0, 400)], True),
            ("touching_at_vertex.dxf",
             [(0, 0), (300, 200), (600, 50), (600, 350), (300, 200), (0, 400)], False)):
        doc = ezdxf.new("R2000", units=4)
        doc.modelspace().add_lwpolyline(ring, close=True)
        check = save(doc, name)
        pl = check.modelspace().query("LWPOLYLINE")[0]
        pts = [tuple(v)[:2] for v in pl.get_points("xy")]
        assert ring_crosses_at_vertex(pts + pts[:1]) == crossing, name
        assert not proper_crossings(pts + pts[:1]), name
    # The X with every side an arc (bulge 0.05): ezdxf's flattening passes the
    # vertex twice, across, and crosses nowhere else (its pieces next to the
    # vertex cross only by the rounding of the vertex's two copies).
    doc = ezdxf.new("R2000", units=4)
    ring = [(0, 0), (300, 200), (600, 350), (600, 50), (300, 200), (0, 400)]
    pl = doc.modelspace().add_lwpolyline([(x, y, 0.05) for x, y in ring], format="xyb", close=True)
    flat = [(v.x, v.y) for v in ezdxf.path.make_path(pl).flattening(0.001)]
    assert ring_crosses_at_vertex(flat)
    for i, j in proper_crossings(flat):
        assert min(math.dist(p, (300, 200)) for p in flat[i:i + 2] + flat[j:j + 2]) < 1e-6
    save(doc, "arcs_crossing_at_vertex.dxf")

    # Two free curves through (300, 200), a fit point of each, crossing there,
    # closed by two sides.
    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    msp.add_spline(fit_points=[(0, 0), (150, 140), (300, 200), (450, 290), (600, 400)])
    msp.add_line((600, 400), (600, 0))
    msp.add_spline(fit_points=[(600, 0), (450, 80), (300, 200), (150, 300), (0, 410)])
    msp.add_line((0, 410), (0, 0))
    check = save(doc, "splines_crossing_at_fit_point.dxf")
    curves = [[(v.x, v.y) for v in e.construction_tool().flattening(0.001)]
              for e in check.modelspace().query("SPLINE")]

    def height(curve, x):
        for (x0, y0), (x1, y1) in zip(curve, curve[1:]):
            if min(x0, x1) <= x <= max(x0, x1) and x0 != x1:
                return y0 + (x - x0) / (x1 - x0) * (y1 - y0)
        raise ValueError(x)
    assert height(curves[0], 250) < height(curves[1], 250)
    assert height(curves[0], 350) > height(curves[1], 350)
    assert abs(height(curves[0], 300) - 200) < 1e-6 and abs(height(curves[1], 300) - 200) < 1e-6

    # A triangle hole with an arc from its corner (300, 100) out to (350, 150)
    # and the same arc drawn back: a spur of no width.
    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (600, 0), (600, 400), (0, 400)], close=True)
    msp.add_lwpolyline([(200, 100), (300, 100), (250, 200)], close=True)
    msp.add_arc((300, 150), 50, 270, 360)
    msp.add_arc((300, 150), 50, 270, 360)
    check = save(doc, "arc_spur.dxf")
    a, b = check.modelspace().query("ARC")
    assert (a.dxf.center, a.dxf.radius, a.dxf.start_angle, a.dxf.end_angle) == \
        (b.dxf.center, b.dxf.radius, b.dxf.start_angle, b.dxf.end_angle)

    # An arched pane (R 500 about (300, -100) over (0, 300) to (600, 300)) with
    # a hole tangent to its arch inside and two circles tangent outside, to the
    # bottom side and to the arch.
    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0, 0), (600, 0, 0), (600, 300, 1 / 3), (0, 300, 0)], format="xyb",
                       close=True)
    centre, big = (300, -100), 500
    t = math.radians(60)
    circles = [((300, 350), 50, big - 50), ((300, -60), 60, None),
               ((300 + 540 * math.cos(t), -100 + 540 * math.sin(t)), 40, big + 40)]
    for c, r, _ in circles:
        msp.add_circle(c, r)
    check = save(doc, "tangent_circles.dxf")
    arc = [e for e in check.modelspace().query("LWPOLYLINE")[0].virtual_entities()
           if e.dxftype() == "ARC"][0]
    assert math.dist((arc.dxf.center.x, arc.dxf.center.y), centre) < 1e-9 and abs(arc.dxf.radius - big) < 1e-9
    for c, r, d in circles:
        if d is not None:
            assert abs(math.dist(c, centre) - d) < 1e-9
    (bx, by), br, _ = circles[1]
    assert abs(by + br) < 1e-12  # the bottom circle touches y = 0 from below

    def pane(msp):
        msp.add_lwpolyline([(0, 0), (600, 0), (600, 400), (0, 400)], close=True)

    # A construction line drawn invisible across the pane.
    doc = ezdxf.new("R2000", units=4)
    pane(doc.modelspace())
    doc.modelspace().add_line((-100, 200), (700, 200))
    save(doc, "invisible_line.dxf")
    # ezdxf keeps an entity's visibility (group 60) but does not write it:
    # it goes in by hand, after the line's layer.
    path = os.path.join(HERE, "invisible_line.dxf")
    with open(path) as f:
        text = f.read()
    at = text.index("100\nAcDbLine\n", text.index("\nLINE\n"))
    with open(path, "w") as f:
        f.write(text[:at] + " 60\n1\n" + text[at:])
    check = ezdxf.readfile(path)
    assert check.modelspace().query("LINE")[0].dxf.invisible == 1
    # A pane with a hole and an island inside the hole.
    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    pane(msp)
    msp.add_lwpolyline([(100, 100), (500, 100), (500, 300), (100, 300)], close=True)
    msp.add_lwpolyline([(200, 150), (400, 150), (400, 250), (200, 250)], close=True)
    save(doc, "island_in_hole.dxf")
    # Four lines each drawn 0.02 mm past both its corners.
    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    o = 0.02
    for a, b in (((-o, 0), (600 + o, 0)), ((600, -o), (600, 400 + o)),
                 ((600 + o, 400), (-o, 400)), ((0, 400 + o), (0, -o))):
        msp.add_line(a, b)
    check = save(doc, "overshooting_lines.dxf")
    box = ezdxf.bbox.extents(check.modelspace())
    assert abs(box.size.x - 600.04) < 1e-9 and abs(box.size.y - 400.04) < 1e-9
    # A 3DFACE beside the pane.
    doc = ezdxf.new("R2000", units=4)
    pane(doc.modelspace())
    doc.modelspace().add_3dface([(100, 100), (200, 100), (200, 200), (100, 200)])
    check = save(doc, "face3d.dxf")
    assert len(check.modelspace().query("3DFACE")) == 1
    # A circle of radius 0.004 in the pane.
    doc = ezdxf.new("R2000", units=4)
    pane(doc.modelspace())
    doc.modelspace().add_circle((300, 200), 0.004)
    check = save(doc, "tiny_circle.dxf")
    assert check.modelspace().query("CIRCLE")[0].dxf.radius == 0.004
    # A 10 x 5 pane drawn in a block whose unit is the inch, placed in a
    # drawing in millimetres.
    doc = ezdxf.new("R2010", units=4)  # block units are written from R2007 on
    blk = doc.blocks.new("PANE_IN")
    blk.block_record.dxf.units = 1
    blk.add_lwpolyline([(0, 0), (10, 0), (10, 5), (0, 5)], close=True)
    doc.modelspace().add_blockref("PANE_IN", (0, 0))
    check = save(doc, "inch_block.dxf")
    assert check.blocks.get("PANE_IN").block_record.dxf.units == 1
    assert check.header["$INSUNITS"] == 4


def separate_lines_at_a_shared_point():
    """Two triangles tip to tip at (300, 200) drawn as separate LINEs, stored
    zigzag across the tip (each line continued in the file by the line of the
    other triangle): the file's order says nothing of which ends join, and the
    lines make two triangles touching at the tip, taken. Refused: the same
    drawing with its two strokes across the tip as single lines crossing
    there; and an open polyline passing through the tip from one triangle into
    the other, the rest drawn as separate lines (the polyline's order is known,
    and the two lines left at the tip can only join across it), also placed
    from a block. Taken: a polyline turning at the tip, the rest separate lines
    stored zigzag, placed from a block."""
    v = (300, 200)
    zigzag = [((0, 0), v), (v, (600, 400)), ((600, 400), (600, 0)), ((600, 0), v), (v, (0, 400)),
              ((0, 400), (0, 0))]

    def side(a, b, c):
        return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])

    def ang(p):
        return math.atan2(p[1] - v[1], p[0] - v[0]) % (2 * math.pi)

    def interleave(a1, a2, b1, b2):
        span = (ang(a2) - ang(a1)) % (2 * math.pi)
        return (((ang(b1) - ang(a1)) % (2 * math.pi)) < span) != \
            (((ang(b2) - ang(a1)) % (2 * math.pi)) < span)

    def lines_of(layout):
        return [((e.dxf.start.x, e.dxf.start.y), (e.dxf.end.x, e.dxf.end.y))
                for e in layout.query("LINE")]

    def check(name):
        return ezdxf.readfile(os.path.join(HERE, name))

    def no_proper_crossing(segments):
        for i, (a, b) in enumerate(segments):
            for c, d in segments[i + 1:]:
                assert not (side(a, b, c) * side(a, b, d) < 0 and side(c, d, a) * side(c, d, b) < 0)

    doc = ezdxf.new("R2000", units=4)
    for a, b in zigzag:
        doc.modelspace().add_line(a, b)
    doc.saveas(os.path.join(HERE, "touching_at_vertex_lines.dxf"))
    lines = lines_of(check("touching_at_vertex_lines.dxf").modelspace())
    assert lines == zigzag
    # In the file's order each line ends where the next begins, and those
    # passes cross at the tip; the lines also make two triangles that only
    # touch there (each triangle's two ends at the tip on one side).
    assert all(lines[i][1] == lines[i + 1][0] for i in range(5)) and lines[5][1] == lines[0][0]
    assert interleave((0, 0), (600, 400), (600, 0), (0, 400))
    assert not interleave((0, 0), (0, 400), (600, 0), (600, 400))
    no_proper_crossing(lines)

    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    for a, b in (((0, 0), (600, 400)), ((600, 400), (600, 0)), ((600, 0), (0, 400)),
                 ((0, 400), (0, 0))):
        msp.add_line(a, b)
    doc.saveas(os.path.join(HERE, "crossing_at_vertex_lines.dxf"))
    (a, b), _, (c, d), _ = lines_of(check("crossing_at_vertex_lines.dxf").modelspace())
    assert side(a, b, c) * side(a, b, d) < 0 and side(c, d, a) * side(c, d, b) < 0
    assert side(a, b, v) == 0 and side(c, d, v) == 0

    def mixed(layout, through):
        # The polyline's sides meet at the tip: through it into the other
        # triangle, or turning back into its own.
        if through:
            layout.add_lwpolyline([(0, 0), v, (600, 400), (600, 0)])
            rest = [((600, 0), v), (v, (0, 400)), ((0, 400), (0, 0))]
        else:
            layout.add_lwpolyline([(0, 0), v, (0, 400)])
            rest = [((0, 400), (0, 0)), ((600, 0), v), (v, (600, 400)), ((600, 400), (600, 0))]
        for a, b in rest:
            layout.add_line(a, b)

    def polyline_at_tip(layout):
        pl = layout.query("LWPOLYLINE")[0]
        pts = [tuple(p) for p in pl.get_points("xy")]
        i = pts.index(v)
        ends = [b if a == v else a for a, b in lines_of(layout) if v in (a, b)]
        assert len(ends) == 2
        return pts[i - 1], pts[i + 1], ends[0], ends[1]

    doc = ezdxf.new("R2000", units=4)
    mixed(doc.modelspace(), True)
    doc.saveas(os.path.join(HERE, "polyline_through_vertex_lines_across.dxf"))
    msp = check("polyline_through_vertex_lines_across.dxf").modelspace()
    assert interleave(*polyline_at_tip(msp))
    for name, through in (("polyline_in_block_through_vertex.dxf", True),
                          ("polyline_in_block_touching_at_vertex.dxf", False)):
        doc = ezdxf.new("R2000", units=4)
        mixed(doc.blocks.new("TIPS"), through)
        doc.modelspace().add_blockref("TIPS", (0, 0))
        doc.saveas(os.path.join(HERE, name))
        read = check(name)
        assert [e.dxftype() for e in read.modelspace()] == ["INSERT"]
        tips = read.blocks.get("TIPS")
        assert interleave(*polyline_at_tip(tips)) == through
        no_proper_crossing(lines_of(tips))


def not_plotted_and_block_layers():
    """What CAD programs draw and plot, and what they do not. A 1000 x 600
    pane with a line across it on layer Defpoints (never plotted), and the
    same pane inside a 1200 x 800 border on Defpoints. Blocks of a pane with a
    hole: drawn on layer 0 and placed on a visible layer while layer 0 is off;
    the same while layer 0 is frozen, the hole a block of its own placed on
    layer 0 inside the pane's block; drawn on a visible layer with a
    construction line across it on layer 0, placed on a layer that is off
    (the pane drawn, the line hidden with the INSERT's layer) and on a layer
    that is frozen (nothing drawn)."""
    def pane(layout, layer="0"):
        layout.add_lwpolyline([(0, 0), (1000, 0), (1000, 600), (0, 600)], close=True,
                              dxfattribs={"layer": layer})

    def save(doc, name):
        doc.saveas(os.path.join(HERE, name))
        return ezdxf.readfile(os.path.join(HERE, name))

    doc = ezdxf.new("R2000", units=4)
    pane(doc.modelspace())
    doc.modelspace().add_line((-100, 300), (1100, 300), dxfattribs={"layer": "Defpoints"})
    check = save(doc, "defpoints_line.dxf")
    assert check.modelspace().query("LINE")[0].dxf.layer == "Defpoints"

    doc = ezdxf.new("R2000", units=4)
    pane(doc.modelspace())
    doc.modelspace().add_lwpolyline([(-100, -100), (1100, -100), (1100, 700), (-100, 700)],
                                    close=True, dxfattribs={"layer": "Defpoints"})
    save(doc, "defpoints_border.dxf")

    for name, hide in (("block_layer0_off.dxf", "off"), ("block_layer0_frozen.dxf", "freeze")):
        doc = ezdxf.new("R2000", units=4)
        doc.layers.add("GLASS")
        getattr(doc.layers.get("0"), hide)()
        blk = doc.blocks.new("PANE")
        pane(blk)
        if hide == "off":
            blk.add_circle((500, 300), 50)
        else:
            doc.blocks.new("HOLE").add_circle((0, 0), 50)
            blk.add_blockref("HOLE", (500, 300))
        doc.modelspace().add_blockref("PANE", (0, 0), dxfattribs={"layer": "GLASS"})
        check = save(doc, name)
        zero = check.layers.get("0")
        assert zero.is_off() if hide == "off" else zero.is_frozen()
        assert all(e.dxf.layer == "0" for e in check.blocks.get("PANE"))

    for name, hide in (("block_on_off_layer.dxf", "off"), ("block_on_frozen_layer.dxf", "freeze")):
        doc = ezdxf.new("R2000", units=4)
        doc.layers.add("GLASS")
        getattr(doc.layers.add("PLACED"), hide)()
        blk = doc.blocks.new("PANE")
        pane(blk, "GLASS")
        blk.add_circle((500, 300), 50, dxfattribs={"layer": "GLASS"})
        blk.add_line((-100, 300), (1100, 300))  # on layer 0
        doc.modelspace().add_blockref("PANE", (0, 0), dxfattribs={"layer": "PLACED"})
        check = save(doc, name)
        placed = check.layers.get("PLACED")
        assert placed.is_off() if hide == "off" else placed.is_frozen()


def touching_panes():
    """Two panes touching at one corner, (1000, 600): a 1000 x 600 and an
    800 x 500 closed polyline. And a 1000 x 600 pane of one closed polyline
    that runs from its bottom side round a triangle hole and back to the same
    point (500, 0): the hole touches the pane there."""
    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (1000, 0), (1000, 600), (0, 600)], close=True)
    msp.add_lwpolyline([(1000, 600), (1800, 600), (1800, 1100), (1000, 1100)], close=True)
    doc.saveas(os.path.join(HERE, "panes_touching_at_corner.dxf"))
    box = ezdxf.bbox.extents(ezdxf.readfile(os.path.join(HERE, "panes_touching_at_corner.dxf"))
                             .modelspace())
    assert (box.size.x, box.size.y) == (1800, 1100)
    doc = ezdxf.new("R2000", units=4)
    ring = [(0, 0), (500, 0), (400, 200), (600, 200), (500, 0), (1000, 0), (1000, 600), (0, 600)]
    doc.modelspace().add_lwpolyline(ring, close=True)
    doc.saveas(os.path.join(HERE, "hole_touching_at_vertex.dxf"))
    assert not ring_crosses_at_vertex(ring + ring[:1])


def ellipse_holes_at_a_side():
    """A 3000 x 2600 pane with an elliptic hole (half axes 1250 and 400, its
    major axis leaning off the vertical so that its highest point falls
    between two of every half degree of its parameter) whose highest point
    lies 0.01 or 0.02 mm above the top side (crossing it), on it (touching)
    or 0.01 mm below it (clear). ezdxf's points of the ellipse judge each."""
    a, b = 1250.0, 400.0
    # The parameter of the highest point is atan2(b cos(th), a sin(th)) for a
    # major axis at th: th is sought so that it is 0.25 degrees.
    lo, hi = math.radians(80), math.radians(90)
    for _ in range(200):
        th = (lo + hi) / 2
        t = math.degrees(math.atan2(b * math.cos(th), a * math.sin(th)))
        lo, hi = (th, hi) if t > 0.25 else (lo, th)
    t = math.atan2(b * math.cos(th), a * math.sin(th))
    assert abs(math.degrees(t) - 0.25) < 1e-9
    half = math.hypot(a * math.sin(th), b * math.cos(th))  # highest point above the centre
    for name, above in (("ellipse_hole_crossing_001.dxf", 0.01),
                        ("ellipse_hole_crossing_002.dxf", 0.02),
                        ("ellipse_hole_touching.dxf", 0.0),
                        ("ellipse_hole_clear_001.dxf", -0.01)):
        doc = ezdxf.new("R2000", units=4)
        msp = doc.modelspace()
        for p, q in (((0, 0), (3000, 0)), ((3000, 0), (3000, 2600)), ((3000, 2600), (0, 2600)),
                     ((0, 2600), (0, 0))):
            msp.add_line(p, q)
        centre = (1500, 2600 + above - half)
        msp.add_ellipse(centre, major_axis=(a * math.cos(th), a * math.sin(th), 0), ratio=b / a,
                        start_param=0, end_param=2 * math.pi)
        doc.saveas(os.path.join(HERE, name))
        e = ezdxf.readfile(os.path.join(HERE, name)).modelspace().query("ELLIPSE")[0]
        top = max(v.y for v in e.construction_tool().vertices(
            [t + k * 1e-6 for k in range(-100, 101)]))
        assert abs(top - (2600 + above)) < 1e-6, (name, top)


def layers_through_blocks_and_panes_touching_twice():
    """A 1000 x 600 pane on layer GLASS with a hole on layer 0, in a block
    placed on layer OFF (off) inside a block placed on layer 0 inside a block
    placed on GLASS: the hole takes OFF and is hidden, the pane is drawn. The
    same pane with a 1200 x 800 border on layer 0, placed on layer Defpoints:
    the border is never plotted. A line across a pane on layer "defpoints"
    while the layer table names it "DEFPOINTS". A 100 x 100 pane bridging the
    mouth of a U-shaped 300 x 200 pane, touching it at its two inner corners;
    three triangles, each touching the next at a corner."""
    def pane(layout, layer="0"):
        layout.add_lwpolyline([(0, 0), (1000, 0), (1000, 600), (0, 600)], close=True,
                              dxfattribs={"layer": layer})

    doc = ezdxf.new("R2000", units=4)
    doc.layers.add("GLASS")
    doc.layers.add("OFF").off()
    inner = doc.blocks.new("INNER")
    pane(inner, "GLASS")
    inner.add_circle((500, 300), 50)
    doc.blocks.new("MIDDLE").add_blockref("INNER", (0, 0), dxfattribs={"layer": "OFF"})
    doc.blocks.new("OUTER").add_blockref("MIDDLE", (0, 0))
    doc.modelspace().add_blockref("OUTER", (0, 0), dxfattribs={"layer": "GLASS"})
    doc.saveas(os.path.join(HERE, "block_nested_on_off_layer.dxf"))
    check = ezdxf.readfile(os.path.join(HERE, "block_nested_on_off_layer.dxf"))
    assert check.layers.get("OFF").is_off()
    assert [e.dxf.layer for e in check.blocks.get("MIDDLE")] == ["OFF"]

    doc = ezdxf.new("R2000", units=4)
    doc.layers.add("GLASS")
    blk = doc.blocks.new("FRAMED")
    pane(blk, "GLASS")
    blk.add_lwpolyline([(-100, -100), (1100, -100), (1100, 700), (-100, 700)], close=True)
    doc.modelspace().add_blockref("FRAMED", (0, 0), dxfattribs={"layer": "Defpoints"})
    doc.saveas(os.path.join(HERE, "block_on_defpoints.dxf"))

    doc = ezdxf.new("R2000", units=4)
    doc.layers.get("Defpoints").dxf.name = "DEFPOINTS"
    pane(doc.modelspace())
    doc.modelspace().add_line((-100, 300), (1100, 300), dxfattribs={"layer": "defpoints"})
    doc.saveas(os.path.join(HERE, "defpoints_other_case.dxf"))
    check = ezdxf.readfile(os.path.join(HERE, "defpoints_other_case.dxf"))
    assert [l.dxf.name for l in check.layers if l.dxf.name.upper() == "DEFPOINTS"] == ["DEFPOINTS"]

    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (300, 0), (300, 200), (200, 200), (200, 100), (100, 100),
                        (100, 200), (0, 200)], close=True)
    msp.add_lwpolyline([(100, 200), (200, 200), (200, 300), (100, 300)], close=True)
    doc.saveas(os.path.join(HERE, "pane_bridging_u.dxf"))

    h = 100 * math.sqrt(3)
    doc = ezdxf.new("R2000", units=4)
    for tri in ([(0, 0), (100, 0), (50, h / 2)], [(100, 0), (200, 0), (150, h / 2)],
                [(50, h / 2), (150, h / 2), (100, h)]):
        doc.modelspace().add_lwpolyline(tri, close=True)
    doc.saveas(os.path.join(HERE, "triangles_touching_in_a_ring.dxf"))

    # A border on a layer set not to plot (drawn on screen, left off the paper).
    doc = ezdxf.new("R2000", units=4)
    doc.layers.add("FRAME").dxf.plot = 0
    pane(doc.modelspace())
    doc.modelspace().add_lwpolyline([(-100, -100), (1100, -100), (1100, 700), (-100, 700)],
                                    close=True, dxfattribs={"layer": "FRAME"})
    check = save(doc, "layer_not_plotted.dxf")
    assert check.layers.get("FRAME").dxf.plot == 0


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
hostile_coordinates()
zero_size()
encodings()
large_arcs()
nearly_straight_top()
lwpolyline_without_flags()
hidden_layers_fixture()
drawn_twice()
file_forms()
declared_metres()
splines()
joins_and_curves()
not_one_piece()
knife_tip()
shared_points_and_named_parts()
separate_lines_at_a_shared_point()
not_plotted_and_block_layers()
touching_panes()
ellipse_holes_at_a_side()
layers_through_blocks_and_panes_touching_twice()
with open(os.path.join(HERE, "expected.txt"), "w") as f:
    f.write("\n".join(expected) + "\n")
with open(os.path.join(HERE, "compare.txt"), "w") as f:
    f.write("\n".join(compared) + "\n")
print("\n".join(expected))
print("\n".join(compared))
