#!/usr/bin/env bash
# Runs two druv binaries headless on the same inputs and compares everything they leave:
# every file of the folder, the screen dumps and the exit status. For a change that must
# keep the output as it is (a speed-up, a clean-up).
#
#   tools/compare_builds.sh OLD_DRUV NEW_DRUV [INPUT...]
#
# Without inputs it takes the 16 MB benchmark inputs (make bench BENCH_ARGS=--prepare makes
# them; build/bench-data by default, BENCH_DATA to change), sample/MAIL.TXT, and a copy of
# the recipe swaps roughened with NULs, lone CRs, LFs, CR NUL LF, long lines and an end
# mark. Every input runs under each of the 27 DRUV.CFG settings of 0, 1 and 2 without
# options, and under three of them with --lf, --mmmmm and --lf --mmmmm (and --json, alone
# and with the other two, when both builds have it). JOBS runs go at once (4); the folders
# are made in build/. Prints each difference, and exits 1 when there was one.
set -euo pipefail

if [[ $# -lt 2 ]]; then
  echo "usage: $0 OLD_DRUV NEW_DRUV [INPUT...]" >&2
  exit 2
fi
old=$(realpath "$1")
new=$(realpath "$2")
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
# On the disk of the inputs, so they can be linked rather than copied.
mkdir -p "$root/build"
work=$(mktemp -d "$root/build/compare.XXXXXX")
trap 'rm -rf "$work"' EXIT

inputs=("$@")
if [[ ${#inputs[@]} -eq 0 ]]; then
  data=${BENCH_DATA:-$root/build/bench-data}
  for name in mail-16MB.txt dense-16MB.txt dense-lf-16MB.txt; do
    [[ -f $data/$name ]] || { echo "$0: $data/$name is missing (make bench BENCH_ARGS=--prepare)" >&2; exit 2; }
    inputs+=("$data/$name")
  done
  inputs+=("$root/sample/MAIL.TXT")
  # The first 4 MB of the swaps, roughened: every 997th line end is CR NUL LF, every
  # 1009th a lone CR, every 1013th a lone LF, every 5003rd line 10,000 bytes longer, and an
  # end mark near the end.
  python3 - "$data/dense-16MB.txt" "$work/rough.txt" <<'EOF'
import sys
lines = open(sys.argv[1], 'rb').read(4_000_000).split(b'\r\n')
out = []
for i, line in enumerate(lines):
    if i % 5003 == 4:
        line += b'x' * 10_000
    end = b'\r\0\n' if i % 997 == 5 else b'\r' if i % 1009 == 7 else b'\n' if i % 1013 == 9 else b'\r\n'
    out.append(line + end)
text = b''.join(out)
open(sys.argv[2], 'wb').write(text[:-2000] + b'\x1a' + text[-2000:])
EOF
  inputs+=("$work/rough.txt")
fi

# One case: input number, settings, options. Runs both binaries in folders of their own
# and prints what differs.
run_case() {
  local index=$1 settings=$2 options=$3 input=${inputs[$1]}
  local name="$index-${settings//,/}-${options// /}"
  local bin side
  for side in old new; do
    bin=$old
    [[ $side == new ]] && bin=$new
    local dir=$work/$name/$side
    mkdir -p "$dir"
    ln "$input" "$dir/MAIL.TXT" 2>/dev/null || cp "$input" "$dir/MAIL.TXT"
    printf '%s\r\n' "$settings" >"$dir/DRUV.CFG"
    # shellcheck disable=SC2086  # the options are words
    (cd "$dir" && printf 'MAIL.TXT\n  ' | "$bin" $options >screen.dump 2>stderr.txt
     echo $? >status.txt) || true
  done
  if ! diff -r "$work/$name/old" "$work/$name/new" >"$work/$name.diff" 2>&1; then
    echo "DIFFERS: $input, DRUV.CFG $settings, options '${options}'"
    head -5 "$work/$name.diff"
  fi
  rm -rf "${work:?}/$name"
}
export -f run_case
export old new work
export inputs_list
inputs_list=$(printf '%s\n' "${inputs[@]}")

option_sets=(--lf --mmmmm "--lf --mmmmm")
# --json where both builds have it.
if "$old" --help | grep -q -- --json && "$new" --help | grep -q -- --json; then
  option_sets+=(--json "--lf --mmmmm --json")
fi

cases=()
for i in "${!inputs[@]}"; do
  for a in 0 1 2; do for b in 0 1 2; do for c in 0 1 2; do
    cases+=("$i $a,$b,$c -")
  done; done; done
  for options in "${option_sets[@]}"; do
    for settings in 0,0,0 1,1,1 0,1,2; do
      cases+=("$i $settings ${options// /+}")
    done
  done
done

printf '%s\n' "${cases[@]}" | xargs -P "${JOBS:-4}" -L 1 bash -c '
  mapfile -t inputs <<<"$inputs_list"
  options=${3//+/ }
  [[ $options == - ]] && options=
  run_case "$1" "$2" "$options"' _ >"$work/report.txt"

# --json on a disk that fills (a file-size limit) at points in both phases. RECIPES.JSON
# is written on threads of its own, which tell a failure of theirs a little later: the
# conversion may then have gone on by a few batches of records. So RECIPES.JSON, the sort
# files, REJECTS.TXT, the report and the exit status must be alike; each import file of the
# new build must begin with what the old one's holds, and hold whole records.
full_disk_case() {
  local input=$1 limit=$2 name side bin
  name="full-$(basename "$input")-$limit"
  for side in old new; do
    bin=$old
    [[ $side == new ]] && bin=$new
    local dir=$work/$name/$side
    mkdir -p "$dir"
    ln "$input" "$dir/MAIL.TXT" 2>/dev/null || cp "$input" "$dir/MAIL.TXT"
    printf '0,0,0\r\n' >"$dir/DRUV.CFG"
    (cd "$dir" && printf '  ' | prlimit --fsize="$limit" "$bin" --json MAIL.TXT >screen.dump \
       2>stderr.txt
     echo $? >status.txt) || true
  done
  local o=$work/$name/old n=$work/$name/new file differs=
  for file in "$o"/*; do
    file=$(basename "$file")
    case $file in
      screen.dump) ;;
      ??2QBOUT)
        if ! cmp -s -n "$(stat -c %s "$o/$file")" "$o/$file" "$n/$file"; then
          differs="$file does not begin with the old one's records"
        elif [[ -s $n/$file ]] && [[ $(tail -c 21 "$n/$file") != "-End Recipe Export-"* ]]; then
          differs="$file ends inside a record"
        fi ;;
      *) cmp -s "$o/$file" "$n/$file" || differs="$file differs" ;;
    esac
  done
  if [[ -n $differs ]]; then
    echo "DIFFERS: $input under --json and a file-size limit of $limit: $differs"
  fi
  rm -rf "${work:?}/$name"
}
export -f full_disk_case
if "$old" --help | grep -q -- --json && "$new" --help | grep -q -- --json &&
   command -v prlimit >/dev/null; then
  full_inputs=()
  [[ ${#inputs[@]} -gt 1 ]] && full_inputs+=("${inputs[1]}")  # the swaps, when the defaults
  full_inputs+=("${inputs[0]}")
  for input in "${full_inputs[@]}"; do
    for limit in 100000 1000000 2500000 4000000 6000000 9000000 12000000; do
      echo "$input $limit"
    done
  done | xargs -P "${JOBS:-4}" -L 1 bash -c 'full_disk_case "$1" "$2"' _ >>"$work/report.txt"
  full_cases=$((${#full_inputs[@]} * 7))
else
  full_cases=0
fi

cat "$work/report.txt"
total=$((${#cases[@]} + full_cases))
if grep -q '^DIFFERS' "$work/report.txt"; then
  echo "$(grep -c '^DIFFERS' "$work/report.txt") of $total runs differ"
  exit 1
fi
echo "all $total runs alike (${#inputs[@]} inputs, $full_cases of them on a disk that fills)"
