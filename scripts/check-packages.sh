#!/usr/bin/env bash
# Checks the packages that scripts/package.sh made in build/packages/: the
# Windows zip's files and programs; the Debian package's fields and files,
# then the package installed into a scratch root, its veltrane-cli run on the
# sample model and its man page read.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/pe-checks.sh

scripts/ensure-packages.sh binutils-mingw-w64-x86-64 man-db unzip

fail() { echo "check-packages: $*" >&2; exit 1; }
# same WHAT EXPECTED ACTUAL
same() { [ "$2" = "$3" ] || fail "$1 differs:"$'\n'"$(diff <(echo "$2") <(echo "$3"))"; }

# The one package that the pattern matches.
one_package() {
    local found=(build/packages/$1)
    [ ${#found[@]} -eq 1 ] && [ -f "${found[0]}" ] || fail "not one build/packages/$1: ${found[*]}"
    echo "${found[0]}"
}
deb=$(one_package 'veltrane-cli_*_amd64.deb')
version=$(dpkg-deb --field "$deb" Version)
zip=$(one_package "veltrane-$version-windows-x86.zip")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== $zip"
top=veltrane-$version-windows-x86
same "the zip's files" "$(printf '%s\n' "$top/README.txt" "$top/Veltrane.exe" "$top/copyright.txt" "$top/veltrane-cli.exe")" \
    "$(unzip -Z1 "$zip" | LC_ALL=C sort)"
unzip -q "$zip" -d "$work/zip"
check_program "$work/zip/$top/Veltrane.exe" pei-i386 "Windows GUI"
check_program "$work/zip/$top/veltrane-cli.exe" pei-i386 "Windows CUI"
readme=$work/zip/$top/README.txt
grep -q "Veltrane $version for Windows" "$readme" || fail "README.txt does not name version $version"
# Notepad before Windows 10 shows a file with bare LF endings as one line.
[ "$(grep -c $'\r$' "$readme")" -eq "$(wc -l <"$readme")" ] || fail "README.txt has lines that do not end in CR LF"
grep -q "under the MIT licence" "$readme" || fail "README.txt does not name the MIT licence"
grep -q "^License: Expat" "$work/zip/$top/copyright.txt" || fail "copyright.txt does not give Veltrane's licence"

echo "== $deb"
dpkg-deb --info "$deb"
same "the package's name and architecture" "veltrane-cli amd64" \
    "$(dpkg-deb --field "$deb" Package) $(dpkg-deb --field "$deb" Architecture)"
depends=$(dpkg-deb --field "$deb" Depends)
for library in libc6 libstdc++6; do
    grep -q "$library (>= " <<<"$depends" || fail "Depends does not name $library: $depends"
done
dpkg-deb --contents "$deb"
same "the package's files" "$(printf '%s\n' \
    "-rwxr-xr-x root/root ./usr/bin/veltrane-cli" \
    "-rw-r--r-- root/root ./usr/share/doc/veltrane-cli/README.md" \
    "-rw-r--r-- root/root ./usr/share/doc/veltrane-cli/copyright" \
    "-rw-r--r-- root/root ./usr/share/man/man1/veltrane-cli.1.gz")" \
    "$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | LC_ALL=C sort -k3)"
copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/veltrane-cli/copyright)
grep -q "^License: Expat" <<<"$copyright" || fail "the package's copyright does not give Veltrane's licence"
# This machine has what the package depends on.
apt-get install --simulate "./$deb" | grep -q "^Inst veltrane-cli " || fail "apt-get cannot install $deb"

# Installed by dpkg into an empty root (whose package list lacks the libraries),
# as root or not.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-not-root --force-depends --install "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg --install failed"; }
dpkg --root="$root" --force-not-root --verify veltrane-cli || fail "the installed files differ from the package's"

cli=$root/usr/bin/veltrane-cli
same "veltrane-cli --version" "veltrane-cli $version" "$("$cli" --version)"
same "veltrane-cli list samples/crate.p3d" "$(printf '%s\n' 'data\crate_label.paa' 'data\crate_side.paa' 'data\crate_top.paa')" \
    "$("$cli" list samples/crate.p3d)"

page=$root/usr/share/man/man1/veltrane-cli.1.gz
MANWIDTH=200 man --warnings=w -l "$page" >"$work/page.txt" 2>"$work/page.log"
[ ! -s "$work/page.log" ] || { cat "$work/page.log" >&2; fail "the man page has roff errors"; }
grep -Eq "veltrane-cli +- +list, rewrite and check" "$work/page.txt" || fail "the man page has no NAME"
grep -q "veltrane-cli $version" "$work/page.txt" || fail "the man page does not name version $version"
grep -q "Usage: veltrane-cli list" "$work/page.txt" || fail "the man page lacks the commands' help"

echo "== packages checked:"
ls -l "$zip" "$deb"
