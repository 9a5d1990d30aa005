#!/usr/bin/env bash
# The manual page renders without a single warning, at the default width and on an
# 80-column terminal, covers every option that `druv --help` lists, names the program's
# version and keeps the sections a reader looks for.
#
# Usage: manual_test.sh MANUAL_PAGE DRUV_BINARY
# Exit status: 0 passed, 1 failed, 77 skipped (no groff).
set -u
page=$1
druv=$2

if ! command -v groff >/dev/null 2>&1; then
  echo "manual_test: groff not found; skipped"
  exit 77
fi

status=0
fail() { echo "manual_test: $*"; status=1; }

for device in "" "-Tutf8 -rLL=78n"; do
  # groff reports warnings on standard error but still exits 0.
  # shellcheck disable=SC2086
  warnings=$(LC_ALL=C.UTF-8 groff -t -ww -z -man $device "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "groff ${device:-(default)} warns:"$'\n'"$warnings"
done

# An option is covered when the page gives it an item of its own (.TP or .TQ, then the name).
items=$(awk 'prev == ".TP" || prev == ".TQ" { print } { prev = $0 }' "$page" | sed 's/\\-/-/g')
options=$("$druv" --help | grep -oE -- '(^|[[ ])--[a-z][a-z0-9-]*' | tr -d '[ ' | sort -u)
[[ -n $options ]] || fail "druv --help lists no options"
for option in $options; do
  grep -qxF ".B $option" <<<"$items" || fail "no item for $option"
done
grep -qxF '.I FILE' <<<"$items" || fail "no item for FILE"

# The page names the version the program has (.TH DRUV 1 DATE "DRUV 4.1" ...).
version=$("$druv" --version | head -n 1)
grep -q "^\.TH DRUV 1 .*\"$version\"" "$page" || fail "the page's .TH line does not name $version"

for section in NAME SYNOPSIS DESCRIPTION OPTIONS SCREENS "ERROR SCREENS" "HEADLESS MODE" \
               DRUV.CFG FILES "EXIT STATUS" EXAMPLES NOTES; do
  grep -qxF ".SH $section" "$page" || grep -qxF ".SH \"$section\"" "$page" ||
    fail "no section $section"
done

[[ $status -eq 0 ]] && echo "manual_test: passed"
exit $status
