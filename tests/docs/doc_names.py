#!/usr/bin/env python3
"""Every name a document puts in backticks is in the sources.

  doc_names.py ROOT DOC...

A path (it has a slash, or a file's ending) names a file or folder that is
there: from ROOT, from ROOT/src, or, given bare, a file or folder of that
name anywhere in the sources, or a file the build makes (named in a CMake
file) or the program makes (named in quotes in its sources); `*` matches
as in a shell. A name of code stands
as a whole word in a source file; a qualified one (`hosts::PresentPacer`,
`SdlHost::poll`) in a file that also names what qualifies it; `feed*` is any
name that starts so. Commands and texts (anything with a space, a quote, an
= or a leading dash or digit) are not names and are passed over, as are
fenced code blocks. Prints each name it cannot find and exits 1 when there
is one.
"""
import pathlib
import re
import sys

SOURCE_DIRS = ["src", "tools", "tests", "cmake", "bench", "fuzz", "packaging", "scripts", "content"]
CODE_SUFFIXES = {".h", ".cpp", ".inc", ".cmake", ".js", ".mjs", ".py", ".sh", ".in", ".html", ".css", ".txt"}
FILE_ENDING = re.compile(r"\.(h|cpp|inc|js|mjs|cmake|html|css|sh|py|md|in|txt|conf|json|webmanifest)$")
IDENTIFIER = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*\*?$")


def source_files(root):
    # Not this check's own folder, whose test names what is not there.
    own = pathlib.Path(__file__).resolve().parent
    files = [root / "CMakeLists.txt", root / "Makefile"]
    for d in SOURCE_DIRS:
        if (root / d).is_dir():
            files += [p for p in (root / d).rglob("*")
                      if p.is_file() and "node_modules" not in p.parts and own not in p.resolve().parents]
    return files


def inline_names(text):
    text = re.sub(r"^```.*?^```", "", text, flags=re.S | re.M)
    return re.findall(r"`([^`\n]+)`", text)


def is_path(name):
    return "/" in name or bool(FILE_ENDING.search(name))


def path_found(root, name, basenames):
    bare = name.rstrip("/")
    for base in (root, root / "src"):
        if "*" in bare:
            if list(base.glob(bare)):
                return True
        elif (base / bare).exists():
            return True
    return "/" not in bare and any(pathlib.PurePath(b).match(bare) for b in basenames)


def made_file(name, build_texts, texts):
    # A file the build makes (snaphit.js) is named where it is made; one the
    # program makes (window.conf), in quotes in its sources.
    if "/" in name:
        return False
    bare = r"(?<![\w.])" + re.escape(name) + r"(?![\w.])"
    return any(re.search(bare, t) for t in build_texts) or any(('"' + name + '"') in t for t in texts)


def code_found(name, texts):
    parts = name.split("::")
    last = parts[-1]
    word = re.compile(r"\b" + re.escape(last.rstrip("*")) + (r"\w*" if last.endswith("*") else r"\b"))
    owner = re.compile(r"\b" + re.escape(parts[-2]) + r"\b") if len(parts) > 1 else None
    return any(word.search(t) and (owner is None or owner.search(t)) for t in texts)


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: doc_names.py ROOT DOC...")
    root = pathlib.Path(sys.argv[1])
    files = source_files(root)
    basenames = {p.name for p in files} | {d.name for p in files for d in p.parents}
    texts = [p.read_text(errors="replace") for p in files
             if p.exists() and (p.suffix in CODE_SUFFIXES or p.name in ("CMakeLists.txt", "Makefile"))]
    build_texts = [p.read_text(errors="replace") for p in files
                   if p.exists() and (p.name == "CMakeLists.txt" or p.suffix == ".cmake")]
    missing = []
    for doc in sys.argv[2:]:
        for raw in inline_names(pathlib.Path(doc).read_text()):
            name = re.sub(r"(\(\)|\{[^}]*\}|\([^)]*\))$", "", raw.strip())
            if not name or re.search(r"[\s\"'=%\\<>]", name) or name[0] in "-.0123456789":
                continue
            if is_path(name):
                if not path_found(root, name, basenames) and not made_file(name, build_texts, texts):
                    missing.append(f"{doc}: `{raw}`: no such file or folder")
            elif IDENTIFIER.match(name):
                if not code_found(name, texts):
                    missing.append(f"{doc}: `{raw}`: no such name in the sources")
    for m in missing:
        print(m)
    sys.exit(1 if missing else 0)


main()
