#!/usr/bin/env bash
# Runs two druv binaries headless on the same inputs and compares everything they leave:
# every file of the folder, the screen dumps and the exit status. For a change that must
# keep the output as it is (a speed-up, a clean-up).
#
#   tools/compare_builds.sh OLD_DRUV NEW_DRUV [INPUT...]
#
# Without inputs it takes the 16 MB benchmark inputs (make bench BENCH_ARGS=--prepare makes
# them; build/bench-data by default, BENCH_DATA to change), sample/MAIL.TXT, a copy of the
# recipe swaps roughened with NULs, lone CRs, LFs, CR NUL LF, long lines and an end mark,
# one of the LF swaps roughened more gently, one of the swaps without empty lines and with
# faulty recipes, and part of the swaps with records larger than a writer's buffer. Every
# input runs under each of the 27
# DRUV.CFG settings of 0, 1 and 2 without options, and under three of them with --lf,
# --mmmmm, --lf --mmmmm, -k and -k --lf --mmmmm (and --json, alone and with --lf --mmmmm,
# when both builds have it). JOBS runs go at once (4); the folders are made in build/.
# Prints each difference, and exits 1 when there was one.
#
# Then a disk-full sweep (without inputs given, or with FULL_DISK=1): each sort file of a
# run over the 16 MB swaps is an input of its own, so that a file-size limit (prlimit
# --fsize) fills the disk at that kind's sort file or, where the output outgrows it, at its
# import file; the swaps themselves fill it at the largest sort files or at MM2QBOUT, also
# with --json and -k, and MM2QBOUT is also appended to after what it held, also with
# --json; under --json RECIPES.JSON fills it at each of its writes past the other files;
# the LF swaps fill it with --lf --mmmmm, and the records larger than a buffer fill it too. (Under --json the import files and screens may show a few batches of records
# more; see run_case.) The limits fall just below and past every 256 KiB a file is written
# in, and on a few odd sizes. As root, and where tmpfs can be mounted, the swaps also run in
# small tmpfs folders that fill up (SKIP_TMPFS=1 leaves that out).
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
  # The first 4 MB of the LF swaps, whose lines end in LF alone, roughened so that every
  # recipe still goes through: every 991st line holds a NUL, every 997th ends in CR LF,
  # every 1009th in a lone CR, every 1013th in LF CR, and an end mark near the end.
  python3 - "$data/dense-lf-16MB.txt" "$work/rough-lf.txt" <<'EOF'
import sys
lines = open(sys.argv[1], 'rb').read(4_000_000).split(b'\n')
out = []
for i, line in enumerate(lines):
    if i % 991 == 3:
        line = line[:3] + b'\0' + line[3:]
    end = b'\r\n' if i % 997 == 5 else b'\r' if i % 1009 == 7 else b'\n\r' if i % 1013 == 9 else b'\n'
    out.append(line + end)
text = b''.join(out)
open(sys.argv[2], 'wb').write(text[:-2000] + b'\x1a' + text[-2000:])
EOF
  inputs+=("$work/rough-lf.txt")
  # The first 4 MB of the swaps packed, its empty lines left out, with a shifted CompuChef
  # start, which no recipe can be collected from, in place of every 499th line: the
  # stretches of a large input then hardly ever meet at a start, and -k sets recipes aside.
  python3 - "$data/dense-16MB.txt" "$work/packed.txt" <<'EOF'
import sys
lines = [line for line in open(sys.argv[1], 'rb').read(4_000_000).split(b'\r\n') if line]
for i in range(7, len(lines), 499):
    lines[i] = b'     *********'
open(sys.argv[2], 'wb').write(b'\r\n'.join(lines) + b'\r\n')
EOF
  inputs+=("$work/packed.txt")
  # The first 8 MB of the swaps with every 3001st direction line 300,000 bytes longer:
  # records larger than a writer's buffer, in sort files large enough for the workers.
  python3 - "$data/dense-16MB.txt" "$work/giant.txt" <<'EOF'
import sys
lines = open(sys.argv[1], 'rb').read(8_000_000).split(b'\r\n')[:-1]
out = []
directions = 0
for line in lines:
    if line[:2] == b'  ' and line[2:3].isalpha():
        directions += 1
        if directions % 3001 == 100:
            line += b' ' + b'y' * 300_000
    out.append(line + b'\r\n')
open(sys.argv[2], 'wb').write(b''.join(out))
EOF
  inputs+=("$work/giant.txt")
fi

# One case: input number, settings, options. Runs both binaries in folders of their own
# and prints what differs.
# One case: input number, settings, options, and for the disk-full sweep a file-size
# limit in bytes ("-" for none) and a file MM2QBOUT holds before the run ("-" for none).
# Runs both binaries in folders of their own and prints what differs.
run_case() {
  local index=$1 settings=$2 options=$3 limit=${4:--} held=${5:--} input=${inputs[$1]}
  local name="$index-${settings//,/}-${options// /}-$limit-${held##*/}"
  local bin side
  local -a limited=()
  [[ $limit != - ]] && limited=(prlimit "--fsize=$limit")
  for side in old new; do
    bin=$old
    [[ $side == new ]] && bin=$new
    local dir=$work/$name/$side
    mkdir -p "$dir"
    ln "$input" "$dir/MAIL.TXT" 2>/dev/null || cp "$input" "$dir/MAIL.TXT"
    printf '%s\r\n' "$settings" >"$dir/DRUV.CFG"
    [[ $held != - ]] && cp "$held" "$dir/MM2QBOUT"
    # shellcheck disable=SC2086  # the options are words
    (cd "$dir" && printf 'MAIL.TXT\n  ' | "${limited[@]}" "$bin" $options >screen.dump 2>stderr.txt
     echo $? >status.txt) || true
  done
  if [[ $limit != - ]] && grep -qs 'Disk full: RECIPES.JSON' "$work/$name/old/stderr.txt"; then
    # RECIPES.JSON is written on threads of its own, which tell a failure of theirs a few
    # batches of records late: the conversion may have gone on by those records meanwhile,
    # and shown their counts. So all but the import files and the screens must be alike;
    # each import file of the new build must begin with what the old one's holds, and end
    # with a whole record.
    local o=$work/$name/old n=$work/$name/new file differs=
    for file in "$o"/* "$n"/*; do
      file=$(basename "$file")
      case $file in
        screen.dump) ;;
        ??2QBOUT)
          if [[ -e $o/$file ]] && { [[ ! -e $n/$file ]] ||
               ! cmp -s -n "$(stat -c %s "$o/$file")" "$o/$file" "$n/$file"; }; then
            differs+=" $file (does not begin with what the old one holds)"
          elif [[ -s $n/$file && $(tail -c 21 "$n/$file") != "-End Recipe Export-"* ]] &&
               ! cmp -s "$o/$file" "$n/$file" 2>/dev/null; then
            differs+=" $file (ends inside a record)"
          fi ;;
        *) cmp -s "$o/$file" "$n/$file" 2>/dev/null || differs+=" $file" ;;
      esac
    done
    if [[ -n $differs ]]; then
      echo "DIFFERS: $input, DRUV.CFG $settings, options '${options}', limit $limit, MM2QBOUT $held:$differs"
    fi
  elif ! diff -r "$work/$name/old" "$work/$name/new" >"$work/$name.diff" 2>&1; then
    echo "DIFFERS: $input, DRUV.CFG $settings, options '${options}', limit $limit, MM2QBOUT $held"
    head -5 "$work/$name.diff"
  fi
  # Which file the disk filled at, for the sweep's summary.
  if [[ $limit != - ]]; then
    grep -ho 'Disk full: [A-Z0-9.-]*' "$work/$name/old/screen.dump" 2>/dev/null | head -1 |
      sed 's/^/FILLED /' || true
  fi
  rm -rf "${work:?}/$name"
}
export -f run_case
export old new work
export inputs_list
inputs_list=$(printf '%s\n' "${inputs[@]}")

# -k sets the roughened copy's broken recipes aside and reads their lines again.
option_sets=(--lf --mmmmm "--lf --mmmmm" -k "-k --lf --mmmmm")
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

# The disk-full sweep: inputs after those above, cases with a limit.
if [[ ${FULL_DISK:-$(( $# == 0 ))} == 1 ]]; then
  data=${BENCH_DATA:-$root/build/bench-data}
  swaps=$data/dense-16MB.txt
  [[ -f $swaps ]] || { echo "$0: $swaps is missing (make bench BENCH_ARGS=--prepare)" >&2; exit 2; }
  mkdir -p "$work/kinds"
  (cd "$work/kinds" && cp "$swaps" MAIL.TXT && printf '0,0,0\r\n' >DRUV.CFG &&
   "$old" MAIL.TXT </dev/null >/dev/null 2>&1 || true)
  kind_files=(QUIKBOOK COMPCHEF MEALMAST MRS-MAST VITTLES OTHER STEVENS IMPORT.MMF)
  step=262144  # the writers' buffer
  # Limits for a run that writes files of up to `largest` bytes: just below and past each
  # buffer's worth, and a few odd ones.
  limits_up_to() {
    local largest=$1 at
    echo 1 100 5000
    for ((at = step; at < largest + step; at += step)); do echo $((at - 1)) $((at + 1000)); done
    echo $((largest / 3)) $((largest * 2 / 3 + 7))
  }
  for file in "${kind_files[@]}"; do
    [[ -s $work/kinds/$file ]] || continue
    inputs+=("$work/kinds/$file")
    i=$((${#inputs[@]} - 1))
    size=$(stat -c %s "$work/kinds/$file")
    for limit in $(limits_up_to $((size * 13 / 10))); do cases+=("$i 0,0,0 - $limit -"); done
    # Past the sort file, where an import file that outgrows it fills the disk.
    for ((at = size + 1000; at < size * 13 / 10; at += step / 4)); do
      cases+=("$i 0,0,0 - $at -")
    done
  done
  inputs+=("$swaps")
  i=$((${#inputs[@]} - 1))
  largest=$(stat -c %s "$work/kinds/MM2QBOUT")
  n=0
  for limit in $(limits_up_to "$largest"); do
    cases+=("$i 0,0,0 - $limit -")
    n=$((n + 1))
    # Every third limit with the options that add a writer of their own, or after what
    # MM2QBOUT held (the swaps' sort file of Meal-Master 6.2 recipes, 3.7 MB).
    if ((n % 3 == 0)); then
      cases+=("$i 0,1,2 --json $limit -" "$i 1,1,1 -k $limit -")
      cases+=("$i 0,0,0 - $((limit + $(stat -c %s "$work/kinds/IMPORT.MMF"))) $work/kinds/IMPORT.MMF")
    fi
  done
  # Under --json, MM2QBOUT holding the larger Meal-Master sort file first (so that no sort
  # file fills the disk) fills while the workers' objects of RECIPES.JSON are on their way.
  held=$work/kinds/MEALMAST
  for ((at = 1000; at < largest; at += step)); do
    cases+=("$i 0,0,0 --json $(($(stat -c %s "$held") + at)) $held")
  done
  # Under --json, RECIPES.JSON filling the disk just below and past each of its writes
  # after every other file has got all it gets.
  mkdir -p "$work/json"
  (cd "$work/json" && cp "$swaps" MAIL.TXT && printf '0,0,0\r\n' >DRUV.CFG &&
   "$old" --json MAIL.TXT </dev/null >/dev/null 2>&1 || true)
  if [[ -s $work/json/RECIPES.JSON ]]; then
    json_size=$(stat -c %s "$work/json/RECIPES.JSON")
    for ((at = (largest / step + 1) * step; at < json_size + step; at += step)); do
      cases+=("$i 0,0,0 --json $((at - 1)) -" "$i 0,0,0 --json $((at + 1000)) -")
    done
  fi
  rm -rf "$work/json"
  # The records larger than a writer's buffer at every other limit up to past its
  # MM2QBOUT (some 5.8 MB).
  for i in "${!inputs[@]}"; do
    [[ ${inputs[$i]} == "$work/giant.txt" ]] || continue
    n=0
    for limit in $(limits_up_to 6000000); do
      n=$((n + 1))
      ((n % 2 == 0)) && cases+=("$i 0,0,0 - $limit -")
    done
  done
  # The LF swaps with --lf --mmmmm at every third of these limits: its recipe lines are
  # stored otherwise.
  if [[ -f $data/dense-lf-16MB.txt ]]; then
    inputs+=("$data/dense-lf-16MB.txt")
    i=$((${#inputs[@]} - 1))
    n=0
    for limit in $(limits_up_to "$largest"); do
      n=$((n + 1))
      ((n % 3 == 0)) && cases+=("$i 0,0,0 --lf+--mmmmm $limit -")
    done
  fi
  inputs_list=$(printf '%s\n' "${inputs[@]}")
fi

printf '%s\n' "${cases[@]}" | xargs -P "${JOBS:-4}" -L 1 bash -c '
  mapfile -t inputs <<<"$inputs_list"
  options=${3//+/ }
  [[ $options == - ]] && options=
  run_case "$1" "$2" "$options" "${4:--}" "${5:--}"' _ >"$work/report.txt"

# Small tmpfs folders that fill up while the swaps are sorted and converted: a real full
# disk, at several sizes (root only; left out where tmpfs cannot be mounted).
tmpfs_runs=0
if [[ ${FULL_DISK:-$(( $# == 0 ))} == 1 && ${SKIP_TMPFS:-0} != 1 && $(id -u) == 0 ]]; then
  for mb in 18 22 26 30 34 38 90 100; do
    for side in old new; do
      bin=$old
      [[ $side == new ]] && bin=$new
      dir=$work/tmpfs-$mb-$side
      mkdir -p "$dir"
      mount -t tmpfs -o "size=${mb}m" tmpfs "$dir" 2>/dev/null || { rmdir "$dir"; break 2; }
      cp "$swaps" "$dir/MAIL.TXT"
      printf '0,0,0\r\n' >"$dir/DRUV.CFG"
      # What the run prints goes outside the full folder.
      (cd "$dir" && "$bin" MAIL.TXT </dev/null >"$work/screen.dump" 2>"$work/stderr.txt"
       echo $? >"$work/status.txt") || true
      rm -f "$dir/MAIL.TXT"
      cp -r "$dir" "$work/tmpfs-$mb-$side.kept"
      mv "$work/screen.dump" "$work/stderr.txt" "$work/status.txt" "$work/tmpfs-$mb-$side.kept/"
      umount "$dir"
      rmdir "$dir"
    done
    tmpfs_runs=$((tmpfs_runs + 1))
    if ! diff -r "$work/tmpfs-$mb-old.kept" "$work/tmpfs-$mb-new.kept" >"$work/tmpfs.diff" 2>&1; then
      echo "DIFFERS: $swaps in a tmpfs of $mb MB" >>"$work/report.txt"
      head -5 "$work/tmpfs.diff" >>"$work/report.txt"
    fi
    grep -ho 'Disk full: [A-Z0-9.-]*' "$work/tmpfs-$mb-old.kept/screen.dump" | head -1 |
      sed 's/^/FILLED /' >>"$work/report.txt" || true
  done
fi

grep -v '^FILLED ' "$work/report.txt" || true
if grep -q '^FILLED ' "$work/report.txt"; then
  echo "disk filled at: $(grep '^FILLED ' "$work/report.txt" | sed 's/^FILLED Disk full: //' |
    sort | uniq -c | awk '{printf "%s %s, ", $2, $1}' | sed 's/, $//')"
fi
total=$((${#cases[@]} + tmpfs_runs))
if grep -q '^DIFFERS' "$work/report.txt"; then
  echo "$(grep -c '^DIFFERS' "$work/report.txt") of $total runs differ"
  exit 1
fi
echo "all $total runs alike (${#inputs[@]} inputs, $tmpfs_runs in tmpfs)"
