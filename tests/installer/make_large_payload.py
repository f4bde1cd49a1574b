#!/usr/bin/env python3
"""The suite's archive with a few tens of megabytes of generated data added (a folder
"data/" of files, one of them large), for an installer whose extraction lasts long
enough to leave in its middle. The data deflate well, so the installer stays small.

    make_large_payload.py IN.zip OUT.zip"""
import random
import sys
import zipfile

FILES = [("data/large.bin", 20 << 20)] + [("data/part%02d.bin" % i, 1 << 20) for i in range(12)]


def generated(rng, size):
    # Blocks of random bytes, each repeated a few times: about 1:8 when deflated.
    out = bytearray()
    while len(out) < size:
        out += rng.randbytes(4096) * 8
    return bytes(out[:size])


def main():
    source, target = sys.argv[1:3]
    rng = random.Random(23)
    with zipfile.ZipFile(source) as original, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as large:
        for info in original.infolist():
            large.writestr(info, original.read(info))
        folder = zipfile.ZipInfo("data/", date_time=(2024, 1, 2, 3, 4, 6))
        folder.external_attr = (0o40755 << 16) | 0x10
        large.writestr(folder, b"")
        for name, size in FILES:
            large.writestr(zipfile.ZipInfo(name, date_time=(2024, 1, 2, 3, 4, 6)), generated(rng, size),
                           compress_type=zipfile.ZIP_DEFLATED, compresslevel=1)


if __name__ == "__main__":
    main()
