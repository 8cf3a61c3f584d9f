#!/usr/bin/env python3
"""Writes the end-of-run sound data/Data/优化结束.wav: two short sine tones
(660 Hz then 880 Hz, 0.18 s each) with soft edges, 22050 Hz, 16-bit mono.
Run from the repository root: python3 tools/make_end_sound.py"""
import math
import struct
import wave
from pathlib import Path

RATE = 22050
TONES = [(660.0, 0.18), (880.0, 0.18)]
EDGE = 0.01  # seconds of fade in and out per tone
VOLUME = 0.5


def samples():
    for freq, seconds in TONES:
        n = int(RATE * seconds)
        edge = int(RATE * EDGE)
        for i in range(n):
            gain = min(1.0, i / edge, (n - 1 - i) / edge)
            yield VOLUME * gain * math.sin(2 * math.pi * freq * i / RATE)


def main():
    out = Path(__file__).resolve().parent.parent / "data" / "Data" / "优化结束.wav"
    out.parent.mkdir(parents=True, exist_ok=True)
    frames = b"".join(struct.pack("<h", int(round(s * 32767))) for s in samples())
    with wave.open(str(out), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    print(out)


if __name__ == "__main__":
    main()
