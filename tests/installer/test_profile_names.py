"""A profile whose name the system's code page lacks: the temporary, desktop and start-menu
folders moved under C:\\users\\Jörg Åström (code page 1252, LUMORA_WINE_LANG=C.UTF-8) or
C:\\users\\김민준 (936), the installer started from its Downloads folder. Install with the
defaults, links on that desktop and in that start menu, an upgrade, a typed target with
Hangul and "ö" (screenshots of the path box and the log), /S /D= to that target, and the
uninstaller started through the start-menu link. Registry values are read through
`reg export` (UTF-16), as `reg query` prints in a code page that loses these letters."""
import os
import re
import shutil
import subprocess
import sys

import winebench
from installer_driver import (EXE, Installer, UNINSTALL_KEY, assert_tree_is_payload, read_log_file,
                              to_state1)

USER = "김민준" if winebench.PROGRAM_LANG.startswith("zh_CN") else "Jörg Åström"
HOME = "C:\\users\\" + USER
TEMP, DESKTOP, START_MENU = HOME + r"\Temp", HOME + r"\Desktop", HOME + r"\Start Menu"
DOWNLOADS = HOME + r"\Downloads"
DEFAULT_DIR = r"C:\Program Files\VantorLumora"
TYPED = r"C:\게임\Größe Lumora"
SHOTS = os.path.join(winebench.BUILD_DIR, "screens")


def reg_string(value, expand=False):
    if not expand:
        return '"' + value.replace("\\", "\\\\") + '"'
    data = (value + "\0").encode("utf-16-le")
    return "hex(2):" + ",".join(f"{b:02x}" for b in data)


def move_profile_folders(prefix):
    """The profile's folders under USER, as a person with that name has them."""
    for folder in (TEMP, DESKTOP, START_MENU, DOWNLOADS):
        os.makedirs(prefix.unix_path(folder), exist_ok=True)
    shutil.copy(EXE, prefix.unix_path(DOWNLOADS))
    shell = r"HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer"
    lines = ["Windows Registry Editor Version 5.00", "",
             r"[HKEY_CURRENT_USER\Environment]",
             f'"TEMP"={reg_string(TEMP, True)}', f'"TMP"={reg_string(TEMP, True)}', "",
             f"[{shell}\\User Shell Folders]",
             f'"Desktop"={reg_string(DESKTOP, True)}', f'"Start Menu"={reg_string(START_MENU, True)}', "",
             f"[{shell}\\Shell Folders]",
             f'"Desktop"={reg_string(DESKTOP)}', f'"Start Menu"={reg_string(START_MENU)}', ""]
    with open(prefix.drive_c("profile.reg"), "wb") as f:
        f.write("\r\n".join(lines).encode("utf-16"))
    code, out = prefix.run("reg", "import", r"C:\profile.reg")
    assert code == 0, out


def exported_values(prefix):
    """{name: text} of the uninstall key's string values, read exactly."""
    code, out = prefix.run("reg", "export", UNINSTALL_KEY, r"C:\export.reg", "/y")
    if code != 0:
        return {}
    with open(prefix.drive_c("export.reg"), "rb") as f:
        text = f.read().decode("utf-16")
    return {m.group(1): m.group(2).replace("\\\\", "\\").replace('\\"', '"')
            for m in re.finditer(r'^"([^"]+)"="((?:[^"\\]|\\.)*)"\r?$', text, re.M)}


def link_target(inst, link):
    code, out = inst.probe("link", link)
    assert code == 0, f"no link {link}"
    return out.strip()


def installed(prefix, folder):
    assert_tree_is_payload(prefix.unix_path(folder))
    values = exported_values(prefix)
    assert values.get("AppPath") == folder, values
    assert values.get("UninstallString") == '"' + folder + '\\uninstall.exe"', values


def links_point_to(inst, folder):
    menu = START_MENU + r"\VantorLumora"
    for link, target in ((DESKTOP + r"\VantorLumora.lnk", r"\Lumora.exe"),
                         (menu + r"\VantorLumora.lnk", r"\Lumora.exe"),
                         (menu + r"\卸载Lumora.lnk", r"\uninstall.exe")):
        got = link_target(inst, link)
        assert got.lower() == (folder + target).lower(), (link, got)


def temp_is_empty(prefix):
    left = os.listdir(prefix.unix_path(TEMP))
    assert left == [], f"left in {TEMP}: {left}"


def silent(prefix, *args):
    proc = winebench.WineProcess(prefix, None, DOWNLOADS + r"\LumoraSetup.exe", args=args)
    return proc.wait(240)


def typed_target(display, prefix):
    inst = Installer(prefix, display, exe=DOWNLOADS + r"\LumoraSetup.exe", args=["/LOG=" + HOME + r"\wizard.log"])
    try:
        to_state1(inst)
        inst.paste_path(TYPED)
        inst.wait_until(lambda: inst.state()["path_text"] == TYPED, "the pasted path")
        tag = "cp1252" if USER.startswith("J") else "cp936"
        display.screenshot(os.path.join(SHOTS, f"profile-name-path-{tag}.png"))
        inst.click("next")
        inst.wait_for_message("安装完成欢迎使用！点击开始即可打开Lumora")
        display.screenshot(os.path.join(SHOTS, f"profile-name-log-{tag}.png"))
        installed(prefix, TYPED)
        links_point_to(inst, TYPED)
        # The archive was released into the moved temporary folder, and goes at the end.
        assert [n for n in os.listdir(prefix.unix_path(TEMP)) if n.endswith(".zip")], "no archive in " + TEMP
        inst.wait_until(lambda: inst.state()["next"], "Next enabled")
        inst.click("next")
        assert inst.wait_exit(60) == 0
        temp_is_empty(prefix)
        log = read_log_file(prefix.unix_path(HOME + r"\wizard.log"))
        assert "安装目录：" + TYPED in log, log
    finally:
        inst.kill()
    return inst


def main():
    os.makedirs(SHOTS, exist_ok=True)
    with winebench.Display() as display, winebench.Prefix() as prefix:
        move_profile_folders(prefix)
        # The wizard: a typed target with letters of two other code pages.
        inst = typed_target(display, prefix)

        # Silent, started from the Downloads folder under USER: an upgrade of the
        # installation above, in its own folder, then once more over itself.
        for _ in range(2):
            assert silent(prefix, "/S") == 0
            installed(prefix, TYPED)
            links_point_to(inst, TYPED)
            temp_is_empty(prefix)
        # Moved to the default folder: the old one goes.
        assert silent(prefix, "/S", "/D=" + DEFAULT_DIR) == 0
        installed(prefix, DEFAULT_DIR)
        links_point_to(inst, DEFAULT_DIR)
        assert not os.path.exists(prefix.unix_path(TYPED + r"\Lumora.exe")), "the upgrade removed the old one"

        # /D= with those letters, a log file under USER asked for by name.
        assert silent(prefix, "/S", "/D=" + TYPED, "/LOG=" + HOME + r"\setup.log") == 0
        installed(prefix, TYPED)
        log = read_log_file(prefix.unix_path(HOME + r"\setup.log"))
        assert TYPED in log, log

        # The uninstaller, started as the start-menu link says, finds its own folder. (Wine's
        # `start` cannot open that link by its name: "file not found".)
        uninstaller = link_target(inst, START_MENU + r"\VantorLumora\卸载Lumora.lnk")
        assert uninstaller.lower() == (TYPED + r"\uninstall.exe").lower(), uninstaller
        proc = winebench.WineProcess(prefix, None, uninstaller, args=["/S"])
        assert proc.wait(120) == 0, proc.errors()[-2000:]
        assert not os.path.exists(prefix.unix_path(TYPED + r"\Lumora.exe"))
        assert exported_values(prefix) == {}, "the registration is gone"
        for link in (DESKTOP + r"\VantorLumora.lnk", START_MENU + r"\VantorLumora\卸载Lumora.lnk"):
            assert not os.path.exists(prefix.unix_path(link)), link
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
