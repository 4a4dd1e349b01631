#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The include graph of the pictures layer, the framework and the program, by unit (a header and
its source file are one unit), from the sources. Prints every circle (a strongly connected set of
two or more units), the includes that cross a layer upwards, and the lines per folder and file.
Usage: bench/include-cycles.py [--lines] [--root TREE]   Exits 1 when a circle other than Forms and Controls
exists or a layer includes one above it."""
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
if "--root" in sys.argv:
    ROOT = sys.argv[sys.argv.index("--root") + 1]
FOLDERS = ["codes", "pictures", "vcl", "program"]  # bottom to top
LAYER = {f: i for i, f in enumerate(FOLDERS)}
ALLOWED = {frozenset({"vcl/Forms", "vcl/Controls"})}
# A class whose parts live in files of their own is one unit: the form's widget, loading, surface,
# mouse routing and window are parts of Forms.
PARTS = {"vcl/FormWidget": "vcl/Forms", "vcl/FormLoading": "vcl/Forms", "vcl/FormSurface": "vcl/Forms",
         "vcl/FormMouse": "vcl/Forms", "vcl/FormWindow": "vcl/Forms"}


def units():
    found = {}
    for folder in FOLDERS:
        if not os.path.isdir(os.path.join(ROOT, folder)):
            continue
        for name in sorted(os.listdir(os.path.join(ROOT, folder))):
            stem, ext = os.path.splitext(name)
            if ext in (".h", ".cpp"):
                unit = PARTS.get(f"{folder}/{stem}", f"{folder}/{stem}")
                found.setdefault(unit, []).append(os.path.join(ROOT, folder, name))
    return found


def main():
    found = units()
    by_header = {}
    for unit, paths in found.items():
        for p in paths:
            if p.endswith(".h"):
                by_header.setdefault(os.path.basename(p), unit)
                by_header.setdefault(unit.split("/")[0] + "/" + os.path.basename(p), unit)
    edges = {u: set() for u in found}
    for unit, paths in found.items():
        for p in paths:
            for inc in re.findall(r'^#include "([^"]+)"', open(p, encoding="utf-8").read(), re.M):
                target = by_header.get(inc) or by_header.get(os.path.basename(inc))
                if target and target != unit:
                    edges[unit].add(target)

    # Tarjan's strongly connected components.
    index, low, stack, on, sccs, counter = {}, {}, [], set(), [], [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in edges[v]:
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            scc = set()
            while True:
                w = stack.pop()
                on.discard(w)
                scc.add(w)
                if w == v:
                    break
            if len(scc) > 1:
                sccs.append(scc)

    sys.setrecursionlimit(10000)
    for v in sorted(edges):
        if v not in index:
            visit(v)

    bad = False
    for scc in sccs:
        allowed = frozenset(scc) in ALLOWED
        bad |= not allowed
        print(("circle (allowed): " if allowed else "circle: ") + " ".join(sorted(scc)))
    for u, targets in sorted(edges.items()):
        for t in sorted(targets):
            if LAYER[t.split("/")[0]] > LAYER[u.split("/")[0]]:
                bad = True
                print(f"upward include: {u} -> {t}")
    if not sccs:
        print("no circles")

    if "--lines" in sys.argv:
        for folder in FOLDERS:
            total = 0
            rows = []
            for unit, paths in sorted(found.items()):
                if unit.startswith(folder + "/"):
                    for p in sorted(paths):
                        n = sum(1 for _ in open(p, encoding="utf-8"))
                        total += n
                        rows.append((n, os.path.relpath(p, ROOT)))
            print(f"{folder}/: {total} lines in {len(rows)} files")
            for n, p in rows:
                print(f"  {n:5d} {p}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
