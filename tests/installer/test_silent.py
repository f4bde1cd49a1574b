"""LumoraSetup.exe from the command line, as an administrator's script starts it: /S with
the default folder, /D= with Chinese characters and a space (unquoted, the rest of the
line) and quoted, a folder on a drive that does not exist, an upgrade over an
installation holding a person's file, a desktop that cannot take a link (exit code 3),
and the usage for /?, an unknown switch and a switch after /D=. No display for the silent runs."""
import os
import sys

import winebench
from installer_driver import (EXE, Installer, archives_in_temp, assert_tree_is_payload, log_files_in_temp,
                              probe_exe, read_log_file, registry_values, user_dir)

DEFAULT_DIR = r"C:\Program Files\VantorLumora"


def run(prefix, *args, display=None):
    proc = winebench.WineProcess(prefix, display, EXE, args=args)
    return proc


def run_through_cmd(prefix, command_tail):
    """Starts the installer from a batch file, so its command line is exactly as written
    (no quoting added): `LumoraSetup.exe <command_tail>`. GBK, as cmd reads it."""
    bat = prefix.drive_c("silent.bat")
    exe = "Z:" + EXE.replace("/", "\\")
    with open(bat, "wb") as f:
        f.write(f'@start "" /wait "{exe}" {command_tail}\r\n@exit %ERRORLEVEL%\r\n'.encode("gbk"))
    code, out = prefix.run("cmd", "/c", r"C:\silent.bat", timeout=180)
    return code


def nothing_left_in_temp(prefix):
    assert archives_in_temp(prefix) == [], archives_in_temp(prefix)
    assert log_files_in_temp(prefix) == [], log_files_in_temp(prefix)


def links_to(prefix, folder):
    menu = user_dir(prefix, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "VantorLumora")
    for link in (user_dir(prefix, "Desktop", "VantorLumora.lnk"), os.path.join(menu, "VantorLumora.lnk"),
                 os.path.join(menu, "卸载Lumora.lnk")):
        assert os.path.isfile(link), link


def silent_default_and_upgrade():
    with winebench.Prefix() as prefix:
        proc = run(prefix, "/S")
        assert proc.wait(180) == 0, proc.errors()[-2000:]
        unix_dir = prefix.unix_path(DEFAULT_DIR)
        assert_tree_is_payload(unix_dir)
        values = registry_values(prefix)
        assert values["AppPath"] == ("REG_SZ", DEFAULT_DIR), values.get("AppPath")
        assert values["DisplayName"] == ("REG_SZ", "VantorLumora")
        links_to(prefix, DEFAULT_DIR)
        nothing_left_in_temp(prefix)
        code, out = prefix.run("tasklist")
        assert "lumora.exe" not in out.lower(), "a silent install starts nothing"

        # Upgrade over it, with a person's file inside and a log asked for by name.
        with open(os.path.join(unix_dir, "notes.txt"), "w") as f:
            f.write("mine")
        proc = run(prefix, "/S", r"/LOG=C:\setup.log")
        assert proc.wait(180) == 0
        with open(os.path.join(unix_dir, "notes.txt")) as f:
            assert f.read() == "mine"
        assert os.path.isfile(os.path.join(unix_dir, "Lumora.exe"))
        log = read_log_file(prefix.drive_c("setup.log"))
        assert "发现旧版本存在，正在尝试卸载！......" in log and "【注册程序】 完成！" in log, log
        # The extraction's share at every tenth, in order, after the line announcing it.
        lines = log.splitlines()
        announced = max(i for i, line in enumerate(lines) if line.endswith("释放文件中！....  "))
        shares = [line.rsplit("....  ", 1)[1] for line in lines[announced + 1:] if "释放文件中！....  " in line]
        assert shares == [f"{p}%" for p in range(10, 101, 10)], lines[announced:]
        nothing_left_in_temp(prefix)


def silent_to_a_chinese_folder_with_a_space():
    folder = r"C:\中文 目录\Lumora"
    with winebench.Prefix() as prefix:
        assert run_through_cmd(prefix, "/S /D=" + folder) == 0
        assert_tree_is_payload(prefix.unix_path(folder))
        values = registry_values(prefix)
        assert values["AppPath"] == ("REG_SZ", folder), values.get("AppPath")
        assert values["UninstallString"] == ("REG_SZ", '"' + folder + '\\uninstall.exe"')
        nothing_left_in_temp(prefix)


def silent_to_a_missing_drive():
    with winebench.Prefix() as prefix:
        proc = run(prefix, "/S", r"/D=Q:\VantorLumora")
        assert proc.wait(180) == 2
        assert registry_values(prefix) == {}, "nothing registered"
        assert archives_in_temp(prefix) == []
        logs = log_files_in_temp(prefix)
        assert len(logs) == 1, logs
        log = read_log_file(logs[0])
        assert "无法创建安装目录！" in log and "原因：" in log, log


def unusable_log_files():
    """/LOG= naming a file that cannot be opened, or a second hard link of another file:
    nothing is installed, exit code 2, the named file untouched, and the reason in
    the log file kept in the temporary folder."""
    victim_text = b"someone's file"

    def missing_folder(prefix):
        return r"C:\no-such-folder\setup.log", None

    def hard_link(prefix):
        victim = prefix.drive_c("victim.txt")
        with open(victim, "wb") as f:
            f.write(victim_text)
        os.link(victim, prefix.drive_c("setup.log"))
        return r"C:\setup.log", victim

    # A file that is a link cannot be shown: Wine opens a Linux link's target as a plain
    # file. The refusal of a reparse point is the same check through the same handle.
    for prepare in (missing_folder, hard_link):
        with winebench.Prefix() as prefix:
            log_file, victim = prepare(prefix)
            proc = run(prefix, "/S", "/LOG=" + log_file)
            assert proc.wait(180) == 2, prepare.__name__
            assert registry_values(prefix) == {}, "nothing installed"
            assert not os.path.exists(prefix.unix_path(DEFAULT_DIR)), prepare.__name__
            if victim:
                with open(victim, "rb") as f:
                    assert f.read() == victim_text, prepare.__name__
            logs = log_files_in_temp(prefix)
            assert len(logs) == 1, (prepare.__name__, logs)
            log = read_log_file(logs[0])
            assert "无法使用指定的日志文件，未进行安装！" in log and "原因：" in log, log
            assert archives_in_temp(prefix) == []
def silent_to_a_quoted_folder():
    # Quoted as a person copies a path from Explorer: the quotes are not part of it.
    folder = r"C:\Program Files\X"
    with winebench.Prefix() as prefix:
        assert run_through_cmd(prefix, f'/S /D="{folder}"') == 0
        assert_tree_is_payload(prefix.unix_path(folder))
        assert registry_values(prefix)["AppPath"] == ("REG_SZ", folder)


SHELL_FOLDER_KEYS = [r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders",
                     r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders"]


def silent_with_a_desktop_that_cannot_take_a_link():
    """The desktop folder is a file: the suite is installed, the last line names the missing
    link, the exit code is 3, and the uninstaller removes what was made and reports success."""
    with winebench.Prefix() as prefix:
        with open(prefix.drive_c("NoDesktop"), "w") as f:
            f.write("a file where the desktop folder should be")
        for key in SHELL_FOLDER_KEYS:
            code, out = prefix.run("reg", "add", key, "/v", "Desktop", "/t", "REG_SZ", "/d", r"C:\NoDesktop", "/f")
            assert code == 0, out
        proc = run(prefix, "/S", r"/LOG=C:\setup.log")
        assert proc.wait(180) == 3
        assert_tree_is_payload(prefix.unix_path(DEFAULT_DIR))
        log = read_log_file(prefix.drive_c("setup.log"))
        last = log.rstrip("\r\n").splitlines()[-1]
        assert "已安装" in last and "桌面快捷方式" in last and "开始菜单" not in last, last
        values = registry_values(prefix)
        assert values["InstalledLinks"] == ("REG_MULTI_SZ", "menu\\0menu-uninstall"), values.get("InstalledLinks")
        menu = user_dir(prefix, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "VantorLumora")
        assert sorted(os.listdir(menu)) == ["VantorLumora.lnk", "卸载Lumora.lnk"]
        nothing_left_in_temp(prefix)

        code, out = prefix.run(DEFAULT_DIR + r"\uninstall.exe", "/S")
        assert code == 0, (code, out)
        assert not os.path.exists(menu)
        assert registry_values(prefix) == {}


def usage(display):
    for args, unknown in ((["/?"], None), (["/S", "/X"], "/X"), ([r"/D=C:\a", "/S"], r"/D=C:\a /S")):
        with winebench.Prefix() as prefix:
            before = sorted(os.listdir(prefix.drive_c()))
            inst = winebench.WineProcess(prefix, display, EXE, args=args)
            try:
                display.wait_for_window("--class", "lumorasetup.exe", proc=inst)
                probe = Installer.__new__(Installer)  # only its looking, not its start
                probe.prefix, probe.display, probe.proc, probe.probe_path = prefix, display, inst, probe_exe()
                title, text = probe.wait_until(probe.box, "the usage box")
                assert title == "VantorLumora 安装程序" and "/S" in text and "/D=" in text, (title, text)
                assert (unknown in text) if unknown else ("不认识" not in text), text
                probe.probe("box-ok")
                assert inst.wait(30) == 1
            finally:
                inst.kill()
            assert registry_values(prefix) == {}
            assert sorted(os.listdir(prefix.drive_c())) == before
            assert archives_in_temp(prefix) == [] and log_files_in_temp(prefix) == []


def main():
    silent_default_and_upgrade()
    silent_to_a_chinese_folder_with_a_space()
    silent_to_a_missing_drive()
    unusable_log_files()
    silent_to_a_quoted_folder()
    silent_with_a_desktop_that_cannot_take_a_link()
    with winebench.Display() as display:
        usage(display)
    print("9 runs passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
