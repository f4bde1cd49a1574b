"""The Wine test bench: a hermetic 32-bit Wine prefix, a virtual display with a
compositing manager, and helpers to drive Windows programs from the Linux side.

Everything lives under the build folder (build/wine/...), so deleting build/wine
resets the bench.  Facts behind the choices are measured under Wine 8:
- a window-manager-less display makes Wine wait ~2 s whenever a window is hidden
  or destroyed unless the X11 driver's 'Managed' is N;
- without a compositing manager, half-transparent layered pixels are shown
  unblended, so screenshots would not show what a Windows user sees;
- Wine's background services inherit stdout/stderr and keep pipes open, so a
  program's output goes to a file, never to a pipe we wait on.
"""
import contextlib
import glob
import fcntl
import os
import shutil
import signal
import subprocess
import tempfile
import time

SOURCE_DIR = os.environ.get("LUMORA_SOURCE_DIR") or os.path.abspath(
    os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD_DIR = os.environ.get("LUMORA_BUILD_DIR") or os.path.join(SOURCE_DIR, "build")
# A virtual machine that reads the build folder through a shared file system keeps its
# prefixes on its own disk instead: LUMORA_WINE_DIR.
WINE_DIR = os.environ.get("LUMORA_WINE_DIR") or os.path.join(BUILD_DIR, "wine")
BASE_PREFIX = os.path.join(WINE_DIR, "base")


def _runs(cmd):
    try:
        return subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=20).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        return False


def _build_is_64bit():
    """The test tree is 64-bit when it was configured with the x86_64 toolchain."""
    cache = os.path.join(BUILD_DIR, "CMakeCache.txt")
    try:
        with open(cache) as f:
            return "x86_64-w64-mingw32" in f.read()
    except OSError:
        return False


# Wine's 32-bit support runs 32-bit Linux programs; some machines (a PVM guest, for one)
# cannot execute them at all. There the bench runs the 64-bit build of the same sources
# under the 64-bit Wine loader and server.
# LUMORA_PREFIX_ARCH=win64 runs a 32-bit build in a 64-bit prefix, as on 64-bit Windows
# (WoW64: Program Files (x86), the registry's 32-bit view); it needs both Wine halves.
WIN64 = _build_is_64bit() or os.environ.get("LUMORA_PREFIX_ARCH") == "win64"
WINE = "/usr/lib/wine/wine64" if WIN64 else "wine"
WINESERVER = "/usr/lib/wine/wineserver64" if WIN64 else "wineserver"


def can_run_32bit_wine():
    return _runs(["/usr/lib/wine/wine", "--version"])


# The locale the programs under test run in: zh_CN.UTF-8 gives Wine's ANSI code page 936
# (GBK); LUMORA_WINE_LANG=C.UTF-8 gives 1252, as on a Western Windows. Wine's own tools
# (reg, cmd, taskkill) always run under zh_CN.UTF-8, so that what they print reads the same.
PROGRAM_LANG = os.environ.get("LUMORA_WINE_LANG", "zh_CN.UTF-8")
TOOLS_LANG = "zh_CN.UTF-8"


def wine_env(prefix, display=None, lang=None, home=None):
    lang = lang or PROGRAM_LANG
    env = dict(os.environ)
    env.update({
        "WINEPREFIX": prefix,
        "WINEARCH": "win64" if WIN64 else "win32",
        "WINEDEBUG": env.get("LUMORA_WINEDEBUG", "-all"),
        # No Mono/Gecko download prompts, no menu entries or icons on the host desktop.
        "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d" + (
            ";" + env["LUMORA_DLLOVERRIDES"] if env.get("LUMORA_DLLOVERRIDES") else ""),
        # Only under a zh_CN locale does Wine use ANSI code page 936 (GBK).
        "LANG": lang,
        "LC_ALL": lang,
        "HOME": home or os.path.join(WINE_DIR, "home"),
        "TZ": env.get("TZ", "Asia/Shanghai"),
    })
    env.pop("LANGUAGE", None)
    if WIN64:
        env["WINELOADER"] = WINE
        env["WINESERVER"] = WINESERVER
    if display:
        env["DISPLAY"] = display
    else:
        env.pop("DISPLAY", None)
    os.makedirs(env["HOME"], exist_ok=True)
    return env


def _reg_add(prefix, key, name, value, kind="REG_SZ"):
    subprocess.run([WINE, "reg", "add", key, "/v", name, "/t", kind, "/d", value, "/f"],
                   env=wine_env(prefix), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=True)


def ensure_base_prefix():
    """Boots the shared base prefix once (about 10 s); later calls return at once."""
    os.makedirs(WINE_DIR, exist_ok=True)
    with open(os.path.join(WINE_DIR, ".lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        ready = os.path.join(BASE_PREFIX, ".lumora-ready")
        if os.path.exists(ready):
            return BASE_PREFIX
        shutil.rmtree(BASE_PREFIX, ignore_errors=True)
        env = wine_env(BASE_PREFIX, lang=TOOLS_LANG)
        log = open(os.path.join(WINE_DIR, "boot.log"), "w")
        subprocess.run([WINE, "wineboot", "-i"], env=env, stdout=log, stderr=log, check=True)
        # Exits follow a window's destruction at once instead of after ~2 s.
        _reg_add(BASE_PREFIX, r"HKCU\Software\Wine\X11 Driver", "Managed", "N")
        # The registry reaches disk only when the server ends.
        subprocess.run([WINESERVER, "-w"], env=env, check=True)
        open(ready, "w").close()
        return BASE_PREFIX


class Prefix:
    """A pristine copy of the base prefix for one test, removed afterwards.

    The profile stays as Wine makes it for every Wine user: Desktop, Documents, Music,
    Pictures, Videos and Downloads are links to the Unix home folder. Each prefix has a
    home folder of its own (`self.home`), so that tests running side by side do not share
    a desktop. plain_profile=True replaces those links with plain folders instead, for a
    test that needs a profile without links."""

    def __init__(self, keep=False, plain_profile=False):
        base = ensure_base_prefix()
        self.path = tempfile.mkdtemp(prefix="prefix-", dir=WINE_DIR)
        os.rmdir(self.path)
        subprocess.run(["cp", "-a", base, self.path], check=True)
        self.home = self.path + "-home"
        os.makedirs(self.home, exist_ok=True)
        for profile in glob.glob(os.path.join(self.path, "drive_c", "users", "*")):
            for name in os.listdir(profile):
                folder = os.path.join(profile, name)
                if os.path.islink(folder):
                    os.unlink(folder)
                    if plain_profile:
                        os.makedirs(folder)
                    else:
                        os.symlink(self.home, folder)
        self.keep = keep

    def env(self, display=None, lang=None):
        return wine_env(self.path, display, lang, home=self.home)

    def drive_c(self, *parts):
        return os.path.join(self.path, "drive_c", *parts)

    def unix_path(self, windows_path):
        """C:\\a\\b -> <prefix>/drive_c/a/b (only drive C)."""
        assert windows_path[:2].upper() == "C:", windows_path
        return os.path.join(self.path, "drive_c", *[p for p in windows_path[2:].split("\\") if p])

    def run(self, *args, timeout=60):
        """Runs a Windows command (reg, taskkill, ...) in this prefix; returns (code, output)."""
        r = subprocess.run([WINE, *args], env=self.env(lang=TOOLS_LANG), capture_output=True, timeout=timeout)
        return exit_code(r.returncode), r.stdout.decode("gbk", "replace")

    def set_screen_dpi(self, dpi):
        """Scales the screen for programs started afterwards, as Windows' display settings
        do: 120 is 125%, 144 150%, 192 200%."""
        for key in (r"HKCU\Control Panel\Desktop", r"HKCC\Software\Fonts"):
            code, out = self.run("reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f")
            assert code == 0, out

    def close_windows_of(self, image_name):
        """Asks a program to close, as Windows' taskkill does without /f: WM_CLOSE to its windows."""
        return self.run("taskkill", "/im", image_name)

    def kill(self):
        subprocess.run([WINESERVER, "-k"], env=self.env(), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        subprocess.run([WINESERVER, "-w"], env=self.env(), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    def close(self):
        self.kill()
        if not self.keep:
            shutil.rmtree(self.path, ignore_errors=True)
            shutil.rmtree(self.home, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Display:
    """A private Xvfb display with xcompmgr, so layered windows blend as on Windows."""

    def __init__(self, width=1280, height=800, composite=True):
        self.width, self.height = width, height
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "+extension", "Composite", "-noreset"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        with os.fdopen(r, "rb") as f:
            while not number.endswith(b"\n"):
                c = f.read(1)
                if not c:
                    raise RuntimeError("Xvfb did not start")
                number += c
        self.name = ":" + number.decode().strip()
        self.compositor = None
        if composite:
            self.compositor = subprocess.Popen(["xcompmgr"], env=self.env(),
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(0.2)

    def env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.name
        return env

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *map(str, args)], env=self.env(), check=True,
                              capture_output=True, text=True).stdout

    def search(self, *args):
        """xdotool search; [] when nothing matches (xdotool then exits 1)."""
        r = subprocess.run(["xdotool", "search", *map(str, args)], env=self.env(),
                           capture_output=True, text=True)
        return [int(w) for w in r.stdout.split()]

    def wait_for_window(self, *search_args, timeout=60, proc=None):
        """Waits until a visible window matches; returns its X id."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            ids = self.search("--onlyvisible", *search_args)
            if ids:
                return ids[0]
            if proc is not None and proc.poll() is not None:
                raise AssertionError("program ended before its window showed: " + proc.output())
            time.sleep(0.2)
        raise AssertionError(f"no window for {search_args} within {timeout} s")

    def answer_box(self, proc, *search_args, key="Return", attempts=5):
        """Presses `key` in the box `search_args` finds until the box has answered (the
        box closes, or `proc` ends). Under load the box can still be replacing its X
        window when first seen: xdotool then fails on the old id, or fails after the key
        got through; the box is looked up again.

        xdotool sends the press through XTEST while the box has the focus, but the release
        as an event to the box's window, which the press has already closed: the server
        then holds the key down and repeats it into whatever takes the focus next (the
        next box answers itself). The key is let up on the server at the end."""
        try:
            for attempt in range(attempts):
                try:
                    window = self.wait_for_window(*search_args, proc=proc)
                    self.xdotool("mousemove", "--window", window, 20, 20)
                    self.xdotool("key", "--window", window, key)
                    return
                except (subprocess.CalledProcessError, AssertionError):
                    time.sleep(0.5)
                    if proc.poll() is not None:  # the key did arrive: the box has answered
                        return
                    if attempt == attempts - 1:
                        raise
        finally:
            self.xdotool("keyup", key)

    def screenshot(self, path, geometry=None):
        args = ["import", "-depth", "8", "-window", "root"]
        if geometry:
            args += ["-crop", geometry]
        subprocess.run(args + [path], env=self.env(), check=True)
        return path

    def close(self):
        for p in (self.compositor, self.xvfb):
            if p and p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class WineProcess:
    """A Windows program started under Wine; its output goes to files. Standard error
    (Wine's and Xlib's messages, from any process Wine starts) goes to a file of its own,
    so it can never break into the middle of a line the program writes."""

    def __init__(self, prefix, display, program, args=(), cwd=None, extra_env=None):
        self.out_path = tempfile.mktemp(prefix="out-", dir=WINE_DIR)
        self.err_path = self.out_path + ".err"
        self._out = open(self.out_path, "wb")
        self._err = open(self.err_path, "wb")
        env = prefix.env(display.name if display else None)
        if extra_env:
            env.update(extra_env)
        self.proc = subprocess.Popen([WINE, program, *args], env=env, cwd=cwd,
                                     stdin=subprocess.DEVNULL, stdout=self._out,
                                     stderr=self._err, start_new_session=True)

    def wait(self, timeout=None):
        code = self.proc.wait(timeout)
        self._out.close()
        self._err.close()
        return exit_code(code)

    def poll(self):
        return self.proc.poll()

    @staticmethod
    def _read(handle, path):
        if not handle.closed:
            handle.flush()
        with open(path, "rb") as f:
            return f.read().decode("gbk", "replace")

    def output(self):
        """What the program wrote to standard output so far."""
        return self._read(self._out, self.out_path)

    def errors(self):
        return self._read(self._err, self.err_path)

    def kill(self):
        with contextlib.suppress(ProcessLookupError):
            os.killpg(self.proc.pid, signal.SIGKILL)


def exit_code(raw):
    """Wine passes a Windows exit code's low byte to the Unix side: -1 arrives as 255."""
    return raw - 256 if raw > 127 else raw
