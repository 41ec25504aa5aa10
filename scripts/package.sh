#!/usr/bin/env bash
# Makes the release packages in build/packages/: the Windows zip of the 32-bit
# Veltrane.exe and veltrane-cli.exe, and the Debian package of veltrane-cli.
# scripts/check-packages.sh checks what they hold.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/ensure-packages.sh @windows @deb

rm -rf build/packages
cmake --workflow --preset windows-zip
cmake --workflow --preset deb
# CPack's staging folders.
rm -rf build/packages/_CPack_Packages
ls -l build/packages
