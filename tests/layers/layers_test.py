#!/usr/bin/env python3
"""Checks every #include of the program's own files (quoted, or in angle brackets naming one
from the top) against the layers table of docs/layers.md: a file may include its own
layer's files and what its row names, nothing above it. Fails on an include the table does
not allow, on a quoted name that is no file from the top or beside the includer, and on a
source file that no row takes. The rule and the reading of includes are checked first on
tables of cases.

usage: layers_test.py SOURCE_DIR
"""
import fnmatch
import os
import re
import sys

SOURCE_FOLDERS = ["engine", "worksheet", "documents", "output", "kit", "shell", "resources",
                  "tools", "uninstaller"]
SOURCE_ENDINGS = (".cpp", ".h", ".rc")
TABLE_HEADER = re.compile(r"^\|\s*Layer\s*\|\s*Files\s*\|\s*May include\s*\|\s*$")
INCLUDE = re.compile(r'^\s*#\s*include\s+(?:"([^"]+)"|<([^>]+)>)', re.M)


class Layer:
    def __init__(self, name, patterns, allowed_layers, allowed_files):
        self.name = name
        self.patterns = patterns
        self.allowed_layers = allowed_layers
        self.allowed_files = allowed_files


def read_table(path):
    """The rows of the table under its header, in order."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    start = next((i for i, line in enumerate(lines) if TABLE_HEADER.match(line)), None)
    if start is None:
        sys.exit("%s: no table with the columns Layer, Files, May include" % path)
    layers = []
    for line in lines[start + 2:]:
        if not line.startswith("|"):
            break
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) != 3:
            sys.exit("%s: a row without three cells: %s" % (path, line))
        name, files, allowed = cells
        patterns = re.findall(r"`([^`]+)`", files)
        allowed_files = re.findall(r"`([^`]+)`", allowed)
        allowed_layers = {part.strip() for part in re.sub(r"`[^`]+`", "", allowed).split(",")}
        allowed_layers.discard("")
        layers.append(Layer(name, patterns, allowed_layers | {name}, allowed_files))
    names = {layer.name for layer in layers}
    for layer in layers:
        unknown = layer.allowed_layers - names
        if unknown:
            sys.exit("%s: row %s names no layer %s" % (path, layer.name, ", ".join(sorted(unknown))))
    return layers


def matches(path, pattern):
    if pattern.endswith("/"):
        return path.startswith(pattern)
    return fnmatch.fnmatchcase(path, pattern)


def layer_of(layers, path):
    return next((layer for layer in layers if any(matches(path, p) for p in layer.patterns)), None)


def allowed(layers, includer, included):
    """None when includer may include included, else why not."""
    own = layer_of(layers, includer)
    if own is None:
        return "%s is in no layer" % includer
    target = layer_of(layers, included)
    if target is None:
        return "%s is in no layer" % included
    if target.name in own.allowed_layers or included in own.allowed_files:
        return None
    return "%s (%s) may not include %s (%s)" % (includer, own.name, included, target.name)


def resolve(source_dir, includer, name):
    """The included file as a path from the source folder: from the top, else beside the
    includer; None when it is neither (a folder on some target's include path would find
    it, where the table cannot place it)."""
    if os.path.isfile(os.path.join(source_dir, name)):
        return os.path.normpath(name)
    beside = os.path.normpath(os.path.join(os.path.dirname(includer), name))
    if os.path.isfile(os.path.join(source_dir, beside)):
        return beside
    return None


def includes(source_dir, includer, text):
    """The program's files that text includes, each as (the name written, the file or None).
    A name in angle brackets is the platform's or a library's unless it names a file of the
    program from the top (the build puts the top on the include path, so <shell/pages.h>
    would be found): then it is checked as the quoted form is."""
    found = []
    for quoted, angled in INCLUDE.findall(text):
        if quoted:
            found.append((quoted, resolve(source_dir, includer, quoted)))
        elif os.path.isfile(os.path.join(source_dir, angled)):
            found.append((angled, os.path.normpath(angled)))
    return found


def sources(source_dir):
    for folder in SOURCE_FOLDERS:
        for root, _, files in os.walk(os.path.join(source_dir, folder)):
            for file in sorted(files):
                if file.endswith(SOURCE_ENDINGS):
                    yield os.path.relpath(os.path.join(root, file), source_dir)


# The rule on includes the program has had or must never have.
RULE_CASES = [
    ("documents/equations_page.cpp", "kit/page_kit.h", True),
    ("output/print_page.cpp", "kit/page_kit.h", True),
    ("shell/main_window.cpp", "output/output.h", True),
    ("kit/page_kit.cpp", "engine/messages.h", True),
    ("kit/page_kit.cpp", "shell/shell_state.h", True),
    ("kit/page_kit.cpp", "documents/equation_file.h", False),
    ("kit/list_fill.cpp", "documents/equation_file.h", False),
    ("kit/page_kit.cpp", "engine/engine.h", False),
    ("documents/equations_page.cpp", "shell/pages.h", False),
    ("output/clipboard.cpp", "shell/pages.h", False),
    ("output/print_page.cpp", "shell/shell.h", False),
    ("engine/compiler.cpp", "worksheet/value_memory.h", False),
    ("engine/solver.cpp", "shell/shell_state.h", False),
    ("documents/equation_file.cpp", "kit/page_kit.h", False),
    ("output/print_layout.cpp", "documents/equation_file.h", True),
    ("documents/equation_file.cpp", "output/page_snapshot.h", False),
    ("tools/zelmo/zelmo.cpp", "documents/silent_host.h", True),
    ("tools/zelmo/zelmo.cpp", "kit/page_kit.h", False),
    ("uninstaller/unvok.cpp", "uninstaller/resource.h", True),
    ("uninstaller/unvok.cpp", "resources/resource.h", False),
]


# What the reading of includes takes from a source file's lines (checked on this folder's
# own sources, which hold every name below).
SCAN_CASES = [
    ('#include "kit/page_kit.h"', [("kit/page_kit.h", "kit/page_kit.h")]),
    ('  #  include "kit/page_kit.h"', [("kit/page_kit.h", "kit/page_kit.h")]),
    ('#include "page_kit.h"', [("page_kit.h", "kit/page_kit.h")]),
    ('#include "pages.h"', [("pages.h", None)]),
    ('#include <shell/pages.h>', [("shell/pages.h", "shell/pages.h")]),
    ('#include <windows.h>', []),
    ('#include <string.h>', []),
    ('// #include "shell/pages.h"', []),
]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    source_dir = sys.argv[1]
    layers = read_table(os.path.join(source_dir, "docs", "layers.md"))
    faults = []
    for includer, included, expected in RULE_CASES:
        if (allowed(layers, includer, included) is None) != expected:
            faults.append("the table %s %s -> %s" % ("refuses" if expected else "allows",
                                                     includer, included))
    for line, expected in SCAN_CASES:
        taken = includes(source_dir, "kit/page_kit.cpp", line)
        if taken != expected:
            faults.append("the reading of %r takes %s, not %s" % (line, taken, expected))
    checked = 0
    for path in sources(source_dir):
        if layer_of(layers, path) is None:
            faults.append("%s is in no layer" % path)
            continue
        with open(os.path.join(source_dir, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for name, included in includes(source_dir, path, text):
            checked += 1
            if included is None:
                faults.append("%s includes \"%s\", no file from the top or beside it" % (path, name))
                continue
            why = allowed(layers, path, included)
            if why is not None:
                faults.append(why)
    for fault in faults:
        print(fault)
    print("%d includes checked, %d faults" % (checked, len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
