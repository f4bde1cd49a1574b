"""An upgrade against a first installation of the same suite, silent, whole runs from
process start to exit, alternating, three of each: what keeping the old version aside
until the new one stands (renames on the same drive, the journal) costs."""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "installer"))
import winebench  # noqa: E402
from installer_driver import EXE  # noqa: E402

RUNS = 3


def timed_silent(prefix):
    start = time.perf_counter()
    proc = winebench.WineProcess(prefix, None, EXE, args=["/S"])
    code = proc.wait(240)
    elapsed = (time.perf_counter() - start) * 1000
    assert code == 0, (code, proc.errors()[-1000:])
    return elapsed


def main():
    fresh, upgrade = [], []
    for _ in range(RUNS):
        with winebench.Prefix() as prefix:
            winebench.WineProcess(prefix, None, "cmd", args=["/c", "exit"]).wait(60)  # services up
            fresh.append(timed_silent(prefix))
            upgrade.append(timed_silent(prefix))
    ours, base = statistics.median(upgrade), statistics.median(fresh)
    print(f"  upgrades {', '.join(f'{v:.0f}' for v in upgrade)} ms; first installations "
          f"{', '.join(f'{v:.0f}' for v in fresh)} ms")
    print(f"upgrade: ours={ours:.0f}ms baseline={base:.0f}ms ratio={ours / base:.3f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
