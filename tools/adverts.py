"""Advert placements of the game's scenes, for the scene generators.

A generator builds its scene, then calls place_adverts(name, scene) before write_scene():
the scene gets the advert facade's object (the SDK's component and a VellumAds; the first
one created in a process stays, every later one removes itself, so each scene can be
loaded on its own) and the placement components this table gives its panels. A path that
the scene does not have is an error, so a renamed panel cannot lose its adverts quietly.
"""
from scenegen import comp, obj

# The facade's user-consent flag: used only while the store holds no answer of the
# consent screen.
USER_CONSENT = False


def facade():
    return obj("Ads", components=[comp("AdsSdkComponent"),
                                  comp("VellumAds", userConsent=USER_CONSENT)])


def story_panel(corner="TopLeft"):
    return comp("StoryPanelAd", BigBannerPostion=corner)


def panel(corner="TopLeft"):
    return comp("PanelAds", BigBannerPostion=corner)


def loading(corner="TopLeft"):
    return comp("LoadingAd", BigBannerPostion=corner)


def privacy():
    return comp("PrivacyPolicyAd")


def selection():
    return comp("SelectionSceneAds")


def smart_banner():
    return comp("ShowSmartBanner")


def main_menu():
    return comp("BackToMainMenuAd")


def icon():
    return comp("VellumIconAd")


def native():
    return comp("VellumNativeAd")


# Scene name -> [(object path, component)], in the order they are added.
CITY = [
    ("Canvas/StoryPanel", story_panel("TopRight")),
    ("DialogCanvas/Paused", panel("TopLeft")),
    ("DialogCanvas/Success", panel("TopRight")),
    ("DialogCanvas/Failed", panel("TopLeft")),
    ("DialogCanvas/TimesUp", panel("TopLeft")),
    ("DialogCanvas/GameOver", panel("TopLeft")),
]

# A selection screen: an interstitial and the smart banner when it opens, the large banner
# of a corner while its loading panel shows.
def selection_screen(loading_path, corner="TopLeft"):
    return [("Canvas", selection()), (loading_path, loading(corner))]


PLACEMENTS = {
    "Consent": [("Canvas/PrivacyScroll", privacy())],
    "MainMenu3": [
        ("Canvas", main_menu()),
        ("Canvas/Adicon", icon()),
        ("Canvas/MoreAppsPanel/Slots/AdIcon1", icon()),
        ("Canvas/MoreAppsPanel/Slots/AdIcon2", icon()),
        ("Canvas/MoreAppsPanel/Slots/AdIcon3", icon()),
        ("Canvas/PrivacyScroll", privacy()),
        ("MainLoading", loading("TopLeft")),
    ],
    "vehicleSelection": selection_screen("LoadingScreen", "TopRight"),
    "LevelSelection": selection_screen("Loading"),
    "Mission1": selection_screen("Loading", "TopRight"),
    "Mission2": selection_screen("Loading", "TopRight"),
    "Mission3": selection_screen("Loading"),
    "The City 1": CITY,
    "The City 3": CITY,
    # The rewards scene: the smart banner is its resting state; its interstitials come from
    # the mini-games' own pacing.
    "SpinWheel": [("Canvas", smart_banner())],
}


def find(objects, path):
    """The object at `path` ("Root/Child") among the scene's root objects, or None."""
    first, _, rest = path.partition("/")
    for o in objects:
        if o["name"] == first:
            return find(o.get("children", []), rest) if rest else o
    return None


def place_adverts(name, scene):
    """Adds the facade object and the placements of scene `name` to `scene` (in place)."""
    objects = scene.setdefault("objects", [])
    if find(objects, "Ads") is None:
        objects.insert(0, facade())
    for path, component in PLACEMENTS.get(name, []):
        target = find(objects, path)
        if target is None:
            raise SystemExit(f"adverts: scene '{name}' has no object '{path}' for "
                             f"{component['type']}")
        target.setdefault("components", []).append(component)
    return scene
