#!/usr/bin/env python3
"""Draws velmora3.ico, the program's icon: a clock face, one 32 x 32 image in 24-bit colour.

Run it after changing the drawing: python3 draw_icon.py velmora3.ico
"""

import math
import struct
import sys

SIZE = 32
SAMPLES = 4  # per pixel and axis, for smooth edges inside the face
CENTRE = SIZE / 2
RADIUS = 15.5
RIM_WIDTH = 2.2

RIM = (40, 70, 120)
FACE = (250, 246, 232)
TICK = (60, 60, 70)
HAND = (25, 25, 35)
SECOND_HAND = (200, 40, 40)


def on_hand(dx, dy, turns, length, half_width):
    """Whether the point lies on a hand from the centre pointing a fraction of a turn past 12."""
    ux, uy = math.sin(turns * 2 * math.pi), -math.cos(turns * 2 * math.pi)
    along = dx * ux + dy * uy
    return -1.0 <= along <= length and abs(dx * uy - dy * ux) <= half_width


def colour_at(x, y):
    """The colour at a point, or None outside the clock."""
    dx, dy = x - CENTRE, y - CENTRE
    distance = math.hypot(dx, dy)
    if distance > RADIUS:
        return None
    if distance > RADIUS - RIM_WIDTH:
        return RIM
    if on_hand(dx, dy, 40 / 60, 10.5, 0.5):
        return SECOND_HAND
    if on_hand(dx, dy, 10 / 12 + 10 / 720, 7.0, 1.1) or on_hand(dx, dy, 10 / 60, 10.5, 0.8):
        return HAND
    inner = RADIUS - RIM_WIDTH - 0.8
    for hour in range(12):
        length = 3.2 if hour % 3 == 0 else 1.8
        ux, uy = math.sin(hour * math.pi / 6), -math.cos(hour * math.pi / 6)
        along = dx * ux + dy * uy
        if inner - length <= along <= inner and abs(dx * uy - dy * ux) <= 0.7:
            return TICK
    return FACE


def pixel(px, py):
    """The averaged colour of a pixel and whether it is opaque (at least half covered)."""
    inside = []
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            colour = colour_at(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
            if colour is not None:
                inside.append(colour)
    if 2 * len(inside) < SAMPLES * SAMPLES:
        return (0, 0, 0), False
    return tuple(round(sum(c[i] for c in inside) / len(inside)) for i in range(3)), True


def icon_bytes():
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    colours = b""
    mask = b""
    for row in reversed(rows):  # a DIB stores the bottom row first
        colours += b"".join(bytes((b, g, r)) for (r, g, b), _ in row)
        bits = 0
        for (_, opaque) in row:
            bits = bits << 1 | (0 if opaque else 1)
        mask += bits.to_bytes(SIZE // 8, "big")
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 24, 0, len(colours) + len(mask), 0, 0, 0, 0)
    image = header + colours + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 24, len(image), len(directory) + 16)
    return directory + entry + image


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as out:
        out.write(icon_bytes())
