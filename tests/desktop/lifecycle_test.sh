#!/usr/bin/env bash
# The program's life in the session: a key another client holds, one copy per user, and a clean
# end on the termination signals that lets the next copy start.
set -u
. "${KEL_DESKTOP_DIR:-$(dirname "$0")}/lib.sh"
kel_in_harness -C -- "$@"
: "${KELPICTAVO:?path of the program}" "${KEL_KEY_GRAB_TOOL:?path of the key grab tool}"

R=$HARNESS_RUN
write_ini sall=0 sw=0 sreverse=0 sclip=1 shalf=0 printfile=1 filekind=0
show_picture_window target +300+200 320 240

# Another client holds Print: the program runs on without it, and Alt+Print still works.
start_bg holder "$KEL_KEY_GRAB_TOOL" hold ff61 0
holder=$BG_PID
wait_line "$R/holder.log" '^holding'
start_kelpictavo
first=$KEL_PID
check "with Print taken, Alt+Print is still grabbed" wait_grab ff61 8 15
check "the program runs on" kill -0 "$first"
lock_variants_free() { key_free ff61 2 && key_free ff61 10; }
check "no lock variant of the refused Print stays grabbed" lock_variants_free
xdotool windowactivate --sync "$WIN"; wait_for 5 is_active "$WIN"
press Print alt+Print
check "Alt+Print captures" wait_capture 1 jpg >/dev/null
check "Print (held elsewhere) did not" test "$(find "$(save_folder)" -name '*.jpg' | wc -l)" = 1
stop_pid "$holder"

# A second copy ends at once, silently, with status 0; the first keeps running.
start_bg second "$KELPICTAVO"
second=$BG_PID
check "a second copy ends at once" wait_for 5 _dead "$second"
wait "$second"; status=$?
check "with status 0 ($status)" test "$status" = 0
check "saying nothing" test ! -s "$R/second.log"
check "the first copy keeps running" kill -0 "$first"

# SIGTERM ends it cleanly: status 0, keys released, and a new copy can start.
stop_kelpictavo
check "SIGTERM ends the program with status 0 ($STOP_STATUS)" test "$STOP_STATUS" = 0
check "its keys are released" key_free ff61 8
start_kelpictavo
check "a new copy starts and grabs Print" wait_grab ff61 0 15
for signal in INT HUP; do
  kill -s "$signal" "$KEL_PID"
  wait_for 10 _dead "$KEL_PID"; wait "$KEL_PID"; status=$?
  check "SIG$signal ends the program with status 0 ($status)" test "$status" = 0
  start_kelpictavo; wait_grab ff61 0 15
done

# The end of the X session: the server goes away under the program, which ends without
# crashing and leaves its lock free.
kill "$HARNESS_XVFB_PID"
check "the program ends with its X server" wait_for 10 _dead "$KEL_PID"
wait "$KEL_PID"; status=$?
check "without crashing (status $status)" test "$status" -lt 128
check "its lock is free" flock -n "$XDG_RUNTIME_DIR/$(basename "$KELPICTAVO").lock" true
finish
