#!/usr/bin/env python3
"""Starts the installer under Wine for a person to see.

With $DISPLAY: on that display, in a prefix kept in build/wine/show (so an installation
stays for a look). Without: on a virtual display, walking through the installer and
saving a screenshot of each state into build/screens/."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "bench"))
import walkthrough  # noqa: E402
import winebench  # noqa: E402


def main():
    exe = os.path.join(winebench.BUILD_DIR, "LumoraSetup.exe")
    if os.environ.get("DISPLAY"):
        prefix = winebench.Prefix(keep=True)
        print(f"show-installer: Wine prefix {prefix.path}")
        proc = winebench.WineProcess(prefix, None, exe,
                                     extra_env={"DISPLAY": os.environ["DISPLAY"]})
        return proc.wait()
    screens = os.path.join(winebench.SOURCE_DIR, "build", "screens")
    os.makedirs(screens, exist_ok=True)
    shots = walkthrough.walk(exe, screens)
    print("show-installer: no display, so the installer ran on a virtual one; screenshots:")
    for shot in shots:
        print("  " + shot)
    return 0


if __name__ == "__main__":
    sys.exit(main())
