#!/usr/bin/env python3
"""Writes assets/scenes/The City 1.json, the city scene of chapters 1 and 2.

The scene is generated because its ten missions, their routes and the rig's
arrays are long and regular. Run it from the repository root after a change and
commit its output:  python3 tools/gen_city1.py

The benchmarks generate larger cities from the same code: --cars N gives the
first mission N path-following enemy cars (each circling one cell of the street
grid) and --blocks M lays out M blocks on the smallest square grid that holds
them, or on a grid of --grid G cells per side (the cities of one grid differ in
their block count only: streets, pavements, routes and cars stay); without them
the shipped scene is written.
"""
import argparse
import math

from adverts import place_adverts
from scenegen import (bind, button, comp, cpp_default, label, obj, ref, rect, sound, stretch,
                      ui, write_scene)
from scenemodels import animator, building_kind, enemy_kind, model, prop

BLOCK = 40.0      # distance between street centres
BLOCKS = 5        # blocks per side
BLOCK_COUNT = BLOCKS * BLOCKS
FIRST_MISSION_CARS = None  # --cars: the first mission's enemy cars, circling blocks
STREET_HALF = 6.0


DIALOGS = "Main Camera"
MAP_WORLD = "City"  # the root whose colliders the mini-map draws


def look(shape, size, color, center=(0, 0, 0)):
    """What the window draws for an object: a primitive shape of a colour."""
    return comp("MeshRenderer", shape=shape, size=list(size), center=list(center),
                color=list(color))


# The robot's five bodies: their models stand on the ground under the body's origin, as
# their colliders do.
BODY_LOOKS = {name: model(name) for name in ("robot", "car", "bike", "helicopter", "plane")}
BODY_ANIMATORS = {"robot": "robot", "car": "spin", "helicopter": "spin", "plane": "spin"}


def dialog_button(name, x, y, caption, op, arg=None, w=260, h=90, icon=None):
    return button(name, x, y, w, h, caption, [bind(DIALOGS, "GameDialogs_QN", op, arg)],
                  icon=icon)


def panel(name, title, buttons, active=False, extra=None):
    children = [label("Title", 0, 200, 900, 90, title, 56)] + buttons + (extra or [])
    return ui(name, 0, 0, 1100, 640, active=active, color=[0.05, 0.07, 0.12, 0.92],
              children=children)


# --- City: streets on a grid, blocks between them ------------------------------

def street_point(i, j):
    """Crossing (i, j) of the street grid, i and j in 0..BLOCKS."""
    origin = -BLOCK * BLOCKS / 2.0
    return (origin + i * BLOCK, 0.0, origin + j * BLOCK)


def city():
    blocks = []
    for n in range(BLOCK_COUNT):
        i, j = divmod(n, BLOCKS)
        x0, _, z0 = street_point(i, j)
        cx, cz = x0 + BLOCK / 2.0, z0 + BLOCK / 2.0
        height = 12.0 + ((i * 7 + j * 13) % 5) * 8.0
        size = BLOCK - 2 * STREET_HALF
        # The building's model stands on the ground: its origin is the footprint's centre.
        blocks.append(obj(f"Block_{i}_{j}", position=(cx, height / 2.0, cz),
                          components=[comp("BoxCollider", size=[size, height, size]),
                                      model(building_kind(height), center=(0, -height / 2.0, 0),
                                            rotation=(0, 90.0 * ((i + 2 * j) % 4), 0))]))
    ground = obj("Ground", position=(0, -0.5, 0),
                 components=[comp("BoxCollider", size=[BLOCK * BLOCKS + 80, 1, BLOCK * BLOCKS + 80]),
                             look("Box", (BLOCK * BLOCKS + 80, 1, BLOCK * BLOCKS + 80),
                                  (0.22, 0.23, 0.25, 1))])
    return obj("City", children=[ground] + blocks)


def streets():
    """Road tiles between the crossings and the crossings themselves, on the ground between
    the blocks: looks only (the ground is what bodies stand on)."""
    tiles = []
    for i in range(BLOCKS + 1):
        for j in range(BLOCKS + 1):
            x, _, z = street_point(i, j)
            tiles.append(prop(f"Crossing_{i}_{j}", "crossing", (x, 0, z)))
            if i < BLOCKS:
                tiles.append(prop(f"RoadX_{i}_{j}", "road", (x + BLOCK / 2, 0, z), (0, 90, 0)))
            if j < BLOCKS:
                tiles.append(prop(f"RoadZ_{i}_{j}", "road", (x, 0, z + BLOCK / 2)))
    return obj("Streets", children=tiles)


def street_props():
    """Lamp posts and trees on the pavements along every cell's four sides."""
    props = []
    kerb = BLOCK / 2 - STREET_HALF + 1.0   # from a cell's centre to its pavement
    for n in range(BLOCKS * BLOCKS):
        i, j = divmod(n, BLOCKS)
        x0, _, z0 = street_point(i, j)
        cx, cz = x0 + BLOCK / 2.0, z0 + BLOCK / 2.0
        # Each side: a lamp at its middle facing the street, trees either side of it.
        for side, (dx, dz, yaw) in enumerate(((0, -1, 180), (1, 0, 90), (0, 1, 0), (-1, 0, 270))):
            px, pz = cx + dx * kerb, cz + dz * kerb
            along = (dz != 0, dx != 0)
            props.append(prop(f"Lamp_{i}_{j}_{side}", "lamp_post", (px, 0, pz), (0, yaw, 0)))
            for t, off in enumerate((-8.0, 8.0)):
                props.append(prop(f"Tree_{i}_{j}_{side}_{t}", "tree",
                                  (px + off * along[0], 0, pz + off * along[1]),
                                  (0, (37 * (n + side + t)) % 360, 0)))
    return obj("StreetProps", children=props)


def fail_volumes():
    """Mission-fail volumes where the player can leave the city: the sea beyond the
    east shore (below street level, so a body that drives or walks off the shore
    falls in) and tall walls just past the other edges and beyond the sea."""
    half = (BLOCK * BLOCKS + 80) / 2.0   # the ground's half width
    span = 2 * half + 200
    sea_w, wall_t, wall_h = 60.0, 40.0, 400.0

    def volume(name, centre, size):
        return obj(name, position=centre, components=[
            comp("BoxCollider", isTrigger=True, size=list(size)), comp("MissionFail")])

    return obj("MissionFail", children=[
        volume("Sea", (half + sea_w / 2, -15.0, 0), (sea_w, 30.0, span)),
        volume("EdgeEast", (half + sea_w + wall_t / 2, wall_h / 2 - 50, 0),
               (wall_t, wall_h, span)),
        volume("EdgeWest", (-half - wall_t / 2, wall_h / 2 - 50, 0), (wall_t, wall_h, span)),
        volume("EdgeNorth", (0, wall_h / 2 - 50, half + wall_t / 2), (span, wall_h, wall_t)),
        volume("EdgeSouth", (0, wall_h / 2 - 50, -half - wall_t / 2), (span, wall_h, wall_t)),
    ])


# Routes: loops around one or more blocks, along street centre lines.
def route(name, corners):
    nodes = [obj(f"Node{k}", position=street_point(*c)) for k, c in enumerate(corners)]
    return obj(name, children=nodes)


ROUTES = [
    ("RouteA", [(1, 1), (2, 1), (2, 2), (1, 2)]),
    ("RouteB", [(2, 2), (4, 2), (4, 3), (2, 3)]),
    ("RouteC", [(0, 3), (2, 3), (2, 5), (0, 5)]),
    ("RouteD", [(3, 0), (5, 0), (5, 2), (3, 2)]),
    ("RouteE", [(1, 3), (3, 3), (3, 4), (1, 4)]),
    ("RouteF", [(0, 1), (0, 3), (1, 3), (1, 1)]),
]


def body(name, active, hp, collider, extra=(), children=(), gravity=True):
    comps = [comp("DamageManager", HP=hp, HitSound=["hit1", "hit2"]),
             comp("Rigidbody", mass=80.0 if name == "robot" else 1200.0, freezeRotation=True,
                  useGravity=gravity),
             collider]
    comps.extend(extra)
    comps.append(BODY_LOOKS[name])
    if name in BODY_ANIMATORS:
        comps.append(animator(BODY_ANIMATORS[name]))
    comps.extend(BODY_EFFECTS[name]())
    return obj(name, tag="Player", active=active, position=(0, 1, 0),
               components=comps,
               children=[rocket_nozzle(name)] + list(children))


# --- Combat: the rocket launcher of every body, the weapon system, projectiles --

# The four weapons of the weapon system, by weapon index: launcher settings and
# the projectile each fires. Damage and blast are sized to the enemies' hit
# points below: a level-0 car takes five gun hits, two missiles, one shell.
WEAPONS = [
    # name, icon (tools/gen_icons.py), fire interval, per shot, spread, magazine, reload,
    # damage, blast
    ("Gun", "gun", 0.15, 1, 0.0, 30, 1.5, 20, 0.0),
    ("Shotgun", "shotgun", 0.8, 6, 5.0, 6, 2.0, 12, 0.0),
    ("MissileLauncher", "missile", 1.0, 1, 0.0, 4, 2.5, 60, 4.0),
    ("Cannon", "cannon", 2.0, 1, 0.0, 1, 2.0, 150, 7.0),
]
ROCKET_DAMAGE, ROCKET_BLAST, ROCKET_SPEED = 60, 4.0, 40.0


def enemy_hp(level, turret=False):
    """Hit points of a level's enemy cars (and turrets): they grow with the level."""
    return (200 + 40 * level) if turret else (100 + 20 * level)


def rocket_nozzle(body_name):
    nozzle = f"Player/{body_name}/rocketnozzle"
    return obj("rocketnozzle", position=(0, 1.2, 1.6), components=[
        comp("AudioSource", playOnAwake=False),
        comp("Rocketbombing", bullet={"template": "Rocket"}, muzzlePoint=ref(nozzle),
             speed=ROCKET_SPEED, rocketsound="rocket", player=ref(nozzle, "AudioSource")),
        muzzle_flash(),
    ])


def projectile_templates():
    shells = [obj(f"{name}Shell", components=[
        comp("Projectile", speed=60.0 if blast == 0 else 35.0, damage=damage, lifetime=4.0,
             blastRadius=blast, ignoreTag="Player",
             impactEffect={"template": "Impact"}, impactEffectLifetime=1.0,
             trail=ref("Player/Effects/Tracers", "ParticleEmitter"))])
        for name, _, _, _, _, _, _, damage, blast in WEAPONS]
    for s, (name, *_rest) in zip(shells, WEAPONS):
        s["components"].append(model("rocket") if name == "MissileLauncher" else
                               model("shell", scale=[1.6] * 3 if name == "Cannon" else None))
    rocket = obj("Rocket", components=[
        model("rocket"),
        comp("Rigidbody", mass=5.0, useGravity=False),
        comp("Projectile", damage=ROCKET_DAMAGE, lifetime=6.0, blastRadius=ROCKET_BLAST,
             ignoreTag="Player", impactEffect={"template": "Impact"}, impactEffectLifetime=1.0,
             trail=ref("Player/Effects/RocketTrail", "ParticleEmitter"), trailSpacing=0.4),
    ])
    return shells + [rocket,
                     obj("Impact", components=[comp("AudioSource", clip="hit2",
                                                    playOnAwake=True)]),
                     obj("CarExplosion", components=[comp("AudioSource", clip="blast",
                                                          playOnAwake=True)])]


def weapon_launchers():
    return obj("Weapons", children=[
        obj(name, components=[comp("WeaponLauncher", projectile={"template": f"{name}Shell"},
                                   fireInterval=interval, projectilesPerShot=per_shot,
                                   spread=spread, magazineSize=magazine, reloadTime=reload),
                          muzzle_flash()])
        for name, _, interval, per_shot, spread, magazine, reload, _, _ in WEAPONS])


def weapon_models():
    """The weapons shown on the robot; the first is carried at the start."""
    return [obj(f"{name}Model", active=(k == 0), position=(0.6, 1.6, 0.4))
            for k, (name, *_) in enumerate(WEAPONS)]


def weapon_controller():
    return comp("WeaponController",
                WeaponLists=[ref(f"Player/Weapons/{w[0]}") for w in WEAPONS],
                roboweaponlist=[ref(f"Player/robot/{w[0]}Model") for w in WEAPONS],
                CurrentWeapon=0,
                images=[f"icon_{w[0]}" for w in WEAPONS],
                # The icon on the weapon button shows the weapon in hand; its panel stays
                # the button's own.
                weaponsbuttons=ref("Canvas/GameControls/WeaponBt/Icon"))


def held_button(name, x, y, w, h, caption, down, up, anchor=(0.5, 0.5), active=True,
                color=(0.2, 0.45, 0.8, 1.0), icon=None):
    """A button that acts while held: `down` bindings on press, `up` on release."""
    b = button(name, x, y, w, h, caption, [], anchor=anchor, active=active, color=color,
               icon=icon)
    fields = b["components"][-1].setdefault("fields", {})
    fields["onPointerDown"] = down
    fields["onPointerUp"] = up
    return b


def weapon_button():
    """Switches weapon; its icon shows the weapon in hand (the first at the start), which the
    weapon controller changes."""
    b = button("WeaponBt", -200, 460, 150, 150, "Switch",
               [bind("Player", "WeaponController", "changeweaponsystem")], anchor=(1, 0),
               icon="weapon_switch")
    icon = next(c for c in b["children"] if c["name"] == "Icon")
    image = next(c for c in icon["components"] if c["type"] == "Image")
    image["fields"]["sprite"] = f"icon_{WEAPONS[0][0]}"
    return b


def weapon_fire_button(name, active):
    return held_button(name, -200, 220, 220, 220, "Fire",
                       [bind("Player", "WeaponController", "onfireweapon", True),
                        bind("Player", "RoboTransformControler_RX31", "onfirewithweaponsystem")],
                       [bind("Player", "WeaponController", "onfireweapon", False)],
                       anchor=(1, 0), active=active, color=(0.8, 0.2, 0.15, 1), icon="fire")


# --- Effects: what the window draws of changes, shots, hits and wrecks ------------
# Particle emitters are a look of the window only: headless runs have no particles, so
# these change nothing a scenario sees. Colours from the style direction: the change of
# body a ring of blue sparks, muzzle flashes yellow-white, rocket trails white-grey,
# explosions yellow-orange to dark smoke.

def emitter(**fields):
    return comp("ParticleEmitter", **fields)


def change_sparks(radius=2.5):
    """A ring of blue sparks rising round the spot of a change (looping while shown)."""
    return emitter(amount=120, lifetime=0.9, shape="Ring", shapeSize=[radius, 0.3, 0],
                   direction=[0, 1, 0], spread=10, velocity=3.5, randomness=0.4,
                   gravity=[0, -1.5, 0], startSize=0.4, endSize=0.12, additive=True,
                   startColor=[0.75, 0.9, 1, 1], midColor=[0.25, 0.55, 1, 0.9],
                   endColor=[0.1, 0.25, 1, 0])


def arrival_sparks(radius):
    """One burst of blue sparks outward from a body each time it appears."""
    return emitter(amount=60, lifetime=0.7, oneShot=True, explosiveness=0.9, shape="Ring",
                   shapeSize=[radius, 0.2, 0], direction=[0, 1, 0], spread=75, velocity=5.0,
                   damping=2.0, randomness=0.5, startSize=0.35, endSize=0.08, additive=True,
                   startColor=[0.8, 0.95, 1, 1], midColor=[0.3, 0.6, 1, 0.9],
                   endColor=[0.1, 0.3, 1, 0])


def body_dust(width, length):
    """Dust kicked up under a body while it moves faster than a walk."""
    return emitter(amount=40, lifetime=0.7, shape="Box", shapeSize=[width / 2, 0.05, length / 2],
                   direction=[0, 1, 0], spread=50, velocity=1.0, gravity=[0, -0.6, 0],
                   damping=1.0, randomness=0.5, startSize=0.35, endSize=1.1, minSpeed=2.0,
                   startColor=[0.6, 0.55, 0.46, 0.5], midColor=[0.55, 0.5, 0.43, 0.3],
                   endColor=[0.5, 0.47, 0.42, 0])


def muzzle_flash():
    """A short yellow-white flash along the muzzle's forward axis, once per shot."""
    return emitter(amount=14, lifetime=0.12, oneShot=True, emitting=False, explosiveness=1.0,
                   direction=[0, 0, 1], spread=25, velocity=7.0, randomness=0.5,
                   startSize=0.6, endSize=0.15, additive=True, startColor=[1, 1, 0.85, 1],
                   midColor=[1, 0.9, 0.45, 0.9], endColor=[1, 0.6, 0.15, 0])


def explosion_effects():
    """The fireball and the smoke of a wreck: yellow-orange to dark, then grey rising."""
    fire = emitter(amount=70, lifetime=0.9, oneShot=True, explosiveness=1.0, shape="Sphere",
                   shapeSize=[1.2, 0, 0], offset=[0, 1.2, 0], direction=[0, 1, 0], spread=180, velocity=7.0,
                   damping=2.5, gravity=[0, 1.5, 0], randomness=0.5, startSize=1.3,
                   endSize=3.0, startColor=[1, 0.95, 0.55, 1], midColor=[1, 0.5, 0.1, 0.9],
                   endColor=[0.25, 0.2, 0.18, 0])
    smoke = emitter(amount=40, lifetime=2.6, oneShot=True, explosiveness=0.6, shape="Sphere",
                    shapeSize=[1.0, 0, 0], offset=[0, 1.5, 0], direction=[0, 1, 0], spread=35, velocity=3.0,
                    damping=0.8, randomness=0.4, startSize=1.6, endSize=5.0,
                    startColor=[0.25, 0.23, 0.22, 0.75], midColor=[0.3, 0.3, 0.3, 0.5],
                    endColor=[0.4, 0.4, 0.4, 0])
    return [fire, smoke]


def damage_smoke(top):
    """Smoke from an enemy that has lost half its hit points (its damage receiver starts it)."""
    return emitter(amount=36, lifetime=1.8, emitting=False, shape="Box",
                   shapeSize=[0.5, 0.1, 0.5], offset=[0, top, 0], direction=[0, 1, 0], spread=20, velocity=2.0,
                   randomness=0.4, gravity=[0, 0.3, 0], startSize=0.8, endSize=3.0,
                   startColor=[0.35, 0.34, 0.33, 0.8], midColor=[0.5, 0.5, 0.5, 0.55],
                   endColor=[0.65, 0.65, 0.65, 0])


def effect_pools():
    """The rounds in flight: each kind shares one world-space pool that every round lays its
    trail into, so a shot makes no object for its look."""
    rocket = emitter(amount=480, lifetime=0.7, emitting=False, randomness=0.3,
                     startSize=0.6, endSize=1.6, startColor=[1, 0.95, 0.8, 0.9],
                     midColor=[0.85, 0.85, 0.85, 0.5], endColor=[0.7, 0.7, 0.7, 0])
    tracers = emitter(amount=512, lifetime=0.09, emitting=False, startSize=0.35,
                      endSize=0.1, additive=True, startColor=[1, 1, 0.8, 1],
                      midColor=[1, 0.85, 0.4, 0.9], endColor=[1, 0.6, 0.2, 0])
    return obj("Effects", children=[obj("RocketTrail", components=[rocket]),
                                    obj("Tracers", components=[tracers])])


# Under each body: the burst it appears in, and the dust it raises (the flyers raise none).
BODY_EFFECTS = {
    "robot": lambda: [arrival_sparks(1.2), body_dust(1.0, 1.0)],
    "car": lambda: [arrival_sparks(2.4), body_dust(2.0, 4.0)],
    "bike": lambda: [arrival_sparks(1.4), body_dust(0.8, 2.0)],
    "helicopter": lambda: [arrival_sparks(4.0)],
    "plane": lambda: [arrival_sparks(6.0)],
}


# --- The player's bodies, their flight movers, the transformation model -------------

def robot_parts():
    """Components and children of the robot beyond the damage receiver and physics."""
    comps = [comp("Animator"), comp("Roboflycontroler"),
             comp("AudioSource", playOnAwake=False),
             comp("JoyStickHandler", audio=ref("Player/robot", "AudioSource"),
                  footstepsound="footstep")]
    children = [obj("RobotCamTarget", position=(0, 2.5, 0)),
                obj("RobotParent", children=[obj("Child")])]
    return comps, children


def bike_wheels():
    tire = comp("Transformback_Tire", bikeScript=ref("Player/bike", "BikeController"))
    # Each wheel's model turns with its object, which Transformback_Tire turns.
    return [obj("FrontWheel", position=(0, 0.35, 0.8), components=[tire, model("bike_wheel")]),
            obj("BackWheel", position=(0, 0.35, -0.8), components=[tire, model("bike_wheel")])]


def transformation_model():
    return obj("RobotTransform", active=False,
               components=[comp("Tranformationplayer")],
               children=[obj("robot", components=[comp("Animator"),
                                                  comp("animationchecker", speed=0),
                                                  model("robot_fold"), animator("fold")])])


# The body-change tray: a row at the bottom edge, between the left thumb's controls and the
# car's pedals, below the middle of the screen where the body stands.
TRAY_Y = 110


def transform_button(name, x, caption, target, active=True):
    return button(name, x, TRAY_Y, 140, 140, caption,
                  [bind("Player", "RoboTransformControler_RX31", "start_transformationto_Obj",
                        target)], anchor=(0.5, 0), active=active, icon=target)


def flight_button(name, caption, flying, active=True):
    return button(name, -360, 420, 150, 150, caption,
                  [bind("Player", "RoboTransformControler_RX31", "onflymode", flying)],
                  anchor=(1, 0), active=active, icon="take_off" if flying else "landing")


def hover_with(land_button):
    """The hover button rides on the landing button, so it shows exactly while flying: it
    stops the forward flight and leaves the body where it hangs."""
    land_button["children"].append(
        button("HoverBt", 0, 170, 150, 150, "Hover",
               [bind("Player", "RoboTransformControler_RX31", "off_playertranslate")]))
    return land_button


# What every drawing camera of the city sees through: its lens and the sky behind.
# The sky is a light gradient, from a pale horizon to a deeper blue overhead; fog takes the
# distance to the horizon's colour well before the far plane.
CAMERA_VIEW = dict(fieldOfView=60.0, farClipPlane=800.0, backgroundColor=[0.8, 0.87, 0.93],
                   skyColor=[0.36, 0.58, 0.86, 1.0], fogStart=70.0, fogEnd=420.0)


def car_camera_rig():
    """The car's camera rig: it trails the car and draws the view while the car is driven
    (the main camera's own drawing camera is off then)."""
    return obj("TorkCamera", active=False,
               components=[comp("CarCamera", target=ref("Player/car"), distance=7.0, height=3.0),
                           comp("Camera", **CAMERA_VIEW)])


def rig():
    robot_comps, robot_children = robot_parts()
    bodies = [
        body("robot", True, 700, comp("CapsuleCollider", radius=0.6, height=3.0,
                                      center=[0, 1.5, 0]), robot_comps,
             robot_children + weapon_models()),
        body("car", False, 700, comp("BoxCollider", size=[2.0, 1.4, 4.2], center=[0, 0.7, 0]),
             [comp("CarController", canDrive=False, controls=ref("Canvas/TorkCanvas",
                                                                 "CarControls")),
              comp("Carflycontroler")],
             [obj("TorkParent")]),
        body("bike", False, 500, comp("BoxCollider", size=[0.8, 1.2, 2.2], center=[0, 0.6, 0]),
             [bike_controller(), comp("BikeflyContrloler")], bike_wheels()),
        # The helicopter and plane hover where a change leaves them; landing gives
        # them gravity.
        body("helicopter", False, 900, comp("BoxCollider", size=[3, 2.5, 8], center=[0, 1.2, 0]),
             [comp("Helicoptercontroler")], gravity=False),
        body("plane", False, 900, comp("BoxCollider", size=[10, 2, 9], center=[0, 1, 0]),
             [comp("PlaneControler")], gravity=False),
    ]
    children = bodies + [
        obj("TransformViewTarget", components=[comp("ActiveBodyAnchor", offset=[0, 2, 0])]),
        car_camera_rig(),
        transformation_model(),
        obj("TransformEffect1", active=False, components=[change_sparks(2.5)]),
        obj("TransformEffect2", active=False, components=[change_sparks(1.2)]),
        effect_pools(),
        weapon_launchers(),
    ]
    rigc = comp(
        "RoboTransformControler_RX31",
        check=True,
        Child=ref("Player/robot/RobotParent/Child"),
        TorkParent=ref("Player/car/TorkParent"),
        RobotParent=ref("Player/robot/RobotParent"),
        torkCamera=ref("Player/TorkCamera"),
        robotTransform=ref("Player/RobotTransform"),
        UnlockHeliplane_text=ref("Canvas/UnlockHeliplaneText"),
        players=[ref(f"Player/{n}") for n in ("robot", "car", "bike", "helicopter", "plane")],
        playercams=[ref("Player/robot/RobotCamTarget"), ref("Player/TransformViewTarget")],
        playercanvas=[ref("Canvas/TorkCanvas"), ref("Canvas/BikeCanvas")],
        transformeffects=[ref("Player/TransformEffect1"), ref("Player/TransformEffect2")],
        flyuibtns=[ref("Canvas/GameControls/TakeOffBt"), ref("Canvas/GameControls/LandBt")],
        levels=[ref(f"Levels/Level{k + 1}") for k in range(10)],
        map=ref("Canvas/MiniMap"),
        p_joystick=ref("Canvas/GameControls/playerjoystick"),
        carBt=ref("Canvas/GameControls/CarBt"),
        roboBt=ref("Canvas/GameControls/RoboBt"),
        fireBt=ref("Canvas/GameControls/FireBt"),
        fireBtCar=ref("Canvas/GameControls/FireBtCar"),
        healthBar=ref("Canvas/GameControls/HealthBar", "Image"),
        healthText=ref("Canvas/GameControls/HealthText", "Text"),
        TotalCarstext=ref("Canvas/GameControls/TotalCarsText", "Text"),
        leveltext=ref("Canvas/StoryPanel/LevelText", "Text"),
        totalstatementtext=ref("Canvas/StoryPanel/StatementText", "Text"),
        audio=ref("Player", "AudioSource"),
        transformsound="transform",
    )
    return obj("Player", components=[rigc, comp("AudioSource", playOnAwake=False),
                                     comp("Takingvalues"), weapon_controller()],
               children=children)


def start_poses():
    poses = []
    for k in range(10):
        i, j = [(0, 0), (1, 0), (2, 0), (0, 1), (3, 1), (0, 2), (5, 1), (1, 5), (4, 4), (5, 5)][k]
        x, _, z = street_point(i, j)
        poses.append(obj(f"Pos{k + 1}", position=(x, 1.0, z), rotation=(0, (k * 90) % 360, 0)))
    return obj("RobotPositions", children=poses)


def block_loops():
    """With --cars: the loops the first mission's cars circle, one per grid cell and
    starting corner, and each car's (route, position). A car starts on the edge
    that leads to its route's first corner, spread along it, so none overlap."""
    if FIRST_MISSION_CARS is None:
        return [], []
    loops = min(FIRST_MISSION_CARS, BLOCKS * BLOCKS)
    per_edge = math.ceil(math.ceil(FIRST_MISSION_CARS / loops) / 4)
    routes, cars = {}, []
    for c in range(FIRST_MISSION_CARS):
        n, slot = c % loops, c // loops
        i, j = divmod(n, BLOCKS)
        corners = [(i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1)]
        r = slot % 4
        name = f"Loop{n}_{r}"
        routes[name] = corners[r:] + corners[:r]
        a, b = street_point(*corners[r - 1]), street_point(*corners[r])
        f = (slot // 4 + 0.5) / per_edge
        cars.append((name, tuple(a[k] + (b[k] - a[k]) * f for k in range(3))))
    return list(routes.items()), cars


def enemy_car(name, route_name, offset, hp, tag="TrafficCar", position=None, path=None):
    """An enemy car on a route; with its scene `path` it smokes once half its hit points
    are gone."""
    smoke = {"smoke": ref(path, "ParticleEmitter")} if path else {}
    return obj(name, tag=tag,
               position=position or street_point(*dict(ROUTES)[route_name][0]),
               components=[
                   comp("DamageManager", HP=hp, HitSound=["hit1", "hit2"],
                        Effect={"template": "Explosion"}, **smoke),
                   damage_smoke(1.8),
                   comp("Rigidbody", mass=1000.0, isKinematic=True),
                   comp("BoxCollider", size=[2.2, 1.8, 4.4], center=[0, 0.9, 0]),
                   comp("PathFollower", path=ref(f"Routes/{route_name}"), speed=8.0 + offset,
                        mode="Loop", orientToPath=True, snapToStart=position is None),
                   comp("MapMarker"),
                   model(enemy_kind(name)), animator("spin"),
               ])


def enemy_turret(name, pos, hp, path=None):
    """A turret; with its scene `path` it smokes once half its hit points are gone."""
    smoke = {"smoke": ref(path, "ParticleEmitter")} if path else {}
    return obj(name, tag="Enemy", position=pos,
               components=[
                   comp("DamageManager", HP=hp, HitSound=["hit1"],
                        Effect={"template": "Explosion"}, **smoke),
                   damage_smoke(3.0),
                   comp("BoxCollider", size=[3, 3, 3], center=[0, 1.5, 0]),
                   model("turret"),
               ])


# Each mission places as many path-following cars as the rig asks the player to destroy.
TOTAL_ENEMY = cpp_default("player/RoboTransformControler_RX31.h", "totalEnemy")


def levels():
    roots = []
    route_names = [r[0] for r in ROUTES if r[0] != "RouteF"]
    for k in range(10):
        cars = []
        for c in range(TOTAL_ENEMY[k]):
            # Mission 1's cars leave from the street the robot starts on, facing it.
            rn = "RouteF" if k == 0 else route_names[(k + c) % len(route_names)]
            cars.append(enemy_car(f"EnemyCar{c + 1}", rn, c * 1.5, enemy_hp(k),
                                  path=f"Levels/Level{k + 1}/EnemyCar{c + 1}"))
        if k == 0 and FIRST_MISSION_CARS is not None:
            cars = [enemy_car(f"EnemyCar{c + 1}", rn, (c % 5) * 1.5, enemy_hp(k), position=pos)
                    for c, (rn, pos) in enumerate(block_loops()[1])]
        if k >= 4:
            x, _, z = street_point(k % BLOCKS, (k * 3) % BLOCKS)
            cars.append(enemy_turret("Turret", (x + 3, 0, z + 3), enemy_hp(k, turret=True),
                                     path=f"Levels/Level{k + 1}/Turret"))
        roots.append(obj(f"Level{k + 1}", active=False, children=cars))
    return obj("Levels", children=roots)


def main_camera():
    return obj("Main Camera", tag="MainCamera", position=(0, 6, -10), components=[
        comp("Camera", **CAMERA_VIEW),
        comp("AudioSource", clip="cityloop", loop=True, volume=0.4, playOnAwake=True),
        comp("GameDialogs_QN",
             storyPanel=ref("Canvas/StoryPanel"),
             DirectionPanal=ref("DialogCanvas/DirectionPanal"),
             DialogMission=ref("DialogCanvas/DialogMission"),
             success=ref("DialogCanvas/Success"),
             DiagetHealth=ref("DialogCanvas/DiagetHealth"),
             GetMoreNitros=ref("DialogCanvas/GetMoreNitros"),
             failed=ref("DialogCanvas/Failed"),
             timesup=ref("DialogCanvas/TimesUp"),
             gameover=ref("DialogCanvas/GameOver"),
             paused=ref("DialogCanvas/Paused"),
             timebg=ref("Canvas/TimeBG"),
             GameControls=ref("Canvas/GameControls"),
             torkcanvas=ref("Canvas/TorkCanvas"),
             btn_Paused=ref("Canvas/PauseButton"),
             lvlComplete="complete",
             lvlfail="fail",
             buttonSound="click",
             zoomSprite=ref("Canvas/ZoomSprite")),
        comp("TimeController", enabled=False,
             timeTM=ref("Canvas/TimeBG/TimeText", "Text"),
             buttonPaused=ref("Canvas/PauseButton"),
             zoomSprite=ref("Canvas/ZoomSprite"),
             GameControls=ref("Canvas/GameControls")),
        comp("SmoothFollow", target=ref("Player/robot/RobotCamTarget"),
             truck_camrotation=ref("Player/TorkCamera"),
             playercam=ref("Player/robot/RobotCamTarget"),
             playercam1=ref("Player/TransformViewTarget")),
        comp("BikeCamera", enabled=False, target=ref("Player/bike")),
    ])


# The bike's riding buttons, laid out as the car's; the bike's controller holds them.
# Where the car's pedals are: the left thumb steers, the right thumb's pedals sit left of
# the fire button, clear of the body-change tray.
# name, x, caption, anchor, icon: steering arrows alone, the pedals with their word.
DRIVE_BUTTONS = [("Left", 140, "", (0, 0), "steer_left"),
                 ("Right", 320, "", (0, 0), "steer_right"),
                 ("Brake", -600, "Brake", (1, 0), "brake"),
                 ("Accelerate", -420, "Go", (1, 0), "accelerate")]


def drive_buttons():
    return [button(name, x, 160, 160, 160, caption, [], anchor=anchor, icon=icon)
            for name, x, caption, anchor, icon in DRIVE_BUTTONS]


def bike_canvas():
    return stretch(ui("BikeCanvas", 0, 0, 1920, 1080, active=False, children=drive_buttons()))


def bike_controller():
    c = "Canvas/BikeCanvas/"
    return comp("BikeController", accelerateButton=ref(c + "Accelerate", "Button"),
                brakeButton=ref(c + "Brake", "Button"), leftButton=ref(c + "Left", "Button"),
                rightButton=ref(c + "Right", "Button"))


# The HUD's look: what reads at a glance in play. Enemy markers and edge arrows share the
# enemies' red; the health bar flashes below a quarter.
ENEMY_RED = [0.92, 0.2, 0.16, 1]
HINT_PANEL = [0.03, 0.05, 0.09, 0.72]


def hint(name, x, y, w, text, anchor):
    """A hint over the HUD: a caption on a dark plate; it takes no clicks."""
    return ui(name, x, y, w, 64, anchor,
              components=[comp("Image", sprite="panel", color=HINT_PANEL, raycastTarget=False),
                          comp("Text", text=text, fontSize=32, color=[1, 1, 1, 1])])


def play_hints():
    """The first mission's hints, by the controls they name; the first input sends them
    away (PlayHints)."""
    return stretch(ui("PlayHints", 0, 0, 1920, 1080, components=[
        comp("PlayHints", missionIndex=0, controls=ref("Canvas/GameControls"))], children=[
        hint("MoveHint", 260, 470, 330, "Drag to move", (0, 0)),
        hint("BodyHint", -90, 290, 360, "Change body", (0.5, 0)),
        hint("FlyHint", -560, 420, 200, "Fly up", (1, 0)),
        hint("FireHint", -450, 220, 240, "Hold to fire", (1, 0)),
    ]))


# Reference pixels from the left, right, top and bottom edges that the controls take: the
# mini-map and the joystick at the left, the flight, weapon and rocket column at the right,
# the top bar, and the tray and the pedals at the bottom.
ARROWS_CLEAR = (440, 440, 230, 250)


def inset(element, left, right, top, bottom):
    """Makes a ui() element fill its parent less these margins (reference pixels), at any
    screen shape: anchored at the corners, like the controls it keeps clear of."""
    stretch(element)
    element["components"][0]["fields"]["size"] = [-(left + right), -(top + bottom), 0]
    element["transform"]["position"] = [(left - right) / 2, (bottom - top) / 2, 0]
    return element


def aligned(element, alignment):
    """Sets the alignment of a label()'s text."""
    next(c for c in element["components"] if c["type"] == "Text")["fields"]["alignment"] = \
        alignment
    return element


def hud_canvas():
    g = "Canvas/GameControls"
    controls = stretch(ui("GameControls", 0, 0, 1920, 1080, children=[
        # Arrows towards enemies out of the picture, at the edge of the screen's middle
        # that no control covers (ARROWS_CLEAR), so no control hides one.
        inset(ui("TargetArrows", 0, 0, 1920, 1080, components=[
            comp("TargetArrows", map=ref("Canvas/MiniMap", "MapController"),
                 sprite="icons/edge_arrow", color=ENEMY_RED, size=60.0, margin=8.0)]),
              *ARROWS_CLEAR),
        # Above the body, where its shots go: shows for a moment when one hits.
        ui("HitMarker", 0, 170, 120, 120, components=[
            comp("HitMarker", sprite="icons/hit_marker", color=[1, 0.93, 0.6, 1])]),
        # The ring and its knob are drawn by the view; the see-through image takes the drag.
        ui("playerjoystick", 260, 260, 320, 320, anchor=(0, 0), color=[1, 1, 1, 0],
           components=[comp("Joystick",
                            horizontalTarget=ref("Player/robot"), horizontalAction="Turn",
                            horizontalSpeed=120.0,
                            verticalTarget=ref("Player/robot"), verticalAction="MoveLocalForward",
                            verticalSpeed=8.0),
                       comp("ActiveBodyJoystick"),
                       comp("JoystickView", ring="icons/joystick_ring",
                            knob="icons/joystick_knob")]),
        transform_button("CarBt", -330, "Car", "car"),
        transform_button("RoboBt", -330, "Robot", "robot", active=False),
        transform_button("BikeBt", -170, "Bike", "bike"),
        transform_button("HeliBt", -10, "Heli", "helicopter"),
        transform_button("PlaneBt", 150, "Plane", "plane"),
        weapon_fire_button("FireBt", True),
        weapon_fire_button("FireBtCar", False),
        weapon_button(),
        button("RocketBt", -200, 640, 150, 150, "Rocket",
               [bind("Player", "RoboTransformControler_RX31", "onfire")], anchor=(1, 0),
               color=(0.9, 0.45, 0.1, 1), icon="rocket"),
        flight_button("TakeOffBt", "Fly", True),
        hover_with(flight_button("LandBt", "Land", False)),
        # One dark plate holds the bar and its value, so the value reads on any sky and
        # starts a fixed gap after the bar's end whatever its digits.
        ui("HealthBarBack", 343, -150, 566, 52, anchor=(0, 1), color=[0.2, 0.05, 0.05, 0.8]),
        ui("HealthBar", 270, -150, 400, 28, anchor=(0, 1), color=[0.2, 0.85, 0.25, 1],
           components=[comp("ImageFlash", threshold=0.25, flashColor=[1, 0.2, 0.15, 1])]),
        aligned(label("HealthText", 551, -150, 130, 50, "", 36, anchor=(0, 1)), "MiddleLeft"),
        label("TotalCarsText", -330, -160, 200, 70, "0/0", 44, anchor=(1, 1)),
        play_hints(),
    ]))
    tork = stretch(ui("TorkCanvas", 0, 0, 1920, 1080, active=True, components=[
        comp("CarControls", accelerate=ref("Canvas/TorkCanvas/Accelerate", "Button"),
             brake=ref("Canvas/TorkCanvas/Brake", "Button"),
             left=ref("Canvas/TorkCanvas/Left", "Button"),
             right=ref("Canvas/TorkCanvas/Right", "Button"))],
        children=drive_buttons()))
    story = ui("StoryPanel", 0, 0, 1200, 700, color=[0.04, 0.06, 0.1, 0.9], children=[
        label("LevelText", 0, 250, 800, 90, "Level", 60),
        label("StatementText", 0, 120, 1000, 80, "", 44),
        ui("ObjectiveText", 0, -20, 1000, 160, components=[
            comp("Text", text="", fontSize=34, color=[0.92, 0.95, 1, 1]),
            comp("TextReading", thisText=ref("Canvas/StoryPanel/ObjectiveText", "Text"))]),
        button("PlayButton", 0, -240, 320, 110, "Play",
               [bind(DIALOGS, "GameDialogs_QN", "PlayNow")], icon="next"),
    ])
    # The HUD canvas spans the whole screen at any shape, so its corners are the screen's.
    return obj("Canvas", components=[comp("Canvas", sortingOrder=0),
                                     comp("ScreenRect", anchorMin=[0, 0, 0], anchorMax=[1, 1, 0],
                                          size=[0, 0, 0])], children=[
        controls,
        tork,
        bike_canvas(),
        # The top bar sits below the band a top banner can take (100 reference pixels
        # at 4:3, 75 at 16:9), so nothing moves when a banner comes and goes.
        ui("TimeBG", 0, -160, 260, 80, anchor=(0.5, 1), color=[0, 0, 0, 0.6],
           children=[label("TimeText", 0, 0, 240, 70, "00:00", 44)]),
        button("PauseButton", -90, -170, 110, 110, "",
               [bind(DIALOGS, "TimeController", "Pasue")], anchor=(1, 1), icon="pause"),
        # The map turns with the player, whose heading is up; the view draws the city's
        # blocks and roads from their colliders and the markers over them.
        ui("MiniMap", 190, -370, 300, 300, anchor=(0, 1),
           components=[comp("MapController", player=ref("Player/robot"), range=110.0,
                            rotateWithPlayer=True),
                       comp("MiniMapView", world=[ref(MAP_WORLD)],
                            enemySprite="icons/map_enemy", playerSprite="icons/map_player",
                            enemyColor=ENEMY_RED)]),
        # Shown and hidden by the game; it carries nothing to draw.
        ui("ZoomSprite", -80, 0, 100, 300, anchor=(1, 0.5)),
        label("UnlockHeliplaneText", 0, 300, 1000, 90,
              "Helicopter and plane unlock after mission 5", 40, active=False),
        story,
    ])


def dialog_canvas():
    home = lambda x: dialog_button("Home", x, -180, "Home", "Btn_Main", icon="home")
    restart = lambda x: dialog_button("Restart", x, -180, "Restart", "Btn_Restart",
                                      icon="restart")
    return obj("DialogCanvas", components=[comp("Canvas", sortingOrder=10),
                                           comp("ScreenRect", size=[1920, 1080, 0])], children=[
        panel("DirectionPanal", "Directions",
              [dialog_button("Continue", 0, -180, "Continue", "PlayGame", icon="next")]),
        panel("DialogMission", "Mission",
              [button("Start", 0, -180, 260, 90, "Start",
                      [bind("DialogCanvas/MissionController", "startmission_QN", "StartMission"),
                       bind(DIALOGS, "GameDialogs_QN", "PlayNow")], icon="next")],
              extra=[label("Statement", 0, 60, 900, 80, "", 40)]),
        # The mission dialog's controller stays active while the dialog hides, so the
        # start button's click is heard. The mission view follows the robot from high up.
        obj("MissionController", components=[
            comp("AudioSource", playOnAwake=False),
            comp("startmission_QN", maincam=ref("Player/robot/RobotCamTarget"),
                 missionDialoge=ref("DialogCanvas/DialogMission"),
                 statementtxt=ref("DialogCanvas/DialogMission/Statement", "Text"),
                 btnsound="start")]),
        panel("Paused", "Paused", [dialog_button("Resume", -300, -180, "Resume", "Btn_Resume",
                                                 icon="next"),
                                   home(0), restart(300)]),
        panel("Success", "Mission complete",
              [dialog_button("Next", -420, -180, "Next", "Btn_Next", icon="next"), home(-140),
               restart(140), dialog_button("SpinWheel", 420, -180, "Spin", "spinWheel",
                                           icon="spin")]),
        panel("Failed", "Mission failed", [home(-160), restart(160)]),
        panel("TimesUp", "Time's up", [home(-160), restart(160)]),
        panel("GameOver", "Game over", [home(-160), restart(160)]),
        panel("DiagetHealth", "Get health?",
              [dialog_button("Resume", -160, -180, "Continue", "GameResume", icon="next"),
               dialog_button("Cross", 160, -180, "No", "cross", icon="close")]),
        panel("GetMoreNitros", "Get more nitro?",
              [dialog_button("Resume", -160, -180, "Continue", "GameResume", icon="next"),
               dialog_button("Cross", 160, -180, "No", "Nitrocross", icon="close")]),
    ])


def sounds():
    """The scene's clips by the names its components use, each a file of gen_sounds.py."""
    return {
        "click": sound("click", 0.8),
        "typing": sound("typing", 0.6),
        "start": sound("start"),
        "complete": sound("success"),
        "fail": sound("times_up"),
        "transform": sound("transform"),
        "hit1": sound("hit1", 0.8),
        "hit2": sound("hit2", 0.8),
        "footstep": sound("footstep", 0.7),
        "cityloop": sound("city_ambience", 0.6),
        "rocket": sound("rocket_launch", 0.8),
        "blast": sound("explosion"),
    }


def scene():
    return {
        "assets": {
            "sounds": sounds(),
            "sprites": dict({"panel": {"color": [1, 1, 1, 1]}},
                            **{f"icon_{w[0]}": {"texture": f"ui/icons/{w[1]}.png"}
                               for w in WEAPONS}),
        },
        "templates": [
            obj("Explosion", components=[comp("AudioSource", clip="hit1", playOnAwake=True)]
                + explosion_effects()),
        ] + projectile_templates(),
        "objects": [
            city(),
            streets(),
            street_props(),
            fail_volumes(),
            obj("Routes", children=[route(n, c) for n, c in ROUTES + block_loops()[0]]),
            start_poses(),
            rig(),
            levels(),
            obj("Controls", tag="controls", components=[
                comp("RocketColisionChecker", bulletCarExplosion={"template": "CarExplosion"})]),
            obj("Sun", rotation=(50, -30, 0), components=[comp("Light")]),
            main_camera(),
            # The story panel's typing sound, outside the panel so that hiding the panel
            # leaves the stopping to the typewriter.
            obj("TypingSound", components=[
                comp("AudioSource", clip="typing", loop=True, playOnAwake=False, volume=0.5)]),
            hud_canvas(),
            dialog_canvas(),
        ],
    }


def main():
    global BLOCKS, BLOCK_COUNT, FIRST_MISSION_CARS
    parser = argparse.ArgumentParser(description="Writes The City 1.json.")
    parser.add_argument("--cars", type=int, help="enemy cars of the first mission")
    parser.add_argument("--blocks", type=int, help="number of city blocks")
    parser.add_argument("--grid", type=int, help="cells per side of the street grid")
    args = parser.parse_args()
    if args.cars is not None:
        if args.cars < 1:
            parser.error("--cars must be at least 1")
        FIRST_MISSION_CARS = args.cars
    if args.blocks is not None:
        if args.blocks < 1:
            parser.error("--blocks must be at least 1")
        BLOCK_COUNT = args.blocks
        BLOCKS = math.ceil(math.sqrt(args.blocks))
    if args.grid is not None:
        if args.grid < BLOCKS:
            parser.error("--grid must hold the blocks")
        BLOCKS = args.grid
        if args.blocks is None:
            BLOCK_COUNT = BLOCKS * BLOCKS
    print("wrote", write_scene("The City 1", place_adverts("The City 1", scene())))


if __name__ == "__main__":
    main()
