#!/usr/bin/env python3
"""Reruns every scene generator (tools/gen_*.py) into a scratch folder and exits 1 when a
committed scene in assets/scenes differs from what its generator writes now, or when a
generator fails. Scenes are data: the generator is their source, the JSON its output.
The generators of other assets (ASSET_GENERATORS: models into assets/models, sounds into
assets/audio, icons into assets/data/ui/icons) are checked the same way against their
folder: every file one writes must be committed unchanged, and no other file may be there."""
import filecmp
import glob
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


# generator: (the variable naming its output folder, the folder of assets/ it writes)
ASSET_GENERATORS = {
    "gen_models.py": ("ROBOCITY_MODELS_OUT", "models"),
    "gen_sounds.py": ("ROBOCITY_AUDIO_OUT", "audio"),
    "gen_icons.py": ("ROBOCITY_ICONS_OUT", "data/ui/icons"),
}


def check_assets(gen, failures):
    gen_name = os.path.basename(gen)
    variable, folder = ASSET_GENERATORS[gen_name]
    with tempfile.TemporaryDirectory() as out:
        env = dict(os.environ, **{variable: out})
        r = subprocess.run([sys.executable, gen], env=env, capture_output=True, text=True)
        if r.returncode != 0:
            failures.append(f"{gen_name} failed: {r.stderr.strip()[-2000:]}")
            return
        written = sorted(os.path.basename(p) for p in glob.glob(os.path.join(out, "*")))
        committed_dir = os.path.join(ROOT, "assets", folder)
        committed = sorted(os.path.basename(p)
                           for p in glob.glob(os.path.join(committed_dir, "*")))
        if not written:
            failures.append(f"{gen_name} wrote nothing into ${variable}")
        for name in written:
            if name not in committed:
                failures.append(f"{gen_name} writes {name}, which is not committed")
            elif not filecmp.cmp(os.path.join(out, name), os.path.join(committed_dir, name),
                                 shallow=False):
                failures.append(f"assets/{folder}/{name} differs from what {gen_name} writes: "
                                f"run python3 tools/{gen_name} and commit its output")
        for name in committed:
            if name not in written:
                failures.append(f"assets/{folder}/{name} is not written by {gen_name}: "
                                "remove it or generate it")
        print(f"{gen_name}: {len(written)} file(s) of assets/{folder} checked")


def main():
    failures = []
    generators = sorted(glob.glob(os.path.join(ROOT, "tools", "gen_*.py")))
    for gen in generators:
        if os.path.basename(gen) in ASSET_GENERATORS:
            check_assets(gen, failures)
            continue
        with tempfile.TemporaryDirectory() as out:
            env = dict(os.environ, ROBOCITY_SCENES_OUT=out)
            r = subprocess.run([sys.executable, gen], env=env, capture_output=True, text=True)
            name = os.path.basename(gen)
            if r.returncode != 0:
                failures.append(f"{name} failed: {r.stderr.strip()[-2000:]}")
                continue
            written = sorted(glob.glob(os.path.join(out, "*.json")))
            if not written:
                failures.append(f"{name} wrote no scene into $ROBOCITY_SCENES_OUT "
                                "(write it with scenegen.write_scene)")
            for path in written:
                scene = os.path.basename(path)
                committed = os.path.join(ROOT, "assets", "scenes", scene)
                if not os.path.exists(committed):
                    failures.append(f"{name} writes {scene}, which is not committed")
                elif not filecmp.cmp(path, committed, shallow=False):
                    failures.append(f"assets/scenes/{scene} differs from what {name} writes: "
                                    f"run python3 tools/{name} and commit its output")
            print(f"{name}: {len(written)} scene(s) checked")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
