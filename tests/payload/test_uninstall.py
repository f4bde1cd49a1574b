"""uninstall.exe end to end under Wine, after an installation made by hand as the
installer makes it: two installations (one in Program Files beside a file of the
user's, one in a folder of its own with a GBK name and a read-only file), the registration pointing at the first, the three
links, Lumora.exe running from both.

  - a question that is answered with Enter keeps everything (No is the default);
  - /S on the first: its running Lumora.exe stopped (the other copy not), its links,
    registration and files gone, the uninstaller's own file too, the user's file and so
    the folder kept;
  - /S on the second, while the registration names the first: that registration stays,
    and the folder is gone as soon as the uninstaller has ended;
  - nothing is left for the next restart (PendingFileRenameOperations);
  - started through a substituted drive it still removes its registration; a registration
    it cannot remove makes its result a failure.
"""
import os
import sys
import time
import zipfile

import winebench
from payload_build import ARCHIVE, publisher_folder

KEY = r"HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\VantorLumora"
SHELL_FOLDERS = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders"
FIRST = r"C:\Program Files\VantorLumora"
# Its name ends in a character whose second GBK byte is 0x5C, the backslash.
SECOND = "C:\\Lumora誠"
USER_FILE = "我的笔记.txt"


def entries():
    with zipfile.ZipFile(ARCHIVE) as archive:
        return [i.filename.rstrip("/") for i in archive.infolist()]


def install(prefix, windows_dir):
    target = prefix.unix_path(windows_dir)
    os.makedirs(target, exist_ok=True)
    with zipfile.ZipFile(ARCHIVE) as archive:
        archive.extractall(target)
    return target


def register(prefix, app_path):
    # The uninstaller reads only AppPath of the values the installer writes.
    code, out = prefix.run("reg", "add", KEY, "/v", "AppPath", "/t", "REG_SZ", "/d", app_path, "/f")
    assert code == 0, out


def registered_app_path(prefix):
    code, out = prefix.run("reg", "query", KEY, "/v", "AppPath")
    return out.split("REG_SZ", 1)[1].strip() if code == 0 and "REG_SZ" in out else None


def shell_folders(prefix):
    code, out = prefix.run("reg", "query", SHELL_FOLDERS)
    assert code == 0, out
    folders = {}
    for line in out.splitlines():
        name, kind, value = (line.strip().split("    ") + ["", ""])[:3]
        if kind == "REG_SZ":
            folders[name] = prefix.unix_path(value)
    return folders


def make_links(prefix):
    folders = shell_folders(prefix)
    desktop = folders["Desktop"]
    menu = os.path.join(folders["Start Menu"], "VantorLumora")
    os.makedirs(desktop, exist_ok=True)
    os.makedirs(menu, exist_ok=True)
    links = [os.path.join(desktop, "VantorLumora.lnk"),
             os.path.join(menu, "VantorLumora.lnk"), os.path.join(menu, "卸载Lumora.lnk")]
    for link in links:
        with open(link, "wb") as f:
            f.write(b"link")
    return links, menu


def listing(folder):
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else None


def pending_renames(prefix):
    code, out = prefix.run("reg", "query", r"HKLM\System\CurrentControlSet\Control\Session Manager",
                           "/v", "PendingFileRenameOperations")
    return out.split("REG_MULTI_SZ", 1)[1].strip() if code == 0 and "REG_MULTI_SZ" in out else ""


def start_lumora(prefix, display, windows_dir):
    return winebench.WineProcess(prefix, display, windows_dir + r"\Lumora.exe")


def wait_for_windows(display, count, procs):
    deadline = time.time() + 60
    while len(display.search("--onlyvisible", "--name", "^VantorLumora 1.0.2$")) < count:
        for p in procs:
            assert p.poll() is None, "Lumora.exe ended early: " + p.output()
        assert time.time() < deadline, "Lumora.exe windows did not show"
        time.sleep(0.2)


def uninstall(prefix, display, windows_dir, *args):
    return winebench.WineProcess(prefix, display, windows_dir + r"\uninstall.exe", args)


def answer_with_enter(display, proc):
    display.answer_box(proc, "--name", "VantorLumora 卸载")
    return proc.wait(30)


def started_through_another_name(display):
    """The uninstaller started through a substituted drive (Y: standing for Program Files)
    still knows the registered folder as its own: the registration goes, exit code 0.
    Then a registration it cannot remove (a subkey keeps the key) makes it a failure."""
    with winebench.Prefix() as prefix:
        install(prefix, FIRST)
        register(prefix, FIRST)
        os.symlink("../drive_c/Program Files", os.path.join(prefix.path, "dosdevices", "y:"))
        code = uninstall(prefix, display, r"Y:\VantorLumora", "/S").wait(60)
        assert code == 0, code
        assert registered_app_path(prefix) is None, "registration left"

        install(prefix, FIRST)
        register(prefix, FIRST)
        code, out = prefix.run("reg", "add", KEY + r"\Kept", "/v", "x", "/d", "y", "/f")
        assert code == 0, out
        code = uninstall(prefix, display, FIRST, "/S").wait(60)
        assert code == 2, code
        assert registered_app_path(prefix) == FIRST


def main():
    if publisher_folder():
        print("skipped: the archive holds a publisher's own uninstaller")
        return 0
    names = entries()
    with winebench.Display() as display, winebench.Prefix() as prefix:
        first, second = install(prefix, FIRST), install(prefix, SECOND)
        with open(os.path.join(first, USER_FILE), "w") as f:
            f.write("not the suite's")
        os.chmod(os.path.join(second, "Lumora.ini"), 0o444)  # read-only
        register(prefix, FIRST + "\\")  # as written for a folder the installer created
        links, menu = make_links(prefix)
        lumora_first = start_lumora(prefix, display, FIRST)
        lumora_second = start_lumora(prefix, display, SECOND)
        wait_for_windows(display, 2, [lumora_first, lumora_second])

        # The question's default answer is No: nothing happens.
        code = answer_with_enter(display, uninstall(prefix, display, FIRST))
        assert code == 1, code
        assert listing(first) == sorted(names + [USER_FILE]), listing(first)
        assert all(os.path.exists(link) for link in links)
        assert lumora_first.poll() is None

        code = uninstall(prefix, display, FIRST, "/S").wait(60)
        assert code == 0, code
        assert lumora_first.poll() is not None, "the running Lumora.exe was not stopped"
        assert lumora_second.poll() is None, "another installation's Lumora.exe was stopped"
        assert listing(first) == [USER_FILE], listing(first)
        assert not any(os.path.exists(link) for link in links), links
        assert not os.path.exists(menu), "start-menu folder left"
        assert registered_app_path(prefix) is None, "registration left"
        assert listing(second) == sorted(names), listing(second)

        register(prefix, FIRST)  # a registration that is not the second installation's
        code = uninstall(prefix, display, SECOND, "/S").wait(60)
        assert code == 0, code
        assert lumora_second.poll() is not None, "the second Lumora.exe was not stopped"
        assert listing(second) is None, listing(second)
        assert registered_app_path(prefix) == FIRST, "another installation's registration removed"

        assert pending_renames(prefix) == "", pending_renames(prefix)
        for p in (lumora_first, lumora_second):
            p.kill()
        started_through_another_name(display)
    print("6 passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
