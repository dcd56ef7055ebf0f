#!/usr/bin/python3
"""The Windows build as a player and an author get it, under Wine.

  wine_tests.py prefix PREFIX
      makes the Wine prefix the other tests share (once per test run)
  wine_tests.py play PREFIX ZIP NATIVE_BUILD
      unpacks the zip into a folder whose name has a space and non-ASCII
      letters and starts snaphit.exe from there under Xvfb (run this under
      xvfb-run): the home screen is the native runner's picture of it pixel
      for pixel; a game (a hit where CAM rests, misses until the pins are
      gone, a name) leaves its score in the copies in %APPDATA%\\snaphit and
      none in the unpacked demo; a second start keeps it, and F9 keeps a
      recording beside the F12 screenshots; a recording replays in the
      window on the game files of the folder it was started in; started with
      no console, a game file another program holds, a score that cannot be
      saved and a start with nothing to play are each said in a message box
  wine_tests.py make PREFIX ZIP NATIVE_BUILD
      snaphit-make.exe builds the demo's first game from its manifest, in a
      folder with a space and non-ASCII letters, byte for byte as the Linux
      build did, and its check accepts it
  wine_tests.py replay PREFIX ZIP NATIVE_BUILD
      a game recorded by the Linux runner (a hit, misses, a name) replays in
      snaphit-run.exe without leaving the recorded path: status 0, the same
      game files and the same trace, byte for byte, as the Linux replay

  wine_tests.py install PREFIX INSTALLER
      the installer, run silently, installs for the player alone by default
      (with the desktop shortcut asked for) and for every user on request,
      each with a Start-menu entry and its size in the list of apps; the
      installed game answers --version; each uninstall removes every file,
      link, key and folder the install made and leaves %APPDATA%\\snaphit
      as it was; once through its pages (run this under xvfb-run), whose
      last starts the game
  wine_tests.py open PREFIX INSTALLER NATIVE_BUILD
      the installer maps .snp to the game (per user in HKCU, for every user
      in HKLM, read with reg query); a game file with non-ASCII letters in
      its name, opened as the shell opens it, is copied into
      %APPDATA%\\snaphit and the game starts with it highlighted; opened
      again it is not copied twice; another file of that name with other
      bytes gets a free name; a broken one is refused in a message box;
      each uninstall removes the association and
      gives a .snp type another program had back to it (run this under
      xvfb-run)

Every process started here is ended by its PID.
"""
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import zipfile

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent.parent / "tests"))
import installed_play as linux  # noqa: E402  the Linux test's screen readers
from PIL import ImageDraw  # noqa: E402

AWKWARD = "Spiele für alle – Snap"   # a space, an umlaut, an en dash
# Wine names the Windows user, and so %APPDATA%, after $USER: the player's
# folder has a space and letters outside ASCII too.
USER = "Spieler Größe"
DEMO = ["tour.snp", "quick.snp", "snaphit.ovl"]


def fail(why):
    print("FAIL:", why)
    sys.exit(1)


def wine_env(prefix):
    env = dict(os.environ, WINEPREFIX=str(prefix), WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=", USER=USER)
    env.pop("SDL_VIDEODRIVER", None)  # the X11 driver of Wine, not SDL's dummy
    return env


def run(args, **kw):
    return subprocess.run([str(a) for a in args], capture_output=True, text=True, errors="replace", **kw)


def unpack(zip_path, into):
    with zipfile.ZipFile(zip_path) as z:
        z.extractall(into)
        top = {name.split("/")[0] for name in z.namelist()}
    if len(top) != 1:
        fail(f"the zip holds more than one folder at its top: {sorted(top)}")
    return into / top.pop()


def roaming(prefix):
    """%APPDATA% of the prefix's user, as a Linux path."""
    users = [p for p in (prefix / "drive_c" / "users").iterdir() if p.name.lower() != "public"]
    for user in users:
        folder = user / "AppData" / "Roaming"
        if folder.is_dir():
            return folder
    fail(f"no AppData\\Roaming in {prefix}")


# --- prefix -----------------------------------------------------------------------

def make_prefix(prefix):
    if prefix.exists():
        shutil.rmtree(prefix)
    prefix.parent.mkdir(parents=True, exist_ok=True)
    started = time.monotonic()
    out = run(["wineboot", "--init"], env=wine_env(prefix), timeout=240)
    run(["wineserver", "--wait"], env=wine_env(prefix), timeout=120)
    if not roaming(prefix).is_dir():
        fail(f"wineboot made no usable prefix: {out.stdout}{out.stderr}")
    # Wine links the profile's Desktop, Documents and the like to the home
    # folder: the prefix gets folders of its own, so no test writes there.
    profile = roaming(prefix).parent.parent
    for link in profile.iterdir():
        if link.is_symlink():
            link.unlink()
            link.mkdir()
    print(f"PASS: Wine prefix made in {time.monotonic() - started:.1f} s")


# --- play ---------------------------------------------------------------------------

class WineGame:
    """One start of snaphit.exe under Wine, and its window."""

    def __init__(self, exe, prefix, folder, log_path, cwd, console=True, env=None, args=()):
        self.folder = folder
        self.log = open(log_path, "ab")
        # Without a console, as from the desktop: through Windows' start,
        # which hands a GUI program no standard handles (and, given a file,
        # opens it with the program its type names).
        command = ["wine", str(exe)] if console else ["wine", "start", "/wait", "/unix", str(exe)]
        command += [str(a) for a in args]
        self.proc = subprocess.Popen(command, env=dict(wine_env(prefix), **(env or {})), cwd=cwd,
                                     stdin=subprocess.DEVNULL,
                                     stdout=self.log, stderr=self.log, start_new_session=True)
        out = run(["timeout", "40", "xdotool", "search", "--sync", "--onlyvisible", "--name", "^Snap-Hit$"])
        if out.returncode != 0 or not out.stdout.split():
            self.end()
            fail("the window did not appear")
        self.window = out.stdout.split()[0]
        run(["timeout", "5", "xdotool", "windowfocus", "--sync", self.window])
        geometry = run(["xdotool", "getwindowgeometry", "--shell", self.window]).stdout
        size = dict(line.split("=") for line in geometry.split())
        if (size["WIDTH"], size["HEIGHT"]) != (str(320 * linux.SCALE), str(200 * linux.SCALE)):
            self.end()
            fail(f"the window is {size['WIDTH']}x{size['HEIGHT']}, not {linux.SCALE} times 320x200")

    def end(self):
        """Ends wine's process group (the game and the wine loader it runs in)."""
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGTERM)
            self.proc.wait(10)

    watch_boxes = False  # close and count the message boxes that come up after a Return
    boxes = 0

    def key(self, *keys):
        """The Linux test's keys; when watching, a message box the game shows
        after a Return (a name entered, so the scores saved) is closed and
        counted."""
        linux.Game.key(self, *keys)
        if "Return" in keys and self.watch_boxes:
            for _ in range(12):
                time.sleep(0.25)
                if message_box(self) is not None:
                    close_box(self, 1)
                    self.boxes += 1
                    break

    # The Linux test's input, screenshots and wait for the end (which calls
    # this class's own end) work on this window as they are.
    wait_end = linux.Game.wait_end
    point = linux.Game.point
    move = linux.Game.move
    click = linux.Game.click
    type = linux.Game.type
    pointer = linux.Game.pointer
    shot = linux.Game.shot


class HeldFile:
    """A file held open by another Windows program as long as the with-block
    runs: with no sharing, or (READERS) letting others read it only."""

    def __init__(self, prefix, hold, path, readers=False):
        command = ["wine", str(hold)] + (["--readers"] if readers else []) + [str(path)]
        self.proc = subprocess.Popen(command, env=wine_env(prefix), stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, start_new_session=True)
        said = self.proc.stdout.readline().decode(errors="replace").strip()
        if said != "held":
            self.release()
            fail(f"hold_file could not hold {path}: {said}")

    def release(self):
        self.proc.stdin.close()
        try:
            self.proc.wait(20)
        except subprocess.TimeoutExpired:
            os.killpg(self.proc.pid, signal.SIGTERM)
            self.proc.wait(10)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.release()


def message_box(game):
    """A window of the game other than its own (a message box: they share
    its title), or None."""
    found = run(["xdotool", "search", "--onlyvisible", "--name", "^Snap-Hit$"]).stdout.split()
    others = [w for w in found if w != game.window]
    return others[0] if others and game.proc.poll() is None else None


def close_box(game, seconds):
    """Waits up to SECONDS for a message box of the game and closes it
    (Return, again until it goes: a box may take a moment to take keys)."""
    for _ in range(int(seconds * 4)):
        time.sleep(0.25)
        box = message_box(game)
        if box is not None:
            for _ in range(20):
                run(["timeout", "5", "xdotool", "windowfocus", "--sync", box])
                run(["xdotool", "key", "--window", box, "Return"])
                time.sleep(0.5)
                box = message_box(game)
                if box is None:
                    break
            # The box had the focus: the game's keys go to its window again.
            run(["timeout", "5", "xdotool", "windowfocus", "--sync", game.window])
            return True
    return False


def play(prefix, zip_path, native, hold):
    work = pathlib.Path(tempfile.mkdtemp(prefix="snaphit-wine-play-"))
    game = None
    passed = False
    log = work / "game.log"
    try:
        top = unpack(zip_path, work / AWKWARD)
        exe = top / "snaphit.exe"
        shipped = {name: (top / "demo" / name).read_bytes() for name in DEMO}
        folder = roaming(prefix) / "snaphit"
        shutil.rmtree(folder, ignore_errors=True)

        # What the home screen must look like: the Linux runner's picture.
        ref = work / "ref"
        ref.mkdir()
        for name in DEMO:
            (ref / name).write_bytes(shipped[name])
        (work / "look.txt").write_text("wait 30\nmove 320 100\nwait 5\nview home.png\n")
        out = run([native / "tools/runner/snaphit-run", "--dir", ref, work / "look.txt"])
        if out.returncode != 0:
            fail(f"the runner could not draw the home screen: {out.stderr}")
        home_ref = linux.Image.open(ref / "home.png").convert("RGB")

        # --- the first start: from another folder, as a shortcut would -------------------
        elsewhere = work / "elsewhere"
        elsewhere.mkdir()
        game = WineGame(exe, prefix, folder, log, elsewhere)
        if not linux.shows_home(game, home_ref, 2.0, 0.5):
            fail("the first start did not show the home screen as the runner draws it")
        if not linux.play_one_game(game, home_ref):
            fail("CAM did not move the pointer")
        status = linux.quit_from_home(game, 20)
        if status != 0:
            fail(f"the first start ended with status {status}")

        # The player's folder: the demo files at their lengths, the score in them.
        have = {p.name: p.stat().st_size for p in folder.iterdir()
                if not p.name.startswith("snaphit-") and p.name != "window.conf"}
        if have != {name: len(data) for name, data in shipped.items()}:
            fail(f"%APPDATA%\\snaphit holds {have}")
        score = linux.recorded_score(folder / "tour.snp")
        if score is None or score <= 0:
            fail(f"tour.snp in %APPDATA%\\snaphit holds no score for {linux.NAME} (found {score})")
        if linux.NAME.encode() not in (folder / "snaphit.ovl").read_bytes():
            fail("the all-time table in snaphit.ovl does not hold the score")
        if not (folder / "window.conf").is_file():
            fail("the window's settings were not kept in %APPDATA%\\snaphit")
        for name, data in shipped.items():
            if (top / "demo" / name).read_bytes() != data:
                fail(f"the unpacked demo file {name} was written to")
        if list(elsewhere.iterdir()):
            fail(f"the folder it was started in got files: {list(elsewhere.iterdir())}")

        # --- a second start keeps the score -------------------------------------------
        game = WineGame(exe, prefix, folder, log, top)
        if not linux.shows_home(game, home_ref, 2.0, 0.5):
            fail("the second start did not show the home screen")
        # F9 keeps the game so far beside the screenshots, in the player's
        # folder under a user name with a space and non-ASCII letters.
        game.key("F9")
        recordings = []
        for _ in range(40):
            time.sleep(0.1)
            recordings = sorted(folder.glob("snaphit-*.rec"))
            if recordings and recordings[0].read_bytes().endswith(b"\n"):
                break
        if not recordings or b'"header"' not in recordings[0].read_bytes().split(b"\n")[0]:
            fail(f"F9 wrote no recording into {folder}: {sorted(p.name for p in folder.iterdir())}")
        if linux.quit_from_home(game, 20) != 0:
            fail("the second start did not end with status 0")
        if linux.recorded_score(folder / "tour.snp") != score:
            fail("the second start lost the score of the first")

        # --- a recording replayed in the window, in the folder it was started in ---------
        # The player's folder holds scores now, so only the start folder
        # has the recorded game files.
        recorded = work / "recorded"
        recorded.mkdir()
        for name in DEMO:
            (recorded / name).write_bytes(shipped[name])
        (work / "quit.txt").write_text("wait 90\nmove 320 100\nwait 10\nkey esc\nwait 10\nkey y\nwait 10\n")
        out = run([native / "tools/runner/snaphit-run", "--dir", recorded, "--record", work / "quit.rec",
                   work / "quit.txt"])
        if out.returncode != 0:
            fail(f"the runner could not record the quit: {out.stderr}")
        game = WineGame(exe, prefix, folder, log, recorded, env={"SNAPHIT_REPLAY": str(work / "quit.rec")})
        status = game.wait_end(60)
        if status != 0:
            fail(f"the recording replayed in the folder it was started in ended with status {status}")

        # --- started from the desktop (no console): what the player must know -----------
        # A game file another program holds, with no sharing: the game
        # lists the others and a message box says which is missing.
        with HeldFile(prefix, hold, folder / "quick.snp"):
            game = WineGame(exe, prefix, folder, log, top, console=False)
            if not close_box(game, 20):
                fail("no message box said that quick.snp could not be opened")
            if linux.quit_from_home(game, 20) != 0:
                fail("with quick.snp held the game did not end with status 0")
        # A score that cannot be saved (the game file held by a program
        # that lets others only read it): the game goes on, a message box
        # says so (closed as it comes up), the file stays as it was.
        game = WineGame(exe, prefix, folder, log, top, console=False)
        if not linux.shows_home(game, home_ref, 2.0, 0.5):
            fail("the start without a console did not show the home screen")
        before = (folder / "tour.snp").read_bytes()
        with HeldFile(prefix, hold, folder / "tour.snp", readers=True):
            game.watch_boxes = True
            linux.play_one_game(game, home_ref)
            game.watch_boxes = False
            if game.boxes == 0 and not close_box(game, 10):
                fail("no message box said that the score could not be saved")
            if linux.quit_from_home(game, 20) != 0:
                fail("after the failed save the game did not end with status 0")
        if (folder / "tour.snp").read_bytes() != before:
            fail("tour.snp changed though another program held it")

        # --- started from the desktop (no console) with nothing to play -------------------
        # The game's screen says so and waits for a key; then a message box
        # says where it looked, since there is no console to say it on.
        alone = work / "alone"
        alone.mkdir()
        shutil.copy(exe, alone / "snaphit.exe")
        shutil.rmtree(folder)
        game = WineGame(alone / "snaphit.exe", prefix, folder, log, alone, console=False)
        time.sleep(1.5)
        game.key("space")
        if not close_box(game, 20):
            fail("no message box said that there was nothing to play")
        if game.wait_end(20) != 0:
            fail("with nothing to play the game did not end with status 0 after its message box")
        print(f"PASS: unpacked into '{AWKWARD}', played under Wine, scored {score} in %APPDATA%\\snaphit, kept it; "
              "with no console, a game file held by another program and a score that could not be saved were "
              "shown in message boxes, and so was a start with nothing to play")
        passed = True
    finally:
        if game is not None:
            game.end()
        if not passed and log.exists() and log.stat().st_size:
            print("--- game.log\n" + log.read_text(errors="replace"))
        shutil.rmtree(work, ignore_errors=True)


# --- make ---------------------------------------------------------------------------

def make(prefix, zip_path, native):
    work = pathlib.Path(tempfile.mkdtemp(prefix="snaphit-wine-make-"))
    try:
        top = unpack(zip_path, work / "unpacked")
        sources = work / AWKWARD
        shutil.copytree(native / "demo-src", sources)
        out_name = "Tür.snp"  # 8 bytes: the game lists names of at most 12
        made = run(["wine", top / "snaphit-make.exe", "game", sources / "tour.json", "-o", sources / out_name],
                   env=wine_env(prefix), cwd=work, timeout=300)
        if made.returncode != 0:
            fail(f"snaphit-make.exe game failed ({made.returncode}): {made.stdout}{made.stderr}")
        if (sources / out_name).read_bytes() != (native / "demo" / "tour.snp").read_bytes():
            fail("snaphit-make.exe built tour.snp other than the Linux build did")
        left = sorted(p.name for p in sources.iterdir() if p.name.startswith("."))
        if left:
            fail(f"temporary files were left behind: {left}")
        # Over an existing file, again: replaced whole.
        (sources / out_name).write_bytes(b"old")
        again = run(["wine", top / "snaphit-make.exe", "game", sources / "tour.json", "-o", sources / out_name],
                    env=wine_env(prefix), cwd=work, timeout=300)
        if again.returncode != 0 or (sources / out_name).read_bytes() != (native / "demo" / "tour.snp").read_bytes():
            fail(f"snaphit-make.exe did not replace an existing file: {again.stdout}{again.stderr}")
        checked = run(["wine", top / "snaphit-make.exe", "check", sources / out_name],
                      env=wine_env(prefix), cwd=work, timeout=120)
        if checked.returncode != 0 or "accepted" not in checked.stdout:
            fail(f"snaphit-make.exe check did not accept it: {checked.stdout}{checked.stderr}")
        # A name the tool is given for its output is the file's name, whole.
        regions = sources / "régions Ω.png"
        drawn = run(["wine", top / "snaphit-make.exe", "regions", sources / "tour.json", "-o", regions],
                    env=wine_env(prefix), cwd=work, timeout=300)
        if drawn.returncode != 0 or not regions.is_file():
            fail(f"snaphit-make.exe regions -o did not write {regions.name}: {sorted(p.name for p in sources.iterdir())}"
                 f" {drawn.stdout}{drawn.stderr}")
        worked_example(prefix, top, native, work)
        print("PASS: snaphit-make.exe built the demo's first game and the docs' JPEG example byte for byte as the "
              "Linux build did; regions -o kept a non-ASCII name")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def worked_example(prefix, top, native, work):
    """docs/authoring.md's worked example (its manifest read out of the docs,
    beside a photograph-sized JPEG drawn to match) builds to the bytes the
    Linux build makes of it."""
    docs = (HERE.parents[2] / "docs" / "authoring.md").read_text()
    start = docs.index("```json\n", docs.index("## A worked example")) + len("```json\n")
    folder = work / "Strand – été"
    folder.mkdir()
    (folder / "beach.json").write_text(docs[start:docs.index("```\n", start)])
    picture = linux.Image.new("RGB", (2400, 1800), (20, 82, 150))
    draw = ImageDraw.Draw(picture)
    for y in range(0, 700, 4):
        draw.rectangle([0, y, 2399, y + 3], fill=(120 + y // 12, 170 + y // 20, 235))
    draw.rectangle([0, 1200, 2399, 1799], fill=(219, 190, 130))
    draw.ellipse([240, 140, 560, 460], fill=(250, 200, 40))
    draw.polygon([(1500, 820), (1900, 820), (1800, 960), (1600, 960)], fill=(140, 60, 30))
    draw.ellipse([670, 1410, 930, 1590], fill=(220, 60, 50))
    for x in range(1400, 1900, 50):
        draw.rectangle([x, 1350, x + 49, 1599], fill=(240, 240, 240) if (x // 50) % 2 else (40, 90, 200))
    draw.ellipse([1840, 1350, 1960, 1600], fill=(40, 90, 200))
    picture.save(folder / "beach.jpg", quality=90)
    out = run([native / "tools/make/snaphit-make", "game", folder / "beach.json", "-o", work / "linux-beach.snp"])
    if out.returncode != 0:
        fail(f"the Linux snaphit-make could not build the worked example: {out.stdout}{out.stderr}")
    made = run(["wine", top / "snaphit-make.exe", "game", folder / "beach.json", "-o", folder / "beach.snp"],
               env=wine_env(prefix), cwd=work, timeout=300)
    if made.returncode != 0:
        fail(f"snaphit-make.exe game beach.json failed ({made.returncode}): {made.stdout}{made.stderr}")
    if (folder / "beach.snp").read_bytes() != (work / "linux-beach.snp").read_bytes():
        fail("snaphit-make.exe built the docs' worked example other than the Linux build did")


# --- replay -------------------------------------------------------------------------

def game_script():
    """Quick 1 with CAM on: a hit where CAM rests, then misses until the pins
    are gone, the name WINE, and quit."""
    lines = ["wait 30", "move 320 100", "wait 5", "click 400 152", "wait 5", "click 300 88", "wait 5",
             "click 172 170", "wait 60", "click 520 170", "wait 60", "until clueNumber >= 1 within 500",
             "wait 80", "click", "wait 60"]
    for _ in range(14):
        lines += ["click 14 7", "wait 12", "click 520 170", "wait 12"]
    lines += ["wait 100", "click 520 170", "wait 100", "click 520 170", "wait 100",
              "type WINE", "key enter", "wait 100", "key esc", "wait 20", "key y", "wait 20"]
    return "\n".join(lines) + "\n"


def replay(prefix, zip_path, native):
    work = pathlib.Path(tempfile.mkdtemp(prefix="snaphit-wine-replay-"))
    runner = native / "tools/runner/snaphit-run"
    try:
        top = unpack(zip_path, work / "unpacked")
        dirs = {name: work / name for name in ["recorded", "linux", AWKWARD]}
        for d in dirs.values():
            d.mkdir()
            for name in DEMO:
                shutil.copy(top / "demo" / name, d / name)
        (work / "game.txt").write_text(game_script())
        rec = work / "game.rec"
        out = run([runner, "--dir", dirs["recorded"], "--record", rec, work / "game.txt"])
        if out.returncode != 0:
            fail(f"the Linux runner could not record the game: {out.stderr}")
        if b"WINE" not in (dirs["recorded"] / "quick.snp").read_bytes():
            fail("the recorded game left no score in quick.snp")
        out = run([runner, "--replay", rec, "--dir", dirs["linux"], "--trace", work / "linux.jsonl"])
        if out.returncode != 0:
            fail(f"the Linux replay failed ({out.returncode}): {out.stderr}")
        windows_dir = dirs[AWKWARD]
        results = work / (AWKWARD + " results")
        out = run(["wine", top / "snaphit-run.exe", "--replay", rec, "--dir", windows_dir,
                   "--trace", work / "trace – é.jsonl", "--results", results], env=wine_env(prefix), cwd=work,
                  timeout=300)
        if out.returncode != 0:
            fail(f"snaphit-run.exe --replay ended with status {out.returncode}: {out.stdout}{out.stderr}")
        for name in DEMO:
            if (results / name).read_bytes() != (dirs["recorded"] / name).read_bytes():
                fail(f"the replay under Wine left {name} other than the recorded game did")
            if (windows_dir / name).read_bytes() != (top / "demo" / name).read_bytes():
                fail(f"the replay under Wine wrote into the game files it was given ({name})")
        if not (work / "trace – é.jsonl").is_file():
            fail(f"--trace did not keep its non-ASCII name: {sorted(p.name for p in work.iterdir())}")
        if (work / "trace – é.jsonl").read_bytes() != (work / "linux.jsonl").read_bytes():
            fail("the trace of the replay under Wine differs from the Linux replay's")
        print("PASS: a Linux recording replayed in snaphit-run.exe on the recorded path, same files, same trace")
    finally:
        shutil.rmtree(work, ignore_errors=True)


# --- install ------------------------------------------------------------------------

def reg_values(prefix, key):
    """The values of one registry key as {name: text}, or None when it is
    missing. The text is reg.exe's bytes one character each (it writes in
    the prefix's code page): two values compare equal only byte for byte."""
    out = subprocess.run(["wine", "reg", "query", key], env=wine_env(prefix), timeout=60, capture_output=True,
                         encoding="latin-1")
    if out.returncode != 0:
        return None
    values = {}
    for line in out.stdout.splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) >= 2 and parts[1].startswith("REG_"):
            values[parts[0]] = parts[2] if len(parts) == 3 else ""
    return values


def wait_gone(path):
    """The uninstaller runs a copy of itself from the temporary folder and
    returns at once: wait for what it removes to go."""
    for _ in range(120):
        if not path.exists():
            return True
        time.sleep(0.25)
    return False


def listing(root):
    return sorted(str(p.relative_to(root)) for p in root.rglob("*")) if root.exists() else []


def install_once(prefix, installer, args, target, links, root_key, made):
    """One silent install with ARGS into TARGET, checked, then its uninstall.
    MADE: the outermost folder the install had to make, which must go too."""
    key = root_key + "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\SnapHit"
    out = run(["wine", installer, "/S"] + args, env=wine_env(prefix), timeout=120)
    if out.returncode != 0:
        fail(f"the installer {args} ended with status {out.returncode}: {out.stdout}{out.stderr}")
    for name in ["snaphit.exe", "snaphit-make.exe", "snaphit-run.exe", "README.txt", "LICENSE.txt",
                 "uninstall.exe", "demo/tour.snp", "demo/quick.snp", "demo/snaphit.ovl", "licences/SDL2.txt",
                 "licences/libjpeg-turbo.txt"]:
        if not (target / name).is_file():
            fail(f"the installer {args} did not install {name} into {target}")
    for link in links:
        if not link.is_file():
            fail(f"the installer {args} made no {link.name} in {link.parent}")
    values = reg_values(prefix, key)
    if values is None:
        fail(f"the installer {args} wrote no {key}")
    size_kb = int(values.get("EstimatedSize", "0"), 0)
    files_kb = sum(p.stat().st_size for p in target.rglob("*") if p.is_file()) / 1024
    if not 0.9 * files_kb <= size_kb <= 1.1 * files_kb + 8:
        fail(f"EstimatedSize is {size_kb} KiB for {files_kb:.0f} KiB of files")
    version = run(["wine", target / "snaphit.exe", "--version"], env=wine_env(prefix), timeout=60)
    if version.returncode != 0 or not version.stdout.startswith("snaphit "):
        fail(f"the installed game did not answer --version: {version.stdout}{version.stderr}")
    uninstall = [a for a in args if a == "/ALLUSERS"]
    run(["wine", target / "uninstall.exe", "/S"] + uninstall, env=wine_env(prefix), timeout=120)
    if not wait_gone(made):
        fail(f"the uninstaller {uninstall} left {made}: {listing(made)}")
    for link in links:
        if link.exists():
            fail(f"the uninstaller left {link}")
    if reg_values(prefix, key) is not None:
        fail(f"the uninstaller left {key}")
    return size_kb


def through_pages(prefix, installer, target):
    """The installer as a player clicks through it: its folder, its parts,
    then its last page, whose "Run Snap-Hit" (ticked) starts the game when
    it closes; the game is left from its home screen, then uninstalled."""
    setup = subprocess.Popen(["wine", str(installer)], env=wine_env(prefix), stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        found = run(["timeout", "40", "xdotool", "search", "--sync", "--onlyvisible", "--name",
                     "^Snap-Hit .* Setup"])
        if found.returncode != 0 or not found.stdout.split():
            fail("the installer showed no window")
        window = found.stdout.split()[0]
        for _ in range(2):  # the folder page, then the parts page's Install
            time.sleep(1.0)
            run(["xdotool", "key", "--window", window, "Return"])
        for _ in range(120):
            if (target / "uninstall.exe").is_file():
                break
            time.sleep(0.25)
        time.sleep(2.0)
        run(["xdotool", "key", "--window", window, "Return"])  # Finish, with Run Snap-Hit ticked
        game = run(["timeout", "40", "xdotool", "search", "--sync", "--onlyvisible", "--name", "^Snap-Hit$"])
        if game.returncode != 0 or not game.stdout.split():
            fail("the installer's last page did not start the game")
        started = game.stdout.split()[0]
        time.sleep(3.0)
        run(["timeout", "5", "xdotool", "windowfocus", "--sync", started])
        run(["xdotool", "key", "--window", started, "Escape"])
        time.sleep(0.5)
        run(["xdotool", "key", "--window", started, "y"])
        for _ in range(80):
            if not run(["xdotool", "search", "--onlyvisible", "--name", "^Snap-Hit$"]).stdout.split():
                break
            time.sleep(0.25)
        else:
            fail("the game the installer started did not quit")
        setup.wait(30)
    finally:
        if setup.poll() is None:
            os.killpg(setup.pid, signal.SIGTERM)
            setup.wait(10)
    run(["wine", target / "uninstall.exe", "/S"], env=wine_env(prefix), timeout=120)
    if not wait_gone(target):
        fail(f"the uninstaller left {listing(target)}")


def install(prefix, installer):
    drive = prefix / "drive_c"
    folder = roaming(prefix) / "snaphit"
    folder.mkdir(parents=True, exist_ok=True)
    mine = folder / "keep-me.snp"
    mine.write_bytes(b"the player's own game")
    profile = roaming(prefix).parent.parent
    programs = profile / "AppData" / "Local" / "Programs"
    shutil.rmtree(programs, ignore_errors=True)
    menu = roaming(prefix) / "Microsoft" / "Windows" / "Start Menu" / "Programs" / "Snap-Hit.lnk"
    common_menu = drive / "ProgramData" / "Microsoft" / "Windows" / "Start Menu" / "Programs" / "Snap-Hit.lnk"
    desktop = profile / "Desktop" / "Snap-Hit.lnk"
    all_desktop = drive / "users" / "Public" / "Desktop" / "Snap-Hit.lnk"
    try:
        # For the player alone, the default: %LOCALAPPDATA%\Programs, made
        # for it (and removed with it), the desktop shortcut asked for.
        size = install_once(prefix, installer, ["/DESKTOP"], programs / "Snap-Hit", [menu, desktop], "HKCU",
                            programs)
        if reg_values(prefix, "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\SnapHit"):
            fail("the per-user install wrote into HKLM")
        # For every user, into a folder two levels of which it makes, with
        # an accent and a Greek letter; no desktop shortcut unless asked.
        # (No space: /D= takes the rest of the line unquoted, and Wine
        # quotes an argument with a space.)
        made = drive / "Jeux-d'été"
        install_once(prefix, installer, ["/ALLUSERS", "/D=C:\\Jeux-d'été\\Ωmega\\Snap-Hit"],
                     made / "Ωmega" / "Snap-Hit", [common_menu], "HKLM", made)
        if all_desktop.exists() or desktop.exists():
            fail("a desktop shortcut was made though not asked for")
        through_pages(prefix, installer, programs / "Snap-Hit")
        if mine.read_bytes() != b"the player's own game":
            fail("the uninstaller touched %APPDATA%\\snaphit")
        print(f"PASS: installed for the player ({size} KiB, Start menu and desktop) and for every user "
              "(Start menu), each uninstalled leaving nothing; through its pages, its last one started the game; "
              "the player's folder kept")
    finally:
        mine.unlink(missing_ok=True)


CLASSES = "Software\\Classes"
PROGID = "SnapHit.GameFile"
OPENED = "Spiel für Größe.snp"   # too long and not plain: the game lists it as SpielfrG.snp


def association(prefix, root):
    """What ROOT (HKCU, HKLM) says of .snp: its type, the types in its "Open
    with" list, and our type's command and icon (None when missing)."""
    snp = reg_values(prefix, f"{root}\\{CLASSES}\\.snp")
    with_list = reg_values(prefix, f"{root}\\{CLASSES}\\.snp\\OpenWithProgids")
    command = reg_values(prefix, f"{root}\\{CLASSES}\\{PROGID}\\shell\\open\\command")
    icon = reg_values(prefix, f"{root}\\{CLASSES}\\{PROGID}\\DefaultIcon")
    return {"type": None if snp is None else snp.get("(Default)"),
            "open with": None if with_list is None else sorted(with_list),
            "command": None if command is None else command.get("(Default)"),
            "icon": None if icon is None else icon.get("(Default)"),
            "ours": reg_values(prefix, f"{root}\\{CLASSES}\\{PROGID}") is not None}


def highlighted_row(shot):
    """The list's highlighted row (1..7) on a screenshot of the home screen, or 0."""
    ink = (65, 65, 65)  # colour 5, the highlighted title's
    rows = [r for r in range(7)
            if sum(shot.getpixel((x, y)) == ink for x in range(80, 231) for y in range(74 + 9 * r, 82 + 9 * r)) > 20]
    return rows[0] + 1 if len(rows) == 1 else 0


def open_and_look(game, want_row, what):
    """The game just started on an opened file shows WANT_ROW highlighted;
    then it is left from its home screen."""
    row = 0
    for _ in range(20):
        time.sleep(0.5)
        game.move(10, 10)
        row = highlighted_row(game.shot())
        if row:
            break
    if row != want_row:
        game.end()
        fail(f"{what}: row {row} highlighted, not row {want_row}")
    status = linux.quit_from_home(game, 20)
    if status != 0:
        fail(f"{what}: the game ended with status {status}")


def refused_in_a_box(prefix, path, log_path):
    """A file the game would not play, opened through the shell: no game
    window, a message box (closed here), status 1."""
    with open(log_path, "ab") as log:
        proc = subprocess.Popen(["wine", "start", "/wait", "/unix", str(path)], env=wine_env(prefix),
                                stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)
    try:
        found = run(["timeout", "40", "xdotool", "search", "--sync", "--onlyvisible", "--name", "^Snap-Hit$"])
        if found.returncode != 0 or not found.stdout.split():
            fail(f"no message box said that {path.name} was refused")
        box = found.stdout.split()[0]
        shape = run(["xdotool", "getwindowgeometry", "--shell", box]).stdout
        geometry = dict(line.split("=") for line in shape.split())
        if (geometry["WIDTH"], geometry["HEIGHT"]) == (str(320 * linux.SCALE), str(200 * linux.SCALE)):
            fail(f"the game started on {path.name}, a file it does not play")
        for _ in range(20):
            run(["timeout", "5", "xdotool", "windowfocus", "--sync", box])
            run(["xdotool", "key", "--window", box, "Return"])
            try:
                return proc.wait(1.5)
            except subprocess.TimeoutExpired:
                pass
        fail("the message box of a refused file did not close")
    finally:
        if proc.poll() is None:
            os.killpg(proc.pid, signal.SIGTERM)
            proc.wait(10)


def retitled_game(native, work, name, words):
    """The demo's quick game under the titles WORDS 1..4 (so it sorts after
    the demo's own games), built by the Linux snaphit-make."""
    import json
    sources = work / f"src-{words}"
    shutil.copytree(native / "demo-src", sources)
    manifest = json.loads((sources / "quick.json").read_text())
    for k, game in enumerate(manifest["games"]):
        game["title"], game["code"] = f"{words} {k + 1}", f"{words[:4].upper()}{k + 1}"
    (sources / "quick.json").write_text(json.dumps(manifest))
    out = run([native / "tools/make/snaphit-make", "game", sources / "quick.json", "-o", work / name])
    if out.returncode != 0:
        fail(f"snaphit-make could not build the {words} game: {out.stdout}{out.stderr}")
    return (work / name).read_bytes()


def open_files(prefix, installer, native):
    work = pathlib.Path(tempfile.mkdtemp(prefix="snaphit-wine-open-"))
    folder = roaming(prefix) / "snaphit"
    log = work / "game.log"
    passed = False
    try:
        # Two game files of one name, as two mails would bring them: the
        # catalogue then reads Grand Tour, Quick 1..4, Reise 1..4, Stadt 1..4.
        first = retitled_game(native, work, "first.snp", "Reise")
        second = retitled_game(native, work, "second.snp", "Stadt")
        mail = [work / "Post", work / "Post – zwei"]
        for box, data in zip(mail, [first, second]):
            box.mkdir()
            (box / OPENED).write_bytes(data)
        shutil.rmtree(folder, ignore_errors=True)
        env = wine_env(prefix)
        local = reg_values(prefix, "HKCU\\Volatile Environment")["LOCALAPPDATA"]

        # --- for the player alone: HKCU --------------------------------------------------
        out = run(["wine", installer, "/S"], env=env, timeout=120)
        if out.returncode != 0:
            fail(f"the installer ended with status {out.returncode}: {out.stdout}{out.stderr}")
        exe = f"{local}\\Programs\\Snap-Hit\\snaphit.exe"
        want = {"type": PROGID, "open with": [PROGID], "command": f'"{exe}" "%1"', "icon": f'"{exe}",0',
                "ours": True}
        if association(prefix, "HKCU") != want:
            fail(f"after the install HKCU says of .snp {association(prefix, 'HKCU')}, not {want}")
        if association(prefix, "HKLM")["ours"]:
            fail("the per-user install wrote a type into HKLM")
        # Wine's shell reads only HKLM's classes: the command the registry
        # names (the installed game, above) is run as the shell would run
        # it, %1 the file's Windows name.
        installed = roaming(prefix).parent / "Local" / "Programs" / "Snap-Hit"
        program = run(["winepath", "-w", installed / "snaphit.exe"], env=env).stdout.strip()
        windows_name = run(["winepath", "-w", mail[0] / OPENED], env=env).stdout.strip()

        def shell_open(file_windows):
            return WineGame(program, prefix, folder, log, work, args=[file_windows])

        open_and_look(shell_open(windows_name), 6, "the first file opened")
        have = sorted(p.name for p in folder.iterdir() if p.suffix == ".snp")
        if have != ["SpielfrG.snp", "quick.snp", "tour.snp"] or (folder / "SpielfrG.snp").read_bytes() != first:
            fail(f"the opened file was not copied in as SpielfrG.snp: {have}")
        open_and_look(shell_open(windows_name), 6, "the first file opened again")
        if sorted(p.name for p in folder.iterdir() if p.suffix == ".snp") != have:
            fail("the same file opened twice was copied twice")
        second_name = run(["winepath", "-w", mail[1] / OPENED], env=env).stdout.strip()
        open_and_look(shell_open(second_name), 7, "a second file of the name with other bytes")
        if (folder / "Spielfr1.snp").read_bytes() != second or (folder / "SpielfrG.snp").read_bytes() != first:
            fail(f"the second file did not get a free name: {sorted(p.name for p in folder.iterdir())}")

        run(["wine", installed / "uninstall.exe", "/S"], env=env, timeout=120)
        if not wait_gone(installed):
            fail("the per-user uninstall did not finish")
        gone = {"type": None, "open with": None, "command": None, "icon": None, "ours": False}
        if association(prefix, "HKCU") != gone:
            fail(f"the uninstaller left in HKCU {association(prefix, 'HKCU')}")

        # --- for every user, where another program had .snp: HKLM, through the shell ------
        other = f"HKLM\\{CLASSES}\\.snp"
        run(["wine", "reg", "add", other, "/ve", "/d", "Other.Snapshot", "/f"], env=env)
        run(["wine", "reg", "add", other + "\\OpenWithProgids", "/v", "Other.Snapshot", "/t", "REG_NONE", "/f"],
            env=env)
        out = run(["wine", installer, "/S", "/ALLUSERS"], env=env, timeout=120)
        if out.returncode != 0:
            fail(f"the installer /ALLUSERS ended with status {out.returncode}: {out.stdout}{out.stderr}")
        exe = "C:\\Program Files\\Snap-Hit\\snaphit.exe"
        want = {"type": PROGID, "open with": ["Other.Snapshot", PROGID], "command": f'"{exe}" "%1"',
                "icon": f'"{exe}",0', "ours": True}
        if association(prefix, "HKLM") != want:
            fail(f"after the install for every user HKLM says of .snp {association(prefix, 'HKLM')}, not {want}")
        # A double click: Windows' start opens the file with its type's program.
        open_and_look(WineGame(mail[1] / OPENED, prefix, folder, log, work, console=False), 7,
                      "the second file opened through the shell")
        # Cut short: its check no longer matches its length.
        (mail[0] / "kaputt – halb.snp").write_bytes(first[:len(first) // 2])
        before = sorted(p.name for p in folder.iterdir())
        status = refused_in_a_box(prefix, mail[0] / "kaputt – halb.snp", log)
        if status != 1 or sorted(p.name for p in folder.iterdir()) != before:
            fail(f"a broken file: status {status}, the folder {sorted(p.name for p in folder.iterdir())}")
        run(["wine", "C:\\Program Files\\Snap-Hit\\uninstall.exe", "/S", "/ALLUSERS"], env=env, timeout=120)
        if not wait_gone(prefix / "drive_c" / "Program Files" / "Snap-Hit"):
            fail("the uninstall for every user did not finish")
        want = {"type": "Other.Snapshot", "open with": ["Other.Snapshot"], "command": None, "icon": None, "ours": False}
        if association(prefix, "HKLM") != want:
            fail(f"the uninstaller left HKLM saying of .snp {association(prefix, 'HKLM')}, not {want}")
        print(f"PASS: .snp mapped to snaphit.exe \"%1\" per user and for every user; '{OPENED}' opened was copied in "
              "as SpielfrG.snp and highlighted, not copied twice, one of its name with other bytes became "
              "Spielfr1.snp, a broken one was refused in a message box; the uninstallers removed the association "
              "and gave another program's type back")
        passed = True
    finally:
        run(["wine", "reg", "delete", f"HKLM\\{CLASSES}\\.snp", "/f"], env=wine_env(prefix))
        if not passed and log.exists() and log.stat().st_size:
            print("--- game.log\n" + log.read_text(errors="replace"))
        shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(work, ignore_errors=True)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    what, prefix = sys.argv[1], pathlib.Path(sys.argv[2]).resolve()
    for tool in ["wine", "wineboot", "wineserver"] + (["xdotool"] if what in ("play", "open") else []):
        if shutil.which(tool) is None:
            print(f"SKIP: {tool} missing (bash scripts/setup.sh windows)")
            sys.exit(77)
    if what == "prefix":
        return make_prefix(prefix)
    if not (prefix / "drive_c").is_dir():
        fail(f"no Wine prefix at {prefix} (the windows_wine_prefix test makes it)")
    if what == "install":
        return install(prefix, pathlib.Path(sys.argv[3]))
    if what == "open":
        return open_files(prefix, pathlib.Path(sys.argv[3]), pathlib.Path(sys.argv[4]))
    zip_path, native = pathlib.Path(sys.argv[3]), pathlib.Path(sys.argv[4])
    if what == "play":
        return play(prefix, zip_path, native, pathlib.Path(sys.argv[5]))
    {"make": make, "replay": replay}[what](prefix, zip_path, native)


if __name__ == "__main__":
    main()
