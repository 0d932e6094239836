#!/usr/bin/env python3
"""Sets a picture of ours beside the ray tracer's of the same scene: at least 99% of the pixels agree,
and every pixel that differs lies within a pixel of an edge of our picture."""
import sys

import numpy


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    assert fields[0] == b"P6" and fields[3] == b"255", path
    width, height = int(fields[1]), int(fields[2])
    pixels = numpy.frombuffer(data[pos + 1:pos + 1 + width * height * 3], dtype=numpy.uint8)
    return pixels.reshape(height, width, 3).astype(int)


def near_edges(picture):
    """Pixels whose 3 x 3 neighbourhood holds more than one colour, grown by one pixel."""
    height, width, _ = picture.shape
    padded = numpy.pad(picture, ((1, 1), (1, 1), (0, 0)), mode="edge")
    edge = numpy.zeros((height, width), dtype=bool)
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            shifted = padded[1 + dy:1 + dy + height, 1 + dx:1 + dx + width]
            edge |= (shifted != picture).any(axis=2)
    padded_edge = numpy.pad(edge, 1)
    grown = numpy.zeros_like(edge)
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            grown |= padded_edge[1 + dy:1 + dy + height, 1 + dx:1 + dx + width]
    return grown


def main():
    ours, theirs = read_ppm(sys.argv[1]), read_ppm(sys.argv[2])
    if ours.shape != theirs.shape:
        print(f"sizes differ: {ours.shape} and {theirs.shape}")
        return 1
    differ = (numpy.abs(ours - theirs) > 64).any(axis=2)
    agree = 1.0 - differ.mean()
    lit = (ours > 0).any(axis=2).sum()
    away = differ & ~near_edges(ours)
    print(f"{agree * 100:.2f}% agree, {lit} lit pixels, {int(away.sum())} differ away from edges")
    if lit < 2000:
        print("the scene is hardly in the picture")
        return 1
    return 0 if agree >= 0.99 and not away.any() else 1


if __name__ == "__main__":
    sys.exit(main())
