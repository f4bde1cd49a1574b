#!/usr/bin/env python3
"""Checks the installer's pictures, sounds and texts and turns them into C++ constants.

    embed-assets.py --assets DIR --texts DIR [--payload ZIP] [--out DIR]

Without --out it only checks. A file that does not fit stops the build with a message that
names the file and what is wrong with it. Uses the standard library only.

Asset folder (replaceable): one file per constant, named after it: *.png pictures, *.wav
sounds and IntroText.txt; optionally pictures painted for scaled screens (NAME@150.png). Text folder (the program's own): TitleLine.txt,
ForumUrl.txt. Texts are UTF-8 with LF lines; they are embedded
as GBK with CRLF lines and without a final line break. "{ForumUrl}" in a text becomes the
forum address.
"""
import argparse
import hashlib
import os
import array
import struct
import sys
import zlib

# Pictures may also come painted for scaled screens, as NAME@PERCENT.png (NextNormal1@200.png
# for 200%): a button at its size times the scale, the background at the window's size
# (830x533) times the scale, as it covers the window. Sizes are rounded as Windows rounds.
WINDOW_SIZE = (830, 533)
VARIANT_PERCENTS = (125, 150, 175, 200, 250, 300)
PICTURES = [
    ("BackgroundImage", 797, 545),
    ("NextNormal1", 140, 50), ("NextHover1", 140, 50), ("NextPressed1", 140, 50),
    ("NextNormal2", 140, 50), ("NextHover2", 140, 50), ("NextPressed2", 140, 50),
    ("ExitNormal", 140, 50), ("ExitHover", 140, 50), ("ExitPressed", 140, 50),
    ("BrowseImage", 60, 30),
]
SOUNDS = ["StartSound", "ExitSound", "ClickSound", "ErrorSound", "DoneSound"]
# The exit sound plays during a 4,500 ms wait after which the process ends.
LONGEST = {"ExitSound": 4.5}
ASSET_TEXTS = ["IntroText"]
PROGRAM_TEXTS = ["TitleLine"]


class AssetError(Exception):
    pass


def check_png(path, width, height):
    data = read(path)
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise AssetError("is not a PNG file")
    pos, chunks = 8, []
    while pos + 12 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if len(body) != length or pos + 12 + length > len(data):
            raise AssetError(f"is cut short inside its {kind.decode('latin-1')} chunk")
        crc, = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        if zlib.crc32(kind + body) != crc:
            raise AssetError(f"has a damaged {kind.decode('latin-1')} chunk (CRC mismatch)")
        chunks.append((kind, body))
        pos += 12 + length
        if kind == b"IEND":
            break
    if not chunks or chunks[0][0] != b"IHDR" or len(chunks[0][1]) != 13:
        raise AssetError("does not start with an IHDR chunk")
    if chunks[-1][0] != b"IEND":
        raise AssetError("has no IEND chunk (incomplete file)")
    w, h, depth, colour = struct.unpack(">IIBB", chunks[0][1][:10])
    if (w, h) != (width, height):
        raise AssetError(f"is {w}x{h} pixels, must be {width}x{height}")
    if depth != 8 or colour != 6:
        raise AssetError(f"has bit depth {depth} and colour type {colour}, must be 8-bit RGBA "
                         "(bit depth 8, colour type 6)")


def scaled(length, percent):
    """MulDiv(length, percent, 100): rounded half away from zero."""
    return (length * percent + 50) // 100


def variant_size(name, width, height, percent):
    base = WINDOW_SIZE if name == "BackgroundImage" else (width, height)
    return scaled(base[0], percent), scaled(base[1], percent)


def variant_files(folder):
    """[(name, percent, path)] of the scaled pictures present in the folder."""
    found = []
    for name, width, height in PICTURES:
        for percent in VARIANT_PERCENTS:
            path = os.path.join(folder, f"{name}@{percent}.png")
            if os.path.exists(path):
                found.append((name, percent, path, variant_size(name, width, height, percent)))
    return found


def check_wav(path, longest=None):
    data = read(path)
    if len(data) < 12 or data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise AssetError("is not a RIFF WAVE file")
    riff_size, = struct.unpack("<I", data[4:8])
    if riff_size + 8 != len(data):
        raise AssetError(f"RIFF size says {riff_size + 8} bytes, the file has {len(data)}")
    pos, fmt = 12, None
    while pos + 8 <= len(data):
        kind, size = struct.unpack("<4sI", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + size]
        if len(body) != size:
            raise AssetError(f"is cut short inside its {kind.decode('latin-1')!r} chunk")
        if kind == b"fmt ":
            if size < 16:
                raise AssetError("has a short fmt chunk")
            fmt = struct.unpack("<HHIIHH", body[:16])
        elif kind == b"data":
            if fmt is None:
                raise AssetError("has its data chunk before the fmt chunk")
            tag, channels, rate, byte_rate, align, bits = fmt
            if (tag, channels, rate, bits) != (1, 1, 44100, 16) or align != 2 or byte_rate != 88200:
                raise AssetError(f"is format tag {tag}, {channels} channel(s), {rate} Hz, {bits} bit; "
                                 "must be PCM (tag 1), mono, 44100 Hz, 16 bit")
            if size == 0 or size % 2:
                raise AssetError(f"has a data chunk of {size} bytes, must hold whole 16-bit samples")
            seconds = size / 2 / 44100
            if longest and seconds >= longest:
                raise AssetError(f"lasts {seconds:.3f} s, must be shorter than {longest} s")
            return
        pos += 8 + size + (size & 1)
    raise AssetError("has no fmt and data chunks" if fmt is None else "has no data chunk")


def check_zip(path):
    if read(path)[:4] != b"PK\x03\x04":
        raise AssetError("is not a ZIP archive")


def gbk_text(path, forum_url=""):
    raw = read(path)
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as e:
        raise AssetError(f"is not UTF-8 (byte {e.start})")
    if text.startswith("\ufeff"):
        text = text[1:]
    text = text.replace("\r\n", "\n")
    if text.endswith("\n"):
        text = text[:-1]
    text = text.replace("{ForumUrl}", forum_url).replace("\n", "\r\n")
    if "\0" in text:
        raise AssetError("contains a NUL character")
    try:
        return text.encode("gbk")
    except UnicodeEncodeError as e:
        line = text[:e.start].count("\n") + 1
        raise AssetError(f"line {line}: {text[e.start]!r} has no GBK code")


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError as e:
        raise AssetError(f"cannot be read ({e.strerror})")


def write_if_changed(path, data):
    if isinstance(data, str):
        data = data.encode("utf-8")
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    with open(path, "wb") as f:
        f.write(data)


def c_string(path):
    return path.replace("\\", "\\\\").replace('"', '\\"')


def data_offset(wave):
    """Where the "data" chunk's samples start in a RIFF WAVE file; None without one."""
    at = 12
    while at + 8 <= len(wave):
        size = struct.unpack_from("<I", wave, at + 4)[0]
        if wave[at:at + 4] == b"data":
            return at + 8
        at += 8 + size + (size & 1)
    return None


def pack_wave(wave):
    """A 16-bit PCM wave stored smaller, losslessly: its header as it is, then its samples
    as the differences from a straight line through the two before (small numbers for a
    sound, which deflate takes well), deflated. runtime/frame/packed_sound.cpp undoes it exactly
    before the sound plays. Layout: "LPWV", the wave's length (u32), the header's length
    (u32), the header, the deflated differences."""
    start = data_offset(wave)
    if start is None or (len(wave) - start) % 2:
        return wave
    samples = array.array("h", wave[start:])
    if sys.byteorder != "little":
        samples.byteswap()
    residuals = array.array("h", bytes(len(samples) * 2))
    a = b = 0
    for i, x in enumerate(samples):
        residuals[i] = ((x - 2 * a + b + 32768) & 0xFFFF) - 32768
        a, b = x, a
    if sys.byteorder != "little":
        residuals.byteswap()
    packed = (b"LPWV" + struct.pack("<II", len(wave), start) + wave[:start] +
              zlib.compress(residuals.tobytes(), 9))
    return packed if len(packed) < len(wave) else wave


def payload_seal(path):
    """The appended archive's length and SHA-256, as the C++ initialiser of its TailSeal."""
    digest = hashlib.sha256()
    size = 0
    if path:
        with open(path, "rb") as f:
            for piece in iter(lambda: f.read(1 << 20), b""):
                digest.update(piece)
                size += len(piece)
    return f"{{{size}ull, {{{', '.join(str(b) for b in digest.digest())}}}}}"


def generate(out, blobs, forum_url, variants=(), seal=None):
    """blobs: list of (name, file path, size). Two files: the bytes and the constants.
    variants: (constant, picture name, percent) of the scaled pictures among the blobs.
    seal: the payload archive's TailSeal initialiser (the archive itself is appended to
    the linked program, not embedded)."""
    asm = ['.section .rdata,\\"dr\\"\\n']
    for name, path, _ in blobs:
        sym = f"LUMORA_SYMBOL(\"lumora_blob_{name}\")"
        asm.append(f'".balign 16\\n.globl " {sym} "\\n" {sym} ":\\n"\n    ".incbin \\"{c_string(path)}\\"\\n.byte 0\\n"')
    blob_cpp = (
        "// Generated by assets/tools/embed-assets.py: the asset files as read-only bytes.\n"
        "// Each is followed by a zero byte, so the texts are also C strings.\n"
        "#if defined(__i386__)\n#define LUMORA_SYMBOL(name) \"_\" name\n#else\n"
        "#define LUMORA_SYMBOL(name) name\n#endif\n\n"
        "asm(\"" + asm[0] + "\"\n    " + "\n    ".join(asm[1:]) + ");\n")
    decls = "\n".join(f'extern "C" const uint8_t lumora_blob_{n}[];' for n, _, _ in blobs)
    spans = "\n".join(f"const ByteSpan {n}(lumora_blob_{n}, {size}u);" for n, _, size in blobs)
    table = "".join(f"    {{&{picture}, {percent * 96 // 100}, {n}}},\n" for n, picture, percent in variants)
    spans_cpp = (
        "// Generated by assets/tools/embed-assets.py.\n"
        '#include "assets/assets.h"\n\n'
        f"{decls}\n\nnamespace lumora {{\n\n{spans}\n\n"
        # One entry more than counted: an array cannot be empty.
        f"const PictureVariant PictureVariants[] = {{\n{table}    {{nullptr, 0, ByteSpan()}},\n}};\n"
        f"const size_t PictureVariantCount = {len(variants)};\n\n"
        f'const char ForumUrl[] = "{c_string(forum_url)}";\n\n'
        f"const TailSeal PayloadArchive = {seal or payload_seal('')};\n\n}}  // namespace lumora\n")
    write_if_changed(os.path.join(out, "asset_blobs.cpp"), blob_cpp)
    write_if_changed(os.path.join(out, "asset_spans.cpp"), spans_cpp)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--assets", required=True)
    ap.add_argument("--texts", required=True)
    ap.add_argument("--payload", default="")
    ap.add_argument("--out")
    args = ap.parse_args()

    blobs, errors, texts = [], [], {}
    try:
        forum_url = gbk_text(os.path.join(args.texts, "ForumUrl.txt")).decode("ascii").strip()
    except (AssetError, UnicodeDecodeError) as e:
        print(f"embed-assets: {args.texts}/ForumUrl.txt: {e}", file=sys.stderr)
        return 1

    def attempt(path, check):
        try:
            return check()
        except AssetError as e:
            errors.append(f"{path}: {e}")

    for name, w, h in PICTURES:
        path = os.path.join(args.assets, name + ".png")
        attempt(path, lambda: check_png(path, w, h))
        blobs.append((name, os.path.abspath(path)))
    variants = []
    for name, percent, path, (w, h) in variant_files(args.assets):
        attempt(path, lambda: check_png(path, w, h))
        blobs.append((f"{name}_{percent}", os.path.abspath(path)))
        variants.append((f"{name}_{percent}", name, percent))
    for name in SOUNDS:
        path = os.path.join(args.assets, name + ".wav")
        attempt(path, lambda: check_wav(path, LONGEST.get(name)))
        blobs.append((name, os.path.abspath(path)))
    for folder, names in ((args.assets, ASSET_TEXTS), (args.texts, PROGRAM_TEXTS)):
        for name in names:
            path = os.path.join(folder, name + ".txt")
            texts[name] = attempt(path, lambda: gbk_text(path, forum_url))
    if args.payload:
        attempt(args.payload, lambda: check_zip(args.payload))

    if errors:
        print("Built-in assets do not fit (LUMORA_ASSETS_DIR=%s):" % os.path.abspath(args.assets), file=sys.stderr)
        for e in errors:
            print("  " + e, file=sys.stderr)
        return 1
    if not args.out:
        return 0

    os.makedirs(args.out, exist_ok=True)
    for i, (name, path) in enumerate(blobs):
        if name in SOUNDS:
            packed = os.path.join(args.out, name + ".sound")
            with open(path, "rb") as f:
                write_if_changed(packed, pack_wave(f.read()))
            blobs[i] = (name, os.path.abspath(packed))
    for name, data in texts.items():
        path = os.path.join(args.out, name + ".gbk")
        write_if_changed(path, data)
        blobs.append((name, os.path.abspath(path)))
    generate(args.out, [(n, p, os.path.getsize(p)) for n, p in blobs], forum_url, variants,
             payload_seal(args.payload))
    return 0


if __name__ == "__main__":
    sys.exit(main())
