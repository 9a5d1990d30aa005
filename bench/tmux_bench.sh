#!/usr/bin/env bash
# The cost of a real terminal: the 256 MB run of druv_bench, alternately headless and in a
# detached tmux pane of 80x25, several times each; prints the medians and their ratio.
# In the pane the run is timed by the pane's own shell, from druv's start to its end; the
# keys for its two waits are pressed as soon as they are taken, within a few milliseconds.
#
# Usage: bench/tmux_bench.sh [BUILD_DIR] [--runs N]    (default build, 5 runs)

set -euo pipefail

build=build
runs=5
while [[ $# -gt 0 ]]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    -*) echo "usage: $0 [BUILD_DIR] [--runs N]" >&2; exit 2 ;;
    *) build=$1; shift ;;
  esac
done
command -v tmux >/dev/null || { echo "tmux_bench: tmux not found" >&2; exit 1; }
build=$(cd "$build" && pwd)
druv=$build/druv

# The largest input druv_bench keeps, generated if need be.
input=$("$build/druv_bench" --prepare | tail -n 1)
scratch=$build/bench-data/tmux-run  # on the input's disk, as in druv_bench
rm -rf "$scratch"
mkdir -p "$scratch"
ln "$input" "$scratch/MAIL.TXT"
printf '0,0,0\r\n' >"$scratch/DRUV.CFG"

socket=$scratch/tmux.socket  # a server of our own, never the user's
unset TMUX
tm() { LC_ALL=C.UTF-8 tmux -u -S "$socket" -f /dev/null "$@"; }
cleanup() {
  tm kill-server >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# Removes what the last run wrote, so every run writes its files afresh, and flushes what
# is left to write, so no run is slowed by writing back another's data.
clear_outputs() {
  find "$scratch" -mindepth 1 -maxdepth 1 ! -name MAIL.TXT ! -name DRUV.CFG \
    ! -name tmux.socket -delete
  sync
}

minus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f\n", a - b }'; }

# Seconds of one headless run.
headless_run() {
  clear_outputs
  local start=$EPOCHREALTIME
  (cd "$scratch" && printf 'MAIL.TXT\n  ' | "$druv" >/dev/null)
  minus "$EPOCHREALTIME" "$start"
}

# Seconds of one run in a fresh pane of 80x25. The pane holds until the size is set and
# both keys are typed ahead, then times druv and signals its end.
pane_run() {
  clear_outputs
  local quoted_druv quoted_socket
  printf -v quoted_druv %q "$druv"
  printf -v quoted_socket %q "$socket"
  tm new-session -d -s bench -x 80 -y 25 -c "$scratch" "bash -c '
    tmux -S $quoted_socket wait-for go
    start=\$EPOCHREALTIME; $quoted_druv MAIL.TXT; status=\$?; end=\$EPOCHREALTIME
    echo \"\$status \$start \$end\" > pane.time
    tmux -S $quoted_socket wait-for -S done'"
  tm set-option -g status off >/dev/null
  tm resize-window -t bench -x 80 -y 25 >/dev/null 2>&1 || true
  local size
  size=$(tm display-message -p -t bench '#{pane_width}x#{pane_height}')
  [[ $size == 80x25 ]] || { echo "tmux_bench: the pane is $size, not 80x25" >&2; exit 1; }
  tm wait-for -S go
  # A key wait takes only keys pressed while it shows, so one is pressed every few
  # milliseconds until the run ends: the pane's time holds that much of each wait. The
  # keys go through one control-mode client of a session of its own, and the pauses are
  # bash's own, so pressing starts no process that would take the processor from druv.
  (
    exec {pause}<> <(:)
    while [[ ! -e $scratch/pane.time ]]; do
      echo "send-keys -t bench -l ' '"
      read -r -t 0.002 -u "$pause" || true
    done
  ) | tm -C new-session -s keys -x 80 -y 25 >/dev/null 2>&1 &
  local presser=$!
  tm wait-for done
  wait "$presser" 2>/dev/null || true
  tm kill-session -t keys 2>/dev/null || true
  local status start end
  read -r status start end <"$scratch/pane.time"
  tm kill-session -t bench 2>/dev/null || true
  [[ $status == 0 ]] || { echo "tmux_bench: druv exited $status in the pane" >&2; exit 1; }
  minus "$end" "$start"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

headless=() pane=()
for ((i = 0; i <= runs; i++)); do  # run 0 is the warm-up
  h=$(headless_run)
  p=$(pane_run)
  if ((i > 0)); then headless+=("$h") pane+=("$p"); fi
done
h=$(printf '%s\n' "${headless[@]}" | median)
p=$(printf '%s\n' "${pane[@]}" | median)
printf '%s, medians of %d runs each\n' "$(basename "$input")" "$runs"
awk -v h="$h" -v p="$p" 'BEGIN {
  printf "  headless          %8.1f ms\n", h * 1000
  printf "  tmux pane 80x25   %8.1f ms\n", p * 1000
  printf "  pane / headless   %8.2fx (target at most 1.1x)\n", p / h
}'
