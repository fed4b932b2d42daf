#!/usr/bin/env python3
"""Writes the engine start sound that ships in the default cockpit: a starter
motor's whine with the chug of the cylinders, half a second long, made so that
it loops without a click (whole cycles of every part of it)."""
import math
import struct
import sys
import wave

RATE = 22050
SECONDS = 0.5
WHINE_HZ = 180  # 90 whole cycles in the loop
CHUG_HZ = 8     # 4 compression strokes in the loop


def sample(t):
    whine = (math.sin(2 * math.pi * WHINE_HZ * t) + 0.5 * math.sin(2 * math.pi * 2 * WHINE_HZ * t)
             + 0.25 * math.sin(2 * math.pi * 3 * WHINE_HZ * t)) / 1.75
    chug = 0.55 + 0.45 * math.sin(2 * math.pi * CHUG_HZ * t) ** 2
    return whine * chug * 0.6


def main(path):
    frames = bytearray()
    for i in range(int(RATE * SECONDS)):
        value = int(round(sample(i / RATE) * 32767))
        frames += struct.pack("<hh", value, value)
    with wave.open(path, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(frames))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "program/files/Cockpits/Default/sound/start.wav")
