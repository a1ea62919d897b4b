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
           color=(0.2, 0.45, 0.8, 1.0), icon=None):
    """A button with its caption in a child "Label". With `icon` (a name of
    tools/gen_icons.py) a child "Icon" shows it, above a caption band when there is a
    caption, filling the button when the caption is ""."""
    children = []
    caption_box = (0, 0, w, h, 30)
    if icon is not None:
        children.append(icon_image("Icon", icon, *icon_place(w, h, bool(caption))))
        if caption and wide(w, h):
            # The icon at the left end, the caption in the rest.
            caption_box = (h * 0.4, 0, w - h * 0.9, h, min(34, int(h * 0.4)))
        elif caption:
            band = min(44, h * 0.3)
            caption_box = (0, -h / 2 + band / 2 + 4, w - 8, band, int(band * 0.62))
    children.append(label("Label", caption_box[0], caption_box[1], caption_box[2],
                          caption_box[3], caption, caption_box[4]))
    return ui(name, x, y, w, h, anchor, active,
              [comp("Image", sprite="panel", color=list(color)),
               comp("Button", onClick=bindings)],
              children=children)


# --- Icons: the sprites of tools/gen_icons.py ------------------------------------------------

ICON_PREFIX = "icons/"


def icon_sprite_name(icon):
    """The sprite name scenes use for an icon; write_scene declares it."""
    import gen_icons
    if icon not in gen_icons.ICONS:
        raise SystemExit(f"scenegen: no icon '{icon}' in tools/gen_icons.py")
    return ICON_PREFIX + icon


def wide(w, h):
    """A button this shape shows its icon beside its caption, not above it."""
    return w >= 1.8 * h


def icon_place(w, h, captioned):
    """(x, y, side) of a button's icon: centred, at the left end of a wide captioned
    button, above the caption band of another captioned one."""
    if captioned and wide(w, h):
        side = h * 0.7
        return -w / 2 + h * 0.5, 0, side
    if captioned:
        band = min(44, h * 0.3)
        side = max(16, min(w * 0.72, h - band - 12))
        return 0, band / 2 - 2, side
    side = max(16, min(w, h) * 0.7)
    return 0, 0, side


def icon_image(name, icon, x, y, side, anchor=(0.5, 0.5), color=(1, 1, 1, 1)):
    """An element showing an icon; it takes no clicks, so it never covers a control."""
    return ui(name, x, y, side, side, anchor,
              components=[comp("Image", sprite=icon_sprite_name(icon), color=list(color),
                               raycastTarget=False)])


def declare_icons(scene):
    """Adds to the scene's sprites every icon one of its images names (a texture of the
    data folder, ui/icons/<icon>.png), so that no scene names an undeclared icon."""
    used = set()

    def walk(o):
        for c in o.get("components", []):
            for v in c.get("fields", {}).values():
                for s in (v if isinstance(v, list) else [v]):
                    if isinstance(s, str) and s.startswith(ICON_PREFIX):
                        used.add(s)
        for child in o.get("children", []):
            walk(child)

    for o in scene.get("objects", []) + scene.get("templates", []):
        walk(o)
    if not used:
        return scene
    sprites = scene.setdefault("assets", {}).setdefault("sprites", {})
    for s in sorted(used):
        sprites.setdefault(s, {"texture": "ui/icons/" + s[len(ICON_PREFIX):] + ".png"})
    return scene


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
    declare_icons(scene)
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
