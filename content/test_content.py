#!/usr/bin/python3
"""Checks of the generated demo content against the places and limits the
game relies on.

Usage: /usr/bin/python3 content/test_content.py DEMO_SRC
(DEMO_SRC: the folder generate.py wrote into.)
"""
import json
import math
import pathlib
import subprocess
import sys
import tempfile
import unittest

from PIL import Image

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import overlay_art  # noqa: E402

SRC = None  # set from the command line


def load(name):
    return json.loads((SRC / name).read_text(encoding="ascii"))


def open_png(path):
    with Image.open(path) as img:
        img.load()
        return img


def rgb_of(img):
    pal = img.getpalette()
    px = img.load()
    return lambda x, y: tuple(pal[3 * px[x, y]:3 * px[x, y] + 3])


class SelectionBackdrop(unittest.TestCase):
    # The click areas in mouse units (x) and pixels (y), as the selection
    # screen tests them; each must be the control drawn at that place.
    CLICK_AREAS = [
        ("Play", (141, 205), (163, 176)),
        ("High Scores", (227, 313), (163, 176)),
        ("Main Screen", (323, 409), (163, 176)),
        ("Quit", (427, 491), (163, 176)),
        ("Sound", (184, 264), (148, 157)),
        ("CAM", (370, 447), (148, 157)),
    ]

    def setUp(self):
        self.img = open_png(SRC / "backdrop.png")

    def test_is_an_indexed_full_screen_in_the_backdrops_own_entries(self):
        self.assertEqual(self.img.mode, "P")
        self.assertEqual(self.img.size, (320, 200))
        used = {i for i, n in enumerate(self.img.histogram()) if n}
        allowed = set(overlay_art.HOME_COLOURS) | (set(range(16, 256)) - {31})
        self.assertLessEqual(used, allowed)

    def test_each_button_and_switch_is_drawn_where_it_is_clicked(self):
        boxes = dict(overlay_art.BUTTONS)
        boxes["Sound"] = overlay_art.SOUND_SWITCH
        boxes["CAM"] = overlay_art.CAM_SWITCH
        for name, (mx0, mx1), (y0, y1) in self.CLICK_AREAS:
            with self.subTest(control=name):
                px0, py0, px1, py1 = boxes[name]
                # Pixel x covered by mouse x mx0..mx1.
                self.assertEqual((px0, px1), (mx0 // 2, mx1 // 2))
                self.assertEqual((py0, py1), (y0, y1))

    def test_buttons_stand_out_from_the_sky_around_them(self):
        colour = rgb_of(self.img)
        for name, box in overlay_art.BUTTONS:
            with self.subTest(button=name):
                x0, y0, x1, y1 = box
                inside = [colour(x, (y0 + y1) // 2 - 1) for x in (x0 + 1, x1 - 1)]
                outside = [colour(x0 - 2, (y0 + y1) // 2), colour(x1 + 2, (y0 + y1) // 2)]
                for a in inside:
                    for b in outside:
                        self.assertGreater(sum(abs(p - q) for p, q in zip(a, b)), 90)

    def test_the_list_track_and_lights_are_in_the_games_own_colours(self):
        px = self.img.load()
        cases = [("list area", overlay_art.LIST_AREA, 1), ("scroll track", overlay_art.SCROLL_TRACK, 3),
                 ("sound light", overlay_art.SOUND_LIGHT, 1), ("CAM light", overlay_art.CAM_LIGHT, 1)]
        for name, (x0, y0, x1, y1), index in cases:
            with self.subTest(area=name):
                got = {px[x, y] for x in range(x0, x1 + 1) for y in range(y0, y1 + 1)}
                self.assertEqual(got, {index})

    def test_arrows_show_beside_the_list_fill(self):
        # The list fill reaches x 233; the arrows must show to its right.
        px = self.img.load()
        for y0, y1 in (overlay_art.UP_ARROW_Y, overlay_art.DOWN_ARROW_Y):
            got = {px[x, y] for x in range(234, 241) for y in range(y0, y1 + 1)}
            self.assertNotIn(1, got)
            self.assertGreater(len(got), 2)


class SidePanel(unittest.TestCase):
    def setUp(self):
        self.img = open_png(SRC / "panel.png")
        self.px = self.img.load()

    def test_uses_only_the_colours_the_game_sets(self):
        self.assertEqual(self.img.mode, "P")
        self.assertEqual(self.img.size, (100, 150))
        used = {i for i, n in enumerate(self.img.histogram()) if n}
        self.assertLessEqual(used, {0, 1, 2, 3, 4, 5, 6, 7, 8, 15})

    def test_time_track_is_free_from_top_to_the_end_band(self):
        # Screen x 303..312, rows 18..148 are panel x 89..98, rows 13..143.
        got = {self.px[x, y] for x in range(89, 99) for y in range(13, 144)}
        self.assertEqual(got, {1})

    def test_score_counter_background(self):
        # Digits are erased by redrawing them in colour 2.
        got = {self.px[x, y] for x in range(18, 58) for y in range(132, 140)}
        self.assertEqual(got, {2})

    def test_needles_sweep_over_their_dial_face_only(self):
        # A needle is erased by drawing it again in the face colour, so every
        # pixel a needle can cover must be face, or the erasing leaves marks.
        off_face = []
        for name, (px, py), face in (("speed", overlay_art.SPEED_PIVOT, 4), ("skill", overlay_art.SKILL_PIVOT, 5)):
            for v in range(0, 101):
                theta = v * 6.28318 / 180
                ex = math.floor(px - 22 * math.cos(theta))
                ey = math.floor(py - 22 * math.sin(theta))
                for step in range(0, 101):
                    t = step / 100
                    x, y = px + (ex - px) * t, py + (ey - py) * t
                    for cx, cy in {(math.floor(x), math.floor(y)), (round(x), round(y)),
                                   (math.ceil(x), math.ceil(y))}:
                        if self.px[cx, cy] != face:
                            off_face.append((name, v, (cx, cy)))
        self.assertEqual(off_face, [])


def clue_lines_ok(test, lines, where):
    test.assertTrue(1 <= len(lines) <= 3, where)
    for line in lines:
        test.assertLessEqual(len(line), 25, where)
        test.assertTrue(line.isascii() and line.isprintable(), where)


class Games(unittest.TestCase):
    GAMES = [("tour.json", True, 10, 20), ("quick.json", False, 4, 16)]

    def test_shape_of_each_game(self):
        for name, four, screens, clues in self.GAMES:
            with self.subTest(game=name):
                g = load(name)
                self.assertEqual(g["fourLevels"], four)
                self.assertEqual(len(g["games"]), 1 if four else 4)
                self.assertEqual(len(g["screens"]), screens)
                for s in g["screens"]:
                    self.assertGreaterEqual(len(s["clues"]), clues)

    def test_titles_list_the_tour_first_then_the_quick_games_by_difficulty(self):
        titles = [e["title"] for e in load("tour.json")["games"] + load("quick.json")["games"]]
        for t in titles:
            self.assertLessEqual(len(t), 18)
        key = [t.upper().ljust(18) for t in titles]
        self.assertEqual(key, sorted(key))

    def test_clue_and_level_texts_fit_the_text_box(self):
        for name, _, _, _ in self.GAMES:
            g = load(name)
            for n, s in enumerate(g["screens"], 1):
                for lv in s["levels"]:
                    for part in ("intro", "closing"):
                        self.assertLessEqual(len(lv[part]), 4)
                        for line in lv[part]:
                            self.assertLessEqual(len(line), 25, f"{name} screen {n}: {line!r}")
                for c in s["clues"]:
                    where = f"{name} screen {n} {c['regions']}"
                    self.assertEqual(len(c["text"]), 4, where)
                    for lines in c["text"]:
                        clue_lines_ok(self, lines, where)
                    self.assertEqual(len({" ".join(t) for t in c["text"]}), 4, where)

    def test_pictures_keep_clear_of_the_games_entries(self):
        for name, _, _, _ in self.GAMES:
            g = load(name)
            pictures = [s["picture"] for s in g["screens"]]
            if "introScreen" in g:
                pictures.append(g["introScreen"]["picture"])
            for p in pictures:
                with self.subTest(picture=p):
                    img = open_png(SRC / p)
                    self.assertEqual((img.mode, img.size), ("P", (200, 150)))
                    used = {i for i, k in enumerate(img.histogram()) if k}
                    self.assertFalse(used & (set(range(16)) | {31}))

    def test_every_asked_region_is_on_its_map_and_big_enough_to_click(self):
        for name, _, _, _ in self.GAMES:
            for s in load(name)["screens"]:
                regions = {r["name"]: r["colour"] for r in s["regions"]}
                img = open_png(SRC / s["regionMap"]).convert("RGB")
                counts = {}
                for c in img.getdata():
                    counts[c] = counts.get(c, 0) + 1
                colours = {tuple(int(v[i:i + 2], 16) for i in (1, 3, 5)) for v in regions.values()}
                self.assertEqual(len(colours), len(regions), s["regionMap"])
                # No stray colour: only region colours and black.
                self.assertLessEqual(set(counts) - {(0, 0, 0)}, colours, s["regionMap"])
                for c in s["clues"]:
                    for r in c["regions"]:
                        with self.subTest(map=s["regionMap"], region=r):
                            hexc = regions[r]
                            rgb = tuple(int(hexc[i:i + 2], 16) for i in (1, 3, 5))
                            self.assertGreaterEqual(counts.get(rgb, 0), 60)


class Output(unittest.TestCase):
    def test_two_runs_write_the_same_bytes(self):
        with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
            for d in (a, b):
                subprocess.run([sys.executable, "-B", str(HERE / "generate.py"), d], check=True)
            files_a = sorted(p.name for p in pathlib.Path(a).iterdir())
            self.assertEqual(files_a, sorted(p.name for p in pathlib.Path(b).iterdir()))
            for f in files_a:
                with self.subTest(file=f):
                    self.assertEqual((pathlib.Path(a) / f).read_bytes(), (pathlib.Path(b) / f).read_bytes())


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: test_content.py DEMO_SRC [unittest options]")
    SRC = pathlib.Path(sys.argv.pop(1))
    unittest.main()
