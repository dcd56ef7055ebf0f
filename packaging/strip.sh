#!/bin/sh
# Strips a program as Debian's dh_strip does: no symbols it does not need,
# no .comment section (the compilers' version notes).
exec strip --remove-section=.comment --remove-section=.note --strip-unneeded "$@"
