#!/usr/bin/python3
"""Write blind-review packets: for each screen, its picture at 4x and its
clue texts, numbered and shuffled, with the key kept apart.

    blind_packets.py DEMO_SRC PACKET_DIR KEY_DIR

A reviewer sees PACKET_DIR/<screen>/picture.png and clues.txt only; the key
(number -> thing, level) goes to KEY_DIR/<screen>.tsv so that nothing in the
packet folder tells which region a clue means.
"""
import json
import os
import random
import sys

from PIL import Image


def main():
    src, out, keys = sys.argv[1:4]
    os.makedirs(keys, exist_ok=True)
    for manifest in ("tour.json", "quick.json"):
        with open(os.path.join(src, manifest)) as f:
            game = json.load(f)
        for screen in game["screens"]:
            name = os.path.splitext(screen["picture"])[0]
            folder = os.path.join(out, name)
            os.makedirs(folder, exist_ok=True)
            picture = Image.open(os.path.join(src, screen["picture"])).convert("RGB")
            picture.resize((picture.width * 4, picture.height * 4),
                           Image.NEAREST).save(os.path.join(folder, "picture.png"))
            rows = []
            for clue in screen["clues"]:
                for level, lines in enumerate(clue["text"]):
                    rows.append((" ".join(lines), "+".join(clue["regions"]), level))
            random.Random("blind-" + name).shuffle(rows)
            with open(os.path.join(folder, "clues.txt"), "w") as f:
                for number, (text, _, _) in enumerate(rows, 1):
                    f.write(f"{number}\t{text}\n")
            with open(os.path.join(keys, name + ".tsv"), "w") as f:
                f.write("number\tregions\tlevel\ttext\n")
                for number, (text, regions, level) in enumerate(rows, 1):
                    f.write(f"{number}\t{regions}\t{level}\t{text}\n")


if __name__ == "__main__":
    main()
