"""The installer with the keyboard alone, and as a screen reader sees it: a whole
installation with Enter alone, the Tab order and the focus in each state, the focus ring
only after the first key (screenshots), Space on Exit, and each control's name, role and
state through Active Accessibility, with the log's new lines announced."""
import os
import subprocess
import time

import winebench
from installer_driver import READY, Installer, assert_tree_is_payload, probe_exe
from look_pixels import Shot

DEFAULT_DIR = r"C:\Program Files\VantorLumora"
DONE = "安装完成欢迎使用！点击开始即可打开Lumora"
PUSHBUTTON, TEXT = 43, 42
UNAVAILABLE, FOCUSED, READONLY, INVISIBLE = 0x1, 0x4, 0x40, 0x8000
SCREENS = os.path.join(winebench.BUILD_DIR, "screens")


def focus(inst):
    return inst.probe("focus")[1].strip()


def press(inst, keys, expected_focus):
    """Real key presses, then the focus they must leave."""
    inst.display.xdotool("key", "--delay", "80", *keys)
    inst.wait_until(lambda: focus(inst) == expected_focus, f"the focus on {expected_focus!r} after {keys}", 15)


def walk(inst, key, steps):
    """The focus after each of `steps` presses of `key`."""
    seen = []
    for _ in range(steps):
        before = focus(inst)
        inst.display.xdotool("key", key)
        seen.append(inst.wait_until(lambda: (f := focus(inst)) != before and f, f"{key} to move", 15))
    return seen


def accessible(inst, name):
    # Asked again when the installer is busy and cannot answer in time.
    out = inst.wait_until(lambda: (r := inst.probe("accessible", name))[0] == 0 and r[1],
                          f"the accessible object of {name}", 30)
    acc_name, role, state, value = out.split("\n")[:4]
    return acc_name, int(role), int(state, 16), value


def check_accessible(inst, name, acc_name, role, value=None, state_has=0, state_lacks=0):
    got = accessible(inst, name)
    assert got[:2] == (acc_name, role), (name, got)
    assert got[2] & state_has == state_has and not got[2] & state_lacks, (name, hex(got[2]))
    if value is not None:
        assert got[3] == value, (name, got)


def ring_pixel(shot, inst, name):
    """Where the focus ring runs: 2 pixels inside the button's top edge, half-way along."""
    left, top, right, _ = inst.rect(name)
    return shot.rgb((left + right) // 2, top + 2)


def is_ring(rgb):
    r, g, b = rgb
    return r > 200 and g > 150 and b < 120


def save_screen(inst, name):
    os.makedirs(SCREENS, exist_ok=True)
    left, top, right, bottom = inst.rect("log")
    # The lower part of the window: the log's foot and the buttons.
    path = os.path.join(SCREENS, name)
    inst.display.screenshot(path, f"520x150+{left - 80}+{bottom - 50}")
    print("screenshot:", path)


def pointer_over_window(inst):
    """Keys go to the window under the pointer: the log box, away from the buttons."""
    left, top, right, bottom = inst.rect("log")
    inst.display.xdotool("mousemove", (left + right) // 2, top + 40)
    time.sleep(0.3)


def whole_install_with_enter(prefix, display):
    inst = Installer(prefix, display)
    watcher = None
    try:
        pointer_over_window(inst)
        inst.wait_until(lambda: focus(inst) == "next", "the focus on Next at start")
        # Controls as screen readers find them; the path box and Browse are not shown yet.
        check_accessible(inst, "next", "下一步", PUSHBUTTON, state_has=FOCUSED)
        check_accessible(inst, "exit", "退出安装", PUSHBUTTON, state_lacks=FOCUSED | UNAVAILABLE)
        check_accessible(inst, "log", "安装信息", TEXT, state_has=READONLY)
        check_accessible(inst, "browse", "寻找", PUSHBUTTON, state_has=INVISIBLE)
        check_accessible(inst, "path", "安装路径", TEXT, state_has=INVISIBLE)

        # A mouse user sees no ring: the window is as it always was until a key is used.
        untouched = Shot(display)
        assert not is_ring(ring_pixel(untouched, inst, "next")), ring_pixel(untouched, inst, "next")
        assert walk(inst, "Tab", 3) == ["exit", "next", "exit"]
        assert walk(inst, "shift+Tab", 1) == ["next"]
        shot = Shot(display)
        assert is_ring(ring_pixel(shot, inst, "next")), ring_pixel(shot, inst, "next")
        assert not is_ring(ring_pixel(shot, inst, "exit")), ring_pixel(shot, inst, "exit")
        save_screen(inst, "keyboard-next-focused.png")
        press(inst, ["Tab"], "exit")
        shot = Shot(display)
        assert is_ring(ring_pixel(shot, inst, "exit")) and not is_ring(ring_pixel(shot, inst, "next"))
        save_screen(inst, "keyboard-exit-focused.png")
        press(inst, ["Tab"], "next")

        # What screen readers hear from here on: each focus change and each new log line.
        watcher = subprocess.Popen([winebench.WINE, probe_exe(), "events", "90"],
                                   env=prefix.env(display.name), stdout=subprocess.PIPE)
        assert watcher.stdout.readline().strip() == b"watching"

        selected = f"path 0 {len(DEFAULT_DIR)}"
        # Stage 0 with Enter: while Next is disabled the focus waits on Exit; at the path
        # choice it is on the path box, its whole text selected.
        inst.display.xdotool("key", "Return")
        inst.wait_for_message(READY)
        inst.wait_until(lambda: inst.state()["next"], "Next enabled")
        inst.wait_until(lambda: focus(inst) == selected, "the path box focused, its text selected")
        check_accessible(inst, "path", "安装路径", TEXT, value=DEFAULT_DIR, state_has=FOCUSED,
                         state_lacks=INVISIBLE | READONLY)
        check_accessible(inst, "browse", "寻找", PUSHBUTTON, state_lacks=INVISIBLE | UNAVAILABLE)
        assert walk(inst, "Tab", 4) == ["browse", "exit", "next", f"path 0 {len(DEFAULT_DIR)}"]
        assert walk(inst, "shift+Tab", 2) == ["next", "exit"]
        press(inst, ["Tab", "Tab"], selected)

        # Stage 1 with Enter inside the path box: the focus on Exit, then back on Next.
        inst.display.xdotool("key", "Return")
        inst.wait_until(lambda: not inst.state()["path"], "the path box gone")
        inst.wait_for_message(DONE, 120)
        inst.wait_until(lambda: inst.state()["next"], "Next enabled again")
        inst.wait_until(lambda: focus(inst) == "next", "the focus back on Next")
        assert walk(inst, "Tab", 2) == ["exit", "next"]
        assert_tree_is_payload(prefix.unix_path(DEFAULT_DIR))

        time.sleep(2)  # the hook's last events on their way
        watcher.kill()
        events = watcher.communicate(timeout=30)[0].decode("utf-8").splitlines()
        watcher = None
        assert any(e.startswith("value ") and READY in e for e in events), events
        # The focus through both stages: Exit while Next was disabled, then the path box,
        # the Tab walk there, Exit for stage 1, and Next at its end. Wine may drop the first
        # event after the hook is set (seen: stage 0's move to Exit missing, all others there).
        moves = [e.split()[1] for e in events if e.startswith("focus ")]
        expected = ["exit", "path", "browse", "exit", "next", "path", "next", "exit", "next", "path",
                    "exit", "next", "exit", "next"]
        assert moves in (expected, expected[1:]), moves

        # Stage 2 with Enter: the suite starts and the installer ends with 0.
        inst.display.xdotool("key", "Return")
        assert inst.wait_exit(30) == 0
        assert inst.probe("process", "Lumora.exe")[0] == 0, "Lumora.exe was started"
        prefix.close_windows_of("Lumora.exe")
    finally:
        if watcher:
            watcher.kill()
        inst.kill()


def space_on_exit(prefix, display):
    inst = Installer(prefix, display)
    try:
        pointer_over_window(inst)
        inst.wait_until(lambda: focus(inst) == "next", "the focus on Next at start")
        press(inst, ["Tab"], "exit")
        inst.display.xdotool("key", "space")
        # Exit is disabled for its wait: the focus goes on to Next, never nowhere.
        inst.wait_until(lambda: focus(inst) == "next", "the focus on Next while Exit waits")
        check_accessible(inst, "exit", "退出安装", PUSHBUTTON, state_has=UNAVAILABLE)
        assert inst.wait_exit(30) == 0
    finally:
        inst.kill()


def main():
    with winebench.Display() as display, winebench.Prefix() as prefix:
        whole_install_with_enter(prefix, display)
    with winebench.Display() as display, winebench.Prefix() as prefix:
        space_on_exit(prefix, display)
    print("keyboard and screen readers: ok")


if __name__ == "__main__":
    main()
