"""The build's asset check: an intact asset folder passes; each kind of misfit stops the
build with a message that names the file and the fault."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

SOURCE = os.environ.get("LUMORA_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(SOURCE, "assets", "tools", "embed-assets.py")
ASSETS = os.path.join(SOURCE, "assets", "files")
TEXTS = os.path.join(SOURCE, "assets", "texts")


def patch_ihdr(path, width=None, colour=None):
    data = bytearray(open(path, "rb").read())
    if width is not None:
        data[16:20] = struct.pack(">I", width)
    if colour is not None:
        data[25] = colour
    data[29:33] = struct.pack(">I", zlib.crc32(bytes(data[12:29])))
    open(path, "wb").write(data)


def truncate(path, keep):
    data = open(path, "rb").read()
    open(path, "wb").write(data[:keep])


def wav(path, channels=1, rate=44100, seconds=1.0):
    frames = int(rate * seconds)
    body = b"\1\0" * frames * channels
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * 2 * channels, 2 * channels, 16)
    data = b"WAVE" + b"fmt " + struct.pack("<I", 16) + fmt + b"data" + struct.pack("<I", len(body)) + body
    open(path, "wb").write(b"RIFF" + struct.pack("<I", len(data)) + data)


def append_text(path, text):
    with open(path, "a", encoding="utf-8") as f:
        f.write(text)


# (what is broken, how to break it, file named in the message, words of the message)
CASES = [
    ("picture of the wrong size", lambda d: patch_ihdr(f"{d}/NextHover1.png", width=141),
     "NextHover1.png", "141x50 pixels, must be 140x50"),
    ("picture for 200% of the wrong size", lambda d: patch_ihdr(f"{d}/NextHover1@200.png", width=281),
     "NextHover1@200.png", "281x100 pixels, must be 280x100"),
    # The background for a scale covers the window (830x533) at that scale.
    ("background for 150% at the 100% picture's size scaled",
     lambda d: patch_ihdr(f"{d}/BackgroundImage@150.png", width=1196),
     "BackgroundImage@150.png", "must be 1245x800"),
    ("picture without alpha", lambda d: patch_ihdr(f"{d}/BackgroundImage.png", colour=2),
     "BackgroundImage.png", "colour type 2"),
    ("picture cut short", lambda d: truncate(f"{d}/BrowseImage.png", 200),
     "BrowseImage.png", "cut short"),
    ("stereo sound", lambda d: wav(f"{d}/ClickSound.wav", channels=2),
     "ClickSound.wav", "2 channel(s)"),
    ("sound at 22 kHz", lambda d: wav(f"{d}/DoneSound.wav", rate=22050),
     "DoneSound.wav", "22050 Hz"),
    ("exit sound outlasting the exit wait", lambda d: wav(f"{d}/ExitSound.wav", seconds=4.6),
     "ExitSound.wav", "shorter than 4.5 s"),
    ("sound that is no WAVE", lambda d: open(f"{d}/StartSound.wav", "wb").write(b"ID3\3" + b"\0" * 60),
     "StartSound.wav", "not a RIFF WAVE"),
    ("missing file", lambda d: os.remove(f"{d}/ErrorSound.wav"),
     "ErrorSound.wav", "cannot be read"),
    ("text with a character outside GBK", lambda d: append_text(f"{d}/IntroText.txt", "\U0001F600\n"),
     "IntroText.txt", "has no GBK code"),
]


def check(folder):
    return subprocess.run([sys.executable, SCRIPT, "--assets", folder, "--texts", TEXTS],
                          capture_output=True, text=True)


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        intact = os.path.join(tmp, "intact")
        shutil.copytree(ASSETS, intact)
        r = check(intact)
        if r.returncode != 0:
            failures.append(f"intact folder refused: {r.stderr}")
        for what, breaks, name, words in CASES:
            folder = os.path.join(tmp, name + "-" + str(len(os.listdir(tmp))))
            shutil.copytree(ASSETS, folder)
            breaks(folder)
            r = check(folder)
            if r.returncode == 0:
                failures.append(f"{what}: accepted")
            elif "LUMORA_ASSETS_DIR" not in r.stderr or f"{name}: " not in r.stderr or words not in r.stderr:
                failures.append(f"{what}: unclear message: {r.stderr!r}")
    for f in failures:
        print("FAIL", f)
    print(f"{len(CASES) + 1 - len(failures)} of {len(CASES) + 1} cases pass")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
