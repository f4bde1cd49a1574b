"""The installer's own work at stage 1 (extraction, registration, shortcuts) against the
deliberate waits of that stage, measured inside each run under Wine: the installer's
benchmark build writes QueryPerformanceCounter spans to the file named by LUMORA_BENCH_LOG.
Three installs; the median of each figure is reported."""
import os
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "installer"))
import winebench  # noqa: E402
from installer_driver import Installer  # noqa: E402

WORK = ("extract", "register", "links")
RUNS = 3
# The benchmark build: the product with a watcher of its work spans.
TIMED_EXE = os.path.join(winebench.BUILD_DIR, "bench", "LumoraSetup.exe")


def one_install(display):
    """{span name: ms} of one install's stage 1."""
    with winebench.Prefix() as prefix:
        log = prefix.drive_c("bench.log")
        inst = Installer(prefix, display, exe=TIMED_EXE,
                         extra_env={"LUMORA_BENCH_LOG": r"C:\bench.log"})
        try:
            inst.click("next")
            inst.wait_for_message("选择安装路径！按下一步开始安装！")
            inst.wait_until(lambda: inst.state()["next"], "Next enabled")
            inst.click("next")
            inst.wait_for_message("安装完成欢迎使用！点击开始即可打开Lumora")
            inst.wait_until(lambda: os.path.exists(log) and "stage1" in open(log).read(), "the stage span")
        finally:
            inst.kill()
        spans = {}
        with open(log) as f:
            for line in f:
                name, ms = line.split()
                spans[name] = spans.get(name, 0.0) + float(ms)
        return spans


def main():
    subprocess.run(["ninja", "-C", winebench.BUILD_DIR, "LumoraSetupBench"], check=True, stdout=subprocess.DEVNULL)
    with winebench.Display() as display:
        runs = [one_install(display) for _ in range(RUNS)]
    median = {name: statistics.median(r[name] for r in runs) for name in (*WORK, "stage1")}
    works = [sum(r[name] for name in WORK) for r in runs]
    waits = [r["stage1"] - w for r, w in zip(runs, works)]
    work, wait = statistics.median(works), statistics.median(waits)
    for name in WORK:
        print(f"  {name:9s} {median[name]:9.1f} ms")
    print(f"  stage 1   {median['stage1']:9.1f} ms in all, {wait:.1f} ms of it waiting (6000 ms asked)")
    print(f"install_stage: ours={work:.1f}ms baseline={wait:.1f}ms ratio={work / wait:.4f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
