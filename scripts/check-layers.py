#!/usr/bin/env python3
"""Fails when a source file under src/ includes a header of a layer its library may not use.

The layers and what each links come from the nox_layer() lines of src/CMakeLists.txt. The
build already rejects most upward includes (a library sees only the include roots of what
it links); this also catches a header that is only ever compiled from above. It checks,
too, that SDL, OpenAL, libsndfile and Dear ImGui headers appear only under platform/, and
that no code calls the C library's random generator: every draw goes through plat::Rand,
whose range and sequence the game relies on.
"""
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
cmake = (root / "src" / "CMakeLists.txt").read_text()
links = {}
for name, deps in re.findall(r"^nox_layer\((\w+)((?:\s+[\w:]+)*)\)", cmake, re.M):
    links[name] = [d[len("nox_"):] for d in deps.split() if d.startswith("nox_") and d[len("nox_"):] != "platform_api"]


def below(layer, seen=None):
    seen = set() if seen is None else seen
    for dep in links.get(layer, []):
        if dep not in seen:
            seen.add(dep)
            below(dep, seen)
    return seen


include = re.compile(r'^\s*#\s*include\s+"(\w+)/')
foreign = re.compile(r"^\s*#\s*include\s+[<\"](SDL|AL/|sndfile|imgui)")
crand = re.compile(r"(?<![\w.>:])(?:std::)?s?rand\s*\(|::s?rand\s*\(")
problems = []
for layer in links:
    allowed = below(layer) | {layer, "platform", "nox"}
    for path in sorted((root / "src" / layer).glob("*.[ch]*")):
        for number, line in enumerate(path.read_text().splitlines(), 1):
            match = include.match(line)
            if match and match.group(1) in links and match.group(1) not in allowed:
                problems.append(f"{path.relative_to(root)}:{number}: {layer} may not include {match.group(1)}/")
for folder in ("src", "game", "editor", "tools"):
    for path in sorted((root / folder).rglob("*.[ch]*")):
        for number, line in enumerate(path.read_text().splitlines(), 1):
            if foreign.match(line):
                problems.append(f"{path.relative_to(root)}:{number}: platform library header outside platform/")
            code = line.split("//", 1)[0]
            if crand.search(code):
                problems.append(f"{path.relative_to(root)}:{number}: the C library's rand; use plat::Rand")

for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
