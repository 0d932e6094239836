#!/usr/bin/python3
"""Writes random turnout sections of part-library files with the turnout records they must give,
from closed forms, one case a line: type | eleven values (frog, lengths 1 to 7, frog 2, lengths 8
and 9; "-" where the case does not say) | the section text with its line ends written as \\n."""

import math
import random
import sys

UNITS = (('Meter', 0.001), ('Inch', 0.00254))


def num(rng, low, high):
    return round(rng.uniform(low, high), 3)


def case(kind, values, lines):
    text = '\\n'.join(lines) + '\\n'
    cells = ['-' if v is None else repr(float(v)) for v in values]
    print('%d|%s|%s' % (kind, ','.join(cells), text))


def hand_turnout(rng, unit_name, unit):
    length, radius, angle = num(rng, 50, 400), num(rng, 200, 2000), num(rng, 5, 40)
    keyword = rng.choice(['Turnout_Left', 'Turnout_Right', 'Weiche_Links'])
    case(1, [0, 0.01, length * unit, math.radians(angle), radius * unit] + [0] * 6,
         [unit_name, '%s 1 t' % keyword, 'StraightTrack 0 0 %r 0' % length, 'CurvedTrack 0 0 %r %r' % (radius, angle),
          'EndTurnout' if keyword != 'Weiche_Links' else 'EndWeiche'])


def wye(rng, unit_name, unit):
    right_r, right_a = num(rng, 200, 2000), num(rng, 5, 40)
    left_r, left_a = num(rng, 200, 2000), num(rng, 5, 40)
    tangent = lambda r, a: r * math.tan(math.radians(a) / 2)
    chord_x = lambda r, a: r * math.sin(math.radians(a))
    case(4, [left_a, tangent(left_r, left_a) * unit, chord_x(left_r, left_a) * unit, chord_x(left_r, left_a) * unit,
             0.95 * left_r * unit, tangent(right_r, right_a) * unit, chord_x(right_r, right_a) * unit,
             0.95 * right_r * unit, right_a, 0, 0],
         [unit_name, 'Wye 1 y', '%r %r' % (right_r, right_a), '%r %r' % (left_r, left_a), 'EndTurnout'])


def crossing(rng, unit_name, unit):
    spacing, frog, five, six = num(rng, 10, 90), num(rng, 5, 40), num(rng, 50, 300), num(rng, 50, 300)
    hand = rng.choice(['Left', 'Right', 'Symmetric'])
    first, second = {'Left': (five, six), 'Right': (six, five), 'Symmetric': (five, five)}[hand]
    case(6, [frog, first / 2 * unit, first * unit, second * unit, second / 2 * unit, 0, 0, 0, 0, 0, 0],
         [unit_name, 'Crossing_%s 1 x %r %r %r %r' % (hand, spacing, frog, five, six), 'EndCrossing_%s' % hand])


def curved_turnout(rng, unit_name, unit):
    # The second route lies outside the first.
    r1, a1, a2 = num(rng, 300, 1500), num(rng, 5, 40), num(rng, 5, 40)
    r2 = r1 + num(rng, 20, 500)
    case(3, [6, (r2 - r1) * unit, math.radians(a1), math.radians(a2), None, 0.01, None, None, 6, r1 * unit, r1 * unit],
         [unit_name, 'Curvedturnout_Left 1 c', '%r %r' % (r1, a1), '%r %r' % (r2, a2), 'EndTurnout'])


def straight_turnout(rng, unit_name, unit):
    # Main line 0..m on the x axis; the diverging line crosses it at x0 with angle a and ends at x1.
    m = num(rng, 200, 600)
    x0, x1 = num(rng, 10, m / 4), num(rng, m / 2, m)
    if rng.random() < 0.5:
        x1 = num(rng, m, 1.5 * m)
    a = num(rng, 5, 30)
    slope = math.tan(math.radians(a))
    e = num(rng, 1, 8)
    radius, sweep = num(rng, 300, 1500), num(rng, 5, 30)
    start = (x0 - e, -e * slope)
    end = (x1, (x1 - x0) * slope)
    # P1: the main line's end farther from the diverging line's middle (its far end on a tie); X where
    # the lines cross; Q the diverging end farther from P1; R the foot of Q on the main line (taken as
    # unbounded, as the line's nearest point is).
    mid = ((start[0] + end[0]) / 2, (start[1] + end[1]) / 2)
    p1 = (0.0, 0.0) if math.dist((0, 0), mid) > math.dist((m, 0), mid) else (m, 0.0)
    q = start if math.dist(start, p1) > math.dist(end, p1) else end
    r = (q[0], 0.0)
    case(0, [sweep, math.dist(p1, (x0, 0)) * unit, m * unit, math.dist(p1, r) * unit, radius * unit, 0, 0, 0, 0, 0, 0],
         [unit_name, 'Straight 1 s %r' % m, 'StraightTrack %r %r %r %r' % (start[0], start[1], end[0], end[1]),
          'CurvedTrack 0 0 %r %r' % (radius, sweep), 'EndStraight'])


def main():
    seed = int(sys.argv[1]) if len(sys.argv) > 1 else 1
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    rng = random.Random(seed)
    makers = [hand_turnout, wye, crossing, curved_turnout, straight_turnout]
    for i in range(count):
        unit_name, unit = rng.choice(UNITS)
        makers[i % len(makers)](rng, unit_name, unit)


if __name__ == '__main__':
    main()
