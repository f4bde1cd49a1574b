"""The installer's start window as a picture: the same way for the 32-bit product and its
64-bit twin, so the two can be compared pixel for pixel. A shot is kept twice: raw RGB
(`NAME.rgb`, what is compared) and `NAME.png` to look at."""
import time

from installer_driver import Installer

WINDOW = (830, 533)


def shoot(prefix, display, exe, name):
    """Starts `exe`, waits until its window stops changing with the pointer away from every
    control, and saves the window's own pixels as `name`.rgb and .png. Returns the Installer."""
    inst = Installer(prefix, display, exe=exe)
    left, top, _, _ = inst.rect("window")
    display.xdotool("mousemove", 0, 0)
    geometry = f"{WINDOW[0]}x{WINDOW[1]}+{left}+{top}"
    previous = None
    for _ in range(20):
        time.sleep(0.5)
        display.screenshot("rgb:" + name + ".rgb", geometry)
        with open(name + ".rgb", "rb") as f:
            current = f.read()
        if current == previous:
            display.screenshot(name + ".png", geometry)
            return inst
        previous = current
    raise AssertionError("the start window kept changing for 10 s")


def differences(name_a, name_b):
    """(count of differing pixels, their bounding box (left, top, right, bottom) or None)."""
    with open(name_a + ".rgb", "rb") as f:
        a = f.read()
    with open(name_b + ".rgb", "rb") as f:
        b = f.read()
    assert len(a) == len(b) == WINDOW[0] * WINDOW[1] * 3, (len(a), len(b))
    spots = [i // 3 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3]]
    if not spots:
        return 0, None
    xs, ys = [s % WINDOW[0] for s in spots], [s // WINDOW[0] for s in spots]
    return len(spots), (min(xs), min(ys), max(xs) + 1, max(ys) + 1)
