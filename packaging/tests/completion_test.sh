#!/usr/bin/env bash
# What bash offers after each partial snaphit-make and snaphit-run command
# line, in a folder with one file of each kind the commands take.
#
# Usage: completion_test.sh COMPLETION_FOLDER
set -u
completions=$(realpath "$1")
bash_completion=/usr/share/bash-completion/bash_completion
[ -r "$bash_completion" ] || { echo "SKIP: bash-completion is not installed (scripts/setup.sh installs it)"; exit 77; }
# shellcheck source=/dev/null
source "$bash_completion"
for program in snaphit-make snaphit-run; do
  # shellcheck source=/dev/null
  source "$completions/$program"
done

source "$(cd "$(dirname "$0")" && pwd)/../../tests/support/lib.sh"
work_dir
cd "$work" || exit 1
touch game.snp SNAPHIT.OVL tour.json notes.txt shot.png play.rec trace.jsonl page.html
mkdir out

# offers PROGRAM WORD...: the replies (sorted, joined by spaces) for the
# line whose last word is the one being completed.
offers() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  "_${1//-/_}" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

while IFS='|' read -r line want; do
  read -r -a words <<<"$line"
  # A trailing space in the table's line means a new, empty word.
  [[ $line == *' ' ]] && words+=("")
  got=$(offers "${words[@]}")
  [ "$got" = "$want" ] || fail_later "'$line' offers '$got', not '$want'"
done <<'EOF'
snaphit-make  |check clues extract game info overlay playtest preview publish regions seal
snaphit-make ch|check
snaphit-make c|check clues
snaphit-make p|playtest preview publish
snaphit-make r|regions
snaphit-make --|--help --version
snaphit-make game |out tour.json
snaphit-make overlay tour.json -o |SNAPHIT.OVL out
snaphit-make game tour.json -o |game.snp out
snaphit-make check |SNAPHIT.OVL game.snp out
snaphit-make check game.snp |SNAPHIT.OVL game.snp out
snaphit-make extract game.snp -o |out
snaphit-make extract game.snp -|--help --output -o
snaphit-make info -|--help
snaphit-make clues |game.snp out tour.json
snaphit-make preview tour.json -o |out shot.png
snaphit-make preview tour.json --overlay |SNAPHIT.OVL out
snaphit-make preview tour.json --screen |
snaphit-make preview tour.json --a|--all
snaphit-make game tour.json --f|--fit
snaphit-make regions |game.snp out tour.json
snaphit-make regions tour.json -o |out shot.png
snaphit-make playtest |game.snp out tour.json
snaphit-make playtest game.snp --overlay |SNAPHIT.OVL out
snaphit-make playtest game.snp --v|--verbose
snaphit-make publish |game.snp out
snaphit-make publish game.snp -o |out page.html
snaphit-make publish game.snp --page |out page.html
snaphit-make publish game.snp -|--help --output --page -o
snaphit-run --|--dir --help --max-ticks --no-mouse --record --replay --start-tick --trace --version
snaphit-run --re|--record --replay
snaphit-run |notes.txt out
snaphit-run --dir |out
snaphit-run --replay |out play.rec
snaphit-run --replay play.rec --|--dir --help --max-ticks --results --trace --version --view
snaphit-run --replay play.rec |
snaphit-run --record |out play.rec
snaphit-run --trace |SNAPHIT.OVL game.snp notes.txt out page.html play.rec shot.png tour.json trace.jsonl
snaphit-run --max-ticks |
snaphit-run --no-mouse |notes.txt out
EOF

finish
