"""The shipped 32-bit installer, run on a machine whose kernel cannot run 32-bit programs:
in the test machine of tools/vm32-run (Debian's kernel under qemu-system-x86_64), where
guest.py installs with it in a 64-bit prefix as on 64-bit Windows. Before that, the 64-bit
twin's start window is shot here, on this machine's Wine; the 32-bit product's start window
must match it pixel for pixel.

Environment: LUMORA_BUILD_DIR (the 64-bit tree), LUMORA_PRODUCT_TREE (the 32-bit one)."""
import os
import subprocess
import sys
import time

import winebench
import start_window

PRODUCT_TREE = os.environ["LUMORA_PRODUCT_TREE"]
PRODUCT = os.path.join(PRODUCT_TREE, "LumoraSetup.exe")
TWIN = os.path.join(winebench.BUILD_DIR, "LumoraSetup.exe")
SHOTS = os.path.join(PRODUCT_TREE, "ship32")


def twin_start_window(path):
    with winebench.Display() as display, winebench.Prefix() as prefix:
        inst = start_window.shoot(prefix, display, TWIN, path)
        inst.kill()


def run_in_test_machine(shot):
    here = os.path.dirname(os.path.abspath(__file__))
    source = winebench.SOURCE_DIR
    env = dict(os.environ)
    env.update({
        "LUMORA_BUILD_DIR": PRODUCT_TREE,
        "LUMORA_SOURCE_DIR": source,
        # The prefixes on the machine's own disk, not in the shared folder.
        "LUMORA_WINE_DIR": "/var/tmp/lumora-wine",
        "LUMORA_PREFIX_ARCH": "win64",
        "PYTHONPATH": ":".join([os.path.join(source, "tests", "bench"),
                                os.path.join(source, "tests", "installer"), here]),
    })
    command = [os.path.join(source, "tools", "vm32-run"), "python3", os.path.join(here, "guest.py"), shot]
    return subprocess.run(command, env=env, stdin=subprocess.DEVNULL).returncode


def main():
    os.makedirs(SHOTS, exist_ok=True)
    shot64, shot32 = os.path.join(SHOTS, "start-64"), os.path.join(SHOTS, "start-32")
    for path in (shot64, shot32):
        for kind in (".rgb", ".png"):
            if os.path.exists(path + kind):
                os.unlink(path + kind)
    twin_start_window(shot64)
    print("ok   the 64-bit twin's start window, shot on this machine: " + shot64 + ".png")

    started = time.time()
    code = run_in_test_machine(shot32)
    print(f"ship32: the test machine ran for {time.time() - started:.0f} s")
    assert code == 0, f"the 32-bit product failed in the test machine (exit {code})"

    count, box = start_window.differences(shot32, shot64)
    assert count == 0, f"the 32-bit start window differs from the 64-bit one in {count} pixels, within {box}"
    width, height = start_window.WINDOW
    print(f"ok   start window: the 32-bit product's and the 64-bit twin's equal in all {width}x{height} pixels")
    print("ship32: the 32-bit product ran and passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
