"""The overlay's two pictures: the selection screen's backdrop (320x200) and
the game screen's side panel (100x150).

Both carry controls whose places the game fixes; the constants below are
those places in screen pixels (mouse x is twice the pixel x).
"""
import math

from PIL import Image, ImageDraw

import artlib
from artlib import emoji, scaled, truetype, vga_text, vgradient

# --- selection screen places ------------------------------------------------
LIST_AREA = (80, 73, 233, 135)          # filled with colour 1 by the game
ARROW_X = (234, 240)                    # visible part of the arrow column
UP_ARROW_Y, DOWN_ARROW_Y = (74, 81), (127, 134)
SCROLL_TRACK = (236, 82, 240, 126)      # filled with colour 3 by the game
SOUND_SWITCH = (92, 148, 132, 157)
SOUND_LIGHT = (94, 149, 96, 156)
CAM_SWITCH = (185, 148, 223, 157)
CAM_LIGHT = (187, 149, 189, 156)
BUTTONS = [("Play", (70, 163, 102, 176)), ("High Scores", (113, 163, 156, 176)),
           ("Help & Info", (161, 163, 204, 176)), ("Quit", (213, 163, 245, 176))]

# The selection screen's own colours that the backdrop draws with directly.
HOME_BACKGROUND = 1  # list area and lights that are off
HOME_TITLES = 3      # the scroll track shares the titles' green

# --- panel places (panel pixels; the panel lies at screen (214,5)) ---------
PANEL_W, PANEL_H = 100, 150
SPEED_PIVOT, SKILL_PIVOT = (37, 39), (37, 99)
NEEDLE = 22
GAUGE_DEPTH = 17                        # face rows under the pivot (label room)
COUNTER = (18, 132, 57, 139)
TRACK = (89, 13, 98, 143)

# Game screen colours during play (6-bit levels), used for the panel picture's
# palette so that it previews as the game will show it.
GAME_COLOURS = {0: (0, 0, 0), 1: (9, 15, 9), 2: (6, 12, 6), 3: (18, 28, 14), 4: (30, 30, 10),
                5: (10, 30, 30), 6: (24, 18, 12), 7: (36, 27, 18), 8: (48, 36, 24), 15: (60, 45, 30)}
HOME_COLOURS = {1: (47, 47, 29), 2: (1, 45, 1), 3: (5, 30, 7), 4: (45, 45, 45), 5: (16, 16, 16)}


def eight_bit(c):
    return tuple(v * 255 // 63 for v in c)


def fitted_text(img, box, text, size, fill, shadow=None):
    """Text centred in box, squeezed sideways when it is wider than the box."""
    x0, y0, x1, y1 = box
    font = truetype(artlib.SANS_CONDENSED_BOLD, size)
    l, t, r, b = font.getbbox(text)
    w, h = r - l, b - t
    layer = Image.new("L", (w + 2, h + 2), 0)
    ImageDraw.Draw(layer).text((1 - l, 1 - t), text, font=font, fill=255)
    room = x1 - x0 + 1
    if layer.size[0] > room:
        layer = layer.resize((room, layer.size[1]), Image.LANCZOS)
    x = x0 + (room - layer.size[0]) // 2
    y = y0 + (y1 - y0 + 1 - layer.size[1]) // 2
    if shadow:
        img.paste(Image.new("RGB", layer.size, shadow), (x + 1, y + 1), layer)
    img.paste(Image.new("RGB", layer.size, fill), (x, y), layer)


def bevel(d, box, face, light, dark):
    x0, y0, x1, y1 = box
    d.rectangle(box, fill=face)
    d.line([(x0, y1), (x0, y0), (x1, y0)], fill=light)
    d.line([(x1, y0 + 1), (x1, y1), (x0 + 1, y1)], fill=dark)


def backdrop():
    rnd = artlib.seeded("backdrop")
    img = Image.new("RGB", (320, 200))
    d = ImageDraw.Draw(img)
    vgradient(d, (0, 0, 319, 199), (20, 36, 96), (70, 24, 90))
    artlib.speckle(img, (0, 0, 319, 199), [(255, 255, 255), (250, 220, 140), (160, 180, 255)], 160, rnd)

    # Title with a drop shadow and an outline.
    title = truetype(artlib.SANS_BOLD, 38)
    tx = 160 - (d.textbbox((0, 0), "Snap-Hit!", font=title)[2]) // 2
    d.text((tx + 3, 9), "Snap-Hit!", font=title, fill=(10, 10, 30))
    d.text((tx, 6), "Snap-Hit!", font=title, fill=(255, 210, 50), stroke_width=2, stroke_fill=(160, 40, 20))
    fitted_text(img, (60, 50, 260, 58), "Find it - click it - snap it!", 10, (220, 230, 255))

    # Things to find, around the panel.
    for name, x, y, size in [("LEFT-POINTING MAGNIFYING GLASS", 22, 10, 30), ("CAMERA", 272, 12, 30),
                             ("COW", 14, 74, 28), ("SAILBOAT", 40, 104, 26), ("RED APPLE", 12, 136, 22),
                             ("TEDDY BEAR", 270, 70, 28), ("ROCKET", 288, 104, 26),
                             ("TROPICAL FISH", 258, 136, 24), ("SNOWMAN WITHOUT SNOW", 282, 160, 26),
                             ("TULIP", 24, 164, 24)]:
        sprite = scaled(emoji(name), size)
        img.paste(sprite, (x, y), sprite)

    # Wooden frame round the game list and its scroll column.
    wood, light, dark = (150, 96, 50), (214, 160, 96), (80, 44, 20)
    bevel(d, (72, 62, 247, 142), wood, light, dark)
    d.rectangle((78, 71, 242, 137), fill=dark)
    fitted_text(img, (80, 63, 240, 70), "Choose a game", 8, (255, 240, 200), (60, 30, 10))
    # Arrow buttons; the list fill covers x up to 233, so they show from 234.
    for (y0, y1), up in ((UP_ARROW_Y, True), (DOWN_ARROW_Y, False)):
        bevel(d, (ARROW_X[0], y0, ARROW_X[1], y1), (230, 200, 120), (255, 240, 200), (120, 80, 30))
        cx = (ARROW_X[0] + ARROW_X[1]) // 2
        if up:
            d.polygon([(cx - 2, y0 + 5), (cx + 2, y0 + 5), (cx, y0 + 2)], fill=(60, 30, 10))
        else:
            d.polygon([(cx - 2, y1 - 5), (cx + 2, y1 - 5), (cx, y1 - 2)], fill=(60, 30, 10))

    # Switches: a dark socket for the light, the label beside it.
    for box, lightbox, label in ((SOUND_SWITCH, SOUND_LIGHT, "Sound"), (CAM_SWITCH, CAM_LIGHT, "CAM")):
        bevel(d, box, (60, 70, 120), (130, 140, 200), (20, 20, 50))
        lx0, ly0, lx1, ly1 = lightbox
        d.rectangle((lx0 - 1, ly0 - 1, lx1 + 1, ly1 + 1), fill=(10, 10, 20))
        fitted_text(img, (lx1 + 4, box[1] + 1, box[2] - 2, box[3] - 1), label, 9, (255, 255, 255))

    # Buttons.
    for label, box in BUTTONS:
        bevel(d, box, (210, 90, 40), (255, 170, 110), (110, 30, 10))
        x0, y0, x1, y1 = box
        fitted_text(img, (x0 + 2, y0 + 2, x1 - 2, y1 - 2), label, 9, (255, 255, 230), (90, 20, 0))

    fitted_text(img, (60, 184, 260, 194), "Choose a game, then press Play", 9, (200, 210, 255))

    out = artlib.to_indexed(img)
    # The game's own colours where the game draws over the backdrop.
    px = out.load()
    def fill(box, index):
        x0, y0, x1, y1 = box
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                px[x, y] = index
    fill(LIST_AREA, HOME_BACKGROUND)
    fill(SCROLL_TRACK, HOME_TITLES)
    fill(SOUND_LIGHT, HOME_BACKGROUND)
    fill(CAM_LIGHT, HOME_BACKGROUND)
    pal = out.getpalette()
    for index, c in HOME_COLOURS.items():
        pal[3 * index:3 * index + 3] = eight_bit(c)
    out.putpalette(pal)
    return out


def panel():
    img = Image.new("P", (PANEL_W, PANEL_H), 6)
    pal = [0] * 768
    for index, c in GAME_COLOURS.items():
        pal[3 * index:3 * index + 3] = eight_bit(c)
    img.putpalette(pal)
    d = ImageDraw.Draw(img)
    # Raised wooden plate.
    d.line([(0, PANEL_H - 1), (0, 0), (PANEL_W - 1, 0)], fill=8)
    d.line([(1, PANEL_H - 2), (1, 1), (PANEL_W - 2, 1)], fill=7)
    d.line([(PANEL_W - 1, 1), (PANEL_W - 1, PANEL_H - 1), (1, PANEL_H - 1)], fill=2)

    def put(x, y, c):
        img.putpixel((x, y), c)

    for (px, py), face, label in ((SPEED_PIVOT, 4, "SPEED"), (SKILL_PIVOT, 5, "SKILL")):
        gauge(d, px, py, face)
        vga_text(put, px - 19, py + 9, label, 15)

    # Score counter: dark window, framed.
    x0, y0, x1, y1 = COUNTER
    d.rectangle((x0 - 2, y0 - 2, x1 + 2, y1 + 2), fill=0)
    d.rectangle((x0 - 1, y0 - 1, x1 + 1, y1 + 1), outline=8)
    d.rectangle(COUNTER, fill=2)
    vga_text(put, x0, y0 - 12, "SCORE", 15)

    # Time track: a sunken slot, free (colour 1) from top to bottom.
    x0, y0, x1, y1 = TRACK
    d.rectangle((x0 - 2, y0 - 2, x1, y1 + 1), fill=0)
    d.rectangle(TRACK, fill=1)
    for y in range(y0, y1 + 1, 10):
        d.line([(x0 - 5, y), (x0 - 4, y)], fill=8)
    for i, ch in enumerate("TIME"):
        vga_text(put, 72, 48 + 10 * i, ch, 15)
    return img


def gauge(d, px, py, face):
    """A meter: a rounded top over a flat bottom, so that the needle's whole
    sweep (from pointing left, over the top, to a little below the right)
    lies on the face, and the label fits under the pivot."""
    r = NEEDLE + 1
    rim = 0
    d.pieslice((px - r - 2, py - r - 2, px + r + 2, py + r + 2), 180, 360, fill=rim)
    d.rectangle((px - r - 2, py, px + r + 2, py + GAUGE_DEPTH + 2), fill=rim)
    d.pieslice((px - r, py - r, px + r, py + r), 180, 360, fill=face)
    d.rectangle((px - r, py, px + r, py + GAUGE_DEPTH), fill=face)
    # Scale marks outside the needle's reach, every 10 units (20 degrees).
    for v in range(0, 101, 10):
        a = v * math.pi / 90
        for rr in (r + 3, r + 4):
            d.point((round(px - rr * math.cos(a)), round(py - rr * math.sin(a))), fill=15)
