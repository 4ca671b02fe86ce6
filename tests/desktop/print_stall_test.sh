#!/usr/bin/env bash
# A printing system that stalls freezes nothing: with the scheduler stopped, the program starts,
# and a print ends within its bounded time with the standard error report while the program keeps
# answering; once the scheduler goes on, the next prints reach the queue and the program lives on.
set -u
. "${KEL_DESKTOP_DIR:-$(dirname "$0")}/lib.sh"
kel_in_harness -T -- "$@"
. "$KEL_DESKTOP_DIR/app_lib.sh"
R=$HARNESS_RUN
: "${HARNESS_CUPSD_PID:?the process id of the harness scheduler}"

cli() { timeout 120 "$KELPICTAVO" "$@" >"$R/cli-$1.out" 2>"$R/cli.err"; RC=$?; }
box() { xdotool search --onlyvisible --name '^Kel Pictavo2$' 2>/dev/null | head -1 | grep .; }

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

# ---- The scheduler goes on: the next prints work, and the program lives on.
kill -CONT "$HARNESS_CUPSD_PID"
for n in 1 2; do
  cli --capture desktop
  check "print $n after the scheduler went on (exit $RC: $(cat "$R/cli.err"))" test "$RC" = 0
  check "  ... reaches the queue" wait_for 60 job_count_is "$n"
done
check "the program is still running" kill -0 "$PROG"
cli --quit
check "--quit ends it" wait_for 15 not kill -0 "$PROG"
finish
