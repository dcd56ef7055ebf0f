#!/usr/bin/python3
"""Snap-Hit as a player gets it: installed into a staging folder (DESTDIR),
started by the installed launcher under a private X server with a fresh
HOME, as an unprivileged user when the test runs as root.

The first start sees the home screen (an F12 screenshot equal to the
installed runner's picture of it), switches CAM on, plays: one hit where CAM
pulls the pointer, then misses until the pins run out, types a name for the
high-score table and quits. The player's folder then holds the demo files at
their installed lengths, with the score in them. A second start keeps that
score. Run it under xvfb-run; every process started here is ended by its
PID.

Usage: installed_play.py BUILD_DIR PREFIX
       installed_play.py --installed PREFIX   the programs installed in
       PREFIX already (the package's autopkgtest: /usr)
"""
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageChops

NAME = "XVFBRUN"            # seven characters: the whole name field
SCALE = 3                   # a fresh settings file: the window opens at 3x
# A click that answers a prompt: inside the prompt box, where the game keeps
# the pointer then, clear of its text. During play it is outside the
# picture, so no click at all.
PROMPT = (520, 170)
NOBODY = 65534


def fail(why):
    print("FAIL:", why)
    sys.exit(1)


def run(*args, **kw):
    return subprocess.run(args, check=True, capture_output=True, text=True, **kw)


class Game:
    """One start of the installed launcher, and the window it opens."""

    def __init__(self, launcher, home, folder, user, cwd=None):
        self.folder = folder
        env = {"HOME": str(home), "DISPLAY": os.environ["DISPLAY"],
               "XAUTHORITY": str(home / ".Xauthority"), "SDL_AUDIODRIVER": "dummy",
               "SDL_VIDEODRIVER": "x11", "PATH": "/usr/bin:/bin"}
        prefix = []
        if user is not None:
            prefix = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups", "--"]
        self.log_path = home.parent / "game.log"
        self.log = open(self.log_path, "ab")
        self.proc = subprocess.Popen(prefix + ["env", "-i"] + [f"{k}={v}" for k, v in env.items()]
                                     + [str(launcher)], stdout=self.log, stderr=self.log, cwd=cwd)
        try:
            out = run("timeout", "15", "xdotool", "search", "--sync", "--onlyvisible",
                      "--pid", str(self.proc.pid), "--name", "^Snap-Hit$").stdout.split()
        except subprocess.CalledProcessError:
            self.end()
            fail("the window did not appear")
        self.window = out[0]
        subprocess.run(["timeout", "5", "xdotool", "windowfocus", "--sync", self.window])

    def end(self):
        if self.proc.poll() is None:
            os.kill(self.proc.pid, signal.SIGTERM)
            self.proc.wait(10)

    def point(self, mx, my):
        """Window point of mouse units (mx, my): the middle of the unit."""
        return mx * SCALE // 2 + 1, my * SCALE + 1

    def move(self, mx, my):
        x, y = self.point(mx, my)
        run("xdotool", "mousemove", "--window", self.window, str(x), str(y))

    def click(self, mx=None, my=None):
        if mx is not None:
            self.move(mx, my)
            time.sleep(0.05)
        run("xdotool", "click", "1")

    def key(self, *keys):
        run("xdotool", "key", "--window", self.window, *keys)

    def type(self, text):
        run("xdotool", "type", "--window", self.window, "--delay", "80", text)

    def pointer(self):
        out = run("xdotool", "getmouselocation", "--shell").stdout
        return tuple(int(line.split("=")[1]) for line in out.splitlines()[:2])

    def shot(self):
        before = set(self.folder.glob("snaphit-*.png"))
        self.key("F12")
        for _ in range(40):
            time.sleep(0.05)
            new = set(self.folder.glob("snaphit-*.png")) - before
            if new:
                path = new.pop()
                time.sleep(0.05)
                image = Image.open(path).convert("RGB")
                image.load()
                path.unlink()
                return image
        fail("F12 made no screenshot")

    def wait_end(self, seconds):
        try:
            return self.proc.wait(seconds)
        except subprocess.TimeoutExpired:
            self.end()
            fail("the game did not end")


def same(a, b, box):
    return ImageChops.difference(a.crop(box), b.crop(box)).getbbox() is None


def near(pixel, want, slack=3):
    return all(abs(p - w) <= slack for p, w in zip(pixel, want))


# A player's steps, shared with the Windows test (wine_tests.py), whose game
# object answers the same calls.

def shows_home(game, home_ref, started_wait, moved_wait):
    """Once the window is up: the pointer parked where the runner's picture
    has it, and the screen as the runner draws it."""
    time.sleep(started_wait)
    game.move(320, 100)
    time.sleep(moved_wait)
    return same(game.shot(), home_ref, (0, 0, 320, 200))


def play_one_game(game, home_ref):
    """From the home screen: CAM on and Play; the texts before the first clue
    clicked through (the clue is on when the side panel's buttons show under
    the dials); one hit where CAM pulls the pointer, then misses until the
    pins run out, through the end of the game and the name entry, back to the
    home screen. Returns whether CAM moved the pointer."""
    game.click(400, 152)   # CAM on
    time.sleep(0.3)
    game.click(172, 170)   # Play
    clue_ref = None
    for _ in range(60):
        time.sleep(0.5)
        s = game.shot()
        if looks_like_buttons(s):
            clue_ref = s
            break
        game.click(*PROMPT)
    if clue_ref is None:
        fail("no clue was asked")

    # CAM pulls the pointer onto the thing asked for: click where it rests.
    start = game.pointer()
    last, still, moved = start, 0, False
    for _ in range(100):
        time.sleep(0.25)
        now = game.pointer()
        moved = moved or now != start
        still = still + 1 if now == last else 0
        last = now
        if moved and still >= 4:
            break
    game.click()
    time.sleep(2.5)

    spots = [(14, 7), (408, 7)]
    back_home = False
    for i in range(200):
        s = game.shot()
        if looks_like_name_entry(s):
            game.type(NAME)
            game.key("Return")
            time.sleep(1.0)
        elif mostly_same(s, home_ref):
            back_home = True
            break
        elif looks_like_buttons(s):
            game.click(*spots[i % 2])
            time.sleep(0.6)
        else:
            game.click(*PROMPT)
            time.sleep(0.6)
    if not back_home:
        fail("the game did not come back to the home screen")
    return moved


def quit_from_home(game, seconds):
    """Esc on the home screen and yes to its question; the exit status."""
    game.key("Escape")
    time.sleep(0.5)
    game.key("y")
    return game.wait_end(seconds)


def main():
    build, prefix = sys.argv[1], sys.argv[2]
    as_user = NOBODY if os.geteuid() == 0 else None
    work = pathlib.Path(tempfile.mkdtemp(prefix="snaphit-installed-"))
    games = None
    passed = False
    try:
        os.chmod(work, 0o755)
        if build == "--installed":
            root = pathlib.Path(prefix)
        else:
            stage = work / "stage"
            run("cmake", "--install", build, env=dict(os.environ, DESTDIR=str(stage)))
            root = stage / prefix.lstrip("/")
        launcher = root / "games" / "snaphit-play"
        demo = root / "share" / "games" / "snaphit"
        installed = {p.name: p.stat().st_size for p in demo.iterdir()}
        if sorted(installed) != ["quick.snp", "snaphit.ovl", "tour.snp"]:
            fail(f"installed demo files: {sorted(installed)}")

        # The installed desktop files pass their validators.
        run("desktop-file-validate", str(root / "share/applications/snaphit.desktop"))
        run("appstreamcli", "validate", "--no-net",
            str(root / "share/metainfo/org.snaphit.snaphit.metainfo.xml"))

        # What the home screen must look like: the installed runner's picture
        # of it, with the pointer where the test puts it.
        ref = work / "ref"
        ref.mkdir()
        for name in installed:
            shutil.copy(demo / name, ref / name)
        (work / "look.txt").write_text("wait 30\nmove 320 100\nwait 5\nview home.png\n")
        run(str(root / "games" / "snaphit-run"), "--dir", str(ref), str(work / "look.txt"))
        home_ref = Image.open(ref / "home.png").convert("RGB")

        home = work / "home"
        home.mkdir()
        shutil.copy(os.environ["XAUTHORITY"], home / ".Xauthority")
        os.chmod(home / ".Xauthority", 0o600)
        if as_user is not None:
            for p in (home, home / ".Xauthority"):
                os.chown(p, as_user, as_user)
        folder = home / ".local" / "share" / "snaphit"

        # --- the first start ---------------------------------------------------------
        games = Game(launcher, home, folder, as_user)
        # The desktop entry finds the window by its class, and the task bar
        # shows the window's icon.
        props = run("xprop", "-id", games.window, "WM_CLASS", "_NET_WM_ICON").stdout
        wm_class = desktop_value(root / "share/applications/snaphit.desktop", "StartupWMClass")
        if f'"{wm_class}"' not in props.splitlines()[0]:
            fail(f"the window's class is not the entry's StartupWMClass {wm_class}: {props.splitlines()[0]}")
        if "_NET_WM_ICON(CARDINAL)" not in props:
            fail("the window has no icon")
        if not shows_home(games, home_ref, 1.5, 0.3):
            fail("the first start did not show the home screen as the runner draws it")
        play_one_game(games, home_ref)
        status = quit_from_home(games, 15)
        if status != 0:
            fail(f"the first start ended with status {status}")

        # The player's folder: the demo files at their lengths, the score in them.
        have = {p.name: p.stat().st_size for p in folder.iterdir() if not p.name.startswith("snaphit-")}
        if have != installed:
            fail(f"the player's folder holds {have}, not {installed}")
        score = recorded_score(folder / "tour.snp")
        if score is None or score <= 0:
            fail(f"tour.snp holds no score for {NAME} (found {score})")
        if NAME.encode() not in (folder / "snaphit.ovl").read_bytes():
            fail("the all-time table in snaphit.ovl does not hold the score")
        if not (home / ".config" / "snaphit" / "window.conf").is_file():
            fail("the window's settings were not kept")

        # --- a second start keeps the score --------------------------------------------
        games = Game(launcher, home, folder, as_user)
        if not shows_home(games, home_ref, 1.5, 0.3):
            fail("the second start did not show the home screen")
        if quit_from_home(games, 15) != 0:
            fail("the second start did not end with status 0")
        if recorded_score(folder / "tour.snp") != score:
            fail("the second start lost the score of the first")
        # The game's own screens say little where these go wrong; standard
        # error says more. A folder with nothing to play:
        empty = work / "empty folder"
        empty.mkdir()
        os.chmod(empty, 0o755)
        log_mark = games.log_path.stat().st_size
        games = Game(root / "games" / "snaphit", home, empty, as_user, cwd=empty)
        time.sleep(1.0)
        games.key("space")
        if games.wait_end(15) != 0:
            fail("the game with nothing to play did not end with status 0")
        said = games.log_path.read_text(errors="replace")[log_mark:]
        if f"nothing to play in {empty}" not in said:
            fail(f"with nothing to play, standard error did not name the folder: {said!r}")
        # A screenshot into a folder the player cannot write (only when the
        # test has a player other than root, who can write anywhere).
        if as_user is not None:
            locked = work / "locked"
            locked.mkdir()
            for name in installed:
                shutil.copy(demo / name, locked / name)
            os.chmod(locked, 0o755)
            log_mark = games.log_path.stat().st_size
            games = Game(root / "games" / "snaphit", home, locked, as_user, cwd=locked)
            time.sleep(1.0)
            games.key("F12")
            time.sleep(0.5)
            games.key("Escape")
            time.sleep(0.5)
            games.key("y")
            games.wait_end(15)
            said = games.log_path.read_text(errors="replace")[log_mark:]
            if "could not write a screenshot" not in said:
                fail(f"a screenshot that could not be written was not said: {said!r}")

        print(f"PASS: installed, played as {'nobody' if as_user else 'the user'}, "
              f"scored {score}, kept it")
        passed = True
    finally:
        if games is not None:
            games.end()
        log = work / "game.log"
        if not passed and log.exists() and log.stat().st_size:
            print("--- game.log\n" + log.read_text(errors="replace"))
        shutil.rmtree(work, ignore_errors=True)


def looks_like_buttons(s):
    """The side panel's Sound / CAM / Close Game buttons are on show: four
    points of their faces share one colour and the box's corners another (a
    prompt fills the whole box in one colour). The pointer covers at most one
    corner."""
    face = s.getpixel((222, 163))
    faces = [(304, 163), (222, 177), (304, 177)]
    corners = [s.getpixel(p) for p in [(216, 164), (311, 164), (216, 192), (311, 192)]]
    box = max(set(corners), key=corners.count)
    return all(s.getpixel(p) == face for p in faces) and corners.count(box) >= 3 and box != face


def mostly_same(a, b):
    """The same screen, but for a pointer or two drawn elsewhere."""
    diff = ImageChops.difference(a, b).convert("L").point(lambda v: 255 if v else 0)
    return diff.histogram()[255] < 600


def looks_like_name_entry(s):
    """The name entry covers the screen in one grey with the name box."""
    edge = s.getpixel((4, 100))
    return edge == s.getpixel((315, 100)) == s.getpixel((160, 198)) and near(edge, (65, 65, 65)) \
        and near(s.getpixel((76, 166)), (194, 194, 194))


def desktop_value(path, key):
    for line in path.read_text().splitlines():
        if line.startswith(key + "="):
            return line.split("=", 1)[1]
    return None


def recorded_score(path):
    """The score beside NAME in a file's table (name 7 characters, then the
    score's 5), or None."""
    data = path.read_bytes()
    at = data.find(NAME.encode())
    if at < 0:
        return None
    text = data[at + 7:at + 12].decode("ascii", "replace").strip()
    return int(text) if text.isdigit() else None


if __name__ == "__main__":
    main()
