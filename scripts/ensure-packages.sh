#!/usr/bin/env bash
# Installs those of the given Debian packages that are missing, as root or with sudo.
# A name that starts with @ stands for one of the sets below: what one kind of
# build or run needs, so that every script that does it asks for the same.
# Usage: scripts/ensure-packages.sh (@SET | PACKAGE)...
set -euo pipefail

declare -A sets=(
    # veltrane-cli alone, with the presets' generator.
    [@cli]="cmake ninja-build g++ libcli11-dev nlohmann-json3-dev"
    # The native presets' tests and benchmarks, and the man page with its test.
    [@native]="@cli libgtest-dev libgmock-dev libbenchmark-dev help2man man-db"
    # The sanitizer and fuzz presets.
    [@clang]="@cli clang libclang-rt-14-dev"
    # The win32 and win64 presets, GoogleTest built from source for Windows.
    [@windows]="cmake ninja-build g++-mingw-w64-i686 g++-mingw-w64-x86-64 googletest libcli11-dev nlohmann-json3-dev"
    # Running Windows programs: Wine, and Xvfb when there is no display.
    [@wine]="wine wine64 fonts-wine xvfb xauth"
    # The Debian package: its man page, dependencies and file list.
    [@deb]="@cli help2man dpkg-dev file"
)

# Adds each package that the names stand for to wanted.
declare -A wanted=()
want() {
    local name
    for name in "$@"; do
        if [[ $name == @* ]]; then
            [ -n "${sets[$name]+set}" ] || { echo "ensure-packages: there is no set $name" >&2; exit 2; }
            # shellcheck disable=SC2086 # a set is a list of names
            want ${sets[$name]}
        else
            wanted[$name]=1
        fi
    done
}
want "$@"

missing=()
for package in "${!wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
echo "Installing ${missing[*]}" >&2
if ! "${as_root[@]}" apt-get install -y -q "${missing[@]}" >/dev/null; then
    "${as_root[@]}" apt-get update -q >/dev/null
    "${as_root[@]}" apt-get install -y -q "${missing[@]}" >/dev/null
fi
