#!/usr/bin/env python3
"""Tests of manual.py's reading of menu paths and shortcuts in the manual's text, against a small menu."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import manual  # noqa: E402

MENUS = {
    7063: [(("File",), "&Save", "Ctrl+S", 1), (("File", "&Import"), "&DXF/DWG...", "", 2),
           (("File", "Expo&rt"), "View to &file...", "", 3), (("Edit", "Rotate"), "Prompt and rotate...", "", 4)],
    7062: [(("View popup",), "Layout &Wizard...", "", 5)],
}
PATHS = manual.menu_paths({rid: [(tuple(manual.plain(p) for p in path), manual.plain(text), keys, command)
                                 for path, text, keys, command in items] for rid, items in MENUS.items()})

RESOLVED = [
    ("Choose **File > Save** (Ctrl+S) to write it.", [1]),
    ("File > Import and File > Export exchange plans.", [0, 0]),
    ("**File > Export > View to file** writes one picture.", [3]),
    ("The bar (File > Import > DXF/DWG..., Ctrl+Alt+I) reads it.", [2]),
    ("Right-click: Layout Wizard > nothing", [None]),
    ("the right-click menu (View popup > Layout Wizard...)", [5]),
    ("Edit > Rotate > Prompt and rotate turns it", [4]),
]
UNRESOLVED = [
    "Choose **File > Layout Wizard**.",
    "**Edit > Transform > Rotate** turns it",
    "Action > Modify active layer (Ctrl+Shift+D)",
]


class NamedPaths(unittest.TestCase):
    def test_paths_that_resolve(self):
        for line, commands in RESOLVED:
            with self.subTest(line=line):
                self.assertEqual([c for _, c, _ in manual.named_paths(line, PATHS)], commands)

    def test_paths_that_lead_nowhere(self):
        for line in UNRESOLVED:
            with self.subTest(line=line):
                self.assertIsNone(manual.named_paths(line, PATHS)[-1][1])

    def test_shortcuts_named(self):
        self.assertEqual(manual.SHORTCUT.findall("Ctrl+S, Shift+F10, F1 and Alt+Enter; not Ctrl+click"),
                         ["Ctrl+S", "Shift+F10", "F1", "Alt+Enter"])


if __name__ == "__main__":
    unittest.main()
