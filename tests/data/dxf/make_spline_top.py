#!/usr/bin/python3
"""Writes spline_top_drawn_left_to_right.dxf: a 1000 x 500 pane whose top is a
free curve of five fit points rising 40 mm in the middle, drawn from its left
end to its right end (against the way round the outline is cut from its
lower-left corner), closed by three lines.

Run by hand with Debian's python3-ezdxf: /usr/bin/python3 make_spline_top.py
The .dxf file is committed; the tests never run this.
"""
import os

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))

doc = ezdxf.new("R2000", units=4)
msp = doc.modelspace()
msp.add_spline(fit_points=[(0, 500), (250, 530), (500, 540), (750, 530), (1000, 500)])
msp.add_line((1000, 500), (1000, 0))
msp.add_line((1000, 0), (0, 0))
msp.add_line((0, 0), (0, 500))
doc.saveas(os.path.join(HERE, "spline_top_drawn_left_to_right.dxf"))
