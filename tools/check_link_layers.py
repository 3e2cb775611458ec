#!/usr/bin/env python3
"""Checks that the game's library targets link only downwards: no object of a layer's target
needs a symbol that only a higher layer's target defines (docs/architecture.md, Build targets).

Reads the object files each target is built of now, as the build tree's ninja files list them
(a build tree also keeps the objects of files since moved or removed).
Usage: tools/check_link_layers.py BUILD_DIR
"""
import os
import re
import subprocess
import sys

# Lowest first, as src/CMakeLists.txt links them.
TARGETS = [
    "hm_engine_core", "hm_engine_io", "hm_engine_pres", "hm_engine_sdl", "hm_framework", "hm_config",
    "hm_simulation", "hm_progression", "hm_backend", "hm_ui", "hm_features", "hm_startup",
]
STRONG = set("TDBRG")  # defined in text, data, bss, read-only or small data; weak ones may repeat


def symbols(objects):
    """(defined strong symbols, undefined symbols) of the given object files."""
    defined, undefined = set(), set()
    for i in range(0, len(objects), 200):
        out = subprocess.run(["nm", "-P", "--no-sort"] + objects[i:i + 200], capture_output=True,
                             text=True, check=True).stdout
        for line in out.splitlines():
            parts = line.split()
            if len(parts) < 2 or line.endswith(":"):
                continue
            name, kind = parts[0], parts[1]
            if kind == "U":
                undefined.add(name)
            elif kind in STRONG:
                defined.add(name)
    return defined, undefined


def objects_by_target(build):
    """The object files of each game target: the inputs of the shared game library when the build
    makes one, else of each target's static library."""
    libs = ["src/libhm_game_shared.so"] + [f"src/lib{t}.a" for t in TARGETS]
    by_target = {}
    for lib in libs:
        res = subprocess.run(["ninja", "-C", build, "-t", "query", lib], capture_output=True, text=True)
        if res.returncode != 0:
            continue
        for line in res.stdout.splitlines():
            m = re.search(r"src/CMakeFiles/([^/]+)\.dir/\S+\.o$", line.strip())
            if m:
                by_target.setdefault(m.group(1), set()).add(os.path.join(build, line.strip()))
        if lib.endswith(".so") and by_target:
            break
    return by_target


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    by_target = objects_by_target(sys.argv[1])
    found = []
    for rank, target in enumerate(TARGETS):
        if target in by_target:
            found.append((rank, target, *symbols(sorted(by_target[target]))))
    unknown = sorted(set(by_target) - set(TARGETS))
    if unknown:
        print("check_link_layers: targets not in the order: " + ", ".join(unknown))
        return 2
    if len(found) < 2:
        print(f"check_link_layers: no object files of the game's targets in {sys.argv[1]}")
        return 2
    problems = 0
    for i, (_, target, _, undefined) in enumerate(found):
        for _, higher, defined, _ in found[i + 1:]:
            needed = sorted(undefined & defined)
            for name in needed[:5]:
                print(f"{target} needs {name} of {higher}")
            if len(needed) > 5:
                print(f"{target} needs {len(needed) - 5} more symbols of {higher}")
            problems += len(needed)
    if problems:
        print(f"check_link_layers: {problems} symbols needed from a higher layer's target")
        return 1
    print("check_link_layers: " + " < ".join(t for _, t, _, _ in found))
    return 0


if __name__ == "__main__":
    sys.exit(main())
