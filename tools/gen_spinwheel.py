#!/usr/bin/env python3
"""Writes assets/scenes/SpinWheel.json, the rewards scene: the wallet's counters, eight
mini-games (prize wheels on the 2D physics, a treasure hunt, the two-wheel game), the
classic wheel, the exchange and free-turn panels with their rewarded videos, the notices
and the interstitial panel.

Each mini-game is a root object of its own that the wallet shows when it picks that game;
its wheels are world objects in the XY plane (sector colliders, a pointer body), its
buttons sit on its own canvas. Run it from the repository root after a change and commit
its output:  python3 tools/gen_spinwheel.py
"""
import math

from adverts import place_adverts
from scenegen import (bind, button, comp, icon_image, icon_sprite_name, label, obj, ref, sound,
                      ui, write_scene)
from scenemodels import model

SCENE = "SpinWheel"
MAIN_MENU = 1      # build index the back button loads
TURN_COST = 300
TRIES = 10
FREE_ROUNDS = 3
RADIUS = 2.0       # world units of a wheel's sectors
TURNING_TIME = 2.0  # shorter than the wheels' collider pauses (2.4 s, 3.0 s, 4.5 s)

# The ticks: at the menus' click level; the coin tick, a bright bell that repeats up to 20
# times a second through a count, a little under it.
SOUNDS = {
    "wheeltick": sound("wheel_tick", 0.8),
    "cointick": sound("coin_tick", 0.6),
    # The win: a sting at full level, as the missions' own.
    "wheelwin": sound("wheel_win"),
}
CLASSIC_STOPS = 12  # the classic wheel's 30-degree stops; the pointer shows a stop's middle

MANAGERS = "Managers"
PANELS = "PanelCanvas"

COIN_WHEEL = ["Coins", "Empty", "Coins", "Gift", "Coins", "Empty", "Coins", "Diamonds"]
DIAMOND_WHEEL = ["Diamonds", "Coins", "10", "Empty", "Jewels", "Coins", "Diamonds", "Empty"]
STAR_WHEEL = ["Coins", "Empty", "Diamonds", "Coins", "Jewels", "Empty", "10", "Gift"]
PAIR_WHEEL = ["Coins", "Jewels", "Gift", "Diamonds"]
HUNT = 3  # the treasure hunt, the one game under a controller

# The wheels' models by prize table: tools/gen_models.py draws each sector of these from the
# same table and the same sector_points as the sector colliders below, so the prize under the
# pointer is the one drawn there.
WHEEL_MODELS = {"wheel_star": STAR_WHEEL, "wheel_coin": COIN_WHEEL,
                "wheel_diamond": DIAMOND_WHEEL, "wheel_pair": PAIR_WHEEL}


def wheel_model(tags):
    for name, table in WHEEL_MODELS.items():
        if table is tags:
            return name
    raise SystemExit(f"gen_spinwheel: no wheel model for the table {tags}")

# Mini-games by index: (title, kind, payout table flag or None, sector tags).
GAMES = [
    ("Star wheel", "wheel", "WheelStar", STAR_WHEEL),
    ("Lucky coins", "wheel", "random_spinwheel", COIN_WHEEL),
    ("Coin wheel", "wheel", "random_spinwheel", COIN_WHEEL),
    ("Treasure hunt", "hunt", None, None),
    ("Twin wheels", "pair", None, PAIR_WHEEL),
    ("Diamond wheel", "wheel", "diamonds_Spin_wheel", DIAMOND_WHEEL),
    ("Gem wheel", "wheel", "diamonds_Spin_wheel", DIAMOND_WHEEL),
    ("Super star", "wheel", "WheelStar", STAR_WHEEL),
]


def sector_points(k, n):
    """Wedge k of n, counter-clockwise from the wheel's up axis, as the wheel counts them."""
    pts = [[0.0, 0.0, 0.0]]
    for j in range(9):
        a = math.radians(360.0 * (k + j / 8.0) / n)
        pts.append([round(-math.sin(a) * RADIUS, 4), round(math.cos(a) * RADIUS, 4), 0.0])
    return pts


def sectors(tags):
    return [obj(f"Sector{k}", tag=t,
                components=[comp("PolygonCollider2D", points=sector_points(k, len(tags)))])
            for k, t in enumerate(tags)]


def sector_refs(path, tags):
    return [ref(f"{path}/Sector{k}", "PolygonCollider2D") for k in range(len(tags))]


def pointer(name, x, payout):
    return obj(name, position=(x, RADIUS * 0.85, 0), components=[
        comp("Rigidbody2D", bodyType="Kinematic", gravityScale=0.0),
        comp("BoxCollider2D", size=[0.1, 0.1, 0], isTrigger=True),
        payout,
        model("wheel_pointer"),
    ])


def ticks(path, segments, border_angle):
    """A tick (from the object's own audio source) each time a segment border of the wheel at
    `path` passes its pointer."""
    return [comp("AudioSource", playOnAwake=False),
            comp("WheelTicks", segments=segments, borderAngle=border_angle,
                 source=ref(path, "AudioSource"), tick="wheeltick")]


def wheel(root, name, x, tags, kind="PrizeWheel", coll=None, extra=None):
    fields = dict(segments=tags, turningTime=TURNING_TIME)
    if kind == "PrizeWheel":
        fields.update(coll=coll if coll is not None else sector_refs(f"{root}/{name}", tags),
                      NoEnoughTries=ref(f"{PANELS}/NoEnoughTries"))
    fields.update(extra or {})
    # The pointer sits on top (pointerAngle 0) and segment 0 starts there (segmentOffset 0):
    # a border is under it at every whole segment.
    return obj(name, position=(x, 0, 0), components=[comp(kind, **fields),
                                                     model(wheel_model(tags)),
                                                     *ticks(f"{root}/{name}", len(tags), 0.0)],
               children=sectors(tags))


def game_root(index, title, children, spin=None):
    name = f"Game{index}"
    # Below the counters: the game's canvas draws above the main one.
    ui_children = [label("Title", 0, -270, 900, 90, title, 56, anchor=(0.5, 1))]
    if spin:
        ui_children.append(button("SpinButton", 0, 140, 360, 120, "Spin", [spin],
                                  anchor=(0.5, 0)))
    return obj(name, active=False, components=[
        comp("MiniGameIndex"), comp("Canvas", sortingOrder=1),
        comp("ScreenRect", size=[1920, 1080, 0])], children=ui_children + children)


def wheel_game(index, title, flag, tags):
    root = f"Game{index}"
    return game_root(index, title, [
        wheel(root, "Wheel", 0, tags),
        pointer("Pointer", 0, comp("Spin_wheel_1", **{flag: True})),
    ], spin=bind(f"{root}/Wheel", "PrizeWheel", "StartSpinning"))


# The twin wheels' centres, either side of the middle: near enough that the second stays clear
# of the classic wheel's panel at the screen's right edge.
PAIR_X = 2.4


def pair_game(index, title, tags):
    root = f"Game{index}"
    both = sector_refs(f"{root}/WheelA", tags) + sector_refs(f"{root}/WheelB", tags)
    return game_root(index, title, [
        # One start turns both wheels and pays one round; the first wheel's sectors gate both.
        wheel(root, "WheelA", -PAIR_X, tags, coll=both, extra={
            "onSpinStarted": [bind(f"{root}/WheelB", "MiniGameWheel", "StartSpinning")]}),
        wheel(root, "WheelB", PAIR_X, tags, kind="MiniGameWheel"),
        pointer("PointerA", -PAIR_X, comp("PrioritiesWheel", string1=True)),
        pointer("PointerB", PAIR_X, comp("PrioritiesWheel", string1=False)),
    ], spin=bind(f"{root}/WheelA", "PrizeWheel", "StartSpinning"))


def chest(root, k):
    path = f"{root}/Hunt/Chest{k}"
    looks = [ui("Closed", 0, 0, 220, 180, color=[0.45, 0.3, 0.15, 1]),
             ui("Full", 0, 0, 220, 180, active=False, color=[0.95, 0.8, 0.2, 1],
                children=[label("Label", 0, 0, 220, 80, "Coins!", 34)]),
             ui("Empty", 0, 0, 220, 180, active=False, color=[0.3, 0.3, 0.3, 1],
                children=[label("Label", 0, 0, 220, 80, "Empty", 34)])]
    return ui(f"Chest{k}", -300 + 300 * k, 0, 220, 180, components=[
        comp("Image", sprite="panel", color=[0, 0, 0, 0]),
        comp("Button", onClick=[bind(path, "TreasureHunt_Slot", "Pick")]),
        comp("TreasureHunt_Slot", closedState=ref(f"{path}/Closed"),
             fullState=ref(f"{path}/Full"), emptyState=ref(f"{path}/Empty"), openTime=1.0),
    ], children=looks)


def hunt_game(index, title):
    root = f"Game{index}"
    return game_root(index, title, [
        # The free turn starts this game's free rounds over.
        button("FreeTurnOpen", 0, 140, 320, 100, "Free turn", [switch("FreeTurnPanel", "Open")],
               anchor=(0.5, 0)),
        obj("Controller", components=[comp(
            "MiniGame_Controller", freeRounds=FREE_ROUNDS,
            NotEnoughTry=ref(f"{PANELS}/NotEnoughTry"))]),
        ui("Hunt", 0, 0, 1000, 300, components=[comp(
            "TreasureHunt", prizeCount=1, prizes=["Coins"],
            controller=ref(f"{root}/Controller", "MiniGame_Controller"))],
           children=[chest(root, k) for k in range(3)]),
    ])


def games():
    out = []
    for i, (title, kind, flag, tags) in enumerate(GAMES):
        if kind == "wheel":
            out.append(wheel_game(i, title, flag, tags))
        elif kind == "pair":
            out.append(pair_game(i, title, tags))
        else:
            out.append(hunt_game(i, title))
    return out


def managers():
    canvas = "Canvas"
    return obj(MANAGERS, components=[
        comp("Coins_manager",
             FortuneWheelManager=ref(MANAGERS, "FortuneWheelManager"),
             Games=[ref(f"Game{i}") for i in range(len(GAMES))],
             No_Enough_Coins=ref(f"{PANELS}/NoEnoughCoins")),
        comp("FortuneWheelManager",
             CurrentCoinsText=ref(f"{canvas}/Counters/Coins/Value", "Text"),
             Diamonds=ref(f"{canvas}/Counters/Diamonds/Value", "Text"),
             Gems=ref(f"{canvas}/Counters/Gems/Value", "Text"),
             TurnCost=TURN_COST,
             NotEnoughTries=ref(f"{PANELS}/NoEnoughTries"),
             TurnButton=ref(f"{canvas}/Classic/TurnButton", "Button"),
             Circle=ref(f"{canvas}/Classic/Circle"),
             CoinsDeltaText=ref(f"{canvas}/Counters/CoinsDelta", "Text"),
             CountSound=ref(MANAGERS, "AudioSource"), CountTick="cointick", WinSting="wheelwin"),
        comp("AudioSource", playOnAwake=False),
        comp("TryManager", IntialTries=TRIES),
        comp("RewardedVideo",
             ExchnageCoinsButton=ref(f"{PANELS}/ExchangePanel/ExchangeButton", "Button"),
             FreeTurnButton=ref(f"{PANELS}/FreeTurnPanel/FreeTurnButton", "Button")),
    ])


def counter(name, x, caption, color, icon):
    """A balance with its icon at the left end, its caption and value beside it."""
    return ui(name, x, -170, 260, 90, anchor=(0, 1), color=color, children=[
        label("Caption", 35, 26, 180, 36, caption, 26),
        label("Value", 35, -14, 180, 50, "0", 40),
        icon_image("Icon", icon, -90, 0, 64),
    ])


def switch(panel, op):
    return bind(f"{PANELS}/{panel}", "PanelSwitch", op)


def main_canvas():
    return obj("Canvas", components=[comp("Canvas", sortingOrder=0),
                                     comp("ScreenRect", size=[1920, 1080, 0])], children=[
        ui("Counters", 0, 0, 1920, 1080, children=[
            counter("Coins", 170, "Coins", [0.55, 0.45, 0.1, 0.9], "coin"),
            counter("Diamonds", 450, "Diamonds", [0.2, 0.4, 0.7, 0.9], "diamond"),
            counter("Gems", 730, "Gems", [0.45, 0.2, 0.55, 0.9], "gem"),
            label("CoinsDelta", 170, -250, 260, 50, "", 36, anchor=(0, 1), active=False),
        ]),
        # Below the band a top banner can take.
        button("BackButton", -120, -170, 200, 90, "Back",
               [bind(f"{PANELS}/FreeTurnPanel", "GetFreeTurn", "LoadScene", MAIN_MENU)],
               anchor=(1, 1), icon="back"),
        button("ExchangeOpen", 200, 80, 320, 100, "Exchange", [switch("ExchangePanel", "Open")],
               anchor=(0, 0)),
        # At the right edge, clear of the twin wheels (whose second wheel reaches furthest).
        ui("Classic", -175, 0, 300, 560, anchor=(1, 0.5), color=[0.12, 0.15, 0.3, 0.9], children=[
            label("Title", 0, 240, 290, 60, "Classic wheel", 32),
            # The disc the classic wheel turns (its z rotation, about its centre).
            ui("Circle", 0, 40, 260, 260, components=[
                comp("Image", sprite=icon_sprite_name("spin"), color=[1, 1, 1, 1],
                     raycastTarget=False),
                *ticks("Canvas/Classic/Circle", CLASSIC_STOPS, 180.0 / CLASSIC_STOPS)]),
            # The wheel draws its button's image white (half opacity while it cannot turn),
            # so the caption is dark.
            ui("TurnButton", 0, -200, 260, 100, components=[
                comp("Image", sprite="panel", color=[1, 1, 1, 1]),
                comp("Button", onClick=[bind(MANAGERS, "FortuneWheelManager", "TurnWheel")])],
               children=[ui("Label", 0, 0, 260, 100, components=[
                   comp("Text", text="Turn " + str(TURN_COST), fontSize=30,
                        color=[0.1, 0.1, 0.2, 1])])]),
        ]),
    ])


def panel(name, title, children, extra_components=()):
    return ui(name, 0, 0, 1100, 640, active=False, color=[0.05, 0.07, 0.12, 0.95],
              components=[comp("PanelSwitch", panel=ref(f"{PANELS}/{name}")),
                          *extra_components],
              children=[label("Title", 0, 240, 900, 80, title, 50)] + children +
              [button("Close", 480, 250, 90, 90, "", [switch(name, "Close")], icon="close")])


def panels():
    watch = bind(MANAGERS, "RewardedVideo", "OnShowRewardedVideo")
    exchange = f"{PANELS}/ExchangePanel"
    return obj(PANELS, components=[comp("Canvas", sortingOrder=5),
                                   comp("ScreenRect", size=[1920, 1080, 0])], children=[
        panel("ExchangePanel", "Exchange", [
            label("DiamondsLabel", -200, 120, 380, 60, "0", 40),
            label("GemsLabel", 200, 120, 380, 60, "0", 40),
            label("Message", 0, 20, 1000, 60, "Watch a video to exchange", 34),
            button("WatchVideo", -220, -180, 380, 110, "Watch video", [watch]),
            ui("ExchangeButton", 220, -180, 380, 110, components=[
                comp("Image", sprite="panel", color=[0.2, 0.6, 0.3, 1]),
                comp("Button", interactable=False,
                     onClick=[bind(exchange, "ExchangeCoins", "onExchange")])],
               children=[label("Label", 0, 0, 380, 110, "Exchange", 30)]),
        ], extra_components=[comp(
            "ExchangeCoins", Diamonds=ref(f"{exchange}/DiamondsLabel", "Text"),
            Crystals=ref(f"{exchange}/GemsLabel", "Text"),
            showed_text=ref(f"{exchange}/Message", "Text"))]),
        panel("FreeTurnPanel", "Free turn", [
            label("Message", 0, 40, 1000, 60, "Watch a video for new free rounds and tries", 34),
            button("WatchVideo", -220, -180, 380, 110, "Watch video", [watch]),
            ui("FreeTurnButton", 220, -180, 380, 110, components=[
                comp("Image", sprite="panel", color=[0.2, 0.6, 0.3, 1]),
                comp("Button", interactable=False,
                     onClick=[bind(f"Game{HUNT}/Controller", "MiniGame_Controller",
                                   "ResetGame"),
                              # The video's reward: this visit's tries start again.
                              bind(MANAGERS, "TryManager", "ResetTries")])],
               children=[label("Label", 0, 0, 380, 110, "Free turn", 30)]),
        ], extra_components=[comp("GetFreeTurn")]),
        notice("NoEnoughCoins", "Not enough coins"),
        notice("NoEnoughTries", "No tries left"),
        notice("NotEnoughTry", "No free rounds left"),
    ])


def notice(name, text):
    return ui(name, 0, 0, 800, 300, active=False, color=[0.5, 0.1, 0.1, 0.95],
              components=[comp("PanelSwitch", panel=ref(f"{PANELS}/{name}"))],
              children=[label("Text", 0, 40, 760, 80, text, 44),
                        button("OK", 0, -90, 200, 80, "OK", [switch(name, "Close")])])


def ads_canvas():
    return obj("AdsCanvas", components=[comp("Canvas", sortingOrder=-1),
                                        comp("ScreenRect", size=[1920, 1080, 0]),
                                        comp("MiniGamesAds", loadingPanal=ref("AdsCanvas/Loading"))],
               children=[ui("Loading", 0, 0, 1920, 1080, active=False, color=[0, 0, 0, 0.85],
                            children=[label("Text", 0, 0, 800, 80, "Loading...", 48)])])


BACKGROUND = [0.08, 0.1, 0.2, 1]


def wheel_camera():
    """The camera that draws the wheels: they turn in the XY plane about the origin, seen
    from in front (-z), the background the screen's dark blue behind the canvases."""
    return obj("WheelCamera", position=(0, 0.2, -11.0), components=[
        comp("Camera", fieldOfView=40.0, farClipPlane=50.0, backgroundColor=BACKGROUND),
        comp("Light", intensity=0.8)])


def scene():
    return {
        "assets": {"sounds": SOUNDS, "sprites": {"panel": {"color": [1, 1, 1, 1]}}},
        "objects": [managers(), wheel_camera(), *games(), main_canvas(), panels(),
                    ads_canvas()],
    }


def main():
    print("wrote", write_scene(SCENE, place_adverts(SCENE, scene())))


if __name__ == "__main__":
    main()
