#!/usr/bin/env python3
"""Writes the game's icons, assets/data/ui/icons/<name>.png: 128 x 128 RGBA sprites drawn
here from a few flat shapes, each with a 2 px dark outline on a transparent ground. Nothing
is copied or downloaded; the same bytes come out on every run. Run it from the repository
root after a change and commit its output:
    python3 tools/gen_icons.py
With $ROBOCITY_ICONS_OUT set the files go there instead (the generator check compares).

Scenes name an icon as a sprite of its file, {"texture": "ui/icons/fire.png"} (the path is
inside the data folder); scenegen.icon_sprite(name) writes that description.

How an icon is drawn. Every shape is a signed distance field in pixels (negative inside),
sampled at each pixel's centre: a pixel's coverage is 0.5 - distance, limited to 0..1, which
gives edges one pixel soft whatever the shape. An icon is a list of layers, each a shape and
a colour, laid over one another in order; under them all lies the outline, the union of the
layers grown by OUTLINE pixels in OUTLINE_COLOUR, so every icon reads on a light or a dark
button. Colours are the style direction's: light fills for what sits on blue, green or red
buttons, the player's blue and orange, gold for coins and stars, red for what an enemy holds.
"""
import math
import os
import sys

from png_writer import png_rgba

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIZE = 128
OUTLINE = 2.0  # pixels

# The palette (RGB, 0..1).
OUTLINE_COLOUR = (0.06, 0.08, 0.13)
WHITE = (0.97, 0.98, 1.0)
GREY = (0.62, 0.66, 0.72)
DARK = (0.2, 0.23, 0.28)
BLUE = (0.16, 0.44, 0.92)
SKY = (0.45, 0.78, 0.98)
ORANGE = (1.0, 0.55, 0.1)
GOLD = (1.0, 0.8, 0.16)
GOLD_DARK = (0.85, 0.58, 0.08)
RED = (0.88, 0.22, 0.17)
GREEN = (0.25, 0.78, 0.35)
GREEN_DARK = (0.12, 0.55, 0.25)


def icons_dir():
    return os.environ.get("ROBOCITY_ICONS_OUT") or os.path.join(ROOT, "assets", "data", "ui",
                                                                 "icons")


# --- Shapes: signed distances in pixels, y down -------------------------------------------

class Shape:
    """A signed distance field with a bounding box (x0, y0, x1, y1) outside which it is
    at least as far as the box: pixels there skip the field."""

    def __init__(self, fn, box):
        self.fn = fn
        self.box = box

    def __call__(self, x, y):
        x0, y0, x1, y1 = self.box
        if x < x0 - 4 or x > x1 + 4 or y < y0 - 4 or y > y1 + 4:
            return 8.0
        return self.fn(x, y)

    def __or__(self, other):
        return Shape(lambda x, y: min(self(x, y), other(x, y)), union_box(self.box, other.box))

    def __sub__(self, other):
        return Shape(lambda x, y: max(self(x, y), -other(x, y)), self.box)

    def __and__(self, other):
        return Shape(lambda x, y: max(self(x, y), other(x, y)), self.box)


def union_box(a, b):
    return (min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3]))


def circle(cx, cy, r):
    return Shape(lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r))


def ring(cx, cy, r, width):
    return Shape(lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2,
                 (cx - r - width, cy - r - width, cx + r + width, cy + r + width))


def rounded_box(x0, y0, x1, y1, radius=0.0):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius

    def d(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius

    return Shape(d, (x0, y0, x1, y1))


def segment_distance(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
    return math.hypot(x - ax - dx * t, y - ay - dy * t)


def capsule(ax, ay, bx, by, width):
    """A stroke of `width` from (ax, ay) to (bx, by) with round ends."""
    r = width / 2
    return Shape(lambda x, y: segment_distance(x, y, ax, ay, bx, by) - r,
                 (min(ax, bx) - r, min(ay, by) - r, max(ax, bx) + r, max(ay, by) + r))


def polygon(points):
    """A closed polygon (any winding, not self-crossing)."""
    pts = [tuple(map(float, p)) for p in points]
    n = len(pts)

    def d(x, y):
        best = min(segment_distance(x, y, *pts[i], *pts[(i + 1) % n]) for i in range(n))
        inside = False
        for i in range(n):
            (ax, ay), (bx, by) = pts[i], pts[(i + 1) % n]
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
        return -best if inside else best

    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    return Shape(d, (min(xs), min(ys), max(xs), max(ys)))


def arc(cx, cy, r, width, start, end):
    """A stroke along a circle from angle `start` to `end` (degrees, clockwise on screen
    from the right), with round ends."""
    a0, a1 = math.radians(start), math.radians(end)
    mid, half = (a0 + a1) / 2, (a1 - a0) / 2

    def d(x, y):
        dx, dy = x - cx, y - cy
        ang = math.atan2(dy, dx) - mid
        ang = (ang + math.pi) % (2 * math.pi) - math.pi
        if abs(ang) <= half:
            return abs(math.hypot(dx, dy) - r) - width / 2
        ends = [(cx + r * math.cos(a), cy + r * math.sin(a)) for a in (a0, a1)]
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - width / 2

    return Shape(d, (cx - r - width, cy - r - width, cx + r + width, cy + r + width))


def star_points(cx, cy, outer, inner, points=5, turn=-90.0):
    out = []
    for k in range(points * 2):
        a = math.radians(turn + k * 180.0 / points)
        r = outer if k % 2 == 0 else inner
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def turned(points, degrees, cx=64.0, cy=64.0):
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c)
            for x, y in points]


def arrow_head(tip, back, half_width):
    """A triangle pointing at `tip` from the middle of its base at `back`."""
    (tx, ty), (bx, by) = tip, back
    dx, dy = tx - bx, ty - by
    length = math.hypot(dx, dy)
    nx, ny = -dy / length * half_width, dx / length * half_width
    return polygon([(tx, ty), (bx + nx, by + ny), (bx - nx, by - ny)])


# --- The icons -------------------------------------------------------------------------------

def fire():
    """A crosshair: the fire button."""
    ticks = (capsule(64, 14, 64, 38, 10) | capsule(64, 90, 64, 114, 10)
             | capsule(14, 64, 38, 64, 10) | capsule(90, 64, 114, 64, 10))
    return [(ring(64, 64, 38, 10) | ticks, WHITE), (circle(64, 64, 10), ORANGE)]


def rocket():
    body = turned([(64, 12), (80, 36), (80, 84), (48, 84), (48, 36)], 45)
    left_fin = polygon(turned([(48, 60), (32, 92), (48, 86)], 45))
    right_fin = polygon(turned([(80, 60), (96, 92), (80, 86)], 45))
    nose = polygon(turned([(64, 12), (76, 30), (52, 30)], 45))
    flame = polygon(turned([(52, 88), (76, 88), (64, 118)], 45))
    window = circle(*turned([(64, 50)], 45)[0], 7)
    return [(flame, ORANGE), (left_fin | right_fin, BLUE), (polygon(body), WHITE),
            (nose, RED), (window, SKY)]


def weapon_switch():
    """Two arrows chasing each other round a circle."""
    top = arc(64, 64, 40, 12, 200, 330)
    bottom = arc(64, 64, 40, 12, 20, 150)
    head1 = arrow_head((64 + 40 * math.cos(math.radians(350)) + 4,
                        64 + 40 * math.sin(math.radians(350)) + 8),
                       (64 + 40 * math.cos(math.radians(322)), 64 + 40 * math.sin(math.radians(322))),
                       16)
    head2 = arrow_head((64 + 40 * math.cos(math.radians(170)) - 4,
                        64 + 40 * math.sin(math.radians(170)) - 8),
                       (64 + 40 * math.cos(math.radians(142)), 64 + 40 * math.sin(math.radians(142))),
                       16)
    return [(top | head1, WHITE), (bottom | head2, ORANGE)]


def take_off():
    shaft = capsule(64, 50, 64, 92, 16)
    head = polygon([(64, 12), (94, 48), (34, 48)])
    ground = rounded_box(22, 104, 106, 116, 6)
    return [(ground, ORANGE), (shaft | head, WHITE)]


def landing():
    shaft = capsule(64, 14, 64, 54, 16)
    head = polygon([(64, 90), (94, 54), (34, 54)])
    ground = rounded_box(22, 104, 106, 116, 6)
    return [(ground, ORANGE), (shaft | head, WHITE)]


def robot():
    """Head and shoulders from the front: the player's blue and white, an orange visor."""
    antenna = capsule(64, 10, 64, 24, 6) | circle(64, 10, 6)
    head = rounded_box(38, 22, 90, 62, 10)
    visor = rounded_box(44, 34, 84, 48, 6)
    body = rounded_box(20, 70, 108, 118, 14)
    chest = rounded_box(50, 82, 78, 104, 4)
    neck = rounded_box(56, 58, 72, 74, 2)
    return [(antenna, ORANGE), (neck, GREY), (body, BLUE), (head, WHITE), (visor, ORANGE),
            (chest, WHITE)]


def car():
    body = rounded_box(10, 58, 118, 92, 12)
    cabin = polygon([(34, 60), (46, 32), (86, 32), (100, 60)])
    windows = polygon([(44, 58), (52, 40), (62, 40), (62, 58)]) | polygon(
        [(68, 58), (68, 40), (82, 40), (90, 58)])
    wheels = circle(36, 94, 15) | circle(92, 94, 15)
    hubs = circle(36, 94, 6) | circle(92, 94, 6)
    light = rounded_box(104, 66, 116, 74, 3)
    return [(cabin | body, BLUE), (windows, SKY), (light, ORANGE), (wheels, DARK),
            (hubs, GREY)]


def bike():
    wheels = ring(32, 86, 22, 9) | ring(96, 86, 22, 9)
    frame = (capsule(32, 86, 56, 56, 8) | capsule(56, 56, 84, 56, 8) | capsule(84, 56, 96, 86, 8)
             | capsule(56, 56, 64, 86, 8) | capsule(32, 86, 64, 86, 8))
    bars = capsule(80, 40, 84, 56, 8) | capsule(74, 40, 90, 40, 8)
    seat = rounded_box(44, 44, 66, 54, 5)
    return [(wheels, WHITE), (frame | bars, BLUE), (seat, ORANGE)]


def helicopter():
    rotor = capsule(14, 22, 114, 22, 8)
    mast = rounded_box(60, 22, 68, 40, 2)
    cabin = Shape(lambda x, y: (math.hypot((x - 54) / 36, (y - 62) / 24) - 1) * 24,
                  (18, 38, 90, 86))
    boom = polygon([(80, 54), (118, 58), (118, 66), (80, 74)])
    fin = polygon([(110, 58), (118, 40), (122, 40), (120, 62)])
    window = Shape(lambda x, y: (math.hypot((x - 38) / 14, (y - 56) / 11) - 1) * 11,
                   (24, 45, 52, 67))
    skids = capsule(26, 104, 84, 104, 7) | capsule(40, 84, 40, 104, 6) | capsule(70, 84, 70,
                                                                                 104, 6)
    return [(skids, GREY), (rotor | mast, DARK), (boom | fin, BLUE), (cabin, BLUE),
            (window, SKY)]


def plane():
    """From above, nose up."""
    fuselage = rounded_box(56, 10, 72, 116, 8)
    wings = polygon([(60, 46), (12, 76), (12, 86), (60, 72), (68, 72), (116, 86), (116, 76),
                     (68, 46)])
    tail = polygon([(60, 96), (38, 112), (38, 118), (64, 110), (90, 118), (90, 112), (68, 96)])
    cockpit = rounded_box(60, 20, 68, 38, 4)
    tips = circle(14, 81, 5) | circle(114, 81, 5)
    return [(wings | tail, WHITE), (fuselage, BLUE), (cockpit, SKY), (tips, ORANGE)]


def pause():
    return [(rounded_box(32, 24, 56, 104, 6) | rounded_box(72, 24, 96, 104, 6), WHITE)]


def home():
    roof = polygon([(64, 14), (118, 62), (104, 62), (64, 28), (24, 62), (10, 62)])
    house = polygon([(64, 30), (100, 62), (100, 112), (28, 112), (28, 62)])
    door = rounded_box(54, 78, 74, 112, 3)
    return [(roof, ORANGE), (house, WHITE), (door, BLUE)]


def restart():
    loop = arc(64, 66, 40, 14, -60, 230)
    tip = (64 + 40 * math.cos(math.radians(-60)), 66 + 40 * math.sin(math.radians(-60)))
    head = polygon([(tip[0] + 20, tip[1] - 24), (tip[0] + 16, tip[1] + 18),
                    (tip[0] - 18, tip[1] - 4)])
    return [(loop | head, WHITE)]


def next_():
    return [(polygon([(26, 18), (86, 64), (26, 110)]) | rounded_box(90, 18, 106, 110, 4),
             WHITE)]


def spin():
    """A prize wheel: eight wedges in two colours, a hub and the pointer on top."""
    disc = circle(64, 68, 48)

    def wedges(x, y):
        a = math.degrees(math.atan2(y - 68, x - 64)) % 360
        inside = int(a // 45) % 2 == 0
        return disc(x, y) if inside else 8.0

    light = Shape(wedges, disc.box)
    pointer = polygon([(52, 6), (76, 6), (64, 30)])
    return [(disc, BLUE), (light, GOLD), (ring(64, 68, 48, 6), WHITE), (circle(64, 68, 10), WHITE),
            (pointer, RED)]


def lock():
    shackle = arc(64, 50, 24, 12, 180, 360) | capsule(40, 50, 40, 60, 12) | capsule(
        88, 50, 88, 60, 12)
    body = rounded_box(26, 56, 102, 116, 10)
    hole = circle(64, 80, 8) | capsule(64, 80, 64, 100, 8)
    return [(shackle, GREY), (body - hole, GOLD)]


def star():
    return [(polygon(star_points(64, 68, 56, 24)), GOLD),
            (polygon(star_points(64, 68, 30, 13)), (1.0, 0.9, 0.45))]


def star_empty():
    """A star not chosen yet: the star's shape in greys."""
    return [(polygon(star_points(64, 68, 56, 24)), DARK),
            (polygon(star_points(64, 68, 30, 13)), GREY)]


def coin():
    mark = rounded_box(58, 42, 70, 86, 3)
    return [(circle(64, 64, 52), GOLD_DARK), (circle(64, 64, 42), GOLD), (mark, GOLD_DARK)]


def diamond():
    outline = [(36, 24), (92, 24), (118, 52), (64, 114), (10, 52)]
    table = polygon([(36, 24), (92, 24), (80, 52), (48, 52)])
    side = polygon([(10, 52), (48, 52), (64, 114)])
    return [(polygon(outline), SKY), (table, (0.75, 0.92, 1.0)), (side, (0.3, 0.62, 0.95))]


def gem():
    """A green cut stone, an octagon with a lighter face."""
    outer = polygon([(44, 12), (84, 12), (112, 40), (112, 88), (84, 116), (44, 116), (16, 88),
                     (16, 40)])
    face = polygon([(50, 34), (78, 34), (92, 50), (92, 78), (78, 94), (50, 94), (36, 78),
                    (36, 50)])
    shine = polygon([(44, 12), (84, 12), (78, 34), (50, 34)])
    return [(outer, GREEN_DARK), (face, GREEN), (shine, (0.6, 0.95, 0.65))]


def speaker():
    return polygon([(14, 48), (38, 48), (66, 20), (66, 108), (38, 80), (14, 80)])


def sound():
    waves = arc(66, 64, 22, 10, -45, 45) | arc(66, 64, 44, 10, -50, 50)
    return [(speaker(), WHITE), (waves, ORANGE)]


def music():
    stems = capsule(50, 28, 50, 92, 10) | capsule(100, 18, 100, 82, 10)
    beam = polygon([(45, 22), (105, 10), (105, 30), (45, 42)])
    heads = (Shape(lambda x, y: (math.hypot((x - 38) / 17, (y - 94) / 13) - 1) * 13,
                   (21, 81, 55, 107))
             | Shape(lambda x, y: (math.hypot((x - 88) / 17, (y - 84) / 13) - 1) * 13,
                     (71, 71, 105, 97)))
    return [(stems | beam | heads, WHITE)]


def settings():
    """A gear of eight teeth."""
    teeth = None
    for k in range(8):
        tooth = polygon(turned([(56, 8), (72, 8), (76, 30), (52, 30)], k * 45))
        teeth = tooth if teeth is None else teeth | tooth
    wheel = circle(64, 64, 40) | teeth
    return [(wheel - circle(64, 64, 16), WHITE)]


def back():
    shaft = capsule(44, 64, 108, 64, 18)
    head = polygon([(14, 64), (58, 22), (58, 106)])
    return [(shaft | head, WHITE)]


def close():
    return [(capsule(28, 28, 100, 100, 20) | capsule(100, 28, 28, 100, 20), WHITE)]


# --- Driving and weapons ------------------------------------------------------------------

def pedal(x0, y0, x1, y1, accent):
    """A pedal seen from the seat: a ribbed plate on its hinge, a bar of `accent` on top."""
    plate = rounded_box(x0, y0, x1, y1, 12)
    ribs = None
    for k in range(3):
        y = y0 + (y1 - y0) * (k + 1.5) / 5.0
        rib = capsule(x0 + 14, y, x1 - 14, y, 6)
        ribs = rib if ribs is None else ribs | rib
    bar = rounded_box(x0 + 8, y0 + 8, x1 - 8, y0 + 20, 5)
    hinge = rounded_box(x0 - 4, y1 + 4, x1 + 4, y1 + 14, 5)
    return [(hinge, DARK), (plate, WHITE), (ribs, GREY), (bar, accent)]


def accelerate():
    """The accelerator: a tall, narrow pedal with a green bar."""
    return pedal(40, 12, 88, 100, GREEN)


def brake():
    """The brake: a wide pedal with a red bar."""
    return pedal(18, 36, 110, 100, RED)


def steer_left():
    return [(polygon([(12, 64), (64, 14), (64, 114)]) | capsule(56, 64, 112, 64, 30), WHITE)]


def steer_right():
    return [(polygon([(116, 64), (64, 14), (64, 114)]) | capsule(16, 64, 72, 64, 30), WHITE)]


def gun():
    """A pistol, side on, muzzle right."""
    slide = rounded_box(22, 38, 112, 60, 5)
    grip = polygon([(30, 56), (56, 56), (50, 108), (22, 108)])
    guard = arc(62, 62, 12, 6, 0, 180)
    sight = rounded_box(100, 30, 108, 40, 2)
    return [(grip, DARK), (guard, GREY), (slide, WHITE), (sight, GREY),
            (rounded_box(96, 44, 112, 54, 3), ORANGE)]


def shotgun():
    """Two barrels over a stock, side on, muzzles right."""
    barrels = rounded_box(44, 42, 118, 52, 4) | rounded_box(44, 56, 118, 66, 4)
    body = rounded_box(36, 40, 62, 72, 6)
    stock = polygon([(10, 62), (40, 46), (44, 72), (16, 90)])
    return [(stock, ORANGE), (body, GREY), (barrels, WHITE), (circle(116, 47, 3) | circle(
        116, 61, 3), DARK)]


def missile():
    """A missile flying up and right, with its fins and a flame."""
    body = polygon(turned([(58, 30), (70, 30), (70, 96), (58, 96)], 45))
    nose = polygon(turned([(58, 30), (64, 12), (70, 30)], 45))
    fins = polygon(turned([(58, 80), (44, 100), (58, 96)], 45)) | polygon(
        turned([(70, 80), (84, 100), (70, 96)], 45))
    flame = polygon(turned([(58, 98), (70, 98), (64, 118)], 45))
    return [(flame, ORANGE), (fins, RED), (body, WHITE), (nose, RED)]


def cannon():
    """A barrel on a wheeled carriage, muzzle up and right."""
    barrel = polygon(turned([(52, 16), (76, 16), (80, 84), (48, 84)], 50, 64, 72))
    muzzle = circle(*turned([(64, 18)], 50, 64, 72)[0], 13)
    carriage = polygon([(26, 96), (66, 70), (86, 96)])
    wheel = circle(58, 98, 20)
    return [(carriage, ORANGE), (barrel, WHITE), (muzzle, GREY), (wheel, DARK),
            (circle(58, 98, 7), GREY)]


# --- HUD glyphs: drawn white where the HUD tints them ------------------------------------

def joystick_ring():
    """The joystick's ring: a thick rim, a faint disc inside, four direction ticks."""
    ticks = (arrow_head((64, 14), (64, 26), 8) | arrow_head((64, 114), (64, 102), 8)
             | arrow_head((14, 64), (26, 64), 8) | arrow_head((114, 64), (102, 64), 8))
    return [(ring(64, 64, 56, 8), WHITE), (ticks, WHITE)]


def joystick_knob():
    return [(circle(64, 64, 58), WHITE), (ring(64, 64, 40, 6), GREY)]


def map_player():
    """The player on the mini-map: an arrow pointing up, the way the player faces."""
    return [(polygon([(64, 8), (108, 116), (64, 92), (20, 116)]), WHITE)]


def map_enemy():
    return [(circle(64, 64, 44), WHITE)]


def edge_arrow():
    """Points up at a target off screen; the HUD turns it and tints it red."""
    return [(polygon([(64, 10), (116, 96), (64, 76), (12, 96)]), WHITE)]


def hit_marker():
    """Four short strokes about an empty middle: a shot that hit."""
    strokes = (capsule(22, 22, 48, 48, 12) | capsule(106, 22, 80, 48, 12)
               | capsule(22, 106, 48, 80, 12) | capsule(106, 106, 80, 80, 12))
    return [(strokes, WHITE)]


ICONS = {
    "fire": fire, "rocket": rocket, "weapon_switch": weapon_switch, "take_off": take_off,
    "landing": landing, "robot": robot, "car": car, "bike": bike, "helicopter": helicopter,
    "plane": plane, "pause": pause, "home": home, "restart": restart, "next": next_,
    "spin": spin, "lock": lock, "star": star, "star_empty": star_empty, "coin": coin, "diamond": diamond, "gem": gem,
    "sound": sound, "music": music, "settings": settings, "back": back, "close": close,
    "joystick_ring": joystick_ring, "joystick_knob": joystick_knob, "map_player": map_player,
    "map_enemy": map_enemy, "edge_arrow": edge_arrow,
    "hit_marker": hit_marker, "accelerate": accelerate, "brake": brake,
    "steer_left": steer_left, "steer_right": steer_right, "gun": gun, "shotgun": shotgun,
    "missile": missile, "cannon": cannon,
}


# --- Drawing and writing -----------------------------------------------------------------

def coverage(d):
    return max(0.0, min(1.0, 0.5 - d))


def render(layers):
    """RGBA bytes, rows top to bottom, of the layers over their outline."""
    silhouette = layers[0][0]
    for shape, _ in layers[1:]:
        silhouette = silhouette | shape
    out = bytearray()
    for py in range(SIZE):
        for px in range(SIZE):
            x, y = px + 0.5, py + 0.5
            d = silhouette(x, y)
            r = g = b = a = 0.0
            ca = coverage(d - OUTLINE)
            if ca > 0:
                r, g, b = OUTLINE_COLOUR
                a = ca
                if d < 1.0:
                    for shape, colour in layers:
                        c = coverage(shape(x, y))
                        if c > 0:
                            # A layer over what lies below, straight alpha.
                            na = c + a * (1 - c)
                            r = (colour[0] * c + r * a * (1 - c)) / na
                            g = (colour[1] * c + g * a * (1 - c)) / na
                            b = (colour[2] * c + b * a * (1 - c)) / na
                            a = na
            out.extend(round(v * 255) for v in (r, g, b, a))
    return bytes(out)


def main():
    out = icons_dir()
    os.makedirs(out, exist_ok=True)
    for name, make in ICONS.items():
        layers = make()
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(png_rgba(SIZE, SIZE, render(layers)))
    print(f"wrote {len(ICONS)} icons into {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
