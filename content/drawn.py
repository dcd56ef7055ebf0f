"""Things drawn here rather than taken from the emoji font: at 200x150 the
font's post office, pinata and skis could only be named by elimination (a
yellow building like the school, a star of colours, one board like a
skate). Each is drawn large and scaled down like an emoji, so that its one
telling feature (two boards, a striped donkey on a rope) survives the
scaling.

Names start with "drawn: " in objects.txt. A finish is drawn at the final
size, after scaling and placing, where lettering must stay sharp.
"""
from PIL import Image, ImageDraw

import artlib

PREFIX = "drawn: "
CANVAS = 128


def _canvas(w=CANVAS, h=CANVAS):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    return img, ImageDraw.Draw(img)


def pair_of_skis():
    """Two red skis side by side with curled tips and black bindings, and
    two poles leaning across them: two boards, not one."""
    img, d = _canvas()
    rim = (60, 20, 20, 255)
    for off in (0, 30):
        # Each ski runs from its tail at the bottom left to a curled tip.
        tail, tip = (12 + off, 120), (76 + off, 14)
        d.line([tail, tip], fill=rim, width=17)
        d.line([tail, tip], fill=(222, 40, 36, 255), width=11)
        d.line([(tail[0] + 2, tail[1] - 3), (tip[0] + 2, tip[1] + 3)], fill=(255, 240, 230, 255), width=3)
        d.ellipse([tip[0] - 11, tip[1] - 11, tip[0] + 11, tip[1] + 11], fill=rim)
        d.ellipse([tip[0] - 6, tip[1] - 6, tip[0] + 6, tip[1] + 6], fill=(250, 120, 90, 255))
        mid = ((tail[0] + tip[0]) // 2, (tail[1] + tip[1]) // 2)
        d.polygon([(mid[0] - 14, mid[1] - 1), (mid[0] - 2, mid[1] - 15), (mid[0] + 14, mid[1] + 1),
                   (mid[0] + 2, mid[1] + 15)], fill=(24, 24, 30, 255))
    for x0, x1 in ((30, 8), (98, 120)):
        d.line([(x0, 126), (x1, 10)], fill=(40, 44, 60, 255), width=6)
        d.line([(x0, 126), (x1, 10)], fill=(180, 190, 210, 255), width=3)
        by = 108
        bx = x0 + (x1 - x0) * (126 - by) / 116
        d.ellipse([bx - 8, by - 4, bx + 8, by + 4], outline=(40, 44, 60, 255), width=3)
        d.rectangle([x1 - 4, 6, x1 + 4, 22], fill=(30, 30, 36, 255))
    return img


FRINGE = [(236, 64, 140, 255), (255, 214, 40, 255), (40, 190, 210, 255), (250, 120, 30, 255),
          (150, 80, 220, 255), (80, 200, 80, 255)]


def _striped(d, box, band=8, start=0):
    """A box of fringed paper bands in turn, each with a ragged lower edge."""
    x0, y0, x1, y1 = box
    n = start
    for y in range(y0, y1, band):
        colour = FRINGE[n % len(FRINGE)]
        d.rectangle([x0, y, x1, min(y1, y + band - 1)], fill=colour)
        for x in range(x0, x1, 6):
            d.polygon([(x, y + band - 1), (x + 3, min(y1, y + band + 2)), (x + 6, y + band - 1)], fill=colour)
        n += 1


def pinata():
    """A paper donkey in fringed bands of colour, hanging from a rope."""
    img, d = _canvas()
    rim = (70, 30, 40, 255)
    d.line([(62, 0), (62, 44)], fill=(150, 110, 60, 255), width=5)
    parts = [
        [20, 44, 92, 82],    # body
        [24, 80, 36, 116],   # legs
        [40, 80, 52, 116],
        [62, 80, 74, 116],
        [78, 80, 90, 116],
        [82, 20, 102, 56],   # neck
        [88, 12, 124, 36],   # head, looking right
        [92, 0, 100, 16],    # ears
        [104, 0, 112, 16],
        [8, 48, 22, 74],     # tail
    ]
    for x0, y0, x1, y1 in parts:
        d.rectangle([x0 - 3, y0 - 3, x1 + 3, y1 + 3], fill=rim)
    for n, box in enumerate(parts):
        _striped(d, box, start=n)
    d.ellipse([108, 18, 116, 26], fill=(20, 20, 20, 255))
    return img


SHAPES = {
    "PAIR OF SKIS": pair_of_skis,
    "PINATA": pinata,
}


def post_office_sign(sprite):
    """The post office's own sign: POST in white capitals of the game's 8x8
    font on a red board across its roof, drawn at the size it shows."""
    sprite = sprite.copy()
    w, h = sprite.size
    text = "POST"
    tw = 8 * len(text)
    if w < tw + 2:
        raise artlib.ContentError(f"the post office is {w} pixels wide, too narrow for its sign")
    x0 = (w - tw - 2) // 2
    board = (x0, 0, x0 + tw + 1, 10)
    d = ImageDraw.Draw(sprite)
    d.rectangle(board, fill=(200, 24, 30, 255), outline=(110, 10, 14, 255))
    px = sprite.load()

    def put(x, y, colour):
        if 0 <= x < w and 0 <= y < h:
            px[x, y] = colour

    artlib.vga_text(put, x0 + 1, 1, text, (255, 255, 255, 255))
    return sprite


FINISHES = {
    "EUROPEAN POST OFFICE": post_office_sign,
}


def shape(name):
    """The large picture of a drawn thing, by its name without the prefix."""
    try:
        return SHAPES[name]()
    except KeyError:
        raise artlib.ContentError(f"nothing is drawn under the name {name!r}")


def finish(name, sprite):
    f = FINISHES.get(name)
    return f(sprite) if f else sprite
