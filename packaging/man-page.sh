#!/usr/bin/env bash
# Writes the man page of veltrane-cli from the program's own help, so that the
# two cannot differ: help2man makes the page of --help and --version, and the
# COMMANDS section holds each command's --help as the program prints it.
# Usage: packaging/man-page.sh CLI OUT.1.gz SUMMARY
set -euo pipefail
cli=$1
out=$2
summary=$3

# The commands are the names listed under "Subcommands:" in the main help.
commands=$("$cli" --help | sed -n '/^Subcommands:$/,/^$/s/^  \([^ ]\+\).*/\1/p')
[ -n "$commands" ] || { echo "man-page: $cli --help lists no commands" >&2; exit 1; }

include=$(mktemp)
trap 'rm -f "$include"' EXIT
{
    echo "[COMMANDS]"
    for command in $commands; do
        echo ".SS $command"
        echo ".nf"
        # As printed: a backslash is roff's escape, a leading . or ' a request and
        # a leading [ a section of help2man's.
        "$cli" "$command" --help | sed -e 's/\\/\\e/g' -e "s/^[.'[]/\\\\\&&/"
        echo ".fi"
    done
} >"$include"

help2man --no-info --include="$include" --name="$summary" "$cli" | gzip -9n >"$out"
