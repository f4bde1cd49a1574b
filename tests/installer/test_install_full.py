"""A full default install pressing Next three times, then a second run over it: the
running Lumora.exe of the installation is asked to close and does (a copy elsewhere keeps running), the
old version's own entries are removed (a person's files in there stay) and it is installed
again. A good run leaves nothing in the temporary directory."""
import datetime
import os
import re
import shutil
import sys
import time
import zoneinfo

import winebench
from installer_driver import (EXE, Installer, TITLE_LINE, archives_in_temp, assert_tree_is_payload,
                              log_files_in_temp, payload_entries, read_log_file, registry_values,
                              scripts_in_temp,
                              user_dir)

STAGE0 = ["安装系统准备中！...... _(:з」∠)_", "释放安装文件成功！", "选择安装路径！按下一步开始安装！"]
STAGE1 = ["开始进入安装状态！......_(:з」∠)_", "【创建安装目录】 完成！", "【主文件】 释放文件中！....  ",
          "【主文件】 解压释放完成！", "【注册程序】 完成！", "【创建快捷方式】 完成！",
          "安装完成欢迎使用！点击开始即可打开Lumora"]
DEFAULT_DIR = r"C:\Program Files\VantorLumora"


def run_stage0(inst, expected):
    inst.click("next")
    assert not inst.state()["next"], "Next stays enabled while stage 0 runs"
    inst.wait_for_message(STAGE0[-1])
    title, messages = inst.log_messages()
    assert title == TITLE_LINE, repr(title)
    assert messages == expected, messages
    state = inst.state()
    assert state["next"] and state["browse"] and state["path"], state
    assert state["path_text"] == DEFAULT_DIR, state


def run_stage1(inst):
    inst.click("next")
    inst.wait_for_message(STAGE1[-1])
    inst.wait_until(lambda: inst.state()["next"], "Next enabled again")
    title, messages = inst.log_messages()
    assert (title, messages) == (TITLE_LINE, STAGE1), messages
    state = inst.state()
    assert not state["browse"] and not state["path"], state


def check_archive_held(inst, prefix, exe):
    """The archive is checked and held where it lies, behind the installer's image: nothing
    is written to the temporary folder, and while held the installer's file can neither be
    changed, deleted nor renamed by a Windows program."""
    assert archives_in_temp(prefix) == [], archives_in_temp(prefix)
    code, out = inst.probe("tamper", "C:\\" + os.path.relpath(exe, prefix.drive_c()).replace("/", "\\"))
    assert code == 0, "write delete remove rename: " + out


def check_registration(prefix):
    values = registry_values(prefix)
    d = DEFAULT_DIR  # the normalised path: no trailing, no doubled backslash
    files, _ = payload_entries()
    today = datetime.datetime.now(zoneinfo.ZoneInfo("Asia/Shanghai")).strftime("%Y%m%d")
    forum = values["URLInfoAbout"][1]
    assert re.fullmatch(r"https?://[A-Za-z0-9.-]+", forum), forum
    expected = {
        "DisplayIcon": ("REG_SZ", d + "\\uninstall.exe,-0"),
        "DisplayName": ("REG_SZ", "VantorLumora"),
        "AppPath": ("REG_SZ", d),
        "UninstallString": ("REG_SZ", '"' + d + '\\uninstall.exe"'),
        "DisplayVersion": ("REG_SZ", "1.0.2"),
        "Publisher": ("REG_SZ", "Lumora网络工作室"),
        "URLInfoAbout": ("REG_SZ", forum),
        "HelpLink": ("REG_SZ", forum),
        "URLUpdateInfo": ("REG_SZ", forum + "/box"),
        "EstimatedSize": ("REG_DWORD", sum(len(b) for b in files.values()) // 1024),
        "InstallDate": ("REG_SZ", today),
        "MajorVersion": ("REG_DWORD", 1),
        "MinorVersion": ("REG_DWORD", 0),
        "InstallLocation": ("REG_SZ", d + "\\"),
        "VersionMajor": ("REG_DWORD", 1),
        "VersionMinor": ("REG_DWORD", 0),
        "NoModify": ("REG_DWORD", 1),
        "NoRepair": ("REG_DWORD", 1),
        "QuietUninstallString": ("REG_SZ", '"' + d + '\\uninstall.exe" /S'),
        "InstalledEntries": ("REG_MULTI_SZ", "\\0".join(entry_names())),
        "CreatedFolder": ("REG_DWORD", 1),
        "InstalledLinks": ("REG_MULTI_SZ", "desktop\\0menu\\0menu-uninstall"),
    }
    assert values == expected, {k: (values.get(k), v) for k, v in expected.items() if values.get(k) != v}


def entry_names():
    import zipfile
    with zipfile.ZipFile(winebench.BUILD_DIR + "/assets/payload/LumoraPayload.zip") as z:
        return [i.filename for i in z.infolist()]


def check_links(inst, prefix):
    d = DEFAULT_DIR + "\\"
    menu = user_dir(prefix, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "VantorLumora")
    links = {
        user_dir(prefix, "Desktop", "VantorLumora.lnk"): d + "Lumora.exe",
        os.path.join(menu, "VantorLumora.lnk"): d + "Lumora.exe",
        os.path.join(menu, "卸载Lumora.lnk"): d + "uninstall.exe",
    }
    for unix_path, target in links.items():
        assert os.path.isfile(unix_path), unix_path
        win = "C:" + unix_path.split("drive_c", 1)[1].replace("/", "\\")
        code, out = inst.probe("link", win)
        assert code == 0, win
        assert out.strip().lower() == target.lower(), (out, target)


def main():
    with winebench.Display() as display, winebench.Prefix() as prefix:
        unix_dir = prefix.unix_path(DEFAULT_DIR)

        # First run: a clean machine. The log is asked for by name, to see how the suite
        # was started at the end.
        # Started from a copy in the prefix: the check that its file is held tries to change it.
        exe = prefix.drive_c("Downloads", "LumoraSetup.exe")
        os.makedirs(os.path.dirname(exe))
        shutil.copy(EXE, exe)
        inst = Installer(prefix, display, exe=exe, args=[r"/LOG=C:\first.log"])
        try:
            run_stage0(inst, STAGE0)
            check_archive_held(inst, prefix, exe)
            assert scripts_in_temp(prefix) == [], "no old version, no script"
            run_stage1(inst)
            assert_tree_is_payload(unix_dir)
            check_registration(prefix)
            check_links(inst, prefix)
            inst.click("next")
            code = inst.wait_exit(30)
            assert code == 0, code
            assert archives_in_temp(prefix) == []
            assert log_files_in_temp(prefix) == [], "a good run keeps no log file"
            # Started by the desktop shell, with the person's rights; never by the elevated
            # installer itself. Where no shell will do it, nothing runs and the log says
            # where to start it from.
            log = read_log_file(prefix.drive_c("first.log"))
            by_shell = "已通过桌面外壳启动：" + DEFAULT_DIR + "\\Lumora.exe" in log
            refused = "无法通过桌面外壳启动Lumora，请从开始菜单或桌面上的快捷方式启动！" in log
            assert by_shell != refused, log
            found, out = inst.probe("process", "Lumora.exe")
            assert (found == 0) == by_shell, out
            if by_shell:
                image = out.split("\n")[1].replace("\\\\", "\\").lower()
                assert image == (DEFAULT_DIR + "\\Lumora.exe").lower(), out
            print("the suite was " + ("started by the desktop shell" if by_shell else "not started"))
        finally:
            inst.kill()

        # A person's own files inside the installation, and a copy of the program running
        # from another folder: neither is the installer's to touch.
        with open(os.path.join(unix_dir, "my-settings.cfg"), "w") as f:
            f.write("mine")
        with open(os.path.join(unix_dir, "plugins", "mine.dll"), "w") as f:
            f.write("my plug-in")
        elsewhere = prefix.drive_c("Elsewhere")
        os.makedirs(elsewhere)
        shutil.copy(os.path.join(unix_dir, "Lumora.exe"), elsewhere)
        other = winebench.WineProcess(prefix, display, r"C:\Elsewhere\Lumora.exe")
        installed_exe = (DEFAULT_DIR + "\\Lumora.exe").lower()
        other_exe = r"c:\elsewhere\lumora.exe"

        # Second run over the first: Lumora.exe (started above) still runs.
        inst = Installer(prefix, display)
        try:
            inst.wait_until(lambda: inst.images("Lumora.exe") == sorted([installed_exe, other_exe]), "both copies")
            run_stage0(inst, [STAGE0[0], "发现Lumora正在运行，正在请求其关闭！......", "Lumora已自行关闭！", STAGE0[1],
                              "发现旧版本存在，正在尝试卸载！......", STAGE0[2]])
            assert inst.images("Lumora.exe") == [other_exe], "only the installation's copy is stopped"
            # Exactly the old installation's entries were moved aside, kept until the new
            # version stands; the person's files stayed where they are.
            aside = "~VantorLumora.previous"
            left = sorted(os.path.relpath(os.path.join(r, n), unix_dir)
                          for r, _, names in os.walk(unix_dir) for n in names)
            assert [f for f in left if not f.startswith(aside)] == \
                ["my-settings.cfg", os.path.join("plugins", "mine.dll")], left
            old_files, _ = payload_entries()
            assert sorted(f[len(aside) + 1:] for f in left if f.startswith(aside)) == sorted(
                os.path.normpath(n) for n in old_files), left
            assert scripts_in_temp(prefix) == [], "no removal script is written"
            run_stage1(inst)
            files, _ = payload_entries()
            for name, data in files.items():
                with open(os.path.join(unix_dir, name), "rb") as f:
                    assert f.read() == data, name
            with open(os.path.join(unix_dir, "plugins", "mine.dll")) as f:
                assert f.read() == "my plug-in"
            assert not os.path.exists(os.path.join(unix_dir, aside)), "the old version goes once the new stands"
            # Still the folder the first run created: it goes with the last uninstall.
            assert registry_values(prefix)["AppPath"] == ("REG_SZ", DEFAULT_DIR)
            assert registry_values(prefix)["CreatedFolder"] == ("REG_DWORD", 1)
            inst.click("exit")
            assert inst.wait_exit(30) == 0
            assert archives_in_temp(prefix) == []
            assert log_files_in_temp(prefix) == [], "a good run keeps no log file"
        finally:
            inst.kill()
            other.kill()
    print("2 runs passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
