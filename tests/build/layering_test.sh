#!/usr/bin/env bash
# Modules depend one way: only src/run may include run/, and sorter/ and convert/ never
# include each other (the phases meet only through the sort files, whose fixed lines both
# take from sortfile/, below them). kinds/, which names every kind of recipe once, is the
# bottom of all: it includes no other module.
src="$1/src"
status=0
check() {  # check FOLDER PATTERN WHY
  if hits=$(grep -rnE "#include \"($2)/" "$src/$1" 2>/dev/null); then
    echo "$3:"; echo "$hits"; status=1
  fi
}
for module in kinds console textfile settings sortfile sorter convert; do
  check "$module" run "$module/ includes run/"
done
check sorter convert "sorter/ includes convert/"
check convert sorter "convert/ includes sorter/"
for module in console textfile settings sortfile; do
  check "$module" "sorter|convert" "$module/ includes a phase module"
done
check kinds "console|textfile|settings|sortfile|sorter|convert" "kinds/ includes another module"
exit $status
