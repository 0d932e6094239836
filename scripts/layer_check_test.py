#!/usr/bin/env python3
"""Tests of layer_check.py: wrong includes and links put into scratch copies must make it fail."""

import argparse
import contextlib
import io
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layer_check  # noqa: E402

ARGS = None


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as out:
        out.write(text)


def run_check(root, manifest, allow=None):
    argv = ["--root", root, "--manifest", manifest] + (["--allow", allow] if allow else [])
    return layer_check.main(argv)


def check_output(root, manifest, allow=None):
    """The exit status and what the check printed."""
    printed = io.StringIO()
    with contextlib.redirect_stdout(printed):
        status = run_check(root, manifest, allow)
    return status, printed.getvalue()


def copy_real_tree(scratch):
    """Copies the project's tree into scratch, leaving out builds and big data files; answers the copy."""
    root = os.path.join(scratch, "src")
    ignore = shutil.ignore_patterns(".git", "build*", "*.png", "*.dxf", "*.dwg", "*.qvx", "*.bmp")
    shutil.copytree(ARGS.root, root, ignore=ignore)
    return root


class RealTreeCopy(unittest.TestCase):
    """The project's own tree and manifest, copied so a wrong include can be planted."""

    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="qvx-layers-")
        self.root = copy_real_tree(self.scratch)
        self.allow = os.path.join(self.root, "scripts", "layer_check_allow.txt")

    def tearDown(self):
        shutil.rmtree(self.scratch)

    def plant(self, path, line):
        full = os.path.join(self.root, path)
        with open(full, encoding="utf-8") as source:
            text = source.read()
        with open(full, "w", encoding="utf-8") as out:
            out.write(line + "\n" + text)

    def test_clean_copy_holds_and_each_wrong_include_fails(self):
        self.assertEqual(run_check(self.root, ARGS.manifest, self.allow), 0)
        cases = [
            ("foundation/Angles.cpp", '#include "document/CDocInfo.h"'),  # a higher layer
            ("objects/WZPoint.cpp", '#include "uikit/images/CDib.h"'),  # lower, but not linked
            ("objects/WZPoint.cpp", '#include "objects/tests/RecordBytes.h"'),  # a test header in a library
            ("document/tests/UnitsTest.cpp", '#include "track/WZTurnoutData.h"'),  # a test reaching up
            ("document/CDocInfo.cpp", "static std::function<void()> sNewHook;"),  # a new process-wide hook
            ("objects/WZTextureRef.h", "void SetTextureQuestions(const TextureQuestions& questions);"),
            ("document/QvxSettings.h", "std::function<QvxDateStamp()>& DateClock();"),
        ]
        for path, line in cases:
            with self.subTest(path=path, line=line):
                self.assertTrue(os.path.exists(os.path.join(self.root, path)), path)
                backup = open(os.path.join(self.root, path), encoding="utf-8").read()
                self.plant(path, line)
                self.assertEqual(run_check(self.root, ARGS.manifest, self.allow), 1)
                write(self.root, path, backup)

    def test_kinds_register_only_from_startup(self):
        cases = [
            # a registering static initialiser, even in a start-up file
            ("track/TrackKinds.cpp", "[[maybe_unused]] const bool sPlanted = (qvx::RegisterTrackKinds(), true);"),
            ("scenery/WZCatenary.cpp", "static bool sPlanted = RegisterObjectFactory(0, nullptr);"),
            # a kind registered outside the start-up files
            ("track/tests/WZLineTest.cpp", "void Planted() { RegisterLineKind(); }"),
            ("app/frame/ChildFrame.cpp", "void Planted() { qvx::RegisterTrackKinds(); }"),
        ]
        for path, line in cases:
            with self.subTest(path=path, line=line):
                backup = open(os.path.join(self.root, path), encoding="utf-8").read()
                self.plant(path, line)
                self.assertEqual(run_check(self.root, ARGS.manifest, self.allow), 1)
                write(self.root, path, backup)


class NewFolders(unittest.TestCase):
    """Folders that hold little or no code yet keep their place in the layers all the same."""

    # From the top down, as the architecture orders them.
    ORDER = ("integration", "app", "ui", "commands", "formats", "scripting", "partlib", "animation", "scenery",
             "terrain", "render3d", "track", "document", "objects", "uikit", "preferences", "codecs", "foundation")

    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="qvx-layers-new-")
        cls.root = copy_real_tree(cls.scratch)
        cls.allow = os.path.join(cls.root, "scripts", "layer_check_allow.txt")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch)

    def test_the_manifest_keeps_the_architecture_order(self):
        order, _ = layer_check.read_manifest(ARGS.manifest)
        self.assertEqual([f for f in order if f in self.ORDER], list(reversed(self.ORDER)))

    def test_a_file_planted_in_a_new_folder_may_not_reach_up(self):
        cases = [
            ("terrain/Planted.cpp", "scenery/WZCatenary.h", "of the higher layer scenery"),
            ("ui/layers/Planted.cpp", "app/QvxApp.h", "of the higher layer app"),
            ("codecs/Planted.cpp", "objects/WZObject.h", "of the higher layer objects"),
        ]
        for path, included, expected in cases:
            with self.subTest(path=path, included=included):
                self.assertTrue(os.path.exists(os.path.join(self.root, included)), included)
                write(self.root, path, f'#include "{included}"\n')
                status, printed = check_output(self.root, ARGS.manifest, self.allow)
                os.remove(os.path.join(self.root, path))
                self.assertEqual(status, 1)
                self.assertIn(f"{path}:1: includes {included} {expected}", printed)

    def test_integration_holds_no_library(self):
        manifest = os.path.join(self.scratch, "layers.txt")
        shutil.copyfile(ARGS.manifest, manifest)
        with open(manifest, "a", encoding="utf-8") as out:
            out.write("target library integration_helpers integration\n  links \n  files \n")
        status, printed = check_output(self.root, manifest, self.allow)
        self.assertEqual(status, 1)
        self.assertIn("integration_helpers is a library in integration", printed)


class SmallTree(unittest.TestCase):
    """A tree of three folders with a hand-written manifest: links that do not match the includes."""

    ORDER = "order low mid high\n"

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="qvx-layers-small-")
        write(self.root, "low/Low.h", "int Low();\n")
        write(self.root, "mid/Mid.cpp", '#include "low/Low.h"\n')
        write(self.root, "high/High.cpp", '#include "mid/Mid.h"\n')
        write(self.root, "mid/Mid.h", "")
        write(self.root, "mid/tests/MidTest.cpp", '#include "mid/Mid.h"\n#include "low/Low.h"\n')

    def tearDown(self):
        shutil.rmtree(self.root)

    def check(self, targets):
        manifest = os.path.join(self.root, "layers.txt")
        write(self.root, "layers.txt", self.ORDER + targets)
        return run_check(self.root, manifest)

    @staticmethod
    def target(kind, name, folder, links, files):
        return f"target {kind} {name} {folder}\n  links {links}\n  files {files}\n"

    def test_links_must_match_includes(self):
        low = self.target("library", "low", "low", "", "")
        high = self.target("library", "high", "high", "mid", "high/High.cpp")
        cases = [
            ("exact", "low", "mid_tests", "mid", 0),
            ("missing link", "", "mid_tests", "mid", 1),
            ("unused link", "low high", "mid_tests", "mid", 1),
            ("test links a higher folder", "low", "mid_tests", "mid high", 1),
        ]
        for what, mid_links, test_name, test_links, expected in cases:
            with self.subTest(what):
                mid = self.target("library", "mid", "mid", mid_links, "mid/Mid.cpp")
                tests = self.target("test", test_name, "mid/tests", test_links, "mid/tests/MidTest.cpp")
                self.assertEqual(self.check(low + mid + high + tests), expected)

    def test_a_link_within_one_layer_counts_when_included(self):
        write(self.root, "high/part/Part.h", "")
        write(self.root, "high/other/Other.cpp", '#include "high/part/Part.h"\n')
        low = self.target("library", "low", "low", "", "")
        mid = self.target("library", "mid", "mid", "low", "mid/Mid.cpp")
        part = self.target("library", "high_part", "high/part", "", "")
        for what, links, expected in [("used", "high_part", 0), ("unused", "high_part mid", 1)]:
            with self.subTest(what):
                other = self.target("library", "high_other", "high/other", links, "high/other/Other.cpp")
                self.assertEqual(self.check(low + mid + part + other), expected)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--manifest", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
