#!/usr/bin/env python3
"""Writes assets/scenes/Consent.json, the first scene of the game (build index 0): the
consent screens, the splash, the per-game identifier and the analytics start-up check; the
advert SDK's object and its facade, which live on for the whole process, come from
tools/adverts.py.

The consent and splash images come from the data folder at run time (they are drawn by
tools/consent_images); the panels' buttons sit where those images draw them, in the
canvas's reference pixels (1920x1080, origin at the centre).

Run it from the repository root after a change and commit its output:
    python3 tools/gen_consent.py
"""
from adverts import place_adverts
from scenegen import bind, button, comp, label, obj, ref, rect, ui, write_scene

# The per-game identifier: the sub-folder of assets/data that holds the consent files.
GAME_ID = "robocity/"

CONTROLLER = "ConsentController"
BLUE = (0.2, 0.45, 0.8, 1.0)
GREEN = (0.36, 0.78, 0.45, 1.0)
BOX = (0.9, 0.92, 0.96, 1.0)
SLATE = (0.22, 0.28, 0.42, 1.0)
CLEAR = (0.0, 0.0, 0.0, 0.0)


def consent(op):
    return [bind(CONTROLLER, "AdsConsentFirstController", op)]


def privacy(op):
    return bind(CONTROLLER, "privacypolicy", op)


def image_panel(name, children, active):
    """A full-screen panel whose image the controller loads; until then the image
    component is off and the panel shows only its children."""
    return obj(name, active=active, components=[
        rect(0, 0, 1920, 1080),
        comp("Image", enabled=False, color=[1, 1, 1, 1]),
    ], children=children)


def consent_panel(name, ticked):
    box_op = "On_Untickbutton" if ticked else "On_tickbutton"
    # The ticked image draws its tick in the box: the button over it is only a hit area.
    box = button("TickBox", -700, -250, 100, 100, "", consent(box_op),
                 color=CLEAR if ticked else BOX)
    ok = button("OK", 650, -420, 320, 110, "OK", consent("On_consentokbutton"),
                color=GREEN if ticked else BLUE)
    policy = button("Privacy", -560, -420, 420, 90, "Privacy policy",
                    [privacy("OnPrivacyButtonClicked")], color=SLATE)
    return image_panel(name, [box, ok, policy], active=False)


def privacy_panel():
    """The privacy policy over the consent panels: its text is deciphered from the data
    folder when the panel first shows (only while consent is missing, in this scene)."""
    text = "Canvas/PrivacyScroll/PrivacyText"
    return ui("PrivacyScroll", 0, 0, 1800, 1000, active=False, color=[0.05, 0.07, 0.12, 1.0],
              components=[comp("Privacy_PolicyUIText", privacyUI=[ref(text, "Text")])],
              children=[label("PrivacyText", 0, 0, 1640, 920, "", 22)])


def main():
    canvas = obj("Canvas", components=[comp("Canvas", sortingOrder=0),
                                       comp("ScreenRect", size=[1920, 1080, 0])], children=[
        consent_panel("ConsentPanel", ticked=False),
        consent_panel("ConsentTicked", ticked=True),
        privacy_panel(),
        button("PrivacyCross", 840, 440, 90, 90, "X",
               [privacy("OnExitButtonClicked"),
                bind("Canvas/PrivacyScroll", "Privacy_PolicyUIText", "PrivacyEnd")],
               active=False, color=(0.8, 0.25, 0.25, 1.0)),
        image_panel("Splash", [], active=True),
    ])
    controller = obj(CONTROLLER, components=[
        comp("AdsConsentFirstController",
             consentad_untickpanel=ref("Canvas/ConsentPanel"),
             consenttad_tickpanel=ref("Canvas/ConsentTicked"),
             UserSplash=ref("Canvas/Splash")),
        comp("privacypolicy", scrollview=ref("Canvas/PrivacyScroll"),
             crossbt=ref("Canvas/PrivacyCross")),
    ])
    scene = {
        "objects": [
            obj("GameId", components=[comp("GameId", gameid=GAME_ID)]),
            obj("AnalyticsInitial", components=[comp("AnalyticsInitial")]),
            canvas,
            controller,
        ],
        "templates": [],
        "assets": {"sprites": {"panel": {"color": [1, 1, 1, 1]}}},
    }
    write_scene("Consent", place_adverts("Consent", scene))


if __name__ == "__main__":
    main()
