#!/usr/bin/env python3
"""Holds the game's folders to their layers.

Every library is one folder of src/ (km_core is src/core ...) and names the libraries it may use
(CMake's target_link_libraries). A folder may include headers and call code only of itself and of
what it may use, directly or through those. The check fails on:
  - a cycle among the declared uses,
  - an #include "folder/..." of a folder the including folder may not use,
  - a symbol a library needs that another game library defines but it may not use.
Run by the build (the km_layers target) with one argument per library: name=uses=archive, uses
separated by commas; an empty archive skips that library's symbols.
"""
import argparse
import os
import re
import subprocess
import sys

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([a-z_]+)/[^"]+"', re.M)


def folder(lib):
    return lib[3:] if lib.startswith("km_") else lib


def closure(graph, start):
    seen, todo = set(), list(graph.get(start, ()))
    while todo:
        d = todo.pop()
        if d not in seen:
            seen.add(d)
            todo.extend(graph.get(d, ()))
    return seen


def find_cycle(graph):
    state, path = {}, []

    def visit(n):
        state[n] = 1
        path.append(n)
        for d in graph.get(n, ()):
            if state.get(d) == 1:
                return path[path.index(d):] + [d]
            if d not in state:
                found = visit(d)
                if found:
                    return found
        state[n] = 2
        path.pop()
        return None

    for n in graph:
        if n not in state:
            found = visit(n)
            if found:
                return found
    return None


def symbols(archive):
    """Strong definitions and undefined references of an archive (mangled names)."""
    out = subprocess.run(["nm", "--no-sort", archive], capture_output=True, text=True, check=True).stdout
    defined, needed = set(), set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[1] in "TDBR":
            defined.add(parts[2])
        elif len(parts) == 2 and parts[0] == "U":
            needed.add(parts[1])
    return defined, needed - defined


def demangle(names):
    if not names:
        return []
    out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True).stdout
    return out.splitlines()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--src", required=True)
    ap.add_argument("--stamp")
    ap.add_argument("libs", nargs="+", help="name=use1,use2=archive")
    args = ap.parse_args()

    graph, archives = {}, {}
    for spec in args.libs:
        name, uses, archive = spec.split("=", 2)
        graph[name] = [u for u in uses.split(",") if u]
        archives[name] = archive

    errors = []
    cycle = find_cycle(graph)
    if cycle:
        errors.append("the libraries use each other in a cycle: " + " -> ".join(cycle))

    allowed = {lib: {folder(lib)} | {folder(d) for d in closure(graph, lib)} for lib in graph}
    folders = {folder(lib): lib for lib in graph}

    for lib in graph:
        top = os.path.join(args.src, folder(lib))
        for root, _, files in os.walk(top):
            for f in sorted(files):
                if not f.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(root, f)
                with open(path, encoding="utf-8") as fh:
                    text = fh.read()
                for m in INCLUDE.finditer(text):
                    inc = m.group(1)
                    if inc in folders and inc not in allowed[lib]:
                        line = text.count("\n", 0, m.start()) + 1
                        rel = os.path.relpath(path, args.src)
                        errors.append(f"src/{rel}:{line}: {folder(lib)} may not include {inc}/ ({m.group(0).strip()})")

    tables = {lib: symbols(a) for lib, a in archives.items() if a}
    owner = {}
    for lib, (defined, _) in tables.items():
        for s in defined:
            owner.setdefault(s, lib)
    for lib, (_, needed) in tables.items():
        bad = sorted(s for s in needed if s in owner and owner[s] != lib and owner[s] not in closure(graph, lib))
        for s, name in zip(bad, demangle(bad)):
            errors.append(f"{lib} uses {name}, defined in {owner[s]}, which it may not use")

    if errors:
        for e in errors:
            print("layers: " + e, file=sys.stderr)
        print(f"layers: {len(errors)} breach(es) of the folder layers", file=sys.stderr)
        if args.stamp and os.path.exists(args.stamp):
            os.remove(args.stamp)
        return 1
    if args.stamp:
        with open(args.stamp, "w") as fh:
            fh.write("ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
