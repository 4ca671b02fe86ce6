#!/usr/bin/env bash
# A printing system that stalls freezes nothing: with the scheduler stopped, the program starts,
# a print ends within its bounded time with the standard error report while the program keeps
# answering, and so does the printer set-up of the settings window; once the scheduler goes on,
# the set-up opens its dialog, the next prints reach the queue and the program lives on.
set -u
. "${KEL_DESKTOP_DIR:-$(dirname "$0")}/lib.sh"
kel_in_harness -T -- "$@"
. "$KEL_DESKTOP_DIR/app_lib.sh"
R=$HARNESS_RUN
: "${HARNESS_CUPSD_PID:?the process id of the harness scheduler}"

cli() { timeout 120 "$KELPICTAVO" "$@" >"$R/cli-$1.out" 2>"$R/cli.err"; RC=$?; }
box() { xdotool search --onlyvisible --name '^Kel Pictavo2$' 2>/dev/null | head -1 | grep .; }
settings() { window_named 'Kel Pictavo2.3'; }
B_SETUP_PRINTER="424 387"   # the middle of プリンタ設定 in the settings window

write_ini sall=0 sw=0 sclip=1 shalf=0 printfile=0 filekind=0

# ---- The scheduler stops: the program starts all the same, and a print ends with a report while
# the program answers meanwhile.
kill -STOP "$HARNESS_CUPSD_PID"
trap 'kill -CONT "$HARNESS_CUPSD_PID"; _kel_stop_all' EXIT   # a stopped scheduler would not end
check "the program starts while the scheduler is stopped" start_program
start=$(now_ms)
( timeout 120 "$KELPICTAVO" --capture desktop 2>"$R/capture.err"; echo $? >"$R/capture.status" ) &
wait_for 10 pgrep -P "$PROG"   # the print has begun: its helper waits on the scheduler
cli --open-folder
check "while the print waits, the program answers another request (exit $RC: $(cat "$R/cli.err"))" test "$RC" = 0
check "the print ends" wait_for 90 test -s "$R/capture.status"
took=$(( ($(now_ms) - start) / 1000 ))
check "  ... within its bounded time (${took} s)" test "$took" -lt 60
check "  ... as failed ($(cat "$R/capture.status"))" test "$(cat "$R/capture.status")" = 1
check "  ... saying the printing system did not answer ($(cat "$R/capture.err"))" \
  grep -q 'printing system did not answer' "$R/capture.err"
check "  ... in the standard error report" wait_for 10 box
[ -n "$(box)" ] && xdotool windowactivate --sync "$(box)" key Return 2>/dev/null
wait_for 10 not box

# ---- The printer set-up asks the printing system first: the program answers meanwhile, and the
# set-up says within its bounded time that it cannot open.
cli --settings
check "the settings window opens" wait_for 10 settings
W=$(settings)
start=$(now_ms)
# shellcheck disable=SC2086
click_in "$W" $B_SETUP_PRINTER
asked=$(now_ms)
cli --open-folder
answered=$(( $(now_ms) - asked ))
check "while the printer set-up waits, the program answers another request (exit $RC)" test "$RC" = 0
check "  ... at once (${answered} ms)" test "$answered" -lt 5000
check "the printer set-up reports that it cannot open" wait_for 60 box
took=$(( ($(now_ms) - start) / 1000 ))
check "  ... within its bounded time (${took} s)" test "$took" -lt 30
[ -n "$(box)" ] && xdotool windowactivate --sync "$(box)" key Return 2>/dev/null
wait_for 10 not box
check "  ... and opens no printer dialog" not own_dialog

# ---- The scheduler goes on: the printer set-up opens, the next prints work, and the program lives on.
kill -CONT "$HARNESS_CUPSD_PID"
# shellcheck disable=SC2086
click_in "$W" $B_SETUP_PRINTER
check "プリンタ設定 opens the printer dialog once the scheduler goes on" wait_for 30 own_dialog
press Escape
check "Escape closes it" wait_for 10 not own_dialog
for n in 1 2; do
  cli --capture desktop
  check "print $n after the scheduler went on (exit $RC: $(cat "$R/cli.err"))" test "$RC" = 0
  check "  ... reaches the queue" wait_for 60 job_count_is "$n"
done
check "the program is still running" kill -0 "$PROG"
cli --quit
check "--quit ends it" wait_for 15 not kill -0 "$PROG"
finish
