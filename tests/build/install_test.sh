#!/usr/bin/env bash
# `cmake --install` into a scratch prefix puts the program, its manual page and the sample
# in their places, and the installed program runs: it answers --version, sorts the
# installed sample, and names the installed DRUV.CFG when the working folder lacks one.
#
# Usage: install_test.sh BUILD_DIR DRUV_BINARY SOURCE_DIR
# Exit status: 0 passed, 1 failed.
set -u
build=$1
built=$2
source=$3

scratch=$(mktemp -d "${TMPDIR:-/tmp}/druv_install.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

status=0
fail() { echo "install_test: $*"; status=1; }

cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log"; fail "cmake --install failed"; exit 1; }

# shellcheck source=check_installed_tree.sh
source "$(dirname "$0")/check_installed_tree.sh"
check_installed_tree "$prefix" "$built" "$source/sample"

[[ $status -eq 0 ]] && echo "install_test: passed"
exit $status
