"""The program's conversion between its texts and UTF-16 against Python's gb18030
codec: every code point of the Basic Multilingual Plane and a sample of the other
planes, both directions, run under Wine (which has no code page 54936 of its own, so
this is the program's own mapping).

The program keeps code page 936's bytes for every character 936 holds. That differs
from the standard in exactly two ways, both checked here as a rule, not as a list:
- "€" is 936's single byte 0x80 (the standard's A2E3 is 936's private-use U+E76C);
- where the standard gives a pair to a character 936 does not hold and 936 reads the
  pair as a private-use code point P, the pair stays P's, and the character takes the
  four-byte form the standard gives P. Reading either form gives back the character."""
import os
import sys
import tempfile

import winebench

PRIVATE_USE = range(0xE000, 0xF900)


def read_dump(path):
    encoded, decoded = {}, {}
    with open(path) as f:
        for line in f:
            kind, a, b, *rest = line.split() + [""]
            if kind == "E":
                encoded[int(a, 16)] = (bytes.fromhex(b), not rest or rest[0] != "lossy")
            else:
                decoded[bytes.fromhex(a)] = None if b == "-" else int(b, 16)
    return encoded, decoded


def standard(form):
    try:
        text = form.decode("gb18030")
    except UnicodeDecodeError:
        return None
    return ord(text) if len(text) == 1 else None


def main():
    exe = os.path.join(winebench.BUILD_DIR, "tests", "values", "conversion_dump.exe")
    failures = []
    with winebench.Prefix() as prefix:
        out = os.path.join(tempfile.mkdtemp(dir=winebench.WINE_DIR), "dump.txt")
        proc = winebench.WineProcess(prefix, None, exe, ["Z:" + out.replace("/", "\\")])
        assert proc.wait(600) == 0, proc.errors()
        encoded, decoded = read_dump(out)

    # Pairs 936 keeps for a private-use code point where the standard has a character.
    kept = {form: code for form, code in decoded.items()
            if len(form) == 2 and code in PRIVATE_USE and standard(form) not in PRIVATE_USE}
    moved = {standard(form): chr(code).encode("gb18030") for form, code in kept.items()}
    assert len(kept) == 81, f"{len(kept)} pairs kept by 936"  # A2E3, the standard's euro, among them

    assert len(encoded) > 0xF000 and len(decoded) > 70000
    for code, (got, lossless) in encoded.items():
        want = chr(code).encode("gb18030")
        if code == 0x20AC:
            want = b"\x80"
        elif code in moved:
            want = moved[code]
        elif code in kept.values():
            want = next(f for f, c in kept.items() if c == code)
        if got != want or not lossless:
            failures.append(f"U+{code:04X}: {got.hex()} (lossless {lossless}), expected {want.hex()}")
        elif len(got) in (2, 4) and decoded.get(got) != code:
            failures.append(f"U+{code:04X} does not come back from {got.hex()}: {decoded.get(got)}")
    for form, code in decoded.items():
        want = standard(form)
        if form in kept:
            want = kept[form]
        elif want in PRIVATE_USE and chr(want).encode("gb18030") in moved.values():
            want = next(c for c, f in moved.items() if f == form)
        if code != want:
            failures.append(f"{form.hex()}: U+{code or 0:04X}, expected U+{want or 0:04X}")
    for failure in failures[:40]:
        print(failure)
    print(f"{len(encoded) + len(decoded) - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
