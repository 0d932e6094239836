#!/usr/bin/env python3
"""Compares mesh elevations with matplotlib's linear interpolation on the same triangles. Input: point
count and x y z lines, triangle count and three 0-based numbers per line, query count and x y answer
lines (answer -999 off the mesh). Exit 0 when every answer is within 1e-5 m, or off the mesh where
matplotlib masks it."""

import sys

import numpy as np
from matplotlib.tri import LinearTriInterpolator, Triangulation


def main():
    words = open(sys.argv[1]).read().split()
    pos = 0

    def take(n):
        nonlocal pos
        pos += n
        return words[pos - n:pos]

    points = np.array([[float(v) for v in take(3)] for _ in range(int(take(1)[0]))])
    triangles = np.array([[int(v) for v in take(3)] for _ in range(int(take(1)[0]))])
    queries = np.array([[float(v) for v in take(3)] for _ in range(int(take(1)[0]))])
    interpolate = LinearTriInterpolator(Triangulation(points[:, 0], points[:, 1], triangles), points[:, 2])
    expected = interpolate(queries[:, 0], queries[:, 1])
    bad = 0
    for (x, y, got), want in zip(queries, expected):
        if np.ma.is_masked(want):
            if got != -999.0:
                print("off the mesh for matplotlib:", x, y, got)
                bad += 1
        elif abs(float(want) - got) > 1e-5:
            print("differs at", x, y, got, float(want))
            bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
