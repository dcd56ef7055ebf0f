#!/usr/bin/python3
"""Draws the Snap-Hit icon: a picture with a magnifying glass over an apple,
as 16x16 pixel art, like the game's own screens.

Writes snaphit.svg (scalable, one square per pixel) and snaphit-N.png for
each size N given, each pixel an NxN/16 block so the art stays crisp. Only
the standard library is used, so a packager's build needs no imaging module.
With --cxx it writes instead the C++ table the game gives its window
(src/hosts/sdl/window_icon.inc is that output, kept in the sources).

Usage: make_icons.py OUT_DIR SIZE...
       make_icons.py --cxx OUT_FILE
"""
import pathlib
import struct
import sys
import zlib

ART = [
    ".kkkkkkkkkkkkkk.",
    "kssssssssssssssk",
    "ksssssssssssyysk",
    "ksssskkkkssyyyyk",
    "ksskkllllkksyysk",
    "ksklrrrglllksssk",
    "kskrwrrrrrlksssk",
    "kklrwrrrrrrlkggk",
    "kklrrrrrrrrlkggk",
    "kgklrrrrrrlkgggk",
    "kgklllrrllkggddk",
    "kggkklllkkbggddk",
    "kgdddkkkkbbbdddk",
    "kdddddddddbbbddk",
    "kddddddddddbbbdk",
    ".kkkkkkkkkkkkbb.",
]
COLOURS = {
    "k": (24, 20, 40),     # outline
    "s": (90, 170, 250),   # sky
    "y": (255, 216, 58),   # sun
    "g": (52, 168, 64),    # grass
    "d": (30, 110, 42),    # the near grass
    "l": (214, 236, 255),  # the glass's rim
    "r": (224, 40, 40),    # the apple, magnified
    "w": (255, 255, 255),  # its shine
    "b": (140, 90, 40),    # the handle
}
GRID = len(ART)


def png(size):
    scale = size // GRID
    rows = []
    for line in ART:
        row = bytearray([0])  # filter: none
        for ch in line:
            rgba = COLOURS[ch] + (255,) if ch in COLOURS else (0, 0, 0, 0)
            row += bytes(rgba) * scale
        rows += [bytes(row)] * scale

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def svg():
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{GRID}" height="{GRID}" '
           f'viewBox="0 0 {GRID} {GRID}" shape-rendering="crispEdges">']
    for y, line in enumerate(ART):
        x = 0
        while x < GRID:
            ch = line[x]
            run = 1
            while x + run < GRID and line[x + run] == ch:
                run += 1
            if ch in COLOURS:
                r, g, b = COLOURS[ch]
                out.append(f'<rect x="{x}" y="{y}" width="{run}" height="1" fill="#{r:02x}{g:02x}{b:02x}"/>')
            x += run
    out.append("</svg>")
    return "\n".join(out) + "\n"


def cxx():
    out = ["// The window's icon, 16x16, 0xAARRGGBB row by row.",
           "// Written by packaging/icons/make_icons.py --cxx; do not edit.",
           f"constexpr int kIconSize = {GRID};",
           f"constexpr uint32_t kIconPixels[{GRID * GRID}] = {{"]
    for line in ART:
        words = []
        for ch in line:
            if ch in COLOURS:
                r, g, b = COLOURS[ch]
                words.append(f"0xff{r:02x}{g:02x}{b:02x}")
            else:
                words.append("0x00000000")
        out.append("    " + ", ".join(words[:8]) + ",")
        out.append("    " + ", ".join(words[8:]) + ",")
    out.append("};")
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    if sys.argv[1] == "--cxx" and len(sys.argv) == 3:
        pathlib.Path(sys.argv[2]).write_text(cxx())
        return
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for arg in sys.argv[2:]:
        size = int(arg)
        if size % GRID:
            sys.exit(f"make_icons.py: {size} is not a multiple of {GRID}")
        (out / f"snaphit-{size}.png").write_bytes(png(size))
    (out / "snaphit.svg").write_text(svg())


if __name__ == "__main__":
    main()
