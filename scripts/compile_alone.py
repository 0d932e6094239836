#!/usr/bin/env python3
"""Compiles sources alone, outside their unity batch, to find one that builds only because an earlier
file of its batch included what it uses. The precompiled header stays: a build without unity batches
has it too.

By default only the sources and headers changed since the merge base with main are checked (a header
on its own, in a file that includes nothing else), which keeps the check cheap enough for every test
run; --all checks every source of the build. Exits 77 (skipped) when there is nothing to check.
"""

import argparse
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

SKIPPED = 77
SOURCE_SUFFIXES = (".cpp", ".cc", ".cxx", ".c")
HEADER_SUFFIXES = (".h", ".hpp")
UNITY_INCLUDE = re.compile(r'^#include "([^"]+)"', re.MULTILINE)


def compile_arguments(entry):
    """The entry's compiler and flags, without its output, input and launcher."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    if os.path.basename(args[0]) in ("ccache", "sccache"):
        args = args[1:]
    kept = []
    skip_next = False
    for arg in args:
        if skip_next:
            skip_next = False
        elif arg in ("-o", "-MF", "-MT", "-MQ"):
            skip_next = True
        elif arg not in ("-c", "-MD", "-MMD", entry["file"]):
            kept.append(arg)
    return kept


def sources_of(build):
    """Every source of the build with the flags it is compiled with, unity batches opened up. The first
    source of a batch is left out: the build compiles it as it would alone."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    sources = {}
    for entry in entries:
        path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        flags = compile_arguments(entry)
        if os.sep + "Unity" + os.sep in path and os.path.basename(path).startswith("unity_"):
            with open(path, encoding="utf-8") as f:
                for included in UNITY_INCLUDE.findall(f.read())[1:]:
                    sources[os.path.normpath(included)] = (entry["directory"], flags)
        elif not path.startswith(os.path.abspath(build)):
            sources[path] = (entry["directory"], flags)
    return sources


def git(root, *args):
    done = subprocess.run(["git", "-C", root, *args], capture_output=True, text=True)
    return done.stdout.strip() if done.returncode == 0 else None


def changed_files(root, base):
    """Files changed since the merge base with base (committed, staged, in the tree or new)."""
    merge_base = None
    for ref in (base, "origin/" + base):
        merge_base = git(root, "merge-base", "HEAD", ref)
        if merge_base:
            break
    if not merge_base:
        return None
    names = (git(root, "diff", "--name-only", "--diff-filter=d", merge_base) or "").splitlines()
    names += (git(root, "ls-files", "--others", "--exclude-standard") or "").splitlines()
    return {os.path.normpath(os.path.join(root, n)) for n in names if n}


def header_flags(header, sources):
    """The flags of a source in the header's folder (its own .cpp first), else of any source."""
    stem = os.path.splitext(header)[0]
    for suffix in SOURCE_SUFFIXES:
        if stem + suffix in sources:
            return sources[stem + suffix]
    folder = os.path.dirname(header)
    for path, flags in sorted(sources.items()):
        if os.path.dirname(path) == folder:
            return flags
    return None


def check(job):
    name, directory, flags, scratch = job
    command = flags + ["-fsyntax-only"]
    if name.endswith(HEADER_SUFFIXES):
        # A header alone: a file that includes only it.
        stub = os.path.join(scratch, re.sub(r"[^A-Za-z0-9]", "_", name) + ".cpp")
        with open(stub, "w", encoding="utf-8") as f:
            f.write('#include "%s"\n' % name)
        command += ["-x", "c++", stub]
    else:
        command.append(name)
    done = subprocess.run(command, cwd=directory, capture_output=True, text=True, errors="replace")
    return name, done.returncode, done.stderr


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--build", required=True, help="a build folder with compile_commands.json")
    parser.add_argument("--base", default="main", help="checks what changed since the merge base with it")
    parser.add_argument("--all", action="store_true", help="checks every source of the build")
    parser.add_argument("-j", "--jobs", type=int, default=2)
    args = parser.parse_args(argv)
    root = os.path.abspath(args.root)
    sources = sources_of(os.path.abspath(args.build))

    jobs = []
    with tempfile.TemporaryDirectory() as scratch:
        if args.all:
            jobs = [(path, d, flags, scratch) for path, (d, flags) in sorted(sources.items())]
        else:
            changed = changed_files(root, args.base)
            if changed is None:
                print("no merge base with %s: nothing to compare against" % args.base)
                return SKIPPED
            for path in sorted(changed):
                if path in sources:
                    jobs.append((path, *sources[path], scratch))
                elif path.endswith(HEADER_SUFFIXES) and os.path.exists(path):
                    found = header_flags(path, sources)
                    if found:
                        jobs.append((path, *found, scratch))
        if not jobs:
            print("no changed source or header to compile alone")
            return SKIPPED
        with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            results = list(pool.map(check, jobs))

    failed = [(name, err) for name, code, err in results if code != 0]
    for name, err in failed:
        print("== %s does not compile alone:\n%s" % (os.path.relpath(name, root), err))
    print("%d of %d files compile alone" % (len(results) - len(failed), len(results)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
