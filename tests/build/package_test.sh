#!/usr/bin/env bash
# The Debian package: built with CPack into a scratch folder without touching the install
# manifest of the build tree, its control fields filled in, lintian finds no error in it
# (where lintian is installed), and, unpacked with dpkg -x, the program in it runs, names
# no place but its own prefix, and its manual page, documents and sample are in their
# places.
#
# Usage: package_test.sh BUILD_DIR DRUV_BINARY SOURCE_DIR
# Exit status: 0 passed, 1 failed, 77 skipped (no cpack or dpkg).
set -u
build=$1
built=$2
source=$3

for tool in cpack dpkg-deb dpkg; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "package_test: $tool not found; skipped"
    exit 77
  fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/druv_package.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT

status=0
fail() { echo "package_test: $*"; status=1; }

manifest=$build/install_manifest.txt
manifest_before=$(cksum <"$manifest" 2>/dev/null)
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack failed"; exit 1; }
[[ $(cksum <"$manifest" 2>/dev/null) == "$manifest_before" ]] || fail "cpack changed $manifest"
debs=("$scratch"/out/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { fail "cpack made no single .deb"; exit 1; }
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == druv ]] || fail "Package is '$(field Package)'"
version=$("$built" --version | head -n 1)
[[ "DRUV $(field Version)" == "$version" ]] || fail "Version $(field Version) is not $version"
for name in Maintainer Description Section Architecture; do
  [[ -n $(field "$name") ]] || fail "no $name field"
done
for library in libc6 libstdc++6; do
  [[ $(field Depends) == *"$library"* ]] || fail "Depends '$(field Depends)' lacks $library"
done

if command -v lintian >/dev/null 2>&1; then
  # As root lintian says so on standard error; its findings are on standard output.
  lintian -I --pedantic "$deb" >"$scratch/lintian.log" 2>/dev/null
  grep '^E:' "$scratch/lintian.log" && fail "lintian finds errors:"$'\n'"$(cat "$scratch/lintian.log")"
else
  echo "package_test: lintian not found; its check skipped"
fi

dpkg -x "$deb" "$scratch/root" || { fail "dpkg -x failed"; exit 1; }
# shellcheck source=check_installed_tree.sh
source "$(dirname "$0")/check_installed_tree.sh"
check_installed_tree "$scratch/root/usr" "$built" "$source"
# The packaged program names no place of the build tree and none but /usr's. (A build with
# the sanitizers keeps the names of the source files, for its reports.)
packaged=$scratch/root/usr/bin/druv
grep -qaF /usr/share/druv "$packaged" || fail "the packaged druv does not name /usr/share/druv"
for place in "$build" "$source/sample" /usr/local; do
  ! grep -qaF "$place" "$packaged" || fail "the packaged druv names $place"
done

[[ $status -eq 0 ]] && echo "package_test: passed ($(basename "$deb"))"
exit $status
