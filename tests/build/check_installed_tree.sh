# Sourced by the install and package tests: checks one installed tree. Uses fail() and
# $scratch from the caller.

# check_installed_tree PREFIX BUILT_DRUV SOURCE_DIR
check_installed_tree() {
  local prefix=$1 built=$2 source=$3
  local druv=$prefix/bin/druv data=$prefix/share/druv doc=$prefix/share/doc/druv
  [[ -x $druv ]] || { fail "no program at $druv"; return; }
  for name in MAIL.TXT DRUV.CFG; do
    cmp -s "$source/sample/$name" "$data/$name" || fail "$data/$name is not the sample $name"
  done
  # Compressed as Debian wants them (gzip -9n: no name, no time stamp).
  local page=$prefix/share/man/man1/druv.1.gz
  gzip -9n -c "$source/doc/druv.1" | cmp -s - "$page" || fail "$page is not doc/druv.1, gzip -9n"
  gzip -9n -c "$source/doc/changelog" | cmp -s - "$doc/changelog.gz" ||
    fail "$doc/changelog.gz is not doc/changelog, gzip -9n"
  grep -qxF "Copyright: 2026 The DRUV authors" "$doc/copyright" &&
    grep -qxF "License: Expat" "$doc/copyright" || fail "$doc/copyright does not name the licence"

  # Only the program run from the build tree knows the source's sample folder.
  grep -qaF "$source/sample" "$built" || fail "the check cannot see the places in $built"
  ! grep -qaF "$source/sample" "$druv" || fail "$druv names the build tree's $source/sample"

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
