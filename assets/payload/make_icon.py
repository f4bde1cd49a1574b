#!/usr/bin/env python3
"""Draws the suite's icon: a soft teal disc with a light crescent, 32-bit with alpha,
at 16, 32 and 48 pixels, written as a Windows .ico file."""
import math
import struct
import sys


def pixel(x, y, size):
    c = (size - 1) / 2.0
    r = size * 0.46
    d = math.hypot(x - c, y - c)
    alpha = max(0.0, min(1.0, r - d + 0.5))
    if alpha == 0:
        return (0, 0, 0, 0)
    # The crescent: inside the disc but outside a second disc shifted up and right.
    inner = math.hypot(x - c - size * 0.12, y - c + size * 0.10)
    light = max(0.0, min(1.0, inner - size * 0.30 + 0.5)) * max(0.0, min(1.0, size * 0.36 - d + 0.5))
    shade = 1.0 - 0.35 * (y / size)
    base = (0x2a * shade, 0x9d * shade, 0x8f * shade)  # teal, darker towards the bottom
    top = (0xf4, 0xf1, 0xd0)
    rgb = [b + (t - b) * light for b, t in zip(base, top)]
    return (int(rgb[2]), int(rgb[1]), int(rgb[0]), int(255 * alpha))  # BGRA


def image(size):
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = []
    for y in reversed(range(size)):  # bottom-up
        rows.append(b"".join(struct.pack("4B", *pixel(x, y, size)) for x in range(size)))
    mask_row = ((size + 31) // 32) * 4
    return header + b"".join(rows) + b"\0" * (mask_row * size)


def main():
    sizes = (16, 32, 48)
    images = [image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s, s, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(sys.argv[1], "wb") as f:
        f.write(out + b"".join(images))


if __name__ == "__main__":
    main()
