#!/usr/bin/env python3
"""Checks the shipped models in assets/models as files, independently of how
tools/gen_models.py builds them, and exits 1 on the first kind of fault it finds:
- each is a self-contained glTF 2.0 binary (no external URI);
- every triangle's normal agrees with its winding, and every body's solids face outwards
  (a positive enclosed volume in glTF's right-handed frame);
- every body fits the collider box its scene gives it ("The City 1", within a few cm);
- each prize wheel's sector under a collider's centre is drawn in that sector's prize colour;
- the robot's and the fold's clips are there, the fold lasts as long as the change shows it,
  and the walk swings each leg against the arm on its side.
"""
import json
import math
import os
import struct
import sys

TOOLS = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(TOOLS)
sys.path.insert(0, TOOLS)

FIT = 0.06  # metres a body may stand out of its collider box
# The change out of the robot shows the transformation model for 1 s + 1.5 s before the car
# takes its place (RoboTransformControler_RX31's starttransformation).
FOLD_SECONDS = 2.5

# Body file -> the first object of that name in "The City 1", whose collider it fills.
BODIES = {"robot": "robot", "car": "car", "bike": "bike", "helicopter": "helicopter",
          "plane": "plane", "enemy_jeep": "EnemyCar1", "enemy_sedan": "EnemyCar1",
          "enemy_pickup": "EnemyCar1", "turret": "Turret"}


def read_glb(path):
    data = open(path, "rb").read()
    magic, version, length = struct.unpack_from("<III", data, 0)
    assert magic == 0x46546C67 and version == 2 and length == len(data), "not a glTF 2.0 binary"
    jlen, jtype = struct.unpack_from("<II", data, 12)
    assert jtype == 0x4E4F534A, "the first chunk is not JSON"
    gltf = json.loads(data[20:20 + jlen])
    blen, btype = struct.unpack_from("<II", data, 20 + jlen)
    assert btype == 0x004E4942, "the second chunk is not BIN"
    return gltf, data[28 + jlen:28 + jlen + blen]


def accessor(g, bin_, i):
    a = g["accessors"][i]
    v = g["bufferViews"][a["bufferView"]]
    n = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}[a["type"]]
    fmt = {5126: "f", 5123: "H", 5125: "I"}[a["componentType"]]
    vals = struct.unpack_from("<%d%s" % (a["count"] * n, fmt), bin_,
                              v.get("byteOffset", 0) + a.get("byteOffset", 0))
    return [vals[k * n:(k + 1) * n] if n > 1 else vals[k] for k in range(a["count"])]


def sub(a, b):
    return [a[i] - b[i] for i in range(3)]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def qrot(q, v):
    x, y, z, w = q
    u = (x, y, z)
    t = [2 * c for c in cross(u, v)]
    return [v[i] + w * t[i] + cross(u, t)[i] for i in range(3)]


def triangles(g, bin_):
    """(material name, corners in the file's frame) of every triangle, at the rest pose."""
    out = []

    def visit(ni, xf):
        n = g["nodes"][ni]
        t, r, s = n.get("translation", [0, 0, 0]), n.get("rotation", [0, 0, 0, 1]), \
            n.get("scale", [1, 1, 1])

        def local(p, xf=xf):
            q = qrot(r, [p[0] * s[0], p[1] * s[1], p[2] * s[2]])
            return xf([q[i] + t[i] for i in range(3)])
        if "mesh" in n:
            for prim in g["meshes"][n["mesh"]]["primitives"]:
                pos = accessor(g, bin_, prim["attributes"]["POSITION"])
                idx = accessor(g, bin_, prim["indices"])
                mat = g["materials"][prim["material"]]["name"]
                for k in range(0, len(idx), 3):
                    out.append((mat, [local(pos[j]) for j in idx[k:k + 3]]))
        for c in n.get("children", []):
            visit(c, local)
    for root in g["scenes"][g.get("scene", 0)]["nodes"]:
        visit(root, lambda p: p)
    return out


def colliders():
    with open(os.path.join(ROOT, "assets", "scenes", "The City 1.json")) as f:
        scene = json.load(f)
    boxes = {}

    def walk(objects):
        for o in objects:
            yield o
            yield from walk(o.get("children", []))
    for body in walk(scene["objects"]):
        if body["name"] in boxes:
            continue
        for c in body.get("components", []):
            f = c.get("fields", {})
            if c["type"] == "BoxCollider":
                boxes[body["name"]] = (f.get("center", [0, 0, 0]), f["size"])
            elif c["type"] == "CapsuleCollider":
                d = 2 * f["radius"]
                boxes[body["name"]] = (f.get("center", [0, 0, 0]), [d, f["height"], d])
    return boxes


def check_file(name, g, bin_, problems):
    for b in g.get("buffers", []):
        if "uri" in b:
            problems.append(f"{name}: a buffer refers to {b['uri']}")
    for im in g.get("images", []):
        if "uri" in im:
            problems.append(f"{name}: an image refers to {im['uri']}")
    bad = 0
    # In each mesh's own coordinates: a node may rest at scale 0 (a flame, the fold's shell).
    for mesh in g.get("meshes", []):
        for prim in mesh["primitives"]:
            pos = accessor(g, bin_, prim["attributes"]["POSITION"])
            nor = accessor(g, bin_, prim["attributes"]["NORMAL"])
            idx = accessor(g, bin_, prim["indices"])
            for k in range(0, len(idx), 3):
                a, b, c = (pos[j] for j in idx[k:k + 3])
                if dot(cross(sub(b, a), sub(c, a)), nor[idx[k]]) <= 0:
                    bad += 1
    if bad:
        problems.append(f"{name}: {bad} triangles wind against their normals")


def check_body(name, g, bin_, box, problems):
    tris = triangles(g, bin_)
    volume = sum(dot(t[0], cross(t[1], t[2])) for _m, t in tris) / 6.0
    if volume <= 0:
        problems.append(f"{name}: its solids face inwards (volume {volume:.3f})")
    centre, size = box
    for axis in range(3):
        # The file is mirrored in x: its extent is symmetric to the engine's about x = 0.
        sign = -1 if axis == 0 else 1
        lo = min(sign * p[axis] for _m, t in tris for p in t)
        hi = max(sign * p[axis] for _m, t in tris for p in t)
        want_lo, want_hi = centre[axis] - size[axis] / 2, centre[axis] + size[axis] / 2
        if lo < want_lo - FIT or hi > want_hi + FIT:
            problems.append(f"{name}: spans {lo:.2f}..{hi:.2f} on {'xyz'[axis]}, its collider "
                            f"{want_lo:.2f}..{want_hi:.2f}")


def inside(p, tri):
    (ax, ay), (bx, by), (cx, cy) = tri
    d1 = (p[0] - bx) * (ay - by) - (ax - bx) * (p[1] - by)
    d2 = (p[0] - cx) * (by - cy) - (bx - cx) * (p[1] - cy)
    d3 = (p[0] - ax) * (cy - ay) - (cx - ax) * (p[1] - ay)
    neg = d1 < 0 or d2 < 0 or d3 < 0
    pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (neg and pos)


def check_wheels(models, problems):
    import gen_spinwheel as spin
    from gen_models import PRIZE_COLOURS
    for name, tags in spin.WHEEL_MODELS.items():
        if name not in models:
            problems.append(f"{name}.glb is missing")
            continue
        g, bin_ = models[name]
        # The sector faces: flat on the wheel's face, the frontmost layer but the signs.
        faces = [(m, t) for m, t in triangles(g, bin_)
                 if all(abs(p[2] + 0.02) < 1e-4 for p in t)]
        for k, tag in enumerate(tags):
            pts = spin.sector_points(k, len(tags))
            cx = sum(p[0] for p in pts) / len(pts)
            cy = sum(p[1] for p in pts) / len(pts)
            hit = [m for m, t in faces if inside((-cx, cy), [(p[0], p[1]) for p in t])]
            if hit != [PRIZE_COLOURS[tag]]:
                problems.append(f"{name}: sector {k} ({tag}) is drawn {hit or 'nowhere'}, "
                                f"not {PRIZE_COLOURS[tag]}")


def clip(g, name):
    return next((a for a in g.get("animations", []) if a["name"] == name), None)


def check_clips(models, problems):
    if "robot" not in models or "robot_fold" not in models:
        problems.append("robot.glb or robot_fold.glb is missing")
        return
    g, bin_ = models["robot"]
    names = {a["name"] for a in g.get("animations", [])}
    for want in ("idle", "walk", "fly"):
        if want not in names:
            problems.append(f"robot: no '{want}' clip")
    walk = clip(g, "walk")
    if walk:
        nodes = {g["nodes"][c["target"]["node"]]["name"]: walk["samplers"][c["sampler"]]
                 for c in walk["channels"] if c["target"]["path"] == "rotation"}

        def swing_x(node):
            # The rotation about x a quarter-cycle in, where the swing is widest.
            s = nodes[node]
            times, values = accessor(g, bin_, s["input"]), accessor(g, bin_, s["output"])
            k = min(range(len(times)), key=lambda i: abs(times[i] - times[-1] / 4))
            return values[k][0]
        for side in ("L", "R"):
            leg, arm = swing_x(f"Leg_{side}"), swing_x(f"Arm_{side}")
            if not leg * arm < 0:
                problems.append(f"robot walk: Leg_{side} ({leg:.2f}) swings with "
                                f"Arm_{side} ({arm:.2f}), not against it")
    g, bin_ = models["robot_fold"]
    fold = clip(g, "fold")
    if not fold:
        problems.append("robot_fold: no 'fold' clip")
    else:
        end = max(accessor(g, bin_, s["input"])[-1] for s in fold["samplers"])
        if abs(end - FOLD_SECONDS) > 1e-4:
            problems.append(f"robot_fold: the fold lasts {end} s, the change shows it "
                            f"{FOLD_SECONDS} s")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "assets", "models")
    problems, models = [], {}
    for f in sorted(os.listdir(folder)):
        if not f.endswith(".glb"):
            continue
        name = f[:-4]
        try:
            models[name] = read_glb(os.path.join(folder, f))
        except (AssertionError, ValueError, struct.error) as e:
            problems.append(f"{f}: {e}")
            continue
        check_file(name, *models[name], problems)
    boxes = colliders()
    for file, body in BODIES.items():
        if file in models:
            check_body(file, *models[file], boxes[body], problems)
        else:
            problems.append(f"{file}.glb is missing")
    check_wheels(models, problems)
    check_clips(models, problems)
    for p in problems:
        print(p)
    print(f"{len(models)} models checked, {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
