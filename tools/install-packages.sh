#!/bin/sh
# Installs the Debian packages of the given lists in packages/ (build, test,
# bench, windows) that are not installed yet, saying which first; does
# nothing, and needs no network, when all are present. A package named with
# its architecture (wine32:i386) turns that architecture on first, as dpkg
# needs.
# A name that one Debian release spells otherwise carries that release's
# number after it, "libqt6svg6 [12]": it is for that release alone. The
# release is read from /etc/os-release; a Debian without a number of its own
# (testing, unstable) counts as the newest one the lists know.
# Usage: install-packages.sh LIST...
#        install-packages.sh --names LIST...   prints this release's names
set -eu
dir="$(dirname "$0")/../packages"
newest=13

release() {
    version=$(. /etc/os-release && echo "${VERSION_ID:-}")
    version=${version%%.*}
    case "$version" in
        '' | *[!0-9]*) echo "$newest" ;;
        *) echo "$version" ;;
    esac
}

# The names of the lists, one a line, for release $1.
names() {
    for_release=$1
    shift
    files=""
    for list in "$@"; do
        [ -f "$dir/$list.txt" ] || { echo "install-packages.sh: no list packages/$list.txt" >&2; return 2; }
        files="$files $dir/$list.txt"
    done
    # shellcheck disable=SC2086 # one word a file
    awk -v release="[$for_release]" '
        { sub(/#.*/, "") }
        NF == 0 { next }
        NF > 2 || (NF == 2 && $2 !~ /^\[[0-9]+\]$/) {
            printf "install-packages.sh: %s:%d: a name, or a name and [release]: %s\n", FILENAME, FNR, $0 > "/dev/stderr"
            bad = 1
            exit 2
        }
        NF == 2 && $2 != release { next }
        !seen[$1]++ { print $1 }
        END { if (bad) exit 2 }
    ' $files
}

if [ "${1:-}" = --names ]; then
    shift
    names "$(release)" "$@"
    exit
fi

all=$(names "$(release)" "$@")
missing=""
for package in $all; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing="$missing $package"
done
[ -z "$missing" ] && exit 0

echo "Installing the missing Debian $(release) packages for $*:$missing"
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
