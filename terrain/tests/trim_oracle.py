#!/usr/bin/env python3
"""Checks a trimmed mesh's plan area against shapely: the union of the faces before trimming
intersected with the outline. Input: triangle count and x0 y0 x1 y1 x2 y2 lines, outline point count
and x y lines, then the trimmed area. Exit 0 when they agree within 1e-9 relative."""

import sys

from shapely.geometry import Polygon
from shapely.ops import unary_union


def main():
    words = open(sys.argv[1]).read().split()
    pos = 0

    def take(n):
        nonlocal pos
        pos += n
        return [float(v) for v in words[pos - n:pos]]

    faces = []
    for _ in range(int(take(1)[0])):
        c = take(6)
        faces.append(Polygon([(c[0], c[1]), (c[2], c[3]), (c[4], c[5])]))
    outline = Polygon([tuple(take(2)) for _ in range(int(take(1)[0]))])
    got = take(1)[0]
    want = unary_union(faces).intersection(outline).area
    if abs(got - want) > 1e-9 * max(1.0, want):
        print("trimmed area", got, "shapely", want)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
