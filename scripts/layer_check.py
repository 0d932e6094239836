#!/usr/bin/env python3
"""Holds the layers: a file includes only its own folder and the folders its target links, all of them
below it; a library links exactly the folders it includes; tests link their folder and lower ones only;
no new process-wide mutable hooks in the folders named in HOOK_FOLDERS; kinds register only through
explicit calls from the start-up files.

The manifest is written by CMake (qvx_write_layer_manifest): the folder order, then per target its kind,
source folder, the project libraries it links and its sources. Exit status 1 lists every problem found.
"""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
HOOK_FOLDERS = ("objects", "document")
HOOK_PATTERNS = (
    re.compile(r"\bstatic\s+std::function\s*<"),
    re.compile(r"\bs[A-Z]\w*Hooks?\b"),
    # setters of process-wide tables of functions, and accessors that hand one out to be replaced
    re.compile(r"\bSet\w*(?:Hooks?|Questions|Callbacks?)\s*\("),
    re.compile(r"\bstd::function\s*<[^;]*>\s*&\s*\w+\s*\(\s*\)"),
)
# Every match of a hook pattern holds one of these.
HOOK_WORDS = ("function", "Hook", "Questions", "Callback")
# Kinds enter their tables through explicit calls at start-up, never from a static initialiser.
REGISTERING_INITIALISERS = (
    re.compile(r"=\s*\(\s*(?:\w+::)*Register\w*\s*\([^;]*\)\s*,\s*true\s*\)"),
    re.compile(r"\bstatic\s+(?:const\s+)?bool\s+\w+\s*[={]\s*\(?\s*(?:::)?(?:\w+::)*Register\w*\s*\("),
)
KIND_REGISTRATION = re.compile(r"(?<![\w:])(?:::)?(?:\w+::)*Register\w*(?:Kinds?|Tool)\s*\(")
# The only files that call the kinds' registering functions: the folders' entries, the program's start-up
# and the one helper of tests, fuzz targets and benchmarks.
STARTUP_FILES = (
    "track/TrackKinds.cpp",
    "terrain/TerrainKinds.cpp",
    "scenery/SceneryKinds.cpp",
    "app/QvxApp.cpp",
    "track/testsupport/ProgramKinds.cpp",
    "terrain/testsupport/TerrainProgramKinds.cpp",
    "scenery/testsupport/SceneryProgramKinds.cpp",
    "partlib/tool/LibraryBuild.cpp",
)
TEST_FOLDER = "testsupport"  # its libraries are test code themselves
TESTS_ONLY_FOLDERS = ("integration",)  # whole-document tests above every record folder; no library
SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".inc")
SKIPPED_DIRS = {".git", "build"}
UNBUILT_DIRS = {"tests", "fuzz"}  # their files belong to test targets only


class Target:
    def __init__(self, kind, name, folder_dir):
        self.kind = kind
        self.name = name
        self.dir = folder_dir
        self.links = []
        self.files = []


def read_manifest(path):
    order, targets = [], {}
    current = None
    with open(path, encoding="utf-8") as manifest:
        for line in manifest:
            words = line.split()
            if not words:
                continue
            if words[0] == "order":
                order = words[1:]
            elif words[0] == "target":
                current = Target(words[1], words[2], words[3] if len(words) > 3 else "")
                targets[current.name] = current
            elif words[0] == "links":
                current.links = words[1:]
            elif words[0] == "files":
                current.files = words[1:]
    return order, targets


def folder_of(path, order):
    """The layer folder a path lies in (the longest listed prefix), or None outside every folder."""
    best = None
    for folder in order:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def is_test_header(path):
    return "/tests/" in path or f"/{TEST_FOLDER}/" in path or path.startswith(TEST_FOLDER + "/")


def project_includes(root, path, order):
    """(line number, included path) for every include that names a file of a layer folder."""
    found = []
    here = os.path.dirname(path)
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            name = match.group(1)
            beside = os.path.normpath(os.path.join(here, name))
            if "/" not in name or os.path.exists(os.path.join(root, beside)):
                name = beside
            if folder_of(name, order):
                found.append((number, name))
    return found


def walk_sources(root):
    for directory, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in SKIPPED_DIRS and not d.startswith("build"))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(directory, name), root)


def assign_files(root, targets):
    """Maps each target to its files: its own sources, and headers of the nearest folder holding targets."""
    by_dir = {}
    for target in targets.values():
        by_dir.setdefault(target.dir, []).append(target)
    owned = {name: set(t.files) for name, t in targets.items()}
    listed = set().union(*owned.values()) if owned else set()
    for path in walk_sources(root):
        if path in listed:
            continue
        directory = os.path.dirname(path)
        while directory not in by_dir and directory and os.path.basename(directory) not in UNBUILT_DIRS:
            directory = os.path.dirname(directory)
        holders = by_dir.get(directory, [])  # none for tests and fuzz targets this build leaves out
        libraries = [t for t in holders if t.kind == "library"]
        for target in libraries or holders:
            owned[target.name].add(path)
    return owned


def closure(name, targets):
    seen, todo = set(), [name]
    while todo:
        for link in targets[todo.pop()].links:
            if link not in seen:
                seen.add(link)
                todo.append(link)
    return seen


def libraries_holding(path, targets):
    """The libraries of the nearest folder above path that holds any."""
    directory = os.path.dirname(path)
    while directory:
        found = {t.name for t in targets.values() if t.kind == "library" and t.dir == directory}
        if found:
            return found
        directory = os.path.dirname(directory)
    return set()


def check_layers(root, order, targets):
    problems = []
    rank = {folder: index for index, folder in enumerate(order)}
    libraries_of = {}
    for target in targets.values():
        if target.kind == "library":
            libraries_of.setdefault(folder_of(target.dir, order), set()).add(target.name)
    owned = assign_files(root, targets)

    for name, target in sorted(targets.items()):
        home = folder_of(target.dir, order)
        if home is None:
            home_rank = len(order)  # bench/ and other programs outside the layers sit on top
        else:
            home_rank = rank[home]
        if home in TESTS_ONLY_FOLDERS and target.kind == "library":
            problems.append(f"{target.dir}: {name} is a library in {home}, which holds tests only")
        reach = set(target.links) if target.kind == "library" else closure(name, targets)
        for link in sorted(target.links):
            there = folder_of(targets[link].dir, order)
            if rank[there] > home_rank:
                problems.append(f"{target.dir}: {name} links {link} of the higher layer {there}")
        used = set()
        for path in sorted(owned[name]):
            for number, included in project_includes(root, path, order):
                there = folder_of(included, order)
                where = f"{path}:{number}: includes {included}"
                if target.kind == "library" and home != TEST_FOLDER and is_test_header(included):
                    problems.append(f"{where}, a test header, from library {name}")
                    continue
                if there == home:
                    # Folders of one layer (ui/layers, ui/textures) are libraries of their own.
                    used |= libraries_holding(included, targets)
                    continue
                if rank[there] > home_rank:
                    problems.append(f"{where} of the higher layer {there}")
                    continue
                libraries = libraries_of.get(there)
                if not libraries:
                    problems.append(f"{where} but {there} has no library")
                    continue
                if not libraries & reach:
                    problems.append(f"{where} but {name} does not link {' or '.join(sorted(libraries))}")
                used |= libraries
        if target.kind == "library":
            for link in sorted(set(target.links) - used):
                problems.append(f"{target.dir}: {name} links {link} but includes nothing of it")
    return problems


def read_allowed(path):
    allowed = set()
    if not path:
        return allowed
    with open(path, encoding="utf-8") as listing:
        for line in listing:
            line = line.split("#", 1)[0].strip()
            if line:
                file_name, _, token = line.partition(" ")
                allowed.add((file_name, token.strip()))
    return allowed


def lines_holding(root, path, words):
    """A source's lines when its text holds one of the words that every match of a line pattern holds,
    else none: most sources hold none, and the line by line scan is what costs."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
        text = source.read()
    return text.split("\n") if any(word in text for word in words) else []


def check_hooks(root, allowed):
    problems = []
    for path in walk_sources(root):
        if not path.startswith(tuple(f + "/" for f in HOOK_FOLDERS)) or "/tests/" in path:
            continue
        lines = lines_holding(root, path, HOOK_WORDS)
        for number, line in enumerate(lines, 1):
            for pattern in HOOK_PATTERNS:
                for match in pattern.finditer(line):
                    if (path, match.group(0)) not in allowed:
                        problems.append(f"{path}:{number}: process-wide hook '{match.group(0)}'")
    return problems


def check_registration(root):
    """Registering static initialisers anywhere, and calls of the kinds' registering functions (not their
    definitions or declarations) outside the start-up files."""
    problems = []
    for path in walk_sources(root):
        lines = lines_holding(root, path, ("Register",))
        for number, line in enumerate(lines, 1):
            if line.lstrip().startswith("//"):
                continue
            for pattern in REGISTERING_INITIALISERS:
                if pattern.search(line):
                    problems.append(f"{path}:{number}: registers from a static initialiser")
            if path in STARTUP_FILES:
                continue
            for match in KIND_REGISTRATION.finditer(line):
                if line[: match.start()].strip() != "void":
                    problems.append(f"{path}:{number}: registers kinds outside start-up: '{match.group(0)}'")
    return problems


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", required=True, help="the source tree")
    parser.add_argument("--manifest", required=True, help="the layer manifest CMake wrote")
    parser.add_argument("--allow", help="file of '<path> <token>' hooks still allowed")
    args = parser.parse_args(argv)
    order, targets = read_manifest(args.manifest)
    problems = check_layers(args.root, order, targets) + check_hooks(args.root, read_allowed(args.allow))
    problems += check_registration(args.root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} layer problem(s)")
        return 1
    print(f"layers hold: {len(targets)} targets checked")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
