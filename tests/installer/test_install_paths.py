"""The target path and the ways an install ends early: Browse cancelled, a typed path with
a space and Chinese characters, a target that cannot be created, one below a link, and Exit
pressed in the middle of a stage."""
import os
import sys
import time

import winebench
from installer_driver import (READY, Installer, archives_in_temp, assert_tree_is_payload,
                              log_files_in_temp, read_log_file, register_old_version, registry_values,
                              scripts_in_temp, to_state1)

DEFAULT_DIR = r"C:\Program Files\VantorLumora"
PREPARING = "安装系统准备中！...... _(:з」∠)_"
RELEASED = "释放安装文件成功！"
OLD_FOUND = "发现旧版本存在，正在尝试卸载！......"
ROOT_SKIPPED = "旧版本目录为磁盘根目录，已跳过卸载！"


def typed_path_with_space_and_chinese(display):
    typed = r"C:\Program Files\中文 目录"
    with winebench.Prefix() as prefix:
        # No desktop shell to ask at stage 2 (its process ended below, and its window list
        # cannot be started again): nothing is started with the installer's rights; the log
        # box and the log say to start it from its link.
        code, out = prefix.run("reg", "delete", r"HKCR\CLSID\{9BA05972-F6A8-11CF-A442-00A0C90A8F39}", "/f")
        assert code == 0, out
        inst = Installer(prefix, display, args=[r"/LOG=C:\setup.log"])
        try:
            to_state1(inst)
            # Browse, then Cancel: nothing changes.
            inst.click("browse")
            inst.wait_until(lambda: inst.box() is not None, "the folder dialog")
            inst.probe("dialog-cancel")
            inst.wait_until(lambda: inst.box() is None, "the folder dialog to close")
            assert inst.state()["path_text"] == DEFAULT_DIR, inst.state()

            inst.paste_path(typed)
            inst.wait_until(lambda: inst.state()["path_text"] == typed, "the pasted path")
            inst.click("next")
            inst.wait_for_message("安装完成欢迎使用！点击开始即可打开Lumora")
            assert_tree_is_payload(prefix.unix_path(typed))  # exactly as typed, nothing appended
            assert registry_values(prefix)["AppPath"] == ("REG_SZ", typed)
            inst.wait_until(lambda: inst.state()["next"], "Next enabled")
            # The desktop shell goes away (as when no one is signed in to a desktop).
            code, out = prefix.run("taskkill", "/f", "/im", "explorer.exe")
            inst.click("next")
            start_from_link = "无法通过桌面外壳启动Lumora，请从开始菜单或桌面上的快捷方式启动！"
            inst.wait_until(lambda: inst.log_messages()[1][-1:] == [start_from_link], "the last line")
            assert inst.wait_exit(30) == 0
            code, out = inst.probe("process", "Lumora.exe")
            assert code != 0, "Lumora.exe was started by the installer: " + out
            log = read_log_file(prefix.drive_c("setup.log"))
            assert start_from_link in log, log
            assert archives_in_temp(prefix) == []
        finally:
            inst.kill()


def failure(display, prepare, log_line, box_text):
    """Reaches state 1, lets `prepare` spoil stage 1, presses Next and checks the failure.
    An old version is registered whose folder no longer exists: logged, no script."""
    with winebench.Prefix() as prefix:
        register_old_version(prefix, r"C:\gone\VantorLumora")
        inst = Installer(prefix, display)
        try:
            to_state1(inst)
            assert inst.log_messages()[1] == [PREPARING, RELEASED, OLD_FOUND, READY], inst.log_messages()
            assert scripts_in_temp(prefix) == []
            prepare(inst, prefix)
            inst.click("next")
            title, text = inst.wait_until(inst.box, "the error box")
            # The box's own text first, then why, then where the log file is.
            assert title == "错误" and text.startswith(box_text + "\r\n\r\n原因："), text
            assert "日志文件：" in text, text
            assert inst.log_messages()[1][-1] == log_line, inst.log_messages()
            inst.probe("box-ok")
            assert inst.wait_exit(30) == 2, "a failed installation ends with exit code 2"
            assert archives_in_temp(prefix) == []
            assert len(log_files_in_temp(prefix)) == 1, "the failed run's log file is kept"
            assert "DisplayName" not in registry_values(prefix), "nothing registered"
        finally:
            inst.kill()
        elsewhere = prefix.drive_c("Elsewhere")
        assert not os.path.isdir(elsewhere) or os.listdir(elsewhere) == [], "nothing through the link"


def uncreatable_target(inst, prefix):
    inst.type_path(r"Q:\VantorLumora")  # there is no drive Q: in the prefix
    inst.wait_until(lambda: inst.state()["path_text"] == r"Q:\VantorLumora", "the typed path")


def target_below_a_link(inst, prefix):
    # C:\Linked is a link (a Unix symbolic link, which Wine reports as a reparse point)
    # to a folder elsewhere: nothing may be created through it.
    elsewhere = prefix.drive_c("Elsewhere")
    os.makedirs(elsewhere)
    os.symlink(elsewhere, prefix.drive_c("Linked"))
    inst.type_path(r"C:\Linked\VantorLumora")
    inst.wait_until(lambda: inst.state()["path_text"] == r"C:\Linked\VantorLumora", "the typed path")


def exit_pressed(display, at_state1):
    """Exit in the middle of stage 0 (its waits), or in state 1 while the archive is held.
    For the latter an old version registered at the drive root "C:\\" is left alone."""
    with winebench.Prefix() as prefix:
        if at_state1:
            register_old_version(prefix, "C:\\")
        inst = Installer(prefix, display)
        try:
            if at_state1:
                to_state1(inst)
                assert inst.log_messages()[1] == [PREPARING, RELEASED, OLD_FOUND, ROOT_SKIPPED, READY]
                assert scripts_in_temp(prefix) == []
                assert os.path.isdir(prefix.drive_c("windows", "system32"))
                assert archives_in_temp(prefix) == [], "the archive is read where it lies"
            else:
                inst.click("next")
            inst.click("exit")
            if not at_state1:
                time.sleep(2)  # inside the exit wait: stage 0 stays suspended
                assert READY not in inst.log_messages()[1], inst.log_messages()
            assert inst.wait_exit(30) == 0
            assert archives_in_temp(prefix) == []
        finally:
            inst.kill()


def main():
    with winebench.Display() as display:
        typed_path_with_space_and_chinese(display)
        failure(display, uncreatable_target, "无法创建安装目录！", "创建安装目录！")
        failure(display, target_below_a_link, "安装目录不安全！", "安装目录经过符号链接或连接点，无法安装！")
        exit_pressed(display, at_state1=False)
        exit_pressed(display, at_state1=True)
    print("6 runs passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
