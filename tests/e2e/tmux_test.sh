#!/usr/bin/env bash
# Runs druv through a whole run in a real terminal: a detached tmux pane of exactly 80x25.
# Checks the screens as the terminal shows them, that druv exits 0, and that it hands the
# terminal back in the state it found it (stty -g before and after).
#
# Usage: tmux_test.sh DRUV_BINARY SAMPLE_DIR    (SAMPLE_DIR holds MAIL.TXT and DRUV.CFG)
# Exit status: 0 passed, 1 failed, 77 skipped (no tmux).

set -u

if [[ $# -ne 2 ]]; then
  echo "usage: $0 DRUV_BINARY SAMPLE_DIR" >&2
  exit 2
fi

if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux_test: tmux not found; skipped"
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
  echo "tmux_test: FAILED: $*" >&2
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

# One command line: the terminal's settings as the shell runs a program, druv, its exit
# status, and the settings right after it.
printf -v command 'stty -g > stty.before; %q; echo $? > druv.status; stty -g > stty.after' "$druv"
tm send-keys -t "$session" -l "$command"
tm send-keys -t "$session" Enter

wait_for "$prompt" 10
tm send-keys -t "$session" -l "MAIL.TXT"
tm send-keys -t "$session" Enter

wait_for "Press ANY key to begin conversion to QuikBook" 20
row_has 1 "Input File Line #"
row_has 2 "E.O.F. at Line"
for label in "Other" "QuikBook" "CompChef" "MealMast" "MRS-Mast" "Stevens" "Vittles"; do
  screen_has "$label"
done
tm send-keys -t "$session" -l " "

wait_for "Press any key to Exit to DOS" 20
screen_has "CompuChef recipes converted"
tm send-keys -t "$session" -l " "

wait_for_file "$scratch/stty.after" 10
status=$(<"$scratch/druv.status")
[[ $status == 0 ]] || fail "druv exited with status $status, not 0"
same_settings stty.before stty.after

# Ctrl-C at the prompt: the stop signal ends the run with 130 and the terminal restored.
clear_pane
printf -v command 'stty -g > stty.before2; %q; echo $? > druv.status2; stty -g > stty.after2' \
  "$druv"
tm send-keys -t "$session" -l "$command"
tm send-keys -t "$session" Enter
wait_for "$prompt" 10
tm send-keys -t "$session" -l "MAIL"
tm send-keys -t "$session" C-c
wait_for_file "$scratch/stty.after2" 10
status=$(<"$scratch/druv.status2")
[[ $status == 130 ]] || fail "after Ctrl-C druv exited with status $status, not 130"
same_settings stty.before2 stty.after2

# Ctrl-Z at the prompt: druv hands the terminal back and stops, the shell's prompt comes
# back with the settings it had; after fg druv draws its screen again and runs to the end.
clear_pane
printf -v command 'stty -g > stty.before3; %q' "$druv"
tm send-keys -t "$session" -l "$command"
tm send-keys -t "$session" Enter
wait_for "$prompt" 10
tm send-keys -t "$session" C-z
wait_for "Stopped" 10
tm send-keys -t "$session" -l "stty -g > stty.stopped"
tm send-keys -t "$session" Enter
wait_for_file "$scratch/stty.stopped" 10
same_settings stty.before3 stty.stopped
# The pane is cleared first, so the prompt seen after fg is one druv drew anew.
clear_pane
tm send-keys -t "$session" -l "fg; echo \$? > druv.status3; stty -g > stty.after3"
tm send-keys -t "$session" Enter
wait_for "$prompt" 10
screen_has "Bytes free"
tm send-keys -t "$session" -l "MAIL.TXT"
tm send-keys -t "$session" Enter
wait_for "Press ANY key to begin conversion to QuikBook" 20
tm send-keys -t "$session" -l " "
wait_for "Press any key to Exit to DOS" 20
tm send-keys -t "$session" -l " "
wait_for_file "$scratch/stty.after3" 10
status=$(<"$scratch/druv.status3")
[[ $status == 0 ]] || fail "after Ctrl-Z and fg druv exited with status $status, not 0"
same_settings stty.before3 stty.after3

echo "tmux_test: passed"
