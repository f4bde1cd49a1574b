#!/usr/bin/env python3
"""Processor time of the installer's 3-second wait before it closes (DelayWithEvents),
with a window timer firing meanwhile, against the polling wait it replaced; both in one
program under Wine. A wait that sleeps between messages costs next to nothing."""
import os
import subprocess
import sys

import winebench


def main():
    build = winebench.BUILD_DIR
    subprocess.run(["ninja", "-C", build, "wait_cpu_bench"], check=True, stdout=subprocess.DEVNULL)
    exe = os.path.join(build, "bench", "wait_cpu_bench.exe")
    with winebench.Display() as display, winebench.Prefix() as prefix:
        proc = winebench.WineProcess(prefix, display, exe)
        code = proc.wait(120)
        output = proc.output()
    line = [l for l in output.splitlines() if l.startswith("ours_ms=")]
    if code != 0 or not line:
        print(output)
        return 1
    values = dict(part.split("=") for part in line[-1].split())
    ours, baseline = float(values["ours_ms"]), float(values["baseline_ms"])
    print(f"  timer messages handled during the wait: {values['ticks']}")
    print(f"wait_cpu: ours={ours:.1f}ms baseline={baseline:.1f}ms ratio={ours / baseline:.3f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
