"""How the scene generators dress their objects with the models of tools/gen_models.py.

A model is looks only: it goes on an existing object as a ModelRenderer component (in
place of the object's primitive MeshRenderer), or on a new object whose name no lookup
uses; colliders, masses, positions and names stay as they are. Repeated pieces name one
file, so the window loads it once and draws its copies instanced.
"""
from scenegen import comp, obj


def model(name, center=None, rotation=None, scale=None, color=None):
    """A ModelRenderer drawing assets/models/<name>.glb."""
    fields = {"model": f"models/{name}.glb"}
    if center is not None:
        fields["center"] = list(center)
    if rotation is not None:
        fields["rotation"] = list(rotation)
    if scale is not None:
        fields["scale"] = list(scale)
    if color is not None:
        fields["color"] = list(color)
    return comp("ModelRenderer", **fields)


def prop(name, file, position, rotation=None, **kw):
    """A piece of scenery with nothing but its model."""
    return obj(name, position=position, rotation=rotation, components=[model(file, **kw)])


# Building kinds by height: gen_models builds kind k (1..5) 12 + 8 (k - 1) metres tall.
def building_kind(height):
    k = int(round((height - 12.0) / 8.0)) + 1
    if not 1 <= k <= 5 or abs(12.0 + 8.0 * (k - 1) - height) > 1e-6:
        raise SystemExit(f"scenemodels: no building model {height} m tall")
    return f"building{k}"


ENEMY_KINDS = ("enemy_jeep", "enemy_sedan", "enemy_pickup")


def enemy_kind(name):
    """The enemy car model of a car named EnemyCar<N>: the three kinds in turn."""
    digits = "".join(ch for ch in name if ch.isdigit())
    return ENEMY_KINDS[(int(digits or 1) - 1) % len(ENEMY_KINDS)]


def animator(kind):
    """The ModelAnimator of a model: "robot" idles, walks and flies; "fold" plays the change
    once from each activation; "spin" turns wheels and rotors at the body's speed."""
    if kind == "robot":
        return comp("ModelAnimator")
    if kind == "fold":
        return comp("ModelAnimator", clip="fold", once=True, moveClip="", flyClip="")
    return comp("ModelAnimator", clip="", moveClip="", flyClip="")
