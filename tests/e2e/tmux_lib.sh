# Shared by the tmux checks: a tmux server of their own with one 80x25 pane running an
# interactive bash in a scratch directory that holds the samples, and helpers that poll
# the pane. Sourced with the check's arguments:
#
#   source tmux_lib.sh DRUV_BINARY SAMPLE_DIR    (SAMPLE_DIR holds MAIL.TXT and DRUV.CFG)
#
# Exit status of a check: 0 passed, 1 failed, 77 skipped (no tmux).

set -u

check=$(basename -- "$0" .sh)

if [[ $# -ne 2 ]]; then
  echo "usage: $0 DRUV_BINARY SAMPLE_DIR" >&2
  exit 2
fi

if ! command -v tmux >/dev/null 2>&1; then
  echo "$check: tmux not found; skipped"
  exit 77
fi

# Absolute, as the pane runs in a scratch directory.
druv=$(cd "$(dirname -- "$1")" 2>/dev/null && pwd)/$(basename -- "$1")
samples=$2

scratch=$(mktemp -d "${TMPDIR:-/tmp}/druv_tmux.XXXXXX") || exit 1
socket="$scratch/tmux.socket"  # a server of our own, never the user's
session=druv
unset TMUX

tm() { LC_ALL=C.UTF-8 tmux -u -S "$socket" -f /dev/null "$@"; }

cleanup() {
  tm kill-server >/dev/null 2>&1
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

capture() { tm capture-pane -p -N -t "$session" 2>/dev/null; }

fail() {
  echo "$check: FAILED: $*" >&2
  echo "---- the pane shows ----" >&2
  capture >&2
  echo "------------------------" >&2
  exit 1
}

# Polls the pane until it shows `text`, for at most `seconds`.
wait_for() {
  local text=$1 seconds=$2 tries
  for ((tries = seconds * 10; tries > 0; tries--)); do
    if capture | grep -qF -- "$text"; then return 0; fi
    sleep 0.1
  done
  fail "waited ${seconds}s for \"$text\""
}

# Polls the pane until it no longer shows `text`, for at most `seconds`.
wait_gone() {
  local text=$1 seconds=$2 tries
  for ((tries = seconds * 10; tries > 0; tries--)); do
    if ! capture | grep -qF -- "$text"; then return 0; fi
    sleep 0.1
  done
  fail "waited ${seconds}s for \"$text\" to go"
}

# Clears the pane and waits until it is clear, so that what a later wait sees was drawn
# by the next command, not left over from the last one.
clear_pane() {
  tm send-keys -t "$session" -l "clear"
  tm send-keys -t "$session" Enter
  wait_gone "$prompt" 10
}

# Checks that row `row` of the pane contains `text`.
row_has() {
  local row=$1 text=$2
  capture | sed -n "${row}p" | grep -qF -- "$text" || fail "row $row lacks \"$text\""
}

screen_has() {
  capture | grep -qF -- "$1" || fail "the screen lacks \"$1\""
}

# Waits until the shell has written `file` (it does so once druv has ended).
wait_for_file() {
  local file=$1 seconds=$2 tries
  for ((tries = seconds * 10; tries > 0; tries--)); do
    if [[ -s $file ]]; then return 0; fi
    sleep 0.1
  done
  fail "druv did not end within ${seconds}s (no $(basename -- "$file"))"
}

# The terminal settings the shell saw before druv and right after it must be the same.
same_settings() {
  local before after
  before=$(<"$scratch/$1")
  after=$(<"$scratch/$2")
  [[ $before == "$after" ]] || fail "terminal settings not restored: before $before, after $after"
}

[[ -x $druv ]] || fail "no program at $druv"
cp "$samples/MAIL.TXT" "$samples/DRUV.CFG" "$scratch/" || fail "cannot copy the samples from $samples"

tm new-session -d -s "$session" -x 80 -y 25 -c "$scratch" \
  "env PS1='$ ' bash --norc --noprofile -i" || fail "tmux could not start a session"
tm set-option -g status off >/dev/null
tm resize-window -t "$session" -x 80 -y 25 >/dev/null 2>&1
size=$(tm display-message -p -t "$session" '#{pane_width}x#{pane_height}')
[[ $size == 80x25 ]] || fail "the pane is $size, not 80x25"

prompt="What is the name of the Input File? =*---> ? "
