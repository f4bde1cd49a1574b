"""How long the installer's window can keep a message waiting while it prepares and
installs a large suite (320 MB that does not compress, built into bench/large/ only),
against the minimal window program running beside it over the same time. A second
thread of responsiveness_probe.exe sends both windows WM_NULL with SendMessageTimeout
every 10 ms and keeps the longest wait of each; stages 0 and 1 are driven by clicks, as
a person would. Also printed: the installer's peak working set against the exe's size."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "installer"))
import winebench  # noqa: E402
from installer_driver import READY, Installer, read_log_file  # noqa: E402

LARGE_EXE = os.path.join(winebench.BUILD_DIR, "bench", "large", "LumoraSetup.exe")
DONE = "安装完成欢迎使用！点击开始即可打开Lumora"


def main():
    subprocess.run(["ninja", "-C", winebench.BUILD_DIR, "LumoraSetupSuite320", "minimal_window",
                    "responsiveness_probe", "installer_probe"], check=True, stdout=subprocess.DEVNULL)
    bench_dir = os.path.join(winebench.BUILD_DIR, "bench")
    with winebench.Display() as display, winebench.Prefix() as prefix:
        minimal = winebench.WineProcess(prefix, display, os.path.join(bench_dir, "minimal_window.exe"))
        inst = Installer(prefix, display, exe=LARGE_EXE, args=[r"/LOG=C:\setup.log"])
        probe = winebench.WineProcess(prefix, display, os.path.join(bench_dir, "responsiveness_probe.exe"),
                                      [r"C:\stop-probe"])
        try:
            inst.wait_until(lambda: "watching" in probe.output() or probe.poll() is not None, "the probe")
            started = time.time()
            inst.click("next")
            inst.wait_for_message(READY, timeout=300)
            inst.wait_until(lambda: inst.state()["next"], "Next enabled")
            inst.click("next")
            inst.wait_for_message(DONE, timeout=600)
            took = time.time() - started
            open(prefix.drive_c("stop-probe"), "w").close()
            probe.wait(60)
        finally:
            inst.kill()
            minimal.kill()
        output = probe.output()
        # The log file's times (to the millisecond) next to the long waits' below.
        for entry in read_log_file(prefix.drive_c("setup.log")).splitlines():
            print("  log " + entry)
    line = [l for l in output.splitlines() if l.startswith("ours_ms=")]
    if not line:
        print(output)
        return 1
    for wait in (l for l in output.splitlines() if l.startswith("waited")):
        print("  " + wait)
    values = dict(part.split("=") for part in line[-1].split())
    ours, baseline = float(values["ours_ms"]), float(values["baseline_ms"])
    peak, exe_size = int(values["peak_ws"]), os.path.getsize(LARGE_EXE)
    print(f"  stages 0 and 1 took {took:.1f} s, {values['pings']} rounds of pings")
    # The suite's archive follows the image in the exe's file and is read in slices: the
    # peak is the process itself, the same for any size of suite.
    print(f"  peak working set {peak / 2**20:.1f} MB, exe {exe_size / 2**20:.1f} MB,"
          f" ratio {peak / exe_size:.3f}")
    print(f"responsiveness: ours={ours:.1f}ms baseline={baseline:.1f}ms ratio={ours / baseline:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
