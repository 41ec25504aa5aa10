#!/usr/bin/env bash
# Runs man-page.sh on a stand-in program whose help holds what roff or
# help2man would take for markup, and checks that the page shows every such
# line as the program prints it.
# Usage: packaging/man-page-test.sh packaging/man-page.sh
set -euo pipefail
man_page=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Each line as a command's help prints it, and so as the page must show it.
cat >lines <<'EOF'
--from data\ --to myaddon\data\
C:\addons\myaddon\box.p3d
\fBnot bold\fR and \- and \\ kept
.TH a line that starts with a dot
'br a line that starts with a quote
[Option Group: a line in brackets]
EOF

cat >program <<'EOF'
#!/usr/bin/env bash
case "$*" in
    --version) echo "program 1.2.3" ;;
    --help) printf '%s\n' "A stand-in." "Usage: program [OPTIONS] SUBCOMMAND" "" "Subcommands:" \
        "  first                       the first command" "  second                      the second command" ;;
    "first --help"|"second --help") echo "Usage: program $1 PATH"; cat lines ;;
    *) exit 2 ;;
esac
EOF
chmod +x program

"$man_page" ./program program.1.gz "a stand-in program"
MANWIDTH=200 man --warnings=w -l program.1.gz >page 2>warnings
if [ -s warnings ]; then
    echo "roff warns about the page:"; cat warnings
    exit 1
fi

status=0
for command in first second; do
    # The command's section: from its heading to the next one.
    sed -n "/^   $command\$/,/^   [a-z]/p" page | sed 's/^ *//' >"section-$command"
    grep -q "^Usage: program $command PATH\$" "section-$command" || { echo "no help of $command"; status=1; }
    while IFS= read -r line; do
        grep -qxF -- "$line" "section-$command" || { echo "$command: the page lacks: $line"; status=1; }
    done <lines
done
[ $status -eq 0 ] || { echo "the page:"; cat page; }
exit $status
