#!/usr/bin/env python3
"""Draws the level-done burst for the demo content: its frames, a white ring of rays
that grows and fades, as RGBA PNG files (no image library needed) under
OUT/textures, and the UI bundle OUT/prefabs/ui/game/burst whose FrameAnimation
plays them (its image starts on the first frame, embedded in the bundle)."""
import base64
import json
import math
import os
import struct
import sys
import zlib

SIZE = 128
FRAMES = 8
COLOUR = (255, 255, 255)  # tinted by the image colour


def png(rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def frame(number):
    progress = (number + 1) / FRAMES
    radius = SIZE / 2 * (0.2 + 0.55 * progress)
    width = SIZE / 12
    fade = 1 - progress  # the last frame, which stays, is clear
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            dx, dy = x + 0.5 - SIZE / 2, y + 0.5 - SIZE / 2
            distance = math.hypot(dx, dy)
            ray = abs(math.cos(6 * math.atan2(dy, dx)))  # twelve rays
            on = abs(distance - radius) < width * (0.4 + ray)
            row += [*COLOUR, int(255 * fade) if on else 0]
        rows.append(row)
    return rows


def bundle(first):
    node = {"name": "Burst",
            "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
                     "anchoredPosition": [0, 200], "sizeDelta": [640, 640]},
            "components": [{"type": "Image", "color": "#FFFFFF", "sprite": "burst", "raycastTarget": False},
                           {"type": "FrameAnimation", "path": "textures/burst{0}.png", "count": FRAMES, "fps": 16,
                            "loop": False}]}
    return {"format": "brindle-ui-bundle", "version": 1,
            "sprites": {"burst": base64.b64encode(first).decode("ascii")}, "objects": {"burst": node}}


if __name__ == "__main__":
    out = sys.argv[1]
    os.makedirs(f"{out}/textures", exist_ok=True)
    os.makedirs(f"{out}/prefabs/ui/game", exist_ok=True)
    frames = [png(frame(n)) for n in range(FRAMES)]
    for n, data in enumerate(frames):
        with open(f"{out}/textures/burst{n:04d}.png", "wb") as file:
            file.write(data)
    with open(f"{out}/prefabs/ui/game/burst", "w") as file:
        json.dump(bundle(frames[0]), file)
