"""Drawing helpers for the demo pictures: emoji sprites, fonts, gradients,
placement of objects and the indexed output forms the authoring tool reads.

Only Debian's own files are read (the colour emoji font, the DejaVu fonts and
the 8x8 VGA console font); nothing is downloaded.
"""
import gzip
import io
import random
import unicodedata
from collections import deque

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
VGA8_FONT = "/usr/share/consolefonts/Uni2-VGA8.psf.gz"
SANS_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SANS_CONDENSED_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"

PICTURE_W, PICTURE_H = 200, 150

# Placement counts a sprite's pixels at least this opaque as the room it takes.
SOLID_ALPHA = 128
# A pixel belongs to a region when the thing shows there with at least this
# weight (its opacity times what the things in front let through): faint
# parts that a player still sees as the thing (a comet's tail, steam, a
# beam of light) are clicks on it too.
REGION_WEIGHT = 16

# Entries 16..255 belong to the picture, except 31, which the game keeps for
# its clue text colour.
PICTURE_INDICES = [i for i in range(16, 256) if i != 31]


# The region map's mark, while it is drawn, for pixels where scenery shows.
SCENERY = 255


class ContentError(Exception):
    pass


# --- emoji sprites ---------------------------------------------------------

_emoji_font = None
_sprite_cache = {}


def _emoji_tables():
    global _emoji_font
    if _emoji_font is None:
        from fontTools.ttLib import TTFont
        font = TTFont(EMOJI_FONT)
        _emoji_font = (font.getBestCmap(), font["CBDT"].strikeData[0])
    return _emoji_font


def _snow(c):
    return min(c[:3]) >= 130 and max(c[:3]) - min(c[:3]) <= 90


def _dark(c):
    return max(c[:3]) < 150


# Emoji drawn on a square or a slope of their own (a night-sky tile, a patch
# of snow): the pixels of that backdrop, as a test on a colour. Placed on a
# scene, the backdrop would show as a stray tile.
TILE_BACKDROPS = {
    "FIREWORKS": _dark,
    "SNOWBOARDER": _snow,
}


def cut_backdrop(img, is_backdrop):
    """The sprite without the backdrop pixels that reach its edge: a flood
    from the border through transparent and backdrop-coloured pixels, so the
    same colours inside the picture itself stay."""
    img = img.copy()
    px = img.load()
    w, h = img.size
    todo = deque([(x, y) for x in range(w) for y in (0, h - 1)] +
                 [(x, y) for y in range(h) for x in (0, w - 1)])
    seen = set()
    while todo:
        x, y = todo.popleft()
        if (x, y) in seen or not (0 <= x < w and 0 <= y < h):
            continue
        seen.add((x, y))
        c = px[x, y]
        if c[3] < 16 or is_backdrop(c):
            px[x, y] = (0, 0, 0, 0)
            todo.extend([(x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)])
    return img


def emoji(name):
    """The emoji of this character name as an RGBA image cropped to its
    visible pixels (without the backdrop tile some emoji carry); a name
    starting "drawn: " is one of the things drawn in drawn.py."""
    if name in _sprite_cache:
        return _sprite_cache[name]
    import drawn
    if name.startswith(drawn.PREFIX):
        img = drawn.shape(name[len(drawn.PREFIX):])
        img = img.crop(img.getchannel("A").point(lambda a: 255 if a > 8 else 0).getbbox())
        _sprite_cache[name] = img
        return img
    cmap, strike = _emoji_tables()
    try:
        code = ord(unicodedata.lookup(name))
    except KeyError:
        raise ContentError(f"no character is named {name!r}")
    glyph = cmap.get(code)
    if glyph is None or glyph not in strike:
        raise ContentError(f"the emoji font has no picture for {name!r}")
    img = Image.open(io.BytesIO(strike[glyph].imageData)).convert("RGBA")
    if name in TILE_BACKDROPS:
        img = cut_backdrop(img, TILE_BACKDROPS[name])
    box = img.getchannel("A").point(lambda a: 255 if a > 8 else 0).getbbox()
    img = img.crop(box)
    _sprite_cache[name] = img
    return img


def scaled(sprite, size, flip=False):
    """The sprite scaled so that its longer side is size pixels.

    Scaling in two halving steps before the final LANCZOS pass keeps thin
    outlines from breaking up at 20-odd pixels."""
    w, h = sprite.size
    f = size / max(w, h)
    nw, nh = max(1, round(w * f)), max(1, round(h * f))
    img = sprite
    while img.size[0] > nw * 3 and img.size[1] > nh * 3:
        img = img.resize((img.size[0] // 2, img.size[1] // 2), Image.LANCZOS)
    img = img.resize((nw, nh), Image.LANCZOS)
    if flip:
        img = img.transpose(Image.FLIP_LEFT_RIGHT)
    return img


def outlined(sprite, colour=(48, 32, 28)):
    """The sprite with a one-pixel dark rim: a thing whose colours are close
    to its ground's (a tan sandal on sand, a poodle on the pavement)
    then still stands out."""
    w, h = sprite.size
    padded = Image.new("RGBA", (w + 2, h + 2))
    padded.paste(sprite, (1, 1))
    rim = padded.getchannel("A").point(lambda a: 255 if a >= 200 else 0).filter(ImageFilter.MaxFilter(3))
    out = Image.new("RGBA", padded.size, colour + (0,))
    out.putalpha(rim)
    out.alpha_composite(padded)
    return out


# --- gradients and painting ------------------------------------------------

def lerp(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def vgradient(draw, box, top, bottom):
    x0, y0, x1, y1 = box
    span = max(1, y1 - y0)
    for y in range(y0, y1 + 1):
        draw.line([(x0, y), (x1, y)], fill=lerp(top, bottom, (y - y0) / span))


def speckle(img, box, colours, count, rnd, size=1):
    """Scatter small dots (grass blades, sand grains, stars)."""
    draw = ImageDraw.Draw(img)
    x0, y0, x1, y1 = box
    for _ in range(count):
        x, y = rnd.randint(x0, x1), rnd.randint(y0, y1)
        c = rnd.choice(colours)
        if size == 1:
            draw.point((x, y), fill=c)
        else:
            draw.rectangle([x, y, x + size - 1, y + size - 1], fill=c)


def soft_ellipse(img, box, colour, opacity):
    """A blurred translucent ellipse: shadows under objects, glows."""
    layer = Image.new("L", img.size, 0)
    ImageDraw.Draw(layer).ellipse(box, fill=opacity)
    layer = layer.filter(ImageFilter.GaussianBlur(1.2))
    img.paste(Image.new("RGB", img.size, colour), (0, 0), layer)


# --- fonts -----------------------------------------------------------------

def truetype(path, size):
    try:
        return ImageFont.truetype(path, size)
    except OSError:
        raise ContentError(f"font {path} is missing (packages fonts-dejavu-core, fonts-dejavu-extra)")


def read_vga8():
    """The 8x8 VGA console font: a map from character to 8 row bytes."""
    data = gzip.decompress(open(VGA8_FONT, "rb").read())
    if data[:2] != b"\x36\x04" or data[3] != 8:
        raise ContentError(f"{VGA8_FONT}: not an 8x8 PSF1 font")
    count = 512 if data[2] & 1 else 256
    glyphs = [data[4 + i * 8:12 + i * 8] for i in range(count)]
    chars = {}
    pos, glyph, in_seq = 4 + count * 8, 0, False
    while glyph < count and pos + 1 < len(data):
        u = data[pos] | data[pos + 1] << 8
        pos += 2
        if u == 0xFFFF:
            glyph, in_seq = glyph + 1, False
        elif u == 0xFFFE:
            in_seq = True
        elif not in_seq:
            chars.setdefault(chr(u), glyphs[glyph])
    return chars


_vga8 = None


def vga_text(put, x, y, text, colour):
    """Draw text in the 8x8 font with put(x, y, colour) for each set pixel."""
    global _vga8
    if _vga8 is None:
        _vga8 = read_vga8()
    for i, ch in enumerate(text):
        rows = _vga8.get(ch)
        if rows is None:
            continue
        for r, bits in enumerate(rows):
            for c in range(8):
                if bits & (0x80 >> c):
                    put(x + 8 * i + c, y + r, colour)


# --- placing objects -------------------------------------------------------

class Placed:
    def __init__(self, key, sprite, x, y, region):
        self.key, self.sprite, self.x, self.y = key, sprite, x, y
        self.region = region  # index in the screen's region list, or None

    @property
    def bottom(self):
        return self.y + self.sprite.size[1]


def alpha_mask(sprite):
    return sprite.getchannel("A").point(lambda a: 255 if a >= SOLID_ALPHA else 0)


def overlap(occupied, mask, x, y):
    """Pixels of mask at (x, y) that fall on occupied pixels."""
    w, h = mask.size
    under = occupied.crop((x, y, x + w, y + h))
    both = ImageChops.multiply(under, mask)
    return both.histogram()[255]


def place_all(items, rnd, occupied=None, max_overlap=0.06):
    """Place items = [(key, sprite, zone, region)], biggest first.

    zone is (x0, y0, x1, y1): the range of the sprite's bottom centre.
    A spot is taken when at most max_overlap of the sprite's solid pixels
    lie on earlier objects; after many failed tries the sprite shrinks a
    little, so that every object finds a place."""
    if occupied is None:
        occupied = Image.new("L", (PICTURE_W, PICTURE_H), 0)
    placed = []
    order = sorted(items, key=lambda it: -(it[1].size[0] * it[1].size[1]))
    for key, sprite, zone, region in order:
        for attempt in range(12):
            mask = alpha_mask(sprite)
            area = max(1, mask.histogram()[255])
            w, h = sprite.size
            x0, y0, x1, y1 = zone
            best = None
            for _ in range(160):
                cx = rnd.randint(x0, max(x0, x1))
                by = rnd.randint(y0, max(y0, y1))
                x, y = cx - w // 2, by - h
                x = min(max(x, 1), PICTURE_W - w - 1)
                y = min(max(y, 1), PICTURE_H - h - 1)
                o = overlap(occupied, mask, x, y)
                if best is None or o < best[0]:
                    best = (o, x, y)
                if o == 0:
                    break
            if best[0] <= max_overlap * area:
                _, x, y = best
                occupied.paste(255, (x, y), mask)
                placed.append(Placed(key, sprite, x, y, region))
                break
            sprite = sprite.resize((max(8, round(w * 0.92)), max(8, round(h * 0.92))), Image.LANCZOS)
        else:
            raise ContentError(f"no room for {key}")
    return placed, occupied


def render(background, placed, shadows, painted=(), filled=()):
    """Draw the placed objects far to near (by their bottom row) over the
    background; return the picture, the region-number map of where each
    region shows (region + 1, 0 = none) and the map as clicked, with the
    regions numbered in `filled` grown over their whole outlines
    (fill_outlines). `painted` = [(region, mask)]: parts of the background
    that are regions of their own, under everything placed.

    A pixel goes to whatever shows most there: each sprite's weight is its
    opacity times what the sprites in front of it let through, and the
    background keeps what is left. Scenery that wins a pixel hides what is
    behind it from the clicks too."""
    order = sorted(placed, key=lambda p: p.bottom)
    img = draw(background, order, shadows)
    owner = region_map(order, painted, img.size)
    shown = region_labels(owner, img.size)
    return img, shown, region_labels(fill_outlines(owner, img.size, filled), img.size)


def draw(background, placed, shadows):
    """The picture alone: the placed objects far to near over the background."""
    img = background.copy()
    for p in sorted(placed, key=lambda p: p.bottom):
        w, h = p.sprite.size
        if shadows and p.key in shadows:
            soft_ellipse(img, (p.x + w * 0.1, p.bottom - 3, p.x + w * 0.9, p.bottom + 2), (0, 0, 0), 70)
        img.paste(p.sprite, (p.x, p.y), p.sprite)
    return img


def region_map(order, painted, size):
    width, height = size
    through = [255 * 255] * (width * height)   # what is left to show, x 255^2
    best = [0] * (width * height)
    owner = [0] * (width * height)
    for p in reversed(order):
        alpha = p.sprite.getchannel("A")
        sw, sh = alpha.size
        data = alpha.tobytes()
        label = SCENERY if p.region is None else p.region + 1
        for sy in range(sh):
            y = p.y + sy
            if not 0 <= y < height:
                continue
            for sx in range(sw):
                x = p.x + sx
                a = data[sy * sw + sx]
                if a == 0 or not 0 <= x < width:
                    continue
                i = y * width + x
                weight = a * through[i] // 255
                if weight > best[i] and weight >= REGION_WEIGHT * 255:
                    best[i], owner[i] = weight, label
                through[i] = through[i] * (255 - a) // 255
    for region, mask in painted:
        for i, m in enumerate(mask.tobytes()):
            if m and through[i] > best[i]:
                best[i], owner[i] = through[i], region + 1
    return owner


def region_labels(owner, size):
    """The region map as the game reads it: scenery is no region."""
    return Image.frombytes("L", size, bytes(0 if v == SCENERY else v for v in owner))


# --- hit areas as players aim --------------------------------------------

def convex_hull(points):
    """The convex hull of (x, y) points, counter-clockwise (monotone chain)."""
    pts = sorted(set(points))
    if len(pts) < 3:
        return pts

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])

    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def fill_outlines(owner, size, labels):
    """Grow each of `labels` (the placed things' regions) over its whole
    outline: the convex hull of where it shows, so the gaps a player aims
    into (inside the headphones' band, the moon's crescent, between the
    coral's branches) are clicks on it, and one pixel beyond. Only empty
    background is taken, never a pixel next to another region (a click's
    3x3 cells on that one must not reach this), never scenery; a pixel two
    things reach goes to the nearer."""
    width, height = size
    wanted = []
    for label in labels:
        own = [(i % width, i // width) for i, v in enumerate(owner) if v == label]
        if not own:
            continue
        hull = Image.new("L", size, 0)
        ImageDraw.Draw(hull).polygon(convex_hull(own), fill=255, outline=255)
        allowed = hull.filter(ImageFilter.MaxFilter(3)).tobytes()
        # Steps from the thing's own pixels through its outline.
        steps = {y * width + x: 0 for x, y in own}
        todo = deque(steps)
        while todo:
            i = todo.popleft()
            x, y = i % width, i // width
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    nx, ny = x + dx, y + dy
                    j = ny * width + nx
                    if 0 <= nx < width and 0 <= ny < height and allowed[j] and j not in steps:
                        steps[j] = steps[i] + 1
                        todo.append(j)
        wanted += [(d, label, i) for i, d in steps.items() if d and owner[i] == 0]
    for _, label, i in sorted(wanted):
        if owner[i]:
            continue
        x, y = i % width, i // width
        if all(owner[ny * width + nx] in (0, label, SCENERY)
               for nx in range(max(0, x - 1), min(width, x + 2))
               for ny in range(max(0, y - 1), min(height, y + 2))):
            owner[i] = label
    return owner


# --- indexed output --------------------------------------------------------

def to_indexed(img, indices=PICTURE_INDICES):
    """Quantize an RGB picture into the given palette indices (at most their
    number of colours); returns a 'P' image whose other entries are black."""
    q = img.convert("RGB").quantize(colors=len(indices), method=Image.Quantize.MEDIANCUT,
                                    dither=Image.Dither.FLOYDSTEINBERG)
    src_pal = q.getpalette()
    table = bytes(indices[i] if i < len(indices) else indices[-1] for i in range(256))
    out = Image.frombytes("P", q.size, q.tobytes().translate(table))
    pal = [0] * 768
    for i, idx in enumerate(indices):
        if 3 * i + 2 < len(src_pal):
            pal[3 * idx:3 * idx + 3] = src_pal[3 * i:3 * i + 3]
    out.putpalette(pal)
    return out


def region_colour(n):
    """A flat colour for region n, distinct for every n in 0..254 (the blue
    level is n) and never black (black is no region)."""
    return (40 + (n * 97) % 216, 40 + (n * 53) % 216, n)


def region_image(regions, count):
    """The region map as an RGB picture of flat colours."""
    pal = [0, 0, 0]
    for n in range(count):
        pal += list(region_colour(n))
    pal += [0] * (768 - len(pal))
    p = Image.frombytes("P", regions.size, regions.tobytes())
    p.putpalette(pal)
    return p.convert("RGB")


def hexcolour(c):
    return "#%02x%02x%02x" % c


def seeded(name):
    """A random generator seeded from a name, the same on every run."""
    return random.Random(sum((i + 1) * ord(c) for i, c in enumerate(name)) * 7919)
