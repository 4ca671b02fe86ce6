#!/usr/bin/env bash
# Command to file on KDE Plasma or GNOME against the desktop's own screenshot tool, in a headless
# session of tests/wayland/desktop_harness.sh at 1920x1080.
# Usage: desktop_bench.sh kde|gnome BUILD_DIR        (RUNS triples, default 10)
# The resident runs with its settings for a JPEG file (clipboard copy on, no word after each save,
# as the tool's -n); each triple runs, in turn and timed as whole commands:
#   A: kelpictavo --capture desktop             (the request to the running copy)
#   B: spectacle -b -n -f -o FILE.png  (KDE)  /  gnome-screenshot -f FILE.png  (GNOME)
#   C: bare_portal_shot.py: one bare Screenshot request to the portal, which also prints its own
#      round trip from the call to the Response signal
# and prints the medians, the median of the per-triple ratios A/B and C/B, and A minus C's round
# trip: the program's own time on top of a bare portal request where the portal serves it, and the
# resident's CPU time per capture, which a loaded machine does not stretch. On KDE
# this runs twice: the resident as installed (named in a desktop entry, so KWin hands it the screen,
# as desktop_harness.sh arranges), then a copy that no entry names, which takes the portal's way.
set -u
if [ -z "${HARNESS_RUN:-}" ]; then
  DESKTOP=${1:?kde or gnome}; BUILD=$(cd "${2:?build folder}" && pwd)
  HERE=$(cd "$(dirname "$0")" && pwd); ROOT=$(cd "$HERE/../.." && pwd)
  for f in src/app/kelpictavo src/app/resident/kelpictavo; do
    [ -x "$BUILD/$f" ] || { echo "desktop_bench.sh: build $f first" >&2; exit 2; }
  done
  echo "# $DESKTOP | $(date -u +%F' '%H:%MZ) | $(nproc) cores | loadavg $(cut -d' ' -f1-3 /proc/loadavg) | RUNS=${RUNS:-10}"
  . "$ROOT/tests/wayland/stage.sh"
  KELPICTAVO=$BUILD/src/app/kelpictavo KEL_RESIDENT=$BUILD/src/app/resident/kelpictavo KEL_DESKTOP_DIR=$ROOT/tests/desktop \
    KEL_BENCH_DESKTOP=$DESKTOP KEL_RUNS=${RUNS:-10} \
    run_staged "$HERE/desktop_bench.sh" "$ROOT/tests/wayland/desktop_harness.sh" -d "$DESKTOP" -- "$HERE/bare_portal_shot.py"
  exit
fi

B=$HARNESS_RUN/bin R=$HARNESS_RUN
KEL_DESKTOP_DIR=$B . "$B/lib.sh"
RUNS=${KEL_RUNS:-10} KELPICTAVO=$B/kelpictavo
us() { echo "${EPOCHREALTIME/./}"; }
# The resident's user and system time so far, in clock ticks: its own work, whatever the load.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$KEL_PID/stat"; }
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
if [ "$KEL_BENCH_DESKTOP" = kde ]; then
  tool() { spectacle -b -n -f -o "$R/tool.png" >/dev/null 2>&1; }
  TOOL="spectacle -b -n -f -o"
else
  gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore \
    --object-path /org/freedesktop/impl/portal/PermissionStore \
    --method org.freedesktop.impl.portal.PermissionStore.SetPermission screenshot true screenshot '' "['yes']" >/dev/null
  tool() { gnome-screenshot -f "$R/tool.png" >/dev/null 2>&1; }
  TOOL="gnome-screenshot -f"
fi

mkdir -p "$HOME/Pictures"  # KDE's portal answers "cancelled" without it
write_ini sall=0 sw=0 sreverse=0 sclip=0 shalf=0 printfile=1 filekind=0 savenotice=0
# triples LABEL: the resident now running against the tool and the bare portal request
triples() {
  local i t0 t1 t2 t3 code trip
  # Ready once it has said its first word (the hot-key notice); the first captures warm caches up.
  wait_for 60 test -s "$R/kelpictavo.log"
  wait_for 60 "$B/kelpictavo" --capture desktop || { echo "the program does not capture"; cat "$R/kelpictavo.log"; exit 1; }
  "$B/kelpictavo" --capture desktop; tool; python3 "$B/bare_portal_shot.py" >/dev/null
  : >"$R/triples"
  local ticks0; ticks0=$(cpu_ticks)
  for ((i = 0; i < RUNS; i++)); do
    t0=$(us); "$B/kelpictavo" --capture desktop >/dev/null 2>&1 || echo "capture $i failed" >&2; t1=$(us)
    tool || echo "$TOOL failed" >&2; t2=$(us)
    read -r code trip < <(python3 "$B/bare_portal_shot.py"); t3=$(us)
    [ "$code" = 0 ] || echo "bare portal request $i answered $code" >&2
    echo "$(( (t1 - t0) / 1000 )) $(( (t2 - t1) / 1000 )) $(( (t3 - t2) / 1000 )) ${trip%.*}" >>"$R/triples"
  done
  local ticks1; ticks1=$(cpu_ticks)
  col() { cut -d' ' -f"$1" "$R/triples" | median; }
  echo "## $1"
  printf 'A kelpictavo --capture desktop:        %6s ms\n' "$(col 1)"
  printf 'B %-36s %6s ms\n' "$TOOL:" "$(col 2)"
  printf 'C bare portal request, whole command:  %6s ms (its round trip %s ms)\n' "$(col 3)" "$(col 4)"
  printf 'ratio A/B (median of the triples): %s\n' "$(awk '{printf "%.3f\n", $1 / $2}' "$R/triples" | median)"
  printf 'ratio C/B (median of the triples): %s\n' "$(awk '{printf "%.3f\n", $3 / $2}' "$R/triples" | median)"
  printf 'A minus the portal round trip (median of the triples): %s ms\n' "$(awk '{print $1 - $4}' "$R/triples" | median)"
  printf "the resident's CPU time per capture (all its threads, mean): %s ms\n" \
    "$(( (ticks1 - ticks0) * 1000 / $(getconf CLK_TCK) / RUNS ))"
}

start_kelpictavo
if [ "$KEL_BENCH_DESKTOP" = kde ]; then
  triples "the installed resident, which KWin serves"
  stop_kelpictavo
  # A copy that no desktop entry names: KWin refuses it and the portal serves.
  mkdir -p "$R/unnamed/resident" && cp "$B/kelpictavo" "$R/unnamed/" && cp "$B/resident/kelpictavo" "$R/unnamed/resident/"
  : >"$R/kelpictavo.log"
  KELPICTAVO=$R/unnamed/kelpictavo start_kelpictavo
  triples "a copy that KWin does not serve: through the portal"
else
  triples "through the portal"
fi
stop_kelpictavo
