#!/usr/bin/env python3
"""Synthesises the game's music and sound effects into data/Sound/*.wav.

    tools/make_sounds.py

Two looping tracks (menu and battle) and six effects, all 22050 Hz mono 16-bit. Every
random draw comes from one generator with a fixed seed, so the files come out the same
byte for byte on every run.

The music tracks loop without a seam: each note is mixed into a ring the length of the loop,
so a tail that runs past the end sounds again at the start, where the loop comes back.
"""
import math
import os
import random
import struct
import wave

RATE = 22050
PEAK = 0.85            # loudest sample after normalising, of full scale
SEED = 20240611

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
OUT_DIR = os.path.join(REPO, 'data', 'Sound')

TAU = 2 * math.pi


def freq(midi):
    return 440.0 * 2 ** ((midi - 69) / 12)


def seconds(n):
    return int(round(n * RATE))


class Track:
    """A mono buffer; a looping track wraps whatever runs past its end back to the start."""

    def __init__(self, length, loop):
        self.buf = [0.0] * length
        self.loop = loop

    def add(self, start, samples):
        n = len(self.buf)
        buf = self.buf
        for i, s in enumerate(samples):
            j = start + i
            if j >= n:
                if not self.loop:
                    break
                j %= n
            buf[j] += s

    def normalised(self, peak=PEAK):
        top = max(abs(s) for s in self.buf) or 1.0
        return [s * peak / top for s in self.buf]


# --- envelopes and voices ------------------------------------------------------------------

def envelope(n, attack, release, decay=None):
    """Attack ramp, then either a held level or an exponential decay (time constant in
    seconds), with a release ramp over the last `release` seconds."""
    a = max(1, seconds(attack))
    r = max(1, seconds(release))
    out = []
    for i in range(n):
        t = i / RATE
        v = min(1.0, i / a)
        if decay:
            v *= math.exp(-t / decay)
        left = n - i
        if left < r:
            v *= left / r
        out.append(v)
    return out


def tone(f, dur, partials, attack=0.005, release=0.05, decay=None, vibrato=0.0, amp=1.0):
    """Additive tone: partials = [(harmonic, weight)]. Harmonics above the Nyquist limit are
    left out, so nothing folds back."""
    n = seconds(dur)
    env = envelope(n, attack, release, decay)
    parts = [(h, w) for h, w in partials if f * h < RATE / 2 * 0.9]
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        fi = f * (1 + vibrato * math.sin(TAU * 5.0 * t))
        phase += TAU * fi / RATE
        s = 0.0
        for h, w in parts:
            s += w * math.sin(h * phase)
        out.append(amp * env[i] * s)
    return out


TRIANGLE = [(1, 1.0), (3, -1 / 9), (5, 1 / 25), (7, -1 / 49)]
SQUARE = [(1, 1.0), (3, 1 / 3), (5, 1 / 5), (7, 1 / 7), (9, 1 / 9)]
SAW = [(k, (1 if k % 2 else -1) / k) for k in range(1, 9)]
SOFT = [(1, 1.0), (2, 0.25), (3, 0.08)]


def pad(f, dur, amp):
    """Two slightly detuned soft tones, slow in and out."""
    a = tone(f * 0.997, dur, SOFT, attack=0.35, release=0.6, amp=amp / 2)
    b = tone(f * 1.003, dur, SOFT, attack=0.35, release=0.6, amp=amp / 2)
    return [x + y for x, y in zip(a, b)]


def kick(amp, dur=0.28, top=110.0, bottom=42.0):
    n = seconds(dur)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = bottom + (top - bottom) * math.exp(-t / 0.03)
        phase += TAU * f / RATE
        out.append(amp * math.exp(-t / 0.09) * math.sin(phase) * min(1.0, i / 20))
    return out


def noise_hit(rng, amp, dur, decay, bright=True):
    """A burst of noise; `bright` takes the difference of neighbours (a crude high pass)."""
    n = seconds(dur)
    out = []
    prev = 0.0
    for i in range(n):
        x = rng.uniform(-1, 1)
        s = x - prev if bright else (x + prev) / 2
        prev = x
        left = n - i
        fade = min(1.0, left / 40)
        out.append(amp * math.exp(-(i / RATE) / decay) * s * fade)
    return out


def snare(rng, amp):
    body = tone(190, 0.16, [(1, 1.0)], attack=0.001, release=0.02, decay=0.04, amp=amp * 0.6)
    hiss = noise_hit(rng, amp * 0.35, 0.16, 0.05)
    rattle = noise_hit(rng, amp * 0.5, 0.16, 0.06, bright=False)
    return [x + y + z for x, y, z in zip(body, hiss, rattle)]


def faded(samples, fade_in=0.003, fade_out=0.02):
    """Short ramps at both ends, so a one-shot starts and stops without a click."""
    n = len(samples)
    a = max(1, seconds(fade_in))
    r = max(1, seconds(fade_out))
    return [s * min(1.0, i / a, (n - i) / r) for i, s in enumerate(samples)]


# --- music ---------------------------------------------------------------------------------

def menu_theme(rng):
    """Calm: 90 bpm, four bars of A minor - F - C - G. Soft pad, plucked arpeggio, a slow
    melody, a round bass and a light kick and shaker."""
    bpm = 90
    beat = RATE * 60 // bpm                 # 14700 samples, exact
    bars = 4
    track = Track(beat * 4 * bars, loop=True)
    chords = [(57, [57, 60, 64]), (53, [53, 57, 60]), (48, [55, 60, 64]), (55, [55, 59, 62])]
    for bar, (root, notes) in enumerate(chords):
        at = bar * 4 * beat
        for m in notes:
            track.add(at, pad(freq(m), 4 * beat / RATE + 0.3, 0.10))
        # Bass: the root for two beats, the fifth for two.
        track.add(at, tone(freq(root - 12), 2 * beat / RATE, SOFT, attack=0.01, release=0.2, amp=0.30))
        track.add(at + 2 * beat, tone(freq(root - 5), 2 * beat / RATE, SOFT, attack=0.01, release=0.2, amp=0.26))
        # Arpeggio in eighths, an octave up.
        pattern = [0, 1, 2, 1, 0, 1, 2, 3]
        for k, p in enumerate(pattern):
            m = notes[p] + 12 if p < 3 else notes[0] + 24
            track.add(at + k * beat // 2, tone(freq(m), 0.6, TRIANGLE, attack=0.004, release=0.1, decay=0.22, amp=0.09))
        # Kick on one and three, a shaker on every off-beat.
        for b in (0, 2):
            track.add(at + b * beat, kick(0.30))
        for k in range(8):
            if k % 2:
                track.add(at + k * beat // 2, noise_hit(rng, 0.035, 0.08, 0.025))
    # Melody (beats from the loop start, length in beats, note).
    melody = [(0, 1.5, 76), (1.5, 0.5, 74), (2, 2, 72),
              (4, 1.5, 72), (5.5, 0.5, 74), (6, 2, 69),
              (8, 1, 67), (9, 1, 72), (10, 2, 76),
              (12, 1.5, 74), (13.5, 0.5, 72), (14, 2, 71)]
    for start, length, m in melody:
        track.add(int(start * beat), tone(freq(m), length * beat / RATE + 0.15, SOFT,
                                          attack=0.03, release=0.25, vibrato=0.004, amp=0.16))
    return track.normalised()


def battle_theme(rng):
    """Driving: 147 bpm, six bars in D minor (Dm Dm Bb C Dm A). Eighth-note bass, kick on
    every beat, snare on two and four, sixteenth hats, a square-wave lead."""
    bpm = 147
    beat = RATE * 60 // bpm                 # 9000 samples, exact
    bars = 6
    track = Track(beat * 4 * bars, loop=True)
    roots = [50, 50, 46, 48, 50, 45]
    for bar, root in enumerate(roots):
        at = bar * 4 * beat
        # Bass: eighths on the root, the octave on every fourth.
        for k in range(8):
            m = root - 12 + (12 if k % 4 == 3 else 0)
            track.add(at + k * beat // 2, tone(freq(m), 0.2, SAW, attack=0.003, release=0.04, decay=0.12, amp=0.22))
        # Power-chord stabs on the off-beats of two and four.
        for b in (1, 3):
            for m in (root, root + 7, root + 12):
                track.add(at + b * beat + beat // 2,
                          tone(freq(m), 0.18, SQUARE, attack=0.003, release=0.05, decay=0.08, amp=0.05))
        for b in range(4):
            track.add(at + b * beat, kick(0.45, dur=0.22))
            if b % 2:
                track.add(at + b * beat, snare(rng, 0.30))
        for k in range(16):
            accent = 0.05 if k % 2 == 0 else 0.03
            track.add(at + k * beat // 4, noise_hit(rng, accent, 0.05, 0.015))
    # Lead (beats from the loop start, length in beats, note).
    lead = [(0, 0.5, 74), (0.5, 0.5, 74), (1, 1, 77), (2, 0.5, 74), (2.5, 0.5, 72), (3, 1, 74),
            (4, 0.5, 74), (4.5, 0.5, 77), (5, 0.5, 79), (5.5, 0.5, 81), (6, 2, 79),
            (8, 1, 77), (9, 1, 74), (10, 1, 70), (11, 1, 74),
            (12, 1, 72), (13, 0.5, 76), (13.5, 0.5, 79), (14, 2, 76),
            (16, 0.5, 74), (16.5, 0.5, 74), (17, 1, 77), (18, 1, 81), (19, 1, 77),
            (20, 1, 76), (21, 1, 73), (22, 2, 69)]
    for start, length, m in lead:
        track.add(int(start * beat), tone(freq(m), length * beat / RATE, SQUARE,
                                          attack=0.004, release=0.04, decay=0.5, amp=0.09))
    return track.normalised()


# --- effects -------------------------------------------------------------------------------

def one_shot(dur, parts):
    track = Track(seconds(dur), loop=False)
    for at, samples in parts:
        track.add(seconds(at), samples)
    return faded(track.normalised())


def menu_click(rng):
    """A light, clean tick: a short high blip over a breath of noise."""
    return one_shot(0.07, [
        (0, tone(1568, 0.06, [(1, 1.0), (2, 0.2)], attack=0.001, release=0.01, decay=0.012)),
        (0, noise_hit(rng, 0.25, 0.02, 0.004)),
    ])


def battle_click(rng):
    """Lower and more mechanical than the menu click: a hollow square blip and a clack."""
    return one_shot(0.09, [
        (0, tone(520, 0.08, SQUARE, attack=0.001, release=0.01, decay=0.018, amp=0.8)),
        (0, noise_hit(rng, 0.5, 0.03, 0.006, bright=False)),
    ])


def tank_level_up(rng):
    """A rising major arpeggio ending on a bright held note with a sparkle."""
    parts = []
    for k, m in enumerate([60, 64, 67, 72, 76]):
        parts.append((k * 0.07, tone(freq(m), 0.25, SQUARE, attack=0.003, release=0.05, decay=0.12, amp=0.5)))
    parts.append((0.35, tone(freq(84), 0.45, TRIANGLE, attack=0.005, release=0.15, decay=0.2, amp=0.6)))
    parts.append((0.35, tone(freq(79), 0.45, TRIANGLE, attack=0.005, release=0.15, decay=0.2, amp=0.4)))
    for k in range(6):
        parts.append((0.38 + k * 0.05, tone(freq(96 + (k % 3) * 2), 0.06, [(1, 1.0)], attack=0.001,
                                            release=0.02, decay=0.02, amp=0.2)))
    return one_shot(0.85, parts)


def item_fitted(rng):
    """A metal clunk: a low thud, a noise burst and an inharmonic ring that dies away."""
    ring = [(1.0, 1.0), (2.76, 0.5), (5.40, 0.25), (8.93, 0.12)]
    return one_shot(0.42, [
        (0, kick(0.9, dur=0.15, top=160.0, bottom=70.0)),
        (0, noise_hit(rng, 0.6, 0.06, 0.012, bright=False)),
        (0.005, tone(620, 0.4, ring, attack=0.001, release=0.1, decay=0.08, amp=0.35)),
    ])


def victory(rng):
    """A fanfare: an upward arpeggio, then a held major chord over a bass and a cymbal."""
    parts = []
    for k, m in enumerate([60, 64, 67]):
        parts.append((k * 0.14, tone(freq(m + 12), 0.16, SQUARE, attack=0.004, release=0.04, amp=0.35)))
    parts.append((0.42, tone(freq(79), 0.3, SQUARE, attack=0.004, release=0.06, amp=0.35)))
    for m in (72, 76, 79, 84):
        parts.append((0.75, tone(freq(m), 1.25, SQUARE, attack=0.01, release=0.5, vibrato=0.003, amp=0.16)))
    parts.append((0.75, tone(freq(48), 1.25, SOFT, attack=0.01, release=0.5, amp=0.5)))
    parts.append((0.75, kick(0.6)))
    parts.append((0.75, noise_hit(rng, 0.12, 1.0, 0.35)))
    return one_shot(2.1, parts)


def defeat(rng):
    """A slow fall through a minor line, ending on a low, dull chord."""
    parts = []
    for k, m in enumerate([67, 63, 62, 60]):
        parts.append((k * 0.3, tone(freq(m), 0.34, TRIANGLE, attack=0.01, release=0.08, vibrato=0.006, amp=0.45)))
    for m in (48, 51, 55):
        parts.append((1.2, tone(freq(m), 1.0, SOFT, attack=0.02, release=0.6, vibrato=0.004, amp=0.3)))
    parts.append((1.2, tone(freq(36), 1.0, SOFT, attack=0.01, release=0.6, amp=0.45)))
    parts.append((1.2, kick(0.5, dur=0.4, top=80.0, bottom=35.0)))
    return one_shot(2.3, parts)


# --- output --------------------------------------------------------------------------------

# File name (without .wav) -> maker. The scene's audio sources name these as "Sound/<name>".
SOUNDS = [
    ('menu_theme', menu_theme),
    ('battle_theme', battle_theme),
    ('menu_click', menu_click),
    ('battle_click', battle_click),
    ('tank_level_up', tank_level_up),
    ('item_fitted', item_fitted),
    ('victory', victory),
    ('defeat', defeat),
]


def write_wav(path, samples):
    frames = b''.join(struct.pack('<h', max(-32767, min(32767, int(round(s * 32767))))) for s in samples)
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    rng = random.Random(SEED)
    for name, make in SOUNDS:
        samples = make(rng)
        path = os.path.join(OUT_DIR, name + '.wav')
        write_wav(path, samples)
        print(f'{os.path.relpath(path, REPO)}: {len(samples) / RATE:.2f} s, {os.path.getsize(path)} bytes')


if __name__ == '__main__':
    main()
