"""Walks through the installer on a virtual display, saving a screenshot of each state:
the start, after stage 0 (path box and Browse shown), after stage 1 (installed) and
while the installed program is being launched."""
import os
import sys

import winebench

sys.path.insert(0, os.path.join(winebench.SOURCE_DIR, "tests", "installer"))
from installer_driver import Installer  # noqa: E402


def walk(exe, screens):
    shots = []

    def shot(name):
        shots.append(display.screenshot(os.path.join(screens, name)))

    with winebench.Display() as display, winebench.Prefix() as prefix:
        inst = Installer(prefix, display, exe=exe)
        try:
            shot("01-start.png")
            inst.click("next")
            inst.wait_for_message("选择安装路径！按下一步开始安装！")
            inst.wait_until(lambda: inst.state()["next"], "Next enabled")
            shot("02-choose-path.png")
            inst.click("next")
            inst.wait_for_message("安装完成欢迎使用！点击开始即可打开Lumora")
            inst.wait_until(lambda: inst.state()["next"], "Next enabled")
            shot("03-installed.png")
            inst.click("next")
            display.wait_for_window("--name", "VantorLumora 1.0.2", timeout=20)
            shot("04-launching.png")
            inst.wait_exit(30)
        finally:
            inst.kill()
    return shots
