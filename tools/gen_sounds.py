#!/usr/bin/env python3
"""Writes every sound of the game into assets/audio/ (or $ROBOCITY_AUDIO_OUT): mono 16-bit
WAV files synthesised here from fixed parameters, the same bytes every run.

Effects are made at 22 050 Hz, the two music loops at 12 000 Hz (they carry nothing above a
few kHz, and the repository stays small). Every clip is scaled to the peak its kind allows
(KINDS: at most -1 dBFS, music about 8 dB under the effects); tests/tools/gen_sounds_test.py
checks the peaks, the loudness ranges, the envelopes and the loop seams.

Loops are rendered into a circular buffer: every tone has a whole number of cycles in the
loop, filters run over the buffer twice so their state wraps, and notes and echoes that run
past the end continue at the start, so the last sample leads into the first."""
import math
import os
import struct
import sys
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SFX_RATE = 22050
MUSIC_RATE = 12000
TAU = 2.0 * math.pi

# Per kind: peak in dBFS the clip is scaled to, and the loudness (RMS over the clip, dBFS)
# range the test holds it to.
KINDS = {
    "ui": (-3.0, (-24.0, -8.0)),
    "impact": (-1.0, (-22.0, -6.0)),
    "voice": (-2.0, (-24.0, -8.0)),
    "sting": (-2.0, (-22.0, -8.0)),
    "loop": (-6.0, (-28.0, -12.0)),
    "music": (-9.0, (-32.0, -17.0)),
}


class Noise:
    """xorshift32: the same noise on every machine and Python."""

    def __init__(self, seed):
        self.s = seed & 0xFFFFFFFF or 1

    def next(self):
        s = self.s
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.s = s
        return s / 2147483647.5 - 1.0

    def block(self, n):
        return [self.next() for _ in range(n)]


def lowpass(x, cutoff, rate, passes=1, circular=False):
    """One-pole low-pass, `passes` times; circular runs each pass twice so it wraps."""
    a = 1.0 - math.exp(-TAU * cutoff / rate)
    for _ in range(passes):
        y = 0.0
        if circular:
            for v in x:
                y += a * (v - y)
        out = []
        for v in x:
            y += a * (v - y)
            out.append(y)
        x = out
    return x


def highpass(x, cutoff, rate, circular=False):
    low = lowpass(x, cutoff, rate, circular=circular)
    return [a - b for a, b in zip(x, low)]


def env_ad(n, attack, rate, decay):
    """Attack in seconds, then exponential decay with time constant `decay` seconds."""
    na = max(1, int(attack * rate))
    k = 1.0 / (decay * rate)
    return [i / na if i < na else math.exp(-(i - na) * k) for i in range(n)]


def fade_ends(x, rate, start=0.002, end=0.01):
    n = len(x)
    a, b = max(1, int(start * rate)), max(1, int(end * rate))
    for i in range(min(a, n)):
        x[i] *= i / a
    for i in range(min(b, n)):
        x[n - 1 - i] *= i / b
    return x


def tone(freq, n, rate, harmonics=((1, 1.0),), phase=0.0, glide=None):
    """Additive tone; `glide` (end frequency) sweeps exponentially over the clip."""
    out = [0.0] * n
    ph = phase
    for i in range(n):
        f = freq if glide is None else freq * (glide / freq) ** (i / max(1, n - 1))
        s = 0.0
        for h, amp in harmonics:
            s += amp * math.sin(h * ph)
        out[i] = s
        ph += TAU * f / rate
    return out


def mix(*parts):
    n = max(len(p) for p in parts)
    out = [0.0] * n
    for p in parts:
        for i, v in enumerate(p):
            out[i] += v
    return out


def scale(x, gain):
    return [v * gain for v in x]


def mul(x, e):
    return [a * b for a, b in zip(x, e)]


def silence(seconds, rate):
    return [0.0] * int(seconds * rate)


# --- Effects ------------------------------------------------------------------------------

def click(rate):
    n = int(0.03 * rate)
    body = tone(1800, n, rate, ((1, 1.0), (2, 0.3)), glide=900)
    tick = Noise(11).block(n)
    e = env_ad(n, 0.001, rate, 0.006)
    return fade_ends(mul(mix(body, scale(highpass(tick, 2000, rate), 0.5)), e), rate, 0.0005, 0.004)


def start_button(rate):
    n = int(0.22 * rate)
    a = mul(tone(660, n, rate, ((1, 1.0), (3, 0.2))), env_ad(n, 0.003, rate, 0.05))
    b = [0.0] * int(0.07 * rate) + mul(tone(990, n, rate, ((1, 1.0), (3, 0.2))),
                                       env_ad(n, 0.003, rate, 0.06))
    return fade_ends(mix(a, b)[:int(0.3 * rate)], rate)


def typing(rate):
    """One key of the typewriter: a short tick with a small knock (looped while typing)."""
    n = int(0.07 * rate)
    knock = mul(lowpass(Noise(23).block(n), 1800, rate), env_ad(n, 0.0005, rate, 0.008))
    tick = mul(tone(2400, n, rate), env_ad(n, 0.0005, rate, 0.003))
    return fade_ends(mix(scale(knock, 3.0), scale(tick, 0.4)), rate, 0.0005, 0.01)


def coin_tick(rate):
    n = int(0.09 * rate)
    return fade_ends(mul(tone(2093, n, rate, ((1, 1.0), (2.76, 0.4), (5.4, 0.15))),
                         env_ad(n, 0.001, rate, 0.025)), rate)


def wheel_tick(rate):
    n = int(0.04 * rate)
    wood = mul(lowpass(Noise(31).block(n), 3000, rate), env_ad(n, 0.0003, rate, 0.004))
    pitch = mul(tone(1200, n, rate), env_ad(n, 0.0003, rate, 0.006))
    return fade_ends(mix(scale(wood, 2.0), scale(pitch, 0.5)), rate, 0.0003, 0.005)


def arpeggio(rate, notes, step, length, decay, harmonics):
    out = [0.0] * int(length * rate)
    for k, f in enumerate(notes):
        at = int(k * step * rate)
        n = len(out) - at
        note = mul(tone(f, n, rate, harmonics), env_ad(n, 0.005, rate, decay))
        for i, v in enumerate(note):
            out[at + i] += v
    return fade_ends(out, rate, 0.002, 0.05)


def wheel_win(rate):
    return arpeggio(rate, [523.25, 659.25, 783.99, 1046.5, 1318.5], 0.08, 1.3, 0.35,
                    ((1, 1.0), (2, 0.35), (3, 0.15)))


def success(rate):
    return arpeggio(rate, [392.0, 523.25, 659.25, 783.99, 1046.5], 0.11, 1.6, 0.5,
                    ((1, 1.0), (2, 0.4), (4, 0.1)))


def times_up(rate):
    """Three falling buzzes."""
    out = []
    for f in (440.0, 370.0, 311.0):
        n = int(0.26 * rate)
        out += mul(tone(f, n, rate, ((1, 1.0), (3, 0.33), (5, 0.2)), glide=f * 0.94),
                   env_ad(n, 0.004, rate, 0.12))
    n = int(0.5 * rate)
    out += mul(tone(233.0, n, rate, ((1, 1.0), (3, 0.33), (5, 0.2)), glide=200.0),
               env_ad(n, 0.004, rate, 0.25))
    return fade_ends(out, rate)


def footstep(rate):
    n = int(0.3 * rate)
    thud = mul(tone(70, n, rate, glide=45), env_ad(n, 0.002, rate, 0.05))
    scuff = mul(lowpass(Noise(41).block(n), 900, rate, passes=2), env_ad(n, 0.003, rate, 0.03))
    metal = mul(tone(610, n, rate, ((1, 1.0), (2.7, 0.5))), env_ad(n, 0.001, rate, 0.02))
    return fade_ends(mix(thud, scale(scuff, 3.0), scale(metal, 0.15)), rate)


def servo(rate):
    """The transformation's servo: a motor whine rising and falling."""
    n = int(0.9 * rate)
    out = [0.0] * n
    ph = 0.0
    noise = lowpass(Noise(53).block(n), 2500, rate)
    for i in range(n):
        t = i / n
        f = 300 + 500 * math.sin(math.pi * t)
        ph += TAU * f / rate
        whine = 0.6 * math.sin(ph) + 0.25 * math.sin(2 * ph) + 0.1 * math.sin(3 * ph)
        out[i] = (whine + 0.5 * noise[i]) * (0.5 + 0.5 * math.sin(math.pi * t))
    return fade_ends(out, rate, 0.01, 0.05)


def clank(rate):
    n = int(0.6 * rate)
    hit = mul(lowpass(Noise(59).block(n), 4000, rate), env_ad(n, 0.0005, rate, 0.02))
    ring = mul(tone(440, n, rate, ((1, 1.0), (2.32, 0.6), (4.25, 0.35), (6.8, 0.2))),
               env_ad(n, 0.001, rate, 0.12))
    return fade_ends(mix(scale(hit, 1.5), scale(ring, 0.6)), rate)


def transform(rate):
    """Servo then clank: the change of body."""
    s = servo(rate)
    c = clank(rate)
    at = int(0.75 * rate)
    out = s + [0.0] * (at + len(c) - len(s))
    for i, v in enumerate(c):
        out[at + i] += v
    return fade_ends(out, rate)


def noise_burst(rate, seconds, seed, cutoff, decay, passes=2):
    n = int(seconds * rate)
    return mul(lowpass(Noise(seed).block(n), cutoff, rate, passes=passes),
               env_ad(n, 0.002, rate, decay))


def hit(rate, seed, freq, seconds):
    n = int(seconds * rate)
    crack = noise_burst(rate, seconds, seed, 3500, 0.02)
    body = mul(tone(freq, n, rate, ((1, 1.0), (1.6, 0.5)), glide=freq * 0.6),
               env_ad(n, 0.001, rate, 0.04))
    return fade_ends(mix(scale(crack, 2.0), scale(body, 0.8)), rate)


def shell_fire(rate):
    n = int(0.5 * rate)
    blast = noise_burst(rate, 0.5, 67, 2500, 0.05)
    boom = mul(tone(120, n, rate, glide=50), env_ad(n, 0.001, rate, 0.08))
    return fade_ends(mix(scale(blast, 2.5), boom), rate)


def explosion(rate):
    """A noise burst, then a low rumble with a long tail."""
    n = int(2.2 * rate)
    burst = noise_burst(rate, 2.2, 71, 3000, 0.08, passes=1)
    rumble = mul(lowpass(Noise(73).block(n), 220, rate, passes=3), env_ad(n, 0.01, rate, 0.6))
    thump = mul(tone(60, n, rate, glide=30), env_ad(n, 0.002, rate, 0.25))
    return fade_ends(mix(scale(burst, 1.6), scale(rumble, 14.0), scale(thump, 0.8)), rate,
                     0.001, 0.3)


def rocket_launch(rate):
    n = int(0.9 * rate)
    out = [0.0] * n
    raw = Noise(79).block(n)
    y = 0.0
    for i in range(n):
        t = i / n
        cutoff = 600 + 3000 * t
        a = 1.0 - math.exp(-TAU * cutoff / rate)
        y += a * (raw[i] - y)
        out[i] = y * min(1.0, i / (0.03 * rate)) * (1.0 - 0.6 * t)
    ign = mul(tone(90, n, rate, glide=180), env_ad(n, 0.002, rate, 0.1))
    return fade_ends(mix(scale(out, 2.2), scale(ign, 0.5)), rate, 0.001, 0.08)


def whoosh(rate):
    n = int(0.7 * rate)
    raw = Noise(83).block(n)
    out = [0.0] * n
    y1 = y2 = 0.0
    for i in range(n):
        t = i / n
        cutoff = 400 + 2600 * math.sin(math.pi * t) ** 2
        a = 1.0 - math.exp(-TAU * cutoff / rate)
        y1 += a * (raw[i] - y1)
        y2 += a * (y1 - y2)
        out[i] = (y1 - y2) * math.sin(math.pi * t) ** 2
    return fade_ends(out, rate, 0.005, 0.05)


# --- Loops (length in samples; every tone fits whole cycles) --------------------------------

def periodic_noise(n, seed, cutoff, rate, passes=2):
    return lowpass(Noise(seed).block(n), cutoff, rate, passes=passes, circular=True)


def engine_loop(rate, n, period, harmonics, rumble_cut, seed, firing):
    """An engine: a pulse train at rate/period with its harmonics, and filtered noise whose
    loudness follows each firing (`firing` firings per period group of 4)."""
    f0 = rate / period
    noise = periodic_noise(n, seed, rumble_cut, rate)
    out = [0.0] * n
    for i in range(n):
        ph = TAU * f0 * i / rate
        s = 0.0
        for h, amp in harmonics:
            s += amp * math.sin(h * ph)
        pulse = 0.55 + 0.45 * math.cos(ph / firing) ** 2
        out[i] = s * pulse + noise[i] * 4.0 * pulse
    return out


def car_engine(rate):
    # 1 s, f0 = 22050 / 441 = 50 Hz.
    return engine_loop(rate, rate, 441, ((1, 1.0), (2, 0.6), (3, 0.35), (4, 0.2), (6, 0.08)),
                       400, 101, 2)


def bike_engine(rate):
    # 1 s, f0 = 22050 / 245 = 90 Hz, brighter.
    return engine_loop(rate, rate, 245, ((1, 1.0), (2, 0.7), (3, 0.5), (5, 0.3), (7, 0.12)),
                       900, 103, 1)


def rotor(rate):
    """2 s: the blades' thump at 6 Hz over a turbine whine at 735 Hz."""
    n = 2 * rate
    air = periodic_noise(n, 107, 700, rate)
    out = [0.0] * n
    for i in range(n):
        t = i / rate
        blade = math.cos(math.pi * 6 * t) ** 8
        whine = 0.08 * math.sin(TAU * 735 * t) + 0.04 * math.sin(TAU * 1470 * t)
        thump = math.sin(TAU * 48 * t)
        out[i] = blade * (air[i] * 5.0 + 0.5 * thump) + whine
    return out


def propeller(rate):
    """1 s: a buzz at 25 Hz blade rate with its harmonics, over air noise."""
    n = rate
    air = periodic_noise(n, 109, 1500, rate)
    out = [0.0] * n
    for i in range(n):
        t = i / rate
        ph = TAU * 25 * t
        buzz = sum(math.sin(h * ph) / h for h in range(1, 9))
        out[i] = 0.35 * buzz * (0.6 + 0.4 * math.cos(ph) ** 2) + 3.0 * air[i]
    return out


def city_ambience(rate):
    """4 s: low traffic rumble and a far hum."""
    n = 4 * rate
    rumble = periodic_noise(n, 113, 300, rate, passes=3)
    hiss = periodic_noise(n, 127, 2500, rate)
    out = [0.0] * n
    for i in range(n):
        t = i / rate
        swell = 0.8 + 0.2 * math.sin(TAU * 0.25 * t)
        out[i] = (6.0 * rumble[i] + 0.6 * hiss[i]) * swell + 0.05 * math.sin(TAU * 100 * t)
    return out


def seaside(rate):
    """6 s: waves (noise swelling twice) and wind."""
    n = 6 * rate
    surf = periodic_noise(n, 131, 1200, rate)
    wind = periodic_noise(n, 137, 250, rate, passes=3)
    out = [0.0] * n
    for i in range(n):
        t = i / rate
        wave_ = math.sin(math.pi * t / 3.0) ** 4
        out[i] = surf[i] * (0.3 + 2.5 * wave_) + 5.0 * wind[i]
    return out


# --- Music ------------------------------------------------------------------------------

def midi(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


class Track:
    """A circular buffer of `beats` beats at `bpm`: notes past the end continue at the start."""

    def __init__(self, bpm, beats, rate=MUSIC_RATE):
        self.rate = rate
        self.beat = int(round(60.0 * rate / bpm))
        self.n = self.beat * beats
        self.buf = [0.0] * self.n
        self.cache = {}

    def add(self, beat, samples, gain=1.0):
        at = int(round(beat * self.beat))
        n, buf = self.n, self.buf
        for i, v in enumerate(samples):
            buf[(at + i) % n] += v * gain

    def note(self, key, make):
        if key not in self.cache:
            self.cache[key] = make()
        return self.cache[key]


def pad_note(rate, f, seconds):
    n = int(seconds * rate)
    attack, release = int(0.25 * rate), int(0.6 * rate)
    body = tone(f, n + release, rate, ((1, 1.0), (2, 0.25), (3, 0.12)))
    det = tone(f * 1.004, n + release, rate, ((1, 0.6),))
    out = []
    for i in range(n + release):
        e = min(1.0, i / attack) if i < n else math.exp(-(i - n) / (0.18 * rate))
        out.append((body[i] + det[i]) * e)
    return out


def pluck_note(rate, f, seconds, bright=0.35):
    n = int(seconds * rate)
    return mul(tone(f, n, rate, ((1, 1.0), (2, bright), (3, bright * 0.5), (4, bright * 0.25))),
               env_ad(n, 0.004, rate, seconds * 0.35))


def bass_note(rate, f, seconds):
    n = int(seconds * rate)
    return mul(tone(f, n, rate, ((1, 1.0), (2, 0.5), (3, 0.2))),
               [min(1.0, i / (0.01 * rate)) * math.exp(-i / (0.5 * rate)) for i in range(n)])


def kick(rate):
    n = int(0.3 * rate)
    return mul(tone(110, n, rate, glide=42), env_ad(n, 0.001, rate, 0.07))


def snare(rate):
    n = int(0.2 * rate)
    body = mul(tone(190, n, rate), env_ad(n, 0.001, rate, 0.04))
    rattle = mul(lowpass(Noise(151).block(n), 3500, rate), env_ad(n, 0.001, rate, 0.05))
    return mix(scale(body, 0.6), scale(rattle, 2.5))


def hat(rate):
    n = int(0.05 * rate)
    return mul(highpass(Noise(157).block(n), 3000, rate), env_ad(n, 0.0005, rate, 0.012))


def song(bpm, bars, chords, melody, drums, seed_bass):
    """`chords`: per bar, MIDI notes; `melody`: (beat, note, beats) over the whole loop;
    `drums`: per-bar pattern of (beat, kind)."""
    t = Track(bpm, bars * 4)
    r, beat_s = t.rate, t.beat / t.rate
    for bar in range(bars):
        chord = chords[bar % len(chords)]
        for note in chord:
            p = t.note(("pad", note), lambda note=note: pad_note(r, midi(note), 4 * beat_s))
            t.add(bar * 4, p, 0.10)
        root = chord[0] - 12
        for k, (b, off) in enumerate(((0, 0), (1.5, 0), (2, 7), (3, 12))):
            key = ("bass", root + off)
            p = t.note(key, lambda f=midi(root + off): bass_note(r, f, 0.9 * beat_s))
            t.add(bar * 4 + b, p, 0.28)
        for b, kind in drums(bar):
            p = t.note(kind, lambda kind=kind: {"kick": kick, "snare": snare, "hat": hat}[kind](r))
            t.add(bar * 4 + b, p, {"kick": 0.55, "snare": 0.3, "hat": 0.12}[kind])
    for b, note, length in melody:
        key = ("lead", note, length)
        p = t.note(key, lambda note=note, length=length: pluck_note(r, midi(note), length * beat_s))
        t.add(b, p, 0.22)
        # A soft echo 3/4 of a beat later.
        t.add(b + 0.75, p, 0.08)
    return t.buf


def phrase(start_beat, notes):
    """Notes as (note, beats) one after another; None is a rest."""
    out, b = [], start_beat
    for note, length in notes:
        if note is not None:
            out.append((b, note, length))
        b += length
    return out


def menu_music():
    # 100 BPM, 28 bars (67.2 s): a calm I-vi-IV-V in C with a light melody.
    chords = [[60, 64, 67], [57, 60, 64], [53, 57, 60], [55, 59, 62]]
    a = [(72, 1), (74, 0.5), (76, 1.5), (79, 1), (76, 2), (74, 1), (72, 1), (69, 2), (72, 1),
         (74, 1), (71, 2), (67, 2)]
    b = [(76, 1.5), (77, 0.5), (79, 2), (81, 1), (79, 1), (77, 2), (76, 1), (74, 1), (72, 2),
         (74, 1), (71, 1), (72, 2)]
    melody = []
    for bar, part in ((0, None), (4, a), (8, b), (12, a), (16, None), (20, b), (24, a)):
        if part:
            melody += phrase(bar * 4, part)

    def drums(bar):
        hits = [(0, "kick"), (2, "kick")] + [(x * 0.5, "hat") for x in range(1, 8, 2)]
        return hits if bar >= 4 else [(0, "kick")]

    return song(100, 28, chords, melody, drums, 1)


def mission_music():
    # 128 BPM, 36 bars (67.5 s): a driving minor progression.
    chords = [[57, 60, 64], [53, 57, 60], [48, 52, 55], [55, 59, 62]]
    riff = [(69, 0.5), (72, 0.5), (76, 0.5), (72, 0.5), (74, 1), (72, 0.5), (71, 0.5),
            (69, 0.5), (72, 0.5), (77, 0.5), (76, 0.5), (74, 1), (71, 1),
            (72, 0.5), (76, 0.5), (79, 1), (77, 0.5), (76, 0.5), (74, 1),
            (72, 0.5), (71, 0.5), (69, 2), (None, 1)]
    hook = [(81, 1), (79, 0.5), (76, 0.5), (77, 1), (76, 1), (74, 1.5), (72, 0.5), (71, 2),
            (72, 1), (74, 1), (76, 1), (79, 1), (77, 2), (76, 2)]
    melody = []
    for bar, part in ((4, riff), (8, riff), (12, hook), (16, hook), (24, riff), (28, hook),
                      (32, riff)):
        melody += phrase(bar * 4, part)

    def drums(bar):
        hits = [(0, "kick"), (1, "snare"), (2, "kick"), (2.5, "kick"), (3, "snare")]
        hits += [(x * 0.5, "hat") for x in range(8)]
        return hits if bar % 16 != 15 else hits + [(3.5, "snare"), (3.75, "snare")]

    return song(128, 36, chords, melody, drums, 2)


# --- The set --------------------------------------------------------------------------------

def sfx(fn):
    return lambda: fn(SFX_RATE)


# name: (kind, rate, loops, maker)
SOUNDS = {
    "click": ("ui", SFX_RATE, False, sfx(click)),
    "start": ("ui", SFX_RATE, False, sfx(start_button)),
    "typing": ("ui", SFX_RATE, True, sfx(typing)),
    "coin_tick": ("ui", SFX_RATE, False, sfx(coin_tick)),
    "wheel_tick": ("ui", SFX_RATE, False, sfx(wheel_tick)),
    "wheel_win": ("sting", SFX_RATE, False, sfx(wheel_win)),
    "success": ("sting", SFX_RATE, False, sfx(success)),
    "times_up": ("sting", SFX_RATE, False, sfx(times_up)),
    "footstep": ("voice", SFX_RATE, False, sfx(footstep)),
    "servo": ("voice", SFX_RATE, False, sfx(servo)),
    "clank": ("impact", SFX_RATE, False, sfx(clank)),
    "transform": ("voice", SFX_RATE, False, sfx(transform)),
    "hit1": ("impact", SFX_RATE, False, lambda: hit(SFX_RATE, 61, 180, 0.25)),
    "hit2": ("impact", SFX_RATE, False, lambda: hit(SFX_RATE, 63, 260, 0.2)),
    "shell_fire": ("impact", SFX_RATE, False, sfx(shell_fire)),
    "explosion": ("impact", SFX_RATE, False, sfx(explosion)),
    "rocket_launch": ("impact", SFX_RATE, False, sfx(rocket_launch)),
    "whoosh": ("voice", SFX_RATE, False, sfx(whoosh)),
    "car_engine": ("loop", SFX_RATE, True, sfx(car_engine)),
    "bike_engine": ("loop", SFX_RATE, True, sfx(bike_engine)),
    "rotor": ("loop", SFX_RATE, True, sfx(rotor)),
    "propeller": ("loop", SFX_RATE, True, sfx(propeller)),
    "city_ambience": ("loop", SFX_RATE, True, sfx(city_ambience)),
    "seaside": ("loop", SFX_RATE, True, sfx(seaside)),
    "music_menu": ("music", MUSIC_RATE, True, menu_music),
    "music_mission": ("music", MUSIC_RATE, True, mission_music),
}


def normalised(samples, kind):
    peak_db = KINDS[kind][0]
    peak = max(abs(v) for v in samples) or 1.0
    gain = 10.0 ** (peak_db / 20.0) / peak
    return [v * gain for v in samples]


def wav_bytes(samples, rate):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767.0)))))
                      for v in samples)
    return frames


def write_wav(path, samples, rate):
    tmp = f"{path}.{os.getpid()}.tmp"
    with wave.open(tmp, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(wav_bytes(samples, rate))
    os.replace(tmp, path)


def render(name):
    kind, rate, loops, make = SOUNDS[name]
    return normalised(make(), kind), rate


def main(argv):
    out = os.environ.get("ROBOCITY_AUDIO_OUT") or os.path.join(ROOT, "assets", "audio")
    os.makedirs(out, exist_ok=True)
    names = argv[1:] or sorted(SOUNDS)
    total = 0
    for name in names:
        samples, rate = render(name)
        path = os.path.join(out, name + ".wav")
        write_wav(path, samples, rate)
        total += os.path.getsize(path)
    print(f"wrote {len(names)} sound(s), {total} bytes, into {out}")


if __name__ == "__main__":
    main(sys.argv)
