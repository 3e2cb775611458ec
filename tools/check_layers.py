#!/usr/bin/env python3
"""Checks that includes under src/ follow the declared order of layers (docs/architecture.md).

An include from a lower layer to a higher one fails the check unless it is listed, with its
reason, in tools/layer_exceptions.txt. The list only shrinks: a listed include that no longer
exists fails the check too, so that the list is kept true.

Usage: tools/check_layers.py [--counts]   (--counts prints the includes against the order by
pair of layers, listed or not)
"""
import os
import re
import sys
from collections import Counter

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, "src")
EXCEPTIONS = os.path.join(ROOT, "tools", "layer_exceptions.txt")

# Lowest first. Folders of one rank may include each other; the composition root (start-up)
# sits on top and may include everything.
LAYERS = [
    ("engine", ["engine"]),
    ("framework", ["framework"]),
    ("config", ["config"]),
    ("simulation", ["simulation"]),
    ("progression", ["progression"]),
    ("backend", ["backend"]),
    ("ui", ["ui"]),
    ("features", ["tutorial", "minigames", "services", "devtools"]),
    ("startup", ["framework/startup"]),
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(path):
    """The layer of a path relative to src/, the longest matching folder winning."""
    best, best_len = None, -1
    for rank, (name, folders) in enumerate(LAYERS):
        for folder in folders:
            if (path == folder or path.startswith(folder + "/")) and len(folder) > best_len:
                best, best_len = (rank, name), len(folder)
    return best


def violations():
    found = []
    for dirpath, _, files in os.walk(SRC):
        for f in sorted(files):
            if not f.endswith((".h", ".cpp")):
                continue
            full = os.path.join(dirpath, f)
            rel = os.path.relpath(full, SRC)
            own = layer_of(rel)
            if own is None:
                continue
            with open(full, encoding="utf-8") as fh:
                for line in fh:
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = layer_of(m.group(1))
                    if target is not None and target[0] > own[0]:
                        found.append((rel, m.group(1), own[1], target[1]))
    return found


def read_exceptions():
    listed = {}
    if not os.path.exists(EXCEPTIONS):
        return listed
    with open(EXCEPTIONS, encoding="utf-8") as fh:
        for n, line in enumerate(fh, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = line.split(None, 2)
            if len(parts) < 3:
                sys.exit(f"{EXCEPTIONS}:{n}: expected 'FILE INCLUDE reason', got: {line}")
            listed[(parts[0], parts[1])] = parts[2]
    return listed


def main():
    found = violations()
    if "--counts" in sys.argv:
        pairs = Counter((own, target) for _, _, own, target in found)
        files = len({rel for rel, _, _, _ in found})
        print(f"{len(found)} includes against the order in {files} files")
        for (own, target), n in sorted(pairs.items(), key=lambda kv: -kv[1]):
            print(f"  {own:12} -> {target:12} {n}")
        return 0
    listed = read_exceptions()
    bad = [v for v in found if (v[0], v[1]) not in listed]
    present = {(v[0], v[1]) for v in found}
    stale = [k for k in listed if k not in present]
    for rel, inc, own, target in bad:
        print(f"src/{rel}: includes {inc}: {own} may not include {target} (docs/architecture.md)")
    for rel, inc in stale:
        print(f"tools/layer_exceptions.txt: {rel} no longer includes {inc}: remove the line")
    if bad or stale:
        return 1
    print(f"layers: {len(found)} listed exceptions, no new include against the order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
