#!/usr/bin/env python3
"""Tests of journey_sleep_check.py over scratch journeys: each way of writing a sleep is refused, a
line marked as waiting on the program's clock and words that only look like a sleep are not."""

import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import journey_sleep_check  # noqa: E402

REFUSED = [
    "sleep 1",
    "    sleep 0.5",
    "xdotool click 1; sleep 0.3",
    "grab_region r a.png && sleep 0.3 && grab_region r b.png",
    "for _ in 1 2 3; do xdotool click 4; sleep 0.05; done",
    "while kill -0 $pid; do sleep 1; done",
    "if true; then sleep 1; fi",
    "x=$(sleep 1; echo)",
    "{ sleep 2; }",
    "sleep 1  # the frame is drawn by then",
]
ALLOWED = [
    "sleep 5  # the program's clock: the train runs for five seconds",
    "# sleep 1 would bet on the machine's speed",
    "wait_seconds 20 plan_settled",
    "kit_click 2 1 \"4 14 9\"  # the tools sleep between moves",
    "fail \"the dialog did not sleep\"",
    "no_sleep_here 1",
]


class JourneySleepCheckTest(unittest.TestCase):
    def check(self, lines):
        """The exit status and what the check printed, over one scratch journey holding the lines."""
        with tempfile.TemporaryDirectory() as root:
            folder = os.path.join(root, "app", "tests")
            os.makedirs(folder)
            with open(os.path.join(folder, "journey_x.sh"), "w", encoding="utf-8") as out:
                out.write("\n".join(lines) + "\n")
            with open(os.path.join(folder, "xvfb_lib.sh"), "w", encoding="utf-8") as out:
                out.write("wait_for() { \"$@\" || sleep 0.1; }\n")
            printed = io.StringIO()
            with contextlib.redirect_stdout(printed):
                status = journey_sleep_check.main(["--root", root])
            return status, printed.getvalue()

    def test_each_form_of_sleep_is_refused_with_its_place(self):
        for line in REFUSED:
            with self.subTest(line=line):
                status, printed = self.check(["#!/bin/bash", line])
                self.assertEqual(status, 1)
                self.assertIn("app/tests/journey_x.sh:2:", printed)

    def test_marked_lines_comments_and_other_words_pass(self):
        status, printed = self.check(ALLOWED)
        self.assertEqual((status, printed), (0, ""))

    def test_every_refused_line_is_named(self):
        status, printed = self.check(["sleep 1", "wait_for 5 true", "sleep 2"])
        self.assertEqual(status, 1)
        self.assertEqual([line.split(": ")[0] for line in printed.splitlines()],
                         ["app/tests/journey_x.sh:1", "app/tests/journey_x.sh:3"])


if __name__ == "__main__":
    unittest.main()
