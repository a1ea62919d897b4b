#!/usr/bin/env python3
"""The layering check finds each kind of forbidden include in a small tree of its own."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import check_layering  # noqa: E402


def tree(files):
    root = tempfile.mkdtemp()
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
    return root


class LayeringTest(unittest.TestCase):
    CASES = [
        # (file, include, package uses, broken?)
        ("platform/core/a.cpp", "mission/TimeController.h", {}, True),
        ("platform/core/a.cpp", "platform/scene/engine.h", {}, False),
        ("platform/packages/bike/b.h", "platform/packages/vehicle/drive.h", {}, True),
        ("platform/packages/bike/b.h", "platform/packages/vehicle/drive.h", {"bike": {"vehicle"}},
         False),
        ("platform/packages/bike/b.h", "platform/packages/bike/other.h", {}, False),
        ("state/Keys.h", "player/Rig.h", {}, True),
        ("menus/Menu.cpp", "mission/Clock.h", {}, True),
        ("menus/Menu.cpp", "consent/AGameUtils.h", {}, False),
        ("mission/Clock.cpp", "player/Rig.h", {}, False),
        ("app/main.cpp", "menus/Menu.h", {}, False),
        ("newfolder/X.cpp", "state/Keys.h", {}, True),
    ]

    def test_cases(self):
        for file, inc, uses, broken in self.CASES:
            with self.subTest(file=file, include=inc):
                root = tree({file: f'#include "{inc}"\n'})
                problems = check_layering.check(root, uses)
                self.assertEqual(bool(problems), broken, problems)


if __name__ == "__main__":
    unittest.main()
