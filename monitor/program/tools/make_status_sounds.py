#!/usr/bin/env python3
"""Writes the status monitors' status sounds "13" to "25" as 16-bit mono PCM
WAV files: short chimes of one to three soft notes, each sound its own
notes, so that a user can tell the sounds apart.

Usage: make_status_sounds.py <output folder> <name>.wav...
Every name must be one this script knows.
"""

import math
import os
import struct
import sys
import wave

RATE = 22050
LEVEL = 0.3

# Notes (frequency in Hz, length in seconds) per sound: rising chimes, then
# falling ones, then repeated notes.
SOUNDS = {
    "13": [(880.0, 0.18)],
    "14": [(660.0, 0.12), (880.0, 0.18)],
    "15": [(523.3, 0.12), (659.3, 0.12), (784.0, 0.2)],
    "16": [(987.8, 0.12), (1318.5, 0.2)],
    "17": [(440.0, 0.25)],
    "18": [(880.0, 0.12), (660.0, 0.2)],
    "19": [(784.0, 0.12), (659.3, 0.12), (523.3, 0.22)],
    "20": [(1318.5, 0.12), (987.8, 0.2)],
    "21": [(587.3, 0.1), (587.3, 0.16)],
    "22": [(740.0, 0.08), (740.0, 0.08), (740.0, 0.14)],
    "23": [(392.0, 0.14), (392.0, 0.22)],
    "24": [(1046.5, 0.08), (1046.5, 0.08), (1046.5, 0.08), (1046.5, 0.12)],
    "25": [(329.6, 0.16), (440.0, 0.16), (329.6, 0.24)],
}


def note(frequency, seconds):
    """One note with a short rise and an exponential fall, so it starts and
    ends without a click; a quiet octave above softens the sine."""
    count = int(RATE * seconds)
    rise = int(RATE * 0.005)
    samples = []
    for i in range(count):
        t = i / RATE
        envelope = min(1.0, i / rise) * math.exp(-5.0 * t / seconds) * (1.0 - i / count)
        wave_value = math.sin(2 * math.pi * frequency * t) + 0.25 * math.sin(4 * math.pi * frequency * t)
        samples.append(LEVEL * envelope * wave_value / 1.25)
    return samples


def sound(notes):
    samples = []
    for frequency, seconds in notes:
        samples += note(frequency, seconds)
        samples += [0.0] * int(RATE * 0.02)
    return b"".join(struct.pack("<h", round(s * 32767)) for s in samples)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for file_name in sys.argv[2:]:
        name, extension = os.path.splitext(file_name)
        if extension != ".wav" or name not in SOUNDS:
            sys.exit("make_status_sounds.py: no sound " + file_name)
        with wave.open(os.path.join(folder, file_name), "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(RATE)
            out.writeframes(sound(SOUNDS[name]))


if __name__ == "__main__":
    main()
