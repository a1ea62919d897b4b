#!/usr/bin/env python3
"""Writes the game's models, assets/models/*.glb: glTF 2.0 binary files built here from
parametric shapes (boxes, tapered boxes, cylinders, spheres, flat faces), with their PNG
textures embedded. Nothing is copied or downloaded; the same bytes come out on every run.
Run it from the repository root after a change and commit its output:
    python3 tools/gen_models.py
With $ROBOCITY_MODELS_OUT set the files go there instead (the generator check compares).

Conventions every model keeps (the loader and the scenes rely on them)
-----------------------------------------------------------------------
Units and axes. Metres. Models are authored in the engine's frame: +Y up, the front along
+Z, the right side along +X (the scene's axes are left-handed). glTF is right-handed, so the
writer stores every file mirrored in x: a point (x, y, z) is written as (-x, y, z), normals
and node translations the same, a rotation quaternion (x, y, z, w) as (x, -y, -z, w), and the
vertex order of every triangle is reversed. The files are proper glTF (front +Z, right side
-X, counter-clockwise front faces), and a loader brings them into the engine's frame with the
same mirror: negate x, map rotations (x, y, z, w) -> (x, -y, -z, w), reverse each triangle.
Afterwards the triangles wind as the primitive meshes do (outward by the right-hand rule).

Origin. A body's or prop's origin is on the ground under its centre (the bottom centre of
its collider box, as the bodies' colliders are placed in tools/gen_city1.py); a building's
origin is the bottom centre of its footprint; a prize wheel's origin is its hub, the wheel
in the XY plane facing -Z (towards a camera that looks along +Z). Sizes fill the collider
boxes of the scenes (robot 1.2 x 3.0 x 1.2, car 2.0 x 1.4 x 4.2, bike 0.8 x 1.2 x 2.2,
helicopter 3 x 2.5 x 8, plane 10 x 2 x 9, enemy car 2.2 x 1.8 x 4.4, turret 3 x 3 x 3).

Nodes. Every file has one root node, "Model". Parts are its descendants, named in
PascalCase with an underscore before a side or position: Head, Visor, Torso, Arm_L, Arm_R,
Leg_L, Leg_R, Jet_L, Jet_R, JetFlame_L, JetFlame_R (the robot); Wheel_FL, Wheel_FR,
Wheel_RL, Wheel_RR (cars: front/rear, left/right); Rotor_Main, Rotor_Tail (helicopter);
Propeller (plane); Rotor_1..Rotor_4 (drone); Barrel (turret, gun emplacement). No node takes
a name the game looks up ("robot", "car", "truck", "Bus", "bike", "helicopter", "plane",
"rocketnozzle", "Player", "Child", the scenes' object names).
Parts that turn by the body's speed carry glTF extras on their node:
    {"role": "wheel", "radius": R, "steer": true|false}  turns about its local x, rolling
        forward as the body moves forward (angle = distance / R); "steer" wheels also yaw
        about their local y with the steering;
    {"role": "rotor", "axis": "y"|"x"|"z"}  spins about that local axis (main and tail rotors,
        the propeller, drone rotors).
The bike's wheels are their own model (bike_wheel.glb) on the scene's FrontWheel and BackWheel
objects, which Transformback_Tire turns (their file gives them no role); bike.glb is the frame.

Clips (glTF animations, LINEAR unless said):
    robot.glb       "idle" 2 s loop; "walk" 1 s loop, legs swing against arms, one cycle per
                    WALK_STRIDE metres at rate 1; "fly" 1 s loop, legs together, arms back,
                    jet flames lit (they are scaled to zero in the other clips).
    robot_fold.glb  "fold" 2.5 s, played once: the robot stands still for 0.25 s, its parts
                    fold into the car from 0.25 s to 2.25 s and it rests as the car until 2.5 s,
                    when the change hides the model and shows the car.
    car-like files  "roll" 1 s loop: every wheel turns once (a loader may drive the wheels
                    by speed through their extras instead).
    helicopter.glb, plane.glb, drone.glb  "spin" 1 s loop: rotors turn (main rotor and
                    propeller once, tail rotor twice, STEP-free: 8 keys a turn).
The first clip of a file is its default.

Materials: base colour factor, optional base-colour texture (TEXCOORD_0), emissive factor;
metallic 0. Textures are PNGs of 256 x 256 pixels or less, nearest-filtered, repeating.
Bodies have 500..5000 triangles, city pieces fewer than 1000: the generator fails otherwise.
"""
import json
import math
import os
import struct
import sys

from png_writer import png_rgba

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

WALK_STRIDE = 1.6     # metres of travel per walk cycle at clip rate 1
FOLD_TIME = 2.5       # the change out of the robot shows the model this long

BODY_TRIANGLES = (500, 5000)
PIECE_TRIANGLES = 1000


def models_dir():
    return os.environ.get("ROBOCITY_MODELS_OUT") or os.path.join(ROOT, "assets", "models")


# --- Palette -------------------------------------------------------------------------------

def rgb(r, g, b, a=1.0):
    return (r, g, b, a)


PALETTE = {
    # The player's bodies: white, a strong blue, an orange accent.
    "white": rgb(0.92, 0.93, 0.95),
    "blue": rgb(0.08, 0.32, 0.9),
    "darkblue": rgb(0.05, 0.14, 0.42),
    "orange": rgb(1.0, 0.5, 0.08),
    "glass": rgb(0.12, 0.2, 0.3),
    "tyre": rgb(0.08, 0.08, 0.09),
    "hub": rgb(0.7, 0.72, 0.75),
    "metal": rgb(0.45, 0.47, 0.5),
    # Enemies: red and dark grey, weapons warning yellow.
    "red": rgb(0.8, 0.1, 0.08),
    "darkred": rgb(0.45, 0.05, 0.04),
    "darkgrey": rgb(0.18, 0.18, 0.2),
    "yellow": rgb(1.0, 0.82, 0.05),
    # The city.
    "sand": rgb(0.86, 0.76, 0.58),
    "warmgrey": rgb(0.62, 0.58, 0.54),
    "lightgrey": rgb(0.78, 0.76, 0.72),
    "roof": rgb(0.42, 0.4, 0.38),
    "asphalt": rgb(0.16, 0.16, 0.18),
    "kerb": rgb(0.7, 0.7, 0.68),
    "pavement": rgb(0.6, 0.58, 0.55),
    "leaf": rgb(0.2, 0.6, 0.22),
    "darkleaf": rgb(0.12, 0.45, 0.16),
    "trunk": rgb(0.42, 0.27, 0.14),
    "lamp": rgb(1.0, 0.95, 0.7),
    # The sea base.
    "sea": rgb(0.1, 0.38, 0.7),
    "concrete": rgb(0.66, 0.66, 0.63),
    "rust": rgb(0.7, 0.22, 0.1),
    "hull": rgb(0.25, 0.3, 0.36),
    "deck": rgb(0.55, 0.5, 0.42),
}

# A little glow keeps the accents bright in shade without washing them out in the sun.
EMISSIVE = {"orange": (0.3, 0.1, 0.0), "lamp": (0.8, 0.7, 0.45)}


# --- PNG textures ----------------------------------------------------------------------------

def png(width, height, pixel):
    """A PNG of RGBA pixels; pixel(x, y) gives (r, g, b, a) bytes."""
    assert width <= 256 and height <= 256
    rgba = bytearray()
    for y in range(height):
        for x in range(width):
            rgba.extend(pixel(x, y))
    return png_rgba(width, height, rgba)


def hashed(*ints):
    """A small integer hash for the look of textures (lit windows); never the game's random."""
    h = 2166136261
    for v in ints:
        h = ((h ^ (v & 0xFFFFFFFF)) * 16777619) & 0xFFFFFFFF
    return h


def byte_colour(c):
    return tuple(max(0, min(255, int(round(v * 255)))) for v in c)


def window_texture(wall, seed):
    """Four by four windows on a wall colour: lit panes warm, unlit ones dark blue-grey."""
    wall_b = byte_colour(wall)
    frame = byte_colour(tuple(v * 0.8 for v in wall[:3]) + (1,))
    lit, unlit = (250, 215, 120, 255), (45, 60, 80, 255)

    def pixel(x, y):
        cx, cy = x % 32, y % 32
        if 6 <= cx < 26 and 5 <= cy < 25:
            if cx in (6, 25) or cy in (5, 24) or cx == 16:
                return frame
            return lit if hashed(seed, x // 32, y // 32) % 3 == 0 else unlit
        return wall_b
    return png(128, 128, pixel)


def road_texture():
    """A street 12 m wide across u, 12 m along v: pavements, kerbs, white edge lines, white
    dashes between the lanes, a double yellow line in the middle."""
    def pixel(x, y):
        if x < 16 or x >= 112:
            return (150, 146, 138, 255) if (y // 8 + (x // 8)) % 2 else (160, 156, 148, 255)
        if x < 18 or x >= 110:
            return (190, 190, 185, 255)
        if 22 <= x < 24 or 104 <= x < 106:
            return (235, 235, 230, 255)
        if 61 <= x < 63 or 65 <= x < 67:
            return (245, 200, 30, 255)
        if (42 <= x < 44 or 84 <= x < 86) and (y % 32) < 16:
            return (235, 235, 230, 255)
        return (44, 44, 48, 255)
    return png(128, 128, pixel)


def crossing_texture():
    """A crossing 12 x 12 m: asphalt with zebra stripes along all four edges."""
    def pixel(x, y):
        asphalt = (44, 44, 48, 255)
        stripe = (235, 235, 230, 255)
        edge = x < 20 or x >= 108 or y < 20 or y >= 108
        corner = (x < 20 or x >= 108) and (y < 20 or y >= 108)
        if corner:
            return (150, 146, 138, 255)
        if edge and 4 <= min(x, 127 - x, y, 127 - y) < 18:
            along = y if (x < 20 or x >= 108) else x
            return stripe if (along // 8) % 2 == 0 else asphalt
        return asphalt
    return png(128, 128, pixel)


def stripes_texture():
    """Warning stripes, yellow and dark grey, at 45 degrees."""
    return png(64, 64, lambda x, y: (250, 205, 20, 255) if ((x + y) // 16) % 2 == 0
               else (40, 40, 44, 255))


def sea_texture():
    def pixel(x, y):
        wave = (x + 2 * ((y * 7) % 13)) % 32
        if wave < 3 and (y // 4) % 2 == 0:
            return (120, 190, 235, 255)
        return (26, 97, 178, 255) if (y // 16) % 2 else (30, 105, 186, 255)
    return png(64, 64, pixel)


# --- Geometry -----------------------------------------------------------------------------------

def v_add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def v_sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def v_scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def normalize(a):
    n = math.sqrt(dot(a, a))
    return (a[0] / n, a[1] / n, a[2] / n) if n > 0 else (0.0, 1.0, 0.0)


def rot_matrix(euler):
    """Rotation of Euler angles in degrees applied about Z, then X, then Y (the engine's)."""
    ax, ay, az = (math.radians(a) for a in euler)
    cx, sx, cy, sy, cz, sz = (math.cos(ax), math.sin(ax), math.cos(ay), math.sin(ay),
                              math.cos(az), math.sin(az))
    rz = ((cz, -sz, 0), (sz, cz, 0), (0, 0, 1))
    rx = ((1, 0, 0), (0, cx, -sx), (0, sx, cx))
    ry = ((cy, 0, sy), (0, 1, 0), (-sy, 0, cy))

    def mul(a, b):
        return tuple(tuple(sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3))
                     for i in range(3))
    return mul(ry, mul(rx, rz))


def apply(m, p):
    return tuple(m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2] for i in range(3))


def quat(euler):
    """Quaternion (x, y, z, w) of Euler degrees, Z then X then Y: q = qy * qx * qz."""
    def axis_q(axis, deg):
        h = math.radians(deg) / 2
        s = math.sin(h)
        return (axis[0] * s, axis[1] * s, axis[2] * s, math.cos(h))

    def qmul(a, b):
        ax, ay, az, aw = a
        bx, by, bz, bw = b
        return (aw * bx + ax * bw + ay * bz - az * by,
                aw * by - ax * bz + ay * bw + az * bx,
                aw * bz + ax * by - ay * bx + az * bw,
                aw * bw - ax * bx - ay * by - az * bz)
    return qmul(axis_q((0, 1, 0), euler[1]),
                qmul(axis_q((1, 0, 0), euler[0]), axis_q((0, 0, 1), euler[2])))


class Mesh:
    """Flat-shaded triangles grouped by material; each triangle has its own three vertices."""

    def __init__(self):
        self.tris = {}   # material -> list of ((p0, p1, p2), (uv0, uv1, uv2) or None)

    def triangles(self):
        return sum(len(t) for t in self.tris.values())

    def face(self, mat, pts, uvs=None, outward=None):
        """A convex planar polygon, fanned into triangles. `outward` (a point inside the solid
        or a direction) orients it: the face's normal points away from an inside point."""
        if outward is not None:
            n = cross(v_sub(pts[1], pts[0]), v_sub(pts[2], pts[0]))
            kind, ref_ = outward
            away = v_sub(pts[0], ref_) if kind == "inside" else ref_
            if dot(n, away) < 0:
                pts = list(reversed(pts))
                uvs = list(reversed(uvs)) if uvs else None
        lst = self.tris.setdefault(mat, [])
        for k in range(1, len(pts) - 1):
            lst.append(((pts[0], pts[k], pts[k + 1]),
                        (uvs[0], uvs[k], uvs[k + 1]) if uvs else None))

    def solid(self, mat, faces, uv_tile=None):
        """A convex solid given as faces; each is oriented away from the solid's centre.
        With uv_tile (u metres, v metres), faces get planar texture coordinates."""
        pts = [p for f in faces for p in f]
        centre = v_scale((sum(p[0] for p in pts), sum(p[1] for p in pts),
                          sum(p[2] for p in pts)), 1.0 / len(pts))
        for f in faces:
            uvs = planar_uvs(f, uv_tile) if uv_tile else None
            self.face(mat, f, uvs, ("inside", centre))


def planar_uvs(pts, tile):
    n = cross(v_sub(pts[1], pts[0]), v_sub(pts[2], pts[0]))
    ax = max(range(3), key=lambda i: abs(n[i]))
    tu, tv = tile
    out = []
    for p in pts:
        if ax == 1:
            out.append((p[0] / tu, p[2] / tv))
        elif ax == 0:
            out.append((p[2] / tu, -p[1] / tv))
        else:
            out.append((p[0] / tu, -p[1] / tv))
    return out


def placed(points, at=(0, 0, 0), rot=None):
    m = rot_matrix(rot) if rot else None
    return [v_add(apply(m, p) if m else p, at) for p in points]


def box_faces(size, at=(0, 0, 0), rot=None, top=None, top_shift=(0, 0)):
    """A box of `size` centred at `at`; `top` (x, z) makes it a tapered box whose top face
    is that size, shifted by top_shift (x, z)."""
    sx, sy, sz = (s / 2 for s in size)
    tx, tz = (top[0] / 2, top[1] / 2) if top else (sx, sz)
    ox, oz = top_shift
    b = [(-sx, -sy, -sz), (sx, -sy, -sz), (sx, -sy, sz), (-sx, -sy, sz)]
    t = [(-tx + ox, sy, -tz + oz), (tx + ox, sy, -tz + oz), (tx + ox, sy, tz + oz),
         (-tx + ox, sy, tz + oz)]
    b, t = placed(b, at, rot), placed(t, at, rot)
    return [b, t] + [[b[i], b[(i + 1) % 4], t[(i + 1) % 4], t[i]] for i in range(4)]


def box(mesh, mat, size, at=(0, 0, 0), rot=None, top=None, top_shift=(0, 0), uv_tile=None):
    mesh.solid(mat, box_faces(size, at, rot, top, top_shift), uv_tile)


def cylinder(mesh, mat, radius, length, at=(0, 0, 0), axis="y", segments=12, radius2=None,
             rot=None, cap_mat=None, phase=0.0):
    """A cylinder (or a cone frustum with radius2 at its far end) along axis, centred at at."""
    r2 = radius if radius2 is None else radius2
    ring0, ring1 = [], []
    for k in range(segments):
        a = 2 * math.pi * (k + phase) / segments
        c, s = math.cos(a), math.sin(a)
        for ring, r, h in ((ring0, radius, -length / 2), (ring1, r2, length / 2)):
            if axis == "y":
                ring.append((c * r, h, s * r))
            elif axis == "x":
                ring.append((h, c * r, s * r))
            else:
                ring.append((c * r, s * r, h))
    ring0, ring1 = placed(ring0, at, rot), placed(ring1, at, rot)
    centre = placed([(0, 0, 0)], at, rot)[0]
    sides = []
    for k in range(segments):
        j = (k + 1) % segments
        if r2 > 0:
            sides.append([ring0[k], ring0[j], ring1[j], ring1[k]])
        else:
            sides.append([ring0[k], ring0[j], ring1[k]])
    for f in sides:
        mesh.face(mat, f, outward=("inside", centre))
    cm = cap_mat or mat
    mesh.face(cm, ring0, outward=("inside", centre))
    if r2 > 0:
        mesh.face(cm, ring1, outward=("inside", centre))


def sphere(mesh, mat, radius, at=(0, 0, 0), segments=8, rings=5, scale=(1, 1, 1)):
    """A low-poly sphere (an ellipsoid with scale)."""
    def point(i, k):
        lat = math.pi * i / rings - math.pi / 2
        lon = 2 * math.pi * k / segments
        p = (math.cos(lat) * math.cos(lon) * radius, math.sin(lat) * radius,
             math.cos(lat) * math.sin(lon) * radius)
        return v_add((p[0] * scale[0], p[1] * scale[1], p[2] * scale[2]), at)
    for i in range(rings):
        for k in range(segments):
            a, b = point(i, k), point(i, k + 1)
            c, d = point(i + 1, k + 1), point(i + 1, k)
            quad = [a, b, c, d] if 0 < i < rings - 1 else ([a, c, d] if i == 0 else [a, b, c])
            mesh.face(mat, quad, outward=("inside", at))


def quad_up(mesh, mat, x0, z0, x1, z1, y=0.0, uv=((0, 0), (1, 0), (1, 1), (0, 1))):
    """A flat rectangle facing up; uv at the corners (x0,z0), (x1,z0), (x1,z1), (x0,z1)."""
    mesh.face(mat, [(x0, y, z0), (x1, y, z0), (x1, y, z1), (x0, y, z1)], list(uv),
              outward=("dir", (0, 1, 0)))


# --- Nodes, clips, files ----------------------------------------------------------------------

class Node:
    def __init__(self, name, mesh=None, t=(0, 0, 0), r=(0, 0, 0), s=(1, 1, 1), children=(),
                 extras=None):
        self.name, self.mesh, self.t, self.r, self.s = name, mesh, t, r, s
        self.children, self.extras = list(children), extras

    def walk(self):
        yield self
        for c in self.children:
            yield from c.walk()


class Model:
    """A file: a root node, clips, materials by palette name, textures by name."""

    def __init__(self, name, root, kind="body", clips=(), textures=None):
        self.name, self.root, self.kind = name, root, kind
        self.clips = list(clips)          # [(clip name, [(node, path, times, values)], interp)]
        self.textures = textures or {}    # material name -> (png bytes, base colour)

    def triangles(self):
        return sum(n.mesh.triangles() for n in self.root.walk() if n.mesh)

    def node(self, name):
        for n in self.root.walk():
            if n.name == name:
                return n
        raise KeyError(name)


def f32(v):
    return float(struct.unpack("<f", struct.pack("<f", round(v, 6)))[0])


def mirror_point(p):
    return (-p[0], p[1], p[2])


def mirror_quat(q):
    return (q[0], -q[1], -q[2], q[3])


class Writer:
    def __init__(self):
        self.bin = bytearray()
        self.views, self.accessors = [], []

    def view(self, data, target=None):
        while len(self.bin) % 4:
            self.bin.append(0)
        v = {"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)}
        if target:
            v["target"] = target
        self.bin.extend(data)
        self.views.append(v)
        return len(self.views) - 1

    def accessor(self, values, kind, target=None, minmax=False):
        comps = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}[kind]
        flat = [f32(x) for v in values for x in (v if comps > 1 else (v,))]
        a = {"bufferView": self.view(struct.pack("<%df" % len(flat), *flat), target),
             "componentType": 5126, "count": len(values), "type": kind}
        if minmax:
            a["min"] = [min(flat[i::comps]) for i in range(comps)]
            a["max"] = [max(flat[i::comps]) for i in range(comps)]
        self.accessors.append(a)
        return len(self.accessors) - 1

    def indices(self, count):
        fmt = "<%dH" if count < 65536 else "<%dI"
        data = struct.pack(fmt % count, *range(count))
        self.accessors.append({"bufferView": self.view(data, 34963),
                               "componentType": 5123 if count < 65536 else 5125,
                               "count": count, "type": "SCALAR"})
        return len(self.accessors) - 1


def to_glb(model):
    w = Writer()
    materials, material_index, images, textures = [], {}, [], []

    def material(name):
        if name in material_index:
            return material_index[name]
        colour = PALETTE[name.split(":")[0]]
        m = {"name": name, "pbrMetallicRoughness": {
            "baseColorFactor": [f32(c) for c in colour], "metallicFactor": 0.0,
            "roughnessFactor": 0.85}}
        if name in model.textures:
            data = model.textures[name]
            images.append({"bufferView": w.view(data), "mimeType": "image/png"})
            textures.append({"sampler": 0, "source": len(images) - 1})
            m["pbrMetallicRoughness"]["baseColorTexture"] = {"index": len(textures) - 1}
            m["pbrMetallicRoughness"]["baseColorFactor"] = [1.0, 1.0, 1.0, 1.0]
        base = name.split(":")[0]
        if base in EMISSIVE:
            m["emissiveFactor"] = [f32(c) for c in EMISSIVE[base]]
        materials.append(m)
        material_index[name] = len(materials) - 1
        return material_index[name]

    nodes, meshes = [], []
    order = list(model.root.walk())
    index = {id(n): k for k, n in enumerate(order)}
    names = [n.name for n in order]
    assert len(set(names)) == len(names), f"{model.name}: node names repeat"
    for n in order:
        d = {"name": n.name}
        if n.children:
            d["children"] = [index[id(c)] for c in n.children]
        if any(n.t):
            d["translation"] = [f32(x) for x in mirror_point(n.t)]
        if any(n.r):
            d["rotation"] = [f32(x) for x in mirror_quat(quat(n.r))]
        if tuple(n.s) != (1, 1, 1):
            d["scale"] = [f32(x) for x in n.s]
        if n.extras:
            d["extras"] = n.extras
        if n.mesh and n.mesh.triangles():
            prims = []
            for mat in sorted(n.mesh.tris):
                tris = n.mesh.tris[mat]
                pos, nor, uv = [], [], []
                for (p0, p1, p2), uvs in tris:
                    # Mirrored in x and wound the other way: see the conventions above.
                    q0, q1, q2 = mirror_point(p0), mirror_point(p2), mirror_point(p1)
                    nn = normalize(cross(v_sub(q1, q0), v_sub(q2, q0)))
                    pos += [q0, q1, q2]
                    nor += [nn, nn, nn]
                    if uvs:
                        uv += [uvs[0], uvs[2], uvs[1]]
                attrs = {"POSITION": w.accessor(pos, "VEC3", 34962, minmax=True),
                         "NORMAL": w.accessor(nor, "VEC3", 34962)}
                if mat in model.textures:
                    if len(uv) != len(pos):
                        # Textured triangles without coordinates get planar ones, 1 m a repeat.
                        uv = [c for (p0, p1, p2), uvs in tris for c in (
                            lambda u: (u[0], u[2], u[1]))(uvs or planar_uvs([p0, p1, p2], (1, 1)))]
                    attrs["TEXCOORD_0"] = w.accessor(uv, "VEC2", 34962)
                prims.append({"attributes": attrs, "indices": w.indices(len(pos)),
                              "material": material(mat)})
            meshes.append({"name": n.name, "primitives": prims})
            d["mesh"] = len(meshes) - 1
        nodes.append(d)

    animations = []
    for clip_name, channels, interp in model.clips:
        samplers, chans = [], []
        for node_name, path, times, values in channels:
            node = model.node(node_name)
            if path == "rotation":
                out = [mirror_quat(quat(v)) for v in values]
                kind = "VEC4"
            elif path == "translation":
                out = [mirror_point(v) for v in values]
                kind = "VEC3"
            else:
                out, kind = list(values), "VEC3"
            samplers.append({"input": w.accessor(times, "SCALAR", minmax=True),
                             "output": w.accessor(out, kind), "interpolation": interp})
            chans.append({"sampler": len(samplers) - 1,
                          "target": {"node": index[id(node)], "path": path}})
        animations.append({"name": clip_name, "samplers": samplers, "channels": chans})

    gltf = {"asset": {"version": "2.0", "generator": "robocity tools/gen_models.py"},
            "scene": 0, "scenes": [{"name": model.name, "nodes": [0]}], "nodes": nodes}
    if meshes:
        gltf["meshes"] = meshes
    if materials:
        gltf["materials"] = materials
    if textures:
        gltf["textures"] = textures
        gltf["images"] = images
        gltf["samplers"] = [{"magFilter": 9728, "minFilter": 9728}]
    if animations:
        gltf["animations"] = animations
    gltf["accessors"] = w.accessors
    gltf["bufferViews"] = w.views
    while len(w.bin) % 4:
        w.bin.append(0)
    gltf["buffers"] = [{"byteLength": len(w.bin)}]
    js = json.dumps(gltf, separators=(",", ":")).encode()
    js += b" " * (-len(js) % 4)
    total = 12 + 8 + len(js) + 8 + len(w.bin)
    return (struct.pack("<III", 0x46546C67, 2, total)
            + struct.pack("<II", len(js), 0x4E4F534A) + js
            + struct.pack("<II", len(w.bin), 0x004E4942) + bytes(w.bin))


# --- Clip helpers ---------------------------------------------------------------------------

def loop_keys(period, steps, fn):
    times = [period * k / steps for k in range(steps + 1)]
    return times, [fn(t / period) for t in times]


def spin_channel(node, axis, turns, period=1.0):
    """A rotation that turns `turns` times about a local axis in one period, 8 keys a turn."""
    steps = 8 * abs(turns)
    idx = "xyz".index(axis)

    def euler(f):
        e = [0.0, 0.0, 0.0]
        e[idx] = 360.0 * turns * f
        return tuple(e)
    times, values = loop_keys(period, steps, euler)
    return (node, "rotation", times, values)


def swing(node, amp, period, phase=0.0, axis="x", base=(0, 0, 0), steps=8):
    idx = "xyz".index(axis)

    def euler(f):
        e = list(base)
        e[idx] += amp * math.sin(2 * math.pi * (f + phase))
        return tuple(e)
    times, values = loop_keys(period, steps, euler)
    return (node, "rotation", times, values)


def hold(node, path, value, period):
    return (node, path, [0.0, period], [value, value])


# --- The robot ------------------------------------------------------------------------------

HIP_Y = 1.35          # the legs hang from here; the torso stands on it
ROBOT_NODES = ("Torso", "Head", "Arm_L", "Arm_R", "Leg_L", "Leg_R", "JetFlame_L", "JetFlame_R")


def robot_leg(side):
    """A leg hanging from the hip: thigh, knee pad, shin, foot; side -1 left, +1 right."""
    m = Mesh()
    box(m, "blue", (0.34, 0.62, 0.4), (0, -0.33, 0))
    box(m, "orange", (0.3, 0.16, 0.12), (0, -0.68, 0.2))
    box(m, "white", (0.36, 0.56, 0.42), (0, -0.98, 0), top=(0.32, 0.38))
    box(m, "darkblue", (0.38, 0.14, 0.58), (0, -1.28, 0.06), top=(0.34, 0.5))
    cylinder(m, "metal", 0.12, 0.42, (0, -0.68, 0), axis="x", segments=8)
    return Node(f"Leg_{'L' if side < 0 else 'R'}", m, t=(0.27 * side, HIP_Y, 0))


def robot_arm(side):
    """An arm hanging from the shoulder: pad, upper arm, forearm, fist."""
    m = Mesh()
    sx = 0.03 * side
    box(m, "blue", (0.32, 0.26, 0.44), (sx, 0.02, 0), top=(0.26, 0.36))
    box(m, "orange", (0.06, 0.14, 0.3), (sx + 0.16 * side, 0.02, 0))
    box(m, "white", (0.2, 0.5, 0.24), (sx, -0.34, 0))
    cylinder(m, "metal", 0.1, 0.24, (sx, -0.62, 0), axis="x", segments=8)
    box(m, "blue", (0.24, 0.5, 0.3), (sx, -0.88, 0), top=(0.22, 0.26))
    box(m, "darkblue", (0.22, 0.18, 0.24), (sx, -1.2, 0.02))
    return Node(f"Arm_{'L' if side < 0 else 'R'}", m, t=(0.41 * side, 0.95, 0))


def robot_head():
    m = Mesh()
    cylinder(m, "metal", 0.12, 0.16, (0, 0.06, 0), segments=8)
    box(m, "white", (0.46, 0.4, 0.46), (0, 0.33, 0), top=(0.4, 0.4))
    box(m, "blue", (0.5, 0.1, 0.5), (0, 0.56, 0), top=(0.36, 0.36))
    box(m, "darkblue", (0.08, 0.22, 0.3), (-0.25, 0.32, 0))
    box(m, "darkblue", (0.08, 0.22, 0.3), (0.25, 0.32, 0))
    cylinder(m, "metal", 0.02, 0.1, (0.18, 0.64, -0.1), segments=6)
    visor = Mesh()
    box(visor, "orange", (0.4, 0.12, 0.06), (0, 0.36, 0.24))
    return Node("Head", m, t=(0, 1.0, 0), children=[Node("Visor", visor)])


def robot_jet(side):
    m = Mesh()
    cylinder(m, "metal", 0.12, 0.5, (0, 0, 0), segments=10)
    cylinder(m, "darkgrey", 0.11, 0.14, (0, -0.3, 0), radius2=0.15, segments=10)
    cylinder(m, "blue", 0.13, 0.1, (0, 0.28, 0), radius2=0.08, segments=10)
    flame = Mesh()
    cylinder(flame, "orange", 0.13, 0.5, (0, -0.25, 0), radius2=0.0, segments=8)
    n = "L" if side < 0 else "R"
    return Node(f"Jet_{n}", m, t=(0.22 * side, 0.62, -0.38),
                children=[Node(f"JetFlame_{n}", flame, t=(0, -0.37, 0), r=(180, 0, 0),
                               s=(0, 0, 0))])


def robot_torso():
    m = Mesh()
    box(m, "darkblue", (0.7, 0.26, 0.46), (0, 0.1, 0))
    box(m, "blue", (0.74, 0.72, 0.5), (0, 0.6, 0), top=(1.02, 0.58))
    box(m, "white", (0.56, 0.3, 0.08), (0, 0.7, 0.28), top=(0.7, 0.08))
    box(m, "orange", (0.2, 0.12, 0.06), (0, 0.52, 0.3))
    box(m, "white", (0.96, 0.12, 0.56), (0, 1.0, 0), top=(0.8, 0.46))
    box(m, "darkblue", (0.6, 0.5, 0.12), (0, 0.62, -0.3))
    torso = Node("Torso", m, t=(0, HIP_Y, 0), children=[
        robot_head(), robot_arm(-1), robot_arm(1), robot_jet(-1), robot_jet(1)])
    return torso


def robot_root(extra=()):
    return Node("Model", children=[robot_torso(), robot_leg(-1), robot_leg(1)] + list(extra))


def flames(scale, period, flicker=0.0):
    times, values = loop_keys(period, 4, lambda f: tuple(
        [scale * (1 + flicker * math.sin(2 * math.pi * 2 * f))] * 3))
    return [("JetFlame_L", "scale", times, values), ("JetFlame_R", "scale", times, values)]


def robot():
    idle = [swing("Torso", 1.5, 2.0, axis="x"), swing("Head", 6.0, 2.0, axis="y"),
            swing("Arm_L", 3.0, 2.0, 0.0, axis="z"), swing("Arm_R", -3.0, 2.0, 0.0, axis="z"),
            hold("Leg_L", "rotation", (0, 0, 0), 2.0), hold("Leg_R", "rotation", (0, 0, 0), 2.0)
            ] + flames(0.0, 2.0)
    # The walk: each leg swings against the arm on its side, the body dips at each step.
    walk = [swing("Leg_L", 28.0, 1.0, 0.0), swing("Leg_R", 28.0, 1.0, 0.5),
            swing("Arm_L", 24.0, 1.0, 0.5), swing("Arm_R", 24.0, 1.0, 0.0),
            swing("Torso", 3.0, 0.5, 0.25), hold("Head", "rotation", (0, 0, 0), 1.0),
            ("Torso", "translation", *loop_keys(1.0, 8, lambda f: (
                0, HIP_Y - 0.04 + 0.04 * math.cos(4 * math.pi * f), 0)))] + flames(0.0, 1.0)
    fly = [hold("Leg_L", "rotation", (18, 0, 0), 1.0), swing("Leg_R", 3.0, 1.0, 0.25,
                                                              base=(22, 0, 0)),
           hold("Arm_L", "rotation", (20, 0, -12), 1.0), hold("Arm_R", "rotation", (20, 0, 12), 1.0),
           hold("Torso", "rotation", (12, 0, 0), 1.0), hold("Head", "rotation", (-10, 0, 0), 1.0),
           hold("Torso", "translation", (0, HIP_Y, 0), 1.0)] + flames(1.0, 1.0, 0.15)
    idle.append(hold("Torso", "translation", (0, HIP_Y, 0), 2.0))
    return Model("robot", robot_root(), clips=[("idle", idle, "LINEAR"), ("walk", walk, "LINEAR"),
                                               ("fly", fly, "LINEAR")])


# --- Cars ---------------------------------------------------------------------------------------

def wheel_mesh(radius, width, tyre="tyre", hub="hub", segments=14):
    m = Mesh()
    cylinder(m, tyre, radius, width, axis="x", segments=segments)
    cylinder(m, hub, radius * 0.55, width + 0.02, axis="x", segments=segments // 2 * 1,
             phase=0.5)
    for k in range(3):
        box(m, "metal", (width + 0.04, radius * 0.9, radius * 0.12), rot=(60 * k, 0, 0))
    return m


def wheels(track, base_front, base_rear, radius, width, steer_front=True, prefix="Wheel_"):
    out = []
    for name, x, z in (("FL", -track, base_front), ("FR", track, base_front),
                       ("RL", -track, base_rear), ("RR", track, base_rear)):
        out.append(Node(prefix + name, wheel_mesh(radius, width), t=(x, radius, z),
                        extras={"role": "wheel", "radius": radius,
                                "steer": steer_front and name[0] == "F"}))
    return out


def roll_clip(wheel_names):
    return ("roll", [spin_channel(w, "x", 1) for w in wheel_names], "LINEAR")


def player_car_body():
    m = Mesh()
    # Lower body, bonnet, boot, cabin; 2.0 x 1.4 x 4.2 with the wheels.
    box(m, "blue", (1.96, 0.5, 4.1), (0, 0.55, 0), top=(1.96, 4.0))
    box(m, "blue", (1.9, 0.16, 1.3), (0, 0.88, 1.3), top=(1.8, 1.2), top_shift=(0, 0.05))
    box(m, "blue", (1.9, 0.16, 0.9), (0, 0.88, -1.55), top=(1.84, 0.8))
    box(m, "glass", (1.8, 0.46, 2.0), (0, 1.03, -0.15), top=(1.5, 1.3), top_shift=(0, -0.15))
    box(m, "white", (1.52, 0.06, 1.34), (0, 1.29, -0.3))
    box(m, "white", (0.36, 0.02, 4.06), (0, 0.97, 0), top=(0.36, 4.06))
    for side in (-1, 1):
        box(m, "white", (0.02, 0.12, 3.4), (0.99 * side, 0.6, 0))
        box(m, "orange", (0.34, 0.12, 0.04), (0.7 * side, 0.68, 2.06))        # headlights
        box(m, "red", (0.34, 0.1, 0.04), (0.72 * side, 0.7, -2.06))           # tail lights
        box(m, "darkblue", (0.08, 0.08, 0.18), (0.95 * side, 1.05, 0.72))    # mirrors
        for z in (1.3, -1.35):
            box(m, "darkgrey", (0.08, 0.36, 1.0), (0.96 * side, 0.42, z), top=(0.08, 0.8))
    box(m, "darkgrey", (1.9, 0.18, 0.12), (0, 0.36, 2.06))
    box(m, "darkgrey", (1.9, 0.18, 0.12), (0, 0.36, -2.06))
    box(m, "darkgrey", (1.2, 0.12, 0.04), (0, 0.55, 2.07))
    return m


def player_car():
    ws = wheels(0.84, 1.3, -1.35, 0.38, 0.3)
    root = Node("Model", children=[Node("Body", player_car_body())] + ws)
    return Model("car", root, clips=[roll_clip([w.name for w in ws])])


def robot_fold():
    """The change into the car: the robot tips forward onto its hands, its legs fold back,
    its head sinks in, the wheels come out of its hands and feet and the car's shell closes
    round it. The car body and wheels end where car.glb has them."""
    ws = wheels(0.84, 1.3, -1.35, 0.38, 0.3)
    shell = Node("Shell", player_car_body(), s=(0, 0, 0))
    root = robot_root([shell] + ws)
    t0, t1, t2, t3 = 0.25, 1.25, 2.25, FOLD_TIME

    def keys(node, path, a, mid, b, start=0.0):
        return (node, path, [start, t0, t1, t2, t3], [a, a, mid, b, b])

    channels = [
        keys("Torso", "translation", (0, HIP_Y, 0), (0, 1.0, 0.1), (0, 0.5, -0.5)),
        keys("Torso", "rotation", (0, 0, 0), (40, 0, 0), (90, 0, 0)),
        keys("Head", "scale", (1, 1, 1), (0.6, 0.6, 0.6), (0, 0, 0)),
        keys("Arm_L", "rotation", (0, 0, 0), (-60, 0, -10), (-170, 0, 0)),
        keys("Arm_R", "rotation", (0, 0, 0), (-60, 0, 10), (-170, 0, 0)),
        keys("Leg_L", "translation", (-0.27, HIP_Y, 0), (-0.4, 1.0, -0.2), (-0.5, 0.6, -0.7)),
        keys("Leg_R", "translation", (0.27, HIP_Y, 0), (0.4, 1.0, -0.2), (0.5, 0.6, -0.7)),
        keys("Leg_L", "rotation", (0, 0, 0), (45, 0, 0), (90, 0, 0)),
        keys("Leg_R", "rotation", (0, 0, 0), (45, 0, 0), (90, 0, 0)),
        keys("Shell", "scale", (0, 0, 0), (0.05, 0.05, 0.05), (1, 1, 1)),
        hold("JetFlame_L", "scale", (0, 0, 0), t3), hold("JetFlame_R", "scale", (0, 0, 0), t3),
    ]
    # The wheels come out where the hands and feet are half-way through the fold.
    starts = {"FL": (-0.5, 1.0, 0.9), "FR": (0.5, 1.0, 0.9), "RL": (-0.4, 0.6, -1.0),
              "RR": (0.4, 0.6, -1.0)}
    for w in ws:
        channels.append(keys(w.name, "scale", (0, 0, 0), (0.3, 0.3, 0.3), (1, 1, 1)))
        channels.append(keys(w.name, "translation", starts[w.name[-2:]], starts[w.name[-2:]],
                             w.t))
        w.s = (0, 0, 0)
    return Model("robot_fold", root, clips=[("fold", channels, "LINEAR")])


# --- Bike, helicopter, plane --------------------------------------------------------------------

def bike_wheel():
    m = Mesh()
    cylinder(m, "tyre", 0.35, 0.14, axis="x", segments=16)
    cylinder(m, "blue", 0.25, 0.15, axis="x", segments=16, phase=0.5)
    cylinder(m, "hub", 0.07, 0.2, axis="x", segments=8)
    for k in range(4):
        box(m, "white", (0.05, 0.46, 0.04), rot=(45 * k, 0, 0))
    return Model("bike_wheel", Node("Model", children=[
        Node("Wheel", m)]),
        kind="part")


def bike():
    """The frame; its wheels are bike_wheel.glb at (0, 0.35, +-0.8)."""
    m = Mesh()
    box(m, "blue", (0.42, 0.3, 0.62), (0, 0.86, 0.22), top=(0.36, 0.5))            # tank
    box(m, "white", (0.44, 0.12, 0.22), (0, 1.02, 0.32), top=(0.3, 0.18))
    box(m, "darkblue", (0.34, 0.12, 0.62), (0, 0.86, -0.36), top=(0.3, 0.56))      # seat
    box(m, "white", (0.36, 0.22, 0.5), (0, 0.78, -0.78), top=(0.24, 0.42),
        top_shift=(0, -0.06))                                                     # tail
    box(m, "orange", (0.2, 0.06, 0.04), (0, 0.8, -1.05))
    box(m, "metal", (0.36, 0.34, 0.46), (0, 0.52, 0.0), top=(0.3, 0.4))            # engine
    cylinder(m, "metal", 0.09, 0.44, (0, 0.5, 0.0), axis="x", segments=8)
    cylinder(m, "darkgrey", 0.06, 0.9, (0.2, 0.42, -0.45), axis="z", segments=8)   # exhaust
    cylinder(m, "metal", 0.07, 0.1, (0.2, 0.42, -0.93), axis="z", segments=8)
    for side in (-1, 1):                                                           # fork
        box(m, "hub", (0.05, 0.62, 0.05), (0.09 * side, 0.66, 0.7), rot=(-20, 0, 0))
        box(m, "darkgrey", (0.05, 0.08, 0.6), (0.1 * side, 0.38, -0.5), rot=(10, 0, 0))
    box(m, "darkgrey", (0.62, 0.04, 0.05), (0, 1.02, 0.62))                        # bars
    for side in (-1, 1):
        cylinder(m, "darkgrey", 0.03, 0.12, (0.3 * side, 1.02, 0.62), axis="x", segments=6)
    box(m, "blue", (0.3, 0.32, 0.2), (0, 0.94, 0.78), top=(0.26, 0.1), top_shift=(0, -0.04))
    box(m, "orange", (0.14, 0.1, 0.04), (0, 0.92, 0.88))                           # lamp
    box(m, "white", (0.22, 0.04, 0.4), (0, 0.72, 0.8))                              # mudguard
    return Model("bike", Node("Model", children=[Node("Frame", m)]), kind="body")


def helicopter():
    m = Mesh()
    sphere(m, "white", 1.0, (0, 1.15, 1.3), segments=12, rings=7, scale=(1.25, 1.05, 2.2))
    sphere(m, "glass", 0.9, (0, 1.4, 2.35), segments=12, rings=7, scale=(1.05, 0.8, 1.3))
    box(m, "blue", (2.3, 0.36, 2.8), (0, 0.85, 1.0), top=(2.2, 2.6))
    box(m, "orange", (0.06, 0.16, 1.4), (1.18, 1.12, 1.0))
    box(m, "orange", (0.06, 0.16, 1.4), (-1.18, 1.12, 1.0))
    cylinder(m, "white", 0.2, 3.4, (0, 1.45, -1.9), axis="z", radius2=0.42, segments=10)
    box(m, "blue", (0.12, 1.1, 0.8), (0, 1.9, -3.55), top=(0.08, 0.5), top_shift=(0, -0.2))
    box(m, "white", (1.5, 0.08, 0.5), (0, 1.45, -3.2), top=(1.2, 0.4))
    box(m, "darkgrey", (0.6, 0.3, 1.0), (0, 2.1, 0.5), top=(0.4, 0.7))               # engine
    for side in (-1, 1):                                                              # skids
        cylinder(m, "darkgrey", 0.06, 3.6, (1.2 * side, 0.06, 1.0), axis="z", segments=6)
        for z in (0.2, 1.9):
            box(m, "darkgrey", (0.06, 0.6, 0.06), (1.0 * side, 0.36, z), rot=(0, 0, -25 * side))
    main = Mesh()
    cylinder(main, "darkgrey", 0.16, 0.3, segments=8)
    box(main, "darkgrey", (0.24, 0.06, 6.8), (0, 0.1, 0), top=(0.24, 6.8))
    box(main, "orange", (0.26, 0.07, 0.3), (0, 0.1, 3.25))
    box(main, "orange", (0.26, 0.07, 0.3), (0, 0.1, -3.25))
    tail = Mesh()
    cylinder(tail, "darkgrey", 0.08, 0.12, axis="x", segments=6)
    box(tail, "white", (0.04, 1.1, 0.14))
    root = Node("Model", children=[
        Node("Fuselage", m),
        Node("Rotor_Main", main, t=(0, 2.3, 0.6), extras={"role": "rotor", "axis": "y"}),
        Node("Rotor_Tail", tail, t=(0.2, 1.75, -3.72), extras={"role": "rotor", "axis": "x"}),
    ])
    return Model("helicopter", root, clips=[("spin", [spin_channel("Rotor_Main", "y", 1),
                                                      spin_channel("Rotor_Tail", "x", 2)],
                                             "LINEAR")])


def plane():
    m = Mesh()
    cylinder(m, "white", 0.62, 5.2, (0, 1.0, 1.0), axis="z", segments=16, radius2=0.55)
    cylinder(m, "white", 0.18, 2.6, (0, 1.05, -2.9), axis="z", segments=16, radius2=0.62,
             cap_mat="blue")
    cylinder(m, "blue", 0.55, 0.5, (0, 1.0, 3.85), axis="z", segments=16, radius2=0.25)
    box(m, "glass", (0.8, 0.4, 1.3), (0, 1.62, 1.2), top=(0.56, 0.7), top_shift=(0, -0.1))
    box(m, "blue", (10.0, 0.14, 1.7), (0, 0.92, 0.9), top=(9.6, 1.3), top_shift=(0, -0.1))
    for side in (-1, 1):
        box(m, "orange", (0.4, 0.16, 1.2), (4.8 * side, 0.92, 0.8))
        box(m, "white", (2.6, 0.05, 0.2), (2.6 * side, 1.0, 0.2))
        box(m, "darkgrey", (0.08, 0.55, 0.08), (1.1 * side, 0.45, 1.3))
        cylinder(m, "tyre", 0.17, 0.12, (1.1 * side, 0.17, 1.3), axis="x", segments=12)
        cylinder(m, "white", 0.16, 0.9, (2.2 * side, 0.72, 1.3), axis="z", segments=10,
                 radius2=0.1, cap_mat="darkgrey")
    box(m, "blue", (3.4, 0.1, 0.9), (0, 1.15, -3.85), top=(3.0, 0.6), top_shift=(0, -0.1))
    box(m, "blue", (0.1, 0.86, 1.0), (0, 1.55, -3.85), top=(0.08, 0.5), top_shift=(0, -0.2))
    box(m, "orange", (0.12, 0.2, 0.5), (0, 1.9, -4.05))
    cylinder(m, "tyre", 0.1, 0.08, (0, 0.6, -4.2), axis="x", segments=8)
    prop = Mesh()
    cylinder(prop, "orange", 0.16, 0.3, axis="z", radius2=0.02, segments=10)
    for k in range(3):
        # Each blade turned about the hub, its centre half a blade out.
        box(prop, "darkgrey", (0.14, 0.85, 0.04), apply(rot_matrix((0, 0, 120 * k)), (0, 0.45, 0)),
            rot=(0, 0, 120 * k))
    root = Node("Model", children=[
        Node("Airframe", m),
        Node("Propeller", prop, t=(0, 1.0, 4.25), extras={"role": "rotor", "axis": "z"}),
    ])
    return Model("plane", root, clips=[("spin", [spin_channel("Propeller", "z", 1)], "LINEAR")])


# --- Enemies and weapons ------------------------------------------------------------------------

def enemy_car(kind):
    """Three enemy cars in the 2.2 x 1.8 x 4.4 box: a jeep with a roll bar and a gun, a
    sedan with a roof launcher, a pickup with a rocket rack in its bed."""
    m = Mesh()
    box(m, "red", (2.16, 0.6, 4.36), (0, 0.72, 0), top=(2.1, 4.2))
    box(m, "darkgrey", (2.18, 0.2, 4.38), (0, 0.42, 0))
    for side in (-1, 1):
        box(m, "lamp", (0.34, 0.14, 0.04), (0.7 * side, 0.8, 2.19))
        box(m, "darkred", (0.3, 0.12, 0.04), (0.75 * side, 0.84, -2.19))
        for z in (1.4, -1.4):
            box(m, "darkgrey", (0.1, 0.42, 1.1), (1.05 * side, 0.6, z), top=(0.1, 0.86))
    box(m, "darkgrey", (1.4, 0.2, 0.08), (0, 0.62, 2.2))
    weapon = Mesh()
    if kind == "jeep":
        box(m, "darkgrey", (2.0, 0.5, 0.12), (0, 1.27, 0.7), top=(1.9, 0.1))      # windscreen
        for side in (-1, 1):
            box(m, "darkgrey", (0.1, 0.7, 0.1), (0.9 * side, 1.37, -0.6))
        box(m, "darkgrey", (1.9, 0.1, 0.1), (0, 1.72, -0.6))
        box(m, "darkred", (1.9, 0.2, 0.9), (0, 1.12, -0.1))                      # seats
        cylinder(weapon, "darkgrey", 0.12, 0.5, (0, 0.25, 0), segments=8)
        box(weapon, "yellow:stripes", (0.3, 0.26, 0.5), (0, 0.63, 0), uv_tile=(0.4, 0.4))
        cylinder(weapon, "yellow", 0.06, 1.0, (0, 0.66, 0.7), axis="z", segments=8)
        mount = (0, 1.02, -1.45)
    elif kind == "sedan":
        box(m, "darkgrey", (1.9, 0.5, 2.3), (0, 1.27, -0.2), top=(1.6, 1.6), top_shift=(0, -0.1))
        box(m, "red", (1.62, 0.04, 1.62), (0, 1.53, -0.3))
        for side in (-1, 1):
            box(m, "glass", (0.02, 0.36, 1.7), (0.9 * side, 1.33, -0.2), top=(0.02, 1.3))
        box(weapon, "yellow:stripes", (0.7, 0.1, 0.7), (0, 0.05, 0), uv_tile=(0.4, 0.4))
        for k in (-1, 1):
            cylinder(weapon, "yellow", 0.07, 0.9, (0.16 * k, 0.15, 0.1), axis="z", segments=8)
        mount = (0, 1.55, -0.3)
    else:
        box(m, "darkgrey", (2.0, 0.7, 1.5), (0, 1.37, 0.6), top=(1.8, 1.1), top_shift=(0, -0.1))
        box(m, "glass", (1.7, 0.3, 0.02), (0, 1.4, 1.33))
        box(m, "darkgrey", (2.0, 0.3, 2.0), (0, 1.17, -1.15))                   # bed walls
        box(weapon, "darkgrey", (1.2, 0.16, 1.0), (0, 0.08, 0))
        box(weapon, "yellow:stripes", (1.0, 0.4, 0.8), (0, 0.36, 0), rot=(-15, 0, 0),
            uv_tile=(0.4, 0.4))
        for i in range(3):
            for j in range(2):
                cylinder(weapon, "darkgrey", 0.09, 0.1, (-0.3 + 0.3 * i, 0.47 + 0.2 * j, 0.42),
                         axis="z", segments=8, rot=(-15, 0, 0))
        mount = (0, 1.02, -1.15)
    ws = wheels(0.92, 1.4, -1.4, 0.42, 0.34, steer_front=True)
    root = Node("Model", children=[Node("Body", m), Node("Weapon", weapon, t=mount)] + ws)
    return Model(f"enemy_{kind}", root, textures={"yellow:stripes": stripes_texture()},
                 clips=[roll_clip([w.name for w in ws])])


def turret():
    """A gun tower in its 3 x 3 x 3 box: a concrete-and-steel base, a red head, a striped
    twin barrel."""
    m = Mesh()
    box(m, "darkgrey", (3.0, 0.5, 3.0), (0, 0.25, 0), top=(2.8, 2.8))
    cylinder(m, "darkgrey", 1.1, 1.1, (0, 1.05, 0), segments=20, radius2=0.9)
    cylinder(m, "yellow:stripes", 1.0, 0.2, (0, 1.7, 0), segments=20)
    for k in range(8):
        a = math.radians(45 * k)
        box(m, "metal", (0.3, 0.3, 0.3), (1.25 * math.cos(a), 0.65, 1.25 * math.sin(a)))
    head = Mesh()
    cylinder(head, "red", 0.95, 0.7, (0, 0.35, 0), segments=20, radius2=0.75)
    box(head, "darkred", (1.2, 0.3, 1.4), (0, 0.85, -0.1), top=(0.9, 1.0))
    box(head, "lamp", (0.5, 0.1, 0.05), (0, 0.6, 0.82))
    barrel = Mesh()
    for side in (-1, 1):
        cylinder(barrel, "yellow:stripes", 0.13, 1.1, (0.3 * side, 0, 0.55), axis="z",
                 segments=10, cap_mat="darkgrey")
        cylinder(barrel, "darkgrey", 0.17, 0.2, (0.3 * side, 0, 1.05), axis="z", segments=10)
    root = Node("Model", children=[Node("Base", m), Node("Head", head, t=(0, 1.8, 0), children=[
        Node("Barrel", barrel, t=(0, 0.45, 0.2))])])
    # Planar texture coordinates for the striped parts.
    for n in root.walk():
        if n.mesh:
            tex_all(n.mesh, "yellow:stripes", (0.5, 0.5))
    return Model("turret", root, textures={"yellow:stripes": stripes_texture()})


def tex_all(mesh, mat, tile):
    """Gives the triangles of a textured material planar coordinates where they have none."""
    for k, (tri, uvs) in enumerate(mesh.tris.get(mat, [])):
        if uvs is None:
            mesh.tris[mat][k] = (tri, tuple(planar_uvs(list(tri), tile)))


def rocket():
    """The player's rocket, along +z: white body, blue nose, orange fins and exhaust."""
    m = Mesh()
    cylinder(m, "white", 0.09, 0.7, (0, 0, 0), axis="z", segments=10)
    cylinder(m, "blue", 0.09, 0.25, (0, 0, 0.47), axis="z", radius2=0.0, segments=10)
    cylinder(m, "orange", 0.07, 0.12, (0, 0, -0.41), axis="z", radius2=0.05, segments=10)
    for k in range(4):
        box(m, "orange", (0.02, 0.16, 0.2), apply(rot_matrix((0, 0, 90 * k)), (0, 0.14, -0.28)),
            rot=(0, 0, 90 * k), top=(0.02, 0.1), top_shift=(0, -0.05))
    return Model("rocket", Node("Model", children=[Node("Rocket", m)]), kind="piece")


def shell(name, colour, length, radius):
    m = Mesh()
    cylinder(m, colour, radius, length * 0.6, (0, 0, -length * 0.2), axis="z", segments=8)
    cylinder(m, colour, radius, length * 0.4, (0, 0, length * 0.3), axis="z", radius2=0.0,
             segments=8)
    return Model(name, Node("Model", children=[Node("Shell", m)]), kind="piece")


def enemy_shell():
    m = Mesh()
    sphere(m, "orange", 0.15, segments=8, rings=5)
    return Model("enemy_shell", Node("Model", children=[Node("Shell", m)]), kind="piece")


# --- The city -------------------------------------------------------------------------------------

BLOCK_FOOTPRINT = 28.0   # gen_city1: BLOCK - 2 * STREET_HALF
STREET_WIDTH = 12.0
BLOCK_LENGTH = 28.0      # a street between two crossings
WINDOW_TILE = (14.0, 14.0)   # a window texture (4 x 4 windows) covers 14 x 14 m of wall


def walls(mesh, mat, size, at, top=None, roof="roof"):
    """A building volume: textured walls and an untextured roof and floor."""
    faces = box_faces(size, at, top=top)
    pts = [p for f in faces for p in f]
    centre = v_scale((sum(p[0] for p in pts), sum(p[1] for p in pts), sum(p[2] for p in pts)),
                     1.0 / len(pts))
    for k, f in enumerate(faces):
        if k < 2:
            mesh.face(roof, f, outward=("inside", centre))
        else:
            mesh.face(mat, f, planar_uvs(f, WINDOW_TILE), ("inside", centre))


def roof_box(mesh, size, at, mat="roof"):
    box(mesh, mat, size, at)


def building(kind, height):
    """Building `kind` (1..5) of a given height on the block's 28 x 28 m footprint."""
    f = BLOCK_FOOTPRINT
    m = Mesh()
    wall = {1: "sand:win", 2: "warmgrey:win", 3: "lightgrey:win", 4: "sand:win2",
            5: "warmgrey:win2"}[kind]
    if kind == 1:     # low shops: a wide box, an awning, units on the roof
        walls(m, wall, (f, height, f), (0, height / 2, 0))
        box(m, "warmgrey", (f + 0.6, 0.6, f + 0.6), (0, height + 0.3, 0))
        box(m, "lightgrey", (f + 1.0, 0.3, f + 1.0), (0, 3.6, 0))
        for k in range(3):
            box(m, "metal", (3, 1.6, 2.5), (-8 + 8 * k, height + 1.4, 4 - 4 * k))
        box(m, "darkgrey", (4, 3, 4), (8, height + 2.1, -8))
    elif kind == 2:   # apartments: a block with a parapet and a stepped top floor
        walls(m, wall, (f, height - 4, f), (0, (height - 4) / 2, 0))
        walls(m, wall, (f - 8, 4, f - 8), (0, height - 2, 0))
        for side in (-1, 1):
            box(m, "lightgrey", (f + 0.4, 0.8, 0.4), (0, height - 3.6, side * (f / 2)))
            box(m, "lightgrey", (0.4, 0.8, f + 0.4), (side * (f / 2), height - 3.6, 0))
        for z in (-7, 0, 7):
            box(m, "lightgrey", (f + 1.2, 0.25, 2.5), (0, 6.5, z))
    elif kind == 3:   # office: a podium and a narrower tower with a crown
        walls(m, wall, (f, 8, f), (0, 4, 0))
        walls(m, wall, (20, height - 10, 20), (0, 8 + (height - 10) / 2, 2))
        box(m, "roof", (20, 2, 20), (0, height - 1, 2), top=(16, 16))
        box(m, "warmgrey", (f + 0.6, 0.5, f + 0.6), (0, 8.25, 0))
    elif kind == 4:   # stepped tower: three tiers
        h1, h2 = height * 0.45, height * 0.3
        walls(m, wall, (f, h1, f), (0, h1 / 2, 0))
        walls(m, wall, (21, h2, 21), (0, h1 + h2 / 2, 0))
        walls(m, wall, (14, height - h1 - h2 - 1.5, 14), (0, (h1 + h2 + height - 1.5) / 2, 0))
        box(m, "roof", (14.6, 1.5, 14.6), (0, height - 0.75, 0), top=(10, 10))
    else:             # twin towers on a podium, an antenna on the taller
        walls(m, wall, (f, 6, f), (0, 3, 0))
        walls(m, wall, (11, height - 6, 11), (-7.5, 6 + (height - 6) / 2, -7.5))
        walls(m, wall, (11, height - 14, 11), (7.5, 6 + (height - 14) / 2, 7.5))
        cylinder(m, "metal", 0.3, 6, (-7.5, height + 2.5, -7.5), segments=6, radius2=0.05)
        box(m, "roof", (6, 1, 6), (-7.5, height + 0.2, -7.5))
    # The entrance on the front (+z) side at street level.
    box(m, "glass", (6, 3.2, 0.3), (0, 1.6, f / 2))
    box(m, "darkgrey", (7, 0.4, 0.8), (0, 3.4, f / 2 + 0.2))
    textures = {
        "sand:win": window_texture(PALETTE["sand"], 1),
        "warmgrey:win": window_texture(PALETTE["warmgrey"], 2),
        "lightgrey:win": window_texture(PALETTE["lightgrey"], 3),
        "sand:win2": window_texture(PALETTE["sand"], 4),
        "warmgrey:win2": window_texture(PALETTE["warmgrey"], 5),
    }
    return Model(f"building{kind}", Node("Model", children=[Node("Building", m)]), kind="piece",
                 textures={wall: textures[wall]})


def road():
    """A street between two crossings, along z: 12 m wide, 28 m long, origin at its centre
    on the ground; pavements raised on both sides."""
    m = Mesh()
    hw, hl = STREET_WIDTH / 2, BLOCK_LENGTH / 2
    v = BLOCK_LENGTH / STREET_WIDTH
    quad_up(m, "asphalt:road", -hw, -hl, hw, hl, 0.02, uv=((0, v), (1, v), (1, 0), (0, 0)))
    for side in (-1, 1):
        box(m, "pavement", (1.5, 0.15, BLOCK_LENGTH), (side * (hw - 0.75), 0.075, 0))
        box(m, "kerb", (0.15, 0.17, BLOCK_LENGTH), (side * (hw - 1.5), 0.085, 0))
    return Model("road", Node("Model", children=[Node("Road", m)]), kind="piece",
                 textures={"asphalt:road": road_texture()})


def crossing():
    m = Mesh()
    hw = STREET_WIDTH / 2
    quad_up(m, "asphalt:crossing", -hw, -hw, hw, hw, 0.02)
    for sx in (-1, 1):
        for sz in (-1, 1):
            box(m, "pavement", (1.5, 0.15, 1.5), (sx * (hw - 0.75), 0.075, sz * (hw - 0.75)))
    return Model("crossing", Node("Model", children=[Node("Crossing", m)]), kind="piece",
                 textures={"asphalt:crossing": crossing_texture()})


def lamp_post():
    m = Mesh()
    box(m, "darkgrey", (0.4, 0.3, 0.4), (0, 0.15, 0))
    cylinder(m, "darkgrey", 0.1, 5.6, (0, 2.9, 0), segments=8, radius2=0.07)
    box(m, "darkgrey", (0.12, 0.12, 1.4), (0, 5.6, 0.6))
    box(m, "darkgrey", (0.4, 0.18, 0.6), (0, 5.55, 1.25))
    box(m, "lamp", (0.3, 0.06, 0.5), (0, 5.43, 1.25))
    return Model("lamp_post", Node("Model", children=[Node("Lamp", m)]), kind="piece")


def tree():
    m = Mesh()
    cylinder(m, "trunk", 0.22, 2.4, (0, 1.2, 0), segments=7, radius2=0.16)
    sphere(m, "leaf", 1.5, (0, 3.4, 0), segments=8, rings=5, scale=(1, 0.9, 1))
    sphere(m, "darkleaf", 1.0, (0.7, 4.3, -0.3), segments=7, rings=4)
    sphere(m, "leaf", 0.9, (-0.6, 4.1, 0.5), segments=7, rings=4)
    return Model("tree", Node("Model", children=[Node("Tree", m)]), kind="piece")


# --- The City 3: the sea base ------------------------------------------------------------------

def dock():
    """A pier 24 x 8 m along x, its deck's top at the origin's height + 0 (the scene's pier
    box is 1 m thick): concrete with bollards and a rust-red edge."""
    m = Mesh()
    box(m, "concrete", (24, 1, 8), (0, -0.5, 0))
    for k in range(4):
        box(m, "concrete", (1.2, 3, 1.2), (-9 + 6 * k, -2.5, 3.2))
        box(m, "concrete", (1.2, 3, 1.2), (-9 + 6 * k, -2.5, -3.2))
    for k in range(5):
        cylinder(m, "darkgrey", 0.2, 0.5, (-10 + 5 * k, 0.25, 3.5), segments=8)
        cylinder(m, "darkgrey", 0.2, 0.5, (-10 + 5 * k, 0.25, -3.5), segments=8)
    box(m, "rust", (0.3, 0.2, 8), (11.85, 0.1, 0))
    box(m, "yellow", (24, 0.05, 0.3), (0, 0.02, 0))
    return Model("dock", Node("Model", children=[Node("Dock", m)]), kind="piece")


def ship():
    """A small freighter, 30 m long along z, its waterline at the origin."""
    m = Mesh()
    box(m, "hull", (8, 4, 30), (0, 0.5, 0), top=(9, 30))
    box(m, "hull", (8.95, 1.2, 5), (0, 1.9, 16), top=(1.0, 1.0), top_shift=(0, 1.5))
    box(m, "rust", (8.2, 0.6, 30.2), (0, -1.2, 0))
    box(m, "deck", (8.8, 0.2, 29.6), (0, 2.6, 0))
    box(m, "white", (7, 6, 5), (0, 5.6, -11))
    box(m, "glass", (7.1, 1, 4), (0, 7.6, -10.5))
    cylinder(m, "rust", 0.8, 4, (0, 10, -12), segments=8)
    for k, colour in enumerate(("rust", "blue", "sand", "darkgrey", "rust", "lightgrey")):
        box(m, colour, (2.6, 2.6, 6), (-1.5 + 3 * (k % 2), 4.0, -3 + 7 * (k // 2)))
    return Model("ship", Node("Model", children=[Node("Ship", m)]), kind="piece")


def crane():
    """A harbour crane on its 4 x 24 x 4 m tower (origin at the tower's foot); the jib
    reaches out along +x over the water, the counterweight along -x."""
    m = Mesh()
    for sx in (-1, 1):
        for sz in (-1, 1):
            box(m, "rust", (0.5, 22, 0.5), (1.6 * sx, 11, 1.6 * sz))
    for k in range(6):
        y = 2 + 3.6 * k
        box(m, "rust", (3.7, 0.3, 0.3), (0, y, 1.6))
        box(m, "rust", (3.7, 0.3, 0.3), (0, y, -1.6))
        box(m, "rust", (0.3, 0.3, 3.7), (1.6, y, 0))
        box(m, "rust", (0.3, 0.3, 3.7), (-1.6, y, 0))
        box(m, "rust", (0.2, 4.6, 0.2), (0, y + 1.8, 1.6), rot=(0, 0, 42))
        box(m, "rust", (0.2, 4.6, 0.2), (1.6, y + 1.8, 0), rot=(42, 0, 0))
    box(m, "concrete", (4.4, 1, 4.4), (0, 0.5, 0))
    box(m, "white", (3.2, 2.4, 3.2), (0, 23, 0))
    box(m, "glass", (3.3, 1, 2), (0, 23.4, 0.4))
    box(m, "rust", (18, 1, 1.4), (7, 24.5, 0), top=(18, 0.8))
    box(m, "rust", (6, 1, 1.4), (-4, 24.5, 0))
    box(m, "darkgrey", (2.4, 2, 2), (-6, 23.5, 0))
    box(m, "darkgrey", (0.08, 10, 0.08), (14, 19, 0))
    box(m, "yellow", (1.2, 0.6, 1.2), (14, 14, 0))
    return Model("crane", Node("Model", children=[Node("Crane", m)]), kind="piece")


def water():
    """A patch of sea 40 x 40 m facing up at the origin; the texture repeats four times."""
    m = Mesh()
    quad_up(m, "sea:waves", -20, -20, 20, 20, 0.0, uv=((0, 4), (4, 4), (4, 0), (0, 0)))
    return Model("water", Node("Model", children=[Node("Water", m)]), kind="piece",
                 textures={"sea:waves": sea_texture()})


def hangar():
    """A hangar 20 x 10 x 20 m with an arched roof (scaled in y for taller ones)."""
    m = Mesh()
    box(m, "concrete", (20, 6, 20), (0, 3, 0))
    n = 8
    for k in range(n):
        a0, a1 = math.pi * k / n, math.pi * (k + 1) / n
        x0, y0 = -10 * math.cos(a0), 6 + 4 * math.sin(a0)
        x1, y1 = -10 * math.cos(a1), 6 + 4 * math.sin(a1)
        quad = [(x0, y0, -10), (x1, y1, -10), (x1, y1, 10), (x0, y0, 10)]
        m.face("hull", quad, outward=("inside", (0, 5, 0)))
        for z in (-10, 10):
            m.face("concrete", [(0, 6, z), (x0, y0, z), (x1, y1, z)], outward=("dir", (0, 0, z)))
    box(m, "darkgrey", (12, 5.5, 0.3), (0, 2.75, 10.05))
    box(m, "yellow", (12.4, 0.3, 0.35), (0, 5.6, 10.05))
    return Model("hangar", Node("Model", children=[Node("Hangar", m)]), kind="piece")


def gun_base():
    """A gun emplacement's 3 x 3 x 3 m bunker; the gun itself is gun_barrel.glb."""
    m = Mesh()
    box(m, "darkgrey", (3, 2.4, 3), (0, 1.2, 0), top=(2.6, 2.6))
    box(m, "red", (2.7, 0.5, 2.7), (0, 2.65, 0), top=(2.2, 2.2))
    box(m, "yellow:stripes", (3.02, 0.4, 3.02), (0, 0.4, 0), uv_tile=(1, 1))
    cylinder(m, "darkgrey", 0.6, 0.4, (0, 3.1, 0), segments=10)
    return Model("gun_base", Node("Model", children=[Node("Bunker", m)]), kind="piece",
                 textures={"yellow:stripes": stripes_texture()})


def gun_barrel():
    """The emplacement's gun: a 0.6 x 0.6 x 3 m box centred 1 m forward of its pivot."""
    m = Mesh()
    box(m, "red", (0.6, 0.5, 1.0), (0, 0, 0))
    cylinder(m, "yellow:stripes", 0.15, 2.2, (0, 0.05, 1.4), axis="z", segments=10,
             cap_mat="darkgrey")
    cylinder(m, "darkgrey", 0.2, 0.3, (0, 0.05, 2.35), axis="z", segments=10)
    return Model("gun_barrel", Node("Model", children=[Node("Barrel", m)]), kind="piece",
                 textures={"yellow:stripes": stripes_texture()})


def drone():
    """A quad-rotor drone in its 0.3 x 0.2 x 0.3 m box, origin at its centre."""
    m = Mesh()
    box(m, "darkgrey", (0.12, 0.06, 0.14), (0, 0, 0), top=(0.1, 0.1))
    box(m, "red", (0.08, 0.02, 0.06), (0, 0.04, 0.02))
    box(m, "lamp", (0.04, 0.02, 0.02), (0, 0, 0.075))
    rotors = []
    for k, (sx, sz) in enumerate(((-1, 1), (1, 1), (-1, -1), (1, -1))):
        box(m, "darkgrey", (0.02, 0.02, 0.14), (0.05 * sx, 0, 0.05 * sz), rot=(0, 45 * sx * sz, 0))
        cylinder(m, "darkgrey", 0.012, 0.04, (0.1 * sx, 0.01, 0.1 * sz), segments=6)
        r = Mesh()
        box(r, "yellow", (0.1, 0.005, 0.016))
        rotors.append(Node(f"Rotor_{k + 1}", r, t=(0.1 * sx, 0.035, 0.1 * sz),
                           extras={"role": "rotor", "axis": "y"}))
    root = Node("Model", children=[Node("Frame", m)] + rotors)
    return Model("drone", root, kind="piece",
                 clips=[("spin", [spin_channel(r.name, "y", 4 if k % 2 else -4)
                                  for k, r in enumerate(rotors)], "LINEAR")])


# --- Prize wheels ---------------------------------------------------------------------------------

PRIZE_COLOURS = {"Coins": "gold", "Diamonds": "cyan", "Gift": "pink", "Jewels": "purple",
                 "10": "green", "Empty": "slate"}
PALETTE.update({"gold": rgb(1.0, 0.78, 0.15), "cyan": rgb(0.2, 0.8, 0.95),
                "pink": rgb(0.95, 0.35, 0.6), "purple": rgb(0.55, 0.25, 0.8),
                "green": rgb(0.25, 0.75, 0.3), "slate": rgb(0.35, 0.4, 0.5)})


def prize_wheel(name, tags):
    """A wheel whose sector k is the polygon of its sector collider (gen_spinwheel's
    sector_points), coloured by the sector's prize, with the prize's sign on it."""
    import gen_spinwheel as spin
    m = Mesh()
    n = len(tags)
    for k, tag in enumerate(tags):
        pts = [tuple(p) for p in spin.sector_points(k, n)]
        m.face(PRIZE_COLOURS[tag], [(x, y, -0.02) for x, y, _ in pts],
               outward=("dir", (0, 0, -1)))
        a = math.radians(360.0 * (k + 0.5) / n)
        cx, cy = -math.sin(a) * spin.RADIUS * 0.62, math.cos(a) * spin.RADIUS * 0.62
        sign(m, tag, (cx, cy, -0.06), 360.0 * (k + 0.5) / n)
        # A white spoke on the edge between two sectors.
        e = math.radians(360.0 * k / n)
        box(m, "white", (0.05, spin.RADIUS, 0.06), (-math.sin(e) * spin.RADIUS / 2,
                                                    math.cos(e) * spin.RADIUS / 2, -0.03),
            rot=(0, 0, 360.0 * k / n))
    segs = 32
    r0, r1 = spin.RADIUS, spin.RADIUS + 0.16
    for k in range(segs):                 # the rim: a ring just outside the sectors
        a0, a1 = (math.radians(360.0 * (k + d) / segs) for d in (0, 1))
        ring = [(-math.sin(a) * r, math.cos(a) * r) for a, r in ((a0, r0), (a1, r0), (a1, r1),
                                                                 (a0, r1))]
        colour = "white" if k % 2 else "orange"
        m.face(colour, [(x, y, -0.06) for x, y in ring], outward=("dir", (0, 0, -1)))
        (x1, y1), (x0, y0) = ring[2], ring[3]
        m.face(colour, [(x1, y1, -0.06), (x0, y0, -0.06), (x0, y0, 0.05), (x1, y1, 0.05)],
               outward=("inside", (0, 0, 0)))
    cylinder(m, "white", 0.22, 0.16, (0, 0, -0.08), axis="z", segments=12)
    cylinder(m, "darkblue", 2.25, 0.1, (0, 0, 0.05), axis="z", segments=24)
    return Model(name, Node("Model", children=[Node("Wheel", m)]), kind="piece")


def sign(m, tag, at, angle):
    """The prize's sign, upright along the sector's radius."""
    rot = (0, 0, angle)
    if tag == "Coins":
        for k in range(3):
            p = apply(rot_matrix(rot), (0.18 * (k - 1), -0.05 * abs(k - 1), 0))
            cylinder(m, "white", 0.12, 0.04, v_add(at, p), axis="z", segments=8)
    elif tag in ("Diamonds", "Jewels"):
        colour = "white" if tag == "Diamonds" else "pink"
        box(m, colour, (0.3, 0.2, 0.04), at, rot=rot, top=(0.3, 0.04))
        box(m, colour, (0.3, 0.2, 0.04), v_add(at, apply(rot_matrix(rot), (0, -0.2, 0))),
            rot=(0, 0, angle + 180), top=(0.3, 0.04))
    elif tag == "Gift":
        box(m, "white", (0.36, 0.3, 0.04), at, rot=rot)
        box(m, "pink", (0.08, 0.32, 0.05), v_add(at, (0, 0, -0.01)), rot=rot)
    elif tag == "10":
        box(m, "white", (0.06, 0.34, 0.04), v_add(at, apply(rot_matrix(rot), (-0.14, 0, 0))),
            rot=rot)
        for dx, dy, w, h in ((-0.03, 0, 0.05, 0.34), (0.17, 0, 0.05, 0.34),
                             (0.07, 0.15, 0.2, 0.05), (0.07, -0.15, 0.2, 0.05)):
            box(m, "white", (w, h, 0.04), v_add(at, apply(rot_matrix(rot), (dx, dy, 0))),
                rot=rot)
    else:
        box(m, "white", (0.3, 0.06, 0.04), at, rot=(0, 0, angle + 45))


def stand():
    """The vehicle screen's turntable: a dark disc 5.6 m across, 0.3 m high, a blue ring on top."""
    m = Mesh()
    cylinder(m, "darkgrey", 2.8, 0.22, (0, 0.11, 0), segments=24, radius2=2.7)
    cylinder(m, "blue", 2.7, 0.06, (0, 0.25, 0), segments=24, radius2=2.6)
    cylinder(m, "metal", 2.4, 0.04, (0, 0.29, 0), segments=24)
    return Model("stand", Node("Model", children=[Node("Stand", m)]), kind="piece")


def pointer():
    """The pointer over a wheel: a yellow arrow pointing down at the sector it reads."""
    m = Mesh()
    pts = [(-0.22, 0.3, -0.15), (0.22, 0.3, -0.15), (0, -0.2, -0.15)]
    m.face("yellow", pts, outward=("dir", (0, 0, -1)))
    box(m, "darkgrey", (0.2, 0.2, 0.1), (0, 0.38, -0.12))
    return Model("wheel_pointer", Node("Model", children=[Node("Pointer", m)]), kind="piece")


# --- All models ----------------------------------------------------------------------------------

def all_models():
    import gen_spinwheel as spin
    models = [robot(), robot_fold(), player_car(), bike(), bike_wheel(), helicopter(), plane(),
              enemy_car("jeep"), enemy_car("sedan"), enemy_car("pickup"), turret(), rocket(),
              shell("shell", "yellow", 0.5, 0.08), enemy_shell()]
    models += [building(k, 12.0 + 8.0 * (k - 1)) for k in range(1, 6)]
    models += [road(), crossing(), lamp_post(), tree()]
    models += [dock(), ship(), crane(), water(), hangar(), gun_base(), gun_barrel(), drone()]
    models += [prize_wheel(name, tags) for name, tags in spin.WHEEL_MODELS.items()]
    models += [pointer(), stand()]
    return models


def check_counts(models):
    """Bodies within BODY_TRIANGLES (the bike with its two wheels), pieces below
    PIECE_TRIANGLES; returns the problems."""
    by_name = {m.name: m for m in models}
    problems = []
    for m in models:
        count = m.triangles()
        if m.name == "bike":
            count += 2 * by_name["bike_wheel"].triangles()
        if m.kind == "body":
            lo, hi = BODY_TRIANGLES
            if not lo <= count <= hi:
                problems.append(f"{m.name}: {count} triangles, a body has {lo}..{hi}")
        elif count >= PIECE_TRIANGLES:
            problems.append(f"{m.name}: {count} triangles, a piece has fewer than "
                            f"{PIECE_TRIANGLES}")
    return problems


def main():
    models = all_models()
    problems = check_counts(models)
    if problems:
        for p in problems:
            print("gen_models:", p, file=sys.stderr)
        return 1
    out = models_dir()
    os.makedirs(out, exist_ok=True)
    for m in models:
        path = os.path.join(out, m.name + ".glb")
        with open(path, "wb") as f:
            f.write(to_glb(m))
        extra = " (with its two wheels: %d)" % (m.triangles() + 2 * models[4].triangles()) \
            if m.name == "bike" else ""
        print(f"{m.name}.glb: {m.triangles()} triangles{extra}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
