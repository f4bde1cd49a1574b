"""LumoraSetup.exe from the command line, as an administrator's script starts it: /S with
the default folder, /D= with Chinese characters and a space (unquoted, the rest of the
line), a folder on a drive that does not exist, an upgrade over an installation holding a
person's file, and the usage for /? and an unknown switch. No display for the silent runs."""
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


def usage(display):
    for args, unknown in ((["/?"], None), (["/S", "/X"], "/X")):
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
    with winebench.Display() as display:
        usage(display)
    print("5 runs passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
