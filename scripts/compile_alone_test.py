#!/usr/bin/env python3
"""Tests of compile_alone.py over a scratch repository with one unity batch: a source that builds only
after its batch's first file must be found, and only what changed since main is compiled."""

import contextlib
import io
import json
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import compile_alone  # noqa: E402

COMPILER = os.environ.get("CXX", "c++")


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as out:
        out.write(text)


class CompileAloneTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.root = self.scratch.name
        self.build = os.path.join(self.root, "build")
        write(self.root, "lib/First.cpp", "#include <string>\nstd::string First() { return {}; }\n")
        write(self.root, "lib/Second.cpp", "#include <string>\nstd::string Second() { return {}; }\n")
        write(self.root, "lib/Own.h", "#pragma once\n#include <string>\nstd::string Own();\n")
        self.git("init", "-q", "-b", "main")
        self.commit("start")
        self.git("checkout", "-q", "-b", "work")
        # The build: one batch of both sources, and the flags it compiles them with.
        unity = os.path.join(self.build, "lib", "Unity", "unity_0_cxx.cxx")
        write(self.root, unity, '#include "%s/lib/First.cpp"\n#include "%s/lib/Second.cpp"\n' % (self.root, self.root))
        entry = {"directory": self.build, "file": unity,
                 "command": "%s -I%s -std=c++20 -o lib/unity.o -c %s" % (COMPILER, self.root, unity)}
        write(self.root, "build/compile_commands.json", json.dumps([entry]))
        write(self.root, ".gitignore", "build/\n")

    def tearDown(self):
        self.scratch.cleanup()

    def git(self, *args):
        subprocess.run(["git", "-C", self.root, "-c", "user.name=t", "-c", "user.email=t@t", *args], check=True,
                       capture_output=True)

    def commit(self, message):
        self.git("add", "-A")
        self.git("commit", "-q", "-m", message)

    def check(self, *extra):
        printed = io.StringIO()
        with contextlib.redirect_stdout(printed):
            status = compile_alone.main(["--root", self.root, "--build", self.build, "-j", "1", *extra])
        return status, printed.getvalue()

    def test_a_source_leaning_on_its_batch_is_found(self):
        # std::string comes from First.cpp, before it in the batch, which still compiles.
        write(self.root, "lib/Second.cpp", "std::string Second() { return {}; }\n")
        self.commit("second leans on first")
        status, printed = self.check()
        self.assertEqual(status, 1, printed)
        self.assertIn("lib/Second.cpp does not compile alone", printed)

    def test_a_header_is_compiled_on_its_own(self):
        write(self.root, "lib/Own.h", "#pragma once\nstd::string Own();\n")
        status, printed = self.check()
        self.assertEqual(status, 1, printed)
        self.assertIn("lib/Own.h does not compile alone", printed)

    def test_nothing_changed_is_skipped_and_all_checks_every_later_source(self):
        status, printed = self.check()
        self.assertEqual(status, compile_alone.SKIPPED, printed)
        # The batch's first source compiles alone in the build itself; the second is checked.
        status, printed = self.check("--all")
        self.assertEqual(status, 0, printed)
        self.assertIn("1 of 1 files compile alone", printed)

    def test_without_main_there_is_nothing_to_compare_against(self):
        self.git("branch", "-q", "-D", "main")
        status, printed = self.check()
        self.assertEqual(status, compile_alone.SKIPPED, printed)
        self.assertIn("no merge base", printed)


if __name__ == "__main__":
    unittest.main()
