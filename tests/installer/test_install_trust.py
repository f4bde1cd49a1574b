"""What the installer may and may not touch, tried as a person would: a registered folder
that holds none of our programs, a typed folder with a person's files in it through
install, upgrade and uninstall, typed paths it must refuse, folders holding another
program's files of our names, a damaged archive, an installer file changed after it was
built and an extraction that fails half-way. Nothing of the person's is ever removed or changed, and
a failure is never reported as success."""
import os
import re
import sys
import zipfile

import winebench
sys.path.insert(0, os.path.join(os.environ.get("LUMORA_SOURCE_DIR", "."), "tools"))
from attach_payload import image_end  # noqa: E402
from installer_driver import (EXE, READY, Installer, archives_in_temp, log_files_in_temp, payload_entries,
                              read_log_file, register_old_version, registry_values, temp_dir, to_state1)

OLD_FOUND = "发现旧版本存在，正在尝试卸载！......"
NOT_OURS = "旧版本目录中没有找到本软件，已跳过卸载！"
DONE = "安装完成欢迎使用！点击开始即可打开Lumora"
DEFAULT_DIR = r"C:\Program Files\VantorLumora"
DAMAGED_EXE = os.path.join(os.path.dirname(EXE), "tests", "installer", "damaged", "LumoraSetup.exe")


def put(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def tree(unix_dir):
    """{relative path: content} of every file below unix_dir, and its folders."""
    files, dirs = {}, set()
    for root, subdirs, names in os.walk(unix_dir):
        dirs.update(os.path.relpath(os.path.join(root, d), unix_dir) for d in subdirs)
        for n in names:
            with open(os.path.join(root, n), "rb") as f:
                files[os.path.relpath(os.path.join(root, n), unix_dir)] = f.read()
    return files, dirs


def install_to(inst, path):
    inst.type_path(path)
    inst.wait_until(lambda: inst.state()["path_text"] == path, "the typed path")
    inst.click("next")
    inst.wait_for_message(DONE)
    inst.wait_until(lambda: inst.state()["next"], "Next enabled")


def foreign_registered_folder(display):
    """AppPath names a folder of the person's own: nothing in it is touched."""
    with winebench.Prefix() as prefix:
        user_data = prefix.unix_path(r"C:\UserData")
        put(os.path.join(user_data, "letters.doc"), "a letter")
        put(os.path.join(user_data, "Lumora.ini"), "not ours, though the name is")
        before = tree(user_data)
        register_old_version(prefix, "C:\\UserData")
        inst = Installer(prefix, display)
        try:
            to_state1(inst)
            messages = inst.log_messages()[1]
            assert messages[messages.index(OLD_FOUND) + 1] == NOT_OURS, messages
            assert tree(user_data) == before
            inst.click("exit")
            assert inst.wait_exit(30) == 0
        finally:
            inst.kill()


def typed_folder_with_a_persons_files(display):
    """Installed into C:\\Games, which holds a save game; then upgraded, then uninstalled:
    the save game and the folder stay through all three."""
    with winebench.Prefix() as prefix:
        games = prefix.unix_path(r"C:\Games")
        put(os.path.join(games, "save.dat"), "level 42")
        inst = Installer(prefix, display)
        try:
            to_state1(inst)
            install_to(inst, r"C:\Games")
            inst.click("exit")
            assert inst.wait_exit(30) == 0
        finally:
            inst.kill()
        values = registry_values(prefix)
        assert values["AppPath"] == ("REG_SZ", r"C:\Games"), values["AppPath"]
        assert values["CreatedFolder"] == ("REG_DWORD", 0)
        put(os.path.join(games, "plugins", "mine.dll"), "a person's plug-in")

        inst = Installer(prefix, display)
        try:
            to_state1(inst)
            files, dirs = tree(games)
            # The old version waits aside until the new one stands.
            files = {k: v for k, v in files.items() if not k.startswith("~VantorLumora.previous")}
            assert files == {"save.dat": b"level 42", os.path.join("plugins", "mine.dll"): b"a person's plug-in"}, sorted(files)
            install_to(inst, r"C:\Games")
            inst.click("exit")
            assert inst.wait_exit(30) == 0
        finally:
            inst.kill()

        code, out = prefix.run(r"C:\Games\uninstall.exe", "/S")
        assert code == 0, (code, out)
        files, dirs = tree(games)
        # The running uninstaller's own file, renamed aside, goes at the next restart.
        files = {k: v for k, v in files.items() if not re.fullmatch(r"lum[0-9a-fA-F]+\.tmp", k)}
        assert files == {"save.dat": b"level 42", os.path.join("plugins", "mine.dll"): b"a person's plug-in"}, sorted(files)
        assert registry_values(prefix) == {}


def refused_paths(display):
    """Each unusable path: a box saying what is wrong, the wizard stays at the path choice
    with Next enabled, nothing is written; then a good path still installs."""
    cases = ["", ".", "Lumora", r"C:Lumora", r"C:\Games\CON", r"C:\Games\nul.txt", "C:\\", r"C:\a|b"]
    with winebench.Prefix() as prefix:
        inst = Installer(prefix, display)
        try:
            to_state1(inst)
            before = inst.log_messages()
            # The last one holds letters GBK lacks, pasted as no key types them: refused for
            # its "|" alone.
            for typed in cases + ["C:\\게임\\Größe|\U0001F600"]:
                if typed.isascii():
                    inst.type_path(typed)
                else:
                    inst.paste_path(typed)
                inst.wait_until(lambda: inst.state()["path_text"] == typed, f"the typed path {typed!r}")
                inst.click("next")
                box = inst.wait_until(inst.box, f"the box for {typed!r}")
                assert box[0] == "安装路径" and box[1], (typed, box)
                assert typed.isascii() or "不能使用的字符（< > :" in box[1], box
                inst.probe("box-ok")
                inst.wait_until(lambda: inst.box() is None, "the box to close")
                state = inst.state()
                assert state["next"] and state["path"] and state["browse"], (typed, state)
                assert inst.log_messages() == before, (typed, inst.log_messages())
            assert not os.path.exists(prefix.drive_c("Lumora"))
            assert "AppPath" not in registry_values(prefix)
            # Normalised before it is used and stored.
            install_to(inst, r"C:\Games\.\x\..\Lumora. \\")
            assert registry_values(prefix)["AppPath"] == ("REG_SZ", r"C:\Games\Lumora")
            assert os.path.isfile(prefix.drive_c("Games", "Lumora", "Lumora.exe"))
        finally:
            inst.kill()


FOREIGN = [  # (what is already in the folder, the entry the refusal names)
    ({"uninstall.exe": "another tool's uninstaller"}, "uninstall.exe"),
    ({"Lumora.ini": "a person's own settings"}, "Lumora.ini"),
    ({"plugins": "a file where our folder goes"}, "plugins"),
    ({os.path.join("LumoraUpdate.exe", "notes.txt"): "a folder where our file goes"}, "LumoraUpdate.exe"),
]


def foreign_entries(display):
    """A typed folder that is not our installation and holds something of an entry's name:
    refused before anything is written, naming it; the folder stays as it was. Under /S
    the same refusal ends the run with exit code 2 and the same text in the log."""
    with winebench.Prefix() as prefix:
        folders = []
        for i, (content, _) in enumerate(FOREIGN):
            folder = prefix.unix_path(rf"C:\Tools{i}")
            for name, text in {**content, "tool.exe": "the other tool"}.items():
                put(os.path.join(folder, name), text)
            folders.append((folder, tree(folder)))
        inst = Installer(prefix, display)
        try:
            to_state1(inst)
            before = inst.log_messages()
            for i, (_, entry) in enumerate(FOREIGN):
                typed = rf"C:\Tools{i}"
                inst.type_path(typed)
                inst.wait_until(lambda: inst.state()["path_text"] == typed, f"the typed path {typed!r}")
                inst.click("next")
                title, text = inst.wait_until(inst.box, f"the box for {typed!r}")
                assert title == "安装路径" and f"“{entry}”" in text, (typed, title, text)
                inst.probe("box-ok")
                inst.wait_until(lambda: inst.box() is None, "the box to close")
                state = inst.state()
                assert state["next"] and state["path"] and state["browse"], (typed, state)
                assert inst.log_messages() == before, inst.log_messages()
            inst.click("exit")
            assert inst.wait_exit(30) == 0
        finally:
            inst.kill()
        for folder, content in folders:
            assert tree(folder) == content, folder
        assert registry_values(prefix) == {}

        proc = winebench.WineProcess(prefix, None, EXE, args=["/S", r"/D=C:\Tools0"])
        assert proc.wait(180) == 2
        assert tree(folders[0][0]) == folders[0][1]
        assert registry_values(prefix) == {}
        logs = log_files_in_temp(prefix)
        assert len(logs) == 1, logs
        log = read_log_file(logs[0])
        assert "安装路径无效！" in log and "“uninstall.exe”" in log, log


def failed_installation(display, exe, prepare, cause_part):
    """Stage 1 fails: the error box gives the cause and the log file, exit code 2, nothing
    registered, the target exactly as it was, the log file kept with the cause in it."""
    with winebench.Prefix() as prefix:
        target = prefix.unix_path(r"C:\Games")
        prepare(target)
        before = tree(target) if os.path.isdir(target) else None
        inst = Installer(prefix, display, exe=exe)
        try:
            to_state1(inst)
            inst.type_path(r"C:\Games")
            inst.wait_until(lambda: inst.state()["path_text"] == r"C:\Games", "the typed path")
            inst.click("next")
            title, text = inst.wait_until(inst.box, "the error box")
            assert title == "错误", title
            first, _, rest = text.partition("\n")
            assert first.strip() == "释放安装文件失败！", text
            assert "原因：" in rest and cause_part in rest, text
            logs = log_files_in_temp(prefix)
            assert len(logs) == 1, logs
            assert "日志文件：C:\\" in rest and os.path.basename(logs[0]) in rest, text
            inst.probe("box-ok")
            assert inst.wait_exit(30) == 2
        finally:
            inst.kill()
        assert registry_values(prefix) == {}, "nothing registered"
        after = tree(target) if os.path.isdir(target) else None
        assert after == before, (before and sorted(before[0]), after and sorted(after[0]))
        assert archives_in_temp(prefix) == []
        logs = log_files_in_temp(prefix)
        assert len(logs) == 1, logs
        log = read_log_file(logs[0])
        assert "释放安装文件失败！" in log and "原因：" in log and cause_part in log, log


def changed_installer_file(display):
    """The installer's file as someone may leave it where the person keeps it: one byte of
    the suite's archive behind the image changed, or the archive cut short. The archive
    counts only when it matches the seal built into the image: the error box says so,
    exit code 2, no archive left in the temporary folder, nothing installed or registered."""
    with open(EXE, "rb") as f:
        data = f.read()
    start = image_end(data)
    middle = (start + len(data)) // 2
    changed = data[:middle] + bytes([data[middle] ^ 0x01]) + data[middle + 1:]
    for what, content in (("a byte changed", changed), ("cut short", data[:-4096])):
        with winebench.Prefix() as prefix:
            exe = prefix.drive_c("Downloads", "LumoraSetup.exe")
            os.makedirs(os.path.dirname(exe))
            with open(exe, "wb") as f:
                f.write(content)
            inst = Installer(prefix, display, exe=exe)
            try:
                inst.wait_until(lambda: inst.state()["next"], "Next enabled")
                inst.click("next")
                title, text = inst.wait_until(inst.box, f"the error box ({what})")
                assert title == "错误", (what, title)
                assert text.partition("\n")[0].strip() == "释放安装文件失败！", (what, text)
                assert "校验值不符" in text, (what, text)
                inst.probe("box-ok")
                assert inst.wait_exit(30) == 2, what
            finally:
                inst.kill()
            assert archives_in_temp(prefix) == [], what
            assert registry_values(prefix) == {}, what
            assert not os.path.exists(prefix.unix_path(DEFAULT_DIR)), what


def repoint(link, folder):
    """Re-points the symbolic link at once, as a junction is re-pointed on Windows."""
    fresh = link + ".new"
    os.symlink(folder, fresh)
    os.replace(fresh, link)


def swapped_temporary_folder(display):
    """The temporary folder is a link a process of the person can re-point (a junction on
    Windows; a Unix symbolic link, which Wine follows as a folder). The archive is read
    where it lies, behind the installer's image, and nothing of it is written there.
    Re-pointed between the presses to a folder holding another archive: what is installed
    is ours, and that other archive is neither read nor removed."""
    with winebench.Prefix() as prefix:
        temp = temp_dir(prefix)
        ours, theirs = temp + ".first", temp + ".second"
        os.rename(temp, ours)
        os.makedirs(theirs)
        os.symlink(ours, temp)
        inst = Installer(prefix, display)
        try:
            to_state1(inst)
            assert archives_in_temp(prefix) == [], archives_in_temp(prefix)
            name = "LumoraPayload.zip"
            planted = os.path.join(theirs, name)
            with zipfile.ZipFile(planted, "w") as z:
                z.writestr("Lumora.exe", b"MZ not ours")
                z.writestr("uninstall.exe", b"MZ not ours")
            with open(planted, "rb") as f:
                planted_bytes = f.read()
            repoint(temp, theirs)
            inst.click("next")
            inst.wait_for_message(DONE)
            inst.wait_until(lambda: inst.state()["next"], "Next enabled")
            inst.click("exit")
            assert inst.wait_exit(30) == 0
        finally:
            inst.kill()
        files, _ = payload_entries()
        with open(os.path.join(prefix.unix_path(DEFAULT_DIR), "Lumora.exe"), "rb") as f:
            assert f.read() == files["Lumora.exe"], "the installed Lumora.exe is ours"
        # Ours was read through its handle; theirs stays.
        assert os.listdir(ours) == [], os.listdir(ours)
        assert os.listdir(theirs) == [name], os.listdir(theirs)
        with open(planted, "rb") as f:
            assert f.read() == planted_bytes


def nothing_there(target):
    pass


def a_persons_file(target):
    put(os.path.join(target, "save.dat"), "level 42")


def main():
    assert os.path.isfile(DAMAGED_EXE), DAMAGED_EXE
    files, _ = payload_entries()
    assert "LumoraUpdate.exe" in files and "Lumora.ini" in files
    with winebench.Display() as display:
        foreign_registered_folder(display)
        typed_folder_with_a_persons_files(display)
        refused_paths(display)
        foreign_entries(display)
        failed_installation(display, DAMAGED_EXE, nothing_there, "Lumora.ini")
        failed_installation(display, DAMAGED_EXE, a_persons_file, "Lumora.ini")
        swapped_temporary_folder(display)
        changed_installer_file(display)
    print("7 scenarios passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
