#!/usr/bin/python3
"""Draws every built-in picture on a checkerboard into one PNG, to look them over.

    tools/contact-sheet.py OUTPUT.png [ASSETS_DIR]

The background at its own size; the buttons at twice their size, each in its three states
side by side, with its name below. Needs Debian's python3-pil.
"""
import os
import sys

try:
    from PIL import Image, ImageDraw, ImageFont
except ImportError:  # another Python first on PATH: Debian's has Pillow
    if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

HERE = os.path.dirname(os.path.abspath(__file__))
ROWS = [
    ["BackgroundImage"],
    ["NextNormal1", "NextHover1", "NextPressed1"],
    ["NextNormal2", "NextHover2", "NextPressed2"],
    ["ExitNormal", "ExitHover", "ExitPressed"],
    ["BrowseImage"],
]
GAP, LABEL = 16, 18
FONT = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"


def checkerboard(w, h, cell=8):
    board = Image.new("RGBA", (w, h), (200, 200, 200, 255))
    d = ImageDraw.Draw(board)
    for y in range(0, h, cell):
        for x in range((y // cell % 2) * cell, w, cell * 2):
            d.rectangle([x, y, x + cell - 1, y + cell - 1], fill=(150, 150, 150, 255))
    return board


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out = sys.argv[1]
    folder = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, "..", "assets", "files")
    try:
        font = ImageFont.truetype(FONT, 12)
    except OSError:
        font = ImageFont.load_default()

    tiles = []   # rows of (label, picture as shown)
    for row in ROWS:
        pictures = []
        for name in row:
            img = Image.open(os.path.join(folder, name + ".png")).convert("RGBA")
            label = f"{name}  ({img.width}x{img.height})"
            if img.width < 300:
                img = img.resize((img.width * 2, img.height * 2), Image.NEAREST)
            pictures.append((label, img))
        tiles.append(pictures)

    width = max(sum(p.width for _, p in row) + GAP * (len(row) + 1) for row in tiles)
    height = sum(max(p.height for _, p in row) + LABEL + GAP for row in tiles) + GAP
    sheet = Image.new("RGBA", (width, height), (48, 52, 60, 255))
    draw = ImageDraw.Draw(sheet)
    y = GAP
    for row in tiles:
        x = GAP
        for label, img in row:
            tile = checkerboard(img.width, img.height)
            tile.alpha_composite(img)
            sheet.paste(tile, (x, y))
            draw.text((x, y + img.height + 3), label, font=font, fill=(230, 230, 230))
            x += img.width + GAP
        y += max(p.height for _, p in row) + LABEL + GAP
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    sheet.convert("RGB").save(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
