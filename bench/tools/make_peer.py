#!/usr/bin/env python3
"""Builds the peer installer of the side-by-side benchmarks with Debian's makensis: the
suite of ARCHIVE.zip, unpacked, packed by bench/peer/peer_setup.nsi.

    make_peer.py ARCHIVE.zip OUT.exe COMPRESSOR TARGET VERSION FORUM_URL.txt

COMPRESSOR is zlib or lzma; TARGET amd64-unicode (beside the 64-bit build) or
x86-unicode (beside the 32-bit product)."""
import os
import shutil
import subprocess
import sys
import zipfile

NSI = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "peer", "peer_setup.nsi")
LINKS = ("desktop", "menu", "menu-uninstall")


def multi_string(names):
    """A REG_MULTI_SZ in makensis's /REGEDIT5 form: UTF-16LE bytes as hex pairs."""
    data = b"".join(n.encode("utf-16-le") + b"\0\0" for n in names) + b"\0\0"
    return ",".join("%02x" % b for b in data)


def main():
    archive, out, compressor, target, version, forum_file = sys.argv[1:7]
    with open(forum_file, encoding="utf-8") as f:
        forum = f.read().strip()
    work = os.path.abspath(out) + ".d"
    shutil.rmtree(work, ignore_errors=True)
    suite = os.path.join(work, "suite")
    os.makedirs(suite)
    with zipfile.ZipFile(archive) as z:
        z.extractall(suite)
        names = [i.filename for i in z.infolist()]
        folders = [i.filename.rstrip("/") for i in z.infolist() if i.is_dir()]
    extra = os.path.join(work, "extra.nsh")
    with open(extra, "w", encoding="utf-8-sig") as f:
        # File /r takes no empty folder along; the suite's are made as ours makes them.
        for folder in folders:
            f.write('CreateDirectory "$INSTDIR\\%s"\n' % folder.replace("/", "\\"))
    major, minor = (version.split(".") + ["0", "0"])[:2]
    made = subprocess.run(["makensis", "-V2", "-INPUTCHARSET", "UTF8",
                    f"-DTARGET={target}", f"-DCOMPRESSOR={compressor}", f"-DSUITE={suite}",
                    f"-DEXTRA={extra}", f"-DOUTFILE={os.path.abspath(out)}", f"-DVERSION={version}",
                    f"-DMAJOR={int(major)}", f"-DMINOR={int(minor)}", f"-DFORUM={forum}",
                    f"-DENTRIES={multi_string(names)}", f"-DLINKS={multi_string(LINKS)}", NSI])
    if made.returncode != 0:
        sys.exit("make_peer: makensis failed")
    shutil.rmtree(work)


if __name__ == "__main__":
    main()
