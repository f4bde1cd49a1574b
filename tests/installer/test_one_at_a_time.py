"""One installer or uninstaller at a time, and the running suite asked to close first.

  - two /S runs started at the same moment into the same folder, many times over: one
    installs, the other ends with 5 and writes nothing (or, started after the first
    ended, installs over it); the folder is whole after every round;
  - while a window run is open: /S ends with 5, a second window run shows
    "安装程序已在运行" and ends with 5, the uninstaller ends with 5 too; none touches anything;
  - a stand-in Lumora.exe that saves on WM_CLOSE closes by itself (its document saved, the
    log says so); one that ignores WM_CLOSE is ended by force and the upgrade goes on;
  - the uninstaller, the saving stand-in running: the folder is gone when it has ended,
    PendingFileRenameOperations holds nothing, its copy leaves nothing in the system's
    temporary folder; a folder holding a person's file stays with that file alone.
"""
import glob
import os
import shutil
import sys
import time

import winebench
from installer_driver import EXE, Installer, assert_tree_is_payload, log_files_in_temp, read_log_file, registry_values

DEFAULT_DIR = r"C:\Program Files\VantorLumora"
ROUNDS = 12
SESSION_MANAGER = r"HKLM\System\CurrentControlSet\Control\Session Manager"


def stand_in_exe():
    found = glob.glob(os.path.join(winebench.BUILD_DIR, "tests", "sysops", "suite_stand_in.exe"))
    assert found, "suite_stand_in.exe is not built"
    return found[0]



def two_silent_runs_at_once(prefix, display):
    unix_dir = prefix.unix_path(DEFAULT_DIR)
    seen = set()
    for n in range(ROUNDS):
        runs = [winebench.WineProcess(prefix, display, EXE, args=["/S"]) for _ in range(2)]
        codes = sorted(run.wait(180) for run in runs)
        assert codes in ([0, 5], [0, 0]), (n, codes, [r.errors()[-1500:] for r in runs])
        seen.add(tuple(codes))
        assert_tree_is_payload(unix_dir)
        assert registry_values(prefix)["AppPath"] == ("REG_SZ", DEFAULT_DIR)
        assert log_files_in_temp(prefix) == [], "a refused run writes no log"
    print("pairs of silent runs:", sorted(seen))
    assert (0, 5) in seen, "never were two runs at the same time"


def window_run_holds_the_lock(prefix, display):
    unix_dir = prefix.unix_path(DEFAULT_DIR)
    before = sorted(os.listdir(unix_dir))
    inst = Installer(prefix, display)
    try:
        assert winebench.WineProcess(prefix, display, EXE, args=["/S"]).wait(60) == 5
        second = winebench.WineProcess(prefix, display, EXE)
        display.answer_box(second, "--name", "VantorLumora 安装程序")
        assert second.wait(30) == 5
        uninstaller = winebench.WineProcess(prefix, display, DEFAULT_DIR + r"\uninstall.exe", args=["/S"])
        assert uninstaller.wait(60) == 5
        assert sorted(os.listdir(unix_dir)) == before
        assert_tree_is_payload(unix_dir)
        assert inst.proc.poll() is None and inst.state()["next"], "the first run goes on"
        inst.click("exit")
        assert inst.wait_exit(30) == 0
    finally:
        inst.kill()


def run_stand_in(prefix, display, *args):
    """The stand-in as the installation's Lumora.exe, running, its window shown."""
    shutil.copy(stand_in_exe(), os.path.join(prefix.unix_path(DEFAULT_DIR), "Lumora.exe"))
    proc = winebench.WineProcess(prefix, display, DEFAULT_DIR + r"\Lumora.exe", args=args)
    display.wait_for_window("--name", "^Stand-in$", proc=proc)
    return proc


def running_suite_asked_first(prefix, display):
    unix_dir = prefix.unix_path(DEFAULT_DIR)
    cases = [("save", r"C:\saved.txt", "Lumora已自行关闭！"),
             ("ignore", None, "Lumora未在限定时间内自行关闭，已强制结束！")]
    for mode, document, line in cases:
        stand_in = run_stand_in(prefix, display, *([mode, document] if document else [mode]))
        log = prefix.drive_c(mode + ".log")
        try:
            assert winebench.WineProcess(prefix, display, EXE, args=["/S", "/LOG=C:\\" + mode + ".log"]).wait(180) == 0
            assert stand_in.wait(10) is not None
        finally:
            stand_in.kill()
        text = read_log_file(log)
        assert "发现Lumora正在运行，正在请求其关闭！......" in text and line in text, (mode, text)
        if document:
            with open(prefix.drive_c("saved.txt")) as f:
                assert f.read() == "saved", "closed without its document saved"
        assert_tree_is_payload(unix_dir)  # the upgrade went on, the stand-in replaced


def pending_renames(prefix):
    code, out = prefix.run("reg", "query", SESSION_MANAGER, "/v", "PendingFileRenameOperations")
    return out.split("REG_MULTI_SZ", 1)[1].strip() if code == 0 and "REG_MULTI_SZ" in out else ""


def copies_in_system_temp(prefix):
    return glob.glob(prefix.drive_c("windows", "temp", "LumoraUninstall_*"))


def uninstall_leaves_nothing(prefix, display):
    unix_dir = prefix.unix_path(DEFAULT_DIR)
    os.remove(prefix.drive_c("saved.txt"))
    stand_in = run_stand_in(prefix, display, "save", r"C:\saved.txt")
    try:
        code = winebench.WineProcess(prefix, display, DEFAULT_DIR + r"\uninstall.exe", args=["/S"]).wait(120)
        gone = not os.path.exists(unix_dir)
    finally:
        stand_in.kill()
    assert code == 0, code
    assert gone, os.listdir(unix_dir)
    assert pending_renames(prefix) == "", pending_renames(prefix)
    with open(prefix.drive_c("saved.txt")) as f:
        assert f.read() == "saved"
    assert registry_values(prefix) == {}
    # The copy tidies its folder a moment after the uninstaller it served has ended.
    deadline = time.time() + 20
    while copies_in_system_temp(prefix) and time.time() < deadline:
        time.sleep(0.2)
    assert copies_in_system_temp(prefix) == [], copies_in_system_temp(prefix)

    # A person's file in the folder: it stays, and the folder with it alone.
    assert winebench.WineProcess(prefix, display, EXE, args=["/S"]).wait(180) == 0
    with open(os.path.join(unix_dir, "我的笔记.txt"), "w") as f:
        f.write("mine")
    assert winebench.WineProcess(prefix, display, DEFAULT_DIR + r"\uninstall.exe", args=["/S"]).wait(120) == 0
    assert os.listdir(unix_dir) == ["我的笔记.txt"], os.listdir(unix_dir)
    assert pending_renames(prefix) == ""


def main():
    with winebench.Display() as display, winebench.Prefix() as prefix:
        # Each run on the display: the first program of a prefix starts its services, and
        # without a display there the window runs after it could not show.
        two_silent_runs_at_once(prefix, display)
        window_run_holds_the_lock(prefix, display)
        running_suite_asked_first(prefix, display)
        uninstall_leaves_nothing(prefix, display)
    print("4 groups passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
