#!/usr/bin/env bash
# The list of what `make install` put in, for `make uninstall`.
#
#   installed_files.sh keep MANIFEST DESTDIR LIST
#     After an install: writes to LIST every path of CMake's install manifest (which leaves
#     DESTDIR out) as it was written, DESTDIR in front.
#   installed_files.sh remove LIST ROOT
#     Removes every file in LIST, then DRUV's own folders (share/druv, share/doc/druv)
#     once they are empty, then LIST. ROOT is DESTDIR and PREFIX as given now: when LIST
#     names a file outside it, that install went elsewhere, and nothing is removed.
#
# Exit status: 0 done, 1 refused or failed.
set -u

keep() {
  local manifest=$1 destdir=$2 list=$3 path
  [[ -f $manifest ]] || { echo "installed_files: no install manifest $manifest"; return 1; }
  while IFS= read -r path || [[ -n $path ]]; do
    printf '%s\n' "$destdir$path"
  done <"$manifest" >"$list"
}

remove() {
  local list=$1 root=${2%/} file folder
  if [[ ! -f $list ]]; then
    echo "uninstall: no record of an install: $list is missing (make install writes it)"
    return 1
  fi
  local files=()
  mapfile -t files <"$list"
  for file in "${files[@]}"; do
    if [[ $file != "$root"/* ]]; then
      echo "uninstall: the last make install put $file, outside $root;"
      echo "uninstall: give make uninstall the PREFIX and DESTDIR of that make install"
      return 1
    fi
  done
  for file in "${files[@]}"; do
    if [[ -e $file || -L $file ]]; then
      rm -f -- "$file" || return 1
      echo "removed $file"
    fi
    folder=$(dirname -- "$file")
    [[ $(basename -- "$folder") == druv ]] && rmdir -- "$folder" 2>/dev/null
  done
  rm -f -- "$list"
}

case ${1-} in
  keep) [[ $# -eq 4 ]] && keep "$2" "$3" "$4" ;;
  remove) [[ $# -eq 3 ]] && remove "$2" "$3" ;;
  *) echo "usage: installed_files.sh keep MANIFEST DESTDIR LIST | remove LIST ROOT"; exit 1 ;;
esac
