"""What a layered window shows on the screen is the frame the composition presented:
every opaque pixel of a composed window (stretched picture, an edit box at alpha 100
with border and text, an image button) read back from the X display."""
import os
import struct
import subprocess
import sys
import time

import winebench

LEFT, TOP = 40, 40


def main():
    probe = os.path.join(winebench.BUILD_DIR, "tests", "skin", "skin_screen_probe.exe")
    with winebench.Display() as display, winebench.Prefix() as prefix:
        frame_path = prefix.drive_c("frame.bin")
        proc = winebench.WineProcess(prefix, display, probe, [r"C:\frame.bin"])
        try:
            deadline = time.time() + 60
            while "ready" not in proc.output():
                assert proc.poll() is None, "probe ended: " + proc.output()
                assert time.time() < deadline, "probe not ready"
                time.sleep(0.2)
            time.sleep(0.5)  # let the compositing manager paint
            with open(frame_path, "rb") as f:
                width, height = struct.unpack("<ii", f.read(8))
                frame = struct.unpack(f"<{width * height}I", f.read())
            shot = os.path.join(winebench.WINE_DIR, f"screen-{os.getpid()}.rgb")
            display.screenshot("rgb:" + shot, f"{width}x{height}+{LEFT}+{TOP}")
            with open(shot, "rb") as f:
                screen = f.read()
            os.remove(shot)
        finally:
            proc.kill()
    assert len(screen) == width * height * 3, f"screenshot of {len(screen)} bytes"
    mismatches, opaque = [], 0
    for i, argb in enumerate(frame):
        if argb >> 24 != 0xFF:
            continue  # blended with what lies behind: the stretched picture's outer edge
        opaque += 1
        expected = ((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF)
        seen = tuple(screen[3 * i:3 * i + 3])
        if max(abs(a - b) for a, b in zip(expected, seen)) > 1:
            mismatches.append((i % width, i // width, expected, seen))
    assert opaque > 0.95 * width * height, f"only {opaque} opaque pixels"
    assert not mismatches, f"{len(mismatches)} pixels differ, first {mismatches[:5]}"
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
