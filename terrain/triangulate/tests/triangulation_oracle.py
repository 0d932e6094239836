#!/usr/bin/env python3
"""Checks a triangulation from outside. Input file: ring count, each ring (point count, x y lines; holes
first, the outer boundary last), then the output points (count, x y) and triangles (count, three 1-based
numbers). Mode "area": every triangle anticlockwise, inside the region, areas summing to the region's
within 1e-9. Mode "delaunay": exactly scipy's Delaunay triangles of the output points. Exit 0 on agreement."""

import sys


def read(path):
    words = open(path).read().split()
    pos = 0

    def take():
        nonlocal pos
        pos += 1
        return words[pos - 1]

    rings = []
    for _ in range(int(take())):
        rings.append([(float(take()), float(take())) for _ in range(int(take()))])
    points = [(float(take()), float(take())) for _ in range(int(take()))]
    triangles = [tuple(int(take()) - 1 for _ in range(3)) for _ in range(int(take()))]
    return rings, points, triangles


def check_area(rings, points, triangles):
    from shapely.geometry import Polygon
    region = Polygon(rings[-1], rings[:-1])
    total = 0.0
    for t in triangles:
        tri = Polygon([points[i] for i in t])
        if not tri.exterior.is_ccw:
            print("clockwise triangle", t)
            return 1
        if tri.difference(region.buffer(1e-9)).area > 1e-12:
            print("triangle outside the region", t)
            return 1
        total += tri.area
    if abs(total - region.area) > 1e-9:
        print("areas differ", total, region.area)
        return 1
    return 0


def check_delaunay(points, triangles):
    from scipy.spatial import Delaunay
    expected = {tuple(sorted(int(i) for i in s)) for s in Delaunay(points).simplices}
    got = {tuple(sorted(t)) for t in triangles}
    if expected != got:
        print("differs from scipy:", sorted(expected ^ got))
        return 1
    return 0


def main():
    mode, path = sys.argv[1], sys.argv[2]
    rings, points, triangles = read(path)
    return check_area(rings, points, triangles) if mode == "area" else check_delaunay(points, triangles)


if __name__ == "__main__":
    sys.exit(main())
