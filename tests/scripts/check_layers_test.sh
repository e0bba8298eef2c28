#!/usr/bin/env bash
# scripts/check-layers over a scratch clone of the tree: each case adds one
# file to the clone's index (the check lists files with `git ls-files`) and
# expects the check to pass or to fail naming the file. Then
# scripts/check-architecture over the same clone: a source folder the map
# does not name, and a path it names that is not there. The clone gets the
# working tree's scripts and map, so what is tested is what is being edited.
# Usage: check_layers_test.sh <source dir>
set -euo pipefail
src=$1
if ! git -C "$src" rev-parse --git-dir >/dev/null 2>&1; then
  echo "SKIP: $src is not a git work tree"
  exit 0
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
git -c safe.directory='*' clone --quiet "$src" "$scratch/tree"
cd "$scratch/tree"
cp "$src/scripts/check-layers" scripts/check-layers
cp "$src/scripts/check-architecture" scripts/check-architecture
mkdir -p docs
cp "$src/docs/architecture.md" docs/architecture.md
git config user.email test@localhost
git config user.name test

failures=0
# expect <pass|fail> <file> <include line>
expect() {
  local want=$1 file=$2 line=$3 out rc
  mkdir -p "$(dirname "$file")"
  printf '%s\nint Probe();\n' "$line" > "$file"
  git add -f "$file"
  set +e
  out=$(bash scripts/check-layers 2>&1)
  rc=$?
  set -e
  git rm --cached --quiet -f "$file" >/dev/null
  rm -f "$file"
  if [[ $want == pass && $rc -ne 0 ]]; then
    echo "FAIL: $file with '$line' was refused:"; echo "$out"; failures=$((failures + 1))
  elif [[ $want == fail && ( $rc -eq 0 || $out != *"$file"* ) ]]; then
    echo "FAIL: $file with '$line' passed (rc $rc):"; echo "$out"; failures=$((failures + 1))
  else
    echo "ok: $want $file: $line"
  fi
}

expect pass core/probe.cpp '#include "platform/folders.h"'
expect fail core/probe.cpp '#include <store/database.h>'
expect fail core/probe.cpp '#include "../store/database.h"'
expect fail core/text/probe.cpp '#include "core/../store/database.h"'
expect fail core/probe.cpp '#include "store/database.h"'
# A subfolder takes its folder's level: its peers are not above it.
expect pass mainwindow/window/probe.cpp '#include "mainwindow/commands/itemcommands.h"'
expect pass search/server/probe.cpp '#include "search/tree/searchtree.h"'
expect fail search/server/probe.cpp '#include "panes/list/listpane.h"'
# Widget subfolders are apart from the headless folder they sit in.
expect fail search/server/probe.cpp '#include "search/widgets/credentialsform.h"'
expect fail store/mail/probe.cpp '#include "scanning/files/filescanner.h"'
# System headers in angle brackets are nobody's layer.
expect pass store/probe.cpp '#include <string>'

# check <pass|fail> <what>: scripts/check-architecture as the clone stands.
check_map() {
  local want=$1 what=$2 rc
  set +e
  out=$(bash scripts/check-architecture 2>&1)
  rc=$?
  set -e
  if ! [[ ($want == pass && $rc -eq 0) || ($want == fail && $rc -ne 0) ]]; then
    echo "FAIL: architecture map, $what (rc $rc):"; echo "$out"; failures=$((failures + 1))
  else
    echo "ok: architecture map $want: $what"
  fi
}
git add -f docs/architecture.md
check_map pass "the map as it stands"
mkdir -p store/newfeature
echo 'int Probe();' > store/newfeature/probe.h
git add -f store/newfeature/probe.h
check_map fail "a source folder it does not name"
git rm --cached --quiet -f store/newfeature/probe.h >/dev/null
rm -rf store/newfeature
echo 'The widget is in `panes/list/nosuchfile.cpp`.' >> docs/architecture.md
check_map fail "a path that does not exist"

if (( failures > 0 )); then
  echo "$failures case(s) failed"
  exit 1
fi
echo "check-layers and check-architecture: every case as expected"
