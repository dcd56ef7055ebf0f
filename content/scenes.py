"""The scenes of the demo games: a painted background, the places where
things stand (zones: the range of an object's bottom centre) and the things
to find in it.

Object entries are (key in objects.txt, zone, size in pixels of the longer
side). Scenery entries are (character name, zone, size) and are not asked.
A zone marked deep scales its objects with their height in the picture
(smaller at the back), which reads as depth at 200x150.

A painter draws with mark(name) too where it paints something a clue also
names (the peaks behind the mountain, the office towers of the skyline):
those pixels become a region of their own, and `also` lists, by object, the
painted regions its clue accepts as well, so a player who clicks the
painted thing is not told it is wrong.
"""
import math

from PIL import Image, ImageDraw

from artlib import speckle, vgradient

W, H = 200, 150

# Zones whose things fly, float or hang: they are drawn without a ground shadow.
FLOATING_ZONES = {"sky", "air", "water", "sea", "hook"}


class Scene:
    def __init__(self, name, paint, zones, objects, scenery=(), deep=(), shadows=True, also=None,
                 outline=()):
        self.name, self.paint, self.zones = name, paint, zones
        self.objects, self.scenery = objects, list(scenery)
        self.deep, self.shadows = set(deep), shadows
        self.also = dict(also or {})
        # Things drawn with a dark rim, whose colours are close to their ground's.
        self.outline = set(outline)


# --- painters --------------------------------------------------------------

def sky(d, y1, top=(96, 160, 232), bottom=(200, 228, 250)):
    vgradient(d, (0, 0, W - 1, y1), top, bottom)


def hills(d, base, colour, rnd, height=14, step=16):
    pts = [(0, H)]
    x = -step
    while x <= W + step:
        pts.append((x, base - rnd.randint(height // 3, height)))
        x += step
    pts.append((W, H))
    d.polygon(pts, fill=colour)


def paint_farm(img, rnd, mark):
    d = ImageDraw.Draw(img)
    sky(d, 70)
    hills(d, 62, (120, 170, 90), rnd, 14, 22)
    vgradient(d, (0, 62, W - 1, H - 1), (118, 176, 72), (70, 130, 40))
    speckle(img, (0, 66, W - 1, H - 1), [(60, 118, 36), (140, 190, 90)], 700, rnd)
    # red barn at the back
    d.rectangle([150, 38, 192, 70], fill=(168, 40, 32))
    d.polygon([(146, 40), (171, 22), (196, 40)], fill=(120, 28, 24))
    d.rectangle([164, 52, 178, 70], fill=(236, 228, 210))
    d.line([(164, 52), (178, 70)], fill=(168, 40, 32), width=2)
    d.line([(178, 52), (164, 70)], fill=(168, 40, 32), width=2)
    # fence
    for x in range(0, W, 10):
        d.rectangle([x, 62, x + 2, 74], fill=(220, 208, 180))
    d.line([(0, 66), (W, 66)], fill=(200, 186, 156), width=2)
    d.line([(0, 71), (W, 71)], fill=(200, 186, 156), width=1)


def paint_beach(img, rnd, mark):
    d = ImageDraw.Draw(img)
    sky(d, 50, (70, 150, 236), (190, 226, 250))
    vgradient(d, (0, 50, W - 1, 92), (40, 120, 200), (70, 170, 210))
    for y in range(54, 92, 5):
        for x in range(rnd.randint(-10, 0), W, 22):
            d.arc([x, y, x + 12, y + 4], 200, 340, fill=(200, 236, 250))
    d.polygon([(0, 92), (W, 86), (W, 96), (0, 100)], fill=(232, 240, 236))
    vgradient(d, (0, 96, W - 1, H - 1), (236, 214, 160), (214, 184, 120))
    d.polygon([(0, 92), (W, 86), (W, 92), (0, 98)], fill=(236, 246, 246))
    speckle(img, (0, 100, W - 1, H - 1), [(200, 170, 110), (246, 230, 190)], 500, rnd)


def paint_kitchen(img, rnd, mark):
    d = ImageDraw.Draw(img)
    # tiled wall
    d.rectangle([0, 0, W - 1, 104], fill=(236, 232, 214))
    for y in range(0, 105, 12):
        d.line([(0, y), (W, y)], fill=(206, 200, 180))
    for y in range(0, 105, 12):
        off = 6 if (y // 12) % 2 else 0
        for x in range(off, W, 12):
            d.line([(x, y), (x, y + 11)], fill=(206, 200, 180))
    # window
    d.rectangle([70, 6, 130, 40], fill=(150, 110, 70))
    vgradient(d, (73, 9, 127, 37), (140, 196, 246), (210, 236, 250))
    d.line([(100, 9), (100, 37)], fill=(150, 110, 70), width=2)
    # two shelves
    for y in (46, 76):
        d.rectangle([4, y, 196, y + 3], fill=(150, 100, 56))
        d.line([(4, y + 4), (196, y + 4)], fill=(100, 64, 36))
    # worktop and cupboards
    d.rectangle([0, 104, W - 1, 110], fill=(120, 80, 48))
    vgradient(d, (0, 111, W - 1, H - 1), (190, 140, 90), (150, 104, 62))
    for x in range(0, W, 40):
        d.rectangle([x + 3, 115, x + 36, 146], outline=(120, 80, 48))
        d.rectangle([x + 17, 128, x + 22, 130], fill=(230, 210, 150))


def paint_street(img, rnd, mark):
    d = ImageDraw.Draw(img)
    sky(d, 70, (110, 170, 230), (220, 236, 250))
    # far skyline
    x = 0
    while x < W:
        w = rnd.randint(12, 24)
        h = rnd.randint(20, 44)
        d.rectangle([x, 70 - h, x + w, 70], fill=(150, 160, 184))
        mark("skyline").rectangle([x, 70 - h, x + w, 70], fill=255)
        for wy in range(72 - h, 68, 6):
            for wx in range(x + 3, x + w - 2, 5):
                d.point((wx, wy), fill=(230, 230, 200))
        x += w + 1
    d.rectangle([0, 70, W - 1, 92], fill=(200, 196, 190))
    for x in range(0, W, 14):
        d.line([(x, 70), (x - 6, 92)], fill=(176, 172, 166))
    d.rectangle([0, 92, W - 1, 95], fill=(150, 146, 140))
    vgradient(d, (0, 96, W - 1, H - 1), (80, 82, 90), (56, 58, 64))
    for x in range(4, W, 30):
        d.rectangle([x, 121, x + 14, 123], fill=(240, 240, 230))
    # zebra crossing
    for y in range(98, H, 8):
        d.rectangle([150, y, 174, y + 3], fill=(230, 230, 226))


def paint_garden(img, rnd, mark):
    d = ImageDraw.Draw(img)
    sky(d, 40, (120, 180, 240), (210, 234, 250))
    # hedge
    d.rectangle([0, 30, W - 1, 52], fill=(40, 100, 40))
    for x in range(0, W, 6):
        d.ellipse([x - 4, 24 + rnd.randint(0, 4), x + 6, 36], fill=(48, 116, 44))
    speckle(img, (0, 28, W - 1, 52), [(30, 84, 30), (70, 140, 60)], 400, rnd)
    vgradient(d, (0, 52, W - 1, H - 1), (110, 180, 70), (70, 140, 50))
    speckle(img, (0, 54, W - 1, H - 1), [(60, 126, 40), (140, 200, 100)], 800, rnd)
    # a winding path
    pts = []
    for y in range(52, H + 1, 4):
        t = (y - 52) / (H - 52)
        cx = 100 + 30 * math.sin(t * 4)
        pts.append((cx, y, 6 + 20 * t))
    for cx, y, half in pts:
        d.rectangle([cx - half, y, cx + half, y + 4], fill=(206, 180, 140))
    # flower beds
    d.ellipse([6, 90, 58, 118], fill=(110, 72, 44))
    d.ellipse([144, 100, 196, 130], fill=(110, 72, 44))


def paint_toyshop(img, rnd, mark):
    d = ImageDraw.Draw(img)
    vgradient(d, (0, 0, W - 1, 112), (250, 224, 200), (236, 196, 170))
    for x in range(0, W, 16):
        d.line([(x, 0), (x, 112)], fill=(244, 210, 186), width=6)
    for y in (36, 72, 108):
        d.rectangle([0, y, W - 1, y + 4], fill=(180, 110, 60))
        d.line([(0, y + 5), (W, y + 5)], fill=(120, 70, 36))
    vgradient(d, (0, 113, W - 1, H - 1), (170, 110, 70), (130, 80, 50))
    for y in range(118, H, 8):
        d.line([(0, y), (W, y)], fill=(150, 96, 60))
    d.text((66, 2), "TOY SHOP", fill=(200, 60, 60))


def paint_night(img, rnd, mark):
    d = ImageDraw.Draw(img)
    vgradient(d, (0, 0, W - 1, 118), (10, 12, 40), (50, 40, 100))
    speckle(img, (0, 0, W - 1, 110), [(255, 255, 230), (200, 200, 255), (160, 160, 200)], 160, rnd)
    hills(d, 122, (20, 40, 36), rnd, 16, 24)
    vgradient(d, (0, 124, W - 1, H - 1), (24, 48, 40), (12, 30, 24))
    speckle(img, (0, 124, W - 1, H - 1), [(30, 60, 50)], 200, rnd)


def paint_reef(img, rnd, mark):
    d = ImageDraw.Draw(img)
    vgradient(d, (0, 0, W - 1, H - 1), (40, 170, 200), (10, 50, 110))
    # light shafts
    layer = Image.new("L", img.size, 0)
    ld = ImageDraw.Draw(layer)
    for x in (20, 70, 130, 176):
        ld.polygon([(x, 0), (x + 14, 0), (x + 40, H), (x + 10, H)], fill=40)
    img.paste(Image.new("RGB", img.size, (200, 240, 250)), (0, 0), layer)
    # sandy floor and rocks
    hills(d, 128, (190, 170, 120), rnd, 12, 18)
    speckle(img, (0, 120, W - 1, H - 1), [(160, 140, 96), (220, 200, 150)], 400, rnd)
    for x in (10, 90, 160):
        d.ellipse([x, 118, x + 30, 140], fill=(100, 96, 110))
    speckle(img, (0, 0, W - 1, 110), [(200, 240, 250)], 60, rnd)


def paint_living(img, rnd, mark):
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, W - 1, 100], fill=(170, 196, 170))
    for x in range(0, W, 12):
        d.rectangle([x, 0, x + 5, 100], fill=(160, 186, 160))
    d.rectangle([0, 96, W - 1, 102], fill=(240, 236, 220))
    vgradient(d, (0, 103, W - 1, H - 1), (176, 120, 70), (140, 90, 50))
    for y in range(108, H, 9):
        d.line([(0, y), (W, y)], fill=(150, 100, 60))
        for x in range(rnd.randint(0, 30), W, 40):
            d.line([(x, y), (x, y + 8)], fill=(150, 100, 60))
    d.ellipse([40, 118, 160, 146], fill=(170, 50, 60))
    d.ellipse([50, 122, 150, 142], outline=(230, 190, 110))
    # shelf on the wall
    d.rectangle([94, 52, 198, 55], fill=(120, 80, 50))


def paint_winter(img, rnd, mark):
    d = ImageDraw.Draw(img)
    sky(d, 70, (150, 180, 220), (230, 236, 246))
    peaks = [(0, 70), (30, 40), (60, 66), (100, 30), (150, 68), (176, 46), (W, 64), (W, 80), (0, 80)]
    d.polygon(peaks, fill=(170, 180, 210))
    d.polygon([(22, 48), (30, 40), (38, 48)], fill=(250, 250, 255))
    d.polygon([(88, 42), (100, 30), (112, 42)], fill=(250, 250, 255))
    vgradient(d, (0, 76, W - 1, H - 1), (236, 242, 250), (210, 222, 240))
    # The range down to where the snowfield starts.
    mark("peaks").polygon(peaks, fill=255)
    mark("peaks").rectangle([0, 76, W - 1, 80], fill=0)
    for _ in range(14):
        x, y = rnd.randint(0, W), rnd.randint(84, H)
        d.arc([x - 30, y, x + 30, y + 10], 190, 350, fill=(190, 204, 230))
    speckle(img, (0, 0, W - 1, H - 1), [(255, 255, 255)], 120, rnd)


def paint_safari(img, rnd, mark):
    d = ImageDraw.Draw(img)
    sky(d, 66, (240, 170, 90), (250, 226, 150))
    d.ellipse([140, 14, 176, 50], fill=(252, 240, 190))
    hills(d, 66, (180, 140, 80), rnd, 8, 30)
    vgradient(d, (0, 64, W - 1, H - 1), (220, 190, 100), (180, 140, 60))
    speckle(img, (0, 68, W - 1, H - 1), [(170, 130, 50), (236, 210, 130)], 700, rnd)
    for x, y in ((24, 56), (112, 60), (186, 54)):
        d.line([(x, y), (x, y - 18)], fill=(80, 50, 30), width=2)
        d.ellipse([x - 18, y - 26, x + 18, y - 16], fill=(90, 110, 40))
    d.ellipse([70, 110, 150, 130], fill=(110, 150, 190))


def paint_market(img, rnd, mark):
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, W - 1, H - 1], fill=(240, 226, 196))
    # striped awning
    for x in range(0, W, 20):
        d.rectangle([x, 0, x + 9, 16], fill=(200, 40, 40))
        d.rectangle([x + 10, 0, x + 19, 16], fill=(250, 250, 240))
        d.pieslice([x, 10, x + 9, 22], 0, 180, fill=(200, 40, 40))
        d.pieslice([x + 10, 10, x + 19, 22], 0, 180, fill=(250, 250, 240))
    # three rows of crates
    for y in (58, 100, 146):
        d.rectangle([0, y - 10, W - 1, y + 3], fill=(176, 126, 70))
        for x in range(0, W, 50):
            d.rectangle([x + 1, y - 10, x + 48, y + 3], outline=(120, 80, 40))
            d.line([(x + 1, y - 4), (x + 48, y - 4)], fill=(140, 96, 50))


def paint_party(img, rnd, mark):
    d = ImageDraw.Draw(img)
    vgradient(d, (0, 0, W - 1, 104), (120, 80, 170), (180, 120, 200))
    # bunting
    cols = [(250, 80, 80), (250, 220, 60), (80, 200, 120), (80, 160, 250)]
    # The flags hang from a level string, so none shows above it.
    for i, x in enumerate(range(0, W, 14)):
        d.polygon([(x, 6), (x + 12, 6), (x + 6, 16 + (i % 2))], fill=cols[i % 4])
    d.line([(0, 6), (W, 6)], fill=(250, 250, 250))
    speckle(img, (0, 20, W - 1, 100), cols, 140, rnd, 2)
    vgradient(d, (0, 105, W - 1, H - 1), (120, 60, 90), (80, 40, 60))
    # table
    d.rectangle([10, 96, 190, 106], fill=(250, 250, 250))
    for x in range(10, 190, 12):
        d.pieslice([x, 100, x + 12, 114], 0, 180, fill=(250, 250, 250))


def paint_sports(img, rnd, mark):
    d = ImageDraw.Draw(img)
    sky(d, 30, (100, 160, 230), (200, 226, 246))
    # stand with a crowd
    d.rectangle([0, 24, W - 1, 48], fill=(120, 120, 136))
    speckle(img, (0, 26, W - 1, 46), [(230, 60, 60), (60, 100, 230), (250, 220, 80), (250, 250, 250)],
             500, rnd)
    for y in range(50, H, 14):
        d.rectangle([0, y, W - 1, y + 6], fill=(70, 160, 60))
        d.rectangle([0, y + 7, W - 1, y + 13], fill=(84, 176, 70))
    d.rectangle([0, 48, W - 1, 50], fill=(250, 250, 250))
    d.line([(100, 50), (100, H)], fill=(250, 250, 250))
    d.ellipse([76, 82, 124, 118], outline=(250, 250, 250))


def paint_intro(img, rnd):
    d = ImageDraw.Draw(img)
    vgradient(d, (0, 0, W - 1, H - 1), (30, 60, 150), (120, 40, 140))
    speckle(img, (0, 0, W - 1, H - 1), [(255, 255, 255), (250, 220, 120)], 90, rnd)


# --- the scenes ------------------------------------------------------------

FARM = Scene("farm", paint_farm,
             {"sky": (10, 14, 140, 34), "ground": (8, 86, 192, 146), "back": (8, 74, 140, 80)},
             [("sun", "sky", 26), ("honeybee", "sky", 18), ("farmhouse", "back", 30),
              ("cow", "ground", 36), ("pig", "ground", 28), ("ewe", "ground", 30),
              ("chicken", "ground", 22), ("rooster", "ground", 24), ("horse", "ground", 38),
              ("goat", "ground", 30), ("duck", "ground", 22), ("dog", "ground", 28),
              ("cat", "ground", 24), ("rabbit", "ground", 22), ("mouse", "ground", 18),
              ("tractor", "ground", 38), ("sunflower", "back", 26), ("corn", "ground", 22),
              ("carrot", "ground", 20), ("egg", "ground", 16)],
             scenery=[("CLOUD", (40, 16, 190, 30), 30), ("DECIDUOUS TREE", (8, 66, 40, 72), 34)],
             deep=["ground"])

BEACH = Scene("beach", paint_beach,
              {"sky": (10, 12, 190, 40), "sea": (10, 64, 190, 90), "sand": (10, 108, 190, 146)},
              [("sun", "sky", 26), ("helicopter", "sky", 26), ("sailboat", "sea", 30),
               ("speedboat", "sea", 28), ("ship", "sea", 34), ("seal", "sea", 24),
               ("crab", "sand", 22), ("beachumbrella", "sand", 38), ("palm", "sand", 40),
               ("sunglasses", "sand", 22), ("softicecream", "sand", 22), ("bucket", "sand", 22),
               ("frisbee", "sand", 20), ("coconut", "sand", 20), ("bikini", "sand", 22),
               ("goggles", "sand", 22), ("shell", "sand", 18), ("tropicaldrink", "sand", 22),
               ("sandal", "sand", 30), ("lifebuoy", "sand", 22)],
              scenery=[("CLOUD", (30, 14, 180, 26), 28)],
              deep=["sand"], outline=["sandal"])

KITCHEN = Scene("kitchen", paint_kitchen,
                {"shelf1": (10, 46, 190, 46), "shelf2": (10, 76, 190, 76), "top": (10, 104, 190, 104),
                 "window": (76, 38, 124, 38)},
                [("teapot", "shelf1", 24), ("honeypot", "shelf1", 20), ("salt", "shelf1", 20),
                 ("milk", "shelf1", 22), ("grapes", "shelf1", 22), ("cookie", "shelf2", 20),
                 ("lemon", "shelf2", 20), ("pear", "shelf2", 20), ("croissant", "shelf2", 22),
                 ("cake", "shelf2", 24), ("apple", "shelf2", 24), ("banana", "top", 22),
                 ("bread", "top", 26), ("cheese", "top", 22), ("fryingpan", "top", 28),
                 ("knife", "top", 26), ("spoon", "top", 22), ("tomato", "shelf1", 24),
                 ("coffee", "top", 22), ("pancakes", "top", 26)],
                scenery=[("POTTED PLANT", (76, 38, 90, 38), 18)])

STREET = Scene("street", paint_street,
               {"back": (10, 86, 190, 90), "road": (12, 112, 188, 146), "kerb": (10, 96, 190, 100),
                "corner": (186, 144, 194, 146)},
               [("office", "back", 36), ("hospital", "back", 34), ("school", "back", 34),
                ("postoffice", "back", 36), ("fountain", "back", 28), ("car", "road", 32),
                ("bus", "road", 38), ("taxi", "road", 30), ("bicycle", "road", 34),
                ("policecar", "road", 30), ("fireengine", "road", 36), ("ambulance", "road", 34),
                ("scooter", "road", 26), ("truck", "road", 36), ("trafficlight", "kerb", 24),
                ("stopsign", "corner", 46), ("roadworks", "kerb", 22), ("fuelpump", "kerb", 24),
                ("mailbox", "kerb", 22), ("poodle", "kerb", 24)],
               scenery=[("CLOUD", (20, 12, 180, 24), 26)],
               deep=["road"], also={"office": ["skyline"]}, outline=["poodle", "bicycle"])

GARDEN = Scene("garden", paint_garden,
               {"sky": (10, 8, 190, 24), "hedge": (10, 46, 190, 52), "lawn": (8, 64, 192, 146)},
               [("bird", "sky", 22), ("butterfly", "sky", 22), ("web", "hedge", 24),
                ("tulip", "lawn", 22), ("rose", "lawn", 22), ("hibiscus", "lawn", 24),
                ("blossom", "lawn", 26), ("snail", "lawn", 20), ("ladybird", "lawn", 18),
                ("caterpillar", "lawn", 20), ("mushroom", "lawn", 22), ("hedgehog", "lawn", 26),
                ("seedling", "lawn", 20), ("cactus", "lawn", 26), ("frog", "lawn", 22),
                ("ant", "lawn", 18), ("spider", "hedge", 20), ("pottedplant", "lawn", 26),
                ("worm", "lawn", 20), ("clover", "lawn", 20)],
               deep=["lawn"])

TOYSHOP = Scene("toyshop", paint_toyshop,
                {"s1": (10, 36, 190, 36), "s2": (10, 72, 190, 72), "s3": (10, 108, 190, 108),
                 "floor": (14, 126, 186, 146), "hook": (124, 30, 186, 30)},
                [("teddy", "floor", 34), ("football", "floor", 22), ("basketball", "floor", 28),
                 ("yoyo", "s1", 24), ("puzzle", "s1", 28), ("die", "s1", 20), ("robot", "s1", 24),
                 ("balloon", "s2", 26), ("present", "s2", 26), ("dolls", "s2", 28),
                 ("train", "floor", 34), ("drum", "s3", 26), ("guitar", "s3", 30),
                 ("trumpet", "s2", 26), ("joystick", "s3", 24), ("wand", "s1", 22),
                 ("crayon", "s3", 20), ("pinata", "hook", 32), ("billiards", "s3", 20),
                 ("kite", "floor", 28)],
                outline=["pinata"])

NIGHT = Scene("night", paint_night,
              {"sky": (10, 22, 190, 100), "ground": (12, 130, 188, 146)},
              [("moon", "sky", 26), ("star", "sky", 20), ("comet", "sky", 26), ("rocket", "sky", 26),
               ("satellite", "sky", 24), ("ufo", "sky", 26), ("owl", "ground", 24),
               ("bat", "sky", 22), ("airplane", "sky", 24), ("planet", "sky", 28),
               ("telescope", "ground", 26), ("tent", "ground", 28), ("fire", "ground", 22),
               ("wolf", "ground", 24), ("hut", "ground", 28), ("globe", "sky", 24),
               ("fireworks", "sky", 28), ("alien", "ground", 22), ("antenna", "ground", 24),
               ("stormcloud", "sky", 26)])

REEF = Scene("reef", paint_reef,
             {"water": (10, 20, 190, 112), "floor": (10, 128, 190, 146)},
             [("fish", "water", 24), ("tropicalfish", "water", 24), ("blowfish", "water", 24),
              ("shark", "water", 36), ("squid", "water", 26), ("octopus", "floor", 28),
              ("shrimp", "floor", 20), ("lobster", "floor", 24), ("turtle", "water", 30),
              ("coral", "floor", 28), ("divingmask", "water", 22), ("anchor", "floor", 24),
              ("whale", "water", 38), ("dolphin", "water", 30), ("oyster", "floor", 20),
              ("merperson", "water", 28), ("trident", "floor", 24), ("gem", "floor", 18),
              ("crown", "floor", 20), ("otter", "water", 26)])

LIVING = Scene("living", paint_living,
               {"wall": (12, 26, 84, 70), "shelf": (104, 52, 188, 52), "floor": (10, 110, 190, 146),
                "back": (10, 100, 190, 104)},
               [("couch", "back", 42), ("tv", "back", 30), ("radio", "shelf", 20),
                ("telephone", "floor", 22), ("clock", "shelf", 20), ("books", "shelf", 22),
                ("picture", "wall", 28), ("chair", "back", 30), ("computer", "floor", 24),
                ("violin", "floor", 26), ("keyboard", "back", 30), ("glasses", "floor", 20),
                ("key", "floor", 18), ("umbrella", "floor", 26), ("candle", "shelf", 20),
                ("bulb", "wall", 20), ("hourglass", "shelf", 20), ("yarn", "floor", 20),
                ("window", "wall", 30), ("mirror", "wall", 26)])

WINTER = Scene("winter", paint_winter,
               {"sky": (10, 14, 190, 30), "far": (10, 80, 190, 84), "snow": (10, 96, 190, 146)},
               [("snowcloud", "sky", 26), ("cablecar", "sky", 26), ("mountain", "far", 30),
                ("housebuilding", "far", 28), ("tree", "far", 30), ("snowman", "snow", 30),
                ("skis", "snow", 30), ("snowflake", "sky", 20), ("sled", "snow", 26),
                ("iceskate", "snow", 22), ("penguin", "snow", 26), ("deer", "snow", 32),
                ("scarf", "snow", 22), ("mittens", "snow", 24), ("coat", "snow", 24),
                ("curling", "snow", 30), ("hockey", "snow", 24), ("fox", "snow", 22),
                ("ice", "snow", 18), ("snowboarder", "snow", 28)],
               deep=["snow"], also={"mountain": ["peaks"]})

SAFARI = Scene("safari", paint_safari,
               {"sky": (10, 12, 130, 30), "ground": (8, 78, 192, 146), "pool": (90, 122, 130, 126)},
               [("eagle", "sky", 24), ("lion", "ground", 26), ("elephant", "ground", 38),
                ("giraffe", "ground", 28), ("zebra", "ground", 26), ("rhino", "ground", 34),
                ("hippo", "pool", 40), ("monkey", "ground", 24), ("gorilla", "ground", 30),
                ("crocodile", "ground", 34), ("snake", "ground", 36), ("parrot", "ground", 22),
                ("flamingo", "ground", 26), ("leopard", "ground", 34), ("camel", "ground", 34),
                ("scorpion", "ground", 28)],
               deep=["ground"], outline=["scorpion", "snake"])

MARKET = Scene("market", paint_market,
               {"r1": (10, 54, 190, 54), "r2": (10, 96, 190, 96), "r3": (10, 140, 190, 140)},
               [("watermelon", "r1", 30), ("pineapple", "r1", 30), ("strawberry", "r1", 22),
                ("cherries", "r1", 22), ("peach", "r1", 22), ("banana", "r2", 26),
                ("kiwi", "r2", 22), ("avocado", "r2", 24), ("aubergine", "r2", 26),
                ("broccoli", "r2", 26), ("pepper", "r3", 22), ("potato", "r3", 24),
                ("garlic", "r3", 22), ("carrot", "r3", 26), ("melon", "r3", 28),
                ("tangerine", "r2", 22)])

PARTY = Scene("party", paint_party,
              {"air": (10, 30, 190, 70), "table": (14, 98, 186, 98), "floor": (10, 122, 190, 146)},
              [("saxophone", "floor", 28), ("accordion", "floor", 28), ("guitar", "floor", 30),
               ("microphone", "table", 22), ("headphone", "table", 24), ("partypopper", "air", 26),
               ("discoball", "air", 30), ("birthdaycake", "table", 28), ("candy", "table", 20),
               ("lollipop", "table", 22), ("doughnut", "table", 20), ("popcorn", "table", 22),
               ("pizza", "table", 22), ("hamburger", "floor", 22), ("hotdog", "floor", 22),
               ("drink", "floor", 22)],
              scenery=[("BALLOON", (120, 40, 190, 62), 24)])

SPORTS = Scene("sports", paint_sports,
               {"stand": (10, 44, 190, 44), "field": (10, 66, 190, 146)},
               [("trophy", "stand", 22), ("medal", "stand", 20), ("goal", "field", 36),
                ("americanfootball", "field", 22), ("rugby", "field", 22), ("tennis", "field", 26),
                ("baseball", "field", 18), ("volleyball", "field", 20), ("bowling", "field", 26),
                ("badminton", "field", 30), ("cricket", "field", 26), ("boxing", "field", 22),
                ("golf", "field", 26), ("skateboard", "field", 26), ("shoe", "field", 22),
                ("stopwatch", "field", 20)],
               deep=["field"])

# The big game's ten screens in playing order, and the quick games' four.
BIG_GAME = [FARM, BEACH, KITCHEN, STREET, GARDEN, TOYSHOP, NIGHT, REEF, LIVING, WINTER]
QUICK_GAME = [SAFARI, MARKET, PARTY, SPORTS]
