#!/usr/bin/python3
"""Builds the demo content's sources: pictures, region maps and the
manifests that snaphit-make turns into game files and the overlay file.

Usage: /usr/bin/python3 content/generate.py OUTDIR

Writes into OUTDIR:
  tour.json    one four-level game (an introduction and ten screens)
  quick.json   four one-level games on four other screens
  overlay.json the selection screen's backdrop, the side panel, pages 2..4
and the PNG files they name. The output is the same on every run: every
random choice comes from a generator seeded by the scene's name.
"""
import json
import pathlib
import sys
import textwrap

from PIL import Image, ImageDraw

import artlib
import drawn
import overlay_art
from artlib import ContentError, emoji, scaled, seeded, truetype
import scenes
import story

HERE = pathlib.Path(__file__).resolve().parent

TEXT_BOX_COLUMNS = 25   # characters a clue or level text line may hold
CLUE_LINES = 3          # lines of one clue
LEVEL_TEXT_LINES = 4    # lines of a level's intro or closing text
PAGE_COLUMNS = 33       # characters of an information page line
PAGE_LINES = 16
CODE_LENGTH, TITLE_LENGTH = 5, 18

# A region must keep this much of itself visible for a fair click target.
MIN_VISIBLE_SHARE = 0.6
MIN_VISIBLE_PIXELS = 60


# --- texts -----------------------------------------------------------------

def in_code_page(text, where):
    """Texts are stored in the PC character set: printable ASCII and the
    code page's letters (the n of "Pi\u00f1ata")."""
    try:
        text.encode("cp437")
    except UnicodeEncodeError:
        raise ContentError(f"{where}: a character the PC character set does not have: {text!r}")
    if not text.isprintable():
        raise ContentError(f"{where}: a control character: {text!r}")
    return text


def wrap_clue(text, where):
    lines = textwrap.wrap(in_code_page(text, where), TEXT_BOX_COLUMNS)
    if not 1 <= len(lines) <= CLUE_LINES:
        raise ContentError(f"{where}: {text!r} needs {len(lines)} lines (1..{CLUE_LINES})")
    return lines


def check_lines(lines, columns, count, where):
    if len(lines) > count:
        raise ContentError(f"{where}: {len(lines)} lines, at most {count}")
    for line in lines:
        in_code_page(line, where)
        if len(line) > columns:
            raise ContentError(f"{where}: {line!r} is longer than {columns} characters")
    return list(lines)


def read_objects(path=HERE / "objects.txt"):
    """key -> (character name, [lines of level 0..3])"""
    objects = {}
    for n, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not raw.strip() or raw.startswith("#"):
            continue
        fields = [f.strip() for f in raw.split(" | ")]
        if len(fields) != 6:
            raise ContentError(f"objects.txt:{n}: {len(fields)} fields, 6 expected")
        key, name, *texts = fields
        if key in objects:
            raise ContentError(f"objects.txt:{n}: {key} is listed twice")
        where = f"objects.txt:{n} ({key})"
        objects[key] = (name, [wrap_clue(t, where) for t in texts])
        if len({t.lower() for t in texts}) != 4:
            raise ContentError(f"{where}: the four levels need four different clues")
    return objects


# --- one screen -----------------------------------------------------------

def sized_item(scene, key, sprite_name, zone_name, size, rnd):
    x0, y0, x1, y1 = scene.zones[zone_name]
    if zone_name in scene.deep:
        # Pick the depth first: things nearer the bottom are nearer the eye.
        by = rnd.randint(y0, y1)
        t = (by - y0) / max(1, y1 - y0)
        size = round(size * (0.8 + 0.4 * t))
        y0, y1 = max(y0, by - 2), min(y1, by + 2)
    return key, scaled(emoji(sprite_name), size), (x0, y0, x1, y1)


def lay_out(scene, objects):
    """Where everything of a scene goes: (background, placed sprites far and
    near, keys of the things that cast a shadow, painted regions, region
    keys in order: the things to find, then the painted features clues
    accept as well)."""
    rnd = seeded(scene.name)
    background = Image.new("RGB", (artlib.PICTURE_W, artlib.PICTURE_H))
    marks = {}

    def mark(name):
        if name not in marks:
            marks[name] = Image.new("L", background.size, 0)
        return ImageDraw.Draw(marks[name])

    scene.paint(background, rnd, mark)
    scenery = []
    for name, zone, size in scene.scenery:
        scenery.append((name, scaled(emoji(name), size), zone, None))
    placed, occupied = artlib.place_all(scenery, rnd)
    items = []
    keys = [key for key, _, _ in scene.objects]
    if len(set(keys)) != len(keys):
        raise ContentError(f"{scene.name}: a thing is listed twice")
    for region, (key, zone, size) in enumerate(scene.objects):
        name = objects[key][0]
        key, sprite, z = sized_item(scene, key, name, zone, size, rnd)
        if key in scene.outline:
            sprite = artlib.outlined(sprite)
        items.append((key, sprite, z, region))
    things, _ = artlib.place_all(items, rnd, occupied)
    for p in things:
        # Lettering is drawn at the size the thing finally shows.
        p.sprite = drawn.finish(objects[p.key][0], p.sprite)
    # Things in the sky or afloat cast no shadow on what is behind them.
    zone_of = {key: zone for key, zone, _ in scene.objects}
    shadows = ({p.key for p in things if zone_of[p.key] not in scenes.FLOATING_ZONES}
               if scene.shadows else set())
    features = sorted(marks)
    for key, painted in scene.also.items():
        for name in painted:
            if key not in keys or name not in marks:
                raise ContentError(f"{scene.name}: also {key} -> {name}: no such thing or painted feature")
    for key in scene.outline - set(keys):
        raise ContentError(f"{scene.name}: outline {key}: no such thing")
    painted_regions = [(len(keys) + i, marks[name]) for i, name in enumerate(features)]
    return background, placed + things, shadows, painted_regions, keys + features


def build_picture(scene, objects):
    """The picture and region map of a scene, and its region keys in order."""
    background, all_placed, shadows, painted_regions, keys = lay_out(scene, objects)
    things = [region + 1 for region in range(len(scene.objects))]
    picture, shown, regions = artlib.render(background, all_placed, shadows, painted_regions, things)
    counts = shown.histogram()
    for p in all_placed:
        if p.region is None:
            continue
        own = artlib.alpha_mask(p.sprite).histogram()[255]
        seen = counts[p.region + 1]
        if seen < MIN_VISIBLE_PIXELS or seen < MIN_VISIBLE_SHARE * own:
            raise ContentError(f"{scene.name}: {p.key} is mostly hidden ({seen} of {own} pixels)")
    return picture, regions, keys


def write_screen(scene, objects, out, levels):
    picture, regions, keys = build_picture(scene, objects)
    artlib.to_indexed(picture).save(out / f"{scene.name}.png", optimize=True)
    artlib.region_image(regions, len(keys)).save(out / f"{scene.name}-regions.png", optimize=True)
    return {
        "picture": f"{scene.name}.png",
        "regionMap": f"{scene.name}-regions.png",
        "regions": [{"name": k, "colour": artlib.hexcolour(artlib.region_colour(i))}
                    for i, k in enumerate(keys)],
        "levels": levels,
        "clues": [{"regions": [k] + scene.also.get(k, []), "text": objects[k][1]}
                  for k, _, _ in scene.objects],
    }


def level_texts(intro, closing, where):
    return {"intro": check_lines(intro, TEXT_BOX_COLUMNS, LEVEL_TEXT_LINES, where),
            "closing": check_lines(closing, TEXT_BOX_COLUMNS, LEVEL_TEXT_LINES, where)}


# --- the introduction picture ----------------------------------------------

def write_intro_picture(out, path):
    rnd = seeded("intro")
    img = Image.new("RGB", (artlib.PICTURE_W, artlib.PICTURE_H))
    scenes.paint_intro(img, rnd)
    d = ImageDraw.Draw(img)
    # Things from the tour framing the title: a row above, a row below and
    # one either side of the subtitle.
    frame = [("COW", 14, 6), ("SAILBOAT", 52, 4), ("TEAPOT", 90, 6), ("BUS", 128, 4), ("TULIP", 166, 6),
             ("TEDDY BEAR", 6, 84), ("ROCKET", 170, 84),
             ("TROPICAL FISH", 14, 120), ("COUCH AND LAMP", 52, 122), ("SNOWMAN WITHOUT SNOW", 128, 122),
             ("RED APPLE", 166, 120)]
    for name, x, y in frame:
        sprite = scaled(emoji(name), 24)
        img.paste(sprite, (x, y), sprite)
    title = truetype(artlib.SANS_BOLD, 30)
    centre_text(d, 100, 42, "Snap-Hit!", title, (255, 214, 40), (90, 20, 10))
    sub = truetype(artlib.SANS_BOLD, 15)
    centre_text(d, 100, 80, "GRAND TOUR", sub, (255, 255, 255), (30, 30, 90))
    glass = scaled(emoji("LEFT-POINTING MAGNIFYING GLASS"), 26)
    img.paste(glass, (87, 112), glass)
    artlib.to_indexed(img).save(out / path, optimize=True)


def centre_text(d, cx, y, text, font, fill, outline):
    x0, y0, x1, y1 = d.textbbox((0, 0), text, font=font)
    x = cx - (x1 - x0) // 2 - x0
    d.text((x + 2, y + 2), text, font=font, fill=(0, 0, 0))
    d.text((x, y), text, font=font, fill=fill, stroke_width=2, stroke_fill=outline)


# --- the games -------------------------------------------------------------

class Closings:
    """Closing texts: the praise for the kind of level just played, in turn,
    and what follows it."""

    def __init__(self):
        self.turn = {kind: 0 for kind in story.PRAISE}

    def after(self, level, follow):
        kind = story.LEVEL_KINDS[level]
        praise = story.PRAISE[kind][self.turn[kind] % len(story.PRAISE[kind])]
        self.turn[kind] += 1
        return list(praise) + ([follow] if follow else [])


def big_game(objects, out):
    screens = []
    closings = Closings()
    count = len(scenes.BIG_GAME)
    for n, scene in enumerate(scenes.BIG_GAME, 1):
        levels = []
        for level in range(4):
            intro = list(story.LEVEL_INTROS[level])
            if level == 0:
                intro = [f"Picture {n} of {count}:", story.SCREEN_TITLES[scene.name]] + intro
            if n == count and level == 3:
                closing = story.BIG_FINAL_CLOSING
            else:
                closing = closings.after(level, story.NEXT_LEVEL if level < 3 else story.NEXT_PICTURE)
            levels.append(level_texts(intro, closing, f"{scene.name} level {level}"))
        screens.append(write_screen(scene, objects, out, levels))
    write_intro_picture(out, "intro.png")
    intro_levels = [level_texts(story.BIG_INTRO.get(level, {}).get("intro", []),
                                story.BIG_INTRO.get(level, {}).get("closing", []),
                                f"introduction level {level}") for level in range(4)]
    return {
        "format": "snaphit-game",
        "fourLevels": True,
        "games": [game_entry(story.BIG_CODE, story.BIG_TITLE)],
        "info": check_lines(story.BIG_INFO, PAGE_COLUMNS, PAGE_LINES, "tour info"),
        "introScreen": {"picture": "intro.png", "levels": intro_levels},
        "screens": screens,
    }


QUICK_HINTS = ["Find what is named!", "Find what is described!", "Follow the hints!",
               "Solve the riddles!"]


def quick_game(objects, out):
    # Game k plays level k of every picture: after a level a new picture
    # follows, or the end.
    screens = []
    closings = Closings()
    count = len(scenes.QUICK_GAME)
    for n, scene in enumerate(scenes.QUICK_GAME, 1):
        levels = []
        for level in range(4):
            intro = [f"Picture {n} of {count}:", story.SCREEN_TITLES[scene.name], QUICK_HINTS[level]]
            closing = (closings.after(level, story.NEXT_PICTURE) if n < count
                       else story.QUICK_FINAL_CLOSING)
            levels.append(level_texts(intro, closing, f"{scene.name} level {level}"))
        screens.append(write_screen(scene, objects, out, levels))
    return {
        "format": "snaphit-game",
        "fourLevels": False,
        "games": [game_entry(code, title) for code, title in story.QUICK_GAMES],
        "info": check_lines(story.QUICK_INFO, PAGE_COLUMNS, PAGE_LINES, "quick info"),
        "screens": screens,
    }


def game_entry(code, title):
    if len(code) > CODE_LENGTH or len(title) > TITLE_LENGTH:
        raise ContentError(f"game {code!r} {title!r}: code up to 5, title up to 18 characters")
    return {"code": code, "title": title}


# --- the overlay -------------------------------------------------------------

def overlay(out):
    overlay_art.backdrop().save(out / "backdrop.png", optimize=True)
    overlay_art.panel().save(out / "panel.png", optimize=True)
    pages = [check_lines(p, PAGE_COLUMNS, PAGE_LINES, f"page {i + 2}") for i, p in enumerate(story.PAGES)]
    return {"format": "snaphit-overlay", "backdrop": "backdrop.png", "panel": "panel.png", "pages": pages}


def write_json(path, data):
    path.write_text(json.dumps(data, indent=1) + "\n", encoding="ascii")


def main(argv):
    if len(argv) != 2:
        sys.exit("usage: generate.py OUTDIR")
    out = pathlib.Path(argv[1])
    out.mkdir(parents=True, exist_ok=True)
    try:
        objects = read_objects()
        write_json(out / "tour.json", big_game(objects, out))
        write_json(out / "quick.json", quick_game(objects, out))
        write_json(out / "overlay.json", overlay(out))
    except ContentError as e:
        sys.exit(f"generate.py: {e}")


if __name__ == "__main__":
    main(sys.argv)
