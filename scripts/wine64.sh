#!/bin/sh
# Runs a Windows program under Wine's 64-bit loader with the address space
# laid out the same way every time; the programs it starts inherit that.
# Debian's Wine has no preloader to keep the address of Windows' shared user
# data (0x7ffe0000) free, and Linux starts the heap at random within 1 GB
# after the loader, which sits at 0x7d000000: about once in 5,000 starts the
# heap covers that address, and Wine ends at once with "failed to map the
# shared user data" (a test then fails in no time with no output, or a
# program it starts fails with error 1359). Without randomization the heap
# starts right after the loader, far below.
exec setarch "$(uname -m)" --addr-no-randomize /usr/lib/wine/wine64 "$@"
