"""The shipped 32-bit LumoraSetup.exe, run in a 64-bit Wine prefix as on 64-bit Windows
(WoW64): what it writes must land in Program Files (x86) and the registry's 32-bit view,
and nothing in the 64-bit places. Runs where 32-bit programs run (the test machine of
tools/vm32-run); test_ship32.py starts it there.

Its start window is saved for the comparison with the 64-bit twin (argument 1), then a
full installation with three presses of Next, then `/S /D=` and the uninstaller's `/S`."""
import os
import struct
import sys

import winebench
from installer_driver import EXE, READY, assert_tree_is_payload, user_dir
import start_window

X86_DIR = r"C:\Program Files (x86)\VantorLumora"
SILENT_DIR = r"C:\Games\Lumora32"
UNINSTALL = r"Microsoft\Windows\CurrentVersion\Uninstall\VantorLumora"
KEY_32 = "HKLM\\SOFTWARE\\Wow6432Node\\" + UNINSTALL   # the 32-bit view, as a 64-bit prefix keeps it
KEY_64 = "HKLM\\SOFTWARE\\" + UNINSTALL
DONE = "安装完成欢迎使用！点击开始即可打开Lumora"


def pe_machine(path):
    with open(path, "rb") as f:
        head = f.read(4096)
    offset = struct.unpack_from("<I", head, 0x3C)[0]
    assert head[offset:offset + 4] == b"PE\0\0", "not a PE image"
    machine = struct.unpack_from("<H", head, offset + 4)[0]
    magic = struct.unpack_from("<H", head, offset + 24)[0]
    return machine, magic


def key_values(prefix, key):
    """{name: data} of a key through reg export (keeps every character), or None."""
    export = prefix.drive_c("key.reg")
    code, out = prefix.run("reg", "export", key, r"C:\key.reg", "/y")
    if code != 0:
        return None
    with open(export, "rb") as f:
        text = f.read().decode("utf-16")
    os.unlink(export)
    values = {}
    for line in text.replace("\\\r\n  ", "").splitlines():
        if line.startswith('"') and '"=' in line:
            name, _, data = line[1:].partition('"=')
            values[name] = data
    return values


def reg_sz(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def check_registration(prefix, folder):
    values = key_values(prefix, KEY_32)
    assert values is not None, "nothing registered in the 32-bit view " + KEY_32
    expected = {
        "AppPath": reg_sz(folder),
        "InstallLocation": reg_sz(folder + "\\"),
        "UninstallString": reg_sz('"' + folder + '\\uninstall.exe"'),
        "QuietUninstallString": reg_sz('"' + folder + '\\uninstall.exe" /S'),
        "DisplayName": reg_sz("VantorLumora"),
        "CreatedFolder": "dword:00000001",
        "InstalledLinks": None,  # REG_MULTI_SZ: present
        "InstalledEntries": None,
    }
    for name, data in expected.items():
        assert name in values, (name, values)
        assert data is None or values[name] == data, (name, values[name], data)
    assert key_values(prefix, KEY_64) is None, "registered in the 64-bit view too"


def links(prefix):
    menu = user_dir(prefix, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "VantorLumora")
    return {user_dir(prefix, "Desktop", "VantorLumora.lnk"): "Lumora.exe",
            os.path.join(menu, "VantorLumora.lnk"): "Lumora.exe",
            os.path.join(menu, "卸载Lumora.lnk"): "uninstall.exe"}


def check_links(inst, prefix, folder):
    for unix_path, name in links(prefix).items():
        assert os.path.isfile(unix_path), unix_path
        win = "C:" + unix_path.split("drive_c", 1)[1].replace("/", "\\")
        code, out = inst.probe("link", win)
        assert code == 0 and out.strip().lower() == (folder + "\\" + name).lower(), (win, out)


def check_installed(prefix, folder):
    assert_tree_is_payload(prefix.unix_path(folder))
    assert not os.path.exists(prefix.unix_path(r"C:\Program Files\VantorLumora")), \
        "files in the 64-bit Program Files"
    check_registration(prefix, folder)


def window_installation(display, shot_path):
    with winebench.Prefix() as prefix:
        inst = start_window.shoot(prefix, display, EXE, shot_path)
        try:
            print("ok   start window saved: " + shot_path + ".png")
            inst.click("next")
            inst.wait_for_message(READY)
            inst.wait_until(lambda: inst.state()["next"], "Next enabled")
            assert inst.state()["path_text"] == X86_DIR, inst.state()
            inst.click("next")
            inst.wait_for_message(DONE, timeout=300)
            inst.wait_until(lambda: inst.state()["next"], "Next enabled again")
            check_installed(prefix, X86_DIR)
            check_links(inst, prefix, X86_DIR)
            inst.click("next")
            code = inst.wait_exit(120)
            assert code == 0, code
            print("ok   three presses of Next: installed into " + X86_DIR + ", registered under " + KEY_32)
        finally:
            inst.kill()


def silent_install_and_uninstall():
    with winebench.Prefix() as prefix:
        proc = winebench.WineProcess(prefix, None, EXE, args=["/S", "/D=" + SILENT_DIR])
        code = proc.wait(600)
        assert code == 0, (code, proc.errors()[-2000:])
        check_installed(prefix, SILENT_DIR)
        assert all(os.path.isfile(link) for link in links(prefix)), links(prefix)
        print("ok   /S /D=" + SILENT_DIR + ": installed and registered in the 32-bit view")

        uninstaller = SILENT_DIR + r"\uninstall.exe"
        assert pe_machine(prefix.unix_path(uninstaller))[0] == 0x14C, "the installed uninstaller is not 32-bit"
        code = winebench.WineProcess(prefix, None, uninstaller, args=["/S"]).wait(600)
        assert code == 0, code
        # What is left: the running uninstaller's renamed copy, which waits for the restart.
        left = os.listdir(prefix.unix_path(SILENT_DIR))
        assert len(left) == 1 and left[0].startswith("lum") and left[0].endswith(".tmp"), left
        assert key_values(prefix, KEY_32) is None, "the registration is left"
        assert not any(os.path.exists(link) for link in links(prefix)), "links are left"
        print("ok   uninstall.exe /S: files, registration and links removed")


def main():
    machine, magic = pe_machine(EXE)
    assert (machine, magic) == (0x14C, 0x10B), f"{EXE} is not a 32-bit image ({machine:#x}, {magic:#x})"
    kernel = os.uname()
    print(f"ship32: running the 32-bit product {EXE} (PE32, i386) in a 64-bit Wine prefix (WoW64), "
          f"on {kernel.sysname} {kernel.release} {kernel.machine}")
    with winebench.Display() as display:
        window_installation(display, sys.argv[1])
    silent_install_and_uninstall()
    return 0


if __name__ == "__main__":
    sys.exit(main())
