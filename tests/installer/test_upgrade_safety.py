"""Old or new, never neither: whatever happens midway, the person ends with the old
version or the new one, complete (files, registration, links), and the files of a run
that was killed are never taken for another program's. Silent runs: a file of the old
version held open by another program (nothing changes, exit code 4), a drive too small
(refused before anything is written, with both figures), and the installer killed during
extraction, as a first installation and as an upgrade, then started again (once with a
link planted below the old folder meanwhile)."""
import os
import subprocess
import tempfile
import time

import winebench
from installer_driver import (EXE, Installer, archives_in_temp, assert_tree_is_payload, probe_exe, read_log_file,
                              registry_values, user_dir)

LARGE_EXE = os.path.join(os.path.dirname(EXE), "tests", "installer", "large", "LumoraSetup.exe")
DEFAULT_DIR = r"C:\Program Files\VantorLumora"
JOURNAL_KEY = r"HKLM\SOFTWARE\VantorLumora\InterruptedRun"
EXIT_FILES_HELD = 4


def contents(unix_dir):
    found = {}
    for root, _, names in os.walk(unix_dir):
        for name in names:
            with open(os.path.join(root, name), "rb") as f:
                found[os.path.relpath(os.path.join(root, name), unix_dir)] = f.read()
    return found


def links(prefix):
    menu = user_dir(prefix, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "VantorLumora")
    return [user_dir(prefix, "Desktop", "VantorLumora.lnk"), os.path.join(menu, "VantorLumora.lnk"),
            os.path.join(menu, "卸载Lumora.lnk")]


def snapshot(prefix, unix_dir):
    """Everything that makes an installation: its files with their bytes, its registration,
    its links with theirs."""
    link_bytes = []
    for link in links(prefix):
        with open(link, "rb") if os.path.exists(link) else open(os.devnull, "rb") as f:
            link_bytes.append((os.path.exists(link), f.read()))
    return contents(unix_dir) if os.path.isdir(unix_dir) else None, registry_values(prefix), link_bytes


def silent(prefix, exe, *args, expect=0, display=None):
    """A silent run that must end with `expect`; otherwise the failure shows what the
    program and Wine wrote (an exit code alone cannot tell the two apart)."""
    proc = winebench.WineProcess(prefix, display, exe, args=["/S", *args])
    code = proc.wait(240)
    assert code == expect, (code, args, proc.output()[-2000:], proc.errors()[-2000:])


def no_journal(prefix):
    code, _ = prefix.run("reg", "query", JOURNAL_KEY)
    return code != 0


def hold(prefix, path, display=None):
    holder = winebench.WineProcess(prefix, display, probe_exe(), args=["hold", path])
    deadline = time.time() + 60
    while "held" not in holder.output():
        assert holder.poll() is None and time.time() < deadline, holder.output()
        time.sleep(0.1)
    return holder


def held_file_in_the_window(display):
    """The box names the file and offers to try again: closing the other program and
    pressing Retry goes on; the installation folder is proposed for the upgrade."""
    with winebench.Prefix() as prefix:
        target = r"C:\Games\Lumora"
        # With the display: the first program of a prefix starts the services windows need.
        silent(prefix, EXE, "/D=" + target, display=display)
        unix_dir = prefix.unix_path(target)
        before = snapshot(prefix, unix_dir)
        holder = hold(prefix, target + r"\LumoraLang.dll", display)
        inst = Installer(prefix, display)
        try:
            inst.click("next")
            inst.wait_until(lambda: inst.box() is not None, "the box about the held file")
            title, text = inst.box()
            assert "LumoraLang.dll" in text and "重试" in text, text
            assert snapshot(prefix, unix_dir) == before, "nothing changed while the box is open"
            holder.kill()
            inst.probe("box-retry")
            inst.wait_for_message("选择安装路径！按下一步开始安装！")
            assert inst.state()["path_text"] == target, inst.state()["path_text"]
        finally:
            inst.kill()
            holder.kill()


def held_file_during_an_upgrade():
    with winebench.Prefix() as prefix:
        silent(prefix, EXE)
        unix_dir = prefix.unix_path(DEFAULT_DIR)
        before = snapshot(prefix, unix_dir)
        holder = hold(prefix, DEFAULT_DIR + r"\LumoraLang.dll")
        try:
            silent(prefix, EXE, r"/LOG=C:\held.log", expect=EXIT_FILES_HELD)
            log = read_log_file(prefix.drive_c("held.log"))
            assert "LumoraLang.dll" in log, log
            assert snapshot(prefix, unix_dir) == before, "nothing changed while the file was held"
            assert no_journal(prefix)
        finally:
            holder.kill()
        # Once it is let go, the upgrade goes through.
        silent(prefix, EXE)
        assert_tree_is_payload(unix_dir)


class SmallDrive:
    """A tmpfs of `size` mapped to E: in the prefix (Wine sees a new letter only after its
    server is restarted)."""

    def __init__(self, prefix, size):
        self.prefix = prefix
        self.dir = tempfile.mkdtemp(prefix="drive-")
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=" + size, "tmpfs", self.dir], check=True)
        os.symlink(self.dir, os.path.join(prefix.path, "dosdevices", "e:"))
        prefix.kill()

    def close(self):
        self.prefix.kill()
        subprocess.run(["umount", self.dir], check=False)
        os.rmdir(self.dir)


def small_drive():
    if os.geteuid() != 0:
        print("small drive: skipped (mounting a tmpfs needs root)")
        return
    with winebench.Prefix() as prefix:
        drive = SmallDrive(prefix, "8m")
        try:
            # A first installation of a suite larger than the drive: refused before anything.
            silent(prefix, LARGE_EXE, r"/LOG=C:\small.log", r"/D=E:\Lumora", expect=2)
            log = read_log_file(prefix.drive_c("small.log"))
            assert "需要 " in log and " MB，可用 " in log, log
            assert os.listdir(drive.dir) == [], os.listdir(drive.dir)
            assert registry_values(prefix) == {} and no_journal(prefix)

            # The small suite fits; its upgrade to the large one does not: the old stays.
            silent(prefix, EXE, r"/D=E:\Lumora")
            unix_dir = os.path.join(drive.dir, "Lumora")
            before = snapshot(prefix, unix_dir)
            silent(prefix, LARGE_EXE, r"/D=E:\Lumora", expect=2)
            assert snapshot(prefix, unix_dir) == before, "the old version stays, complete"
            assert no_journal(prefix)
        finally:
            drive.close()


def killed_during_extraction(upgrade):
    with winebench.Prefix() as prefix:
        unix_dir = prefix.unix_path(DEFAULT_DIR)
        if upgrade:
            silent(prefix, EXE)
            with open(os.path.join(unix_dir, "notes.txt"), "w") as f:
                f.write("mine")
        before = snapshot(prefix, unix_dir)
        proc = winebench.WineProcess(prefix, None, LARGE_EXE, args=["/S"])
        try:
            # The large suite's generated data comes last in its archive.
            deadline = time.time() + 180
            while not os.path.exists(os.path.join(unix_dir, "data")):
                assert proc.poll() is None and time.time() < deadline, proc.errors()
                time.sleep(0.01)
        finally:
            proc.kill()
        time.sleep(0.5)
        assert archives_in_temp(prefix) == [], "the released archive goes with the killed process"
        # The next start takes the killed run back before anything else, even one that
        # then stops at once (a folder that is no full path).
        silent(prefix, EXE, r"/LOG=C:\next.log", "/D=relative", expect=2)
        assert "发现上次未完成的安装，已撤销" in read_log_file(prefix.drive_c("next.log"))
        assert snapshot(prefix, unix_dir) == before, "the old version, or nothing, exactly as before"
        assert no_journal(prefix)
        # And an installation after it takes the folder as ours.
        silent(prefix, EXE)
        assert_tree_is_payload(unix_dir) if not upgrade else None
        assert registry_values(prefix)["AppPath"] == ("REG_SZ", DEFAULT_DIR)


def link_planted_below_the_old_folder():
    """An upgrade killed during extraction, and meanwhile a folder of the old installation
    replaced by a link to another folder (as a process of the person could, in a folder the
    person owns): the next start moves nothing through the link, keeps the old files aside
    with the journal and says so; with the link gone, a start puts the old version back."""
    with winebench.Prefix() as prefix:
        unix_dir = prefix.unix_path(DEFAULT_DIR)
        silent(prefix, LARGE_EXE)  # an old version with files in data/
        before = snapshot(prefix, unix_dir)
        data, aside = os.path.join(unix_dir, "data"), os.path.join(unix_dir, "~VantorLumora.previous")
        old_data = sorted(name for name in before[0] if name.startswith("data" + os.sep))
        proc = winebench.WineProcess(prefix, None, LARGE_EXE, args=["/S"])
        try:
            # All the old data went aside, the new data is being written.
            deadline = time.time() + 180
            while not (all(os.path.exists(os.path.join(aside, name)) for name in old_data) and os.listdir(data)):
                assert proc.poll() is None and time.time() < deadline, proc.errors()
                time.sleep(0.01)
        finally:
            proc.kill()
        time.sleep(0.5)
        planted = prefix.drive_c("planted")
        os.mkdir(planted)
        os.rename(data, data + ".moved")
        os.symlink(planted, data)
        silent(prefix, EXE, r"/LOG=C:\next.log", "/D=relative", expect=2)
        log = read_log_file(prefix.drive_c("next.log"))
        assert "路径经过符号链接或连接点，未移回" in log, log
        assert os.listdir(planted) == [], "moved through the link"
        kept = contents(aside)
        for name in old_data:
            assert kept.get(name) == before[0][name], name + " not kept aside"
        assert not no_journal(prefix), "the journal stays for a later start"

        os.remove(data)
        os.rename(data + ".moved", data)
        silent(prefix, EXE, r"/LOG=C:\last.log", "/D=relative", expect=2)
        after = snapshot(prefix, unix_dir)
        assert after == before, ("the old version, complete", sorted(set(after[0] or {}) ^ set(before[0])),
                                 [k for k in before[0] if (after[0] or {}).get(k) != before[0][k]],
                                 after[1] == before[1], after[2] == before[2], read_log_file(prefix.drive_c("last.log")))
        assert no_journal(prefix)


def main():
    assert os.path.isfile(LARGE_EXE), LARGE_EXE
    held_file_during_an_upgrade()
    with winebench.Display() as display:
        held_file_in_the_window(display)
    small_drive()
    killed_during_extraction(upgrade=False)
    killed_during_extraction(upgrade=True)
    link_planted_below_the_old_folder()
    print("upgrade safety: 6 cases passed")
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
