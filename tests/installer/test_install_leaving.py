"""Leaving in the middle, tried as a person would: Esc or Exit while the installer built
with a large payload (tens of megabytes, its extraction slowed in that test build only)
is extracting, and Exit after the first Next of an upgrade. Either way the system is
consistent afterwards: nothing half-installed and unregistered, nothing registered
without its files, no link leading nowhere, the person's own files kept."""
import os
import re
import sys

import winebench
from installer_driver import (EXE, Installer, archives_in_temp, log_files_in_temp, read_log_file,
                              registry_values, to_state1, user_dir)

LARGE_EXE = os.path.join(os.path.dirname(EXE), "tests", "installer", "large", "LumoraSetup.exe")
EXTRACTING = "【主文件】 释放文件中！....  "
CANCELLED = "安装已取消，正在撤销本次安装写入的内容！......"
DEFAULT_DIR = r"C:\Program Files\VantorLumora"


def tree(unix_dir):
    found = []
    for root, dirs, names in os.walk(unix_dir):
        found += [os.path.relpath(os.path.join(root, n), unix_dir) for n in dirs + names]
    return sorted(found)


def contents_of(path):
    with open(path, "rb") as f:
        return f.read()


def contents(unix_dir):
    return {os.path.relpath(os.path.join(r, n), unix_dir): contents_of(os.path.join(r, n))
            for r, _, names in os.walk(unix_dir) for n in names}


def links(prefix):
    menu = user_dir(prefix, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "VantorLumora")
    return [user_dir(prefix, "Desktop", "VantorLumora.lnk"), os.path.join(menu, "VantorLumora.lnk"),
            os.path.join(menu, "卸载Lumora.lnk"), menu]


def leave_during_extraction(display, how):
    """Into C:\\Games, which holds a save game: left while the files are being written."""
    with winebench.Prefix() as prefix:
        games = prefix.unix_path(r"C:\Games")
        os.makedirs(games)
        with open(os.path.join(games, "save.dat"), "w") as f:
            f.write("level 42")
        inst = Installer(prefix, display, exe=LARGE_EXE, args=[r"/LOG=C:\leave.log"])
        try:
            to_state1(inst)
            inst.type_path(r"C:\Games")
            inst.wait_until(lambda: inst.state()["path_text"] == r"C:\Games", "the typed path")
            inst.click("next")
            # The share done shows on the announced line itself, not on new lines.
            def showing_share():
                lines = [m for m in inst.log_messages()[1] if m.startswith(EXTRACTING)]
                return len(lines) == 1 and re.fullmatch(r"\d{1,2}%", lines[0][len(EXTRACTING):])
            inst.wait_until(showing_share, "the extraction's share on its line", timeout=120)
            if how == "esc":
                inst.click("log")  # keys go to the window under the pointer
                display.xdotool("key", "Escape")
            else:
                inst.click("exit")
            assert inst.wait_exit(120) == 0
        finally:
            inst.kill()
        log = read_log_file(prefix.drive_c("leave.log"))
        # Left during the extraction, not after it.
        assert CANCELLED in log and "【主文件】 解压释放完成！" not in log, log
        assert tree(games) == ["save.dat"], tree(games)
        assert registry_values(prefix) == {}, "nothing registered"
        assert not any(os.path.exists(p) for p in links(prefix)), "no links"
        assert archives_in_temp(prefix) == [] and log_files_in_temp(prefix) == []


def leave_an_upgrade_after_the_first_next(display):
    """An installation with a person's file in it; the new installer's first Next moves the
    old version aside, then the person leaves: the old version is back, exactly."""
    with winebench.Prefix() as prefix:
        # With the display: the first program of a prefix starts the services the window needs.
        proc = winebench.WineProcess(prefix, display, EXE, args=["/S"])
        assert proc.wait(180) == 0
        unix_dir = prefix.unix_path(DEFAULT_DIR)
        with open(os.path.join(unix_dir, "notes.txt"), "w") as f:
            f.write("mine")
        assert all(os.path.exists(p) for p in links(prefix))
        before = (contents(unix_dir), registry_values(prefix), [contents_of(p) for p in links(prefix)[:3]])
        inst = Installer(prefix, display)
        try:
            to_state1(inst)
            assert "Lumora.exe" not in tree(unix_dir), "the first Next moved the old version aside"
            inst.click("exit")
            assert inst.wait_exit(30) == 0
        finally:
            inst.kill()
        after = (contents(unix_dir), registry_values(prefix), [contents_of(p) for p in links(prefix)[:3]])
        assert after == before, "the old version, its registration and its links are back"


def main():
    assert os.path.isfile(LARGE_EXE), LARGE_EXE
    with winebench.Display() as display:
        leave_during_extraction(display, "esc")
        leave_during_extraction(display, "exit")
        leave_an_upgrade_after_the_first_next(display)
    print("3 runs passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
