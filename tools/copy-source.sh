#!/bin/bash
# Copies the source tree as git sees it (tracked and new files, nothing that
# git ignores: no build output) into DEST, which must exist: what a fresh
# clone would hold, uncommitted changes included.
# Usage: copy-source.sh DEST
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
(cd "$here" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
    xargs -0 tar -cf - --no-recursion) | tar -xf - -C "$1"
