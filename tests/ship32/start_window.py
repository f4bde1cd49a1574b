"""The installer's start window as a picture: the same way for the 32-bit product and its
64-bit twin, so the two can be compared pixel for pixel."""
import time

from PIL import Image, ImageChops

from installer_driver import Installer

WINDOW = (830, 533)


def shoot(prefix, display, exe, path):
    """Starts `exe`, waits until its window stops changing with the pointer away from every
    control, and saves the window's own pixels to `path`. Returns the running Installer."""
    inst = Installer(prefix, display, exe=exe)
    left, top, _, _ = map(int, inst.probe("rect", "window")[1].split())
    display.xdotool("mousemove", 0, 0)
    geometry = f"{WINDOW[0]}x{WINDOW[1]}+{left}+{top}"
    previous = None
    for _ in range(20):
        time.sleep(0.5)
        display.screenshot(path, geometry)
        with Image.open(path) as shot:
            current = shot.convert("RGB")
        if previous is not None and ImageChops.difference(previous, current).getbbox() is None:
            return inst
        previous = current
    raise AssertionError("the start window kept changing for 10 s")


def differences(path_a, path_b):
    """(count of differing pixels, their bounding box or None, size of a, size of b)."""
    with Image.open(path_a) as a, Image.open(path_b) as b:
        a, b = a.convert("RGB"), b.convert("RGB")
        if a.size != b.size:
            return None, None, a.size, b.size
        diff = ImageChops.difference(a, b)
        count = sum(1 for p in diff.getdata() if p != (0, 0, 0))
        return count, diff.getbbox(), a.size, b.size
