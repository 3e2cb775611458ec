#!/usr/bin/env python3
"""Synthesises the game's sounds into assets/Sounds/ as WAV files (deterministic output).

    python3 tools/make_sounds.py [--out assets]

One style throughout: short sine and triangle tones, pitch sweeps (chirps) and filtered noise
bursts, each shaped by an attack/decay envelope, mono 16-bit at 22,050 Hz, all under a second
and a half. Noise comes from a fixed-seed generator of our own, so every run writes the same
bytes. Standard library only.
"""
import argparse
import math
import os
import struct
import sys
import wave

RATE = 22050


class Noise:
    """A small linear congruential generator: the same noise on every machine."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 2147483648.0 - 1.0


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def envelope(i, n, attack, release):
    """Linear attack, exponential-looking decay to zero at the end."""
    t = i / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    rest = (n - i) / RATE
    r = min(1.0, rest / release) if release > 0 else 1.0
    return a * r * r


def tone(freq, seconds, wave_kind="sine", to_freq=None, attack=0.005, release=None, vibrato=0.0):
    """A tone; with to_freq the pitch glides exponentially from freq to to_freq (a chirp)."""
    n = int(seconds * RATE)
    release = seconds * 0.8 if release is None else release
    out = []
    phase = 0.0
    for i in range(n):
        k = i / max(1, n - 1)
        fr = freq * ((to_freq / freq) ** k) if to_freq else freq
        if vibrato:
            fr *= 1.0 + 0.03 * math.sin(2 * math.pi * vibrato * i / RATE)
        phase += fr / RATE
        p = phase % 1.0
        if wave_kind == "sine":
            v = math.sin(2 * math.pi * p)
        elif wave_kind == "triangle":
            v = 4 * abs(p - 0.5) - 1
        else:  # soft square: a few odd harmonics
            v = sum(math.sin(2 * math.pi * p * h) / h for h in (1, 3, 5)) * 0.8
        out.append(v * envelope(i, n, attack, release))
    return out


def noise(seconds, seed, smooth=0.5, attack=0.002, release=None):
    """A noise burst; smooth (0..0.98) low-passes it, higher is duller."""
    n = int(seconds * RATE)
    release = seconds * 0.9 if release is None else release
    gen = Noise(seed)
    out, last = [], 0.0
    for i in range(n):
        last = last * smooth + gen.next() * (1 - smooth)
        out.append(last * envelope(i, n, attack, release) * (1.0 / (1 - smooth) ** 0.5))
    return out


def mix(*layers):
    """Sums (offset seconds, gain, samples) layers."""
    n = max(int(off * RATE) + len(s) for off, _, s in layers)
    out = [0.0] * n
    for off, gain, s in layers:
        start = int(off * RATE)
        for i, v in enumerate(s):
            out[start + i] += v * gain
    return out


def seq(*parts):
    out = []
    for p in parts:
        out += p
    return out


def normalise(samples, peak=0.7):
    top = max(abs(v) for v in samples) or 1.0
    return [v * peak / top for v in samples]


def write(path, samples):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    samples = normalise(samples)
    # Fade the last 5 ms so that no sound ends on a click.
    fade = min(len(samples), int(0.005 * RATE))
    for i in range(fade):
        samples[-1 - i] *= i / fade
    frames = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, v)) * 32767))) for v in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def notes(freqs, step, kind="triangle", length=None):
    length = length or step * 1.6
    return mix(*[(i * step, 1.0, tone(f, length, kind)) for i, f in enumerate(freqs)])


# Pitches (Hz) used by the melodic sounds; C major keeps them friendly together.
C5, D5, E5, F5, G5, A5, B5, C6, E6, G6 = 523.25, 587.33, 659.26, 698.46, 783.99, 880.0, 987.77, 1046.5, 1318.5, 1568.0
C4, E4, G4, A4 = 261.63, 329.63, 392.0, 440.0


def job_sounds():
    """One short, recognisable sound for each role's work."""
    return {
        # Brush strokes: two soft noise swishes.
        "Artist": mix((0, 0.8, noise(0.16, 11, 0.85)), (0.18, 0.7, noise(0.14, 12, 0.85))),
        # Pencil on paper: quick scratchy ticks.
        "Designer": mix(*[(i * 0.07, 0.7, noise(0.04, 20 + i, 0.3)) for i in range(4)]),
        # Mop on the floor: a long dull swoosh with a low tone.
        "Janitor": mix((0, 0.9, noise(0.4, 31, 0.93)), (0, 0.3, tone(140, 0.4, "sine", 110))),
        # A confident two-note call.
        "Lead": notes([G4, C5], 0.12, "square"),
        # A rising "ta-da" chirp.
        "Marketing": mix((0, 0.8, tone(E5, 0.12, "triangle")), (0.1, 0.9, tone(G5, 0.22, "triangle", C6))),
        # Keyboard typing: a run of short clicks.
        "Programmer": mix(*[(i * 0.055 + (0.012 if i % 3 == 1 else 0), 0.8, noise(0.018, 40 + i, 0.1, 0.001, 0.015))
                            for i in range(7)]),
        # A ratchet: metallic ticks over a low hum.
        "Technician": mix(*([(i * 0.06, 0.8, tone(1800 - 120 * i, 0.03, "square")) for i in range(5)]
                            + [(0, 0.25, tone(110, 0.32, "triangle"))])),
        # A whistle blow.
        "Trainer": tone(2200, 0.3, "sine", 2400, 0.01, 0.1, vibrato=28),
        # A phone ring, twice.
        "Support": mix((0, 0.6, tone(A5, 0.14, "square", vibrato=20)), (0.2, 0.6, tone(A5, 0.14, "square", vibrato=20))),
    }


def sounds():
    s = {
        "Sounds/UI/button": mix((0, 1.0, tone(1400, 0.05, "sine", 900, 0.001, 0.04)), (0, 0.3, noise(0.01, 1, 0.2))),
        "Sounds/UI/popup_open": tone(420, 0.16, "sine", 880, 0.005, 0.1),
        "Sounds/UI/popup_close": tone(880, 0.14, "sine", 400, 0.005, 0.1),
        "Sounds/UI/shop_buy": mix((0, 0.5, noise(0.05, 2, 0.2)), (0.02, 1.0, notes([E6, G6], 0.07, "triangle", 0.22))),
        "Sounds/UI/reward": notes([C5, E5, G5, C6], 0.07, "triangle", 0.2),
        "Sounds/UI/reset": mix((0, 0.6, tone(C6, 0.9, "sine", C4, 0.01, 0.5)), (0, 0.5, noise(0.9, 3, 0.9, 0.3, 0.5)),
                               (0.7, 0.8, notes([C5, G5], 0.09, "triangle", 0.3))),
        "Sounds/Factory/build_room": mix(*[(i * 0.11, 0.9, noise(0.07, 5 + i, 0.6)) for i in range(3)]
                                         + [(0.33, 0.7, tone(G4, 0.22, "triangle", C5))]),
        "Sounds/Factory/demolish_room": mix((0, 1.0, noise(0.55, 8, 0.9, 0.002, 0.45)), (0, 0.6, tone(120, 0.4, "sine", 50))),
        "Sounds/Factory/hire_employee": notes([G5, C6], 0.08, "triangle", 0.2),
        "Sounds/Factory/goody_box": mix((0, 0.9, notes([E5, G5, C6, E6], 0.06, "sine", 0.18)), (0, 0.25, noise(0.08, 9, 0.5))),
        "Sounds/Factory/spy_appear": mix((0, 0.8, tone(300, 0.5, "sine", 620, 0.02, 0.3, vibrato=6)), (0, 0.2, noise(0.4, 11, 0.8, 0.1, 0.3))),
        "Sounds/Factory/spy_vanish": mix((0, 0.9, notes([G5, E5, C5], 0.08, "triangle", 0.16)), (0.1, 0.4, noise(0.3, 12, 0.7, 0.01, 0.25))),
        "Sounds/employee_angry": tone(200, 0.35, "square", 140, 0.01, 0.2, vibrato=14),
        "Sounds/employee_sweat": mix((0, 0.8, tone(1200, 0.09, "sine", 500)), (0.14, 0.6, tone(1100, 0.09, "sine", 450))),
        "Sounds/bubbles_earn_2": mix(*[(i * 0.05, 0.8, tone(600 + 160 * i, 0.06, "sine", 900 + 220 * i)) for i in range(4)]),
    }
    for role, samples in job_sounds().items():
        s["Sounds/Employees/job_" + role] = samples
    s.update(olympia_sounds())
    return s


def olympia_sounds():
    """The minigames: the result fanfare, the start signal, the stapler landing, the bird hit."""
    return {
        # A short fanfare rising to a held top note.
        "Sounds/Olympia/olympia_over": mix((0, 0.8, notes([C5, E5, G5], 0.1, "triangle", 0.18)),
                                           (0.3, 1.0, tone(C6, 0.55, "triangle", None, 0.01, 0.35, vibrato=6)),
                                           (0.3, 0.4, tone(G5, 0.55, "sine", None, 0.01, 0.35))),
        # Two short beeps and a long one: ready, steady, go.
        "Sounds/Olympia/row_start": mix((0, 0.7, tone(A4, 0.12, "square")), (0.3, 0.7, tone(A4, 0.12, "square")),
                                        (0.6, 0.9, tone(A5, 0.4, "square", None, 0.005, 0.25))),
        # A dull thud in the sand with a metallic clack on top.
        "Sounds/Olympia/stapler_hit": mix((0, 1.0, noise(0.18, 61, 0.9, 0.001, 0.16)),
                                          (0, 0.5, tone(150, 0.16, "sine", 70)),
                                          (0.01, 0.35, tone(2400, 0.04, "square", 1800))),
        # A squawk falling away, and the bonk that caused it.
        "Sounds/Olympia/bird_hit": mix((0, 0.6, noise(0.05, 71, 0.4)), (0, 0.5, tone(320, 0.08, "sine", 160)),
                                       (0.05, 0.8, tone(1500, 0.28, "triangle", 700, 0.005, 0.2, vibrato=30))),
    }


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
    args = ap.parse_args()
    made = sounds()
    for path, samples in sorted(made.items()):
        write(os.path.join(args.out, path + ".wav"), samples)
    print(f"{len(made)} sounds written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
