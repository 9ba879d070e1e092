#!/bin/sh
# Installs the Debian packages listed in debian-packages.txt that are not
# installed yet; does nothing (and needs no network) when all are present.
set -eu
list="$(dirname "$0")/../debian-packages.txt"
missing=""
for package in $(grep -v '^[[:space:]]*#' "$list"); do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing="$missing $package"
done
[ -z "$missing" ] && exit 0

echo "Installing missing Debian packages:$missing"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
$sudo apt-get update
# shellcheck disable=SC2086 # the list is meant to split into words
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
