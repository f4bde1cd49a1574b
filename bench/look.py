"""The skinned installer window under input, measured inside one run of the installer's
benchmark build under Wine (spans written to the file named by LUMORA_BENCH_LOG): a
keystroke in the path box (its key-down and its character, each composing the whole window
and presenting it) and the refresh after each log line of stages 0 and 1, each against
presenting the same frame alone right after it."""
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "installer"))
import winebench  # noqa: E402
from installer_driver import Installer  # noqa: E402

DONE = "安装完成欢迎使用！点击开始即可打开Lumora"

KEYS = 20
# The benchmark build: the product with a watcher of its work spans.
TIMED_EXE = os.path.join(winebench.BUILD_DIR, "bench", "LumoraSetup.exe")


def spans_of(log):
    spans = {}
    with open(log) as f:
        for line in f:
            name, ms = line.split()
            spans.setdefault(name, []).append(float(ms))
    return spans


def main():
    subprocess.run(["ninja", "-C", winebench.BUILD_DIR, "LumoraSetupBench"], check=True, stdout=subprocess.DEVNULL)
    with winebench.Display() as display, winebench.Prefix() as prefix:
        log = prefix.drive_c("bench.log")
        inst = Installer(prefix, display, exe=TIMED_EXE,
                         extra_env={"LUMORA_BENCH_LOG": r"C:\bench.log"})
        try:
            inst.click("next")
            inst.wait_for_message("选择安装路径！按下一步开始安装！")
            inst.wait_until(lambda: inst.state()["next"], "Next enabled")
            inst.click("path")
            display.xdotool("key", "End")
            time.sleep(0.5)
            for _ in range(KEYS):  # one at a time, so that no keystroke waits for another
                display.xdotool("type", "x")
                time.sleep(0.4)
            inst.wait_until(lambda: inst.state()["path_text"].endswith("x" * KEYS), "the typed keys")
            inst.wait_until(lambda: len(spans_of(log).get("present", [])) >= KEYS, "the key spans")
            inst.click("next")  # stage 1: its log lines and the extraction's progress line
            inst.wait_for_message(DONE, timeout=120)
        finally:
            inst.kill()
        spans = spans_of(log)
    keydown, char, present = spans["keydown"][-KEYS:], spans["char"][-KEYS:], spans["present"][-KEYS:]
    refresh = statistics.median(spans["refresh"])
    refresh_shown = statistics.median(spans["refresh_present"])
    key = statistics.median(d + c for d, c in zip(keydown, char))
    shown = statistics.median(present)
    print(f"  key-down {statistics.median(keydown):.1f} ms, character {statistics.median(char):.1f} ms,"
          f" present {shown:.1f} ms; refresh {refresh:.1f} ms, present beside it {refresh_shown:.1f} ms"
          f" (medians of {len(spans['refresh'])})")
    print(f"look_refresh: ours={refresh:.1f}ms baseline={refresh_shown:.1f}ms ratio={refresh / refresh_shown:.2f}")
    print(f"look: ours={key:.1f}ms baseline={shown:.1f}ms ratio={key / shown:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
