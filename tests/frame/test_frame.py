"""The installer's main window under Wine: its layout, Esc and Exit, the window and
control operations, the fatal error, sounds, and that planted DLLs are never loaded.
Arguments: the probe exe, the installer exe, the folder with the planted DLLs."""
import os
import re
import shutil
import sys
import time

import winebench

PROBE, PRODUCT, PLANTED = sys.argv[1:4]
failures = []


def check(name, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + name + ("" if ok else f": {detail}"))
    if not ok:
        failures.append(name)


def reports(proc):
    found = {}
    for line in proc.output().splitlines():
        key, sep, value = line.partition("=")
        if sep:
            found.setdefault(key, []).append(value)
    return found


def wait_report(proc, key, timeout=60):
    deadline = time.time() + timeout
    while time.time() < deadline:
        r = reports(proc)
        if key in r:
            return r
        if proc.poll() is not None:
            raise AssertionError(f"ended before '{key}': {proc.output()}")
        time.sleep(0.2)
    raise AssertionError(f"no '{key}' within {timeout} s: {proc.output()}")


def finish(proc, timeout=30):
    try:
        return proc.wait(timeout)
    except Exception:
        proc.kill()
        raise


def window_origin(r):
    left, top = map(int, r["window"][0].split(",")[:2])
    return left, top


# A point of the window body, opaque also in the skinned picture (whose margins are clear).
BODY = (200, 300)


def press_escape(display, r):
    left, top = window_origin(r)
    display.xdotool("mousemove", left + BODY[0], top + BODY[1])  # keys go to the window under the pointer
    time.sleep(0.3)
    display.xdotool("key", "Escape")


def archive_letters(archive):
    m = re.fullmatch(r"(.*[^\\]\\)([A-Za-z]{16})\.zip", archive)  # one backslash after the folder
    return m.group(2) if m else None


# class, left, top, width, height, styles that must be set, styles that must not (the skin
# makes the buttons owner-drawn, so their button type is not checked here)
EXPECTED_UNITS = {
    # Browse and the path box show from the path choice on.
    "160100E2": ("button", 702, 412, 60, 30, 0x00010000, 0x10000000),
    "160100E1": ("edit", 329, 414, 367, 25, 0x00010080, 0x10300804),
    "160100AE": ("button", 392, 448, 140, 50, 0x10010000, 0),
    "160100AD": ("button", 592, 448, 140, 50, 0x10010000, 0),
    "160100A9": ("edit", 328, 104, 440, 336, 0x10011844, 0x00300000),
}
WS_POPUP, WS_SYSMENU, WS_CAPTION, WS_THICKFRAME = 0x80000000, 0x80000, 0xC00000, 0x40000
WS_EX_APPWINDOW, WS_EX_CLIENTEDGE, WS_EX_TOPMOST = 0x40000, 0x200, 0x8
WS_EX_LAYERED, WS_EX_TOOLWINDOW = 0x80000, 0x80
WS_VISIBLE = 0x10000000


def check_layout(r):
    left, top, width, height, style, exstyle, visible = r["window"][0].split(",")
    style, exstyle = int(style, 16), int(exstyle, 16)
    sw, sh = map(int, r["screen"][0].split(","))
    check("window size 830x533", (int(width), int(height)) == (830, 533), r["window"])
    check("window centred", (int(left), int(top)) == ((sw - 830) // 2, (sh - 533) // 2), r["window"])
    check("window frameless popup with system menu",
          style & (WS_POPUP | WS_SYSMENU) == WS_POPUP | WS_SYSMENU and not style & (WS_CAPTION | WS_THICKFRAME),
          hex(style))
    # The skin replaces the extended style by WS_EX_LAYERED alone; an unowned window that
    # is no tool window keeps its taskbar button either way.
    check("window has a taskbar button, not topmost",
          exstyle & (WS_EX_APPWINDOW | WS_EX_LAYERED) and not exstyle & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW)
          and r["owner"] == ["0"], (hex(exstyle), r["owner"]))
    check("ZIP component has no window", r["unit.16010114"] == ["none"], r["unit.16010114"])
    for number, (cls, x, y, w, h, must, must_not) in EXPECTED_UNITS.items():
        got = r["unit." + number][0].split(",")
        st, ex = int(got[5], 16), int(got[6], 16)
        ok = (got[0].lower() == cls and list(map(int, got[1:5])) == [x, y, w, h]
              and st & must == must and not st & must_not and ex & WS_EX_CLIENTEDGE == (
                  WS_EX_CLIENTEDGE if cls == "edit" else 0)
              and got[7:9] == ["1" if must & WS_VISIBLE else "0", "1"])
        check(f"control {number} kind, place, styles", ok, got)
    order = [int(n) for n in r["order"][0].split(",")]
    check("controls in layout order", order == [0x160100E2, 0x160100E1, 0x160100AE, 0x160100AD, 0x160100A9],
          [hex(n) for n in order])
    check("captions", (r["browse.caption"][0], r["next.caption"][0]) == ("寻找", "下一步"),
          (r["browse.caption"], r["next.caption"]))
    check("install dir under ProgramFiles",
          re.fullmatch(r"C:\\Program Files( \(x86\))?\\VantorLumora", r["installdir"][0]) is not None,
          r["installdir"])
    letters = archive_letters(r["archive"][0])
    check("archive path: temp folder, one backslash, 16 alternating letters",
          letters is not None and all(c.islower() if i % 2 == 0 else c.isupper() for i, c in enumerate(letters)),
          r["archive"])


def check_dpi_change(r):
    """WM_DPICHANGED to 192 dpi and back: the window takes the suggested rectangle, the
    controls their layout places scaled, the font its scaled height; back at 96 all as laid
    out first."""
    window = [list(map(int, w.split(",")[:4])) for w in r["window"]]
    check("dpi change: the window takes the suggested rectangle",
          window[1] == [window[0][0] + 10, window[0][1] + 20, 1660, 1066] and
          window[2] == [window[1][0] + 10, window[1][1] + 20, 830, 533], window)
    for number, (_, x, y, w, h, _, _) in EXPECTED_UNITS.items():
        places = [list(map(int, u.split(",")[1:5])) for u in r["unit." + number]]
        check(f"dpi change: control {number} at its place doubled, then back",
              places == [[x, y, w, h], [2 * x, 2 * y, 2 * w, 2 * h], [x, y, w, h]], places)
    heights = [int(h) for h in r["font.height"]]
    check("dpi change: the controls' font doubles, then is the first again",
          heights[1] == 2 * heights[0] and heights[2] == heights[0], heights)


# The installer's import table is checked on the shipped exe by tests/release.


def main():
    archives = []
    with winebench.Display() as display, winebench.Prefix() as prefix:
        # Layout, then a real Esc with the focus in the log box.
        proc = winebench.WineProcess(prefix, display, PROBE, ["layout"])
        r = wait_report(proc, "ready")
        check_layout(r)
        archives.append(r["archive"][0])
        archive_file = prefix.unix_path(r["archive"][0].replace("\\\\", "\\"))
        # Released as stage 0 releases it: checked and held where it lies, behind the image.
        check("released archive: nothing written to the temporary folder", not os.path.exists(archive_file),
              archive_file)
        left, top = window_origin(r)
        display.xdotool("mousemove", left + BODY[0], top + BODY[1])
        display.xdotool("mousedown", "1")
        for step in range(1, 5):
            time.sleep(0.1)
            display.xdotool("mousemove", left + BODY[0] + 20 * step, top + BODY[1] + 10 * step)
        time.sleep(0.2)
        display.xdotool("mouseup", "1")
        time.sleep(0.6)
        moved = reports(proc)["pos"][-1]
        check("a press on the body drags the window", moved == f"{left + 80},{top + 40}", (left, top, moved))
        left, top = map(int, moved.split(","))
        r["window"] = [f"{left},{top}"]
        press_escape(display, r)
        code = finish(proc)
        r = reports(proc)
        check("Esc in a control: exit code 0", code == 0, (code, proc.output()))
        check("Esc: clean-up ran", r.get("cleanup") == ["ran"], proc.output())
        check("Esc: nothing left in the temporary folder", not os.path.exists(archive_file))

        # Moved to a screen of other scaling and back.
        proc = winebench.WineProcess(prefix, display, PROBE, ["dpi"])
        r = wait_report(proc, "ready")
        archives.append(r["archive"][0])
        check_dpi_change(r)
        prefix.close_windows_of("frame_probe.exe")
        finish(proc)

        # Esc after the focused button was disabled: the focus went on to Next.
        proc = winebench.WineProcess(prefix, display, PROBE, ["nofocus"])
        r = wait_report(proc, "ready")
        archives.append(r["archive"][0])
        check("the focus went on to Next", r.get("focus_on_next") == ["yes"], r.get("focus_on_next"))
        press_escape(display, r)
        code = finish(proc)
        check("Esc after the focus moved: exit code 0 after clean-up", code == 0 and reports(proc).get("cleanup") == ["ran"],
              (code, proc.output()))

        # Exit: only Exit is disabled during its wait; the process ends after it.
        proc = winebench.WineProcess(prefix, display, PROBE, ["exit"])
        r = wait_report(proc, "ready")
        archives.append(r["archive"][0])
        left, top = window_origin(r)
        display.xdotool("mousemove", left + 392 + 70, top + 448 + 25)
        time.sleep(0.3)
        clicked = time.time()
        display.xdotool("click", "1")
        code = finish(proc)
        elapsed = time.time() - clicked
        states = [tuple(line.split(",")[1:]) for line in reports(proc).get("buttons", [])]
        check("Exit: exit code 0 after clean-up", code == 0 and reports(proc).get("cleanup") == ["ran"],
              (code, proc.output()))
        check("Exit: ended after its 4.5 s wait", 4.5 <= elapsed < 20, elapsed)
        check("Exit: during the wait only Exit is disabled", ("0", "1", "1") in states
              and all(s in {("1", "1", "1"), ("0", "1", "1")} for s in states), states)

        # Operations on the loaded window, ending with destroy-then-append.
        proc = winebench.WineProcess(prefix, display, PROBE, ["operations"])
        code = finish(proc)
        r = reports(proc)
        for name in ("append_after_multibyte", "content_emptied", "exit_enabled_at_start",
                     "disable_sets_window", "quit_left_queued", "control_destroyed_at_once",
                     "append_after_destroy_request"):
            check(name, r.get(name) == ["ok"], r.get(name))
        walk = [int(n) for n in r.get("tab_walk", [""])[0].split()]
        check("Tab follows the reading order and wraps",
              walk == [0x160100E2, 0x160100AE, 0x160100AD, 0x160100E1, 0x160100E2], walk)
        for name in ("enter_presses_default", "enter_let_go_unclicked"):
            check(name, r.get(name) == ["ok"], r.get(name))
        log = r.get("log", [""])[0]
        m = re.fullmatch(r"\\r\\n(0|[1-9]\d?)时(0|[1-9]\d?)分(0|[1-9]\d?)秒：消息", log)
        check("log line format", m is not None and int(m.group(1)) < 24, log)
        check("destroy request ran at the next dispatch, ending the process inside it",
              code == 0 and "before_dispatch" in r and "after_dispatch" not in r and r.get("cleanup") == ["ran"],
              (code, proc.output()))

        # Fatal error: box text, exit code -1, no clean-up; also from a handler while the
        # window's destruction is pending, which the box's own loop then carries out.
        for scenario in ("fatal", "fatal-pending"):
            proc = winebench.WineProcess(prefix, display, PROBE, [scenario])
            code = finish(proc)
            r = reports(proc)
            check(scenario + ": box text, box stays until answered",
                  r.get("box_text") == ["ok"] and r.get("box_stayed") == ["ok"], (r.get("box"), r.get("box_stayed")))
            check(scenario + ": exit code -1, clean-up skipped, caller never resumed",
                  code == -1 and "cleanup" not in r and "after_fatal" not in r, (code, proc.output()))

        check("two starts give different archive names", len(set(archives)) == len(archives), archives)

        # Sounds, with look-alike winmm.dll and gdiplus.dll planted beside the program and
        # Wine told to prefer them, as Windows would prefer a DLL in the program's folder.
        folder = prefix.drive_c("planted")
        os.makedirs(folder)
        for name in ("winmm.dll", "gdiplus.dll"):
            shutil.copy(os.path.join(PLANTED, name), folder)
        probe = shutil.copy(PROBE, folder)
        product = shutil.copy(PRODUCT, folder)
        markers = [os.path.join(folder, n + ".loaded") for n in ("winmm.dll", "gdiplus.dll")]
        os.environ["LUMORA_DLLOVERRIDES"] = "winmm,gdiplus=n,b"
        try:
            proc = winebench.WineProcess(prefix, display, probe, ["sound"])
            code = finish(proc)
            r = reports(proc)
            for name in ("wave_plays", "second_wave_overlaps", "not_wave_refused", "short_refused",
                         "no_data_refused"):
                check("sound: " + name, r.get(name) == ["ok"], r.get(name))
            check("sound: players stopped and joined at exit", code == 0 and r.get("cleanup") == ["ran"],
                  (code, proc.output()))
            check("sound: planted DLLs not loaded", not any(map(os.path.exists, markers)), markers)

            proc = winebench.WineProcess(prefix, display, product)
            display.wait_for_window("--class", "lumorasetup.exe", proc=proc)
            time.sleep(1.5)  # the start-up sound is playing
            prefix.close_windows_of("LumoraSetup.exe")
            code = finish(proc)
            check("installer: closes with exit code 0", code == 0, (code, proc.output()))
            check("installer: planted DLLs not loaded", not any(map(os.path.exists, markers)), markers)

            proc = winebench.WineProcess(prefix, display, probe, ["plain-load"])
            finish(proc)
            check("control: a plain load would pick up the planted DLLs", all(map(os.path.exists, markers)),
                  markers)
        finally:
            del os.environ["LUMORA_DLLOVERRIDES"]

    print(f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
