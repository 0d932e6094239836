#!/usr/bin/env python3
"""Draws the shipped textures (grass, ground, rock, ballast, water, wood, brick, roof tiles, road) as
128 x 128 pictures that tile seamlessly, written as 24-bit BMP files.

Usage: make_textures.py <output folder>
"""

import math
import os
import struct
import sys

SIZE = 128


def noise(x, y, seed):
    """A fixed pseudo-random value in 0..1 per cell, wrapped so the picture tiles."""
    x %= SIZE
    y %= SIZE
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return (h >> 8 & 0xFFFF) / 65535.0


def smooth(x, y, cell, seed):
    """Value noise over cells of the given size, bilinear between the corners; tiles when cell divides SIZE."""
    cells = SIZE // cell
    gx, gy = x / cell, y / cell
    x0, y0 = int(gx), int(gy)
    fx, fy = gx - x0, gy - y0
    def corner(i, j):
        return noise((i % cells) * 7919, (j % cells) * 104729, seed)
    top = corner(x0, y0) * (1 - fx) + corner(x0 + 1, y0) * fx
    bottom = corner(x0, y0 + 1) * (1 - fx) + corner(x0 + 1, y0 + 1) * fx
    return top * (1 - fy) + bottom * fy


def shade(colour, amount):
    return tuple(max(0, min(255, int(c * amount))) for c in colour)


def grass(x, y):
    v = 0.75 + 0.25 * smooth(x, y, 16, 1) + 0.2 * (noise(x, y, 2) - 0.5)
    return shade((70, 130, 45), v)


def ground(x, y):
    v = 0.7 + 0.3 * smooth(x, y, 32, 3) + 0.15 * (noise(x, y, 4) - 0.5)
    return shade((125, 95, 60), v)


def rock(x, y):
    v = 0.55 + 0.35 * smooth(x, y, 16, 5) + 0.2 * smooth(x, y, 4, 6)
    return shade((130, 125, 118), v)


def ballast(x, y):
    stone = smooth(x, y, 4, 7)
    v = 0.55 + 0.5 * stone + 0.15 * (noise(x, y, 8) - 0.5)
    return shade((120, 112, 100), v)


def water(x, y):
    wave = 0.5 + 0.5 * math.sin(2 * math.pi * (x / 32 + 0.3 * smooth(x, y, 32, 9)))
    v = 0.8 + 0.2 * wave
    return shade((40, 90, 140), v)


def wood(x, y):
    grain = 0.5 + 0.5 * math.sin(2 * math.pi * (y / 16 + 0.6 * smooth(x, y, 32, 10)))
    board = 0.92 if (x // 32) % 2 else 1.0
    return shade((150, 105, 60), (0.75 + 0.25 * grain) * board)


def brick(x, y):
    row = y // 16
    offset = 16 if row % 2 else 0
    if y % 16 < 2 or (x + offset) % 32 < 2:
        return shade((200, 195, 185), 0.9 + 0.1 * noise(x, y, 11))
    v = 0.8 + 0.2 * smooth(x + offset, y, 8, 12) + 0.1 * (noise(x, y, 13) - 0.5)
    return shade((160, 70, 50), v)


def roof_tiles(x, y):
    row = y // 16
    offset = 8 if row % 2 else 0
    along = ((x + offset) % 16) / 16.0
    curve = 0.75 + 0.25 * math.sin(math.pi * along)
    edge = 0.7 if y % 16 < 2 else 1.0
    return shade((170, 60, 40), curve * edge * (0.9 + 0.1 * noise(x, y, 14)))


def road(x, y):
    v = 0.8 + 0.2 * smooth(x, y, 8, 15) + 0.1 * (noise(x, y, 16) - 0.5)
    return shade((75, 75, 78), v)


TEXTURES = {
    "Grass": grass, "Ground": ground, "Rock": rock, "Ballast": ballast, "Water": water,
    "Wood": wood, "Brick": brick, "Roof tiles": roof_tiles, "Road": road,
}


def bmp(pixel):
    """A bottom-up 24-bit BMP of the picture the function draws."""
    rows = []
    for y in range(SIZE - 1, -1, -1):
        row = bytearray()
        for x in range(SIZE):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        rows.append(bytes(row))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + data


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    os.makedirs(sys.argv[1], exist_ok=True)
    for name, pixel in TEXTURES.items():
        path = os.path.join(sys.argv[1], name + ".bmp")
        with open(path + ".tmp", "wb") as out:
            out.write(bmp(pixel))
        os.replace(path + ".tmp", path)


if __name__ == "__main__":
    main()
