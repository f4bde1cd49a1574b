#!/usr/bin/env python3
"""Copies the suite's archive with one entry's CRC-32 changed in both its local and its
central header, so that its data no longer matches: what a corrupted download looks like
to the installer. The entries before it are intact, so extraction writes them first.

    make_damaged_payload.py IN.zip OUT.zip ENTRY"""
import struct
import sys
import zipfile


def main():
    source, target, name = sys.argv[1:4]
    with open(source, "rb") as f:
        data = bytearray(f.read())
    with zipfile.ZipFile(source) as archive:
        info = archive.getinfo(name)
    wrong = struct.pack("<I", info.CRC ^ 0x5A5A5A5A)
    # Local header: the CRC at offset 14. Central record: found by its name, CRC at 16.
    data[info.header_offset + 14:info.header_offset + 18] = wrong
    central = data.rfind(b"PK\x01\x02", 0, data.rfind(name.encode()) + 1)
    assert central >= 0 and data[central + 46:central + 46 + len(name)] == name.encode()
    data[central + 16:central + 20] = wrong
    with open(target, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
