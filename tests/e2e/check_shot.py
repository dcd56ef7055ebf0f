#!/usr/bin/env python3
"""Checks a screenshot: a 320x200 RGB PNG that is not one flat colour.

Usage: check_shot.py FILE [X Y R G B ...]   (optional pixels that must match)
Exit status 0 when it passes, 1 with a reason otherwise.
"""
import sys

from PIL import Image


def main():
    image = Image.open(sys.argv[1])
    if image.size != (320, 200):
        sys.exit(f"{sys.argv[1]}: {image.size[0]}x{image.size[1]}, not 320x200")
    if image.mode != "RGB":
        sys.exit(f"{sys.argv[1]}: mode {image.mode}, not RGB")
    colours = image.getcolors(320 * 200)
    if len(colours) < 2:
        sys.exit(f"{sys.argv[1]}: blank ({colours[0][1]} everywhere)")
    want = [int(v) for v in sys.argv[2:]]
    for i in range(0, len(want) - 4, 5):
        x, y, *rgb = want[i:i + 5]
        if list(image.getpixel((x, y))) != rgb:
            sys.exit(f"{sys.argv[1]}: pixel {x},{y} is {image.getpixel((x, y))}, not {tuple(rgb)}")
    print(f"{sys.argv[1]}: 320x200, {len(colours)} colours")


if __name__ == "__main__":
    main()
