#!/usr/bin/env python3
"""Refuses a fixed `sleep` in a journey (app/tests/journey_*.sh): a step waits for what the user
would see, never for a time bet on the program answering within it.

A sleep may stay where the program's own clock is what the journey waits for (a train running for a
while, a timer that fires); that line says so in a trailing comment holding the marker
"# the program's clock". The wait helpers of xvfb_lib.sh, which poll, are not journeys and are not
read. Exit status 1 names each refused line as file:line.
"""

import argparse
import glob
import os
import re
import sys

MARKER = "# the program's clock"
# sleep as a command: at the start of the line or after a separator, a brace, a parenthesis or a keyword
SLEEP = re.compile(r"(?:^|[;&|({]|\b(?:do|then|else)\b)\s*sleep\b")
# a comment starts at a # that begins a word
COMMENT = re.compile(r"(?:^|\s)#")


def code_of(line):
    """The line without its comment."""
    found = COMMENT.search(line)
    return line[:found.start()] if found else line


def refused(path):
    """(line number, text) of each sleep in the file that does not carry the marker."""
    found = []
    with open(path, encoding="utf-8") as script:
        for number, line in enumerate(script, 1):
            if SLEEP.search(code_of(line)) and MARKER not in line:
                found.append((number, line.rstrip("\n")))
    return found


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("files", nargs="*", help="scripts to read; the journeys under --root when none")
    args = parser.parse_args(argv)
    files = args.files or sorted(glob.glob(os.path.join(args.root, "app", "tests", "journey_*.sh")))
    problems = 0
    for path in files:
        for number, text in refused(path):
            print("%s:%d: a fixed sleep; wait for what the user would see instead: %s"
                  % (os.path.relpath(path, args.root), number, text.strip()))
            problems += 1
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
