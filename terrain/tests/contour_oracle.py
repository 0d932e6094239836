#!/usr/bin/env python3
"""Compares mesh contour lines with matplotlib's tricontour on the same triangles and levels. Input:
point count and x y z lines, triangle count and three 0-based numbers per line, level count and the
levels, then per level its line count and per line a point count and x y lines. Exit 0 when every
level's summed line length agrees within 1e-9 relative and every contour point lies on the level's
lines of matplotlib within 1e-9 m."""

import sys

import matplotlib

matplotlib.use("Agg")

import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from matplotlib.tri import Triangulation  # noqa: E402


def segment_distance(p, a, b):
    d = b - a
    length = float(np.dot(d, d))
    t = 0.0 if length == 0.0 else min(1.0, max(0.0, float(np.dot(p - a, d)) / length))
    return float(np.linalg.norm(p - (a + t * d)))


def main():
    words = open(sys.argv[1]).read().split()
    pos = 0

    def take(n):
        nonlocal pos
        pos += n
        return words[pos - n:pos]

    points = np.array([[float(v) for v in take(3)] for _ in range(int(take(1)[0]))])
    triangles = np.array([[int(v) for v in take(3)] for _ in range(int(take(1)[0]))])
    levels = [float(v) for v in take(int(take(1)[0]))]
    triangulation = Triangulation(points[:, 0], points[:, 1], triangles)
    axes = plt.figure().add_subplot()
    bad = 0
    for level in levels:
        ours = []
        for _ in range(int(take(1)[0])):
            ours.append(np.array([[float(v) for v in take(2)] for _ in range(int(take(1)[0]))]))
        theirs = axes.tricontour(triangulation, points[:, 2], levels=[level]).allsegs[0]
        mine = sum(float(np.sum(np.linalg.norm(np.diff(line, axis=0), axis=1))) for line in ours)
        want = sum(float(np.sum(np.linalg.norm(np.diff(line, axis=0), axis=1))) for line in theirs)
        if abs(mine - want) > 1e-9 * max(1.0, want):
            print("level", level, "length", mine, "matplotlib", want)
            bad += 1
        segments = [(line[i], line[i + 1]) for line in theirs for i in range(len(line) - 1)]
        for line in ours:
            for p in line:
                if min(segment_distance(p, a, b) for a, b in segments) > 1e-9:
                    print("level", level, "point off matplotlib's lines:", p)
                    bad += 1
                    break
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
