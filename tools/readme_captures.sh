#!/usr/bin/env bash
# Makes the screen pictures of README.md from the program itself, run headless, and
# checks them or writes them into the README. Each picture in the README stands in a
# ```text block right after a line "<!-- capture: NAME -->".
#
#   listing   the directory listing with the prompt (the run is stopped at the prompt)
#   sort      the sort screen of the sample, with its marks and the summary
#   convert   the conversion box of the sample
#   error     an error screen: an Other recipe whose end line is lost
#   settings  the report of a missing DRUV.CFG (its rows only)
#
# The folder's path, its free space and the place of the default DRUV.CFG differ from
# machine to machine, so the pictures show fixed ones: the last as the package has it.
#
# Usage: readme_captures.sh --check|--update DRUV_BINARY README
# Exit status: 0 the README is up to date (or was updated), 1 it differs, 2 misuse.
set -u

if [[ $# -ne 3 || ( $1 != --check && $1 != --update ) ]]; then
  echo "usage: $0 --check|--update DRUV_BINARY README" >&2
  exit 2
fi
mode=$1
druv=$(cd "$(dirname -- "$2")" && pwd)/$(basename -- "$2")
readme=$3
samples=$(cd "$(dirname -- "$0")/../sample" && pwd)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/druv_captures.XXXXXX") || exit 2
trap 'rm -rf "$scratch"' EXIT
captures=$scratch/captures
mkdir "$captures"

die() { echo "readme_captures: $*" >&2; exit 2; }

# screen N DUMPS: the Nth 25-row screen of a headless run's output, its trailing empty
# rows left out.
screen() {
  sed -n "$(( ($1 - 1) * 25 + 1 )),$(( $1 * 25 ))p" "$2" |
    awk '{ rows[NR] = $0 } $0 != "" { last = NR } END { for (i = 1; i <= last; ++i) print rows[i] }'
}

# waiting_for_input PID: true once the process sleeps in a poll on its standard input.
waiting_for_input() {
  local wchan state
  wchan=$(cat "/proc/$1/wchan" 2>/dev/null) || return 1
  state=$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null) || return 1
  [[ $state == S && ( $wchan == *poll* || $wchan == 0 || -z $wchan ) ]]
}

# The listing: the prompt reads the first line of standard input, which stays open and
# empty, and an interrupt then ends the run with the screen as it stands.
listing() {
  local work=$scratch/recipes fifo=$scratch/input
  mkdir "$work" && cp "$samples/MAIL.TXT" "$samples/DRUV.CFG" "$work/" && mkfifo "$fifo" || return
  (cd "$work" && exec "$druv" <"$fifo" >"$scratch/listing.out") &
  local pid=$!
  exec 3>"$fifo"
  local tries=0
  until waiting_for_input "$pid"; do
    (( ++tries < 200 )) || { kill -TERM "$pid"; die "druv never came to the prompt"; }
    sleep 0.05
  done
  sleep 0.1  # once more, in case it was only passing through a sleep
  waiting_for_input "$pid" || die "druv left the prompt"
  kill -INT "$pid"
  wait "$pid"
  local status=$?
  exec 3>&-
  [[ $status -eq 130 ]] || die "the interrupted run ended with $status, not 130"
  screen 1 "$scratch/listing.out" |
    sed -e "1s|.*|/home/you/recipes|" -e 's/^ [0-9]* Bytes free$/ 25769803776 Bytes free/'
}

sample_run() {
  local work=$scratch/sample
  mkdir "$work" && cp "$samples/MAIL.TXT" "$samples/DRUV.CFG" "$work/" || return
  (cd "$work" && printf 'MAIL.TXT\n' | "$druv" >"$scratch/sample.out") ||
    die "the sample run failed"
  screen 1 "$scratch/sample.out" >"$captures/sort.txt"
  screen 2 "$scratch/sample.out" >"$captures/convert.txt"
}

error_run() {
  local work=$scratch/error
  mkdir "$work" && cp "$samples/DRUV.CFG" "$work/" || return
  {
    printf 'From: Ann Baker\r\nSubj: Soup\r\n\r\n---Start\r\nTitle: Lentil soup\r\n'
    for i in $(seq 1 210); do printf 'Step %d of a recipe whose ---End line was lost\r\n' "$i"; done
  } >"$work/MAIL.TXT"
  (cd "$work" && "$druv" MAIL.TXT </dev/null >"$scratch/error.out")
  [[ $? -eq 1 ]] || die "the error run did not end on an error screen"
  screen 1 "$scratch/error.out" >"$captures/error.txt"
}

settings_run() {
  local work=$scratch/settings
  mkdir "$work" && cp "$samples/MAIL.TXT" "$work/" || return
  (cd "$work" && "$druv" MAIL.TXT </dev/null >"$scratch/settings.out")
  [[ $? -eq 2 ]] || die "the run without DRUV.CFG did not end on a report"
  screen 1 "$scratch/settings.out" |
    sed -n '/^File not found: DRUV.CFG$/,/^Hit any key to return to system$/p' |
    sed 's|^/.*/DRUV\.CFG$|/usr/share/druv/DRUV.CFG|' >"$captures/settings.txt"
}

listing >"$captures/listing.txt" || die "the listing run failed"
sample_run
error_run
settings_run

# The README with every capture block replaced by the capture of its name.
awk -v dir="$captures" '
  function fail(text) { print "readme_captures: " FILENAME ":" FNR ": " text > "/dev/stderr"; bad = 1; exit 2 }
  skipping { if ($0 == "```") { skipping = 0; print } ; next }
  opening {
    if ($0 != "```text") fail("a capture needs a ```text block on the next line")
    print
    file = dir "/" name ".txt"
    while ((getline line < file) > 0) print line
    close(file)
    opening = 0; skipping = 1; next
  }
  match($0, /^<!-- capture: [a-z]+ -->$/) {
    name = substr($0, 15, length($0) - 18)
    if (system("test -f \"" dir "/" name ".txt\"") != 0) fail("no capture named " name)
    seen[name] = 1; opening = 1
  }
  { print }
  END {
    if (bad) exit 2
    if (skipping || opening) fail("a capture block is not closed")
    list = "ls \"" dir "\""
    while ((list | getline file) > 0) {
      sub(/\.txt$/, "", file)
      if (!(file in seen)) { print "readme_captures: the README has no capture " file > "/dev/stderr"; exit 2 }
    }
  }
' "$readme" >"$scratch/README.new" || exit 2

if [[ $mode == --update ]]; then
  cmp -s "$scratch/README.new" "$readme" || cp "$scratch/README.new" "$readme"
  exit 0
fi
if ! diff -u "$readme" "$scratch/README.new"; then
  echo "readme_captures: the screens in $readme differ from the program's; run" \
       "tools/readme_captures.sh --update $2 $readme"
  exit 1
fi
echo "readme_captures: $readme is up to date"
