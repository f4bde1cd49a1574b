"""The installer on scaled screens (125%, 150%, 200%): the window and its controls at the
layout's places scaled, the intro text line under line, Next's pictures painted for the
scale at its scaled place, and typing in the path box. Screenshots of the real window under
Xvfb, as in test_look.py, on a screen large enough for the largest window."""
import os
import sys
import time

import winebench

sys.path.insert(0, os.path.join(winebench.SOURCE_DIR, "tests", "installer"))
from installer_driver import Installer, to_state1  # noqa: E402
from look_pixels import Picture, close, text_bands, yellow_rows  # noqa: E402
import test_look  # noqa: E402
from test_look import check, failures  # noqa: E402

# At 120 dpi the program scales the 150% pictures down: no file to compare with.
PAINTED = {144: "@150", 192: "@200"}
CONTROLS = {"next": test_look.NEXT, "exit": test_look.EXIT, "log": test_look.LOG}


def scaled(length, dpi):
    return (length * dpi + 48) // 96  # MulDiv, rounded half up


def scaled_rect(rect, dpi):
    left, top = scaled(rect[0], dpi), scaled(rect[1], dpi)
    return (left, top, left + scaled(rect[2] - rect[0], dpi), top + scaled(rect[3] - rect[1], dpi))


class ScaledLook(test_look.Look):
    """test_look's Look for a window scaled to `dpi`, compared with the pictures painted for
    that scale where there are such."""

    def __init__(self, inst, dpi, left, top):
        self.inst, self.display, self.dpi, self.shot = inst, inst.display, dpi, None
        self.left, self.top = left, top
        suffix = PAINTED.get(dpi)
        if suffix:
            self.background = Picture("BackgroundImage" + suffix)
            self.pictures = {n: Picture(n + suffix) for n in ("NextNormal1", "NextHover1", "NextPressed1")}

    def away(self):
        self.display.xdotool("mousemove", self.left + scaled(450, self.dpi), self.top + scaled(60, self.dpi))
        time.sleep(0.6)

    def background_at(self, x, y):
        """Painted at the window's size, the background shows pixel for pixel."""
        bg = self.background
        around = [bg.rgba(min(max(x + dx, 0), bg.width - 1), min(max(y + dy, 0), bg.height - 1))
                  for dx in (-2, 0, 2) for dy in (-2, 0, 2)]
        return None if any(not close(p, around[4], 6) for p in around) else around[4]


def lime_box(look, rect):
    """Bounding box (in the rect) of the lime pixels of Next's hover and pressed faces."""
    xs, ys = [], []
    for y in range(rect[1], rect[3]):
        for x in range(rect[0], rect[2]):
            r, g, b = look.rgb(x, y)
            if g > 140 and g > r + 10 and b < g - 60:
                xs.append(x - rect[0])
                ys.append(y - rect[1])
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def check_scaled(display, dpi):
    what = f"{dpi} dpi"
    with winebench.Prefix() as prefix:
        prefix.set_screen_dpi(dpi)
        inst = Installer(prefix, display)
        try:
            wl, wt, wr, wb = inst.rect("window")
            check(f"{what}: the window is 830x533 scaled", (wr - wl, wb - wt) == (scaled(830, dpi), scaled(533, dpi)),
                  (wr - wl, wb - wt))
            places = {name: tuple(v - o for v, o in zip(inst.rect(name), (wl, wt, wl, wt)))
                      for name in CONTROLS}
            check(f"{what}: the controls at their scaled places",
                  all(places[n] == scaled_rect(r, dpi) for n, r in CONTROLS.items()), places)

            look = ScaledLook(inst, dpi, wl, wt)
            log = scaled_rect(test_look.LOG, dpi)
            look.away()
            look.take()
            rows = yellow_rows(look.shot, wl + log[0] + 2, wt + log[1] + 2, wl + log[2] - 2, wt + log[3] - 2)
            lines = len(text_bands(rows))
            check(f"{what}: the intro text shows line under line", lines >= 15, lines)
            display.screenshot(os.path.join(winebench.WINE_DIR, f"scaled-{dpi}.png"))

            nxt = scaled_rect(test_look.NEXT, dpi)
            look.hover(nxt)
            look.take()
            hover = lime_box(look, nxt)
            width, height = nxt[2] - nxt[0], nxt[3] - nxt[1]
            check(f"{what}: Next hovered fills its scaled place",
                  hover is not None and hover[2] - hover[0] >= width * 0.8 and hover[3] - hover[1] >= height * 0.6,
                  (hover, width, height))
            if dpi in PAINTED:
                state, scores = look.state_of(nxt, ["NextNormal1", "NextHover1", "NextPressed1"])
                check(f"{what}: Next hovered shows the hover picture painted for the scale",
                      state == "NextHover1", scores)
            display.xdotool("mousedown", "1")
            time.sleep(0.6)
            look.take()
            pressed = lime_box(look, nxt)
            check(f"{what}: Next pressed fills its scaled place",
                  pressed is not None and pressed[2] - pressed[0] >= width * 0.8, (pressed, width))
            if dpi in PAINTED:
                state, scores = look.state_of(nxt, ["NextNormal1", "NextHover1", "NextPressed1"])
                check(f"{what}: Next pressed shows the pressed picture painted for the scale",
                      state == "NextPressed1", scores)
            look.away()
            display.xdotool("mouseup", "1")

            to_state1(inst)
            inst.type_path(r"C:\Scaled")
            inst.wait_until(lambda: inst.state()["path_text"] == r"C:\Scaled", "the typed path")
            time.sleep(0.5)
            look.take()
            path = tuple(v - o for v, o in zip(inst.rect("path"), (wl, wt, wl, wt)))
            check(f"{what}: the path box at its scaled place", path == scaled_rect(test_look.PATH, dpi), path)
            typed = yellow_rows(look.shot, wl + path[0] + 2, wt + path[1] + 2, wl + path[2] - 2, wt + path[3] - 2, 140)
            check(f"{what}: the typed path shows in the box", len(typed) >= scaled(6, dpi), typed)
        finally:
            inst.kill()


def main():
    with winebench.Display(1920, 1200) as display:
        for dpi in (120, 144, 192):
            check_scaled(display, dpi)
    print(f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
