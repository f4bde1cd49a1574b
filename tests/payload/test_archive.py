"""The suite's archive: ten root entries in order, nine deflated files and one stored,
empty folder; the settings file of 199 bytes; real Windows programs and libraries.
And the packer refuses a publisher's folder that lacks the two programs the installer
names, and packs a whole tree (folders before what they hold) when they are there."""
import ast
import os
import re
import struct
import subprocess
import sys
import tempfile
import zipfile

import winebench
from payload_build import ARCHIVE, publisher_folder

PACKER = os.path.join(winebench.SOURCE_DIR, "assets", "payload", "make_archive.py")
ENTRY_LISTER = os.path.join(winebench.SOURCE_DIR, "assets", "payload", "write_entry_list.py")

EXPECTED = [  # name, method
    ("Lumora.exe", zipfile.ZIP_DEFLATED),
    ("uninstall.exe", zipfile.ZIP_DEFLATED),
    ("LumoraRender.dll", zipfile.ZIP_DEFLATED),
    ("LumoraMedia.dll", zipfile.ZIP_DEFLATED),
    ("LumoraNet.dll", zipfile.ZIP_DEFLATED),
    ("LumoraScript.dll", zipfile.ZIP_DEFLATED),
    ("LumoraLang.dll", zipfile.ZIP_DEFLATED),
    ("LumoraUpdate.exe", zipfile.ZIP_DEFLATED),
    ("Lumora.ini", zipfile.ZIP_DEFLATED),
    ("plugins/", zipfile.ZIP_STORED),
]

IMAGE_FILE_DLL = 0x2000


def pe_characteristics(data):
    assert data[:2] == b"MZ", "no MZ header"
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    assert data[pe:pe + 4] == b"PE\0\0", "no PE signature"
    return struct.unpack_from("<H", data, pe + 22)[0]


def check_built_archive():
    with zipfile.ZipFile(ARCHIVE) as archive:
        infos = archive.infolist()
        if publisher_folder():  # the publisher's own suite: only what the installer names
            names = [i.filename for i in infos]
            assert "Lumora.exe" in names and "uninstall.exe" in names, names
            return
        assert [(i.filename, i.compress_type) for i in infos] == EXPECTED, \
            [(i.filename, i.compress_type) for i in infos]
        assert archive.comment == b""
        assert archive.testzip() is None, "CRC mismatch"
        for info in infos:
            assert not info.flag_bits & 1, f"{info.filename} encrypted"
            data = archive.read(info)
            name = info.filename
            if name.endswith("/"):
                assert info.file_size == 0 and info.compress_size == 0
                assert info.external_attr & 0x10, "folder entry without the directory attribute"
            elif name.endswith(".exe"):
                assert not pe_characteristics(data) & IMAGE_FILE_DLL, name
            elif name.endswith(".dll"):
                assert pe_characteristics(data) & IMAGE_FILE_DLL, name
            elif name == "Lumora.ini":
                assert len(data) == 199, len(data)
                assert data.startswith(b"[Lumora]\r\n") and data.endswith(b"\r\n")


def pack(*args):
    return subprocess.run([sys.executable, PACKER, *args], capture_output=True, text=True)


def check_publisher_folder():
    with tempfile.TemporaryDirectory() as work:
        folder = os.path.join(work, "suite")
        os.makedirs(os.path.join(folder, "data", "empty"))
        for name in ("Lumora.exe", "readme.txt", os.path.join("data", "a.bin")):
            with open(os.path.join(folder, name), "wb") as f:
                f.write(b"x" * 100)
        out = os.path.join(work, "out.zip")

        refused = pack("--folder", folder, out)
        assert refused.returncode != 0 and "uninstall.exe" in refused.stderr, refused
        assert not os.path.exists(out), "a refused archive was written"

        with open(os.path.join(folder, "uninstall.exe"), "wb") as f:
            f.write(b"y" * 10)
        packed = pack("--folder", folder, out)
        assert packed.returncode == 0, packed.stderr
        with zipfile.ZipFile(out) as archive:
            names = [(i.filename, i.compress_type) for i in archive.infolist()]
        assert names == [
            ("Lumora.exe", zipfile.ZIP_DEFLATED), ("readme.txt", zipfile.ZIP_DEFLATED),
            ("uninstall.exe", zipfile.ZIP_DEFLATED), ("data/", zipfile.ZIP_STORED),
            ("data/a.bin", zipfile.ZIP_DEFLATED), ("data/empty/", zipfile.ZIP_STORED)], names

        # The uninstaller's list of such a folder is the archive's, in the same order.
        header = os.path.join(work, "entries.h")
        listed = subprocess.run([sys.executable, ENTRY_LISTER, "--name", "kX", header, "--folder", folder],
                                capture_output=True, text=True)
        assert listed.returncode == 0, listed.stderr
        assert listed_entries(header) == [n for n, _ in names]


def listed_entries(header):
    """The names in a generated entry list header, as bytes decoded like the archive's."""
    with open(header, encoding="ascii") as f:
        literals = re.findall(r'^    ((?:"(?:[^"\\]|\\.)*"\s*)+),$', f.read(), re.M)
    return [ast.literal_eval("b" + " b".join(re.findall(r'"(?:[^"\\]|\\.)*"', lit))).decode("utf-8")
            for lit in literals]


def check_entry_lists():
    """What the installer records and both programs fall back on is what was packed."""
    with zipfile.ZipFile(ARCHIVE) as archive:
        packed = [i.filename for i in archive.infolist()]
    generated = {
        "installer": os.path.join(winebench.BUILD_DIR, "assets", "generated", "payload_entries.h"),
        "uninstaller": os.path.join(winebench.BUILD_DIR, "uninstall", "installed_entries.h"),
    }
    for who, header in generated.items():
        assert listed_entries(header) == packed, (who, listed_entries(header), packed)


def main():
    check_built_archive()
    check_publisher_folder()
    check_entry_lists()
    print("3 passed, 0 failed")


if __name__ == "__main__":
    sys.exit(main())
