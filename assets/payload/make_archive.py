#!/usr/bin/env python3
"""Packs the suite into the ZIP archive that the installer carries.

    make_archive.py [--expect-size NAME=BYTES ...] OUT.zip NAME=FILE ... DIR/ ...
    make_archive.py --folder FOLDER OUT.zip

Entries land at the archive's root in the order given: files deflated, a name ending
in "/" as a stored, empty folder entry. With --folder, the folder's whole tree is
packed (folders before what they hold, names sorted). Either way Lumora.exe and
uninstall.exe must be at the root: the installer launches the one and registers the
other, so an archive without them would install a suite that cannot start or leave.

Entry times are reproducible when SOURCE_DATE_EPOCH is set (the build sets it to the last
commit's time): every entry carries that time, taken as UTC, so the same commit packs the
same bytes anywhere, also in a tree whose files were built before its last commit."""
import argparse
import os
import sys
import time
import zipfile

REQUIRED_AT_ROOT = ("Lumora.exe", "uninstall.exe")
MSDOS_DIRECTORY = 0x10
MSDOS_ARCHIVE = 0x20


def source_date_epoch():
    """Seconds of the newest time an entry may carry, or None when none is set."""
    value = os.environ.get("SOURCE_DATE_EPOCH", "").strip()
    return int(value) if value else None


EPOCH = source_date_epoch()


def dos_stamp(seconds):
    # ZIP times cannot go below 1980; a file from the Unix epoch would not pack.
    if EPOCH is not None:
        fields = time.gmtime(EPOCH)[:6]
    else:
        fields = time.localtime(seconds)[:6]
    return max(fields, (1980, 1, 1, 0, 0, 0))


def dos_time(path):
    return dos_stamp(os.path.getmtime(path))


def folder_info(name, stamp):
    info = zipfile.ZipInfo(name, stamp)
    info.create_system = 0  # MS-DOS attributes, as the extractor on Windows reads them
    info.external_attr = MSDOS_DIRECTORY
    info.compress_type = zipfile.ZIP_STORED
    return info


def file_info(name, path):
    info = zipfile.ZipInfo(name, dos_time(path))
    info.create_system = 0
    info.external_attr = MSDOS_ARCHIVE
    info.compress_type = zipfile.ZIP_DEFLATED
    return info


def entries_from_folder(folder):
    entries = []
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        rel = os.path.relpath(root, folder)
        prefix = "" if rel == "." else rel.replace(os.sep, "/") + "/"
        if prefix:
            entries.append((prefix, root))
        for name in sorted(files):
            entries.append((prefix + name, os.path.join(root, name)))
    return entries


def entries_from_args(items):
    entries = []
    for item in items:
        if item.endswith("/"):
            entries.append((item, None))
        else:
            name, sep, path = item.partition("=")
            if not sep:
                sys.exit(f"make_archive: '{item}' is neither NAME=FILE nor a folder NAME/")
            entries.append((name, path))
    return entries


def check(entries, expected_sizes, origin):
    names = [name for name, _ in entries]
    missing = [n for n in REQUIRED_AT_ROOT if n not in names]
    if missing:
        sys.exit(f"make_archive: {origin} lacks {' and '.join(missing)} at its top level; "
                 "the installer launches Lumora.exe and registers uninstall.exe from there.")
    for name, size in expected_sizes.items():
        path = dict(entries).get(name)
        if path is None or os.path.getsize(path) != size:
            sys.exit(f"make_archive: {name} must be exactly {size} bytes")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder")
    parser.add_argument("--expect-size", action="append", default=[])
    parser.add_argument("output")
    parser.add_argument("entries", nargs="*")
    args = parser.parse_args()

    if args.folder:
        if not os.path.isdir(args.folder):
            sys.exit(f"make_archive: {args.folder} is not a folder")
        entries = entries_from_folder(args.folder)
        origin = args.folder
    else:
        entries = entries_from_args(args.entries)
        origin = "the archive's entry list"
    expected = {}
    for item in args.expect_size:
        name, _, size = item.partition("=")
        expected[name] = int(size)
    check(entries, expected, origin)

    temp = args.output + ".part"
    stamp = dos_stamp(time.time())
    with zipfile.ZipFile(temp, "w") as archive:
        for name, path in entries:
            if name.endswith("/"):
                archive.writestr(folder_info(name, dos_time(path) if path else stamp), b"")
            else:
                with open(path, "rb") as f:
                    archive.writestr(file_info(name, path), f.read(), zipfile.ZIP_DEFLATED, 9)
    os.replace(temp, args.output)


if __name__ == "__main__":
    main()
