#!/usr/bin/env bash
# Private desktop for one test run.
# Usage: harness.sh [-g WxH] [-d DEPTH] [-x XVFB_ARG]... [-W] [-S] [-T] [-C] -- COMMAND...
#   -g WxH  screen size (default 1920x1080)   -d DEPTH  screen depth (default 24)
#   -x ARG  one more Xvfb argument (e.g. -x -extension -x MIT-SHM)
#   -W      no window manager      -T  no tray host      -C  no CUPS
#   -S      openbox with its stock configuration, which binds Print and Alt+Print itself
# Starts, each private to this run: Xvfb on a free display, openbox without key bindings (its stock
# configuration takes Print and Alt+Print), trayer as XEmbed tray host, and a cupsd on a unix socket
# with a cups-pdf queue "PDF" as default printer. Runs COMMAND with
#   DISPLAY, HOME (a fresh folder), XDG_RUNTIME_DIR (0700), DBUS_SESSION_BUS_ADDRESS unset,
#   CUPS_SERVER, HARNESS_PAGE_LOG (CUPS page_log: one line per page, job name included),
#   HARNESS_PDF_DIR (where cups-pdf writes "<job name>*-job_<id>.pdf"), HARNESS_RUN (the run folder),
#   HARNESS_CUPSD_PID (the scheduler, to stop and continue it)
# and ends with COMMAND's exit status after stopping everything it started, by process id.
# HARNESS_KEEP=1 keeps the run folder (logs, pictures) for a look afterwards.
set -u
GEOM=1920x1080; DEPTH=24; XVFB_ARGS=(); WM=1; TRAY=1; CUPS=1; STOCK=0
while getopts "g:d:x:WSTC" o; do
  case $o in g) GEOM=$OPTARG ;; d) DEPTH=$OPTARG ;; x) XVFB_ARGS+=("$OPTARG") ;;
             W) WM=0 ;; S) STOCK=1 ;; T) TRAY=0 ;; C) CUPS=0 ;; *) exit 2 ;; esac
done
shift $((OPTIND - 1)); [ "${1:-}" = "--" ] && shift
[ $# -gt 0 ] || { echo "harness.sh: no command" >&2; exit 2; }

# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"   # now_ms, wait_for; the traps below replace its own

RUN=$(mktemp -d /tmp/kel-desktop.XXXXXX); chmod 755 "$RUN"   # CUPS filters run as lp and must traverse it
PIDS=()
cleanup() {
  local i
  for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do kill "${PIDS[i]}" 2>/dev/null; done
  for i in "${PIDS[@]}"; do wait "$i" 2>/dev/null; done
  if [ -n "${HARNESS_KEEP:-}" ]; then echo "harness.sh: kept $RUN" >&2; else rm -rf "$RUN"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM
fail() { echo "harness.sh: $*" >&2; for f in "$RUN"/*.log "$RUN"/cups/log/*; do [ -s "$f" ] && sed "s|^|  ${f##*/}: |" "$f" >&2; done; exit 1; }

unset DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER
export HOME=$RUN/home XDG_RUNTIME_DIR=$RUN/xdg
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
mkdir -p "$HOME"; mkdir -m 700 "$XDG_RUNTIME_DIR"

exec {FD}>"$RUN/display"
Xvfb -displayfd "$FD" -screen 0 "${GEOM}x${DEPTH}" -nolisten tcp -noreset "${XVFB_ARGS[@]}" >"$RUN/xvfb.log" 2>&1 & PIDS+=($!)
exec {FD}>&-
wait_for 10 grep -q . "$RUN/display" || fail "Xvfb did not start"
export DISPLAY=:$(cat "$RUN/display")
export HARNESS_XVFB_PID=${PIDS[0]}

if [ $WM = 1 ]; then
  if [ $STOCK = 1 ]; then cp /etc/xdg/openbox/rc.xml "$RUN/rc.xml"; else
  sed -e '/<keyboard>/,/<\/keyboard>/c\<keyboard><chainQuitKey>C-g</chainQuitKey></keyboard>' \
      /etc/xdg/openbox/rc.xml >"$RUN/rc.xml"; fi
  openbox --sm-disable --config-file "$RUN/rc.xml" >"$RUN/openbox.log" 2>&1 & PIDS+=($!)
  wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
  wait_for 10 wm_ready || fail "openbox did not start"
fi

if [ $TRAY = 1 ]; then
  trayer --edge bottom --align right --widthtype request --height 32 --SetDockType true \
         --expand true --transparent false >"$RUN/trayer.log" 2>&1 & PIDS+=($!)
  wait_for 10 xdotool search --classname trayer || fail "trayer did not start"
fi

if [ $CUPS = 1 ]; then
  C=$RUN/cups
  mkdir -p "$C/etc" "$C/spool/tmp" "$C/cache" "$C/state" "$C/log"; chmod 755 "$C/etc"
  printf '%s\n' "ServerRoot $C/etc" "RequestRoot $C/spool" "TempDir $C/spool/tmp" "CacheDir $C/cache" \
    "StateDir $C/state" "ErrorLog $C/log/error_log" "AccessLog $C/log/access_log" "PageLog $C/log/page_log" \
    "Printcap $C/printcap" "SystemGroup root" "User lp" "Group lp" >"$C/etc/cups-files.conf"
  cat >"$C/etc/cupsd.conf" <<CONF
LogLevel info
Listen $C/cups.sock
Browsing No
BrowseLocalProtocols none
DefaultAuthType None
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
CONF
  # cups-pdf reads its settings from a fixed path and writes into the printing user's real home;
  # in a mount namespace of its own, cupsd sees a copy that writes into this run's folder instead.
  export HARNESS_PDF_DIR=$RUN/pdf
  mkdir -m 1777 "$HARNESS_PDF_DIR"
  sed -e "s|^Out .*|Out $HARNESS_PDF_DIR|" /etc/cups/cups-pdf.conf >"$C/cups-pdf.conf"
  chmod 644 "$C/cups-pdf.conf"
  if unshare -m true 2>/dev/null; then
    unshare -m sh -c 'mount --bind "$1" /etc/cups/cups-pdf.conf && shift && exec "$@"' sh "$C/cups-pdf.conf" \
      cupsd -f -c "$C/etc/cupsd.conf" -s "$C/etc/cups-files.conf" >"$C/log/cupsd.out" 2>&1 & PIDS+=($!)
  else
    echo "harness.sh: no mount namespace here; cups-pdf writes into the printing user's ~/PDF" >&2
    HARNESS_PDF_DIR=$(getent passwd "$(id -un)" | cut -d: -f6)/PDF
    cupsd -f -c "$C/etc/cupsd.conf" -s "$C/etc/cups-files.conf" >"$C/log/cupsd.out" 2>&1 & PIDS+=($!)
  fi
  export CUPS_SERVER=$C/cups.sock HARNESS_CUPSD_PID=${PIDS[-1]}
  cups_ready() { lpstat -r | grep -q 'is running'; }
  wait_for 10 cups_ready || fail "cupsd did not start"
  lpadmin -p PDF -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd -o printer-is-shared=false 2>/dev/null \
    && lpadmin -d PDF || fail "cannot add the PDF queue"
  export HARNESS_PAGE_LOG=$C/log/page_log
fi

export HARNESS_RUN=$RUN
"$@"
