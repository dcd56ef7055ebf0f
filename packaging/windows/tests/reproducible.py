#!/usr/bin/python3
"""The same sources give the same Windows programs, zip and installer.

  reproducible.py BUILD_DIR NINJA ZIP INSTALLER WORK [MAKENSIS NSI] -- MAKE_ZIP_COMMAND...

Links the three programs again from the build's own objects (a second or
more after the build linked them), into WORK; packs the zip again from
those with MAKE_ZIP_COMMAND (which stages into WORK and writes WORK's zip),
and, with NSIS, makes the installer again from that stage; each must equal
the build's byte for byte. A program that keeps its link time, or a package
that keeps its files' dates, differs here."""
import pathlib
import shlex
import shutil
import subprocess
import sys

PROGRAMS = {"snaphit": "snaphit.exe", "snaphit-make": "tools/make/snaphit-make.exe",
            "snaphit-run": "tools/runner/snaphit-run.exe"}


def fail(why):
    print("FAIL:", why)
    sys.exit(1)


def relink(build, ninja, target, into):
    """The build's link command for TARGET, writing INTO instead."""
    lines = subprocess.run([ninja, "-C", str(build), "-t", "commands", target], capture_output=True, text=True,
                           check=True).stdout.strip().splitlines()
    command = lines[-1].removeprefix(": && ").removesuffix(" && :")
    words = shlex.split(command)
    out = words.index("-o")
    words[out + 1] = str(into)
    words = [w for w in words if not w.startswith("-Wl,--out-implib,")]
    done = subprocess.run(words, cwd=build, capture_output=True, text=True)
    if done.returncode != 0:
        fail(f"linking {target} again failed: {done.stderr}")


def same(built, again, what):
    if built.read_bytes() != again.read_bytes():
        a, b = built.read_bytes(), again.read_bytes()
        at = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
        fail(f"{what} differs when made again ({len(a)} and {len(b)} bytes, first at byte {at})")


def main():
    split = sys.argv.index("--")
    args, make_zip = sys.argv[1:split], sys.argv[split + 1:]
    build, ninja, zip_path, installer, work = (pathlib.Path(args[0]), args[1], pathlib.Path(args[2]),
                                               pathlib.Path(args[3]), pathlib.Path(args[4]))
    nsis = args[5:7]
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    try:
        for name, target in PROGRAMS.items():
            relink(build, ninja, target, work / f"{name}.exe")
            same(build / target, work / f"{name}.exe", f"{name}.exe")
        packed = subprocess.run(make_zip, capture_output=True, text=True)
        if packed.returncode != 0:
            fail(f"packing the zip again failed: {packed.stdout}{packed.stderr}")
        same(zip_path, work / zip_path.name, zip_path.name)
        if nsis:
            stage = next((work / "stage").iterdir())
            made = subprocess.run([nsis[0], "-V2", "-NOCD", f"-DSTAGE={stage}", f"-DOUTFILE={work / installer.name}",
                                   nsis[1]], cwd=pathlib.Path(nsis[1]).parent, capture_output=True, text=True)
            if made.returncode != 0:
                fail(f"making the installer again failed: {made.stdout}{made.stderr}")
            same(installer, work / installer.name, installer.name)
        print("PASS: the programs linked again, the zip" + (" and the installer" if nsis else "") +
              " packed again are the same bytes")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
