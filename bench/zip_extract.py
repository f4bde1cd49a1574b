#!/usr/bin/env python3
"""ExtractZipArchive against minizip's own sample extractor (miniunz) on the same
generated archive of about 50 MB (text, structured records and random bytes, deflated,
in folders with their directory entries), both under Wine in one prefix, alternately.
Each extracts into a new empty folder; the best of several rounds counts, less the best
start-up time of the same program doing nothing (a persistent wineserver keeps that small)."""
import os
import random
import shutil
import struct
import subprocess
import sys
import time
import zipfile

import winebench

ROUNDS = 5
ARCHIVE_VERSION = 1  # bump when the generated content changes


def words_text(rng, size):
    vocab = [("".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 9))))
             for _ in range(3000)]
    out, total = [], 0
    while total < size:
        line = " ".join(rng.choices(vocab, k=12)) + "\r\n"
        out.append(line)
        total += len(line)
    return "".join(out).encode()[:size]


def records(rng, size):
    count = size // 16 + 1
    base = rng.randint(0, 1 << 20)
    data = b"".join(struct.pack("<IIHHI", base + i, i * 7, i & 0xFFFF, rng.randint(0, 15), 0xABCD)
                    for i in range(count))
    return data[:size]


def make_archive(path):
    rng = random.Random(20261213)
    kinds = [words_text, records, lambda r, n: r.randbytes(n)]
    weights = [6, 2, 2]
    total = 0
    tmp = path + ".part"
    with zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED, compresslevel=6) as z:
        for d in range(6):
            folder = zipfile.ZipInfo("folder%d/" % d, date_time=(2024, 1, 2, 3, 4, 6))
            folder.external_attr = (0o40755 << 16) | 0x10
            z.writestr(folder, b"")
            for f in range(8):
                size = rng.randint(200_000, 1_900_000)
                kind = rng.choices(kinds, weights)[0]
                info = zipfile.ZipInfo("folder%d/file%02d.dat" % (d, f), date_time=(2024, 1, 2, 3, 4, 6))
                info.compress_type = zipfile.ZIP_DEFLATED
                z.writestr(info, kind(rng, size))
                total += size
    os.replace(tmp, path)
    return total


def uncompressed_size(path):
    with zipfile.ZipFile(path) as z:
        return sum(i.file_size for i in z.infolist())


def main():
    build = winebench.BUILD_DIR
    subprocess.run(["ninja", "-C", build, "zip_extract_bench", "miniunz"], check=True,
                   stdout=subprocess.DEVNULL)
    ours_exe = os.path.join(build, "bench", "zip_extract_bench.exe")
    base_exe = os.path.join(build, "miniunz.exe")
    work = os.path.join(build, "bench-zip")
    os.makedirs(work, exist_ok=True)
    archive = os.path.join(work, "mixed-v%d.zip" % ARCHIVE_VERSION)
    if not os.path.exists(archive):
        make_archive(archive)
    size = uncompressed_size(archive)
    archive_win = "Z:" + archive.replace("/", "\\")

    with winebench.Prefix() as prefix:
        # Without it every program start also restarts the server and Wine's services.
        subprocess.run([winebench.WINESERVER, "-p"], env=prefix.env(), check=True)

        def start_only(which):
            exe = ours_exe if which == "ours" else base_exe
            start = time.perf_counter()
            winebench.WineProcess(prefix, None, exe, []).wait(600)  # usage text only
            return time.perf_counter() - start

        def run(which, n):
            target = "C:\\zipbench\\%s%d" % (which, n)
            unix_target = prefix.unix_path(target)
            shutil.rmtree(unix_target, ignore_errors=True)
            if which == "ours":
                cmd = (ours_exe, [archive_win, target])
            else:  # miniunz changes into an existing folder
                os.makedirs(unix_target)
                cmd = (base_exe, ["-x", "-o", archive_win, "-d", target])
            start = time.perf_counter()
            proc = winebench.WineProcess(prefix, None, cmd[0], cmd[1])
            code = proc.wait(600)
            elapsed = time.perf_counter() - start
            if code != 0:
                sys.exit("%s failed (%d): %s" % (which, code, proc.output()[-2000:]))
            extracted = sum(os.path.getsize(os.path.join(d, f))
                            for d, _, fs in os.walk(unix_target) for f in fs)
            if extracted != size:
                sys.exit("%s extracted %d of %d bytes" % (which, extracted, size))
            shutil.rmtree(unix_target, ignore_errors=True)
            return elapsed

        run("ours", 0)  # starts Wine's services and warms the page cache
        run("base", 0)
        times = {"ours": [], "base": []}
        starts = {"ours": [], "base": []}
        for n in range(1, ROUNDS + 1):
            for which in ("ours", "base"):
                times[which].append(run(which, n))
                starts[which].append(start_only(which))

    mb = size / 1e6
    for which in ("ours", "base"):
        print("%-8s start-up %s s" % (which, " ".join("%.2f" % t for t in starts[which])))
    ours = min(times["ours"]) - min(starts["ours"])
    base = min(times["base"]) - min(starts["base"])
    print("archive: %.1f MB uncompressed, %.1f MB on disk" % (mb, os.path.getsize(archive) / 1e6))
    print("ours     %s s -> %.1f MB/s" % (" ".join("%.2f" % t for t in times["ours"]), mb / ours))
    print("miniunz  %s s -> %.1f MB/s" % (" ".join("%.2f" % t for t in times["base"]), mb / base))
    print("zip_extract: ours=%.2fs baseline=%.2fs ratio=%.3f" % (ours, base, ours / base))


if __name__ == "__main__":
    main()
