#!/usr/bin/env bash
# The resident program and its tray host: without a host the hot keys work, the icon comes when a
# host starts and returns when it restarts; no work at rest; SIGTERM takes the icon away.
set -u
. "${KEL_DESKTOP_DIR:-$(dirname "$0")}/lib.sh"
kel_in_harness -T -C -- "$@"
. "$KEL_DESKTOP_DIR/app_lib.sh"
R=$HARNESS_RUN
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# No tray host yet: the program starts all the same and its keys work.
write_ini printfile=1 filekind=1
start_program || { echo "the program did not start"; exit 1; }
press Print
check "without a tray host the hot key works" wait_for 10 saved_count_is bmp 1
check "and there is no icon" not icon_window

# A tray host appears: the icon comes into it.
start_tray
check "the icon appears when a tray host starts" wait_for 10 icon_window
# The tray host restarts: the icon comes back by itself.
stop_pid "$TRAY_PID"
check "the icon goes with its host" wait_for 10 not icon_window
start_tray
check "the icon returns when the tray host restarts" wait_for 10 icon_window
press Print
check "the hot key still works" wait_for 10 saved_count_is bmp 2

# At rest the program does no work: no timers, no polling.
wait_for 10 not window_named 'Kel Pictavo2'
before=$(cpu_ticks "$PROG")
wait_for 3 false
after=$(cpu_ticks "$PROG")
check "no processor time at rest ($before -> $after ticks in 3 s)" test $((after - before)) -le 1
echo "resident memory: $(ps -o rss= -p "$PROG") KiB"

# SIGTERM ends it as Exit does: exit code 0, keys released, icon removed.
stop_pid "$PROG"
check "SIGTERM ends the program with exit code 0 ($STOP_STATUS)" test "$STOP_STATUS" = 0
check "its hot key is released" not key_held ff61 0
check "its icon is removed" not icon_window
check "the lock is free again: a new copy starts" start_program
stop_pid "$PROG"
finish
