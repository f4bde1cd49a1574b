"""Configures and builds the product once more, in a folder of its own, with the settings of
the tree under test (payload, pictures, build type) and any extra ones given."""
import os
import re
import subprocess

SOURCE_DIR = os.environ.get("LUMORA_SOURCE_DIR") or os.path.abspath(
    os.path.join(os.path.dirname(__file__), "..", ".."))
# The settings that choose what goes into the product; everything else is the build's own.
CARRIED = ("CMAKE_BUILD_TYPE", "LUMORA_PAYLOAD_DIR", "LUMORA_ASSETS_DIR", "LUMORA_DEPS_DIR")


def product_settings(tree):
    """-D options for the settings the product tree was configured with."""
    settings = []
    try:
        with open(os.path.join(tree, "CMakeCache.txt"), encoding="utf-8") as f:
            cache = f.read()
    except OSError:
        return settings
    for name in CARRIED:
        m = re.search(rf"^{name}:[A-Z]+=(.*)$", cache, re.M)
        if m:
            settings.append(f"-D{name}={m.group(1)}")
    return settings


def build(tree, toolchain, settings=(), env=None, target="LumoraSetup"):
    """Builds `target` in `tree`; returns the finished exe's path."""
    subprocess.run(["cmake", "-S", SOURCE_DIR, "-B", tree, "-G", "Ninja",
                    f"-DCMAKE_TOOLCHAIN_FILE={SOURCE_DIR}/cmake/{toolchain}", *settings],
                   check=True, stdout=subprocess.DEVNULL, env=env)
    subprocess.run(["ninja", "-C", tree, target], check=True, stdout=subprocess.DEVNULL, env=env)
    return os.path.join(tree, "LumoraSetup.exe")
