#!/usr/bin/python3
"""Writes random well-formed field expressions with the values they must have, one per line:
text, a tab, the value. Independent of the reader: the values come from a tree evaluated here.

Rules of the field language: + - * / % with the usual priorities (% on truncated integers, 0 for a
zero divisor), unary minus binding to the next operand, at most 7 open parentheses, and functions
written name(arg) taking and giving degrees (atan, asin, acos give degrees)."""

import math
import random
import sys

PRIORITY = {'+': 10, '-': 10, '*': 11, '/': 11, '%': 11}
MAX_DEPTH = 7


def rem(a, b):
    d = math.trunc(b)
    return 0.0 if d == 0 else math.fmod(math.trunc(a), d)


BINARY = {'+': lambda a, b: a + b, '-': lambda a, b: a - b, '*': lambda a, b: a * b,
          '/': lambda a, b: a / b, '%': rem}
DEG = math.pi / 180.0
CLAMP = lambda x: max(-1.0, min(1.0, x))
FUNCTIONS = {
    'sin': lambda x: math.sin(x * DEG), 'cos': lambda x: math.cos(x * DEG),
    'tan': lambda x: math.tan(x * DEG), 'abs': abs,
    'atan': lambda x: math.degrees(math.atan(x)),
    'asin': lambda x: math.degrees(math.asin(CLAMP(x))),
    'acos': lambda x: math.degrees(math.acos(CLAMP(x))),
}


def leaf(rng):
    value = round(rng.uniform(0.1, 100.0), rng.randint(0, 3))
    text = repr(value)
    if text.endswith('.0'):
        text = text[:-2]
    return text, 10**9, float(text)


def node(rng, depth, size):
    """(text, priority of its top operator or 10**9 for an operand, value)"""
    if size <= 0 or rng.random() < 0.2:
        return leaf(rng)
    kind = rng.random()
    if kind < 0.15 and depth < MAX_DEPTH:
        name = rng.choice(sorted(FUNCTIONS))
        text, _, value = node(rng, depth + 1, size - 1)
        if name in ('tan',) and abs(math.cos(value * DEG)) < 0.05:
            return leaf(rng)
        return '%s(%s)' % (name, text), 10**9, FUNCTIONS[name](value)
    if kind < 0.25:
        if depth >= MAX_DEPTH:
            return leaf(rng)
        text, priority, value = node(rng, depth + 1, size - 1)
        if priority < 10**9:
            text = '(%s)' % text
        return '-' + text, 10**9, -value
    op = rng.choice('+-*/%')
    left = node(rng, depth, size // 2)
    right = node(rng, depth, size // 2)
    p = PRIORITY[op]
    parts = []
    for side, (text, priority, value) in (('l', left), ('r', right)):
        needs = priority < p if side == 'l' else priority <= p
        if needs:
            if depth >= MAX_DEPTH:
                return leaf(rng)
            # A parenthesis deepens what is inside it: build it again one level down.
            text, priority, value = node(rng, depth + 1, size // 2)
            if priority < 10**9:
                text = '(%s)' % text
        parts.append((text, value))
    if op in '/%' and abs(parts[1][1]) < 0.5:
        return leaf(rng)
    value = BINARY[op](parts[0][1], parts[1][1])
    if not math.isfinite(value) or abs(value) > 1e12:
        return leaf(rng)
    spacing = ' ' if rng.random() < 0.3 else ''
    return '%s%s%s%s%s' % (parts[0][0], spacing, op, spacing, parts[1][0]), p, value


def main():
    seed = int(sys.argv[1]) if len(sys.argv) > 1 else 1
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 500
    rng = random.Random(seed)
    for _ in range(count):
        text, _, value = node(rng, 0, rng.randint(1, 12))
        print('%s\t%r' % (text, value))


if __name__ == '__main__':
    main()
