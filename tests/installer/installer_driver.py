"""Drives LumoraSetup.exe under Wine like a user: presses its buttons with the mouse,
types and pastes into its path box, and reads its log box, message boxes and the
processes, files and registry values it leaves behind (through installer_probe.exe)."""
import glob
import os
import re
import subprocess
import time
import zipfile

import winebench

EXE = os.path.join(winebench.BUILD_DIR, "LumoraSetup.exe")
PAYLOAD_ZIP = os.path.join(winebench.BUILD_DIR, "assets", "payload", "LumoraPayload.zip")
UNINSTALL_KEY = r"HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\VantorLumora"
TITLE_LINE = "                  《VantorLumora》安装程序"
READY = "选择安装路径！按下一步开始安装！"
LINE = re.compile(r"^(\d{1,2})时(\d{1,2})分(\d{1,2})秒：(.*)$")


def probe_exe():
    found = glob.glob(os.path.join(winebench.BUILD_DIR, "tests", "installer", "installer_probe.exe"))
    assert found, "installer_probe.exe is not built"
    return found[0]


class Installer:
    """One run of the installer in `prefix` on `display`."""

    def __init__(self, prefix, display, extra_env=None, exe=EXE, args=()):
        self.prefix, self.display = prefix, display
        self.probe_path = probe_exe()
        self.proc = winebench.WineProcess(prefix, display, exe, args=args, extra_env=extra_env)
        display.wait_for_window("--class", "lumorasetup.exe", proc=self.proc)
        self.wait_until(lambda: self.probe("rect", "next")[0] == 0, "the main window")
        # The code page the run is meant to have: the same texts must show under both.
        acp = int(self.probe("acp")[1])
        assert acp == (936 if winebench.PROGRAM_LANG.startswith("zh_CN") else 1252), acp

    # --- looking -----------------------------------------------------------------
    def probe(self, *args):
        r = subprocess.run([winebench.WINE, self.probe_path, *args], env=self.prefix.env(self.display.name),
                           capture_output=True, timeout=60)
        return winebench.exit_code(r.returncode), r.stdout.decode("utf-8", "replace")

    def log_text(self):
        code, text = self.probe("text")
        return text if code == 0 else None

    def log_messages(self):
        """The log box as (title, [messages]): the first line, then each time-stamped line."""
        lines = (self.log_text() or "").split("\r\n")
        messages = []
        for line in lines[1:]:
            m = LINE.match(line)
            assert m, f"not a log line: {line!r} in {lines!r}"
            assert 0 <= int(m.group(1)) < 24 and 0 <= int(m.group(2)) < 60 and 0 <= int(m.group(3)) < 60
            messages.append(m.group(4))
        return lines[0], messages

    def state(self):
        """{'next': enabled, 'browse': exists, 'path': exists, 'path_text': text}."""
        out = self._main_window_answer("state")
        head, _, path_text = out.partition("\n")
        state = {k: v == "1" for k, v in (kv.split("=") for kv in head.split())}
        state["path_text"] = path_text
        return state

    def rect(self, name):
        """(left, top, right, bottom) of a control on the screen, or of "window"."""
        return tuple(map(int, self._main_window_answer("rect", name).split()))

    def _main_window_answer(self, *args):
        # Asked again for a moment before giving up: one probe can miss a window that is
        # there (seen about once in a hundred runs under load, right after start-up and
        # right after a press of Next). A window that is really gone still fails here.
        def ask():
            code, out = self.probe(*args)
            return out if code == 0 else None
        return self.wait_until(ask, f"the main window to answer {' '.join(args)}", 10)

    def box(self):
        """(title, text) of an open message box, or None."""
        code, out = self.probe("box")
        if code != 0:
            return None
        title, _, text = out.partition("\n")
        return title, text.rstrip("\n")

    def wait_until(self, condition, what, timeout=60):
        deadline = time.time() + timeout
        while time.time() < deadline:
            value = condition()
            if value:
                return value
            if self.proc.poll() is not None:
                raise AssertionError(f"installer ended (exit {self.proc.poll()}) while waiting for {what}: "
                                     f"{self.proc.output()} {self.proc.errors()[-3000:]}")
            time.sleep(0.3)
        raise AssertionError(f"timed out waiting for {what}; log: {self.log_text()!r}")

    def wait_for_message(self, message, timeout=60):
        return self.wait_until(lambda: message in self.log_messages()[1], repr(message), timeout)

    # --- doing -------------------------------------------------------------------
    def click(self, name):
        left, top, right, bottom = self.rect(name)
        self.display.xdotool("mousemove", (left + right) // 2, (top + bottom) // 2)
        time.sleep(0.1)
        self.display.xdotool("click", "1")

    def paste_path(self, text):
        """Replaces the path box's text by pasting `text` from the X clipboard."""
        subprocess.run(["xclip", "-selection", "clipboard"], input=text.encode("utf-8"),
                       env=self.display.env(), check=True, timeout=10)
        self.click("path")
        # Wine's edit control has no Ctrl+A: End, then Shift+Home.
        self.display.xdotool("key", "End", "shift+Home", "BackSpace", "ctrl+v")

    def type_path(self, ascii_text):
        self.click("path")
        self.display.xdotool("key", "End", "shift+Home", "BackSpace")
        self.display.xdotool("type", "--delay", "30", ascii_text)

    def images(self, name):
        """The full path of every running process with that file name, lower case."""
        code, out = self.probe("images", name)
        assert code == 0, out
        return sorted(line.replace("\\\\", "\\").lower() for line in out.splitlines() if line)

    def wait_exit(self, timeout=30):
        return self.proc.wait(timeout)

    def kill(self):
        self.proc.kill()


# --- what a run leaves behind --------------------------------------------------------
def temp_dir(prefix):
    found = glob.glob(prefix.drive_c("users", "*", "AppData", "Local", "Temp")) + \
        glob.glob(prefix.drive_c("users", "*", "Temp"))
    assert found, "no temporary directory in the prefix"
    return found[0]


def archives_in_temp(prefix):
    return [p for p in glob.glob(os.path.join(temp_dir(prefix), "*.zip"))
            if re.fullmatch(r"([a-z][A-Z]){8}\.zip", os.path.basename(p))]


def scripts_in_temp(prefix):
    return glob.glob(os.path.join(temp_dir(prefix), "*_Speed.bat"))


def log_files_in_temp(prefix):
    return glob.glob(os.path.join(temp_dir(prefix), "LumoraSetup_*.log"))


def read_log_file(path):
    with open(path, "rb") as f:
        data = f.read()
    assert data.startswith(b"\xef\xbb\xbf"), "the log file is UTF-8 with its mark"
    return data[3:].decode("utf-8")


def user_dir(prefix, *parts):
    found = [p for p in glob.glob(prefix.drive_c("users", "*")) if os.path.basename(p) not in ("Public",)]
    assert found, "no user profile in the prefix"
    return os.path.join(found[0], *parts)


def payload_entries():
    """{relative path: bytes} of the archive's files, and the set of its directory entries."""
    files, dirs = {}, set()
    with zipfile.ZipFile(PAYLOAD_ZIP) as z:
        for info in z.infolist():
            if info.is_dir():
                dirs.add(info.filename.rstrip("/"))
            else:
                files[info.filename] = z.read(info)
    return files, dirs


def assert_tree_is_payload(unix_dir):
    files, dirs = payload_entries()
    found_files, found_dirs = {}, set()
    for root, subdirs, names in os.walk(unix_dir):
        for d in subdirs:
            found_dirs.add(os.path.relpath(os.path.join(root, d), unix_dir).replace(os.sep, "/"))
        for n in names:
            path = os.path.join(root, n)
            with open(path, "rb") as f:
                found_files[os.path.relpath(path, unix_dir).replace(os.sep, "/")] = f.read()
    assert sorted(found_files) == sorted(files), (sorted(found_files), sorted(files))
    for name, data in files.items():
        assert found_files[name] == data, f"{name} differs from the archive"
    assert found_dirs == dirs, (found_dirs, dirs)


def registry_values(prefix):
    """{name: (type, data)} of the uninstall key."""
    code, out = prefix.run("reg", "query", UNINSTALL_KEY)
    if code != 0:
        return {}
    values = {}
    for line in out.splitlines():
        m = re.match(r"^\s{4}(\S+)\s{4}(REG_\w+)\s{4}(.*)$", line)
        if m:
            kind, data = m.group(2), m.group(3)
            values[m.group(1)] = (kind, int(data, 16) if kind == "REG_DWORD" else data)
        else:
            m = re.match(r"^\s{4}(\S+)\s{4}(REG_\w+)\s*$", line)
            if m:
                values[m.group(1)] = (m.group(2), "")
    return values


def register_old_version(prefix, app_path):
    """An installation registered at `app_path` by its AppPath value alone."""
    code, out = prefix.run("reg", "add", UNINSTALL_KEY, "/v", "AppPath", "/t", "REG_SZ", "/d", app_path, "/f")
    assert code == 0, out


def to_state1(inst):
    """The first press of Next, up to the path choice with Next enabled again."""
    inst.click("next")
    inst.wait_for_message(READY)
    inst.wait_until(lambda: inst.state()["next"], "Next enabled")
