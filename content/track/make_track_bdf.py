#!/usr/bin/env python3
"""Writes one part-library definition file per scale of track.table: flexible and sectional track,
turnouts of both hands, curved turnouts, wyes, three-way turnouts, crossings and slips; and the
manifest the library builder reads (scale factor and file, one library a line).

Usage: make_track_bdf.py <track.table> <output folder>
"""

import math
import os
import sys


def frog_degrees(text):
    """A frog as written in the table: degrees, or 1:N for a frog number."""
    if text.startswith("1:"):
        return 2.0 * math.degrees(math.atan(1.0 / (2.0 * float(text[2:]))))
    return float(text)


def frog_label(text):
    return text if text.startswith("1:") else text + "\u00b0"


def number(value):
    """Numbers as the reader reads them: plain decimals, no exponent."""
    text = f"{value:.10f}".rstrip("0").rstrip(".")
    return text if text else "0"


def article(scale, *words):
    return "-".join([scale] + [w.replace(":", "-").replace(".", "_") for w in words])


class Library:
    def __init__(self, name, word, factor, gauge):
        self.name = name
        self.factor = factor
        self.lines = [
            f"; {name} track on {gauge} mm gauge, scale 1:{factor}",
            "Header",
            f"Name=Quorvantis {name} track",
            f"Scale={word}",
            "EndHeader",
            "",
        ]

    def section(self, head, body, end):
        self.lines.append(head)
        self.lines.extend(body)
        self.lines.append(end)
        self.lines.append("")

    def flex(self, length):
        self.section(f'Straight {article(self.name, "F", length)} "Flexible track {length} mm" {length}', [],
                     "EndStraight")

    def straight(self, *lengths):
        for length in lengths:
            self.section(f'Straight {article(self.name, "S", length)} "Straight {length} mm" {length}', [],
                         "EndStraight")

    def curve(self, radius, angle):
        self.section(f'Curve {article(self.name, "C", radius, angle)} "Curve R{radius} {angle}\u00b0" '
                     f"{radius} {angle}", [], "EndCurve")

    def turnout(self, frog, radius, length):
        angle = number(frog_degrees(frog))
        for hand, keyword in (("left", "Turnout_Left"), ("right", "Turnout_Right")):
            self.section(
                f'{keyword} {article(self.name, "T", frog, radius, hand[0].upper())} '
                f'"Turnout {frog_label(frog)} R{radius} {hand}"',
                [f"StraightTrack 0 0 {length} 0", f"CurvedTrack 0 0 {radius} {angle}"], "EndTurnout")

    def curved(self, inner, inner_angle, outer, outer_angle):
        for hand, keyword in (("left", "Curvedturnout2_Left"), ("right", "Curvedturnout2_Right")):
            self.section(
                f'{keyword} {article(self.name, "CT", inner, outer, hand[0].upper())} '
                f'"Curved turnout R{inner}/R{outer} {hand}"',
                [f"{outer} {outer_angle}", f"{inner} {inner_angle}"], "EndTurnout")

    def wye(self, frog, radius):
        angle = number(frog_degrees(frog))
        self.section(f'Wye {article(self.name, "Y", frog, radius)} "Wye {frog_label(frog)} R{radius}"',
                     [f"{radius} {angle}", f"{radius} {angle}"], "EndTurnout")

    def threeway(self, frog, radius, length):
        angle = number(frog_degrees(frog))
        self.section(
            f'ThreeWayTurnout {article(self.name, "3W", frog, radius)} '
            f'"Three-way turnout {frog_label(frog)} R{radius}"',
            [f"StraightTrack 0 0 {length} 0", f"CurvedTrack 0 0 {radius} {angle}",
             f"CurvedTrack 0 0 {radius} {angle}"], "EndTurnout")

    def crossing(self, angle, length):
        self.section(f'Crossing_Symmetric {article(self.name, "X", angle, length)} '
                     f'"Crossing {angle}\u00b0 {length} mm" 0 {angle} {length}', [], "EndCrossing")

    def slip(self, angle, length):
        # An arc drawn inside a crossing makes it a single slip.
        self.section(f'Crossing_Symmetric {article(self.name, "SS", angle, length)} '
                     f'"Single slip {angle}\u00b0 {length} mm" 0 {angle} {length}',
                     [f"CurvedTrack 0 0 {length} {angle}"], "EndCrossing")

    def doubleslip(self, angle, length):
        self.section(f'DoubleSlip_Symmetric {article(self.name, "DS", angle, length)} '
                     f'"Double slip {angle}\u00b0 {length} mm" 0 {angle} {length}', [], "EndCrossing")


def read_table(path):
    libraries = []
    with open(path, encoding="utf-8") as table:
        for number_, raw in enumerate(table, 1):
            words = raw.split("#", 1)[0].split()
            if not words:
                continue
            kind, values = words[0], words[1:]
            if kind == "scale":
                libraries.append(Library(*values))
                continue
            if not libraries or not hasattr(Library, kind):
                sys.exit(f"{path}:{number_}: unknown line {raw.strip()!r}")
            getattr(libraries[-1], kind)(*values)
    return libraries


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    os.makedirs(sys.argv[2], exist_ok=True)
    manifest = []
    for library in read_table(sys.argv[1]):
        name = f"{library.name} Track.bdf"
        write(os.path.join(sys.argv[2], name), "\n".join(library.lines))
        manifest.append(f"{library.factor} {name}\n")
    write(os.path.join(sys.argv[2], "track-libraries.txt"), "".join(manifest))


def write(path, text):
    with open(path + ".tmp", "w", encoding="utf-8", newline="\n") as out:
        out.write(text)
    os.replace(path + ".tmp", path)


if __name__ == "__main__":
    main()
