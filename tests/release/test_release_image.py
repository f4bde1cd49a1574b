"""The shipped LumoraSetup.exe read as a file: what it carries and what it must not.
Argument: the 32-bit product exe (its debug file, LumoraSetup.debug, lies beside it)."""
import os
import hashlib
import re
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from attach_payload import image_end  # noqa: E402
from pe_checksum import pe_checksum  # noqa: E402

OBJDUMP = "i686-w64-mingw32-objdump"
ALLOWED_IMPORTS = {"kernel32", "user32", "gdi32", "advapi32", "ole32", "oleaut32", "shell32",
                   "comdlg32", "shlwapi", "msvcrt"}
LOAD_LIBRARY_SEARCH_SYSTEM32 = 0x800
# IMAGE_LOAD_CONFIG_DIRECTORY32 fields: offset of each.
DEPENDENT_LOAD_FLAGS, SECURITY_COOKIE, SE_HANDLER_TABLE, SE_HANDLER_COUNT = 54, 60, 64, 68
RT_VERSION, RT_MANIFEST = 16, 24

passed, failures = [], []


def check(name, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + name + ("" if ok else f": {detail}"))
    (passed if ok else failures).append(name)


class PE32:
    def __init__(self, data):
        self.data = data
        pe = self.u32(0x3C)
        assert data[pe:pe + 4] == b"PE\0\0", "no PE signature"
        self.machine, count = struct.unpack_from("<HH", data, pe + 4)
        self.symbol_table, self.symbol_count, optional_size = struct.unpack_from("<IIH", data, pe + 12)
        optional = pe + 24
        self.magic = struct.unpack_from("<H", data, optional)[0]
        self.image_base, = struct.unpack_from("<I", data, optional + 28)
        self.image_size, = struct.unpack_from("<I", data, optional + 56)
        self.directories = [struct.unpack_from("<II", data, optional + 96 + 8 * i)
                            for i in range(self.u32(optional + 92))]
        table = optional + optional_size
        self.sections = []  # (name, virtual address, virtual size, file offset)
        for i in range(count):
            raw, size, address, _, offset = struct.unpack_from("<8sIIII", data, table + 40 * i)
            self.sections.append((self.section_name(raw), address, size, offset))

    def u32(self, offset):
        return struct.unpack_from("<I", self.data, offset)[0]

    def section_name(self, raw):
        name = raw.rstrip(b"\0").decode("latin-1")
        if name.startswith("/") and self.symbol_table:  # a long name in the string table
            start = self.symbol_table + 18 * self.symbol_count + int(name[1:])
            name = self.data[start:self.data.index(b"\0", start)].decode("latin-1")
        return name

    def offset_of(self, rva):
        for _, address, size, offset in self.sections:
            if address <= rva < address + size:
                return offset + rva - address
        return None

    def in_image(self, va, length=4):
        return self.image_base <= va and va + length <= self.image_base + self.image_size


def check_benchmark_code(data):
    for form in (b"LUMORA_BENCH", "LUMORA_BENCH".encode("utf-16-le")):
        check(f"no benchmark string {form!r}", form not in data)


def check_imports(path):
    """Every other DLL is loaded by name from System32, never imported."""
    out = subprocess.run([OBJDUMP, "-p", path], capture_output=True, text=True, check=True).stdout
    names = {m.lower().removesuffix(".dll") for m in re.findall(r"DLL Name: (\S+)", out)}
    check("imports only core DLLs", names and names <= ALLOWED_IMPORTS, sorted(names))


def check_load_config(image):
    rva, size = image.directories[10] if len(image.directories) > 10 else (0, 0)
    at = image.offset_of(rva) if rva else None
    check("load-configuration directory present", at is not None, f"directory 10 = ({rva:#x}, {size})")
    if at is None:
        return
    declared = image.u32(at)
    reach = DEPENDENT_LOAD_FLAGS + 2
    check("directory and structure cover DependentLoadFlags", size >= reach and declared >= reach,
          f"directory {size}, structure {declared} bytes")
    flags = struct.unpack_from("<H", image.data, at + DEPENDENT_LOAD_FLAGS)[0]
    check("DependentLoadFlags is LOAD_LIBRARY_SEARCH_SYSTEM32", flags == LOAD_LIBRARY_SEARCH_SYSTEM32,
          f"{flags:#x}")
    # The fields Windows acts on when the structure's Size reaches them.
    if declared >= SECURITY_COOKIE + 4:
        cookie = image.u32(at + SECURITY_COOKIE)
        check("security cookie absent or inside the image", cookie == 0 or image.in_image(cookie),
              f"{cookie:#x}")
    if declared >= SE_HANDLER_COUNT + 4:
        table, count = image.u32(at + SE_HANDLER_TABLE), image.u32(at + SE_HANDLER_COUNT)
        check("SafeSEH table empty or inside the image",
              (table, count) == (0, 0) or (count > 0 and image.in_image(table, 4 * count)),
              f"table {table:#x}, count {count}")


def check_release_form(image, debug_path):
    debug = [name for name, *_ in image.sections if name.startswith(".debug")]
    check("no debug sections", not debug, debug)
    check("no COFF symbol table", (image.symbol_table, image.symbol_count) == (0, 0),
          f"pointer {image.symbol_table:#x}, {image.symbol_count} symbols")
    check("base relocations kept", image.directories[5][1] > 0)
    at = image.offset_of(image.directories[2][0])
    types = set()
    if at is not None:
        named, numbered = struct.unpack_from("<HH", image.data, at + 12)
        types = {image.u32(at + 16 + 8 * i) for i in range(named, named + numbered)}
    check("version resource and manifest kept", {RT_VERSION, RT_MANIFEST} <= types, sorted(types))
    with open(debug_path, "rb") as f:
        kept = PE32(f.read())
    check("debug file beside it holds the DWARF sections",
          ".debug_info" in [name for name, *_ in kept.sections] and kept.symbol_count > 0)


def check_appended_archive(image):
    """The suite's archive lies right behind the image (before a signature, if any): a ZIP
    file without comment, whose length and SHA-256 the image holds side by side."""
    start = image_end(image.data)
    signature_at, signature_size = image.directories[4] if len(image.directories) > 4 else (0, 0)
    end = signature_at if signature_size else len(image.data)
    archive = image.data[start:end]
    check("a ZIP archive follows the image", archive[:4] == b"PK\x03\x04", archive[:4])
    check("the archive ends with its directory and has no comment",
          archive[-22:-18] == b"PK\x05\x06" and archive[-2:] == b"\0\0")
    seal = struct.pack("<Q", len(archive)) + hashlib.sha256(archive).digest()
    check("the image holds the archive's length and SHA-256", image.data[:start].count(seal) == 1)


def check_header_checksum(path, image):
    """Written after the archive was appended: it covers the whole file."""
    expected, at = pe_checksum(path)
    check("header checksum matches the file", image.u32(at) == expected, f"{image.u32(at):#x} != {expected:#x}")


def main():
    path = sys.argv[1]
    with open(path, "rb") as f:
        image = PE32(f.read())
    if (image.machine, image.magic) != (0x14C, 0x10B):
        sys.exit(f"{path} is not the 32-bit product (machine {image.machine:#x})")
    check_benchmark_code(image.data)
    check_imports(path)
    check_load_config(image)
    check_release_form(image, os.path.splitext(path)[0] + ".debug")
    check_appended_archive(image)
    check_header_checksum(path, image)
    print(f"{len(passed)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
