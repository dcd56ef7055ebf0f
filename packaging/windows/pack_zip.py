#!/usr/bin/python3
"""Packs a staged folder into a zip whose bytes depend only on the files:
names in order, every entry dated DATE (YYYY-MM-DD HH:MM:SS), no owner,
access or change times (which a general archiver copies from the disk).

  pack_zip.py STAGE NAME ZIP DATE"""
import pathlib
import sys
import time
import zipfile


def main():
    stage, name, out, date = pathlib.Path(sys.argv[1]), sys.argv[2], pathlib.Path(sys.argv[3]), sys.argv[4]
    when = time.strptime(date, "%Y-%m-%d %H:%M:%S")[:6]
    top = stage / name
    with zipfile.ZipFile(out, "w") as z:
        for path in sorted([top] + list(top.rglob("*"))):
            entry = path.relative_to(stage).as_posix() + ("/" if path.is_dir() else "")
            info = zipfile.ZipInfo(entry, when)
            info.create_system = 3  # Unix, so the modes below are read
            if path.is_dir():
                info.external_attr = (0o40755 << 16) | 0x10
                z.writestr(info, b"")
            else:
                info.external_attr = 0o100644 << 16
                info.compress_type = zipfile.ZIP_DEFLATED
                z.writestr(info, path.read_bytes(), compresslevel=9)


if __name__ == "__main__":
    main()
