#!/usr/bin/env bash
# Checks that every #include in the rooms of the source tree points down:
# model/ on framework/platform/, cli/ on both, framework/window/ on
# framework/platform/, app/ on all but cli/; and that no portable source
# sees a Windows header. Prints each include that points the wrong way, with
# the rule it breaks, and fails if there is one. Tests are left out.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0

# The #include lines of the rooms' sources, as FILE:LINE:TEXT; files whose
# names match the extended regex skip are left out.
includes() {
    local skip=$1
    shift
    find "$@" -path '*/tests' -prune -o \( -name '*.h' -o -name '*.cpp' \) -print | grep -vE "$skip" |
        xargs -r grep -nHE '^[[:space:]]*#[[:space:]]*include' || true
}

# report RULE LINES: prints the offending lines under the rule they break.
report() {
    [ -z "$2" ] && return
    echo "$1:"
    sed 's/^/  /' <<<"$2"
    status=1
}

# never ROOM WHAT RULE [SKIP]: ROOM includes nothing that matches WHAT.
never() {
    report "$3" "$(includes "${4:-^$}" $1 | { grep -iE "include[[:space:]]*($2)" || true; })"
}

# only ROOM WHAT RULE: ROOM includes nothing but what matches WHAT.
only() {
    report "$3" "$(includes '^$' $1 | { grep -vE "include[[:space:]]*($2)" || true; })"
}

windows_headers='<(windows|win[a-z0-9]+|commdlg|commctrl|shellapi|shlobj|shlwapi|objbase|ole2|io|direct|conio|tchar|process)\.h>|"framework/platform/wide_text\.h"'

only model '"(model|framework/platform)/|<[a-z_]+>' \
    "model/ includes only model/, framework/platform/ and the standard library"
never framework/platform '"(framework/window|app|cli|model)/' \
    "framework/platform/ includes nothing of framework/window/, app/, cli/ or model/"
never framework/window '"(app|cli|model)/' "framework/window/ includes nothing of app/, cli/ or model/"
never cli '"(framework/window|app)/' "cli/ includes nothing of framework/window/ or app/"
never app '"cli/' "app/ includes nothing of cli/"
never cli/batch '"cli/(commands/|command_line)' "cli/batch/ includes nothing of the commands"
never cli/text '"cli/(batch/|commands/|command_line)' "cli/text/ includes nothing of the batch or the commands"
never 'model framework/platform cli' "$windows_headers" \
    "a portable source (not *_win32.cpp) includes no Windows header" '(_win32\.cpp|/wide_text\.h)$'

[ "$status" -eq 0 ] && echo "every include points the right way"
exit "$status"
