#!/usr/bin/env python3
"""Tests of manual.py's reading of menu paths and shortcuts in the manual's text, against a small menu."""

import os
import sys
import tempfile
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


# Sources that declare dialog templates in each way, and folders whose sources are not the program's.
SOURCES = {
    "ui/A.cpp": 'uikit::DialogTemplateBuilder(412, "Texture List", 330, 236)\n'
                'uikit::DialogTemplateBuilder dlg(7017, "Adjust lighting", 196, 170);\n',
    "ui/B.cpp": 'const char kScript[] = R"script(\n169 DIALOG 0, 0, 200, 76\n  7051 DIALOGEX 0, 0, 9, 9\n)script";\n',
    "ui/C.h": "static constexpr UINT kTemplate = 3395;\nconstexpr unsigned kGpsTemplate = 7051;\n"
              "UINT m_nIDTemplate = 0;\nconstexpr unsigned short kFlag2Template = 0x0040;\n",
    "ui/tests/T.cpp": "static constexpr UINT kTemplate = 4100;\n",
    "build/asan/G.cpp": "static constexpr UINT kTemplate = 4200;\n",
    "bench/B.cpp": 'uikit::DialogTemplateBuilder(4300, "Bench", 9, 9)\n',
}


class DialogTemplates(unittest.TestCase):
    def test_every_way_of_declaring_a_template_is_found_outside_tests_and_builds(self):
        with tempfile.TemporaryDirectory() as root:
            for rel, text in SOURCES.items():
                os.makedirs(os.path.join(root, os.path.dirname(rel)), exist_ok=True)
                with open(os.path.join(root, rel), "w", encoding="utf-8") as f:
                    f.write(text)
            self.assertEqual(manual.dialog_templates(root),
                             {412: "ui/A.cpp", 7017: "ui/A.cpp", 169: "ui/B.cpp", 7051: "ui/B.cpp", 3395: "ui/C.h"})


if __name__ == "__main__":
    unittest.main()
