"""Which sources may include which: runtime stands on Windows alone, skin on runtime,
the shared record on runtime, the installer (app) on all three; the uninstaller includes
nothing of the installer's app folder; no product source includes benchmark or test code
or asks for a benchmark build."""
import os
import re
import sys

SOURCE = os.environ.get("LUMORA_SOURCE_DIR") or os.path.join(os.path.dirname(__file__), "..", "..")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

# Folder -> the project folders its files may include (besides their own and headers the
# build generates, which have no folder).
ALLOWED = {
    "runtime": {"runtime"},
    "skin": {"skin", "runtime"},
    "record": {"record", "runtime"},
    "app": {"app", "skin", "record", "runtime", "assets"},
    "uninstall": {"uninstall", "record", "runtime"},
    "assets": {"assets", "runtime"},
}
PRODUCT = ("runtime", "skin", "record", "app", "uninstall", "assets")


def sources(folder):
    for root, _, names in os.walk(os.path.join(SOURCE, folder)):
        for name in names:
            if name.endswith((".cpp", ".h", ".c", ".rc", ".inc")):
                yield os.path.join(root, name)


def main():
    faults = []
    for folder in PRODUCT:
        for path in sources(folder):
            with open(path, encoding="utf-8") as f:
                text = f.read()
            shown = os.path.relpath(path, SOURCE)
            for included in INCLUDE.findall(text):
                top = included.split("/")[0] if "/" in included else None
                if top is None:
                    continue  # beside the file, or made by the build
                if top in ("bench", "tests") or "bench" in os.path.basename(included):
                    faults.append(f"{shown}: benchmark or test code: {included}")
                elif top not in ALLOWED[folder] and os.path.isdir(os.path.join(SOURCE, top)):
                    faults.append(f"{shown}: {folder}/ may not include {included}")
            if "LUMORA_BENCH" in text:
                faults.append(f"{shown}: asks for a benchmark build (LUMORA_BENCH)")
    for fault in faults:
        print(fault)
    print(f"{len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
