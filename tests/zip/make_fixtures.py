#!/usr/bin/env python3
"""Writes the ZIP archives the extraction tests read, byte by byte (names are raw GBK
bytes, attributes, extra fields and damage exactly as each case needs).

usage: make_fixtures.py OUT_DIR"""
import os
import struct
import sys
import zlib

UT_MTIME, UT_ATIME, UT_CTIME = 1600000000, 1600000100, 1500000000
DOS_2021_06_15_134530 = ((2021 - 1980) << 9 | 6 << 5 | 15, 13 << 11 | 45 << 5 | 30 // 2)
UNIX_DIR = 0o40755 << 16
DOS_DIR = 0x10
DOS_READONLY = 0x01


def ut_field(*times, flags=7):
    body = bytes([flags]) + b"".join(struct.pack("<i", t) for t in times)
    return struct.pack("<HH", 0x5455, len(body)) + body


def entry(name, data=b"", method=8, attr=0, dos=DOS_2021_06_15_134530, local_extra=b"",
          central_extra=b"", unix=False, flag=0):
    return dict(name=name if isinstance(name, bytes) else name.encode(), data=data, method=method,
                attr=attr, dos=dos, local_extra=local_extra, central_extra=central_extra,
                made_by=(3 << 8 | 20) if unix else 20, flag=flag)


def build(entries, damage=None):
    """The archive's bytes. damage: (kind, index): 'data' flips the first data byte,
    'crc' changes the CRC-32 in both headers, 'inflate' makes the deflated data invalid
    part-way, 'cut' keeps the first half of the stored or deflated bytes, 'early' deflates
    only the first half of the data (a whole stream that ends early), 'local' breaks a
    local header signature, 'central' a central record signature. The sizes and CRC-32
    in the headers stay those of the whole data unless the damage is to them."""
    out, central = bytearray(), bytearray()
    for i, e in enumerate(entries):
        raw = e["data"]
        body = raw
        if e["method"] == 8:
            c = zlib.compressobj(6, zlib.DEFLATED, -15)
            body = c.compress(raw) + c.flush()
        crc = zlib.crc32(raw)
        if damage == ("crc", i):
            crc ^= 0x00010000
        if damage == ("cut", i):
            body = body[:len(body) // 2]
        if damage == ("early", i):
            c = zlib.compressobj(6, zlib.DEFLATED, -15)
            body = c.compress(raw[:len(raw) // 2]) + c.flush()
        if damage == ("data", i):
            body = bytes([body[0] ^ 0xFF]) + body[1:]
        if damage == ("inflate", i):  # 40,000 good bytes, then a block of the reserved type 3
            c = zlib.compressobj(6, zlib.DEFLATED, -15)
            body = c.compress(raw[:40000]) + c.flush(zlib.Z_FULL_FLUSH) + b"\x07" + bytes(64)
        date, time = e["dos"]
        offset = len(out)
        sig = b"PK\x03\x04" if damage != ("local", i) else b"PK\x07\x07"
        out += sig + struct.pack("<HHHHHIIIHH", 20, e["flag"], e["method"], time, date, crc,
                                 len(body), len(raw), len(e["name"]), len(e["local_extra"]))
        out += e["name"] + e["local_extra"] + body
        csig = b"PK\x01\x02" if damage != ("central", i) else b"PK\x09\x09"
        central += csig + struct.pack("<HHHHHHIIIHHHHHII", e["made_by"], 20, e["flag"], e["method"],
                                      time, date, crc, len(body), len(raw), len(e["name"]),
                                      len(e["central_extra"]), 0, 0, 0, e["attr"], offset)
        central += e["name"] + e["central_extra"]
    start = len(out)
    out += central
    out += b"PK\x05\x06" + struct.pack("<HHHHIIH", 0, 0, len(entries), len(entries),
                                       len(central), start, 0)
    return bytes(out)


def compressible(size):
    text, i = bytearray(), 0
    while len(text) < size:
        text += b"line %06d of the deflated entry, some text that repeats\r\n" % i
        i += 1
    return bytes(text[:size])


STORED = b"stored entry\r\n"
DEFLATED = compressible(100000)  # several 16 KB pieces


def main_entries():
    return [
        entry("stored.txt", STORED, method=0),
        entry("deflated.bin", DEFLATED),
        entry("dosdir/", method=0, attr=DOS_DIR),
        entry("unixdir/", method=0, attr=UNIX_DIR, unix=True),
        entry("dosdir/inner.txt", b"inner"),
        entry("unixdir/inner.txt", b"inner", unix=True, attr=0o100644 << 16),
        entry("timed.txt", b"timed", local_extra=ut_field(UT_MTIME, UT_ATIME, UT_CTIME),
              central_extra=ut_field(UT_MTIME)),  # flags announce all three
        entry("readonly.txt", b"was read-only", attr=DOS_READONLY | 0x20),
        entry("..dots.txt", b"a name that only starts with dots"),
    ]


TRAVERSAL = [b"/abs.txt", b"\\abs.txt", b"C:foo.txt", b"C:\\foo.txt", b"C:/foo.txt",
             b"..\\x.txt", b"../x.txt", b"a/../../x.txt", b"a\\..\\..\\x.txt",
             b"\\\\server\\share\\x.txt", b"//server/share/x.txt", b"file.txt:stream",
             b"a/..", b"..", b"a/.../x.txt", b"a/. ./x.txt", b"\x80\\..\\..\\x.txt",
             b"a/nul\x00../x.txt"]


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    main_zip = build(main_entries())
    write(os.path.join(out, "main.zip"), main_zip)
    write(os.path.join(out, "truncated.zip"), main_zip[:len(main_zip) * 6 // 10])
    write(os.path.join(out, "notzip.zip"), b"This is a text file, not an archive.\r\n" * 4)
    write(os.path.join(out, "nodir.zip"), build([entry("sub/file.txt", b"x")]))
    # A folder name whose second byte is 0x5C, as a directory entry and below it a file.
    write(os.path.join(out, "gbk.zip"), build([entry(b"\xc4\x5c/", method=0, attr=DOS_DIR),
                                               entry(b"\xc4\x5c/f.txt", b"gbk")]))
    two = [entry("first.txt", b"first", method=0), entry("second.txt", b"second", method=0),
           entry("third.txt", b"third", method=0)]
    write(os.path.join(out, "crc.zip"), build(two, damage=("data", 1)))
    write(os.path.join(out, "badinflate.zip"),
          build([two[0], entry("second.txt", DEFLATED), two[2]], damage=("inflate", 1)))
    # An entry of 1 MB between two small ones: asked whether to go on within it too.
    write(os.path.join(out, "large.zip"), build([two[0], entry("large.bin", compressible(1 << 20)), two[2]]))
    write(os.path.join(out, "largestored.zip"),
          build([two[0], entry("large.bin", compressible(1 << 20), method=0), two[2]]))
    write(os.path.join(out, "badlocal.zip"), build(two, damage=("local", 1)))
    write(os.path.join(out, "badcentral.zip"), build(two, damage=("central", 1)))
    write(os.path.join(out, "encrypted.zip"),
          build([two[0], entry("second.txt", b"second", method=0, flag=1)]))
    # The second entry damaged in each way extraction must refuse; its name is GBK text.
    second = "第二.txt".encode("gbk")
    damaged = {
        "crcfield.zip": (entry(second, DEFLATED), "crc"),
        "cutstored.zip": (entry(second, DEFLATED[:3000], method=0), "cut"),
        "cutdeflated.zip": (entry(second, DEFLATED), "cut"),
        "earlydeflated.zip": (entry(second, DEFLATED), "early"),
        "method12.zip": (entry(second, b"second", method=12), None),
        "method99.zip": (entry(second, b"second", method=99), None),
    }
    for name, (middle, kind) in damaged.items():
        write(os.path.join(out, name), build([two[0], middle, two[2]], damage=(kind, 1)))
    for i, name in enumerate(TRAVERSAL):
        write(os.path.join(out, "traversal%02d.zip" % i),
              build([entry("ok.txt", b"ok", method=0), entry(name, b"escaped", method=0)]))


if __name__ == "__main__":
    main()
