"""The same commit gives the same bytes: the product built here is built once more in a
folder at another path (another length, with a space), at another time and in another time
zone, and every program that ships (the installer, and the suite's programs inside its
archive) must come out byte for byte the same.
Argument: the product's build tree (its LumoraSetup.exe is compared)."""
import os
import shutil
import sys
import tempfile

import separate_build

SHIPPED = ["LumoraSetup.exe", "assets/payload/LumoraPayload.zip", "assets/payload/files/Lumora.exe",
           "assets/payload/files/uninstall.exe"]


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))


def main():
    product_tree = os.path.abspath(sys.argv[1])
    if not os.path.isfile(os.path.join(product_tree, "LumoraSetup.exe")):
        sys.exit(f"no LumoraSetup.exe in {product_tree}")
    work = tempfile.mkdtemp(prefix="lumora-reproduce-")
    try:
        tree = os.path.join(work, "another build folder", "x")
        env = dict(os.environ, TZ="America/Los_Angeles")
        separate_build.build(tree, "toolchain-i686-mingw.cmake",
                             separate_build.product_settings(product_tree), env=env)
        failures = []
        for name in SHIPPED:
            with open(os.path.join(product_tree, name), "rb") as f:
                ours = f.read()
            with open(os.path.join(tree, name), "rb") as f:
                again = f.read()
            if ours == again:
                print(f"ok   {name}: {len(ours)} bytes, identical")
            else:
                failures.append(name)
                print(f"FAIL {name}: {len(ours)} and {len(again)} bytes, first difference at "
                      f"offset {first_difference(ours, again):#x}")
        return 1 if failures else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
