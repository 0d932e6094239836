"""Integrates a curvature profile of track pieces and prints the points at given fractions.

Input (stdin, one value per token): x0 y0 heading0, the piece count, then per piece its length,
its start curvature and its end curvature (signed: positive turns left; linear in between), then
the count of fractions and the fractions. Output: one "x y" line per fraction.
"""

import math
import sys


def main():
    values = [float(v) for v in sys.stdin.read().split()]
    x0, y0, heading0 = values[0:3]
    count = int(values[3])
    pieces = [values[4 + 3 * i: 7 + 3 * i] for i in range(count)]
    rest = values[4 + 3 * count:]
    fractions = rest[1:1 + int(rest[0])]
    total = sum(p[0] for p in pieces)

    def heading_at(piece_start_heading, length, k0, k1, s):
        return piece_start_heading + k0 * s + (k1 - k0) * s * s / (2.0 * length)

    def integrate(to):
        x, y, heading, done = x0, y0, heading0, 0.0
        for length, k0, k1 in pieces:
            if length <= 0.0:
                continue
            span = min(length, to - done)
            if span > 0.0:
                steps = 2000
                h = span / steps
                sx = sy = 0.0
                for i in range(steps + 1):
                    w = 1 if i in (0, steps) else (4 if i % 2 else 2)
                    a = heading_at(heading, length, k0, k1, i * h)
                    sx += w * math.cos(a)
                    sy += w * math.sin(a)
                x += sx * h / 3.0
                y += sy * h / 3.0
            if to - done <= length:
                return x, y
            heading = heading_at(heading, length, k0, k1, length)
            done += length
        return x, y

    for f in fractions:
        x, y = integrate(f * total)
        print("%.12f %.12f" % (x, y))


main()
