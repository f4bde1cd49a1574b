"""Pixels for the look tests: the built-in PNG pictures decoded in plain Python, screenshots
of the X display, and comparisons tolerant of anti-aliasing and blending."""
import os
import struct
import zlib

import winebench

ASSETS = os.path.join(winebench.SOURCE_DIR, "assets", "files")


class Picture:
    """An 8-bit RGBA PNG (not interlaced): width, height, rgba(x, y)."""

    def __init__(self, name):
        with open(os.path.join(ASSETS, name + ".png"), "rb") as f:
            data = f.read()
        assert data[:8] == b"\x89PNG\r\n\x1a\n", name
        pos, idat = 8, b""
        while pos < len(data):
            length, kind = struct.unpack(">I4s", data[pos:pos + 8])
            body = data[pos + 8:pos + 8 + length]
            if kind == b"IHDR":
                self.width, self.height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
                assert (depth, colour, interlace) == (8, 6, 0), (name, depth, colour, interlace)
            elif kind == b"IDAT":
                idat += body
            pos += 12 + length
        raw, stride = zlib.decompress(idat), self.width * 4
        rows, previous = [], bytearray(stride)
        for y in range(self.height):
            start = y * (stride + 1)
            kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
            for i in range(stride):
                a = line[i - 4] if i >= 4 else 0
                b = previous[i]
                c = previous[i - 4] if i >= 4 else 0
                if kind == 1:
                    line[i] = (line[i] + a) & 255
                elif kind == 2:
                    line[i] = (line[i] + b) & 255
                elif kind == 3:
                    line[i] = (line[i] + (a + b) // 2) & 255
                elif kind == 4:
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
            rows.append(bytes(line))
            previous = line
        self.pixels = b"".join(rows)

    def rgba(self, x, y):
        i = (y * self.width + x) * 4
        return tuple(self.pixels[i:i + 4])


class Shot:
    """The whole X screen as RGB."""

    def __init__(self, display):
        path = os.path.join(winebench.WINE_DIR, f"look-{os.getpid()}.rgb")
        display.screenshot("rgb:" + path)
        with open(path, "rb") as f:
            self.data = f.read()
        os.remove(path)
        self.width, self.height = display.width, display.height
        assert len(self.data) == self.width * self.height * 3, len(self.data)

    def rgb(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])


def close(a, b, tolerance):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


def picture_match(shot, picture, left, top, expected, tolerance=10):
    """Share of the picture's pixels that the screen shows at (left, top);
    `expected(rgba, x, y)` gives the screen colour for the picture's pixel at (x, y), or
    None where it cannot be told."""
    hits = total = 0
    for y in range(0, picture.height, 2):
        for x in range(0, picture.width, 2):
            want = expected(picture.rgba(x, y), x, y)
            if want is None:
                continue
            total += 1
            hits += close(shot.rgb(left + x, top + y), want, tolerance)
    return hits / max(total, 1)


def over(top, under):
    """RGBA `top` drawn over RGBA `under` (straight alpha)."""
    ta, ua = top[3] / 255, under[3] / 255
    a = ta + ua * (1 - ta)
    if a == 0:
        return (0, 0, 0, 0)
    return tuple((t * ta + u * ua * (1 - ta)) / a for t, u in zip(top[:3], under[:3])) + (a * 255,)


def is_yellow(rgb, least=200):
    r, g, b = rgb
    return r >= least and g >= least and b <= r // 3 and abs(r - g) <= 24


def yellow_rows(shot, left, top, right, bottom, least=200):
    """The rows of the rectangle that hold yellow pixels."""
    return [y for y in range(top, bottom)
            if any(is_yellow(shot.rgb(x, y), least) for x in range(left, right))]


def text_bands(rows):
    """Runs of rows with gaps of at most two rows (inside a glyph): one per line of text."""
    bands = []
    for y in rows:
        if bands and y - bands[-1][1] <= 3:
            bands[-1][1] = y
        else:
            bands.append([y, y])
    return bands
