#!/usr/bin/env bash
# `cmake --install` into a scratch prefix puts the program, its manual page, the sample
# and the documents in their places, and the installed program runs: it answers --version,
# sorts the installed sample, and names the installed DRUV.CFG when the working folder
# lacks one. Then make uninstall's list, kept for DESTDIR and PREFIX, removes it all again.
#
# Usage: install_test.sh BUILD_DIR DRUV_BINARY SOURCE_DIR
# Exit status: 0 passed, 1 failed.
set -u
build=$1
built=$2
source=$3

scratch=$(mktemp -d "${TMPDIR:-/tmp}/druv_install.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
destdir=$scratch/dest
prefix=/opt/kitchen
root=$destdir$prefix

status=0
fail() { echo "install_test: $*"; status=1; }

DESTDIR=$destdir cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log"; fail "cmake --install failed"; exit 1; }

# shellcheck source=check_installed_tree.sh
source "$(dirname "$0")/check_installed_tree.sh"
check_installed_tree "$root" "$built" "$source"

# make uninstall: what the install put in goes, and only that.
installed_files=$source/tools/installed_files.sh
list=$scratch/installed_files.txt
"$installed_files" keep "$build/install_manifest.txt" "$destdir" "$list" || fail "no list kept"
mkdir -p "$root/share/doc/other" && touch "$root/bin/other" "$root/share/doc/other/README"
"$installed_files" remove "$list" "$prefix" >"$scratch/refused.log" &&
  fail "the list was taken for a PREFIX without its DESTDIR"
[[ -x $root/bin/druv ]] || fail "a refused uninstall removed $root/bin/druv"
"$installed_files" remove "$list" "$root" >"$scratch/uninstall.log" ||
  fail "uninstall failed: $(cat "$scratch/uninstall.log")"
left=$(cd "$destdir" && find . -type f -o -type l -o -type d -name druv | sort)
[[ $left == $'./opt/kitchen/bin/other\n./opt/kitchen/share/doc/other/README' ]] ||
  fail "after uninstall, not just the others' files are left:"$'\n'"$left"
[[ ! -e $list ]] || fail "uninstall left its list behind"

[[ $status -eq 0 ]] && echo "install_test: passed"
exit $status
