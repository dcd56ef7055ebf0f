#!/usr/bin/python3
"""The page as one file, without its game files: publish-page.html.

`snaphit-make publish` (and the studio's Publish button) put game files
into it where the line GAMES_MARK stands; nothing else of the page is then
fetched from anywhere. The style sheet and the page's scripts are inlined
as they are; the game's code (snaphit.js, snaphit.wasm) and the overlay are
gzipped (level 9) and carried in base64, and the page unpacks them with the
browser's DecompressionStream. The manifest and the service worker are left
out: a page opened from a file has no app to install and no cache to keep.

Usage: publish_page.py WEB_BUILD_DIR OVERLAY OUTPUT
"""
import base64
import gzip
import pathlib
import re
import sys

GAMES_MARK = "<!-- snaphit: the game files -->"


def fail(why):
    sys.exit(f"publish_page.py: {why}")


def inline_text(text, name):
    # Inside <style> or <script> nothing may end the element early.
    if re.search(r"</(script|style)|<!--", text, re.IGNORECASE):
        fail(f"{name} holds '</script', '</style' or '<!--' and cannot be inlined")
    return text


def carried(name, data, kind):
    packed = base64.b64encode(gzip.compress(data, 9, mtime=0)).decode("ascii")
    return f'<script type="text/x-snaphit-file" data-{kind}="{name}" data-gzip>{packed}</script>\n'


def main():
    if len(sys.argv) != 4:
        fail("usage: publish_page.py WEB_BUILD_DIR OVERLAY OUTPUT")
    web, overlay, output = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    page = (web / "index.html").read_text(encoding="utf-8")

    def replace(pattern, make, what, at_least=1):
        nonlocal page
        page, n = re.subn(pattern, make, page)
        if n < at_least:
            fail(f"index.html has no {what}")

    replace(r'<link rel="manifest"[^>]*>\n', "", "manifest link")
    # The studio is a page of the web build; a file has nothing beside it.
    page = re.sub(r'<a id="studio-link"[^>]*>[^<]*</a>\n?', "", page)
    icon = base64.b64encode((web / "icon-192.png").read_bytes()).decode("ascii")
    replace(r'(<link rel="(?:icon|apple-touch-icon)" href=)"icon-192\.png"',
            lambda m: f'{m.group(1)}"data:image/png;base64,{icon}"', "icon link")
    replace(r'<link rel="stylesheet" href="([^"]+)">',
            lambda m: "<style>\n" + inline_text((web / m.group(1)).read_text(encoding="utf-8"), m.group(1)) + "</style>",
            "style sheet")
    replace(r'<script src="([^"]+)"></script>',
            lambda m: "<script>\n" + inline_text((web / m.group(1)).read_text(encoding="utf-8"), m.group(1)) + "</script>",
            "script")
    loader = inline_text((pathlib.Path(__file__).parent / "page" / "one_page.js").read_text(encoding="utf-8"),
                         "one_page.js")
    data = (carried("snaphit.js", (web / "snaphit.js").read_bytes(), "code")
            + carried("snaphit.wasm", (web / "snaphit.wasm").read_bytes(), "code")
            + carried("snaphit.ovl", overlay.read_bytes(), "file")
            + GAMES_MARK + "\n"
            + "<script>\n" + loader + "</script>\n")
    if page.count("</head>") != 1:
        fail("index.html has no single </head>")
    page = page.replace("</head>", data + "</head>")
    output.write_text(page, encoding="utf-8")


main()
