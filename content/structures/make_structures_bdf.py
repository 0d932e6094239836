#!/usr/bin/env python3
"""Writes the shipped structures libraries as part-library definition files: platform, station
building, engine shed, bridge with piers, tunnel portal and two houses, made of boxes (four walls
and a lid) and gable roofs; and their lines of the library builder's manifest, with the textures
laid on their brick, roof tiles, wood and stone. The buildings are
drawn in H0 millimetres; every scale of the track table gets the same set scaled to it.

Usage: make_structures_bdf.py <track table> <output folder>
"""

import os
import sys

H0 = 87.08571428571

STONE = (170, 165, 155)
BRICK = (165, 75, 55)
ROOF = (150, 55, 40)
SLATE = (80, 85, 95)
CONCRETE = (190, 190, 185)
STEEL = (60, 70, 80)
WOOD = (140, 100, 60)
PLASTER = (225, 215, 190)


def rgb(colour):
    return "RGB {} {} {}".format(*colour)


class Scaled:
    """Writes H0 millimetres as millimetres of another scale."""

    def __init__(self, factor):
        self.k = H0 / float(factor)

    def mm(self, value):
        return f"{round(value * self.k, 2):g}"

    def points(self, *coordinates):
        return " ".join(self.mm(v) for v in coordinates)

    def box(self, x0, y0, z0, x1, y1, z1, colour):
        """Four walls (a quad strip) and a lid (a closed polygon) of an axis-aligned box."""
        return [
            f"3DSquare - - {rgb(colour)}",
            self.points(x0, y0, z0),
            self.points(x1, y1, z1),
            "End",
            f"3DPolygon - - {rgb(colour)}",
            self.points(x0, y0, z1),
            self.points(x1, y0, z1),
            self.points(x1, y1, z1),
            self.points(x0, y1, z1),
            "End",
        ]

    def gable(self, x0, y0, x1, y1, eaves, ridge, colour):
        """A gable roof over the rectangle, its ridge along x: two slopes and two gable ends."""
        ym = (y0 + y1) / 2
        p = self.points
        return [
            f"3DQuads - - {rgb(colour)}",
            p(x0, y0, eaves), p(x1, y0, eaves), p(x1, ym, ridge), p(x0, ym, ridge),
            p(x0, ym, ridge), p(x1, ym, ridge), p(x1, y1, eaves), p(x0, y1, eaves),
            "End",
            f"3DTriangles - - {rgb(colour)}",
            p(x0, y0, eaves), p(x0, ym, ridge), p(x0, y1, eaves),
            p(x1, y0, eaves), p(x1, y1, eaves), p(x1, ym, ridge),
            "End",
        ]

    def building(self, x, y, height, roof_height, wall, roof):
        return self.box(0, 0, 0, x, y, height, wall) + self.gable(-5, -5, x + 5, y + 5, height, height + roof_height, roof)


# The pictures of the textures folder laid on the faces of these colours, and how many metres of the
# prototype one picture covers: four bricks, eight rows of tiles, four boards.
TEXTURES = [(BRICK, 1.0, "Brick"), (ROOF, 2.4, "Roof tiles"), (WOOD, 0.8, "Wood"), (STONE, 2.0, "Rock")]


def structure(article, name, body):
    return [f'Structure {article} "{name}"', *body, "EndStructure", ""]


def library(name, word, factor):
    s = Scaled(factor)
    platform = round(1000 * s.k)
    lines = [f"; Structures for {name} (1:{factor}), in millimetres of the model", "Header",
             f"Name=Quorvantis {name} structures", f"Scale={word}", "EndHeader", ""]
    lines += structure(f"{name}-P-{platform}", f"Platform {platform} mm", s.box(0, 0, 0, 1000, 60, 9, CONCRETE))
    lines += structure(f"{name}-SB", "Station building", s.building(200, 90, 60, 35, PLASTER, ROOF))
    lines += structure(f"{name}-ES", "Engine shed", s.building(320, 110, 85, 30, BRICK, SLATE))
    piers = s.box(90, -5, 0, 130, 55, 100, STONE) + s.box(270, -5, 0, 310, 55, 100, STONE)
    lines += structure(f"{name}-BR", "Bridge with piers", s.box(0, 0, 100, 400, 50, 112, STEEL) + piers)
    # The track runs through the opening along y. Align turns a structure so that the edge nearest
    # where it is held runs along the track: the portal is deeper than its piers are wide, so a pier
    # or the lintel held about its middle gives a side of the opening, and the portal stands across.
    depth = 70
    portal = (s.box(0, 0, 0, 35, depth, 110, STONE) + s.box(85, 0, 0, 120, depth, 110, STONE) +
              s.box(35, 0, 80, 85, depth, 110, STONE))
    lines += structure(f"{name}-TP", "Tunnel portal", portal)
    lines += structure(f"{name}-H-1", "House", s.building(100, 80, 65, 40, PLASTER, ROOF))
    lines += structure(f"{name}-H-2", "Town house", s.building(80, 70, 95, 30, BRICK, SLATE))
    lines += structure(f"{name}-SH", "Wooden shed", s.building(60, 40, 35, 15, WOOD, SLATE))
    return "\n".join(lines)


def scales(table):
    """The scale lines of the track table: library name, header word and factor."""
    with open(table, encoding="utf-8") as lines:
        for raw in lines:
            words = raw.split("#", 1)[0].split()
            if words and words[0] == "scale":
                yield words[1], words[2], words[3]


def write(path, text):
    with open(path + ".tmp", "w", encoding="utf-8", newline="\n") as out:
        out.write(text)
    os.replace(path + ".tmp", path)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    os.makedirs(sys.argv[2], exist_ok=True)
    manifest = [f"texture {r} {g} {b} {metres:g} {name}\n" for (r, g, b), metres, name in TEXTURES]
    for name, word, factor in scales(sys.argv[1]):
        file = f"Structures {name}.bdf"
        write(os.path.join(sys.argv[2], file), library(name, word, factor))
        manifest.append(f"{factor} {file}\n")
    write(os.path.join(sys.argv[2], "structure-libraries.txt"), "".join(manifest))


if __name__ == "__main__":
    main()
