#!/usr/bin/env bash
# Starts Veltrane.exe under Wine, building it first. Without a display it says
# so and shows the command-line tool on the sample model instead.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh

if [ -z "${DISPLAY:-}" ]; then
    echo "No display (DISPLAY is not set): showing the command-line tool instead of the dialog."
    scripts/ensure-packages.sh @cli
    cmake --preset linux-release >/dev/null
    cmake --build --preset linux-release --target veltrane-cli >/dev/null
    echo "$ veltrane-cli list samples/crate.p3d"
    exec build/linux-release/cli/veltrane-cli list samples/crate.p3d
fi

scripts/ensure-packages.sh @windows @wine
cmake --preset win64 >/dev/null
cmake --build --preset win64 --target Veltrane
prepare_wine_prefix
exec "$WINE64" build/win64/app/Veltrane.exe
