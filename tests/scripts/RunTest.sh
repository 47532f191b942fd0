#!/usr/bin/env bash
# scripts/run as a person meets it, against the programs built in the folder given, on the
# offscreen platform and on ports the system picks (so parallel runs do not collide):
# Ctrl+C and SIGTERM end the engine, both programs and the script; programs that end with an
# error make the script fail; a settings folder that is a file is said in one line.
set -uo pipefail
build=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
# Each run started below gets a process group of its own, as a terminal's foreground job
# does, and SIGINT is not ignored in it as it would be in a background job without this.
set -m
ulimit -c 0
groups=()
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
cleanup() {
  for group in "${groups[@]}"; do kill -KILL -- "-$group" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

# Starts scripts/run with a settings folder of its own; $run is its pid and process group.
start_run() {
  local name=$1
  shift
  env -u ORVANEL_INI -u KESTROW_INI -u DISPLAY -u WAYLAND_DISPLAY \
    ZARNITH_BUILD_DIR="$build" ZARNITH_RUN_PORTS="0 0 0" HOME="$work" \
    XDG_CONFIG_HOME="$work/$name" QT_QPA_PLATFORM=offscreen "$@" \
    "$root/scripts/run" >"$work/$name.out" 2>"$work/$name.err" &
  run=$!
  groups+=("$run")
}

# Waits (up to a minute) for the run to say it is up; false if it ends or never says so.
wait_up() {
  for _ in $(seq 600); do
    grep -q '^Up: ' "$work/$1.out" && return 0
    kill -0 "$run" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Waits (up to a minute) for the run to end; $status is its exit status, 999 if it did not.
wait_end() {
  status=999
  for _ in $(seq 600); do
    kill -0 "$run" 2>/dev/null || { wait "$run"; status=$?; return; }
    sleep 0.1
  done
}

left_in_group() { pgrep -a -g "$run" || true; }

check_ends_everything() { # name, signal, to (group or script), expected status
  start_run "$1"
  wait_up "$1" || { fail "$1: never up: $(cat "$work/$1.err")"; return; }
  local running
  running=$(left_in_group)
  for program in standin-engine orvanel kestrow; do
    grep -q "/$program" <<<"$running" || fail "$1: $program is not running once up"
  done
  if [ "$3" = group ]; then kill "-$2" -- "-$run"; else kill "-$2" "$run"; fi
  wait_end
  [ "$status" -eq "$4" ] || fail "$1: exit status $status, not $4"
  [ -z "$(left_in_group)" ] || fail "$1: still running: $(left_in_group)"
}

check_ends_everything ctrl-c INT group 130
check_ends_everything sigterm TERM script 143

# Both programs abort at once on a platform Qt does not have.
start_run failing QT_QPA_PLATFORM=no-such-platform
wait_end
[ "$status" -eq 1 ] || fail "failing programs: exit status $status, not 1"
for program in Orvanel Kestrow; do
  grep -q "^scripts/run: $program ended with an error" "$work/failing.err" \
    || fail "failing programs: no word on $program: $(cat "$work/failing.err")"
done
[ -z "$(left_in_group)" ] || fail "failing programs: still running: $(left_in_group)"

touch "$work/a-file"
start_run file-as-folder XDG_CONFIG_HOME="$work/a-file"
wait_end
[ "$status" -eq 1 ] || fail "settings folder a file: exit status $status, not 1"
[ "$(wc -l <"$work/file-as-folder.err")" -eq 1 ] \
  && grep -q "the settings folder $work/a-file is not a folder" "$work/file-as-folder.err" \
  || fail "settings folder a file: said $(cat "$work/file-as-folder.err")"

exit "$failures"
