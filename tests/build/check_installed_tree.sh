# Sourced by the install and package tests: checks one installed tree. Uses fail() and
# $scratch from the caller.

# check_installed_tree PREFIX BUILT_DRUV SAMPLE_DIR
check_installed_tree() {
  local prefix=$1 built=$2 samples=$3
  local druv=$prefix/bin/druv data=$prefix/share/druv
  [[ -x $druv ]] || { fail "no program at $druv"; return; }
  [[ -f $prefix/share/man/man1/druv.1 ]] || fail "no manual page in $prefix/share/man/man1"
  for name in MAIL.TXT DRUV.CFG; do
    cmp -s "$samples/$name" "$data/$name" || fail "$data/$name is not the sample $name"
  done

  local want got
  want=$("$built" --version)
  got=$("$druv" --version) || fail "installed druv --version failed"
  [[ $got == "$want" ]] || fail "installed druv --version says '$got', not '$want'"

  local work=$scratch/work
  rm -rf "$work" && mkdir -p "$work"
  cp "$data/MAIL.TXT" "$data/DRUV.CFG" "$work/" || return
  (cd "$work" && printf 'MAIL.TXT\n' | "$druv" >screens.txt)
  [[ $? -eq 0 ]] || fail "installed druv did not sort the installed sample"
  grep -q 'E.O.F. at Line' "$work/screens.txt" || fail "no sort summary from the installed druv"

  rm "$work/DRUV.CFG"
  (cd "$work" && "$druv" MAIL.TXT </dev/null >screens.txt)
  [[ $? -eq 2 ]] || fail "a missing DRUV.CFG did not end with status 2"
  # The folder is resolved the way the program sees itself, through any symbolic link.
  local own
  own=$(cd "$data" && pwd -P)/DRUV.CFG
  grep -qF "$own" "$work/screens.txt" ||
    fail "the missing DRUV.CFG report does not name $own:"$'\n'"$(cat "$work/screens.txt")"
}
