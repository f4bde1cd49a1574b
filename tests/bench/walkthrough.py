"""Walks through the installer on a virtual display, saving a screenshot of each state:
the start, Next hovered and pressed, the path box with typed text and its caret, stage 1
writing its log, installed (Next with the folder picture), the launch, and the error box
of a failed installation. A contact sheet of the built-in pictures joins them."""
import os
import subprocess
import sys
import time

import winebench

sys.path.insert(0, os.path.join(winebench.SOURCE_DIR, "tests", "installer"))
from installer_driver import Installer  # noqa: E402

READY = "选择安装路径！按下一步开始安装！"
DONE = "安装完成欢迎使用！点击开始即可打开Lumora"
WINDOW = (830, 533)


def scaled(length, dpi):
    return (length * dpi + 48) // 96  # as Windows scales the layout (MulDiv)


class Walk:
    def __init__(self, display, screens, dpi=96):
        self.display, self.screens, self.shots, self.dpi = display, screens, [], dpi

    def start(self, prefix, exe):
        self.inst = Installer(prefix, self.display, exe=exe)
        self.left, self.top, _, _ = self.inst.rect("window")
        return self.inst

    def shot(self, name):
        # The window with a margin of the root window around it, to show the transparency.
        width, height = scaled(WINDOW[0], self.dpi), scaled(WINDOW[1], self.dpi)
        geometry = f"{width + 40}x{height + 40}+{self.left - 20}+{self.top - 20}"
        self.shots.append(self.display.screenshot(os.path.join(self.screens, name), geometry))

    def pointer(self, control):
        left, top, right, bottom = self.inst.rect(control)
        self.display.xdotool("mousemove", (left + right) // 2, (top + bottom) // 2)
        time.sleep(0.5)

    def pointer_away(self):
        self.display.xdotool("mousemove", self.left + scaled(450, self.dpi), self.top + scaled(60, self.dpi))
        time.sleep(0.5)

    def ready_for_next(self):
        self.inst.wait_until(lambda: self.inst.state()["next"], "Next enabled")
        time.sleep(0.3)


def successful_install(walk, exe):
    with winebench.Prefix() as prefix:
        inst = walk.start(prefix, exe)
        try:
            walk.pointer_away()
            walk.shot("01-start.png")
            walk.pointer("next")
            walk.shot("02-next-hover.png")
            walk.display.xdotool("mousedown", "1")
            time.sleep(0.5)
            walk.shot("03-next-pressed.png")
            walk.display.xdotool("mouseup", "1")
            inst.wait_for_message(READY)
            walk.ready_for_next()
            walk.pointer_away()
            walk.shot("04-choose-path.png")
            inst.click("path")
            walk.display.xdotool("key", "End")
            walk.display.xdotool("type", "--delay", "150", "Suite")
            # The caret blinks every 500 ms: three shots 300 ms apart catch it shown.
            for part in "abc":
                walk.shot(f"05{part}-path-typed.png")
                time.sleep(0.3)
            inst.click("next")
            inst.wait_until(lambda: len(inst.log_messages()[1]) >= 3, "stage 1 under way")
            walk.pointer_away()
            walk.shot("06-installing.png")
            inst.wait_for_message(DONE)
            walk.ready_for_next()
            walk.shot("07-installed.png")
            walk.pointer("next")
            walk.shot("08-installed-next-hover.png")
            walk.display.xdotool("click", "1")
            walk.display.wait_for_window("--name", "VantorLumora 1.0.2", timeout=20)
            walk.shot("09-launching.png")
            inst.wait_exit(30)
        finally:
            inst.kill()


def failed_install(walk, exe):
    with winebench.Prefix() as prefix:
        inst = walk.start(prefix, exe)
        try:
            inst.click("next")
            inst.wait_for_message(READY)
            walk.ready_for_next()
            inst.type_path(r"Q:\VantorLumora")  # no drive Q: in the prefix
            inst.wait_until(lambda: inst.state()["path_text"] == r"Q:\VantorLumora", "the typed path")
            inst.click("next")
            inst.wait_until(inst.box, "the error box")
            time.sleep(0.5)
            walk.shot("10-error-box.png")
            inst.probe("box-ok")
            inst.wait_exit(30)
        finally:
            inst.kill()


def western_system(walk, exe):
    """The start window and the path choice on a system whose ANSI code page is 1252."""
    kept, winebench.PROGRAM_LANG = winebench.PROGRAM_LANG, "C.UTF-8"
    try:
        with winebench.Prefix() as prefix:
            inst = walk.start(prefix, exe)
            try:
                walk.pointer_away()
                walk.shot("01-start-cp1252.png")
                inst.click("next")
                inst.wait_for_message(READY)
                walk.ready_for_next()
                walk.pointer_away()
                walk.shot("04-choose-path-cp1252.png")
            finally:
                inst.kill()
    finally:
        winebench.PROGRAM_LANG = kept


def scaled_screens(exe, screens):
    """The start window, Next hovered and the path choice with typed text on screens scaled
    to 150% and 200%, to be set beside the 100% ones."""
    with winebench.Display(1920, 1200) as display:
        for dpi in (144, 192):
            walk = Walk(display, screens, dpi)
            with winebench.Prefix() as prefix:
                prefix.set_screen_dpi(dpi)
                inst = walk.start(prefix, exe)
                try:
                    walk.pointer_away()
                    walk.shot(f"01-start-{dpi}dpi.png")
                    walk.pointer("next")
                    walk.shot(f"02-next-hover-{dpi}dpi.png")
                    inst.click("next")
                    inst.wait_for_message(READY)
                    walk.ready_for_next()
                    inst.click("path")
                    walk.display.xdotool("key", "End")
                    walk.display.xdotool("type", "--delay", "150", "Suite")
                    walk.pointer_away()
                    walk.shot(f"05-path-typed-{dpi}dpi.png")
                finally:
                    inst.kill()
            yield from walk.shots


def walk(exe, screens):
    with winebench.Display() as display:
        w = Walk(display, screens)
        successful_install(w, exe)
        failed_install(w, exe)
        western_system(w, exe)
    w.shots += list(scaled_screens(exe, screens))
    sheet = os.path.join(screens, "contact-sheet.png")
    subprocess.run([os.path.join(winebench.SOURCE_DIR, "tools", "contact-sheet.py"), sheet], check=True)
    return w.shots + [sheet]
