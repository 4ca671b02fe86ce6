# shellcheck shell=bash
# For a Wayland session test started by ctest: the session runs as an unprivileged user, who may
# not read the build tree. Copies what that user needs (the command, the resident, lib.sh, the
# test itself and EXTRA files) into a folder the harness hands on as $HARNESS_RUN/bin, and runs
# the test again inside the session.
# Usage: run_staged SCRIPT HARNESS [HARNESS OPTIONS...] [-- EXTRA...]
run_staged() {
  local script=$1 harness=$2 opts=() stage status
  shift 2
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do opts+=("$1"); shift; done
  [ "${1:-}" = "--" ] && shift
  stage=$(mktemp -d) && mkdir -p "$stage/resident" || return 1
  if cp "${KELPICTAVO:?the command}" "$stage/kelpictavo" && cp "${KEL_RESIDENT:?the resident}" "$stage/resident/kelpictavo" &&
    cp "${KEL_DESKTOP_DIR:?tests/desktop}/lib.sh" "$script" "$@" "$stage/"; then
    bash "$harness" "${opts[@]}" -b "$stage" -- bash -c 'exec bash "$HARNESS_RUN/bin/'"$(basename "$script")"'"'
    status=$?
  else
    status=1
  fi
  rm -rf "$stage"
  return "$status"
}
