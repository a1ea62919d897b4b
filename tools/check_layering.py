#!/usr/bin/env python3
"""Checks the include layers of src/ and exits 1 naming every include that breaks them.

- The engine (src/platform) includes only engine headers ("platform/...").
- A package (src/platform/packages/<name>) includes another package only when the build
  declares the use: --package-uses bike=vehicle (ROBOCITY_PACKAGE_USES_<name> in
  src/CMakeLists.txt).
- A game folder includes only the folders below it in GAME_LAYERS; the mission flow
  (player, combat, mission) is one layer whose components call each other directly.
  docs/architecture.md describes these layers: a new dependency goes there and here.

Usage: check_layering.py [--src DIR] [--package-uses A=B[,C] ...]
"""
import argparse
import os
import re
import sys

ENGINE = "platform"
BASE = {"state"}
GAME_LAYERS = {
    "state": set(),
    "analytics": BASE,
    "ads": BASE | {"analytics"},
    "consent": BASE | {"analytics", "ads"},
    "player": BASE | {"analytics", "ads", "combat", "mission"},
    "combat": BASE | {"analytics", "ads", "player", "mission"},
    "mission": BASE | {"analytics", "ads", "player", "combat"},
    "menus": BASE | {"analytics", "ads", "consent"},
    "rewards": BASE | {"analytics", "ads", "consent"},
    "app": None,  # where the game is assembled: may include everything
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def sources(root):
    for dirpath, _, files in os.walk(root):
        for f in sorted(files):
            if f.endswith((".h", ".hpp", ".cpp", ".cc")):
                yield os.path.join(dirpath, f)


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for n, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m and "/" in m.group(1):
                yield n, m.group(1)


def check(src, package_uses):
    problems = []
    for path in sources(src):
        rel = os.path.relpath(path, src).replace(os.sep, "/")
        parts = rel.split("/")
        top = parts[0]
        package = parts[2] if top == ENGINE and len(parts) > 3 and parts[1] == "packages" else None
        for n, inc in includes(path):
            head = inc.split("/")[0]
            where = f"src/{rel}:{n}: includes \"{inc}\""
            if top == ENGINE:
                if head != ENGINE:
                    problems.append(f"{where}: engine code includes only platform/ headers")
                    continue
                ip = inc.split("/")
                if package and len(ip) > 3 and ip[1] == "packages" and ip[2] != package \
                        and ip[2] not in package_uses.get(package, set()):
                    problems.append(f"{where}: package '{package}' does not declare that it uses "
                                    f"'{ip[2]}' (ROBOCITY_PACKAGE_USES_{package})")
                continue
            if top not in GAME_LAYERS:
                problems.append(f"{where}: '{top}' is not a known folder of src/ "
                                f"(add it to the layers of tools/check_layering.py)")
                continue
            allowed = GAME_LAYERS[top]
            if allowed is None or head in (ENGINE, top) or head in allowed:
                continue
            problems.append(f"{where}: '{top}' may include only {sorted(allowed | {ENGINE})}")
    return problems


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--src", default=os.path.join(os.path.dirname(here), "src"))
    ap.add_argument("--package-uses", action="append", default=[], metavar="A=B[,C]")
    a = ap.parse_args()
    uses = {}
    for spec in a.package_uses:
        name, _, others = spec.partition("=")
        uses.setdefault(name, set()).update(o for o in others.split(",") if o)
    problems = check(a.src, uses)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) break the layers")
        return 1
    print("layers hold")
    return 0


if __name__ == "__main__":
    sys.exit(main())
