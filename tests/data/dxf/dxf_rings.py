"""Rings of corners for the hand-run drawing writers of this folder: a
rectangle, and a ring turned about the origin as CAD turns a drawing."""
import math


def rectangle(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def turned(ring, degrees):
    a = math.radians(degrees)
    return [(x * math.cos(a) - y * math.sin(a), x * math.sin(a) + y * math.cos(a)) for x, y in ring]
