#!/usr/bin/python3
"""Packs PNG pictures of the icon, one per size, into a Windows .ico file
(each entry a PNG, which Windows reads from Vista on). Standard library only.

Usage: make_ico.py OUT.ico PNG...
"""
import pathlib
import struct
import sys


def png_size(data, name):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        sys.exit(f"make_ico.py: {name} is not a PNG file")
    width, height = struct.unpack(">II", data[16:24])
    if width != height or not 1 <= width <= 256:
        sys.exit(f"make_ico.py: {name} is {width}x{height}; an icon entry is square, at most 256")
    return width


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    images = []
    for name in sys.argv[2:]:
        data = pathlib.Path(name).read_bytes()
        images.append((png_size(data, name), data))
    images.sort(key=lambda entry: entry[0])
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        # Width and height 0 mean 256; 32 bits a pixel.
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    pathlib.Path(sys.argv[1]).write_bytes(out)


if __name__ == "__main__":
    main()
