#!/usr/bin/python3
"""Synthesises the installer's five sounds into a folder (default: assets/files).

    assets/tools/make-sounds.py [OUTPUT_DIR]

Each is a 44-byte-header RIFF WAVE, PCM, mono, 44,100 Hz, 16 bit, with an exact sample
count. Every sound starts and ends on a zero sample behind a short fade, so it never clicks.
Needs Debian's python3-numpy. The output is deterministic.
"""
import os
import sys
import wave

import numpy as np

RATE = 44100
HEADER = 44

# Whole-file sizes in bytes; the sample count follows from them.
FILE_BYTES = {
    "StartSound": 87598,    # 0.993 s
    "ExitSound": 382510,    # 4.336 s
    "ClickSound": 22056,    # 0.250 s
    "ErrorSound": 165934,   # 1.881 s
    "DoneSound": 299566,    # 3.396 s
}


def note(name):
    """Frequency of a note such as "C6" or "F#5" (A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        steps, rest = steps + 1, rest[1:]
    elif rest.startswith("b"):
        steps, rest = steps - 1, rest[1:]
    return 440.0 * 2 ** ((steps + 12 * (int(rest) - 4)) / 12)


def timeline(n):
    return np.arange(n, dtype=np.float64) / RATE


def strike(t, start, freq, decay, partials, attack=0.004):
    """A struck tone: partials (ratio, level, decay factor) decaying exponentially."""
    local = t - start
    on = local >= 0
    local = np.where(on, local, 0)
    env_attack = np.clip(local / attack, 0, 1) ** 2
    out = np.zeros_like(t)
    for ratio, level, speed in partials:
        out += level * np.sin(2 * np.pi * freq * ratio * local) * np.exp(-local * speed / decay)
    return out * env_attack * on


BELL = [(1.0, 1.0, 1.0), (2.0, 0.45, 1.6), (3.01, 0.22, 2.4), (4.17, 0.10, 3.2), (5.43, 0.05, 4.0)]
MALLET = [(1.0, 1.0, 1.0), (3.99, 0.18, 4.0), (9.2, 0.05, 9.0)]


def held(t, start, end, freq, harmonics, attack=0.015, release=0.12, vibrato=0.0):
    """A sustained tone with a soft attack and release (for the error sound)."""
    local = t - start
    env = np.clip(local / attack, 0, 1) * np.clip((end - t) / release, 0, 1)
    env = np.sin(env * np.pi / 2) ** 2
    phase = 2 * np.pi * freq * local + vibrato * np.sin(2 * np.pi * 5.5 * local)
    out = sum(level * np.sin(k * phase) for k, level in harmonics)
    return out * env


def reverb(x, seconds=0.9, mix=0.22, seed=3):
    """Convolution with a decaying, darkened noise tail: a small room around the tones."""
    rnd = np.random.default_rng(seed)
    n = int(seconds * RATE)
    ir = rnd.standard_normal(n) * np.exp(-timeline(n) / (seconds / 5))
    ir = np.convolve(ir, np.ones(12) / 12, mode="same")   # take the hiss off the tail
    ir[0] = 0
    ir /= np.sqrt(np.sum(ir ** 2))
    size = 1 << int(np.ceil(np.log2(len(x) + n)))
    wet = np.fft.irfft(np.fft.rfft(x, size) * np.fft.rfft(ir, size), size)[:len(x)]
    return x + mix * wet


def finish(x, fade_in=0.003, fade_out=0.05, peak=0.70):
    n = len(x)
    t = timeline(n)
    x = x * np.clip(t / fade_in, 0, 1) ** 2
    tail = (n - 1) / RATE - t
    x = x * np.sin(np.clip(tail / fade_out, 0, 1) * np.pi / 2) ** 2
    return x * (peak / np.max(np.abs(x)))


def start_sound(n):
    t = timeline(n)
    x = sum(strike(t, at, note(nm), 0.45, BELL) * lv
            for at, nm, lv in [(0.0, "C6", 0.9), (0.085, "E6", 0.8), (0.17, "G6", 0.8), (0.27, "C7", 0.55)])
    return finish(reverb(x, 0.7, 0.25), fade_out=0.12)


def done_sound(n):
    t = timeline(n)
    x = sum(strike(t, at, note(nm), 0.5, BELL) * lv
            for at, nm, lv in [(0.0, "G5", 0.7), (0.13, "C6", 0.75), (0.26, "E6", 0.75), (0.39, "G6", 0.8)])
    chord_at = 0.62
    x += sum(strike(t, chord_at, note(nm), 1.3, BELL) * lv
             for nm, lv in [("C6", 0.8), ("E6", 0.55), ("G6", 0.5), ("C7", 0.4)])
    # A soft pad under the chord, swelling in and out.
    pad_env = np.clip((t - chord_at) / 0.6, 0, 1) * np.exp(-np.clip(t - chord_at, 0, None) / 1.4)
    x += 0.12 * pad_env * sum(np.sin(2 * np.pi * note(nm) * t) for nm in ("C5", "G5", "E5"))
    return finish(reverb(x, 1.2, 0.3), fade_out=0.45)


def click_sound(n):
    t = timeline(n)
    rnd = np.random.default_rng(11)
    tick = strike(t, 0.0, 1750, 0.012, [(1.0, 1.0, 1.0), (2.3, 0.3, 1.5)], attack=0.0008)
    body = strike(t, 0.0, 880, 0.03, [(1.0, 1.0, 1.0)], attack=0.0015)
    noise = np.convolve(rnd.standard_normal(n), np.ones(6) / 6, mode="same") * np.exp(-t / 0.004)
    x = 0.7 * tick + 0.5 * body + 0.25 * noise
    return finish(reverb(x, 0.2, 0.15), fade_in=0.0008, fade_out=0.03, peak=0.5)


def error_sound(n):
    t = timeline(n)
    tone = [(1, 1.0), (2, 0.25), (3, 0.28), (5, 0.10), (7, 0.04)]
    x = held(t, 0.0, 0.78, note("A3"), tone, vibrato=0.004)
    x += held(t, 0.86, 1.80, note("F3"), tone, vibrato=0.004)
    # A faint fifth below each tone gives it weight without harshness.
    x += 0.35 * held(t, 0.0, 0.78, note("D3"), [(1, 1.0)])
    x += 0.35 * held(t, 0.86, 1.80, note("Bb2"), [(1, 1.0)])
    return finish(reverb(x, 0.5, 0.15), fade_out=0.06, peak=0.6)


def exit_sound(n):
    t = timeline(n)
    phrase = [(0.0, "E6"), (0.32, "C6"), (0.64, "A5"), (0.96, "F5")]
    x = sum(strike(t, at, note(nm), 0.7, MALLET) * 0.8 + strike(t, at, note(nm), 0.7, BELL) * 0.25
            for at, nm in phrase)
    end_at = 1.38
    x += sum(strike(t, end_at, note(nm), 1.6, BELL) * lv for nm, lv in [("C5", 0.8), ("G5", 0.45), ("E5", 0.3)])
    return finish(reverb(x, 1.4, 0.32), fade_out=0.6)


MAKERS = {
    "StartSound": start_sound,
    "ExitSound": exit_sound,
    "ClickSound": click_sound,
    "ErrorSound": error_sound,
    "DoneSound": done_sound,
}


def write_wav(path, samples):
    pcm = np.round(samples * 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "files")
    os.makedirs(out, exist_ok=True)
    for name, make in MAKERS.items():
        n = (FILE_BYTES[name] - HEADER) // 2
        path = os.path.join(out, name + ".wav")
        write_wav(path, make(n))
        assert os.path.getsize(path) == FILE_BYTES[name], path
        print(f"{name}: {n} samples, {n / RATE:.3f} s")


if __name__ == "__main__":
    main()
