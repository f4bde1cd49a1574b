#!/usr/bin/env python3
"""Start-up: from CreateProcess until the main window is first visible, the installer (its
benchmark build, as in every benchmark here) against a program that only shows a window of
the same size. Both are started in turn by one timing program inside the same Wine session
(so Wine's own start-up is paid once, by neither), several rounds; the best of each
counts, as the machine is shared. LUMORA_SCREEN_DPI=192 measures on a screen scaled to 200%
(144: 150%), where the installer's window and pictures are larger. Also printed: where the
installer's start-up goes, each step's median time after the process was created (its
benchmark build marks them: main entered, GDI+ started, window and controls created,
background decoded, first-frame pictures decoded, first composition, first present). And,
started in the same turns, the installer's window and controls made without any picture
and shown after one plain present (skinless_window.cpp): the part of the start-up that no
work on pictures can remove, as a share of the minimal window's."""
import os
import statistics
import subprocess
import sys

import winebench

ROUNDS = 9


def main():
    build = winebench.BUILD_DIR
    subprocess.run(["ninja", "-C", build, "LumoraSetupBench", "minimal_window", "skinless_window", "startup_timer"],
                   check=True, stdout=subprocess.DEVNULL)
    ours = os.path.join(build, "bench", "LumoraSetup.exe")
    base = os.path.join(build, "bench", "minimal_window.exe")
    floor = os.path.join(build, "bench", "skinless_window.exe")
    timer = os.path.join(build, "bench", "startup_timer.exe")

    def windows_path(path):
        return "Z:" + path.replace("/", "\\")

    dpi = int(os.environ.get("LUMORA_SCREEN_DPI", "96"))
    with winebench.Display(*((1920, 1200) if dpi != 96 else ())) as display, winebench.Prefix() as prefix:
        if dpi != 96:
            prefix.set_screen_dpi(dpi)
        subprocess.run([winebench.WINESERVER, "-p"], env=prefix.env(), check=True)
        proc = winebench.WineProcess(prefix, display, timer,
                                     [str(ROUNDS + 1), windows_path(ours), windows_path(base), windows_path(floor)],
                                     extra_env={"LUMORA_BENCH_LOG": r"C:\startup.log"})
        proc.wait(600)
        steps = {}
        if os.path.exists(prefix.drive_c("startup.log")):
            with open(prefix.drive_c("startup.log")) as f:
                for line in f:
                    name, ms = line.split()
                    if name.startswith("start_"):
                        steps.setdefault(name[len("start_"):], []).append(float(ms))
        times = {0: [], 1: [], 2: []}
        for line in proc.output().splitlines():
            parts = line.split()
            if len(parts) == 2 and parts[0] in ("0", "1", "2"):
                times[int(parts[0])].append(float(parts[1]))
    if any(len(t) != ROUNDS + 1 for t in times.values()) or min(sum(times.values(), [])) < 0:
        sys.exit("startup: a program did not show its window: " + proc.output()[-2000:])
    # The first round warms the page cache and Wine's DLLs.
    ours_ms, base_ms, floor_ms = (min(times[i][1:]) for i in range(3))
    print("installer ms: " + " ".join("%.1f" % t for t in times[0]))
    print("minimal   ms: " + " ".join("%.1f" % t for t in times[1]))
    print("skinless  ms: " + " ".join("%.1f" % t for t in times[2]))
    print("the installer's window and controls without pictures, one plain present: %.1f ms, %.3f of the minimal"
          % (floor_ms, floor_ms / base_ms))
    for name, at in sorted(steps.items(), key=lambda item: statistics.median(item[1])):
        print("  %-20s at %7.1f ms" % (name, statistics.median(at[1:] or at)))
    name = "startup" if dpi == 96 else f"startup_{dpi}dpi"
    print("%s: ours=%.1fms baseline=%.1fms ratio=%.3f" % (name, ours_ms, base_ms, ours_ms / base_ms))


if __name__ == "__main__":
    main()
