#!/usr/bin/python3
"""Paints the installer's pictures into a folder (default: assets/files).

    assets/tools/make-pictures.py [OUTPUT_DIR [NAME[@PERCENT] ...]]

Each picture is painted at 100% (NAME.png) and again for scaled screens (NAME@150.png,
NAME@200.png): every shape and letter drawn at that size, not enlarged. The program scales
the 150% pictures down for 125%.

The background is 797x545 and is stretched over the 830x533 window, so the panel and its
fields are placed at the window's control positions divided by 830/797 and 533/545.
Needs Debian's python3-pil and python3-numpy. The output is deterministic.
"""
import math
import os
import random
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from paint import Canvas, save_png  # noqa: E402

# ------------------------------------------------------------------------------------
# Buttons: 140x50, a rounded light frame on a dark glass body.

BW, BH = 140, 50
FRAME = (4, 4, 136, 45)   # leaves room for the soft shadow
RADIUS = 20.5

GREEN = [(0, (150, 236, 92)), (1, (46, 168, 64))]
LIME_FILL = [(0, (226, 246, 128)), (0.55, (178, 222, 72)), (1, (132, 190, 44))]
LIME_FILL_PRESSED = [(0, (176, 206, 70)), (0.5, (150, 190, 52)), (1, (118, 164, 36))]
CORAL_FILL = [(0, (255, 196, 160)), (0.55, (246, 128, 96)), (1, (214, 82, 66))]
CORAL_FILL_PRESSED = [(0, (222, 118, 92)), (0.5, (210, 98, 76)), (1, (182, 66, 54))]
CORAL = [(0, (255, 150, 120)), (1, (226, 76, 62))]
DARK_INK = (28, 52, 14)


def button_base(state, fill=None, fill_pressed=None, zoom=1):
    c = Canvas(BW, BH, 4, zoom)
    dy = 1 if state == "pressed" else 0
    x0, y0, x1, y1 = FRAME
    outer = c.rounded_rect((x0, y0 + dy, x1, y1 + dy), RADIUS)
    # Soft shadow under the frame, smaller when pressed.
    shadow = c.blur(c.shift(outer, 0, 2.0 if state != "pressed" else 0.8), 1.8 if state != "pressed" else 1.0)
    c.paint(shadow, (0, 0, 0), 0.55)
    # Light frame: a bright rim fading from top to bottom.
    c.paint(outer, c.linear((0, y0), (0, y1), [(0, (250, 252, 255)), (1, (196, 210, 222))]), 0.95)
    inner = c.rounded_rect((x0 + 2, y0 + 2 + dy, x1 - 2, y1 - 2 + dy), RADIUS - 2)
    if state == "normal":
        c.erase(inner)
        c.paint(inner, c.linear((0, y0), (0, y1), [(0, (58, 70, 86)), (1, (16, 22, 32))]), 0.62)
    else:
        stops = fill if state == "hover" else fill_pressed
        c.paint(inner, c.linear((0, y0 + 2 + dy), (0, y1 - 2 + dy), stops))
        if state == "pressed":
            # Inner shadow along the top edge: the face sits lower than the frame.
            rim = inner - c.shift(inner, 0, 2.2)
            c.paint(c.blur(np.clip(rim, 0, 1), 1.2) * inner, (40, 50, 20), 0.55)
    # Glass highlight over the upper half.
    gloss = c.rounded_rect((x0 + 4, y0 + 3 + dy, x1 - 4, y0 + 20 + dy), RADIUS - 5)
    c.paint(gloss * c.linear((0, y0 + 3), (0, y0 + 20), [(0, (1, 1, 1)), (1, (0, 0, 0))])[..., 0],
            (255, 255, 255), 0.30 if state == "normal" else 0.42)
    return c, dy


def right_arrow(c, cx, cy, colours, dy, outline=None):
    pts = [(cx - 11, cy - 3.6), (cx + 1, cy - 3.6), (cx + 1, cy - 10), (cx + 12, cy), (cx + 1, cy + 10),
           (cx + 1, cy + 3.6), (cx - 11, cy + 3.6)]
    pts = [(x, y + dy) for x, y in pts]
    shape = c.polygon(pts)
    # Round the arrow's corners a little: blur and re-threshold.
    shape = np.clip((c.blur(shape, 0.6) - 0.5) * 3 + 0.5, 0, 1)
    c.paint(c.blur(c.shift(shape, 0, 1.2), 1.0), (0, 0, 0), 0.45)
    if outline:
        ring = np.clip(c.blur(shape, 0.9) * 2.2, 0, 1)
        c.paint(ring, outline, 0.9)
    c.paint(shape, c.linear((0, cy - 10 + dy), (0, cy + 10 + dy), colours))
    c.paint(shape * c.shift(1 - shape, 0, 1.0), (255, 255, 255), 0.5)   # top-edge light


def power_symbol(c, cx, cy, colours, dy, outline=None):
    r = 9.0
    ring = c.arc((cx - r, cy - r + dy, cx + r, cy + r + dy), -58, 238, 3.2)
    bar = c.line([(cx, cy - 11 + dy), (cx, cy - 1 + dy)], 3.2)
    shape = np.maximum(ring, bar)
    c.paint(c.blur(c.shift(shape, 0, 1.2), 1.0), (0, 0, 0), 0.45)
    if outline:
        c.paint(np.clip(c.blur(shape, 0.9) * 2.2, 0, 1), outline, 0.9)
    c.paint(shape, c.linear((0, cy - 11 + dy), (0, cy + 10 + dy), colours))


def folder_symbol(c, cx, cy, colours, dy, outline=None):
    back = c.polygon([(cx - 12, cy - 8), (cx - 4, cy - 8), (cx - 1, cy - 5), (cx + 12, cy - 5),
                      (cx + 12, cy + 9), (cx - 12, cy + 9)])
    back = np.roll(back, round(dy * c.s), axis=0)
    front = c.polygon([(cx - 12, cy - 1 + dy), (cx + 12, cy - 1 + dy), (cx + 12, cy + 9 + dy), (cx - 12, cy + 9 + dy)])
    back = np.clip((c.blur(back, 0.6) - 0.5) * 3 + 0.5, 0, 1)
    front = np.clip((c.blur(front, 0.6) - 0.5) * 3 + 0.5, 0, 1)
    whole = np.maximum(back, front)
    c.paint(c.blur(c.shift(whole, 0, 1.2), 1.0), (0, 0, 0), 0.45)
    if outline:
        c.paint(np.clip(c.blur(whole, 0.9) * 2.2, 0, 1), outline, 0.9)
    c.paint(back, c.linear((0, cy - 8 + dy), (0, cy + 9 + dy), [(0, (252, 214, 110)), (1, (214, 150, 40))]))
    c.paint(front, c.linear((0, cy - 1 + dy), (0, cy + 9 + dy), colours))
    c.paint(front * c.shift(1 - front, 0, 1.0), (255, 255, 255), 0.6)


def label(c, x, cy, text, dy, ink=DARK_INK, size=19, anchor="lm"):
    mask = c.text((x, cy + dy), text, size, anchor=anchor, stroke=0.35)
    c.paint(c.shift(mask, 0, 1.0), (255, 255, 255), 0.45)   # engraved light edge below
    c.paint(mask, ink)


YELLOW_FOLDER = [(0, (255, 232, 140)), (1, (240, 178, 56))]


def next_button(state, zoom=1):
    c, dy = button_base(state, LIME_FILL, LIME_FILL_PRESSED, zoom)
    cy = 24.5
    if state == "normal":
        right_arrow(c, 112, cy, GREEN, dy)
    else:
        label(c, 26, cy, "下一步", dy)
        right_arrow(c, 112, cy, [(0, (74, 170, 58)), (1, (24, 112, 40))], dy, outline=(255, 255, 230))
    return c.image()


def next_button_open(state, zoom=1):
    c, dy = button_base(state, LIME_FILL, LIME_FILL_PRESSED, zoom)
    cy = 24.5
    folder_symbol(c, 30, cy - 0.5, YELLOW_FOLDER, dy, outline=None if state == "normal" else (255, 255, 235))
    if state != "normal":
        label(c, 58, cy, "打开", dy, size=20)
    return c.image()


def exit_button(state, zoom=1):
    c, dy = button_base(state, CORAL_FILL, CORAL_FILL_PRESSED, zoom)
    cy = 24.5
    if state == "normal":
        power_symbol(c, 112, cy, CORAL, dy)
    else:
        label(c, 34, cy, "退出", dy, ink=(70, 16, 10), size=20)
        power_symbol(c, 112, cy, [(0, (255, 255, 255)), (1, (255, 232, 222))], dy, outline=(150, 40, 30))
    return c.image()


def browse_button(zoom=1):
    c = Canvas(60, 30, 4, zoom)
    body = c.rounded_rect((2, 2, 58, 27), 7)
    c.paint(c.blur(c.shift(body, 0, 1.4), 1.2), (0, 0, 0), 0.5)
    c.paint(body, c.linear((0, 2), (0, 27), [(0, (212, 246, 200)), (1, (150, 200, 150))]))
    face = c.rounded_rect((3, 3, 57, 26), 6)
    c.paint(face, c.linear((0, 3), (0, 26), [(0, (122, 214, 96)), (0.5, (70, 176, 70)), (1, (38, 132, 56))]))
    gloss = c.rounded_rect((5, 4, 55, 14), 5)
    c.paint(gloss, (255, 255, 255), 0.22)
    # Pencil over a box.
    box = c.rounded_rect((7, 9.5, 19, 21.5), 2) - c.rounded_rect((8.6, 11.1, 17.4, 19.9), 1)
    box = np.clip(box, 0, 1)
    box *= 1 - c.polygon([(13, 8), (22, 8), (22, 15), (15, 15)])   # gap where the pencil enters
    pencil = c.line([(21.5, 8), (14.5, 15)], 2.4)
    tip = c.polygon([(13.3, 16.2), (14.0, 13.6), (15.9, 15.5)])
    c.paint(c.blur(c.shift(np.maximum(box, np.maximum(pencil, tip)), 0, 0.8), 0.6), (0, 60, 0), 0.5)
    c.paint(box, (255, 255, 255))
    c.paint(pencil, (255, 248, 214))
    c.paint(tip, (255, 255, 255))
    text = c.text((39.5, 15), "寻找", 13, anchor="mm", stroke=0.25)
    c.paint(c.blur(c.shift(text, 0, 0.8), 0.5), (0, 60, 0), 0.55)
    c.paint(text, (255, 255, 255))
    return c.image()


# ------------------------------------------------------------------------------------
# Background: painted in the window's own 830x533 client coordinates (so the panel lines up
# with the controls and circles stay round) and resampled to the 797x545 picture that the
# window stretches back over itself. For a scaled screen it is painted at the window's
# scaled size, which the window shows pixel for pixel.

WINDOW_W, WINDOW_H = 830, 533
BG_SIZE = (797, 545)
LOG_BOX = (328, 104, 328 + 440, 104 + 336)
BUTTONS_BOTTOM = 448 + 50


def background(zoom=1):
    # The scaled ones are large already: two working pixels a side are enough.
    c = Canvas(WINDOW_W, WINDOW_H, 3 if zoom == 1 else 2, zoom)
    rnd = random.Random(7)
    xs, ys = c.grid()

    # --- the illustration: a round window on a night sky with aurora and mountains ---
    cx, cy, r = 168, 258, 150
    disc = c.ellipse((cx - r, cy - r, cx + r, cy + r))
    glow = c.blur(disc, 14)
    c.paint(glow, (90, 200, 255), 0.55)
    c.paint(c.blur(c.shift(disc, 0, 8), 10), (0, 0, 0), 0.5)
    sky = c.linear((0, cy - r), (0, cy + r), [(0, (10, 14, 48)), (0.45, (38, 30, 96)),
                                               (0.72, (124, 62, 138)), (0.9, (236, 128, 120)), (1, (252, 186, 126))])
    c.paint(disc, sky)
    # Aurora: soft ribbons that wave across the upper sky.
    for k, (col, amp, base, width, phase) in enumerate([
            ((70, 240, 170), 16, cy - 70, 20, 0.3), ((80, 200, 255), 12, cy - 40, 14, 1.7),
            ((170, 120, 255), 10, cy - 96, 10, 2.9)]):
        centre = base + amp * np.sin((xs - cx) / 38 + phase) + 8 * np.sin((xs - cx) / 17 + phase * 2)
        band = np.exp(-((ys - centre) / width) ** 2) * np.clip((centre + width * 2.5 - ys) / (width * 2), 0, 1)
        shimmer = 0.65 + 0.35 * np.sin(xs * 0.45 + k) ** 2
        c.paint(band * shimmer * disc, col, 0.55)
    # Stars.
    stars = np.zeros_like(disc)
    for _ in range(90):
        a, d = rnd.uniform(0, 2 * math.pi), r * math.sqrt(rnd.random())
        sx, sy = cx + d * math.cos(a), cy + d * math.sin(a)
        if sy > cy + 40:
            continue
        size = rnd.choice([0.5, 0.6, 0.7, 0.9, 1.2])
        stars = np.maximum(stars, np.clip(1.2 - np.hypot(xs - sx, ys - sy) / size, 0, 1) * rnd.uniform(0.5, 1))
    c.paint(stars * disc, (255, 250, 235))
    # The rising light above the hills, with a halo.
    lx, ly = cx + 38, cy + 58
    c.paint(disc * np.exp(-(np.hypot(xs - lx, ys - ly) / 70) ** 2), (255, 214, 160), 0.85)
    c.paint(c.ellipse((lx - 22, ly - 22, lx + 22, ly + 22)) * disc,
            c.radial((lx - 6, ly - 8), 30, [(0, (255, 255, 240)), (1, (255, 200, 150))]))
    # Hills: three layers, the nearest darkest.
    for depth, (col, base, amp, f, ph) in enumerate([
            ((92, 58, 128), cy + 70, 22, 1 / 40, 0.6), ((52, 36, 92), cy + 92, 26, 1 / 33, 2.1),
            ((20, 18, 48), cy + 116, 18, 1 / 25, 4.0)]):
        ridge = base - amp * np.abs(np.sin((xs - cx) * f + ph)) - amp * 0.4 * np.sin((xs - cx) * f * 2.7 + ph)
        hill = np.clip((ys - ridge) * c.s / 1.5, 0, 1)
        c.paint(hill * disc, col)
    # A lone lighthouse on the nearest ridge, its beam fanning out.
    hx, hy = cx - 58, cy + 84
    bx, by = hx, hy - 38
    angle = np.arctan2(ys - by, xs - bx)
    dist = np.hypot(xs - bx, ys - by)
    beam = np.exp(-((angle + 0.2) / 0.09) ** 2) * np.exp(-dist / 170) * np.clip(dist / 6, 0, 1)
    c.paint(beam * disc, (255, 236, 180), 0.6)
    tower = c.polygon([(hx - 6, hy + 10), (hx - 3.5, hy - 34), (hx + 3.5, hy - 34), (hx + 6, hy + 10)])
    c.paint(tower * disc, (18, 16, 40))
    c.paint(c.ellipse((hx - 4, hy - 42, hx + 4, hy - 34)), (255, 240, 190))
    c.paint(c.blur(c.ellipse((hx - 4, hy - 42, hx + 4, hy - 34)), 5), (255, 220, 150), 0.9)
    # Rim of the round window: a bright gradient ring.
    ring = np.clip(disc - c.ellipse((cx - r + 3, cy - r + 3, cx + r - 3, cy + r - 3)), 0, 1)
    c.paint(ring, c.linear((cx - r, cy - r), (cx + r, cy + r),
                           [(0, (160, 240, 255)), (0.5, (220, 190, 255)), (1, (255, 196, 150))]))
    # Sparkles that break out of the circle.
    for sx, sy, size in [(40, 116, 11), (296, 84, 8), (274, 396, 7), (22, 332, 6)]:
        d = np.abs(xs - sx) * np.abs(ys - sy)
        star = np.clip(1 - np.sqrt(d) / (size * 0.22), 0, 1) * np.clip(1 - np.hypot(xs - sx, ys - sy) / size, 0, 1)
        c.paint(star, (240, 250, 255))
        c.paint(np.exp(-(np.hypot(xs - sx, ys - sy) / (size * 0.5)) ** 2), (190, 230, 255), 0.5)

    # --- the brand under the illustration, on a plate of its own so that it reads on any desktop ---
    plate = c.rounded_rect((cx - 118, 414, cx + 118, 486), 14)
    c.paint(c.blur(c.shift(plate, 0, 4), 6), (0, 0, 0), 0.45)
    c.paint(plate, c.linear((0, 414), (0, 486), [(0, (30, 38, 62)), (1, (12, 15, 26))]), 0.86)
    plate_edge = np.clip(plate - c.rounded_rect((cx - 116.8, 415.2, cx + 116.8, 484.8), 13), 0, 1)
    c.paint(plate_edge, c.linear((0, 414), (0, 486), [(0, (150, 190, 255)), (1, (60, 70, 110))]), 0.6)
    word = c.text((cx, 438), "VantorLumora", 30, anchor="mm", stroke=0.4)
    c.paint(c.blur(c.shift(word, 0, 2), 2.2), (0, 0, 0), 0.7)
    c.paint(word, c.linear((cx - 95, 0), (cx + 95, 0), [(0, (150, 236, 255)), (0.5, (226, 206, 255)),
                                                         (1, (255, 206, 160))]))
    sub = c.text((cx, 467), "照亮每一局  ·  安装向导", 14, anchor="mm", stroke=0.1)
    c.paint(c.blur(c.shift(sub, 0, 1), 1.5), (0, 0, 0), 0.7)
    c.paint(sub, (222, 230, 246))

    # --- the dark panel behind the log box and the buttons ---
    lx0, ly0, lx1, ly1 = LOG_BOX
    px0, py0, px1, py1 = lx0 - 24, ly0 - 50, lx1 + 24, BUTTONS_BOTTOM + 18
    panel = c.rounded_rect((px0, py0, px1, py1), 16)
    c.paint(c.blur(c.shift(panel, 0, 6), 9), (0, 0, 0), 0.55)
    c.erase(panel)   # the panel's own translucency, not the illustration, shows through it
    c.paint(panel, c.linear((0, py0), (0, py1), [(0, (30, 38, 62)), (0.5, (16, 21, 36)), (1, (10, 13, 24))]), 0.86)
    edge = np.clip(panel - c.rounded_rect((px0 + 1.2, py0 + 1.2, px1 - 1.2, py1 - 1.2), 15), 0, 1)
    c.paint(edge, c.linear((0, py0), (0, py1), [(0, (150, 190, 255)), (1, (60, 70, 110))]), 0.7)
    # Header: the product's name and an accent rule above the log.
    title = c.text((lx0 + 2, py0 + 24), "VantorLumora", 20, anchor="lm", stroke=0.3)
    c.paint(title, (236, 242, 255))
    tag = c.text((lx0 + 2 + Canvas.text_width("VantorLumora", 20) + 10, py0 + 25), "安装程序", 15, anchor="lm")
    c.paint(tag, (150, 170, 210))
    ver = c.text((lx1 - 2, py0 + 25), "版本 1.0.2", 13, anchor="rm")
    c.paint(ver, (120, 140, 180))
    rule = c.rounded_rect((lx0, ly0 - 9, lx1, ly0 - 7), 1)
    c.paint(rule, c.linear((lx0, 0), (lx1, 0), [(0, (90, 220, 255)), (0.5, (180, 150, 255)), (1, (255, 170, 120))]))
    c.paint(c.blur(rule, 3), (110, 190, 255), 0.5)
    # A faint well where the log box sits, so it reads as a field on the panel.
    well = c.rounded_rect((lx0 - 3, ly0 - 3, lx1 + 3, ly1 + 3), 5)
    c.paint(well, (0, 0, 0), 0.25)
    well_edge = np.clip(well - c.rounded_rect((lx0 - 2, ly0 - 2, lx1 + 2, ly1 + 2), 4), 0, 1)
    c.paint(well_edge, (120, 150, 210), 0.35)
    return c.image(BG_SIZE if zoom == 1 else None)


PICTURES = {
    "NextNormal1": lambda z: next_button("normal", z),
    "NextHover1": lambda z: next_button("hover", z),
    "NextPressed1": lambda z: next_button("pressed", z),
    "NextNormal2": lambda z: next_button_open("normal", z),
    "NextHover2": lambda z: next_button_open("hover", z),
    "NextPressed2": lambda z: next_button_open("pressed", z),
    "ExitNormal": lambda z: exit_button("normal", z),
    "ExitHover": lambda z: exit_button("hover", z),
    "ExitPressed": lambda z: exit_button("pressed", z),
    "BrowseImage": browse_button,
    "BackgroundImage": background,
}
SCALES = (100, 150, 200)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "files")
    only = sys.argv[2:] or [n if p == 100 else f"{n}@{p}" for n in PICTURES for p in SCALES]
    os.makedirs(out, exist_ok=True)
    for wanted in only:
        name, _, percent = wanted.partition("@")
        save_png(PICTURES[name](int(percent or 100) / 100), os.path.join(out, wanted + ".png"))
        print(wanted)


if __name__ == "__main__":
    main()
