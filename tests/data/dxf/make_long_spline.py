#!/usr/bin/python3
"""Writes long_spline_201.dxf: a 2000 x 640 pane whose top is a cubic B-spline of
201 control points (the curve a CAD program makes through 201 points of a wave
every 10 mm), closed by three lines.

Run by hand with Debian's python3-ezdxf: /usr/bin/python3 make_long_spline.py
The .dxf file is committed; the tests never run this.
"""
import math
import os

import ezdxf
from ezdxf.math import global_bspline_interpolation

HERE = os.path.dirname(os.path.abspath(__file__))

fit = [(10.0 * i, 600 + 40 * math.sin(10.0 * i / 45)) for i in range(201)]
curve = global_bspline_interpolation(fit, degree=3)
doc = ezdxf.new("R2000", units=4)
msp = doc.modelspace()
sp = msp.add_open_spline(list(curve.control_points), degree=3, knots=list(curve.knots()))
assert len(sp.control_points) == 201 and not sp.fit_points
end = fit[-1]
msp.add_line(end, (end[0], 0))
msp.add_line((end[0], 0), (0, 0))
msp.add_line((0, 0), fit[0])
doc.saveas(os.path.join(HERE, "long_spline_201.dxf"))
