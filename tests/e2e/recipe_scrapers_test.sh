#!/usr/bin/env bash
# RECIPES.JSON as a recipe manager reads it: each object, embedded in a page as
# <script type="application/ld+json">, gives back through recipe-scrapers (Debian's
# python3-recipe-scrapers) the same title, ingredients and instructions; the whole file
# passes python3 -m json.tool and is strict UTF-8 with no raw control byte.
#
# Usage: recipe_scrapers_test.sh DRUV_BINARY MAIL_FILE...
# Exit status: 0 passed, 1 failed, 77 skipped (no recipe-scrapers).
set -u
druv=$1
shift

python=
for candidate in python3 /usr/bin/python3; do
  if command -v "$candidate" >/dev/null 2>&1 &&
     "$candidate" -c 'import recipe_scrapers' >/dev/null 2>&1; then
    python=$candidate
    break
  fi
done
if [[ -z $python ]]; then
  echo "recipe_scrapers_test: python3-recipe-scrapers not installed; skipped"
  exit 77
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
for mail in "$@"; do
  dir="$scratch/$(basename "$(dirname "$mail")")"
  mkdir -p "$dir"
  cp "$mail" "$dir/MAIL.TXT"
  printf '0,0,0\r\n' > "$dir/DRUV.CFG"
  (cd "$dir" && printf 'MAIL.TXT\nab' | "$druv" --json >/dev/null) || {
    echo "recipe_scrapers_test: druv --json failed on $mail"
    status=1
    continue
  }
  "$python" -m json.tool "$dir/RECIPES.JSON" >/dev/null || {
    echo "recipe_scrapers_test: json.tool refuses RECIPES.JSON of $mail"
    status=1
  }
  "$python" - "$dir/RECIPES.JSON" <<'PY' || status=1
import json
import sys

from recipe_scrapers import scrape_html
from recipe_scrapers._utils import normalize_string

path = sys.argv[1]
raw = open(path, "rb").read()
text = raw.decode("utf-8")  # strict: any byte that is no UTF-8 fails here
bad = [c for c in text if (ord(c) < 0x20 and c != "\n") or 0x7F <= ord(c) <= 0x9F]
if bad:
    sys.exit(f"{path}: raw control characters {bad!r}")
lines = text.split("\n")
if lines[0] != "[" or lines[-2:] != ["]", ""]:
    sys.exit(f"{path}: not one object a line inside [ and ]")
failures = 0
objects = lines[1:-2]
for line in objects:
    source = line.removesuffix(",")
    recipe = json.loads(source)
    page = ('<html><head><script type="application/ld+json">' + source.replace("</", "<\\/")
            + "</script></head><body></body></html>")
    scraper = scrape_html(page, org_url="https://recipes.example/")
    want = {
        "title": normalize_string(recipe["name"]),
        "ingredients": [normalize_string(i) for i in recipe["recipeIngredient"]],
        "instructions": "\n".join(normalize_string(s["text"]) for s in recipe["recipeInstructions"]),
    }
    got = {
        "title": scraper.title(),
        "ingredients": scraper.ingredients(),
        "instructions": scraper.instructions(),
    }
    for field in want:
        if want[field] != got[field]:
            print(f"{path}: {recipe['name']!r} {field}: wrote {want[field]!r}, read {got[field]!r}")
            failures += 1
if not objects:
    sys.exit(f"{path}: no recipe")
sys.exit(1 if failures else 0)
PY
done
exit $status
