#!/usr/bin/python3
"""Writes the pictures of the browser test's added game into a folder: a
200x150 picture in four bands of colour and its region map, all one region,
so that a click anywhere on the picture hits every clue.

Usage: make_pictures.py OUT_DIR
"""
import pathlib
import struct
import sys
import zlib


def png(path, width, height, colour_at):
    rows = b"".join(b"\0" + b"".join(bytes(colour_at(x, y)) for x in range(width)) for y in range(height))
    chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data +
                                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                     chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


out = pathlib.Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)
bands = [(200, 40, 40), (40, 160, 40), (40, 40, 200), (220, 200, 40)]
png(out / "picture.png", 200, 150, lambda x, y: bands[y * 4 // 150])
png(out / "regions.png", 200, 150, lambda x, y: (255, 0, 0))
