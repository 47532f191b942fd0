#!/usr/bin/env bash
# Each program given, started with no display named (no DISPLAY, WAYLAND_DISPLAY or
# QT_QPA_PLATFORM), says in one line that it needs one and exits with status 1, where Qt
# alone would abort with a core dump.
set -uo pipefail
ulimit -c 0
failures=0
for program in "$@"; do
  status=0
  said=$(env -i PATH=/usr/bin:/bin HOME="${HOME:-/}" "$program" 2>&1 >/dev/null) || status=$?
  name=$(basename "$program")
  [ "$status" -eq 1 ] || { echo "FAIL: $name exited with status $status, not 1" >&2; failures=1; }
  [ "$(wc -l <<<"$said")" -eq 1 ] && grep -q 'is a window program and needs a display' <<<"$said" \
    || { echo "FAIL: $name said: $said" >&2; failures=1; }
done
exit "$failures"
