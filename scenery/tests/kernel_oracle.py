#!/usr/bin/env python3
"""Recomputes the wave kernel quadrant with scipy's Bessel function and compares it with the 49 numbers in
the file named by the first argument (row by row). Exit 0 when every weight agrees within 1e-9."""

import sys

import numpy as np
from scipy.special import j0


def kernel_sum(weight):
    total = 0.0
    q = 0.01
    while q < 10.0:
        following = total + q * q * np.exp(-q * q) * weight(q)
        if following == total:
            break
        total = following
        q += 0.01
    return total


def main():
    got = [float(v) for v in open(sys.argv[1]).read().split()]
    g0 = kernel_sum(lambda q: 1.0)
    bad = 0
    for i in range(7):
        for j in range(7):
            r = np.hypot(i, j)
            want = kernel_sum(lambda q: np.sqrt(1.0 + 100.0 * q * q) * j0(q * r)) / g0
            if (i == 0) != (j == 0):
                want *= 0.5
            if abs(want - got[i * 7 + j]) > 1e-9:
                print(f"G[{i}][{j}] = {got[i * 7 + j]!r}, scipy gives {want!r}")
                bad += 1
    sys.exit(1 if bad else 0)


main()
