#!/usr/bin/env python3
"""Points a linked PE image's load-configuration directory (data directory 10) at the
program's _load_config_used structure, found through the image's COFF symbol table, and
updates the header checksum. GNU ld leaves that directory empty whatever the program
defines. Run right after the link, before the symbols are stripped.

Usage: set_load_config.py IMAGE"""
import struct
import sys

from pe_checksum import update_checksum

LOAD_CONFIG = 10
I386, AMD64 = 0x14C, 0x8664
# Per machine: the symbol's name in the COFF table, and how far the structure must reach:
# through DependentLoadFlags, the field it exists for.
SYMBOL = {I386: "__load_config_used", AMD64: "_load_config_used"}
THROUGH_DEPENDENT_LOAD_FLAGS = {I386: 56, AMD64: 80}
# Windows XP accepts no other directory size for x86 (later ones read the structure's own
# Size field); 64 bytes still cover DependentLoadFlags.
X86_DIRECTORY_SIZE = 64


class Image:
    def __init__(self, data):
        self.data = data
        pe = self.u32(0x3C)
        if data[pe:pe + 4] != b"PE\0\0":
            raise SystemExit("not a PE image")
        coff = pe + 4
        self.machine, sections = struct.unpack_from("<HH", data, coff)
        self.symbols_at, self.symbol_count, optional_size = struct.unpack_from("<IIH", data, coff + 8)
        optional = coff + 20
        wide = struct.unpack_from("<H", data, optional)[0] == 0x20B
        self.directories_at = optional + (112 if wide else 96)
        if self.u32(optional + (108 if wide else 92)) <= LOAD_CONFIG:
            raise SystemExit("the image has no room for a load-configuration directory")
        table = optional + optional_size
        self.sections = []  # (virtual address, virtual size, file offset) of each
        for i in range(sections):
            size, address, offset = struct.unpack_from("<II4xI", data, table + 40 * i + 8)
            self.sections.append((address, size, offset))

    def u32(self, offset):
        return struct.unpack_from("<I", self.data, offset)[0]

    def symbol_rva(self, wanted):
        if not self.symbols_at:
            raise SystemExit("the image has no symbol table (already stripped?)")
        strings = self.symbols_at + 18 * self.symbol_count
        i = 0
        while i < self.symbol_count:
            entry = self.symbols_at + 18 * i
            raw, value, section, _, _, aux = struct.unpack_from("<8sIhHBB", self.data, entry)
            if raw[:4] == b"\0\0\0\0":
                start = strings + struct.unpack_from("<I", raw, 4)[0]
                name = self.data[start:self.data.index(b"\0", start)]
            else:
                name = raw.rstrip(b"\0")
            if name == wanted.encode() and section > 0:
                return self.sections[section - 1][0] + value
            i += 1 + aux
        raise SystemExit(f"no symbol {wanted}")

    def file_offset(self, rva):
        for address, size, offset in self.sections:
            if address <= rva < address + size:
                return offset + rva - address
        raise SystemExit(f"RVA {rva:#x} is in no section")


def main(path):
    with open(path, "rb") as f:
        image = Image(bytearray(f.read()))
    if image.machine not in SYMBOL:
        raise SystemExit(f"machine {image.machine:#x} is neither i386 nor amd64")
    rva = image.symbol_rva(SYMBOL[image.machine])
    size = image.u32(image.file_offset(rva))
    if size < THROUGH_DEPENDENT_LOAD_FLAGS[image.machine]:
        raise SystemExit(f"_load_config_used is {size} bytes: too short for DependentLoadFlags")
    directory_size = X86_DIRECTORY_SIZE if image.machine == I386 else size
    struct.pack_into("<II", image.data, image.directories_at + 8 * LOAD_CONFIG, rva, directory_size)
    with open(path, "r+b") as f:
        f.write(image.data)
    update_checksum(path)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
