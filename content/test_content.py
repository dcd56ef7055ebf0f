#!/usr/bin/python3
"""Checks of the generated demo content against the places and limits the
game relies on.

Usage: /usr/bin/python3 content/test_content.py DEMO_SRC [SNAPHIT_MAKE]
(DEMO_SRC: the folder generate.py wrote into; SNAPHIT_MAKE: the authoring
tool, for the checks that need its clue listing.)
"""
import json
import math
import pathlib
import re
import subprocess
import sys
import tempfile
import unittest

from PIL import Image, ImageChops, ImageFilter

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import artlib  # noqa: E402
import generate  # noqa: E402
import overlay_art  # noqa: E402
import scenes  # noqa: E402
import story  # noqa: E402

SRC = None  # set from the command line
MAKE = None
REVIEW = HERE / "clue_review.md"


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
        ("Help & Info", (323, 409), (163, 176)),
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
        test.assertTrue(line.isprintable(), where)
        line.encode("cp437")  # the PC character set holds it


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


class RegionCoverage(unittest.TestCase):
    # A pixel shows a thing when taking the thing away changes it by this
    # much in some channel (of 255): faint steam on a pale wall is below it,
    # a comet's tail on the night sky is well above.
    VISIBLE = 16

    def test_every_pixel_that_shows_a_thing_is_a_click_on_it(self):
        objects = generate.read_objects()
        for name, game in (("tour.json", scenes.BIG_GAME), ("quick.json", scenes.QUICK_GAME)):
            by_picture = {s["picture"]: s for s in load(name)["screens"]}
            for scene in game:
                screen = by_picture[f"{scene.name}.png"]
                number = {r["name"]: n + 1 for n, r in enumerate(screen["regions"])}
                colour = {tuple(int(r["colour"][i:i + 2], 16) for i in (1, 3, 5)): n + 1
                          for n, r in enumerate(screen["regions"])}
                rgb = open_png(SRC / screen["regionMap"]).convert("RGB")
                labels = Image.new("L", rgb.size)
                labels.putdata([colour.get(c, 0) for c in rgb.getdata()])
                accepts = {c["regions"][0]: c["regions"] for c in screen["clues"]}
                background, placed, shadows, _, _ = generate.lay_out(scene, objects)
                picture = artlib.draw(background, placed, shadows)
                for p in placed:
                    if p.region is None:
                        continue
                    # The picture with this sprite left out (its shadow stays).
                    gone = artlib.Placed(p.key, Image.new("RGBA", p.sprite.size), p.x, p.y, p.region)
                    without = artlib.draw(background, [gone if q is p else q for q in placed], shadows)
                    shows = max_channel(ImageChops.difference(picture, without)).point(
                        lambda v: 255 if v >= self.VISIBLE else 0)
                    wanted = {number[r] for r in accepts[p.key]}
                    clickable = labels.point(lambda v: 255 if v in wanted else 0).filter(ImageFilter.MaxFilter(3))
                    outside = ImageChops.subtract(shows, clickable)
                    with self.subTest(picture=scene.name, thing=p.key):
                        self.assertEqual(outside.histogram()[255], 0,
                                         f"pixels of it beyond a pixel from its region, within {outside.getbbox()}")


def max_channel(img):
    r, g, b = img.convert("RGB").split()
    return ImageChops.lighter(ImageChops.lighter(r, g), b)


def review_rows():
    """(picture, accepted regions) -> (the four clue texts, verdict, blind
    answers), from the review table."""
    rows = {}
    for line in REVIEW.read_text(encoding="utf-8").splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) == 8 and cells[0].endswith(".png"):
            rows[(cells[0], cells[1])] = (cells[2:6], cells[6], cells[7])
    return rows


def clue_key(screen, clue):
    return (screen["picture"], ", ".join(clue["regions"]))


class ClueReview(unittest.TestCase):
    GAMES = ("tour.json", "quick.json")

    def test_the_review_table_holds_every_clue_as_it_stands(self):
        rows = review_rows()
        seen = set()
        for name in self.GAMES:
            for s in load(name)["screens"]:
                for c in s["clues"]:
                    key = clue_key(s, c)
                    seen.add(key)
                    with self.subTest(game=name, clue=key):
                        self.assertIn(key, rows, "a clue the review has not seen: add its row")
                        texts = [" ".join(t) for t in c["text"]]
                        self.assertEqual(rows[key][0], texts,
                                         "the clue changed since the review: look again and update its row")
        self.assertEqual(set(rows) - seen, set(), "rows of clues that are gone")

    def test_every_blind_answer_is_accepted_or_its_clue_reworded(self):
        # A blind answer reads "LEVEL: also THING, THING (confidence), what
        # was done"; a thing the clue does not accept must have had its words
        # changed.
        for (picture, accepts), (_, _, blind) in review_rows().items():
            with self.subTest(picture=picture, clue=accepts):
                self.assertTrue(blind, "no blind answer recorded")
                accepted = set(accepts.split(", "))
                for note in blind.split("; "):
                    m = re.match(r"(\d): also (.*?)(?: \(\w+\))?, ([^,]+)$", note)
                    if m and set(m.group(2).split(", ")) - accepted:
                        self.assertEqual(m.group(3), "reworded", note)

    def test_a_clue_naming_another_object_is_marked_intended(self):
        if MAKE is None:
            self.skipTest("no snaphit-make given")
        rows = review_rows()
        for name in self.GAMES:
            screens = load(name)["screens"]
            listing = subprocess.run([MAKE, "clues", str(SRC / name)], check=True, capture_output=True,
                                     text=True).stdout
            for m in re.finditer(r"^flagged: screen (\d+) level (\d+) clue (\d+): (.*)$", listing, re.M):
                s = screens[int(m.group(1)) - 1]
                key = clue_key(s, s["clues"][int(m.group(3))])
                verdict = rows.get(key, ([], ""))[1]
                intended = set()
                for names in re.findall(r"intended: ([\w-]+(?:, [\w-]+)*)", verdict):
                    intended |= set(names.split(", "))
                for other in m.group(4).split(", "):
                    with self.subTest(game=name, clue=key, level=m.group(2), names=other):
                        self.assertIn(other, intended, f"{m.group(0)}: fix the clue or mark it intended")


class ClosingTexts(unittest.TestCase):
    def praise_of(self, level):
        return [p for p in story.PRAISE[story.LEVEL_KINDS[level]]]

    def check(self, closing, level, follows):
        # Praise for the kind of level just played, then what comes next.
        self.assertIn(closing[:len(closing) - (1 if follows else 0)], self.praise_of(level))
        if follows:
            self.assertEqual(closing[-1], follows)

    def test_the_tour_moves_on_to_the_next_level_then_to_the_next_picture(self):
        screens = load("tour.json")["screens"]
        for n, s in enumerate(screens, 1):
            for level, texts in enumerate(s["levels"]):
                with self.subTest(screen=n, level=level):
                    if n == len(screens) and level == 3:
                        self.assertEqual(texts["closing"], story.BIG_FINAL_CLOSING)
                    else:
                        self.check(texts["closing"], level,
                                   story.NEXT_LEVEL if level < 3 else story.NEXT_PICTURE)

    def test_a_quick_game_plays_one_level_so_a_new_picture_follows(self):
        screens = load("quick.json")["screens"]
        for n, s in enumerate(screens, 1):
            for level, texts in enumerate(s["levels"]):
                with self.subTest(screen=n, level=level):
                    self.assertNotIn(story.NEXT_LEVEL, texts["closing"])
                    if n == len(screens):
                        self.assertEqual(texts["closing"], story.QUICK_FINAL_CLOSING)
                    else:
                        self.check(texts["closing"], level, story.NEXT_PICTURE)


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
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        MAKE = sys.argv.pop(1)
    unittest.main()
