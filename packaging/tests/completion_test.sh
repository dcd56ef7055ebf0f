#!/usr/bin/env bash
# What bash offers after each partial snaphit-make command line, in a folder
# with one file of each kind the commands take.
#
# Usage: completion_test.sh COMPLETION_FILE
set -u
completion=$(realpath "$1")
bash_completion=/usr/share/bash-completion/bash_completion
[ -r "$bash_completion" ] || { echo "SKIP: bash-completion is not installed (scripts/setup.sh installs it)"; exit 77; }
# shellcheck source=/dev/null
source "$bash_completion"
# shellcheck source=/dev/null
source "$completion"

source "$(cd "$(dirname "$0")" && pwd)/../../tests/support/lib.sh"
work_dir
cd "$work" || exit 1
touch game.snp SNAPHIT.OVL tour.json notes.txt shot.png
mkdir out

# offers WORD...: the replies (sorted, joined by spaces) for the line whose
# last word is the one being completed.
offers() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _snaphit_make snaphit-make "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

while IFS='|' read -r line want; do
  read -r -a words <<<"$line"
  # A trailing space in the table's line means a new, empty word.
  [[ $line == *' ' ]] && words+=("")
  got=$(offers snaphit-make "${words[@]}")
  [ "$got" = "$want" ] || fail_later "'snaphit-make $line' offers '$got', not '$want'"
done <<'EOF'
 |check clues extract game info overlay playtest preview regions seal
ch|check
c|check clues
p|playtest preview
r|regions
--|--help --version
game |out tour.json
overlay tour.json -o |SNAPHIT.OVL out
game tour.json -o |game.snp out
check |SNAPHIT.OVL game.snp out
check game.snp |SNAPHIT.OVL game.snp out
extract game.snp -o |out
extract game.snp -|--help --output -o
info -|--help
clues |game.snp out tour.json
preview tour.json -o |out shot.png
preview tour.json --overlay |SNAPHIT.OVL out
preview tour.json --screen |
preview tour.json --a|--all
game tour.json --f|--fit
regions |game.snp out tour.json
regions tour.json -o |out shot.png
playtest |game.snp out tour.json
playtest game.snp --overlay |SNAPHIT.OVL out
playtest game.snp --v|--verbose
EOF

finish
