"""Things drawn here rather than taken from the emoji font as they are:
at 200x150 some could only be named by elimination (the post office, a
yellow building like the school; the pinata, a star of colours; the skis,
one board like a skate; the stop sign with no word on it; the coiled snake,
read as a bird) and some could not be told from a look-alike beside them
(the apple and the tomato, the cherry blossom and the hibiscus, the squid
and the octopus), and some were not seen for what they are (the grey
poodle on the grey pavement, the yo-yo without its string, the oyster
without its pearl, the nesting dolls as one doll in a bowl, the school
without a sign, the scarf as a hood, the salt shaker as a jar). Each is drawn large and scaled down like an emoji, so
that its one telling feature (two boards, a donkey's head and ears, the
tomato's green star, the apple's stalk and leaf) survives the scaling;
some start from the font's own picture (the curling stone set on its
rings, the squid turned to swim, the hippo in its own grey).

Names start with "drawn: " in objects.txt. A finish is drawn at the final
size, after scaling and placing, where lettering must stay sharp.
"""
import math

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
    """A paper donkey in fringed bands of colour, hanging from a rope, with
    the stick to hit it: a long low body on short legs, and a big head held
    forward with two tall ears (a long neck held high reads as a llama)."""
    img, d = _canvas(150, 136)
    rim = (70, 30, 40, 255)
    d.line([(58, 0), (58, 52)], fill=(150, 110, 60, 255), width=5)
    # Bands of colour across the body and neck (colour None); the head,
    # ears, legs and tail each in one colour of FRINGE, so that the face and
    # the ears keep their shape.
    parts = [
        ([18, 52, 98, 88], None),    # body
        ([20, 86, 32, 112], 1),      # legs
        ([42, 86, 54, 112], 3),
        ([64, 86, 76, 112], 1),
        ([86, 86, 98, 112], 3),
        ([88, 40, 108, 70], None),   # neck, short and leaning forward
        ([96, 28, 130, 54], 0),      # head
        ([118, 36, 146, 60], 0),     # long muzzle, lower than the brow
        ([96, 0, 104, 30], 0),       # ears, tall and upright
        ([114, 0, 122, 30], 0),
        ([6, 56, 20, 82], 4),        # tail
    ]
    for (x0, y0, x1, y1), _ in parts:
        d.rectangle([x0 - 3, y0 - 3, x1 + 3, y1 + 3], fill=rim)
    for n, (box, colour) in enumerate(parts):
        if colour is None:
            _striped(d, box, band=12, start=n)
        else:
            _striped(d, box, band=box[3] - box[1] + 1, start=colour)
    d.ellipse([110, 33, 119, 42], fill=(20, 20, 20, 255))
    d.ellipse([137, 45, 142, 50], fill=rim)
    # The stick, striped like a barber's pole, ready beside it.
    d.line([(106, 134), (146, 86)], fill=rim, width=12)
    d.line([(106, 134), (146, 86)], fill=(236, 200, 120, 255), width=7)
    for i in range(5):
        x = 112 + 8 * i
        y = 134 - 48 * (x - 106) / 40
        d.line([(x - 4, y - 1), (x + 3, y + 1)], fill=(200, 40, 40, 255), width=4)
    return img


def _octagon(box):
    x0, y0, x1, y1 = box
    c = (x1 - x0) * 0.293
    return [(x0 + c, y0), (x1 - c, y0), (x1, y0 + c), (x1, y1 - c), (x1 - c, y1), (x0 + c, y1),
            (x0, y1 - c), (x0, y0 + c)]


STOP_RED = (206, 26, 32, 255)


def _stop_sign(w, h):
    """A red octagon with a white rim on a grey post, w wide and h tall."""
    img, d = _canvas(w, h)
    post = max(1, w // 12)
    d.rectangle([w // 2 - post, w - 2, w // 2 + post - 1, h - 1], fill=(120, 124, 132, 255))
    d.polygon(_octagon((0, 0, w - 1, w - 1)), fill=(250, 250, 250, 255))
    k = max(1, w // 32)
    d.polygon(_octagon((k, k, w - 1 - k, w - 1 - k)), fill=STOP_RED)
    return img


# The sign's size where it shows: the word in the game's font needs 30
# pixels, and a pixel of red and one of rim round it.
STOP_W, STOP_H = 36, 46


def stop_sign():
    """Drawn large for placing; the finish draws it again at its size."""
    return _stop_sign(STOP_W * 4, STOP_H * 4)


def jigsaw_pieces():
    """Two jigsaw pieces fitted together, blue and orange, each with its
    round knob: the knob of one sits in the other's hollow."""
    img, d = _canvas(128, 100)
    rim, r, s = (40, 30, 50, 255), 12, 52
    blue, orange = (50, 120, 230, 255), (250, 150, 30, 255)
    ax, ay = 8, 30   # the blue piece's square
    bx, by = ax + s, ay
    knobs_a = [(ax + s // 2, ay - r + 4), (ax + s + r - 4, ay + s // 2)]   # up, into the orange piece
    knobs_b = [(bx + s // 2, by + s + r - 4), (bx + s // 2, by - r + 4)]   # down, up

    def piece(x, y, knobs, fill, width):
        d.rectangle([x - width, y - width, x + s + width, y + s + width], fill=fill)
        for cx, cy in knobs:
            d.ellipse([cx - r - width, cy - r - width, cx + r + width, cy + r + width], fill=fill)

    piece(bx, by, knobs_b, rim, 3)
    piece(bx, by, knobs_b, orange, 0)
    piece(ax, ay, knobs_a, rim, 3)
    piece(ax, ay, knobs_a, blue, 0)
    d.ellipse([ax + 8, ay + 8, ax + 18, ay + 18], fill=(150, 200, 255, 255))
    d.ellipse([bx + 34, by + 8, bx + 44, by + 18], fill=(255, 220, 150, 255))
    return img


def curling_stone():
    """The font's curling stone sitting on the rings it is slid to (the
    house: blue, white and red rings on the ice), so that it reads as a
    curling stone, not a grey pot."""
    img, d = _canvas(128, 96)
    rings = [((30, 80, 200, 255), 0), ((250, 250, 255, 255), 12), ((220, 40, 40, 255), 24),
             ((250, 250, 255, 255), 36)]
    for colour, inset in rings:
        d.ellipse([inset, 50 + inset * 0.36, 127 - inset, 95 - inset * 0.36], fill=colour)
    stone = artlib.emoji("CURLING STONE")
    stone = stone.resize((76, round(76 * stone.size[1] / stone.size[0])), Image.LANCZOS)
    img.alpha_composite(stone, (64 - 38, 78 - stone.size[1]))
    return img


def mittens():
    """Two red mittens with white cuffs: a thumb apart and the fingers
    together, unlike a glove's five."""
    img, d = _canvas(136, 110)
    rim, red, white = (90, 16, 20, 255), (214, 36, 40, 255), (250, 250, 250, 255)
    # Thumbs outwards, as a pair lies palms down.
    for x, thumb_right in ((0, False), (74, True)):
        hand, hd = _canvas(62, 110)
        body = [6, 6, 46, 82] if thumb_right else [16, 6, 56, 82]
        thumb = [34, 30, 58, 52] if thumb_right else [4, 30, 28, 52]
        for w, fill in ((4, rim), (0, red)):
            hd.ellipse([thumb[0] - w, thumb[1] - w, thumb[2] + w, thumb[3] + w], fill=fill)
            hd.ellipse([body[0] - w, body[1] - w, body[2] + w, body[3] + w], fill=fill)
        hd.rectangle([body[0], 74, body[2], 104], fill=white, outline=rim, width=4)
        img.alpha_composite(hand, (x, 2))
    return img


def snake():
    """A long green snake lying in waves, head up with its forked tongue
    out: the font's coiled snake read as a bird at 24 pixels."""
    img, d = _canvas(160, 80)
    rim, green, dark = (24, 60, 20, 255), (100, 190, 60, 255), (40, 110, 30, 255)
    pts = [(12 + i * 2, 50 + 14 * math.sin(i * 0.12)) for i in range(58)]
    for width, fill in ((30, rim), (20, green)):
        for n in range(len(pts) - 1):
            w = round(width * (0.4 + 0.6 * n / len(pts)))
            d.line([pts[n], pts[n + 1]], fill=fill, width=w)
            d.ellipse([pts[n][0] - w / 2, pts[n][1] - w / 2, pts[n][0] + w / 2, pts[n][1] + w / 2], fill=fill)
    for n in range(8, len(pts) - 4, 8):
        x, y = pts[n]
        d.ellipse([x - 4, y - 4, x + 4, y + 4], fill=dark)
    hx, hy = pts[-1][0] + 12, pts[-1][1] - 16
    d.line([pts[-1], (hx, hy)], fill=rim, width=30)
    d.line([pts[-1], (hx, hy)], fill=green, width=20)
    d.ellipse([hx - 16, hy - 13, hx + 18, hy + 13], fill=rim)
    d.ellipse([hx - 12, hy - 9, hx + 14, hy + 9], fill=green)
    d.ellipse([hx + 1, hy - 8, hx + 9, hy], fill=(20, 20, 20, 255))
    tongue = (220, 20, 40, 255)
    d.line([(hx + 16, hy + 3), (hx + 28, hy + 3)], fill=tongue, width=4)
    d.line([(hx + 28, hy + 3), (hx + 34, hy - 3)], fill=tongue, width=4)
    d.line([(hx + 28, hy + 3), (hx + 34, hy + 9)], fill=tongue, width=4)
    return img


def tomato():
    """A tomato, squat and wider than tall, with a bold green star of
    leaves on top: the apple beside it is round, with a stalk and a leaf."""
    img, d = _canvas(128, 100)
    d.ellipse([0, 18, 127, 99], fill=(140, 16, 12, 255))
    d.ellipse([4, 22, 123, 95], fill=(226, 40, 30, 255))
    d.ellipse([18, 34, 42, 48], fill=(255, 150, 130, 255))
    star = []
    for i in range(12):
        a = math.pi * i / 6 - math.pi / 2
        rr = 44 if i % 2 == 0 else 12
        star.append((64 + rr * math.cos(a), 28 + rr * 0.5 * math.sin(a)))
    d.polygon(star, fill=(20, 90, 20, 255))
    d.polygon([(64 + (x - 64) * 0.78, 28 + (y - 28) * 0.78) for x, y in star], fill=(80, 200, 50, 255))
    d.line([(64, 28), (64, 0)], fill=(20, 90, 20, 255), width=10)
    d.line([(64, 28), (64, 2)], fill=(80, 200, 50, 255), width=5)
    return img


def apple():
    """A red apple, round and dimpled at the top, with a long brown stalk
    and one big leaf: what tells it from the tomato's green star."""
    img, d = _canvas(112, 128)
    rim, red = (120, 14, 16, 255), (210, 30, 36, 255)
    for w, fill in ((4, rim), (0, red)):
        d.ellipse([4 - w, 30 - w, 62 + w, 124 + w], fill=fill)
        d.ellipse([46 - w, 30 - w, 108 + w, 124 + w], fill=fill)
    d.ellipse([16, 46, 32, 70], fill=(255, 140, 140, 255))
    d.line([(56, 44), (50, 4)], fill=(70, 40, 20, 255), width=9)
    d.polygon([(56, 24), (80, 2), (108, 6), (84, 26)], fill=(20, 90, 20, 255))
    d.polygon([(60, 22), (82, 6), (102, 8), (82, 22)], fill=(80, 190, 50, 255))
    return img


def cherry_blossom():
    """Pale pink blossoms along a brown twig: flowers of a tree, unlike the
    one big hibiscus."""
    img, d = _canvas(128, 128)
    # Dark bark, rimmed in pale green, so that the twig shows on the lawn
    # and on the flower beds alike.
    for width, fill in ((18, (200, 240, 160, 255)), (11, (64, 36, 22, 255))):
        d.line([(6, 124), (70, 64), (122, 30)], fill=fill, width=width, joint="curve")
        d.line([(56, 78), (40, 30)], fill=fill, width=width - 2)
    flower = artlib.emoji("CHERRY BLOSSOM")
    for (cx, cy), size in (((40, 30), 54), ((110, 36), 50), ((76, 72), 48), ((22, 100), 40)):
        f = flower.resize((size, size), Image.LANCZOS)
        img.alpha_composite(f, (cx - size // 2, cy - size // 2))
    return img


def swimming_squid():
    """The font's squid turned to swim along, pointed end first and its
    arms trailing: the octopus sits round-headed on the floor."""
    return artlib.emoji("SQUID").rotate(90, expand=True, resample=Image.BICUBIC)


def hippo():
    """The font's hippo in a hippo's own grey-violet, its brown-to-pink
    shading flattened: in the picture's colours it broke into bands and
    read as a pig or an armadillo."""
    src = artlib.emoji("HIPPOPOTAMUS")
    alpha = src.getchannel("A")
    h, s, v = src.convert("RGB").convert("HSV").split()
    h = h.point(lambda _: 190)
    s = s.point(lambda x: min(255, x * 0.45))
    v = v.point(lambda x: min(255, 40 + x * 0.8))
    out = Image.merge("HSV", (h, s, v)).convert("RGB").convert("RGBA")
    out.putalpha(alpha)
    return out


def pink_poodle():
    """The font's poodle in pink: in its own grey-white on the grey pavement
    it read as a pile of rags, not a dog."""
    src = artlib.emoji("POODLE")
    alpha = src.getchannel("A")
    h, s, v = src.convert("RGB").convert("HSV").split()
    h = h.point(lambda _: 232)
    s = s.point(lambda _: 120)
    v = v.point(lambda x: min(255, 30 + x * 0.9))
    out = Image.merge("HSV", (h, s, v)).convert("RGB").convert("RGBA")
    out.putalpha(alpha)
    return out


def yoyo_on_string():
    """A red yo-yo hanging from its string and finger loop: the font's disc
    alone, its string a hairline, read as a red button or lid."""
    img, d = _canvas(80, 128)
    cord = (30, 30, 30, 255)
    d.ellipse([30, 0, 50, 20], outline=cord, width=6)
    d.ellipse([2, 50, 78, 126], fill=(110, 10, 16, 255))
    d.ellipse([7, 55, 73, 121], fill=(226, 36, 44, 255))
    d.ellipse([28, 76, 52, 100], fill=(110, 10, 16, 255))
    d.ellipse([33, 81, 47, 95], fill=(250, 210, 60, 255))
    d.ellipse([16, 62, 30, 76], fill=(255, 150, 150, 255))
    d.line([(40, 18), (40, 86)], fill=cord, width=6)
    return img


def oyster_with_pearl():
    """The font's open oyster with a big white pearl in it, rimmed: its own
    pearl was a speck, and the shell read as a fried egg."""
    img = artlib.emoji("OYSTER").copy()
    w, h = img.size
    d = ImageDraw.Draw(img)
    cx, cy, r = w * 0.55, h * 0.42, w * 0.2
    d.ellipse([cx - r - 4, cy - r - 4, cx + r + 4, cy + r + 4], fill=(60, 60, 80, 255))
    d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=(250, 250, 255, 255))
    d.ellipse([cx - r * 0.6, cy - r * 0.6, cx - r * 0.05, cy - r * 0.05], fill=(255, 255, 255, 255))
    d.ellipse([cx + r * 0.1, cy + r * 0.1, cx + r * 0.8, cy + r * 0.8], fill=(200, 205, 225, 255))
    return img


def nesting_dolls():
    """Three nesting dolls in a row, big to small, each with a face and a
    scarf: the font's one doll in its opened shell read as a lady in a cup."""
    img, d = _canvas(150, 112)
    rim = (90, 16, 20, 255)
    x = 0
    for s in (1.0, 0.78, 0.58):
        w, h = 52 * s, 108 * s
        top = 111 - h
        body = [x, top + h * 0.3, x + w, 111]
        head = [x + w * 0.12, top, x + w * 0.88, top + w * 0.76]
        for box, fill in ((body, (214, 36, 40, 255)), (head, (214, 36, 40, 255))):
            d.ellipse([box[0] - 3, box[1] - 3, box[2] + 3, box[3] + 3], fill=rim)
            d.ellipse(box, fill=fill)
        d.rectangle([body[0] + 3, body[1] + h * 0.04, body[2] - 3, body[3] - h * 0.12], fill=(214, 36, 40, 255))
        face = [x + w * 0.26, top + w * 0.14, x + w * 0.74, top + w * 0.62]
        d.ellipse(face, fill=(255, 224, 196, 255))
        ey = top + w * 0.36
        for ex in (x + w * 0.4, x + w * 0.6):
            d.ellipse([ex - 2.5 * s, ey - 2.5 * s, ex + 2.5 * s, ey + 2.5 * s], fill=(30, 20, 20, 255))
        d.ellipse([x + w * 0.32, top + h * 0.55, x + w * 0.68, top + h * 0.8], fill=(255, 210, 60, 255))
        x += w + 8
    return img


def striped_scarf():
    """A scarf in red and white bands, looped round as if round a neck,
    its two fringed ends hanging from the knot: the font's orange knot
    read as a hood."""
    from PIL import ImageFilter
    w, h = 112, 128
    mask = Image.new("L", (w, h), 0)
    m = ImageDraw.Draw(mask)
    m.ellipse([8, 4, 104, 56], outline=255, width=18)
    m.polygon([(44, 40), (64, 40), (50, 112), (28, 108)], fill=255)
    m.polygon([(56, 40), (74, 40), (88, 100), (68, 104)], fill=255)
    stripes = Image.new("RGBA", (w, h), (214, 36, 40, 255))
    s = ImageDraw.Draw(stripes)
    for k in range(-h, w + h, 22):
        s.polygon([(k, 0), (k + 11, 0), (k + 11 - h, h), (k - h, h)], fill=(250, 246, 236, 255))
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    img.paste((90, 16, 20, 255), (0, 0), mask.filter(ImageFilter.MaxFilter(7)))
    img.paste(stripes, (0, 0), mask)
    d = ImageDraw.Draw(img)
    for x0, y0, x1, y1 in ((28, 108, 50, 112), (68, 104, 88, 100)):
        for t in range(0, 6):
            x = x0 + (x1 - x0) * t / 5
            y = y0 + (y1 - y0) * t / 5
            d.line([(x, y), (x, y + 14)], fill=(214, 36, 40, 255), width=3)
    return img


def salt_shaker():
    """A glass salt shaker full of white salt, with a silver cap of big
    dark holes and grains falling from it: the font's shaker read as a jar."""
    img, d = _canvas(80, 128)
    d.rounded_rectangle([6, 40, 74, 126], 16, fill=(70, 90, 110, 255))
    d.rounded_rectangle([11, 45, 69, 121], 12, fill=(210, 230, 245, 255))
    d.rounded_rectangle([15, 62, 65, 117], 10, fill=(255, 255, 255, 255))
    d.rectangle([14, 50, 22, 110], fill=(235, 245, 252, 255))
    d.rounded_rectangle([4, 18, 76, 44], 10, fill=(60, 64, 74, 255))
    d.rounded_rectangle([8, 22, 72, 40], 8, fill=(190, 196, 206, 255))
    for hx in (22, 40, 58):
        d.ellipse([hx - 5, 26, hx + 5, 36], fill=(30, 32, 40, 255))
    for gx, gy in ((22, 10), (40, 4), (58, 12), (31, 0), (50, 1)):
        d.ellipse([gx - 3, gy - 3, gx + 3, gy + 3], fill=(120, 130, 150, 255))
        d.ellipse([gx - 2, gy - 2, gx + 2, gy + 2], fill=(255, 255, 255, 255))
    return img


SHAPES = {
    "PAIR OF SKIS": pair_of_skis,
    "PINATA": pinata,
    "STOP SIGN": stop_sign,
    "JIGSAW PIECES": jigsaw_pieces,
    "CURLING STONE ON THE HOUSE": curling_stone,
    "MITTENS": mittens,
    "SNAKE": snake,
    "TOMATO": tomato,
    "RED APPLE": apple,
    "CHERRY BLOSSOM TWIG": cherry_blossom,
    "SWIMMING SQUID": swimming_squid,
    "HIPPOPOTAMUS": hippo,
    "PINK POODLE": pink_poodle,
    "YO-YO ON ITS STRING": yoyo_on_string,
    "OYSTER WITH PEARL": oyster_with_pearl,
    "THREE NESTING DOLLS": nesting_dolls,
    "STRIPED SCARF": striped_scarf,
    "SALT SHAKER": salt_shaker,
}


def _roof_sign(sprite, text, board, rim, what):
    """A word in white capitals of the game's 8x8 font on a board across
    the top of a building, drawn at the size it shows."""
    sprite = sprite.copy()
    w, h = sprite.size
    tw = 8 * len(text)
    if w < tw + 2:
        raise artlib.ContentError(f"the {what} is {w} pixels wide, too narrow for its sign")
    x0 = (w - tw - 2) // 2
    d = ImageDraw.Draw(sprite)
    d.rectangle((x0, 0, x0 + tw + 1, 10), fill=board, outline=rim)
    px = sprite.load()

    def put(x, y, colour):
        if 0 <= x < w and 0 <= y < h:
            px[x, y] = colour

    artlib.vga_text(put, x0 + 1, 1, text, (255, 255, 255, 255))
    return sprite


def post_office_sign(sprite):
    """The post office's own sign: POST on a red board across its roof."""
    return _roof_sign(sprite, "POST", (200, 24, 30, 255), (110, 10, 14, 255), "post office")


def school_sign(sprite):
    """ABC on a green chalkboard across the school's roof: SCHOOL is too
    wide for it, and without a sign it read as a town hall or a station."""
    return _roof_sign(sprite, "ABC", (30, 110, 60, 255), (10, 50, 24, 255), "school")


def stop_sign_word(sprite):
    """The stop sign drawn again at the size it shows, with STOP in white
    capitals of the game's 8x8 font across it."""
    w, h = sprite.size
    if w < STOP_W:
        raise artlib.ContentError(f"the stop sign is {w} pixels wide, too narrow for its word")
    sign = _stop_sign(w, h)
    px = sign.load()
    artlib.vga_text(lambda x, y, c: px.__setitem__((x, y), c), (w - 32) // 2, (w - 7) // 2, "STOP",
                    (255, 255, 255, 255))
    return sign


FINISHES = {
    "EUROPEAN POST OFFICE": post_office_sign,
    "SCHOOL": school_sign,
    PREFIX + "STOP SIGN": stop_sign_word,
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
