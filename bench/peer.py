#!/usr/bin/env python3
"""Side by side with a peer: the installer against an installer of the same suite made
with Debian's makensis (bench/peer/peer_setup.nsi), doing the same work: the same files
into the folder /D= names, the same uninstall key and values, the same three links. Both
are 64-bit builds in the 64-bit tree (amd64-unicode stubs) and x86-unicode beside the
32-bit product. The two take turns in each round, on our suite and on a generated one of
320 MB; the median of the rounds counts. Before any time counts, every silent installation
is checked complete on both sides (each file at its size, the key's values, the links),
so that neither is timed doing less.

  peer_first_window[_large]  process start until the first window is shown and painted
                             (the peer: its welcome page), both started without arguments
  peer_silent_small|large    /S /D=<folder> from process start to exit
  peer_silent_small_lzma     the same against the peer packed with LZMA (for reference)
  peer_memory                peak working set during the large silent installation
  peer_size                  the two installers' sizes for our suite, by parts"""
import os
import statistics
import struct
import subprocess
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "installer"))
import winebench  # noqa: E402
from installer_driver import PAYLOAD_ZIP, registry_values, user_dir  # noqa: E402

WINDOW_ROUNDS = 5
SILENT_ROUNDS = 3
FOLDER = r"C:\LumoraBench"
BENCH = os.path.join(winebench.BUILD_DIR, "bench")
LARGE_ZIP = os.path.join(BENCH, "large", "LargePayload.zip")
OURS = {"small": os.path.join(BENCH, "LumoraSetup.exe"), "large": os.path.join(BENCH, "large", "LumoraSetup.exe")}
PEER = {"small": os.path.join(BENCH, "peer", "PeerSetup.exe"),
        "small_lzma": os.path.join(BENCH, "peer", "PeerSetupLzma.exe"),
        "large": os.path.join(BENCH, "peer", "PeerSetupLarge.exe")}
SUITE = {"small": PAYLOAD_ZIP, "small_lzma": PAYLOAD_ZIP, "large": LARGE_ZIP}
ASSETS = os.environ.get("LUMORA_ASSETS_DIR") or os.path.join(winebench.SOURCE_DIR, "assets", "files")


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def installation_problems(prefix, archive):
    """What of the suite in `archive` is missing at FOLDER: files (at their sizes), folders,
    links. The key's values are compared between the two sides afterwards."""
    problems = []
    root = prefix.unix_path(FOLDER)
    with zipfile.ZipFile(archive) as z:
        for info in z.infolist():
            path = os.path.join(root, *info.filename.rstrip("/").split("/"))
            if info.is_dir():
                if not os.path.isdir(path):
                    problems.append("no folder " + info.filename)
            elif not os.path.isfile(path) or os.path.getsize(path) != info.file_size:
                problems.append("no file %s of %d bytes" % (info.filename, info.file_size))
    menu = user_dir(prefix, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "VantorLumora")
    for link in (user_dir(prefix, "Desktop", "VantorLumora.lnk"), os.path.join(menu, "VantorLumora.lnk"),
                 os.path.join(menu, "卸载Lumora.lnk")):
        if not os.path.isfile(link):
            problems.append("no link " + link)
    return problems


def silent_run(display, exe, archive):
    """(milliseconds, peak working set, uninstall key values) of one `/S /D=` run in a fresh
    prefix; stops the benchmark when the installation is not complete."""
    with winebench.Prefix() as prefix:
        proc = winebench.WineProcess(prefix, display, os.path.join(BENCH, "run_timed.exe"),
                                     [windows_path(exe), "/S", "/D=" + FOLDER])
        proc.wait(900)
        line = [l for l in proc.output().splitlines() if l.startswith("exit=")]
        if not line:
            sys.exit("peer: %s did not run: %s" % (exe, proc.errors()[-2000:]))
        values = dict(part.split("=") for part in line[-1].split())
        problems = installation_problems(prefix, archive)
        if values["exit"] != "0" or problems:
            sys.exit("peer: %s exit %s, incomplete: %s" % (exe, values["exit"], problems[:5]))
        return float(values["ms"]), int(values["peak_ws"]), registry_values(prefix)


def same_registration(ours, peer):
    """The key's values that differ; the size in KiB may be rounded either way."""
    if "DisplayName" not in ours or "DisplayName" not in peer:
        return ["no uninstall key on one side"]
    differ = []
    for name in sorted(set(ours) | set(peer)):
        a, b = ours.get(name), peer.get(name)
        if name == "EstimatedSize" and a and b and a[0] == b[0] and abs(a[1] - b[1]) <= 1:
            continue
        if a != b:
            differ.append("%s: ours %r, peer %r" % (name, a, b))
    return differ


def first_windows(display):
    """{name: [ms per round]}: our suite and the large one, ours and the peer's, in turns."""
    names = ["ours", "peer", "ours_large", "peer_large"]
    programs = [OURS["small"], PEER["small"], OURS["large"], PEER["large"]]
    with winebench.Prefix() as prefix:
        proc = winebench.WineProcess(prefix, display, os.path.join(BENCH, "startup_timer.exe"),
                                     ["--painted", str(WINDOW_ROUNDS + 1)] + [windows_path(p) for p in programs])
        proc.wait(1200)
    times = {name: [] for name in names}
    for line in proc.output().splitlines():
        parts = line.split()
        if len(parts) == 2 and parts[0].isdigit() and int(parts[0]) < len(names):
            times[names[int(parts[0])]].append(float(parts[1]))
    if any(len(t) != WINDOW_ROUNDS + 1 or min(t) < 0 for t in times.values()):
        sys.exit("peer: a window was not shown: " + proc.output()[-2000:])
    return times


def image_end(path):
    """Where the PE image's last section ends in the file: what follows is appended data."""
    with open(path, "rb") as f:
        data = f.read(4096)
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections, optional = struct.unpack_from("<H", data, pe + 6)[0], struct.unpack_from("<H", data, pe + 20)[0]
    table = pe + 24 + optional
    return max(sum(struct.unpack_from("<II", data, table + 40 * i + 16)) for i in range(sections))


def sizes():
    """(ours, peer) {part: bytes} for our suite: the peer's code is its stub, its archive
    what makensis appends (the compressed suite with the script and its pages)."""
    product = os.path.join(winebench.BUILD_DIR, "LumoraSetup.exe")
    pictures = sum(os.path.getsize(os.path.join(ASSETS, n)) for n in os.listdir(ASSETS) if n.endswith(".png"))
    # The sounds as built in: packed (assets/generated), each from its wave.
    generated = os.path.join(winebench.BUILD_DIR, "assets", "generated")
    sounds = sum(os.path.getsize(os.path.join(generated, n)) for n in os.listdir(generated) if n.endswith(".sound"))
    ours_image, peer_image = image_end(product), image_end(PEER["small"])
    ours = {"pictures": pictures, "sounds": sounds, "code": ours_image - pictures - sounds,
            "archive": os.path.getsize(product) - ours_image}
    peer = {"pictures": 0, "sounds": 0, "code": peer_image, "archive": os.path.getsize(PEER["small"]) - peer_image}
    return ours, peer


def line(name, ours, peer, unit, scale=1.0, digits=1):
    print("%s: ours=%.*f%s baseline=%.*f%s ratio=%.3f" % (name, digits, ours / scale, unit, digits, peer / scale,
                                                      unit, ours / peer))


def main():
    subprocess.run(["ninja", "-C", winebench.BUILD_DIR, "LumoraSetup", "LumoraSetupBench", "LumoraSetupSuite320",
                    "startup_timer", "run_timed", "peer_setups"], check=True, stdout=subprocess.DEVNULL)
    print("  peer: makensis, %s stubs, deflate (zlib) and LZMA (solid)" %
          ("amd64-unicode" if winebench.WIN64 else "x86-unicode"))
    with winebench.Display() as display:
        silent = {key: ([], []) for key in ("small", "small_lzma", "large")}
        memory = ([], [])
        for round_ in range(SILENT_ROUNDS):
            for key in silent:
                ours_exe = OURS["large" if key == "large" else "small"]
                runs = [(0, ours_exe), (1, PEER[key])]
                results = {}
                for side, exe in (runs if round_ % 2 == 0 else runs[::-1]):
                    results[side] = silent_run(display, exe, SUITE[key])
                differ = same_registration(results[0][2], results[1][2])
                if differ:
                    sys.exit("peer: the uninstall keys differ: " + "; ".join(differ))
                for side in (0, 1):
                    silent[key][side].append(results[side][0])
                    if key == "large":
                        memory[side].append(results[side][1])
        windows = first_windows(display)
    for key, (ours, peer) in silent.items():
        print("  silent %-10s ours ms: %s  peer ms: %s" % (key, " ".join("%.0f" % t for t in ours),
                                                           " ".join("%.0f" % t for t in peer)))
    for name, times in windows.items():
        print("  first window %-10s ms: %s" % (name, " ".join("%.0f" % t for t in times)))
    ours_parts, peer_parts = sizes()
    print("  size ours: " + ", ".join("%s %.2f MB" % (k, v / 2**20) for k, v in ours_parts.items()))
    print("  size peer: " + ", ".join("%s %.2f MB" % (k, v / 2**20) for k, v in peer_parts.items()))
    median = statistics.median
    # The first round warms the page cache and Wine's DLLs.
    line("peer_first_window", median(windows["ours"][1:]), median(windows["peer"][1:]), "ms")
    line("peer_first_window_large", median(windows["ours_large"][1:]), median(windows["peer_large"][1:]), "ms")
    line("peer_silent_small", median(silent["small"][0]), median(silent["small"][1]), "ms")
    line("peer_silent_small_lzma", median(silent["small_lzma"][0]), median(silent["small_lzma"][1]), "ms")
    line("peer_silent_large", median(silent["large"][0]), median(silent["large"][1]), "ms")
    line("peer_memory", median(memory[0]), median(memory[1]), "MB", 2**20)
    line("peer_size", sum(ours_parts.values()), sum(peer_parts.values()), "MB", 2**20, 2)
    return 0


if __name__ == "__main__":
    sys.exit(main())
