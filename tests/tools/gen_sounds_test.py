#!/usr/bin/env python3
"""Holds the sounds in assets/audio to their kind's targets: peak at most its kind's level
(never above -1 dBFS), loudness within its kind's range, an envelope that suits it, loops
that join without a click, music at least 60 s and about 8 dB under the effects, and one
file per sound of tools/gen_sounds.py."""
import math
import os
import struct
import sys
import unittest
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import gen_sounds  # noqa: E402

AUDIO = os.path.join(ROOT, "assets", "audio")


def read(name):
    with wave.open(os.path.join(AUDIO, name + ".wav"), "rb") as w:
        assert w.getnchannels() == 1 and w.getsampwidth() == 2, name
        raw = w.readframes(w.getnframes())
        rate = w.getframerate()
    return [v / 32767.0 for v in struct.unpack(f"<{len(raw) // 2}h", raw)], rate


def db(x):
    return 20.0 * math.log10(max(x, 1e-9))


def rms(x):
    return math.sqrt(sum(v * v for v in x) / max(1, len(x)))


def windows(x, rate, seconds=0.01):
    n = max(1, int(seconds * rate))
    return [rms(x[i:i + n]) for i in range(0, len(x) - n + 1, n)]


def zero_crossing_rate(x):
    return sum(1 for a, b in zip(x, x[1:]) if (a < 0) != (b < 0)) / max(1, len(x) - 1)


class Sounds(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sounds = {name: read(name) for name in gen_sounds.SOUNDS}

    def test_every_sound_is_shipped_and_nothing_else(self):
        shipped = sorted(f[:-4] for f in os.listdir(AUDIO) if f.endswith(".wav"))
        self.assertEqual(shipped, sorted(gen_sounds.SOUNDS))

    def test_peaks_and_loudness_per_kind(self):
        for name, (kind, rate, _, _) in gen_sounds.SOUNDS.items():
            x, got_rate = self.sounds[name]
            peak_db, (low, high) = gen_sounds.KINDS[kind]
            with self.subTest(name=name, kind=kind):
                self.assertEqual(got_rate, rate)
                peak = db(max(abs(v) for v in x))
                self.assertLessEqual(peak, -1.0 + 0.01)
                self.assertLessEqual(peak, peak_db + 0.01)
                self.assertTrue(low <= db(rms(x)) <= high,
                                f"loudness {db(rms(x)):.1f} dBFS outside {low}..{high}")

    def test_music_is_long_and_under_the_effects(self):
        effects = [db(rms(self.sounds[n][0])) for n, s in gen_sounds.SOUNDS.items()
                   if s[0] in ("impact", "sting")]
        for name in ("music_menu", "music_mission"):
            x, rate = self.sounds[name]
            with self.subTest(name=name):
                self.assertGreaterEqual(len(x) / rate, 60.0)
                gap = sum(effects) / len(effects) - db(rms(x))
                self.assertTrue(5.0 <= gap <= 14.0, f"music {gap:.1f} dB under the effects")

    def test_clicks_and_ticks_are_short_and_start_at_once(self):
        for name in ("click", "wheel_tick", "typing"):
            x, rate = self.sounds[name]
            with self.subTest(name=name):
                self.assertLess(len(x) / rate, 0.05 if name == "click" else 0.1)
                w = windows(x, rate, 0.002)
                self.assertLessEqual(w.index(max(w)), 3, "loudest in the first few ms")

    def test_explosion_is_a_noise_burst_with_a_long_tail(self):
        x, rate = self.sounds["explosion"]
        w = windows(x, rate, 0.05)
        self.assertGreaterEqual(len(x) / rate, 1.5)
        self.assertLessEqual(w.index(max(w)), 2, "loudest within 150 ms")
        burst = x[:int(0.1 * rate)]
        self.assertGreater(zero_crossing_rate(burst), 0.05, "the burst is noise, not a tone")
        tail = w[int(1.0 / 0.05):]
        self.assertGreater(max(tail), max(w) * 0.02, "still sounding after 1 s")
        self.assertLess(w[-1], max(w) * 0.05, "and fading out")
        self.assertLess(tail[-1], tail[0], "the tail decays")

    def test_stings_rise_or_fall_as_they_mean(self):
        def pitch(x, rate):
            return zero_crossing_rate(x) * rate / 2.0
        for name, rising in (("success", True), ("wheel_win", True), ("times_up", False)):
            x, rate = self.sounds[name]
            n = len(x)
            first, last = x[:n // 6], x[n // 2:n // 2 + n // 6]
            with self.subTest(name=name):
                self.assertEqual(pitch(last, rate) > pitch(first, rate), rising)

    def test_one_shots_start_and_end_without_a_click(self):
        for name, (kind, _, loops, _) in gen_sounds.SOUNDS.items():
            if loops:
                continue
            x, _ = self.sounds[name]
            peak = max(abs(v) for v in x)
            with self.subTest(name=name):
                self.assertLess(abs(x[0]), 0.02 * peak)
                self.assertLess(abs(x[-1]), 0.02 * peak)

    def test_loops_join_without_a_click(self):
        for name, (kind, _, loops, _) in gen_sounds.SOUNDS.items():
            if not loops:
                continue
            x, _ = self.sounds[name]
            steps = sorted(abs(b - a) for a, b in zip(x, x[1:]))
            typical = steps[int(0.99 * (len(steps) - 1))]
            with self.subTest(name=name):
                self.assertLessEqual(abs(x[0] - x[-1]), typical,
                                     "the seam jumps more than 99 % of the clip's own steps")

    def test_seam_check_finds_a_cut_loop(self):
        # The same check on a loop cut mid-cycle must fail, or it proves nothing.
        x, _ = self.sounds["car_engine"]
        cut = x[:len(x) - 110]
        steps = sorted(abs(b - a) for a, b in zip(cut, cut[1:]))
        self.assertGreater(abs(cut[0] - cut[-1]), steps[int(0.99 * (len(steps) - 1))])


if __name__ == "__main__":
    unittest.main()
