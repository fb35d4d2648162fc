#!/usr/bin/env python3
"""Draws the demo content's pictures as RGBA PNG files (no image library needed):
- the level-done burst: its frames, a white ring of rays that grows and fades,
  under OUT/textures, and the UI bundle OUT/prefabs/ui/game/burst whose
  FrameAnimation plays them (its image starts on the first frame, embedded);
- the letter wheel: a white disc with a rim, embedded in the UI bundle
  OUT/prefabs/ui/game/wheel. Both are white so the script tints them with
  the content's colour theme."""
import base64
import json
import math
import os
import struct
import sys
import zlib

SIZE = 128
FRAMES = 8
WHEEL = 256
COLOUR = (255, 255, 255)  # tinted by the image colour


def png(rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", len(rows[0]) // 4, len(rows), 8, 6, 0, 0, 0)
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


def wheel():
    """An opaque disc in the full tint with a darker rim; the edge is smoothed
    over one pixel so the tinted circle has no stairs."""
    rows = []
    for y in range(WHEEL):
        row = []
        for x in range(WHEEL):
            distance = math.hypot(x + 0.5 - WHEEL / 2, y + 0.5 - WHEEL / 2)
            edge = min(1.0, max(0.0, WHEEL / 2 - distance))
            shade = 170 if distance > WHEEL / 2 - 6 else 255
            row += [shade, shade, shade, int(255 * edge)]
        rows.append(row)
    return rows


def node(name, position, size, sprite, extra=()):
    return {"name": name,
            "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
                     "anchoredPosition": position, "sizeDelta": size},
            "components": [{"type": "Image", "color": "#FFFFFF", "sprite": sprite, "raycastTarget": False},
                           *extra]}


def ui_bundle(name, picture, root):
    return {"format": "brindle-ui-bundle", "version": 1,
            "sprites": {name: base64.b64encode(picture).decode("ascii")}, "objects": {name: root}}


def burst_bundle(first):
    animation = {"type": "FrameAnimation", "path": "textures/burst{0}.png", "count": FRAMES, "fps": 16, "loop": False}
    return ui_bundle("burst", first, node("Burst", [0, 200], [640, 640], "burst", [animation]))


def wheel_bundle():
    # Placed by the script under the letters; 600 wide holds letters on a
    # circle of radius 210 with buttons of 150.
    return ui_bundle("wheel", png(wheel()), node("Wheel", [0, -420], [600, 600], "wheel"))


if __name__ == "__main__":
    out = sys.argv[1]
    os.makedirs(f"{out}/textures", exist_ok=True)
    os.makedirs(f"{out}/prefabs/ui/game", exist_ok=True)
    frames = [png(frame(n)) for n in range(FRAMES)]
    for n, data in enumerate(frames):
        with open(f"{out}/textures/burst{n:04d}.png", "wb") as file:
            file.write(data)
    with open(f"{out}/prefabs/ui/game/burst", "w") as file:
        json.dump(burst_bundle(frames[0]), file)
    with open(f"{out}/prefabs/ui/game/wheel", "w") as file:
        json.dump(wheel_bundle(), file)
