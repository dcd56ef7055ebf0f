#!/usr/bin/python3
"""The screenshots committed in docs/images are the screens the game draws
today: each equals, pixel for pixel, the one the build just drew from the
demo with the runner.

Usage: docs_images_test.py FRESH_DIR COMMITTED_DIR NAME...
"""
import pathlib
import sys

try:
    from PIL import Image, ImageChops
except ImportError:
    print("SKIP: python3-pil is not installed (scripts/setup.sh installs it)")
    sys.exit(77)


def main():
    fresh, committed = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    stale = []
    for name in sys.argv[3:]:
        if not (committed / name).exists():
            stale.append(f"{name}: not in docs/images")
            continue
        a = Image.open(fresh / name).convert("RGB")
        b = Image.open(committed / name).convert("RGB")
        if a.size != b.size:
            stale.append(f"{name}: {b.size} committed, {a.size} drawn")
        elif (box := ImageChops.difference(a, b).getbbox()) is not None:
            stale.append(f"{name}: differs in {box}")
    for line in stale:
        print("FAIL:", line)
    if stale:
        print("The screens changed: run `make docs-images` and commit docs/images.")
        sys.exit(1)
    print("PASS")


if __name__ == "__main__":
    main()
