#!/usr/bin/env python3
"""Checks the layers in the include graph of the source tree.

Deliverables stand on their subsystems, which stand on platform/:
- a file under platform/ includes only files under platform/;
- product code (speaker/, ambr_library/, Coinstaller/, registration/) includes its own headers and
  the Windows-shaped ones (win/..., afx/..., atl/...), never platform internals. Its tests may also include
  the machine's test controls.

Each include is resolved as the compiler would: a quoted name beside the including file first, then
on the include path (the repository root and platform/include). Names that resolve to nothing in
the tree (system and generated headers) are left alone.

usage: include_layers.py [ROOT]    exit status 1, with one line per breach, when a layer is broken
"""

import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp", ".inl", ".rc")
PRODUCT_FOLDERS = ("speaker", "ambr_library", "Coinstaller", "registration")
PUBLIC_PLATFORM = ("platform/include/win/", "platform/include/afx/", "platform/include/atl/")
SKIPPED_FOLDERS = {".git", "build", "node_modules"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def source_files(root):
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(s for s in subfolders if s not in SKIPPED_FOLDERS)
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def resolve(root, including, name, quoted):
    """The included file relative to root, or None when it is not in the tree."""
    candidates = [os.path.dirname(including)] if quoted else []
    candidates += ["", "platform/include"]
    for base in candidates:
        path = os.path.normpath(os.path.join(root, base, name))
        if os.path.isfile(path):
            relative = os.path.relpath(path, root).replace(os.sep, "/")
            return None if relative.startswith("../") else relative
    return None


def is_test(path):
    return "tests" in path.split("/")[:-1]


def breach(including, included):
    """Why including `included` breaks a layer, or None."""
    if including.startswith("platform/"):
        if not included.startswith("platform/"):
            return "the platform includes something outside platform/"
        return None
    if including.split("/")[0] in PRODUCT_FOLDERS and not is_test(including):
        if included.startswith("platform/") and not included.startswith(PUBLIC_PLATFORM):
            return "product code includes a platform internal instead of win/ or afx/ headers"
    return None


def breaches(root):
    found = []
    for including in source_files(root):
        with open(os.path.join(root, including), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                included = resolve(root, including, match.group(2), match.group(1) == '"')
                reason = included and breach(including, included)
                if reason:
                    found.append(f"{including}:{number}: includes {included}: {reason}")
    return found


def main(arguments):
    root = arguments[1] if len(arguments) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    found = breaches(os.path.abspath(root))
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) break the layers: "
              "deliverables -> their subsystems -> platform/, product code through win/ and afx/ only")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
