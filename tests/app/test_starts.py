"""The built installer starts under Wine, shows a top-level window and ends with
exit code 0 when that window is closed."""
import os
import sys

import winebench


def main():
    exe = os.path.join(winebench.BUILD_DIR, "LumoraSetup.exe")
    with winebench.Display() as display, winebench.Prefix() as prefix:
        proc = winebench.WineProcess(prefix, display, exe)
        display.wait_for_window("--class", "lumorasetup.exe", proc=proc)
        prefix.close_windows_of("LumoraSetup.exe")
        code = proc.wait(30)
        assert code == 0, f"exit code {code}: {proc.output()}"
    print("1 passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
