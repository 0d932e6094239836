#!/usr/bin/env python3
"""Builds the user manual and checks it.

build: writes the command reference and the shortcut list from the program's own menu, accelerator and
prompt tables, then turns every Markdown page of docs/manual into HTML beside its pictures.
check: every internal link and picture of the built manual resolves, every menu command has its line in
the command reference, every shortcut a menu item shows is the one the accelerator tables give, every
menu path the manual names ("File > Print") is reached that way in a menu or right-click menu, every
shortcut it names is in the key tables (one written after a menu path is that item's), and every dialog
template the program's sources declare has its page in the help table.
"""
import argparse
import html
import os
import re
import shutil
import sys

# The menus of the main window: with no plan open, and with a plan open.
MAIN_MENUS = {128: "No plan open", 7063: "Plan window"}
# Pop-up menus, by resource: the plan's right-click menus and the vertex menu of an edited outline.
POPUP_MENUS = {7062: "Right-click menus", 211: "Vertex editing"}
# Accelerator tables and the menus whose shortcuts they carry: the plan window's own, its edit keys,
# and the program's when no plan is open.
ACCEL_FOR_MENU = {128: (128,), 7063: (7063, 7070, 128), 7062: (7063, 7070, 128), 211: (7063, 7070, 128)}
RESOURCE_FILES = ("app/AppResources.cpp", "app/PlanPopupResources.cpp")
PROMPT_FILE = "app/frame/CommandPrompts.cpp"
TOOL_COMMANDS_FILE = "document/ToolCommands.cpp"
TOOL_METHODS_FILE = "objects/tools/WZToolMethods.cpp"
# The Tool Kit's groups in the prompt table, from the families on, with the chapter that explains each.
TOOL_GROUPS = {
    "Tool families": "index.html#where-things-are",
    "Drawing entries": "drawing-track.html",
    "Select methods": "editing.html#selecting",
    "Zoom methods": "getting-started.html#the-window",
    "Connect methods": "drawing-track.html#connecting",
    "Line methods": "drawing-track.html#straights",
    "Circle methods": "drawing-track.html#arcs-and-circles",
    "Point methods": "scenery.html#texts-and-markers",
    "Spiral methods": "drawing-track.html#easements",
    "Text methods": "scenery.html#texts-and-markers",
    "Turnout methods": "drawing-track.html#turnouts",
    "Helix methods": "drawing-track.html#helix",
    "Polygon methods": "terrain.html",
    "Landscape objects": "scenery.html#plants-and-trees",
    "Image, mesh, tunnel opening and spline methods": "terrain.html",
}
# Dialogs and pages with the manual's page that explains them, and the pages the program opens by name.
HELP_FILES = ("app/HelpTopics.cpp", "app/HelpTopics.h")

KEY_NAMES = {
    "VK_DELETE": "Del", "VK_RETURN": "Enter", "VK_INSERT": "Ins", "VK_ESCAPE": "Esc", "VK_TAB": "Tab",
    "VK_PRIOR": "PgUp", "VK_NEXT": "PgDn", "VK_HOME": "Home", "VK_END": "End", "VK_SPACE": "Space",
    "VK_LEFT": "Left", "VK_RIGHT": "Right", "VK_UP": "Up", "VK_DOWN": "Down", "VK_BACK": "Backspace",
    "VK_ADD": "Num +", "VK_SUBTRACT": "Num -", "VK_APPS": "Menu",
}


# Keys the window system gives every window, not the program's tables.
SYSTEM_KEYS = {"Shift+F10": "the right-click menu", "Alt+F4": "closes the window", "F10": "the menu bar"}
SHORTCUT = re.compile(r"\b((?:(?:Ctrl|Alt|Shift)\+)+(?:F\d{1,2}\b|Enter|Del|Ins|Esc|Tab|PgUp|PgDn|Home|End|Space|"
                      r"Left|Right|Up|Down|Backspace|Num [+-]|[A-Z0-9](?![\w+]))|\bF\d{1,2}\b)")


def read(root, rel):
    with open(os.path.join(root, rel), encoding="utf-8") as f:
        return f.read()


def blocks(text, kind):
    """Yields (resource id, body lines) of every `<id> <kind>` block with its nested BEGIN/END."""
    lines = text.splitlines()
    i = 0
    while i < len(lines):
        m = re.match(r"^(\d+) %s\s*$" % kind, lines[i].strip())
        if not m:
            i += 1
            continue
        depth, body, i = 0, [], i + 1
        while i < len(lines):
            word = lines[i].strip()
            if word == "BEGIN":
                depth += 1
            elif word == "END":
                depth -= 1
                if depth == 0:
                    break
            body.append(lines[i])
            i += 1
        yield int(m.group(1)), body
        i += 1


def menu_items(body):
    """The items of a menu as (path of pop-up titles, text, shortcut text, command id)."""
    path, items = [], []
    for line in body:
        word = line.strip()
        m = re.match(r'^POPUP "(.*)"', word)
        if m:
            path.append(plain(m.group(1)))
            continue
        if word == "END" and path:
            path.pop()
            continue
        m = re.match(r'^MENUITEM "(.*)",\s*(\d+)', word)
        if m:
            text, _, shortcut = m.group(1).partition("\\t")
            items.append((tuple(path), plain(text), shortcut, int(m.group(2))))
    return items


def plain(text):
    return text.replace("&&", "\0").replace("&", "").replace("\0", "&")


def accelerators(text):
    """Accelerator tables: resource id -> list of (shortcut text, command id)."""
    tables = {}
    for rid, body in blocks(text, "ACCELERATORS"):
        keys = []
        for line in body:
            parts = [p.strip() for p in line.strip().split(",")]
            if len(parts) < 3:
                continue
            key = parts[0].strip('"')
            key = KEY_NAMES.get(key, key[3:] if key.startswith("VK_F") else key)
            mods = [name for flag, name in (("CONTROL", "Ctrl"), ("ALT", "Alt"), ("SHIFT", "Shift"))
                    if flag in parts[3:]]
            keys.append(("+".join(mods + [key]), int(parts[1])))
        tables[rid] = keys
    return tables


# The Tool Kit's methods and drawing entries in the program, each by its command (F1 opens its line).
TOOL_SOURCES = {"objects/tools/WZPrototypeDrawing.cpp": r'\{\d+, \d+, "[^"]*", \d+, (\d+), \d+\}',
                "objects/tools/WZToolMethods.cpp": r'\{\{"WZ\w+", \d+, (\d+),'}

# How the sources declare a dialog, page or sheet template: built in code, in a resource script, or
# as a template id constant. F1 in any of them needs its line in the help table.
TEMPLATE_DECLARATION = re.compile(r'DialogTemplateBuilder(?:\s+\w+)?\((\d+),|^\s*(\d+) DIALOG(?:EX)?\s|'
                                  r'\b\w*Template\w* = (\d+);', re.M)
# Folders whose sources are not the program's: tests, benchmarks, fuzz targets, builds, packages.
NOT_PROGRAM = {"tests", "bench", "fuzz", ".git", "node_modules"}


def dialog_templates(root):
    """The template ids that the program's sources declare, each with the first file declaring it."""
    found = {}
    for dirpath, dirs, names in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in NOT_PROGRAM and not d.startswith("build"))
        for name in sorted(names):
            if not name.endswith((".cpp", ".h")):
                continue
            rel = os.path.relpath(os.path.join(dirpath, name), root)
            for match in TEMPLATE_DECLARATION.finditer(read(root, rel)):
                template = int(next(g for g in match.groups() if g))
                if template:  # 0: no template yet
                    found.setdefault(template, rel)
    return found


def help_table_templates(root):
    """The templates that the help table gives a page."""
    return {int(n) for n in re.findall(r'\{(\d+), "[\w-]+\.html', read(root, HELP_FILES[0]))}


def tool_groups(root):
    """The Tool Kit's groups as (title, [(command, tip, prompt)]), in the prompt table's order."""
    groups, current = [], None
    text = read(root, PROMPT_FILE)
    for m in re.finditer(r'^\s*// (.+)$|\{(\d+), ((?:"(?:[^"\\]|\\.)*"\s*)+)\}', text, re.M):
        if m.group(1) is not None:
            current = [] if m.group(1) in TOOL_GROUPS else None
            if current is not None:
                groups.append((m.group(1), current))
            continue
        if current is None:
            continue
        joined = "".join(re.findall(r'"((?:[^"\\]|\\.)*)"', m.group(3)))
        prompt, _, tip = joined.partition("\\n")
        current.append((int(m.group(2)), tip or prompt, prompt))
    return groups


def tool_reference(groups):
    out = ["# Tool Kit reference", "",
           "Every family and method of the Tool Kit, with what it does. F1 while a tool is active opens its",
           "line here. Generated from the program's own tables.", ""]
    for title, tools in groups:
        out += ["## %s" % title, "", "See [the chapter](%s)." % TOOL_GROUPS[title], "",
                "| Tool | What it does |", "|---|---|"]
        for command, tip, prompt in tools:
            out.append('| <span id="tool-%d"></span>%s | %s |' % (command, cell(tip), cell(prompt)))
        out.append("")
    return "\n".join(out)


def prompts(root):
    found = {}
    for m in re.finditer(r'\{(\d+), "((?:[^"\\]|\\.)*)"\}', read(root, PROMPT_FILE)):
        found[int(m.group(1))] = m.group(2).split("\\n")[0]
    # A menu command that puts a tool on does what the method it chooses does: its sub-item's, or
    # for a method without sub-items, the method's own Tool Kit button's.
    method_commands = {int(m.group(1)): int(m.group(2))
                       for m in re.finditer(r'\{\{"WZ\w+", (\d+), (\d+),', read(root, TOOL_METHODS_FILE))}
    for m in re.finditer(r'\{(\d+), "[^"]*", \d+, (\d+), (\d+)\}', read(root, TOOL_COMMANDS_FILE)):
        command, method, sub = (int(g) for g in m.groups())
        chosen = found.get(sub) if sub else found.get(method_commands.get(method))
        if chosen and command not in found:
            found[command] = chosen
    return found


def load(root):
    text = "\n".join(read(root, f) for f in RESOURCE_FILES)
    menus = {rid: menu_items(body) for rid, body in blocks(text, "MENU")}
    return menus, accelerators(text), prompts(root)


def shortcut_of(command, rid, accels):
    keys = [k for table in ACCEL_FOR_MENU.get(rid, ()) for k, c in accels.get(table, []) if c == command]
    return keys[0] if keys else ""


def cell(text):
    return html.escape(text).replace("|", "\\|")


def command_reference(menus, accels, texts):
    out = ["# Command reference", "",
           "Every item of the program's menus, with its shortcut and what it does. Items appear in the",
           "order of their menus. Generated from the program's own tables.", ""]
    for rid, title in list(MAIN_MENUS.items()) + list(POPUP_MENUS.items()):
        out += ["## %s" % title, "", "| Menu | Command | Shortcut | What it does |", "|---|---|---|---|"]
        for path, text, shown, command in menus.get(rid, []):
            keys = shortcut_of(command, rid, accels) or shown
            what = texts.get(command, text)
            out.append('| %s | <span id="cmd-%d"></span>%s | %s | %s |'
                       % (cell(" > ".join(path)), command, cell(text), cell(keys), cell(what)))
        out.append("")
    return "\n".join(out)


def shortcut_list(menus, accels, texts):
    names = {}
    for rid in list(MAIN_MENUS) + list(POPUP_MENUS):
        for path, text, _, command in menus.get(rid, []):
            names.setdefault(command, " > ".join(path + (text,)))
    out = ["# Keyboard shortcuts", "",
           "The keys of the plan window, from the program's accelerator tables. Keys the 3D view and the",
           "tools read themselves are described in their chapters.", "",
           "| Keys | Command | What it does |", "|---|---|---|"]
    seen = set()
    for table in (7063, 7070, 128):
        for keys, command in accels.get(table, []):
            if keys in seen:
                continue
            seen.add(keys)
            label = names.get(command, "")
            if not label:
                continue
            out.append("| %s | [%s](commands.html#cmd-%d) | %s |"
                       % (cell(keys), cell(label), command, cell(texts.get(command, ""))))
    return "\n".join(out) + "\n"


def write_page(source, target, title):
    import markdown
    body = markdown.markdown(source, extensions=["tables", "toc", "attr_list"], output_format="html5")
    body = re.sub(r'href="([^"#:]+)\.md(#[^"]*)?"', r'href="\1.html\2"', body)
    with open(target, "w", encoding="utf-8") as f:
        f.write('<!DOCTYPE html>\n<html lang="en"><head><meta charset="utf-8">\n'
                "<title>%s - Quorvantis manual</title>\n"
                '<link rel="stylesheet" href="manual.css"></head><body>\n'
                '<nav><a href="index.html">Contents</a> | <a href="commands.html">Commands</a> | '
                '<a href="shortcuts.html">Shortcuts</a> | <a href="tools.html">Tool Kit</a></nav>\n%s\n</body></html>\n'
                % (html.escape(title), body))


def build(root, out):
    src = os.path.join(root, "docs", "manual")
    menus, accels, texts = load(root)
    pages = {name[:-3]: read(src, name) for name in os.listdir(src) if name.endswith(".md")}
    pages["commands"] = command_reference(menus, accels, texts)
    pages["shortcuts"] = shortcut_list(menus, accels, texts)
    pages["tools"] = tool_reference(tool_groups(root))
    os.makedirs(out, exist_ok=True)
    for name, text in sorted(pages.items()):
        title = text.splitlines()[0].lstrip("# ").strip() if text else name
        write_page(text, os.path.join(out, name + ".html"), title)
    for extra in ("manual.css",):
        shutil.copyfile(os.path.join(src, extra), os.path.join(out, extra))
    pictures = os.path.join(src, "pictures")
    if os.path.isdir(pictures):
        shutil.copytree(pictures, os.path.join(out, "pictures"), dirs_exist_ok=True)


def words(text):
    """A menu text as the manual may write it: no mnemonic, no trailing dots, no emphasis, any case."""
    text = text.replace("\u2026", "").replace("*", "").replace("`", "").strip(" \"'()[],;:")
    return re.sub(r"\s+", " ", text.rstrip(".").strip()).lower()


def menu_paths(menus):
    """Every path that leads to a pop-up or an item -> the item's command (0 for a pop-up). Right-click
    menus are reached without the title of their container."""
    paths = {}
    for rid, items in menus.items():
        if rid not in MAIN_MENUS and rid not in POPUP_MENUS:
            continue
        for path, text, _, command in items:
            full = tuple(words(p) for p in path) + (words(text),)
            for start in (0, 1) if rid in POPUP_MENUS else (0,):
                for end in range(start + 1, len(full)):
                    paths.setdefault(full[start:end], 0)
                paths[full[start:]] = command
    return paths


def named_paths(line, paths):
    """(path as written, command or None when it leads nowhere) of each "A > B > C" in a line. The first
    title ends a run of up to four words, the last is the longest run of words that names an item; a
    segment between two marks may end one path and begin the next ("File > Import and File > Export")."""
    segments = line.split(" > ")
    found, starts = [], []
    first = segments[0].split()
    starts = [tuple([words(" ".join(first[-n:]))]) for n in range(1, min(4, len(first)) + 1)]
    for i, segment in enumerate(segments[1:], 1):
        parts = segment.split()
        last = i == len(segments) - 1
        ends = [(n, p + (words(" ".join(parts[:n])),)) for p in starts for n in range(len(parts), 0, -1)]
        hit = next(((n, path) for n, path in ends if path in paths), None)
        following = [p + (words(segment),) for p in starts if p + (words(segment),) in paths]
        if not last and following:
            starts = following
            continue
        if hit is None:
            found.append((" > ".join(s.strip() for s in segments[:i + 1])[:80], None, ""))
            return found
        n, path = hit
        found.append((" > ".join(path), paths[path], " ".join(parts[n:])))
        rest = parts[n:]
        starts = [tuple([words(" ".join(rest[-k:]))]) for k in range(1, min(4, len(rest)) + 1)]
    return found


def manual_words(root, menus, accels):
    """The menu paths and shortcuts the manual's pages name that the program does not have."""
    paths = menu_paths(menus)
    given = {}
    for table in accels.values():
        for keys, command in table:
            given.setdefault(keys, set()).add(command)
    problems = []
    src = os.path.join(root, "docs", "manual")
    for name in sorted(os.listdir(src)):
        if not name.endswith(".md"):
            continue
        for number, line in enumerate(read(src, name).splitlines(), 1):
            where = "%s:%d" % (name, number)
            if " > " in line:
                for path, command, after in named_paths(line, paths):
                    if command is None:
                        problems.append("%s: no menu path %s" % (where, path))
                        continue
                    m = re.match(r"^\**\s*\(([^)]*)\)", after)
                    for keys in SHORTCUT.findall(m.group(1)) if m and command else []:
                        if command not in given.get(keys, set()):
                            problems.append("%s: %s is not the shortcut of %s" % (where, keys, path))
            for keys in SHORTCUT.findall(line):
                if keys not in given and keys not in SYSTEM_KEYS:
                    problems.append("%s: no key table gives %s" % (where, keys))
    return problems


def check(root, out):
    problems = []
    anchors, files = {}, set()
    for dirpath, _, names in os.walk(out):
        for name in names:
            rel = os.path.relpath(os.path.join(dirpath, name), out)
            files.add(rel)
            if name.endswith(".html"):
                text = read(out, rel)
                anchors[rel] = set(re.findall(r'\bid="([^"]+)"', text))
    for page in sorted(anchors):
        text = read(out, page)
        for target in re.findall(r'(?:href|src)="([^"]+)"', text):
            if re.match(r"^[a-z]+:", target):
                continue
            path, _, anchor = target.partition("#")
            path = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
            if path not in files:
                problems.append("%s: %s does not exist" % (page, target))
            elif anchor and anchor not in anchors.get(path, set()):
                problems.append("%s: no section %s in %s" % (page, anchor, path))
    for source in HELP_FILES:
        for page in re.findall(r'"([\w-]+\.html(?:#[^"]*[^"-])?)"', read(root, source)) + ["index.html"]:
            path, _, anchor = page.partition("#")
            if path not in files or (anchor and anchor not in anchors.get(path, set())):
                problems.append("%s: help page %s does not exist" % (source, page))
    menus, accels, _ = load(root)
    reference = anchors.get("commands.html", set())
    for rid in list(MAIN_MENUS) + list(POPUP_MENUS):
        for path, text, shown, command in menus.get(rid, []):
            if "cmd-%d" % command not in reference:
                problems.append("command %d (%s) has no line in the command reference" % (command, text))
            if not shown or "click" in shown.lower():
                continue
            given = [k for table in ACCEL_FOR_MENU[rid] for k, c in accels.get(table, []) if c == command]
            if shown not in given:
                problems.append('menu %d item "%s" shows %s, but the accelerator tables give %s'
                                % (rid, text, shown, given or "none"))
    tools = anchors.get("tools.html", set())
    for source, pattern in TOOL_SOURCES.items():
        for command in sorted(set(int(c) for c in re.findall(pattern, read(root, source))) - {0}):
            if "tool-%d" % command not in tools:
                problems.append("%s: tool %d has no line in the Tool Kit reference" % (source, command))
    table = help_table_templates(root)
    for template, source in sorted(dialog_templates(root).items()):
        if template not in table:
            problems.append("%s: dialog template %d has no line in the help table" % (source, template))
    problems += manual_words(root, menus, accels)
    for line in problems:
        print(line)
    print("manual: %d pages, %d problems" % (len(anchors), len(problems)))
    return 1 if problems else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("action", choices=("build", "check"))
    parser.add_argument("--root", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    if args.action == "build":
        build(args.root, args.out)
        return 0
    return check(args.root, args.out)


if __name__ == "__main__":
    sys.exit(main())
