#!/usr/bin/env python3
"""Presenting the kept frame of the 830x533 installer-sized layered window again (as the
caret timer does) against the floor: UpdateLayeredWindow of the same premultiplied pixels
made ready beforehand, with nothing else. Both take turns in one program under Wine;
medians of many rounds."""
import os
import subprocess
import sys

import winebench

ROUNDS = 60


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def main():
    build = winebench.BUILD_DIR
    subprocess.run(["ninja", "-C", build, "compose_bench"], check=True, stdout=subprocess.DEVNULL)
    exe = os.path.join(build, "bench", "compose_bench.exe")
    pictures = os.path.join(winebench.SOURCE_DIR, "assets", "files")
    args = [windows_path(os.path.join(pictures, "BackgroundImage.png")),
            windows_path(os.path.join(pictures, "NextNormal1.png")), str(ROUNDS), "present"]
    with winebench.Display() as display, winebench.Prefix() as prefix:
        proc = winebench.WineProcess(prefix, display, exe, args)
        code = proc.wait(600)
        output = proc.output()
    line = [l for l in output.splitlines() if l.startswith("present_ms=")]
    if code != 0 or not line:
        print(output)
        return 1
    values = dict(part.split("=") for part in line[-1].split())
    ours, floor = float(values["present_ms"]), float(values["floor_ms"])
    print(f"present: ours={ours:.2f}ms baseline={floor:.2f}ms ratio={ours / floor:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
