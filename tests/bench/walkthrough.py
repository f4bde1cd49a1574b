"""Walks through the installer on a virtual display, saving a screenshot of each state."""
import os

import winebench


def walk(exe, screens):
    shots = []
    with winebench.Display() as display, winebench.Prefix() as prefix:
        proc = winebench.WineProcess(prefix, display, exe)
        display.wait_for_window("--class", "lumorasetup.exe", proc=proc)
        shots.append(display.screenshot(os.path.join(screens, "01-start.png")))
        prefix.close_windows_of("LumoraSetup.exe")
        proc.wait(30)
    return shots
