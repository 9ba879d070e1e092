#!/bin/sh
# Installs the Debian packages of the given lists in packages/ (build, test,
# bench) that are not installed yet, saying which first; does nothing, and
# needs no network, when all are present. A package named with its
# architecture (wine32:i386) turns that architecture on first, as dpkg needs.
# Usage: install-packages.sh LIST...
set -eu
dir="$(dirname "$0")/../packages"
missing=""
for list in "$@"; do
    for package in $(grep -v '^[[:space:]]*#' "$dir/$list.txt"); do
        case " $missing " in *" $package "*) continue ;; esac
        status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
        [ "$status" = "install ok installed" ] || missing="$missing $package"
    done
done
[ -z "$missing" ] && exit 0

echo "Installing the missing Debian packages for $*:$missing"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
for package in $missing; do
    case "$package" in *:*) arch=${package#*:} ;; *) continue ;; esac
    [ "$arch" = "$(dpkg --print-architecture)" ] && continue
    dpkg --print-foreign-architectures | grep -qx "$arch" && continue
    echo "Turning on the $arch architecture for $package"
    $sudo dpkg --add-architecture "$arch"
done
$sudo apt-get update
# shellcheck disable=SC2086 # the list is meant to split into words
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
