#!/usr/bin/env bash
# Runs druv in a real terminal (a tmux pane) where a terminal is hard on it: a window
# smaller than 80x25, keys that take several bytes or come early, stop and crash signals,
# a stopped job that is killed, standard output redirected. Each scenario checks what the
# pane shows, druv's exit status, and that the shell gets its terminal settings back.
#
# Usage: tmux_hard_cases_test.sh DRUV_BINARY SAMPLE_DIR
# Exit status: 0 passed, 1 failed, 77 skipped (no tmux).

source "$(dirname -- "$0")/tmux_lib.sh" "$@"

notice="press Ctrl-C to quit."
wait_convert="Press ANY key to begin conversion to QuikBook"
wait_exit="Press any key to Exit to DOS"

# druv, noting its process id so that a scenario can signal it.
printf '#!/bin/sh\necho $$ > druv.pid\nexec %q "$@"\n' "$druv" >"$scratch/druvrun"
chmod +x "$scratch/druvrun"

# An input that ends on an error screen: a Meal-Master recipe that never ends.
{
  printf -- '------------- Recipe Extracted from Meal-Master (tm) v6.15 --------------------\r\n'
  printf '     Title: Soup\r\n'
  for ((i = 0; i < 210; i++)); do printf '      1 ea Carrot\r\n'; done
} >"$scratch/BAD.TXT"

# An input that arrives as the check writes it, so a scenario can act mid-sort.
mkfifo "$scratch/SLOW.TXT" || fail "cannot make a fifo"
exec 3<>"$scratch/SLOW.TXT"  # opened both ways: druv's open and the check's writes never block

keys() { tm send-keys -t "$session" "$@"; }
type_text() { tm send-keys -t "$session" -l "$1"; }

resize() { tm resize-window -t "$session" -x "$1" -y "$2" >/dev/null; }

# Clears the pane and starts `druvrun ARGS...` (words as the shell reads them); `tag` names
# the files the shell writes: the settings before and after, and druv's exit status.
# With `launch` set, that command line starts druvrun instead.
start() {
  local tag=$1
  shift
  clear_pane
  rm -f "$scratch/druv.pid"
  type_text "stty -g > $tag.before; ${launch:-./druvrun} $*; echo \$? > $tag.status; stty -g > $tag.after"
  keys Enter
}

# Under sh, which (unlike an interactive bash) does not put back the terminal settings of
# a program that a signal killed: what druv leaves is what the user gets.
under_sh="sh -c './druvrun; exit \$?'"

# The shell's prompt comes in the terminal's own colours, not in druv's: the last colour
# change before it is back to the defaults.
shell_colours() {
  local text last
  text=$(tm capture-pane -p -e -t "$session")
  last=$(grep -ao $'\e\\[[0-9;]*m' <<<"${text%\$ *}" | tail -n 2 | tr -d '\n')
  [[ $last == *$'\e[0m' || $last == *$'\e[m' || $last == $'\e[39m\e[49m' || $last == $'\e[49m\e[39m' ]] ||
    fail "the shell's prompt is in druv's colours"
}

# Waits for the run `tag` to end with status `want`, and checks the terminal was restored.
ended() {
  local tag=$1 want=$2 status
  wait_for_file "$scratch/$tag.after" 10
  status=$(<"$scratch/$tag.status")
  [[ $status == "$want" ]] || fail "run $tag exited with status $status, not $want"
  same_settings "$tag.before" "$tag.after"
  [[ $(tm display-message -p -t "$session" '#{cursor_flag}') == 1 ]] ||
    fail "run $tag left the cursor hidden"
  # Nothing of druv's (such as a terminal's answer to it) reached the shell as typed text.
  sleep 0.1
  [[ $(capture | grep '^\$ ' | tail -n 1 | sed 's/ *$//') == '$' ]] ||
    fail "run $tag left typed text at the shell's prompt"
}

# A key that druv wrongly kept would have passed the wait by now.
still_waits() {
  local tag=$1 text=$2
  sleep 0.5
  [[ ! -e $scratch/$tag.status ]] || fail "run $tag ended; it should wait at \"$text\""
  screen_has "$text"
}

druv_pid() {
  wait_for_file "$scratch/druv.pid" 10
  cat "$scratch/druv.pid"
}

# Feeds mail lines into SLOW.TXT until druv shows that it is sorting them.
feed_until_sorting() {
  local tries
  for ((tries = 100; tries > 0; tries--)); do
    printf 'Just mail text\r\n' >&3
    if capture | grep -qF "Input File Line #"; then return 0; fi
    sleep 0.1
  done
  fail "druv did not start sorting SLOW.TXT"
}

# The shell's prompt stands alone on the last row: not inside druv's picture.
prompt_on_last_row() {
  local rows
  rows=$(capture)
  [[ $(sed -n 25p <<<"$rows") == '$ '* ]] || fail "the shell's prompt is not on the last row"
  # Nothing of druv's (such as a terminal's answer to it) reached the shell as typed text.
  [[ $(sed -n 25p <<<"$rows" | sed 's/ *$//') == '$' ]] || fail "the shell got typed text"
  [[ $(head -n 24 <<<"$rows" | grep -c '^\$ ') == 0 ]] || fail "the shell's prompt landed in the picture"
}

type_text "ulimit -c 0"  # the crash below leaves no core file
keys Enter

# -- A window of 80x24, and one smaller -------------------------------------------------

# 80x24 shows every screen: no notice, the whole run, the prompt on the last row after it.
resize 80 24
start rows24
wait_for "$prompt" 10
screen_has "Bytes free"
type_text "MAIL.TXT"
keys Enter
wait_for "$wait_convert" 20
row_has 23 "$wait_convert"
capture | grep -qF -- "$notice" && fail "a notice at 80x24"
type_text " "
wait_for "$wait_exit" 20
screen_has "CompuChef recipes converted"
type_text " "
ended rows24 0
resize 80 25

# Typed keys are dropped while the notice stands; once the window is large enough the
# screen is drawn whole and the run goes on where it stopped.
resize 80 23
start small
wait_for "this one is 80 x 23" 10
screen_has "$notice"
keys Enter
type_text "abc"
resize 70 15
wait_for "this one is 70 x 15" 10
type_text "xyz"
keys Enter
resize 80 25
wait_for "$prompt" 10
screen_has "Bytes free"
answer_row=$(capture | grep -F -- "$prompt" | sed 's/ *$//')
[[ $answer_row == "${prompt% }" ]] || fail "keys typed in the small window reached the answer"
type_text "MAIL.TXT"
keys Enter
wait_for "$wait_convert" 20
resize 70 20
wait_for "this one is 70 x 20" 10
type_text " "
resize 80 25
wait_for "$wait_convert" 10
still_waits small "$wait_convert"
type_text " "
wait_for "$wait_exit" 20
type_text " "
ended small 0

# An error screen is drawn in full before the run ends on it.
resize 80 23
start error BAD.TXT
wait_for "$notice" 10
resize 80 25
wait_for "This recipe starts on line" 20
ended error 1
screen_has "INPUT text file.  Use your text editor to fix"
prompt_on_last_row  # below the error screen, not inside it

# A failure report: the shell's prompt below it too.
start missing NOPE.TXT
wait_for "File not found: NOPE.TXT" 10
type_text " "
ended missing 2
prompt_on_last_row

# Ctrl-C ends the wait: status 130, the shell's prompt on a line of its own.
resize 70 20
start small_stop MAIL.TXT
wait_for "$notice" 10
keys C-c
ended small_stop 130
resize 80 25

# -- Stop and crash signals -------------------------------------------------------------

# Ctrl-\ ends druv like Ctrl-C, with status 131.
start quit
wait_for "$prompt" 10
keys 'C-\'
ended quit 131
shell_colours

# The same signal under sh.
launch=$under_sh start quit_sh
wait_for "$prompt" 10
kill -QUIT "$(druv_pid)"
ended quit_sh 131

# A crash signal restores the terminal, then kills druv with that signal (128 + 4).
launch=$under_sh start crash
wait_for "$prompt" 10
kill -ILL "$(druv_pid)"
ended crash 132
shell_colours
prompt_on_last_row

# After Ctrl-C mid-sort the shell's prompt goes below the picture.
start interrupted SLOW.TXT
feed_until_sorting
keys C-c
printf 'One more line\r\n' >&3  # wakes a read that waits for input
ended interrupted 130
prompt_on_last_row

# -- Keys -------------------------------------------------------------------------------

# One character of two UTF-8 bytes is one key: it passes one wait, not both.
start utf8 MAIL.TXT
wait_for "$wait_convert" 20
type_text "é"
wait_for "$wait_exit" 20
still_waits utf8 "$wait_exit"
type_text " "
ended utf8 0

# A pasted answer ends in CR LF: the LF belongs to the answer and passes no wait.
start paste
wait_for "$prompt" 10
type_text $'MAIL.TXT\r\n'
wait_for "$wait_convert" 20
still_waits paste "$wait_convert"
type_text " "
wait_for "$wait_exit" 20
type_text " "
ended paste 0

# Keys typed while druv sorts do not answer the wait that follows.
start early SLOW.TXT
feed_until_sorting
type_text "typed ahead"
keys Enter
exec 3>&-  # the end of the input
wait_for "$wait_convert" 20
still_waits early "$wait_convert"
type_text " "
wait_for "$wait_exit" 20
type_text " "
ended early 0

# -- The prompt edits its line as a shell does ---------------------------------------------

start editing
wait_for "$prompt" 10
type_text "AIL.TXTjunk"
keys Left Left Left Left C-k Home  # erase to the end
type_text "M"
keys Tab End  # Tab is not stored
type_text " more words"
keys C-w C-w BSpace Left DC  # two words, the blank, then the last T
type_text "T"
keys C-a Right C-e
wait_for "${prompt}MAIL.TXT" 10
[[ $(capture | grep -F -- "$prompt" | sed 's/ *$//') == "${prompt}MAIL.TXT" ]] ||
  fail "the answer's line is not MAIL.TXT"
keys Enter
wait_for "$wait_convert" 20
type_text " "
wait_for "$wait_exit" 20
type_text " "
ended editing 0
# The closing screen is grey; what it leaves is in the terminal's own colours.
tm capture-pane -p -e -t "$session" | grep -qE $'\e\\[[0-9;]*(100|90;100)m' &&
  fail "the closing screen left grey behind"

# Ctrl-U erases to the start; Ctrl-D on the empty answer ends the run as Ctrl-C does.
start eof
wait_for "$prompt" 10
type_text "MAIL.TXT"
keys C-u C-d
ended eof 130

# A UTF-8 name is shown as typed, on the prompt line and in the report.
start utf8_name
wait_for "$prompt" 10
type_text "Müsli.txt"
wait_for "${prompt}Müsli.txt" 10
keys Enter
wait_for "File not found: Müsli.txt" 10
type_text " "
ended utf8_name 2

# -- A stopped job ----------------------------------------------------------------------
# The shell goes on with its command line once druv is stopped: `tag`.after then holds the
# settings it got back at the stop, and the end is checked with a command of its own.

# Stops the run `tag` with Ctrl-Z at the file-name prompt; prints druv's process id.
start_and_stop() {
  local tag=$1 pid
  start "$tag"
  wait_for "$prompt" 10
  pid=$(druv_pid)
  keys C-z
  wait_for "Stopped" 10
  # The shell may show "Stopped" a moment before it has written the settings.
  wait_for_file "$scratch/$tag.after" 10
  same_settings "$tag.before" "$tag.after"
  echo "$pid"
}

# `kill %1` (SIGTERM, then SIGCONT from bash) ends a stopped druv, as any other program.
pid=$(start_and_stop killed)
clear_pane
type_text "kill %1; sleep 0.2; stty -g > killed.final"
keys Enter
wait_for_file "$scratch/killed.final" 10
screen_has "Terminated"
[[ ! -e /proc/$pid ]] || fail "druv still runs after kill %1"
same_settings killed.before killed.final

# A SIGTERM alone, while druv is stopped, ends it as soon as it runs again; it does not take
# the terminal for that.
pid=$(start_and_stop stopped_term)
kill -TERM "$pid"
clear_pane
type_text "fg; echo \$? > stopped_term.status2; stty -g > stopped_term.final"
keys Enter
wait_for_file "$scratch/stopped_term.final" 10
[[ $(<"$scratch/stopped_term.status2") == 143 ]] || fail "after a SIGTERM and fg druv did not end with 143"
same_settings stopped_term.before stopped_term.final
capture | grep -qF "Bytes free" && fail "druv drew its screen again before it ended"

# Ctrl-Z and fg at the prompt: the half-typed answer is drawn again with the cursor where it
# was (over a cleared window), and editing goes on from there.
start resumed
wait_for "$prompt" 10
type_text "MAIL.XT"
keys Left Left
wait_for "${prompt}MAIL.XT" 10
keys C-z
wait_for "Stopped" 10
wait_for_file "$scratch/resumed.after" 10
clear_pane
type_text "fg; echo \$? > resumed.status2"
keys Enter
wait_for "${prompt}MAIL.XT" 10
[[ $(tm display-message -p -t "$session" '#{cursor_x}') == $((${#prompt} + 5)) ]] ||
  fail "after fg the cursor is not where it was in the answer"
keys DC
type_text "TX"
keys Enter
wait_for "$wait_convert" 20
type_text " "
wait_for "$wait_exit" 20
type_text " "
wait_for_file "$scratch/resumed.status2" 10
[[ $(<"$scratch/resumed.status2") == 0 ]] || fail "the resumed run did not end with status 0"

# -- Standard output redirected -----------------------------------------------------------

# The keys come from the terminal, so the run goes on there; nothing goes to the file.
start redirected "> log.txt"
wait_for "$prompt" 10
type_text "MAIL.TXT"
keys Enter
wait_for "$wait_convert" 20
type_text " "
wait_for "$wait_exit" 20
type_text " "
ended redirected 0
[[ -e $scratch/log.txt && ! -s $scratch/log.txt ]] || fail "druv wrote to its redirected output"

# -- Other character sets and terminals -----------------------------------------------------

# In a locale whose character set is not UTF-8 every glyph goes out as ASCII: box lines as
# + - |, and no byte above 0x7F ever reaches the terminal.
tm pipe-pane -t "$session" "cat > '$scratch/ascii.stream'"
launch="LC_ALL=C ./druvrun" start ascii MAIL.TXT
wait_for "$wait_convert" 20
type_text " "
wait_for "$wait_exit" 20
row_has 4 "+----------------------------------------+"
row_has 5 "|    1  CompuChef recipes converted      |"
type_text " "
ended ascii 0
tm pipe-pane -t "$session"
high=$(LC_ALL=C grep -c $'[\x80-\xff]' "$scratch/ascii.stream")
[[ $high == 0 ]] || fail "bytes above 0x7F went to a terminal of the C locale ($high lines)"

# A terminal that cannot place the cursor is refused with a hint, before anything is drawn.
launch="TERM=dumb ./druvrun" start dumb MAIL.TXT
ended dumb 2
screen_has "DRUV needs a full-screen terminal"
screen_has "To run it without one, headless"
capture | grep -qF "Bytes free" && fail "druv drew its screen on a dumb terminal"

# The terminal type goes to standard error with its control bytes as '?': an escape in TERM
# is shown, not obeyed by the terminal. (The entry is a copy of dumb's, under that name.)
odd_term=$'dumb\e[7mX'
dumb_entry=$(find /etc/terminfo /lib/terminfo /usr/share/terminfo -path '*/d/dumb' 2>/dev/null | head -n 1)
if [[ -n $dumb_entry ]]; then
  mkdir -p "$scratch/terminfo/d" && cp "$dumb_entry" "$scratch/terminfo/d/$odd_term"
  launch="TERMINFO=$scratch/terminfo TERM=\$'dumb\\e[7mX' ./druvrun" start odd_term MAIL.TXT
  ended odd_term 2
  screen_has "(TERM=dumb?[7mX)."
fi

# -- The conversion box while a large file converts -------------------------------------

# Some 7 MB of Other recipes. druv runs a few hundred microseconds at a time (under sh,
# so the shell takes no notice of the stops), which makes the conversion last many frames,
# and what it sends is recorded: the box's Other count must be drawn while it converts,
# not only once it has ended. Each continue draws the whole screen, the count with it.
for ((i = 0; i < 3000; i++)); do printf -- '---Start\r\nSoup\r\n1 c water\r\nBoil it.\r\n---End\r\n'; done >"$scratch/one.txt"
for ((i = 0; i < 60; i++)); do cat "$scratch/one.txt"; done >"$scratch/BIG.TXT"
launch="sh -c './druvrun BIG.TXT; exit \$?'" start box
wait_for "$wait_convert" 30
pid=$(druv_pid)
tm pipe-pane -t "$session" "cat > '$scratch/box.stream'"
sleep 0.2  # the recording has begun
type_text " "
for ((i = 0; i < 3000; i++)); do
  kill -STOP "$pid" || break
  [[ $(capture) == *"$wait_exit"* ]] && i=3000
  kill -CONT "$pid"
  for ((spin = 0; spin < 200; spin++)); do :; done
done
wait_for "$wait_exit" 30
tm pipe-pane -t "$session"
row_has 13 "180000OTHER recipes converted"
# The count as a frame draws it: on its own (a changed count), or with the whole row.
counts=$(grep -aoE $'\e\\[13;2[2-7]H *[0-9]+|[0-9]+OTHER' "$scratch/box.stream" |
  sed -E $'s/^\e\\[13;2[2-7]H *//; s/OTHER$//' | grep -vcx 180000)
((counts >= 2)) || fail "the box's count was drawn $counts times while converting"
type_text " "
ended box 0
rm -f "$scratch/BIG.TXT" "$scratch/OTHER" "$scratch/OT2QBOUT"

echo "tmux_hard_cases_test: passed"
