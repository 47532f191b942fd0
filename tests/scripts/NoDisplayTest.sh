#!/usr/bin/env bash
# Each program given says in one line why it cannot open a window and exits with status 1,
# where Qt alone would abort with a core dump: once started with no display named (no
# DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM), once with a display named that no X server
# serves.
set -uo pipefail
ulimit -c 0
failures=0

# A display number no server listens on.
unserved=99
while [ -e "/tmp/.X11-unix/X$unserved" ] || [ -e "/tmp/.X$unserved-lock" ]; do
  unserved=$((unserved + 1))
done

expect_one_line() { # program, what the line must hold, environment...
  local program=$1 expected=$2 status=0 said
  shift 2
  said=$(env -i PATH=/usr/bin:/bin HOME="${HOME:-/}" "$@" "$program" 2>&1 >/dev/null) || status=$?
  local name
  name=$(basename "$program")
  [ "$status" -eq 1 ] || { echo "FAIL: $name ($*) exited with status $status, not 1" >&2; failures=1; }
  [ "$(wc -l <<<"$said")" -eq 1 ] && grep -q "$expected" <<<"$said" \
    || { echo "FAIL: $name ($*) said: $said" >&2; failures=1; }
}

for program in "$@"; do
  expect_one_line "$program" 'is a window program and needs a display'
  expect_one_line "$program" "cannot open its display (DISPLAY=:$unserved)" DISPLAY=":$unserved"
done
exit "$failures"
