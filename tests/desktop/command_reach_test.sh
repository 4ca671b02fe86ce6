#!/usr/bin/env bash
# A command always returns, and always finds the one copy: with the copy stopped, commands past
# its socket's queue each end with status 4 within seconds and none of their requests runs once
# the copy goes on; a copy whose socket cannot be made says so at start; a start without the
# session's runtime folder in its environment finds the copy that the session started.
set -u
. "${KEL_DESKTOP_DIR:-$(dirname "$0")}/lib.sh"
kel_in_harness -C -- "$@"
. "$KEL_DESKTOP_DIR/app_lib.sh"
R=$HARNESS_RUN
LAUNCHERS=80   # the socket's listen queue holds about 50

write_ini sall=0 sw=0 sreverse=0 sclip=1 shalf=0 printfile=1 filekind=0
cli() { timeout 60 "$KELPICTAVO" "$@" >"$R/cli.out" 2>"$R/cli.err"; RC=$?; }
statuses() { sort "$R"/launcher-*.status 2>/dev/null | uniq -c | awk '{printf "%s×%s ", $1, $2}'; }
all_ended() { [ "$(ls "$R"/launcher-*.status 2>/dev/null | wc -l)" -ge "$LAUNCHERS" ]; }

# ---- A stopped copy: every command ends with status 4, and nothing runs later.
start_program || exit 1
cli --capture desktop
check "a running copy captures (exit $RC: $(cat "$R/cli.err"))" test "$RC" = 0
kill -STOP "$PROG"
trap 'kill -CONT "$PROG" 2>/dev/null; _kel_stop_all' EXIT   # a stopped program would not end
for i in $(seq "$LAUNCHERS"); do
  ( timeout 60 "$KELPICTAVO" --capture desktop 2>"$R/launcher-$i.err"; echo $? >"$R/launcher-$i.status" ) &
done
check "$LAUNCHERS commands against a stopped copy all end" wait_for 30 all_ended
check "  ... each with status 4 ($(statuses))" test "$(statuses)" = "$LAUNCHERS×4 "
check "  ... saying the copy did not take the request ($(head -1 "$R/launcher-1.err"))" \
  grep -q 'could not be reached' "$R/launcher-1.err"
kill -CONT "$PROG"
cli --capture desktop
check "the copy goes on and captures (exit $RC: $(cat "$R/cli.err"))" test "$RC" = 0
check "  ... and ran none of the requests given up while it was stopped ($(saved_count jpg) files)" \
  saved_count_is jpg 2
cli --quit
check "--quit ends it" wait_for 15 not kill -0 "$PROG"

# ---- A copy whose socket folder is not private says so once at start; commands say why.
socket_folder=$XDG_RUNTIME_DIR/kelpictavo.d
chmod 755 "$socket_folder"
start_program || exit 1
check "a copy without its socket says so at start" \
  wait_line "$R/program.log" "cannot take requests from the command line .*$socket_folder is open to other users" 15
check "  ... once" test "$(grep -c 'cannot take requests' "$R/program.log")" = 1
cli --quit
check "--quit then exits 4 ($RC)" test "$RC" = 4
check "  ... naming the reason ($(cat "$R/cli.err"))" grep -q "has no command socket: $socket_folder is open" "$R/cli.err"
stop_pid "$PROG"
chmod 700 "$socket_folder"

# ---- One copy whether the session's runtime folder is in the environment or not.
own_runtime=/run/user/$(id -u)
made_runtime=
if [ ! -d "$own_runtime" ] && [ "$(id -u)" = 0 ]; then mkdir -m 700 -p "$own_runtime" && made_runtime=1; fi
if [ -d "$own_runtime" ] && [ "$(stat -c %u "$own_runtime")" = "$(id -u)" ]; then
  XDG_RUNTIME_DIR=$own_runtime start_program || exit 1
  ( unset XDG_RUNTIME_DIR; timeout 60 "$KELPICTAVO" >"$R/second.log" 2>&1 ); RC=$?
  check "a second start without XDG_RUNTIME_DIR ends at once ($RC)" test "$RC" = 0
  check "  ... and leaves the first copy running" kill -0 "$PROG"
  ( unset XDG_RUNTIME_DIR; cli --quit )
  check "--quit without XDG_RUNTIME_DIR ends the copy the session started" wait_for 15 not kill -0 "$PROG"
else
  echo "skipped: no runtime folder $own_runtime of this user's"
fi
[ -n "$made_runtime" ] && rm -rf "$own_runtime"
finish
