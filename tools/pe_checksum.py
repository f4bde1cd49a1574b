"""The PE header checksum (the optional header's CheckSum field), computed over a file:
the one's-complement sum of its 16-bit little-endian words, the field itself taken as 0,
plus the file's length."""
import struct

# 2**16 is 1 modulo 0xFFFF: a run of words sums, modulo 0xFFFF, to the number it spells.
FOLD = 0xFFFF


def checksum_offset(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    return pe + 24 + 64


def pe_checksum(path):
    """The checksum the file at `path` should carry."""
    with open(path, "rb") as f:
        head = f.read(4096)
        at = checksum_offset(head)
        total, length, f_pos = 0, 0, 0
        f.seek(0)
        for piece in iter(lambda: f.read(1 << 20), b""):
            if f_pos <= at < f_pos + len(piece):
                piece = piece[:at - f_pos] + b"\0\0\0\0" + piece[at - f_pos + 4:]
            f_pos += len(piece)
            length += len(piece)
            if len(piece) % 2:
                piece += b"\0"  # only the last piece can be odd
            total = (total + int.from_bytes(piece, "little") % FOLD) % FOLD
    folded = total if total or not length else FOLD  # a non-zero sum folds to 1..0xFFFF
    return (folded + length) & 0xFFFFFFFF, at


def update_checksum(path):
    value, at = pe_checksum(path)
    with open(path, "r+b") as f:
        f.seek(at)
        f.write(struct.pack("<I", value))
