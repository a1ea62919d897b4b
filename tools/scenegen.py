"""Shared helpers of the scene generators under tools/: objects, components,
references, click bindings and the UI building blocks every screen uses.

A generator builds a scene as plain dictionaries with these helpers and writes it
with write_scene(); the scene-file format is described in docs/scene-format.md.
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def obj(name, tag=None, active=True, position=None, rotation=None, scale=None,
        components=None, children=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    t = {}
    if position is not None:
        t["position"] = list(position)
    if rotation is not None:
        t["rotation"] = list(rotation)
    if scale is not None:
        t["scale"] = list(scale)
    if t:
        o["transform"] = t
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def comp(type_, enabled=True, **fields):
    c = {"type": type_}
    if not enabled:
        c["enabled"] = False
    if fields:
        c["fields"] = fields
    return c


def ref(path, component=None):
    r = {"ref": path}
    if component:
        r["component"] = component
    return r


def bind(target, component, op, arg=None):
    b = {"target": target, "component": component, "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def rect(x, y, w, h, anchor=(0.5, 0.5)):
    """A screen rectangle: pivot offset (x, y) from the anchor, in reference pixels."""
    return comp("ScreenRect", anchor=[anchor[0], anchor[1], 0], size=[w, h, 0])


def ui(name, x, y, w, h, anchor=(0.5, 0.5), active=True, components=(), children=None,
       color=None, sprite="panel"):
    comps = [rect(x, y, w, h, anchor)]
    if color is not None:
        comps.append(comp("Image", sprite=sprite, color=color))
    comps.extend(components)
    return obj(name, active=active, position=(x, y, 0), components=comps, children=children)


def stretch(element):
    """Makes a ui() element fill its parent at any screen shape (anchors at the corners)."""
    r = element["components"][0]["fields"]
    del r["anchor"]
    r["anchorMin"] = [0, 0, 0]
    r["anchorMax"] = [1, 1, 0]
    r["size"] = [0, 0, 0]
    element["transform"]["position"] = [0, 0, 0]
    return element


def label(name, x, y, w, h, text, size=36, anchor=(0.5, 0.5), active=True,
          color=(1, 1, 1, 1)):
    return ui(name, x, y, w, h, anchor, active,
              [comp("Text", text=text, fontSize=size, color=list(color))])


def button(name, x, y, w, h, caption, bindings, anchor=(0.5, 0.5), active=True,
           color=(0.2, 0.45, 0.8, 1.0)):
    return ui(name, x, y, w, h, anchor, active,
              [comp("Image", sprite="panel", color=list(color)),
               comp("Button", onClick=bindings)],
              children=[label("Label", 0, 0, w, h, caption, 30)])


def sound(file, volume=None, bus=None):
    """A clip of assets/audio/<file>.wav (made by gen_sounds.py); bus "music" for music."""
    d = {"file": file + ".wav"}
    if volume is not None:
        d["volume"] = volume
    if bus is not None:
        d["bus"] = bus
    return d


def scenes_dir():
    """The folder the generated scenes go to: $ROBOCITY_SCENES_OUT when set (the
    generator check writes into a scratch folder), else assets/scenes."""
    return os.environ.get("ROBOCITY_SCENES_OUT") or os.path.join(ROOT, "assets", "scenes")


def write_scene(name, scene):
    """Writes <name>.json into scenes_dir(), in the committed layout."""
    out = os.path.join(scenes_dir(), name + ".json")
    with open(out, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")
    return out


def cpp_default(header, field):
    """The default of an integer, float or string vector field as a C++ header of src/
    states it (`std::vector<int> totalEnemy{3, 4, ...};`), so that a generator uses the
    game's own numbers and texts instead of typing them again. Fails loudly when the field
    is not found."""
    import re
    with open(os.path.join(ROOT, "src", header)) as f:
        text = f.read()
    m = re.search(r"std::vector<(int|float|std::string)>\s+" + re.escape(field) +
                  r"\s*\{((?:[^}\"]|\"(?:[^\"\\]|\\.)*\")*)\}", text)
    if not m:
        raise SystemExit(f"scenegen: no vector default of '{field}' in src/{header}")
    if m.group(1) == "std::string":
        return [json.loads('"' + s + '"') for s in re.findall(r'"((?:[^"\\]|\\.)*)"', m.group(2))]
    kind = int if m.group(1) == "int" else float
    return [kind(x.strip().rstrip("f")) for x in m.group(2).split(",") if x.strip()]
