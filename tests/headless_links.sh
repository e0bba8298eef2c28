#!/usr/bin/env bash
# The headless parts of the program link no Qt GUI library: the index
# library, the text extractor and the test executables of headless folders.
# Usage: headless_links.sh <file>...
set -euo pipefail
status=0
for file in "$@"; do
  if ldd "$file" | grep -qE 'libQt6(Gui|Widgets)'; then
    echo "$file links a Qt GUI library:"
    ldd "$file" | grep -E 'libQt6(Gui|Widgets)'
    status=1
  fi
done
exit $status
