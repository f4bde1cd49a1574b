#!/usr/bin/env python3
"""Appends the payload archive to a linked installer, right behind its image's last
section, where the program reads it (its length and SHA-256 are built into the image),
and brings the header checksum up to date.
The program must end there: a stripped image, not yet signed; the signature, added
afterwards, then covers the archive too."""
import struct
import sys

from pe_checksum import update_checksum


def image_end(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("no PE signature")
    count, = struct.unpack_from("<H", data, pe + 6)
    optional_size, = struct.unpack_from("<H", data, pe + 20)
    optional = pe + 24
    end, = struct.unpack_from("<I", data, optional + 60)  # SizeOfHeaders
    table = optional + optional_size
    for i in range(count):
        raw_size, raw_offset = struct.unpack_from("<II", data, table + 40 * i + 16)
        if raw_size:
            end = max(end, raw_offset + raw_size)
    return end


def main():
    if len(sys.argv) != 3:
        print("usage: attach_payload.py PROGRAM.exe ARCHIVE.zip", file=sys.stderr)
        return 2
    exe, archive = sys.argv[1:]
    with open(exe, "rb") as f:
        data = f.read()
    end = image_end(data)
    if end != len(data):
        print(f"attach_payload: {exe} holds {len(data) - end} bytes behind its image (symbols, a"
              " signature or an archive already attached); the archive must follow the image",
              file=sys.stderr)
        return 1
    with open(exe, "ab") as out, open(archive, "rb") as f:
        for piece in iter(lambda: f.read(1 << 20), b""):
            out.write(piece)
    update_checksum(exe)  # the header's checksum covers the whole file
    return 0


if __name__ == "__main__":
    sys.exit(main())
