#!/usr/bin/env python3
"""Writes the menu scenes: "MainMenu3" (main menu), "vehicleSelection" (model picker),
"LevelSelection" (chapter screen), "Mission1", "Mission2" and "Mission3" (the mission
screens of chapters 1 to 3).

Run it from the repository root after a change and commit its output:
    python3 tools/gen_menus.py

Every screen is laid out on a 1920 x 1080 reference canvas. The advert facade's object and
the placements of these scenes come from tools/adverts.py (its PLACEMENTS table, by scene
name and object path).
"""
from adverts import place_adverts
import scenegen
from scenegen import (bind, comp, icon_image, label, obj, rect, ref, sound, ui,
                      write_scene)
from scenemodels import animator, building_kind, model, prop

# The icon each kind of menu button shows (tools/gen_icons.py), by the button's name; a
# caption that is only a sign ("X", "<", ">", "=") gives way to the icon.
BUTTON_ICONS = {"Close": "close", "Cancel": "close", "PrivacyCross": "close", "Back": "back",
                "Home": "home", "SpinWheel": "spin", "Spin": "spin", "Quick": "next",
                "Play": "next", "Continue": "next", "Next": "next", "Previous": "back",
                "RateUs": "star", "FeedBack": "star", "Settings": "settings", "Watch": "coin",
                "ToRewards": "coin", "MenuToggle": "settings"}
SIGNS = {"X", "<", ">", "="}


def button(name, x, y, w, h, caption, bindings, **kw):
    """scenegen's button, with the icon its name calls for."""
    icon = kw.pop("icon", BUTTON_ICONS.get(name))
    if icon is not None and caption in SIGNS:
        caption = ""
    return scenegen.button(name, x, y, w, h, caption, bindings, icon=icon, **kw)


# The object of each screen that carries its screen components (and the button sound source).
SCREEN = "Screen"

SOUNDS = {
    "click": sound("click", 0.8),
    "menumusic": sound("music_menu", bus="music"),
}

BLUE = (0.2, 0.45, 0.8, 1.0)
GREEN = (0.2, 0.65, 0.3, 1.0)
RED = (0.75, 0.2, 0.15, 1.0)
GREY = (0.35, 0.35, 0.4, 1.0)
DARK = [0.04, 0.06, 0.1, 1.0]
LOCK = [0.05, 0.05, 0.08, 0.55]

# A panel that opens over its screen: drawn over the rest of its canvas, taking the clicks
# inside it; the one opened last in front.
MODAL = comp("ModalPanel")
# A screen's background: stretched over the whole screen at any shape, following its size.
BACKGROUND = comp("MultiResSceneObject", isBackground=True)
# ... and slides up into its place as it opens.
SLIDE = comp("PanelEntrance")


def modal(element):
    element["components"] += [comp("ModalPanel"), comp("PanelEntrance")]
    return element


def canvas(name, order, children, active=True, extra=()):
    return obj(name, active=active,
               components=[comp("Canvas", sortingOrder=order),
                           comp("ScreenRect", size=[1920, 1080, 0])] + list(extra),
               children=children)


def screen_object(components):
    """The screen's controller object: its own audio source plays the button sound."""
    return obj(SCREEN, components=[comp("AudioSource", playOnAwake=False)] + components)


def on_screen(component, op, arg=None):
    return bind(SCREEN, component, op, arg)


def lockable(name, x, y, w, h, caption, bindings, locked=True, number=None, extra=()):
    """An entry of a levelsContent list: a button whose first child is its lock overlay (a lock
    and "Locked" along its bottom edge). A mission card shows its number large under the
    caption, and a won mark ("Won", a star in its top right corner, shown by ProgressMarks)."""
    o = ui(name, x, y, w, h,
           components=[comp("Image", sprite="panel", color=list(BLUE)),
                       comp("Button", interactable=not locked, onClick=bindings)])
    side = 56
    o["children"] = [
        ui("Lock", 0, 0, w, h, color=LOCK, children=[
            label("Label", 40, -h / 2 + 40, 160, 50, "Locked", 26),
            icon_image("LockIcon", "lock", -60, -h / 2 + 40, side),
        ]),
    ]
    if number is None:
        o["children"].append(label("Label", 0, 30, w, 80, caption, 34))
    else:
        o["children"] += [
            label("Label", 0, h / 2 - 45, w - 20, 50, caption, 30),
            label("Number", 0, 0, w - 20, 130 if h > 300 else 104, str(number),
                  90 if h > 300 else 72),
            icon_image("Won", "star", w / 2 - 36, h / 2 - 36, 52),
        ]
        o["children"][-1]["active"] = False
    o["children"] += list(extra)
    return o


def chapter_progress(card, key, total):
    """A chapter card's progress: the missions open of the chapter's, as a count and a bar."""
    path = f"Canvas/Scroll/Chapters/{card}/Progress"
    return ui("Progress", 0, -60, 380, 110, components=[comp(
        "ProgressMarks", key=key, total=total, text=ref(path + "/Text", "Text"),
        bar=ref(path + "/Bar", "Image"))], children=[
        label("Text", 0, 25, 380, 50, f"1/{total}", 32),
        ui("Track", 0, -25, 340, 22, color=[0.06, 0.08, 0.14, 1]),
        ui("Bar", 0, -25, 340, 22, color=[0.95, 0.78, 0.2, 1]),
    ])


def won_marks(key, total, cards):
    """The screen's won marks: the star of every mission card below the counter."""
    return comp("ProgressMarks", key=key, total=total,
                marks=[ref(f"{c}/Won") for c in cards])


def loading_bar_panel(percent_label=True):
    """The loading panel of a mission screen: a slider 0..1 and its percentage label."""
    children = [
        ui("Panel", 0, 0, 1920, 1080, components=[BACKGROUND], color=[0.02, 0.03, 0.06, 1.0]),
        label("Title", 0, 120, 900, 90, "Loading", 60),
        ui("Slider", 0, 0, 900, 40, color=[0.25, 0.25, 0.3, 1.0],
           components=[comp("Slider", minValue=0.0, maxValue=1.0, value=0.0)]),
    ]
    if percent_label:
        children.append(label("LoadingText", 0, -80, 400, 70, "<size=35>0%</size>", 35))
    return canvas("Loading", 100, children, active=False)


def front_loading_panel():
    """A loading panel that SetLoadingOn brings to the front while it shows."""
    return canvas("Loading", -1, [
        ui("Panel", 0, 0, 1920, 1080, active=False, color=[0.02, 0.03, 0.06, 1.0],
           children=[label("Title", 0, 0, 900, 90, "Loading", 60)]),
    ], active=False, extra=[comp("SetLoadingOn", loadingPanal=ref("Loading/Panel"))])


def scene(objects, templates=None):
    return {
        "assets": {"sounds": SOUNDS, "sprites": {"panel": {"color": [1, 1, 1, 1]}}},
        "templates": templates or [],
        "objects": objects,
    }


# --- MainMenu3 ---------------------------------------------------------------------------

# The view behind the main menu: a street of The City 1 drawn with the city's own models (its
# block size, street width and building heights), looks only, the robot standing in it.
STREET_BLOCK, STREET_HALF = 40.0, 6.0
CITY_VIEW = dict(fieldOfView=55.0, farClipPlane=600.0, backgroundColor=[0.8, 0.87, 0.93],
                 skyColor=[0.36, 0.58, 0.86, 1.0], fogStart=60.0, fogEnd=320.0)


def city_view():
    pieces = []
    for k in range(5):
        z = k * STREET_BLOCK
        pieces.append(prop(f"Crossing{k}", "crossing", (0, 0, z)))
        pieces.append(prop(f"Road{k}", "road", (0, 0, z + STREET_BLOCK / 2)))
        for side, sx in enumerate((-1, 1)):
            height = 12.0 + ((k * 7 + side * 13) % 5) * 8.0
            cx = sx * STREET_BLOCK / 2
            pieces.append(prop(f"Block{k}_{side}", building_kind(height),
                               (cx, 0, z + STREET_BLOCK / 2),
                               rotation=(0, 90.0 * ((k + 2 * side) % 4), 0)))
            kerb = STREET_HALF + 1.0
            pieces.append(prop(f"Lamp{k}_{side}", "lamp_post", (sx * kerb, 0, z + 20),
                               (0, 90 if sx < 0 else 270, 0)))
            for t, off in enumerate((-8.0, 8.0)):
                pieces.append(prop(f"Tree{k}_{side}_{t}", "tree", (sx * kerb, 0, z + 20 + off),
                                   (0, (37 * (k + side + t)) % 360, 0)))
    ground = obj("Ground", position=(0, -0.5, 0),
                 components=[comp("MeshRenderer", shape="Box", size=[400, 1, 400],
                                  center=[0, 0, 0], color=[0.22, 0.23, 0.25, 1])])
    robot = obj("Robot", position=(4.3, 0, 12), rotation=(0, 160, 0),
                components=[model("robot"), animator("robot")])
    camera = obj("MenuCamera", position=(-1.5, 5.0, 1), rotation=(2, 9, 0),
                 components=[comp("Camera", **CITY_VIEW), comp("Light")])
    return obj("CityView", children=[camera, ground, robot] + pieces)


def settings_panel(panels):
    """The desktop settings: music and effects volume in steps of a tenth, full screen."""
    target = "Canvas/SettingsPanel"
    op = lambda name: bind(target, "SettingsPanel", name)

    def row(name, y, caption, down, up):
        return ui(name, 0, y, 1000, 110, children=[
            label("Caption", -360, 0, 260, 90, caption, 40),
            button("Down", -170, 0, 90, 90, "-", [op(down)], color=GREY),
            ui("Slider", 60, 0, 320, 36, color=[0.25, 0.25, 0.3, 1.0],
               components=[comp("Slider", minValue=0.0, maxValue=1.0, value=1.0)]),
            button("Up", 290, 0, 90, 90, "+", [op(up)], color=GREY),
            label("Value", 430, 0, 160, 90, "100 %", 34),
        ])

    return ui("SettingsPanel", 0, 0, 1100, 720, active=False, color=[0.04, 0.06, 0.1, 1.0],
              components=[MODAL, SLIDE, comp("SettingsPanel",
                               music=ref(target + "/Music/Slider", "Slider"),
                               effects=ref(target + "/Effects/Slider", "Slider"),
                               musicValue=ref(target + "/Music/Value", "Text"),
                               effectsValue=ref(target + "/Effects/Value", "Text"),
                               fullScreenLabel=ref(target + "/FullScreen/Label", "Text"))],
              children=[
                  label("Title", 0, 270, 700, 100, "Settings", 60),
                  row("Music", 110, "Music", "MusicDown", "MusicUp"),
                  row("Effects", -30, "Effects", "EffectsDown", "EffectsUp"),
                  button("FullScreen", 0, -190, 460, 100, "Full screen: off",
                         [op("ToggleFullScreen")]),
                  button("Quit", 0, -300, 360, 80, "Quit game",
                         [panels("EnableMenu", ref("Canvas/QuitPanel"))], color=RED),
                  button("Close", 500, 310, 90, 90, "X",
                         [panels("EnableMenu", ref(target))], color=RED),
              ])


# The privacy panel's second loader, run as it opens (the panel is active by then).
PRIVACY_LOAD = bind("Canvas/PrivacyScroll", "PrivacyTextGetter", "onloadprivacycontent")


def quit_panel(panels):
    """Opened from the settings: quit the game (the menu's own exit, without an event), or go
    back to a fresh main menu, every panel closed (the menu loads itself again)."""
    target = ref("Canvas/QuitPanel")
    return ui("QuitPanel", 0, 0, 820, 420, active=False, color=[0.14, 0.18, 0.3, 1],
              components=[MODAL, SLIDE],
              children=[
                  label("Title", 0, 110, 700, 90, "Quit the game?", 54),
                  button("QuitYes", -190, -90, 320, 100, "Quit", [panels("YesExit")], color=RED),
                  button("BackToMenu", 190, -90, 320, 100, "Back to menu",
                         [panels("OnSpinWheel")], color=GREY),
                  button("Close", 360, 160, 80, 80, "X", [panels("EnableMenu", target)],
                         color=RED),
              ])


def live_panel():
    """The menu's live corner, at the right edge (under the side panel when that opens): News shows the featured card (a copy that replaces the one
    shown before), Like adds a heart (copies that stay)."""
    live = lambda op: bind(SCREEN, "LiveMenu", op)
    return ui("LivePanel", -230, 0, 380, 360, anchor=(1, 0.5), color=[0.1, 0.14, 0.24, 1],
              children=[
                  label("Title", 0, 130, 340, 60, "Live", 40),
                  button("News", 0, 40, 300, 80, "News", [live("FirstCycle")]),
                  button("Like", 0, -60, 300, 80, "Like", [live("SecondCycle")], color=GREY),
              ])


def live_pieces():
    """The two templates LiveMenu copies at the scene root: canvases of their own (order 0, so
    an open panel of the menu stays in front), laid over the live corner, taking no clicks."""
    def piece(name, child):
        return obj(name, active=False,
                   components=[comp("Canvas", sortingOrder=0),
                               comp("ScreenRect", size=[1920, 1080, 0])],
                   children=[child])
    card = ui("Card", -230, -135, 340, 70, anchor=(1, 0.5),
              components=[comp("Image", sprite="panel", color=[0.95, 0.7, 0.2, 1],
                               raycastTarget=False)],
              children=[label("Text", 0, 0, 320, 60, "New: the sea base", 30,
                              color=(0.08, 0.08, 0.12, 1))])
    heart = ui("Heart", -65, -60, 50, 50, anchor=(1, 0.5),
               components=[comp("Image", sprite="panel", color=[0.9, 0.25, 0.35, 1],
                                raycastTarget=False)])
    return [piece("LivePieceA", card), piece("LivePieceB", heart)]


def watch_video_panel(panels):
    """The watch-video panel: the videos that pay are in the rewards scene, so the panel says so
    and takes the player there; the menu itself pays nothing."""
    return ui("WatchVideo", 0, 0, 1000, 600, active=False, color=DARK, components=[MODAL, SLIDE],
              children=[
        label("Title", 0, 180, 900, 90, "Watch a video", 56),
        label("Text", 0, 40, 900, 120,
              "Videos that earn coins are in the rewards scene: spin the wheels there.", 36),
        button("ToRewards", -170, -180, 300, 90, "Go to rewards",
               [on_screen("spinloader", "loadspin")], color=GREEN),
        button("No", 170, -180, 260, 90, "Not now", [panels("No")], color=GREY),
    ])


def main_menu():
    menu = lambda op, arg=None: bind(SCREEN, "MainMenu_QN", op, arg)
    panels = lambda op, arg=None: bind(SCREEN, "MainMenuScript_QN", op, arg)
    privacy = lambda op: bind(SCREEN, "privacypolicy", op)

    stars = []
    for i in range(5):
        stars.append(ui(f"Star{i + 1}", -360 + i * 180, 60, 150, 150,
                        components=[comp("Image", sprite="panel", color=[0, 0, 0, 0]),
                                    comp("Button", onClick=[panels("ActivateStars", i)])],
                        # A grey star while empty, gold once chosen.
                        children=[icon_image("Empty", "star_empty", 0, 0, 140),
                                  icon_image("Filled", "star", 0, 0, 140)]))
        stars[-1]["children"][-1]["active"] = False
    rate_panel = ui("RateUsPanel", 0, 0, 1200, 700, active=False, color=DARK, components=[MODAL, SLIDE],
                    children=[
        label("Title", 0, 250, 900, 90, "Rate us", 60),
        ui("Stars", 0, 0, 1000, 200, children=stars),
        button("Submit", 0, -170, 300, 100, "Submit", [panels("OnSubmit")], active=False,
               color=GREEN),
        label("ThanksText", 0, -170, 900, 80, "Thank you for your rating!", 40, active=False),
        ui("RateStore", 330, -250, 300, 80,
                  components=[comp("Image", sprite="panel", color=list(BLUE)), comp("Button"),
                              comp("RateUS")],
                  children=[label("Label", 0, 0, 300, 80, "Store page", 30)]),
        button("Close", 500, 280, 90, 90, "X", [panels("OnReset")], color=RED),
    ])

    slots = [ui(f"AdIcon{k + 1}", -300 + k * 300, 40, 220, 220, active=False,
                       color=[0.9, 0.9, 0.95, 1],
                       children=[label("Label", 0, 0, 220, 60, "Ad", 30)])
             for k in range(3)]
    more_apps = ui("MoreAppsPanel", 0, 0, 1200, 700, active=False, color=DARK,
                   components=[MODAL, SLIDE], children=[
        label("Title", 0, 250, 900, 90, "More games", 60),
        ui("Slots", 0, 0, 1000, 300, children=slots),
        button("Store", -220, -240, 360, 90, "More in the store", [menu("MoreApps")]),
        button("Developer", 220, -240, 360, 90, "Developer page", [panels("OnMoreAppsPanel")]),
        button("Cancel", 500, 280, 90, 90, "X", [panels("OnCancel")], color=RED),
    ])

    watch = watch_video_panel(panels)

    exit_dialog = ui("DialogExit", 0, 0, 900, 500, active=False, color=DARK, components=[MODAL, SLIDE],
                     children=[
        label("Title", 0, 120, 800, 90, "Leave the game?", 56),
        button("Yes", -170, -120, 260, 100, "Yes", [menu("ButtonYes")], color=RED),
        button("No", 170, -120, 260, 100, "No", [menu("ButtonNo")], color=GREEN),
    ])

    side = ui("SidePanel", -260, 0, 420, 880, anchor=(1, 0.5), active=False, color=DARK,
              components=[MODAL, comp("PanelEntrance", offset=[60, 0, 0])], children=[
                  button("Privacy", 0, 300, 340, 90, "Privacy policy",
                         [privacy("OnPrivacyButtonClicked"), PRIVACY_LOAD]),
                  button("Developer", 0, 180, 340, 90, "Developer page",
                         [panels("OnMoreAppsPanel")]),
                  ui("MoreGames", 0, 60, 340, 90,
                            components=[comp("Image", sprite="panel", color=list(BLUE)),
                                        comp("Button"), comp("MoreGames")],
                            children=[label("Label", 0, 0, 340, 90, "More games", 30)]),
                  button("Watch", 0, -60, 340, 90, "Free coins", [panels("shop")]),
                  button("FeedBack", 0, -180, 340, 90, "Feedback", [menu("FeedBack")]),
                  button("Settings", 0, -300, 340, 90, "Settings",
                         [panels("EnableMenu", ref("Canvas/SettingsPanel")),
                          panels("EnableMenu", ref("Canvas/SidePanel"))]),
              ])

    # The privacy text comes from the data folder (Privacy_PolicyUIText); the two consent
    # buttons reach an inactive holder of the consent screen's controller, whose operations
    # only store the answer.
    choice = lambda op: bind("ConsentChoice", "AdsConsentFirstController", op)
    # Narrower than the screen, so it stays clear of the icon advert in the corner, which the
    # advert layer draws over every canvas.
    # Opening the panel also runs the second privacy loader, which reads the text and puts the
    # game's splash picture in the panel's header.
    privacy_view = ui("PrivacyScroll", 0, 0, 1400, 960, active=False, color=DARK,
                      components=[MODAL, SLIDE, comp("Privacy_PolicyUIText",
                                       privacyUI=[ref("Canvas/PrivacyScroll/PrivacyText", "Text")]),
                                  comp("PrivacyTextGetter",
                                       G_loadingsplash=ref("Canvas/PrivacyScroll/Header"))],
                      children=[
                          obj("Header", position=(-560, 410, 0), components=[
                              rect(-560, 410, 192, 108),
                              comp("Image", enabled=False, color=[1, 1, 1, 1])]),
                          label("Heading", 80, 410, 900, 90, "Privacy policy", 50),
                          label("PrivacyText", 0, 0, 1300, 720, "", 20),
                          button("Withdraw", -250, -405, 440, 90, "Withdraw consent",
                                 [choice("On_withdraw")], color=GREY),
                          button("Agree", 250, -405, 440, 90, "I agree",
                                 [choice("On_consentokMainbutton")], color=GREEN),
                      ])

    loading = canvas("MainLoading", 100, [
        ui("Panel", 0, 0, 1920, 1080, components=[BACKGROUND], color=[0.02, 0.03, 0.06, 1.0]),
        label("Title", 0, 120, 900, 90, "Loading", 60),
        ui("Track", 0, 0, 920, 60, color=[0.12, 0.16, 0.26, 1.0]),
        ui("Bar", 0, 0, 900, 40, color=[0.3, 0.7, 1.0, 1.0]),
    ], active=False, extra=[comp("loadingscreen1", loadingBar=ref("MainLoading/Bar", "Image"))])

    menu_canvas = canvas("Canvas", 0, [
        # A veil over the city behind, so the menu's words read on it.
        ui("Background", 0, 0, 1920, 1080, components=[BACKGROUND], color=[0.05, 0.08, 0.15, 0.45]),
        label("Title", 0, 330, 1200, 160, "ROBOCITY", 120),
        button("Play", 0, 60, 420, 140, "Play", [menu("Play"), panels("Play")], color=GREEN),
        button("Exit", 0, -120, 420, 110, "Exit", [menu("Exit")], color=RED),
        button("RateUs", -380, -360, 300, 100, "Rate us", [panels("RateUs")]),
        button("MoreApps", 380, -360, 300, 100, "More apps", [panels("MoreApps")]),
        button("MenuToggle", -90, -90, 120, 120, "=", [panels("EnableMenu", ref("Canvas/SidePanel"))],
               anchor=(1, 1), color=GREY),
        button("PrivacyButton", 150, 80, 260, 80, "Privacy",
               [privacy("OnPrivacyButtonClicked"), PRIVACY_LOAD],
               anchor=(0, 0), color=GREY),
        # Below the band the top banner can take (the advert layer draws both over the canvas).
        ui("Adicon", 140, -260, 200, 200, anchor=(0, 1), color=[0.9, 0.9, 0.95, 1],
           children=[label("Label", 0, 0, 200, 60, "Ad", 30)]),
        live_panel(),
        side,
        settings_panel(panels),
        quit_panel(panels),
        privacy_view,
        modal(button("PrivacyCross", 640, 420, 90, 90, "X", [privacy("OnExitButtonClicked")],
                     active=False, color=RED)),
        watch,
        rate_panel,
        more_apps,
        exit_dialog,
    ])

    c = "Canvas/"
    screen = screen_object([
        comp("MainMenu_QN", dialogexit=ref(c + "DialogExit"), play=ref(c + "Play"),
             exitbt=ref(c + "Exit"), buttonSound="click"),
        comp("MainMenuScript_QN",
             loadingpanel=ref("MainLoading"),
             Gamesounds=ref("MenuMusic", "AudioSource"),
             WatchVideo=ref(c + "WatchVideo"),
             MoreAppsPanel=ref(c + "MoreAppsPanel"),
             Adicon=ref(c + "Adicon"),
             adiconsmoreapps=[ref(f"{c}MoreAppsPanel/Slots/AdIcon{k + 1}") for k in range(3)],
             RateUsPanel=ref(c + "RateUsPanel"),
             EmptyStars=[ref(f"{c}RateUsPanel/Stars/Star{i + 1}/Empty") for i in range(5)],
             FilledStars=[ref(f"{c}RateUsPanel/Stars/Star{i + 1}/Filled") for i in range(5)],
             submitButton=ref(c + "RateUsPanel/Submit"),
             ThanksText=ref(c + "RateUsPanel/ThanksText")),
        comp("privacypolicy", scrollview=ref(c + "PrivacyScroll"), crossbt=ref(c + "PrivacyCross"),
             privacyButton=ref(c + "PrivacyButton")),
        comp("LiveMenu", first={"template": "LivePieceA"}, second={"template": "LivePieceB"}),
        # The store utility's operations, for whoever wants them; no button of the menu uses them.
        comp("AGameUtils"),
        comp("spinloader"),
    ])
    pieces = live_pieces()
    return scene([
        screen,
        obj("ConsentChoice", active=False, components=[comp("AdsConsentFirstController")]),
        obj("MenuMusic", components=[comp("AudioSource", clip="menumusic", loop=True, volume=0.6,
                                          playOnAwake=True)]),
        city_view(),
        menu_canvas,
        loading,
    ], templates=pieces)


# --- vehicleSelection ----------------------------------------------------------------------

MODELS = [("Robot", (0.6, 0.6, 0.7, 1)), ("Car", (0.85, 0.25, 0.2, 1)),
          ("Bike", (0.2, 0.7, 0.3, 1)), ("Helicopter", (0.9, 0.75, 0.2, 1)),
          ("Plane", (0.3, 0.55, 0.9, 1))]


ABOUT = {"Robot": "Walks, fights and takes off", "Car": "Fast on the roads",
         "Bike": "Quick through narrow streets", "Helicopter": "Hovers over the city",
         "Plane": "The fastest in the sky"}


# Each entry's body turning on its stand: (model file, scale that fits it to the stand).
PREVIEWS = {"Robot": ("robot", 1.0), "Car": ("car", 1.0), "Bike": ("bike", 1.7),
            "Helicopter": ("helicopter", 0.55), "Plane": ("plane", 0.48)}
SHOWROOM_BACKGROUND = [0.1, 0.1, 0.16, 1]


def showroom_camera():
    """The camera of the previews: it looks down a little at the stand at the origin; its
    background is the screen's, behind the canvas."""
    return obj("ShowroomCamera", position=(0, 3.2, -10.5), rotation=(12, 0, 0), components=[
        comp("Camera", fieldOfView=40.0, farClipPlane=60.0,
             backgroundColor=SHOWROOM_BACKGROUND),
        comp("Light")])


def add_previews(picker):
    """Puts a stand with its turning body under each entry of Canvas/Models, so the body shows
    while its entry does. The stand sits at the world origin: its position undoes the
    entry's (the UI's positions are the objects' own)."""
    models = next(c for c in picker["children"] if c["name"] == "Models")
    for entry in models["children"]:
        ox = sum(o.get("transform", {}).get("position", [0, 0, 0])[0] for o in (picker, models, entry))
        oy = sum(o.get("transform", {}).get("position", [0, 0, 0])[1] for o in (picker, models, entry))
        file, scale = PREVIEWS[entry["name"]]
        body = [model(file), animator("robot" if file == "robot" else "spin")]
        wheels = [obj(n, position=(0, 0.35, z), components=[model("bike_wheel")])
                  for n, z in (("FrontWheelLook", 0.8), ("BackWheelLook", -0.8))] \
            if file == "bike" else None
        turn = obj("Turntable", position=(0, 0.3, 0), scale=(scale, scale, scale),
                   components=body + [comp("FanRotate1", speed=0.5, RotateAxis="Y")],
                   children=wheels)
        entry.setdefault("children", []).append(
            obj(f"{entry['name']}Stand", position=(-ox, -oy, 0),
                components=[model("stand")], children=[turn]))


def vehicle_selection():
    pick = lambda op: on_screen("HorseSelection", op)
    # The entries draw no panel: their bodies show through from the camera behind the canvas.
    # Each entry names its own body under its stand, with a line on what it does.
    models = [ui(name, 0, 40, 700, 460, active=(i == 0),
                 children=[label("Label", 0, -340, 700, 80, name, 60),
                           label("About", 0, -410, 1000, 56, ABOUT[name], 34,
                                 color=(0.8, 0.86, 0.95, 1))])
              for i, (name, _colour) in enumerate(MODELS)]
    picker = canvas("Canvas", 0, [
        label("Title", 0, 430, 1200, 100, "Choose your body", 70),
        ui("Models", 0, 0, 800, 600, children=models),
        button("Previous", -620, 40, 160, 160, "<", [pick("ShowPrevious")]),
        button("Next", 620, 40, 160, 160, ">", [pick("ShowNext")]),
        button("Back", 160, 100, 240, 100, "Back", [pick("ButtonBack")], anchor=(0, 0), color=GREY),
        button("Continue", -200, 100, 320, 110, "Continue", [pick("ButtonNexLevel")],
               anchor=(1, 0), color=GREEN),
    ])
    add_previews(picker)
    overlay = canvas("LoadingScreen", 50, [
        ui("Panel", 0, 0, 1920, 1080, components=[BACKGROUND], color=[0.02, 0.03, 0.06, 1.0]),
        label("Title", 0, 120, 900, 90, "Loading", 60),
        ui("Track", 0, 0, 920, 60, color=[0.12, 0.16, 0.26, 1.0]),
        ui("Bar", 0, 0, 900, 40, color=[0.3, 0.7, 1.0, 1.0]),
    ], extra=[comp("loadingscreen1", loadingBar=ref("LoadingScreen/Bar", "Image"))])
    return scene([
        screen_object([comp("HorseSelection", buttonSound="click",
                            GOList=[ref(f"Canvas/Models/{name}") for name, _ in MODELS])]),
        showroom_camera(),
        picker,
        overlay,
    ])


# --- LevelSelection (the chapter screen) ---------------------------------------------------

CHAPTERS = [("Chapter1", "Chapter 1", "Mission1"), ("Chapter2", "Chapter 2", "Mission2"),
            ("Chapter3", "Chapter 3", "Mission3")]
# Each chapter's unlock counter and its number of mission buttons.
CHAPTER_COUNTERS = [("Tank1", 10), ("Tank2", 6), ("Tank3", 6)]


def level_selection():
    chapters = [lockable(name, -560 + k * 560, -700, 460, 520, caption,
                         [on_screen("LevelSelection_RX31", "ChangeScene", target)],
                         extra=[chapter_progress(name, key, total)])
                for k, ((name, caption, target), (key, total)) in
                enumerate(zip(CHAPTERS, CHAPTER_COUNTERS))]
    screen_canvas = canvas("Canvas", 0, [
        ui("BG", 0, 0, 1920, 1080, components=[BACKGROUND], color=[0.07, 0.1, 0.18, 1]),
        ui("Scroll", 0, 0, 1800, 700, children=[
            label("Title", 0, 360, 1200, 100, "Choose a chapter", 70),
            ui("Chapters", 0, 0, 1800, 600, children=chapters),
        ]),
        ui("Btns", 0, 0, 1920, 1080, children=[
            button("Back", 160, 100, 240, 100, "Back",
                   [on_screen("LevelSelection_RX31", "OnBtnBack")], anchor=(0, 0), color=GREY,
                   icon="back"),
            button("Home", 440, 100, 240, 100, "Home",
                   [on_screen("LevelSelection_RX31", "spinWheel")], anchor=(0, 0), color=GREY,
                   icon="home"),
            button("SpinWheel", -200, 100, 320, 110, "Spin wheel",
                   [on_screen("spinloader", "loadspin")], anchor=(1, 0), icon="spin"),
        ]),
    ])
    return scene([
        screen_object([
            comp("LevelSelection_RX31", buttonSound="click",
                 levelsContent=[ref(f"Canvas/Scroll/Chapters/{n}") for n, _, _ in CHAPTERS],
                 loading=ref("Loading"), bg=ref("Canvas/BG"), scroll=ref("Canvas/Scroll"),
                 btns=ref("Canvas/Btns")),
            comp("spinloader"),
        ]),
        screen_canvas,
        front_loading_panel(),
    ])


# --- Mission1, Mission2 (chapters 1 and 2) ---------------------------------------------------

def top_bar(title, component, back_op, xs):
    """The five pieces Tweening brings in, anchored at the top left: Back, Quick play and the
    title drop in along y (rest x positions `xs`), Spin wheel and the hint slide in along x
    from off screen."""
    def piece(name, x, y, kind, caption, bindings=None, color=BLUE):
        if kind == "label":
            return label(name, x, y, 260, 70, caption, 34, anchor=(0, 1))
        return button(name, x, y, 260, 70, caption, bindings, anchor=(0, 1), color=color)

    pieces = [
        piece("Back", xs[0], 200, "button", "Back", [on_screen(component, back_op)], GREY),
        piece("Spin", -400, -47, "button", "Spin wheel", [on_screen("spinloader", "loadspin")]),
        piece("Quick", xs[1], 200, "button", "Quick play", [on_screen(component, "OnLoading")]),
        piece("Hint", 2400, -47, "label", "Pick a mission"),
        piece("Title", xs[2], 200, "label", title),
    ]
    # The bar's own rectangle sits below the band a top banner can take (75 reference pixels
    # at 16:9, 100 at 4:3); the pieces keep the local positions the tweens give them.
    return ui("TopBar", 0, -110, 1920, 1080,
              components=[comp("Tweening",
                               Buttons=[ref("Canvas/TopBar/" + p["name"]) for p in pieces])],
              children=pieces)


# The chapter-1 list: ten cards in a strip wider than its view. The game itself moves the strip
# to x = -974 when the player comes back from mission 3 or later (so the later missions show);
# the strip is wide enough that this stays inside its scrolling range, and it is placed at the
# start of that range, the first missions in view.
M1_VIEW_W = 1800
M1_CARD_W, M1_CARD_GAP, M1_MARGIN = 300, 60, 180
M1_CONTENT_W = 2 * M1_MARGIN + 10 * M1_CARD_W + 9 * M1_CARD_GAP
M1_CONTENT_X = (M1_CONTENT_W - M1_VIEW_W) // 2
assert -M1_CONTENT_X <= -974 <= M1_CONTENT_X, "the game's jump must stay in the scroll range"


def mission_one():
    c = "Canvas/LevelSelection/Scroll/Content"
    first = -M1_CONTENT_W / 2 + M1_MARGIN + M1_CARD_W / 2
    missions = [lockable(f"Mission{k + 1}", first + k * (M1_CARD_W + M1_CARD_GAP), 0, M1_CARD_W,
                         340, "Mission", [on_screen("MissionOneSelection_QN", "OnLevelsBt", k)],
                         number=k + 1)
                for k in range(10)]
    screen_canvas = canvas("Canvas", 0, [
        ui("Background", 0, 0, 1920, 1080, components=[BACKGROUND], color=[0.08, 0.14, 0.12, 1]),
        ui("ModeSelection", 0, 0, 1200, 600, color=DARK, children=[
            label("Title", 0, 180, 1000, 100, "Chapter 1", 70),
            button("Missions", 0, -60, 420, 140, "Missions",
                   [on_screen("MissionOneSelection_QN", "Mission")], color=GREEN),
        ]),
        ui("LevelSelection", 0, -40, 1920, 700, active=False, children=[
            label("Title", 0, 300, 1200, 100, "Choose a mission", 64),
            ui("Scroll", 0, -20, M1_VIEW_W, 420, color=[0, 0, 0, 0],
               components=[comp("ScrollRect", content=ref(c))], children=[
                ui("Content", M1_CONTENT_X, 0, M1_CONTENT_W, 400, children=missions),
            ]),
        ]),
        top_bar("Chapter 1", "MissionOneSelection_QN", "OnBtnBack", (180, 780, 1360)),
    ])
    return scene([
        screen_object([
            comp("MissionOneSelection_QN", buttonSound="click",
                 levelsContent=[ref(f"{c}/Mission{k + 1}") for k in range(10)],
                 loading=ref("Loading"),
                 loadingSlider=ref("Loading/Slider", "Slider"),
                 loadingText=ref("Loading/LoadingText", "Text"),
                 content=ref(c),
                 LevelSelection=ref("Canvas/LevelSelection"),
                 ModeSelection=ref("Canvas/ModeSelection")),
            comp("spinloader"),
            won_marks("Tank1", 10, [f"{c}/Mission{k + 1}" for k in range(10)]),
        ]),
        screen_canvas,
        loading_bar_panel(),
    ])


def mission_two():
    c = "Canvas/Missions"
    missions = [lockable(f"Mission{k + 1}", -500 + (k % 3) * 500, 130 - (k // 3) * 300, 420, 260,
                         "Mission" if k < 5 else "Mission, again",
                         [on_screen("MissionTwoSelection_RX31", f"OnBtnLevel{k + 1}")],
                         number=k + 6 if k < 5 else 6)
                for k in range(6)]
    screen_canvas = canvas("Canvas", 0, [
        ui("Background", 0, 0, 1920, 1080, components=[BACKGROUND], color=[0.14, 0.1, 0.08, 1]),
        label("Heading", 0, 330, 1200, 100, "Chapter 2", 70),
        ui("Missions", 0, -80, 1600, 640, children=missions),
        top_bar("Chapter 2", "MissionTwoSelection_RX31", "OnBtnBack", (307, 898, 1489)),
    ])
    return scene([
        screen_object([
            comp("MissionTwoSelection_RX31", buttonSound="click",
                 levelsContent=[ref(f"{c}/Mission{k + 1}") for k in range(6)],
                 loading=ref("Loading"),
                 loadingSlider=ref("Loading/Slider", "Slider"),
                 loadingText=ref("Loading/LoadingText", "Text"),
                 loadCheck=True,
                 backSceneIndex=3),
            comp("spinloader"),
            won_marks("Tank2", 6, [f"{c}/Mission{k + 1}" for k in range(6)]),
        ]),
        screen_canvas,
        loading_bar_panel(),
    ])


# --- Mission3 (chapter 3) --------------------------------------------------------------------

def mission_three():
    c = "Canvas/Missions"
    missions = [lockable(f"Mission{k + 1}", -500 + (k % 3) * 500, 130 - (k // 3) * 300, 420, 260,
                         "Mission", [on_screen("MissionThreeSelection", f"OnBtnLevel{k + 1}")],
                         number=k + 11)
                for k in range(6)]
    screen_canvas = canvas("Canvas", 0, [
        ui("Background", 0, 0, 1920, 1080, components=[BACKGROUND], color=[0.12, 0.08, 0.14, 1]),
        label("Heading", 0, 330, 1200, 100, "Chapter 3", 70),
        ui("Missions", 0, -80, 1600, 640, children=missions),
        button("Back", 160, 100, 240, 100, "Back", [on_screen("MissionThreeSelection", "OnBtnBack")],
               anchor=(0, 0), color=GREY, icon="back"),
    ])
    return scene([
        screen_object([
            comp("MissionThreeSelection", buttonSound="click",
                 levelsContent=[ref(f"{c}/Mission{k + 1}") for k in range(6)],
                 loading=ref("Loading")),
            won_marks("Tank3", 6, [f"{c}/Mission{k + 1}" for k in range(6)]),
        ]),
        screen_canvas,
        front_loading_panel(),
    ])


SCENES = {
    "MainMenu3": main_menu,
    "vehicleSelection": vehicle_selection,
    "LevelSelection": level_selection,
    "Mission1": mission_one,
    "Mission2": mission_two,
    "Mission3": mission_three,
}


def main():
    for name, build in SCENES.items():
        print("wrote", write_scene(name, place_adverts(name, build())))


if __name__ == "__main__":
    main()
