#!/usr/bin/env python3
"""Writes the shipped structures library (H0) as a part-library definition file: platform, station
building, engine shed, bridge with piers, tunnel portal and two houses, made of boxes (four walls
and a lid) and gable roofs; and its line of the library builder's manifest.

Usage: make_structures_bdf.py <output folder>
"""

import os
import sys

SCALE = "87.08571428571"
FILE = "Structures H0.bdf"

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


def box(x0, y0, z0, x1, y1, z1, colour):
    """Four walls (a quad strip) and a lid (a closed polygon) of an axis-aligned box, in millimetres."""
    return [
        f"3DSquare - - {rgb(colour)}",
        f"{x0} {y0} {z0}",
        f"{x1} {y1} {z1}",
        "End",
        f"3DPolygon - - {rgb(colour)}",
        f"{x0} {y0} {z1}",
        f"{x1} {y0} {z1}",
        f"{x1} {y1} {z1}",
        f"{x0} {y1} {z1}",
        "End",
    ]


def gable(x0, y0, x1, y1, eaves, ridge, colour):
    """A gable roof over the rectangle, its ridge along x: two slopes and two gable ends."""
    ym = (y0 + y1) / 2
    return [
        f"3DQuads - - {rgb(colour)}",
        f"{x0} {y0} {eaves}", f"{x1} {y0} {eaves}", f"{x1} {ym} {ridge}", f"{x0} {ym} {ridge}",
        f"{x0} {ym} {ridge}", f"{x1} {ym} {ridge}", f"{x1} {y1} {eaves}", f"{x0} {y1} {eaves}",
        "End",
        f"3DTriangles - - {rgb(colour)}",
        f"{x0} {y0} {eaves}", f"{x0} {ym} {ridge}", f"{x0} {y1} {eaves}",
        f"{x1} {y0} {eaves}", f"{x1} {y1} {eaves}", f"{x1} {ym} {ridge}",
        "End",
    ]


def structure(article, name, body):
    return [f'Structure {article} "{name}"', *body, "EndStructure", ""]


def building(x, y, height, roof_height, wall, roof):
    return box(0, 0, 0, x, y, height, wall) + gable(-5, -5, x + 5, y + 5, height, height + roof_height, roof)


def library():
    lines = ["; Structures for H0 (1:87), in millimetres of the model", "Header", "Name=Quorvantis H0 structures",
             "Scale=H0", "EndHeader", ""]
    lines += structure("H0-P-1000", "Platform 1000 mm", box(0, 0, 0, 1000, 60, 9, CONCRETE))
    lines += structure("H0-SB-200", "Station building", building(200, 90, 60, 35, PLASTER, ROOF))
    lines += structure("H0-ES-320", "Engine shed", building(320, 110, 85, 30, BRICK, SLATE))
    piers = box(90, -5, 0, 130, 55, 100, STONE) + box(270, -5, 0, 310, 55, 100, STONE)
    lines += structure("H0-BR-400", "Bridge with piers", box(0, 0, 100, 400, 50, 112, STEEL) + piers)
    portal = box(0, 0, 0, 35, 25, 110, STONE) + box(85, 0, 0, 120, 25, 110, STONE) + box(35, 0, 80, 85, 25, 110, STONE)
    lines += structure("H0-TP-120", "Tunnel portal", portal)
    lines += structure("H0-H-100", "House", building(100, 80, 65, 40, PLASTER, ROOF))
    lines += structure("H0-H-80", "Town house", building(80, 70, 95, 30, BRICK, SLATE))
    lines += structure("H0-SH-60", "Wooden shed", building(60, 40, 35, 15, WOOD, SLATE))
    return "\n".join(lines)


def write(path, text):
    with open(path + ".tmp", "w", encoding="utf-8", newline="\n") as out:
        out.write(text)
    os.replace(path + ".tmp", path)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    os.makedirs(sys.argv[1], exist_ok=True)
    write(os.path.join(sys.argv[1], FILE), library())
    write(os.path.join(sys.argv[1], "structure-libraries.txt"), f"{SCALE} {FILE}\n")


if __name__ == "__main__":
    main()
