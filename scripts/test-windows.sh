#!/usr/bin/env bash
# Builds the Windows program for 32 and 64 bits, checks the products of both
# and runs the 64-bit tests under Wine (Xvfb, virtual desktop, one wineserver).
# Works as root on a fresh Debian 12 machine: installs what it needs.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
source scripts/pe-checks.sh

scripts/ensure-packages.sh @windows @wine icoutils locales

for preset in win32 win64; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
done

# check_products BUILD_DIR PE_FORMAT MANIFEST_ARCH
check_products() {
    local exe="$1/app/Veltrane.exe"
    check_program "$exe" "$2" "Windows GUI"
    check_program "$1/cli/veltrane-cli.exe" "$2" "Windows CUI"
    local resources
    resources=$(wrestool -l "$exe")
    local expected
    for expected in "--type=5 --name=100 --language=1033" "--type=5 --name=102 --language=1033" \
                    "--type=6 --name=7 --language=1033" "--type=16 --name=1 --language=1033" \
                    "--type=24 --name=1 --language=1033" "--type=14 --name=128 --language=1035"; do
        grep -q -- "$expected" <<<"$resources" \
            || { echo "$exe lacks the resource $expected" >&2; return 1; }
    done
    [ "$(grep -c -- '--type=3 ' <<<"$resources")" -eq 9 ] \
        || { echo "$exe does not hold nine icon images" >&2; return 1; }
    wrestool -x --raw --type=24 --name=1 "$exe" | grep -q "processorArchitecture=\"$3\"" \
        || { echo "$exe's manifest does not name $3" >&2; return 1; }
    echo "$exe: resources and $3 manifest present"
}
check_products build/win32 pei-i386 X86
check_products build/win64 pei-x86-64 amd64

trap stop_wine_session EXIT
start_wine_session
ctest --preset win64 "$@"
