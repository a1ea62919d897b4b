#!/usr/bin/env python3
"""Writes assets/scenes/The City 3.json, the city scene of chapter 3: a naval base by
the sea, where missions 10..15 are played.

The player's rig, the main camera (dialogs, clock, follow camera), the HUD, the dialog
canvas, the weapons and the enemy cars are the ones of "The City 1" (tools/gen_city1.py),
so both cities play alike; this file lays out the base, its routes, the six missions and
the world that moves in it (spawners, fans, the scrolling sea, a dock worker, notices,
guns that fire only at a near player). Run it from the repository root after a change and
commit its output:  python3 tools/gen_city3.py
"""
import gen_city1 as city1
from adverts import place_adverts
from scenegen import comp, cpp_default, label, obj, ref, sound, ui, write_scene
from scenemodels import animator, model, prop

NAME = "The City 3"
FIRST = 10                      # the first mission index of chapter 3
MISSIONS = 6                    # indexes 10..15
GRID = 35.0                     # distance between road centres
ROADS = 5                       # roads per side: crossings (i, j) with i, j in 0..4
ROADSIDE = 5.0                  # start poses stand this far off both road centre lines
LAND_HALF = 100.0               # the base covers -100..100 on x and z; the sea lies east

# Per-mission tables, indexed by mission index. The game's own defaults cover the
# missions of the other chapters; the base's missions extend them.
HEALTH = cpp_default("player/RoboTransformControler_RX31.h", "health")
TOTAL_ENEMY = cpp_default("player/RoboTransformControler_RX31.h", "totalEnemy")
TIMES = cpp_default("mission/TimeController.h", "timeToCompleteLevels")
OBJECTIVES = cpp_default("mission/TextReading.h", "text")

BASE_HEALTH = [3000, 3200, 3200, 3400, 3600, 4000]
BASE_ENEMY = [4, 5, 3, 5, 6, 6]
BASE_TIMES = [250, 250, 300]    # missions 13..15; 10..12 keep the game's own limits
BASE_OBJECTIVES = [
    "Enemy jeeps have taken the sea base. Destroy 4 of them.",
    "Clear the docks: destroy 5 enemy jeeps before they escape.",
    "Hurry! Destroy 3 jeeps at the fuel depot in 20 seconds.",
    "The dock gate is shut. Destroy 5 enemy jeeps and the guns that guard them.",
    "Drones are landing on the base. Destroy 6 enemy jeeps.",
    "Final assault on the sea base: destroy 6 enemy jeeps.",
]


def extended(defaults, own, first):
    """The defaults up to index `first`, then the base's own values."""
    if len(defaults) < first:
        raise SystemExit(f"gen_city3: a default table has {len(defaults)} entries, "
                         f"fewer than {first}")
    return defaults[:first] + own


HEALTH_ALL = extended(HEALTH, BASE_HEALTH, FIRST)
TOTAL_ENEMY_ALL = extended(TOTAL_ENEMY, BASE_ENEMY, FIRST)
TIMES_ALL = extended(TIMES, BASE_TIMES, FIRST + 3)
OBJECTIVES_ALL = extended(OBJECTIVES, BASE_OBJECTIVES, FIRST)
for table in (HEALTH_ALL, TOTAL_ENEMY_ALL, TIMES_ALL, OBJECTIVES_ALL):
    assert len(table) == FIRST + MISSIONS, table


def crossing(i, j):
    """Road crossing (i, j) of the base."""
    origin = -GRID * (ROADS - 1) / 2.0
    return (origin + i * GRID, 0.0, origin + j * GRID)


# --- The base: ground, buildings, the shore and the sea -------------------------------

look = city1.look

CONCRETE = (0.62, 0.62, 0.6, 1)
STEEL = (0.3, 0.32, 0.36, 1)
SEA = (0.1, 0.35, 0.6, 1)


def box(name, position, size, color, extra=()):
    return obj(name, position=position,
               components=[comp("BoxCollider", size=list(size)), look("Box", size, color)]
               + list(extra))


def base():
    half = LAND_HALF
    parts = [box("Ground", (0, -0.5, 0), (2 * half, 1, 2 * half + 80), CONCRETE)]
    # Hangars between the roads, each with a fan in its roof vent.
    for n, (i, j) in enumerate([(0, 0), (1, 0), (0, 2), (2, 1), (3, 3), (1, 3), (3, 0)]):
        x, _, z = crossing(i, j)
        cx, cz = x + GRID / 2, z + GRID / 2
        height = 10.0 + (n * 5) % 12
        fan = obj("Fan", position=(0, height / 2 + 0.5, 0),
                  components=[comp("FanRotate1", speed=6.0 + n, RotateAxis="Y"),
                              look("Box", (7, 0.3, 1), STEEL)])
        parts.append(obj(f"Hangar{n + 1}", position=(cx, height / 2, cz),
                         components=[comp("BoxCollider", size=[20, height, 20]),
                                     model("hangar", center=(0, -height / 2, 0),
                                           scale=(1, height / 10.0, 1)),
                                     comp("environment")],
                         children=[fan]))
    # The control tower with its radar turning about its own forward axis.
    tx, _, tz = crossing(2, 3)
    parts.append(obj("ControlTower", position=(tx + GRID / 2, 15, tz + GRID / 2),
                     components=[comp("BoxCollider", size=[8, 30, 8]),
                                 look("Box", (8, 30, 8), (0.85, 0.85, 0.8, 1)),
                                 comp("environment")],
                     children=[obj("Radar", position=(0, 16, 0),
                                   components=[comp("FanRotate1", speed=3.0, RotateAxis="Z"),
                                               look("Box", (6, 0.6, 0.6), STEEL)])]))
    # Piers along the shore; wind turbines at their ends turn about x.
    for k in range(3):
        z = -60.0 + 60.0 * k
        parts.append(obj(f"Pier{k + 1}", position=(half + 12, -0.5, z),
                         components=[comp("BoxCollider", size=[24, 1, 8]),
                                     model("dock", center=(0, 0.5, 0))],
                         children=[obj("Turbine", position=(10, 6, 0),
                                       components=[comp("FanRotate1", speed=4.0, RotateAxis="X"),
                                                   look("Box", (0.4, 9, 0.8),
                                                        (0.95, 0.95, 0.95, 1))])]))
    # The sea's surface scrolls; it is below street level and holds nothing up.
    parts.append(obj("SeaSurface", position=(half + 60, -1.5, 0),
                     components=[look("Plane", (120, 1, 600), SEA),
                                 comp("TexRepeat", speed=0.05)]))
    return obj("Base", children=parts)


def ships():
    """Freighters at anchor off the piers: looks only, beyond the sea's fail volume."""
    return obj("Ships", children=[
        prop(f"Ship{k + 1}", "ship", (LAND_HALF + 70 + 25 * (k % 2), -1.0, -90 + 80 * k),
             (0, 20 + 50 * k, 0)) for k in range(3)])


def fail_volumes():
    """The sea east of the shore (below street level, so a body that leaves the shore or
    a pier's end falls in) and tall walls just past the other edges and beyond the sea."""
    half, sea_w, wall_t, wall_h = LAND_HALF, 120.0, 40.0, 400.0
    span = 2 * half + 2 * sea_w + 200

    def volume(name, centre, size):
        return obj(name, position=centre, components=[
            comp("BoxCollider", isTrigger=True, size=list(size)), comp("MissionFail")])

    return obj("MissionFail", children=[
        volume("Sea", (half + sea_w / 2, -15.0, 0), (sea_w, 26.0, span)),
        volume("EdgeEast", (half + sea_w + wall_t / 2, wall_h / 2 - 50, 0),
               (wall_t, wall_h, span)),
        volume("EdgeWest", (-half - wall_t / 2, wall_h / 2 - 50, 0), (wall_t, wall_h, span)),
        volume("EdgeNorth", (0, wall_h / 2 - 50, half + 40 + wall_t / 2),
               (span, wall_h, wall_t)),
        volume("EdgeSouth", (0, wall_h / 2 - 50, -half - 40 - wall_t / 2),
               (span, wall_h, wall_t)),
    ])


# --- Scenery placed at start: the harbour's cranes and the fuel depot ------------------

def scenery_templates():
    cranes = obj("Harbour", components=[comp("environment")], children=[
        obj(f"Crane{k + 1}", position=(0, 12, -30 + 30 * k),
            components=[comp("BoxCollider", size=[4, 24, 4]),
                        model("crane", center=(0, -12, 0))])
        for k in range(3)])
    depot = obj("FuelDepot", components=[comp("environment")], children=[
        obj(f"Tank{k + 1}", position=(-8 + 8 * k, 4, 0),
            components=[comp("BoxCollider", size=[6, 8, 6]),
                        look("Cylinder", (6, 8, 6), (0.92, 0.92, 0.88, 1))])
        for k in range(3)])
    return [cranes, depot]


def scenery():
    dx, _, dz = crossing(3, 1)
    return obj("Scenery", children=[
        # The cranes stand as soon as the scene is built, the depot from the first frame.
        obj("HarbourPlacer", position=(LAND_HALF - 10, 0, 0),
            components=[comp("StartGame", Environment={"template": "Harbour"})]),
        obj("DepotPlacer", position=(dx + GRID / 2, 0, dz + GRID / 2), rotation=(0, 90, 0),
            components=[comp("env_insten", objectTemplate={"template": "FuelDepot"})]),
    ])


# --- A dock worker walking his round ---------------------------------------------------

WORKER_PATH = [(LAND_HALF - 6, 0, -70), (LAND_HALF - 6, 0, 70), (LAND_HALF - 20, 0, 70),
               (LAND_HALF - 20, 0, -70)]
# The dock gate that shuts the worker's way in one mission: path followers halt at it.
GATE_AT = (LAND_HALF - 6, 1.0, 20)


def dock_worker():
    path = obj("WorkerPath", children=[obj(f"Point{k + 1}", position=p)
                                       for k, p in enumerate(WORKER_PATH)])
    worker = obj("DockWorker", position=WORKER_PATH[0], components=[
        look("Capsule", (0.6, 1.8, 0.6), (0.95, 0.8, 0.1, 1), (0, 0.9, 0)),
        comp("CharterScript", speed=2.5, pathsGiven=ref("WorkerPath"),
             frontoffSets=[0, 1.0, 0])])
    return [path, worker]


# --- Routes, enemies and the six missions -----------------------------------------------

ROUTES = [
    ("RingRoad", [(0, 0), (4, 0), (4, 4), (0, 4)]),
    ("DockRoad", [(3, 0), (4, 0), (4, 4), (3, 4)]),
    ("DepotLoop", [(2, 0), (4, 0), (4, 2), (2, 2)]),
    ("WestLoop", [(0, 1), (2, 1), (2, 3), (0, 3)]),
    ("NorthLoop", [(1, 2), (3, 2), (3, 4), (1, 4)]),
]


def route(name, corners):
    return obj(name, children=[obj(f"Node{k}", position=crossing(*c))
                               for k, c in enumerate(corners)])


def enemy_jeep(name, route_name, offset, hp, path):
    """An enemy car of The City 1 on one of the base's routes, starting at its first node;
    it smokes once half its hit points are gone."""
    car = city1.enemy_car(name, route_name, offset, hp,
                          position=crossing(*dict(ROUTES)[route_name][0]), path=path)
    for c in car["components"]:
        if c["type"] == "PathFollower":
            c["fields"]["snapToStart"] = True
    return car


def enemy_gun(name, position, hp, path):
    """A gun emplacement: it turns toward the player's active body and fires only while
    the body is within range of its range check; it smokes once half its hit points are
    gone."""
    gun = obj("Gun", position=(0, 3.6, 0), components=[
        model("gun_barrel"),
        comp("Lookat", player=ref("Player/TransformViewTarget")),
        comp("WeaponLauncher", enabled=False, projectile={"template": "EnemyShell"},
             fireInterval=1.5, magazineSize=0),
        comp("AutoTrigger"),
        comp("DistanceCheck"),
    ])
    return obj(name, tag="Enemy", position=position, components=[
        comp("DamageManager", HP=hp, HitSound=["hit1"], Effect={"template": "Wreck"},
             smoke=ref(path, "ParticleEmitter")),
        city1.damage_smoke(3.0),
        comp("BoxCollider", size=[3, 3, 3], center=[0, 1.5, 0]),
        model("gun_base"),
    ], children=[gun])


def spawner(name, position, limit, interval, radius):
    # The marker's look is for the editor: the spawner hides it in play.
    return obj(name, position=position, components=[
        look("Box", (1, 1, 1), (0.9, 0.1, 0.9, 1)),
        comp("Spawner", ObjectSpawn={"template": "Drone"}, ObjectCount=limit,
             TimeSpawn=interval, Radiun=radius)])


def notice(text):
    g = "Canvas/GameControls/PopUpPanel"
    return obj("Notice", components=[comp("PopUp", pop_up_panel=ref(g), text_to_show=text,
                                          pop_up_text=ref(g + "/PopUpText", "Text"))])


# Mission by mission: the route of each car in turn, guns, spawners and the notice.
MISSION_SETUP = [
    dict(routes=["RingRoad", "DockRoad"], guns=[], spawners=[],
         notice="Enemy jeeps patrol the ring road"),
    dict(routes=["DockRoad", "RingRoad", "DepotLoop"], guns=[(3, 1)], spawners=[],
         notice="A gun guards the docks: keep your distance"),
    dict(routes=["DepotLoop"], guns=[], spawners=[],
         notice="The fuel depot: be quick"),
    dict(routes=["WestLoop", "NorthLoop", "DockRoad"], guns=[(1, 1), (3, 3)], spawners=[],
         notice="The dock gate is shut"),
    dict(routes=["RingRoad", "NorthLoop", "WestLoop"], guns=[(2, 2)],
         spawners=[((0, 3), 3, 15.0, 12)], notice="Drones are landing on the base"),
    dict(routes=["RingRoad", "DockRoad", "DepotLoop", "WestLoop", "NorthLoop"],
         guns=[(1, 3), (3, 1)], spawners=[((2, 3), 4, 12.0, 15), ((1, 0), 4, 12.0, 15)],
         notice="Final assault: everything they have"),
]


def enemy_hp(index, gun=False):
    """Hit points of the base's enemies, growing with the mission."""
    return city1.enemy_hp(index, turret=gun)


def levels():
    roots = []
    for m, setup in enumerate(MISSION_SETUP):
        index = FIRST + m
        children = [notice(setup["notice"])]
        for c in range(TOTAL_ENEMY_ALL[index]):
            rn = setup["routes"][c % len(setup["routes"])]
            children.append(enemy_jeep(f"EnemyCar{c + 1}", rn, c * 1.5, enemy_hp(index),
                                       f"Levels/Level{index + 1}/EnemyCar{c + 1}"))
        for g, (i, j) in enumerate(setup["guns"]):
            x, _, z = crossing(i, j)
            children.append(enemy_gun(f"Gun{g + 1}", (x + 6, 0, z + 6),
                                      enemy_hp(index, gun=True),
                                      f"Levels/Level{index + 1}/Gun{g + 1}"))
        for s, ((i, j), limit, interval, radius) in enumerate(setup["spawners"]):
            x, _, z = crossing(i, j)
            children.append(spawner(f"Spawner{s + 1}", (x + GRID / 2, 0, z), limit, interval,
                                    radius))
        if index == 13:
            children.append(box("pasted__polySurface1", GATE_AT, (12, 2, 1),
                                (0.9, 0.15, 0.1, 1)))
        roots.append(obj(f"Level{index + 1}", active=False, children=children))
    return obj("Levels", children=roots)


def start_poses():
    """Child L is the start pose of mission L. The base serves missions 10..15; the poses
    before them stand at the main gate, so the list lines up with the mission index.
    Every pose is off the road centre lines the enemy jeeps drive along, so none drives
    into the robot while it waits for the mission to start."""
    gate = crossing(0, 2)
    poses = [obj(f"Pos{k + 1}", position=(gate[0] + ROADSIDE, 1.0, gate[2] + ROADSIDE),
                 rotation=(0, 90, 0)) for k in range(FIRST)]
    spots = [(0, 2), (3, 0), (2, 2), (1, 4), (0, 0), (4, 4)]
    for m, (i, j) in enumerate(spots):
        x, _, z = crossing(i, j)
        poses.append(obj(f"Pos{FIRST + m + 1}", position=(x + ROADSIDE, 1.0, z + ROADSIDE),
                         rotation=(0, (m * 90 + 90) % 360, 0)))
    return obj("RobotPositions", children=poses)


def enemy_templates():
    debris = [obj(f"Piece{k + 1}", position=(0.5 * k - 0.5, 0.5, 0), components=[
        comp("Rigidbody", mass=20.0),
        comp("BoxCollider", size=[0.4, 0.4, 0.4]),
        look("Box", (0.4, 0.4, 0.4), (0.15, 0.12, 0.1, 1)),
        comp("AddForceDead" if k % 2 == 0 else "AddForceForward"),
    ]) for k in range(3)]
    wreck = obj("Wreck", components=[comp("AudioSource", clip="blast", playOnAwake=True)],
                children=debris)
    drone = obj("Drone", tag="Enemy", components=[
        comp("DamageManager", HP=120, HitSound=["hit1"], Effect={"template": "Wreck"}),
        comp("Rigidbody", mass=50.0),
        comp("BoxCollider", size=[0.3, 0.2, 0.3]),
        model("drone"), animator("spin"),
    ])
    shell = obj("EnemyShell", components=[
        model("enemy_shell"),
        comp("Projectile", speed=30.0, damage=15, lifetime=3.0, ignoreTag="Enemy",
             impactEffect={"template": "Impact"}, impactEffectLifetime=1.0)])
    return [wreck, drone, shell]


# --- The rig and the screens of The City 1, with the base's tables ---------------------

def find(objects, path):
    first, _, rest = path.partition("/")
    for o in objects:
        if o["name"] == first:
            return find(o.get("children", []), rest) if rest else o
    raise SystemExit(f"gen_city3: no object '{path}'")


def fields_of(objects, path, type_):
    for c in find(objects, path).get("components", []):
        if c["type"] == type_:
            return c.setdefault("fields", {})
    raise SystemExit(f"gen_city3: '{path}' has no {type_}")


def pop_up_panel():
    return ui("PopUpPanel", 0, -170, 900, 70, anchor=(0.5, 1), active=False,
              color=[0.05, 0.1, 0.2, 0.75],
              children=[label("PopUpText", 0, 0, 880, 60, "", 34)])


def scene():
    s = city1.scene()
    objects = s["objects"]
    keep = {"Controls", "Sun", "Main Camera", "TypingSound", "Canvas", "DialogCanvas",
            "Player"}
    objects[:] = [o for o in objects if o["name"] in keep]
    objects[0:0] = [base(), ships(), fail_volumes(), scenery(),
                    obj("Routes", children=[route(n, c) for n, c in ROUTES])] \
        + dock_worker() + [start_poses(), levels()]

    rig = fields_of(objects, "Player", "RoboTransformControler_RX31")
    rig["levels"] = [None] * FIRST + [ref(f"Levels/Level{FIRST + m + 1}")
                                      for m in range(MISSIONS)]
    rig["health"] = HEALTH_ALL
    rig["totalEnemy"] = TOTAL_ENEMY_ALL
    fields_of(objects, "Main Camera", "TimeController")["timeToCompleteLevels"] = TIMES_ALL
    fields_of(objects, "Canvas/StoryPanel/ObjectiveText", "TextReading")["text"] = \
        OBJECTIVES_ALL
    find(objects, "Canvas/GameControls").setdefault("children", []).append(pop_up_panel())
    fields_of(objects, "Canvas/MiniMap", "MiniMapView")["world"] = [ref("Base")]
    fields_of(objects, "Main Camera", "AudioSource")["clip"] = "seaside"
    s["assets"]["sounds"]["seaside"] = sound("seaside", 0.7)
    s["templates"] += scenery_templates() + enemy_templates()
    return s


def main():
    print("wrote", write_scene(NAME, place_adverts(NAME, scene())))


if __name__ == "__main__":
    main()
