#!/usr/bin/python3
"""Finds every conversion between a name and a std::filesystem::path that
bypasses pathFromUtf8 / utf8Of (src/bytes/utf8_path.h):

  path_conversions.py OBJDUMP BUILD_DIR SOURCE_DIR

- in the Windows build's object files of src/ and tools/, every function
  that turns narrow (char) text into a path;
- in the sources of src/ and tools/, every path turned back into text with
  .string(), .u8string() and the like, outside the lines only POSIX
  systems compile.

On Windows such a path reads the text in the system's narrow encoding, not
as the UTF-8 that every name here is, so "é" becomes two letters: names go
through pathFromUtf8 (src/bytes/utf8_path.h), whose conversion is from
char8_t. The check reads the calls the compiler emitted, so it sees the
conversions that implicit constructions, operator/ and the like make as
well as the written ones. The command-line library's own file validators,
which the programs do not use, are not ours to change."""
import os
import pathlib
import re
import subprocess
import sys

NARROW = "std::filesystem::__cxx11::path::_S_convert<char>(char const*, char const*)"
FOREIGN = ("CLI::", "std::")
label = re.compile(r"^[0-9a-f]+ <(.*)>:$")


def callers(objdump, obj):
    out = subprocess.run([objdump, "-dr", "--demangle", "--no-show-raw-insn", str(obj)],
                         capture_output=True, text=True, errors="replace", check=True).stdout
    found, current = set(), None
    for line in out.splitlines():
        m = label.match(line)
        if m:
            current = m.group(1)
        elif NARROW in line and "IMAGE_REL_AMD64" in line and current and not current.startswith(FOREIGN) \
                and NARROW not in current:
            found.add(current)
    return found


TO_TEXT = re.compile(r"\.(generic_)?(u8)?string\(\)")
CONDITION = re.compile(r"^\s*#\s*(if|ifdef|ifndef|elif|else|endif)\b(.*)")


def posix_only(condition, negate):
    """Whether a branch under this #if condition is one Windows never compiles."""
    windows = "_WIN32" in condition
    return windows and (("!" in condition or "ifndef" in condition) != negate)


def text_conversions(source):
    """Lines of src/ and tools/ that make text of a path by hand."""
    found = []
    for file in sorted(list((source / "src").rglob("*")) + list((source / "tools").rglob("*"))):
        if file.suffix not in (".cpp", ".h", ".inc") or file.name == "utf8_path.h":
            continue
        stack = []  # per open #if: (its condition, whether this branch is POSIX-only)
        for number, line in enumerate(file.read_text(errors="replace").splitlines(), 1):
            m = CONDITION.match(line)
            if m:
                word, rest = m.group(1), m.group(2)
                if word in ("if", "ifdef", "ifndef"):
                    cond = word + rest
                    stack.append((cond, posix_only(cond, False)))
                elif word in ("elif", "else") and stack:
                    stack[-1] = (stack[-1][0], posix_only(stack[-1][0], True))
                elif word == "endif" and stack:
                    stack.pop()
                continue
            if any(skip for _, skip in stack):
                continue
            code = line.split("//")[0]
            if TO_TEXT.search(code):
                found.append(f"{file.relative_to(source)}:{number}: {line.strip()}")
    return found


def main():
    objdump, build, source = sys.argv[1], pathlib.Path(sys.argv[2]).resolve(), pathlib.Path(sys.argv[3])
    objects = []
    # os.walk passes over what goes while it looks (the Wine prefix, made
    # again by a test running beside this one), and that prefix holds no
    # objects of ours.
    for root, dirs, files in os.walk(build):
        dirs[:] = [d for d in dirs if d != "wine-prefix"]
        objects += [pathlib.Path(root) / f for f in files if f.endswith(".obj")]
    objects = [o for o in objects if re.search(r"(^|/)(src|tools)/", o.relative_to(build).as_posix())]
    if not objects:
        print(f"FAIL: no object files of src/ or tools/ under {build}")
        return 1
    bad = []
    for obj in sorted(objects):
        for function in sorted(callers(objdump, obj)):
            bad.append(f"{obj.relative_to(build)}: {function}")
    if bad:
        print("FAIL: narrow text made into a path (use pathFromUtf8):\n  " + "\n  ".join(bad))
    by_hand = text_conversions(source)
    if by_hand:
        print("FAIL: a path made text by hand (use utf8Of):\n  " + "\n  ".join(by_hand))
    if bad or by_hand:
        return 1
    print(f"PASS: {len(objects)} object files of src/ and tools/ make paths from UTF-8 only, "
          "and their sources make text of paths through utf8Of")
    return 0


if __name__ == "__main__":
    sys.exit(main())
