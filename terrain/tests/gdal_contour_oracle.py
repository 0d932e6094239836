#!/usr/bin/env python3
"""Compares mesh contour lines with gdal_contour on the same heights. Input: point count and x y z
lines of a regular grid's nodes, level count and the levels, then per level its line count and per
line a point count and x y lines. The nodes are written as an ASCII grid whose cell centres are the
nodes; gdal_contour traces the levels. Its lines run on to the grid's outer edge half a cell beyond
the nodes and are clipped to the nodes' extent first (shapely). Exit 0 when, per level, every point of
either set of lines lies on the other's lines within 1e-6 m and the summed lengths agree within
1e-6 m."""

import json
import os
import subprocess
import sys
import tempfile

import numpy as np
from shapely.geometry import LineString, box


def segment_distance(p, a, b):
    d = b - a
    length = float(np.dot(d, d))
    t = 0.0 if length == 0.0 else min(1.0, max(0.0, float(np.dot(p - a, d)) / length))
    return float(np.linalg.norm(p - (a + t * d)))


def off_lines(points, lines):
    segments = [(line[i], line[i + 1]) for line in lines for i in range(len(line) - 1)]
    if not segments:
        return len(points) > 0
    return any(min(segment_distance(p, a, b) for a, b in segments) > 1e-6 for p in points)


def length(lines):
    return sum(float(np.sum(np.linalg.norm(np.diff(line, axis=0), axis=1))) for line in lines)


def write_grid(points, path):
    xs = np.unique(np.round(points[:, 0], 9))
    ys = np.unique(np.round(points[:, 1], 9))
    dx = (xs[-1] - xs[0]) / (len(xs) - 1)
    dy = (ys[-1] - ys[0]) / (len(ys) - 1)
    heights = np.full((len(ys), len(xs)), np.nan)
    for x, y, z in points:
        heights[int(round((y - ys[0]) / dy)), int(round((x - xs[0]) / dx))] = z
    if np.isnan(heights).any():
        raise SystemExit("the nodes are not a full regular grid")
    with open(path, "w") as out:
        out.write(f"ncols {len(xs)}\nnrows {len(ys)}\n")
        out.write(f"xllcorner {xs[0] - dx / 2:.17g}\nyllcorner {ys[0] - dy / 2:.17g}\n")
        out.write(f"dx {dx:.17g}\ndy {dy:.17g}\n")
        for row in heights[::-1]:
            out.write(" ".join(f"{z:.17g}" for z in row) + "\n")


def main():
    words = open(sys.argv[1]).read().split()
    pos = 0

    def take(n):
        nonlocal pos
        pos += n
        return words[pos - n:pos]

    points = np.array([[float(v) for v in take(3)] for _ in range(int(take(1)[0]))])
    levels = [float(v) for v in take(int(take(1)[0]))]
    ours = {}
    for level in levels:
        ours[level] = []
        for _ in range(int(take(1)[0])):
            ours[level].append(np.array([[float(v) for v in take(2)] for _ in range(int(take(1)[0]))]))
    with tempfile.TemporaryDirectory() as folder:
        grid = os.path.join(folder, "heights.asc")
        result = os.path.join(folder, "contours.geojson")
        write_grid(points, grid)
        subprocess.run(["gdal_contour", "-q", "-a", "elev", "-f", "GeoJSON", "-fl"] + [repr(v) for v in levels]
                       + [grid, result], check=True)
        features = json.load(open(result))["features"]
    extent = box(points[:, 0].min(), points[:, 1].min(), points[:, 0].max(), points[:, 1].max())
    theirs = {level: [] for level in levels}
    for feature in features:
        level = min(levels, key=lambda v: abs(v - feature["properties"]["elev"]))
        clipped = LineString(np.array(feature["geometry"]["coordinates"], dtype=float)[:, :2]).intersection(extent)
        for part in getattr(clipped, "geoms", [clipped]):
            if part.geom_type == "LineString" and not part.is_empty:
                theirs[level].append(np.array(part.coords))
    bad = 0
    for level in levels:
        mine, want = ours[level], theirs[level]
        if abs(length(mine) - length(want)) > 1e-6:
            print("level", level, "length", length(mine), "gdal_contour", length(want))
            bad += 1
        if off_lines([p for line in mine for p in line], want) or off_lines([p for line in want for p in line], mine):
            print("level", level, "lines differ from gdal_contour's")
            bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
