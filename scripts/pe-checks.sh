# Checks of built Windows programs, shared by the scripts that build them.
# Source it; it defines functions only.

# check_program EXE PE_FORMAT SUBSYSTEM: the machine type, the subsystem
# (Windows GUI or Windows CUI, a console program) and no DLL beyond Windows' own.
check_program() {
    local objdump=x86_64-w64-mingw32-objdump headers dlls dll
    "$objdump" -f "$1" | grep -q "file format $2" || { echo "$1 is not $2" >&2; return 1; }
    headers=$("$objdump" -p "$1")
    grep -Eq "^Subsystem\s.*\($3\)" <<<"$headers" || { echo "$1 is not a $3 program" >&2; return 1; }
    dlls=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | tr '[:upper:]' '[:lower:]' | sort -u)
    for dll in $dlls; do
        case "$dll" in
            kernel32.dll|user32.dll|gdi32.dll|comctl32.dll|comdlg32.dll|msvcrt.dll|advapi32.dll|shell32.dll) ;;
            *) echo "$1 needs $dll, which is not part of Windows" >&2; return 1 ;;
        esac
    done
    echo "$1: $2, $3, Windows DLLs only ($(echo $dlls))"
}
