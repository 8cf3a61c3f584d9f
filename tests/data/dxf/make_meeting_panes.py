#!/usr/bin/python3
"""Writes drawings of panes whose corners meet the middle of another pane's
side, and of panes drawn a little over each other:

- panes_offset.dxf: a 1000 x 500 pane and a 1000 x 300 pane on top of it,
  moved 500 mm to the right (closed polylines): each one's corner lies on the
  middle of the other's side.
- three_panes_sides_once.dxf: a 1000 x 1000 square of three panes, a
  1000 x 500 one below two 500 x 500 ones, each side drawn once as a line:
  the middle line ends on the square's sides, the short one on the middle
  line.
- arched_pane_parted_once.dxf: a 1000 wide pane under an arc rising 200 mm
  over its 500 mm sides, parted in two by a line from the middle of its
  bottom to the top of the arc, each side drawn once.
- ring_sides_once.dxf: four panes in a ring round a 500 x 500 square
  (1000 x 1000 in all), each side drawn once: the outer and the inner square
  and a line from each inner corner to the outer side, turned like a pinwheel.
- panes_v_from_the_bottom.dxf, panes_y_from_the_bottom.dxf,
  panes_v_to_the_corners.dxf: a 1000 x 1000 square parted by two lines from
  the middle of its bottom, each side drawn once: up to the middles of its
  left and right sides, of its top, or to its top corners (three panes).
- panes_over_NNN_turned45.dxf, panes_over_200_turned60.dxf: two 1000 x 500
  panes side by side, the second drawn 0.NNN mm over the first, the drawing
  turned by 45 or 60 degrees about the first pane's corner.
- panes_over_300_stepped.dxf: a 600 x 300 pane beside a 1000 x 500 one,
  bottoms aligned, drawn 0.3 mm over it.
- panes_over_NNN.dxf: two 1000 x 500 panes side by side, the second drawn
  0.NNN mm over the first (closed polylines); panes_over_200_lines.dxf as
  lines; panes_over_100_stacked.dxf a pane from 399.9 to 900 high
  on a 1000 x 400 one, 0.1 mm over it.

Run by hand with Debian's python3-ezdxf: /usr/bin/python3 make_meeting_panes.py
The .dxf files are committed; the tests never run this.
"""
import math
import os

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))


def rectangle(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def save(name, rings=(), lines=(), arcs=()):
    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    for ring in rings:
        msp.add_lwpolyline(ring, close=True)
    for a, b in lines:
        msp.add_line(a, b)
    for centre, radius, start, end in arcs:
        msp.add_arc(centre, radius, start, end)
    doc.saveas(os.path.join(HERE, name))


def sides(ring):
    return list(zip(ring, ring[1:] + ring[:1]))


OFFSET = [rectangle(0, 0, 1000, 500), rectangle(500, 500, 1500, 800)]
save("panes_offset.dxf", OFFSET)

save("three_panes_sides_once.dxf",
     lines=sides(rectangle(0, 0, 1000, 1000)) + [((0, 500), (1000, 500)), ((500, 500), (500, 1000))])

# A 1000 wide pane of 500 at the sides under an arc rising 200 mm, parted in
# two by a line from the middle of its bottom to the top of the arc.
RISE = 200.0
R = (500 ** 2 + RISE ** 2) / (2 * RISE)
FROM = math.degrees(math.atan2(500 - (700 - R), 500))
save("arched_pane_parted_once.dxf",
     lines=[((0, 500), (0, 0)), ((0, 0), (1000, 0)), ((1000, 0), (1000, 500)), ((500, 0), (500, 700))],
     arcs=[((500, 700 - R), R, FROM, 180 - FROM)])

save("ring_sides_once.dxf",
     lines=sides(rectangle(0, 0, 1000, 1000)) + sides(rectangle(250, 250, 750, 750)) +
     [((750, 250), (750, 0)), ((750, 750), (1000, 750)), ((250, 750), (250, 1000)),
      ((250, 250), (0, 250))])

for over in (60, 100, 200):
    d = over / 1000
    save("panes_over_%03d.dxf" % over, [rectangle(0, 0, 1000, 500), rectangle(1000 - d, 0, 2000, 500)])
save("panes_over_200_lines.dxf",
     lines=sides(rectangle(0, 0, 1000, 500)) + sides(rectangle(999.8, 0, 2000, 500)))
save("panes_over_100_stacked.dxf", [rectangle(0, 0, 1000, 400), rectangle(0, 399.9, 1000, 900)])

SQUARE = sides(rectangle(0, 0, 1000, 1000))
save("panes_v_from_the_bottom.dxf", lines=SQUARE + [((0, 500), (500, 0)), ((500, 0), (1000, 500))])
save("panes_y_from_the_bottom.dxf", lines=SQUARE + [((500, 0), (200, 1000)), ((500, 0), (800, 1000))])
save("panes_v_to_the_corners.dxf", lines=SQUARE + [((500, 0), (0, 1000)), ((1000, 1000), (500, 0))])


def turned(ring, degrees):
    a = math.radians(degrees)
    return [(x * math.cos(a) - y * math.sin(a), x * math.sin(a) + y * math.cos(a)) for x, y in ring]


for over, degrees in ((60, 45), (200, 45), (500, 45), (200, 60)):
    d = over / 1000
    save("panes_over_%03d_turned%d.dxf" % (over, degrees),
         [turned(rectangle(0, 0, 1000, 500), degrees), turned(rectangle(1000 - d, 0, 2000, 500), degrees)])
save("panes_over_300_stepped.dxf", [rectangle(0, 0, 1000, 500), rectangle(999.7, 0, 1600, 300)])
