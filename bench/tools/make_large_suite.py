#!/usr/bin/env python3
"""Writes the archive of a large suite for the responsiveness benchmark: Lumora.exe and
uninstall.exe at the top (stand-ins: nothing runs them during stages 0 and 1) and, in
data/, FILES files of SIZE MB of pseudo-random bytes. Such bytes do not compress, like
the programs of a real suite, so they are stored: deflating them would only take long.

    make_large_suite.py OUT.zip [FILES] [SIZE_MB]"""
import os
import random
import sys
import zipfile


def main():
    out = sys.argv[1]
    files = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    size = (int(sys.argv[3]) if len(sys.argv) > 3 else 8) * 1024 * 1024
    rng = random.Random(26)
    with zipfile.ZipFile(out + ".part", "w", zipfile.ZIP_STORED) as archive:
        for name in ("Lumora.exe", "uninstall.exe"):
            archive.writestr(name, b"MZ" + bytes(1022))
        folder = zipfile.ZipInfo("data/")
        folder.external_attr = 0x10  # a folder, as the installer's own archive marks them
        archive.writestr(folder, b"")
        for i in range(files):
            archive.writestr(f"data/part{i:03d}.bin", rng.randbytes(size))
    os.replace(out + ".part", out)


if __name__ == "__main__":
    main()
