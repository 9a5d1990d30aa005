#!/usr/bin/env bash
# Runs druv through a whole run in a real terminal: a detached tmux pane of exactly 80x25.
# Checks the screens as the terminal shows them, that druv exits 0, and that it hands the
# terminal back in the state it found it (stty -g before and after).
#
# Usage: tmux_test.sh DRUV_BINARY SAMPLE_DIR    (SAMPLE_DIR holds MAIL.TXT and DRUV.CFG)
# Exit status: 0 passed, 1 failed, 77 skipped (no tmux).

source "$(dirname -- "$0")/tmux_lib.sh" "$@"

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
