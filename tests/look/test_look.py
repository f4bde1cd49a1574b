"""The skinned installer as a person sees it: screenshots of the real window under Xvfb
with a compositing manager, driven with the real pointer and keyboard, compared region by
region with the built-in pictures and the colours of the skin."""
import os
import sys
import time

import winebench

sys.path.insert(0, os.path.join(winebench.SOURCE_DIR, "tests", "installer"))
from installer_driver import Installer  # noqa: E402
from look_pixels import (Picture, Shot, close, over, picture_match,  # noqa: E402
                         is_yellow, text_bands, yellow_rows)

READY = "选择安装路径！按下一步开始安装！"
DONE = "安装完成欢迎使用！点击开始即可打开Lumora"

# Controls in window coordinates: left, top, right, bottom.
LOG = (328, 104, 768, 440)
PATH = (329, 414, 696, 439)
BROWSE = (702, 412, 762, 442)
EXIT = (392, 448, 532, 498)
NEXT = (592, 448, 732, 498)
WINDOW = (830, 533)
EDIT_ALPHA = 100 / 255  # the edit boxes' black fill

failures = []


def check(name, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + name + ("" if ok else f": {detail}"))
    if not ok:
        failures.append(name)


class Look:
    """Screenshots of one installer run, read in window coordinates."""

    def __init__(self, inst):
        self.inst, self.display = inst, inst.display
        left, top, _, _ = inst.rect("next")
        self.left, self.top = left - NEXT[0], top - NEXT[1]
        self.background = Picture("BackgroundImage")
        self.pictures = {name: Picture(name) for name in (
            "NextNormal1", "NextHover1", "NextPressed1", "NextNormal2", "NextHover2", "NextPressed2",
            "ExitNormal", "ExitHover", "ExitPressed", "BrowseImage")}
        self.shot = None

    def take(self):
        self.shot = Shot(self.display)
        self.grey = self.shot.rgb(2, 2)  # the root window, outside the installer
        return self.shot

    def rgb(self, x, y):
        return self.shot.rgb(self.left + x, self.top + y)

    def point(self, rect):
        """The middle of a control, on the screen."""
        return self.left + (rect[0] + rect[2]) // 2, self.top + (rect[1] + rect[3]) // 2

    def hover(self, rect):
        self.display.xdotool("mousemove", *self.point(rect))
        time.sleep(0.6)

    def away(self):
        """The pointer onto the panel's title, over no control."""
        self.display.xdotool("mousemove", self.left + 450, self.top + 60)
        time.sleep(0.6)

    # --- expectations ------------------------------------------------------------
    def background_at(self, x, y):
        """The stretched background's pixel under (x, y) as RGBA, or None where the picture
        changes nearby (stretching and anti-aliasing make those uncertain)."""
        px = x * self.background.width // WINDOW[0]
        py = y * self.background.height // WINDOW[1]
        around = [self.background.rgba(min(max(px + dx, 0), self.background.width - 1),
                                       min(max(py + dy, 0), self.background.height - 1))
                  for dx in (-2, 0, 2) for dy in (-2, 0, 2)]
        if any(not close(p, around[4], 6) for p in around):
            return None
        return around[4]

    def seen(self, rgba, fills=()):
        """What the screen shows for a frame pixel `rgba` with black fills of the given
        alphas drawn over it, blended over the root window."""
        r, g, b, a = rgba
        colour, alpha = [r * a / 255, g * a / 255, b * a / 255], a / 255  # premultiplied
        for f in fills:
            colour = [c * (1 - f) for c in colour]
            alpha = f + alpha * (1 - f)
        return tuple(c + q * (1 - alpha) for c, q in zip(colour, self.grey))

    def buttons(self, rect, names, fills=(), fills_beneath=()):
        """{name: share of the picture's pixels the screen shows}: each picture drawn over
        the background there (with black `fills_beneath` between them), with black `fills`
        over both."""
        def expected(rgba, x, y):
            if rgba[3] == 255:
                return self.seen(rgba, fills)
            under = self.background_at(rect[0] + x, rect[1] + y)
            if under is None:
                return None
            for f in fills_beneath:
                under = over((0, 0, 0, f * 255), under)
            return self.seen(over(rgba, under), fills)
        return {n: picture_match(self.shot, self.pictures[n], self.left + rect[0], self.top + rect[1],
                                 expected) for n in names}

    def state_of(self, rect, names):
        """The name of the picture the button shows and all scores."""
        scores = self.buttons(rect, names)
        best = max(scores, key=scores.get)
        return (best if scores[best] >= 0.9 else None), scores

    def log_lines(self, hidden=None):
        """Lines of yellow text in the log box, leaving out the screen rectangle `hidden`."""
        rows = []
        for y in range(self.top + LOG[1] + 2, self.top + LOG[3] - 2):
            for x in range(self.left + LOG[0] + 2, self.left + LOG[2] - 2):
                if hidden and hidden[0] <= x < hidden[2] and hidden[1] <= y < hidden[3]:
                    continue
                if is_yellow(self.shot.rgb(x, y)):
                    rows.append(y)
                    break
        return len(text_bands(rows))

    def path_border_seen(self):
        """The path box's top edge stands out from the rows around it."""
        diff = 0
        for x in range(PATH[0] + 10, PATH[2] - 10, 3):
            edge, above = self.rgb(x, PATH[1]), self.rgb(x, PATH[1] - 3)
            diff += sum(abs(p - q) for p, q in zip(edge, above))
        return diff / len(range(PATH[0] + 10, PATH[2] - 10, 3)) > 30

    def browse_seen(self):
        # Browse lies inside the log box and is drawn over the log box's fill.
        scores = self.buttons(BROWSE, ["BrowseImage"], fills_beneath=[EDIT_ALPHA])
        return scores["BrowseImage"] >= 0.9, scores


def inside(x, y, rect, margin=0):
    return rect[0] - margin <= x < rect[2] + margin and rect[1] - margin <= y < rect[3] + margin


def check_start(look):
    """The first picture: margins, panel, the log box, Next and Exit; no path box, no Browse."""
    look.away()
    look.take()
    transparent, panel = [], []
    for y in range(2, WINDOW[1] - 2, 6):
        for x in range(2, WINDOW[0] - 2, 6):
            if any(inside(x, y, r, 3) for r in (LOG, PATH, BROWSE, EXIT, NEXT)):
                continue
            pixel = look.background_at(x, y)
            if pixel is None:
                continue
            ok = close(look.rgb(x, y), look.seen(pixel), 14)
            (transparent if pixel[3] == 0 else panel).append((ok, x, y, look.rgb(x, y), look.seen(pixel)))
    bad = [p for p in transparent if not p[0]]
    check("start: the transparent margins show the root window", len(transparent) > 500 and
          len(bad) <= len(transparent) // 100, (len(transparent), bad[:5]))
    bad = [p for p in panel if not p[0]]
    check("start: the panel and picture are the background", len(panel) > 2000 and
          len(bad) <= len(panel) // 50, (len(panel), len(bad), bad[:5]))

    dark, total = [], 0
    for y in range(LOG[1] + 4, LOG[3] - 4, 9):
        for x in range(LOG[0] + 4, LOG[2] - 4, 9):
            pixel = look.background_at(x, y)
            if pixel is None or any(yellow_rows(look.shot, look.left + x - 3, look.top + y - 3,
                                                look.left + x + 4, look.top + y + 4, 60)):
                continue
            total += 1
            if not close(look.rgb(x, y), look.seen(pixel, [EDIT_ALPHA]), 12):
                dark.append((x, y, look.rgb(x, y), look.seen(pixel, [EDIT_ALPHA])))
    check("start: the log box darkens the panel with black at alpha 100",
          total > 300 and len(dark) <= total // 20, (total, dark[:5]))
    lines = look.log_lines()
    check("start: the intro text shows in yellow, line under line", lines >= 15, lines)

    state, scores = look.state_of(NEXT, ["NextNormal1", "NextHover1", "NextPressed1"])
    check("start: Next shows its normal picture", state == "NextNormal1", scores)
    state, scores = look.state_of(EXIT, ["ExitNormal", "ExitHover", "ExitPressed"])
    check("start: Exit shows its normal picture", state == "ExitNormal", scores)
    check("start: no path box", not look.path_border_seen())
    check("start: no Browse", not look.browse_seen()[0], look.browse_seen()[1])


def check_button_states(look, rect, normal, hover, pressed, what):
    """Hover, press (released away from the button, so no click) and leave."""
    names = [normal, hover, pressed]
    look.hover(rect)
    look.take()
    state, scores = look.state_of(rect, names)
    check(f"{what}: hover shows the hover picture", state == hover, scores)
    look.display.xdotool("mousedown", "1")
    time.sleep(0.6)
    look.take()
    state, scores = look.state_of(rect, names)
    check(f"{what}: press shows the pressed picture", state == pressed, scores)
    look.away()
    look.display.xdotool("mouseup", "1")
    time.sleep(0.6)
    look.take()
    state, scores = look.state_of(rect, names)
    check(f"{what}: leaving restores the normal picture", state == normal, scores)


def check_path_box(look):
    """End of stage 0: the path box and Browse; typing; the painted caret."""
    inst = look.inst
    inst.click("next")
    inst.wait_for_message(READY)
    inst.wait_until(lambda: inst.state()["next"], "Next enabled")
    look.away()
    look.take()
    check("stage 0: the path box's frame shows", look.path_border_seen())
    # The path box lies inside the log box and is drawn over it.
    path_yellow = yellow_rows(look.shot, look.left + PATH[0] + 2, look.top + PATH[1] + 2,
                              look.left + PATH[2] - 2, look.top + PATH[3] - 2, 140)
    check("stage 0: the path shows in yellow", len(path_yellow) >= 6, path_yellow)
    seen, scores = look.browse_seen()
    check("stage 0: Browse shows its picture", seen, scores)
    look.hover(BROWSE)
    look.take()
    seen, scores = look.browse_seen()
    check("stage 0: Browse hovered keeps its only picture", seen, scores)
    look.display.xdotool("mousedown", "1")
    time.sleep(0.6)
    look.take()
    seen, scores = look.browse_seen()
    check("stage 0: Browse pressed keeps its only picture", seen, scores)
    look.away()
    look.display.xdotool("mouseup", "1")
    time.sleep(0.3)
    check("stage 0: a press released away from Browse opens no dialog", inst.box() is None)

    # The focus into the path box: the caret line blinks there (it is drawn 5 pixels right
    # of the edit control's caret, 12 pixels high, centred in the box).
    inst.click("path")
    clicked = time.time()
    box = (look.left + PATH[0] + 1, look.top + PATH[1] + 1, look.left + PATH[2] - 1, look.top + PATH[3] - 1)
    frames = []
    while time.time() - clicked < 2.6:
        shot = Shot(look.display)
        frames.append((time.time() - clicked, bytes(b for y in range(box[1], box[3])
                                                     for b in shot.data[(y * shot.width + box[0]) * 3:
                                                                        (y * shot.width + box[2]) * 3])))
    width = box[2] - box[0]
    changed = set()
    for _, data in frames[1:]:
        for i in range(0, len(data), 3):
            if data[i:i + 3] != frames[0][1][i:i + 3]:
                changed.add(((i // 3) % width, (i // 3) // width))
    xs, ys = {p[0] for p in changed}, {p[1] for p in changed}
    check("path box focused: only a thin vertical line changes over time",
          changed and max(xs) - min(xs) <= 2 and 10 <= max(ys) - min(ys) <= 14, sorted(changed)[:20])
    phases = []
    if changed:
        x0, y0 = min(xs), min(ys)
        for t, data in frames:
            on = any(data[((y0 + dy) * width + x0) * 3:((y0 + dy) * width + x0) * 3 + 3]
                     != frames[0][1][((y0 + dy) * width + x0) * 3:((y0 + dy) * width + x0) * 3 + 3]
                     for dy in range(0, 12))
            phases.append((round(t, 2), on))
    flips = sum(1 for a, b in zip(phases, phases[1:]) if a[1] != b[1])
    first = next((t for t, on in phases if on != phases[0][1]), None) if phases else None
    check("path box focused: the caret blinks", flips >= 3, phases)
    # The first tick of the 500 ms timer shows it; the margin is for a loaded machine.
    check("path box focused: the caret shows within about 500 ms", first is not None and first <= 1.5, phases)

    # Each key on its own: the time until the screen shows one more character.
    def yellow_in_path():
        shot = Shot(look.display)
        return sum(1 for y in range(look.top + PATH[1] + 2, look.top + PATH[3] - 2)
                   for x in range(look.left + PATH[0] + 2, look.left + PATH[2] - 2)
                   if is_yellow(shot.rgb(x, y), 60))
    look.display.xdotool("key", "End")
    time.sleep(0.3)
    delays = []
    for key in "wxyz":
        before = yellow_in_path()
        sent = time.time()
        look.display.xdotool("type", key)
        while yellow_in_path() <= before and time.time() - sent < 3:
            pass
        delays.append(round(time.time() - sent, 2))
        time.sleep(0.2)
    print(f"     seconds from key to screen (one screenshot takes about 0.15 s): {delays}")
    # Shown by the key's own composition, with no further input; how fast is the look
    # benchmark's business, not a test's (a loaded machine takes longer).
    check("path box: each typed character shows at once", max(delays) < 3, delays)
    check("path box: the box holds the typed text", inst.state()["path_text"].endswith("wxyz"),
          inst.state()["path_text"])


def check_stage1(look):
    """The path box and Browse leave; log lines show as they are written, and the window
    keeps answering the pointer while the installer waits between steps."""
    inst = look.inst
    inst.click("next")
    inst.wait_until(lambda: not inst.state()["path"], "the path box destroyed")
    look.away()
    look.take()
    check("stage 1: no path box in the picture", not look.path_border_seen())
    check("stage 1: no Browse in the picture", not look.browse_seen()[0], look.browse_seen()[1])
    mismatched, seen_counts = [], set()
    hovered = False
    deadline = time.time() + 90
    while time.time() < deadline:
        before = len(inst.log_messages()[1])
        look.take()
        lines = look.log_lines()
        after = inst.log_messages()[1]
        seen_counts.add(lines)
        if not before + 1 <= lines <= len(after) + 1:
            mismatched.append((before, lines, len(after)))
        if not hovered and len(after) >= 3:  # inside stage 1's waits: the pointer on Exit
            look.hover(EXIT)
            look.take()
            state, scores = look.state_of(EXIT, ["ExitNormal", "ExitHover", "ExitPressed"])
            check("stage 1: Exit shows its hover picture during a wait", state == "ExitHover", scores)
            look.away()
            hovered = True
        if DONE in after:
            break
        time.sleep(0.2)
    check("stage 1: the log lines on the screen follow the log box", not mismatched, mismatched)
    # A state between the first and the last line shows they appear while the stage runs;
    # on a loaded machine one sample can span several of the stage's 1 s waits.
    check("stage 1: the lines appeared step by step", len(seen_counts) >= 2, sorted(seen_counts))
    inst.wait_until(lambda: inst.state()["next"], "Next enabled")
    time.sleep(0.5)
    look.take()
    state, scores = look.state_of(NEXT, ["NextNormal2", "NextHover2", "NextPressed2", "NextNormal1"])
    check("after stage 1: Next shows the folder picture", state == "NextNormal2", scores)
    check_button_states(look, NEXT, "NextNormal2", "NextHover2", "NextPressed2", "after stage 1: Next")


def successful_run(display):
    with winebench.Prefix() as prefix:
        inst = Installer(prefix, display)
        try:
            look = Look(inst)
            check_start(look)
            check_button_states(look, NEXT, "NextNormal1", "NextHover1", "NextPressed1", "start: Next")
            check_button_states(look, EXIT, "ExitNormal", "ExitHover", "ExitPressed", "start: Exit")
            check("start: no press became a click", inst.log_text().startswith("    《VantorLumora》"))
            check_path_box(look)
            check_stage1(look)
        finally:
            inst.kill()


def failed_run(display):
    """A target that cannot be created: the error box stands above the skinned window, which
    keeps its picture and shows the failure's log line behind it."""
    with winebench.Prefix() as prefix:
        inst = Installer(prefix, display)
        try:
            look = Look(inst)
            inst.click("next")
            inst.wait_for_message(READY)
            inst.wait_until(lambda: inst.state()["next"], "Next enabled")
            inst.type_path(r"Q:\VantorLumora")
            inst.wait_until(lambda: inst.state()["path_text"] == r"Q:\VantorLumora", "the typed path")
            inst.click("next")
            inst.wait_until(inst.box, "the error box")
            time.sleep(1)
            box = display.search("--onlyvisible", "--name", "错误")
            check("failure: the error box is on the screen", bool(box), box)
            geometry = display.xdotool("getwindowgeometry", box[0]) if box else ""
            look.take()
            position = [list(map(int, line.split()[1].split(","))) for line in geometry.splitlines()
                        if "Position" in line]
            size = [list(map(int, line.split()[1].split("x"))) for line in geometry.splitlines()
                    if "Geometry" in line]
            if position and size:
                (bx, by), (bw, bh) = position[0], size[0]
                middle = (bx + bw // 2, by + bh // 2)
                under = look.background_at(middle[0] - look.left, middle[1] - look.top)
                face = look.shot.rgb(*middle)
                check("failure: the box is drawn over the installer window",
                      inside(middle[0] - look.left, middle[1] - look.top, (0, 0) + WINDOW) and
                      (under is None or not close(face, look.seen(under), 14)), (middle, face))
            lines = look.log_lines((bx - 2, by - 30, bx + bw + 2, by + bh + 2)) if position and size else None
            # The box (with its cause and the log file's path) is wide enough to hide the
            # short lines' text under it: what shows beside it is still painted.
            check("failure: the log lines show beside the box", lines is not None and lines >= 1,
                  (lines, inst.log_messages()))
            state, scores = look.state_of(EXIT, ["ExitNormal", "ExitHover", "ExitPressed"])
            check("failure: the window keeps its picture behind the box", state == "ExitNormal", scores)
            inst.probe("box-ok")
            check("failure: the installer ends after the box, with exit code 2", inst.wait_exit(30) == 2)
        finally:
            inst.kill()


def main():
    with winebench.Display() as display:
        successful_run(display)
        failed_run(display)
    print(f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
