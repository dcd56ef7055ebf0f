#!/usr/bin/env python3
"""Each program's man page and its --help name the same options, keys and
environment variables (for snaphit-make, also the same commands, with each
command's own --help): a name in one and not in the other fails.

Usage: man_help_test.py MAN_DIR SNAPHIT SNAPHIT_PLAY SNAPHIT_MAKE SNAPHIT_RUN
"""
import os
import re
import subprocess
import sys

# Options as a command line spells them: -o, --max-ticks (not the "-level"
# of "four-level"); the window's keys; environment variables (DISPLAY and
# names with an underscore: the prose has no such capitals otherwise).
KINDS = {
    "option": re.compile(r"(?<![\w-])--?[a-z][a-z0-9-]*"),
    "key": re.compile(r"\bF[0-9]{1,2}\b|\bAlt\+Enter\b"),
    "environment variable": re.compile(r"\b(?:[A-Z][A-Z0-9]*_[A-Z0-9_]*[A-Z0-9]|(?:WAYLAND_)?DISPLAY)\b"),
}


def man_text(path):
    """The page's words as a reader sees them: groff's escapes undone."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r"\\f(?:\[[^\]]*\]|.)", "", text)
    text = text.replace("\\-", "-").replace("\\(em", " ").replace("\\&", "")
    # Request names (.TP, .BR) are not words of the page.
    return re.sub(r"^\.[A-Za-z]+", "", text, flags=re.M)


def help_text(*command):
    env = dict(os.environ, HOME="/nonexistent", XDG_DATA_HOME="/nonexistent")
    done = subprocess.run(command, capture_output=True, text=True, env=env, timeout=30)
    if done.returncode != 0:
        sys.exit(f"{' '.join(command)}: status {done.returncode}: {done.stderr}")
    return done.stdout


def names(text):
    return {(kind, m.group(0)) for kind, pattern in KINDS.items() for m in pattern.finditer(text)}


def compare(page, help_name, man, helped):
    problems = []
    for kind, name in sorted(names(helped) - names(man)):
        problems.append(f"{page} lacks the {kind} {name} that {help_name} names")
    for kind, name in sorted(names(man) - names(helped)):
        problems.append(f"{help_name} lacks the {kind} {name} that {page} names")
    return problems


def make_commands(helped):
    """The commands listed under Subcommands: in snaphit-make --help."""
    listed = helped.split("Subcommands:", 1)[-1]
    return re.findall(r"^  ([a-z]+)\s", listed, flags=re.M)


def main():
    man_dir, snaphit, play, make, run = sys.argv[1:6]
    page = lambda name: man_text(os.path.join(man_dir, name))
    problems = []
    problems += compare("snaphit(6)", "snaphit --help", page("snaphit.6"), help_text(snaphit, "--help"))
    problems += compare("snaphit-play(6)", "snaphit-play --help", page("snaphit-play.6"), help_text(play, "--help"))
    problems += compare("snaphit-run(1)", "snaphit-run --help", page("snaphit-run.1"), help_text(run, "--help"))

    top = help_text(make, "--help")
    commands = make_commands(top)
    if not commands:
        problems.append("snaphit-make --help lists no commands")
    everything = top + "".join(help_text(make, command, "--help") for command in commands)
    man = page("snaphit-make.1")
    problems += compare("snaphit-make(1)", "snaphit-make's --help", man, everything)
    synopsis = man.split("SYNOPSIS", 1)[1].split("DESCRIPTION", 1)[0]
    in_man = set(re.findall(r"snaphit-make ([a-z]+)", synopsis))
    for command in sorted(set(commands) - in_man):
        problems.append(f"snaphit-make(1)'s synopsis lacks the command {command}")
    for command in sorted(in_man - set(commands)):
        problems.append(f"snaphit-make --help lacks the command {command} of snaphit-make(1)")

    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
