#!/bin/bash
# Builds the Debian source package and the binary package with
# dpkg-buildpackage, as Debian would, from a copy of the source (tracked and
# new files, nothing that git ignores) in OUT_DIR/turlikon-VERSION.
# Everything it makes (.dsc, .tar.xz, .deb, .buildinfo, .changes) lands in
# OUT_DIR. Usage: build-deb.sh OUT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
version=$(dpkg-parsechangelog -l "$here/debian/changelog" -S Version)
tree=$out/turlikon-$version
rm -rf "$tree" "$out"/turlikon_"$version"*
mkdir -p "$tree"
"$here/tools/copy-source.sh" "$tree"
(cd "$tree" && dpkg-buildpackage -us -uc --build=full >"$out/build.log" 2>&1) || {
    tail -40 "$out/build.log"
    exit 1
}
rm -rf "$tree"
ls "$out"/turlikon_"$version"*
