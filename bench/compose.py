#!/usr/bin/env python3
"""One ComposeWindow (compose and present) of an 830x533 layered window with the 797x545
background stretched over it, two edit boxes with text and three image buttons, against
PresentLayered of the kept frame alone, side by side in one program under Wine."""
import os
import subprocess
import sys

import winebench


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def run_compose_bench(*tail, result_key):
    """Runs compose_bench over the installer's pictures with `tail` after them and returns
    the {name: value} pairs of its last line starting with `result_key`=; None (after
    printing its output) when it failed."""
    build = winebench.BUILD_DIR
    subprocess.run(["ninja", "-C", build, "compose_bench"], check=True, stdout=subprocess.DEVNULL)
    exe = os.path.join(build, "bench", "compose_bench.exe")
    pictures = os.path.join(winebench.SOURCE_DIR, "assets", "files")
    args = [windows_path(os.path.join(pictures, "BackgroundImage.png")),
            windows_path(os.path.join(pictures, "NextNormal1.png")), *tail]
    with winebench.Display() as display, winebench.Prefix() as prefix:
        proc = winebench.WineProcess(prefix, display, exe, args)
        code = proc.wait(600)
        output = proc.output()
    line = [l for l in output.splitlines() if l.startswith(result_key + "=")]
    if code != 0 or not line:
        print(output)
        return None
    return dict(part.split("=") for part in line[-1].split())


def main():
    values = run_compose_bench("30", result_key="compose_ms")
    if values is None:
        return 1
    compose, present = float(values["compose_ms"]), float(values["present_ms"])
    print(f"  stretching the background every frame: {float(values['scratch_ms']):.1f} ms")
    print(f"compose: ours={compose:.1f}ms baseline={present:.1f}ms ratio={compose / present:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
