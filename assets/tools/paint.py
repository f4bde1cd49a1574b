"""Small painting kit for the installer's pictures.

Everything is drawn at SCALE times the final size on a premultiplied RGBA float canvas and
box-averaged down at the end, which gives clean anti-aliased edges for shapes and text.
Coordinates passed in are pixels of the 100% picture (floats allowed); a canvas with a ZOOM
paints the same picture for a scaled screen, ZOOM times as large (its size rounded as
Windows rounds), every shape and letter drawn at that size rather than enlarged.
"""
import math

import numpy as np
from PIL import Image, ImageDraw, ImageFont

FONT_PATH = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"


def zoomed(length, zoom):
    """length times zoom, rounded half up (MulDiv)."""
    return int(math.floor(length * zoom + 0.5))


class Canvas:
    def __init__(self, width, height, scale=4, zoom=1):
        # w, h: the picture's pixels; ss: working pixels per picture pixel; s: working
        # pixels per 100% pixel, by which every coordinate is multiplied.
        self.w, self.h = zoomed(width, zoom), zoomed(height, zoom)
        self.ss, self.s = scale, scale * zoom
        self.px = np.zeros((self.h * scale, self.w * scale, 4), np.float32)  # premultiplied

    # ---- masks (float32 0..1 at the working scale) ---------------------------------
    def _draw_mask(self, paint):
        m = Image.new("L", (self.w * self.ss, self.h * self.ss), 0)
        paint(ImageDraw.Draw(m), self.s)
        return np.asarray(m, np.float32) / 255.0

    def rounded_rect(self, box, radius):
        s = self.s
        return self._draw_mask(lambda d, s=s: d.rounded_rectangle(
            [box[0] * s, box[1] * s, box[2] * s - 1, box[3] * s - 1], radius=radius * s, fill=255))

    def ellipse(self, box):
        s = self.s
        return self._draw_mask(lambda d, s=s: d.ellipse(
            [box[0] * s, box[1] * s, box[2] * s - 1, box[3] * s - 1], fill=255))

    def polygon(self, points):
        s = self.s
        return self._draw_mask(lambda d, s=s: d.polygon([(x * s, y * s) for x, y in points], fill=255))

    def line(self, points, width, round_caps=True):
        s = self.s

        def paint(d, s=s):
            pts = [(x * s, y * s) for x, y in points]
            d.line(pts, fill=255, width=max(1, round(width * s)), joint="curve")
            if round_caps:
                r = width * s / 2
                for x, y in (pts[0], pts[-1]):
                    d.ellipse([x - r, y - r, x + r, y + r], fill=255)
        return self._draw_mask(paint)

    def arc(self, box, start, end, width):
        s = self.s

        def paint(d, s=s):
            b = [box[0] * s, box[1] * s, box[2] * s, box[3] * s]
            d.arc(b, start, end, fill=255, width=max(1, round(width * s)))
            cx, cy = (b[0] + b[2]) / 2, (b[1] + b[3]) / 2
            rx, ry = (b[2] - b[0]) / 2 - width * s / 2, (b[3] - b[1]) / 2 - width * s / 2
            r = width * s / 2
            for a in (start, end):
                x, y = cx + rx * math.cos(math.radians(a)), cy + ry * math.sin(math.radians(a))
                d.ellipse([x - r, y - r, x + r, y + r], fill=255)
        return self._draw_mask(paint)

    def text(self, xy, text, size, anchor="lm", stroke=0.0):
        s = self.s
        font = ImageFont.truetype(FONT_PATH, round(size * s), index=0)

        def paint(d, s=s):
            d.text((xy[0] * s, xy[1] * s), text, font=font, fill=255, anchor=anchor,
                   stroke_width=round(stroke * s), stroke_fill=255)
        return self._draw_mask(paint)

    @staticmethod
    def text_width(text, size):
        return ImageFont.truetype(FONT_PATH, round(size * 16), index=0).getlength(text) / 16

    def blur(self, mask, radius):
        """Gaussian-like blur (three box passes per axis) of standard deviation radius."""
        sigma = radius * self.s
        half = max(1, int(round((math.sqrt(4 * sigma * sigma + 1) - 1) / 2)))
        out = mask.astype(np.float32)
        for axis in (0, 1):
            for _ in range(3):
                out = _box(out, half, axis)
        return out

    def shift(self, mask, dx, dy):
        return np.roll(np.roll(mask, round(dy * self.s), axis=0), round(dx * self.s), axis=1)

    # ---- colour fields -------------------------------------------------------------
    def grid(self):
        ys, xs = np.mgrid[0:self.h * self.ss, 0:self.w * self.ss].astype(np.float32)
        return (xs + 0.5) / self.s, (ys + 0.5) / self.s

    def linear(self, p0, p1, stops):
        """Colour field along p0->p1; stops are (t, (r, g, b)) with t in 0..1."""
        xs, ys = self.grid()
        dx, dy = p1[0] - p0[0], p1[1] - p0[1]
        t = np.clip(((xs - p0[0]) * dx + (ys - p0[1]) * dy) / (dx * dx + dy * dy), 0, 1)
        return ramp(t, stops)

    def radial(self, centre, radius, stops):
        xs, ys = self.grid()
        t = np.clip(np.hypot(xs - centre[0], ys - centre[1]) / radius, 0, 1)
        return ramp(t, stops)

    # ---- compositing ---------------------------------------------------------------
    def paint(self, mask, colour, opacity=1.0):
        """Source-over of colour (an (r,g,b) tuple or a colour field) through mask."""
        a = np.clip(mask * opacity, 0, 1)[..., None]
        rgb = np.broadcast_to(np.asarray(colour, np.float32) / 255.0, self.px[..., :3].shape)
        self.px[..., :3] = rgb * a + self.px[..., :3] * (1 - a)
        self.px[..., 3:] = a + self.px[..., 3:] * (1 - a)

    def erase(self, mask):
        """Cuts the mask out of everything painted so far."""
        self.px *= (1 - np.clip(mask, 0, 1))[..., None]

    def image(self, size=None):
        """The finished picture: box-averaged to the drawing size, or resampled to size."""
        s = self.ss
        if size is None:
            small = self.px.reshape(self.h, s, self.w, s, 4).mean(axis=(1, 3))
        else:
            small = np.stack([np.asarray(Image.fromarray(self.px[..., k], "F").resize(size, Image.LANCZOS))
                              for k in range(4)], axis=2)
            small[..., 3] = np.clip(small[..., 3], 0, 1)
            small[..., :3] = np.clip(small[..., :3], 0, small[..., 3:])
        a = small[..., 3:]
        rgb = np.where(a > 1e-6, small[..., :3] / np.maximum(a, 1e-6), 0)
        out = np.concatenate([rgb, a], axis=2)
        out = np.clip(np.round(out * 255), 0, 255).astype(np.uint8)
        # Fully transparent pixels carry black, so nothing stray survives in them.
        out[out[..., 3] == 0] = 0
        return Image.fromarray(out, "RGBA")


def _box(a, half, axis):
    pad = [(0, 0), (0, 0)]
    pad[axis] = (half + 1, half)
    c = np.cumsum(np.pad(a, pad, mode="edge"), axis=axis, dtype=np.float64)
    n = a.shape[axis]
    hi = np.take(c, np.arange(2 * half + 1, 2 * half + 1 + n), axis=axis)
    lo = np.take(c, np.arange(0, n), axis=axis)
    return ((hi - lo) / (2 * half + 1)).astype(np.float32)


def ramp(t, stops):
    t = np.asarray(t, np.float32)
    out = np.zeros(t.shape + (3,), np.float32)
    ts = [p for p, _ in stops]
    for c in range(3):
        out[..., c] = np.interp(t, ts, [col[c] for _, col in stops])
    return out


def save_png(img, path):
    """8-bit RGBA PNG (colour type 6) with no extra chunks."""
    assert img.mode == "RGBA"
    img.save(path, "PNG", optimize=True)
