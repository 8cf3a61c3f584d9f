#!/usr/bin/python3
"""Writes long_spline_201.dxf: a 2000 x 640 pane whose top is a cubic B-spline of
201 control points (the curve a CAD program makes through 201 points of a wave
every 10 mm), closed by three lines; and beside it the same pane with waves
that need more points than one free curve holds: long_spline_200_degree4.dxf
(degree 4) and tight_wave_480.dxf (480 control points, a wave of 75 mm every
2.4 m).

Run by hand with Debian's python3-ezdxf: /usr/bin/python3 make_long_spline.py
The .dxf file is committed; the tests never run this.
"""
import math
import os

import ezdxf
from ezdxf.math import global_bspline_interpolation

HERE = os.path.dirname(os.path.abspath(__file__))


def wave(name, count, step, amplitude, period, degree):
    fit = [(step * i, 600 + amplitude * math.sin(step * i / period)) for i in range(count)]
    curve = global_bspline_interpolation(fit, degree=degree)
    doc = ezdxf.new("R2000", units=4)
    msp = doc.modelspace()
    sp = msp.add_open_spline(list(curve.control_points), degree=degree, knots=list(curve.knots()))
    assert len(sp.control_points) == count and not sp.fit_points
    end = fit[-1]
    msp.add_line(end, (end[0], 0))
    msp.add_line((end[0], 0), (0, 0))
    msp.add_line((0, 0), fit[0])
    doc.saveas(os.path.join(HERE, name))


wave("long_spline_201.dxf", 201, 10, 40, 45, 3)
wave("long_spline_200_degree4.dxf", 200, 10, 40, 45, 4)
wave("tight_wave_480.dxf", 480, 5, 30, 12, 3)
