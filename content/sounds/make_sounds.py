#!/usr/bin/env python3
"""Writes the program's own sounds as WAV files: two whistles and four exhaust beats of a steam engine,
synthesised from tones and noise with envelopes (the same bytes on every build).
Usage: make_sounds.py <folder>"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def envelope(t, attack, length, release):
    """Rises over attack seconds, holds, and falls over release seconds at the end of length."""
    if t < attack:
        return t / attack
    if t > length - release:
        return max(0.0, (length - t) / release)
    return 1.0


def whistle(length, pitches, seed):
    """A chord of reedy tones with a little breath noise and a slow waver in pitch."""
    rng = random.Random(seed)
    samples = []
    phases = [0.0] * len(pitches)
    for i in range(int(length * RATE)):
        t = i / RATE
        waver = 1.0 + 0.004 * math.sin(2 * math.pi * 5.5 * t)
        value = 0.0
        for n, pitch in enumerate(pitches):
            phases[n] += 2 * math.pi * pitch * waver / RATE
            p = phases[n]
            value += math.sin(p) + 0.35 * math.sin(2 * p) + 0.15 * math.sin(3 * p)
        value = value / (1.5 * len(pitches)) + 0.08 * (rng.random() * 2 - 1)
        samples.append(value * envelope(t, 0.06, length, 0.25))
    return samples


def chuff(length, brightness, seed):
    """A burst of steam: noise through a simple low-pass filter under a sharp attack and a long decay."""
    rng = random.Random(seed)
    samples = []
    low = 0.0
    for i in range(int(length * RATE)):
        t = i / RATE
        low += brightness * ((rng.random() * 2 - 1) - low)
        decay = math.exp(-t * 9.0)
        samples.append(2.2 * low * decay * envelope(t, 0.008, length, 0.03))
    return samples


def write_wave(path, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.8 * 32767 / peak
    frames = b"".join(struct.pack("<h", int(round(s * scale))) for s in samples)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


SOUNDS = {
    "choo1": lambda: whistle(1.2, [587.0, 740.0], 1),
    "choo2": lambda: whistle(0.7, [523.0, 659.0, 784.0], 2),
    "chuff1": lambda: chuff(0.30, 0.30, 11),
    "chuff2": lambda: chuff(0.28, 0.22, 12),
    "chuff3": lambda: chuff(0.32, 0.35, 13),
    "chuff4": lambda: chuff(0.26, 0.18, 14),
}


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, make in SOUNDS.items():
        write_wave(os.path.join(folder, name + ".wav"), make())


if __name__ == "__main__":
    main()
