#!/usr/bin/python3
"""Fails on include cycles between the components of the source tree.

A component is the .hpp/.cpp pair of one name in one folder ("x11/menu"); it depends on every
component one of its files includes with #include "...". The layer reads top-down, and the one
cycle it keeps is a platform's application and its forms, each of which knows the other. Every
other cycle is named, one a line, and the script exits with 1.

Usage: include_cycles.py [SOURCE_ROOT]   (the tree's src/ by default)
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SOURCE_ENDINGS = (".cpp", ".hpp", ".h")
# The cycle allowed within any one folder.
ALLOWED = {"application", "form"}


def component(path):
    return os.path.splitext(path)[0]


def read_graph(root):
    files = []
    for folder, _, names in os.walk(root):
        files += [os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                  for name in names if name.endswith(SOURCE_ENDINGS)]
    known = set(files)
    graph = {}
    for path in sorted(files):
        with open(os.path.join(root, path), encoding="utf-8") as source:
            included = INCLUDE.findall(source.read())
        here = component(path)
        edges = graph.setdefault(here, set())
        for name in included:
            # Named from the root, or else beside the including file; a generated file is neither.
            beside = os.path.normpath(os.path.join(os.path.dirname(path), name)).replace(os.sep, "/")
            target = name if name in known else beside if beside in known else None
            if target and component(target) != here:
                edges.add(component(target))
    return graph


def cycles(graph):
    """Every elementary cycle, once, starting from its first component in sorted order."""
    order = {node: index for index, node in enumerate(sorted(graph))}
    found = []
    for start in sorted(graph):
        path = [start]
        # Depth-first over the components after the start, each at most once on the path.
        stack = [iter(sorted(graph[start]))]
        while stack:
            following = next(stack[-1], None)
            if following is None:
                stack.pop()
                path.pop()
            elif following == start:
                found.append(list(path))
            elif order[following] > order[start] and following not in path:
                path.append(following)
                stack.append(iter(sorted(graph[following])))
    return found


def allowed(cycle):
    folders = {os.path.dirname(node) for node in cycle}
    return len(folders) == 1 and len(cycle) == 2 and {os.path.basename(node) for node in cycle} == ALLOWED


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    unwanted = [cycle for cycle in cycles(read_graph(root)) if not allowed(cycle)]
    for cycle in unwanted:
        print("include cycle: " + " -> ".join(cycle + cycle[:1]))
    return 1 if unwanted else 0


if __name__ == "__main__":
    sys.exit(main())
