"""Which sources may include which: runtime stands on Windows alone (each of
its parts on the parts below it), skin on runtime,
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

# runtime/'s parts, bottom to top -> the other parts each may include. A file of runtime/
# stands in a part; no part includes one above it.
RUNTIME_PARTS = {
    "values": set(),
    "files": {"values"},
    "system": {"values", "files"},
    "frame": {"values", "files", "system"},
    "watch": {"values"},
}


def sources(folder):
    for root, _, names in os.walk(os.path.join(SOURCE, folder)):
        for name in names:
            if name.endswith((".cpp", ".h", ".c", ".rc", ".inc")):
                yield os.path.join(root, name)


def runtime_part_faults(shown, folder, included):
    """Faults of an include of runtime/ code, by the parts of the includer and the included."""
    faults = []
    path = shown.replace(os.sep, "/").split("/")
    wanted = included.split("/")
    if wanted[0] != "runtime":
        return faults
    if len(wanted) < 3 or wanted[1] not in RUNTIME_PARTS:
        faults.append(f"{shown}: {included} is in no part of runtime/")
    elif folder == "runtime" and len(path) >= 3 and path[1] in RUNTIME_PARTS:
        own = path[1]
        if wanted[1] != own and wanted[1] not in RUNTIME_PARTS[own]:
            faults.append(f"{shown}: runtime/{own}/ may not include {included}")
    return faults


def runtime_placement_faults():
    """A source file of runtime/ outside its parts, or a folder that is no known part."""
    faults = []
    top = os.path.join(SOURCE, "runtime")
    for name in sorted(os.listdir(top)):
        if os.path.isdir(os.path.join(top, name)):
            if name not in RUNTIME_PARTS:
                faults.append(f"runtime/{name}/ is no part of runtime/ (RUNTIME_PARTS)")
        elif name.endswith((".cpp", ".h", ".c", ".inc")):
            faults.append(f"runtime/{name}: stands in no part of runtime/")
    return faults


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
                faults += runtime_part_faults(shown, folder, included)
            if "LUMORA_BENCH" in text:
                faults.append(f"{shown}: asks for a benchmark build (LUMORA_BENCH)")
    faults += runtime_placement_faults()
    for fault in faults:
        print(fault)
    print(f"{len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
